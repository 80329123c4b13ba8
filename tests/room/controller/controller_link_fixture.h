#pragma once

// The room module in process with its real controller link, on the manual clock, and test
// controllers on real loopback TCP. The listener takes a port the system chooses.
//
//   startRoom(signedInScenario());                 // signs in; the listener opens
//   auto controller = connectController();         // a connected test controller
//   ASSERT_TRUE(verify(*controller, kRoomToken, 1));

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "jovobox_control.pb.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/connections_helper.h"
#include "room/controller/control_server_sink.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/refusal_limiter.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/controller/room_data_helper.h"
#include "room/module/hub/hub_test_support.h"
#include "tests/support/controller_test_client.h"

namespace room::test {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

inline constexpr const char* kRoomToken = "room-token-0123456789";
inline constexpr const char* kPairingToken = "pairing-token-9876543210";
inline constexpr const char* kWebKey = "web-key-text-for-the-room";
inline constexpr const char* kWebIV = "web-vector-text-for-the-room";

class ControllerLinkFixture : public HubFixture {
 protected:
  // A room that signs in at start with its stored sign-in, without encrypted connections.
  static engine::sim::Scenario signedInScenario() {
    engine::sim::Scenario s;
    s.autoLogin = true;
    s.roomToken = kRoomToken;
    s.roomName = "Aurora Conference Room";
    s.roomShortName = "Aurora";
    return s;
  }
  // The same with encrypted connections on.
  static engine::sim::Scenario encryptedScenario() {
    auto s = signedInScenario();
    s.encryptionEnabled = true;
    s.encryptionKey = kWebKey;
    s.encryptionIV = kWebIV;
    return s;
  }
  // The signed-in room with a meeting `number` whose join the service refuses: the meeting is full.
  static engine::sim::Scenario signedInWithAFullMeeting(int64_t number) {
    auto s = signedInScenario();
    engine::sim::ScenarioMeeting full;
    full.number = number;
    full.topic = "Full";
    full.joinFailure = engine::sim::ScenarioMeeting::JoinFailure{9, 7, 100};
    s.meetings.push_back(full);
    return s;
  }
  // A room that does not sign in and hands out a pairing code with kPairingToken.
  static engine::sim::Scenario pairingScenario() {
    engine::sim::Scenario s;
    s.autoLogin = false;
    s.roomToken = kRoomToken;
    s.pairingToken = kPairingToken;
    return s;
  }

  // Starts the room on the scenario (with one display, or `displays`) and lets sign-in (or the pairing
  // code) open the listener.
  void startRoom(engine::sim::Scenario scenario, int displays = 1) {
    engine_.loadScenario(std::move(scenario));
    startOnScreens(displays);
    ASSERT_EQ(afterInit(), 0);
    advance(3s);
    ASSERT_TRUE(link().jpListener()->isListening());
    ASSERT_NE(port(), 0);
  }

  // Starts the room signed in with its controller port set to `takenPort`, which another program
  // holds: the listener cannot listen there yet.
  void startRoomOnTakenPort(uint16_t takenPort) {
    ::setenv("ROOM_CONTROLLER_PORT", std::to_string(takenPort).c_str(), 1);
    engine_.loadScenario(signedInScenario());
    startOnScreens(1);
    ASSERT_EQ(afterInit(), 0);
    advance(3s);
  }

  // The value of the health alert of `key` the engine received last (-1: none).
  int32_t lastHealthValueOf(int32_t key) const {
    int32_t value = -1;
    for (const auto& a : engine_.record().alerts) {
      if (a.key == key) value = a.intValue;
    }
    return value;
  }

  JMRemoteControlHelper& link() { return *hub().remoteControlHelper(); }
  uint16_t port() { return link().jpListener()->listeningPort(); }
  JRCConnectionsHelper* registry() {
    auto* sink = link().jpListener()->getListener();
    return sink ? sink->registry() : nullptr;
  }

  // Runs the room's main queue until done() holds (at most 5 s of real time).
  static bool runUntil(const std::function<bool()>& done) { return platform::mainQueue().runUntil(done, 5s); }

  std::unique_ptr<ControllerTestClient> connectController(const std::string& localAddress = "127.0.0.1") {
    const uint64_t before = registry() ? registry()->acceptedCount() : 0;
    auto client = std::make_unique<ControllerTestClient>();
    EXPECT_TRUE(client->connect(port(), 5s, localAddress));
    // The room accepts it (it becomes the pending connection of its address) before anything else is sent.
    runUntil([&] { return registry() && registry()->acceptedCount() > before; });
    return client;
  }

  // The next envelope the controller receives while the room runs; nullopt when none comes.
  static std::optional<pb::ViroDizazareMessage> next(ControllerTestClient& client) {
    std::optional<pb::ViroDizazareMessage> envelope;
    runUntil([&] { return (envelope = client.tryReceive()).has_value() || !client.poll(); });
    return envelope;
  }

  // Verifies the controller; true when it got the verify answer with Result 0.
  static bool verify(ControllerTestClient& client, const std::string& token, int32_t type) {
    if (!client.sendVerify(token, type)) return false;
    auto answer = next(client);
    return answer && answer->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
           answer->ptresponse().eventtype() == pb::PTRequestProto::PT_VERIFY_CONNECT &&
           answer->ptresponse().commonres().result() == 0;
  }

  // The verified `client` says it has every feature and shows signage; what the room sent it until it
  // settled is read and dropped.
  static void initWithSignage(ControllerTestClient& client) {
    auto features = ControllerTestClient::fullFeatureList();
    features.set_supportsdigitalsignage(true);
    ASSERT_TRUE(client.sendInitConnect(features));
    ASSERT_TRUE(settleRoomInProcess({&client}));
    client.drain();
  }

  // Waits until the room has closed the client's connection.
  static bool closedByRoom(ControllerTestClient& client) {
    runUntil([&] { return !client.poll(); });
    return client.closeSeen().closed;
  }

  static bool isVerifyAnswer(const pb::ViroDizazareMessage& e) {
    return e.messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
           e.ptresponse().eventtype() == pb::PTRequestProto::PT_VERIFY_CONNECT;
  }
  static bool isOtherDeviceLogin(const pb::ViroDizazareMessage& e, int32_t type) {
    return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
           e.ptnotification().eventtype() == pb::PTRequestProto::PT_OTHER_DEVICE_LOGIN &&
           e.ptnotification().otherlogin().type() == type;
  }
};

}  // namespace room::test
