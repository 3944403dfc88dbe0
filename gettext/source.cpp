/*
 * Builds the catalogue source a text domain is bound to, and the catalogue paths those sources
 * read. init picks an archive source for supplied zip bytes, a directory source for a directory,
 * and otherwise reads the file whole into an archive source. newFileSystem turns any failure of
 * init into a logged, empty in-memory source.
 */
#include "gettext/source.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/log.h"
#include "common/read_file.h"
#include "gettext/fs/dir_source.h"
#include "gettext/fs/memory_source.h"
#include "gettext/fs/zip_source.h"

namespace lexivor {

std::string makeMessagesFileName(std::string_view root, std::string_view domain,
                                 std::string_view locale, std::string_view ext) {
  std::string path;
  // The 14 extra bytes are the fixed separators "/" (1) and "/LC_MESSAGES/" (13); for example root
  // "po", locale "de", domain "app" and ext ".mo" give "po/de/LC_MESSAGES/app.mo".
  path.reserve(root.size() + locale.size() + domain.size() + ext.size() + 14);
  path.append(root).append("/").append(locale).append("/LC_MESSAGES/");
  path.append(domain).append(ext);
  return path;
}

velvane::Result<std::unique_ptr<Source>> init(std::string path, std::string zipData) {
  if (!zipData.empty()) {
    return std::unique_ptr<Source>(new ZipSource(std::move(path), std::move(zipData)));
  }
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    return velvane::Fail("stat " + path + ": " + velvane::ErrnoText(errno));
  }
  if (S_ISDIR(st.st_mode)) return std::unique_ptr<Source>(new DirSource(std::move(path)));
  auto data = velvane::ReadWholeFile(path);
  if (!data) return velvane::Fail(data.error().text);
  return std::unique_ptr<Source>(new ZipSource(std::move(path), std::move(*data)));
}

std::unique_ptr<Source> newFileSystem(std::string path, std::string zipData) {
  // path is copied, not moved, because the log line and the fallback below still need it.
  auto source = init(path, std::move(zipData));
  if (source) return std::move(*source);
  velvane::LogLine("lexivor: invalid domain, err = " + source.error().text);
  // A source that could not be examined holds nothing: no locales, and every read "not found".
  return std::make_unique<MemorySource>(std::move(path), std::string(), MemorySource::Files{});
}

}  // namespace lexivor
