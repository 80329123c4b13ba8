// The settings window beside a controller's own audio tests, in the whole room: the real hub on the
// simulated engine with the host's meeting window, the host's stand-in for a person and a verified
// controller on loopback, on the manual clock. The window opens on the host's openSettings notice and
// its buttons are a person's clicks; the controller's requests go over the controller link as a
// controller sends them. Each case checks what the window shows and what the controller hears.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/sim/sim_audio.h"
#include "jovobox_control.pb.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/shell/setting_window_controller.h"
#include "support/log_capture.h"
#include "tests/host/person_room_fixture.h"
#include "tests/support/controller_test_client.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

class SettingsWindowBesideControllerTest : public SettingsRoomFixture {
 protected:
  // A verified controller that has said which features it has; null (with a failure) when that did
  // not happen.
  std::unique_ptr<ControllerTestClient> connectController() {
    JMRemoteListener* listener = hub().remoteControlHelper()->jpListener();
    if (!listener || !listener->isListening()) {
      ADD_FAILURE() << "the room does not listen for controllers";
      return nullptr;
    }
    auto client = std::make_unique<ControllerTestClient>();
    if (!client->connect(listener->listeningPort()) || !client->sendVerify(engine_.scenario().roomToken, 1) ||
        !client->sendInitConnect(ControllerTestClient::fullFeatureList())) {
      ADD_FAILURE() << "the controller could not connect";
      return nullptr;
    }
    return client;
  }
  // A controller's speaker test request, started or stopped.
  static ControllerTestClient::Envelope speakerTest(bool start) {
    ControllerTestClient::Envelope request;
    request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_SET_DEVICE);
    pb::MediaDeviceSetting& setting = *request.mutable_ptrequest()->mutable_setmedia()->mutable_setting();
    setting.set_devicetype(pb::MediaDeviceSetting::SPEAKER);
    setting.set_operationtype(start ? pb::MediaDeviceSetting::START_TEST_DEVICE
                                    : pb::MediaDeviceSetting::STOP_TEST_DEVICE);
    if (start) setting.set_deviceid("sim-speaker-1");
    return request;
  }
  // The speaker levels of a speaker test the controller has heard since the last call.
  std::vector<int> heardSpeakerLevels(ControllerTestClient& controller) {
    std::vector<int> levels;
    controller.poll();
    while (auto envelope = controller.tryReceive()) {
      if (!envelope->has_ptnotification()) continue;
      const auto& n = envelope->ptnotification();
      if (n.eventtype() == pb::PTRequestProto::PT_TEST_SPEAKER && !n.testspk().isended()) {
        levels.push_back(n.testspk().volume());
      }
    }
    return levels;
  }

  LogCapture log_;
};

// The settings window's speaker meter shows the window's own speaker test only: while a controller
// tests the room's speaker, the engine's levels of that sound reach the controller and leave the
// open window's meter where it was; the person's own test on the window moves it.
TEST_F(SettingsWindowBesideControllerTest, TheSpeakerMeterShowsOnlyTheWindowsOwnSpeakerTest) {
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 1 },
             { "at": 20, "type": "pointer", "action": "click", "view": "speakerTestButton" } ])");
  runUntil(3.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isWindowLoaded());
  ASSERT_EQ(window->selectedIdentifier(), "audio");
  ASSERT_FALSE(window->isSpeakerTesting());
  ASSERT_EQ(window->speakerLevel(), 0);
  auto controller = connectController();
  ASSERT_TRUE(controller);
  runUntil(5);
  heardSpeakerLevels(*controller);

  ASSERT_TRUE(controller->send(speakerTest(true)));
  std::vector<int> levels;
  ASSERT_TRUE(advanceUntil(
      [&] {
        for (int level : heardSpeakerLevels(*controller)) levels.push_back(level);
        return levels.size() >= 3;
      },
      5s))
      << "the controller hears its test's levels";
  EXPECT_GT(levels.back(), 0);
  EXPECT_FALSE(window->isSpeakerTesting());
  EXPECT_EQ(window->speakerLevel(), 0) << "the controller's test does not move the window's meter";
  ASSERT_TRUE(controller->send(speakerTest(false)));
  runUntil(15);
  heardSpeakerLevels(*controller);

  runUntil(21);
  ASSERT_TRUE(window->isSpeakerTesting());
  EXPECT_TRUE(advanceUntil([&] { return window->speakerLevel() > 0; }, 5s)) << "the window's own test moves it";
}

}  // namespace
}  // namespace room::test
