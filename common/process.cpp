// Descriptors, pipes, the PATH lookup, the environment merge and end texts of the child-process
// layer.
#include "common/process.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <unordered_map>

#include "common/path.h"

// The process's environment block, read by CurrentEnvironment: a null-terminated array of
// "NAME=value" strings.
extern char** environ;

namespace velvane {

// The self-check keeps a self-move from closing the descriptor; otherwise the held one is closed
// and o's is taken, leaving o at -1.
UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept {
  if (this != &o) reset(o.release());
  return *this;
}

int UniqueFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

// Taking the descriptor already held does not close it, so reset(get()) leaves it open.
void UniqueFd::reset(int fd) {
  // Linux releases the descriptor even when close reports EINTR, so it is never retried.
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

Result<Pipe> MakePipe() {
  int fds[2];
  // pipe2 sets close-on-exec on both ends in the same call, unlike pipe followed by fcntl, leaving
  // no moment when a child started by another thread could inherit them.
  if (::pipe2(fds, O_CLOEXEC) != 0) return Fail("pipe: " + ErrnoText(errno));
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

Result<size_t> ReadSome(int fd, char* buf, size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd, buf, n);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) return Fail("read: " + ErrnoText(errno));
  }
}

namespace {

// True for anything stat reaches (links followed) that is not a directory and has any of the three
// execute bits; whether this process may actually run it is not checked.
bool IsExecutableFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return !S_ISDIR(st.st_mode) && (st.st_mode & 0111) != 0;
}

}  // namespace

Result<std::string> LookPath(std::string_view name, std::string_view pathEnv) {
  if (name.find('/') != std::string_view::npos) return std::string(name);
  size_t start = 0;
  // start may reach size() so that a trailing ":" yields one last empty element: "/bin:" tries
  // /bin, then "."; after that start is size()+1 and the loop ends.
  while (!pathEnv.empty() && start <= pathEnv.size()) {
    size_t end = pathEnv.find(':', start);
    if (end == std::string_view::npos) end = pathEnv.size();
    std::string_view dir = pathEnv.substr(start, end - start);
    if (dir.empty()) dir = ".";
    std::string candidate = JoinPath({dir, name});
    // JoinPath drops an empty name, which then names the directory itself and is skipped below.
    if (!name.empty() && IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return Fail("exec: \"" + std::string(name) + "\": executable file not found in $PATH");
}

std::vector<std::string> MergeEnv(const std::vector<std::string>& entries) {
  std::vector<std::string> out;
  out.reserve(entries.size());
  std::unordered_map<std::string_view, size_t> where;  // name -> index in out
  for (const std::string& e : entries) {
    const size_t eq = e.find('=');
    if (eq == std::string::npos) {
      out.push_back(e);
      continue;
    }
    // The keys are views into entries, which outlive the map. try_emplace keeps the first index,
    // so {"A=1","B=2","A=3"} becomes {"A=3","B=2"}.
    const auto [it, fresh] = where.try_emplace(std::string_view(e).substr(0, eq), out.size());
    if (fresh) {
      out.push_back(e);
    } else {
      out[it->second] = e;
    }
  }
  return out;
}

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> env;
  for (char** p = environ; p != nullptr && *p != nullptr; ++p) env.emplace_back(*p);
  return env;
}

void IgnoreSigpipe() {
  struct sigaction sa {};
  sa.sa_handler = SIG_IGN;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGPIPE, &sa, nullptr);
}

std::string EndErrorText(int waitStatus) {
  if (WIFEXITED(waitStatus)) {
    const int code = WEXITSTATUS(waitStatus);
    return code == 0 ? std::string() : "exit status " + std::to_string(code);
  }
  if (WIFSIGNALED(waitStatus)) {
    const int sig = WTERMSIG(waitStatus);
    // sigdescr_np, unlike strsignal, is safe from any thread; it knows no text for some numbers.
    const char* descr = ::sigdescr_np(sig);
    std::string text = descr != nullptr ? descr : "signal " + std::to_string(sig);
    for (char& c : text) {
      // Lower-cases ASCII letters only, so "Killed" becomes "killed".
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    std::string out = "signal: " + text;
    if (WCOREDUMP(waitStatus)) out += " (core dumped)";
    return out;
  }
  // Reached for statuses that record neither an exit nor an end by signal, such as a stop.
  return "unknown wait status " + std::to_string(waitStatus);
}

}  // namespace velvane
