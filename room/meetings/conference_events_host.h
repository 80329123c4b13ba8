#pragma once

// What the objects that react to conference events need of the rest of the room module.
//
// The room delegate (room_control_delegate.h), the waiting-for-the-host object
// (meeting_waiting_helper.h) and the conference failure and end reporter (mx_pt_ui_helper.h) reach
// the controller link, the devices, the room phone, remote management, messaging and the screens
// only through this interface. The room's assembly implements it and hands it to each of them:
//
//   class JMRoomConferenceEventsHost final : public room::JRConferenceEventsHost {
//     bool isInSIPCall() const override { ... the room phone ... }
//     ...
//   };
//   roomDelegate_ = std::make_unique<JMRoomControlDelegate>(conferenceEventsHost);
//
// A receiver that does not exist (yet, or any more) answers as a message to nil would: NO or
// nothing. Every call arrives on the main thread.

#include <cstdint>
#include <optional>
#include <string>

namespace room {

class JRConferenceEventsHost {
 public:
  virtual ~JRConferenceEventsHost() = default;

  // ---- The controller link ----
  // The device object of the link's utility object hears that a conference became ready / was left.
  virtual void deviceNotifyOnConfReady() = 0;
  virtual void deviceNotifyOnConfLeave() = 0;
  // The composer sends the generic settings to every verified controller.
  virtual void notifyPTGenericSettings() = 0;
  // The composer sends a meeting error text (room-level event 8) / a meeting end reason and its
  // text (room-level event 9) to every verified controller.
  virtual void notifyMeetingErrorInfo(int32_t code, const std::string& text) = 0;
  virtual void notifyMeetingEndInfo(int32_t reason, const std::optional<std::string>& text) = 0;
  // The controller-link owner keeps the screen saver off during a meeting.
  virtual void disableScreenSaver() = 0;
  virtual void enableScreenSaver() = 0;
  // The room data provider hears that the conference was left.
  virtual void roomDataNotifyOnConfLeave() = 0;

  // ---- Devices: the USB call-control device (extentionHelper) and the HDMI capture helper ----
  // 1 in a call, 2 idle.
  virtual void setDeviceCallState(int32_t state) = 0;
  virtual void muteCallControlDevice(bool mute) = 0;
  virtual void hdmiNotifyOnConfLeave() = 0;

  // ---- Telephony ----
  virtual bool isInSIPCall() const = 0;

  // ---- Room operations: web-portal remote management ----
  virtual void hideSelfVideoForMeeting(bool hide) = 0;
  // The room's web profile marks it as digital-signage only.
  virtual bool isJRDigitalSignageOnly() const = 0;

  // ---- Messaging and meetings ----
  virtual void imUINotifyOnConfLeave() = 0;
  virtual void autoLauncherNotifyOnConfLeave() = 0;

  // ---- Room screens ----
  // The main television window's meeting list view is asked to show (wantsToShow:).
  virtual void showMeetingListView(bool show) = 0;
  // The main television window decides its code view again (wantsToShow:): a wait empties the main
  // video, so its code shows there, and the wait's end fills it again.
  virtual void decideCodeView() = 0;
  // The touch window's warning view shows the failure of a meeting.
  virtual void showTouchMeetingFailure(int32_t errorCode, int32_t maxParticipantCount, int32_t errorNumber) = 0;
};

}  // namespace room
