#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A meeting request of the web portal (join, schedule, invite), as the remote-management code keeps
// it and the remote-control response reports it back.
class JRRemoteMeetingRequest {
 public:
  std::optional<std::string> meetingName;
  std::optional<std::string> meetingNumber;
  std::optional<std::string> meetingPassword;
  int64_t startTime = 0;
  int32_t duration = 0;
  int64_t options = 0;
};
