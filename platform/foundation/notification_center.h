#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/dictionary.h"
#include "platform/foundation/observer_list.h"

namespace platform {

struct Notification {
  std::string name;
  const void* object = nullptr;  // the poster, when it names itself
  Dictionary userInfo;
};

// Named notifications within the process. Observers are keyed by an owner pointer so an object can
// remove all of its registrations in its cleanup(). Observers may be added or removed while a
// notification is being delivered: a removed observer is not called again, an added one is called
// from the next post on.
class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // An empty name observes every notification.
  void addObserver(const void* owner, const std::string& name, Callback callback);
  void removeObserver(const void* owner);
  void removeObserver(const void* owner, const std::string& name);
  size_t observerCount(const std::string& name) const;

  // Delivers at once, on the calling thread, in registration order.
  void post(const Notification& n);
  void post(const std::string& name, const void* object = nullptr, Dictionary userInfo = {});

 private:
  struct Observer {
    const void* owner;
    std::string name;
    Callback callback;
  };
  void remove(const std::function<bool(const Observer&)>& matches);

  // The walk order; the registrations themselves are owned below.
  ObserverList<Observer> observers_;
  std::vector<std::unique_ptr<Observer>> registrations_;
  // Registrations removed while a post is delivering: one of them may be the callback that is
  // running, so they are freed only when the outermost post is over.
  std::vector<std::unique_ptr<Observer>> retired_;
  int posting_ = 0;
};

// Posts notifications later on the main queue ("as soon as possible").
class NotificationQueue {
 public:
  enum class Coalescing { None, OnName };

  static NotificationQueue& defaultQueue();

  // With Coalescing::OnName, a notification whose name is already waiting is dropped.
  void enqueue(Notification n, Coalescing coalescing = Coalescing::None);

 private:
  std::vector<std::string> waiting_;
};

}  // namespace platform
