#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A room system (H.323 or SIP) that the room can call out to from a meeting.
class JMRoomCalloutDevice {
 public:
  std::optional<std::string> name;
  std::optional<std::string> ip;
  std::optional<std::string> e164num;
  int32_t type = 0;     // 0 none, 1 H.323, 2 SIP, 3 both
  int32_t encrypt = 0;  // 0 no, 1 yes, 2 automatic
  bool isManual = false;
};
