/*
 * Remembers how many combined microphones were confirmed for a microphone id, and asks the engine
 * whether the selected microphone is a combined one. The confirmed counts live in one dictionary
 * in the user defaults: a change loads the whole dictionary, edits one entry and stores it back,
 * and the object itself keeps no copy. The engine's facts come from a fresh microphone list on
 * each call, so they can differ from the confirmed count.
 */
#include "room/devices/multi_microphone_helper.h"

#include <charconv>

#include "engine/api/conf_api.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/user_defaults.h"
#include "room/devices/room_device_helper.h"

namespace room {

namespace {

const char* const kConfirmedCounts = "MultiMicrophoneConfirmedCounts";

}  // namespace

JRMultiMicrophoneHelper::JRMultiMicrophoneHelper(JPRoomDeviceHelper& devices, platform::UserDefaults& defaults)
    : devices_(devices), defaults_(defaults) {}

platform::Dictionary JRMultiMicrophoneHelper::loadAllExistingMicSettings() const {
  const platform::Value value = defaults_.get(kConfirmedCounts);
  // A missing value, or one of another type, reads as an empty dictionary, and the next
  // confirmation then stores a new dictionary over it.
  return value.isDictionary() ? value.asDictionary() : platform::Dictionary{};
}

void JRMultiMicrophoneHelper::saveConfirmedMultiMicrophoneCount(const platform::Dictionary& counts) {
  defaults_.set(kConfirmedCounts, counts);
}

void JRMultiMicrophoneHelper::onConfirmMultiMicrophone(const std::string& deviceID, int32_t count) {
  LOG_INFO_LINE << "[JRMultiMicrophoneHelper onConfirmMultiMicrophone:count:] count = " << count;
  setConfirmedMicrophoneDeviceID(deviceID, count);
}

void JRMultiMicrophoneHelper::setConfirmedMicrophoneDeviceID(const std::string& deviceID, int32_t count) {
  if (deviceID.empty()) return;
  platform::Dictionary all = loadAllExistingMicSettings();
  all[deviceID] = std::to_string(count);
  saveConfirmedMultiMicrophoneCount(all);
  LOG_INFO_LINE << "[JRMultiMicrophoneHelper setConfirmedMicrophoneDeviceID:count:] deviceID = " << deviceID
                << ", count = " << count;
}

int32_t JRMultiMicrophoneHelper::confirmedMicCount() {
  const std::string id = devices_.getSelectedMicrophoneID().value_or("");
  if (id.empty()) return 0;
  const platform::Dictionary all = loadAllExistingMicSettings();
  auto it = all.find(id);
  if (it == all.end()) return 0;
  // A count stored as a number is accepted too, although setConfirmedMicrophoneDeviceID writes
  // text.
  if (it->second.isNumber()) return static_cast<int32_t>(it->second.asInt());
  const std::string text = it->second.asString();
  int32_t count = 0;
  // from_chars stops at the first character that is no digit, so "6" and "6x" both give 6; a
  // number too large for int32_t leaves count at 0.
  std::from_chars(text.data(), text.data() + text.size(), count);  // text that is no number reads as 0
  return count;
}

bool JRMultiMicrophoneHelper::isSelectedMultiMicrophone() {
  IKitAudioAPI* audio = devices_.getAudioApi();
  std::vector<MediaDevice> list;
  if (!audio || !audio->GetMicrophoneList(list)) return false;
  for (const auto& mic : list) {
    // The first selected entry decides; later entries are not looked at.
    if (mic.isSelected) return mic.isCombinedDevice == 1;
  }
  return false;
}

int32_t JRMultiMicrophoneHelper::getSelectedMultiMicrophoneCount() {
  IKitAudioAPI* audio = devices_.getAudioApi();
  std::vector<MediaDevice> list;
  if (!audio || !audio->GetMicrophoneList(list)) return 0;
  for (const auto& mic : list) {
    if (mic.isSelected && mic.isCombinedDevice == 1) return mic.combinedDeviceCount;
  }
  return 0;
}

void JRMultiMicrophoneHelper::removeMicrophoneConfirmedCountWithDeviceID(const std::string& deviceID) {
  platform::Dictionary all = loadAllExistingMicSettings();
  // With no id or nothing stored there is nothing to erase, so the defaults are not written.
  if (deviceID.empty() || all.empty()) return;
  all.erase(deviceID);
  saveConfirmedMultiMicrophoneCount(all);
}

}  // namespace room
