// The loader's application-level objects: power-off, engine events, the main menu and the dock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/appkit/application.h"
#include "platform/appkit/menu.h"
#include "platform/distnotify/distributed_notification_center.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/system/daemon_paths.h"
#include "jovoroom_daemon.pb.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/module/app_objects/pt_main_menu_mgr.h"
#include "room/module/app_objects/pt_system_helper.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/module/room_fixture.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "support/private_session_bus.h"
#include "tests/room/daemonlink/scripted_daemon_peer.h"

namespace {

using room::test::LogCapture;

// Starts the whole module for each test, with quit requests counted and a known host menu in
// place. Handler and menu are set before startModule(), so that the start already meets them.
class AppObjectsTest : public room::test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    appkit::Application::shared().setTerminateHandler([this](const void* sender) {
      ++terminations_;
      terminateSender_ = sender;
    });
    // The menu manager keeps the menu it finds at its start and puts it back at clean-up, so this
    // one has to be installed first for the menu test to recognise it.
    previousMenu_ = std::make_shared<appkit::Menu>("host menu");
    appkit::Application::shared().setMainMenu(previousMenu_);
    beforeStart();
    startModule();
  }
  // What a test's room needs before it starts.
  virtual void beforeStart() {}
  // The terminate handler captures this fixture and the application object is shared, so it must
  // not outlive the test. It goes after the base clean-up, which may therefore still ask to quit
  // without harm to the counters.
  void TearDown() override {
    RoomFixture::TearDown();
    appkit::Application::shared().setTerminateHandler(nullptr);
    appkit::Application::shared().setMainMenu(nullptr);
    ::unsetenv("ROOM_SYSTEM_VERSION");
  }
  JPLoader& loader() { return *JPLoader::sharedInstance(); }
  // Called without info, it posts an empty dictionary, which is how the tests cover a notification
  // that lacks its "param".
  void post(const char* name, platform::Dictionary info = {}) {
    platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
  }

  int terminations_ = 0;
  const void* terminateSender_ = nullptr;
  std::shared_ptr<appkit::Menu> previousMenu_;
};

// The room's daemon link is verified by a daemon on a socket of the test's own.
class AppObjectsWithDaemonTest : public AppObjectsTest {
 protected:
  // The room dials the daemon while it starts, so the peer must be listening and its port
  // published in the environment by then.
  void beforeStart() override {
    daemon_.emplace();
    ::setenv(platform::sys::kDaemonPortVariable, std::to_string(daemon_->port()).c_str(), 1);
  }
  // The room comes down first, while its peer still exists; the daemon goes after it.
  void TearDown() override {
    AppObjectsTest::TearDown();
    daemon_.reset();
  }
  std::optional<room::test::ScriptedDaemonPeer> daemon_;
};

TEST_F(AppObjectsWithDaemonTest, PowerOffOutsideAMeetingHasTheDaemonEndTheRoomAndQuits) {
  using us::dova::jovoroom::daemon::JRRequestProto;
  using room::test::ScriptedDaemonPeer;
  // The room's start dials the daemon.
  ASSERT_EQ(afterInit(), 0);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return daemon_->count(JRRequestProto::JR_INIT_CONNECT) == 1; }));
  // Answering the connect request with 0 is what makes the link count as verified; the test waits
  // for that before it posts any power-off.
  daemon_->answer(JRRequestProto::JR_INIT_CONNECT, 0);
  JRDaemonHelper* link = loader().roomControlHelper()->daemonHelper();
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return link->isConnecionVerified(); }));
  struct Case {
    // With 10.14.6 sudden termination is enabled once; with 10.9 it is enabled a second time, and
    // the log says so.
    const char* version;
    int suddenTerminationEnables;
    bool againLine;
  } cases[] = {{"10.14.6", 1, false}, {"10.9", 2, true}};
  // The daemon's count runs on over both cases, so the expected number does too: 1 after the first
  // power-off, 2 after the second.
  int kills = 0;
  for (const auto& c : cases) {
    ::setenv("ROOM_SYSTEM_VERSION", c.version, 1);
    // The counter belongs to the shared application and is not reset between cases, so the
    // difference is compared and not the value.
    const int before = appkit::Application::shared().suddenTerminationCount();
    terminations_ = 0;
    LogCapture capture;
    post(kWorkspaceWillPowerOffNotification);
    EXPECT_TRUE(capture.inOrder({"[JPPTSystemHelper onSystemWillShutDown]", "[JRDaemonHelper killJRByDaemon]"}));
    // The daemon hears the request to end the room.
    ++kills;
    EXPECT_TRUE(ScriptedDaemonPeer::waitFor([&] { return daemon_->count(JRRequestProto::JR_KILL_JR) == kills; }))
        << c.version;
    EXPECT_EQ(capture.contains("enableSuddenTermination again"), c.againLine);
    EXPECT_EQ(appkit::Application::shared().suddenTerminationCount() - before, c.suddenTerminationEnables);
    EXPECT_TRUE(loader().systemHelper()->isSystemShuttingDown());
    EXPECT_EQ(terminations_, 1);
    EXPECT_EQ(terminateSender_, nullptr);
  }
  // While the system goes down, closing needs no confirmation even in a meeting.
  loader().roomControlHelper()->meetingStatusHelper()->meetingStatusIndicator().setIsMeetingInProgress(true);
  // The shutting-down state left by the loop outweighs the meeting set just above; without it a
  // meeting would call for confirmation, as the next test shows.
  EXPECT_FALSE(loader().needsConfirmWhenClosingPT());
}

TEST_F(AppObjectsTest, PowerOffDuringAMeetingIsLeftToTheSystem) {
  // Entering a meeting already counts as being in one. The power-off then leaves no trace: no log
  // line, no quit, no shutting-down state, and so closing still asks for confirmation.
  loader().roomControlHelper()->meetingStatusHelper()->meetingStatusIndicator().setIsEnteringMeeting(true);
  LogCapture capture;
  post(kWorkspaceWillPowerOffNotification);
  EXPECT_TRUE(capture.texts().empty());
  EXPECT_EQ(terminations_, 0);
  EXPECT_FALSE(loader().systemHelper()->isSystemShuttingDown());
  EXPECT_TRUE(loader().needsConfirmWhenClosingPT());
}

TEST_F(AppObjectsTest, EngineEventsAreLoggedAndPassedOn) {
  LogCapture capture;
  post(kNoti_CalloutStatusChanged, {{"param", platform::Value(3)}});
  EXPECT_TRUE(capture.contains("[JPPTEventsHelper onCallOutStatusChanged], status = 3"));
  // A missing "param" reads as status 0 and is still logged.
  post(kNoti_CalloutStatusChanged);
  EXPECT_TRUE(capture.contains("[JPPTEventsHelper onCallOutStatusChanged], status = 0"));

  // The proxy request is moved to the main queue and handled there.
  capture.clear();
  post(kNoti_ProxyServerAuthenticationRequest, {{kParam_ProxyServerAuthenticationHost, platform::Value("proxy.test")},
                                                {kParam_ProxyServerAuthenticationPort, platform::Value(3128)}});
  // The whole log is compared, which proves that nothing was handled inside post() itself; the
  // rest appears once advance() lets the main queue run.
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"[JPPTEventsHelper onAuthenticatingProxy]"});
  advance(std::chrono::milliseconds(1));
  // The request carried no description, yet its line is still expected, after host and port.
  EXPECT_TRUE(capture.inOrder({"[JPPTEventsHelper authenticateProxyOnMainThread], host = proxy.test",
                               "[JPPTEventsHelper authenticateProxyOnMainThread], port = 3128",
                               "[JPPTEventsHelper authenticateProxyOnMainThread], description = "}));

  capture.clear();
  post(kNoti_IPC_Event_WebstartNeedForceUpdate);
  EXPECT_TRUE(capture.inOrder({"[JPPTEventsHelper onWebStartNeedForceUpdate]", "[JPLoader showUpdateWindow]",
                               "[JMTouchWindowController showUpgradeView]"}));
}

TEST_F(AppObjectsTest, ReleasedEventsObjectDropsAPendingProxyRequest) {
  post(kNoti_ProxyServerAuthenticationRequest, {{kParam_ProxyServerAuthenticationHost, platform::Value("p")}});
  LogCapture capture;
  // The clean-up falls between the post and the next turn of the main queue, so the handling is
  // still pending when its object is released. It must then be dropped and not run on an object
  // that is gone.
  loader().cleanUp();
  advance(std::chrono::milliseconds(1));
  EXPECT_FALSE(capture.contains("authenticateProxyOnMainThread"));
}

TEST_F(AppObjectsTest, DockAndConferenceRequests) {
  LogCapture capture;
  post(kNoti_PTDockMenuItemJoinByID);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"[JPModuleInteractionPT onNotificationJoinByID]"});
  post(kNoti_ConfRequestPTForceQuitting);
  EXPECT_EQ(terminations_, 1);
  // This quit names the module interaction object as its sender, whereas the one at power-off
  // passes null.
  EXPECT_EQ(terminateSender_, loader().moduleInteraction());
}

TEST_F(AppObjectsTest, TheModuleMenuReplacesTheHostMenuUntilCleanUp) {
  auto* manager = loader().ptMainMenuMgr();
  auto menu = appkit::Application::shared().mainMenu();
  ASSERT_EQ(menu, manager->ptMainMenu());
  EXPECT_EQ(manager->previousMainMenu(), previousMenu_);
  EXPECT_TRUE(menu->itemWithAction("tellYourFriends:")->hidden);
  EXPECT_EQ(menu->itemWithAction("terminate:")->title, "Quit Dova");

  // Validation gives its answer as the return value and may rewrite the item as well: a disabled
  // item titled "x" comes back valid and titled "Sign In". The earlier enabled flag has no say in
  // the result.
  appkit::MenuItem signIn("x", "signFB:");
  signIn.enabled = false;
  EXPECT_TRUE(manager->validateMenuItem(signIn));
  EXPECT_EQ(signIn.title, "Sign In");
  // Joining by id is offered while the engine has no call under way.
  appkit::MenuItem join("Join", "joinVideoCall:");
  EXPECT_TRUE(manager->validateMenuItem(join));
  appkit::MenuItem settings("Settings", "setting:");
  EXPECT_FALSE(manager->validateMenuItem(settings));

  std::vector<std::string> opened;
  // The handler takes the address instead of opening it, and returning true reports success. It
  // refers to the local vector, so it is removed before the test ends.
  appkit::Application::shared().setOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  EXPECT_TRUE(manager->performAction("help:"));
  EXPECT_EQ(opened, std::vector<std::string>{JPPTMainMenuMgr::kSupportPage});
  appkit::Application::shared().setOpenURLHandler(nullptr);
  EXPECT_FALSE(manager->performAction("unknown:"));

  // Clean-up hands the application its earlier menu back, the very object and not a copy.
  loader().cleanUp();
  EXPECT_EQ(appkit::Application::shared().mainMenu(), previousMenu_);
}

// The guard application, another process of the session, listens for the stop-guarding notice on
// the session bus; the menu's action posts it there, named as this room's (its process id), so the
// guard of another room in the same session does not take it for its own.
TEST_F(AppObjectsTest, StopGuardingTellsTheGuardOverTheSessionBus) {
  // With a bus of its own the test neither disturbs a guard in the user's session nor hears
  // notices from there.
  room::test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied because the setenv below may invalidate the text that getenv returned; afterwards the
  // pointer serves just to tell whether the variable was set.
  const std::string before = saved ? saved : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);

  // The guard's side connects by explicit address, while the room's side finds the same bus
  // through the environment variable. The guard subscribes before the action runs, so the notice
  // cannot pass before anyone listens.
  auto guard = platform::DistributedNotificationCenter::connect(bus.address());
  std::vector<platform::DistributedNotification> heard;
  ASSERT_TRUE(guard->addObserver(&heard, "Noti_JMPStopGuardingViroDizazare",
                                 [&](const platform::DistributedNotification& n) { heard.push_back(n); }));
  EXPECT_TRUE(loader().ptMainMenuMgr()->performAction("stopGuarding:"));
  // Delivery crosses a real bus, so the main queue is run until the notice arrives, with ten
  // seconds as the limit.
  EXPECT_TRUE(platform::mainQueue().runUntil([&] { return !heard.empty(); }, std::chrono::seconds(10)));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].userInfo.size(), 1u);
  // Both sides live in the test process here, so the poster's id is the test's own.
  EXPECT_EQ(platform::valueFor(heard[0].userInfo, platform::kNotificationPosterPid).asInt(), ::getpid());
  // The callback writes to heard, which is destroyed before guard because it was declared later,
  // so the observer has to be removed first.
  guard->removeObserver(&heard);

  // A variable that was unset before is removed again, not left as an empty text, so later tests
  // find the environment as it was.
  saved ? ::setenv("DBUS_SESSION_BUS_ADDRESS", before.c_str(), 1) : ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
