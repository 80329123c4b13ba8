#pragma once

// The combined-microphone store: per microphone id, the number of combined microphones a controller
// confirmed ("MultiMicrophoneConfirmedCounts": id -> count as decimal text), and the engine's own
// facts about the selected microphone being a combined one.

#include <cstdint>
#include <string>

#include "platform/foundation/dictionary.h"

namespace platform {
class UserDefaults;
}

namespace room {

class JPRoomDeviceHelper;

class JRMultiMicrophoneHelper {
 public:
  JRMultiMicrophoneHelper(JPRoomDeviceHelper& devices, platform::UserDefaults& defaults);

  void onConfirmMultiMicrophone(const std::string& deviceID, int32_t count);
  void setConfirmedMicrophoneDeviceID(const std::string& deviceID, int32_t count);
  // The count confirmed for the selected microphone; 0 when none.
  int32_t confirmedMicCount();
  bool isSelectedMultiMicrophone();
  int32_t getSelectedMultiMicrophoneCount();
  void removeMicrophoneConfirmedCountWithDeviceID(const std::string& deviceID);
  platform::Dictionary loadAllExistingMicSettings() const;
  void saveConfirmedMultiMicrophoneCount(const platform::Dictionary& counts);
  void notifyOnConfReady() {}
  void cleanup() {}

 private:
  JPRoomDeviceHelper& devices_;
  platform::UserDefaults& defaults_;
};

}  // namespace room
