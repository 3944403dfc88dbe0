// The child's input writer. This program leaves SIGPIPE at its default action on purpose: the
// writer must not raise it even in a process that does not ignore it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "common/process.h"
#include "helper_support.h"

namespace velvane {
namespace {

using test::ReadToEnd;
using test::StartHelper;

struct Piped {
  Child child;
  std::unique_ptr<LineWriter> writer;
  UniqueFd out;  // the child's standard output, when asked for
};

Piped StartWithInput(const std::string& mode, bool withOutput) {
  Piped p;
  Result<Pipe> in = MakePipe();
  Result<Pipe> out = MakePipe();
  EXPECT_TRUE(in && out);
  if (!in || !out) return p;
  p.child = StartHelper({mode}, in->readEnd.get(), withOutput ? out->writeEnd.get() : -1);
  p.writer = std::make_unique<LineWriter>(std::move(in->writeEnd));
  p.out = std::move(out->readEnd);
  return p;
}

void KillAndReap(Child& child) {
  child.Kill();
  EXPECT_TRUE(child.Wait().has_value());
}

TEST(LineWriterTest, LinesReachTheChildInOrder) {
  Piped p = StartWithInput("echo", true);
  std::string want;
  for (int i = 0; i < 5000; ++i) {
    std::string line = "line " + std::to_string(i) + "\n";
    want += line;
    EXPECT_TRUE(p.writer->Send(std::move(line)));
  }
  EXPECT_TRUE(p.writer->Send(""));
  EXPECT_TRUE(p.writer->Send("\n"));
  want += "\n";
  // Read what the child echoes until everything sent has come back, then close its input: the
  // child sees the end and exits.
  std::string got;
  char buf[4096];
  while (got.size() < want.size()) {
    Result<size_t> n = ReadSome(p.out.get(), buf, sizeof buf);
    ASSERT_TRUE(n && *n > 0);
    got.append(buf, *n);
  }
  EXPECT_EQ(got, want);
  p.writer->Close();
  EXPECT_EQ(ReadToEnd(p.out.get()), "");
  Result<int> status = p.child.Wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(EndErrorText(*status), "");
}

TEST(LineWriterTest, ChildThatNeverReadsBlocksNeitherSendNorClose) {
  Piped p = StartWithInput("sleep", false);
  const std::string line(1023, 'x');
  for (int i = 0; i < 1024; ++i) EXPECT_TRUE(p.writer->Send(line + "\n"));  // 1 MB
  EXPECT_TRUE(p.writer->IsOpen());
  p.writer->Close();  // the writing thread is waiting for room in a full pipe
  EXPECT_FALSE(p.writer->IsOpen());
  EXPECT_FALSE(p.writer->Send("late\n"));
  KillAndReap(p.child);
}

TEST(LineWriterTest, ChildThatClosesItsInputLosesLaterLines) {
  Piped p = StartWithInput("closein", false);
  // Once the child has closed its input a write fails with EPIPE (and, without the writer's
  // care, SIGPIPE would end this process). Lines sent after that are dropped.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (p.writer->IsOpen() && std::chrono::steady_clock::now() < deadline) {
    p.writer->Send("hello\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(p.writer->IsOpen());
  EXPECT_FALSE(p.writer->Send("dropped\n"));
  p.writer->Close();
  KillAndReap(p.child);
}

TEST(LineWriterTest, ChildThatEndedLosesLines) {
  Piped p = StartWithInput("exit", false);
  EXPECT_TRUE(p.child.Wait().has_value());
  // The first write may be accepted into the queue; the write then fails and later sends drop.
  p.writer->Send("a\n");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (p.writer->IsOpen() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(p.writer->Send("b\n"));
}

TEST(LineWriterTest, WithoutPipeOrAfterCloseEverythingIsDropped) {
  LineWriter none;
  EXPECT_FALSE(none.IsOpen());
  EXPECT_FALSE(none.Send("x\n"));
  none.Close();

  Result<Pipe> pipe = MakePipe();
  ASSERT_TRUE(pipe);
  LineWriter writer(std::move(pipe->writeEnd));
  EXPECT_TRUE(writer.IsOpen());
  writer.Close();
  writer.Close();
  EXPECT_FALSE(writer.Send("x\n"));
  // The writing end is closed: the reader sees the end of the stream.
  EXPECT_EQ(ReadToEnd(pipe->readEnd.get()), "");
}

TEST(LineWriterTest, SendAndCloseFromSeveralThreads) {
  Piped p = StartWithInput("sleep", false);
  std::thread senders[3];
  for (std::thread& t : senders) {
    t = std::thread([&] {
      for (int i = 0; i < 2000; ++i) p.writer->Send(std::string(100, 'y') + "\n");
    });
  }
  std::thread closer([&] { p.writer->Close(); });
  for (std::thread& t : senders) t.join();
  closer.join();
  p.writer->Close();
  EXPECT_FALSE(p.writer->IsOpen());
  KillAndReap(p.child);
}

}  // namespace
}  // namespace velvane
