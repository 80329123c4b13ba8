#pragma once

#include "room/meetings/conference_events_host.h"

class JMRemoteControlHelper;
class JRExtentionHelper;
class JRHdmiDevicePluginHelper;
class JRSIPCallHelper;
class JRRemoteManagementHelper;
class JMIMUIHelper;
class JRMeetingAutoLauncher;
class JMRoomMainVideoController;
class JMTouchWindowController;

// What the conference-events host needs of the room: whether it shows signage only, and the objects
// the conference's events go to (the controller link, the speakerphone bridge, the HDMI capture
// monitor, the room phone, remote management, the IM UI helper, the automatic meeting starter, the
// main television window, the touch window). The room control hub is one; a test can give a small
// one of its own. Objects answer null while absent.
class JMRoomConferenceEventsContext {
 public:
  virtual bool isJRDigitalSignageOnly() const = 0;
  virtual JMRemoteControlHelper* remoteControlHelper() const = 0;
  virtual JRExtentionHelper* extentionHelper() const = 0;
  virtual JRHdmiDevicePluginHelper* hdmiPluginHelper() const = 0;
  virtual JRSIPCallHelper* sipCallHelper() const = 0;
  virtual JRRemoteManagementHelper* remoteManagementHelper() const = 0;
  virtual JMIMUIHelper* imUIHelper() const = 0;
  virtual JRMeetingAutoLauncher* meetingAutoLauncher() const = 0;
  virtual JMRoomMainVideoController* mainVideoController() const = 0;
  virtual JMTouchWindowController* touchController() const = 0;

 protected:
  ~JMRoomConferenceEventsContext() = default;
};

// What the room delegate, the waiting-for-the-host object and the loader's conference failure
// reporter need of the room, answered from its room (a context) at the moment of each call. One
// instance serves the process; the hub makes itself its room while it exists (with the meetings
// host's), so the loader's reporter, which outlives the hub at shut-down, then meets a room without
// objects.
//
// Each call goes to its object: the controller link (its device object's conference hooks, room
// data and composer, the screen saver), the speakerphone bridge, the HDMI capture helper, the room
// phone, remote management, messaging, the automatic meeting starter, the main television's meeting
// list and the touch window's failure view; while the object is absent it answers what a missing
// object answers.
class JMRoomConferenceEventsHost final : public room::JRConferenceEventsHost {
 public:
  static JMRoomConferenceEventsHost& shared();

  // The room whose objects answer (null: none).
  void setRoom(JMRoomConferenceEventsContext* room) { room_ = room; }
  JMRoomConferenceEventsContext* room() const { return room_; }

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
  void decideCodeView() override;
  void showTouchMeetingFailure(int32_t errorCode, int32_t maxParticipantCount, int32_t errorNumber) override;

 private:
  JMRoomConferenceEventsContext* room_ = nullptr;
};
