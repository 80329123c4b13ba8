// The other process of the distributed notification test. On the session bus of its environment it
// posts "DistNotifyTest.Ready" once it observes "DistNotifyTest.Ping", answers the first ping with
// "DistNotifyTest.Pong" carrying the ping's user info and its own process id under "pid", and exits
// 0. It exits 1 when no ping came within 20 s, 2 when it could not reach the bus.
#include <unistd.h>

#include <chrono>

#include "platform/distnotify/distributed_notification_center.h"
#include "platform/foundation/main_queue.h"

int main() {
  using platform::DistributedNotificationCenter;
  auto& center = DistributedNotificationCenter::defaultCenter();
  bool answered = false;
  const bool observing = center.addObserver(&answered, "DistNotifyTest.Ping", [&](const auto& ping) {
    if (answered) return;
    platform::Dictionary pong = ping.userInfo;
    pong["pid"] = static_cast<int64_t>(::getpid());
    answered = center.post("DistNotifyTest.Pong", pong);
  });
  if (!observing || !center.post("DistNotifyTest.Ready", {{"pid", static_cast<int64_t>(::getpid())}})) return 2;
  return platform::mainQueue().runUntil([&] { return answered; }, std::chrono::seconds(20)) ? 0 : 1;
}
