/*
 * Support routines for the process tests. They build the proc_helper path from VELVANE_TEST_BIN
 * and start it through Child::Start, read a descriptor to the end of its stream, and check whether
 * this process still has children. TempDir makes a unique folder with mkdtemp and removes it, with
 * its contents, on destruction.
 */
#include "helper_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace velvane::test {

std::string HelperPath() { return std::string(VELVANE_TEST_BIN) + "/proc_helper"; }

// Byte i is (i*mul+add) mod 251; with (7, 1) the bytes run 1, 8, 15 and so on. The formula matches
// proc_helper's WritePattern.
std::string Pattern(size_t n, int mul, int add) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * mul + add) % 251);
  return s;
}

Child StartHelper(const std::vector<std::string>& args, int in, int out, int err) {
  SpawnSpec spec;
  spec.path = HelperPath();
  spec.argv = {"proc_helper"};
  spec.argv.insert(spec.argv.end(), args.begin(), args.end());
  spec.env = CurrentEnvironment();
  spec.stdinFd = in;
  spec.stdoutFd = out;
  spec.stderrFd = err;
  Result<Child> child = Child::Start(spec);
  // A start failure is recorded as a nonfatal failure, and a default Child is returned so the test
  // goes on.
  EXPECT_TRUE(child.has_value()) << child.error().text;
  return child ? *child : Child();
}

std::string ReadToEnd(int fd) {
  std::string all;
  char buf[8192];
  for (;;) {
    Result<size_t> n = ReadSome(fd, buf, sizeof buf);
    if (!n) {
      ADD_FAILURE() << n.error().text;
      return all;
    }
    // ReadSome returning zero marks the end of the stream; on a read error the bytes read so far
    // are returned.
    if (*n == 0) return all;
    all.append(buf, *n);
  }
}

bool NoChildrenLeft() {
  siginfo_t info{};
  // WNOWAIT leaves exited children unreaped. The call fails with ECHILD only when no child exists
  // at all.
  return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

TempDir::TempDir() {
  std::string tmpl = std::filesystem::temp_directory_path().string() + "/velvane-proc-XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace velvane::test
