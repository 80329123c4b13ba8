/*
 * Carries out the room's work when a conference becomes ready or is left, as a fixed series of
 * host calls, and keeps two flags between them: the own-video option last applied and whether a
 * meeting is being rejoined. Both paths switch the stored sharing optimisation off; the leaving
 * path does so through resetMeetingOptions, which applies the own-video option as well. The
 * call-control device's call state is changed only when no phone call is in progress.
 */
#include "room/meetings/room_control_delegate.h"

#include "platform/commonkit/logging.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/meetings/conference_events_host.h"

namespace {

// The call-control device's call states.
constexpr int32_t kDeviceInCall = 1;
constexpr int32_t kDeviceIdle = 2;

}  // namespace

JMRoomControlDelegate::JMRoomControlDelegate(room::JRConferenceEventsHost& host) : host_(host) {
  LOG_INFO_LINE << "[JMRoomControlDelegate init]";
}

void JMRoomControlDelegate::cleanup() {
  LOG_INFO_LINE << "[JMRoomControlDelegate cleanup]";
  isHideMyLocalVideoEnable_ = false;
}

void JMRoomControlDelegate::notifyOnConfReady() {
  LOG_INFO_LINE << "-[JMRoomControlDelegate notifyOnConfReady] ";
  host_.deviceNotifyOnConfReady();
  disableOptimizeVideoSharing();
  // A conference that is ready ends any rejoining, so the flag falls here without a separate call.
  hasAutoReconnectingMeeting_ = false;
  // A phone call owns the call-control device while it lasts.
  if (!host_.isInSIPCall()) {
    LOG_INFO_LINE << "-[JMRoomControlDelegate notifyOnConfReady] not in a sip call";
    host_.setDeviceCallState(kDeviceInCall);
  }
  host_.disableScreenSaver();
}

void JMRoomControlDelegate::notifyOnConfLeave() {
  LOG_INFO_LINE << "[JMRoomControlDelegate notifyOnConfLeave]";
  host_.deviceNotifyOnConfLeave();
  resetMeetingOptions();
  if (!host_.isInSIPCall()) {
    LOG_INFO_LINE << "-[JMRoomControlDelegate notifyOnConfLeave] not in a sip call";
    // Unmutes before going idle, so that a mute from the meeting does not carry over.
    host_.muteCallControlDevice(false);
    host_.setDeviceCallState(kDeviceIdle);
  }
  host_.hdmiNotifyOnConfLeave();
  host_.enableScreenSaver();
  host_.imUINotifyOnConfLeave();
  host_.autoLauncherNotifyOnConfLeave();
  host_.roomDataNotifyOnConfLeave();
}

void JMRoomControlDelegate::disableOptimizeVideoSharing() {
  switchOffOptimizeVideoSharing();
  host_.notifyPTGenericSettings();
}

void JMRoomControlDelegate::resetMeetingOptions() {
  switchOffOptimizeVideoSharing();
  // The forced own-video option sends the controllers the generic settings, the optimisation's reset
  // in them: one notice for both changes.
  updateHideMyScreenVideoOption(true);
}

// Changes the setting without telling the controllers, which leaves each caller to send a single
// notice afterwards.
void JMRoomControlDelegate::switchOffOptimizeVideoSharing() {
  LOG_INFO_LINE << "[JMRoomControlDelegate disableOptimizeVideoSharing]";
  JPPTUtilHelper::sharedHelper()->enableOptimizeVideoSharing(false);
}

void JMRoomControlDelegate::updateHideMyScreenVideoOption(bool force) {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  const bool hide = profile && profile->isMyScreenVideoHidden();
  LOG_INFO_LINE << "-[JMRoomControlDelegate updateHideMyScreenVideoOption:], isHideSelfVideo=" << (hide ? 1 : 0);
  // Unforced, an unchanged value stops here. Forced, it goes to the host even when equal, as after
  // a meeting, where false may follow false.
  if (!force && hide == isHideMyLocalVideoEnable_) return;
  isHideMyLocalVideoEnable_ = hide;
  host_.hideSelfVideoForMeeting(hide);
}

void JMRoomControlDelegate::notifyHasAutoReconnectingMeeting(bool has) {
  LOG_INFO_LINE << "-[JMRoomControlDelegate notifyHasAutoReconnectingMeeting:], hasAutoReconnecting=" << (has ? 1 : 0);
  hasAutoReconnectingMeeting_ = has;
}
