// The handshake's second step on real loopback sockets: after a verified controller's init-connect
// request, the initialisation answer comes first, with the room's fixed capability list and the
// snapshot's presence rules; then the sequence that brings the controller up to date, in which the
// automation controller alone hears the automation options.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "jovobox_control.pb.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/log_capture.h"

namespace room::test {
namespace {

class InitConnectTest : public ControllerLinkFixture {
 protected:
  // Verifies `client` as `type` with `token`, lets the handshake's notices arrive, initialises it and
  // returns what it received from then on, waiting until the initialisation answer and `settle` more.
  std::vector<ControllerTestClient::Received> initialise(ControllerTestClient& client, const std::string& token,
                                                         int32_t type) {
    EXPECT_TRUE(verify(client, token, type));
    EXPECT_TRUE(settleRoomInProcess({&client}));
    client.drain();
    EXPECT_TRUE(client.sendInitConnect(ControllerTestClient::fullFeatureList()));
    std::vector<ControllerTestClient::Received> received;
    runUntil([&] {
      client.poll();
      for (auto& r : client.drain()) received.push_back(std::move(r));
      return std::any_of(received.begin(), received.end(), [](const auto& r) { return isInitAnswer(r); });
    });
    EXPECT_TRUE(settleRoomInProcess({&client}));
    for (auto& r : client.drain()) received.push_back(std::move(r));
    return received;
  }

  static bool isInitAnswer(const ControllerTestClient::Received& r) {
    auto e = r.envelope();
    return e && e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
           e->ptresponse().eventtype() == pb::PTRequestProto::PT_INIT_CONNECT;
  }
  static bool isPTNotice(const ControllerTestClient::Received& r, pb::PTRequestProto::PtEvent event) {
    auto e = r.envelope();
    return e && e->messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
           e->ptnotification().eventtype() == event;
  }

  // The field numbers present in a serialized message whose fields are all varints (a capability list).
  static std::set<int> varintFieldsPresent(const std::string& bytes) {
    std::set<int> fields;
    size_t i = 0;
    auto varint = [&](uint64_t& out) {
      out = 0;
      for (int shift = 0; i < bytes.size() && shift < 64; shift += 7) {
        const auto b = static_cast<uint8_t>(bytes[i++]);
        out |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
      }
      return false;
    };
    uint64_t tag = 0;
    uint64_t value = 0;
    while (i < bytes.size() && varint(tag) && (tag & 7) == 0 && varint(value))
      fields.insert(static_cast<int>(tag >> 3));
    return fields;
  }
};

TEST_F(InitConnectTest, TheAnswerComesFirstWithTheFixedCapabilitiesAndTheSignedInSnapshot) {
  startRoom(signedInScenario());
  auto touch = connectController();
  const auto received = initialise(*touch, kRoomToken, 1);
  ASSERT_FALSE(received.empty());
  ASSERT_TRUE(isInitAnswer(received.front()));
  const auto answer = received.front().envelope()->ptresponse().initconnect();
  // Not in a meeting: no meeting snapshot.
  EXPECT_FALSE(answer.has_meetinginitinfo());
  const auto& infos = answer.ptinitinfos();
  EXPECT_TRUE(infos.has_email());
  EXPECT_TRUE(infos.has_roomversion());
  EXPECT_TRUE(infos.has_platform());
  EXPECT_TRUE(infos.has_ptlogintype());  // signed in
  EXPECT_EQ(infos.status().meetingstatus(), pb::PTMeetingStatus::NOT_IN_MEETING);
  EXPECT_TRUE(infos.has_roominfo());
  EXPECT_EQ(infos.roominfo().roomname(), "Aurora");
  ASSERT_TRUE(infos.roominfo().has_isautoanswerenabled());
  EXPECT_FALSE(infos.roominfo().isautoanswerenabled()) << "the account's automatic answer is off";
  EXPECT_TRUE(infos.has_meetinglist());
  EXPECT_TRUE(infos.has_settingsinfo());
  EXPECT_TRUE(infos.has_airplayblackmagistatus());
  EXPECT_TRUE(infos.has_genericsettings());
  EXPECT_TRUE(infos.has_peripheralinfo());
  EXPECT_TRUE(infos.has_roomprofiles());
  EXPECT_TRUE(infos.has_isdigitalsignageonly());
  // Never set here; and no room phone is configured.
  EXPECT_FALSE(infos.has_osaccountname());
  EXPECT_FALSE(infos.has_jrcapability());
  EXPECT_FALSE(infos.has_sipserviceinfo());
  // The fixed capability list: fields 1 to 31, not 32.
  std::set<int> expected;
  for (int f = 1; f <= 31; ++f) expected.insert(f);
  EXPECT_EQ(varintFieldsPresent(infos.featurelist().SerializeAsString()), expected);
  EXPECT_FALSE(infos.featurelist().defaultdirazardisabled());
  EXPECT_TRUE(infos.featurelist().supportsencryptedconnection());
  // The sequence follows: the messenger's state among it; the automation options do not reach a
  // touch controller.
  EXPECT_TRUE(std::any_of(received.begin(), received.end(),
                          [](const auto& r) { return isPTNotice(r, pb::PTRequestProto::PT_JM_IM_CONNECT_RESULT); }));
  EXPECT_FALSE(std::any_of(received.begin(), received.end(),
                           [](const auto& r) { return isPTNotice(r, pb::PTRequestProto::PT_JAAPI_UPDATED); }));
}

// The room tells the controller whether the engine answers invitations by itself, which follows the
// account's automatic-answer option.
TEST_F(InitConnectTest, TheRoomInfoSaysWhetherTheEngineAnswersInvitationsByItself) {
  auto scenario = signedInScenario();
  scenario.accountOptionsA |= uint64_t{1} << 15;
  startRoom(scenario);
  auto touch = connectController();
  const auto received = initialise(*touch, kRoomToken, 1);
  ASSERT_FALSE(received.empty());
  ASSERT_TRUE(isInitAnswer(received.front()));
  // The decoded message is held here: a reference into the optional envelope() returns would
  // outlive it.
  const auto envelope = received.front().envelope();
  ASSERT_TRUE(envelope.has_value());
  EXPECT_TRUE(envelope->ptresponse().initconnect().ptinitinfos().roominfo().isautoanswerenabled());
}

// The room only logs the e-mail of the account signed in on the controller, as the controller sent
// it, escaped as every peer text in a log line.
TEST_F(InitConnectTest, TheControllersAccountEmailIsLogged) {
  startRoom(signedInScenario());
  struct EmailCase {
    const char* name;
    std::string email;
    std::string line;
  };
  const EmailCase cases[] = {
      {"an address", "person@example.com", "parsePTRequestProtoInitConnect(), email = person@example.com"},
      {"a line end in it", "forged\nline@example.com",
       "parsePTRequestProtoInitConnect(), email = forged\\nline@example.com"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto touch = connectController();
    ASSERT_TRUE(verify(*touch, kRoomToken, 1));
    LogCapture capture;
    pb::InitConnectREQ init;
    init.set_email(c.email);
    init.set_type(pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL);
    init.set_controllerdisplayversion("7.7.7");
    *init.mutable_controllerfeaturelist() = ControllerTestClient::fullFeatureList();
    ASSERT_TRUE(touch->sendInitConnect(init));
    ASSERT_TRUE(runUntil([&] { return capture.contains("controllerDisplayVersion = 7.7.7"); }));
    EXPECT_EQ(capture.count(c.line), 1);
    EXPECT_FALSE(capture.contains("email = forged\nline")) << "a line end reached the log as it came";
    touch.reset();
    runUntil([&] { return !link().hasControllerConnected(); });
  }
}

TEST_F(InitConnectTest, ASchedulingPanelPairedBeforeSignInSeesTheRoomSignedOut) {
  startRoom(pairingScenario());
  auto panel = connectController();
  const auto received = initialise(*panel, kPairingToken, 2);
  ASSERT_FALSE(received.empty());
  ASSERT_TRUE(isInitAnswer(received.front()));
  // A copy: the envelope is a temporary.
  const auto infos = received.front().envelope()->ptresponse().initconnect().ptinitinfos();
  EXPECT_FALSE(infos.has_ptlogintype());
  // Signed out and not in join-only mode (only a touch controller starts it): status 3.
  EXPECT_EQ(infos.status().meetingstatus(), pb::PTMeetingStatus::LOGGED_OUT);
}

TEST_F(InitConnectTest, ATouchControllerPairedBeforeSignInStartsJoinOnlyMode) {
  startRoom(pairingScenario());
  auto touch = connectController();
  const auto received = initialise(*touch, kPairingToken, 1);
  ASSERT_FALSE(received.empty());
  ASSERT_TRUE(isInitAnswer(received.front()));
  // A copy: the envelope is a temporary.
  const auto infos = received.front().envelope()->ptresponse().initconnect().ptinitinfos();
  EXPECT_FALSE(infos.has_ptlogintype());
  EXPECT_EQ(infos.status().meetingstatus(), pb::PTMeetingStatus::NOT_IN_MEETING);
}

// With encrypted connections on: a message addressed to the automation controller alone is never
// encrypted.
TEST_F(InitConnectTest, TheAutomationControllerAloneHearsTheAutomationOptionsInPlain) {
  startRoom(encryptedScenario());
  auto panel = connectController("127.0.0.2");
  panel->useEncryption(kWebKey, kWebIV);
  ASSERT_TRUE(verify(*panel, kRoomToken, 2));
  auto automation = connectController();
  const auto received = initialise(*automation, kRoomToken, 3);
  ASSERT_FALSE(received.empty());
  EXPECT_TRUE(isInitAnswer(received.front()));
  const auto options = std::find_if(received.begin(), received.end(),
                                    [](const auto& r) { return isPTNotice(r, pb::PTRequestProto::PT_JAAPI_UPDATED); });
  ASSERT_NE(options, received.end());
  EXPECT_FALSE(options->wasEncrypted);
  panel->poll();
  const auto toPanel = panel->drain();
  EXPECT_FALSE(std::any_of(toPanel.begin(), toPanel.end(),
                           [](const auto& r) { return isPTNotice(r, pb::PTRequestProto::PT_JAAPI_UPDATED); }));
}

}  // namespace
}  // namespace room::test
