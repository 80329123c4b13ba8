#pragma once

#include <cstdint>
#include <string>

namespace room {

class JRUsageTrackingHelper;

// The usage event centre: turns application events, as the room's features report them in their own
// codes (share type, wall-view style, controller kind, settings operation and device type, telephone
// event code), into the facade's usage events, or none. For telephone and meeting-exit events it
// asks the host whether the current meeting is a phone call-out meeting, and for call-outs it tells
// a started calendar meeting of another service from a phone call-out.
//
//   JRUsageEventCenter::shareInstance()->transpondSharingStartEvent(2);   // an AirPlay share began
//
// It keeps no state: each operation calls at most one facade operation, and the facade drops what
// cannot be sent. Codes outside their tables log nothing. Main thread only.
class JRUsageEventCenter {
 public:
  // The process-wide centre, created on first use and never freed; it calls the shared facade.
  static JRUsageEventCenter* shareInstance();

  // A centre that calls `facade`; null means the shared facade, fetched at each call (so that
  // creating the centre never creates the facade early).
  explicit JRUsageEventCenter(JRUsageTrackingHelper* facade = nullptr) : facade_(facade) {}

  void notifyOnConfReady();
  void notifyOnConfLeave();

  // Share types: 1 direct share, 2 AirPlay, 3 HDMI, 4 camera share.
  void transpondSharingStartEvent(int32_t shareType);
  void transpondSharingEndEvent(int32_t shareType);

  // A device setting. Operations: 0 volume, 1 select device, 2 audio processing, 3 device test,
  // 7 reverberation, 9 and 10 recording test start and stop, 13 camera display name; others log
  // nothing. Device types: 0 microphone, 1 speaker, 2 camera. The device id, alias name, AGC flag,
  // microphone count and display name are not sent.
  void transpondSettingEvent(int32_t trigger, int32_t operation, int32_t deviceType, const std::string& deviceID,
                             const std::string& deviceName, const std::string& deviceAliasName, float volume,
                             bool isAECDisabled, bool isAGCDisabled, bool hrrEnabled, int32_t multiMicCount,
                             const std::string& deviceDisplayName);

  void transpondMeetingAlertEvent(const std::string& title, const std::string& startTime, bool isInMeeting);

  // Wall-view styles: 0 gallery, 1 speaker, 2 thumbnail, 3 share content only.
  void transpondWallViewSytleUpdatedEvent(int32_t style);

  // Controller kinds (connection types): 1 the paired controller, 2 the scheduling panel, 3 the
  // automation controller.
  void transpondDeviceConnectEvent(int32_t controllerKind);
  void transpondDeviceDisconnectEvent(int32_t controllerKind);

  // A telephone event code 1 to 16; 4, 5, 7, 9, 13, 14, 15 and 16 mean the call being made dropped.
  void transpondPSTNEvent(int32_t code);
  // Someone left; in a phone call-out meeting that is a dropped phone call.
  void transpondUserLeftEvent(const std::string& name);
  void transpondLeaveMeetingEvent(bool isEndMeeting, int32_t trigger);
  // The address when there is one, else the E.164 number.
  void transpondInviteRoomSystem(const std::string& address, const std::string& e164Number);

  void transpondLoginDovaRooms(bool isGoogle);
  void transpondLoginDovaRoomsWithToken(bool isGoogleToken, bool isAuto);
  void transpondJRLogOut(bool isManual, const std::string& reason);

  // A call-out: a phone call-out, or the start of the calendar meeting of another service provider
  // (by automatic start when its start time is within 5 s of now and scheduled meetings end
  // automatically, otherwise from the meeting list).
  void transpondCallOutEvent(const std::string& number, int32_t trigger);

 private:
  JRUsageTrackingHelper& facade() const;

  JRUsageTrackingHelper* facade_;
};

}  // namespace room
