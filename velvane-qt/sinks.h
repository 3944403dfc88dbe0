#pragma once
// Where the run layer's results go. The runner's window implements both; tests use plain ones.
#include <string>

namespace velvane {

// Receives the child's output. Called from the reader tasks (one per stream, so from two threads
// at once); text is valid UTF-8 and a stream's texts arrive in the order they were read.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void Output(std::string text) = 0;
};

// Receives the run state from the waiter task: signalRun when a run has started, signalStop when
// it has ended, in the order the run tasks posted them.
class StatusSink {
 public:
  virtual ~StatusSink() = default;
  virtual void signalRun() = 0;
  virtual void signalStop() = 0;
};

}  // namespace velvane
