#pragma once
// Shared bits of the process tests: the helper program, whole-stream reads, temporary folders.
#include <string>
#include <vector>

#include "common/process.h"

namespace velvane::test {

std::string HelperPath();

// The bytes proc_helper's "out" mode writes: stdout uses (7, 1), stderr (13, 5).
std::string Pattern(size_t n, int mul, int add);

// Starts proc_helper with the given arguments and streams (-1: null device), in this process's
// environment; fails the test when it cannot start.
Child StartHelper(const std::vector<std::string>& args, int in = -1, int out = -1, int err = -1);

// Reads fd until the end of its stream.
std::string ReadToEnd(int fd);

// True when this process has no child left, reaped or not.
bool NoChildrenLeft();

// A fresh folder under the temporary directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace velvane::test
