// The real host on the demo scenario opens the controller listener, and a controller built from the
// project's schema pairs with it end to end over loopback: encrypted (the demo's setting), plain (the
// demo with encrypted connections off), on a port given with --controller-port, and before sign-in
// with the pairing token. Each host listens on a port of its own, never the machine's 9091.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/held_loopback_port.h"

namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;
using room::test::ControllerTestClient;

// The demo scenario's controller token, pairing token and encryption key and vector.
constexpr const char* kControllerToken = "demo-controller-token-7d31b9";
constexpr const char* kPairingToken = "demo-pairing-token-5e83c1";
constexpr const char* kKey = "demo-aes-key-please-change";
constexpr const char* kIV = "demo-aes-iv-please-change";

class ControllerPairingTest : public room::test::DemoRoomHostFixture {
 protected:
  // Starts the host and answers the port its listener opened on (0 when it did not open).
  uint16_t startAndListen(std::vector<std::string> args) {
    const auto [ret, port] = startListening(std::move(args));
    return ret == 0 ? port : 0;
  }

  // Starts the host and answers how its listener started: the result and the port (-1 and 0 when it
  // did not say in time). The latest host's line counts when one test started several.
  std::pair<int, uint16_t> startListening(std::vector<std::string> args) {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      wait(pid_);
    }
    const size_t logBefore = log().size();
    pid_ = start(std::move(args));
    EXPECT_GT(pid_, 0);
    static const std::regex line(R"(\[JMRemoteListener startListen\], ret = (-?\d+), port = (\d+))");
    std::smatch m;
    std::string text;
    const bool said = waitUntil(
        [&] {
          text = log().substr(std::min(logBefore, log().size()));
          return std::regex_search(text, m, line);
        },
        30s);
    if (!said) return {-1, 0};
    return {std::stoi(m[1]), static_cast<uint16_t>(std::stoi(m[2]))};
  }

  // Waits for the next envelope the client can read (the host runs in real time).
  static std::optional<pb::ViroDizazareMessage> next(ControllerTestClient& client) {
    return client.receive(room::test::realTimeLimit(10s));
  }

  // Verifies and initialises the controller; answers the init-connect answer.
  static std::optional<pb::InitConnectRES> pair(ControllerTestClient& client, const std::string& token, int32_t type) {
    if (!client.sendVerify(token, type, "e2e-controller")) return std::nullopt;
    auto answer = next(client);
    if (!answer || answer->messagetype() != pb::ViroDizazareMessage::PT_RESPONSE ||
        answer->ptresponse().eventtype() != pb::PTRequestProto::PT_VERIFY_CONNECT) {
      ADD_FAILURE() << "no verify answer";
      return std::nullopt;
    }
    EXPECT_EQ(answer->ptresponse().commonres().result(), 0);
    if (!client.sendInitConnect(ControllerTestClient::fullFeatureList())) return std::nullopt;
    for (auto e = next(client); e; e = next(client)) {
      if (e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
          e->ptresponse().eventtype() == pb::PTRequestProto::PT_INIT_CONNECT) {
        return e->ptresponse().initconnect();
      }
    }
    ADD_FAILURE() << "no init-connect answer";
    return std::nullopt;
  }

  // A loopback port that is free now, below the range the system hands out for port 0 and for
  // outgoing connections: no other test's listener or connection can take it between this check and
  // the host's bind (only a program that names fixed ports could). 0 when none was found.
  static uint16_t freePortOutsideTheSystemsRange() {
    room::test::HeldLoopbackPort held;
    return static_cast<uint16_t>(held.port());
  }
};

TEST_F(ControllerPairingTest, TheDemoRoomPairsATouchControllerEncrypted) {
  const uint16_t port = startAndListen({});
  ASSERT_NE(port, 0) << log();
  EXPECT_NE(port, 9091);
  ControllerTestClient touch;
  ASSERT_TRUE(touch.connect(port, 5s, "127.0.0.2"));  // a peer other than the room itself
  touch.useEncryption(kKey, kIV);
  auto init = pair(touch, kControllerToken, 1);
  ASSERT_TRUE(init.has_value()) << log();
  // Everything the room sent came encrypted and opened with the demo's key.
  for (const auto& r : touch.history()) {
    EXPECT_TRUE(r.wasEncrypted);
    EXPECT_TRUE(r.decrypted);
  }
  EXPECT_EQ(init->ptinitinfos().roominfo().roomname(), "Aurora");
  EXPECT_TRUE(init->ptinitinfos().has_ptlogintype());
  // The room signed in by itself with its stored token: the controller is still told the account's e-mail.
  EXPECT_EQ(init->ptinitinfos().email(), "aurora-room@example.com");
  EXPECT_TRUE(waitForLog("[JMRoomControlHelper onControllerConnected]", 10s));
  // A plain request from that peer is rejected: the room closes the connection.
  touch.usePlain();
  ASSERT_TRUE(touch.sendEmptyRequest(pb::PTRequestProto::PT_LIST_MEETING));
  EXPECT_TRUE(touch.waitForClose(room::test::realTimeLimit(10s)).closed);
}

TEST_F(ControllerPairingTest, WithEncryptedConnectionsOffItPairsPlain) {
  const auto scenario =
      demoScenarioWith([](Json::Value& root) { root["profile"]["encryptedConnection"]["enabled"] = false; });
  const uint16_t port = startAndListen({"--scenario", scenario});
  ASSERT_NE(port, 0) << log();
  ControllerTestClient panel;
  ASSERT_TRUE(panel.connect(port, 5s, "127.0.0.2"));
  auto init = pair(panel, kControllerToken, 2);
  ASSERT_TRUE(init.has_value()) << log();
  for (const auto& r : panel.history()) EXPECT_FALSE(r.wasEncrypted);
  // A wrong token closes the connection without an answer.
  ControllerTestClient intruder;
  ASSERT_TRUE(intruder.connect(port, 5s, "127.0.0.2"));
  ASSERT_TRUE(intruder.sendVerify("not-the-token", 1));
  EXPECT_TRUE(intruder.waitForClose(room::test::realTimeLimit(10s)).closed);
  EXPECT_TRUE(intruder.history().empty());
}

TEST_F(ControllerPairingTest, TheControllerPortOptionChoosesThePort) {
  // Should a program that names fixed ports take the chosen one first, the host says so and the
  // test chooses again.
  uint16_t wanted = 0;
  uint16_t port = 0;
  for (int attempt = 0; attempt < 3 && port == 0; ++attempt) {
    wanted = freePortOutsideTheSystemsRange();
    ASSERT_NE(wanted, 0);
    const auto [ret, opened] = startListening({"--controller-port", std::to_string(wanted)});
    ASSERT_NE(ret, -1) << "the listener never said how it started: " << log();
    if (ret == 0) port = opened;
  }
  ASSERT_EQ(port, wanted) << log();
  ControllerTestClient automation;
  ASSERT_TRUE(automation.connect(port));
  auto init = pair(automation, kControllerToken, 3);
  ASSERT_TRUE(init.has_value()) << log();
  // The automation controller always gets plain messages.
  for (const auto& r : automation.history()) EXPECT_FALSE(r.wasEncrypted);
}

TEST_F(ControllerPairingTest, BeforeSignInTheRoomPairsWithThePairingToken) {
  const auto scenario = demoScenarioWith([](Json::Value& root) {
    root["autoLogin"] = false;
    root["pairing"].removeMember("pairAfterSeconds");
  });
  const uint16_t port = startAndListen({"--scenario", scenario});
  ASSERT_NE(port, 0) << log();
  EXPECT_TRUE(inOrder(
      {"[JRNewSetupHelper onGetPairingCode], pairingCode = 48****", "[JMRemoteListener startListen], ret = 0"}));
  ControllerTestClient touch;
  ASSERT_TRUE(touch.connect(port, 5s, "127.0.0.2"));
  // Not signed in, the engine reports no encrypted connections: plain, with the pairing token.
  auto init = pair(touch, kPairingToken, 1);
  ASSERT_TRUE(init.has_value()) << log();
  EXPECT_FALSE(init->ptinitinfos().has_ptlogintype());
  EXPECT_EQ(init->ptinitinfos().status().meetingstatus(), pb::PTMeetingStatus::NOT_IN_MEETING);  // join-only mode
  EXPECT_TRUE(waitForLog("[JRNewSetupHelper onControllerConnected], join-only mode on", 10s));
}

// The issue's road from a new room to a signed-in one, in the real host: no stored sign-in, the
// room asks for its code, a controller pairs with the pairing token (join-only mode), the
// television shows the code (in the logged description and the drawn picture), and the
// controller signs the room in with the account's token.
TEST_F(ControllerPairingTest, ANewRoomShowsItsCodeOnceAControllerPairsAndTheControllerSignsItIn) {
  const auto scenario = demoScenarioWith([](Json::Value& root) {
    root["autoLogin"] = false;
    root["pairing"].removeMember("pairAfterSeconds");
  });
  const uint16_t port = startAndListen({"--scenario", scenario, "--screens", folder_ + "/live"});
  ASSERT_NE(port, 0) << log();
  ControllerTestClient touch;
  ASSERT_TRUE(touch.connect(port, 5s, "127.0.0.2"));
  const auto init = pair(touch, kPairingToken, 1);
  ASSERT_TRUE(init.has_value()) << log();
  // The controller knows the room by the default name a room in join-only mode has.
  const std::string name = init->ptinitinfos().roominfo().roomname();
  EXPECT_FALSE(name.empty());
  ASSERT_TRUE(waitForLog("[JRNewSetupHelper onControllerConnected], join-only mode on", 10s)) << log();

  ::kill(pid_, SIGUSR1);
  ASSERT_TRUE(waitForLog("[ViroDizazare] screens written to " + folder_ + "/live", 30s)) << log();
  const std::string text = log();
  const size_t dump = text.find("[ViroDizazare] screens:");
  ASSERT_NE(dump, std::string::npos);
  EXPECT_TRUE(inOrder(text.substr(dump), {"Window \"Main television\"", "482915"})) << text.substr(dump);
  // The television shows the room's name, the same as the controller's.
  const size_t television = text.find("Window \"Main television\"", dump);
  const size_t label = text.find(" roomName {", television);
  ASSERT_NE(label, std::string::npos) << text.substr(dump);
  const std::string line = text.substr(label, text.find('\n', label) - label);
  EXPECT_TRUE(line.ends_with("} \"" + name + "\"")) << line;
  // The pictures of the displays, the main television's among them.
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/live")) {
    if (entry.path().filename().string().starts_with("display-")) ++pictures;
  }
  EXPECT_GT(pictures, 0);

  // The controller hands the room its account token; the room signs in with it.
  pb::ViroDizazareMessage request;
  request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_PASS_LOGIN_CREDENTIAL);
  auto* credential = request.mutable_ptrequest()->mutable_passlogincredential()->mutable_logincredential();
  credential->set_logintype(pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL);
  credential->set_roomemail("aurora-room@example.com");
  credential->set_dovatoken("demo-room-token-4f9c2a71");
  ASSERT_TRUE(touch.send(request));
  EXPECT_TRUE(waitForLog("[JMLoginMainViewController onDovaLoginFinished]", 30s)) << log();
  // The whole token never reaches the log.
  EXPECT_EQ(log().find("demo-room-token-4f9c2a71"), std::string::npos);
}

// Hours pass at once for the simulated computer (a scenario's timePasses): the room's own timers
// due on the way ring, so a code that lives an hour is asked for anew five minutes before its end
// without the hour's wait. A sleep of the same length moves no monotonic timer and asks for none.
TEST_F(ControllerPairingTest, WhenAnHourPassesAtOnceTheRoomAsksForItsNextPairingCode) {
  for (const char* kind : {"systemSleep", "timePasses"}) {
    SCOPED_TRACE(kind);
    const auto scenario = demoScenarioWith([&](Json::Value& root) {
      root["autoLogin"] = false;
      root["pairing"].removeMember("pairAfterSeconds");
      root["pairing"]["secondsToLive"] = 3600;
      Json::Value event;
      event["at"] = 6;
      event["type"] = kind;
      event["seconds"] = 3400;
      root["events"].append(event);
      Json::Value mark;
      mark["at"] = 15;
      mark["type"] = "signInTokenRevoked";
      root["events"].append(mark);
    });
    const size_t before = log().size();
    ASSERT_NE(startAndListen({"--scenario", scenario}), 0) << log();
    const std::string asked = "[JRNewSetupHelper onGetPairingCode], pairingCode = 48****";
    if (std::string(kind) == "timePasses") {
      EXPECT_TRUE(waitUntil([&] { return occurrences(log().substr(before), asked) >= 2; }, 60s))
          << log().substr(before);
    } else {
      // Nine seconds after the sleep the room still holds its first code.
      ASSERT_TRUE(
          waitUntil([&] { return log().find("revoked the stored sign-in token", before) != std::string::npos; }, 60s))
          << log().substr(before);
      EXPECT_EQ(occurrences(log().substr(before), asked), 1u) << log().substr(before);
    }
  }
}

}  // namespace
