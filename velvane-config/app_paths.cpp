/*
 * Builds install-relative paths from the directory of the program's own file.
 */
#include "velvane-config/app_paths.h"

#include "common/path.h"

namespace velvane {

std::string getLocaleDir() {
  if (!OwnProgramPath()) return "";
  return JoinPath({BinDir(), "..", "share", "velvane", "locale"});
}

std::string relatePath(std::initializer_list<std::string_view> parts) {
  std::string path = BinDir();
  // Parts are appended raw after a "/", and CleanPath runs once on the whole string.
  for (std::string_view part : parts) path.append("/").append(part);
  return CleanPath(path);
}

}  // namespace velvane
