// The hub's object graph: creation, start and clean-up orders, and the extra television windows.
#include <gtest/gtest.h>

#include <functional>

#include "engine/api/engine_records.h"
#include "platform/appkit/window.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/adapters/pt_app_helper_adapter_host.h"
#include "room/core/conf_data/pt_data_helper.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/pt_app_sink_wrapper.h"
#include "room/core/util/pt_util_helper.h"
#include "room/devices/hid/jj_host_environment.h"
#include "room/module/hub/room_meetings_host.h"
#include "room/usage/usage_tracking_helper.h"
#include "room/module/hub/hub_test_support.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/television/aux_video_controller.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/touch/touch_window_controller.h"

namespace {

using room::test::LogCapture;

// Follows the hub through its life: building its objects, starting the room, cleaning up, and
// being destroyed without a clean-up. The fixture adds no set-up of its own, so each test picks
// its display count and how far to go: startModule builds the objects, and afterInit then starts
// the room. Order is read from captured log lines, which may have other lines between them, while
// the result is read from the hub's getters, the list of open windows and the process-wide shared
// objects that hold a pointer back to the hub.
class HubGraphTest : public room::test::HubFixture {};

// Searches the application's current windows and returns the first with this exact title, or null.
// The tests use null as proof that a window has been closed, so a changed title would make those
// checks pass for the wrong reason.
appkit::Window* windowTitled(const std::string& title) {
  for (auto* w : appkit::Window::windows()) {
    if (w->title() == title) return w;
  }
  return nullptr;
}

TEST_F(HubGraphTest, BuildsItsObjectsInTheFixedOrder) {
  // The capture opens before the module starts, since the first expected line is written by the
  // loader before the hub exists.
  LogCapture capture;
  startModule();
  EXPECT_TRUE(capture.inOrder({
      "[JPLoader init], ZavoDiv",
      "[JMRoomControlHelper init]",
      "[JMRoomControlHelper createRoomIdleStatusHelper]",
      "[JMRoomControlHelper createTouchController]",
      "[JMTouchWindowController showWindow]",
      "[JMRoomControlHelper createMainVideoController]",
      "[JMRoomMainVideoController showVideoWindow]",
      "[JMRoomControlHelper createIMDataMgr]",
      "[JMRoomControlHelper createAuxVideoControllers], screen count = 1",
      "[JMRoomControlHelper createRemoteController]",
      "[JMRoomControlHelper createIdleView]",
      "[JMRoomControlHelper createPasscodeWarning]",
      "[JMRoomControlHelper createRoomWarningsHelper]",
      "[JMRoomControlHelper createMouseEventHellper]",
      "[JMRoomControlHelper createDisplayHelper]",
      "[JMRoomControlHelper createH323Helper]",
      "[JMRoomControlHelper createIncomingCallItems]",
      "[JRFrontInfoWindowController init]",
      "[JRCallOutWaitingWindowController init]",
      "[JMRoomControlHelper createPSTNCallOutHelper]",
      "[JMRoomControlHelper createAutoUpdateHelper]",
      "[JMRoomControlHelper createRecyclingHelper]",
      "[JMRoomControlHelper createDovaScreensHelper]",
      "[JMRoomControlHelper createHealthReportHelper]",
      "[JMRoomControlHelper createExtentionHelper]",
      "[JMRoomControlHelper createPTDataHelper]",
      "[JMPTDataHelper init]",
      "[JMRoomControlHelper createCalendarUtilHelper]",
      "[JMRoomControlHelper createAudioSpecialProcess]",
      "[JMRoomControlHelper createRoomDelegate]",
      "[JMRoomControlDelegate init]",
      "[JMRoomControlHelper createDaemonHelper]",
      "[JMRoomControlHelper createSIPCallHelper]",
      "[JMRoomControlHelper createMeetingStatusHelper]",
      "[JMRoomControlHelper createRemoteManagementHelper]",
      "[JMRoomControlHelper createHdmiPluginHelper]",
      "[JMRoomControlHelper createOperationTimeHelper]",
      "[JMRoomControlHelper createMeetingAlertHelper]",
      "[JMRoomControlHelper createMeetingAutoLauncher]",
      "[JMRoomControlHelper createDigitalSignageManager]",
      "[JMRoomControlHelper createJRJAAPIHelper]",
      "[JMRoomControlHelper createSystemInfoHelper]",
      "[JMRoomControlHelper createSetupHelper]",
      "[JMRoomControlHelper createIMUIHelper]",
      "[JMRoomControlHelper createCheckInHelper]",
      "[JMRoomControlHelper createJRGDPRHelper]",
      "[JMRoomControlHelper createMeetingWaitingHelper]",
      "[JRMeetingWaitingHelper init]",
      "[JMRoomControlHelper createUserMutedAlertHelper]",
      "[JMRoomControlHelper createMeetingTopBannerHelper]",
      "[JMRoomControlHelper createFaceCountHelper]",
      "[JMRoomControlHelper createLogAssistHelper]",
      "[JMRoomControlHelper createRoomsProfilesHelper]",
      "[JPPTSystemHelper init]",
      "[JPMXPTUIHelper init]",
      "[JPPTEventsHelper init]",
  })) << ::testing::PrintToString(capture.texts());
  // The cast picks the hub object's protocol base, whose address can differ from that of the whole
  // object, so the same kind of pointer is compared on both sides.
  EXPECT_EQ(JMUIInterfaceBridge::sharedInstance()->jmPTData(), static_cast<JMPPTDataProtocol*>(hub().ptDataHelper()));
}

TEST_F(HubGraphTest, TheTelevisionWindowsCoverTheirDisplaysAndTheMainOneIsKey) {
  // Each row gives the display count and the positions of the extra windows, left to right. With
  // three displays they are 1 and 3, because the main window takes 2; with one display there are
  // none.
  struct Case {
    int screens;
    std::vector<int> auxPositions;
  } cases[] = {{1, {}}, {2, {1}}, {3, {1, 3}}};
  for (const auto& c : cases) {
    // The displays must be in place before the module starts, because the windows are created and
    // placed during the start.
    useScreens(sideBySide(c.screens));
    startModule();
    auto* main = hub().mainVideoController()->window();
    EXPECT_TRUE(main->isKeyWindow());
    EXPECT_EQ(main->level(), 103);
    // The main television is at position 2 with two or more displays.
    EXPECT_EQ(main->frame().x(), c.screens >= 2 ? 1920 : 0);
    // Checked with ASSERT because the loop below uses the row's positions as indexes into the
    // window list.
    ASSERT_EQ(hub().auxVideoControllers()->size(), c.auxPositions.size()) << c.screens;
    for (size_t i = 0; i < c.auxPositions.size(); ++i) {
      auto& aux = *(*hub().auxVideoControllers())[i];
      EXPECT_EQ(aux.getScreenGeographicalPostion(), c.auxPositions[i]);
      // Displays are 1920 wide and stand side by side, and positions count from 1. Position 1
      // therefore starts at 0 and position 3 at 1920 × 2 = 3840.
      EXPECT_EQ(aux.window()->frame().x(), 1920.0 * (c.auxPositions[i] - 1));
      EXPECT_TRUE(aux.window()->isVisible());
    }
    // The touch window is placed and then ordered out.
    EXPECT_FALSE(hub().touchController()->window()->isVisible());
    // The framework sets the fixture up once for a test, but each row needs a module that has not
    // started. Tearing down and setting up by hand gives the next row a new one, and the last
    // set-up leaves a fixture for the framework's own tear-down.
    TearDown();
    SetUp();
  }
}

TEST_F(HubGraphTest, InitModuleStartsTheDaemonLinkTheWindowAndMaintenanceInOrder) {
  startOnScreens(1);
  std::vector<std::string> backgrounds;
  // Registered before the room starts, so a background posted at any point of the start would be
  // recorded. The test object serves as the key by which the observer is removed again.
  platform::NotificationCenter::defaultCenter().addObserver(this, kNoti_BGImage_Updated, [&](const auto& n) {
    backgrounds.push_back(platform::valueFor(n.userInfo, "param").asString());
  });
  LogCapture capture;
  ASSERT_EQ(afterInit(), 0);
  // Sign-in starts with the main television window's start: its sign-in view signs in automatically
  // or asks the setup object for a pairing code.
  EXPECT_TRUE(capture.inOrder(
      {"[JMRoomControlHelper initModule], needAutoLogin = 0", "[JRDaemonHelper clearUpdateRecord]",
       "[JRDaemonHelper connectDaemon]", "[JMRoomMainVideoController initModule]", "[JRRecyclingUseHelper initModule]",
       "[jLogAssistantHelper initModule]", "[JPLoader startIdleMessageProcessing], create source timer"}))
      << ::testing::PrintToString(capture.texts());
  // A profile without a background image posts nothing.
  EXPECT_TRUE(backgrounds.empty());
  // The observer writes into a local vector, so it has to be removed before that vector goes out
  // of scope.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// After-init may come more than once for the same module. Work tied to the engine must be done
// again each time, but a second start of the room would repeat its daemon link, sign-in and
// maintenance, so it is skipped and logged.
TEST_F(HubGraphTest, ASecondAfterInitRebindsTheEngineAndRestartsThePumpButStartsTheRoomOnce) {
  startModule();
  LogCapture capture;
  ASSERT_EQ(afterInit(), 0);
  // The second call also returns 0: finding the room already started is not an error.
  ASSERT_EQ(afterInit(), 0);
  int binds = 0;
  int starts = 0;
  int pumps = 0;
  // The bind and pump lines are compared whole, so the pump's line before its success is not
  // counted as well. The start line is matched by its beginning, because its auto-login value
  // follows.
  for (const auto& text : capture.texts()) {
    if (text == "CMXPTUI::InitPTAppApi()") ++binds;
    if (text.rfind("[JMRoomControlHelper initModule]", 0) == 0) ++starts;
    if (text == "[JPLoader startIdleMessageProcessing], create source timer success") ++pumps;
  }
  EXPECT_EQ(binds, 2);
  EXPECT_EQ(starts, 1);
  // The idle pump starts again with each after-init.
  EXPECT_EQ(pumps, 2);
  EXPECT_TRUE(capture.contains("[JPLoader initModule], the room is initialised already"));
}

TEST_F(HubGraphTest, CleanupTearsDownInTheFixedOrderAndKeepsOnlyTheScheduler) {
  // Three displays give two extra windows, so the order between them, position 1 before position
  // 3, is checked as well.
  startOnScreens(3);
  LogCapture capture;
  hub().cleanup();
  // The objects that write a line of their own when they clean up, in the hub's order.
  EXPECT_TRUE(capture.inOrder({
      "[JMRoomControlHelper cleanup]",
      "[JRCallOutWaitingWindowController cleanup]",
      "[JRFrontInfoWindowController cleanup]",
      "[JMTouchWindowController cleanup]",
      "[JMRoomMainVideoController cleanup]",
      "[JMRoomAuxVideoController cleanup], position = 1",
      "[JMRoomAuxVideoController cleanup], position = 3",
      "[JMRoomIdleHelper cleanup]",
      "[JMMeetingSchedule cleanup]",
      "[JRAutoUpdateHelper cleanup]",
      "[JRRecyclingUseHelper cleanup]",
      "[JMPTDataHelper cleanup]",
      "[JMRoomControlDelegate cleanup]",
      "[JRDaemonHelper cleanup]",
      "[JRMeetingStatusHelper cleanup]",
      "[JRRemoteManagementHelper cleanup]",
      "[JRSystemInfoHelper cleanup]",
      "[JRMeetingAutoLauncher cleanup]",
      "[JRNewSetupHelper cleanup]",
      "[JRMeetingWaitingHelper cleanup]",
      "[jLogAssistantHelper uninitModule]",
  })) << ::testing::PrintToString(capture.texts());
  EXPECT_TRUE(capture.contains("[JMRoomControlHelper cleanup]"));
  // The scheduler logs a cleanup line above but stays alive, so code that asks the hub for it
  // still gets an object. The other getters below must return null, and callers have to allow for
  // that.
  EXPECT_NE(hub().meetingScheduler(), nullptr);
  EXPECT_EQ(hub().pstnCallOutHelper(), nullptr);
  EXPECT_EQ(hub().mainVideoController(), nullptr);
  EXPECT_EQ(hub().touchController(), nullptr);
  EXPECT_EQ(hub().auxVideoControllers(), nullptr);
  EXPECT_EQ(hub().ptDataHelper(), nullptr);
  EXPECT_EQ(hub().roomsProfilesHelper(), nullptr);
  // The meetings, telephony and messaging assemblers let go of every object they made but the scheduler.
  JMRoomControlHelper& h = hub();
  // The getters are called here, after the clean-up, and their results are stored as plain
  // addresses so that objects of different types fit in one table. The name shows which one was
  // kept if a check fails.
  const std::pair<const char*, const void*> released[] = {
      {"dovaIMDataMgr", h.dovaIMDataMgr()},
      {"imUIHelper", h.imUIHelper()},
      {"h323CallHelper", h.h323CallHelper()},
      {"incomingCallWindow", h.incomingCallWindow()},
      {"incomingCallController", h.incomingCallController()},
      {"callOutWaitingController", h.callOutWaitingController()},
      {"sipCallHelper", h.sipCallHelper()},
      {"calendarUtilHelper", h.calendarUtilHelper()},
      {"roomDelegate", h.roomDelegate()},
      {"meetingStatusHelper", h.meetingStatusHelper()},
      {"meetingAutoLauncher", h.meetingAutoLauncher()},
      {"checkInHelper", h.checkInHelper()},
      {"meetingWaitingHelpler", h.meetingWaitingHelpler()},
  };
  for (const auto& [name, object] : released) EXPECT_EQ(object, nullptr) << name;
  // The observers are gone: a user-options notification reaches nothing.
  capture.clear();
  // The capture was cleared first, so a line here could come only from this notification. The hub
  // is still alive, which means that its observer must have been removed by the clean-up and not
  // by the destructor.
  platform::NotificationCenter::defaultCenter().post(kNoti_UserOption_Updated);
  EXPECT_FALSE(capture.contains("onNotificationUserOptionUpdated"));
}

// Looks at what the clean-up leaves outside the hub as well as at its log lines: a window closed
// on screen, and a shared bridge that no longer points to a destroyed data provider.
TEST_F(HubGraphTest, CleanupReachesTheObjectsThemselves) {
  useScreens(sideBySide(3));
  startModule();
  LogCapture capture;
  hub().cleanup();
  // The objects the room has built clean up; the windows close and the bridge forgets the provider.
  EXPECT_TRUE(capture.inOrder({"[JRCallOutWaitingWindowController cleanup]", "[JRFrontInfoWindowController cleanup]",
                               "[JMTouchWindowController cleanup]", "[JMRoomMainVideoController cleanup]",
                               "[JMRoomAuxVideoController cleanup], position = 1",
                               "[JMRoomAuxVideoController cleanup], position = 3", "[JMPTDataHelper cleanup]",
                               "[JRDaemonHelper cleanup]"}))
      << ::testing::PrintToString(capture.texts());
  // The bridge outlives the room, so a pointer left in it would refer to an object that is gone.
  // BuildsItsObjectsInTheFixedOrder shows that it was set when the hub was built.
  EXPECT_EQ(JMUIInterfaceBridge::sharedInstance()->jmPTData(), nullptr);
  EXPECT_EQ(windowTitled("Main television"), nullptr);
}

// The process-wide shared objects reach the room through the hub's hosts from its construction;
// its clean-up takes them back (the meetings and conference-events hosts keep the hub until the hub
// itself goes), so no shared object is left with a host whose objects are gone.
TEST_F(HubGraphTest, TheSharedObjectsReachTheRoomUntilItsCleanUp) {
  // Taken before the module starts, so this is the environment the HID layer uses when no hub is
  // registered, and the one it must return to afterwards.
  const void* fallbackHid = &JJ::SharedHostEnvironment();
  startOnScreens(1);
  JMRoomControlHelper& h = hub();
  // The host is a function so that it can be asked again after the clean-up, while the expected
  // addresses are stored once. A null in hubs means that the exact address is not checked, only
  // that it differs from none. The casts pick the base each shared object stores, since the bases
  // of one hub can have different addresses.
  struct Shared {
    const char* name;
    std::function<const void*()> host;
    const void* hubs;  // what the hub registers
    const void* none;  // what the shared object holds without the hub
    bool afterCleanUp;
  } shared[] = {
      {"meetings host", [] { return JMRoomMeetingsHost::shared().room(); }, static_cast<JMRoomMeetingsContext*>(&h),
       nullptr, true},
      {"conference-events host", [] { return JMRoomConferenceEventsHost::shared().room(); },
       static_cast<JMRoomConferenceEventsContext*>(&h), nullptr, true},
      {"utility object", [] { return JPPTUtilHelper::sharedHelper()->host(); },
       static_cast<JPPTUtilHelperHost*>(&h), nullptr, false},
      {"room facade", [] { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()->host(); },
       static_cast<JPPTAppHelperAdapterHost*>(&h), nullptr, false},
      {"media event hub", [] { return JPPTMediaHelper::sharedMediaHelper()->host(); }, h.devicesHost(), nullptr,
       false},
      {"usage tracking", [] { return room::JRUsageTrackingHelper::sharedHost(); }, nullptr, nullptr, false},
      {"HID layer", [] { return &JJ::SharedHostEnvironment(); }, nullptr, fallbackHid, false},
  };
  for (const auto& s : shared) {
    SCOPED_TRACE(s.name);
    // Holds for each row while the room runs: something other than the fallback must be
    // registered. Without this, the later checks could pass for a host that was never set.
    EXPECT_NE(s.host(), s.none);
    if (s.hubs) {
      EXPECT_EQ(s.host(), s.hubs);
    }
  }
  h.cleanup();
  for (const auto& s : shared) {
    SCOPED_TRACE(s.name);
    // Two rows still expect the hub here, because the meetings and conference-events hosts let go
    // of it only when it is destroyed. The others must be back at what they held without a hub.
    if (s.afterCleanUp) {
      EXPECT_EQ(s.host(), s.hubs);
    } else {
      EXPECT_EQ(s.host(), s.none);
    }
  }
  // Clean-up has to stand being run twice, as the destructor of a hub that was already cleaned up
  // must also find its objects and hosts gone.
  h.cleanup();  // a second clean-up finds nothing left to take back
  EXPECT_EQ(JPPTUtilHelper::sharedHelper()->host(), nullptr);
}

// A hub dropped without its clean-up (no loader ran it) still takes its windows and its hosts in
// the shared objects with it.
TEST_F(HubGraphTest, AHubDroppedWithoutItsCleanUpLeavesNoWindowOrHostBehind) {
  useScreens(sideBySide(2));
  const void* fallbackHid = &JJ::SharedHostEnvironment();
  {
    // The constructor alone builds the windows and registers the hosts; no loader or module start
    // is involved. The inner scope ends the hub's life at a known point, so that the checks after
    // it see the destructor's work.
    JMRoomControlHelper dropped;
    ASSERT_NE(dropped.mainVideoController(), nullptr);
    ASSERT_NE(dropped.extentionHelper(), nullptr);
    EXPECT_NE(windowTitled("Main television"), nullptr);
    // With two displays the extra window stands at position 1, which gives it its title.
    EXPECT_NE(windowTitled("Television 1"), nullptr);
    EXPECT_NE(&JJ::SharedHostEnvironment(), fallbackHid);
    EXPECT_EQ(JPPTMediaHelper::sharedMediaHelper()->host(), dropped.devicesHost());
  }
  // The window list, not the hub, is asked from here on, since the hub no longer exists.
  EXPECT_EQ(windowTitled("Main television"), nullptr);
  EXPECT_EQ(windowTitled("Television 1"), nullptr);
  EXPECT_EQ(&JJ::SharedHostEnvironment(), fallbackHid);
  EXPECT_EQ(JPPTMediaHelper::sharedMediaHelper()->host(), nullptr);
  // These two hosts survive a clean-up, so this is where their release by the destructor is shown.
  EXPECT_EQ(JMRoomMeetingsHost::shared().room(), nullptr);
  EXPECT_EQ(JMRoomConferenceEventsHost::shared().room(), nullptr);
}

// The number of extra windows is limited to one fewer than the displays. Adding beyond that or
// deleting from an empty list logs a line and changes nothing.
TEST_F(HubGraphTest, ExtraWindowsFollowTheDisplayCount) {
  useScreens(sideBySide(2));
  startModule();
  LogCapture capture;
  // Two displays allow one extra window and the start has already made it, so this call is refused
  // and the size stays at 1.
  hub().addAuxVideoController();
  EXPECT_TRUE(capture.contains("[JMRoomControlHelper addAuxVideoController] Aux Window is enough"));
  EXPECT_EQ(hub().auxVideoControllers()->size(), 1u);

  useScreens(sideBySide(3));
  // The new display brings no window until this call. The free position is 3, as 1 is taken and 2
  // belongs to the main window, and the new window goes to the end of the list.
  hub().addAuxVideoController();
  ASSERT_EQ(hub().auxVideoControllers()->size(), 2u);
  EXPECT_EQ(hub().auxVideoControllers()->back()->getScreenGeographicalPostion(), 3);
  EXPECT_EQ(windowTitled("Television 3")->frame().x(), 3840);

  // Two calls empty the list, one window each. The list itself remains, unlike after a clean-up,
  // when the getter returns null.
  hub().deleteAuxVideoController();
  hub().deleteAuxVideoController();
  EXPECT_TRUE(hub().auxVideoControllers()->empty());
  EXPECT_EQ(windowTitled("Television 1"), nullptr);
  capture.clear();
  // A call on the empty list writes exactly two lines, its entry line and the reason for stopping,
  // and needs no check by the caller.
  hub().deleteAuxVideoController();
  EXPECT_EQ(capture.texts(),
            (std::vector<std::string>{"[JMRoomControlHelper deleteAuxVideoController]",
                                      "[JMRoomControlHelper deleteAuxVideoController] Aux Window had been deleted"}));
}

}  // namespace
