#pragma once

// The daemon's object graph: system actions, crash-log collection, the watchdog and the listener,
// wired to one environment. main() builds one over the real runner, process table, accounts and
// paths; tests build one over recorders, fakes, a temporary root and the manual clock.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "daemon/daemon_environment.h"
#include "daemon/msg_handler.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"

namespace roomd {

class JRDaemonUtilHelper;
class JRDaemonCacheDumpLogHelper;
class JRHealthGurader;
class JRRemoteListener;
class PeerHolderLookout;

class DaemonCore {
 public:
  // Creates the watchdog (which schedules its delayed starts) and the listener (which clears the
  // port file and starts the 100 ms timer). `port` is the first port to listen on.
  DaemonCore(DaemonEnvironment env, std::string port);
  ~DaemonCore();
  DaemonCore(const DaemonCore&) = delete;
  DaemonCore& operator=(const DaemonCore&) = delete;

  // Repairs a failed automatic update, then listens. Answers whether listening started.
  bool start();
  void cleanup();

  const DaemonEnvironment& environment() const { return env_; }
  JRDaemonUtilHelper& util() { return *util_; }
  JRDaemonCacheDumpLogHelper& collector() { return *collector_; }
  JRHealthGurader& guarder() { return *guarder_; }
  JRRemoteListener& listener() { return *listener_; }
  PeerHolderLookout& lookout() { return *lookout_; }
  DaemonServices services() const;

 private:
  DaemonEnvironment env_;
  // Goes last: the connections' looks under way end before the process table they read.
  std::unique_ptr<PeerHolderLookout> lookout_;
  std::unique_ptr<JRDaemonUtilHelper> util_;
  std::unique_ptr<JRDaemonCacheDumpLogHelper> collector_;
  std::unique_ptr<JRHealthGurader> guarder_;
  std::unique_ptr<JRRemoteListener> listener_;
  bool cleanedUp_ = false;
};

// The size at which the daemon's log becomes the old copy (one byte over 5 MiB).
inline constexpr int64_t kDaemonLogLimit = 0x500001;

// Keeps one old copy of the daemon's log: when `path` has reached kDaemonLogLimit bytes it becomes
// `oldPath` (replacing the previous old copy). Lines for the log are appended to *lines, to be
// written once the log is open.
void rotateDaemonLog(const std::string& path, const std::string& oldPath, std::vector<std::string>* lines);

// The same rule while the daemon runs, for the process log's sink: with the old copy the log takes
// at most about twice the limit on disk, whatever a peer makes the daemon log.
logging::LogRotation daemonLogRotation(const std::string& oldPath);

// How many of its latest commands a dry run keeps.
inline constexpr size_t kDryRunCommandsKept = 1000;

}  // namespace roomd
