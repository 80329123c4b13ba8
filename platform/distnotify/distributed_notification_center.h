#pragma once

// Named notifications between the processes of one user's session: the room module tells the guard
// to stop guarding, the signage player is commanded and reports its launch, the host asks its
// companions to quit. A notification is a name and a dictionary; every process of the session that
// observes the name receives it, the posting process included.
//
//   auto& center = platform::DistributedNotificationCenter::defaultCenter();
//   center.addObserver(this, "JRDigitalSignageStandaloneLaunched",
//                      [this](const platform::DistributedNotification& n) { onPlayerLaunched(n); });
//   center.post("JRDigitalSignageStandaloneCommand", {{"cmd", "s"}}, /*deliverImmediately=*/true);
//   center.removeObserver(this);  // in cleanup()
//
// Notifications travel as signals on the D-Bus session bus, which admits only the session's own user,
// so nothing crosses to another user's processes. Observers are called on the main queue, which
// reads the bus connection through a descriptor watch (no thread of its own). Delivery is never
// synchronous: a post returns once the notification is on its way, and observers (in this process
// too) hear of it in a later turn of the main queue, in the order it was posted.
//
// What crosses: numbers, booleans, texts (UTF-8), lists and dictionaries of these, nested at most
// kMaxDepth deep. A post holding anything else (an object, a null value, text that is not UTF-8) is
// refused as a whole and logged. Incoming values of other bus types are dropped entry by entry, and
// a signal of the wrong shape is dropped with a log line.
//
// Suspension: while a process has its delivery suspended, each observer's SuspensionBehavior
// decides what happens to a notification, unless the poster asked for immediate delivery, which
// reaches every observer at once. Resuming delivers what was held, in order.
//
// The centre belongs to the main thread. Observers may add or remove observers (themselves
// included) while a notification is delivered.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/dictionary.h"

namespace platform {

// The user-information key under which a poster names itself (its process id, a number) when its
// notice is meant for its own companions only: two rooms may share one session, and each room's
// guard obeys its own room's notices. A notice without it is for every observer of the session.
inline constexpr const char* kNotificationPosterPid = "PosterPid";

struct DistributedNotification {
  std::string name;
  Dictionary userInfo;
};

// The process id a notice names as its poster (kNotificationPosterPid), 0 when it names none: a
// notice for every observer of the session.
int notificationPoster(const DistributedNotification& notice);

// What a suspended process does with a notification for one observer.
enum class SuspensionBehavior {
  Drop,               // forget it
  Coalesce,           // keep only the latest one of each name until delivery resumes
  Hold,               // keep every one until delivery resumes
  DeliverImmediately  // deliver it as if delivery were not suspended
};

class DistributedNotificationCenter {
 public:
  using Callback = std::function<void(const DistributedNotification&)>;
  // How deep lists and dictionaries may nest in a user-info dictionary (the dictionary itself is 1).
  static constexpr int kMaxDepth = 16;

  // The process's centre on the session bus (DBUS_SESSION_BUS_ADDRESS, else the user's runtime
  // folder), connected on first use and again after a lost connection.
  static DistributedNotificationCenter& defaultCenter();
  // A centre on the bus at address (a D-Bus address such as "unix:path=/run/user/1000/bus"); empty:
  // the session bus as for defaultCenter().
  static std::unique_ptr<DistributedNotificationCenter> connect(const std::string& address = {});

  ~DistributedNotificationCenter();
  DistributedNotificationCenter(const DistributedNotificationCenter&) = delete;
  DistributedNotificationCenter& operator=(const DistributedNotificationCenter&) = delete;

  // Whether the bus connection is up (it is tried again at the next post or observer).
  bool connected() const;

  // An empty name observes every notification. The observer is keyed by owner, so an object can
  // remove all of its registrations at once. False (logged) when the name cannot be observed; the
  // observer is kept and starts hearing once the bus is reachable.
  bool addObserver(const void* owner, const std::string& name, Callback callback,
                   SuspensionBehavior behavior = SuspensionBehavior::Coalesce);
  void removeObserver(const void* owner);
  void removeObserver(const void* owner, const std::string& name);
  size_t observerCount(const std::string& name) const;

  // Sends the notification to every observer of the name in the session. False (logged) when it
  // could not be sent: no bus, a name that is not usable, or a value that cannot cross.
  bool post(const std::string& name, const Dictionary& userInfo = {}, bool deliverImmediately = false);

  // Suspends or resumes delivery to this process's observers.
  void setSuspended(bool suspended);
  bool suspended() const;

 private:
  struct Impl;
  explicit DistributedNotificationCenter(std::string address);
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
