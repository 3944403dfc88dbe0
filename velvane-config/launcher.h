#pragma once
// The desktop launcher that starts velvane-qt for one controller.
//
// The launcher is a desktop entry, so every text put in it is escaped the way desktop-entry
// readers unescape it: the command line quotes its two arguments by the Exec rules, and every
// value escapes line breaks, tabs and backslashes as a string value. A controller name or a
// program path therefore always reaches velvane-qt exactly as it is, and no text can add a line
// or a key to the file. Texts without such characters are written unchanged.
#include <string>
#include <string_view>

#include "common/error.h"

namespace velvane {

// The launcher's command line: the controller path and the name, each in double quotes, separated
// by one space. Inside the quotes '"', '`', '$' and '\' get a backslash and '%' is doubled.
std::string makeBinPath(std::string_view controllerPath, std::string_view name);

// A text as a desktop-entry string value: '\' becomes "\\", and line feed, carriage return and
// tab become "\n", "\r" and "\t".
std::string escapeEntryValue(std::string_view text);

// The launcher's bytes: ten lines joined by line feeds, no line end after the last.
std::string launcherEntry(std::string_view name, std::string_view commandLine,
                          std::string_view iconPath);

// Writes {home}/.local/share/applications/{name}.desktop (mode 0755 when created, truncated).
// The applications directory is never created: without it no launcher is written, and a failed
// write is not reported. Errors only for an empty command line and an undefined HOME.
Result<void> makeLauncher(std::string_view name, std::string_view commandLine,
                          std::string_view iconPath);

}  // namespace velvane
