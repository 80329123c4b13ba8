#pragma once

// A serial work queue on a thread of its own: work given to async() runs later, one item at a time,
// in order. Closing it drops the work that has not started and waits for the item that has, so an
// owner that closes its queue first knows that none of its work runs afterwards.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace JJ {

class CSerialQueue {
 public:
  explicit CSerialQueue(std::string label);
  ~CSerialQueue() { Close(); }
  CSerialQueue(const CSerialQueue&) = delete;
  CSerialQueue& operator=(const CSerialQueue&) = delete;

  // False when the queue's thread could not start; async() then runs nothing.
  bool IsRunning() const { return worker_.joinable(); }
  const std::string& Label() const { return label_; }

  // Work queued and not yet started.
  size_t Pending();

  // Queues work; ignored once closed.
  void async(std::function<void()> work);
  // Drops queued work, waits for running work to finish and ends the thread. Idempotent; not to be
  // called from the queue's own work.
  void Close();

 private:
  void Run();

  std::string label_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> work_;
  bool closing_ = false;
  std::thread worker_;
};

}  // namespace JJ
