// The hub's event fan-out orders, read through a recording probe in every slot, and its room-state
// answers.
#include <gtest/gtest.h>

#include "platform/appkit/view.h"
#include "platform/appkit/window.h"
#include "platform/foundation/notification_center.h"
#include "room/module/hub/hub_test_support.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/television/aux_video_controller.h"
#include "room/screens/television/main_video_controller.h"

namespace {

using room::test::LogCapture;
using Calls = std::vector<std::string>;

class HubFanOutTest : public room::test::HubFixture {
 protected:
  void SetUp() override {
    HubFixture::SetUp();
    startOnScreens(2);
    useProbes();
  }

  // Runs one hub operation and answers what reached the slots.
  template <typename Fn>
  Calls reached(Fn fn) {
    journal_.clear();
    fn();
    return journal_.calls();
  }
};

TEST_F(HubFanOutTest, SignInOpensTheListenerBeforeAnyObjectHearsOfIt) {
  LogCapture capture;
  EXPECT_EQ(reached([&] { hub().onDovaBoxLoginFinshed(); }),
            (Calls{
                "remoteControlHelper startListen",
                "roomIdleStatusHelper onDovaBoxLoginFinshed",
                "touchController onDovaBoxLoginFinshed",
                "remoteControlHelper onDovaBoxLoginFinshed",
                "healthReportHelper onDovaBoxLoginFinshed",
                "recyclingHelper onDovaBoxLoginFinshed",
                "audioSpecialProcess onDovaBoxLoginFinshed",
                "auxVideoControllers onDovaBoxLoginFinshed",
                "roomDelegate disableOptimizeVideoSharing",
                "roomDelegate updateHideMyScreenVideoOption 1",
                "sipCallHelper onDovaBoxLoginFinshed",
                "operationTimeHelper onDovaBoxLoginFinshed",
                "meetingAutoLauncher onDovaBoxLoginFinshed",
                "digitalSignageManager onDovaBoxLoginFinshed",
                "JPPTMediaHelper.sharedMediaHelper onDovaBoxLoginFinshed",
                "gdprHelper onDovaBoxLoginFinshed",
                "calendarUtilHelper onDovaBoxLoginFinshed",
                "meetingTopBannerHelpler onDovaBoxLoginFinshed",
                "displayHelper updateScreensMirrorState",
                "faceCountHelper onDovaBoxLoginFinshed",
                "roomsProfilesHelper onDovaBoxLoginFinshed",
            }));
  EXPECT_EQ(capture.texts(), Calls{"[JMRoomControlHelper onDovaBoxLoginFinshed]"});
}

TEST_F(HubFanOutTest, SignOutClosesTheListenerUnlessAControllerPairedWithoutSignIn) {
  const Calls signOut = {
      "dovaScreensHelper onDovaBoxLogoutFinshed",
      "JPPTMediaHelper.sharedMediaHelper onDovaBoxLogoutFinshed",
      "roomIdleStatusHelper onDovaBoxLogoutFinshed",
      "touchController onDovaBoxLogoutFinshed",
      "remoteControlHelper stopListen",
      "remoteControlHelper onDovaBoxLogoutFinshed",
      "auxVideoControllers onDovaBoxLogoutFinshed",
      "calendarUtilHelper.calendarEngine onLogoutFinished",
      "sipCallHelper onDovaBoxLogoutFinshed",
      "operationTimeHelper onDovaBoxLogoutFinshed",
      "meetingAutoLauncher onDovaBoxLogoutFinshed",
      "digitalSignageManager onDovaBoxLogoutFinshed",
      "jaapiHelper onDovaBoxLogoutFinshed",
      "setupHelper onDovaBoxLogoutFinshed",
      "imUIHelper onDovaBoxLogoutFinshed",
      "displayHelper onDovaBoxLogoutFinshed",
      "faceCountHelper onDovaBoxLogoutFinished",
      "meetingTopBannerHelpler onDovaBoxLogoutFinshed",
      "roomsProfilesHelper onDovaBoxLogoutFinshed",
  };
  EXPECT_EQ(reached([&] { hub().onDovaBoxLogoutFinshed(); }), signOut);
  hub().setupHelper()->onControllerConnected();  // paired while not signed in
  auto joinOnly = signOut;
  joinOnly.erase(joinOnly.begin() + 4);
  EXPECT_EQ(reached([&] { hub().onDovaBoxLogoutFinshed(); }), joinOnly);
}

TEST_F(HubFanOutTest, ConferenceReadyReachesMeetingStatusAndTheWindowsBeforeThePhoneAndUsage) {
  EXPECT_EQ(reached([&] { hub().notifyOnConfReady(); }), (Calls{
                                                             "meetingTopBannerHelpler notifyOnConfReady",
                                                             "digitalSignageManager notifyOnConfReady",
                                                             "JPPTMediaHelper.sharedMediaHelper notifyOnConfReady",
                                                             "dovaScreensHelper notifyOnConfReady",
                                                             "meetingStatusHelper notifyOnConfReady",
                                                             "mainVideoController notifyOnConfReady",
                                                             "auxVideoControllers notifyOnConfReady",
                                                             "JPPTMediaHelper.sharedMediaHelper "
                                                             "resetHandleEventDeviceNoCallback",
                                                             "pstnCallOutHelper notifyOnConfReady",
                                                             "recyclingHelper notifyOnConfReady",
                                                             "roomDelegate notifyOnConfReady",
                                                             "sipCallHelper notifyOnConfReady",
                                                             "remoteManagementHelper notifyOnConfReady",
                                                             "JRUsageEventCenter.shareInstance notifyOnConfReady",
                                                             "setupHelper notifyOnConfReady",
                                                             "meetingWaitingHelpler notifyOnConfReady",
                                                             "faceCountHelper notifyOnConfReady",
                                                             "roomsProfilesHelper notifyOnConfReady",
                                                             "hdmiPluginHelper notifyOnConfReady",
                                                         }));
}

TEST_F(HubFanOutTest, ConferenceLeaveOrder) {
  EXPECT_EQ(reached([&] { hub().notifyOnConfLeave(); }), (Calls{
                                                             "meetingStatusHelper notifyOnConfLeave",
                                                             "mainVideoController notifyOnConfLeave",
                                                             "auxVideoControllers notifyOnConfLeave",
                                                             "JPPTMediaHelper.sharedMediaHelper "
                                                             "resetHandleEventDeviceNoCallback",
                                                             "recyclingHelper notifyOnConfLeave",
                                                             "roomDelegate notifyOnConfLeave",
                                                             "sipCallHelper notifyOnConfLeave",
                                                             "remoteManagementHelper notifyOnConfLeave",
                                                             "JRUsageEventCenter.shareInstance notifyOnConfLeave",
                                                             "setupHelper notifyOnConfLeave",
                                                             "h323CallHelper onConfLeave",
                                                             "userMutedAlertHelper notifyOnConfLeave",
                                                             "meetingTopBannerHelpler notifyOnConfLeave",
                                                             "faceCountHelper notifyOnConfLeave",
                                                             "roomsProfilesHelper notifyOnConfLeave",
                                                         }));
}

TEST_F(HubFanOutTest, ControllersManualOperationsAndSmallerEvents) {
  struct Case {
    void (JMRoomControlHelper::*event)();
    Calls calls;
  } cases[] = {
      {&JMRoomControlHelper::onControllerConnected,
       {"mainVideoController onControllerConnected", "healthReportHelper onControllerConnected",
        "recyclingHelper onControllerConnected", "meetingAutoLauncher onControllerConnected",
        "setupHelper onControllerConnected", "JRUsageEventCenter.shareInstance transpondDeviceConnectEvent 1",
        "dovaScreensHelper onControllerConnected"}},
      {&JMRoomControlHelper::onControllerDisconnected,
       {"healthReportHelper onControllerDisconnected", "recyclingHelper onControllerDisconnected",
        "meetingAlertHelper onControllerDisconnected",
        "JRUsageEventCenter.shareInstance transpondDeviceDisconnectEvent 1", "setupHelper onControllerDisconnected"}},
      {&JMRoomControlHelper::onEventBoardConnected,
       {"healthReportHelper onEventBoardConnected", "JRUsageEventCenter.shareInstance transpondDeviceConnectEvent 2"}},
      {&JMRoomControlHelper::onEventBoardDisconnected,
       {"healthReportHelper onEventBoardDisconnected",
        "JRUsageEventCenter.shareInstance transpondDeviceDisconnectEvent 2"}},
      {&JMRoomControlHelper::onAutomationControllerConnected, {"healthReportHelper onAutomationControllerConnected"}},
      {&JMRoomControlHelper::onAutomationControllerDisconnected,
       {"healthReportHelper onAutomationControllerDisconnected",
        "JRUsageEventCenter.shareInstance transpondDeviceDisconnectEvent 3"}},
      {&JMRoomControlHelper::onAutomationControllerOnline,
       {"healthReportHelper onAutomationControllerOnline", "dovaIMDataMgr.contactUpdateHelper notifyRefreshContactList",
        "JRUsageEventCenter.shareInstance transpondDeviceConnectEvent 3"}},
      {&JMRoomControlHelper::onJRCCommandReceived,
       {"roomIdleStatusHelper onCommandReceived", "remoteControlHelper.utilHelper onCommandReceived"}},
      {&JMRoomControlHelper::onMouseStartMoving,
       {"roomIdleStatusHelper onMouseStartMoving", "mainVideoController onMouseStartMoving"}},
      {&JMRoomControlHelper::onMouseStopMoving, {"mainVideoController onMouseStopMoving"}},
      {&JMRoomControlHelper::notifyOnEnteringMeeting, {"dovaScreensHelper handleRoomScreens 3 0 0 0"}},
      {&JMRoomControlHelper::notifyOnSipCallEstablished, {"mainVideoController notifyOnSipCallEstablished"}},
      {&JMRoomControlHelper::notifyOnSipCallTerminated,
       {"displayHelper notifyOnSipCallTerminated", "mainVideoController notifyOnSipCallTerminated"}},
      {&JMRoomControlHelper::notifyOnConfPreReconnecting, {"meetingStatusHelper notifyOnConfPreReconnecting"}},
      {&JMRoomControlHelper::onDovaBoxLoginFinshedAfterDealy,
       {"recyclingHelper onDovaBoxLoginFinshedAfterDealy", "systemInfoHelper onDovaBoxLoginFinshedAfterDealy"}},
      {&JMRoomControlHelper::notifyOnControllerDeviceUpdated, {"mainVideoController notifyOnControllerDeviceUpdated"}},
      {&JMRoomControlHelper::updateMeetingList,
       {"mainVideoController updateMeetingList", "meetingAutoLauncher onMeetingListUpdated"}},
      {&JMRoomControlHelper::updateDirectPresentationPasscode,
       {"mainVideoController updateDirectPresentationPasscode", "digitalSignageManager onRoomInfoUpdated",
        "meetingTopBannerHelpler onMeetingTopBannerInfoUpdated"}},
      {&JMRoomControlHelper::onOperationTimeStartTime, {"digitalSignageManager onOperationTimeStartTime"}},
      {&JMRoomControlHelper::onNetworkAddrUpdated, {"mainVideoController onNetworkAddrUpdated"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reached([&] { (hub().*c.event)(); }), c.calls) << c.calls.front();
  }
}

TEST_F(HubFanOutTest, ScreenEventsInTheirOrders) {
  EXPECT_EQ(reached([&] { hub().relayoutOtherWindows(); }),
            (Calls{"JPPTMediaHelper.sharedMediaHelper relayoutForScreenChange",
                   "digitalSignageManager onScreenSettingUpdated", "roomWarningsHelper relayoutForScreenChange",
                   "meetingAlertHelper relayoutForScreenChange", "meetingWaitingHelpler relayoutForScreenChange",
                   "meetingTopBannerHelpler relayoutForScreenChange", "sipCallHelper relayoutForScreenChange",
                   "callOutWaitingController relayoutWithScreen", "mainVideoController relayoutForScreenChange",
                   "operationTimeHelper relayoutForScreenChange", "userMutedAlertHelper relayoutForScreenChange"}));
  EXPECT_EQ(reached([&] { hub().displayScreenChangedOnPT(); }),
            (Calls{"roomWarningsHelper displayScreenChangedOnPT", "dovaScreensHelper onDisplayScreenCountsChange"}));
  EXPECT_EQ(reached([&] { hub().onMainScreenButtonsVisibilityChanged(); }),
            (Calls{"JPPTMediaHelper.sharedMediaHelper onMainScreenButtonsVisibilityChanged",
                   "roomWarningsHelper onMainScreenButtonsVisibilityChanged",
                   "meetingAlertHelper onMainScreenButtonsVisibilityChanged",
                   "meetingWaitingHelpler onMainScreenButtonsVisibilityChanged"}));
  EXPECT_EQ(reached([&] { hub().onRoomUIAvailabilityUpdated(); }),
            (Calls{"roomWarningsHelper onRoomUIAvailabilityUpdated", "mainVideoController onRoomUIAvailabilityUpdated",
                   "auxVideoControllers onRoomUIAvailabilityUpdated"}));
}

TEST_F(HubFanOutTest, ScreenChangesDuringAMeetingOnlyLog) {
  hub().meetingStatusHelper()->meetingStatusIndicator().setIsMeetingInProgress(true);
  LogCapture capture;
  EXPECT_TRUE(reached([&] { hub().onScreenConfigurationChanged(); }).empty());
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"[JMRoomControlHelper onScreenConfigurationChanged]"});
  hub().meetingStatusHelper()->meetingStatusIndicator().setIsMeetingInProgress(false);
  EXPECT_EQ(reached([&] { hub().onScreenConfigurationChanged(); }),
            Calls{"remoteControlHelper onScreenConfigurationChanged"});
}

TEST_F(HubFanOutTest, UserOptionsDuringAMeetingLeaveHideMyScreenAndTheBannerAlone) {
  const Calls duringAMeeting = {
      "mainVideoController onUserOptionUpdated",
      "auxVideoControllers onUserOptionUpdated",
      "remoteControlHelper.roomDataHelpler updateTokenIfChanged",
      "sipCallHelper onUserOptionUpdated",
      "operationTimeHelper onUserOptionUpdated",
      "meetingAutoLauncher onUserOptionUpdated",
      "digitalSignageManager onUserOptionUpdated",
      "displayHelper updateScreensMirrorState",
      "faceCountHelper onUserOptionUpdated",
  };
  hub().meetingStatusHelper()->meetingStatusIndicator().setIsEnteringMeeting(true);
  LogCapture capture;
  EXPECT_EQ(reached([] { platform::NotificationCenter::defaultCenter().post(kNoti_UserOption_Updated); }),
            duringAMeeting);
  EXPECT_EQ(capture.texts(), Calls{"[JMRoomControlHelper onNotificationUserOptionUpdated]"});
  hub().meetingStatusHelper()->meetingStatusIndicator().setIsEnteringMeeting(false);
  auto idle = duringAMeeting;
  idle.insert(idle.begin() + 1,
              {"roomDelegate updateHideMyScreenVideoOption 0", "meetingTopBannerHelpler onUserOptionUpdated"});
  EXPECT_EQ(reached([] { platform::NotificationCenter::defaultCenter().post(kNoti_UserOption_Updated); }), idle);
}

TEST_F(HubFanOutTest, TheDaemonLinkAndTheWebPortalReachTheirObjects) {
  room::JRDaemonClientHost& daemonHost = hub();
  EXPECT_EQ(reached([&] {
              daemonHost.onDaemonConnected();
              daemonHost.onDaemonDisconnected();
              daemonHost.onSetOSAutoLoginResponse(1001);
              daemonHost.onDisableOSAutoLoginResponse(200);
              hub().onAutomationControllerRegisterDevice("5.1", "iOS");
              hub().onDigitalSignageOptionUpdatedWithPlaylist(platform::Value("list"));
              hub().onUpdateRoomProfile(platform::Value("templates"));
            }),
            (Calls{"healthReportHelper onDaemonConnected", "healthReportHelper onDaemonDisconnected",
                   "remoteManagementHelper onSetOSAutoLoginResponse 1001",
                   "remoteManagementHelper onDisableOSAutoLoginResponse 200",
                   "healthReportHelper onAutomationControllerRegisterDevice 5.1 iOS",
                   "digitalSignageManager onDigitalSignageOptionUpdatedWithPlaylist <value>",
                   "roomsProfilesHelper onRoomProfileUpdate <value>"}));
}

TEST_F(HubFanOutTest, ASlotTakesItsOwnTargetBackAndTheEventReachesItsObjectAgain) {
  hub().setEventTarget(JMRoomSlot::mainVideoController, nullptr);
  LogCapture capture;
  EXPECT_EQ(reached([&] { hub().notifyOnSipCallEstablished(); }), Calls{});
  EXPECT_TRUE(capture.contains("[JMRoomMainVideoController notifyOnSipCallEstablished]"));
}

TEST_F(HubFanOutTest, RoomStateComesFromTheOwners) {
  auto& h = hub();
  EXPECT_FALSE(h.isMeetingInProgress());
  EXPECT_FALSE(JPLoader::sharedInstance()->isInMeeting());
  h.meetingStatusHelper()->meetingStatusIndicator().setIsEnteringMeeting(true);
  EXPECT_TRUE(h.isEnteringMeeting());
  EXPECT_TRUE(h.isEnteringOrEnteredMeeting());
  EXPECT_TRUE(JPLoader::sharedInstance()->isInMeeting());
  EXPECT_FALSE(h.isMeetingInProgress());
  h.setEventTarget(JMRoomSlot::roomDelegate, nullptr);
  h.notifyHasAutoReconnectingMeeting(true);
  EXPECT_TRUE(h.hasAutoReconnectingMeetingInProgress());
  h.setupHelper()->onControllerConnected();  // paired while not signed in
  EXPECT_TRUE(h.isJoinOnlyMode());
  // Signage enabled by settings from the web (an empty play list, so nothing plays).
  EXPECT_FALSE(h.isDigitalSignageEnabled());
  h.setEventTarget(JMRoomSlot::digitalSignageManager, nullptr);
  h.onDigitalSignageOptionUpdatedWithSettings(platform::Value(std::string("{}")));
  advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(h.isDigitalSignageEnabled());
  h.onDigitalSignageOptionUpdatedWithSettings(platform::Value(std::string("not settings")));
  advance(std::chrono::milliseconds(1));
  EXPECT_FALSE(h.isDigitalSignageEnabled());
  EXPECT_FALSE(h.isRoomLoggedOn());
  EXPECT_FALSE(h.hasDovaCalendar());
  // The sharing code shows only while the host says the code is valid.
  EXPECT_EQ(h.getDisplayingSharingCode(), "");
  EXPECT_EQ(h.getDisplayingRoomName(), "");

  // After the clean-up every answer is the answer of a missing object.
  h.cleanup();
  EXPECT_FALSE(h.isEnteringOrEnteredMeeting());
  EXPECT_FALSE(h.isJoinOnlyMode());
}

TEST_F(HubFanOutTest, MeetingViewsGoToTheWindowsOfTheirPositions) {
  useScreens(sideBySide(3));
  hub().addAuxVideoController();
  ASSERT_EQ(hub().auxVideoControllers()->size(), 2u);
  appkit::View v1("video1"), v2("video2"), v3("video3"), v4("video4");
  platform::List views = {platform::Value::object(&v1), platform::Value::object(&v2), platform::Value::object(&v3),
                          platform::Value::object(&v4)};
  hub().onNotificationConfViewUpdated(
      {{kParam_RoomMeetingViewsOperationAdd, platform::Value(true)}, {kParam_RoomMeetingContentViews, views}});
  EXPECT_EQ(hub().mainVideoController()->videoView(), &v2);
  EXPECT_EQ((*hub().auxVideoControllers())[0]->videoView(), &v1);
  EXPECT_EQ((*hub().auxVideoControllers())[1]->videoView(), &v3);
  EXPECT_EQ(v4.superview(), nullptr);

  LogCapture capture;
  hub().onNotificationConfViewUpdated({{kParam_RoomMeetingViewsOperationAdd, platform::Value(false)}});
  EXPECT_EQ(hub().mainVideoController()->videoView(), nullptr);
  EXPECT_EQ(v1.superview(), nullptr);

  // YES without a list attaches nothing and closes no waiting window.
  capture.clear();
  hub().onNotificationConfViewUpdated({{kParam_RoomMeetingViewsOperationAdd, platform::Value(true)}});
  EXPECT_EQ(hub().mainVideoController()->videoView(), nullptr);
  EXPECT_FALSE(capture.contains("[JPLoader closeWaitingPromoteWindow]"));
}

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
  EXPECT_EQ(televisionCalls(), (Calls{
                                   "[JMRoomControlHelper hideRoomWillBeOccupied]",
                                   "[JMRoomMainVideoController hideRoomWillBeOccupied]",
                                   "[JMRoomAuxVideoController hideRoomWillBeOccupied]",
                                   "[JMRoomAuxVideoController hideRoomWillBeOccupied]",
                               }));
  hub().deleteAuxVideoController();
  hub().deleteAuxVideoController();
  capture.clear();
  hub().wantsToShowPTInfo(true);
  EXPECT_EQ(televisionCalls(), (Calls{
                                   "[JMRoomControlHelper wantsToShowPTInfo], show = 1",
                                   "[JMRoomMainVideoController wantsToShowPTInfo], show = 1",
                               }));
}

}  // namespace
