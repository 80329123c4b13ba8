#pragma once

// Room profiles: named presets of the room's media set-up defined on the web portal (camera,
// microphone and speaker, their volumes, echo cancellation, reverberation processing and the screen
// layout). The web portal sends the list with one profile marked selected, and a controller may
// select another; the profiles object applies the selected one through the device manager, keeps
// per profile the device types that are missing or not in use (its issues), reports the list to
// controllers and the selection to the web portal, saves the room's devices when a meeting becomes
// ready and puts them back once the meeting is over.
//
// Only profiles of the web portal's list are ever reported to it as selected: the room's own saved
// pre-meeting state, put back after a meeting, is applied but never reported as a profile.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/dictionary.h"
#include "platform/foundation/main_queue.h"
#include "room/core/adapters/objects/screen_render_options.h"
#include "room/core/room_events.h"
#include "room/devices/rooms_media_device_setting.h"

namespace room {

class JRDevicesHost;
class JPRoomDeviceHelper;

// One profile of the web portal.
class JRRoomsProfilesItem {
 public:
  bool selected = false;
  std::string name;
  std::string id;
  std::shared_ptr<JRScreenRenderAllOptions> option;
  std::shared_ptr<JRRoomsMediaDeviceSetting> microphoneSetting;
  std::shared_ptr<JRRoomsMediaDeviceSetting> speakerSetting;
  std::shared_ptr<JRRoomsMediaDeviceSetting> cameraSetting;
  std::vector<int32_t> issueList;  // device types, each at most once, in the order added
  float speakerVolume = 0;
  float microphoneVolume = 0;
  bool isAecDisable = false;
  bool isHrrEnable = false;
  bool isSuppressNoisseDisable = false;
  int8_t micPickupRange = 0;

  std::string profileName() const { return name; }
  std::string profileID() const { return id; }
  std::shared_ptr<JRScreenRenderAllOptions> renderOption() const { return option; }
  bool isValid() const;
  // Copies everything but the selection and the issues; the device settings are shared.
  void updateProfileItem(const JRRoomsProfilesItem& other);
  bool hasIssue(int32_t type) const;
};

using JRRoomsProfilesList = std::vector<std::shared_ptr<JRRoomsProfilesItem>>;

class JRRoomsProfilesHelper final : public room::JRSignInObserver,
                                    public room::JRSignOutObserver,
                                    public room::JRConferenceReadyObserver,
                                    public room::JRConferenceLeaveObserver {
 public:
  static constexpr const char* kPreMeetingProfile = "preMeeting";
  static constexpr auto kRestoreDelay = std::chrono::seconds(1);

  explicit JRRoomsProfilesHelper(JRDevicesHost& host);
  ~JRRoomsProfilesHelper();

  void onRoomProfileUpdate(const JRRoomsProfilesList& profiles);
  // The hub's form: the list travels as an object inside a value; anything else is refused.
  void onRoomProfileUpdate(const platform::Value& profiles);
  void updateSelectedRoomsProfileByJRC(const std::string& profileID, const std::string& profileName);
  void notifyOnConfReady() override;
  void notifyOnConfLeave() override;
  void onConfInstanceDidCreated();
  void delayCheckDevicesAfterMeeting();
  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  void onSelectedDeviceChanged(const std::string& id, const std::string& name, const std::string& alias, int32_t type);
  void onAECChanged(bool aecDisabled);
  void onHRRChanged(bool hrrOn);
  void onMicVolumeChanged(float volume, bool persistent);
  void onSpeakerVolumeChanged(float volume, bool persistent);
  void onDeviceListUpdate(int32_t type);
  void cleanup();

  const std::optional<JRRoomsProfilesList>& roomsProfilesList() const { return list_; }
  const JRRoomsProfilesItem* currentRoomsProfile() const { return current_.get(); }
  const JRRoomsProfilesItem* afterMeetingProfile() const { return afterMeeting_.get(); }
  bool shouldMirror() const { return shouldMirror_; }
  bool isRoomProfileChanged() const { return changed_; }

 private:
  JPRoomDeviceHelper* devices() const;
  void adjustRoomProfiles();
  void updateCurrentProfile(const JRRoomsProfilesItem& profile, bool byController, bool selectionChanged);
  // Selects the profile's device of a type unless it is in use already or missing; true when it
  // is in place.
  bool updateDevice(const JRRoomsProfilesItem& p, int32_t type);
  bool updateSpeakerVolume(const JRRoomsProfilesItem& p);
  bool updateMicrophoneVolume(const JRRoomsProfilesItem& p);
  bool updateAEC(const JRRoomsProfilesItem& p);
  bool updateHRR(const JRRoomsProfilesItem& p);
  void updateSelectedRoomProfileWarning(int32_t type);
  void updateRoomProfileWarning(int32_t type);
  void selectedRoomProfileError(int32_t type);
  void notifyJRCRoomProfileUpdate();
  void notifyWebRoomProfileUpdate(const std::string& profileID);

  JRDevicesHost& host_;
  std::optional<JRRoomsProfilesList> list_;
  std::unique_ptr<JRRoomsProfilesItem> current_;
  std::unique_ptr<JRRoomsProfilesItem> afterMeeting_;
  bool changed_ = true;
  bool shouldMirror_ = false;
  platform::TimerHandle restore_;
};

}  // namespace room

// The room's objects outside the devices subsystem name these without their namespace.
using room::JRRoomsProfilesHelper;
using room::JRRoomsProfilesItem;
using room::JRRoomsProfilesList;
