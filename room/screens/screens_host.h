#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/geometry.h"
#include "platform/foundation/clock.h"

class JMRoomMainVideoController;
class JMRoomAuxVideoController;
class JMSignInHost;
class JRMeetingAlertHelper;

// One of today's calendar meetings as the television lists it.
struct JMRoomMeetingListItem {
  std::optional<platform::WallTime> start;
  std::optional<platform::WallTime> end;
  std::string summary;
  std::string creatorName;
  std::string creatorEmail;
  bool isPrivate = false;
};

// The room's web options that decide what the screens show, read afresh from the signed-in
// profile (all off without one).
struct JMRoomWebOptions {
  bool displayMeetingList = false;
  bool forcePrivateMeeting = false;
  bool hideHostInfo4PrivateMeeting = false;
  bool disableUpcomingMeetingAlert = false;
  bool disableUpcomingMeetingAlertOnTV = false;
  bool enableAutoStartScheduleMeet = false;
  bool disablePasscodeToExitApp = false;
  bool showTopBanner = false;
  bool disableTopBannerRoomName = false;
  bool disableTopBannerCurrentTime = false;
  bool disableTopBannerSharingCode = false;
};

// What the room screens need of the rest of the room, in one place.
//
// The screens show what other parts of the room know (whether the room is signed in or paired, the
// meeting and phone state, the calendar, the room warnings, the host's meeting window) and pass a
// few events back (sign-in completion to the room control hub, the passcode prompt, the daemon's
// kill request when the room quits). The room control hub implements this interface
// (room/module/hub/room_screens_assembler.h) and hands it to the screen objects it creates:
//
//   mainVideoController_ = std::make_unique<JMRoomMainVideoController>(*screensHost_);
//
// Every call is made on the main thread. Where the object that answers does not exist (yet, or any
// more), the host answers as a room without it: no meeting, no phone call, no warnings, empty texts;
// operations on it do nothing.
class JMRoomScreensHost {
 public:
  virtual ~JMRoomScreensHost() = default;

  // ---- Room state ----
  // The engine can reach the web service: the room counts as signed in.
  virtual bool isRoomLoggedOn() const = 0;
  // A controller paired with the room while it is not signed in (new-room setup).
  virtual bool isJoinOnlyMode() const = 0;
  // The pairing code the new-room setup holds ("" when none).
  virtual std::string pairingCode() const = 0;
  // A meeting is being entered or is in progress (the meeting-status object).
  virtual bool isEnteringOrEnteredMeeting() const = 0;
  virtual bool isMeetingInProgress() const = 0;
  // The web setting that makes the room a digital-signage-only room.
  virtual bool isJRDigitalSignageOnly() const = 0;
  virtual JMRoomWebOptions webOptions() const = 0;
  // The platform the paired controller reported ("iOS" for a tablet of that kind, possibly empty), none
  // before any report.
  virtual std::optional<std::string> controllerDevicePlatform() const = 0;
  // The host's formatted sharing code while it is valid, else "".
  virtual std::string getDisplayingSharingCode() const = 0;
  // The room's abbreviated name and its account page (the controller link's room data).
  virtual std::optional<std::string> roomAbbreviatedName() const = 0;
  virtual std::optional<std::string> roomAccountURL() const = 0;
  // The room has an exit passcode (the controller link).
  virtual bool hasPasscode() const = 0;
  // Nobody uses the room: no meeting, no phone call, no screen-share client, no incoming call.
  virtual bool isJRIdleNow() const = 0;

  // What the sign-in view on the main television starts sign-in with (null: it starts none).
  virtual JMSignInHost* signInHost() = 0;

  // ---- The room phone ----
  virtual bool isInSIPCall() const = 0;
  virtual bool isSIPCallingOrInCall() const = 0;
  virtual bool isSIPMuted() const = 0;

  // ---- The host's meeting window (the shared UI bridge) ----
  virtual bool hasContentToShowInMainVideo() const = 0;
  virtual bool isAirPlayClientConnected() const = 0;
  virtual bool isShowingImportantRoomUI() const = 0;
  // Where the meeting's top banner stands while it shows (display coordinates, points); nothing
  // while it does not. The banners of the main television keep below it.
  virtual std::optional<appkit::Rect> shownTopBannerFrame() const = 0;
  virtual bool isScheduleForLaptopShare() const = 0;
  virtual bool isPSTNCalloutMeeting() const = 0;
  virtual int32_t remoteShareInstructionType() const = 0;
  virtual bool isNormalVideoMeeting() const = 0;
  virtual bool isWebinarMeeting() const = 0;
  virtual bool isViewOnlyMeeting() const = 0;
  // The room's conference data lets the television show the sharing code.
  virtual bool isDirectPresentationCodeAllowedToShow() const = 0;
  // The name on the main television changed.
  virtual void onRoomNameChanged() = 0;
  // The conference waits in the waiting room (silent mode).
  virtual bool isInSilentMode() const = 0;
  // Tells every controller that the in-meeting top banner shows or not (the compose object).
  virtual void notifyShowTopBanner(bool shown) = 0;

  // ---- Calendars, check-in and automatic start ----
  // Today's calendar meetings whose end lies after now, in list order.
  virtual std::vector<JMRoomMeetingListItem> todayMeetingsNotFinishedYet() const = 0;
  virtual bool isShouldShowCheckInAlertForCurrentMeeting() const = 0;
  virtual bool willThisMeetingBeAutoStarted(const std::string& title) const = 0;

  // ---- Room warnings and the passcode prompt ----
  virtual bool isShowingUnavailableWarnings() const = 0;
  virtual void clearAllWarningsNow(bool now) = 0;
  virtual void reshowUnhandledWarnings() = 0;
  virtual void refreshWarningsUiOnPageOptionUpdated() = 0;
  virtual void showTerminateAppWarning() = 0;
  virtual void showSignOutWarning() = 0;
  virtual void closePasscodeWarningWindow() = 0;
  virtual bool isPasscodeWarningWindowOpen() const = 0;

  // ---- Leaving the room application ----
  // The daemon's kill request; false when the daemon link is not verified.
  virtual bool killJRByDaemon() = 0;
  virtual void cleanupJAAPIHelper() = 0;

  // ---- The room control hub and the objects it owns ----
  virtual void onDovaBoxLoginFinshed() = 0;
  virtual void onDovaBoxLogoutFinshed() = 0;
  virtual void onDovaBoxLoginFinshedAfterDealy() = 0;
  virtual void onMainScreenButtonsVisibilityChanged() = 0;
  virtual void updateDigitalSignageRoomInfo() = 0;
  virtual void updateTopBannerInfo() = 0;
  // Sign-in completion for the new-room setup and the loader's camera and microphone access object.
  virtual void setupHelperOnDovaBoxLoginFinshed() = 0;
  virtual void deviceAccessOnDovaBoxLoginFinshed() = 0;
  virtual JMRoomMainVideoController* mainVideoController() const = 0;
  // The auxiliary television windows, in the hub's order.
  virtual std::vector<JMRoomAuxVideoController*> auxVideoControllers() const = 0;
  virtual JRMeetingAlertHelper* meetingAlertHelper() const = 0;
};
