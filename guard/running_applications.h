#pragma once

// Launches and terminations of the applications the guard watches, found by looking at the process
// table on a repeating main-queue timer: a process id that appears is a launch, one that is gone is
// a termination. Only the named applications of one user are watched; the desktop announces no
// launches of its own that every session could hear.
//
//   RunningApplications apps(processes, {ProcessQuery::named("ViroDizazare", uid)}, 500ms);
//   apps.start([](const std::string& name, pid_t pid) { ... }, [](const std::string& name, pid_t pid) { ... });
//   apps.stop();   // in cleanup()

#include <sys/types.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/main_queue.h"
#include "platform/system/process_lookup.h"

namespace guard {

class RunningApplications {
 public:
  using Callback = std::function<void(const std::string& name, pid_t pid)>;

  // Each query names one application (its name is what the callbacks are given).
  RunningApplications(const platform::sys::ProcessLookup& processes, std::vector<platform::sys::ProcessQuery> apps,
                      platform::Duration interval);

  // Takes the applications running now as known (no launch is reported for them) and watches on.
  void start(Callback launched, Callback terminated);
  void stop();
  bool watching() const { return timer_.active(); }
  // Looks at the process table once (the timer's work).
  void poll();
  // A copy of an application the watcher's owner started itself counts as known from its start (when
  // the process table has it), so an end that comes before the next look is still reported (once).
  void adopt(const std::string& name, pid_t pid);

 private:
  const platform::sys::ProcessLookup& processes_;
  std::vector<platform::sys::ProcessQuery> apps_;
  platform::Duration interval_;
  std::map<std::string, std::set<pid_t>> known_;
  Callback launched_;
  Callback terminated_;
  platform::TimerHandle timer_;
};

}  // namespace guard
