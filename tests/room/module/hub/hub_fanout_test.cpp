// The hub's room-wide events: who is registered for each, in its fixed order, the conditions of the
// hub's own steps, and the calls with one target, each shown by what the real object does or logs;
// and its room-state answers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/appkit/view.h"
#include "platform/appkit/window.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/module/hub/hub_test_support.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/television/aux_video_controller.h"
#include "room/screens/television/main_video_controller.h"

namespace {

using room::test::LogCapture;
using room::test::registeredMembers;
using Calls = std::vector<std::string>;
using namespace std::chrono_literals;

// Checks who hears the hub's events and in what order, and where the hub's state answers come
// from. Registration is checked by comparing the member names read from hub().events() with
// written-out lists. Delivery is checked by opening a LogCapture, calling the hub and looking for
// the receivers' own log lines, or by reading state back from the real objects. The tests start
// with the module running on two displays, so one extra television window stands beside the main
// one. A capture counts what is logged after it is opened or last cleared, so set-up calls come
// before that point.
class HubFanOutTest : public room::test::HubFixture {
 protected:
  // The base set-up runs first, because startOnScreens works on the fixture it prepares. Two
  // displays give one extra window; tests that need a second one raise the display count and call
  // addAuxVideoController themselves.
  void SetUp() override {
    HubFixture::SetUp();
    startOnScreens(2);
  }
};

// Every object that hears an event is registered when the hub makes it, at its place in the event's
// order; the hub's own steps (named for what they do) are registered at theirs.
TEST_F(HubFanOutTest, EveryEventReachesItsMembersInItsFixedOrder) {
  // No event is fired in this test: the names are read as they stand after start-up. The lists are
  // compared element by element, so a missing, extra, repeated or moved name fails. A new member
  // therefore has to be added to the expected list at its exact place, not just anywhere in it.
  const JMRoomEvents& events = hub().events();
  struct Case {
    const char* event;
    Calls registered;
    Calls expected;
  } cases[] = {
      {"sign-in",
       registeredMembers(events.signIn),
       {
           // The controller listener opens before any object hears of the sign-in.
           "controllerListenerStart", "roomIdleStatusHelper", "touchController",     "remoteControlHelper",
           "healthReportHelper",      "recyclingHelper",      "audioSpecialProcess", "auxVideoControllers",
           "videoSharingOptions",     "sipCallHelper",        "operationTimeHelper", "meetingAutoLauncher",
           "digitalSignageManager",   "sharedMediaHelper",    "gdprHelper",          "calendarUtilHelper",
           "meetingTopBannerHelpler", "screensMirrorState",   "faceCountHelper",     "roomsProfilesHelper",
       }},
      {"sign-out",
       registeredMembers(events.signOut),
       {
           "dovaScreensHelper",
           "sharedMediaHelper",
           "roomIdleStatusHelper",
           "touchController",
           "controllerListenerStop",
           "remoteControlHelper",
           "auxVideoControllers",
           "calendarEngine",
           "sipCallHelper",
           "operationTimeHelper",
           "meetingAutoLauncher",
           "digitalSignageManager",
           "jaapiHelper",
           "setupHelper",
           "imUIHelper",
           "displayHelper",
           "faceCountSignOut",
           "meetingTopBannerHelpler",
           "roomsProfilesHelper",
       }},
      // Meeting status and the television windows learn of the conference before the phone and usage.
      {"conference ready",
       registeredMembers(events.confReady),
       {
           "meetingTopBannerHelpler", "digitalSignageManager", "sharedMediaHelper",   "dovaScreensHelper",
           "meetingStatusHelper",     "mainVideoController",   "auxVideoControllers", "mediaDevicesReset",
           "pstnCallOutHelper",       "recyclingHelper",       "roomDelegate",        "sipCallHelper",
           "remoteManagementHelper",  "usageEventCenter",      "setupHelper",         "meetingWaitingHelpler",
           "faceCountHelper",         "roomsProfilesHelper",   "hdmiPluginHelper",
       }},
      {"conference leave",
       registeredMembers(events.confLeave),
       {
           "meetingStatusHelper",
           "mainVideoController",
           "auxVideoControllers",
           "mediaDevicesReset",
           "recyclingHelper",
           "roomDelegate",
           "sipCallHelper",
           "remoteManagementHelper",
           "usageEventCenter",
           "setupHelper",
           "h323CallLeave",
           "userMutedAlertHelper",
           "meetingTopBannerHelpler",
           "faceCountHelper",
           "roomsProfilesHelper",
       }},
      {"controller connected",
       registeredMembers(events.controllerConnected),
       {"mainVideoController", "healthReportHelper", "recyclingHelper", "setupHelper", "usageEventCenter",
        "dovaScreensHelper"}},
      {"controller disconnected",
       registeredMembers(events.controllerDisconnected),
       {"healthReportHelper", "recyclingHelper", "meetingAlertHelper", "usageEventCenter", "setupHelper",
        "meetingWindowCommon", "webServerVersion"}},
      {"user options",
       registeredMembers(events.userOptions),
       {"mainVideoController", "hideMyScreenAndBanner", "auxVideoControllers", "roomDataToken", "sipCallHelper",
        "operationTimeHelper", "meetingAutoLauncher", "digitalSignageManager", "screensMirrorState",
        "faceCountHelper"}},
      {"screen layout",
       registeredMembers(events.relayout),
       {"sharedMediaHelper", "signageScreenSettings", "meetingWindowCommon", "loaderWaitingWindows",
        "roomWarningsHelper", "meetingAlertHelper", "meetingWaitingHelpler", "meetingTopBannerHelpler", "sipCallHelper",
        "callOutWaitingWindow", "mainVideoController", "operationTimeHelper", "userMutedAlertHelper"}},
      {"display screens",
       registeredMembers(events.displayScreenChanged),
       {"roomWarningsHelper", "meetingWindowCommon", "displayScreenCounts"}},
      {"main-screen buttons",
       registeredMembers(events.mainScreenButtons),
       {"sharedMediaHelper", "roomWarningsHelper", "meetingAlertHelper", "meetingWaitingHelpler"}},
      {"room UI availability",
       registeredMembers(events.roomUIAvailability),
       {"roomWarningsHelper", "mainVideoController", "auxVideoControllers"}},
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each event
  // whose order has changed, labelled with its name.
  for (const auto& c : cases) EXPECT_EQ(c.registered, c.expected) << c.event;
}

// The clean-up takes every object out before it goes; the hub's own steps stay and find nothing.
TEST_F(HubFanOutTest, TheCleanUpTakesEveryObjectOut) {
  // The clean-up runs on a started room, so the lists below are what is left of full ones. The hub
  // itself still exists afterwards, which is why its events can still be read.
  hub().cleanup();
  const JMRoomEvents& events = hub().events();
  // Four of the fifteen conference-leave members stay, in their former relative order.
  // mainVideoController, for one, must be gone, since its object no longer exists after the
  // clean-up.
  EXPECT_EQ(registeredMembers(events.confLeave),
            (Calls{"auxVideoControllers", "mediaDevicesReset", "usageEventCenter", "h323CallLeave"}));
  // Five of the thirteen layout members stay. callOutWaitingWindow was tenth and is now last,
  // because the members around it were taken out while the order of the rest was kept.
  EXPECT_EQ(registeredMembers(events.relayout),
            (Calls{"sharedMediaHelper", "signageScreenSettings", "meetingWindowCommon", "loaderWaitingWindows",
                   "callOutWaitingWindow"}));
  EXPECT_EQ(registeredMembers(events.roomUIAvailability), Calls{"auxVideoControllers"});
}

// Shows that the sign-in event runs its members as well as listing them. The order matches the
// sign-in table: the controller listener starts first, then the idle status hears of the sign-in,
// and the video sharing step comes later. Lines from other members may fall in between.
TEST_F(HubFanOutTest, TheEventsReachTheRealObjects) {
  LogCapture capture;
  hub().onDovaBoxLoginFinshed();
  EXPECT_TRUE(capture.inOrder({"[JMRoomControlHelper onDovaBoxLoginFinshed]", "[JMRemoteControlHelper startListen]",
                               "[JRRoomIdleStatusHelper onDovaBoxLoginFinshed]",
                               "[JMRoomControlDelegate disableOptimizeVideoSharing]"}))
      << ::testing::PrintToString(capture.texts());
}

// Signs out twice with different pairing states. The first sign-out has no paired controller and
// must stop the listener; the second follows a pairing made without a sign-in, where stopping the
// listener would cut off the controller that is in use.
TEST_F(HubFanOutTest, SignOutClosesTheListenerUnlessAControllerPairedWithoutSignIn) {
  LogCapture capture;
  hub().onDovaBoxLogoutFinshed();
  EXPECT_TRUE(capture.inOrder({"[JMRoomControlHelper onDovaBoxLogoutFinshed]", "[JMRemoteControlHelper stopListen]"}))
      << ::testing::PrintToString(capture.texts());
  // This has to come after the first sign-out has been checked, because it changes what the next
  // one does. The same call puts the room in join-only mode, as RoomStateComesFromTheOwners shows.
  hub().setupHelper()->onControllerConnected();  // paired while not signed in
  capture.clear();
  hub().onDovaBoxLogoutFinshed();
  // The hub's own line proves that the second sign-out was handled. Without it, the check below
  // would also pass if nothing had run at all.
  EXPECT_TRUE(capture.contains("[JMRoomControlHelper onDovaBoxLogoutFinshed]"));
  EXPECT_FALSE(capture.contains("[JMRemoteControlHelper stopListen]"));
}

// A display change must not rearrange windows while a meeting is in progress. The hub notes the
// change and stops there; once the meeting flag is down, the same call goes on to the other
// objects.
TEST_F(HubFanOutTest, ScreenChangesDuringAMeetingOnlyLog) {
  // The flag is set before the capture opens, so that nothing written by the setter can upset the
  // exact comparison below.
  hub().meetingStatusHelper()->meetingStatusIndicator().setIsMeetingInProgress(true);
  LogCapture capture;
  hub().onScreenConfigurationChanged();
  // The whole captured list is compared, not just searched, so a single extra line from any object
  // fails the test.
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"[JMRoomControlHelper onScreenConfigurationChanged]"});
  hub().meetingStatusHelper()->meetingStatusIndicator().setIsMeetingInProgress(false);
  capture.clear();
  // The change made during the meeting is not replayed when the meeting ends; it takes this fresh
  // call for the objects to hear of it.
  hub().onScreenConfigurationChanged();
  EXPECT_TRUE(capture.contains("[JMRemoteControlHelper onScreenConfigurationChanged]"));
}

// The main television window hears each options update, but the hub's hideMyScreenAndBanner step,
// registered right after it, must do nothing while a meeting is being entered. The test posts the
// same notification twice, first with the entering flag set and then without it, and compares what
// the step did.
TEST_F(HubFanOutTest, UserOptionsDuringAMeetingLeaveHideMyScreenAndTheBannerAlone) {
  ASSERT_EQ(afterInit(), 0);
  // Signed in, so that the web's options count.
  JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()->LoginDovaWithEmail(
      engine_.scenario().email, Kit::CSensitiveString(engine_.scenario().password), false);
  // The sign-in is not taken as complete when the call returns: ten seconds are let pass and the
  // next line insists that the room is logged on. If it were not, the web's options would not
  // count and the banner checks would prove nothing.
  advance(10s);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  JRMeetingTopBannerHelper& banner = *hub().meetingTopBannerHelpler();
  // The banner must start hidden, or its staying unchanged during the meeting could not be told
  // from its being shown.
  ASSERT_FALSE(banner.isShowTopBanner());
  // Entering a meeting is enough to hold the step back; the in-progress flag is never set in this
  // test.
  hub().meetingStatusHelper()->meetingStatusIndicator().setIsEnteringMeeting(true);
  LogCapture capture;
  // The shift sets bit 22 alone, which is 4194304, in the first options word and leaves the other
  // two at zero.
  engine_.changeOptions(uint64_t{1} << 22, 0, 0);  // the web turns the top banner on
  // Lets the changed options arrive before the notification is posted, so that a hidden banner
  // below means the step was held back and not that the option was still missing.
  advance(1ms);
  platform::NotificationCenter::defaultCenter().post(kNoti_UserOption_Updated);
  EXPECT_TRUE(capture.inOrder(
      {"[JMRoomControlHelper onNotificationUserOptionUpdated]", "[JMRoomMainVideoController onUserOptionUpdated]"}))
      << ::testing::PrintToString(capture.texts());
  // Only a part of the log line is given, so this rules out any captured line that names the
  // update, whichever object wrote it.
  EXPECT_FALSE(capture.contains("updateHideMyScreenVideoOption"));
  EXPECT_FALSE(banner.isShowTopBanner());

  // The options are not changed again. The banner showing after the second notification proves
  // that the value received during the meeting was kept and is applied by the first update outside
  // it.
  hub().meetingStatusHelper()->meetingStatusIndicator().setIsEnteringMeeting(false);
  capture.clear();
  platform::NotificationCenter::defaultCenter().post(kNoti_UserOption_Updated);
  EXPECT_TRUE(capture.inOrder(
      {"[JMRoomMainVideoController onUserOptionUpdated]", "-[JMRoomControlDelegate updateHideMyScreenVideoOption:]"}))
      << ::testing::PrintToString(capture.texts());
  EXPECT_TRUE(banner.isShowTopBanner());
}

// A call with one target reaches its object: each case's lines are the objects' own, in order.
TEST_F(HubFanOutTest, ControllersManualOperationsAndSmallerEvents) {
  // These events take no arguments and return nothing, so one member-pointer type fits them and a
  // row needs only the event and its lines. Where a row has two lines, their order is checked too:
  // an automation controller coming online reaches the health report before the contact list is
  // refreshed.
  struct Case {
    void (JMRoomControlHelper::*event)();
    Calls lines;
  } cases[] = {
      {&JMRoomControlHelper::onEventBoardConnected, {"[JMRHealthReportHelper onEventBoardConnected]"}},
      {&JMRoomControlHelper::onEventBoardDisconnected, {"[JMRHealthReportHelper onEventBoardDisconnected]"}},
      {&JMRoomControlHelper::onAutomationControllerConnected,
       {"[JMRHealthReportHelper onAutomationControllerConnected]"}},
      {&JMRoomControlHelper::onAutomationControllerDisconnected,
       {"[JMRHealthReportHelper onAutomationControllerDisconnected]"}},
      {&JMRoomControlHelper::onAutomationControllerOnline,
       {"[JMRHealthReportHelper onAutomationControllerOnline]", "[JRIMContactUpdateHelper notifyRefreshContactList]"}},
      {&JMRoomControlHelper::onJRCCommandReceived, {"JPRemoteControlUtilHelper::onCommandReceived"}},
      {&JMRoomControlHelper::notifyOnEnteringMeeting,
       {"-[JRDovaScreensHelper handleRoomScreens:curScreen:screenPos:quantity:] type = 3"}},
      {&JMRoomControlHelper::notifyOnSipCallEstablished, {"[JMRoomMainVideoController notifyOnSipCallEstablished]"}},
      {&JMRoomControlHelper::notifyOnSipCallTerminated,
       {"[JMPDisplayUtilHelper notifyOnSipCallTerminated]", "[JMRoomMainVideoController notifyOnSipCallTerminated]"}},
      {&JMRoomControlHelper::notifyOnConfPreReconnecting,
       {"[JRMeetingStatusIndicator notifyOnConfPreReconnecting], _reconnectMeetingType = "}},
      {&JMRoomControlHelper::onDovaBoxLoginFinshedAfterDealy, {"[JRSystemInfoHelper onDovaBoxLoginFinshedAfterDealy]"}},
      {&JMRoomControlHelper::notifyOnControllerDeviceUpdated,
       {"[JMRoomMainVideoController notifyOnControllerDeviceUpdated]"}},
      {&JMRoomControlHelper::updateMeetingList,
       {"[JMRoomMainVideoController updateMeetingList]", "[JRMeetingAutoLauncher onMeetingListUpdated]"}},
      {&JMRoomControlHelper::updateDirectPresentationPasscode,
       {"[JMRoomMainVideoController updateDirectPresentationPasscode]",
        "[JRMeetingTopBannerHelper onMeetingTopBannerInfoUpdated]"}},
      {&JMRoomControlHelper::onOperationTimeStartTime, {"-[JRDigitalSignageManager onOperationTimeStartTime]"}},
      {&JMRoomControlHelper::onOperationTimeEndTime, {"-[JRDigitalSignageManager onOperationTimeEndTime]"}},
  };
  // A new capture for each row keeps the lines of earlier events out. The rows still share one
  // hub, so state changed by one event is there for the next.
  for (const auto& c : cases) {
    LogCapture capture;
    (hub().*c.event)();
    EXPECT_TRUE(capture.inOrder(c.lines)) << c.lines.front() << "\n" << ::testing::PrintToString(capture.texts());
  }
  // Calls with arguments.
  struct WithArguments {
    // A call with arguments does not fit the member-pointer table, so each row here wraps its call
    // in a lambda that reaches the hub through the fixture.
    std::function<void()> call;
    Calls lines;
  } more[] = {
      {[&] { hub().goingToMeetingWithInfo("info-7"); },
       {"[JMRoomMainVideoController goingToMeetingWithInfo], info = info-7"}},
      {[&] { hub().notifyHasAutoReconnectingMeeting(true); },
       {"-[JMRoomControlDelegate notifyHasAutoReconnectingMeeting:], hasAutoReconnecting=1"}},
  };
  for (const auto& c : more) {
    LogCapture capture;
    c.call();
    EXPECT_TRUE(capture.inOrder(c.lines)) << c.lines.front() << "\n" << ::testing::PrintToString(capture.texts());
  }
  // Relies on the last row above, which passed true. It shows that the hub keeps the value as well
  // as passing it to the delegate.
  EXPECT_TRUE(hub().hasAutoReconnectingMeetingInProgress());
}

// Controller commands and the mouse keep the room awake; the mouse shows the television's buttons
// and hides them again once it rests (here in join-only mode, where they may hide).
TEST_F(HubFanOutTest, CommandsAndTheMouseReachTheIdleStatusAndTheTelevision) {
  // The references are taken once and used throughout, which holds because neither object is
  // replaced before the test ends.
  JRRoomIdleStatusHelper& idle = *hub().roomIdleStatusHelper();
  JMRoomsLoginButton& exit = *hub().mainVideoController()->exitButton();
  // The button has to start hidden, otherwise its being visible after the mouse moves would prove
  // nothing.
  ASSERT_TRUE(exit.isHidden());
  // Time must pass before each action. The comparison is strict, so a command sent at the same
  // moment as the last recorded activity would leave the time equal and fail.
  advance(5s);
  double before = idle.lastNotIdleTime();
  hub().onJRCCommandReceived();
  EXPECT_GT(idle.lastNotIdleTime(), before);
  // A second gap separates the mouse from the command, so the command's own time cannot satisfy
  // the mouse check.
  advance(5s);
  before = idle.lastNotIdleTime();
  hub().onMouseStartMoving();
  EXPECT_GT(idle.lastNotIdleTime(), before);
  EXPECT_FALSE(exit.isHidden());
  // Pairing without a sign-in gives the join-only mode, and it has to come before the mouse stops,
  // because the mode decides whether the buttons may hide at that point.
  hub().setupHelper()->onControllerConnected();  // paired while not signed in
  hub().onMouseStopMoving();
  EXPECT_TRUE(exit.isHidden());
}

// The controllers' comings and goings reach the engine's usage log through the usage event centre.
TEST_F(HubFanOutTest, ControllerEventsReachTheUsageLog) {
  // The test reads the recorded events directly, so it does not need them written to the log as
  // well.
  engine_.usageLog().setWritesToLog(false);
  // The room has to be started first, since the usage log belongs to the engine and after-init is
  // the step that binds the engine.
  ASSERT_EQ(afterInit(), 0);
  hub().onEventBoardConnected();
  hub().onEventBoardDisconnected();
  hub().onAutomationControllerOnline();
  hub().onAutomationControllerDisconnected();
  // No controller connection precedes this call, yet a logout is still expected: the usage log
  // records each call as it comes and does not pair logouts with logins.
  hub().onControllerDisconnected();
  Calls subEvents;
  for (const auto& e : engine_.usageLog().events()) subEvents.push_back(e.subEvent);
  // Five calls give exactly five events in call order. The automation login comes from the
  // controller going online; onAutomationControllerConnected is not called in this test.
  EXPECT_EQ(subEvents, (Calls{"JRP Login", "JRP Logout", "JRA Login", "JRA Logout", "JRC Logout"}));
}

TEST_F(HubFanOutTest, TheDaemonLinkAndTheWebPortalReachTheirObjects) {
  // The hub is used through its daemon host interface, so the first three rows go in by the route
  // open to a caller that knows only that interface.
  room::JRDaemonClientHost& daemonHost = hub();
  // One line is enough for each row. The last row passes a string where a list of profiles is
  // expected, and its line shows that the value is dropped and not taken for an empty list.
  struct Case {
    std::function<void()> call;
    std::string line;
  } cases[] = {
      {[&] { daemonHost.onDaemonConnected(); }, "[JMRHealthReportHelper onDaemonConnected]"},
      {[&] { daemonHost.onDaemonDisconnected(); }, "[JMRHealthReportHelper onDaemonDisconnected]"},
      {[&] { daemonHost.onSetOSAutoLoginResponse(1001); },
       "[JRRemoteManagementHelper onSetOSAutoLoginResponse:] Fail, enable auto login by daemon fail! "},
      {[&] { hub().onAutomationControllerRegisterDevice("5.1", "iOS"); },
       "[JMRHealthReportHelper onAutomationControllerRegisterDevice:deviceOS:], version = 5.1"},
      {[&] { hub().onUpdateRoomProfile(platform::Value("templates")); },
       "[JRRoomsProfilesHelper onRoomProfileUpdate:] not a profile list, dropped"},
  };
  // Each row has its own capture, so a line left by an earlier call cannot make a later row pass.
  for (const auto& c : cases) {
    LogCapture capture;
    c.call();
    EXPECT_TRUE(capture.contains(c.line)) << c.line << "\n" << ::testing::PrintToString(capture.texts());
  }
}

// The answers are read before and after the owning object's state is changed, which shows that the
// hub asks its owners each time. The steps build on one another: the entering flag and the pairing
// stay set until the clean-up at the end.
TEST_F(HubFanOutTest, RoomStateComesFromTheOwners) {
  auto& h = hub();
  EXPECT_FALSE(h.isMeetingInProgress());
  EXPECT_FALSE(JPLoader::sharedInstance()->isInMeeting());
  h.meetingStatusHelper()->meetingStatusIndicator().setIsEnteringMeeting(true);
  EXPECT_TRUE(h.isEnteringMeeting());
  EXPECT_TRUE(h.isEnteringOrEnteredMeeting());
  // The loader counts entering as being in a meeting, while isMeetingInProgress stays false until
  // the meeting itself is under way. Callers that choose between the two get different answers
  // during this stage.
  EXPECT_TRUE(JPLoader::sharedInstance()->isInMeeting());
  EXPECT_FALSE(h.isMeetingInProgress());
  h.notifyHasAutoReconnectingMeeting(true);
  EXPECT_TRUE(h.hasAutoReconnectingMeetingInProgress());
  h.setupHelper()->onControllerConnected();  // paired while not signed in
  EXPECT_TRUE(h.isJoinOnlyMode());
  // Signage enabled by settings from the web (an empty play list, so nothing plays).
  EXPECT_FALSE(h.isDigitalSignageEnabled());
  // The settings come as a string holding an object, not as an object value. Even an empty one
  // enables signage.
  h.onDigitalSignageOptionUpdatedWithSettings(platform::Value(std::string("{}")));
  // The answer is read only after time has moved on, so the settings need not take effect within
  // the call itself. The second update below is given the same pause.
  advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(h.isDigitalSignageEnabled());
  // Text that is no settings object turns signage off again; the earlier good settings are not
  // kept.
  h.onDigitalSignageOptionUpdatedWithSettings(platform::Value(std::string("not settings")));
  advance(std::chrono::milliseconds(1));
  EXPECT_FALSE(h.isDigitalSignageEnabled());
  // Pairing a controller is not a sign-in, so the room is still logged off and has no calendar.
  EXPECT_FALSE(h.isRoomLoggedOn());
  EXPECT_FALSE(h.hasDovaCalendar());
  // The sharing code shows only while the host says the code is valid.
  EXPECT_EQ(h.getDisplayingSharingCode(), "");
  EXPECT_EQ(h.getDisplayingRoomName(), "");

  // After the clean-up every answer is the answer of a missing object.
  h.cleanup();
  // The entering flag and the join-only mode were both set above, so false here comes from the
  // missing objects and not from state that was never set.
  EXPECT_FALSE(h.isEnteringOrEnteredMeeting());
  EXPECT_FALSE(h.isJoinOnlyMode());
}

// A view's place in the list decides its television: the first goes to position 1, the second to
// position 2, which is the main window, and the third to position 3. The fourth has no display and
// must stay unattached.
TEST_F(HubFanOutTest, MeetingViewsGoToTheWindowsOfTheirPositions) {
  // Raising the display count is not enough on a running room. The window for position 3 exists
  // only after addAuxVideoController is called.
  useScreens(sideBySide(3));
  hub().addAuxVideoController();
  // Stops the test if a window is missing, because the checks below index into this list.
  ASSERT_EQ(hub().auxVideoControllers()->size(), 2u);
  // The list carries the addresses of these local views, so they have to live until the windows
  // let go of them, which the removal further down brings about.
  appkit::View v1("video1"), v2("video2"), v3("video3"), v4("video4");
  platform::List views = {platform::Value::object(&v1), platform::Value::object(&v2), platform::Value::object(&v3),
                          platform::Value::object(&v4)};
  hub().onNotificationConfViewUpdated(
      {{kParam_RoomMeetingViewsOperationAdd, platform::Value(true)}, {kParam_RoomMeetingContentViews, views}});
  // The main window takes the second view, not the first, because it stands in the middle; the
  // extra windows at index 0 and 1 take views 1 and 3.
  EXPECT_EQ(hub().mainVideoController()->videoView(), &v2);
  EXPECT_EQ((*hub().auxVideoControllers())[0]->videoView(), &v1);
  EXPECT_EQ((*hub().auxVideoControllers())[1]->videoView(), &v3);
  EXPECT_EQ(v4.superview(), nullptr);

  LogCapture capture;
  // Removal needs no list of views: the flag alone clears the windows, and v1 losing its superview
  // shows that the view was really detached and not only forgotten.
  hub().onNotificationConfViewUpdated({{kParam_RoomMeetingViewsOperationAdd, platform::Value(false)}});
  EXPECT_EQ(hub().mainVideoController()->videoView(), nullptr);
  EXPECT_EQ(v1.superview(), nullptr);

  // YES without a list attaches nothing and closes no waiting window.
  capture.clear();
  hub().onNotificationConfViewUpdated({{kParam_RoomMeetingViewsOperationAdd, platform::Value(true)}});
  EXPECT_EQ(hub().mainVideoController()->videoView(), nullptr);
  EXPECT_FALSE(capture.contains("[JPLoader closeWaitingPromoteWindow]"));
}

// Counts the windows an alert reaches as extra windows are added and removed. The expected lists
// hold one hub line, one main window line and one line for each extra window that exists at the
// time.
TEST_F(HubFanOutTest, AlertsGoToEveryTelevisionWindowAndCheckInOnlyToTheMainOne) {
  LogCapture capture;
  // The hub's and the television windows' own lines (the windows' banners write lines of their own).
  auto televisionCalls = [&] {
    Calls out;
    for (const auto& text : capture.texts()) {
      for (const char* prefix : {"[JMRoomControlHelper", "[JMRoomMainVideoController", "[JMRoomAuxVideoController"}) {
        if (text.rfind(prefix, 0) == 0) out.push_back(text);
      }
    }
    return out;
  };
  hub().showUpcomingMeetingTime(5);
  hub().showCheckInAlert();
  // With two displays the meeting alert gives three lines and the check-in alert two, as the extra
  // window takes no part in check-in.
  EXPECT_EQ(televisionCalls(), (Calls{
                                   "[JMRoomControlHelper showUpcomingMeetingTime], minutes = 5",
                                   "[JMRoomMainVideoController showUpcomingMeetingTime], minutes = 5",
                                   "[JMRoomAuxVideoController showUpcomingMeetingTime], minutes = 5",
                                   "[JMRoomControlHelper showCheckInAlert]",
                                   "[JMRoomMainVideoController showCheckInAlert]",
                               }));
  // A window added later hears the alerts too; one removed does not.
  useScreens(sideBySide(3));
  hub().addAuxVideoController();
  capture.clear();
  hub().hideRoomWillBeOccupied();
  // Three displays now give four lines: the hub, the main window and two extra windows.
  EXPECT_EQ(televisionCalls(), (Calls{
                                   "[JMRoomControlHelper hideRoomWillBeOccupied]",
                                   "[JMRoomMainVideoController hideRoomWillBeOccupied]",
                                   "[JMRoomAuxVideoController hideRoomWillBeOccupied]",
                                   "[JMRoomAuxVideoController hideRoomWillBeOccupied]",
                               }));
  hub().deleteAuxVideoController();
  hub().deleteAuxVideoController();
  // The hub logs each deletion under the same prefix the filter accepts, so those lines have to be
  // cleared before the next call is compared exactly.
  capture.clear();
  hub().wantsToShowPTInfo(true);
  // With both extra windows gone, only the hub and the main window are left to answer.
  EXPECT_EQ(televisionCalls(), (Calls{
                                   "[JMRoomControlHelper wantsToShowPTInfo], show = 1",
                                   "[JMRoomMainVideoController wantsToShowPTInfo], show = 1",
                               }));
}

}  // namespace
