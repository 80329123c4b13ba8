/*
 * Translates the numeric codes and flags that room features report into named logging calls on a
 * JRUsageTrackingHelper. Every method reaches that helper through facade(), and those that depend
 * on the current meeting or the room mode also query the helper's host first. When such a method
 * finds no host, it logs nothing. Codes without a case end in an empty default branch, so a new
 * code stays unlogged until a case is added, and paired events such as share start and end need
 * one in both switches.
 */
#include "room/usage/usage_event_center.h"

#include <chrono>
#include <vector>

#include "platform/foundation/clock.h"
#include "room/usage/usage_host.h"
#include "room/usage/usage_time.h"
#include "room/usage/usage_tracking_helper.h"

namespace room {

namespace {

// Telephone event codes that mean the call being made dropped: 4, 5, 7, 9, 13, 14, 15 and 16.
constexpr uint32_t kDroppedCallCodes = 0x1E2B0;
// Bit n of the mask above stands for code n, so the highest code is also the highest set bit, and
// a shift by an accepted code stays inside 32 bits.
constexpr int32_t kLastTelephoneCode = 16;
// Settings operations that are logged at all: 0 to 13.
constexpr uint32_t kLastSettingOperation = 13;
// A call-out this close to the next automatic start is that automatic start.
constexpr double kAutoStartWindowSeconds = 5.0;

// Calling back() on an empty vector is undefined, so an empty list gives an empty string instead.
std::string lastOf(const std::vector<std::string>& list) { return list.empty() ? std::string() : list.back(); }

using room::usage::secondsSinceEpoch;

}  // namespace

JRUsageEventCenter* JRUsageEventCenter::shareInstance() {
  // Built with a null facade_, so the shared helper is looked up at each call. The static is a
  // pointer, so no destructor of the centre runs at exit.
  static auto* center = new JRUsageEventCenter();
  return center;
}

JRUsageTrackingHelper& JRUsageEventCenter::facade() const {
  return facade_ ? *facade_ : *JRUsageTrackingHelper::sharedInstance();
}

void JRUsageEventCenter::notifyOnConfReady() { facade().LogConfReady(); }

void JRUsageEventCenter::notifyOnConfLeave() { facade().LogConfEnd(); }

void JRUsageEventCenter::transpondSharingStartEvent(int32_t shareType) {
  switch (shareType) {
    case 1:
      facade().LogDirectShareStart();
      break;
    case 2:
      facade().LogAirplayStart();
      break;
    case 3:
      facade().LogHDMIStart();
      break;
    case 4:
      facade().LogShareCameraStart();
      break;
    default:
      break;
  }
}

void JRUsageEventCenter::transpondSharingEndEvent(int32_t shareType) {
  switch (shareType) {
    case 1:
      facade().LogDirectShareEnd();
      break;
    case 2:
      facade().LogAirplayEnd();
      break;
    case 3:
      facade().LogHDMIEnd();
      break;
    case 4:
      facade().LogShareCameraEnd();
      break;
    default:
      break;
  }
}

void JRUsageEventCenter::transpondSettingEvent(int32_t trigger, int32_t operation, int32_t deviceType,
                                               const std::string& /*deviceID*/, const std::string& deviceName,
                                               const std::string& /*deviceAliasName*/, float volume, bool isAECDisabled,
                                               bool /*isAGCDisabled*/, bool hrrEnabled, int32_t /*multiMicCount*/,
                                               const std::string& /*deviceDisplayName*/) {
  // The unsigned test puts negative operations outside as well.
  if (static_cast<uint32_t>(operation) > kLastSettingOperation) return;
  JRUsageTrackingHelper& usage = facade();
  switch (operation) {
    // Only device types 0 and 1 have a volume or a test event, so operations 0 and 3 log nothing
    // for a camera (type 2), while operation 1 accepts all three.
    case 0:
      if (deviceType == 0) usage.LogSetMicrophoneVolume(volume, trigger);
      if (deviceType == 1) usage.LogSetSpeakerVolume(volume, trigger);
      break;
    case 1:
      if (deviceType == 0) usage.LogSelectOtherMicrophone(deviceName, trigger);
      if (deviceType == 1) usage.LogSelectOtherSpeakerDevice(deviceName, trigger);
      if (deviceType == 2) usage.LogSelectOtherCamera(deviceName, trigger);
      break;
    case 2:
      // This flag already says "off" and goes through unchanged, whereas operation 7 receives an
      // "enabled" flag and has to negate it.
      usage.LogSoftwareAudioProcessingONOFF(isAECDisabled, trigger);
      break;
    case 3:
      if (deviceType == 0) usage.LogTestMicrophoneDevice();
      if (deviceType == 1) usage.LogTestSpeakerDevice();
      break;
    case 7:
      // The event records whether the reduction is off.
      usage.LogReduceExcessiveSoundReverberationONOFF(!hrrEnabled, trigger);
      break;
    case 9:
      usage.LogStartMicRecordingTest();
      break;
    case 10:
      usage.LogStopMicRecordingTest();
      break;
    case 13:
      usage.LogSetCameraDisplayName(deviceName, trigger);
      break;
    // Operations 4, 5, 6, 8, 11 and 12 pass the range test above but have no event, so they end
    // here.
    default:
      break;
  }
}

void JRUsageEventCenter::transpondMeetingAlertEvent(const std::string& title, const std::string& startTime,
                                                    bool isInMeeting) {
  if (isInMeeting) {
    facade().LogMeetingAlertDisplayInMeeting(title, startTime);
  } else {
    facade().LogMeetingAlertDisplayPreMeeting(title, startTime);
  }
}

void JRUsageEventCenter::transpondWallViewSytleUpdatedEvent(int32_t style) {
  switch (style) {
    case 0:
      facade().LogUpdateWallViewGallery();
      break;
    case 1:
      facade().LogUpdateWallViewSpeaker();
      break;
    case 2:
      facade().LogUpdateWallViewThumbnail();
      break;
    case 3:
      facade().LogUpdateWallViewShareContentOnly();
      break;
    default:
      break;
  }
}

void JRUsageEventCenter::transpondDeviceConnectEvent(int32_t controllerKind) {
  switch (controllerKind) {
    case 1:
      facade().LogJRCLogin();
      break;
    case 2:
      facade().LogJRPLogIn();
      break;
    case 3:
      facade().LogJRALogIn();
      break;
    default:
      break;
  }
}

void JRUsageEventCenter::transpondDeviceDisconnectEvent(int32_t controllerKind) {
  switch (controllerKind) {
    case 1:
      facade().LogJRCLogout();
      break;
    case 2:
      facade().LogJRPLogOut();
      break;
    case 3:
      facade().LogJRALogOut();
      break;
    default:
      break;
  }
}

void JRUsageEventCenter::transpondPSTNEvent(int32_t code) {
  // This test must precede the shift below: shifting by a negative count, or by 32 or more, is
  // undefined.
  if (code < 1 || code > kLastTelephoneCode) return;
  JRUsageTrackingHelper& usage = facade();
  JRUsageTrackingHost* host = usage.host();
  if (!host) return;
  const std::vector<std::string> calling = host->numbersInCalling();
  if (calling.empty()) return;
  // Code 7 gives 1 << 7 = 0x80, which is set in 0x1E2B0, so it counts as a drop; code 6 gives
  // 0x40, which is not set, so it logs nothing.
  if ((kDroppedCallCodes & (1u << code)) == 0) return;
  // With several numbers being called, the last one in the list is reported as the dropped one.
  usage.LogPSTNDropped(calling.back(), code);
}

void JRUsageEventCenter::transpondUserLeftEvent(const std::string& name) {
  JRUsageTrackingHelper& usage = facade();
  JRUsageTrackingHost* host = usage.host();
  // The participant's name takes the place of the number, and code 0 lies outside the telephone
  // codes 1 to 16, so these drops can be told from those of transpondPSTNEvent.
  if (host && host->isPSTNCalloutMeeting()) usage.LogPSTNDropped(name, 0);
}

void JRUsageEventCenter::transpondLeaveMeetingEvent(bool isEndMeeting, int32_t trigger) {
  JRUsageTrackingHelper& usage = facade();
  JRUsageTrackingHost* host = usage.host();
  if (!host) return;
  // A phone call-out meeting is reported as a hang-up, and isEndMeeting is then not recorded.
  if (host->isPSTNCalloutMeeting()) {
    // With nothing left to call the hang-up carries an empty number.
    usage.LogPSTNHangUp(lastOf(host->numbersToCallOut()), trigger);
  } else {
    usage.LogLeaveMeeting(isEndMeeting, trigger);
  }
}

void JRUsageEventCenter::transpondInviteRoomSystem(const std::string& address, const std::string& e164Number) {
  // If both texts are empty, the invitation is still logged, with an empty address.
  facade().LogInviteByRoomSystem(!address.empty() ? address : e164Number);
}

void JRUsageEventCenter::transpondLoginDovaRooms(bool isGoogle) {
  JRUsageTrackingHelper& usage = facade();
  JRUsageTrackingHost* host = usage.host();
  if (!host) return;
  // The login event needs this flag from the host, so without a host no login is logged; the token
  // login below needs no host.
  const bool joinOnly = host->isJoinOnlyMode();
  if (isGoogle) {
    usage.LogJRLoginWithGoogle(joinOnly);
  } else {
    usage.LogJRLoginWithEmail(joinOnly);
  }
}

void JRUsageEventCenter::transpondLoginDovaRoomsWithToken(bool isGoogleToken, bool isAuto) {
  if (isAuto) {
    facade().LogJRAutoLogin(isGoogleToken);
  } else {
    facade().LogJRLoginWithJRCToken(isGoogleToken);
  }
}

void JRUsageEventCenter::transpondJRLogOut(bool isManual, const std::string& reason) {
  if (isManual) {
    facade().LogJRManualLogout();
  } else {
    facade().LogJRDropped(reason);
  }
}

void JRUsageEventCenter::transpondCallOutEvent(const std::string& number, int32_t trigger) {
  JRUsageTrackingHelper& usage = facade();
  JRUsageTrackingHost* host = usage.host();
  if (!host) return;
  const std::optional<int32_t> serviceProvider = host->calendarMeetingServiceProvider();
  // No provider at all means a plain phone call-out. A provider of 0 is a different answer and
  // logs nothing, so the two must not be merged.
  if (!serviceProvider) {
    usage.LogPSTNCallOut(number, trigger);
    return;
  }
  if (*serviceProvider == 0) return;
  const bool autoEnd = host->isEnableAutoEndScheduleMeet();
  const bool checkIn = host->isUserEnableCheckIn();
  if (const auto start = host->nextAutoStartMeetingStartDate()) {
    // Positive after the planned start, negative before it. For a start at 10:00:00, a call at
    // 10:00:03 gives 3 and falls in the window, while one at 09:59:54 gives -6 and does not.
    const double seconds = secondsSinceEpoch(platform::clock().wallNow()) - secondsSinceEpoch(*start);
    // Both bounds are exclusive, so exactly 5 seconds counts as a start from the list, as does a
    // call inside the window when autoEnd is false.
    if (seconds > -kAutoStartWindowSeconds && seconds < kAutoStartWindowSeconds && autoEnd) {
      usage.LogStartThirdPartyMeetingByAutoStart(*serviceProvider, checkIn);
      return;
    }
  }
  usage.LogStartThirdPartyMeetingOnMeetingList(*serviceProvider, trigger, checkIn);
}

}  // namespace room
