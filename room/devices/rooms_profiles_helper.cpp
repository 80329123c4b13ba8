/*
 * Keeps the web portal's profile list and applies one profile at a time to the room's devices. A
 * pushed list, a controller's choice and the restore after a meeting all go through
 * updateCurrentProfile, which sets the selection flags, switches devices and then adjusts volumes
 * and audio processing. The issue checks compare the profiles with the device manager's lists and
 * raise changed_, without which controllers get no report. afterMeeting_ is filled when a meeting
 * becomes ready, follows later device changes and is used up by the delayed restore.
 */
#include "room/devices/rooms_profiles_helper.h"

#include <algorithm>

#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/devices/devices_host.h"
#include "room/devices/room_device_helper.h"
#include "room/notifications/conference_notifications.h"

namespace room {

namespace {

constexpr int32_t kMicrophone = JPRoomDeviceHelper::kMicrophone;
constexpr int32_t kSpeaker = JPRoomDeviceHelper::kSpeaker;
constexpr int32_t kCamera = JPRoomDeviceHelper::kCamera;
// The setting trigger of adjustments a room profile makes.
constexpr int32_t kProfileTrigger = 2;

bool validSetting(const std::shared_ptr<JRRoomsMediaDeviceSetting>& s) { return s && s->isValid(); }

std::string settingIdOf(const std::shared_ptr<JRRoomsMediaDeviceSetting>& s) {
  return s && s->deviceId ? *s->deviceId : std::string();
}

// Any type other than microphone or speaker falls through to the camera.
const std::shared_ptr<JRRoomsMediaDeviceSetting>& settingOf(const JRRoomsProfilesItem& p, int32_t type) {
  return type == kMicrophone ? p.microphoneSetting : type == kSpeaker ? p.speakerSetting : p.cameraSetting;
}

std::shared_ptr<JRRoomsMediaDeviceSetting> makeSetting(const std::optional<std::string>& id,
                                                       const std::optional<std::string>& name,
                                                       const std::optional<std::string>& alias) {
  auto setting = std::make_shared<JRRoomsMediaDeviceSetting>();
  setting->deviceId = id;
  setting->deviceName = name;
  setting->deviceAliasName = alias;
  return setting;
}

bool contains(const std::optional<std::vector<std::string>>& ids, const std::string& id) {
  return ids && std::find(ids->begin(), ids->end(), id) != ids->end();
}

}  // namespace

// --- Profiles ---

bool JRRoomsProfilesItem::isValid() const {
  return !id.empty() && !name.empty() && validSetting(microphoneSetting) && validSetting(speakerSetting) &&
         validSetting(cameraSetting);
}

void JRRoomsProfilesItem::updateProfileItem(const JRRoomsProfilesItem& other) {
  name = other.name;
  id = other.id;
  option = other.option;
  microphoneSetting = other.microphoneSetting;
  speakerSetting = other.speakerSetting;
  cameraSetting = other.cameraSetting;
  isAecDisable = other.isAecDisable;
  isHrrEnable = other.isHrrEnable;
  speakerVolume = other.speakerVolume;
  microphoneVolume = other.microphoneVolume;
}

bool JRRoomsProfilesItem::hasIssue(int32_t type) const {
  return std::find(issueList.begin(), issueList.end(), type) != issueList.end();
}

// --- The profiles object ---

JRRoomsProfilesHelper::JRRoomsProfilesHelper(JRDevicesHost& host) : host_(host) {
  changed_ = true;
  // The callback holds a bare this, so cleanup() has to remove the observer before the object
  // goes.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_ConferenceUIDidCreate, [this](const platform::Notification&) { onConfInstanceDidCreated(); });
}

JRRoomsProfilesHelper::~JRRoomsProfilesHelper() { cleanup(); }

void JRRoomsProfilesHelper::cleanup() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // The pending restore also holds this; left running, it would fire on a destroyed object.
  restore_.cancel();
  list_.reset();
  current_.reset();
  afterMeeting_.reset();
}

JPRoomDeviceHelper* JRRoomsProfilesHelper::devices() const { return host_.deviceHelper(); }

void JRRoomsProfilesHelper::onRoomProfileUpdate(const platform::Value& profiles) {
  const auto* list = profiles.asObject<JRRoomsProfilesList>();
  if (!list) {
    LOG_INFO_LINE << "[JRRoomsProfilesHelper onRoomProfileUpdate:] not a profile list, dropped";
    return;
  }
  onRoomProfileUpdate(*list);
}

void JRRoomsProfilesHelper::onRoomProfileUpdate(const JRRoomsProfilesList& profiles) {
  // Set for each pushed list, even one equal to the last, so that controllers get a report every
  // time.
  changed_ = true;
  list_ = JRRoomsProfilesList{};
  for (const auto& p : profiles) {
    if (!p) continue;  // a missing entry is no profile
    // The items are shared with the sender's list, not copied: selection flags and issues changed
    // later are written to the same objects.
    list_->push_back(p);
    LOG_INFO_LINE << "[JRRoomsProfilesHelper onRoomProfileUpdate:] name = " << p->name << ", id = " << p->id
                  << ", camera = " << settingIdOf(p->cameraSetting) << ", speaker = " << settingIdOf(p->speakerSetting)
                  << ", mic = " << settingIdOf(p->microphoneSetting) << ", speakerVolume = " << p->speakerVolume
                  << ", micVolume = " << p->microphoneVolume << ", selected = " << p->selected
                  << ", aecDisable = " << p->isAecDisable << ", hrrEnable = " << p->isHrrEnable;
  }
  // Selection and issues are settled first, so the report that follows carries the new state.
  adjustRoomProfiles();
  notifyJRCRoomProfileUpdate();
}

void JRRoomsProfilesHelper::adjustRoomProfiles() {
  if (!list_) {
    LOG_INFO_LINE << "[JRRoomsProfilesHelper adjustRoomProfiles] no list";
    return;
  }
  updateRoomProfileWarning(kMicrophone);
  updateRoomProfileWarning(kSpeaker);
  updateRoomProfileWarning(kCamera);
  const bool inMeeting = host_.isMeetingInProgress();
  bool applied = false;
  // A copy: applying a profile changes the selection flags of the list's items.
  const JRRoomsProfilesList items = *list_;
  for (const auto& p : items) {
    if (!p->isValid()) {
      LOG_INFO_LINE << "[JRRoomsProfilesHelper adjustRoomProfiles] " << p->name << " is not valid";
      continue;
    }
    // The copied vector still shares its items, so applying one profile clears the flag on those
    // with another name or id. With A and B both marked selected, A is applied and B is then
    // skipped here.
    if (!p->selected) continue;
    // Worked out before updateCurrentProfile, which resets current_. The same id pushed again
    // outside a meeting gives false and the portal is not told; during a meeting it is always
    // true.
    const bool changed = !current_ || current_->id != p->id || inMeeting;
    const JRRoomsProfilesItem profile = *p;
    updateCurrentProfile(profile, false, changed);
    applied = true;
  }
  // Without a valid selected profile the devices stay as they are; just current_ is dropped and
  // the screens are refreshed.
  if (!applied) {
    LOG_INFO_LINE << "[JRRoomsProfilesHelper adjustRoomProfiles] no selected profile";
    current_.reset();
    if (inMeeting) host_.notifyUpdateScreenPolicy();
    host_.updateScreensMirrorState();
  }
}

void JRRoomsProfilesHelper::updateCurrentProfile(const JRRoomsProfilesItem& profile, bool byController,
                                                 bool selectionChanged) {
  // Dropped before the validity check, so an invalid profile leaves no current profile, while the
  // devices and the selection flags stay untouched.
  current_.reset();
  if (!profile.isValid()) {
    LOG_INFO_LINE << "[JRRoomsProfilesHelper updateCurrentProfile] profile is not valid";
    return;
  }
  if (list_) {
    for (const auto& item : *list_) {
      // Name and id must both match. A saved state named "preMeeting" that matches no item clears
      // every flag and leaves current_ null, yet its devices are still applied below.
      if (item->name == profile.name && item->id == profile.id) {
        item->selected = true;
        current_ = std::make_unique<JRRoomsProfilesItem>();
        current_->updateProfileItem(*item);
        // updateProfileItem does not copy the selection flag, so it is set by hand.
        current_->selected = true;
      } else {
        item->selected = false;
      }
    }
  }
  const bool camera = updateDevice(profile, kCamera);
  const bool speaker = updateDevice(profile, kSpeaker);
  // A volume belongs to the profile's own device. If that device is missing or the switch failed,
  // the volume of the one in use is left alone.
  if (speaker) updateSpeakerVolume(profile);
  const bool microphone = updateDevice(profile, kMicrophone);
  if (microphone) updateMicrophoneVolume(profile);
  // Echo cancellation and reverberation processing are adjusted when both the microphone and the
  // speaker are in place; one of them is not enough.
  if (microphone && speaker) {
    updateAEC(profile);
    updateHRR(profile);
  }
  // The lowest bit of the layout options asks for mirroring: 5 & 1 is 1, so it mirrors, and 4 & 1
  // is 0, so it does not. A profile without options does not mirror.
  shouldMirror_ = profile.option && (profile.option->bitOptions & 1) != 0;
  host_.updateScreensMirrorState();
  const bool inMeeting = host_.isMeetingInProgress();
  if (inMeeting) host_.notifyUpdateScreenPolicy();
  if (JPRoomDeviceHelper* d = devices()) d->cleanupSelectedSpeaker();
  // The room's own saved state put back after a meeting matches no profile of the list; the portal
  // is told its id, "preMeeting", all the same, so it shows no profile of the list as selected.
  if (selectionChanged && !(byController && inMeeting)) notifyWebRoomProfileUpdate(profile.id);
  // A profile the portal selects during a meeting also becomes the state to return to afterwards.
  // A controller's choice during a meeting is neither saved here nor reported to the portal above.
  if (!byController && inMeeting) {
    if (!afterMeeting_) afterMeeting_ = std::make_unique<JRRoomsProfilesItem>();
    afterMeeting_->updateProfileItem(profile);
  }
  // The first value is 0 for a controller and 1 otherwise; the second is true as soon as one of
  // the three devices is not in place.
  host_.logRoomProfile(byController ? 0 : 1, !(camera && speaker && microphone), inMeeting);
}

// --- Device steps ---

bool JRRoomsProfilesHelper::updateDevice(const JRRoomsProfilesItem& p, int32_t type) {
  // Returns true when the device is already the default or the switch succeeds, and false when the
  // setting is invalid, the device manager is absent, the device is not listed or the switch
  // fails. Once past the first check, each way out refreshes the issues of this type.
  JPRoomDeviceHelper* d = devices();
  const auto& setting = settingOf(p, type);
  if (!validSetting(setting) || !d) return false;
  // Indexed by device type, so the order has to stay microphone 0, speaker 1, camera 2.
  static const char* const kNames[] = {"mic", "speaker", "camera"};
  const std::string id = *setting->deviceId;
  const auto defaultID = type == kMicrophone ? d->getDefaultMicrophoneID()
                         : type == kSpeaker  ? d->getDefaultSpeakerID()
                                             : d->getDefaultCameraID();
  if (defaultID == id) {
    LOG_INFO_LINE << "[JRRoomsProfilesHelper updateDevice] is using profile " << kNames[type];
    updateRoomProfileWarning(type);
    return true;
  }
  const auto ids = type == kMicrophone ? d->getMicrophoneIDList()
                   : type == kSpeaker  ? d->getSpeakerIDList()
                                       : d->getCameraIDList();
  // A list that could not be had counts as not containing the device, so no switch is tried.
  if (!contains(ids, id)) {
    LOG_INFO_LINE << "[JRRoomsProfilesHelper updateDevice] can‘t find profile " << kNames[type];
    updateRoomProfileWarning(type);
    return false;
  }
  // A device test in progress ends before its device changes.
  if (type == kSpeaker && d->isTestingSpeaker()) {
    d->stopTestDevice(kSpeaker);
    host_.notifyTestSpeakerEnded(true, 0);
  } else if (type == kMicrophone && d->isTestingMicrophone()) {
    d->stopTestDevice(kMicrophone);
    host_.notifyTestMicRecordingStatus();
  }
  const bool ok =
      d->setDefaultDevice(type, id, setting->deviceName.value_or(""), setting->deviceAliasName.value_or(""));
  // Runs whether or not the switch worked: a failed one has to show up as an issue of the selected
  // profile.
  updateRoomProfileWarning(type);
  return ok;
}

bool JRRoomsProfilesHelper::updateSpeakerVolume(const JRRoomsProfilesItem& p) {
  JPRoomDeviceHelper* d = devices();
  if (!validSetting(p.speakerSetting) || !d) return false;
  // An exact comparison: a profile at 0.5 with the speaker at 0.5 changes nothing, while any
  // difference, however small, is sent on. The device was switched before this, so the volume read
  // is the one after the switch.
  if (d->getSpeakerVolume() == p.speakerVolume) {
    LOG_INFO_LINE << "[JRRoomsProfilesHelper updateSpeakerVolum:] same volume";
    return true;
  }
  return d->adjustSpeakerVolume(kProfileTrigger, *p.speakerSetting->deviceId, p.speakerVolume, true);
}

bool JRRoomsProfilesHelper::updateMicrophoneVolume(const JRRoomsProfilesItem& p) {
  JPRoomDeviceHelper* d = devices();
  if (!validSetting(p.microphoneSetting) || !d) return false;
  if (d->getMicVolume() == p.microphoneVolume) return true;
  return d->adjustMicVolume(kProfileTrigger, *p.microphoneSetting->deviceId, p.microphoneVolume);
}

bool JRRoomsProfilesHelper::updateAEC(const JRRoomsProfilesItem& p) {
  JPRoomDeviceHelper* d = devices();
  if (!d) return false;
  if (d->isMicrophoneAECDisabled() == p.isAecDisable) return true;
  // The profile stores the disabled state and the call takes the opposite flag: isAecDisable true
  // passes false.
  return d->adjustMicrophoneAEC(!p.isAecDisable);
}

bool JRRoomsProfilesHelper::updateHRR(const JRRoomsProfilesItem& p) {
  JPRoomDeviceHelper* d = devices();
  if (!d) return false;
  if (d->isMicrophoneHRREnabled() == p.isHrrEnable) return true;
  const bool ok = d->adjustMicrophoneHRR(p.isHrrEnable);
  // The host hears of the result when a change was attempted; a setting already right returns
  // above without a report.
  host_.responseAdjustMediaDevice(ok);
  return ok;
}

// --- Issues ---

void JRRoomsProfilesHelper::updateSelectedRoomProfileWarning(int32_t type) {
  // Checks selected profiles against the device in use, which is stricter than being plugged in.
  // If the profile names "b" and "a" is in use, the type is added to its issues; once "b" is in
  // use, it is taken out. No device in use counts as an issue too.
  JPRoomDeviceHelper* d = devices();
  if (!current_ || !list_ || !d) return;
  const std::string inUse = (type == kMicrophone ? d->getSelectedMicrophoneID()
                             : type == kSpeaker  ? d->getSelectedSpeakerID()
                                                 : d->getSelectedCameraID())
                                .value_or("");
  for (const auto& item : *list_) {
    if (!item->isValid() || !item->selected) continue;
    const bool issue = inUse.empty() || inUse != settingIdOf(settingOf(*item, type));
    // Testing hasIssue first keeps each type at most once in the list and raises changed_ just for
    // real changes.
    if (issue && !item->hasIssue(type)) {
      item->issueList.push_back(type);
      changed_ = true;
    } else if (!issue && item->hasIssue(type)) {
      std::erase(item->issueList, type);
      changed_ = true;
    }
  }
}

// Applies two rules. An unselected profile has an issue when its device is not listed; a selected
// one also has an issue when its device is listed but not in use. Invalid profiles are passed over
// and keep the issues they had.
void JRRoomsProfilesHelper::updateRoomProfileWarning(int32_t type) {
  JPRoomDeviceHelper* d = devices();
  if (!list_ || list_->empty() || !d) return;
  const auto ids = type == kMicrophone ? d->getMicrophoneIDList()
                   : type == kSpeaker  ? d->getSpeakerIDList()
                                       : d->getCameraIDList();
  for (const auto& item : *list_) {
    if (!item->isValid()) continue;
    const bool present = contains(ids, settingIdOf(settingOf(*item, type)));
    if (!present) {
      if (!item->hasIssue(type)) {
        item->issueList.push_back(type);
        changed_ = true;
      }
      continue;
    }
    // A selected profile is left to the check below. Clearing its issue here because the device is
    // listed would have that check add it again when another device is in use, raising changed_
    // for nothing.
    if (item->hasIssue(type) && !item->selected) {
      std::erase(item->issueList, type);
      changed_ = true;
    }
    if (item->selected) updateSelectedRoomProfileWarning(type);
  }
}

// For a change of the device in use: the device lists are taken as unchanged, so unselected
// profiles are not checked again.
void JRRoomsProfilesHelper::selectedRoomProfileError(int32_t type) {
  if (!list_ || list_->empty()) return;
  updateSelectedRoomProfileWarning(type);
  notifyJRCRoomProfileUpdate();
}

void JRRoomsProfilesHelper::onDeviceListUpdate(int32_t type) {
  if (!list_ || list_->empty()) return;
  updateRoomProfileWarning(type);
  notifyJRCRoomProfileUpdate();
}

// --- Reports ---

void JRRoomsProfilesHelper::notifyJRCRoomProfileUpdate() {
  if (!changed_) return;
  host_.notifyRoomProfileList();
  // Cleared after the call, so isRoomProfileChanged() still answers true while the host makes its
  // report.
  changed_ = false;
}

void JRRoomsProfilesHelper::notifyWebRoomProfileUpdate(const std::string& profileID) {
  host_.updateDovaRoomsProfileInfos(profileID);
}

// --- Controllers ---

void JRRoomsProfilesHelper::updateSelectedRoomsProfileByJRC(const std::string& profileID,
                                                            const std::string& profileName) {
  if (list_) {
    auto it = std::find_if(list_->begin(), list_->end(),
                           [&](const auto& p) { return p->name == profileName && p->id == profileID; });
    if (it != list_->end()) {
      LOG_INFO_LINE << "[JRRoomsProfilesHelper updateSelectedRoomsProfileByJRC:profileName:] " << profileName;
      const JRRoomsProfilesItem profile = **it;
      updateCurrentProfile(profile, true, true);
    }
  }
  // Forced even when no profile matched, so the controller always gets the list back and sees
  // which selection really holds.
  changed_ = true;
  notifyJRCRoomProfileUpdate();
}

void JRRoomsProfilesHelper::onSelectedDeviceChanged(const std::string& id, const std::string& name,
                                                    const std::string& alias, int32_t type) {
  selectedRoomProfileError(type);
  if (!afterMeeting_) return;
  // A new object rather than an edit in place: the saved state may share its settings with a
  // profile of the list, and an edit would change that profile as well.
  auto setting = makeSetting(id, name, alias);
  if (type == kMicrophone) afterMeeting_->microphoneSetting = setting;
  if (type == kSpeaker) afterMeeting_->speakerSetting = setting;
  if (type == kCamera) afterMeeting_->cameraSetting = setting;
}

void JRRoomsProfilesHelper::onAECChanged(bool aecDisabled) {
  // Nothing is saved unless afterMeeting_ exists. While it does, what is changed in the room
  // updates the saved state, so the restore keeps the change instead of undoing it.
  if (afterMeeting_) afterMeeting_->isAecDisable = aecDisabled;
}

void JRRoomsProfilesHelper::onHRRChanged(bool hrrOn) {
  if (afterMeeting_) afterMeeting_->isHrrEnable = hrrOn;
}

void JRRoomsProfilesHelper::onMicVolumeChanged(float volume, bool persistent) {
  // A change that is not persistent is left out, so the restore returns to the last lasting
  // volume.
  if (persistent && afterMeeting_) afterMeeting_->microphoneVolume = volume;
}

void JRRoomsProfilesHelper::onSpeakerVolumeChanged(float volume, bool persistent) {
  if (persistent && afterMeeting_) afterMeeting_->speakerVolume = volume;
}

// --- Meetings and sign-in ---

void JRRoomsProfilesHelper::notifyOnConfReady() {
  JPRoomDeviceHelper* d = devices();
  if (!list_ || list_->empty() || !d) {
    LOG_INFO_LINE << "[JRRoomsProfilesHelper notifyOnConfReady] NO profile";
    // Without profiles nothing may be restored later, so a state left from an earlier meeting is
    // dropped.
    afterMeeting_.reset();
    return;
  }
  if (!afterMeeting_) afterMeeting_ = std::make_unique<JRRoomsProfilesItem>();
  // Taking the current profile's name and id lets the restore find it in the list and select it
  // again. The devices and volumes below come from the device manager instead: if the profile asks
  // for volume 0.5 and the room was turned to 0.8, 0.8 is saved.
  if (current_) {
    afterMeeting_->name = current_->name;
    afterMeeting_->id = current_->id;
    afterMeeting_->option = current_->option;
  } else {
    afterMeeting_->name = afterMeeting_->id = kPreMeetingProfile;
  }
  afterMeeting_->cameraSetting =
      makeSetting(d->getDefaultCameraID(), d->getDefaultCameraName(), d->getDefaultCameraAlias());
  afterMeeting_->speakerSetting = makeSetting(d->getDefaultSpeakerID(), d->getDefaultSpeakerName(), std::nullopt);
  afterMeeting_->microphoneSetting =
      makeSetting(d->getDefaultMicrophoneID(), d->getDefaultMicrophoneName(), std::nullopt);
  afterMeeting_->isAecDisable = d->isMicrophoneAECDisabled();
  afterMeeting_->isHrrEnable = d->isMicrophoneHRREnabled();
  afterMeeting_->speakerVolume = d->getSpeakerVolume();
  afterMeeting_->microphoneVolume = d->getMicVolume();
}

void JRRoomsProfilesHelper::notifyOnConfLeave() { LOG_INFO_LINE << "[JRRoomsProfilesHelper notifyOnConfLeave]"; }

void JRRoomsProfilesHelper::onConfInstanceDidCreated() {
  // A repeated notification starts the wait again: two of them 0.4 seconds apart give one restore,
  // a second after the later one.
  restore_.cancel();
  restore_ = platform::mainQueue().scheduleAfter(kRestoreDelay, [this] { delayCheckDevicesAfterMeeting(); });
}

void JRRoomsProfilesHelper::delayCheckDevicesAfterMeeting() {
  changed_ = true;
  if (!afterMeeting_) {
    LOG_INFO_LINE << "[JRRoomsProfilesHelper delayCheckDevicesAfterMeeting] no pre-meeting profile";
    return;
  }
  // A copy, because updateCurrentProfile may write to afterMeeting_ while it still reads the
  // profile it was given.
  const JRRoomsProfilesItem saved = *afterMeeting_;
  updateCurrentProfile(saved, false, true);
  notifyJRCRoomProfileUpdate();
  // Dropped last, so the restore happens once and later device changes outside a meeting are not
  // recorded.
  afterMeeting_.reset();
}

void JRRoomsProfilesHelper::onDovaBoxLoginFinshed() {
  LOG_INFO_LINE << "[JRRoomsProfilesHelper onDovaBoxLoginFinshed]";
}

void JRRoomsProfilesHelper::onDovaBoxLogoutFinshed() {
  // With no list, the issue checks and device-list updates return at once until the next push. The
  // saved meeting state is not touched here.
  list_.reset();
  current_.reset();
}

}  // namespace room
