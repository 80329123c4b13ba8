#include "guard/running_applications.h"

#include <algorithm>

namespace guard {

RunningApplications::RunningApplications(const platform::sys::ProcessLookup& processes,
                                         std::vector<platform::sys::ProcessQuery> apps, platform::Duration interval)
    : processes_(processes), apps_(std::move(apps)), interval_(interval) {}

void RunningApplications::start(Callback launched, Callback terminated) {
  launched_ = std::move(launched);
  terminated_ = std::move(terminated);
  // The hint is in place before the first look, so no run after that look goes unheard.
  std::vector<std::string> executables;
  for (const auto& app : apps_) {
    if (!app.executable.empty()) executables.push_back(app.executable);
  }
  hint_ = processes_.watchExecutions(executables);
  seen_.clear();
  readAllLooks_ = 0;
  known_ = look(true, nullptr);
  timer_ = platform::mainQueue().scheduleRepeating(interval_, interval_, interval_ / 4, [this] { poll(); });
}

void RunningApplications::adopt(const std::string& name, pid_t pid) {
  for (size_t i = 0; i < apps_.size(); ++i) {
    if (apps_[i].name != name || !processes_.matches(pid, apps_[i])) continue;
    known_[name].insert(pid);
    // Read as it runs now: a look that finds it under another identity compares its start time.
    Seen& seen = seen_[pid];
    seen.startTime = processes_.startTime(pid);
    seen.apps = appsOf(pid);
    seen.look = looks_;
  }
}

void RunningApplications::stop() {
  timer_.cancel();
  launched_ = nullptr;
  terminated_ = nullptr;
  hint_.reset();
  seen_.clear();
}

uint32_t RunningApplications::appsOf(pid_t pid) const {
  uint32_t apps = 0;
  for (size_t i = 0; i < apps_.size() && i < 32; ++i) {
    if (processes_.matches(pid, apps_[i])) apps |= 1u << i;
  }
  return apps;
}

std::map<std::string, std::set<pid_t>> RunningApplications::look(bool readAll, std::set<pid_t>* replaced) {
  const uint64_t thisLook = ++looks_;
  for (const auto& listed : processes_.list()) {
    auto [at, isNew] = seen_.try_emplace(listed.pid);
    Seen& seen = at->second;
    seen.look = thisLook;
    if (!isNew && seen.identity != listed.identity) {
      // The kernel gives a new process's entry a new identity, but it may also remake the entry of a
      // process that lives on: the start time tells.
      const auto startTime = processes_.startTime(listed.pid);
      seen.identity = listed.identity;
      if (!startTime || startTime != seen.startTime) {
        // Another process under the same id: the one seen before has ended.
        if (replaced && seen.apps) replaced->insert(listed.pid);
        seen.startTime = startTime;
        seen.apps = appsOf(listed.pid);
        continue;
      }
    }
    if (isNew) {
      seen.identity = listed.identity;
      seen.startTime = processes_.startTime(listed.pid);
      seen.apps = appsOf(listed.pid);
    } else if (readAll) {
      seen.apps = appsOf(listed.pid);
    }
  }
  std::map<std::string, std::set<pid_t>> running;
  for (const auto& app : apps_) running[app.name];
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (it->second.look != thisLook) {
      it = seen_.erase(it);
      continue;
    }
    for (size_t i = 0; i < apps_.size() && i < 32; ++i) {
      if (it->second.apps & (1u << i)) running[apps_[i].name].insert(it->first);
    }
    ++it;
  }
  return running;
}

void RunningApplications::poll() {
  if (hint_ && hint_->executed()) readAllLooks_ = 2;
  const bool readAll = readAllLooks_ > 0;
  if (readAll) --readAllLooks_;
  std::set<pid_t> replaced;
  auto running = look(readAll, &replaced);
  for (const auto& app : apps_) {
    const std::string& name = app.name;
    const std::set<pid_t>& now = running[name];
    std::set<pid_t> before = std::move(known_[name]);
    known_[name] = now;
    // A callback may stop the watch (and drop the callbacks): copies are called, and nothing more
    // is reported once the watch has stopped.
    Callback terminated = terminated_;
    Callback launched = launched_;
    for (pid_t pid : before) {
      if ((!now.count(pid) || replaced.count(pid)) && terminated && watching()) terminated(name, pid);
    }
    for (pid_t pid : now) {
      if ((!before.count(pid) || replaced.count(pid)) && launched && watching()) launched(name, pid);
    }
  }
}

}  // namespace guard
