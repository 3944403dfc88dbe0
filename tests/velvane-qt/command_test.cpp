/*
 * Tests how a configuration becomes a child command. SplitPieces cuts text at one separator.
 * MakeCommand puts the program first in the argument list and appends the configured environment
 * after the inherited entries. GetCmd resolves the program on the runner's own PATH and merges
 * environment entries by name, without starting anything. GetCmdTest saves PATH before each test
 * and restores or unsets it afterwards, since these tests change the process environment.
 */
#include "velvane-qt/command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace velvane {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(SplitPieces, CutsAtEachSeparatorAndDropsEmptyPieces) {
  const struct {
    const char* text;
    char sep;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", ' ', {}},
      {" ", ' ', {}},
      {"  -a   b ", ' ', {"-a", "b"}},
      {"-c 100 localhost", ' ', {"-c", "100", "localhost"}},
      {"a\tb", ' ', {"a\tb"}},               // only the space separates
      {"x=\"a b\"", ' ', {"x=\"a", "b\""}},  // no quoting
      {"A=1;;B=2;", ';', {"A=1", "B=2"}},
      {";;", ';', {}},
      {" A = 1 ;B", ';', {" A = 1 ", "B"}},  // nothing trimmed
      {"NOEQUALS", ';', {"NOEQUALS"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitPieces(c.text, c.sep), c.pieces);
  }
}

// The Args text splits to -a and b behind /bin/prog, and the configured A=1 follows the inherited
// A=0 without merging; merging by name happens only in GetCmd.
TEST(MakeCommand, ProgramFirstThenArgumentsAndEnvironmentBehindTheInheritedOne) {
  const myCfg cfg{.Exec = "/bin/prog", .Args = "  -a   b ", .Envs = "A=1;;B=2;", .Wd = "/tmp"};
  const myCommand cmd = MakeCommand(cfg, {"HOME=/h", "A=0"});
  EXPECT_EQ(cmd.Name, "/bin/prog");
  EXPECT_THAT(cmd.Args, ElementsAre("/bin/prog", "-a", "b"));
  EXPECT_THAT(cmd.Envs, ElementsAre("HOME=/h", "A=0", "A=1", "B=2"));

  // An empty configuration still yields one argument: the empty program name.
  const myCommand bare = MakeCommand(myCfg{}, {});
  EXPECT_EQ(bare.Name, "");
  EXPECT_THAT(bare.Args, ElementsAre(""));
  EXPECT_TRUE(bare.Envs.empty());
}

class GetCmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = getenv("PATH");
    hadPath_ = path != nullptr;
    if (path) savedPath_ = path;
  }
  void TearDown() override {
    if (hadPath_) {
      setenv("PATH", savedPath_.c_str(), 1);
    } else {
      unsetenv("PATH");
    }
  }

 private:
  // Tells an unset PATH from an empty one, so TearDown can restore either state exactly.
  bool hadPath_ = false;
  std::string savedPath_;
};

TEST_F(GetCmdTest, ArgumentZeroIsTheNameAndTheEnvironmentHasOneEntryPerName) {
  setenv("PATH", "/usr/bin:/bin", 1);
  const myCommand cmd = MakeCommand(
      myCfg{.Exec = "sh", .Args = "-c true", .Envs = "PATH=/x;B=1;B=2;NOEQ;LANG=C", .Wd = ""},
      {"HOME=/h", "PATH=/usr/bin:/bin", "lang=c", "NOEQ"});
  // Trace: PATH=/x takes the inherited PATH's slot, B=1 is appended and then overwritten by B=2,
  // the second NOEQ is appended again, and LANG=C is new beside lang=c.
  const childCommand child = cmd.GetCmd();
  ASSERT_TRUE(child.path.has_value()) << child.path.error().text;
  EXPECT_EQ(*child.path, "/usr/bin/sh");
  EXPECT_THAT(child.argv, ElementsAre("sh", "-c", "true"));
  // A later entry replaces an earlier one of the same name in the earlier one's place; names
  // compare with their case; entries without "=" pass unchanged.
  EXPECT_THAT(child.env,
              ElementsAreArray({"HOME=/h", "PATH=/x", "lang=c", "NOEQ", "B=2", "NOEQ", "LANG=C"}));
  // GetCmd only prepares the child; no process has been started.
  EXPECT_FALSE(child.child.started());
}

TEST_F(GetCmdTest, LooksBareNamesUpOnTheRunnersOwnPath) {
  const struct {
    const char* path;  // the runner's PATH; nullptr: unset
    const char* exec;
    const char* found;  // nullptr: the lookup's error
    const char* error;
  } cases[] = {
      {"/nonexistent:/bin", "sh", "/bin/sh", nullptr},
      {"/bin", "./relative/prog", "./relative/prog", nullptr},
      {"/bin", "/abs/missing", "/abs/missing", nullptr},  // the start reports it
      {"/nonexistent", "sh", nullptr, "exec: \"sh\": executable file not found in $PATH"},
      {nullptr, "sh", nullptr, "exec: \"sh\": executable file not found in $PATH"},
      {"/bin", "", nullptr, "exec: \"\": executable file not found in $PATH"},
  };
  // Exec names with a slash skip the lookup and are returned as given, even when missing; bare
  // names, the empty one included, fail with the lookup's error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exec);
    if (c.path) {
      setenv("PATH", c.path, 1);
    } else {
      unsetenv("PATH");
    }
    // The PATH among the configured entries plays no part in the lookup.
    const myCommand cmd =
        MakeCommand(myCfg{.Exec = c.exec, .Args = "", .Envs = "PATH=/bin", .Wd = ""}, {});
    const childCommand child = cmd.GetCmd();
    if (c.found) {
      ASSERT_TRUE(child.path.has_value()) << child.path.error().text;
      EXPECT_EQ(*child.path, c.found);
    } else {
      ASSERT_FALSE(child.path.has_value());
      EXPECT_EQ(child.path.error().text, c.error);
    }
  }
}

}  // namespace
}  // namespace velvane
