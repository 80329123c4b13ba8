/*
 * Delivers named notifications to registered callbacks, either at once on the caller's thread or
 * later as work posted to the main queue, which ends in the same immediate delivery. Registrations
 * are owned in one list and walked through another of plain pointers, so every removal has to
 * update both.
 */
#include "platform/foundation/notification_center.h"

#include <algorithm>

#include "platform/foundation/main_queue.h"

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* instance = new NotificationCenter();
  return *instance;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Callback callback) {
  // Each registration has its own heap allocation, so the pointer put in the walk list stays valid
  // when the vector grows.
  registrations_.push_back(std::make_unique<Observer>(Observer{owner, name, std::move(callback)}));
  observers_.add(registrations_.back().get());
}

void NotificationCenter::remove(const std::function<bool(const Observer&)>& matches) {
  for (auto it = registrations_.begin(); it != registrations_.end();) {
    if (!matches(**it)) {
      ++it;
      continue;
    }
    observers_.remove(it->get());
    // During a post the registration moves to the retired list, since erasing it here could
    // destroy the callback that is running.
    if (posting_ > 0) retired_.push_back(std::move(*it));
    it = registrations_.erase(it);
  }
}

void NotificationCenter::removeObserver(const void* owner) {
  remove([&](const Observer& o) { return o.owner == owner; });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
  remove([&](const Observer& o) { return o.owner == owner && o.name == name; });
}

size_t NotificationCenter::observerCount(const std::string& name) const {
  // Observers of every notification, registered under an empty name, are not counted for a
  // specific name.
  return std::count_if(registrations_.begin(), registrations_.end(), [&](const auto& o) { return o->name == name; });
}

void NotificationCenter::post(const Notification& n) {
  ++posting_;
  observers_.forEach([&](Observer* o) {
    if (o->name.empty() || o->name == n.name) o->callback(n);
  });
  if (--posting_ == 0) {
    // Freed outside the list: a callback's destructor may add or remove observers itself.
    auto retired = std::move(retired_);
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
    // The earlier notification wins: the later one's object and userInfo are dropped with it.
    if (std::find(waiting_.begin(), waiting_.end(), n.name) != waiting_.end()) return;
    waiting_.push_back(n.name);
  }
  MainQueue::main().post([this, n = std::move(n), coalescing] {
    if (coalescing == Coalescing::OnName) {
      // The name is released before delivery, so an observer that enqueues it again gets a new
      // notification.
      auto it = std::find(waiting_.begin(), waiting_.end(), n.name);
      if (it != waiting_.end()) waiting_.erase(it);
    }
    NotificationCenter::defaultCenter().post(n);
  });
}

}  // namespace platform
