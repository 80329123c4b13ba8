// The room phone's registration driven by the web portal's phone settings in the whole room: the real
// hub on the simulated engine's SIP line. A changed cloud-line account registers the line again (and
// fails when the registrar refuses it), an unchanged one retries a failed registration, a change of the
// line's numbers alone reaches the room without a new registration, a cloud line takes over from the
// room's own registrar and, switched off, is unregistered; the room's sign-out unloads the line. Each test fails when
// the registrar's step it shows is cut.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/sim_sip_call.h"
#include "jovobox_control.pb.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/core/adapters/objects/sip_configuration.h"
#include "room/telephony/sip_call_helper.h"
#include "room/telephony/sip_register.h"
#include "tests/room/operations/portal_whole_room_fixture.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/scoped_machine_zone.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;

constexpr int32_t kRegistered = 6;
constexpr int32_t kFailed = 5;

// The portal's phone settings with a cloud line of that account (server sip.example.com, user 1001).
std::string cloudLine(const std::string& at, const std::string& password, const std::string& extension) {
  return R"({"at": ")" + at + R"(", "type": "portalPhoneSettings", "phoneSettings": {"cloudPbx": {
      "mainCompanyNumber": "+15550100", "extension": ")" +
         extension + R"(",
      "sip": {"userName": "1001", "authName": "1001", "server": "sip.example.com", "password": ")" +
         password + R"("}}}})";
}

class PortalPhoneWholeRoomTest : public PortalWholeRoomFixture {
 protected:
  // The signed-in room whose registrar is its cloud line.
  static engine::sim::Scenario withCloudLine(const std::string& events) {
    engine::sim::Scenario s = withEvents(events);
    giveRoomSipAccount(s);
    engine::sim::ScenarioCloudPbx line;
    line.extension = "101";
    line.mainCompanyNumber = "+15550100";
    s.sip.cloudPbx = line;
    return s;
  }
  engine::sim::SimSipCall& line() { return engine_.sip(); }
  std::shared_ptr<JRSIPConfiguration> roomLine() {
    JRSIPRegisterMgr* registrar = hub().sipCallHelper() ? hub().sipCallHelper()->sipRegisteHelper() : nullptr;
    return registrar ? registrar->sipConfig() : nullptr;
  }
  // A touch controller on loopback, verified with the room token and announcing every feature (so a
  // call rings on it rather than being declined); null when the room did not take it.
  std::unique_ptr<ControllerTestClient> touchController() {
    JMRemoteListener* listener = hub().remoteControlHelper()->jpListener();
    if (!listener || !listener->isListening()) return nullptr;
    auto client = std::make_unique<ControllerTestClient>();
    if (!client->connect(listener->listeningPort())) return nullptr;
    if (!client->sendVerify(engine_.scenario().roomToken, 1)) return nullptr;
    std::optional<ControllerTestClient::Envelope> answer;
    platform::mainQueue().runUntil([&] { return (answer = client->tryReceive()).has_value() || !client->poll(); }, 5s);
    if (!answer || answer->ptresponse().commonres().result() != 0) return nullptr;
    if (!client->sendInitConnect(ControllerTestClient::fullFeatureList())) return nullptr;
    return client;
  }
  std::string roomExtension() {
    auto config = roomLine();
    return config && config->cloudPbxInfo ? config->cloudPbxInfo->extension.value_or("") : std::string();
  }
};

TEST_F(PortalPhoneWholeRoomTest, TheCloudLinesAccountFromThePortalRegistersItAgainOrRetriesAFailure) {
  engine_.loadScenario(
      withCloudLine(cloudLine("00:05", "s3cret-pw", "101") + "," + cloudLine("00:20", "wrong-pw", "101") + "," +
                    cloudLine("00:30", "wrong-pw", "101") + "," + cloudLine("00:40", "s3cret-pw", "101") + "," +
                    cloudLine("00:50", "s3cret-pw", "102")));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 20s));
  EXPECT_EQ(roomExtension(), "101");

  // Another password (20 s in; the line registered as the phone started): registered again with it,
  // which the registrar refuses.
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kFailed; }, 30s));
  EXPECT_EQ(line().account().password, Kit::CSensitiveString("wrong-pw"));
  EXPECT_EQ(roomLine()->status, kFailed);
  EXPECT_EQ(roomLine()->respCode, 401);

  // The same account again: the failed registration is tried again (and refused again).
  const std::string refused = "[SimEngine] SIP registration of 1001 failed";
  const int refusals = log_.count(refused);
  ASSERT_EQ(refusals, 1);
  ASSERT_TRUE(advanceUntil([&] { return log_.count("pbx config not changed, regStatus = 5") == 1; }, 15s));
  EXPECT_TRUE(advanceUntil([&] { return log_.count(refused) == 2; }, 2s));
  EXPECT_EQ(line().GetRegistrationState(), kFailed);

  // The right password: registered.
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 15s));
  EXPECT_EQ(line().account().password, Kit::CSensitiveString("s3cret-pw"));

  // Only the extension changes: the room takes it and the line stays registered throughout.
  ASSERT_TRUE(advanceUntil([&] { return roomExtension() == "102"; }, 15s));
  for (int i = 0; i < 20; ++i) {
    advance(100ms);
    ASSERT_EQ(line().GetRegistrationState(), kRegistered);
  }
  EXPECT_EQ(roomLine()->status, kRegistered);
}

// The room's own registrar (a phone integration): the portal's changed options leave an unchanged
// registered account alone, a speaker the portal selects reaches the registered line, and the room's
// sign-out unregisters and unloads the line.
TEST_F(PortalPhoneWholeRoomTest, UnchangedOptionsKeepTheRegistrationAndSignOutUnloadsTheLine) {
  engine::sim::Scenario s = withEvents(
      R"({"at": "00:20", "type": "settingsChange", "webSettings": {"jr_display_meeting_list": "true"}},
         {"at": "00:30", "type": "portalSettings", "amendment": {"devices": [
            {"id": "spk-tv", "name": "TV Speaker", "deviceType": 1, "operationType": 1}]}},
         {"at": "00:40", "type": "signOut"})");
  giveRoomSipAccount(s);
  s.audio.speakers.push_back({"spk-tv", "TV Speaker"});
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 20s));
  // Registered, the line has the room's devices.
  ASSERT_TRUE(advanceUntil([&] { return line().audioConfig().speakerId == Kit::CString("sim-speaker-1"); }, 5s));
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("sip config not changed"); }, 25s));
  EXPECT_EQ(line().GetRegistrationState(), kRegistered);
  EXPECT_TRUE(line().loaded());
  // The portal selects another speaker: the registered line rings and speaks on it.
  EXPECT_TRUE(advanceUntil([&] { return line().audioConfig().speakerId == Kit::CString("spk-tv"); }, 15s));
  EXPECT_EQ(line().audioConfig().ringSpeakerId, Kit::CString("spk-tv"));
  ASSERT_TRUE(advanceUntil([&] { return !line().loaded(); }, 30s));
  EXPECT_NE(line().GetRegistrationState(), kRegistered);
}

// A call rings on the room phone while the portal changes the cloud line's account: the room hangs up
// every call before registering the line again, and the line answers that it did.
TEST_F(PortalPhoneWholeRoomTest, AnAccountChangeDuringACallHangsUpEveryCallFirst) {
  engine_.loadScenario(
      withCloudLine(cloudLine("00:05", "s3cret-pw", "101") + "," +
                    R"({"at": "00:30", "type": "sipIncomingCall", "from": "+15550142", "fromName": "Front desk"},)" +
                    cloudLine("00:33", "other-pw", "101")));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 20s));
  auto controller = touchController();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return !line().activeCallId().empty(); }, 40s));
  ASSERT_TRUE(advanceUntil([&] { return hub().sipCallHelper()->isCallingOrInCall(); }, 5s));
  ASSERT_FALSE(log_.contains("OnHangupAllCallsResult"));
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("OnHangupAllCallsResult"); }, 10s));
  EXPECT_TRUE(line().activeCallId().empty());
  // Hung up before the line was unregistered, once.
  EXPECT_TRUE(
      log_.inOrder({"-[JRSIPRegister hangupAllCalls]", "-[JRSIPRegister unregistrar:]", "OnHangupAllCallsResult"}));
  EXPECT_EQ(log_.count("-[JRSIPRegister hangupAllCalls]"), 1);
  EXPECT_TRUE(advanceUntil([&] { return !hub().sipCallHelper()->isCallingOrInCall(); }, 5s));
  EXPECT_EQ(line().account().password, Kit::CSensitiveString("other-pw"));
}

// The portal switches the cloud line off: the room asks which phone the room has now and, with none,
// unregisters the line.
TEST_F(PortalPhoneWholeRoomTest, TheCloudLineSwitchedOffFromThePortalIsUnregistered) {
  // The room asks about its phone at most every quarter of an hour, process-wide, and each test's
  // clock starts at zero: this room's question comes two hours in, past the first portal suite's
  // (seconds in) and before the next test's (six hours in), in the order the suite runs.
  advance(2h);
  engine_.loadScenario(
      withCloudLine(cloudLine("00:05", "s3cret-pw", "101") + "," +
                    R"({"at": "00:20", "type": "portalPhoneSettings", "phoneSettings": {"cloudPbx": {"sip": {}}}})"));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 20s));
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == 0; }, 20s));
  EXPECT_TRUE(log_.contains("delete pbx, do unregister"));
  EXPECT_FALSE(roomLine()->isCloudPbxActive());
}

// The portal turns a room that registers its own account into one with a cloud line: the room asks
// which phone it has now, takes the cloud line's registrar in place of its own, and registers the
// line as its phone starts on it (the service, which now holds the line, asks the room to register
// it), with no second push from the portal. Switched off again later, the cloud line
// gives way to the room's own registrar, which registers the room's own account again.
TEST_F(PortalPhoneWholeRoomTest, ACloudLineFromThePortalTakesOverFromTheRoomsOwnRegistrarUntilSwitchedOff) {
  // Six hours in, past the previous test's question (see above); the room's own two questions lie
  // more than a quarter of an hour apart.
  advance(6h);
  engine::sim::Scenario s =
      withEvents(cloudLine("00:20", "s3cret-pw", "101") + "," +
                 R"({"at": "17:00", "type": "portalPhoneSettings", "phoneSettings": {"cloudPbx": {"sip": {}}}})");
  giveRoomSipAccount(s);
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 20s));
  ASSERT_TRUE(roomExtension().empty());
  ASSERT_FALSE(log_.contains("to pbx"));
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("to pbx"); }, 20s));
  EXPECT_TRUE(log_.inOrder({"registrar kind differs", "do query phone integration", "to pbx"}));
  ASSERT_TRUE(
      advanceUntil([&] { return roomExtension() == "101" && line().GetRegistrationState() == kRegistered; }, 25s));

  // Switched off: the room's own registrar again, registered with the room's own account.
  const int ownRegistrars = log_.count("to inte");
  ASSERT_EQ(ownRegistrars, 1);
  ASSERT_TRUE(advanceUntil([&] { return log_.count("to inte") == 2; }, 18min, 1s));
  EXPECT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 5s));
  EXPECT_TRUE(roomExtension().empty());
  EXPECT_EQ(line().account().password, Kit::CSensitiveString("s3cret-pw"));
}

// The portal's cloud line gives the company number and the direct numbers in display form as well:
// a controller that connects reads both forms in the line's record, the empty display forms left out.
TEST_F(PortalPhoneWholeRoomTest, AControllerReadsTheCloudLinesNumbersInDisplayForm) {
  engine_.loadScenario(withCloudLine(R"({"at": "00:05", "type": "portalPhoneSettings", "phoneSettings": {"cloudPbx": {
      "mainCompanyNumber": "+15550100", "mainCompanyNumberFormat": "+1 555-0100", "extension": "101",
      "directNumbers": ["+15550101", "+15550102"], "directNumberFormats": ["+1 555-0101", "", "+1 555-0102"],
      "sip": {"userName": "1001", "authName": "1001", "server": "sip.example.com", "password": "s3cret-pw"}}}})"));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 20s));
  ASSERT_TRUE(advanceUntil(
      [&] {
        auto config = roomLine();
        // The portal's numbers taken (the line registered before them with the service's own).
        return config && config->cloudPbxInfo && !config->cloudPbxInfo->directNumber.empty();
      },
      15s));
  auto controller = touchController();
  ASSERT_NE(controller, nullptr);
  std::optional<ControllerTestClient::Envelope> init;
  platform::mainQueue().runUntil(
      [&] {
        while (auto e = controller->tryReceive()) {
          if (e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
              e->ptresponse().eventtype() == pb::PTRequestProto::PT_INIT_CONNECT)
            init = *e;
        }
        return init.has_value() || !controller->poll();
      },
      5s);
  ASSERT_TRUE(init.has_value());
  const auto& info = init->ptresponse().initconnect().ptinitinfos().sipserviceinfo();
  ASSERT_TRUE(info.has_cloudpbxserviceinfo());
  const auto& pbx = info.cloudpbxserviceinfo();
  EXPECT_EQ(pbx.companynumber(), "+15550100");
  EXPECT_EQ(pbx.companynumberformat(), "+1 555-0100");
  EXPECT_EQ(std::vector<std::string>(pbx.directnumber().begin(), pbx.directnumber().end()),
            (std::vector<std::string>{"+15550101", "+15550102"}));
  EXPECT_EQ(std::vector<std::string>(pbx.directnumberformat().begin(), pbx.directnumberformat().end()),
            (std::vector<std::string>{"+1 555-0101", "+1 555-0102"}));
}

// Runs the room on UTC at Tuesday 5 January 2027, 02:00 (inside the nightly window, not a restart
// night) for the life of the object, and puts the process's time zone back afterwards.
class NightlyWindowClock {
 public:
  explicit NightlyWindowClock(platform::ManualClock& clock) : zone_("UTC") {
    clock.setTimeZone("UTC");
    clock.setWallNow(platform::WallTime(std::chrono::seconds(1799114400)));
  }

 private:
  room::test::ScopedMachineZone zone_;
};

// Without any phone settings from the portal, the cloud line registers as the phone starts (the service
// that holds the line asks the room to register it), and the nightly question about the line finds it
// registered and leaves it so.
TEST_F(PortalPhoneWholeRoomTest, TheCloudLineRegistersAtStartAndTheNightlyQuestionKeepsIt) {
  NightlyWindowClock night(clock());
  engine_.loadScenario(withCloudLine(""));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 20s));
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 30s));
  EXPECT_EQ(roomExtension(), "101");
  const int registered = log_.count("[SimEngine] SIP registration of");
  // The first maintenance tick comes within 65 minutes, the question two minutes after it.
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("onRequestDoneForQueryPBXUserInfo"); }, 70min, 5s));
  EXPECT_TRUE(log_.inOrder({"-[JRSIPRegisterMgr queryUserPbxInfo]", "onRequestDoneForQueryPBXUserInfo"}));
  advance(5s);
  EXPECT_EQ(line().GetRegistrationState(), kRegistered);
  EXPECT_EQ(log_.count("[SimEngine] SIP registration of"), registered) << "the same account is not registered again";
}

// The service fails the nightly question about the cloud line's user (the scenario's userInfoFailures):
// the room drops the line's account, tells its controllers so, and leaves the line registered.
TEST_F(PortalPhoneWholeRoomTest, AFailedNightlyQuestionEmptiesTheAccountWithoutUnregistering) {
  NightlyWindowClock night(clock());
  engine::sim::Scenario failing;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(
      R"({"sip": {"server": "sip.example.com", "cloudPbx": {"userInfoFailures": 1}}})", failing, &error))
      << error;
  ASSERT_TRUE(failing.sip.cloudPbx);
  engine::sim::Scenario s = withCloudLine("");
  s.sip.cloudPbx->userInfoFailures = failing.sip.cloudPbx->userInfoFailures;
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 20s));
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 30s));
  ASSERT_EQ(roomLine()->userName, "1001");
  auto touch = touchController();
  ASSERT_TRUE(touch);

  // What the controller is told of the line, and how much of it came before the answer.
  std::vector<pb::SIPServiceInfo> told;
  size_t before = 0;
  const auto answered = [&] {
    const bool done = log_.contains("onRequestDoneForQueryPBXUserInfo");
    while (auto e = touch->tryReceive()) {
      if (e->messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
          e->ptnotification().eventtype() == pb::PTRequestProto::PT_SIP_CALL_SERVICE_STATUS) {
        told.push_back(e->ptnotification().sipservicestatuschange().info());
      }
    }
    if (!done) before = told.size();
    return done;
  };
  ASSERT_TRUE(advanceUntil(answered, 70min, 5s));
  EXPECT_TRUE(log_.contains("[SimEngine] the question about the cloud line's user fails"));
  EXPECT_TRUE(advanceUntil([&] { return answered(), told.size() > before; }, 5s));
  ASSERT_GT(told.size(), before);
  EXPECT_EQ(told.back().username(), "");
  EXPECT_EQ(roomLine()->userName, "");
  advance(5s);
  EXPECT_EQ(line().GetRegistrationState(), kRegistered) << "no unregistration";
}

}  // namespace
}  // namespace room::test
