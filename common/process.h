#pragma once
// Starting programs: a thin POSIX layer over pipe2 and posix_spawn, shared by the runner (one
// child per run, three pipes, kill, end recorded before reaping) and by the one-shot command runs
// of the catalogue library (RunCommandOutput).
//
// Every descriptor made here is close-on-exec, so a later child never inherits the pipe ends of an
// earlier one; the only descriptors a child gets are the three standard streams it is given.
#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/error.h"

namespace velvane {

// Owns one file descriptor and closes it when destroyed. Move-only; -1 means "none".
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& o) noexcept : fd_(o.release()) {}
  UniqueFd& operator=(UniqueFd&& o) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int release();
  // Closes the held descriptor (if any) and takes fd.
  void reset(int fd = -1);
  void close() { reset(); }

 private:
  int fd_ = -1;
};

struct Pipe {
  UniqueFd readEnd;
  UniqueFd writeEnd;
};

// A pipe whose two ends are close-on-exec. Error text: "pipe: " and the system's description.
Result<Pipe> MakePipe();

// Reads up to n bytes, returning as soon as any are there; 0 means the end of the stream.
// Interrupted reads are retried. Error text: "read: " and the system's description.
Result<size_t> ReadSome(int fd, char* buf, size_t n);

// Finds a program the way the runner does. A name holding "/" is returned unchanged (a relative
// one is later taken from the working directory). Otherwise the directories of pathEnv (a PATH
// value, split at ":") are tried in order, an empty element standing for the current directory;
// the first candidate that exists, is not a directory and has an execute permission bit wins
// (returned as the lexical join of directory and name). An empty pathEnv lists no directory.
// Error text: exec: "NAME": executable file not found in $PATH
Result<std::string> LookPath(std::string_view name, std::string_view pathEnv);

// Reduces entries of one name (the text before the first "=", compared exactly) to one, standing
// at the first one's position and holding the last one's text. Entries without "=" are kept as
// they are.
std::vector<std::string> MergeEnv(const std::vector<std::string>& entries);

// The process's environment, every entry in the order the platform gives them.
std::vector<std::string> CurrentEnvironment();

// Ignores SIGPIPE in this process, so a write to a pipe whose reader is gone fails with EPIPE
// instead of ending the process. Children get SIGPIPE back at its default (Child::Start).
void IgnoreSigpipe();

// What to start. path is used as given (no search; see LookPath); argv[0] is argument zero; env
// is the child's whole environment, used exactly (merge it with MergeEnv first). The three
// descriptors become the child's standard input, output and error; -1 means the null device.
// The caller keeps ownership of the descriptors and should close its copies after Start.
struct SpawnSpec {
  std::string path;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  int stdinFd = -1;
  int stdoutFd = -1;
  int stderrFd = -1;
};

// A started child process. Copies refer to the same process and share its end record, so the
// runner can keep one in its shared state while the run task waits on another. All members are
// safe to call from several threads: Kill and MarkEnded are serialised by an internal lock, so
// no kill can reach a process id after its end was recorded (and the id possibly reused).
//
// The waiting side does:  WaitExited()  ->  MarkEnded()  ->  Reap()
// (or Wait(), which does all three). Nothing here reaps on destruction: whoever starts a child
// must wait for it, or it stays a zombie until this process ends.
class Child {
 public:
  // An empty handle: no process; Kill sends nothing.
  Child() = default;

  // Starts spec.path with posix_spawn. In the child SIGPIPE is back at its default action and the
  // signal mask is empty. Failure (including an exec failure such as a missing or non-executable
  // file: no child is left behind) gives "fork/exec PATH: " and the system's description, e.g.
  // "fork/exec /no/such: No such file or directory".
  static Result<Child> Start(const SpawnSpec& spec);

  bool started() const { return state_ != nullptr; }
  pid_t pid() const;

  // Blocks until the child has ended without reaping it (waitid with WNOWAIT), so its process id
  // stays reserved. Error text: "waitid: " and the system's description.
  Result<void> WaitExited() const;
  // Records the end: from now on Kill sends nothing.
  void MarkEnded();
  bool Ended() const;
  // Reaps the ended child and returns its wait status (as waitpid gives it). Call once, after
  // MarkEnded. Error text: "wait: " and the system's description.
  Result<int> Reap();
  // WaitExited, MarkEnded and Reap in one, for callers that share the child with nobody.
  Result<int> Wait();

  // Sends signal 9 to the child's process alone (not its group) when it has been started and its
  // end has not been recorded. Returns whether the signal was sent.
  bool Kill();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The text of a child's end from its wait status: "" for exit status 0, "exit status N",
// "signal: " and the signal's description in lower case ("signal: killed"), with " (core dumped)"
// behind it when the system reports a core dump.
std::string EndErrorText(int waitStatus);

// Runs a command found on this process's PATH (LookPath) with argument zero name and then args,
// the process's environment and working directory, standard input from the null device and
// standard error read and dropped, and returns everything it wrote to standard output. Fails
// (with the texts above) when the command is missing or cannot start, exits with a non-zero
// status, or is ended by a signal; the output is then dropped.
Result<std::string> RunCommandOutput(std::string_view name, std::vector<std::string> args);

// Writes to a child's standard input without ever blocking the caller or raising SIGPIPE.
// It owns the pipe's writing end. Send queues the bytes and returns at once; a thread of the
// writer's own (started at the first Send) writes them in order. Bytes the child does not read
// wait in the queue. Once the child has closed its input (or ended), or the writer has been
// closed, everything sent is dropped. Close drops what is still queued, wakes the writing thread
// if it is waiting for room in the pipe, waits for it to stop and closes the descriptor; it never
// waits for the child. All members may be called from any thread; the destructor closes.
class LineWriter {
 public:
  LineWriter() = default;  // no pipe: every Send is dropped
  explicit LineWriter(UniqueFd writeEnd);
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;
  ~LineWriter();

  // Queues bytes exactly as given (the caller adds the line feed). Returns false when they were
  // dropped at once: no pipe, closed, or the child's input is known to be gone.
  bool Send(std::string bytes);
  // Drops pending bytes, stops the writing thread and closes the pipe. Idempotent.
  void Close();
  // False once closed, or once a write found the child's input gone.
  bool IsOpen() const;

 private:
  void Loop();

  std::mutex closeMu_;  // serialises Close, so every caller returns with the pipe closed
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::string> queue_;
  UniqueFd fd_;
  UniqueFd wake_;  // eventfd that interrupts the writing thread's wait for room
  bool closing_ = false;
  bool broken_ = false;
  std::thread thread_;
};

}  // namespace velvane
