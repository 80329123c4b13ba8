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

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/process_lookup.h"

namespace room::test {

struct FakeProcess {
  pid_t pid = 0;
  std::string name;
  std::string executable;
  uid_t uid = 0;
  pid_t session = 0;
  pid_t parent = 0;
  std::vector<std::string> arguments = {};  // without the program itself
};

class FakeProcessLookup final : public platform::sys::ProcessLookup {
 public:
  std::vector<pid_t> find(const platform::sys::ProcessQuery& query) const override {
    std::lock_guard lock(mutex_);
    std::vector<pid_t> ids;
    if (query.name.empty() && query.executable.empty()) return ids;
    for (const auto& p : processes_) {
      if (!query.name.empty() && p.name != query.name) continue;
      if (!query.executable.empty() && p.executable != query.executable) continue;
      if (query.uid && p.uid != *query.uid) continue;
      if (query.session && p.session != *query.session) continue;
      if (query.parent && p.parent != *query.parent) continue;
      ids.push_back(p.pid);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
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
    processes_.push_back(std::move(process));
  }
  void remove(pid_t pid) {
    std::lock_guard lock(mutex_);
    std::erase_if(processes_, [pid](const FakeProcess& p) { return p.pid == pid; });
  }
  void clear() {
    std::lock_guard lock(mutex_);
    processes_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<FakeProcess> processes_;
};

}  // namespace room::test
