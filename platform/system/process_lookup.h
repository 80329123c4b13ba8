#pragma once

// Finding running processes by name.
//
// A name matches a process when it equals the base name of the process's first argument
// (/proc/PID/cmdline), so names longer than the kernel's 15-character command name and names with
// blanks ("Zeduzad Rooms") work; a process whose command line cannot be read (a kernel thread, a
// zombie) matches on its command name (/proc/PID/comm) when the name is at most 15 characters.

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::sys {

class ProcessLookup {
 public:
  virtual ~ProcessLookup() = default;
  // The ids of the processes with that name, lowest first; empty for an empty name.
  virtual std::vector<pid_t> find(const std::string& name) const = 0;
  // The first of them, or 0.
  pid_t findFirst(const std::string& name) const {
    auto ids = find(name);
    return ids.empty() ? 0 : ids.front();
  }
};

// Reads /proc.
class ProcProcessLookup final : public ProcessLookup {
 public:
  explicit ProcProcessLookup(std::string procRoot = "/proc") : procRoot_(std::move(procRoot)) {}
  std::vector<pid_t> find(const std::string& name) const override;

 private:
  std::string procRoot_;
};

}  // namespace platform::sys
