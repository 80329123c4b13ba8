#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/clock.h"

// A schedule or cancel request of the web portal, as the remote-management object keeps it while
// the scheduler works on it and the remote-control response reports it back.
//
// A request expires 900 s of system uptime after it was made, so changes of the wall clock do not
// move its expiry.
class JRRemoteMeetingRequest {
 public:
  static constexpr double kExpirySeconds = 900.0;
  enum RequestType : int32_t { kSchedule = 0, kCancel = 1, kNotSent = 2 };

  JRRemoteMeetingRequest();

  int32_t requestType = kNotSent;
  std::optional<std::string> meetingName;
  std::optional<std::string> meetingNumber;
  std::optional<std::string> meetingPassword;
  int64_t startTime = 0;  // seconds since 1970
  int32_t duration = 0;   // minutes
  int64_t options = 0;    // the portal's schedule option bits, passed on unread

  // More than 900 s of system uptime since the request was made.
  bool isRequestExpired() const;
  // Same name, number, password, start, duration and options (type and age are not compared).
  bool isSameRequest(const JRRemoteMeetingRequest* other) const;
  platform::Duration creationUptime() const { return creationUptime_; }

 private:
  platform::Duration creationUptime_;
};
