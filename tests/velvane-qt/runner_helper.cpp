// A small child program for the runner's tests: each mode prints known bytes, reads or ignores
// its input, or ends in a chosen way.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

void WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n <= 0) std::exit(90);
    done += static_cast<size_t>(n);
  }
}

// Digits and line feeds on standard output, letters on standard error, so a test can tell the two
// streams apart in the mixed output and check each one's bytes and order.
std::string Pattern(const char* alphabet, int lines) {
  std::string s;
  const size_t n = std::strlen(alphabet);
  for (int i = 0; i < lines; ++i) {
    for (int j = 0; j < 1 + i % 97; ++j) s.push_back(alphabet[(i + j) % n]);
    s.push_back('\n');
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const int arg = argc > 2 ? std::atoi(argv[2]) : 0;
  if (mode == "streams") {  // streams LINES: the two patterns, then exit 0
    WriteAll(1, Pattern("0123456789", arg));
    WriteAll(2, Pattern("abcdefghij", arg / 3));
    return 0;
  }
  if (mode == "exit") return arg;
  if (mode == "signal") {
    signal(arg, SIG_DFL);
    raise(arg);
    return 91;
  }
  if (mode == "echo") {  // echoes each input line as got:LINE until the line "quit"
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line == "quit") return 0;
      WriteAll(1, "got:" + line + "\n");
    }
    return 0;
  }
  if (mode == "copy" && argc > 2) {  // copies its input into the file named, as it comes
    FILE* out = std::fopen(argv[2], "w");
    if (!out) return 92;
    std::setvbuf(out, nullptr, _IONBF, 0);
    char buf[4096];
    for (ssize_t n; (n = read(0, buf, sizeof buf)) > 0;)
      std::fwrite(buf, 1, static_cast<size_t>(n), out);
    return 0;
  }
  if (mode == "close-stdin") {  // closes its input, says so, and waits to be killed
    close(0);
    WriteAll(1, "closed\n");
    for (;;) pause();
  }
  if (mode == "idle") {  // never reads its input; waits to be killed
    WriteAll(1, "ready\n");
    for (;;) pause();
  }
  if (mode == "grandchild") {  // leaves a process holding both output streams open, then exits
    pid_t pid = fork();
    if (pid == 0) {
      sleep(30);
      _exit(0);
    }
    WriteAll(1, "grandchild " + std::to_string(pid) + "\n");
    return 0;
  }
  if (mode == "env") {  // prints its environment, one entry a line
    for (char** e = environ; *e; ++e) WriteAll(1, std::string(*e) + "\n");
    return 0;
  }
  if (mode == "args") {  // prints its arguments after the mode, each between brackets
    for (int i = 2; i < argc; ++i) WriteAll(1, std::string("[") + argv[i] + "]");
    WriteAll(1, "\n");
    return 0;
  }
  if (mode == "cut-utf8") {  // one write: a two-byte character across the 480-byte chunk
    // boundary, then a three-byte character cut short by the end of the stream
    std::string s(479, 'a');
    s += "\xC3\xA9"
         "b\xE2\x82";
    WriteAll(1, s);
    return 0;
  }
  return 2;
}
