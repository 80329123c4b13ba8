/*
 * Works through room devices as a queue with one call at a time. A device moves from the waiting
 * list to the current batch and from there to roomIsCalling_, which marks the dialler as busy. The
 * engine's status notifications drive it: a status that ends the call clears the mark and takes
 * the next device of the batch, and an exhausted batch schedules a delayed look at the waiting
 * list. Cancelling searches the same three places in the order call, batch, waiting list.
 */
#include "room/telephony/h323_callout_action_helper.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/objects/room_callout_device.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/log_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"
#include "room/telephony/telephony_host.h"
#include "room/usage/usage_event_center.h"

namespace {

// The engine's status of a call still being set up; any other ends the call.
constexpr int32_t kCallSettingUp = 1;
// Devices that waited follow this long after the current batch is exhausted.
constexpr auto kWaitingDelay = std::chrono::milliseconds(500);
// Key of the delayed check, shared by its cancelling and its scheduling so that one check at most
// is pending.
constexpr const char* kCheckWaitingList = "checkWaitingList";

// May be null, so each caller tests the result before using it.
JPMeetingHelperAdapter* meetingAdapter() { return JPPTAppInterfaceAdapter::sharedMeetingHelperInstance(); }

// Removes the first manual entry of the list that matches; whether one was removed.
bool removeFirstMatch(std::vector<JMPH323CalloutActionHelper::Device>& list, const JMRoomCalloutDevice& wanted) {
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const auto& d) { return d && JMPH323CalloutActionHelper::isSameManualRoom(*d, wanted); });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

// Only the listed entry has to be manual; the flag of the wanted device is not looked at. Address
// and name are compared exactly, including case.
bool JMPH323CalloutActionHelper::isSameManualRoom(const JMRoomCalloutDevice& entry, const JMRoomCalloutDevice& wanted) {
  if (!entry.isManual) return false;
  // The test for a non-empty value matters because two unset optionals compare equal: without it,
  // two devices that both lack an address would count as the same room.
  const bool sameIp = wanted.ip && !wanted.ip->empty() && entry.ip == wanted.ip;
  const bool sameName = wanted.name && !wanted.name->empty() && entry.name == wanted.name;
  return sameIp || sameName;
}

JMPH323CalloutActionHelper::JMPH323CalloutActionHelper(room::JRTelephonyHost& host) : host_(host) {
  auto& center = platform::NotificationCenter::defaultCenter();
  // Both handlers capture this object, so cleanup() must remove the observer before the object is
  // destroyed.
  center.addObserver(this, kNoti_H323CalloutStatusChanged,
                     [this](const platform::Notification& n) { onH323CalloutStatusChanged(n); });
  center.addObserver(this, kNoti_H323CalloutUserInfo,
                     [this](const platform::Notification& n) { onH323CalloutUserInfo(n); });
}

JMPH323CalloutActionHelper::~JMPH323CalloutActionHelper() { cleanup(); }

void JMPH323CalloutActionHelper::cleanup() {
  // Notifications and the delayed check are stopped first, so neither can start a call from the
  // state cleared below.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::DelayedCalls::shared().cancelPrevious(this);
  inProcessRooms_.reset();
  waitingRooms_.clear();
  roomIsCalling_.reset();
}

void JMPH323CalloutActionHelper::onInviteRooms(const std::vector<Device>& devices) {
  JPLogHelperImp::infoLogWithInt("[JMPH323CalloutActionHelper onInviteRooms:], count = ",
                                 static_cast<int64_t>(devices.size()));
  if (devices.empty()) return;
  // A call in progress decides between waiting and dialling; new devices go to the end of the
  // waiting list, which keeps the order of the requests.
  if (roomIsCalling_) {
    waitingRooms_.insert(waitingRooms_.end(), devices.begin(), devices.end());
    return;
  }
  // The end of a call dials the next entry at once, so with no call in progress the old batch is
  // used up and can be replaced.
  inProcessRooms_ = devices;
  checkInProcessList();
}

void JMPH323CalloutActionHelper::checkInProcessList() {
  if (!inProcessRooms_ || inProcessRooms_->empty()) {
    // Several calls may end with an empty batch before the delay is over; cancelling first leaves
    // a single check, counted from the latest.
    platform::DelayedCalls::shared().cancelPrevious(this, kCheckWaitingList);
    platform::DelayedCalls::shared().perform(this, kCheckWaitingList, kWaitingDelay, [this] { checkWaitingList(); });
    return;
  }
  // Taken off the batch before it is dialled, so a device being called is found in roomIsCalling_
  // and not a second time in the batch.
  Device next = inProcessRooms_->front();
  inProcessRooms_->erase(inProcessRooms_->begin());
  callRoomDevice(next);
}

void JMPH323CalloutActionHelper::checkWaitingList() {
  if (waitingRooms_.empty()) {
    JPLogHelperImp::infoLog("[JMPH323CalloutActionHelper checkWaitingList], no waiting rooms, take it easy~~~");
    return;
  }
  // A batch invited while this check was pending is being called: the waiting devices follow it
  // (its call's end checks again) rather than replace it, and no second call starts beside it.
  if (roomIsCalling_) return;
  // The batch is unset before the first invitation and after the end of a meeting, so it is
  // created here before the waiting devices are added.
  if (!inProcessRooms_) inProcessRooms_.emplace();
  inProcessRooms_->insert(inProcessRooms_->end(), waitingRooms_.begin(), waitingRooms_.end());
  waitingRooms_.clear();
  checkInProcessList();
}

void JMPH323CalloutActionHelper::callRoomDevice(const Device& device) {
  // An empty entry is skipped by moving on to the next one; it must not become roomIsCalling_,
  // because null there means that no call is in progress.
  if (!device) return checkInProcessList();
  char line[1024];
  std::snprintf(line, sizeof line,
                "[JMPH323CalloutActionHelper callRoomDevice:], name = %s, ip = %s, e164 = %s, type = %d, "
                "encrypt = %d, isManual = %d",
                device->name.value_or("(null)").c_str(), device->ip.value_or("(null)").c_str(),
                device->e164num.value_or("(null)").c_str(), device->type, device->encrypt, device->isManual ? 1 : 0);
  JPLogHelperImp::infoLog(line);
  JPMeetingHelperAdapter* meetings = meetingAdapter();
  const bool ok = meetings && meetings->callRoomDevice(device.get());
  JPLogHelperImp::infoLogWithBOOL("[JMPH323CalloutActionHelper callRoomDevice:], result = ", ok);
  // A refused call still counts as being called until its status, a cancellation or the meeting's
  // end.
  roomIsCalling_ = device;
  // Reported for each device tried, whatever the engine answered.
  room::JRUsageEventCenter::shareInstance()->transpondInviteRoomSystem(device->ip.value_or(""),
                                                                       device->e164num.value_or(""));
}

void JMPH323CalloutActionHelper::onH323CalloutStatusChanged(const platform::Notification& notification) {
  const auto status = static_cast<int32_t>(JPPTSinkEventHandler::parseNotify(notification).asInt());
  char line[128];
  std::snprintf(line, sizeof line, "[JMPH323CalloutActionHelper h323CalloutStatusChanged], status:%d", status);
  JPLogHelperImp::infoLog(line);
  // Has to come before the reset below, because whether the call is manual is read from the device
  // still being called.
  if (roomIsCalling_ && roomIsCalling_->isManual) host_.notifyH323CalloutStatus(status);
  // Status 1 leaves the call as it is. Another status, 0 for instance, frees the dialler and
  // starts the next device, or schedules the check of the waiting list when the batch is empty.
  if (status != kCallSettingUp) {
    roomIsCalling_.reset();
    checkInProcessList();
  }
}

void JMPH323CalloutActionHelper::onH323CalloutUserInfo(const platform::Notification& notification) {
  const auto userId =
      static_cast<uint32_t>(platform::valueFor(notification.userInfo, kParam_H323CalloutUserInfo_UserID).asInt());
  const std::string userName =
      platform::valueFor(notification.userInfo, kParam_H323CalloutUserInfo_UserName).asString();
  char line[512];
  // The buffer limits what is logged: a long name is cut in the log line, while the host gets the
  // full name.
  std::snprintf(line, sizeof line, "-[JMPH323CalloutActionHelper onH323CalloutUserInfo:] userID = %d, userName = %s",
                static_cast<int>(userId), userName.c_str());
  JPLogHelperImp::infoLog(line);
  host_.notifyH323CalloutUserInfo(userId, userName);
}

void JMPH323CalloutActionHelper::onCancelManualCalls(const std::vector<Device>& devices) {
  for (const auto& device : devices) {
    if (!device) continue;
    if (roomIsCalling_ && isSameManualRoom(*roomIsCalling_, *device)) {
      if (JPMeetingHelperAdapter* meetings = meetingAdapter()) meetings->cancelCallRoomDevice();
      roomIsCalling_.reset();
      // Dialling the next device here means later entries of the cancel list are compared with the
      // new call. With A being called, B and C in the batch and A, B to cancel: A is cancelled and
      // B dialled, then B is cancelled and C dialled.
      checkInProcessList();
      continue;
    }
    // One wanted device removes one entry, so the waiting list is searched only when the batch had
    // no match.
    if (inProcessRooms_ && removeFirstMatch(*inProcessRooms_, *device)) continue;
    removeFirstMatch(waitingRooms_, *device);
  }
}

void JMPH323CalloutActionHelper::onConLeave() {
  JPLogHelperImp::infoLog("[JMPH323CalloutActionHelper onConLeave]");
  // A waiting-list check that is already scheduled still runs, but finds the list empty and stops
  // there.
  inProcessRooms_.reset();
  roomIsCalling_.reset();
  waitingRooms_.clear();
}
