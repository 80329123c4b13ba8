// The room phone's registrars between the web portal's changes in the whole room: the real hub on the
// simulated engine's SIP line, on the manual clock. The room's own account registers again when the
// portal's options change after its registration lapsed (the service's request to register again is
// for the cloud line only) and ignores the portal's phone settings without a cloud line; a new
// touch-tone type from the portal reconfigures the line; the room does not register an incomplete
// account, give the line audio devices when it has no microphone, or start the phone on an endpoint
// address it cannot take apart; a cloud line keeps its registration through an options change. Each
// test fails when the registrar's step it shows is cut.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/sim/sim_sip_call.h"
#include "room/module/hub/room_control_helper.h"
#include "room/telephony/sip_call_helper.h"
#include "room/telephony/sip_register.h"
#include "tests/room/operations/portal_whole_room_fixture.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test::portal_phone_registrar {
namespace {

using namespace std::chrono_literals;

constexpr int32_t kRegistered = 6;
constexpr int32_t kLapsed = 5;

// The portal's phone settings: a phone integration of the room's own account, without a cloud line.
const char* const kIntegrationOnly = R"({"at": "00:45", "type": "portalPhoneSettings", "phoneSettings": {
    "integration": {"userName": "1001", "authName": "1001", "server": "sip.example.com", "password": "s3cret-pw"}}})";
// The portal's options change (nothing about the phone).
const char* const kOptionsChange =
    R"({"at": "00:55", "type": "settingsChange", "webSettings": {"jr_display_meeting_list": "true"}})";

class PortalPhoneRegistrarTest : public PortalWholeRoomFixture {
 protected:
  engine::sim::SimSipCall& line() { return engine_.sip(); }
  int registrations() { return log_.count("[SimEngine] SIP registration of 1001 succeeded"); }
};

// The room's own account lapses at the registrar: the service asks the room to register again, which
// only a cloud line does; the portal's phone settings without a cloud line change nothing either. The
// next change of the portal's options finds the account unchanged and the line not registered, and
// registers it again.
TEST_F(PortalPhoneRegistrarTest, TheRoomsOwnLapsedLineRegistersAgainAtThePortalsNextOptionsChange) {
  engine::sim::Scenario s = withEvents(std::string(kIntegrationOnly) + "," + kOptionsChange);
  giveRoomSipAccount(s);
  s.sip.expireAfterMs = 25000;
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 20s));
  ASSERT_EQ(registrations(), 1);
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kLapsed; }, 30s));

  // Asked to register again, and given the portal's phone settings: still lapsed.
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("viroDizazare_NotifyEvent"); }, 30s));
  advance(5s);
  EXPECT_EQ(line().GetRegistrationState(), kLapsed);
  EXPECT_FALSE(log_.contains("registrar kind differs"));
  EXPECT_EQ(registrations(), 1);

  // The options change: registered again with the same account.
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("sip config not changed"); }, 15s));
  EXPECT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 5s));
  EXPECT_EQ(registrations(), 2);
  EXPECT_EQ(line().account().password, Kit::CSensitiveString("s3cret-pw"));
}

// The portal changes only the touch-tone (DTMF) payload type of the room's own account (96 for the
// usual 101): at the next change of the portal's options the room gives the line's module its
// configuration again and keeps the registration. The account in force stays the one the room
// registered (only a changed registration replaces it), so every later options change gives the
// configuration again, and none registers anew.
TEST_F(PortalPhoneRegistrarTest, ANewTouchToneTypeReconfiguresTheLineWithoutRegisteringAgain) {
  engine::sim::Scenario s = withEvents(
      R"({"at": "00:20", "type": "portalPhoneSettings", "phoneSettings": {"integration": {"userName": "1001",
          "authName": "1001", "server": "sip.example.com", "password": "s3cret-pw", "dtmfPayloadType": 96}}},
         {"at": "00:30", "type": "settingsChange", "webSettings": {"jr_display_meeting_list": "true"}},
         {"at": "00:45", "type": "settingsChange", "webSettings": {"jr_display_meeting_list": "false"}})");
  giveRoomSipAccount(s);
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 20s));
  const int registered = registrations();
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("viroDizazare_NotifyEvent"); }, 25s));
  EXPECT_EQ(line().configUpdates(), 0) << "the portal's record alone changes nothing";
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("sip config not changed"); }, 15s));
  EXPECT_EQ(line().configUpdates(), 1);
  ASSERT_TRUE(advanceUntil([&] { return log_.count("sip config not changed") == 2; }, 20s));
  EXPECT_EQ(line().configUpdates(), 2);
  EXPECT_EQ(line().GetRegistrationState(), kRegistered);
  EXPECT_EQ(registrations(), registered);
}

// A phone integration whose account has no registrar's address: the room takes its own registrar,
// starts the line once and never asks it to register.
TEST_F(PortalPhoneRegistrarTest, AnIncompleteOwnAccountIsNeverRegistered) {
  engine::sim::Scenario s = withEvents(kOptionsChange);
  giveRoomSipAccount(s);
  s.sip.server.clear();
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("to inte"); }, 20s));
  ASSERT_TRUE(advanceUntil([&] { return line().loaded(); }, 5s));
  advance(70s);
  EXPECT_EQ(log_.count("[SimEngine] SIP module started"), 1);
  EXPECT_TRUE(line().account().userName.empty()) << "nothing was registered";
  EXPECT_NE(line().GetRegistrationState(), kRegistered);
  EXPECT_FALSE(log_.contains("isVaildConfig"));
}

// A room without a microphone: the line registers, but the room gives it no audio devices to ring and
// speak on (with a microphone it gives the room's own, as the other phone tests show).
TEST_F(PortalPhoneRegistrarTest, ARoomWithoutAMicrophoneGivesTheRegisteredLineNoAudioDevices) {
  engine::sim::Scenario s = withEvents(kOptionsChange);
  giveRoomSipAccount(s);
  s.audio.microphones.clear();
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 20s));
  advance(5s);
  EXPECT_TRUE(log_.contains("Audio device is invalid"));
  EXPECT_TRUE(line().audioConfig().speakerId.empty());
  EXPECT_TRUE(line().audioConfig().microphoneId.empty());
}

// The web answers the room's endpoint report with an address the room phone cannot take apart (an
// IPv6 machine address, whose colons read as more than a host and a port): the room keeps its phone
// unstarted rather than guess a host, and signs in and runs as usual.
TEST_F(PortalPhoneRegistrarTest, AnEndpointAnswerWithoutAPlainHostLeavesThePhoneUnstarted) {
  for (const bool ipv6 : {false, true}) {
    SCOPED_TRACE(ipv6 ? "fe80::1" : "192.0.2.10");
    if (ipv6) {
      TearDown();
      SetUp();
    }
    engine::sim::Scenario s = withEvents(kOptionsChange);
    giveRoomSipAccount(s);
    s.localAddress = ipv6 ? "fe80::1" : "192.0.2.10";
    engine_.loadScenario(s);
    const int started = log_.count("[SimEngine] SIP module started");
    startRoom();
    ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 20s));
    advance(30s);
    EXPECT_EQ(line().loaded(), !ipv6);
    EXPECT_EQ(log_.count("[SimEngine] SIP module started") > started, !ipv6);
    EXPECT_EQ(line().GetRegistrationState() == kRegistered, !ipv6);
    if (!ipv6) {
      EXPECT_EQ(std::string(line().module().localAddress), "192.0.2.10");
    }
  }
}

// A cloud line registered from the portal's phone settings stays registered, with no new
// registration, when the portal's options change.
TEST_F(PortalPhoneRegistrarTest, ACloudLineKeepsItsRegistrationThroughAnOptionsChange) {
  engine::sim::Scenario s = withEvents(R"({"at": "00:05", "type": "portalPhoneSettings", "phoneSettings": {
      "cloudPbx": {"mainCompanyNumber": "+15550100", "extension": "101",
        "sip": {"userName": "1001", "authName": "1001", "server": "sip.example.com", "password": "s3cret-pw"}}}},)" +
                                       std::string(kOptionsChange));
  giveRoomSipAccount(s);
  engine::sim::ScenarioCloudPbx cloud;
  cloud.extension = "101";
  cloud.mainCompanyNumber = "+15550100";
  s.sip.cloudPbx = cloud;
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return line().GetRegistrationState() == kRegistered; }, 20s));
  ASSERT_TRUE(log_.contains("to pbx"));
  // Past the portal's phone settings (5 s in), which the line took.
  advance(10s);
  ASSERT_EQ(line().GetRegistrationState(), kRegistered);
  const int before = registrations();
  // The options change 55 s in.
  for (int i = 0; i < 600; ++i) {
    advance(100ms);
    ASSERT_EQ(line().GetRegistrationState(), kRegistered);
  }
  EXPECT_EQ(registrations(), before);
  EXPECT_FALSE(log_.contains("isVaildConfig")) << "the room's own registrar is not asked";
}

}  // namespace
}  // namespace room::test::portal_phone_registrar
