// PATH lookup, environment merge and end texts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/process.h"
#include "helper_support.h"

namespace velvane {
namespace {

using test::TempDir;

// The mode is set by chmod after the file is written, so the umask applied at creation does not
// decide it. A failed ASSERT here returns only from MakeFile, not from the test.
void MakeFile(const std::string& path, mode_t mode) {
  std::ofstream(path) << "#!/bin/sh\n";
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// This is the exact error text LookPath must give for any name it cannot resolve.
std::string NotFound(const std::string& name) {
  return "exec: \"" + name + "\": executable file not found in $PATH";
}

// A folder with: noexec/prog (no execute bit), isdir/prog/ (a directory), bin/prog and
// bin/other (executable), link/prog (a symbolic link to bin/prog), group/prog (group bit only).
class LookPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directories are created in list order, so isdir exists before isdir/prog is made inside
    // it.
    for (const char* d : {"noexec", "isdir", "isdir/prog", "bin", "link", "group"}) {
      ASSERT_EQ(mkdir((root() + "/" + d).c_str(), 0755), 0) << d;
    }
    MakeFile(root() + "/noexec/prog", 0644);
    MakeFile(root() + "/bin/prog", 0755);
    MakeFile(root() + "/bin/other", 0700);
    // The mode 0610 gives group execute only. The Table expects this file to be found, so any
    // execute bit is enough.
    MakeFile(root() + "/group/prog", 0610);
    // The relative target resolves from link/ to bin/prog.
    ASSERT_EQ(symlink("../bin/prog", (root() + "/link/prog").c_str()), 0);
  }
  const std::string& root() const { return dir_.path(); }
  std::string In(const std::string& rel) const { return root() + "/" + rel; }

  TempDir dir_;
};

// Elements are tried in order and the first executable match wins. Missing directories,
// non-executable files and directories are skipped. With "bin/" the result still has one slash
// between folder and name.
TEST_F(LookPathTest, Table) {
  struct Case {
    std::string name;
    std::string path;
    std::optional<std::string> want;  // nullopt: not found
  } cases[] = {
      {"prog", In("noexec") + ":" + In("isdir") + ":" + In("bin"), In("bin/prog")},
      {"prog", In("noexec") + ":" + In("isdir"), std::nullopt},
      {"prog", "/no/such/dir:" + In("link") + ":" + In("bin"), In("link/prog")},
      {"prog", In("group"), In("group/prog")},
      {"other", In("bin") + "/", In("bin/other")},
      {"prog", "", std::nullopt},
      {"", In("bin"), std::nullopt},
      {"missing", In("bin"), std::nullopt},
      // A name with "/" is taken as it is, found or not.
      {"sub/prog", In("bin"), "sub/prog"},
      {"/no/such/file", "", "/no/such/file"},
      {"./prog", In("bin"), "./prog"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name=" + c.name + " PATH=" + c.path);
    Result<std::string> got = LookPath(c.name, c.path);
    if (c.want) {
      ASSERT_TRUE(got.has_value()) << got.error().text;
      EXPECT_EQ(*got, *c.want);
    } else {
      // The streamed *got is evaluated only when the assertion fails, which is exactly when got
      // holds a value.
      ASSERT_FALSE(got.has_value()) << *got;
      EXPECT_EQ(got.error().text, NotFound(c.name));
    }
  }
}

TEST_F(LookPathTest, EmptyElementIsCurrentDirectory) {
  // getcwd with a null buffer allocates the string, which is freed below. Every lookup runs before
  // the old directory is restored, and the results are checked only afterwards.
  char* old = getcwd(nullptr, 0);
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(chdir(In("bin").c_str()), 0);
  Result<std::string> leading = LookPath("prog", ":/no/such/dir");
  Result<std::string> middle = LookPath("prog", In("noexec") + "::" + In("link"));
  Result<std::string> trailing = LookPath("other", In("noexec") + ":");
  ASSERT_EQ(chdir(In("noexec").c_str()), 0);
  // ":" is two empty elements, both meaning noexec, where prog has no execute bit.
  Result<std::string> noExecHere = LookPath("prog", ":");
  ASSERT_EQ(chdir(old), 0);
  free(old);

  ASSERT_TRUE(leading.has_value()) << leading.error().text;
  // An empty element yields the bare relative name "prog", not "./prog".
  EXPECT_EQ(*leading, "prog");
  ASSERT_TRUE(middle.has_value()) << middle.error().text;
  EXPECT_EQ(*middle, "prog");
  ASSERT_TRUE(trailing.has_value()) << trailing.error().text;
  EXPECT_EQ(*trailing, "other");
  ASSERT_FALSE(noExecHere.has_value());
  EXPECT_EQ(noExecHere.error().text, NotFound("prog"));
}

// A later entry with the same key replaces the earlier value but keeps its first position. Keys
// are case-sensitive and run up to the first '=', and the empty key before "=x" counts too.
// Entries without '=' are never merged: {"NOEQ","A=1","NOEQ","A="} gives {"NOEQ","A=","NOEQ"}.
TEST(MergeEnvTest, Table) {
  using V = std::vector<std::string>;
  struct Case {
    V in;
    V want;
  } cases[] = {
      {{}, {}},
      {{"A=1", "B=2"}, {"A=1", "B=2"}},
      {{"A=1", "B=2", "A=3"}, {"A=3", "B=2"}},
      {{"PATH=/bin", "HOME=/h", "PATH=/x", "PATH=/y"}, {"PATH=/y", "HOME=/h"}},
      {{"A=1", "a=2"}, {"A=1", "a=2"}},
      {{"NOEQ", "A=1", "NOEQ", "A="}, {"NOEQ", "A=", "NOEQ"}},
      {{"A", "A=1"}, {"A", "A=1"}},
      {{"A=1=2", "A=x=y"}, {"A=x=y"}},
      {{"=x", "B=1", "=y"}, {"=y", "B=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.in));
    EXPECT_EQ(MergeEnv(c.in), c.want);
  }
}

TEST(CurrentEnvironmentTest, FollowsTheProcessEnvironment) {
  // A value holding a space and '=' shows the entry is kept verbatim.
  ASSERT_EQ(setenv("VELVANE_PROC_TEST", "a b=c", 1), 0);
  std::vector<std::string> env = CurrentEnvironment();
  std::vector<std::string> raw;
  // Comparing against environ checks that order and every entry are kept as they are.
  for (char** p = environ; *p != nullptr; ++p) raw.emplace_back(*p);
  EXPECT_EQ(env, raw);
  EXPECT_EQ(std::count(env.begin(), env.end(), "VELVANE_PROC_TEST=a b=c"), 1);
  unsetenv("VELVANE_PROC_TEST");
}

// W_EXITCODE builds a wait status, and WCOREFLAG adds " (core dumped)" to the signal text. A clean
// exit gives an empty text.
TEST(EndErrorTextTest, Table) {
  struct Case {
    int status;
    std::string want;
  } cases[] = {
      {W_EXITCODE(0, 0), ""},
      {W_EXITCODE(3, 0), "exit status 3"},
      {W_EXITCODE(255, 0), "exit status 255"},
      {W_EXITCODE(0, SIGKILL), "signal: killed"},
      {W_EXITCODE(0, SIGTERM), "signal: terminated"},
      {W_EXITCODE(0, SIGUSR1), "signal: user defined signal 1"},
      {W_EXITCODE(0, SIGSEGV) | WCOREFLAG, "signal: segmentation fault (core dumped)"},
      {W_EXITCODE(0, SIGQUIT) | WCOREFLAG, "signal: quit (core dumped)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(EndErrorText(c.status), c.want);
  }
}

}  // namespace
}  // namespace velvane
