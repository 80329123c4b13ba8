#pragma once

// Launches and terminations of the applications the guard watches, found by looking at the process
// table on a repeating main-queue timer: a process that appears is a launch, one that is gone is a
// termination. Only the named applications of one user are watched; the desktop announces no
// launches of its own that every session could hear.
//
// A look costs what the machine's new processes cost, not what all its processes do: it lists the
// process ids (no process's files are read) and reads only the processes it has not seen before. A
// process id that comes back with another identity is looked at again (the start time of an
// application's process, or of one that could become one, tells a new process from the same one; any
// other is read again). A process seen before that later runs a watched application's
// executable (a shell that execs the room application) is told by the execution hint on those
// executables. The hint hears every open of those files, by anyone (a read is an open too), so what
// it costs is bounded: at the hint, the processes first seen since every process was last read or in
// the last looks (a fork that execs the program) are read again, this look and the next, and every
// process is read again, this look and the next, at most once in kFullReadSpacing: a hint heard
// sooner after the last such read has it done once that time is up, so a process seen long before
// that execs the room application is seen within that time, and an account that opens the file once
// a second costs a look at its new processes and not the whole machine each time. An application
// known by its name alone (the screen-share receiver) has no file to hear: the processes that could
// become it (its user's, in its session) are asked each look which program they run, and read again
// when that changed. Each look also asks the applications' own processes whether they have ended: a
// process killed but not reaped by its parent (a zombie) keeps its entry and identity.
//
//   RunningApplications apps(processes, {ProcessQuery::named("ViroDizazare", uid)}, 500ms);
//   apps.start([](const std::string& name, pid_t pid) { ... }, [](const std::string& name, pid_t pid) { ... });
//   apps.stop();   // in cleanup()

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/main_queue.h"
#include "platform/system/process_lookup.h"

namespace guard {

class RunningApplications {
 public:
  // At least this long between two reads of every process a run of a watched executable asks for.
  static constexpr platform::Duration kFullReadSpacing = std::chrono::seconds(4);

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
  // What a look learnt of one process: its identity in the list, its start time, which of the
  // applications it is (one bit each), and which of those known by name alone it could become by an
  // exec, with the program it ran when it was last read.
  struct Seen {
    uint64_t identity = 0;
    std::optional<uint64_t> startTime;
    uint32_t apps = 0;
    uint32_t couldBe = 0;
    std::string executable;
    bool readAgain = false;  // its program changed at the last look
    uint64_t look = 0;  // the last look that listed it
    uint64_t firstLook = 0;  // the look that first read it as the process it is
  };
  // Reads the process: which applications it is, and which it could become.
  void read(pid_t pid, Seen& seen) const;
  // Reads it, and keeps its start time once it is or could become an application: only then does a
  // remade entry need telling from a new process (any other is read again as one), and most of the
  // machine's new processes (a test suite's, a build's) are neither.
  void readKeepingStart(pid_t pid, Seen& seen) const;
  // The applications' executables resolved (once, and again after a run of one: an update may have
  // moved a link).
  void resolveExecutables();
  // Which processes seen before a look reads again.
  enum class Reading { onlyNew, sinceFullRead, all };
  // Looks at every process, reading the new ones, and again those `reading` names.
  std::map<std::string, std::set<pid_t>> look(Reading reading, std::set<pid_t>* replaced);

  const platform::sys::ProcessLookup& processes_;
  std::vector<platform::sys::ProcessQuery> apps_;
  std::vector<platform::sys::ProcessQuery> resolved_;  // apps_ with their executables resolved
  platform::Duration interval_;
  std::unordered_map<pid_t, Seen> seen_;
  uint64_t looks_ = 0;
  std::unique_ptr<platform::sys::ExecutionHint> hint_;
  // Looks left that read every process again (a watched executable ran: its process may be one seen
  // before under another program, and its exec may still be under way at the first look), and those
  // that read again the processes first seen since the last look that read every one.
  int readAllLooks_ = 0;
  int readNewLooks_ = 0;
  // A hint asked for every process to be read again, and that read waits for its time.
  bool fullReadOwed_ = false;
  // The look that last read every process, and the last look at which a hint's such read began
  // (0: none yet).
  uint64_t fullReadLook_ = 0;
  uint64_t hintFullReadLook_ = 0;
  std::map<std::string, std::set<pid_t>> known_;
  Callback launched_;
  Callback terminated_;
  platform::TimerHandle timer_;
};

}  // namespace guard
