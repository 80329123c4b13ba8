#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "room/core/room_protocols.h"
#include "room/screens/screens_host.h"

class JMSignInHost;
class JMPMouseMoveEvnentHelper;
class JRUserMutedAlertHelper;
class JRMeetingTopBannerHelper;
class JRNewSetupHelper;
class JRRoomIdleStatusHelper;
class JRSIPCallHelper;
class JRCheckInHelper;
class JMCalendarUtilHelper;
class JRMeetingAutoLauncher;
class JRRoomWarningsHelper;
class JMPPasscodeWarning;
class JRJAAPIHelper;
namespace room {
class JRDaemonHelper;
}

struct JMRoomEvents;

// What the television assembler needs of the room: room and meeting state, the room-wide steps the
// main television starts (sign-in and sign-out finished, the main screen's buttons, the signage and
// banner texts), where mouse movement goes, and the objects the screens ask and tell (new-room
// setup, the idle status, the room phone, check-in, the automatic meeting starter, the warnings, the
// passcode prompt, the daemon link, the automation API). The room control hub is one; a test can
// give a small one of its own. Objects answer null while absent.
class JMRoomScreensContext {
 public:
  // The room's ordered observer lists: each object this assembler makes is registered in them
  // when made and taken out before it is dropped.
  virtual JMRoomEvents& roomEvents() = 0;
  virtual bool isRoomLoggedOn() const = 0;
  virtual bool isJoinOnlyMode() const = 0;
  virtual bool isEnteringOrEnteredMeeting() const = 0;
  virtual bool isMeetingInProgress() const = 0;
  virtual bool isJRDigitalSignageOnly() const = 0;
  virtual std::string getDisplayingSharingCode() const = 0;
  // The room's short name from the room data provider: the profile's, or in join-only mode without
  // the web service the setup's default name, as the controllers are told.
  virtual std::optional<std::string> roomAbbreviatedName() const = 0;
  // The room account's page on the web domain the engine works with now (the room data provider's).
  virtual std::optional<std::string> roomAccountURL() const = 0;
  virtual void onDovaBoxLoginFinshed() = 0;
  virtual void onDovaBoxLogoutFinshed() = 0;
  virtual void onDovaBoxLoginFinshedAfterDealy() = 0;
  virtual void onMainScreenButtonsVisibilityChanged() = 0;
  virtual void updateDigitalSignageRoomInfo() = 0;
  virtual void updateTopBannerInfo() = 0;
  // The mouse monitor's reports.
  virtual void onMouseStartMoving() = 0;
  virtual void onMouseStopMoving() = 0;
  virtual JRNewSetupHelper* setupHelper() const = 0;
  virtual JRRoomIdleStatusHelper* roomIdleStatusHelper() const = 0;
  virtual JRSIPCallHelper* sipCallHelper() const = 0;
  virtual JRCheckInHelper* checkInHelper() const = 0;
  virtual JMCalendarUtilHelper* calendarUtilHelper() const = 0;
  virtual JRMeetingAutoLauncher* meetingAutoLauncher() const = 0;
  virtual JRRoomWarningsHelper* roomWarningsHelper() const = 0;
  virtual JMPPasscodeWarning* passcodeWarning() const = 0;
  virtual room::JRDaemonHelper* daemonHelper() const = 0;
  virtual JRJAAPIHelper* jaapiHelper() const = 0;

 protected:
  ~JMRoomScreensContext() = default;
};

// The television assembler: it makes the main television window, one window per extra display, the
// mouse-movement monitor and the alerts drawn over the televisions (the meeting alert, the muted
// alert, the top banner), owns them, and answers what they need of the room from its context at
// the moment of each call. An object that is absent (before its creation step or after clean-up)
// answers as a room without it would: no warnings, no passcode prompt, no phone call, no host
// meeting window; an operation on it does nothing.
//
// Links to other subsystems (all read at the moment of the call): sign-in (the sign-in host the main
// television starts sign-in with, passed in), meetings (meeting state, today's list, check-in and
// automatic start), operations (warnings, the passcode prompt, idle state), telephony (the SIP call),
// the daemon link (quitting through the daemon), the host's meeting window (meeting kind and sharing)
// and the engine (web options, the account). The mouse monitor reports to the context (the hub,
// which passes mouse movement on to the idle status and the main television).
//
//   screens_ = std::make_unique<JMRoomScreensAssembler>(room, signInHost);
//   screens_->createMainVideoController();   // and each other object at the hub's step for it
//   ...                                      // the hub passes room-wide events to the objects
//   screens_->releaseMainVideoController();  // after the hub's clean-up of each object
class JMRoomScreensAssembler final : public JMRoomScreensHost {
 public:
  // `signIn` is what the sign-in view on the main television starts sign-in with.
  JMRoomScreensAssembler(JMRoomScreensContext& room, JMSignInHost& signIn);
  ~JMRoomScreensAssembler() override;
  JMRoomScreensAssembler(const JMRoomScreensAssembler&) = delete;
  JMRoomScreensAssembler& operator=(const JMRoomScreensAssembler&) = delete;

  // ---- The objects this assembler makes ----
  // Each is made once; null before its create* call and after its release* call, which drops an
  // object the hub has cleaned up.
  void createMainVideoController();
  void releaseMainVideoController();
  // One window for each display but the main television's, shown at once.
  void createAuxVideoControllers();
  // One more window, for the next display without one; none once every extra display has one.
  void addAuxVideoController();
  // Cleans the last extra window up and drops it.
  void deleteAuxVideoController();
  // The extra windows in creation order; null after releaseAuxVideoControllers.
  const std::vector<std::unique_ptr<JMRoomAuxVideoController>>* auxVideoControllerList() const {
    return auxVideoControllers_.get();
  }
  // Drops the extra windows, which the hub has cleaned up.
  void releaseAuxVideoControllers();
  // The monitor reports mouse movement to the context.
  void createMouseEventHelper();
  JMPMouseMoveEvnentHelper* mouseEventHelper() const { return mouseEventHelper_.get(); }
  void releaseMouseEventHelper();
  void createMeetingAlertHelper();
  void releaseMeetingAlertHelper();
  void createUserMutedAlertHelper();
  JRUserMutedAlertHelper* userMutedAlertHelper() const { return userMutedAlertHelper_.get(); }
  void releaseUserMutedAlertHelper();
  void createMeetingTopBannerHelper();
  JRMeetingTopBannerHelper* meetingTopBannerHelper() const { return meetingTopBannerHelper_.get(); }
  void releaseMeetingTopBannerHelper();
  // Drops whatever is left, in the reverse order of making: the alerts, the mouse monitor, then the
  // television windows.
  void releaseAll();

  JMSignInHost* signInHost() override { return &signIn_; }

  bool isRoomLoggedOn() const override;
  bool isJoinOnlyMode() const override;
  std::string pairingCode() const override;
  bool isEnteringOrEnteredMeeting() const override;
  bool isMeetingInProgress() const override;
  bool isJRDigitalSignageOnly() const override;
  JMRoomWebOptions webOptions() const override;
  std::optional<std::string> controllerDevicePlatform() const override;
  std::string getDisplayingSharingCode() const override;
  std::optional<std::string> roomAbbreviatedName() const override;
  std::optional<std::string> roomAccountURL() const override;
  bool hasPasscode() const override;
  bool isJRIdleNow() const override;

  bool isInSIPCall() const override;
  bool isSIPCallingOrInCall() const override;
  bool isSIPMuted() const override;

  bool hasContentToShowInMainVideo() const override;
  bool isAirPlayClientConnected() const override;
  bool isShowingImportantRoomUI() const override;
  bool isScheduleForLaptopShare() const override;
  bool isPSTNCalloutMeeting() const override;
  int32_t remoteShareInstructionType() const override;
  bool isNormalVideoMeeting() const override;
  bool isWebinarMeeting() const override;
  bool isViewOnlyMeeting() const override;
  bool isDirectPresentationCodeAllowedToShow() const override;
  void onRoomNameChanged() override;
  bool isInSilentMode() const override;
  void notifyShowTopBanner(bool shown) override;

  std::vector<JMRoomMeetingListItem> todayMeetingsNotFinishedYet() const override;
  bool isShouldShowCheckInAlertForCurrentMeeting() const override;
  bool willThisMeetingBeAutoStarted(const std::string& title) const override;

  bool isShowingUnavailableWarnings() const override;
  std::optional<appkit::Rect> shownTopBannerFrame() const override;
  void clearAllWarningsNow(bool now) override;
  void reshowUnhandledWarnings() override;
  void refreshWarningsUiOnPageOptionUpdated() override;
  void showTerminateAppWarning() override;
  void showSignOutWarning() override;
  void closePasscodeWarningWindow() override;
  bool isPasscodeWarningWindowOpen() const override;

  bool killJRByDaemon() override;
  void cleanupJAAPIHelper() override;

  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  void onDovaBoxLoginFinshedAfterDealy() override;
  void onMainScreenButtonsVisibilityChanged() override;
  void updateDigitalSignageRoomInfo() override;
  void updateTopBannerInfo() override;
  void setupHelperOnDovaBoxLoginFinshed() override;
  void deviceAccessOnDovaBoxLoginFinshed() override;
  JMRoomMainVideoController* mainVideoController() const override;
  std::vector<JMRoomAuxVideoController*> auxVideoControllers() const override;
  JRMeetingAlertHelper* meetingAlertHelper() const override;

 private:
  // Hands the mouse monitor's reports to the context.
  class MouseMoves final : public JMPMouseMoveEvnentProtocol {
   public:
    explicit MouseMoves(JMRoomScreensContext& room) : room_(room) {}
    void onMouseStartMoving() override { room_.onMouseStartMoving(); }
    void onMouseStopMoving() override { room_.onMouseStopMoving(); }

   private:
    JMRoomScreensContext& room_;
  };

  JMRoomScreensContext& room_;
  JMSignInHost& signIn_;
  MouseMoves mouseMoves_;
  std::unique_ptr<std::vector<std::unique_ptr<JMRoomAuxVideoController>>> auxVideoControllers_;
  std::unique_ptr<JMRoomMainVideoController> mainVideoController_;
  std::unique_ptr<JMPMouseMoveEvnentHelper> mouseEventHelper_;
  std::unique_ptr<JRMeetingAlertHelper> meetingAlertHelper_;
  std::unique_ptr<JRUserMutedAlertHelper> userMutedAlertHelper_;
  std::unique_ptr<JRMeetingTopBannerHelper> meetingTopBannerHelper_;
};
