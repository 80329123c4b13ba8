#include "guard/running_applications.h"

#include <algorithm>

namespace guard {

RunningApplications::RunningApplications(const platform::sys::ProcessLookup& processes,
                                         std::vector<platform::sys::ProcessQuery> apps, platform::Duration interval)
    : processes_(processes), apps_(std::move(apps)), interval_(interval) {}

void RunningApplications::start(Callback launched, Callback terminated) {
  launched_ = std::move(launched);
  terminated_ = std::move(terminated);
  known_.clear();
  for (const auto& app : apps_) {
    auto ids = processes_.find(app);
    known_[app.name] = std::set<pid_t>(ids.begin(), ids.end());
  }
  timer_ = platform::mainQueue().scheduleRepeating(interval_, interval_, interval_ / 4, [this] { poll(); });
}

void RunningApplications::adopt(const std::string& name, pid_t pid) {
  for (const auto& app : apps_) {
    if (app.name != name) continue;
    const auto ids = processes_.find(app);
    if (std::find(ids.begin(), ids.end(), pid) != ids.end()) known_[name].insert(pid);
  }
}

void RunningApplications::stop() {
  timer_.cancel();
  launched_ = nullptr;
  terminated_ = nullptr;
}

void RunningApplications::poll() {
  for (const auto& app : apps_) {
    const std::string& name = app.name;
    auto ids = processes_.find(app);
    std::set<pid_t> now(ids.begin(), ids.end());
    std::set<pid_t> before = std::move(known_[name]);
    known_[name] = now;
    // A callback may stop the watch (and drop the callbacks): copies are called, and nothing more
    // is reported once the watch has stopped.
    Callback terminated = terminated_;
    Callback launched = launched_;
    for (pid_t pid : before) {
      if (!now.count(pid) && terminated && watching()) terminated(name, pid);
    }
    for (pid_t pid : now) {
      if (!before.count(pid) && launched && watching()) launched(name, pid);
    }
  }
}

}  // namespace guard
