#include "daemon/peer_holder_lookout.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>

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

PeerHolderLookout::PeerHolderLookout(const sys::ProcessLookup* lookup) : lookup_(lookup) {}

void PeerHolderLookout::stop() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

size_t PeerHolderLookout::outstanding() const {
  std::lock_guard lock(mutex_);
  return waiting_.size() + underWay_;
}

void PeerHolderLookout::look(const sys::LoopbackPeer& peer, std::weak_ptr<void> asker, Done done) {
  Look look{peer, std::move(asker), std::move(done)};
  {
    std::lock_guard lock(mutex_);
    // Looks whose askers have gone make room first.
    std::erase_if(waiting_, [](const Look& waiting) { return waiting.asker.expired(); });
    if (!ending_ && waiting_.size() < kMostWaiting) {
      // The workers start with the first look: a daemon that is never asked runs no thread.
      if (workers_.size() < kWorkers) startWorker();
      if (!workers_.empty()) {
        waiting_.push_back(std::move(look));
        wake_.notify_one();
        return;
      }
    }
  }
  platform::mainQueue().post([look = std::move(look)] {
    if (!look.asker.expired()) look.done(std::nullopt);
  });
}

void PeerHolderLookout::startWorker() {
  // Signals are the main queue's: a worker starts with every signal blocked, so that none is taken on
  // it (it inherits the mask of the thread that starts it).
  sigset_t all;
  sigset_t before;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    workers_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // Without a new thread the workers there are take the looks; with none the look is refused.
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void PeerHolderLookout::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
    if (ending_) return;
    Look look = std::move(waiting_.front());
    waiting_.pop_front();
    if (look.asker.expired()) continue;
    ++underWay_;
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
