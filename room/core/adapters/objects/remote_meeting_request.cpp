/*
 * Builds a meeting request stamped with its creation uptime, tells when that stamp is too old, and
 * matches two requests by content.
 */
#include "room/core/adapters/objects/remote_meeting_request.h"

#include <chrono>

namespace {

// An absent text counts as empty here, so a request without a password matches one whose password
// is "".
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

}  // namespace

JRRemoteMeetingRequest::JRRemoteMeetingRequest() : creationUptime_(platform::clock().uptime()) {}

bool JRRemoteMeetingRequest::isRequestExpired() const {
  // A request made at uptime 100 s is still valid at 1000 s (age exactly 900) and expired at
  // 1000.5 s.
  const std::chrono::duration<double> age = platform::clock().uptime() - creationUptime_;
  return age.count() > kExpirySeconds;
}

bool JRRemoteMeetingRequest::isSameRequest(const JRRemoteMeetingRequest* other) const {
  if (!other) return false;
  return text(meetingName) == text(other->meetingName) && text(meetingNumber) == text(other->meetingNumber) &&
         text(meetingPassword) == text(other->meetingPassword) && startTime == other->startTime &&
         duration == other->duration && options == other->options;
}
