// velvane-config: the dialog that writes a controller for velvane-qt.
#include "common/path.h"
#include "gettext/lookup.h"
#include "velvane-config/app_paths.h"
#include "velvane-config/gui.h"

namespace {
// The program's application record: made once by main and kept for the life of the process.
velvane::myApp* theApp = nullptr;
}  // namespace

int main(int argc, char** argv) {
  // The catalogue library first: it detects the locale that every lookup will use.
  lexivor::StartLibrary();
  velvane::OwnProgramPath();

  const std::string dir = velvane::getLocaleDir();
  lexivor::BindTextdomain("config", dir, "");
  lexivor::Textdomain("config");

  theApp = new velvane::myApp();
  theApp->Run(argc, argv);
  return 0;
}
