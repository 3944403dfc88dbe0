// Writes one controller for the launcher script test: write_launcher OWN_PATH NAME ICON.
// HOME comes from the environment; velvane-qt is looked for beside OWN_PATH.
#include <cstdio>
#include <string>

#include "velvane-config/controller_writer.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: write_launcher OWN_PATH NAME ICON\n");
    return 2;
  }
  velvane::controllerTexts texts{.name = argv[2],
                                 .exec = "/bin/true",
                                 .args = "",
                                 .envs = "",
                                 .wd = "",
                                 .runIcon = argv[3],
                                 .stopIcon = argv[3]};
  auto written = velvane::writeController(texts, velvane::Result<std::string>(argv[1]));
  return written ? 0 : 1;
}
