// The real daemon beside the whole room (the hub on the simulated engine with the host's meeting window,
// on the manual clock): a meeting whose computer lacks the virtual audio device has the host's meeting
// window ask the room to install it through the daemon. A daemon installed on the computer (its
// service unit where the package puts it) and verified takes the request at once; one not verified yet
// has it kept for the link, which installs it as soon as the daemon verifies it; without the daemon
// installed the room says no.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/sim/scenario.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/daemonlink/daemon_link_files.h"
#include "room/meetings/meeting_status_helper.h"
#include "support/log_capture.h"
#include "support/text_file.h"
#include "tests/room/daemonlink/room_beside_daemon_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kMeeting = 81234567890;

class DaemonAudioDeviceTest : public RoomBesideDaemonFixture {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the daemon runs only as root";
    RoomBesideDaemonFixture::SetUp();
    // The room reads the daemon's port file below its root, where the daemon writes it, and the
    // room's account has a session there.
    ::unsetenv(platform::sys::kDaemonPortVariable);
    platform::sys::PathResolver::shared().setMachineRoot(folder_ + "/machine");
    std::filesystem::create_directories(root() + "/run/user/" + std::to_string(::geteuid()));
  }
  void TearDown() override {
    if (::geteuid() != 0) return;
    RoomBesideDaemonFixture::TearDown();
  }

  // The daemon's service unit where the package installs it: the daemon is registered on this computer.
  void installDaemonUnit() {
    const std::string unit = platform::sys::PathResolver::shared().resolve(kDaemonLaunchJobFile);
    std::filesystem::create_directories(std::filesystem::path(unit).parent_path());
    writeTextFile(unit, readTextFile(std::string(ROOM_SOURCE_DIR) + "/packaging/zeduzad-rooms-daemon.service"));
  }
  void startWithoutTheAudioDevice() {
    engine::sim::Scenario s = signedInWithMeeting(kMeeting);
    s.audio.virtualDeviceInstalled = false;
    engine_.loadScenario(std::move(s));
    startRoom();
  }
  bool verified() { return hub().daemonHelper() && hub().daemonHelper()->isConnecionVerified(); }
  void joinTheMeeting() {
    ASSERT_TRUE(runUntil([&] { return engine_.record().signedIn; }));
    ASSERT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(kMeeting, ""));
    ASSERT_TRUE(runUntil([&] { return window_.meeting().running(); }));
  }

  LogCapture log_;
};

// Verified first: the meeting's request is the link's install step at once.
TEST_F(DaemonAudioDeviceTest, AVerifiedDaemonTakesTheRequestAtOnce) {
  installDaemonUnit();
  startDaemon();
  startWithoutTheAudioDevice();
  ASSERT_TRUE(runUntil([&] { return verified(); })) << daemonLog();
  joinTheMeeting();
  EXPECT_TRUE(log_.inOrder({"[JPComposeCmdHelper notifyInstallAudioDeviceByDaemon]",
                            "[JRDaemonHelper installAudioDeviceByDaemon]",
                            "the virtual audio device is missing: the room has it installed"}));
  EXPECT_FALSE(hub().daemonHelper()->needInstallAudioDevice());
}

// The daemon comes after the meeting's request: the request waits for the link, which carries it out
// as soon as the daemon verifies it, before the guard is let go.
TEST_F(DaemonAudioDeviceTest, ARequestBeforeTheLinkIsVerifiedWaitsForIt) {
  installDaemonUnit();
  startWithoutTheAudioDevice();
  joinTheMeeting();
  EXPECT_TRUE(log_.contains("the virtual audio device is missing: the room has it installed"));
  EXPECT_TRUE(hub().daemonHelper()->needInstallAudioDevice());
  EXPECT_FALSE(log_.contains("[JRDaemonHelper installAudioDeviceByDaemon]"));

  startDaemon();
  ASSERT_TRUE(runUntil([&] { return verified(); }, 120s, 1s)) << daemonLog();
  EXPECT_TRUE(log_.inOrder({"[JRDaemonHelper onDamonInitResponse], verified = 1",
                            "[JRDaemonHelper installAudioDeviceByDaemon]", "[JRDaemonHelper killJRHelperByDaemon]"}));
  EXPECT_FALSE(hub().daemonHelper()->needInstallAudioDevice());
}

// No daemon installed on the computer: the room cannot have the device installed, and keeps nothing.
TEST_F(DaemonAudioDeviceTest, WithoutTheDaemonInstalledTheRoomSaysNo) {
  startWithoutTheAudioDevice();
  joinTheMeeting();
  EXPECT_TRUE(log_.contains("the virtual audio device is missing: the room cannot install it"));
  EXPECT_FALSE(hub().daemonHelper()->needInstallAudioDevice());
}

}  // namespace
}  // namespace room::test
