#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/main_queue.h"
#include "platform/foundation/notification_center.h"

namespace room::test {

// Records every app notification posted while it lives, and whether each arrived while a call made
// through during() was still running (posted at once) or later from the main queue (queued).
class NotificationRecorder {
 public:
  struct Received {
    std::string name;
    platform::Dictionary info;
    bool atOnce = false;

    std::set<std::string> keys() const {
      std::set<std::string> out;
      for (const auto& [key, value] : info) out.insert(key);
      return out;
    }
    const platform::Value& value(const std::string& key) const { return platform::valueFor(info, key); }
  };

  NotificationRecorder() {
    platform::NotificationCenter::defaultCenter().addObserver(this, "", [this](const platform::Notification& n) {
      received.push_back({n.name, n.userInfo, inside_});
      if (onReceive) onReceive(received.back());
    });
  }
  ~NotificationRecorder() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  NotificationRecorder(const NotificationRecorder&) = delete;
  NotificationRecorder& operator=(const NotificationRecorder&) = delete;

  // Runs f, then lets the main queue deliver what was queued.
  void during(const std::function<void()>& f) {
    inside_ = true;
    f();
    inside_ = false;
    platform::mainQueue().poll();
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& r : received) out.push_back(r.name);
    return out;
  }
  // The last notification of that name, or null.
  const Received* last(const std::string& name) const {
    for (auto it = received.rbegin(); it != received.rend(); ++it) {
      if (it->name == name) return &*it;
    }
    return nullptr;
  }
  void clear() { received.clear(); }

  std::vector<Received> received;
  // Called inside the delivery, while the notification's objects are valid.
  std::function<void(const Received&)> onReceive;

 private:
  bool inside_ = false;
};

}  // namespace room::test
