#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/clock.h"

namespace platform {

// How a child process ended: exited with a code, or was ended by a signal.
struct ExitStatus {
  int code = -1;          // exit code, or -1 when killed by a signal
  int signal = 0;         // the signal that ended it, or 0
  bool timedOut = false;  // runSync killed it because it outlived its limit
  bool ok() const { return code == 0; }
};

// Child processes, started with an argument vector (never through a shell). A child gets only
// standard input, output and error of this process: every other descriptor is closed in it before
// the program starts, so no child (nor anything it starts in turn) ever holds a listening socket, a
// peer's connection or a file of its parent. Every child is reaped on the main queue when SIGCHLD
// arrives, so none is left a zombie.
class Task {
 public:
  using ExitCallback = std::function<void(pid_t, ExitStatus)>;

  // Starts path with args (args[0] is not included; the program's own name is used) and returns
  // its process id, or nullopt with errno set when it could not be started. onExit runs on the main
  // queue when the child ends.
  static std::optional<pid_t> launch(const std::string& path, const std::vector<std::string>& args,
                                     ExitCallback onExit = {});
  // As launch, with the child leading a process group of its own, whose id is the child's process id.
  // What the child starts stays in that group unless it leaves it on purpose, so the group can be
  // ended as one (kill(-pid, ...)), also after the child itself has gone.
  static std::optional<pid_t> launchInOwnGroup(const std::string& path, const std::vector<std::string>& args,
                                               ExitCallback onExit = {});
  // As launch, with `input` as the child's standard input: the child reads it from a pipe and then
  // sees its end. This is how secrets reach a child, since its command line and environment are
  // readable by other processes. The text must fit the pipe's buffer (kMaxInputBytes); a longer one
  // is refused (nullopt, errno E2BIG) and nothing is started.
  static constexpr size_t kMaxInputBytes = 60 * 1024;
  static std::optional<pid_t> launchWithInput(const std::string& path, const std::vector<std::string>& args,
                                              std::string_view input, ExitCallback onExit = {});

  // Runs path with args to completion on the calling thread and returns how it ended; the child's
  // standard output is collected into *output when given (at most maxOutput bytes kept). With a
  // limit (real time, not the system's clock), a child still running when it has passed is killed
  // (SIGKILL), reaped and reported as killed by that signal, with timedOut set.
  static ExitStatus runSync(const std::string& path, const std::vector<std::string>& args,
                            std::string* output = nullptr, size_t maxOutput = 1 << 20,
                            std::optional<Duration> limit = std::nullopt);

  // The one executable lookup of the system. A name holding a slash is taken as it is when it names
  // an executable file; a bare name is looked up in the folders of `searchPath` (colon-separated;
  // $PATH when empty), the first executable regular file winning. "" when there is none.
  static std::string findExecutable(const std::string& name, const std::string& searchPath = {});
  // True when path is a regular file (after links) that this process may execute.
  static bool isExecutableFile(const std::string& path);

  // For a companion program: it receives SIGTERM when the process that launched it ends, also when
  // that process ended before this call (launch() tells the child who launched it), so no companion
  // outlives its room, even one killed while the companion was starting.
  static void endWithLauncher();
  // The process that started this one with launch(), as launch() told it; 0 when this process was
  // not started so. The guard takes it for the room application it watches.
  static pid_t launcherPid();
};

// Reaps the children that Task::launch started. Installed on the main queue at first launch.
class ChildReaper {
 public:
  static ChildReaper& shared();
  // Installs the SIGCHLD handling on the main queue (once).
  void start();
  void watch(pid_t pid, Task::ExitCallback onExit);
  // Reaps every watched child that has ended (also called from the SIGCHLD handler's main-queue work).
  void reapNow();
  size_t watching() const { return watched_.size(); }

 private:
  bool installed_ = false;
  std::map<pid_t, Task::ExitCallback> watched_;
};

ExitStatus exitStatusFromWait(int status);

}  // namespace platform
