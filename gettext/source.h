#pragma once
// A catalogue source: what a text domain is bound to. It learns once which locales it holds and
// then reads, on request, the catalogue file {root}/{locale}/LC_MESSAGES/{domain}{ext}.
// Implementations: a directory tree (fs/dir_source.h), a zip archive held in memory
// (fs/zip_source.h), and a plain table of files for tests (fs/memory_source.h).
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "common/error.h"
#include "gettext/budget.h"

namespace lexivor {

class Source {
 public:
  virtual ~Source() = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  // The path given when the domain was bound, unchanged.
  const std::string& FsName() const { return name_; }
  // The first element of every catalogue path: the directory itself, or the archive's root name.
  const std::string& FsRoot() const { return root_; }
  // The locales the source holds; empty when none could be listed.
  const std::set<std::string>& LocaleMap() const { return locales_; }

  // The bytes the source holds on disk before any catalogue is read: an archive's size, else 0.
  // A bind's budget starts from them.
  virtual std::uint64_t HeldBytes() const { return 0; }

  // The bytes of {root}/{locale}/LC_MESSAGES/{domain}{ext}, ext being ".mo" or ".po" with its
  // dot, or the error of reading it ("not found" when an archive has no such entry). The bytes
  // are a copy the caller owns: a translator keeps views into them. A file read from disk adds
  // its size to the bind's budget; bytes inflated from an archive are charged to it.
  virtual velvane::Result<std::string> LoadMessagesFile(std::string_view domain,
                                                        std::string_view locale,
                                                        std::string_view ext,
                                                        Budget& budget) const = 0;

 protected:
  Source(std::string name, std::string root, std::set<std::string> locales)
      : name_(std::move(name)), root_(std::move(root)), locales_(std::move(locales)) {}

 private:
  std::string name_;
  std::string root_;
  std::set<std::string> locales_;
};

// "%s/%s/LC_MESSAGES/%s%s" with root, locale, domain and ext: paths always use "/", and root is
// taken unchanged (a root ending in "/" gives "//", which the file system reads as one).
std::string makeMessagesFileName(std::string_view root, std::string_view domain,
                                 std::string_view locale, std::string_view ext);

// Examines path (or takes zipData when it is not empty, without touching the file system) and
// makes the matching source. Fails with the file system's error when path cannot be looked up or,
// being no directory, cannot be read. A directory that cannot be listed, or bytes that are no
// zip archive, are no error: the source then holds no locales.
velvane::Result<std::unique_ptr<Source>> init(std::string path, std::string zipData);

// init, and when it fails: logs "lexivor: invalid domain, err = <error>" and gives a source that
// holds no locales. Always gives a source.
std::unique_ptr<Source> newFileSystem(std::string path, std::string zipData);

}  // namespace lexivor
