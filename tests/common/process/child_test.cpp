// Starting, waiting for, reaping and killing children.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "common/process.h"
#include "helper_support.h"

namespace velvane {
namespace {

using test::HelperPath;
using test::NoChildrenLeft;
using test::Pattern;
using test::ReadToEnd;
using test::StartHelper;
using test::TempDir;

// The state letter of a process in /proc, or ' ' when there is no such process.
char ProcState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return ' ';
  const size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

std::string EndOf(Child& child) {
  Result<int> status = child.Wait();
  EXPECT_TRUE(status.has_value()) << status.error().text;
  return status ? EndErrorText(*status) : "wait failed";
}

TEST(ChildStartTest, FailuresLeaveNoChild) {
  TempDir dir;
  const std::string data = dir.path() + "/data";
  const std::string garbage = dir.path() + "/garbage";
  std::ofstream(data) << "#!/bin/sh\necho hi\n";
  std::ofstream(garbage) << "not a program\n";
  ASSERT_EQ(chmod(data.c_str(), 0644), 0);
  ASSERT_EQ(chmod(garbage.c_str(), 0755), 0);

  struct Case {
    std::string path;
    std::string want;
  } cases[] = {
      {"/no/such/dir/prog", "fork/exec /no/such/dir/prog: No such file or directory"},
      {"", "fork/exec : No such file or directory"},
      {data, "fork/exec " + data + ": Permission denied"},
      {dir.path(), "fork/exec " + dir.path() + ": Permission denied"},
      // No shell fallback: a file the kernel cannot execute is an error, not a child exiting 127.
      {garbage, "fork/exec " + garbage + ": Exec format error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SpawnSpec spec;
    spec.path = c.path;
    spec.argv = {"prog"};
    Result<Child> child = Child::Start(spec);
    ASSERT_FALSE(child.has_value());
    EXPECT_EQ(child.error().text, c.want);
    EXPECT_TRUE(NoChildrenLeft());
  }
}

TEST(ChildTest, EveryByteOfBothStreamsThenEnd) {
  Result<Pipe> out = MakePipe();
  Result<Pipe> err = MakePipe();
  ASSERT_TRUE(out && err);
  // Both well beyond a pipe's capacity, so the child blocks unless both are drained.
  Child child =
      StartHelper({"out", "1000003", "700001"}, -1, out->writeEnd.get(), err->writeEnd.get());
  out->writeEnd.close();
  err->writeEnd.close();
  std::string errBytes;
  std::thread errReader([&] { errBytes = ReadToEnd(err->readEnd.get()); });
  const std::string outBytes = ReadToEnd(out->readEnd.get());
  errReader.join();
  EXPECT_TRUE(outBytes == Pattern(1000003, 7, 1)) << outBytes.size();
  EXPECT_TRUE(errBytes == Pattern(700001, 13, 5)) << errBytes.size();
  EXPECT_EQ(EndOf(child), "");
  EXPECT_TRUE(NoChildrenLeft());
}

TEST(ChildTest, EndTextsOfRealChildren) {
  struct Case {
    std::vector<std::string> args;
    std::string want;
  } cases[] = {
      {{"exit", "0"}, ""},
      {{"exit", "3"}, "exit status 3"},
      {{"signal", std::to_string(SIGTERM)}, "signal: terminated"},
      {{"signal", std::to_string(SIGKILL)}, "signal: killed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    Child child = StartHelper(c.args);
    EXPECT_EQ(EndOf(child), c.want);
  }
  EXPECT_TRUE(NoChildrenLeft());
}

TEST(ChildTest, CoreDumpIsReported) {
  TempDir dir;  // the core file lands in the child's working directory
  char* old = getcwd(nullptr, 0);
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  Child child = StartHelper({"core"});
  ASSERT_EQ(chdir(old), 0);
  free(old);
  Result<int> status = child.Wait();
  ASSERT_TRUE(status.has_value()) << status.error().text;
  ASSERT_TRUE(WIFSIGNALED(*status));
  if (!WCOREDUMP(*status)) GTEST_SKIP() << "the system wrote no core file";
  EXPECT_EQ(EndErrorText(*status), "signal: quit (core dumped)");
}

TEST(ChildTest, KillOnlyBeforeTheEndIsRecorded) {
  EXPECT_FALSE(Child().Kill());

  Child sleeper = StartHelper({"sleep"});
  ASSERT_TRUE(sleeper.started());
  Child copy = sleeper;  // copies share the process and its end record
  EXPECT_TRUE(copy.Kill());
  EXPECT_EQ(EndOf(sleeper), "signal: killed");
  EXPECT_TRUE(copy.Ended());
  EXPECT_FALSE(copy.Kill());

  // The runner's order: wait without reaping, record the end, then reap. Until the reap the
  // process id stays taken by the ended child.
  Child quick = StartHelper({"exit", "0"});
  ASSERT_TRUE(quick.WaitExited().has_value());
  EXPECT_EQ(ProcState(quick.pid()), 'Z');
  EXPECT_FALSE(quick.Ended());
  quick.MarkEnded();
  EXPECT_FALSE(quick.Kill());
  Result<int> status = quick.Reap();
  ASSERT_TRUE(status.has_value()) << status.error().text;
  EXPECT_EQ(EndErrorText(*status), "");
  EXPECT_EQ(ProcState(quick.pid()), ' ');
  EXPECT_TRUE(NoChildrenLeft());
}

TEST(ChildTest, KillRacingTheEndNeverSignalsAReapedId) {
  // Kill from another thread while the child ends and is reaped; run under ThreadSanitizer this
  // also checks that Kill and the end record need no lock of the caller's.
  for (int i = 0; i < 20; ++i) {
    Child child = StartHelper({"exit", "0"});
    std::thread killer([copy = child]() mutable {
      while (copy.Kill()) {
      }
    });
    EXPECT_TRUE(child.Wait().has_value());
    killer.join();
    EXPECT_FALSE(child.Kill());
  }
  EXPECT_TRUE(NoChildrenLeft());
}

TEST(ChildTest, ChildStartsWithDefaultSigpipeAndEmptyMask) {
  IgnoreSigpipe();
  sigset_t usr1, old;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr1, &old), 0);
  Result<Pipe> out = MakePipe();
  ASSERT_TRUE(out);
  Child child = StartHelper({"sigstate"}, -1, out->writeEnd.get());
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  out->writeEnd.close();
  EXPECT_EQ(ReadToEnd(out->readEnd.get()), "pipe=default mask=empty");
  EXPECT_EQ(EndOf(child), "");
}

TEST(ChildTest, PipeEndsAreNotInherited) {
  Result<Pipe> a = MakePipe();
  Result<Pipe> b = MakePipe();
  Result<Pipe> out = MakePipe();
  ASSERT_TRUE(a && b && out);
  const std::vector<int> ours = {a->readEnd.get(),  a->writeEnd.get(),  b->readEnd.get(),
                                 b->writeEnd.get(), out->readEnd.get(), out->writeEnd.get()};
  Child lister = StartHelper({"fds"}, a->readEnd.get(), out->writeEnd.get());
  out->writeEnd.close();
  // The child may hold descriptors this test process inherited itself; none of ours.
  std::istringstream listed(ReadToEnd(out->readEnd.get()));
  for (int fd; listed >> fd;) {
    EXPECT_EQ(std::count(ours.begin(), ours.end(), fd), 0) << "inherited descriptor " << fd;
  }
  EXPECT_EQ(EndOf(lister), "");

  // A child started while an earlier child's input is still open here must not hold that input:
  // the earlier child sees the end of its input when this process closes it.
  Result<Pipe> in = MakePipe();
  Result<Pipe> echoed = MakePipe();
  ASSERT_TRUE(in && echoed);
  Child echo = StartHelper({"echo"}, in->readEnd.get(), echoed->writeEnd.get());
  in->readEnd.close();
  echoed->writeEnd.close();
  Child later = StartHelper({"sleep"});
  ASSERT_EQ(write(in->writeEnd.get(), "hi\n", 3), 3);
  in->writeEnd.close();
  EXPECT_EQ(ReadToEnd(echoed->readEnd.get()), "hi\n");
  EXPECT_EQ(EndOf(echo), "");
  EXPECT_TRUE(later.Kill());
  EXPECT_EQ(EndOf(later), "signal: killed");
}

TEST(ChildTest, StreamsGivenAsDescriptorsZeroToTwo) {
  // When this process runs with standard streams closed, pipes get the numbers 0 to 2. Here the
  // child's input comes from descriptor 1 and its output goes to descriptor 0: set up one after
  // the other, the first would overwrite the second's source.
  const int savedIn = fcntl(0, F_DUPFD_CLOEXEC, 10);
  const int savedOut = fcntl(1, F_DUPFD_CLOEXEC, 10);
  ASSERT_GE(savedIn, 0);
  ASSERT_GE(savedOut, 0);
  Result<Pipe> in = MakePipe();
  Result<Pipe> out = MakePipe();
  ASSERT_TRUE(in && out);
  ASSERT_EQ(dup3(in->readEnd.get(), 1, O_CLOEXEC), 1);
  ASSERT_EQ(dup3(out->writeEnd.get(), 0, O_CLOEXEC), 0);
  in->readEnd.close();
  out->writeEnd.close();
  SpawnSpec spec;
  spec.path = HelperPath();
  spec.argv = {"proc_helper", "echo"};
  spec.stdinFd = 1;
  spec.stdoutFd = 0;
  Result<Child> child = Child::Start(spec);
  dup2(savedIn, 0);
  dup2(savedOut, 1);
  close(savedIn);
  close(savedOut);
  ASSERT_TRUE(child.has_value()) << child.error().text;
  ASSERT_EQ(write(in->writeEnd.get(), "through\n", 8), 8);
  in->writeEnd.close();
  EXPECT_EQ(ReadToEnd(out->readEnd.get()), "through\n");
  EXPECT_EQ(EndOf(*child), "");
}

TEST(ChildTest, OutputOfAGrandchildIsReadToTheEnd) {
  Result<Pipe> out = MakePipe();
  ASSERT_TRUE(out);
  Child child = StartHelper({"grandchild"}, -1, out->writeEnd.get());
  out->writeEnd.close();
  // The child ends at once; its end does not depend on the stream, which stays open until the
  // grandchild that inherited it has written and ended.
  EXPECT_EQ(EndOf(child), "");
  EXPECT_EQ(ReadToEnd(out->readEnd.get()), "early\nlate\n");
}

}  // namespace
}  // namespace velvane
