#include "common/log.h"

#include "common/fd_io.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace velvane {

void LogLine(std::string_view text) {
  time_t now = time(nullptr);
  struct tm tm {};
  localtime_r(&now, &tm);
  char stamp[32];
  int n = snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", tm.tm_year + 1900,
                   tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string line;
  line.reserve(static_cast<size_t>(n) + text.size() + 1);
  line.append(stamp, static_cast<size_t>(n));
  line.append(text);
  line.push_back('\n');
  // One write: a pipe takes writes of up to PIPE_BUF bytes atomically; longer lines may be split
  // by the kernel, but never by us. A failed log write has nowhere to be reported.
  (void)WriteAll(STDERR_FILENO, line);
}

}  // namespace velvane
