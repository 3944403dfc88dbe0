#pragma once
// Turns the dialog's seven texts into a controller on disk: {home}/config/{name} with run.png,
// stop.png and app.json, and the desktop launcher that starts velvane-qt for it.
#include <sys/types.h>

#include <string>
#include <string_view>

#include "common/error.h"

namespace velvane {

// The dialog's texts, exactly as typed.
struct controllerTexts {
  std::string name;
  std::string exec;
  std::string args;
  std::string envs;
  std::string wd;
  std::string runIcon;
  std::string stopIcon;
};

// Writes the controller. A refusal ("get zero value." for a blank name, icon or program text,
// the own program path's read error, "$HOME is not defined", or the failed open of app.json) is
// logged as one line on standard error and returned; what earlier steps wrote stays. Failures to
// create the directory, to copy an icon and to write the launcher are not refusals.
Result<void> writeController(const controllerTexts& texts);

// The same with the own program path given by the caller, so velvane-qt can be looked for
// elsewhere than beside the running program.
Result<void> writeController(const controllerTexts& texts, const Result<std::string>& ownPath);

// A text is blank when nothing is left once spaces and "/" are removed from both its ends.
bool isBlank(std::string_view text);

// The text without spaces (U+0020) at its ends; tabs and other white space stay.
std::string_view trimSpaces(std::string_view text);

// {home}/config/{name}, created with its missing parents (mode 0777); a failure to create is not
// reported here: the writes into it fail later on their own.
Result<std::string> getCfgDir(std::string_view name);

// {bin}/velvane-qt, where {bin} is the directory of ownPath; whether it exists is not tested.
Result<std::string> getControllerPath(const Result<std::string>& ownPath);

// Copies source over destination (created with mode when missing). The destination ends up
// holding exactly the source's bytes. The source is read as ReadWholeFile reads it: only a
// regular file of at most kMaxWholeFile bytes, never waiting on a FIFO. When it cannot be read,
// the destination stays as it was (created empty when it was new); a destination that is no
// regular file is refused with "open PATH: not a regular file". Copying a file onto itself
// leaves it unchanged.
Result<void> copyFile(const std::string& source, const std::string& destination, mode_t mode);

}  // namespace velvane
