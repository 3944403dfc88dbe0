#pragma once
// The command the runner starts on every run: made once from the controller's configuration and
// the runner's environment, then turned into a fresh child command for each run.
#include <string>
#include <string_view>
#include <vector>

#include "common/controller_config.h"
#include "common/error.h"
#include "common/process.h"

namespace velvane {

// What one run starts: the program found for Name (or the lookup's error, which the run reports as
// its start error), argument zero and the arguments, the environment with one entry per name, and,
// once started, the child process.
struct childCommand {
  Result<std::string> path;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  Child child;
};

struct myCommand {
  std::string Name;               // the configured program, as typed
  std::vector<std::string> Args;  // Name first (argument zero), then the arguments
  std::vector<std::string> Envs;  // inherited entries, then the configured ones

  // A new child command. A Name without "/" is looked up on the runner's own PATH at this moment;
  // the PATH among Envs plays no part in the lookup. No working directory of its own: the child
  // starts in the runner's.
  childCommand GetCmd() const;
};

// The pieces of text between single separators, in order, empty pieces left out. Nothing is
// trimmed and no other character separates.
std::vector<std::string> SplitPieces(std::string_view text, char sep);

// The command for a configuration: Args split at spaces behind Exec, Envs split at ";" behind
// the given (inherited) environment.
myCommand MakeCommand(const myCfg& cfg, std::vector<std::string> environment);

}  // namespace velvane
