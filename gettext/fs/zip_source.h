#pragma once
// A catalogue source that is a zip archive, held whole in memory for as long as it is bound.
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "gettext/source.h"

namespace lexivor {

// An archive entry is read in bounded pieces and refused past this size, whatever size the
// archive declares for it, so that no archive (a compression bomb, a lying header) can exhaust
// memory. Real catalogues are far smaller.
inline constexpr std::size_t kMaxZipEntrySize = std::size_t{64} << 20;

// The archive's root name: the part of name after its last "/" or "\", less one trailing ".zip"
// (case counts: "locale.ZIP" stays whole).
std::string archiveRootName(std::string_view name);

// The locales of an archive, from its entry names in central-directory order: the element just
// before the first "LC_MESSAGES" of a name, "/" and "\" both separating elements. Folder entries
// count like files. None when data cannot be opened as a zip archive.
std::optional<std::set<std::string>> lsZip(std::string_view data);

// How many times this process has opened an archive's bytes with the zip reader, for any source
// or listing: the seam through which tests see that a source opens its archive once.
std::size_t ZipOpenCount();

class ZipSource final : public Source {
 public:
  // name: the bound path (or a name whose last element names the archive); data: the archive.
  // The archive is opened once, here: its locales are listed and its entry names indexed in one
  // pass over the central directory, and it stays open for the source's life, so that binding
  // many locales does not walk the whole directory once per catalogue.
  ZipSource(std::string name, std::string data);
  ~ZipSource() override;

  const std::string& FsZipData() const;
  std::uint64_t HeldBytes() const override { return FsZipData().size(); }

  // Reads the first entry, in central-directory order, whose name equals the path byte for byte;
  // "not found" when there is none, and the error of opening the archive when it could not be
  // opened. Damaged data and a wrong checksum give the reader's error. The inflated bytes are
  // charged to budget as they are read; past it the read fails.
  velvane::Result<std::string> LoadMessagesFile(std::string_view domain, std::string_view locale,
                                                std::string_view ext,
                                                Budget& budget) const override;

 private:
  struct Archive;
  ZipSource(std::string name, std::unique_ptr<Archive> archive);

  std::unique_ptr<Archive> archive_;
};

}  // namespace lexivor
