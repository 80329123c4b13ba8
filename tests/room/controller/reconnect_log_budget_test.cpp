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

  // How many meeting lists the room has answered `panel` with.
  static int meetingListAnswers(ControllerTestClient& panel) {
    int n = 0;
    for (const auto& r : panel.history()) {
      auto e = r.envelope();
      n += e && e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
                   e->ptresponse().eventtype() == pb::PTRequestProto::PT_LIST_MEETING
               ? 1
               : 0;
    }
    return n;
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
  auto answers = [&] { return meetingListAnswers(*panel); };
  for (int i = 0; i < kRequests; ++i) {
    ASSERT_TRUE(panel->send(listMeetings));
    ASSERT_TRUE(runUntil([&] {
      panel->poll();
      return answers() == i + 1;
    })) << i;
  }
  const std::string requestLine = "JPMessageParser::parsePTRequestProto(), eventType = ";
  // Its requests are logged in full while their lines fit in the connection's log a minute.
  const int logged = capture.count(requestLine);
  EXPECT_LE(logged, kLogged);
  EXPECT_GE(logged, 10);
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
  EXPECT_EQ(capture.count(requestLine), logged + 1);
  EXPECT_TRUE(capture.contains("JPControlDataSinkMgr::on_data_indicate(), connectionType = 2, " +
                               std::to_string(kRequests - kLogged) + " more requests not logged"));
}

// What a request sets off counts against the connection's log too: the engine's answer to a meeting list
// and the views it refreshes come later, outside the request's own handling, yet a panel that asks in a
// loop (each request within the count of requests logged in full) writes at most its bytes a minute below
// WARNING, while every request is still answered; the first request of the next minute says how many
// lines were left out.
TEST_F(ReconnectLogBudgetTest, TheLinesALoopingRequestSetsOffCountAgainstItsConnectionsLog) {
  // A calendar of a day's meetings: every list the engine answers is refreshed through the room.
  auto scenario = signedInScenario();
  scenario.googleCalendar = true;
  for (int i = 0; i < 12; ++i) {
    engine::sim::ScenarioCalendarEvent event;
    event.eventId = "event-" + std::to_string(i);
    event.summary = "Meeting " + std::to_string(i);
    event.meetingNumber = 81234567000 + i;
    event.startsInMinutes = 60 + 30 * i;
    scenario.calendar.push_back(event);
  }
  startRoom(std::move(scenario));
  auto panel = connectController("127.0.0.2");
  ASSERT_TRUE(verify(*panel, kRoomToken, 2));
  ASSERT_TRUE(settleRoomInProcess({panel.get()}));
  const auto listMeetings = ptRequest(pb::PTRequestProto::PT_LIST_MEETING, [](auto& r) { r.mutable_listmeeting(); });
  auto answers = [&] { return meetingListAnswers(*panel); };
  LogCapture capture;
  // Fewer requests than are logged in full in a minute, each answered by the engine later.
  constexpr int kRequests = JPControlDataSinkMgr::kRequestsLoggedPerMinute / 2;
  size_t halfway = 0;
  for (int i = 0; i < kRequests; ++i) {
    if (i == kRequests / 2) halfway = capture.records().size();
    ASSERT_TRUE(panel->send(listMeetings));
    ASSERT_TRUE(runUntil([&] {
      panel->poll();
      return answers() == i + 1;
    })) << i;
    advance(1s);  // the engine answers, and the room takes its answer in
  }
  const auto records = capture.records();
  auto bytesBelowWarning = [&](size_t from) {
    uint64_t bytes = 0;
    for (size_t i = from; i < records.size(); ++i) {
      if (records[i].severity < logging::LOG_WARNING) bytes += records[i].text.size() + 64;
    }
    return bytes;
  };
  // The first requests spend the connection's burst; from then on what the requests set off writes at the
  // account's rate (a request's lines may pass what is left by their own size), the room's other work little.
  constexpr uint64_t kSlack = 32 * 1024;
  EXPECT_LE(bytesBelowWarning(0),
            JPControlDataSinkMgr::kLogBurstBytes + kRequests * JPControlDataSinkMgr::kLogBytesPerSecond + kSlack);
  EXPECT_LE(bytesBelowWarning(halfway), kRequests / 2 * JPControlDataSinkMgr::kLogBytesPerSecond + kSlack);
  EXPECT_EQ(answers(), kRequests);
  advance(60s);
  ASSERT_TRUE(panel->send(listMeetings));
  ASSERT_TRUE(runUntil([&] { return capture.contains("lines that its requests set off not logged"); }));
}

}  // namespace
}  // namespace room::test
