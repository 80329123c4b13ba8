#pragma once

#include <functional>
#include <utility>

// One host handed to a process-wide shared object (the utility object, the room facade, usage
// tracking, the SIP wrapper, the media event hub, the HID layer, the meetings host) for as long as
// this registration lives: it registers in its constructor and takes the host back in its
// destructor or at release(), whichever comes first. A shared object whose host has meanwhile been
// replaced by someone else keeps that other host.
//
//   JMRoomSharedHostRegistration usage(
//       [&] { room::JRUsageTrackingHelper::setSharedHost(&usageHost); },
//       [&] { if (room::JRUsageTrackingHelper::sharedHost() == &usageHost)
//               room::JRUsageTrackingHelper::setSharedHost(nullptr); });
//
// Main thread only.
class JMRoomSharedHostRegistration {
 public:
  JMRoomSharedHostRegistration(const std::function<void()>& registerHost, std::function<void()> unregisterHost)
      : unregister_(std::move(unregisterHost)) {
    registerHost();
  }
  // A shared object whose host is read through an accessor: the host is taken back only while it is
  // still the one registered here.
  template <typename Host>
  static JMRoomSharedHostRegistration of(Host* host, std::function<Host*()> current,
                                         std::function<void(Host*)> set) {
    return JMRoomSharedHostRegistration([&] { set(host); }, [host, current, set] {
      if (current() == host) set(nullptr);
    });
  }
  ~JMRoomSharedHostRegistration() { release(); }
  JMRoomSharedHostRegistration(JMRoomSharedHostRegistration&& other) noexcept
      : unregister_(std::exchange(other.unregister_, nullptr)) {}
  JMRoomSharedHostRegistration(const JMRoomSharedHostRegistration&) = delete;
  JMRoomSharedHostRegistration& operator=(const JMRoomSharedHostRegistration&) = delete;
  JMRoomSharedHostRegistration& operator=(JMRoomSharedHostRegistration&&) = delete;

  // Takes the host back now; later calls and the destructor do nothing.
  void release() {
    if (auto unregister = std::exchange(unregister_, nullptr)) unregister();
  }

 private:
  std::function<void()> unregister_;
};
