#include "gettext/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lexivor {

velvane::Result<std::string> ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return velvane::Fail("open " + path + ": " + velvane::ErrnoText(errno));
  std::string data;
  struct stat st {};
  // The size is a hint for the first read; the file is read until read() reports its end, so a
  // file that grows or a size of 0 (as /proc reports) still reads whole.
  std::size_t cap = 65536;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    cap = static_cast<std::size_t>(st.st_size) + 1;
  std::size_t len = 0;
  data.resize(cap);
  while (true) {
    if (len == data.size()) data.resize(data.size() * 2);
    const ssize_t n = ::read(fd, data.data() + len, data.size() - len);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return velvane::Fail("read " + path + ": " + velvane::ErrnoText(err));
    }
    if (n == 0) break;
    len += static_cast<std::size_t>(n);
  }
  data.resize(len);
  ::close(fd);
  return data;
}

}  // namespace lexivor
