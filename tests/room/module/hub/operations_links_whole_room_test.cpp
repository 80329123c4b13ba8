// The room-operations links of the hub in the whole room: the real hub on the simulated engine with
// the host's meeting window, on the manual clock. Each test fails when the hub stops passing its
// call on to the room warnings or the health report.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/sim/scenario.h"
#include "host/display_plug.h"
#include "jovoroom_daemon.pb.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/foundation/user_defaults.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/daemonlink/system_info_helper.h"
#include "room/daemonlink/system_info_reader.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/operations_objects.h"
#include "room/screens/overlays/room_unavailable_warning.h"
#include "support/log_capture.h"
#include "tests/room/daemonlink/scripted_daemon_peer.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kBookedMeeting = 81234567890;

class OperationsLinksTest : public WholeRoomFixture {
 protected:
  void TearDown() override {
    WholeRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }

  // Signed in, with one camera that goes away 10 s after the engine starts.
  static engine::sim::Scenario cameraGoesAway() {
    engine::sim::Scenario s;
    s.autoLogin = true;
    s.roomName = "Aurora Conference Room";
    engine::sim::ScenarioMeeting weekly;
    weekly.number = kBookedMeeting;
    weekly.topic = "Weekly product sync";
    s.meetings = {weekly};
    engine::sim::ScenarioEvent gone;
    gone.atMs = 10000;
    gone.type = "cameraRemoved";
    gone.deviceId = s.video.cameras.front().id;
    s.events = {gone};
    return s;
  }

  void startSignedIn(engine::sim::Scenario s) {
    engine_.loadScenario(std::move(s));
    startRoom();
    ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
  }

  bool hasWarning(int32_t device, int64_t event) {
    JRRoomWarningsHelper* warnings = hub().roomWarningsHelper();
    if (!warnings) return false;
    const auto& list = warnings->warningList();
    return std::any_of(list.begin(), list.end(), [&](const auto& i) { return i->device == device && i->event == event; });
  }

  size_t visibleUnavailableScreens() {
    size_t n = 0;
    for (const auto& c : hub().roomWarningsHelper()->unavailableWindows()->warningControllers()) {
      if (c->window() && c->window()->isVisible()) ++n;
    }
    return n;
  }

  bool engineHasAlert(int32_t key, int32_t value) const {
    const auto& alerts = engine_.record().alerts;
    return std::any_of(alerts.begin(), alerts.end(), [&](const auto& a) { return a.key == key && a.intValue == value; });
  }

  // The value of the last alert with that key from the `from`-th alert on; nullopt when none came.
  std::optional<int32_t> lastAlertValue(int32_t key, size_t from = 0) const {
    const auto& alerts = engine_.record().alerts;
    std::optional<int32_t> value;
    for (size_t i = from; i < alerts.size(); ++i) {
      if (alerts[i].key == key) value = alerts[i].intValue;
    }
    return value;
  }
};

// The media layer's camera report reaches the warnings (a room-unavailable screen on the
// television) and the health report (no camera, key 5).
TEST_F(OperationsLinksTest, ALostCameraShowsTheRoomUnavailableScreenAndTellsThePortal) {
  startSignedIn(cameraGoesAway());
  ASSERT_NE(hub().roomWarningsHelper(), nullptr);
  EXPECT_FALSE(hasWarning(2, JRRoomWarningsHelper::kEventNoDevice));
  EXPECT_FALSE(engineHasAlert(JMRHealthReportHelper::kNoCamera, 1));
  ASSERT_TRUE(advanceUntil([&] { return hasWarning(2, JRRoomWarningsHelper::kEventNoDevice); }, 20s));
  EXPECT_TRUE(hub().roomWarningsHelper()->isShowingUnavailableWarnings());
  EXPECT_EQ(visibleUnavailableScreens(), 1u);
  EXPECT_TRUE(advanceUntil([&] { return engineHasAlert(JMRHealthReportHelper::kNoCamera, 1); }, 5s));
}

// The main television window clears the warnings when a meeting is ready and brings the saved ones
// back when it is left (the screens host's links to the warnings).
TEST_F(OperationsLinksTest, AMeetingTakesTheWarningsDownAndLeavingBringsThemBack) {
  startSignedIn(cameraGoesAway());
  ASSERT_TRUE(advanceUntil([&] { return hasWarning(2, JRRoomWarningsHelper::kEventNoDevice); }, 20s));
  int32_t error = 0;
  ASSERT_TRUE(engine_.JoinMeetingByNumber(error, "Aurora", kBookedMeeting, "", 0, 0)) << error;
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running() && hub().isMeetingInProgress(); }, 10s));
  EXPECT_TRUE(advanceUntil([&] { return !hasWarning(2, JRRoomWarningsHelper::kEventNoDevice); }, 15s));
  EXPECT_EQ(visibleUnavailableScreens(), 0u);
  engine_.leaveMeeting();
  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 10s));
  EXPECT_TRUE(advanceUntil([&] { return hasWarning(2, JRRoomWarningsHelper::kEventNoDevice); }, 5s));
  EXPECT_TRUE(advanceUntil([&] { return visibleUnavailableScreens() == 1u; }, 5s));
}

// Sign-in sends the health batch (its running status, key 22) and then the room's inventory, read from
// the same machine (the room's root folder) as the system-information report.
TEST_F(OperationsLinksTest, SignInSendsTheHealthBatchAndTheInventory) {
  const auto put = [](const std::string& absolute, const std::string& text) {
    const std::filesystem::path file = platform::sys::PathResolver::shared().machineRoot() + absolute;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  };
  put("/proc/cpuinfo",
      "processor\t: 0\nmodel name\t: Example CPU @ 2.30GHz\nphysical id\t: 0\ncore id\t: 0\n\n"
      "processor\t: 1\nmodel name\t: Example CPU @ 2.30GHz\nphysical id\t: 0\ncore id\t: 1\n");
  put("/sys/class/dmi/id/sys_vendor", "Example Maker\n");
  put("/sys/class/dmi/id/product_name", "Room PC 3\n");
  put("/sys/devices/system/edac/mc/mc0/dimm0/size", "8192\n");
  put("/sys/devices/system/edac/mc/mc0/dimm1/size", "8192\n");
  engine::sim::Scenario s;
  s.autoLogin = true;
  const size_t inventories = engine_.record().deviceInfos.size();
  startSignedIn(s);
  EXPECT_TRUE(advanceUntil(
      [&] {
        const auto& alerts = engine_.record().alerts;
        return std::any_of(alerts.begin(), alerts.end(),
                           [](const auto& a) { return a.key == JMRHealthReportHelper::kRunningStatus; });
      },
      10s));
  ASSERT_TRUE(advanceUntil([&] { return engine_.record().deviceInfos.size() > inventories; }, 10s));
  // The room's own inventory: the window layer's displays and the computer's facts.
  const auto& inventory = engine_.record().deviceInfos.back();
  EXPECT_EQ(inventory.deviceName, "Mac Room");
  EXPECT_EQ(inventory.displays_info.rfind("{{0, 0}, {", 0), 0u) << inventory.displays_info;
  EXPECT_TRUE(inventory.has_cpu_cores);
  EXPECT_EQ(inventory.cpu_cores, 2);
  EXPECT_EQ(inventory.cpu_info, "Example CPU");
  // The portal and the system-information report get one model and one module count.
  ASSERT_NE(hub().systemInfoHelper(), nullptr);
  EXPECT_EQ(inventory.device_model, "Example Maker Room PC 3");
  EXPECT_EQ(hub().systemInfoHelper()->getJRHardwareModal(), inventory.device_model);
  EXPECT_EQ(inventory.memory_bank, 2);
  EXPECT_EQ(hub().systemInfoHelper()->getMemoryBankCount(), inventory.memory_bank);
}

// The service logs each device record the portal receives, so a person checking a running room sees
// what the portal holds: the room's name, its model and processor facts; a quote in the machine's
// text is escaped and a text as long as this model's is cut short.
TEST_F(OperationsLinksTest, ThePortalsDeviceRecordIsLoggedAsTheServiceReceivesIt) {
  const auto put = [](const std::string& absolute, const std::string& text) {
    const std::filesystem::path file = platform::sys::PathResolver::shared().machineRoot() + absolute;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  };
  put("/proc/cpuinfo",
      "processor\t: 0\nmodel name\t: Example \"CPU\" @ 2.30GHz\nphysical id\t: 0\ncore id\t: 0\n\n"
      "processor\t: 1\nmodel name\t: Example \"CPU\" @ 2.30GHz\nphysical id\t: 0\ncore id\t: 1\n");
  put("/sys/class/dmi/id/sys_vendor", "Example Maker\n");
  put("/sys/class/dmi/id/product_name", std::string(300, 'M') + "\n");
  LogCapture log;
  engine::sim::Scenario s;
  s.autoLogin = true;
  const size_t inventories = engine_.record().deviceInfos.size();
  startSignedIn(s);
  ASSERT_TRUE(advanceUntil([&] { return engine_.record().deviceInfos.size() > inventories; }, 10s));
  std::string line;
  for (const std::string& text : log.texts()) {
    if (text.find("[SimEngine] the portal received device information: ") != std::string::npos) line = text;
  }
  ASSERT_FALSE(line.empty()) << "no line for the record the portal received";
  EXPECT_NE(line.find(R"(name "Mac Room")"), std::string::npos) << line;
  EXPECT_NE(line.find(R"(cpu "Example \"CPU\"", cores 2)"), std::string::npos) << line;
  // The model is the maker and the product: what the line shows of it stops well short of its length.
  const size_t model = line.find(R"(model "Example Maker MMMM)");
  ASSERT_NE(model, std::string::npos) << line;
  EXPECT_EQ(line.find(std::string(100, 'M')), std::string::npos) << line;
  EXPECT_LT(line.size(), 1000u) << line;
}

// A room with a root of its own (a trial room) keeps its files below it but runs on this machine: its
// system-information report, inventory and nightly maintenance read this machine's /proc, /sys and
// os-release, not empty folders below the root (memory 0 MB, no processors, an uptime of -1 that
// would count as a restart by hand today).
TEST_F(OperationsLinksTest, ARoomWithARootOfItsOwnReportsTheMachineItRunsOn) {
  const room::SystemInfoReader machine("/");
  ASSERT_GT(machine.physicalMemoryBytes(), 0u) << "this machine's /proc/meminfo is unreadable";
  ASSERT_GT(machine.processorCount(), 0u);
  ASSERT_FALSE(machine.operatingSystemVersion().empty());
  platform::sys::PathResolver::shared().setMachineRoot("");
  ASSERT_NE(platform::sys::PathResolver::shared().root(), "");
  engine::sim::Scenario s;
  s.autoLogin = true;
  const size_t inventories = engine_.record().deviceInfos.size();
  startSignedIn(s);
  ASSERT_NE(hub().systemInfoHelper(), nullptr);
  const std::string hardware = hub().systemInfoHelper()->getHardwareInfo();
  EXPECT_NE(hardware.find("physicalMemory=" + std::to_string(machine.physicalMemoryBytes() >> 20) + "MB, "),
            std::string::npos)
      << hardware;
  EXPECT_NE(hardware.find("CPUModel=" + machine.cpuOverview() + ", "), std::string::npos) << hardware;
  EXPECT_NE(hardware.find("processorCount=" + std::to_string(machine.processorCount()) + ", "), std::string::npos)
      << hardware;
  EXPECT_NE(hub().systemInfoHelper()->getOSInfo().find("version=" + machine.operatingSystemVersion() + ", "),
            std::string::npos);
  ASSERT_NE(hub().recyclingHelper(), nullptr);
  EXPECT_GT(hub().recyclingHelper()->getUptime(), 0);
  ASSERT_TRUE(advanceUntil([&] { return engine_.record().deviceInfos.size() > inventories; }, 10s));
  EXPECT_EQ(engine_.record().deviceInfos.back().device_model, machine.hardwareModel());
}

// Sign-in reports the accepted privacy notice, and the portal's confirmation is kept.
TEST_F(OperationsLinksTest, SignInReportsThePrivacyNoticeUntilThePortalConfirmsIt) {
  engine::sim::Scenario s;
  s.autoLogin = true;
  startSignedIn(s);
  EXPECT_EQ(engine_.record().privacyNoticeReports, 1);
  EXPECT_TRUE(advanceUntil([] { return platform::UserDefaults::standard().boolFor("HasNotifyWebPrivacy"); }, 5s));
}

// A room that is not signed in gets a pairing code to show, and the code's arrival reports the
// accepted privacy notice to the portal (the setup object's link to the privacy-notice object).
TEST_F(OperationsLinksTest, APairingCodeReportsThePrivacyNoticeBeforeAnySignIn) {
  engine::sim::Scenario s;
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return !engine_.record().pairingCode.empty(); }, 30s));
  EXPECT_TRUE(advanceUntil([&] { return engine_.record().privacyNoticeReports == 1; }, 5s));
  EXPECT_FALSE(hub().isRoomLoggedOn());
}

// The daemon link's state reaches the health report: the running status (key 22) carries the
// verified link (2) while the daemon answers, loses it when the daemon goes, and gets it back when
// the link is verified again.
TEST_F(OperationsLinksTest, TheDaemonLinkComingAndGoingReachesThePortalsRunningStatus) {
  using us::dova::jovoroom::daemon::JRRequestProto;
  ScriptedDaemonPeer daemon;
  ::setenv(platform::sys::kDaemonPortVariable, std::to_string(daemon.port()).c_str(), 1);
  engine::sim::Scenario s;
  s.autoLogin = true;
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return daemon.count(JRRequestProto::JR_INIT_CONNECT) == 1; }));
  daemon.answer(JRRequestProto::JR_INIT_CONNECT, 0);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return hub().daemonHelper()->isConnecionVerified(); }));
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn() && lastAlertValue(JMRHealthReportHelper::kRunningStatus); },
                           30s));
  EXPECT_EQ(*lastAlertValue(JMRHealthReportHelper::kRunningStatus) & 2, 2);

  const size_t before = engine_.record().alerts.size();
  daemon.closeConnection(999);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return !hub().daemonHelper()->isConnecionVerified(); }));
  ASSERT_TRUE(lastAlertValue(JMRHealthReportHelper::kRunningStatus, before).has_value());
  EXPECT_EQ(*lastAlertValue(JMRHealthReportHelper::kRunningStatus, before) & 2, 0);

  // The client dials again after a pause and is verified again.
  const size_t lost = engine_.record().alerts.size();
  const int accepted = daemon.accepted();
  ASSERT_TRUE(advanceUntil(
      [&] {
        platform::mainQueue().runUntil([&] { return daemon.accepted() > accepted; }, 20ms);
        return daemon.accepted() > accepted;
      },
      60s, 1s));
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return daemon.count(JRRequestProto::JR_INIT_CONNECT) == 1; }));
  daemon.answer(JRRequestProto::JR_INIT_CONNECT, 0);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return hub().daemonHelper()->isConnecionVerified(); }));
  ASSERT_TRUE(lastAlertValue(JMRHealthReportHelper::kRunningStatus, lost).has_value());
  EXPECT_EQ(*lastAlertValue(JMRHealthReportHelper::kRunningStatus, lost) & 2, 2);
}

// A television unplugged from a desktop machine takes its window away at once and reaches the portal
// as "display unplugged" (key 32) 30 s later; plugged back in, its window returns and the portal
// hears it is back (a scenario's display event, carried out as the host does).
TEST_F(OperationsLinksTest, AnUnpluggedTelevisionDropsItsWindowAndReachesThePortal) {
  // The firmware names a desktop chassis: its televisions are its only displays.
  const std::string dmi = folder_ + "/root/sys/class/dmi/id";
  std::filesystem::create_directories(dmi);
  std::ofstream(dmi + "/chassis_type") << "3\n";
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080)});
  engine::sim::Scenario s;
  s.autoLogin = true;
  engine::sim::ScenarioEvent plugged;
  plugged.atMs = 90000;
  plugged.type = "displayAdded";
  plugged.displaySize = "1920x1080";
  s.events = {plugged};
  engine_.setDisplayPlugFollower(host::plugDisplay);
  startSignedIn(s);
  ASSERT_NE(hub().displayHelper(), nullptr);
  EXPECT_TRUE(hub().displayHelper()->needToReportDisplayUnplug());
  ASSERT_EQ(hub().auxVideoControllers()->size(), 1u);
  // The sign-in batch says no display is unplugged.
  ASSERT_TRUE(advanceUntil([&] { return lastAlertValue(JMRHealthReportHelper::kDisplayUnplugged).has_value(); }, 10s));
  EXPECT_EQ(*lastAlertValue(JMRHealthReportHelper::kDisplayUnplugged), 0);

  const int second = appkit::Screen::screens().back().number();
  ASSERT_TRUE(appkit::Screen::detachScreen(second));
  EXPECT_EQ(hub().auxVideoControllers()->size(), 0u);
  advance(29s);
  EXPECT_EQ(*lastAlertValue(JMRHealthReportHelper::kDisplayUnplugged), 0);
  EXPECT_TRUE(advanceUntil([&] { return lastAlertValue(JMRHealthReportHelper::kDisplayUnplugged) == 1; }, 2s));

  ASSERT_TRUE(advanceUntil([&] { return appkit::Screen::screens().size() == 2; }, 90s));
  EXPECT_EQ(hub().auxVideoControllers()->size(), 1u);
  EXPECT_TRUE(advanceUntil([&] { return lastAlertValue(JMRHealthReportHelper::kDisplayUnplugged) == 0; }, 31s));
  engine_.setDisplayPlugFollower(nullptr);
}

}  // namespace
}  // namespace room::test
