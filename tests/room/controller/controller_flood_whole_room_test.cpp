// A verified touch controller that sends 1,000 init requests in one write, against the real host on the
// demo room (each init a snapshot of the room with its calendar and contacts): while the room works through
// them, a scheduling panel pairs and is answered and the window dump a person asks for (SIGUSR1) is
// written, again and again, each within a second of an idle machine (times the load, with a margin);
// the flood is still being answered meanwhile.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"
#include "tests/room/controller/request_flood.h"
#include "tests/support/controller_requests.h"
#include "tests/support/controller_test_client.h"

namespace room::test {
namespace controller_flood {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;
using Clock = std::chrono::steady_clock;

// Each costs the room a snapshot and its notices: the whole flood holds it for many seconds.
constexpr size_t kFloodRequests = 1000;

class ControllerFloodTest : public DemoRoomHostFixture {
 protected:
  // How long an answer may take while another connection floods: a second on an idle machine, doubled
  // for the test's own margin, times how busy the machine is.
  static std::chrono::milliseconds answerBound() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(2s * kSlowBuildFactor * machineLoadFactor());
  }

  // Reads from the client until an answer of `code` comes or `bound` passes: how long it took.
  static std::optional<std::chrono::milliseconds> answeredWithin(ControllerTestClient& client,
                                                                 pb::PTRequestProto::PtEvent code,
                                                                 Clock::time_point sent,
                                                                 std::chrono::milliseconds bound) {
    while (Clock::now() < sent + bound) {
      auto e = client.receive(50ms);
      if (e && e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE && e->ptresponse().eventtype() == code) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
      }
    }
    return std::nullopt;
  }

  // Asks the host for its window dump: how long until its log said the screens were written, or
  // nullopt past `bound`.
  std::optional<std::chrono::milliseconds> dumpWrittenWithin(std::chrono::milliseconds bound) {
    const std::string written = "[ViroDizazare] screens written to " + folder_ + "/live";
    const size_t before = occurrences(log(), written);
    const auto asked = Clock::now();
    ::kill(pid_, SIGUSR1);
    while (Clock::now() < asked + bound) {
      if (occurrences(log(), written) > before) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
      }
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }
};

TEST_F(ControllerFloodTest, AnInitFloodHoldsUpNeitherAnotherControllerNorTheWindowDump) {
  pid_ = start({"--screens", folder_ + "/live", "--run-seconds", "600"});
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  // The room has its contacts: an init from now on is the whole snapshot a controller gets in use.
  ASSERT_TRUE(waitForLog("[JPRoomDataHelper imRosterReadyNotification]", 60s)) << log();
  const uint16_t port = listeningPort();
  ASSERT_NE(port, 0) << log();

  // The flooder: a touch controller on the room's own computer, verified and initialised. It floods in
  // plain envelopes, which the room takes from its own computer, and opens what the room sends.
  ControllerTestClient flooder;
  ASSERT_TRUE(flooder.connect(port, 5s, "127.0.0.1"));
  flooder.useEncryption(kKey, kIV);
  ASSERT_TRUE(flooder.sendVerify(kControllerToken, 1, "flooder"));
  ASSERT_TRUE(answeredWithin(flooder, pb::PTRequestProto::PT_VERIFY_CONNECT, Clock::now(), realTimeLimit(30s)));
  ASSERT_TRUE(flooder.send(shortInitConnectRequest()));
  ASSERT_TRUE(answeredWithin(flooder, pb::PTRequestProto::PT_INIT_CONNECT, Clock::now(), realTimeLimit(30s)));
  // The first dump makes the folder and the pictures' buffers: done before the flood.
  ASSERT_TRUE(dumpWrittenWithin(realTimeLimit(30s))) << log();

  // It sends its flood and reads what the room answers, counting the init answers.
  const std::vector<uint8_t> flood = floodOf(initConnectRequest(), kFloodRequests);
  ASSERT_FALSE(flood.empty());
  std::atomic<size_t> initAnswers{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> sent{false};
  std::thread reader([&] {
    sent = flooder.sendRaw(flood);
    while (!stop) {
      auto e = flooder.receive(100ms);
      if (e && e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
          e->ptresponse().eventtype() == pb::PTRequestProto::PT_INIT_CONNECT) {
        ++initAnswers;
      }
    }
  });
  struct Join {
    std::atomic<bool>& stop;
    std::thread& reader;
    ~Join() {
      stop = true;
      reader.join();
    }
  } join{stop, reader};
  ASSERT_TRUE(waitInRealTime([&] { return sent.load(); }, 30s)) << "the flood could not be sent";

  // Meanwhile a scheduling panel pairs and asks for the meeting list, and the person asks for the
  // window dump, three times over.
  ControllerTestClient panel;
  ASSERT_TRUE(panel.connect(port, 5s, "127.0.0.3"));
  panel.useEncryption(kKey, kIV);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto asked = Clock::now();
    if (round == 0) {
      ASSERT_TRUE(panel.sendVerify(kControllerToken, 2, "panel"));
      EXPECT_TRUE(answeredWithin(panel, pb::PTRequestProto::PT_VERIFY_CONNECT, asked, answerBound()))
          << "the panel's verify request is not answered within " << answerBound().count() << " ms, " << initAnswers
          << " init requests answered";
    } else {
      ASSERT_TRUE(panel.send(
          ptRequest(pb::PTRequestProto::PT_LIST_MEETING, [](pb::PTRequestProto& r) { r.mutable_listmeeting(); })));
      EXPECT_TRUE(answeredWithin(panel, pb::PTRequestProto::PT_LIST_MEETING, asked, answerBound()))
          << "the panel's meeting-list request is not answered within " << answerBound().count() << " ms, "
          << initAnswers << " init requests answered";
    }
    EXPECT_TRUE(dumpWrittenWithin(answerBound()))
        << "no window dump within " << answerBound().count() << " ms, " << initAnswers << " init requests answered";
    // The flood was still being worked through: what was timed was timed beside it.
    EXPECT_LT(initAnswers.load(), kFloodRequests);
  }
  // And the flooder is answered too.
  EXPECT_TRUE(waitInRealTime([&] { return initAnswers > 0; }, 30s));
}

// A controller that reads, only more slowly than the room answers it, sends thousands of init requests
// at once. The room takes its next request only once it has read most of what waits for it: every
// request is answered, in order, and the connection stays, though the answers together are far more than
// the room keeps waiting for a controller that does not read.
TEST_F(ControllerFloodTest, ASlowReaderIsAnsweredEveryRequestAndStays) {
  pid_ = start({"--run-seconds", "600"});
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  ASSERT_TRUE(waitForLog("[JPRoomDataHelper imRosterReadyNotification]", 60s)) << log();
  const uint16_t port = listeningPort();
  ASSERT_NE(port, 0) << log();

  ControllerTestClient reader;
  ASSERT_TRUE(reader.connect(port, 5s, "127.0.0.1"));
  // A small receive buffer of its own: what the room answers waits in the room, not in this kernel.
  const int receiveBuffer = 32 * 1024;
  ASSERT_EQ(::setsockopt(reader.nativeHandle(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer), 0);
  reader.useEncryption(kKey, kIV);
  ASSERT_TRUE(reader.sendVerify(kControllerToken, 1, "slow reader"));
  ASSERT_TRUE(answeredWithin(reader, pb::PTRequestProto::PT_VERIFY_CONNECT, Clock::now(), realTimeLimit(30s)));

  // 6,000 inits answer with well over 10 MiB: more than the 4 MiB the room keeps for a controller and
  // what the kernel's buffers hold besides.
  constexpr size_t kRequests = 6000;
  const std::vector<uint8_t> flood = floodOf(shortInitConnectRequest(), kRequests);
  ASSERT_FALSE(flood.empty());
  std::atomic<bool> sent{false};
  std::thread sender([&] { sent = reader.sendRaw(flood); });
  struct Join {
    std::thread& t;
    ~Join() { t.join(); }
  } join{sender};

  // It reads an envelope at a time, resting a millisecond after every second one: slower than the room
  // answers inits. Every init is answered, however long it takes at that pace.
  size_t initAnswers = 0;
  size_t envelopes = 0;
  const auto bound = realTimeLimit(120s);
  const auto started = Clock::now();
  while (initAnswers < kRequests && !reader.closeSeen().closed && Clock::now() < started + bound) {
    auto e = reader.receive(100ms);
    if (!e) continue;
    ++envelopes;
    if (e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
        e->ptresponse().eventtype() == pb::PTRequestProto::PT_INIT_CONNECT) {
      ++initAnswers;
    }
    if (envelopes % 2 == 0) std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(initAnswers, kRequests) << envelopes << " envelopes read in "
                                    << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count()
                                    << " ms, closed by the room: " << reader.closeSeen().closed;
  EXPECT_FALSE(reader.closeSeen().closed);
  EXPECT_EQ(occurrences(log(), "the controller does not read, close it"), 0u) << log();
  // Still served: a request after the flood is answered.
  ASSERT_TRUE(waitInRealTime([&] { return sent.load(); }, 30s));
  const auto asked = Clock::now();
  ASSERT_TRUE(reader.send(
      ptRequest(pb::PTRequestProto::PT_LIST_MEETING, [](pb::PTRequestProto& r) { r.mutable_listmeeting(); })));
  EXPECT_TRUE(answeredWithin(reader, pb::PTRequestProto::PT_LIST_MEETING, asked, realTimeLimit(30s)));
}

}  // namespace controller_flood
}  // namespace room::test
