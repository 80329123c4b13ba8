#pragma once

#include <string>

// One room of the account's room list, as the sign-in screens show it.
class JMPRoomItemInfo {
 public:
  std::string roomName;
  std::string roomEmail;
  std::string displayName;
};
