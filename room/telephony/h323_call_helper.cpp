/*
 * Keeps dial-out requests until a meeting is in progress, then passes them to the dialler as
 * device records. Two lists hold what waits: plain names, looked up in the meeting's device list
 * when they are sent, and typed-in rooms, turned into devices as soon as they arrive. onConfReady
 * reads the device list that both lookups use and schedules the hand-over, so it has to come
 * before names can match. Handing a list over empties it, and so does the end of the conference.
 * Cancelling works on the waiting typed-in rooms first and then, in a meeting, on the dialler.
 */
#include "room/telephony/h323_call_helper.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/delayed_calls.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/objects/room_callout_device.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/log_helper.h"
#include "room/core/string_extensions.h"
#include "room/telephony/h323_callout_action_helper.h"
#include "room/telephony/h323_manual_callout_item.h"
#include "room/telephony/room_address_check.h"
#include "room/telephony/telephony_host.h"

namespace {

// The waiting rooms are invited this long after the conference's room devices are ready.
constexpr auto kInviteDelay = std::chrono::milliseconds(500);
// Names the delayed invitation so that onConfReady can replace a pending one; scheduling and
// cancelling must use the same key.
constexpr const char* kInviteAfterConfReady = "inviteRoomsAfterConfReady";
// The protocols a typed-in room may ask for: 0 none, 1 H.323, 2 SIP, 3 both.
constexpr int32_t kMaxDeviceType = 3;
// Goes into records built from a typed address; a room system of the meeting keeps the encryption
// value of its own record.
constexpr int32_t kEncryptAuto = 2;

}  // namespace

JMPH323CallHelper::JMPH323CallHelper(room::JRTelephonyHost& host)
    : host_(host), calloutHelper_(std::make_unique<JMPH323CalloutActionHelper>(host)) {}

JMPH323CallHelper::~JMPH323CallHelper() { cleanup(); }

void JMPH323CallHelper::cleanup() {
  // The delayed invitation captures this object, so it has to be cancelled before the object goes.
  platform::DelayedCalls::shared().cancelPrevious(this);
  if (calloutHelper_) {
    calloutHelper_->cleanup();
    // From here on the dialler is null, which is why its users test the pointer; a second run,
    // from the destructor, skips this block.
    calloutHelper_.reset();
  }
  rooms4Invitation_.clear();
  roomDevices4Meeting_.reset();
  manualRooms4Invitation_.clear();
}

void JMPH323CallHelper::onConfReady() {
  JPLogHelperImp::infoLog("[JMPH323CallHelper onConfReady]");
  JPMeetingHelperAdapter* meetings = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance();
  // Without an adapter there is no list, and every name lookup then finds nothing.
  roomDevices4Meeting_ = meetings ? meetings->getRoomDevicesForCurrentMeeting() : std::nullopt;
  auto& delayed = platform::DelayedCalls::shared();
  // A second ready event restarts the 0.5 s wait instead of adding a second invitation.
  delayed.cancelPrevious(this, kInviteAfterConfReady);
  delayed.perform(this, kInviteAfterConfReady, kInviteDelay, [this] { inviteRoomsAfterConfReady(); });
}

// When named rooms start a call, the typed-in ones that follow join the dialler's waiting list. If
// the conference ended during the delay, onConfLeave has already emptied both lists.
void JMPH323CallHelper::inviteRoomsAfterConfReady() {
  inviteNamedRooms();
  inviteManualRooms();
}

void JMPH323CallHelper::onConfLeave() {
  JPLogHelperImp::infoLog("[JMPH323CallHelper onConfLeave]");
  rooms4Invitation_.clear();
  manualRooms4Invitation_.clear();
  if (calloutHelper_) calloutHelper_->onConLeave();
}

const std::optional<std::vector<JMPH323CallHelper::Device>>& JMPH323CallHelper::getMeetingH323RoomDevices() const {
  JPLogHelperImp::infoLogWithInt(
      "[JMPH323CallHelper getMeetingH323RoomDevices], count = ",
      roomDevices4Meeting_ ? static_cast<int64_t>(roomDevices4Meeting_->size()) : static_cast<int64_t>(0));
  return roomDevices4Meeting_;
}

// Returns the list's own record, not a copy, so a caller that changes the device must copy it
// first, as devicesOf does.
JMPH323CallHelper::Device JMPH323CallHelper::meetingDeviceNamed(const std::string& name) const {
  if (name.empty() || !roomDevices4Meeting_) return nullptr;
  for (const auto& device : *roomDevices4Meeting_) {
    if (device && device->name && room::text::isEqualToStringIgnoreCase(*device->name, name)) return device;
  }
  return nullptr;
}

// ---- Rooms of the meeting, by name ----

void JMPH323CallHelper::onH323RoomInvited(const std::vector<std::string>& rooms) {
  // A new request replaces names that still wait; it does not add to them.
  rooms4Invitation_ = rooms;
  if (host_.isMeetingInProgress()) inviteNamedRooms();
}

void JMPH323CallHelper::inviteNamedRooms() {
  JPLogHelperImp::infoLogWithInt("[JMPH323CallHelper inviteRooms], roomsCount4Invite = ",
                                 static_cast<int64_t>(rooms4Invitation_.size()));
  if (rooms4Invitation_.empty()) return;
  std::vector<Device> devices;
  for (const auto& name : rooms4Invitation_) {
    if (Device device = meetingDeviceNamed(name)) devices.push_back(std::move(device));
  }
  // Names the meeting does not list are dropped; the controller was already answered.
  if (calloutHelper_) calloutHelper_->onInviteRooms(devices);
  rooms4Invitation_.clear();
}

// ---- Typed-in rooms ----

std::vector<JMPH323CallHelper::Device> JMPH323CallHelper::devicesOf(
    const std::vector<JMRH323ManualCalloutItem>& items) const {
  std::vector<Device> devices;
  for (const auto& item : items) {
    if (!item.manualName || item.manualName->empty()) continue;
    // A room system of the meeting is dialled with its own name, address and encryption; the meeting's
    // list keeps its own copy.
    if (Device known = meetingDeviceNamed(*item.manualName)) {
      auto device = std::make_shared<JMRoomCalloutDevice>(*known);
      // The flag lets a later cancellation match this call and makes the dialler report its
      // statuses to the host.
      device->isManual = true;
      devices.push_back(std::move(device));
      continue;
    }
    // Reached only by text that names no device of the meeting; types 0 to 3 pass, while -1 or 4
    // is refused even with a valid address.
    if (!room::telephony::isValidTypedRoomAddress(*item.manualName) || item.type < 0 || item.type > kMaxDeviceType) {
      JPLogHelperImp::infoLogWithInt(
          "[JMPH323CallHelper onInviteManualH323Rooms:isCancel:] refused a typed-in room: not a valid address or "
          "type, length = ",
          static_cast<int64_t>(item.manualName->size()));
      continue;
    }
    auto device = std::make_shared<JMRoomCalloutDevice>();
    // The text is stored as the address and the name stays unset, so a later cancellation finds
    // this entry by its address.
    device->ip = item.manualName;
    device->type = item.type;
    device->encrypt = kEncryptAuto;
    device->isManual = true;
    devices.push_back(std::move(device));
  }
  return devices;
}

// True means the rooms were handed over or still wait for a meeting; false means there was a
// meeting but nothing to dial.
bool JMPH323CallHelper::inviteManualRooms() {
  const bool inMeeting = host_.isMeetingInProgress();
  JPLogHelperImp::infoLogWithBOOL("[JMPH323CallHelper inviteManualRooms], isMeetingInProgress = ", inMeeting);
  if (!inMeeting) return true;  // they wait for the conference
  if (manualRooms4Invitation_.empty()) {
    JPLogHelperImp::infoLog("[JMPH323CallHelper inviteManualRooms] No valid manual rooms!");
    return false;
  }
  if (calloutHelper_) calloutHelper_->onInviteRooms(manualRooms4Invitation_);
  // Emptied after the hand-over so that a later onConfReady does not dial the same rooms again.
  manualRooms4Invitation_.clear();
  host_.notifyStart3rdPartyCallByController();
  return true;
}

bool JMPH323CallHelper::onInviteManualH323Rooms(const std::vector<JMRH323ManualCalloutItem>& items, bool isCancel) {
  JPLogHelperImp::infoLogWithInt("[JMPH323CallHelper onInviteManualH323Rooms:isCancel:], count = ",
                                 static_cast<int64_t>(items.size()));
  std::vector<Device> devices = devicesOf(items);
  // Applies to invitations and cancellations alike: when each item was empty or refused, the
  // caller gets false and nothing changes.
  if (devices.empty()) return false;
  if (!isCancel) {
    manualRooms4Invitation_ = std::move(devices);
    return inviteManualRooms();
  }
  // Each cancelled device removes one waiting entry, the first that matches: with A, A, B waiting,
  // cancelling A once leaves A, B.
  for (const auto& device : devices) {
    auto it = std::find_if(manualRooms4Invitation_.begin(), manualRooms4Invitation_.end(), [&](const Device& waiting) {
      return waiting && JMPH323CalloutActionHelper::isSameManualRoom(*waiting, *device);
    });
    if (it != manualRooms4Invitation_.end()) manualRooms4Invitation_.erase(it);
  }
  // Rooms already handed over are known to the dialler alone, so it gets the whole cancel list
  // too. The result is true even when nothing matched.
  if (host_.isMeetingInProgress() && calloutHelper_) calloutHelper_->onCancelManualCalls(devices);
  return true;
}
