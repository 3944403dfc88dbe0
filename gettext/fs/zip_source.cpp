#include "gettext/fs/zip_source.h"

#include <zip.h>

#include <memory>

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
velvane::Result<ZipPtr> openZip(std::string_view data) {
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
  zip_int64_t count = zip_get_num_entries(za->get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    std::string_view name = entryName(za->get(), static_cast<zip_uint64_t>(i));
    size_t at = name.find("LC_MESSAGES");
    if (at == std::string_view::npos) continue;
    std::string_view before = name.substr(0, at);
    while (!before.empty() && isSeparator(before.back())) before.remove_suffix(1);
    size_t sep = before.find_last_of("/\\");
    if (sep != std::string_view::npos) before.remove_prefix(sep + 1);
    if (!before.empty()) locales.emplace(before);
  }
  return locales;
}

ZipSource::ZipSource(std::string name, std::string data)
    : Source(name, archiveRootName(name), lsZip(data).value_or(std::set<std::string>{})),
      data_(std::move(data)) {}

velvane::Result<std::string> ZipSource::LoadMessagesFile(std::string_view domain,
                                                         std::string_view locale,
                                                         std::string_view ext,
                                                         Budget& /*budget*/) const {
  const std::string path = makeMessagesFileName(FsRoot(), domain, locale, ext);
  auto za = openZip(data_);
  if (!za) return velvane::Fail(za.error().text);
  zip_int64_t count = zip_get_num_entries(za->get(), 0);
  zip_int64_t found = -1;
  for (zip_int64_t i = 0; i < count && found < 0; ++i) {
    if (entryName(za->get(), static_cast<zip_uint64_t>(i)) == path) found = i;
  }
  if (found < 0) return velvane::Fail("not found");

  ZipFilePtr zf(zip_fopen_index(za->get(), static_cast<zip_uint64_t>(found), 0));
  if (!zf) return velvane::Fail(errorText(zip_get_error(za->get())));
  // Read in pieces up to one byte past the limit: the declared size may lie, and a too-large
  // entry is refused before it fills memory. The checksum is checked when the end is reached.
  std::string out;
  char buf[64 * 1024];
  for (;;) {
    size_t want = std::min(sizeof buf, kMaxZipEntrySize + 1 - out.size());
    zip_int64_t n = zip_fread(zf.get(), buf, want);
    if (n < 0) return velvane::Fail(errorText(zip_file_get_error(zf.get())));
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > kMaxZipEntrySize) {
      return velvane::Fail("read " + path + ": archive entry larger than 64 MiB");
    }
  }
  return out;
}

}  // namespace lexivor
