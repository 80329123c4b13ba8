// A controller's adjustments of the room's microphone in the whole room: the real hub on the simulated
// engine with the host's meeting window, on the manual clock, and a touch controller on loopback. Each
// adjustment is answered to the controller and reaches the engine's audio device.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_engine.h"
#include "jovobox_control.pb.h"
#include "platform/commonkit/property_store.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/module/whole_room_fixture.h"
#include "tests/room/module/hub/device_room_fixture.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/temp_folder.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;
using Setting = pb::MediaDeviceSetting;

// One adjustment: the request's fields and the engine's state that shows it applied.
struct AdjustmentCase {
  // Also becomes the suffix of the generated test's name, so it has to be unique in the table and
  // hold only letters, digits or underscores.
  const char* name;
  // Runs after the test has set the device type and id, so a case sets just the operation and the
  // field that goes with it.
  std::function<void(Setting&)> fill;
  // Checked twice, before the request and after the answer: it must be false at first, so a case
  // has to ask for a value the engine doesn't start with.
  std::function<bool(engine::sim::SimAudio&)> applied;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const AdjustmentCase& c, std::ostream* os) { *os << c.name; }

std::vector<AdjustmentCase> AdjustmentCases() {
  // The getters report through a reference. Each local starts at the value that counts as not
  // applied, so a getter that leaves it untouched can't make a case pass.
  const auto agc = [](engine::sim::SimAudio& a) {
    bool on = true;
    a.GetAGC(on);
    return on;
  };
  const auto hrr = [](engine::sim::SimAudio& a) {
    bool on = false;
    a.GetHighReverberation(on);
    return on;
  };
  const auto noiseSuppression = [](engine::sim::SimAudio& a) {
    bool on = true;
    a.GetNoiseSuppression(on);
    return on;
  };
  return {
      {"MicrophoneVolume",
       [](Setting& s) {
         s.set_operationtype(Setting::SET_VOLUME);
         s.set_volume(150);
       },
       [](engine::sim::SimAudio& a) { return a.GetMicrophoneVolume(0) == 150; }},
      {"AutomaticGainOff",
       [](Setting& s) {
         // The request's flag is the inverse of the engine's: disabled = true is expected to read
         // back as GetAGC giving false, hence the negation in the check.
         s.set_operationtype(Setting::DISABLE_AGC);
         s.set_isagcdisabled(true);
       },
       [agc](engine::sim::SimAudio& a) { return !agc(a); }},
      {"HighReverberationRoomOn",
       [](Setting& s) {
         s.set_operationtype(Setting::HIGH_REVERBERATION_ROOM);
         s.set_highreverberationroomon(true);
       },
       hrr},
      {"NoiseSuppressionOff",
       [](Setting& s) {
         s.set_operationtype(Setting::DISABLE_SUPPRESS_NOISE);
         s.set_issuppressnoisedisable(true);
       },
       [noiseSuppression](engine::sim::SimAudio& a) { return !noiseSuppression(a); }},
      {"PickUpRangeWide",
       [](Setting& s) {
         s.set_operationtype(Setting::SET_MIC_PICKUP_RANGE);
         s.set_micpickuprange(3);  // the controller counts from 1, the engine from 0
       },
       [](engine::sim::SimAudio& a) { return a.pickUpRange() == 2; }},
  };
}

class ControllerDeviceAdjustmentsTest : public DeviceRoomFixture<>,
                                        public ::testing::WithParamInterface<AdjustmentCase> {
 protected:
  // The host's property store, where the room keeps its devices' settings.
  ControllerDeviceAdjustmentsTest() : DeviceRoomFixture("device-adjustments") {}

  // A touch controller on loopback, verified and initialised; null when the room did not verify it.
  std::unique_ptr<ControllerTestClient> touchController() {
    // The listener exists once the room runs, so the test calls this after startRoom() and the
    // logon.
    JMRemoteListener* listener = hub().remoteControlHelper()->jpListener();
    EXPECT_TRUE(listener && listener->isListening());
    // EXPECT_TRUE records the failure but goes on, and ASSERT macros can't be used in a function
    // that returns a value, so null is handled here.
    if (!listener) return nullptr;
    auto client = std::make_unique<ControllerTestClient>();
    if (!client->connect(listener->listeningPort()) || !client->sendVerify(engine_.scenario().roomToken, 1)) {
      return nullptr;
    }
    std::optional<ControllerTestClient::Envelope> answer;
    // The result is not looked at, because a timeout leaves answer empty and the next check
    // catches it. The first envelope to arrive has to be the verify answer; any other gives null.
    advanceUntil([&] { return (answer = client->tryReceive()).has_value(); }, 5s);
    if (!answer || answer->ptresponse().eventtype() != pb::PTRequestProto::PT_VERIFY_CONNECT ||
        answer->ptresponse().commonres().result() != 0) {
      return nullptr;
    }
    // Sent only once the room has accepted the verification. No reply is awaited here; the test
    // advances the clock afterwards.
    if (!client->sendInitConnect(ControllerTestClient::fullFeatureList())) return nullptr;
    return client;
  }
};

TEST_P(ControllerDeviceAdjustmentsTest, TheAdjustmentIsAnsweredAndReachesTheMicrophone) {
  const AdjustmentCase& c = GetParam();
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.audio.audioParams = true;  // a microphone with a pick-up range
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 10s));
  auto touch = touchController();
  ASSERT_NE(touch, nullptr);
  advance(2s);
  // Without this check, a setting that already had the wanted value would let the last expectation
  // pass even if the request did nothing.
  ASSERT_FALSE(c.applied(engine_.audio())) << "before the controller asks";

  ControllerTestClient::Envelope request;
  request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_SET_DEVICE);
  // A reference into request, so filling it in changes the message sent below.
  Setting& setting = *request.mutable_ptrequest()->mutable_setmedia()->mutable_setting();
  setting.set_devicetype(Setting::MICROPHONE);
  setting.set_deviceid(engine_.scenario().audio.microphones.front().id);
  c.fill(setting);
  ASSERT_TRUE(touch->send(request));
  std::optional<int32_t> result;
  // Each pass empties the queue and drops unrelated messages, including those left from the
  // connection. The wait ends on the answer to PT_SET_DEVICE, whatever its result, so a refusal
  // shows up as a wrong code below and not as a timeout.
  ASSERT_TRUE(advanceUntil(
      [&] {
        while (auto e = touch->tryReceive()) {
          if (e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
              e->ptresponse().eventtype() == pb::PTRequestProto::PT_SET_DEVICE) {
            result = e->ptresponse().commonres().result();
          }
        }
        return result.has_value();
      },
      5s));
  EXPECT_EQ(*result, 0);
  // Read with no further advance of the clock, so the adjustment must have reached the engine by
  // the time the controller has the answer.
  EXPECT_TRUE(c.applied(engine_.audio()));
}

INSTANTIATE_TEST_SUITE_P(Microphone, ControllerDeviceAdjustmentsTest, ::testing::ValuesIn(AdjustmentCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test
