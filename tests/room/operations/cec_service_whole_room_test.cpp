// The televisions' CEC service in the whole room: the real hub on the simulated engine with the
// host's meeting window and a verified controller on loopback, on the manual clock. The service's
// crashes are scripted in the scenario, the power requests come from the controller as it sends them,
// and the televisions the engine stands for show what the room did.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_cec.h"
#include "jovobox_control.pb.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/operations/cec_helper.h"
#include "room/operations/operation_time_helper.h"
#include "support/log_capture.h"
#include "tests/room/module/hub/controller_in_room_fixture.h"
#include "tests/support/controller_test_client.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

class CecServiceWholeRoomTest : public ControllerInRoomFixture {
 protected:
  // The room signed in with its televisions as `s` says (its messenger may still be connecting); a
  // verified controller with every feature, null when that failed.
  std::unique_ptr<ControllerTestClient> startWithTelevisions(engine::sim::Scenario s) {
    engine_.loadScenario(std::move(s));
    startRoom();
    if (!advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s)) {
      ADD_FAILURE() << "the room did not sign in";
      return nullptr;
    }
    featureChange_ = [](pb::ControllerFeatureListInfo& features) { features.set_supportsautostartendmeeting(true); };
    return connectController();
  }

  // A controller's television switch: 0 on, 1 standby.
  static bool sendTelevisionPower(ControllerTestClient& controller, int operation) {
    ControllerTestClient::Envelope request;
    request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_HDMI_CEC);
    request.mutable_ptrequest()->mutable_hdmicec()->set_optype(
        static_cast<pb::HdmiCecOperationREQ::HDMICECOperationType>(operation));
    return controller.send(request);
  }

  static engine::sim::ScenarioEvent cecStop(int64_t atMs) {
    engine::sim::ScenarioEvent e;
    e.type = "cecServiceStopped";
    e.atMs = atMs;
    e.willRestart = true;
    e.restartAfterMs = 1000;
    return e;
  }

  JRCECHelper* cec() {
    JROperationTimeHelper* hours = hub().operationTimeHelper();
    return hours ? hours->cecHelper() : nullptr;
  }
};

// A service that stopped by itself twice is not loaded again when it comes back: the room keeps no
// televisions, and a controller's switch reaches none of them.
TEST_F(CecServiceWholeRoomTest, AServiceThatStoppedTwiceIsNoLongerLoadedWhenItComesBack) {
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.cec.televisions = 2;
  s.events = {cecStop(60000), cecStop(80000)};
  LogCapture capture;
  auto controller = startWithTelevisions(s);
  ASSERT_TRUE(controller);
  ASSERT_NE(cec(), nullptr);
  ASSERT_TRUE(advanceUntil([&] { return cec()->cecDeviceCounts() == 2; }, 30s));
  // The first stop: the restarted service is loaded again.
  ASSERT_TRUE(advanceUntil([&] { return cec()->crashCount() == 1; }, 60s));
  ASSERT_TRUE(advanceUntil([&] { return cec()->cecDeviceCounts() == 2; }, 30s));
  EXPECT_EQ(engine_.cec().loads(), 2);
  // The second: the service restarts, but the room leaves it alone.
  ASSERT_TRUE(advanceUntil([&] { return cec()->crashCount() == 2; }, 30s));
  ASSERT_TRUE(advanceUntil([&] { return engine_.cec().running(); }, 10s));
  advance(30s);
  EXPECT_TRUE(capture.contains("-[JRCECHelper onCECServiceStarted] crashed twice, so don't load cec this time"));
  EXPECT_EQ(engine_.cec().loads(), 2);
  EXPECT_FALSE(cec()->isAssistantServiceReady());
  EXPECT_EQ(cec()->cecDeviceCounts(), 0u);

  ASSERT_TRUE(sendTelevisionPower(*controller, 1));
  advance(5s);
  EXPECT_EQ(engine_.cec().standbys(), 0);
  EXPECT_EQ(engine_.cec().televisionsOn(), 2);
}

// A controller's standby that comes before the service has loaded is kept and carried out once the
// televisions are known; its answer comes, so the room does not unfreeze the service when the
// answer's wait is over.
TEST_F(CecServiceWholeRoomTest, AStandbyAskedForBeforeTheServiceLoadedIsCarriedOutWhenItLoads) {
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.cec.televisions = 2;
  s.cec.startMs = 60000;
  auto controller = startWithTelevisions(s);
  ASSERT_TRUE(controller);
  ASSERT_NE(cec(), nullptr);
  ASSERT_EQ(cec()->cecDeviceCounts(), 0u);
  ASSERT_TRUE(sendTelevisionPower(*controller, 1));
  advance(1s);
  EXPECT_EQ(engine_.cec().standbys(), 0);
  EXPECT_EQ(engine_.cec().televisionsOn(), 2);

  ASSERT_TRUE(advanceUntil([&] { return cec()->cecDeviceCounts() == 2; }, 120s));
  ASSERT_TRUE(advanceUntil([&] { return engine_.cec().televisionsOn() == 0; }, 10s));
  EXPECT_EQ(engine_.cec().standbys(), 1);
  advance(std::chrono::seconds(static_cast<int>(JRCECHelper::kAnswerWaitSeconds) + 10));
  EXPECT_EQ(engine_.cec().unfreezes(), 0);
  EXPECT_EQ(engine_.cec().standbys(), 1);
}

// A service that hangs after it started answers nothing: when the load's answer has not come in its
// time, the room unfreezes the service.
TEST_F(CecServiceWholeRoomTest, AServiceThatHangsIsUnfrozenWhenTheLoadsAnswerDoesNotCome) {
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.cec.televisions = 2;
  s.cec.frozen = true;
  auto controller = startWithTelevisions(s);
  ASSERT_TRUE(controller);
  ASSERT_TRUE(advanceUntil([&] { return engine_.cec().loads() == 1; }, 30s));
  ASSERT_TRUE(engine_.cec().frozen());
  advance(std::chrono::seconds(static_cast<int>(JRCECHelper::kAnswerWaitSeconds) - 10));
  EXPECT_EQ(engine_.cec().unfreezes(), 0);
  ASSERT_TRUE(advanceUntil([&] { return engine_.cec().unfreezes() == 1; }, 20s));
  EXPECT_FALSE(engine_.cec().frozen());
}

// A load that found no television leaves the room refusing power requests for good: televisions are
// plugged in afterwards (a cecTelevisions event), the service signs out and in again (the service's
// own sign-out, then the pairing code the room shows, entered in the portal), and the new load finds
// them, yet a controller's switch still reaches none of them.
TEST_F(CecServiceWholeRoomTest, TelevisionsFoundAfterALoadWithoutAnyAreStillNotSwitched) {
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      {"at": "00:30", "type": "cecTelevisions", "count": 2},
      {"at": "00:40", "type": "signOut"}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.cec.televisions = 0;
  // With a local address the signed-out room asks for a pairing code, which the portal enters.
  s.localAddress = "192.168.1.42";
  s.pairAfterMs = 5000;
  s.events = parsed.events;
  LogCapture capture;
  auto controller = startWithTelevisions(s);
  ASSERT_TRUE(controller);
  ASSERT_NE(cec(), nullptr);
  ASSERT_TRUE(advanceUntil([&] { return capture.contains("DovaCECWrapper::OnCECLoad, result is 0"); }, 30s));
  EXPECT_TRUE(capture.contains("lack Device: Not Found CEC Adapter or TVs not support HDMI-CEC"));
  ASSERT_TRUE(advanceUntil([&] { return !engine_.cec().running(); }, 5s)) << "the room stops the service";

  ASSERT_TRUE(advanceUntil([&] { return engine_.cec().televisionCount() == 2; }, 30s));
  ASSERT_TRUE(advanceUntil([&] { return !hub().isRoomLoggedOn(); }, 30s));
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 60s)) << "signed in again with the pairing code";
  ASSERT_TRUE(advanceUntil([&] { return capture.contains("DovaCECWrapper::OnCECLoad, result is 2"); }, 30s));
  EXPECT_EQ(engine_.cec().loads(), 2);
  EXPECT_EQ(cec()->cecDeviceCounts(), 2u);

  // A controller (connected after the sign-in) asks for the televisions on: refused, the engine is not
  // asked.
  ASSERT_TRUE(engine_.cec().running());
  auto again = connectController();
  ASSERT_TRUE(again);
  ASSERT_TRUE(sendTelevisionPower(*again, 0));
  ASSERT_TRUE(advanceUntil(
      [&] {
        return capture.inOrder(
            {"DovaCECWrapper::OnCECLoad, result is 2", "-[JRCECHelper powerOnAllDevices]", "device not support cec!"});
      },
      10s));
  advance(5s);
  EXPECT_EQ(engine_.cec().powerOns(), 0);
  EXPECT_EQ(engine_.cec().televisionsOn(), 2);
}

}  // namespace
}  // namespace room::test
