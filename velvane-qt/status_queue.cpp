/*
 * A one-slot handoff guarded by one mutex and one condition variable. Post waits for the slot to
 * empty, Take waits for it to fill, and Close wakes both.
 */
#include "velvane-qt/status_queue.h"

namespace velvane {

void statusQueue::Post(int value) {
  std::unique_lock lock(mu_);
  changed_.wait(lock, [&] { return closed_ || !slot_; });
  if (closed_) return;
  slot_ = value;
  changed_.notify_all();
}

std::optional<int> statusQueue::Take() {
  std::unique_lock lock(mu_);
  // After Close, a value still held is returned before nullopt.
  changed_.wait(lock, [&] { return closed_ || slot_; });
  std::optional<int> value = slot_;
  slot_.reset();
  changed_.notify_all();
  return value;
}

bool statusQueue::Holding() const {
  std::lock_guard lock(mu_);
  return slot_.has_value();
}

void statusQueue::Close() {
  std::lock_guard lock(mu_);
  closed_ = true;
  changed_.notify_all();
}

}  // namespace velvane
