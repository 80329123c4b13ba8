/*
 * Keeps preset names in one user-defaults entry, a dictionary of cameras that each hold a
 * dictionary of names. Every change reads the whole entry, edits one camera's part and writes the
 * whole entry back, so two changes must not overlap or the later write loses the earlier one.
 * Reading looks up the camera that the device helper reports as selected.
 */
#include "room/devices/camera_preset_helper.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/user_defaults.h"
#include "room/devices/room_device_helper.h"

namespace room {

namespace {

const char* const kPresetNames = "CameraPresetNamesPerCamera";

// A value of another type reads as an empty dictionary, so the first name for a camera needs no
// special case.
platform::Dictionary dictionaryOf(const platform::Value& value) {
  return value.isDictionary() ? value.asDictionary() : platform::Dictionary{};
}

}  // namespace

JRCameraPresetHelper::JRCameraPresetHelper(JPRoomDeviceHelper& devices, platform::UserDefaults& defaults)
    : devices_(devices), defaults_(defaults) {}

void JRCameraPresetHelper::updateCameraPresetNameWithDeviceID(const std::string& deviceID, int32_t index,
                                                              const std::string& name) {
  if (name.empty()) {
    removeCameraPresetNameWithDeviceID(deviceID, index);
  } else {
    setCameraPresetNameWithDeviceID(deviceID, index, name);
  }
}

void JRCameraPresetHelper::setCameraPresetNameWithDeviceID(const std::string& deviceID, int32_t index,
                                                           const std::string& name) {
  // An empty name is ignored here, not treated as a removal; updateCameraPresetNameWithDeviceID
  // makes that choice.
  if (deviceID.empty() || name.empty()) return;
  platform::Dictionary all = dictionaryOf(defaults_.get(kPresetNames));
  platform::Dictionary camera = dictionaryOf(platform::valueFor(all, deviceID));
  const std::string key = std::to_string(index);
  camera[key] = name;
  LOG_INFO_LINE << "[JRCameraPresetHelper setCameraPresetNameWithDeviceID:index:name:] newKey = " << key
                << ", newValue = " << name;
  // Both levels have to be put back for the change to be stored. Naming index 2 of "cam1" "Door"
  // leaves {"cam1": {"2": "Door"}}, and naming index 2 again replaces "Door".
  all[deviceID] = camera;
  defaults_.set(kPresetNames, all);
}

void JRCameraPresetHelper::removeCameraPresetNameWithDeviceID(const std::string& deviceID, int32_t index) {
  if (deviceID.empty()) return;
  platform::Dictionary all = dictionaryOf(defaults_.get(kPresetNames));
  if (all.empty()) return;
  platform::Dictionary camera = dictionaryOf(platform::valueFor(all, deviceID));
  const std::string key = std::to_string(index);
  auto it = camera.find(key);
  // An unknown camera or index returns before the write, leaving the defaults untouched.
  if (it == camera.end()) return;
  LOG_INFO_LINE << "[JRCameraPresetHelper removeCameraPresetNameWithDeviceID:index:] keyName = " << key
                << ", valueName = " << it->second.asString();
  camera.erase(it);
  all[deviceID] = camera;  // a camera whose last name went stays, empty
  defaults_.set(kPresetNames, all);
}

std::optional<std::map<std::string, std::string>> JRCameraPresetHelper::getSelectedCameraPresetNames() {
  const std::optional<std::string> id = devices_.getSelectedCameraID();
  if (!id) return std::nullopt;
  const platform::Dictionary camera = dictionaryOf(platform::valueFor(dictionaryOf(defaults_.get(kPresetNames)), *id));
  // This also covers a camera whose last name was removed and whose empty dictionary is still
  // stored.
  if (camera.empty()) return std::nullopt;
  std::map<std::string, std::string> names;
  for (const auto& [index, name] : camera) {
    // Entries that are not strings are skipped, so the result can be an empty map. Its keys sort
    // as text: "10" comes before "2".
    if (name.isString()) names[index] = name.asString();
  }
  return names;
}

}  // namespace room
