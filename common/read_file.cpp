#include "common/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

namespace velvane {

namespace {

constexpr std::string_view kNotRegular = "not a regular file";

Error sysError(std::string_view op, const std::string& path, std::string_view text) {
  return Error{std::string(op) + " " + path + ": " + std::string(text)};
}

// Closes the descriptor at the end of the scope unless released.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
  int release() { return std::exchange(fd, -1); }
};

// Opens with O_NONBLOCK, so neither a FIFO nor a device can hold the open up, and keeps the
// descriptor only for a regular file, blocking again. notRegularOp words the refusal.
Result<int> openRegular(const std::string& path, int flags, mode_t mode,
                        std::string_view notRegularOp) {
  // O_NOCTTY: a terminal named by mistake never becomes the controlling one.
  FdCloser fd{::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode)};
  if (fd.fd < 0) {
    const int err = errno;
    // A FIFO that nobody reads (or a device that is not there) refuses a non-blocking write open.
    if (err == ENXIO) return unexpected<Error>(sysError("open", path, kNotRegular));
    return unexpected<Error>(sysError("open", path, ErrnoText(err)));
  }
  struct stat st {};
  if (::fstat(fd.fd, &st) != 0) {
    const int err = errno;
    return unexpected<Error>(sysError(notRegularOp, path, ErrnoText(err)));
  }
  if (S_ISDIR(st.st_mode)) {
    return unexpected<Error>(sysError(notRegularOp, path, ErrnoText(EISDIR)));
  }
  if (!S_ISREG(st.st_mode)) return unexpected<Error>(sysError(notRegularOp, path, kNotRegular));
  const int fl = ::fcntl(fd.fd, F_GETFL);
  if (fl < 0 || ::fcntl(fd.fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    const int err = errno;
    return unexpected<Error>(sysError(notRegularOp, path, ErrnoText(err)));
  }
  return fd.release();
}

std::string tooLargeText(std::size_t maxBytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  if (maxBytes >= kMiB && maxBytes % kMiB == 0) {
    return "file larger than " + std::to_string(maxBytes / kMiB) + " MiB";
  }
  return "file larger than " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

Result<int> OpenRegularFileForWriting(const std::string& path, int flags, mode_t mode) {
  return openRegular(path, flags, mode, "open");
}

Result<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  auto opened = openRegular(path, O_RDONLY, 0, "read");
  if (!opened) return unexpected<Error>(std::move(opened.error()));
  const FdCloser fd{*opened};
  // One byte past the bound is enough to know the file is too long; the size given is only a
  // hint for the first read, since it may be 0 (/proc) or change while the file is read.
  const std::size_t limit = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
  struct stat st {};
  std::size_t hint = 64 * 1024;
  if (::fstat(fd.fd, &st) == 0 && st.st_size > 0) hint = static_cast<std::size_t>(st.st_size) + 1;
  std::string data;
  std::size_t len = 0;
  try {
    data.resize(std::min(hint, limit));
    for (;;) {
      if (len == data.size()) {
        if (len == limit) break;
        data.resize(std::min(std::max(len * 2, std::size_t{64 * 1024}), limit));
      }
      const ssize_t n = ::read(fd.fd, data.data() + len, data.size() - len);
      if (n < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        return unexpected<Error>(sysError("read", path, ErrnoText(err)));
      }
      if (n == 0) break;
      len += static_cast<std::size_t>(n);
    }
  } catch (const std::bad_alloc&) {
    return unexpected<Error>(sysError("read", path, ErrnoText(ENOMEM)));
  }
  if (len > maxBytes) return unexpected<Error>(sysError("read", path, tooLargeText(maxBytes)));
  data.resize(len);
  return data;
}

}  // namespace velvane
