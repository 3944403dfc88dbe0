#pragma once
// Makes writes to regular files fail past a size, as a full disk makes them fail: /dev/full can't
// stand in, since the writers refuse what is not a regular file.
#include <signal.h>
#include <sys/resource.h>

namespace velvane::testing {

// While it lives, writes past bytes fail with EFBIG instead of raising SIGXFSZ.
class fileSizeLimit {
 public:
  explicit fileSizeLimit(rlim_t bytes) {
    oldAction_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~fileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldAction_);
  }
  fileSizeLimit(const fileSizeLimit&) = delete;
  fileSizeLimit& operator=(const fileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldAction_;
};

}  // namespace velvane::testing
