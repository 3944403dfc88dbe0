#pragma once
// A catalogue source made of a table of files in memory, for tests of code that takes a source.
// It behaves like an archive: locales come from the file names by the archive rule (the element
// before "LC_MESSAGES"; a name ending in "/" stands for a folder), and a read wants a name equal
// to the catalogue path byte for byte.
#include <map>
#include <string>

#include "gettext/source.h"

namespace lexivor {

class MemorySource final : public Source {
 public:
  // files: catalogue path -> its bytes, or the error that reading it gives.
  using Files = std::map<std::string, velvane::Result<std::string>>;

  MemorySource(std::string root, Files files) : MemorySource(root, root, std::move(files)) {}
  MemorySource(std::string name, std::string root, Files files);

  velvane::Result<std::string> LoadMessagesFile(std::string_view domain, std::string_view locale,
                                                std::string_view ext,
                                                Budget& budget) const override;

 private:
  Files files_;
};

}  // namespace lexivor
