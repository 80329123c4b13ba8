#pragma once

// PeerHolderLookout: finds who holds a connection's peer socket, away from the main queue. Finding the
// holders reads the descriptors of the processes of the socket's owner and root, which takes as long
// as those accounts hold descriptors (seconds, for an account with a million of them); meanwhile the
// daemon goes on serving its other connections, heartbeats and timers.
//
// A few worker threads take the looks in turn; a look whose asker has gone (the connection closed)
// is skipped, and past a bound of waiting looks a new one is answered at once with nothing. What a
// look found reaches the main queue, and only while its asker is still there:
//
//   auto asker = std::make_shared<int>();          // dropped when the connection goes
//   lookout.look(peer, asker, [](std::optional<roomd::PeerHolders> holders) { ... });

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/socket_owner.h"

namespace platform::sys {
class ProcessLookup;
}

namespace roomd {

// The processes holding a peer socket, and what the daemon asks of each, in the same order.
struct PeerHolders {
  std::vector<pid_t> pids;
  std::vector<std::string> executables;
  std::vector<std::optional<pid_t>> sessions;
  std::vector<std::vector<std::string>> arguments;
};

// Reads the holders of `peer`'s socket and their executables, sessions and command lines, through
// `lookup` (the real /proc when null). It blocks for as long as the look takes: the daemon calls it
// on the lookout's workers, and on the spot only where no lookout is given (tests of one part).
PeerHolders lookUpPeerHolders(const platform::sys::ProcessLookup* lookup, const platform::sys::LoopbackPeer& peer);

class PeerHolderLookout {
 public:
  using Done = std::function<void(std::optional<PeerHolders>)>;
  static constexpr size_t kWorkers = 2;
  static constexpr size_t kMostWaiting = 8;

  explicit PeerHolderLookout(const platform::sys::ProcessLookup* lookup);
  ~PeerHolderLookout() { stop(); }
  // Waits for the looks under way (the daemon's end), before the process table they read goes;
  // those waiting are dropped, and later ones are answered with nothing.
  void stop();
  PeerHolderLookout(const PeerHolderLookout&) = delete;
  PeerHolderLookout& operator=(const PeerHolderLookout&) = delete;

  // Looks for the holders of `peer`'s socket; `done` runs on the main queue with what was found, or
  // with nullopt soon when too many looks wait already, no worker could be started or the lookout
  // has stopped. Nothing runs once `asker` has expired.
  void look(const platform::sys::LoopbackPeer& peer, std::weak_ptr<void> asker, Done done);

  // Looks waiting or under way (for tests).
  size_t outstanding() const;

 private:
  struct Look {
    platform::sys::LoopbackPeer peer;
    std::weak_ptr<void> asker;
    Done done;
  };
  // Starts one more worker thread (under the lock); none when the system refuses one.
  void startWorker();
  void work();

  const platform::sys::ProcessLookup* lookup_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Look> waiting_;
  size_t underWay_ = 0;
  bool ending_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace roomd
