// What a connection that has not verified can make the room do and write, on real loopback sockets:
// nothing but its rate-limited refusal line, and never an initialisation. And the initialisation of
// a verified controller answers that controller alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "room/controller/refusal_limiter.h"
#include "support/log_capture.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"

namespace room::test {
namespace {

class UnverifiedPeerTest : public ControllerLinkFixture {
 protected:
  static bool isInitAnswer(const ControllerTestClient::Received& r) {
    auto e = r.envelope();
    return e && e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
           e->ptresponse().eventtype() == pb::PTRequestProto::PT_INIT_CONNECT;
  }
  static bool heardInitAnswer(const ControllerTestClient& client) {
    return std::any_of(client.history().begin(), client.history().end(), isInitAnswer);
  }
  // A barrier on `client`'s own connection: a request the room answers. The room writes to one
  // connection in order, so once that answer has arrived so has everything the room sent this
  // controller before it.
  static bool barrier(ControllerTestClient& client) {
    const size_t before = client.history().size();
    if (!client.send(ptRequest(pb::PTRequestProto::PT_LIST_MEETING, [](auto& r) { r.mutable_listmeeting(); }))) {
      return false;
    }
    bool answered = false;
    runUntil([&] {
      if (!client.poll()) return true;
      const auto& received = client.history();
      answered = std::any_of(received.begin() + static_cast<std::ptrdiff_t>(before), received.end(), [](const auto& r) {
        auto e = r.envelope();
        return e && e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
               e->ptresponse().eventtype() == pb::PTRequestProto::PT_LIST_MEETING;
      });
      return answered;
    });
    return answered;
  }
};

// An init-connect from a connection that has not verified is refused like any other request: it is
// not carried out, it is answered to nobody (neither the stranger nor the verified controller), and
// costs the log only the refusal line.
TEST_F(UnverifiedPeerTest, AnInitConnectBeforeVerificationIsRefusedAndAnswersNobody) {
  startRoom(signedInScenario());
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  ASSERT_TRUE(barrier(*touch));
  touch->drain();

  auto stranger = connectController("127.0.0.2");
  LogCapture capture;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(stranger->sendInitConnect(ControllerTestClient::fullFeatureList()));
  // Barrier: a wrong token ends the stranger's connection, after the requests it sent before.
  ASSERT_TRUE(stranger->sendVerify("not-the-token", 1));
  ASSERT_TRUE(closedByRoom(*stranger));
  ASSERT_TRUE(barrier(*touch));

  EXPECT_FALSE(heardInitAnswer(*stranger));
  EXPECT_FALSE(heardInitAnswer(*touch));
  EXPECT_TRUE(touch->poll()) << "the verified controller stays connected";
  EXPECT_EQ(capture.count("parsePTRequestProtoInitConnect"), 0);
  EXPECT_EQ(capture.count("refuse a request of a connection that is not verified, messageType = 0, eventType = 1"),
            JRCRefusalLimiter::kLinesPerSecond);
}

// The initialisation answer is the asking controller's alone: another verified controller does not
// receive the snapshot again.
TEST_F(UnverifiedPeerTest, AVerifiedInitIsAnsweredOnlyToTheControllerThatAsked) {
  startRoom(signedInScenario());
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  auto panel = connectController("127.0.0.2");
  ASSERT_TRUE(verify(*panel, kRoomToken, 2));

  ASSERT_TRUE(panel->sendInitConnect(ControllerTestClient::fullFeatureList()));
  ASSERT_TRUE(runUntil([&] {
    panel->poll();
    return heardInitAnswer(*panel);
  }));
  ASSERT_TRUE(barrier(*touch));
  EXPECT_FALSE(heardInitAnswer(*touch));
  EXPECT_TRUE(touch->poll());
}

// A stranger that connects in a loop and breaks the framing on each connection: past the first
// connections of its address in a minute, their failures write no line each; one line a second
// counts them.
TEST_F(UnverifiedPeerTest, AConnectionLoopWithBrokenFramesIsCountedNotLogged) {
  startRoom(signedInScenario());
  LogCapture capture;
  constexpr int kLogged = 10;  // a peer address's connections logged in full in a minute
  constexpr int kLoops = kLogged + 5;
  const std::vector<uint8_t> unknownKind = {7, 0, 0, 0, 1};
  for (int i = 0; i < kLoops; ++i) {
    auto stranger = connectController("127.0.0.2");
    ASSERT_TRUE(stranger->sendRaw(unknownKind));
    ASSERT_TRUE(closedByRoom(*stranger));
  }
  EXPECT_EQ(capture.count("tcp_async_socket::fail()"), kLogged);
  EXPECT_EQ(capture.count("pkg framing error"), kLogged);
  advance(1s);
  EXPECT_EQ(capture.count("5 more connections from 127.0.0.2 not logged"), 1);
}

// Strangers that connect again and again, each connection sending a frame that is no envelope: the
// refusals of every connection that has not verified go through one limiter (a few lines a second in
// all), and a connection past its address's budget writes no refusal line at all.
TEST_F(UnverifiedPeerTest, StrangersTogetherWriteAFewRefusalLinesASecond) {
  startRoom(signedInScenario());
  LogCapture capture;
  constexpr int kLogged = 10;  // an address's connections logged in full in a minute
  constexpr int kConnections = kLogged + 5;
  std::vector<std::unique_ptr<ControllerTestClient>> strangers;
  for (int i = 0; i < kConnections; ++i) {
    strangers.push_back(connectController("127.0.0.2"));
    ASSERT_TRUE(strangers.back()->sendRaw({0x00, 0x00, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF}));
    ASSERT_TRUE(
        runUntil([&] { return registry()->pendingConnection() && registry()->pendingConnection()->misbehaved(); }));
  }
  EXPECT_EQ(capture.count("drop a message that does not parse"), JRCRefusalLimiter::kLinesPerSecond);
  // A second later the next refusal is written with the count of those held back: only the refusals of
  // the connections logged in full (the rest are counted as connections).
  advance(1s);
  auto last = connectController("127.0.0.4");
  ASSERT_TRUE(last->sendRaw({0x00, 0x00, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF}));
  ASSERT_TRUE(runUntil(
      [&] { return capture.count("drop a message that does not parse") > JRCRefusalLimiter::kLinesPerSecond; }));
  EXPECT_TRUE(capture.contains(", " + std::to_string(kLogged - JRCRefusalLimiter::kLinesPerSecond) + " more refused"));
}

// Strangers that send verify requests with a wrong token (encrypted connections off: anyone may) from
// many addresses: each is closed, and the refusals together write a few lines a second,
// one of them later told how many were held back. A controller still verifies beside them.
TEST_F(UnverifiedPeerTest, WrongTokenVerifiesFromManyAddressesWriteAFewLinesASecond) {
  startRoom(signedInScenario());
  LogCapture capture;
  constexpr int kSeconds = 3;
  constexpr int kPerSecond = 40;
  for (int second = 0; second < kSeconds; ++second) {
    for (int i = 0; i < kPerSecond; ++i) {
      auto stranger = connectController("127.0.3." + std::to_string(1 + second * kPerSecond + i));
      ASSERT_TRUE(stranger->sendVerify("not-the-room-token", 2));
      ASSERT_TRUE(closedByRoom(*stranger));
      advance(10ms);
    }
    advance(1s);
  }
  const std::string refused = "the token does not verify, the connection is closed";
  EXPECT_GE(capture.count(refused), kSeconds);
  EXPECT_LE(capture.count(refused), (kSeconds + 1) * JRCRefusalLimiter::kLinesPerSecond);
  EXPECT_TRUE(capture.contains(" more refused"));
  auto panel = connectController("127.0.4.1");
  EXPECT_TRUE(verify(*panel, kRoomToken, 2));
}

// A stranger that announces a frame larger than any verify request is closed at the frame's header:
// at once, not when the frame stalls, and before the room holds any more of it than one read. Its line
// is one of the strangers' counted refusals. A verified controller may still send large frames.
TEST_F(UnverifiedPeerTest, AStrangerAnnouncingALargeFrameIsClosedAtItsHeader) {
  startRoom(signedInScenario());
  LogCapture capture;
  auto stranger = connectController("127.0.0.2");
  std::vector<uint8_t> large = {0, 0, 0x10, 0, 0};  // 1 MiB announced, 4 KiB of it sent
  large.resize(large.size() + 4096, 'x');
  ASSERT_TRUE(stranger->sendRaw(large));
  ASSERT_TRUE(closedByRoom(*stranger));  // the clock stands still: well within a second
  EXPECT_EQ(capture.count("refuse a frame larger than 65536 bytes from a connection that is not verified"), 1);
  EXPECT_FALSE(capture.contains("pkg framing error"));

  auto panel = connectController("127.0.0.3");
  ASSERT_TRUE(verify(*panel, kRoomToken, 2));
  ASSERT_TRUE(barrier(*panel));
  // 100 KiB that are no envelope: dropped with the verified connection's own line, the connection kept.
  ASSERT_TRUE(panel->sendPayload(std::vector<uint8_t>(100 * 1024, 0xFF)));
  ASSERT_TRUE(runUntil([&] { return capture.contains("drop a message that does not parse, length = 102400"); }));
  EXPECT_TRUE(barrier(*panel));
}

// A frame whose length the room refuses ends the connection with a line that says what the frame
// was (empty, or over the limit in force) and whether a stranger or a verified controller sent it.
TEST_F(UnverifiedPeerTest, ARefusedFrameIsToldForWhatItIsAndWhoseItIs) {
  startRoom(signedInScenario());
  struct Case {
    const char* name;
    bool verified;
    std::vector<uint8_t> header;  // a message frame's header, announcing its length
    const char* line;
  };
  const Case cases[] = {
      {"an empty frame from a controller",
       true,
       {0, 0, 0, 0, 0},
       "refuse an empty frame from a verified controller, the connection is closed"},
      {"an empty frame from a stranger",
       false,
       {0, 0, 0, 0, 0},
       "refuse an empty frame from a connection that is not verified, the connection is closed"},
      {"past the framing's limit from a controller",
       true,
       {0, 0, 0x40, 0, 1},
       "refuse a frame larger than 4194304 bytes from a verified controller, the connection is closed"},
  };
  int address = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    auto peer = connectController("127.0.5." + std::to_string(++address));
    if (c.verified) {
      ASSERT_TRUE(verify(*peer, kRoomToken, 2));
      ASSERT_TRUE(barrier(*peer));
    }
    ASSERT_TRUE(peer->sendRaw(c.header));
    ASSERT_TRUE(closedByRoom(*peer));
    EXPECT_EQ(capture.count(c.line), 1);
    EXPECT_EQ(capture.count("refuse a frame larger than 65536 bytes"), 0);
  }
}

// A controller verifies while a stranger at its own address connects again and again: the stranger's
// new connections do not take the address's pending place from the controller once its verify request
// has arrived.
TEST_F(UnverifiedPeerTest, AControllerVerifiesWhileAStrangerConnectsInALoop) {
  startRoom(signedInScenario());
  constexpr int kRounds = 10;
  constexpr int kStrangerConnections = 3;
  int verified = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto touch = connectController();
    // The stranger's connections reach the room's backlog before the controller's request arrives,
    // so the room takes them in first.
    std::vector<std::unique_ptr<ControllerTestClient>> strangers;
    for (int i = 0; i < kStrangerConnections; ++i) {
      strangers.push_back(std::make_unique<ControllerTestClient>());
      ASSERT_TRUE(strangers.back()->connect(port(), 5s, "127.0.0.1"));
    }
    ASSERT_TRUE(touch->sendVerify(kRoomToken, 1));
    for (auto& stranger : strangers) stranger->sendRaw({0xFF});
    const auto answer = next(*touch);
    verified += answer && isVerifyAnswer(*answer) && answer->ptresponse().commonres().result() == 0 ? 1 : 0;
    strangers.clear();
    touch.reset();
    ASSERT_TRUE(runUntil([&] { return !registry()->hasControllerConnected() && !registry()->pendingConnection(); }));
  }
  EXPECT_EQ(verified, kRounds);
}

// A flood from a connection that has not verified writes nothing per message, with encrypted
// connections off and on (where each message once cost the key lines as well): the controller link
// writes the refusal line a few times a second, and then the count of what was held back.
class StrangerFloodTest : public UnverifiedPeerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StrangerFloodTest, CostsTheLogOnlyTheRateLimitedRefusals) {
  startRoom(GetParam() ? encryptedScenario() : signedInScenario());
  auto stranger = connectController();
  LogCapture capture;
  constexpr int kFlood = 40;
  for (int i = 0; i < kFlood; ++i) ASSERT_TRUE(stranger->sendEmptyRequest(pb::PTRequestProto::PT_START_MEETING));
  ASSERT_TRUE(runUntil([&] { return capture.count("refuse a request") == JRCRefusalLimiter::kLinesPerSecond; }));
  // A second later one more request is refused with the count of those held back, which also shows
  // that the whole flood has been read.
  advance(1s);
  ASSERT_TRUE(stranger->sendEmptyRequest(pb::PTRequestProto::PT_START_MEETING));
  const std::string heldBack = std::to_string(kFlood - JRCRefusalLimiter::kLinesPerSecond) + " more refused";
  ASSERT_TRUE(runUntil([&] { return capture.contains(heldBack); }));
  int linkLines = 0;
  for (const auto& record : capture.records()) {
    // The rest of the room goes on meanwhile (its timers log); only the link's lines count here.
    if (record.file.rfind("room/controller/", 0) != 0 && record.file.rfind("platform/netio/", 0) != 0) continue;
    ++linkLines;
    EXPECT_NE(record.text.find("refuse a request of a connection that is not verified"), std::string::npos)
        << record.text;
  }
  EXPECT_EQ(linkLines, JRCRefusalLimiter::kLinesPerSecond + 1);
}

INSTANTIATE_TEST_SUITE_P(EncryptedConnections, StrangerFloodTest, ::testing::Bool());

}  // namespace
}  // namespace room::test
