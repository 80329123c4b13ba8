// The hub's event fan-out orders and its room-state answers.
#include <gtest/gtest.h>

#include "platform/appkit/view.h"
#include "platform/appkit/window.h"
#include "platform/foundation/notification_center.h"
#include "room/core/hub/hub_test_support.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"

namespace {

using room::test::LogCapture;

// Runs the hub on two side-by-side screens with its object slots filled, so that a forwarded event
// leaves a trace line for the object that got it. Most tests open a LogCapture, raise one event on
// the hub and compare the lines, which makes the order of the calls part of what is checked.
// Changing the fan-out of an event therefore means changing its list here as well.
class HubFanOutTest : public room::test::HubFixture {
 protected:
  // The screens are in place before the module starts and the slots are filled last. The tests
  // open their captures after this, so start-up lines do not show up in the lists they compare.
  void SetUp() override {
    HubFixture::SetUp();
    useScreens(sideBySide(2));
    startModule();
    fillPendingSlots();
  }
};

// The complete trace of one sign-in, the hub's own line first. Not every entry is the sign-in
// event itself: starting the listener, the two delegate calls and the mirror state update are
// separate steps that have a fixed place between the others.
const std::vector<std::string> kSignInOrder = {
    "[JMRoomControlHelper onDovaBoxLoginFinshed]",
    "[JMRemoteControlHelper startListen]",
    "[JRRoomIdleStatusHelper onDovaBoxLoginFinshed]",
    "[JMTouchWindowController onDovaBoxLoginFinshed]",
    "[JMRemoteControlHelper onDovaBoxLoginFinshed]",
    "[JMRHealthReportHelper onDovaBoxLoginFinshed]",
    "[JRRecyclingUseHelper onDovaBoxLoginFinshed]",
    "[JRAudioSpecialProcess onDovaBoxLoginFinshed]",
    "[JMRoomAuxVideoController onDovaBoxLoginFinshed]",
    "[JMRoomControlDelegate disableOptimizeVideoSharing]",
    "[JMRoomControlDelegate updateHideMyScreenVideoOption] 1",
    "[JRSIPCallHelper onDovaBoxLoginFinshed]",
    "[JROperationTimeHelper onDovaBoxLoginFinshed]",
    "[JRMeetingAutoLauncher onDovaBoxLoginFinshed]",
    "[JRDigitalSignageManager onDovaBoxLoginFinshed]",
    "[JPPTMediaHelper onDovaBoxLoginFinshed]",
    "[JRGDPRHelper onDovaBoxLoginFinshed]",
    "[JMCalendarUtilHelper onDovaBoxLoginFinshed]",
    "[JRMeetingTopBannerHelper onDovaBoxLoginFinshed]",
    "[JMPDisplayUtilHelper updateScreensMirrorState]",
    "[JRFaceCountHelper onDovaBoxLoginFinshed]",
    "[JRRoomsProfilesHelper onDovaBoxLoginFinshed]",
};

// The listener's start is the second line, straight after the hub's own and ahead of the idle
// status helper, the first object to be told. The remote control helper thus appears twice: once
// to start listening, and four lines later to receive the event itself.
TEST_F(HubFanOutTest, SignInOpensTheListenerBeforeAnyObjectHearsOfIt) {
  LogCapture capture;
  hub().onDovaBoxLoginFinshed();
  // Compares whole lists, so an extra, a missing or a swapped line fails the test, as does a
  // changed argument such as the 1 after updateHideMyScreenVideoOption.
  EXPECT_EQ(capture.texts(), kSignInOrder);
}

TEST_F(HubFanOutTest, SignOutClosesTheListenerUnlessAControllerPairedWithoutSignIn) {
  // The trace of a normal sign-out, also used as the base for the join-only case below. The
  // listener is stopped just before the remote control helper hears of the sign-out.
  const std::vector<std::string> signOut = {
      "[JMRoomControlHelper onDovaBoxLogoutFinshed]",
      "[JRDovaScreensHelper onDovaBoxLogoutFinshed]",
      "[JPPTMediaHelper onDovaBoxLogoutFinshed]",
      "[JRRoomIdleStatusHelper onDovaBoxLogoutFinshed]",
      "[JMTouchWindowController onDovaBoxLogoutFinshed]",
      "[JMRemoteControlHelper stopListen]",
      "[JMRemoteControlHelper onDovaBoxLogoutFinshed]",
      "[JMRoomAuxVideoController onDovaBoxLogoutFinshed]",
      "[JMCalendarEngine onLogoutFinished]",
      "[JRSIPCallHelper onDovaBoxLogoutFinshed]",
      "[JROperationTimeHelper onDovaBoxLogoutFinshed]",
      "[JRMeetingAutoLauncher onDovaBoxLogoutFinshed]",
      "[JRDigitalSignageManager onDovaBoxLogoutFinshed]",
      "[JRJAAPIHelper onDovaBoxLogoutFinshed]",
      "[JRNewSetupHelper onDovaBoxLogoutFinshed]",
      "[JMIMUIHelper onDovaBoxLogoutFinshed]",
      "[JMPDisplayUtilHelper onDovaBoxLogoutFinshed]",
      "[JRFaceCountHelper onDovaBoxLogoutFinished]",
      "[JRMeetingTopBannerHelper onDovaBoxLogoutFinshed]",
      "[JRRoomsProfilesHelper onDovaBoxLogoutFinshed]",
  };
  {
    // The inner block ends this capture before the second sign-out, so each capture is checked
    // against a single event.
    LogCapture capture;
    hub().onDovaBoxLogoutFinshed();
    EXPECT_EQ(capture.texts(), signOut);
  }
  // From here on the hub takes the room for one whose controller paired without a sign-in. The
  // second sign-out must then keep the listener running.
  hub().setupHelper()->joinOnlyMode = true;
  LogCapture capture;
  hub().onDovaBoxLogoutFinshed();
  auto joinOnly = signOut;
  // Index 5 is the sixth entry, the stopListen line. Nothing else is removed, so in join-only mode
  // the objects still hear of the sign-out in the same order. A line added to signOut above that
  // entry would shift it, and this index would have to move along.
  joinOnly.erase(joinOnly.begin() + 5);
  EXPECT_EQ(capture.texts(), joinOnly);
}

// The meeting status helper comes sixth and the main and auxiliary windows follow it, so they are
// told once the status has heard of the conference. The phone call-out comes tenth, the recycling
// use helper eleventh and the usage event center fifteenth. The media helper appears twice: it
// gets the event early, and its device reset runs only after the windows.
TEST_F(HubFanOutTest, ConferenceReadyReachesMeetingStatusAndTheWindowsBeforeThePhoneAndUsage) {
  LogCapture capture;
  hub().notifyOnConfReady();
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                 "[JMRoomControlHelper notifyOnConfReady]",
                                 "[JRMeetingTopBannerHelper notifyOnConfReady]",
                                 "[JRDigitalSignageManager notifyOnConfReady]",
                                 "[JPPTMediaHelper notifyOnConfReady]",
                                 "[JRDovaScreensHelper notifyOnConfReady]",
                                 "[JRMeetingStatusHelper notifyOnConfReady]",
                                 "[JMRoomMainVideoController notifyOnConfReady]",
                                 "[JMRoomAuxVideoController notifyOnConfReady]",
                                 "[JPPTMediaHelper resetHandleEventDeviceNoCallback]",
                                 "[PSTNCallOutHelper notifyOnConfReady]",
                                 "[JRRecyclingUseHelper notifyOnConfReady]",
                                 "[JMRoomControlDelegate notifyOnConfReady]",
                                 "[JRSIPCallHelper notifyOnConfReady]",
                                 "[JRRemoteManagementHelper notifyOnConfReady]",
                                 "[JRUsageEventCenter notifyOnConfReady]",
                                 "[JRNewSetupHelper notifyOnConfReady]",
                                 "[JRMeetingWaitingHelper notifyOnConfReady]",
                                 "[JRFaceCountHelper notifyOnConfReady]",
                                 "[JRRoomsProfilesHelper notifyOnConfReady]",
                                 "[JRHdmiDevicePluginHelper notifyOnConfReady]",
                             }));
}

// Leaving is not the reverse of becoming ready. Status and windows again go first and the device
// reset follows them, but the top banner, second when the conference gets ready, is now fourteenth
// of sixteen.
TEST_F(HubFanOutTest, ConferenceLeaveOrder) {
  LogCapture capture;
  hub().notifyOnConfLeave();
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                 "[JMRoomControlHelper notifyOnConfLeave]",
                                 "[JRMeetingStatusHelper notifyOnConfLeave]",
                                 "[JMRoomMainVideoController notifyOnConfLeave]",
                                 "[JMRoomAuxVideoController notifyOnConfLeave]",
                                 "[JPPTMediaHelper resetHandleEventDeviceNoCallback]",
                                 "[JRRecyclingUseHelper notifyOnConfLeave]",
                                 "[JMRoomControlDelegate notifyOnConfLeave]",
                                 "[JRSIPCallHelper notifyOnConfLeave]",
                                 "[JRRemoteManagementHelper notifyOnConfLeave]",
                                 "[JRUsageEventCenter notifyOnConfLeave]",
                                 "[JRNewSetupHelper notifyOnConfLeave]",
                                 "[JMPH323CallHelper onConfLeave]",
                                 "[JRUserMutedAlertHelper notifyOnConfLeave]",
                                 "[JRMeetingTopBannerHelper notifyOnConfLeave]",
                                 "[JRFaceCountHelper notifyOnConfLeave]",
                                 "[JRRoomsProfilesHelper notifyOnConfLeave]",
                             }));
}

TEST_F(HubFanOutTest, ControllersAndManualOperations) {
  // Each row pairs a hub method with the exact lines it must cause. The number at the end of the
  // device usage lines tells the kinds of device apart: 1 for the controller, 2 for the event
  // board and 3 for the automation controller. A connect and a disconnect of the same kind carry
  // the same number.
  struct Case {
    // A pointer to a member function without arguments or result, so an event that takes a
    // parameter doesn't fit this table and needs a test of its own.
    void (JMRoomControlHelper::*event)();
    // Not every list starts with a line from the hub: a received command, a moving mouse and an
    // ended SIP call show just the lines of the objects they reach.
    std::vector<std::string> lines;
  } cases[] = {
      {&JMRoomControlHelper::onControllerConnected,
       {"[JMRoomControlHelper onControllerConnected]", "[JMRoomMainVideoController onControllerConnected]",
        "[JMRHealthReportHelper onControllerConnected]", "[JRRecyclingUseHelper onControllerConnected]",
        "[JRMeetingAutoLauncher onControllerConnected]", "[JRNewSetupHelper onControllerConnected]",
        "[JRUsageEventCenter transpondDeviceConnectEvent] 1", "[JRDovaScreensHelper onControllerConnected]"}},
      {&JMRoomControlHelper::onControllerDisconnected,
       {"[JMRoomControlHelper onControllerDisconnected]", "[JMRHealthReportHelper onControllerDisconnected]",
        "[JRRecyclingUseHelper onControllerDisconnected]", "[JRMeetingAlertHelper onControllerDisconnected]",
        "[JRUsageEventCenter transpondDeviceDisconnectEvent] 1", "[JRNewSetupHelper onControllerDisconnected]"}},
      {&JMRoomControlHelper::onEventBoardConnected,
       {"[JMRoomControlHelper onEventBoardConnected]", "[JMRHealthReportHelper onEventBoardConnected]",
        "[JRUsageEventCenter transpondDeviceConnectEvent] 2"}},
      {&JMRoomControlHelper::onAutomationControllerDisconnected,
       {"[JMRoomControlHelper onAutomationControllerDisconnected]",
        "[JMRHealthReportHelper onAutomationControllerDisconnected]",
        "[JRUsageEventCenter transpondDeviceDisconnectEvent] 3"}},
      {&JMRoomControlHelper::onAutomationControllerOnline,
       {"[JMRoomControlHelper onAutomationControllerOnline]", "[JMRHealthReportHelper onAutomationControllerOnline]",
        "[JMContactUpdateHelper notifyRefreshContactList]", "[JRUsageEventCenter transpondDeviceConnectEvent] 3"}},
      {&JMRoomControlHelper::onJRCCommandReceived,
       {"[JRRoomIdleStatusHelper onCommandReceived]", "JPRemoteControlUtilHelper::onCommandReceived"}},
      {&JMRoomControlHelper::onMouseStartMoving,
       {"[JRRoomIdleStatusHelper onMouseStartMoving]", "[JMRoomMainVideoController onMouseStartMoving]"}},
      {&JMRoomControlHelper::notifyOnEnteringMeeting,
       {"[JMRoomControlHelper notifyOnEnteringMeeting]", "[JRDovaScreensHelper handleRoomScreens] 3 0 0 0"}},
      {&JMRoomControlHelper::notifyOnSipCallTerminated,
       {"[JMPDisplayUtilHelper notifyOnSipCallTerminated]", "[JMRoomMainVideoController notifyOnSipCallTerminated]"}},
  };
  for (const auto& c : cases) {
    // A new capture for each row keeps the lines apart. The hub itself is not reset, so the rows
    // run one after another on the same object, and state left by one event is still there for the
    // next.
    LogCapture capture;
    (hub().*c.event)();
    EXPECT_EQ(capture.texts(), c.lines);
  }
}

// The same call is made twice with only the in-progress flag changed between them, so the
// difference in the trace comes from that flag.
TEST_F(HubFanOutTest, ScreenChangesDuringAMeetingOnlyLog) {
  hub().meetingStatusHelper()->meetingInProgress = true;
  LogCapture capture;
  hub().onScreenConfigurationChanged();
  // One single line is expected, the hub's own, which means that no object was told while the
  // meeting ran.
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"[JMRoomControlHelper onScreenConfigurationChanged]"});
  hub().meetingStatusHelper()->meetingInProgress = false;
  capture.clear();
  hub().onScreenConfigurationChanged();
  // Looks for one of the objects instead of a full list, because the point here is just that the
  // change is passed on again.
  EXPECT_TRUE(capture.contains("[JMRemoteControlHelper onScreenConfigurationChanged]"));
}

TEST_F(HubFanOutTest, UserOptionsDuringAMeetingLeaveHideMyScreenAndTheBannerAlone) {
  // Entering a meeting is enough to hold the two updates back; meetingInProgress is not set in
  // this test.
  hub().meetingStatusHelper()->enteringMeeting = true;
  LogCapture capture;
  // Goes through the notification center and not through a direct call, so the hub's subscription
  // is tested too. The checks follow at once, which means that the handling must be finished when
  // post() returns.
  platform::NotificationCenter::defaultCenter().post(kNoti_UserOption_Updated);
  EXPECT_FALSE(capture.contains("updateHideMyScreenVideoOption"));
  EXPECT_FALSE(capture.contains("[JRMeetingTopBannerHelper onUserOptionUpdated]"));
  // Both windows, the SIP helper, signage and the others listed still get the update during the
  // meeting. Without this check the two negative ones above would also pass if the hub ignored the
  // notification.
  EXPECT_TRUE(capture.inOrder(
      {"[JMRoomControlHelper onNotificationUserOptionUpdated]", "[JMRoomMainVideoController onUserOptionUpdated]",
       "[JMRoomAuxVideoController onUserOptionUpdated]", "[JPRoomDataHelper updateTokenIfChanged]",
       "[JRSIPCallHelper onUserOptionUpdated]", "[JROperationTimeHelper onUserOptionUpdated]",
       "[JRMeetingAutoLauncher onUserOptionUpdated]", "[JRDigitalSignageManager onUserOptionUpdated]",
       "[JMPDisplayUtilHelper updateScreensMirrorState]", "[JRFaceCountHelper onUserOptionUpdated]"}));
  // With the flag down the same notification brings both updates back: the hide-my-screen option
  // first, then the banner, and both ahead of the auxiliary window.
  hub().meetingStatusHelper()->enteringMeeting = false;
  capture.clear();
  platform::NotificationCenter::defaultCenter().post(kNoti_UserOption_Updated);
  EXPECT_TRUE(capture.inOrder({"[JMRoomControlDelegate updateHideMyScreenVideoOption] 0",
                               "[JRMeetingTopBannerHelper onUserOptionUpdated]",
                               "[JMRoomAuxVideoController onUserOptionUpdated]"}));
}

// Sets a state on the object that owns it and reads it through the hub, so a stale copy kept in
// the hub would be noticed.
TEST_F(HubFanOutTest, RoomStateComesFromTheOwners) {
  auto& h = hub();
  EXPECT_FALSE(h.isMeetingInProgress());
  EXPECT_FALSE(JPLoader::sharedInstance()->isInMeeting());
  // This one flag turns three answers true: entering, entering or entered, and the loader's
  // isInMeeting(). The in-progress answer stays false, as it depends on the helper's other flag.
  h.meetingStatusHelper()->enteringMeeting = true;
  EXPECT_TRUE(h.isEnteringMeeting());
  EXPECT_TRUE(h.isEnteringOrEnteredMeeting());
  EXPECT_TRUE(JPLoader::sharedInstance()->isInMeeting());
  EXPECT_FALSE(h.isMeetingInProgress());
  h.notifyHasAutoReconnectingMeeting(true);
  EXPECT_TRUE(h.hasAutoReconnectingMeetingInProgress());
  h.setupHelper()->joinOnlyMode = true;
  EXPECT_TRUE(h.isJoinOnlyMode());
  h.digitalSignageManager()->signageEnabled = true;
  EXPECT_TRUE(h.isDigitalSignageEnabled());
  // The test sends no sign-in event, so the room counts as logged off.
  EXPECT_FALSE(h.isRoomLoggedOn());
  EXPECT_FALSE(h.hasDovaCalendar());
  // The sharing code shows only while the host says the code is valid.
  EXPECT_EQ(h.getDisplayingSharingCode(), "");
  EXPECT_EQ(h.getDisplayingRoomName(), "");

  // Without the objects every answer is the answer of a missing object.
  h.setMeetingStatusHelper(nullptr);
  h.setSetupHelper(nullptr);
  // Both flags were still true on the objects when their slots were cleared, so these false
  // answers can't come from the flags; they show that the hub copes with an empty slot.
  EXPECT_FALSE(h.isEnteringOrEnteredMeeting());
  EXPECT_FALSE(h.isJoinOnlyMode());
}

// The place of a view in the list decides its window. With three screens the main window takes the
// second view, and the auxiliary windows take the first and the third.
TEST_F(HubFanOutTest, MeetingViewsGoToTheWindowsOfTheirPositions) {
  useScreens(sideBySide(3));
  // The fixture started with two screens. After the change to three this call brings the auxiliary
  // windows up to two, one for each screen that the main window doesn't use.
  hub().addAuxVideoController();
  ASSERT_EQ(hub().auxVideoControllers()->size(), 2u);
  appkit::View v1("video1"), v2("video2"), v3("video3"), v4("video4");
  // Four views for three windows, so that the last one has nowhere to go.
  platform::List views = {platform::Value::object(&v1), platform::Value::object(&v2), platform::Value::object(&v3),
                          platform::Value::object(&v4)};
  hub().onNotificationConfViewUpdated(
      {{kParam_RoomMeetingViewsOperationAdd, platform::Value(true)}, {kParam_RoomMeetingContentViews, views}});
  EXPECT_EQ(hub().mainVideoController()->videoView(), &v2);
  EXPECT_EQ((*hub().auxVideoControllers())[0]->videoView(), &v1);
  EXPECT_EQ((*hub().auxVideoControllers())[1]->videoView(), &v3);
  // The surplus view is left unattached; it neither replaces another view nor ends up in a window.
  EXPECT_EQ(v4.superview(), nullptr);

  LogCapture capture;
  // Removing needs no list: the false flag alone takes the views off the windows.
  hub().onNotificationConfViewUpdated({{kParam_RoomMeetingViewsOperationAdd, platform::Value(false)}});
  EXPECT_EQ(hub().mainVideoController()->videoView(), nullptr);
  EXPECT_EQ(v1.superview(), nullptr);

  // YES without a list attaches nothing and closes no waiting window.
  capture.clear();
  hub().onNotificationConfViewUpdated({{kParam_RoomMeetingViewsOperationAdd, platform::Value(true)}});
  EXPECT_EQ(hub().mainVideoController()->videoView(), nullptr);
  EXPECT_FALSE(capture.contains("[JPLoader closeWaitingPromoteWindow]"));
}

// The upcoming time goes to the main window first and then to the auxiliary one of the second
// screen, with the same 5 minutes in each line. The check-in alert stops at the main window; since
// the full list is compared, an auxiliary line after it would fail the test.
TEST_F(HubFanOutTest, AlertsGoToEveryTelevisionWindowAndCheckInOnlyToTheMainOne) {
  LogCapture capture;
  hub().showUpcomingMeetingTime(5);
  hub().showCheckInAlert();
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                 "[JMRoomControlHelper showUpcomingMeetingTime], minutes = 5",
                                 "[JMRoomMainVideoController showUpcomingMeetingTime], minutes = 5",
                                 "[JMRoomAuxVideoController showUpcomingMeetingTime], minutes = 5",
                                 "[JMRoomControlHelper showCheckInAlert]",
                                 "[JMRoomMainVideoController showCheckInAlert]",
                             }));
}

}  // namespace
