#include "platform/desktop/network_watcher.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <asio/posix/stream_descriptor.hpp>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/played_desktop.h"

namespace platform {

namespace {

bool isChangeMessage(uint16_t type) {
  return type == RTM_NEWADDR || type == RTM_DELADDR || type == RTM_NEWLINK || type == RTM_DELLINK;
}

class DescriptorWatcher final : public NetworkWatcher {
 public:
  DescriptorWatcher(int fd, std::function<void()> changed)
      : stream_(mainQueue().io(), fd), changed_(std::move(changed)), alive_(std::make_shared<bool>(true)) {
    arm();
  }
  ~DescriptorWatcher() override {
    PlayedDesktop::shared().unwatchNetwork(this);
    *alive_ = false;
    asio::error_code ignored;
    stream_.cancel(ignored);
    stream_.close(ignored);
  }

  // A played network's changes reach the watch as the kernel's do.
  void followPlayedNetwork() {
    PlayedDesktop::shared().watchNetwork(this, [this] {
      LOG_INFO_LINE << "[NetworkWatcher] the played network changed";
      if (changed_) changed_();
    });
  }

 private:
  void arm() {
    std::weak_ptr<bool> alive = alive_;
    stream_.async_wait(asio::posix::stream_descriptor::wait_read, [this, alive](const asio::error_code& error) {
      auto live = alive.lock();
      if (!live || !*live || error) return;
      readAll();
      arm();
    });
  }

  // Reads every datagram waiting and reports once when any held a change.
  void readAll() {
    bool changed = false;
    std::array<char, 16384> buffer{};
    for (;;) {
      const ssize_t n = ::recv(stream_.native_handle(), buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (n <= 0) break;
      // Walked by hand with unsigned sizes: the header macros compare a signed length with the
      // header's unsigned one, which one of the two compilers refuses.
      size_t at = 0;
      const size_t total = static_cast<size_t>(n);
      while (total - at >= sizeof(nlmsghdr)) {
        const auto* h = reinterpret_cast<const nlmsghdr*>(buffer.data() + at);
        if (h->nlmsg_len < sizeof(nlmsghdr) || h->nlmsg_len > total - at) break;
        if (isChangeMessage(h->nlmsg_type)) changed = true;
        at += NLMSG_ALIGN(h->nlmsg_len);
        if (at >= total) break;
      }
    }
    if (changed && changed_) changed_();
  }

  asio::posix::stream_descriptor stream_;
  std::function<void()> changed_;
  std::shared_ptr<bool> alive_;
};

}  // namespace

std::unique_ptr<NetworkWatcher> NetworkWatcher::watchDescriptor(int fd, std::function<void()> changed) {
  if (fd < 0) return nullptr;
  return std::make_unique<DescriptorWatcher>(fd, std::move(changed));
}

std::unique_ptr<NetworkWatcher> NetworkWatcher::watchKernel(std::function<void()> changed) {
  const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
  if (fd < 0) {
    LOG_WARNING_LINE << "[NetworkWatcher] no netlink socket: " << errno;
    return nullptr;
  }
  sockaddr_nl local{};
  local.nl_family = AF_NETLINK;
  local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    LOG_WARNING_LINE << "[NetworkWatcher] netlink bind failed: " << errno;
    ::close(fd);
    return nullptr;
  }
  auto watcher = std::make_unique<DescriptorWatcher>(fd, std::move(changed));
  watcher->followPlayedNetwork();
  return watcher;
}

bool hasDefaultRouteIn(const std::string& ipv4Routes, const std::string& ipv6Routes) {
  // /proc/net/route: Iface Destination Gateway Flags ... with hexadecimal fields; a default route has
  // the destination 00000000 and the up flag (1).
  std::istringstream v4(ipv4Routes);
  std::string line;
  std::getline(v4, line);  // the header
  while (std::getline(v4, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags;
    if (!(fields >> iface >> destination >> gateway >> flags)) continue;
    if (iface == "lo" || destination != "00000000") continue;
    if (std::strtoul(flags.c_str(), nullptr, 16) & 0x1) return true;
  }
  // /proc/net/ipv6_route: destination, prefix length, source, source prefix, next hop, metric, refs,
  // use, flags, interface; a default route has the zero destination with prefix 00 and the up flag.
  std::istringstream v6(ipv6Routes);
  while (std::getline(v6, line)) {
    std::istringstream fields(line);
    std::string destination, prefix, source, sourcePrefix, nextHop, metric, refs, use, flags, iface;
    if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refs >> use >> flags >>
          iface)) {
      continue;
    }
    if (iface == "lo" || prefix != "00" || destination != std::string(32, '0')) continue;
    const unsigned long bits = std::strtoul(flags.c_str(), nullptr, 16);
    // Up, and not a rejecting route (the kernel's unreachable default).
    if ((bits & 0x1) && !(bits & 0x200)) return true;
  }
  return false;
}

bool hasDefaultRoute() {
  if (const std::optional<bool> played = PlayedDesktop::shared().networkUp()) return *played;
  return hasDefaultRouteIn(readSmallFile("/proc/net/route", 1 << 20).value_or(""),
                           readSmallFile("/proc/net/ipv6_route", 1 << 20).value_or(""));
}

}  // namespace platform
