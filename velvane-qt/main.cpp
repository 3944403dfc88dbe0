#include <cstdio>
#include <cstdlib>
#include <string>

#include "velvane-qt/app.h"

int main(int argc, char** argv) {
  const std::string name = argc == 2 ? argv[1] : "";
  // Lives until the process ends.
  auto* app = new velvane::myApp;
  app->Run(argc, argv, name);
  // Runs may still be going: quitting waits for no child and no task, so the process ends here
  // without the destructors that would wait for them or race with them.
  std::fflush(nullptr);
  std::_Exit(0);
}
