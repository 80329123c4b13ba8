#include "platform/foundation/background_job.h"

#include "platform/foundation/main_queue.h"

namespace platform {

void BackgroundJob::start(Work work) {
  cancel();
  current_ = std::make_shared<std::atomic<bool>>(true);
  // Posted work runs on the main queue, where cancel() also runs: a job cancelled before its report
  // arrives drops the report.
  Post post = [current = current_](std::function<void()> fn) {
    platform::mainQueue().post([current, fn = std::move(fn)] {
      if (current->load()) fn();
    });
  };
  worker_ = std::make_unique<std::jthread>(
      [work = std::move(work), post = std::move(post)](std::stop_token stop) { work(stop, post); });
}

void BackgroundJob::cancel() {
  if (current_) current_->store(false);
  current_.reset();
  if (worker_) {
    worker_->request_stop();
    worker_->join();
    worker_.reset();
  }
}

}  // namespace platform
