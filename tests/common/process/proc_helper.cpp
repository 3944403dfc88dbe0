// Test child for the process tests. Usage: proc_helper MODE [ARGS...]
//   out N M        N bytes of pattern A on stdout, M bytes of pattern B on stderr, exit 0
//   text T CODE    T on stdout, noise on stderr, exit CODE
//   echo           copy stdin to stdout until its end
//   exit CODE      exit at once
//   signal SIG     end by signal SIG (its default action)
//   core           allow core files and end by SIGQUIT
//   sleep          never read stdin; sleep until killed
//   closein        close stdin, then sleep until killed
//   fds            print the open descriptors above 2
//   sigstate       print SIGPIPE's disposition and whether the signal mask is empty
//   grandchild     print "early", leave a grandchild holding stdout that prints "late", exit
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0) std::exit(100);
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void WritePattern(int fd, size_t n, int mul, int add) {
  std::string buf(n, '\0');
  for (size_t i = 0; i < n; ++i) buf[i] = static_cast<char>((i * mul + add) % 251);
  WriteAll(fd, buf.data(), buf.size());
}

[[noreturn]] void SleepForever() {
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 99;
  const std::string mode = argv[1];
  if (mode == "out" && argc == 4) {
    WritePattern(1, std::strtoul(argv[2], nullptr, 10), 7, 1);
    WritePattern(2, std::strtoul(argv[3], nullptr, 10), 13, 5);
    return 0;
  }
  if (mode == "text" && argc == 4) {
    WriteAll(1, argv[2], std::strlen(argv[2]));
    WriteAll(2, "noise\n", 6);
    return std::atoi(argv[3]);
  }
  if (mode == "echo") {
    char buf[4096];
    for (;;) {
      const ssize_t n = read(0, buf, sizeof buf);
      if (n <= 0) return n == 0 ? 0 : 101;
      WriteAll(1, buf, static_cast<size_t>(n));
    }
  }
  if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
  if (mode == "signal" && argc == 3) {
    const int sig = std::atoi(argv[2]);
    signal(sig, SIG_DFL);
    raise(sig);
    return 102;
  }
  if (mode == "core") {
    rlimit lim{};
    getrlimit(RLIMIT_CORE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_CORE, &lim);
    raise(SIGQUIT);
    return 102;
  }
  if (mode == "sleep") SleepForever();
  if (mode == "closein") {
    close(0);
    SleepForever();
  }
  if (mode == "fds") {
    DIR* d = opendir("/proc/self/fd");
    if (d == nullptr) return 103;
    std::string out;
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      const int fd = std::atoi(e->d_name);
      if (fd > 2 && fd != dirfd(d)) out += std::to_string(fd) + " ";
    }
    closedir(d);
    WriteAll(1, out.data(), out.size());
    return 0;
  }
  if (mode == "sigstate") {
    struct sigaction sa {};
    sigaction(SIGPIPE, nullptr, &sa);
    sigset_t mask;
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    bool empty = true;
    for (int s = 1; s < NSIG; ++s) {
      if (sigismember(&mask, s) == 1) empty = false;
    }
    std::string out = std::string("pipe=") + (sa.sa_handler == SIG_DFL ? "default" : "changed") +
                      " mask=" + (empty ? "empty" : "blocked");
    WriteAll(1, out.data(), out.size());
    return 0;
  }
  if (mode == "grandchild") {
    const pid_t pid = fork();
    if (pid < 0) return 104;
    if (pid == 0) {
      usleep(300 * 1000);
      WriteAll(1, "late\n", 5);
      _exit(0);
    }
    WriteAll(1, "early\n", 6);
    return 0;
  }
  return 99;
}
