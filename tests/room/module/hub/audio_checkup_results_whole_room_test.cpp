// A controller's audio checkup run to its end in the whole room: the real hub on the simulated engine
// with the host's meeting window and a verified controller on loopback, on the manual clock. The
// engine's diagnosis runs its cases and ends with the scenario's echo level; the controller hears the
// progress the room's case timer counts, then the result, and the diagnosis window shows the result
// for fifteen seconds before it goes and the controller hears the room idle again.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio_diag_test.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_messenger.h"
#include "jovobox_control.pb.h"
#include "platform/appkit/canvas.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/user_defaults.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/devices/audio_diag_test_helper.h"
#include "room/devices/audio_diag_test_window.h"
#include "room/devices/media_event_hub.h"
#include "room/module/whole_room_fixture.h"
#include "room/screens/television/main_video_controller.h"
#include "room/signin/rooms_login_button.h"
#include "tests/room/module/hub/controller_audio_fixture.h"
#include "tests/support/controller_test_client.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

bool sameColor(const appkit::Color& a, const appkit::Color& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// The engine's echo level at the end of a checkup and what the room makes of it.
struct CheckupResultCase {
  const char* name;
  int32_t echoLevel;
  int status;                // the controller's last result status
  appkit::Color titleColor;  // the result title's colour in the diagnosis window
};
void PrintTo(const CheckupResultCase& c, std::ostream* os) { *os << c.name; }

std::vector<CheckupResultCase> CheckupResultCases() {
  using W = JRAudioDiagTestWindowController;
  return {
      {"Good", 4, pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_SUCCEEDED, W::defaultTitleColor()},
      {"Poor", 2, pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_SUCCEEDED, W::orangeTitleColor()},
      {"Failed", 1, pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_FAILED, W::redTitleColor()},
      // A level the engine gives no meaning: undetermined, "failed likely".
      {"Undetermined", 7, pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_FAILED_LIKELY, W::orangeTitleColor()},
  };
}

class AudioCheckupResultsTest : public ControllerAudioFixture, public ::testing::WithParamInterface<CheckupResultCase> {
 protected:
  void hear() {
    while (auto envelope = controller_->tryReceive()) {
      if (!envelope->has_ptnotification()) continue;
      const auto& n = envelope->ptnotification();
      if (n.eventtype() == pb::PTRequestProto::PT_AUDIO_CHECKUP) checkups_.push_back(n.audiocheckupstatus());
    }
  }
  bool heard(int status) {
    hear();
    return std::any_of(checkups_.begin(), checkups_.end(), [&](const auto& n) { return n.status() == status; });
  }

  std::vector<pb::AudioCheckupNOT> checkups_;
};

TEST_P(AudioCheckupResultsTest, TheControllerHearsTheProgressThenTheResultWhichTheWindowShowsForFifteenSeconds) {
  const CheckupResultCase& c = GetParam();
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.audioDiagTest.echoLevel = c.echoLevel;
  s.audioDiagTest.cases = {{1, "Speaker playback", 1, 20, 1, "", ""}, {2, "Echo", 1, 20, 1, "", ""}};
  auto controller = startWithController(s);
  ASSERT_TRUE(controller);
  JRAudioDiagTestHelper& diagnosis = *JPPTMediaHelper::sharedMediaHelper()->audioDiagTestHelper();
  JRAudioDiagTestWindowController& window = *diagnosis.windowController();
  advance(1s);
  hear();
  checkups_.clear();

  ASSERT_TRUE(sendCheckup(pb::AudioCheckupREQ::AUDIO_CHECKUP_COMMAND_START));
  ASSERT_TRUE(advanceUntil([&] { return heard(pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_RUNNING); }, 5s));
  ASSERT_TRUE(engine_.audioDiagTest().running());
  EXPECT_TRUE(window.isShowing());

  // Within the first of two twenty-second cases the room's case timer (a tick each five seconds) moves
  // the progress on before the engine reports the case done; it never reaches the half before then.
  ASSERT_TRUE(advanceUntil([&] { return window.runningProgressBar().progress() > 0; }, 8s));
  hear();
  const auto percentages = [&] {
    std::vector<uint32_t> p;
    for (const auto& n : checkups_) {
      if (n.status() == pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_RUNNING) p.push_back(n.percentageofcheckup());
    }
    return p;
  };
  ASSERT_FALSE(percentages().empty());
  EXPECT_GT(percentages().back(), 0u) << "the controller hears the progress";
  EXPECT_LT(percentages().back(), 50u);
  EXPECT_LT(window.runningProgressBar().progress(), 50);

  // The result.
  ASSERT_TRUE(advanceUntil([&] { return heard(c.status); }, 45s));
  const auto result =
      std::find_if(checkups_.begin(), checkups_.end(), [&](const auto& n) { return n.status() == c.status; });
  EXPECT_EQ(static_cast<int32_t>(result->aeclevel()), c.echoLevel);
  EXPECT_FALSE(result->testtime().empty());
  EXPECT_FALSE(engine_.audioDiagTest().running());
  const auto shown = platform::clock().monotonic();
  EXPECT_TRUE(window.isShowing());
  EXPECT_FALSE(window.resultView().isHidden());
  EXPECT_TRUE(sameColor(window.resultTitle().style().color, c.titleColor)) << window.resultTitle().text();
  EXPECT_EQ(platform::UserDefaults::standard().intFor(JRAudioDiagTestHelper::kSavedLastAECLevel), c.echoLevel)
      << "kept as the room's last result";
  // Drawn over the television, the window gives its exit and sign-out buttons their alert look.
  appkit::Canvas canvas(window.window()->frame().size);
  window.window()->drawInto(canvas);
  JMRoomMainVideoController& television = *hub().mainVideoController();
  ASSERT_TRUE(television.exitButton()->isInAlert());
  ASSERT_TRUE(television.signOutButton()->isInAlert());

  // Fifteen seconds on the window goes and the controller hears the room idle again.
  advance(10s);
  EXPECT_TRUE(window.isShowing()) << "the result stays up";
  checkups_.clear();
  ASSERT_TRUE(advanceUntil([&] { return !window.isShowing(); }, 10s));
  EXPECT_GE(platform::clock().monotonic() - shown, 14s);
  EXPECT_TRUE(advanceUntil([&] { return heard(pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_IDLE); }, 2s));
  EXPECT_FALSE(diagnosis.isShowingUI());
  // The window gone by itself, the buttons look as they do without it.
  EXPECT_FALSE(television.exitButton()->isInAlert());
  EXPECT_FALSE(television.signOutButton()->isInAlert());
}

INSTANTIATE_TEST_SUITE_P(EchoLevels, AudioCheckupResultsTest, ::testing::ValuesIn(CheckupResultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test
