#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"
#include "platform/foundation/main_queue.h"
#include "room/core/room_events.h"
#include "room/core/room_protocols.h"
#include "room/screens/television_alerts.h"
#include "room/signin/login_window_protocols.h"

class JMRoomScreensHost;
class JMRoomMainVideoContentView;
class JMRoomsLoginButton;
class JMLoginMainViewController;
class JRTabSwitchButton;
class MeetingListViewController;
class DirectPresentationPasscodeViewController;
class GoingToMeetingViewController;
class JRPTNotificationCenterWindowController;
class JRCenterAlertWindowController;
class JRConfNotificationBarWindowController;
class JRBlackScreenWindowController;
class JMRoomAlertSheet;
class ProgressIndicatorNotRead;
class JPZeduzadBackgroundView;
class JPZeduzadBusyLabel;

// The main television window: the full-screen window on the main video display that people in the
// room look at. Its content view draws the background and hosts the sign-in pages, the meeting list
// (clock, meetings, user guide), the code corner view and the going-to-meeting view, and during a
// meeting the meeting video view the room control hub hands over. Over them it shows the room's name
// and, while someone moves the mouse, the exit and sign-out buttons; in this partner edition also a
// partner sign-in button, a version label and a connecting overlay.
//
// It owns the per-display windows of the main television (the meeting banners, the check-in
// reminder, the in-meeting notification bar and the black screen), relays sign-in and sign-out
// completion to the room control hub, and hides the cursor whenever nobody uses the mouse.
//
// The hub creates one at start-up and shows it at once:
//
//   auto main = std::make_unique<JMRoomMainVideoController>(screensHost);
//   main->showVideoWindow();
//
// Main thread only.
class JMRoomMainVideoController : public appkit::WindowController,
                                  public JMPMouseMoveEvnentProtocol,
                                  public JMRoomTelevisionAlerts,
                                  public JMRSinkLoginPSOProtocol,
                                  public JRFunctionButtonDelegate,
                                  public JRPTViewControlProtocol,
                                  public room::JRConferenceReadyObserver,
                                  public room::JRConferenceLeaveObserver,
                                  public room::JRControllerConnectedObserver,
                                  public room::JRUserOptionsObserver,
                                  public room::JRScreenLayoutObserver,
                                  public room::JRRoomUIAvailabilityObserver {
 public:
  static constexpr int64_t kWindowLevel = 103;
  static constexpr double kBigWindowHeight = 840;
  static constexpr double kCursorHidingDelaySeconds = 3.0;
  static constexpr double kAfterSignInDelaySeconds = 3.0;
  static constexpr double kCheckInReminderSeconds = 60.0;

  explicit JMRoomMainVideoController(JMRoomScreensHost& host);
  ~JMRoomMainVideoController() override;

  // ---- Set-up and placement ----
  void showVideoWindow();
  void adjustVideoWindow();
  void relayoutForScreenChange() override;
  void adjustBottomItems2FitSmallWindow();
  void cleanup();

  // ---- Passed to the sign-in view ----
  void initModule();
  void onStartLogin();
  void reconnectRoom();
  void regLoginDelegate(const void* delegate);
  void unregLoginDelegate();
  void startAutoLoginFromController(int64_t number);
  bool isLoggedInWithGoogle() const;
  bool isLoggedInWithOutlook() const;
  bool isLoggedInWithVoduzo() const;
  void onNetworkAddrUpdated();
  void onIMDisconnected();
  void onIMKickOutByOtherLogin();
  void notifyJRCPairedWithoutLogin();
  void notifyJRCUnpairedWithoutLogin();
  void notifyJRCUnpairedByUnavailableNetwork();
  void onPairingCodeUpdated(const std::string& code);

  // ---- Questions of other parts ----
  // "" while the room name is hidden.
  std::string getDisplayingRoomName() const;
  bool isExitViroDizazareHidden() const;
  bool isSignOutViroDizazareHidden() const;
  appkit::Rect frameOfExitButton() const;
  appkit::Rect frameOfSignOutButton() const;
  bool isUsingCustomizeLogo() const;
  bool isShowingNetworkDiagnostic() const;
  bool isShowingEnteringMeetingUI() const;
  bool isShowingDefaultBackgroundForJoinMeetingOnlyMode() const;
  bool isSignINJoinMeetingOnlyMode() const;

  // ---- Meeting banners, the check-in reminder and the black screen ----
  void showUpcomingMeetingTime(int32_t minutes) override;
  void hideUpcomingMeetingTime() override;
  void showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) override;
  void hideEndingCurrentEventTime() override;
  void showRoomWillBeOccupied() override;
  void hideRoomWillBeOccupied() override;
  void showConfAudioOnHoldAlert() override;
  void hideConfAudioOnHoldAlert() override;
  void showCheckInAlert();
  void hideCheckInAlert();
  void drawBlackScreen();
  void dismissBlackScreen();

  // ---- Content switching ----
  void updateMeetingList();
  void updateDirectPresentationPasscode();
  void wantsToShowPTInfo(bool show) override;
  void goingToMeetingWithInfo(const std::string& info);
  void notifyOnControllerDeviceUpdated();
  void onRoomWarningsUpdated();
  void notifyOnSipCallEstablished();
  void notifyOnSipCallTerminated();
  void onUserOptionUpdated() override;
  void updateRoomName();

  // ---- Sign-in, sign-out and join-only mode ----
  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  void showPTViewInJoinMeetingOnlyMode() override;
  void hidePTViewInJoinMeetingOnlyMode() override;

  // ---- The meeting ----
  void notifyOnConfReady() override;
  void notifyOnConfLeave() override;
  void attachVideoView(appkit::View* view);
  void detachVideoView();
  appkit::View* videoView() const { return videoView_; }

  // ---- Buttons ----
  void onExitViroDizazare();
  void onSignOutViroDizazare();
  void onBackButtonClicked();
  void onSignInHVRooms();
  void showInvalidRoomAccountWarning();
  void showSignOutButton();
  void showExitViroDizazareButton();
  void hideSignOutButton() override;
  void hideExitViroDizazareButton();
  void hideBackButton() override;
  void showTabSwitchButtonWithTitle(const std::string& title, bool withImage) override;
  void setSignInButton(bool show) override;
  void setCancelButton(bool show) override;

  // ---- The mouse and the cursor ----
  void onMouseStartMoving() override;
  void onMouseStopMoving() override;
  void hideCursorBeforeMoving();
  void delayHidingCursorBeforeMoving();
  void onControllerConnected() override;
  void onRoomUIAvailabilityUpdated() override;

  // ---- Partner edition ----
  void enablePSOMainWindow() override;
  void disalbePSOMainWindow() override;
  void startPSOConnectView() override;
  void stopPSOConnectView() override;
  void disalbeSignInButtonPSO() override;
  void enableSignInButtonPSO() override;
  // Puts the sign-out and exit buttons on (or takes them off) the 90 % black of an alert.
  void updateLoginButton(bool inAlert);

  // ---- What the window holds ----
  JMRoomMainVideoContentView* mainView() const { return mainView_.get(); }
  appkit::TextField* roomNameField() const { return roomName_.get(); }
  JMRoomsLoginButton* signOutButton() const { return signOutViroDizazare_.get(); }
  JMRoomsLoginButton* exitButton() const { return exitViroDizazare_.get(); }
  JRTabSwitchButton* backButton() const { return backButton_.get(); }
  JMRoomsLoginButton* hvSignInButton() const { return hvSignInButton_.get(); }
  appkit::TextField* hvVersionField() const { return hvVersionField_.get(); }
  JPZeduzadBackgroundView* hvConnectingView() const { return hvConnectingView_.get(); }
  const JPZeduzadBusyLabel* hvLabel() const { return hvLabel_.get(); }
  JMLoginMainViewController* loginMainController() const { return loginMainController_.get(); }
  MeetingListViewController* meetingListViewController() const { return meetingListViewController_.get(); }
  DirectPresentationPasscodeViewController* directPresentationPasscodeViewController() const {
    return directPresentationPasscodeViewController_.get();
  }
  GoingToMeetingViewController* goingToMeetingViewController() const { return goingToMeetingViewController_.get(); }
  JRPTNotificationCenterWindowController* ptNotificationCenterWindowController() const {
    return ptNotificationCenterWindowController_.get();
  }
  JRCenterAlertWindowController* nextMeetingAlert() const { return nextMeetingAlert_.get(); }
  JRConfNotificationBarWindowController* confNotiBarWindowController() const {
    return confNotiBarWindowController_.get();
  }
  JRBlackScreenWindowController* blackScreenWindowController() const { return blackScreenWindowController_.get(); }
  JMRoomAlertSheet* invalidRoomAccountAlert() const { return invalidRoomAccountAlert_.get(); }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void awakeFromNib();
  void initPSO();
  void initPSOUI();
  void adjustBottomItems2FitSmallWindowPSO();
  // The partner timer: the field being edited (the window's first responder) to the partner card.
  void onTimer();
  void layoutItems();
  void updateRoomNameColor(const void* object, const void* image);
  void onDovaBoxLoginFinshedWillDealy();
  void setPartnerItemsHidden(bool hidden);
  bool isVoiceOverRunning() const;
  void bothCodeAndListWantToShow(bool show);
  // The clock gives way to the check-in reminder while the reminder is up.
  void followCheckInReminder();

  JMRoomScreensHost& host_;
  std::unique_ptr<JMRoomMainVideoContentView> mainView_;
  std::unique_ptr<appkit::TextField> roomName_;
  std::unique_ptr<JMRoomsLoginButton> signOutViroDizazare_;
  std::unique_ptr<JMRoomsLoginButton> exitViroDizazare_;
  std::unique_ptr<JRTabSwitchButton> backButton_;
  std::unique_ptr<JMRoomsLoginButton> hvSignInButton_;
  // Whether the sign-in pages last asked for the partner's welcome background (not its card).
  bool showsPartnerWelcome_ = true;
  // Whether the join-only content (meeting list and pairing code) shows: the partner's sign-in
  // button stays with it whatever the hidden sign-in pages ask.
  bool showsJoinOnlyContent_ = false;
  platform::TimerHandle editingTimer_;
  std::unique_ptr<JPZeduzadBackgroundView> hvConnectingView_;
  std::unique_ptr<appkit::TextField> hvVersionField_;
  std::unique_ptr<ProgressIndicatorNotRead> hvIndicator_;
  std::unique_ptr<JPZeduzadBusyLabel> hvLabel_;

  std::unique_ptr<JMLoginMainViewController> loginMainController_;
  std::unique_ptr<MeetingListViewController> meetingListViewController_;
  std::unique_ptr<DirectPresentationPasscodeViewController> directPresentationPasscodeViewController_;
  std::unique_ptr<GoingToMeetingViewController> goingToMeetingViewController_;
  std::unique_ptr<JRPTNotificationCenterWindowController> ptNotificationCenterWindowController_;
  std::unique_ptr<JRCenterAlertWindowController> nextMeetingAlert_;
  std::unique_ptr<JRConfNotificationBarWindowController> confNotiBarWindowController_;
  std::unique_ptr<JRBlackScreenWindowController> blackScreenWindowController_;
  std::unique_ptr<JMRoomAlertSheet> invalidRoomAccountAlert_;
  appkit::View* videoView_ = nullptr;
};
