#pragma once
// The runs of the controller's program, free of Qt: the Run/Stop toggle, the run task that starts
// one child and waits for its end, the reader tasks that carry its output to an OutputSink, the
// status queue, and the waiter task that turns the queue's values into StatusSink calls.
//
// Threads: the owner's thread (the runner's interface thread) calls every public member; each run
// has a run task and a reader task per output stream; one waiter task serves every run. The child
// lock guards srv_ and pipeStdin_, the two fields that the run task and the owner's thread share.
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "common/process.h"
#include "velvane-qt/command.h"
#include "velvane-qt/sinks.h"
#include "velvane-qt/status_queue.h"

namespace velvane {

class runControl {
 public:
  runControl(myCommand cmd, OutputSink& out, StatusSink& status);
  // The runner never destroys its runs. An owner that does (tests) must let its children end
  // first: this waits for every task, then releases the waiter.
  ~runControl();
  runControl(const runControl&) = delete;
  runControl& operator=(const runControl&) = delete;

  const myCommand& myCmd() const { return cmd_; }

  // Starts the waiter task; once per object.
  void StartWaiter();

  // The state flag: set while a run is started or running.
  bool Status() const { return status_; }
  void SetStatus(bool on) { status_ = on; }
  // Whether a posted status waits for the waiter (for tests).
  bool StatusWaiting() const { return chStaus_.Holding(); }

  // Flag clear: starts a run and sets the flag at once. Flag set: sends the kill signal to the
  // current child, and clears the flag only when the signal was sent.
  void changeStatus();

  // Sends signal 9 to the current child when it has been started and its end is not recorded.
  // Returns whether the signal was sent.
  bool KillChild();

  // Sends text and a line feed to the current run's input, without blocking; dropped when there
  // is no open input.
  void SendLine(std::string_view text);

 private:
  struct task {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void runCmd();
  void showOutput(UniqueFd stream);
  void waitClose();
  // Runs body on a thread of its own; false (and logged) when no thread could be made.
  bool startTask(std::function<void()> body);

  const myCommand cmd_;
  OutputSink& out_;
  StatusSink& statusSink_;
  bool status_ = false;

  std::mutex childMu_;
  std::shared_ptr<childCommand> srv_;
  std::shared_ptr<LineWriter> pipeStdin_;

  statusQueue chStaus_;
  std::thread waiter_;

  std::mutex tasksMu_;
  std::list<task> tasks_;
};

}  // namespace velvane
