#include "gettext/fs/zip_source.h"

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace lexivor {

namespace {

struct ZipDiscard {
  void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose {
  void operator()(zip_file_t* zf) const { zip_fclose(zf); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileClose>;

std::string errorText(zip_error_t* err) {
  const char* text = zip_error_strerror(err);
  return text ? text : "zip error";
}

// Opens data in place (libzip reads the caller's bytes; nothing is copied). data must outlive the
// archive handle.
std::atomic<std::size_t> opens{0};

velvane::Result<ZipPtr> openZip(std::string_view data) {
  ++opens;
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(data.data(), data.size(), 0, &err);
  if (src == nullptr) {
    std::string text = errorText(&err);
    zip_error_fini(&err);
    return velvane::Fail(text);
  }
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (za == nullptr) {
    std::string text = errorText(&err);
    zip_source_free(src);
    zip_error_fini(&err);
    return velvane::Fail(text);
  }
  zip_error_fini(&err);
  return ZipPtr(za);
}

// The entry's name as stored in the archive, with no conversion from the archive's legacy code
// page: catalogue paths are compared byte for byte.
std::string_view entryName(zip_t* za, zip_uint64_t i) {
  const char* name = zip_get_name(za, i, ZIP_FL_ENC_RAW);
  return name ? std::string_view(name) : std::string_view();
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The locale an entry name lists: the element just before its first "LC_MESSAGES"; empty when
// there is none.
std::string_view localeOf(std::string_view name) {
  size_t at = name.find("LC_MESSAGES");
  if (at == std::string_view::npos) return {};
  std::string_view before = name.substr(0, at);
  while (!before.empty() && isSeparator(before.back())) before.remove_suffix(1);
  size_t sep = before.find_last_of("/\\");
  if (sep != std::string_view::npos) before.remove_prefix(sep + 1);
  return before;
}

// Adds the locales of the open archive's entry names to locales, and gives each name to visit
// with its index, in central-directory order.
template <class Visit>
void walkEntries(zip_t* za, std::set<std::string>& locales, Visit visit) {
  zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    std::string_view name = entryName(za, static_cast<zip_uint64_t>(i));
    std::string_view locale = localeOf(name);
    if (!locale.empty()) locales.emplace(locale);
    visit(name, static_cast<zip_uint64_t>(i));
  }
}

struct IndexedName {
  std::string name;
  zip_uint64_t index;
};

}  // namespace

std::string archiveRootName(std::string_view name) {
  size_t sep = name.find_last_of("/\\");
  if (sep != std::string_view::npos) name.remove_prefix(sep + 1);
  if (name.ends_with(".zip")) name.remove_suffix(4);
  return std::string(name);
}

std::optional<std::set<std::string>> lsZip(std::string_view data) {
  auto za = openZip(data);
  if (!za) return std::nullopt;
  std::set<std::string> locales;
  walkEntries(za->get(), locales, [](std::string_view, zip_uint64_t) {});
  return locales;
}

// The archive's bytes, opened once, with what the source learned from its central directory.
struct ZipSource::Archive {
  explicit Archive(std::string bytes) : data(std::move(bytes)) {
    auto za = openZip(data);
    if (!za) {
      openError = za.error().text;
      return;
    }
    zip = std::move(*za);
    walkEntries(zip.get(), locales, [&](std::string_view name, zip_uint64_t i) {
      index.push_back({std::string(name), i});
    });
    // Sorted by name, the entries of one name keep their directory order, so the first of each
    // name is the one kept: a lookup is a binary search, whatever names the archive chose.
    std::stable_sort(index.begin(), index.end(),
                     [](const IndexedName& a, const IndexedName& b) { return a.name < b.name; });
    index.erase(
        std::unique(index.begin(), index.end(),
                    [](const IndexedName& a, const IndexedName& b) { return a.name == b.name; }),
        index.end());
  }

  std::string data;
  // Reads data in place, so it is declared after data and closed before data is freed.
  ZipPtr zip;
  std::string openError;          // why the archive could not be opened, when zip is null
  std::set<std::string> locales;  // handed to the source when it is made
  std::vector<IndexedName> index;
};

ZipSource::ZipSource(std::string name, std::string data)
    : ZipSource(std::move(name), std::make_unique<Archive>(std::move(data))) {}

ZipSource::ZipSource(std::string name, std::unique_ptr<Archive> archive)
    : Source(name, archiveRootName(name), std::move(archive->locales)),
      archive_(std::move(archive)) {}

ZipSource::~ZipSource() = default;

const std::string& ZipSource::FsZipData() const { return archive_->data; }

std::size_t ZipOpenCount() { return opens; }

velvane::Result<std::string> ZipSource::LoadMessagesFile(std::string_view domain,
                                                         std::string_view locale,
                                                         std::string_view ext,
                                                         Budget& budget) const {
  const Archive& archive = *archive_;
  if (!archive.zip) return velvane::Fail(archive.openError);
  const std::string path = makeMessagesFileName(FsRoot(), domain, locale, ext);
  auto it = std::lower_bound(archive.index.begin(), archive.index.end(), path,
                             [](const IndexedName& e, const std::string& p) { return e.name < p; });
  if (it == archive.index.end() || it->name != path) return velvane::Fail("not found");

  zip_t* za = archive.zip.get();
  ZipFilePtr zf(zip_fopen_index(za, it->index, 0));
  if (!zf) return velvane::Fail(errorText(zip_get_error(za)));
  // Read in pieces up to one byte past the limit: the declared size may lie, and a too-large
  // entry is refused before it fills memory. Each piece is charged to the bind's budget before it
  // is kept, since a small archive may inflate a thousandfold. The checksum is checked when the
  // end is reached.
  std::string out;
  char buf[64 * 1024];
  for (;;) {
    size_t want = std::min(sizeof buf, kMaxZipEntrySize + 1 - out.size());
    zip_int64_t n = zip_fread(zf.get(), buf, want);
    if (n < 0) return velvane::Fail(errorText(zip_file_get_error(zf.get())));
    if (n == 0) break;
    const auto got = static_cast<size_t>(n);
    if (out.size() + got > kMaxZipEntrySize) {
      return velvane::Fail("read " + path + ": archive entry larger than 64 MiB");
    }
    if (!budget.Take(got)) {
      return velvane::Fail("read " + path + ": " + std::string(kBudgetExceeded));
    }
    out.append(buf, got);
  }
  return out;
}

}  // namespace lexivor
