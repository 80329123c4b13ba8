#include "platform/foundation/notification_center.h"

#include <algorithm>

#include "platform/foundation/main_queue.h"

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* instance = new NotificationCenter();
  return *instance;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Callback callback) {
  observers_.push_back(std::make_shared<Observer>(Observer{owner, name, std::move(callback)}));
}

void NotificationCenter::removeObserver(const void* owner) {
  for (auto& o : observers_) {
    if (o->owner == owner) o->removed = true;
  }
  std::erase_if(observers_, [](const auto& o) { return o->removed; });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
  for (auto& o : observers_) {
    if (o->owner == owner && o->name == name) o->removed = true;
  }
  std::erase_if(observers_, [](const auto& o) { return o->removed; });
}

size_t NotificationCenter::observerCount(const std::string& name) const {
  return std::count_if(observers_.begin(), observers_.end(),
                       [&](const auto& o) { return !o->removed && o->name == name; });
}

void NotificationCenter::post(const Notification& n) {
  // A snapshot keeps delivery safe while observers change the list.
  auto snapshot = observers_;
  for (const auto& o : snapshot) {
    if (o->removed) continue;
    if (!o->name.empty() && o->name != n.name) continue;
    o->callback(n);
  }
}

void NotificationCenter::post(const std::string& name, const void* object, Dictionary userInfo) {
  post(Notification{name, object, std::move(userInfo)});
}

NotificationQueue& NotificationQueue::defaultQueue() {
  static NotificationQueue* instance = new NotificationQueue();
  return *instance;
}

void NotificationQueue::enqueue(Notification n, Coalescing coalescing) {
  if (coalescing == Coalescing::OnName) {
    if (std::find(waiting_.begin(), waiting_.end(), n.name) != waiting_.end()) return;
    waiting_.push_back(n.name);
  }
  MainQueue::main().post([this, n = std::move(n), coalescing] {
    if (coalescing == Coalescing::OnName) {
      auto it = std::find(waiting_.begin(), waiting_.end(), n.name);
      if (it != waiting_.end()) waiting_.erase(it);
    }
    NotificationCenter::defaultCenter().post(n);
  });
}

}  // namespace platform
