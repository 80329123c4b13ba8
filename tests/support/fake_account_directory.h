#pragma once

// Accounts and sessions as the test wants them (platform/system/user_accounts.h). Accounts the test
// adds come first; any other name or uid is looked up in the system's password database. No one
// uses seat0 and no one has a session until the test says so.
//
//   room::test::FakeAccountDirectory accounts;
//   accounts.add({65534, 65534, "ann", "/home/ann", "/bin/bash"});   // a person, with nobody's uid
//   accounts.setSeatUser("ann");
//   accounts.setSession(65534, true);

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/system/user_accounts.h"

namespace room::test {

class FakeAccountDirectory final : public platform::sys::AccountDirectory {
 public:
  std::optional<platform::sys::UserAccount> byName(const std::string& name) const override {
    std::lock_guard lock(mutex_);
    for (const auto& a : added_) {
      if (a.name == name) return a;
    }
    return platform::sys::lookupUser(name);
  }
  std::optional<platform::sys::UserAccount> byUid(uid_t uid) const override {
    std::lock_guard lock(mutex_);
    for (const auto& a : added_) {
      if (a.uid == uid) return a;
    }
    return platform::sys::lookupUser(uid);
  }
  std::optional<platform::sys::UserAccount> seatUser() const override {
    std::string name;
    {
      std::lock_guard lock(mutex_);
      if (!seatUser_) return std::nullopt;
      name = *seatUser_;
    }
    return byName(name);
  }
  bool hasSession(uid_t uid) const override {
    std::lock_guard lock(mutex_);
    return sessions_.count(uid) > 0;
  }

  void add(platform::sys::UserAccount account) {
    std::lock_guard lock(mutex_);
    added_.push_back(std::move(account));
  }
  void setSeatUser(std::optional<std::string> name) {
    std::lock_guard lock(mutex_);
    seatUser_ = std::move(name);
  }
  void setSession(uid_t uid, bool has) {
    std::lock_guard lock(mutex_);
    if (has) {
      sessions_.insert(uid);
    } else {
      sessions_.erase(uid);
    }
  }

 private:
  mutable std::mutex mutex_;
  std::vector<platform::sys::UserAccount> added_;
  std::optional<std::string> seatUser_;
  std::set<uid_t> sessions_;
};

}  // namespace room::test
