#pragma once

#include "room/meetings/conference_events_host.h"

class JMRoomControlHelper;

// What the room delegate, the waiting-for-the-host object and the loader's conference failure
// reporter need of the room, answered from the hub's objects at the moment of each call. One instance
// serves the process; it answers through the hub that the shared meetings host holds, so the loader's
// reporter, which outlives the hub at shut-down, then meets a room without objects.
//
// Each call goes to its object: the controller link (its device object's conference hooks, room
// data and composer, the screen saver), the speakerphone bridge, the HDMI capture helper, the room
// phone, remote management, messaging, the automatic meeting starter, the main television's meeting
// list and the touch window's failure view; while the object is absent it answers what a missing
// object answers.
class JMRoomConferenceEventsHost final : public room::JRConferenceEventsHost {
 public:
  static JMRoomConferenceEventsHost& shared();

  void deviceNotifyOnConfReady() override;
  void deviceNotifyOnConfLeave() override;
  void notifyPTGenericSettings() override;
  void notifyMeetingErrorInfo(int32_t code, const std::string& text) override;
  void notifyMeetingEndInfo(int32_t reason, const std::optional<std::string>& text) override;
  void disableScreenSaver() override;
  void enableScreenSaver() override;
  void roomDataNotifyOnConfLeave() override;
  void setDeviceCallState(int32_t state) override;
  void muteCallControlDevice(bool mute) override;
  void hdmiNotifyOnConfLeave() override;
  bool isInSIPCall() const override;
  void hideSelfVideoForMeeting(bool hide) override;
  bool isJRDigitalSignageOnly() const override;
  void imUINotifyOnConfLeave() override;
  void autoLauncherNotifyOnConfLeave() override;
  void showMeetingListView(bool show) override;
  void showTouchMeetingFailure(int32_t errorCode, int32_t maxParticipantCount, int32_t errorNumber) override;

 private:
  JMRoomControlHelper* hub() const;
};
