// The child's input writer: queued bytes, written by a thread of its own to a non-blocking pipe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "common/process.h"

namespace velvane {

namespace {

// Writes all of data, waiting for room in the pipe; false when the write failed (the child's
// input is gone) or when the wake descriptor was signalled (the writer is closing).
bool WriteAll(int fd, int wake, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    const ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n >= 0) {
      off += static_cast<size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return false;
    pollfd fds[2] = {{fd, POLLOUT, 0}, {wake, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return false;
    if (fds[1].revents != 0) return false;
    if ((fds[0].revents & POLLNVAL) != 0) return false;
    // POLLERR (the reader is gone) makes the next write fail with EPIPE.
  }
  return true;
}

}  // namespace

LineWriter::LineWriter(UniqueFd writeEnd) : fd_(std::move(writeEnd)) {
  if (!fd_.valid()) return;
  // Non-blocking, so the writing thread can also wait for Close while the pipe is full. The flag
  // belongs to this end only; the child's reading end stays blocking.
  const int flags = ::fcntl(fd_.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd_.get(), F_SETFL, flags | O_NONBLOCK);
}

LineWriter::~LineWriter() { Close(); }

bool LineWriter::Send(std::string bytes) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!fd_.valid() || closing_ || broken_) return false;
  if (!thread_.joinable()) {
    if (!wake_.valid()) {
      const int efd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      if (efd < 0) return false;
      wake_.reset(efd);
    }
    try {
      thread_ = std::thread(&LineWriter::Loop, this);
    } catch (const std::system_error&) {
      return false;
    }
  }
  queue_.push_back(std::move(bytes));
  cv_.notify_one();
  return true;
}

void LineWriter::Loop() {
  // A write to a pipe whose reader is gone raises SIGPIPE in the writing thread; blocked here it
  // stays pending on this thread alone and goes with it, so the process lives on whatever its
  // signal disposition. The write itself fails with EPIPE.
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, nullptr);

  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    cv_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    if (closing_) return;
    const std::string data = std::move(queue_.front());
    queue_.pop_front();
    // fd_ and wake_ are closed only after this thread has been joined.
    const int fd = fd_.get();
    const int wake = wake_.get();
    lock.unlock();
    const bool ok = WriteAll(fd, wake, data);
    lock.lock();
    if (!ok) {
      if (!closing_) broken_ = true;
      queue_.clear();
      return;
    }
  }
}

void LineWriter::Close() {
  std::lock_guard<std::mutex> closeLock(closeMu_);
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (closing_) return;
    closing_ = true;
    queue_.clear();
    worker = std::move(thread_);
    if (wake_.valid()) {
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = ::write(wake_.get(), &one, sizeof one);
    }
    cv_.notify_all();
  }
  if (worker.joinable()) worker.join();
  std::lock_guard<std::mutex> lock(mu_);
  fd_.close();
  wake_.close();
}

bool LineWriter::IsOpen() const {
  std::lock_guard<std::mutex> lock(mu_);
  return fd_.valid() && !closing_ && !broken_;
}

}  // namespace velvane
