#include "guard/running_applications.h"

#include <algorithm>

namespace guard {

namespace {
// A process first seen within this many looks is read again at a hint whatever the last read of every
// process: a fork seen at one look that execs the room application before the next.
constexpr uint64_t kRecentLooks = 3;
}  // namespace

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
  resolveExecutables();
  seen_.clear();
  readAllLooks_ = 0;
  readNewLooks_ = 0;
  fullReadOwed_ = false;
  hintFullReadLook_ = 0;
  known_ = look(Reading::all, nullptr);
  timer_ = platform::mainQueue().scheduleRepeating(interval_, interval_, interval_ / 4, [this] { poll(); });
}

void RunningApplications::resolveExecutables() {
  resolved_ = apps_;
  for (auto& app : resolved_) {
    if (!app.executable.empty()) app.executable = platform::sys::resolvedPath(app.executable);
  }
}

void RunningApplications::adopt(const std::string& name, pid_t pid) {
  for (size_t i = 0; i < resolved_.size(); ++i) {
    if (resolved_[i].name != name || !processes_.matches(pid, resolved_[i])) continue;
    known_[name].insert(pid);
    // Read as it runs now: a look that finds it under another identity compares its start time.
    Seen& seen = seen_[pid];
    seen.startTime = processes_.startTime(pid);
    read(pid, seen);
    seen.look = looks_;
    seen.firstLook = looks_;
  }
}

void RunningApplications::stop() {
  timer_.cancel();
  launched_ = nullptr;
  terminated_ = nullptr;
  hint_.reset();
  seen_.clear();
}

void RunningApplications::read(pid_t pid, Seen& seen) const {
  seen.apps = 0;
  seen.couldBe = 0;
  for (size_t i = 0; i < resolved_.size() && i < 32; ++i) {
    const auto& app = resolved_[i];
    // An application with an executable is heard through the hint when a process runs it.
    const bool byName = app.executable.empty();
    // Scoped to a session or a parent, the processes that could become it are few, whatever the machine
    // runs; unscoped, every process of the user could, and none is followed.
    const bool followed = byName && (app.session || app.parent);
    if (followed && !processes_.mayBecome(pid, app)) continue;
    if (processes_.matches(pid, app)) {
      seen.apps |= 1u << i;
    } else if (followed) {
      seen.couldBe |= 1u << i;
    }
  }
  seen.executable = seen.couldBe ? processes_.executable(pid) : std::string();
}

void RunningApplications::readKeepingStart(pid_t pid, Seen& seen) const {
  read(pid, seen);
  if ((seen.apps || seen.couldBe) && !seen.startTime) seen.startTime = processes_.startTime(pid);
}

std::map<std::string, std::set<pid_t>> RunningApplications::look(Reading reading, std::set<pid_t>* replaced) {
  const uint64_t thisLook = ++looks_;
  const uint64_t lastFullRead = fullReadLook_;
  if (reading == Reading::all) fullReadLook_ = thisLook;
  for (const auto& listed : processes_.list()) {
    auto [at, isNew] = seen_.try_emplace(listed.pid);
    Seen& seen = at->second;
    seen.look = thisLook;
    if (!isNew && seen.identity != listed.identity) {
      // The kernel gives a new process's entry a new identity, but it may also remake the entry of a
      // process that lives on: the start time tells, where it was kept. Any other process is read again.
      const auto startTime = seen.startTime ? processes_.startTime(listed.pid) : std::nullopt;
      seen.identity = listed.identity;
      if (!startTime || startTime != seen.startTime) {
        // Another process under the same id: the one seen before has ended.
        if (replaced && seen.apps) replaced->insert(listed.pid);
        seen.startTime.reset();
        seen.firstLook = thisLook;
        readKeepingStart(listed.pid, seen);
        continue;
      }
    }
    if (isNew) {
      seen.identity = listed.identity;
      seen.firstLook = thisLook;
      readKeepingStart(listed.pid, seen);
    } else if (reading == Reading::all ||
               (reading == Reading::sinceFullRead &&
                (seen.firstLook > lastFullRead || seen.firstLook + kRecentLooks > thisLook))) {
      readKeepingStart(listed.pid, seen);
    }
  }
  std::map<std::string, std::set<pid_t>> running;
  for (const auto& app : apps_) running[app.name];
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (it->second.look != thisLook) {
      it = seen_.erase(it);
      continue;
    }
    Seen& seen = it->second;
    // A process that could become an application known by name: an exec changes its program (a
    // wrapper that execs the receiver).
    if (seen.couldBe & ~seen.apps) {
      const bool changed = processes_.executable(it->first) != seen.executable;
      if (changed || seen.readAgain) {
        readKeepingStart(it->first, seen);
        // Its exec may still be under way (its name and command line follow the program): once more
        // at the next look.
        seen.readAgain = changed;
      }
    }
    // A zombie keeps its entry and identity: it is read once more, as ended, and never again (unless
    // every process is read again, when this finds it ended again).
    if (seen.apps && processes_.ended(it->first)) {
      seen.apps = 0;
      seen.couldBe = 0;
    }
    for (size_t i = 0; i < apps_.size() && i < 32; ++i) {
      if (seen.apps & (1u << i)) running[apps_[i].name].insert(it->first);
    }
    ++it;
  }
  return running;
}

void RunningApplications::poll() {
  if (hint_ && hint_->executed()) {
    readNewLooks_ = 2;
    fullReadOwed_ = true;
    resolveExecutables();
  }
  const auto spacing =
      static_cast<uint64_t>(std::max<int64_t>(1, kFullReadSpacing / std::max(interval_, platform::Duration(1))));
  if (fullReadOwed_ && (hintFullReadLook_ == 0 || looks_ + 1 >= hintFullReadLook_ + spacing)) {
    fullReadOwed_ = false;
    readAllLooks_ = 2;
    hintFullReadLook_ = looks_ + 1;
  }
  Reading reading = Reading::onlyNew;
  if (readAllLooks_ > 0) {
    --readAllLooks_;
    reading = Reading::all;
  } else if (readNewLooks_ > 0) {
    reading = Reading::sinceFullRead;
  }
  if (readNewLooks_ > 0) --readNewLooks_;
  std::set<pid_t> replaced;
  auto running = look(reading, &replaced);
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
