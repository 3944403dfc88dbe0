#pragma once
// A catalogue source that is a directory tree on the file system.
#include <optional>
#include <set>
#include <string>

#include "gettext/source.h"

namespace lexivor {

// The locales of a directory: the names of its entries that are directories themselves, by their
// own type (a symbolic link is a link, even when it points to a directory). Nothing checks for an
// LC_MESSAGES folder inside. None when root cannot be listed.
std::optional<std::set<std::string>> lsDir(const std::string& root);

class DirSource final : public Source {
 public:
  // Root is the bound path itself; the locales are lsDir's, or none.
  explicit DirSource(std::string path);

  // The file read whole (see velvane::ReadWholeFile: regular files only, at most 64 MiB).
  velvane::Result<std::string> LoadMessagesFile(std::string_view domain, std::string_view locale,
                                                std::string_view ext,
                                                Budget& budget) const override;
};

}  // namespace lexivor
