#include "velvane-config/launcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/fd_io.h"
#include "common/path.h"
#include "common/read_file.h"

namespace velvane {

namespace {

// One argument of an Exec value, between double quotes. Readers undo the quoting and expand
// field codes ("%%" gives one "%"), and neither step touches what the other one escapes.
void appendQuotedArg(std::string& out, std::string_view arg) {
  out.push_back('"');
  for (char c : arg) {
    switch (c) {
      case '"':
      case '`':
      case '$':
      case '\\':
        out.push_back('\\');
        out.push_back(c);
        break;
      case '%':
        out.append("%%");
        break;
      default:
        out.push_back(c);
    }
  }
  out.push_back('"');
}

}  // namespace

std::string makeBinPath(std::string_view controllerPath, std::string_view name) {
  std::string line;
  line.reserve(controllerPath.size() + name.size() + 5);
  appendQuotedArg(line, controllerPath);
  line.push_back(' ');
  appendQuotedArg(line, name);
  return line;
}

std::string escapeEntryValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        out.append("\\\\");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string launcherEntry(std::string_view name, std::string_view commandLine,
                          std::string_view iconPath) {
  std::string entry =
      "[Desktop Entry]\n"
      "Encoding=UTF-8\n"
      "Version=1.0\n"
      "Type=Application\n"
      "Terminal=false\n";
  entry += "Exec=" + escapeEntryValue(commandLine) + "\n";
  entry += "Name=" + escapeEntryValue(name) + "\n";
  entry += "Icon=" + escapeEntryValue(iconPath) + "\n";
  entry +=
      "Categories=GTK;Utility;\n"
      "Comment=Velvane";
  return entry;
}

Result<void> makeLauncher(std::string_view name, std::string_view commandLine,
                          std::string_view iconPath) {
  if (commandLine.empty()) return Fail("Must provide program pathname");
  auto home = HomeDir();
  if (!home) return Fail(home.error().text);
  std::string file = std::string(name) + ".desktop";
  std::string path = JoinPath({*home, ".local", "share", "applications", file});
  // A desktop without an applications directory gets no launcher, nor does a FIFO or device in
  // the launcher's place; that is not an error.
  auto fd = OpenRegularFileForWriting(path, O_WRONLY | O_CREAT | O_TRUNC, 0755);
  if (!fd) return {};
  (void)WriteAll(*fd, launcherEntry(name, commandLine, iconPath));
  close(*fd);
  return {};
}

}  // namespace velvane
