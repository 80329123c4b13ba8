#pragma once

// A process table the test writes: each process with its id, name, executable and user. Queries are
// answered as the real lookup answers them (platform/system/process_lookup.h): every criterion the
// query gives must match.
//
//   room::test::FakeProcessLookup processes;
//   processes.add({4242, "ViroDizazare", appExecutable, user.uid});   // the room application
//   processes.add({4243, "ViroDizazare", "/home/eve/ViroDizazare", eveUid});   // only its name
//   processes.add({4244, "ZeduzadRoomsHelper", guardExecutable, user.uid, /*session=*/4242, /*parent=*/4242});
//   processes.add({4245, "ViroDizazare", appExecutable, user.uid, 0, 0, {"--root", "/srv/room2"}});
//   processes.remove(4242);
//   processes.exec(4246, {4246, "ViroDizazare", appExecutable, user.uid});  // the same process runs another program
//   processes.forgetIdentity(4243);   // the kernel remade its entry: same process, another identity
//   processes.open(appExecutable);    // a read of the file, which a hint hears as it hears a run
//
// For a watch that reads each process once (list(), matches(), mayBecome(), startTime(), ended(),
// executable()), every add is a new process: it gets an identity and a start time of its own. The execution hint reports the runs of
// the executables it was asked about since the last call (exec(), and add() of such a process), and
// counts the processes that each of those but list() was asked about, so a test can tell what a
// watch read. The holders of a socket are the real ones, and their look can be held back
// (holdSocketLooks()).

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/process_lookup.h"
#include "tests/support/real_time_wait.h"

namespace room::test {

struct FakeProcess {
  pid_t pid = 0;
  std::string name;
  std::string executable;
  uid_t uid = 0;
  pid_t session = 0;
  pid_t parent = 0;
  std::vector<std::string> arguments = {};  // without the program itself
  uint64_t identity = 0;   // given by add()
  uint64_t startTime = 0;  // given by add()
};

class FakeProcessLookup final : public platform::sys::ProcessLookup {
 public:
  std::vector<pid_t> find(const platform::sys::ProcessQuery& query) const override {
    std::lock_guard lock(mutex_);
    std::vector<pid_t> ids;
    if (query.name.empty() && query.executable.empty()) return ids;
    for (const auto& p : processes_) {
      if (matchesLocked(p, query)) ids.push_back(p.pid);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  std::vector<platform::sys::ListedProcess> list() const override {
    std::lock_guard lock(mutex_);
    std::vector<platform::sys::ListedProcess> listed;
    for (const auto& p : processes_) listed.push_back({p.pid, p.identity});
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return listed;
  }
  bool matches(pid_t pid, const platform::sys::ProcessQuery& query) const override {
    std::lock_guard lock(mutex_);
    ++reads_;
    const auto p = std::find_if(processes_.begin(), processes_.end(), [pid](const auto& q) { return q.pid == pid; });
    return p != processes_.end() && matchesLocked(*p, query);
  }
  bool mayBecome(pid_t pid, const platform::sys::ProcessQuery& query) const override {
    std::lock_guard lock(mutex_);
    ++reads_;
    const auto p = std::find_if(processes_.begin(), processes_.end(), [pid](const auto& q) { return q.pid == pid; });
    return p != processes_.end() && meetsOwnerLocked(*p, query);
  }
  bool ended(pid_t pid) const override {
    std::lock_guard lock(mutex_);
    ++reads_;
    return std::none_of(processes_.begin(), processes_.end(), [pid](const auto& p) { return p.pid == pid; });
  }
  std::string executable(pid_t pid) const override {
    std::lock_guard lock(mutex_);
    ++reads_;
    for (const auto& p : processes_) {
      if (p.pid == pid) return p.executable;
    }
    return {};
  }
  std::optional<uint64_t> startTime(pid_t pid) const override {
    std::lock_guard lock(mutex_);
    ++reads_;
    for (const auto& p : processes_) {
      if (p.pid == pid) return p.startTime;
    }
    return std::nullopt;
  }
  std::unique_ptr<platform::sys::ExecutionHint> watchExecutions(
      const std::vector<std::string>& executables) const override {
    auto hint = std::make_shared<Hint>();
    hint->executables.insert(executables.begin(), executables.end());
    std::lock_guard lock(mutex_);
    hints_.push_back(hint);
    return std::make_unique<HintHandle>(hint, mutex_);
  }
  std::vector<std::string> arguments(pid_t pid) const override {
    std::lock_guard lock(mutex_);
    for (const auto& p : processes_) {
      if (p.pid == pid) return p.arguments;
    }
    return {};
  }
  void add(FakeProcess process) {
    std::lock_guard lock(mutex_);
    process.identity = ++identities_;
    process.startTime = ++starts_;
    ran(process.executable);
    processes_.push_back(std::move(process));
  }
  // The process `process.pid` runs another program (its identity and start time stay); a hint that
  // watches its new executable hears of it.
  void exec(FakeProcess process) {
    std::lock_guard lock(mutex_);
    for (auto& p : processes_) {
      if (p.pid != process.pid) continue;
      process.identity = p.identity;
      process.startTime = p.startTime;
      ran(process.executable);
      p = std::move(process);
    }
  }
  // Someone opens the file (reads it, runs nothing): a hint that watches it hears an open all the same.
  void open(const std::string& executable) {
    std::lock_guard lock(mutex_);
    ran(executable);
  }
  void forgetIdentity(pid_t pid) {
    std::lock_guard lock(mutex_);
    for (auto& p : processes_) {
      if (p.pid == pid) p.identity = ++identities_;
    }
  }
  // How many times one process was read (matched or asked anything) since the last call.
  size_t takeReads() {
    std::lock_guard lock(mutex_);
    return std::exchange(reads_, 0);
  }
  void remove(pid_t pid) {
    std::lock_guard lock(mutex_);
    std::erase_if(processes_, [pid](const FakeProcess& p) { return p.pid == pid; });
  }
  void clear() {
    std::lock_guard lock(mutex_);
    processes_.clear();
  }

  // The holders of a socket come from the real /proc: the peers of tests are real processes. A test
  // may hold that look back, as on a machine whose accounts hold millions of descriptors: a held look
  // waits until released, at most a load-scaled half minute (socketLookOutlasted() then says so).
  std::vector<pid_t> holdingSocket(ino_t inode, uid_t owner) const override {
    std::unique_lock lock(holdMutex_);
    ++socketLooks_;
    if (!holdChanged_.wait_for(lock, realTimeLimit(std::chrono::seconds(30)), [this] { return !socketLooksHeld_; })) {
      socketLookOutlasted_ = true;
    }
    lock.unlock();
    return platform::sys::processesHoldingSocket(inode, owner);
  }
  void holdSocketLooks() {
    std::lock_guard lock(holdMutex_);
    socketLooksHeld_ = true;
  }
  void releaseSocketLooks() {
    std::lock_guard lock(holdMutex_);
    socketLooksHeld_ = false;
    holdChanged_.notify_all();
  }
  // The looks begun so far, and whether one waited out its whole bound.
  int socketLooks() const {
    std::lock_guard lock(holdMutex_);
    return socketLooks_;
  }
  bool socketLookOutlasted() const {
    std::lock_guard lock(holdMutex_);
    return socketLookOutlasted_;
  }

 private:
  struct Hint {
    std::set<std::string> executables;
    bool executed = false;
  };
  class HintHandle final : public platform::sys::ExecutionHint {
   public:
    HintHandle(std::shared_ptr<Hint> hint, std::mutex& mutex) : hint_(std::move(hint)), mutex_(mutex) {}
    bool executed() override {
      std::lock_guard lock(mutex_);
      return std::exchange(hint_->executed, false);
    }

   private:
    std::shared_ptr<Hint> hint_;
    std::mutex& mutex_;
  };

  static bool matchesLocked(const FakeProcess& p, const platform::sys::ProcessQuery& query) {
    if (query.name.empty() && query.executable.empty()) return false;
    if (!query.name.empty() && p.name != query.name) return false;
    if (!query.executable.empty() && p.executable != query.executable) return false;
    return meetsOwnerLocked(p, query);
  }
  static bool meetsOwnerLocked(const FakeProcess& p, const platform::sys::ProcessQuery& query) {
    if (query.uid && p.uid != *query.uid) return false;
    if (query.session && p.session != *query.session) return false;
    if (query.parent && p.parent != *query.parent) return false;
    return true;
  }
  void ran(const std::string& executable) {
    for (const auto& hint : hints_) {
      if (hint->executables.count(executable)) hint->executed = true;
    }
  }

  mutable std::mutex mutex_;
  std::vector<FakeProcess> processes_;
  mutable std::vector<std::shared_ptr<Hint>> hints_;
  mutable size_t reads_ = 0;
  uint64_t identities_ = 0;
  uint64_t starts_ = 0;
  mutable std::mutex holdMutex_;
  mutable std::condition_variable holdChanged_;
  bool socketLooksHeld_ = false;
  mutable int socketLooks_ = 0;
  mutable bool socketLookOutlasted_ = false;
};

}  // namespace room::test
