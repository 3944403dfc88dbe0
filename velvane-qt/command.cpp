/*
 * Builds the runner's command from its configuration and turns it into a fresh child command for
 * each run. MakeCommand splits the configured arguments and environment with SplitPieces, and
 * GetCmd looks the program up on PATH and merges the environment.
 */
#include "velvane-qt/command.h"

#include <cstdlib>

namespace velvane {

std::vector<std::string> SplitPieces(std::string_view text, char sep) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // The <= also takes the piece after the last separator. For example, "a;;b" gives "a" then "b",
  // and the empty middle piece is skipped.
  while (start <= text.size()) {
    size_t end = text.find(sep, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

myCommand MakeCommand(const myCfg& cfg, std::vector<std::string> environment) {
  myCommand cmd;
  cmd.Name = cfg.Exec;
  cmd.Args.push_back(cfg.Exec);
  for (auto& piece : SplitPieces(cfg.Args, ' ')) cmd.Args.push_back(std::move(piece));
  cmd.Envs = std::move(environment);
  for (auto& piece : SplitPieces(cfg.Envs, ';')) cmd.Envs.push_back(std::move(piece));
  return cmd;
}

childCommand myCommand::GetCmd() const {
  const char* path = std::getenv("PATH");
  childCommand cmd{.path = LookPath(Name, path ? path : ""), .argv = {}, .env = {}, .child = {}};
  cmd.argv.push_back(Name);
  if (Args.size() > 1) cmd.argv.insert(cmd.argv.end(), Args.begin() + 1, Args.end());
  cmd.env = MergeEnv(Envs);
  return cmd;
}

}  // namespace velvane
