// The system's audio breaking (robotic sound: the simulated engine's audioTimestampIssue, status 13
// of the microphone or the speaker) in the whole room: the real hub on the simulated engine with the
// host's meeting window, on the manual clock with its wall clock set to the hour in question, no
// daemon (a restart goes through the guard and the room quits). What the room does depends on where
// it is: in a meeting it asks its controllers to restart when the computer would sign the room in
// again by itself, else it tells the administrators; idle in the night's window it restarts or tells
// them; idle by day it restarts only with the portal's automatic restart option on and no meeting
// coming. The display manager's automatic sign-in is a file below the room's root.

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "jovobox_control.pb.h"
#include "platform/appkit/application.h"
#include "platform/system/path_resolver.h"
#include "platform/system/user_accounts.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/health_report_helper.h"
#include "support/log_capture.h"
#include "tests/room/controller/room_listener_controller.h"
#include "tests/room/operations/nightly_restart_fixture.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

constexpr int64_t kAudioIssueMeeting = 81234567890;

class NightlyAudioIssueTest : public NightlyRestartFixture {
 protected:
  // The values of the administrators' "system audio failed" report so far.
  std::vector<int32_t> audioFailedReports() {
    std::vector<int32_t> values;
    for (const auto& alert : engine_.record().alerts) {
      if (alert.key == JMRHealthReportHelper::kSystemAudioFailed) values.push_back(alert.intValue);
    }
    return values;
  }

  // The device type of the controller's audio-failure notice, once it came.
  static std::optional<int> audioFailureNotice(ControllerTestClient& controller) {
    controller.poll();
    while (auto envelope = controller.tryReceive()) {
      if (envelope->has_ptnotification() &&
          envelope->ptnotification().eventtype() == pb::PTRequestProto::PT_AUDIO_SYSTEM_FAILURE) {
        return envelope->ptnotification().audioissue().type();
      }
    }
    return std::nullopt;
  }
};

// One case a room: where it is when the audio breaks, and what it does about it. The administrators'
// report carries what they must set up: 2 the automatic restart, 4 the automatic sign-in, 8 a
// restart by hand.
TEST_F(NightlyAudioIssueTest, BrokenSystemAudioIsHandedToControllersRestartsOrIsReportedByWhereTheRoomIs) {
  enum class Expect { kAskControllers, kRestart, kReport };
  const auto account = platform::sys::lookupUser(::geteuid());
  ASSERT_TRUE(account.has_value());
  struct Case {
    const char* name;
    const char* kind;            // the device whose audio breaks
    std::string autoSignInUser;  // "" when the computer does not sign in by itself
    bool inMeeting;
    int hour;  // on Wednesday 16 December 2026, local time
    bool autoRestartOption;
    Expect expect;
    int32_t report;  // the report's value, when the room reports
  } cases[] = {
      {"in a meeting, the computer signs the room in again", "microphone", account->name, true, 14, false,
       Expect::kAskControllers, 0},
      {"in a meeting, no automatic sign-in", "speaker", "", true, 14, false, Expect::kReport, 2 + 4 + 8},
      {"idle in the night's window, the computer signs the room in again", "speaker", account->name, false, 2, false,
       Expect::kRestart, 0},
      {"idle in the night's window, another existing account signs in", "microphone", "daemon", false, 3, false,
       Expect::kRestart, 0},
      {"idle in the night's window, a removed account would sign in", "microphone", "no-such-room-user", false, 3,
       false, Expect::kReport, 2 + 4 + 8},
      {"idle in the night's window, no automatic sign-in", "microphone", "", false, 2, true, Expect::kReport, 4 + 8},
      {"idle by day, automatic restart on, nothing booked", "speaker", account->name, false, 14, true, Expect::kRestart,
       0},
      {"idle by day, automatic restart off", "microphone", account->name, false, 14, false, Expect::kReport, 2 + 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (!c.autoSignInUser.empty()) automaticSignInFor(c.autoSignInUser);
    clock().setWallNow(std::chrono::system_clock::from_time_t(localTime(16, c.hour, 0)));
    engine::sim::Scenario events;
    std::string error;
    const std::string join = c.inMeeting ? R"({"at": "00:05", "type": "portalCommand",
        "request": {"id": "portal-join", "join": {"meetingNumber": 81234567890}}},)"
                                         : "";
    ASSERT_TRUE(engine::sim::parseScenario(std::string(R"({"events": [)") + join +
                                               R"({"at": "00:50", "type": "audioTimestampIssue", "kind": ")" + c.kind +
                                               "\"}]}",
                                           events, &error))
        << error;
    engine::sim::Scenario s = signedInWithMeeting(kAudioIssueMeeting);
    s.systemAutoRestart = c.autoRestartOption;
    s.events = events.events;
    LogCapture capture;
    engine_.loadScenario(std::move(s));
    startRoom();
    ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
    auto controller = connectVerifiedController(hub(), engine_.scenario());
    ASSERT_TRUE(controller);
    if (c.inMeeting) {
      ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running(); }, 40s));
    }
    std::optional<int> notice;
    ASSERT_TRUE(advanceUntil(
        [&] {
          if (!notice) notice = audioFailureNotice(*controller);
          return capture.contains("[JRRecyclingUseHelper onAudioTimestampIssue:]");
        },
        60s));
    advance(2s);
    if (!notice) notice = audioFailureNotice(*controller);

    switch (c.expect) {
      case Expect::kAskControllers:
        ASSERT_TRUE(notice.has_value());
        EXPECT_EQ(*notice, std::string(c.kind) == "microphone" ? pb::MediaDeviceSetting::MICROPHONE
                                                               : pb::MediaDeviceSetting::SPEAKER);
        EXPECT_TRUE(audioFailedReports().empty());
        EXPECT_EQ(terminations_, 0);
        EXPECT_TRUE(window_.meeting().running());
        break;
      case Expect::kRestart:
        EXPECT_FALSE(notice.has_value());
        EXPECT_TRUE(capture.contains("[JRRecyclingUseHelper restartOSAction], through the guard"));
        EXPECT_EQ(terminations_, 1);
        EXPECT_TRUE(audioFailedReports().empty());
        break;
      case Expect::kReport:
        EXPECT_FALSE(notice.has_value());
        EXPECT_EQ(terminations_, 0);
        EXPECT_FALSE(capture.contains("restartOSAction"));
        EXPECT_EQ(audioFailedReports(), std::vector<int32_t>{c.report});
        if (c.inMeeting) {
          EXPECT_TRUE(window_.meeting().running());
        }
        break;
    }
  }
}

}  // namespace
}  // namespace room::test
