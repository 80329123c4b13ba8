#pragma once

// A piece of work on a thread of its own whose results reach the main queue: for work that blocks for
// long (a transfer, a check the system answers slowly) and needs nothing of the room's state while it
// runs. What the work posts runs on the main queue, and only while the job has not been cancelled or
// restarted since; cancelling asks the work to stop and waits for it.
//
//   platform::BackgroundJob job;
//   job.start([=](std::stop_token stop, const platform::BackgroundJob::Post& post) {
//     const bool answer = slowCheck();                    // on the job's thread
//     post([this, answer] { onChecked(answer); });        // on the main queue
//   });
//   job.running();   // until cancelled or restarted: a job whose work has ended still counts
//   job.cancel();    // also on destruction: nothing the work posted runs any more

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

namespace platform {

class BackgroundJob {
 public:
  using Post = std::function<void(std::function<void()>)>;
  using Work = std::function<void(std::stop_token, const Post&)>;

  BackgroundJob() = default;
  ~BackgroundJob() { cancel(); }
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Cancels the running work, if any, and starts this one.
  void start(Work work);
  void cancel();
  bool running() const { return worker_ != nullptr; }

 private:
  std::shared_ptr<std::atomic<bool>> current_;
  std::unique_ptr<std::jthread> worker_;
};

}  // namespace platform
