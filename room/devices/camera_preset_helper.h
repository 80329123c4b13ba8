#pragma once

// The camera preset store: the names a controller gives to each camera's preset positions
// ("CameraPresetNamesPerCamera": camera id -> {index as decimal text -> name}).

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {
class UserDefaults;
}

namespace room {

class JPRoomDeviceHelper;

class JRCameraPresetHelper {
 public:
  JRCameraPresetHelper(JPRoomDeviceHelper& devices, platform::UserDefaults& defaults);

  // An empty name removes the index's name; any other name sets it.
  void updateCameraPresetNameWithDeviceID(const std::string& deviceID, int32_t index, const std::string& name);
  void setCameraPresetNameWithDeviceID(const std::string& deviceID, int32_t index, const std::string& name);
  void removeCameraPresetNameWithDeviceID(const std::string& deviceID, int32_t index);
  // The names of the selected camera; nullopt when it has none or no camera is selected.
  std::optional<std::map<std::string, std::string>> getSelectedCameraPresetNames();
  void cleanup() {}

 private:
  JPRoomDeviceHelper& devices_;
  platform::UserDefaults& defaults_;
};

}  // namespace room
