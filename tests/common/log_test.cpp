/*
 * Tests LogLine's line format, and that lines written at once from many threads stay whole, by
 * capturing standard error through a pipe.
 */
#include "common/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace velvane {
namespace {

// Runs fn with standard error sent into a pipe and returns what was written.
template <class Fn>
std::string CaptureStderr(Fn fn) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  int saved = dup(STDERR_FILENO);
  dup2(fds[1], STDERR_FILENO);
  close(fds[1]);
  std::string out;
  // The pipe is drained while fn runs, so output larger than the pipe can hold cannot block the
  // writers.
  std::thread drain([&] {
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  });
  fn();
  // Restoring standard error closes the pipe's last write end, so the drain thread sees the end of
  // input and the join returns.
  dup2(saved, STDERR_FILENO);
  close(saved);
  drain.join();
  close(fds[0]);
  return out;
}

TEST(LogLine, HasTimeStampTextAndLineFeed) {
  std::string out = CaptureStderr([] { LogLine("run /bin/cat"); });
  EXPECT_TRUE(std::regex_match(out, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d run /bin/cat\n)")))
      << out;
}

TEST(LogLine, LinesFromThreadsNeverInterleave) {
  constexpr int kThreads = 8, kLines = 500;
  std::string out = CaptureStderr([] {
    std::vector<std::thread> ts;
    for (int t = 0; t < kThreads; ++t)
      ts.emplace_back([t] {
        std::string text(300, static_cast<char>('a' + t));
        for (int i = 0; i < kLines; ++i) LogLine(text);
      });
    for (auto& t : ts) t.join();
  });
  std::istringstream in(out);
  std::string line;
  int count = 0;
  // Each line is a time stamp followed by one thread's 300 identical letters. Any mixing of two
  // lines breaks the repeat, and 8 threads of 500 lines must give 4000 lines.
  const std::regex shape(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d ([a-h])\1{299})");
  while (std::getline(in, line)) {
    ++count;
    ASSERT_TRUE(std::regex_match(line, shape)) << line;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
}  // namespace velvane
