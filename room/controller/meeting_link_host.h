#pragma once

// What the in-meeting half of the controller link needs of the rest of the room module: the room's
// own reactions to the meeting window's conference events (calendar, hub, peripherals, room phone,
// daemon, health report), the phone call-out queue's ringing, the camera's intelligent framing, the
// top banner and the in-meeting requests the room carries out itself. The room control hub implements it as part of the
// controller link's host (remote_control_host.h).
//
// Every operation is pure: the hub implements each one, so the compiler names any link it forgets.
// Everything runs on the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A room system typed on a controller for an in-meeting call-out: an address (or the name of a
// known room system) and the protocol (0 none, 1 H.323, 2 SIP, 3 both).
struct JRManualRoomSystem {
  std::string address;
  int32_t type = 0;
};

class JRMeetingLinkHost {
 public:
  virtual ~JRMeetingLinkHost() = default;

  // ---- Conference events the meeting window reports ----
  // The calendar facade hears of every conference ready and left, first.
  virtual void calendarNotifyOnConfReady() = 0;
  virtual void calendarNotifyOnConfLeave() = 0;
  // The hub's fan-out to its feature objects, after the controllers were told.
  virtual void hubNotifyOnConfReady() = 0;
  virtual void hubNotifyOnConfLeave() = 0;
  virtual void hubNotifyOnConfPreReconnecting() = 0;
  virtual void hubNotifyHasAutoReconnectingMeeting(bool /*reconnecting*/) = 0;
  // The meeting's audio is ready: the incoming-call window, the peripheral extension and the room
  // phone, in this order.
  virtual void onConfAudioReady() = 0;
  // The meeting's room-system link is ready: the room-system call object.
  virtual void onConfH323DeviceReady() = 0;
  // Asks the daemon to install the room's audio device, or queues the request until the daemon link
  // is verified; NO when the daemon is not installed.
  virtual bool installAudioDeviceByDaemon() = 0;
  virtual void reportNetworkStatus(int32_t /*result*/) = 0;
  virtual void reportHighCPUUsage() = 0;
  // How long the time-limited meeting has left, as the meeting window reports it: the automatic
  // launcher's ending banners.
  virtual void showFreeMeetingRemainTime(int32_t /*seconds*/) = 0;

  // ---- The room's peripherals ----
  // The room phone is in a call (then the speakerphone follows the phone, not the meeting).
  virtual bool isInSIPCall() const = 0;
  // The speakerphone's mute light (the extension helper's onMuteAudio:).
  virtual void extensionMuteAudio(bool /*mute*/) = 0;
  // A controller's mute outside a meeting: the speakerphone's, or in a room-phone call the call's.
  virtual void controllerMuteAudio(bool /*mute*/) = 0;
  // The camera the room uses by default, and its intelligent framing.
  virtual std::optional<std::string> defaultCameraID() const = 0;
  virtual void enableCameraIntelligentDodu(bool /*enable*/) = 0;
  // Whether the room may use its camera at all.
  virtual bool isCameraAccessAuthorized() const = 0;

  // ---- Phone call-out ----
  // The call-out is over: the queue forgets the numbers being called.
  virtual void removeCallingNumber() = 0;
  virtual void startPSTNRinging() = 0;
  virtual void stopRinging() = 0;

  // ---- Meeting facts the room holds ----
  // The top banner: whether the option is on, and whether the banner shows.
  virtual bool isDisplayTopBannerOption() const = 0;
  virtual bool isShowTopBanner() const = 0;

  // ---- In-meeting requests the room carries out itself ----
  // Invites a contact into the meeting (or brings the meeting window forward when the contact is
  // already in it).
  virtual void inviteContactToMeeting(const std::string& /*contactId*/) = 0;
  // A laptop-share (or phone call-out) meeting became a normal video meeting: the room phone, the top
  // banner and the face counter follow, and the meeting's calendar item loses its share-only marks.
  virtual void onMeetingUpgradedToNormal(bool /*fromPhoneCallOut*/) = 0;
  // Phone call-out. The queue holds numbers to call once the call-out meeting is ready, and the
  // numbers being called.
  virtual bool cancelCallOut() = 0;
  virtual void removeCallOutNumber(const std::string& /*number*/, const std::string& /*userName*/) = 0;
  virtual bool inviteCallOutUser(const std::string& /*userName*/, const std::string& /*number*/,
                                 bool /*withoutDialTone*/) = 0;
  virtual void addCallingNumber(const std::string& /*number*/) = 0;
  virtual void addToCallOutNumber(const std::string& /*number*/, const std::string& /*userName*/) = 0;
  virtual void setRingInPSTNCall(bool /*ring*/) = 0;
  // Dial tones to a participant (0: the meeting's phone line); the room plays the tone locally first.
  virtual bool startPlayDTMF() = 0;
  virtual bool sendDTMFCallRequest(const std::string& /*key*/, int32_t /*userId*/) = 0;
  // Calls (or cancels calling) room systems into the meeting.
  virtual bool inviteManualH323Rooms(const std::vector<JRManualRoomSystem>& /*rooms*/, bool /*isCancel*/) = 0;
  // Shows or hides the meeting's top banner on the room's screens.
  virtual void onTopBannerVisibleChanged(bool /*show*/) = 0;
};
