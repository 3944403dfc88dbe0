#pragma once
// The status queue: run tasks post 1 (started) and 3 (ended), the waiter takes them in order.
// It has room for one element, so a post waits until the waiter has taken the previous value.
#include <condition_variable>
#include <mutex>
#include <optional>

namespace velvane {

class statusQueue {
 public:
  // Waits while the queue holds an element. After Close it drops the value and returns at once.
  void Post(int value);
  // Waits while the queue is empty; nullopt once it is closed and empty.
  std::optional<int> Take();
  // The runner never closes its queue; this lets an owner that goes away release its waiter.
  void Close();
  // Whether a value waits to be taken (tests use it to know where a run stands).
  bool Holding() const;

 private:
  mutable std::mutex mu_;
  std::condition_variable changed_;
  std::optional<int> slot_;
  bool closed_ = false;
};

}  // namespace velvane
