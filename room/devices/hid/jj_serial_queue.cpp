/*
 * Callers and one worker thread share a deque and a closing flag under one mutex; the worker
 * sleeps on the condition variable until either gives it something to do.
 */
#include "room/devices/hid/jj_serial_queue.h"

#include <system_error>

namespace JJ {

CSerialQueue::CSerialQueue(std::string label) : label_(std::move(label)) {
  try {
    worker_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // With no worker to drain the deque, async() must refuse work from the start.
    closing_ = true;
  }
}

void CSerialQueue::async(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (closing_ || !work) return;
  work_.push_back(std::move(work));
  wake_.notify_one();
}

size_t CSerialQueue::Pending() {
  std::lock_guard lock(mutex_);
  return work_.size();
}

void CSerialQueue::Close() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    work_.clear();
    wake_.notify_one();
  }
  if (worker_.joinable()) worker_.join();
}

void CSerialQueue::Run() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return closing_ || !work_.empty(); });
      // Tested before the deque is read, so closing wins over queued work.
      if (closing_) return;
      work = std::move(work_.front());
      work_.pop_front();
    }
    // Runs unlocked, so an item may itself call async().
    work();
  }
}

}  // namespace JJ
