#pragma once
// Captures the log lines written to standard error while it lives (they go to a file, since tasks
// on other threads log too), and hands them back without their time stamps.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace velvane::testing {

class LogCapture {
 public:
  LogCapture() {
    char name[] = "/tmp/velvane-log-XXXXXX";
    fd_ = mkstemp(name);
    unlink(name);
    saved_ = dup(STDERR_FILENO);
    dup2(fd_, STDERR_FILENO);
  }
  ~LogCapture() {
    // What was captured is shown afterwards, so a failing test still has its log.
    const std::string text = Text();
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    close(fd_);
    if (!text.empty() && write(STDERR_FILENO, text.data(), text.size()) < 0) std::abort();
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string Text() const {
    std::string out;
    char buf[4096];
    for (off_t at = 0;;) {
      ssize_t n = pread(fd_, buf, sizeof buf, at);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
      at += n;
    }
    return out;
  }

  // Each line without its "YYYY/MM/DD HH:MM:SS " prefix; lines of another shape are kept whole.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(Text());
    std::string line;
    while (std::getline(in, line)) {
      if (line.size() >= 20 && line[4] == '/' && line[19] == ' ') line.erase(0, 20);
      lines.push_back(line);
    }
    return lines;
  }

  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : Lines()) n += l == line;
    return n;
  }

 private:
  int fd_ = -1;
  int saved_ = -1;
};

}  // namespace velvane::testing
