#pragma once

// The speaker and microphone volume stores: one remembered volume per device id, kept in the user
// defaults ("SavedSpeakerVolume", "SavedNonAGCMicrophoneVolume": device id -> volume), and put back
// on the selected device when its volume drifted by more than 5 from the remembered one. Nothing is
// kept in memory between calls: every use reads the whole dictionary, every change writes it back.
//
// The microphone store stays out of the way while automatic gain control is on or the room's
// special microphone processing applies: it neither saves nor re-applies then.

#include <string>

#include "platform/foundation/dictionary.h"

namespace platform {
class UserDefaults;
}

namespace room {

class JPRoomDeviceHelper;

// What the two stores share: the dictionary under one key.
class JRDeviceVolumeStore {
 public:
  // A drift of this much or less is left alone.
  static constexpr double kAllowedDrift = 5.0;

  JRDeviceVolumeStore(JPRoomDeviceHelper& devices, platform::UserDefaults& defaults, std::string key);
  virtual ~JRDeviceVolumeStore() = default;

  bool hasSavedVolume(const std::string& deviceID) const;
  // The saved volume of that id; 0 when there is none.
  float savedVolume(const std::string& deviceID) const;
  platform::Dictionary loadAll() const;
  void saveAll(const platform::Dictionary& volumes);
  void removeSavedVolume(const std::string& deviceID);
  void cleanup() {}

 protected:
  void store(const char* who, const std::string& deviceID, float volume);

  JPRoomDeviceHelper& devices_;
  platform::UserDefaults& defaults_;
  std::string key_;
};

class JRSpeakerVolumeHelper : public JRDeviceVolumeStore {
 public:
  JRSpeakerVolumeHelper(JPRoomDeviceHelper& devices, platform::UserDefaults& defaults);

  bool updateSavedSpeakerVolumeForSelectingDeviceID(const std::string& deviceID, const std::string& deviceName);
  void saveSpeakerDeviceID(const std::string& deviceID, float volume);
  void updateDeviceVolumeBySavedValue();
  bool updateDeviceVolumeBySavedValueAction();
  void notifyOnConfReady();
  bool doesThisSpeakerHaveSavedVolume(const std::string& deviceID) const { return hasSavedVolume(deviceID); }
  // The saved volume of the selected speaker (the argument is not used).
  float loadSavedSpeakerVolumeByID(const std::string& unused);
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed();
};

class JRMicrophoneVolumeHelper : public JRDeviceVolumeStore {
 public:
  JRMicrophoneVolumeHelper(JPRoomDeviceHelper& devices, platform::UserDefaults& defaults);

  bool updateSavedMicVolumeForSelectingDeviceID(const std::string& deviceID, const std::string& deviceName);
  void saveMicrophoneDeviceID(const std::string& deviceID, float volume);
  void updateDeviceVolumeBySavedValue();
  bool updateDeviceVolumeBySavedValueAction();
  void notifyOnConfReady();
  bool doesThisMicHaveSavedVolume(const std::string& deviceID) const { return hasSavedVolume(deviceID); }
  float loadSavedMicrophoneVolumeByID(const std::string& unused);
  void removeSavedMicrophoneVolumeWithDeviceID(const std::string& deviceID) { removeSavedVolume(deviceID); }
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed();

 private:
  // Automatic gain control or the special microphone processing keeps the store out of the way.
  bool keepsOut(bool& special, bool& agc);
};

}  // namespace room
