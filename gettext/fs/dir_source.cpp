/*
 * Binds a catalogue source to a directory. Its locales are listed once, when the source is made,
 * from the root's subdirectories. Each catalogue read loads a file under the root and charges the
 * file's size to the bind's budget.
 */
#include "gettext/fs/dir_source.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/read_file.h"

namespace lexivor {

std::optional<std::set<std::string>> lsDir(const std::string& root) {
  DIR* dir = opendir(root.c_str());
  if (dir == nullptr) return std::nullopt;
  std::set<std::string> locales;
  bool failed = false;
  for (;;) {
    // errno is cleared before each readdir, because a null return means both the end of the
    // listing and a failure; only a non-zero errno tells them apart.
    errno = 0;
    const dirent* e = readdir(dir);
    if (e == nullptr) {
      failed = errno != 0;
      break;
    }
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    bool isDir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      // Some file systems give no type in the listing; ask for the entry's own one.
      struct stat st {};
      isDir = fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    }
    if (isDir) locales.insert(e->d_name);
  }
  closedir(dir);
  if (failed) return std::nullopt;
  return locales;
}

DirSource::DirSource(std::string path)
    : Source(path, path, lsDir(path).value_or(std::set<std::string>{})) {}

velvane::Result<std::string> DirSource::LoadMessagesFile(std::string_view domain,
                                                         std::string_view locale,
                                                         std::string_view ext,
                                                         Budget& budget) const {
  auto data = velvane::ReadWholeFile(makeMessagesFileName(FsRoot(), domain, locale, ext));
  if (data) budget.AddDisk(data->size());
  return data;
}

}  // namespace lexivor
