#include "velvane-qt/run_control.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/velvane-qt/log_capture.h"
#include "tests/velvane-qt/recording_sinks.h"

namespace velvane {
namespace {

using ::testing::ElementsAre;
using testing::LogCapture;
using testing::recordingSinks;

const std::string kHelper = VELVANE_TEST_BIN "/runner_helper";

myCommand HelperCommand(const std::string& args) {
  return MakeCommand(myCfg{.Exec = kHelper, .Args = args, .Envs = "", .Wd = ""},
                     {"PATH=/usr/bin:/bin"});
}

// Keeps only the characters of one stream's alphabet (and the line feeds, when asked).
std::string Only(const std::string& text, const std::string& alphabet) {
  std::string out;
  for (char c : text)
    if (alphabet.find(c) != std::string::npos) out.push_back(c);
  return out;
}

// The helper's pattern (runner_helper.cpp), rebuilt here.
std::string Pattern(const std::string& alphabet, int lines) {
  std::string s;
  for (int i = 0; i < lines; ++i) {
    for (int j = 0; j < 1 + i % 97; ++j) s.push_back(alphabet[(i + j) % alphabet.size()]);
    s.push_back('\n');
  }
  return s;
}

bool NoChildLeft() {
  errno = 0;
  return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// One run of a command that ends by itself, waited for to its end, log and readers included.
struct finishedRun {
  std::string output;
  std::vector<int> statuses;
  std::vector<std::string> log;
};

finishedRun RunToEnd(const myCommand& cmd) {
  LogCapture log;
  recordingSinks sinks;
  {
    runControl runs(cmd, sinks, sinks);
    runs.StartWaiter();
    runs.changeStatus();
    EXPECT_TRUE(runs.Status());
    EXPECT_TRUE(sinks.WaitForStatuses(2));
  }  // gone: every task has ended
  return {sinks.output(), sinks.statuses(), log.Lines()};
}

TEST(RunControl, EveryByteOfBothStreamsReachesTheSinkInOrder) {
  const finishedRun run = RunToEnd(HelperCommand("streams 3000"));
  const std::string digits = "0123456789", letters = "abcdefghij";
  EXPECT_EQ(Only(run.output, digits), Only(Pattern(digits, 3000), digits));
  EXPECT_EQ(Only(run.output, letters), Only(Pattern(letters, 1000), letters));
  EXPECT_EQ(run.output.size(), Pattern(digits, 3000).size() + Pattern(letters, 1000).size());
  EXPECT_THAT(run.statuses, ElementsAre(1, 3));
  EXPECT_THAT(run.log, ElementsAre("EOF", "EOF"));
  EXPECT_TRUE(NoChildLeft());
}

TEST(RunControl, LogsHowTheChildEnded) {
  const struct {
    const char* exec;
    const char* args;
    const char* logged;  // nullptr: nothing but the readers' "EOF"
  } cases[] = {
      {kHelper.c_str(), "exit 0", nullptr},
      {kHelper.c_str(), "exit 3", "exit status 3"},
      {kHelper.c_str(), "signal 15", "signal: terminated"},
      {"no-such-program-velvane", "",
       "exec: \"no-such-program-velvane\": executable file not "
       "found in $PATH"},
      {"/nonexistent/prog", "", "fork/exec /nonexistent/prog: No such file or directory"},
      {"", "", "exec: \"\": executable file not found in $PATH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.exec) + " " + c.args);
    const finishedRun run =
        RunToEnd(MakeCommand(myCfg{.Exec = c.exec, .Args = c.args, .Envs = "", .Wd = ""}, {}));
    // A start that fails still reports the run as started first.
    EXPECT_THAT(run.statuses, ElementsAre(1, 3));
    std::vector<std::string> log = run.log;
    std::erase(log, "EOF");
    EXPECT_EQ(run.log.size() - log.size(), 2u);
    if (c.logged) {
      EXPECT_THAT(log, ElementsAre(c.logged));
    } else {
      EXPECT_TRUE(log.empty());
    }
  }
  EXPECT_TRUE(NoChildLeft());
}

TEST(RunControl, StopKillsTheChildAloneAndClearsTheFlag) {
  LogCapture log;
  recordingSinks sinks;
  {
    runControl runs(HelperCommand("idle"), sinks, sinks);
    runs.StartWaiter();
    runs.changeStatus();
    ASSERT_TRUE(sinks.WaitForOutput("ready\n"));
    runs.changeStatus();
    EXPECT_FALSE(runs.Status());
    ASSERT_TRUE(sinks.WaitForStatuses(2));
    // Nothing is left to kill: the flag stays as it is.
    runs.SetStatus(true);
    EXPECT_FALSE(runs.KillChild());
    runs.changeStatus();
    EXPECT_TRUE(runs.Status());
  }
  EXPECT_EQ(log.Count("signal: killed"), 1);
  EXPECT_TRUE(NoChildLeft());
}

TEST(RunControl, StopBeforeTheChildStartsSendsNothing) {
  LogCapture log;
  recordingSinks sinks;
  {
    runControl runs(HelperCommand("streams 1"), sinks, sinks);
    runs.StartWaiter();
    // The first run's 1 keeps the waiter busy and its 3 then fills the queue, so the second run
    // waits at its own post of 1: its command is made, its child not yet started.
    sinks.HoldSignalRun(true);
    runs.changeStatus();
    ASSERT_TRUE(sinks.WaitForStatuses(1));
    // Once the first run's 3 waits in the queue, the second run cannot get past its post of 1.
    for (int i = 0; i < 3000 && !runs.StatusWaiting(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(runs.StatusWaiting());
    runs.SetStatus(false);
    runs.changeStatus();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    runs.changeStatus();
    EXPECT_TRUE(runs.Status());
    sinks.HoldSignalRun(false);
    ASSERT_TRUE(sinks.WaitForStatuses(4));
  }
  EXPECT_THAT(log.Lines(), ::testing::Not(::testing::Contains("signal: killed")));
  EXPECT_EQ(log.Count("EOF"), 4);
  EXPECT_EQ(sinks.output(), "0\n0\n");
}

TEST(RunControl, LinesReachTheChildInOrder) {
  LogCapture log;
  recordingSinks sinks;
  {
    runControl runs(HelperCommand("echo"), sinks, sinks);
    // No run yet: the line is dropped.
    runs.SendLine("lost");
    runs.StartWaiter();
    runs.changeStatus();
    ASSERT_TRUE(sinks.WaitForStatuses(1));
    for (const char* line : {"one", "", "zwei \xC3\xA9", "three"}) runs.SendLine(line);
    ASSERT_TRUE(sinks.WaitForOutput("got:three\n"));
    runs.SendLine("quit");
    ASSERT_TRUE(sinks.WaitForStatuses(2));
    // The run has ended: its writer is closed and the line is dropped.
    runs.SendLine("after");
  }
  EXPECT_EQ(sinks.output(), "got:one\ngot:\ngot:zwei \xC3\xA9\ngot:three\n");
  EXPECT_TRUE(NoChildLeft());
}

TEST(RunControl, AChildThatDoesNotReadItsInputBlocksNothing) {
  for (const char* mode : {"close-stdin", "idle"}) {
    SCOPED_TRACE(mode);
    LogCapture log;
    recordingSinks sinks;
    {
      runControl runs(HelperCommand(mode), sinks, sinks);
      runs.StartWaiter();
      runs.changeStatus();
      ASSERT_TRUE(sinks.WaitFor([](const std::string& out, auto&) { return !out.empty(); }));
      // Far more than a pipe holds; none of these calls may wait for the child, and none may
      // raise SIGPIPE.
      const std::string line(4096, 'x');
      for (int i = 0; i < 4096; ++i) runs.SendLine(line);
      runs.changeStatus();
      EXPECT_FALSE(runs.Status());
      ASSERT_TRUE(sinks.WaitForStatuses(2));
    }
    EXPECT_EQ(log.Count("signal: killed"), 1);
  }
  EXPECT_TRUE(NoChildLeft());
}

TEST(RunControl, AGrandchildHoldingTheOutputDoesNotHoldUpLaterRuns) {
  LogCapture log;
  recordingSinks sinks;
  std::vector<pid_t> grandchildren;
  {
    runControl runs(HelperCommand("grandchild"), sinks, sinks);
    runs.StartWaiter();
    for (int run = 1; run <= 2; ++run) {
      runs.changeStatus();
      ASSERT_TRUE(sinks.WaitForStatuses(2 * run));
      runs.SetStatus(false);
    }
    EXPECT_THAT(sinks.statuses(), ElementsAre(1, 3, 1, 3));
    ASSERT_TRUE(sinks.WaitFor([](const std::string& out, auto&) {
      return std::count(out.begin(), out.end(), '\n') == 2;
    }));
    // The readers still wait for the grandchildren's end of their streams.
    EXPECT_EQ(log.Count("EOF"), 0);
    std::istringstream out(sinks.output());
    std::string word;
    pid_t pid;
    while (out >> word >> pid) grandchildren.push_back(pid);
    ASSERT_EQ(grandchildren.size(), 2u);
    for (pid_t p : grandchildren) kill(p, SIGKILL);
  }
  EXPECT_EQ(log.Count("EOF"), 4);
  EXPECT_TRUE(NoChildLeft());
}

TEST(RunControl, ACharacterCutByTheChunkBoundaryIsJoined) {
  const finishedRun run = RunToEnd(HelperCommand("cut-utf8"));
  EXPECT_EQ(run.output, std::string(479, 'a') +
                            "\xC3\xA9"
                            "b\xEF\xBF\xBD");
}

}  // namespace
}  // namespace velvane
