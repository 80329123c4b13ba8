#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

namespace room::util {

// What the utility object's start-up actions touch of the operating system: the process's limit
// on open files, whether this user already runs the guard application, where the host keeps its
// companion programs, and starting one. In the room it is the process's own (system()); a test
// gives the utility object one of its own (JPPTUtilHelper::setProcessEnvironment) to choose the
// limits and see what would be started.
class ProcessEnvironment {
 public:
  virtual ~ProcessEnvironment() = default;

  // The open-file limit (RLIMIT_NOFILE), soft and hard; RLIM_INFINITY stands for unlimited.
  virtual bool readOpenFileLimit(rlimit& limit) = 0;
  virtual bool writeOpenFileLimit(const rlimit& limit) = 0;
  // Whether this room's guard runs from that executable file: this user's process of it that this
  // process started or that started this process, or the guard that holds the guard lock of this
  // room's root (platform/system/room_guard_lock.h), whichever copy of the room started it. Another
  // user's process, one of this user's that only carries the guard's name, or another room's guard
  // of the same installation (another root) does not count, so nothing else can keep the room from
  // starting its own guard.
  virtual bool isGuardRunning(const std::string& executable) = 0;
  // The host's private-frameworks folder: the folder of the running executable.
  virtual std::string privateFrameworksPath() = 0;
  // Starts the executable as a child with the arguments; true when it started.
  virtual bool launch(const std::string& executable, const std::vector<std::string>& args) = 0;

  // The process's own.
  static ProcessEnvironment& system();
};

}  // namespace room::util
