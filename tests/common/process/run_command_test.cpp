// Running a command found on PATH and collecting its standard output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/process.h"
#include "helper_support.h"

namespace velvane {
namespace {

using test::NoChildrenLeft;
using test::Pattern;

class RunCommandOutputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* path = std::getenv("PATH");
    setenv("PATH",
           (std::string("/no/such/dir:") + VELVANE_TEST_BIN + ":" + (path ? path : "")).c_str(), 1);
  }
};

TEST_F(RunCommandOutputTest, Table) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::optional<std::string> output;  // nullopt: the run fails with error
    std::string error;
  } cases[] = {
      // Standard error is collected and dropped.
      {"proc_helper",
       {"text", "LANG=zh_CN.UTF-8\nLC_ALL=\n", "0"},
       "LANG=zh_CN.UTF-8\nLC_ALL=\n",
       ""},
      {"proc_helper", {"exit", "0"}, "", ""},
      // Standard input is the null device: reading it ends at once.
      {"proc_helper", {"echo"}, "", ""},
      // Much more on standard error than a pipe holds: both are drained together.
      {"proc_helper", {"out", "300000", "2000000"}, Pattern(300000, 7, 1), ""},
      {"proc_helper", {"grandchild"}, "early\nlate\n", ""},
      {std::string(VELVANE_TEST_BIN) + "/proc_helper", {"text", "direct", "0"}, "direct", ""},
      // Output printed before a failing end is dropped.
      {"proc_helper", {"text", "LANG=C\n", "1"}, std::nullopt, "exit status 1"},
      {"proc_helper", {"signal", "15"}, std::nullopt, "signal: terminated"},
      {"no-such-command-velvane",
       {},
       std::nullopt,
       "exec: \"no-such-command-velvane\": executable file not found in $PATH"},
      {"/no/such/command",
       {},
       std::nullopt,
       "fork/exec /no/such/command: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + (c.args.empty() ? "" : c.args[0]));
    Result<std::string> got = RunCommandOutput(c.name, c.args);
    if (c.output) {
      ASSERT_TRUE(got.has_value()) << got.error().text;
      EXPECT_TRUE(*got == *c.output) << got->size();
    } else {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().text, c.error);
    }
  }
  EXPECT_TRUE(NoChildrenLeft());
}

}  // namespace
}  // namespace velvane
