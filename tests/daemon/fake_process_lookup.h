/*
 * Answers process lookups from a table the test fills in. One mutex guards each read and write of
 * it, so code on another thread can look up names while the test changes them.
 */
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/process_lookup.h"

namespace room::test {

// A process table the test writes: names with the ids "running" under them.
class FakeProcessLookup final : public platform::sys::ProcessLookup {
 public:
  std::vector<pid_t> find(const std::string& name) const override {
    std::lock_guard lock(mutex_);
    auto it = running_.find(name);
    return it == running_.end() ? std::vector<pid_t>{} : it->second;
  }
  void setRunning(const std::string& name, pid_t pid) {
    std::lock_guard lock(mutex_);
    // Replaces the whole list, so a second call for a name swaps its id.
    running_[name] = {pid};
  }
  void setStopped(const std::string& name) {
    std::lock_guard lock(mutex_);
    running_.erase(name);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<pid_t>> running_;
};

}  // namespace room::test
