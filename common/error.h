#pragma once
// Errors are plain texts, exactly as the user or the log sees them.
#include <string>
#include <utility>

#include "common/expected.h"

namespace velvane {

struct Error {
  std::string text;
  bool operator==(const Error&) const = default;
};

// Shorthand for returning a failure: `return Fail("...")`.
inline unexpected<Error> Fail(std::string text) { return unexpected<Error>(Error{std::move(text)}); }

// The text of the current errno, as the platform words it ("No such file or directory").
std::string ErrnoText(int err);

template <class T>
using Result = expected<T, Error>;

}  // namespace velvane
