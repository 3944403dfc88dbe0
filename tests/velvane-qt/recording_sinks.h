#pragma once
// Sinks that record what the run layer hands them, and let a test wait for it.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "velvane-qt/sinks.h"

namespace velvane::testing {

// Waits are bounded only so that a fault fails the test instead of hanging it.
inline constexpr std::chrono::seconds kPatience{30};

class recordingSinks : public OutputSink, public StatusSink {
 public:
  void Output(std::string text) override {
    std::lock_guard lock(mu_);
    output_ += text;
    changed_.notify_all();
  }
  void signalRun() override { post(1); }
  void signalStop() override { post(3); }

  std::string output() {
    std::lock_guard lock(mu_);
    return output_;
  }
  std::vector<int> statuses() {
    std::lock_guard lock(mu_);
    return statuses_;
  }

  // Waits until pred holds of (output, statuses); false after kPatience.
  bool WaitFor(const std::function<bool(const std::string&, const std::vector<int>&)>& pred) {
    std::unique_lock lock(mu_);
    return changed_.wait_for(lock, kPatience, [&] { return pred(output_, statuses_); });
  }
  bool WaitForOutput(const std::string& part) {
    return WaitFor([&](const std::string& out, auto&) { return out.find(part) != out.npos; });
  }
  bool WaitForStatuses(size_t count) {
    return WaitFor([&](auto&, const std::vector<int>& st) { return st.size() >= count; });
  }

  // While held, the waiter task stays inside its signalRun call.
  void HoldSignalRun(bool hold) {
    std::lock_guard lock(mu_);
    hold_ = hold;
    changed_.notify_all();
  }

 private:
  void post(int value) {
    std::unique_lock lock(mu_);
    statuses_.push_back(value);
    changed_.notify_all();
    if (value == 1) changed_.wait(lock, [&] { return !hold_; });
  }

  std::mutex mu_;
  std::condition_variable changed_;
  std::string output_;
  std::vector<int> statuses_;
  bool hold_ = false;
};

}  // namespace velvane::testing
