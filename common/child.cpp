// Starting a child with posix_spawn, waiting for its end and killing it safely.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "common/process.h"

namespace velvane {

struct Child::State {
  pid_t pid = -1;
  std::mutex mu;  // orders Kill against MarkEnded
  bool ended = false;
};

namespace {

class FileActions {
 public:
  int init() {
    const int rc = posix_spawn_file_actions_init(&fa_);
    live_ = rc == 0;
    return rc;
  }
  ~FileActions() {
    if (live_) posix_spawn_file_actions_destroy(&fa_);
  }
  posix_spawn_file_actions_t* get() { return &fa_; }

 private:
  posix_spawn_file_actions_t fa_;
  bool live_ = false;
};

class SpawnAttr {
 public:
  int init() {
    const int rc = posix_spawnattr_init(&at_);
    live_ = rc == 0;
    return rc;
  }
  ~SpawnAttr() {
    if (live_) posix_spawnattr_destroy(&at_);
  }
  posix_spawnattr_t* get() { return &at_; }

 private:
  posix_spawnattr_t at_;
  bool live_ = false;
};

std::vector<char*> CStrings(const std::vector<std::string>& v) {
  std::vector<char*> out;
  out.reserve(v.size() + 1);
  for (const std::string& s : v) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace

Result<Child> Child::Start(const SpawnSpec& spec) {
  const auto fail = [&](int err) { return Fail("fork/exec " + spec.path + ": " + ErrnoText(err)); };

  // The child's streams are set by dup2 onto 0, 1 and 2 in turn. A source that is itself one of
  // 0 to 2 (this process started with a standard stream closed, so a pipe got that number) would
  // be overwritten by an earlier dup2, so such sources are first copied above 2.
  int src[3] = {spec.stdinFd, spec.stdoutFd, spec.stderrFd};
  UniqueFd lifted[3];
  for (int i = 0; i < 3; ++i) {
    if (src[i] >= 0 && src[i] <= 2) {
      const int copy = ::fcntl(src[i], F_DUPFD_CLOEXEC, 3);
      if (copy < 0) return fail(errno);
      lifted[i].reset(copy);
      src[i] = copy;
    }
  }

  FileActions fa;
  int rc = fa.init();
  if (rc != 0) return fail(rc);
  for (int i = 0; i < 3 && rc == 0; ++i) {
    if (src[i] < 0) {
      rc = posix_spawn_file_actions_addopen(fa.get(), i, "/dev/null", i == 0 ? O_RDONLY : O_WRONLY,
                                            0);
    } else {
      rc = posix_spawn_file_actions_adddup2(fa.get(), src[i], i);
    }
  }
  if (rc != 0) return fail(rc);

  // This process ignores SIGPIPE and may block signals in the calling thread; the child starts
  // with neither, as a program started from a shell would.
  SpawnAttr at;
  rc = at.init();
  if (rc != 0) return fail(rc);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t mask;
  sigemptyset(&mask);
  rc = posix_spawnattr_setsigdefault(at.get(), &defaults);
  if (rc == 0) rc = posix_spawnattr_setsigmask(at.get(), &mask);
  if (rc == 0)
    rc = posix_spawnattr_setflags(at.get(), POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  if (rc != 0) return fail(rc);

  std::vector<char*> argv = CStrings(spec.argv);
  std::vector<char*> envp = CStrings(spec.env);
  pid_t pid = -1;
  // glibc's posix_spawn reports a failed exec (missing file, no permission, bad format) as its
  // result, with no child left behind; it does not fall back to a shell.
  rc = ::posix_spawn(&pid, spec.path.c_str(), fa.get(), at.get(), argv.data(), envp.data());
  if (rc != 0) return fail(rc);

  Child child;
  child.state_ = std::make_shared<State>();
  child.state_->pid = pid;
  return child;
}

pid_t Child::pid() const { return state_ ? state_->pid : -1; }

Result<void> Child::WaitExited() const {
  if (!state_) return Fail("waitid: " + ErrnoText(ECHILD));
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(state_->pid), &info, WEXITED | WNOWAIT) == 0) return {};
    if (errno != EINTR) return Fail("waitid: " + ErrnoText(errno));
  }
}

void Child::MarkEnded() {
  if (!state_) return;
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->ended = true;
}

bool Child::Ended() const {
  if (!state_) return false;
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->ended;
}

Result<int> Child::Reap() {
  if (!state_) return Fail("wait: " + ErrnoText(ECHILD));
  for (;;) {
    int status = 0;
    if (::waitpid(state_->pid, &status, 0) == state_->pid) return status;
    if (errno != EINTR) return Fail("wait: " + ErrnoText(errno));
  }
}

Result<int> Child::Wait() {
  Result<void> exited = WaitExited();
  MarkEnded();
  if (!exited) return unexpected<Error>(exited.error());
  return Reap();
}

bool Child::Kill() {
  if (!state_) return false;
  // Holding the lock across the check and the signal: the end cannot be recorded, and so the
  // process cannot be reaped and its id reused, between the two.
  std::lock_guard<std::mutex> lock(state_->mu);
  if (state_->ended) return false;
  return ::kill(state_->pid, SIGKILL) == 0;
}

}  // namespace velvane
