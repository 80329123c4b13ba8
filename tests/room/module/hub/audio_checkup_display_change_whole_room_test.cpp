// The audio checkup's window when the room's displays change while it shows, in the whole room: the
// real hub on the simulated engine with the host's meeting window and its display layer, and a
// verified controller on loopback, on the manual clock. A television plugged in during the checkup
// moves the window onto the screen the room's video now shows on.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio_diag_test.h"
#include "engine/sim/sim_engine.h"
#include "host/display_plug.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/foundation/clock.h"
#include "room/devices/audio_diag_test_helper.h"
#include "room/devices/audio_diag_test_window.h"
#include "room/devices/media_event_hub.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/screens/room_util_helper.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

class AudioCheckupDisplayChangeTest : public ControllerInRoomFixture {
 protected:
  void TearDown() override {
    engine_.setDisplayPlugFollower(nullptr);
    ControllerInRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
};

TEST_F(AudioCheckupDisplayChangeTest, ATelevisionPluggedInMovesTheWindowToTheScreenTheVideoNowShowsOn) {
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080)});
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      {"at": "00:40", "type": "displayAdded", "size": "3840x2160"}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.events = parsed.events;
  s.audioDiagTest.cases = {{1, "Speaker playback", 1, 120, 1, "", ""}};
  engine_.setDisplayPlugFollower(host::plugDisplay);
  const auto loadedAt = platform::clock().wallNow();
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  JRAudioDiagTestWindowController& window =
      *JPPTMediaHelper::sharedMediaHelper()->audioDiagTestHelper()->windowController();
  ASSERT_TRUE(controller_->send(ptRequest(PtEvent::PT_AUDIO_CHECKUP, [](PtEvent& r) {
    r.mutable_audiocheckup()->set_command(pb::AudioCheckupREQ::AUDIO_CHECKUP_COMMAND_START);
  })));
  ASSERT_TRUE(advanceUntil([&] { return engine_.audioDiagTest().running() && window.isShowing(); }, 5s));
  const appkit::Rect before = window.window()->frame();
  ASSERT_LT(platform::clock().wallNow(), loadedAt + 38s);
  // The television comes at 40 s; the room lays its windows out again about five seconds later.
  while (platform::clock().wallNow() < loadedAt + 50s) advance(100ms);
  ASSERT_EQ(appkit::Screen::screens().size(), 2u);
  const auto main = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  ASSERT_TRUE(main.has_value());
  EXPECT_TRUE(window.isShowing());
  EXPECT_EQ(window.window()->frame(), main->frame());
  EXPECT_NE(before, main->frame()) << "the room's video moved to the television";
  EXPECT_FALSE(window.runningView().isHidden()) << "still showing the progress";
  EXPECT_TRUE(engine_.audioDiagTest().running());
}

}  // namespace
}  // namespace room::test
