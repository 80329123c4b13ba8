#pragma once

// Changes of the machine's network configuration as the kernel reports them (rtnetlink: addresses
// of either family added or removed, links coming and going), and whether a way out to the internet
// exists (a default route).
//
//   auto watcher = platform::NetworkWatcher::watchKernel([this] { onAddressesChanged(); });
//   if (!watcher) ...                       // the kernel refused: no change is ever reported
//   bool online = platform::hasDefaultRoute();
//
// The watcher reads on the main queue (no thread of its own) and calls its function there once for
// every batch of change messages it reads; it stops when it is destroyed. Anything on the socket that
// is not a well-formed change message is skipped.

#include <functional>
#include <memory>
#include <string>

namespace platform {

class NetworkWatcher {
 public:
  virtual ~NetworkWatcher() = default;

  // Watches the kernel's address and link changes, and the played network's; null (logged) when the
  // socket cannot be opened.
  static std::unique_ptr<NetworkWatcher> watchKernel(std::function<void()> changed);
  // Watches netlink messages arriving on fd (which it takes over and closes).
  static std::unique_ptr<NetworkWatcher> watchDescriptor(int fd, std::function<void()> changed);
};

// Whether the machine has a default route of either family on an interface other than loopback;
// on a machine whose network is played (platform/foundation/played_desktop.h), whether the played
// network is up.
bool hasDefaultRoute();
// The same decision from the texts of /proc/net/route and /proc/net/ipv6_route.
bool hasDefaultRouteIn(const std::string& ipv4Routes, const std::string& ipv6Routes);

}  // namespace platform
