#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One room system typed in on a controller (a ManualH323CallREQ item): the text typed, which is an
// address or the name of a room system of the meeting, and the protocol asked for (0 none, 1 H.323,
// 2 SIP, 3 both). The controller link's request parser builds it.
class JMRH323ManualCalloutItem {
 public:
  std::optional<std::string> manualName;
  int32_t type = 0;
};
