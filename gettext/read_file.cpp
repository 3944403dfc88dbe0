#include "gettext/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lexivor {

namespace {

// Closes the descriptor at the end of the scope.
struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

velvane::Result<int> openForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return velvane::Fail("open " + path + ": " + velvane::ErrnoText(err));
  }
  return fd;
}

// The size of a regular file, or 0 when the descriptor names something else or fstat fails.
std::size_t regularSize(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    return static_cast<std::size_t>(st.st_size);
  return 0;
}

velvane::Result<std::string> readAll(int fd, const std::string& path, std::size_t sizeHint) {
  // The size is a hint for the first read; the file is read until read() reports its end, so a
  // file that grows or a size of 0 (as /proc reports) still reads whole.
  std::string data;
  data.resize(sizeHint > 0 ? sizeHint + 1 : 65536);
  std::size_t len = 0;
  while (true) {
    if (len == data.size()) data.resize(data.size() * 2);
    const ssize_t n = ::read(fd, data.data() + len, data.size() - len);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      return velvane::Fail("read " + path + ": " + velvane::ErrnoText(err));
    }
    if (n == 0) break;
    len += static_cast<std::size_t>(n);
  }
  data.resize(len);
  return data;
}

}  // namespace

velvane::Result<std::string> ReadWholeFile(const std::string& path) {
  auto fd = openForReading(path);
  if (!fd) return velvane::unexpected<velvane::Error>(std::move(fd.error()));
  const FdCloser closer{*fd};
  return readAll(*fd, path, regularSize(*fd));
}

}  // namespace lexivor
