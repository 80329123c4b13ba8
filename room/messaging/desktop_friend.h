#pragma once

#include <cstdint>
#include <string>

// One entry of the desktop-style contact list: a favourite or contact with its name, avatar paths,
// presence and unread count. The favourites object builds them from the engine's favourite list, and
// the desktop main window fills and reads them. Main thread only.
class JPFriend {
 public:
  JPFriend() = default;
  ~JPFriend() { cleanUp(); }
  JPFriend(const JPFriend&) = default;
  JPFriend& operator=(const JPFriend&) = default;

  // Drops the identity and the paths (the presence and counters stay as they are).
  void cleanUp() {
    JID.clear();
    friendId.clear();
    friendName.clear();
    photoUrl.clear();
    profileUrl.clear();
  }

  std::string JID;
  std::string friendId;
  std::string friendName;
  // The local avatar file.
  std::string photoUrl;
  std::string remotePhotoUrl;
  bool online = false;
  int32_t unread = 0;
  bool isPending = false;
  bool isAvailable = false;
  bool isNoneFriend = false;
  std::string profileUrl;
  int32_t presence = 6;
  int32_t customPresence = 3;
};
