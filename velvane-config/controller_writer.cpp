#include "velvane-config/controller_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/controller_config.h"
#include "common/fd_io.h"
#include "common/log.h"
#include "common/path.h"
#include "common/read_file.h"
#include "velvane-config/launcher.h"

namespace velvane {

namespace {

constexpr std::string_view kBlank = "get zero value.";

std::string sysError(std::string_view op, const std::string& path, int err) {
  return std::string(op) + " " + path + ": " + ErrnoText(err);
}

// mkdir -p: every prefix of the path is created in turn; one that exists is fine, and other
// failures are left for the later writes to meet.
void makeDirs(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0777);
  }
}

Result<void> writeUnlogged(const controllerTexts& texts, const Result<std::string>& ownPath) {
  const std::string name(trimSpaces(texts.name));
  if (isBlank(name)) return Fail(std::string(kBlank));

  auto controllerPath = getControllerPath(ownPath);
  if (!controllerPath) return Fail(controllerPath.error().text);
  const std::string commandLine = makeBinPath(*controllerPath, name);

  auto dir = getCfgDir(name);
  if (!dir) return Fail(dir.error().text);

  const std::string runDestination = JoinPath({*dir, "run.png"});
  if (isBlank(texts.runIcon)) return Fail(std::string(kBlank));
  (void)copyFile(texts.runIcon, runDestination, 0644);

  const std::string stopDestination = JoinPath({*dir, "stop.png"});
  if (isBlank(texts.stopIcon)) return Fail(std::string(kBlank));
  (void)copyFile(texts.stopIcon, stopDestination, 0644);

  if (isBlank(texts.exec)) return Fail(std::string(kBlank));
  // A failed open refuses with its text; so does a failed write or close, so that a full disk
  // never closes the dialog over a lost configuration.
  auto written = WriteCfgFile(
      JoinPath({*dir, "app.json"}),
      myCfg{.Exec = texts.exec, .Args = texts.args, .Envs = texts.envs, .Wd = texts.wd});
  if (!written) return written;
  (void)makeLauncher(name, commandLine, runDestination);
  return {};
}

}  // namespace

bool isBlank(std::string_view text) {
  size_t b = text.find_first_not_of(" /");
  return b == std::string_view::npos;
}

std::string_view trimSpaces(std::string_view text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(' ');
  return text.substr(b, e - b + 1);
}

Result<std::string> getCfgDir(std::string_view name) {
  auto home = HomeDir();
  if (!home) return Fail(home.error().text);
  std::string dir = JoinPath({*home, "config", name});
  makeDirs(dir);
  return dir;
}

Result<std::string> getControllerPath(const Result<std::string>& ownPath) {
  if (!ownPath) return Fail(ownPath.error().text);
  return JoinPath({DirName(*ownPath), "velvane-qt"});
}

Result<void> copyFile(const std::string& source, const std::string& destination, mode_t mode) {
  auto dst = OpenRegularFileForWriting(destination, O_WRONLY | O_CREAT, mode);
  if (!dst) return unexpected<Error>(std::move(dst.error()));
  const int fd = *dst;
  Result<void> copied = [&]() -> Result<void> {
    struct stat s {};
    struct stat d {};
    // Onto itself: nothing to do, and nothing to lose should the rewrite fail half-way.
    if (stat(source.c_str(), &s) == 0 && fstat(fd, &d) == 0 && s.st_dev == d.st_dev &&
        s.st_ino == d.st_ino)
      return {};
    // The source is read whole first, bounded and only when it is a regular file, so the old
    // icon is given up only once the new one has been read.
    auto bytes = ReadWholeFile(source);
    if (!bytes) return unexpected<Error>(std::move(bytes.error()));
    if (ftruncate(fd, 0) != 0) return Fail(sysError("truncate", destination, errno));
    if (int err = WriteAll(fd, *bytes); err != 0) return Fail(sysError("write", destination, err));
    return {};
  }();
  close(fd);
  return copied;
}

Result<void> writeController(const controllerTexts& texts) {
  return writeController(texts, OwnProgramPath());
}

Result<void> writeController(const controllerTexts& texts, const Result<std::string>& ownPath) {
  Result<void> written = writeUnlogged(texts, ownPath);
  if (!written) LogLine(written.error().text);
  return written;
}

}  // namespace velvane
