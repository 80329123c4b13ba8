// A controller that connects, verifies and closes over and over, on real loopback sockets with the
// room in process: past the first connections of its address in a minute, its connections still
// verify but write no lines below WARNING, and one line a second counts them; a controller at
// another address is logged in full meanwhile, within the listener's budget over every address.

#include <gtest/gtest.h>

#include "room/controller/control_data_sink.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"

namespace room::test {
namespace {

class ReconnectLogBudgetTest : public ControllerLinkFixture {
 protected:
  // One connect, verify and close of a scheduling panel at `address`; true when it verified.
  bool cycle(const std::string& address) {
    if (!registry()) return false;  // the room is not listening: nothing to connect to
    bool verified = false;
    {
      auto panel = connectController(address);
      verified = verify(*panel, kRoomToken, 2);
    }
    runUntil([&] { return !registry()->pendingConnection() && !registry()->hasEventBoardConnected(); });
    return verified;
  }
};

TEST_F(ReconnectLogBudgetTest, ATightReconnectLoopIsCountedNotLogged) {
  startRoom(signedInScenario());
  LogCapture capture;
  constexpr int kLogged = 10;  // a peer address's connections logged in full in a minute
  constexpr int kCycles = kLogged + 5;
  int verified = 0;
  for (int i = 0; i < kCycles; ++i) verified += cycle("127.0.0.2") ? 1 : 0;
  EXPECT_EQ(verified, kCycles);
  const std::string connectLine = "JPControlServerSink::on_connect(), reason = 0";
  const std::string verifyLine = "parsePTRequestProtoVerifyConnect(), udid";
  EXPECT_EQ(capture.count(connectLine), kLogged);
  EXPECT_EQ(capture.count(verifyLine), kLogged);
  EXPECT_EQ(capture.count("JPControlConnectionSink::on_close()"), kLogged);

  EXPECT_EQ(capture.count("not logged"), 0);
  advance(1s);
  EXPECT_EQ(capture.count("JPControlServerSink::on_connect(), 5 more connections from 127.0.0.2 not logged"), 1);

  // Another address is logged in full meanwhile, as the listener's budget over every address allows
  // (its burst went to the loop; a second later it has room again).
  ASSERT_TRUE(cycle("127.0.0.1"));
  EXPECT_EQ(capture.count(connectLine), kLogged + 1);
  EXPECT_EQ(capture.count(verifyLine), kLogged + 1);

  // A minute later the address is logged in full again.
  advance(60s);
  ASSERT_TRUE(cycle("127.0.0.2"));
  EXPECT_EQ(capture.count(connectLine), kLogged + 2);
}

// A verified panel that asks for the meeting list as fast as the room answers: its first requests in a
// minute are logged, each in a few lines (the transport, parser, composer and send lines are for
// debugging); the rest write nothing below WARNING, and the first request logged in the next minute
// says how many were left out. So a controller in a loop cannot push the log's history out.
TEST_F(ReconnectLogBudgetTest, AVerifiedControllerInALoopIsLoggedWithinItsBudget) {
  startRoom(signedInScenario());
  auto panel = connectController("127.0.0.2");
  ASSERT_TRUE(verify(*panel, kRoomToken, 2));
  ASSERT_TRUE(settleRoomInProcess({panel.get()}));
  LogCapture capture;
  constexpr int kLogged = JPControlDataSinkMgr::kRequestsLoggedPerMinute;
  constexpr int kRequests = kLogged + 140;
  const auto listMeetings = ptRequest(pb::PTRequestProto::PT_LIST_MEETING, [](auto& r) { r.mutable_listmeeting(); });
  auto answers = [&] {
    int n = 0;
    for (const auto& r : panel->history()) {
      auto e = r.envelope();
      n += e && e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
                   e->ptresponse().eventtype() == pb::PTRequestProto::PT_LIST_MEETING
               ? 1
               : 0;
    }
    return n;
  };
  for (int i = 0; i < kRequests; ++i) {
    ASSERT_TRUE(panel->send(listMeetings));
    ASSERT_TRUE(runUntil([&] {
      panel->poll();
      return answers() == i + 1;
    })) << i;
  }
  const std::string requestLine = "JPMessageParser::parsePTRequestProto(), eventType = ";
  EXPECT_EQ(capture.count(requestLine), kLogged);
  // Every line the link itself wrote, per request logged.
  int linkLines = 0;
  for (const auto& record : capture.records()) {
    if (record.file.rfind("room/controller/", 0) == 0 || record.file.rfind("platform/netio/", 0) == 0) ++linkLines;
  }
  EXPECT_LE(linkLines, kLogged * 8) << linkLines << " lines";

  advance(60s);
  ASSERT_TRUE(panel->send(listMeetings));
  ASSERT_TRUE(runUntil([&] {
    panel->poll();
    return answers() == kRequests + 1;
  }));
  EXPECT_EQ(capture.count(requestLine), kLogged + 1);
  EXPECT_TRUE(capture.contains("JPControlDataSinkMgr::on_data_indicate(), connectionType = 2, " +
                               std::to_string(kRequests - kLogged) + " more requests not logged"));
}

}  // namespace
}  // namespace room::test
