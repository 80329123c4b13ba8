/*
 * Remembers one volume per device id and brings a device back to it when the live volume has moved
 * too far. When a device is selected, a known id leads to its saved volume being re-applied, while
 * an unknown id has the current volume recorded as its first entry. Re-applying looks up the
 * device manager's selected device, not an id passed in, so the manager must already report the
 * new device as selected by then. Speakers and microphones share the dictionary code but differ in
 * their guards: the microphone side asks about gain control and special processing first, the
 * speaker side about call-out meetings when a conference becomes ready.
 */
#include "room/devices/device_volume_helpers.h"

#include <cmath>

#include "platform/commonkit/logging.h"
#include "platform/foundation/user_defaults.h"
#include "room/devices/devices_host.h"
#include "room/devices/room_device_helper.h"

namespace room {

namespace {

// These strings are the keys of the persisted dictionaries. Changing one leaves the volumes saved
// under the old key unread, and giving both the same value would mix speakers and microphones in
// one dictionary.
const char* const kSavedSpeakerVolume = "SavedSpeakerVolume";
const char* const kSavedMicrophoneVolume = "SavedNonAGCMicrophoneVolume";

}  // namespace

// Only references to the device manager and the defaults are kept, so both must outlive the store.
JRDeviceVolumeStore::JRDeviceVolumeStore(JPRoomDeviceHelper& devices, platform::UserDefaults& defaults, std::string key)
    : devices_(devices), defaults_(defaults), key_(std::move(key)) {}

platform::Dictionary JRDeviceVolumeStore::loadAll() const {
  const platform::Value value = defaults_.get(key_);
  // Anything but a dictionary reads as absent and is replaced at the next write.
  return value.isDictionary() ? value.asDictionary() : platform::Dictionary{};
}

// Replaces the whole dictionary under the key. Start from loadAll() and change that copy, or the
// volumes of the other devices are lost.
void JRDeviceVolumeStore::saveAll(const platform::Dictionary& volumes) { defaults_.set(key_, volumes); }

// A saved volume of 0 counts as saved, which savedVolume() alone cannot tell from no entry. An
// entry that is not a number counts as absent, so the next selection of that device overwrites it.
bool JRDeviceVolumeStore::hasSavedVolume(const std::string& deviceID) const {
  if (deviceID.empty()) return false;
  const platform::Dictionary all = loadAll();
  return all.count(deviceID) && all.at(deviceID).isNumber();
}

float JRDeviceVolumeStore::savedVolume(const std::string& deviceID) const {
  if (deviceID.empty()) return 0;
  const platform::Dictionary all = loadAll();
  auto it = all.find(deviceID);
  return it == all.end() ? 0.0f : static_cast<float>(it->second.asDouble());
}

void JRDeviceVolumeStore::removeSavedVolume(const std::string& deviceID) {
  platform::Dictionary all = loadAll();
  // With nothing stored there is nothing to erase, and returning here avoids writing an empty
  // dictionary.
  if (deviceID.empty() || all.empty()) return;
  all.erase(deviceID);
  saveAll(all);
}

// Adds or overwrites a single entry through a full read and write of the dictionary. An empty id
// is dropped, so a missing device never gets an entry.
void JRDeviceVolumeStore::store(const char* who, const std::string& deviceID, float volume) {
  if (deviceID.empty()) return;
  platform::Dictionary all = loadAll();
  all[deviceID] = static_cast<double>(volume);
  LOG_INFO_LINE << who << " newKey = " << deviceID << ", newValue = " << volume;
  saveAll(all);
}

// --- Speakers ---

JRSpeakerVolumeHelper::JRSpeakerVolumeHelper(JPRoomDeviceHelper& devices, platform::UserDefaults& defaults)
    : JRDeviceVolumeStore(devices, defaults, kSavedSpeakerVolume) {
  LOG_INFO_LINE << "[JRSpeakerVolumeHelper init]";
}

void JRSpeakerVolumeHelper::onDovaBoxLogoutFinshed() {
  LOG_INFO_LINE << "[JRSpeakerVolumeHelper onDovaBoxLogoutFinshed]";
}

// Returns true once the device has been handled, even if the saved volume was close enough to be
// left alone or could not be set. False means only that the name was empty.
bool JRSpeakerVolumeHelper::updateSavedSpeakerVolumeForSelectingDeviceID(const std::string& deviceID,
                                                                         const std::string& deviceName) {
  if (deviceName.empty()) return false;
  const float current = devices_.detectSpeakerVolume();
  const bool has = doesThisSpeakerHaveSavedVolume(deviceID);
  LOG_INFO_LINE << "[JRSpeakerVolumeHelper updateSavedSpeakerVolumeForSelectingDeviceID:deviceName:] deviceName = "
                << deviceName << ", deviceID = " << deviceID << ", deviceVolume = " << current
                << ", hasSavedVolume = " << has;
  if (has) {
    updateDeviceVolumeBySavedValueAction();
  } else {
    saveSpeakerDeviceID(deviceID, current);
  }
  devices_.cleanupSelectedSpeaker();
  return true;
}

void JRSpeakerVolumeHelper::saveSpeakerDeviceID(const std::string& deviceID, float volume) {
  store("[JRSpeakerVolumeHelper saveSpeakerDeviceID:volume:]", deviceID, volume);
}

void JRSpeakerVolumeHelper::updateDeviceVolumeBySavedValue() {
  LOG_INFO_LINE << "[JRSpeakerVolumeHelper updateDeviceVolumeBySavedValue]";
  updateDeviceVolumeBySavedValueAction();
}

// Returns true only when a volume was sent to the device and accepted; false also covers the cases
// where nothing needed doing.
bool JRSpeakerVolumeHelper::updateDeviceVolumeBySavedValueAction() {
  const std::string id = devices_.getSelectedSpeakerID().value_or("");
  const float current = devices_.detectSpeakerVolume();
  const bool has = doesThisSpeakerHaveSavedVolume(id);
  const float saved = savedVolume(id);
  LOG_INFO_LINE << "[JRSpeakerVolumeHelper updateDeviceVolumeBySavedValueAction] devieVolume = " << current
                << " hasSavedVolume = " << has << " savedVolume = " << saved;
  // With 60 saved, a current volume of 65 differs by exactly 5 and stays, while 66 is set back to
  // 60. The check on has matters because savedVolume() gives 0 for an unknown device, which would
  // otherwise turn a speaker at 50 down to 0.
  if (!has || std::fabs(static_cast<double>(current) - saved) <= kAllowedDrift || id.empty()) return false;
  const bool set = devices_.setSpeakerVolume(saved);
  // Sent whether or not setting the volume succeeded.
  devices_.host().notifyMediaDeviceUpdate();
  devices_.cleanupSelectedSpeaker();
  return set;
}

void JRSpeakerVolumeHelper::notifyOnConfReady() {
  // In a phone call-out meeting the speaker keeps its present volume when the conference becomes
  // ready. The microphone counterpart has no such exception.
  if (devices_.host().isPSTNCalloutMeeting()) return;
  updateDeviceVolumeBySavedValueAction();
}

float JRSpeakerVolumeHelper::loadSavedSpeakerVolumeByID(const std::string&) {
  return savedVolume(devices_.getSelectedSpeakerID().value_or(""));
}

// --- Microphones ---

JRMicrophoneVolumeHelper::JRMicrophoneVolumeHelper(JPRoomDeviceHelper& devices, platform::UserDefaults& defaults)
    : JRDeviceVolumeStore(devices, defaults, kSavedMicrophoneVolume) {
  LOG_INFO_LINE << "[JRMicrophoneVolumeHelper init]";
}

void JRMicrophoneVolumeHelper::onDovaBoxLogoutFinshed() {
  LOG_INFO_LINE << "[JRMicrophoneVolumeHelper onDovaBoxLogoutFinshed]";
}

// Both conditions are always queried, with no short cut after the first, because callers log each
// of them separately.
bool JRMicrophoneVolumeHelper::keepsOut(bool& special, bool& agc) {
  special = devices_.needsSpecialMicrophoneProcess();
  agc = devices_.isMicrophoneAGCEnabled();
  return special || agc;
}

bool JRMicrophoneVolumeHelper::updateSavedMicVolumeForSelectingDeviceID(const std::string& deviceID,
                                                                        const std::string& deviceName) {
  bool special = false, agc = false;
  const bool out = keepsOut(special, agc);
  LOG_INFO_LINE << "[JRMicrophoneVolumeHelper updateSavedMicVolumeForSelectingDeviceID:deviceName:] agcEnabled = "
                << agc << ", needsSpecialMicrophoneProcess = " << special;
  if (out || deviceID.empty() || deviceName.empty()) return false;
  const float current = devices_.getMicVolume();
  const bool has = doesThisMicHaveSavedVolume(deviceID);
  LOG_INFO_LINE << "[JRMicrophoneVolumeHelper updateSavedMicVolumeForSelectingDeviceID:deviceName:] deviceName = "
                << deviceName << ", deviceID = " << deviceID << ", deviceVolume = " << current
                << ", hasSavedVolume = " << has;
  if (has) {
    updateDeviceVolumeBySavedValueAction();
  } else {
    // The save checks keepsOut() again, since it can also be called directly, without passing
    // through this method.
    saveMicrophoneDeviceID(deviceID, current);
  }
  return true;
}

void JRMicrophoneVolumeHelper::saveMicrophoneDeviceID(const std::string& deviceID, float volume) {
  bool special = false, agc = false;
  const bool out = keepsOut(special, agc);
  LOG_INFO_LINE << "[JRMicrophoneVolumeHelper saveMicrophoneDeviceID:volume:] deviceID = " << deviceID
                << ", volume = " << volume << ", needsSpecialMicrophoneProcess = " << special
                << ", agcEnabled = " << agc;
  if (out) return;
  store("[JRMicrophoneVolumeHelper saveMicrophoneDeviceID:volume:]", deviceID, volume);
}

void JRMicrophoneVolumeHelper::updateDeviceVolumeBySavedValue() {
  LOG_INFO_LINE << "[JRMicrophoneVolumeHelper updateDeviceVolumeBySavedValue]";
  updateDeviceVolumeBySavedValueAction();
}

bool JRMicrophoneVolumeHelper::updateDeviceVolumeBySavedValueAction() {
  bool special = false, agc = false;
  const bool out = keepsOut(special, agc);
  const std::string id = devices_.getSelectedMicrophoneID().value_or("");
  const float current = devices_.getMicVolume();
  const bool has = doesThisMicHaveSavedVolume(id);
  const float saved = savedVolume(id);
  LOG_INFO_LINE << "[JRMicrophoneVolumeHelper updateDeviceVolumeBySavedValueAction] needsSpecialMicrophoneProcess = "
                << special << ", agcEnabled = " << agc << ", deviceVolume = " << current << ", selectedMicID = " << id
                << ", hasSavedVolume = " << has << ", savedVolume = " << saved;
  // The same drift rule as for speakers, but gain control or special processing stops it first, so
  // a saved 40 is not forced on a microphone at 70 while either applies.
  if (out || !has || std::fabs(static_cast<double>(current) - saved) <= kAllowedDrift || id.empty()) return false;
  const bool set = devices_.setMicVolume(saved);
  devices_.host().notifyMediaDeviceUpdate();
  return set;
}

void JRMicrophoneVolumeHelper::notifyOnConfReady() { updateDeviceVolumeBySavedValueAction(); }

// The argument is ignored: the answer is the selected microphone's saved volume, or 0 when none is
// selected or nothing is saved. It is read even while gain control is on.
float JRMicrophoneVolumeHelper::loadSavedMicrophoneVolumeByID(const std::string&) {
  return savedVolume(devices_.getSelectedMicrophoneID().value_or(""));
}

}  // namespace room
