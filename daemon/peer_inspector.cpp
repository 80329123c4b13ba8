/*
 * Searches for the processes that hold a connection's peer socket on worker threads, so the main
 * queue is not held up meanwhile. inspect() queues a look, a worker takes it from the front and
 * searches, and the answer is posted to the main queue, where it is dropped if the asker has
 * expired. One mutex guards the queue, the end flag and the count of looks under way.
 */
#include "daemon/peer_inspector.h"

#include "platform/foundation/main_queue.h"
#include "platform/system/process_lookup.h"

namespace roomd {

namespace sys = platform::sys;

PeerHolders lookUpPeerHolders(const sys::ProcessLookup* lookup, const sys::LoopbackPeer& peer) {
  PeerHolders holders;
  holders.pids =
      lookup ? lookup->holdingSocket(peer.inode, peer.uid) : sys::processesHoldingSocket(peer.inode, peer.uid);
  for (pid_t pid : holders.pids) {
    holders.executables.push_back(sys::processExecutable(pid));
    holders.sessions.push_back(sys::processSession(pid));
    holders.arguments.push_back(sys::processArguments(pid));
  }
  return holders;
}

PeerInspector::PeerInspector(const sys::ProcessLookup* lookup) : lookup_(lookup) {}

void PeerInspector::stop() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  // Joined with the mutex released: a worker in the middle of a search must take it again before
  // it can see ending_ and return.
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

size_t PeerInspector::outstanding() const {
  std::lock_guard lock(mutex_);
  return waiting_.size() + underWay_;
}

void PeerInspector::inspect(const sys::LoopbackPeer& peer, std::weak_ptr<void> asker, Done done) {
  {
    std::lock_guard lock(mutex_);
    // Looks whose askers have gone make room first.
    std::erase_if(waiting_, [](const Look& look) { return look.asker.expired(); });
    if (!ending_ && waiting_.size() < kMostWaiting) {
      waiting_.push_back({peer, std::move(asker), std::move(done)});
      // The workers start with the first look: a daemon that is never asked runs no thread.
      if (workers_.size() < kWorkers) workers_.emplace_back([this] { work(); });
      wake_.notify_one();
      return;
    }
  }
  // Reached when stopping or full; asker and done are still intact, as they are moved only on the
  // branch that returns. Posting keeps done from running inside inspect().
  platform::mainQueue().post([asker = std::move(asker), done = std::move(done)] {
    if (!asker.expired()) done(std::nullopt);
  });
}

void PeerInspector::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
    if (ending_) return;
    Look look = std::move(waiting_.front());
    waiting_.pop_front();
    if (look.asker.expired()) continue;
    ++underWay_;
    // The look is already out of the queue, so the search needs no lock, and underWay_ keeps it
    // counted in outstanding().
    lock.unlock();
    PeerHolders holders = lookUpPeerHolders(lookup_, look.peer);
    platform::mainQueue().post(
        [asker = std::move(look.asker), done = std::move(look.done), holders = std::move(holders)]() mutable {
          if (!asker.expired()) done(std::move(holders));
        });
    lock.lock();
    --underWay_;
  }
}

}  // namespace roomd
