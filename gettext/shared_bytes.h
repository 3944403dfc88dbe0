#pragma once
// Bytes together with a shared owner that keeps them alive. Whoever keeps views into the bytes
// keeps a copy of the owner as long as it uses them.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace lexivor {

struct SharedBytes {
  std::shared_ptr<const void> owner;
  std::string_view bytes;
};

// Moves the string to the heap behind a shared owner; the bytes stay where the string keeps them.
inline SharedBytes ShareString(std::string s) {
  auto owned = std::make_shared<const std::string>(std::move(s));
  const std::string_view bytes = *owned;
  return SharedBytes{std::move(owned), bytes};
}

}  // namespace lexivor
