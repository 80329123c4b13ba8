// A controller that connects, verifies and closes over and over, on real loopback sockets with the
// room in process: past the first connections of its address in a minute, its connections still
// verify but write no lines below WARNING, and one line a second counts them; a controller at
// another address is logged in full meanwhile, within the listener's budget over every address.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/commonkit/log_share.h"
#include "platform/commonkit/logging.h"
#include "room/controller/control_data_sink.h"
#include "room/controller/controller_log_accounts.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/real_time_wait.h"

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

  // Answers to `event` in the panel's history from `from` on.
  static int answersTo(ControllerTestClient& panel, pb::PTRequestProto::PtEvent event, size_t from = 0) {
    int n = 0;
    const auto& history = panel.history();
    for (size_t i = from; i < history.size(); ++i) {
      auto e = history[i].envelope();
      n += e && e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE && e->ptresponse().eventtype() == event ? 1
                                                                                                                 : 0;
    }
    return n;
  }

  // Sends `request` `count` times, in batches that the room answers before the next, the manual clock
  // moved on by `step` a batch; true when every request was answered.
  bool loop(ControllerTestClient& panel, const pb::ViroDizazareMessage& request, pb::PTRequestProto::PtEvent answer,
            int count, std::chrono::milliseconds step) {
    constexpr int kBatch = 50;
    for (int sent = 0; sent < count; sent += kBatch) {
      const size_t from = panel.history().size();
      const int batch = std::min(kBatch, count - sent);
      for (int i = 0; i < batch; ++i) {
        if (!panel.send(request)) return false;
      }
      if (!runUntil([&] {
            panel.poll();
            return answersTo(panel, answer, from) == batch;
          })) {
        return false;
      }
      if (step > 0ms) advance(step);
    }
    return true;
  }

  // The bytes of the lines at every level from `from` on, as the account counts them.
  static uint64_t bytesFrom(const std::vector<logging::LogRecord>& records, size_t from = 0) {
    uint64_t bytes = 0;
    for (size_t i = from; i < records.size(); ++i) bytes += records[i].text.size() + 64;
    return bytes;
  }

  // A second's batch of requests whose every one the usage service records (a usage report of the
  // controller's own, a meeting list the room refreshes), on `controller`, then the clock a second on;
  // true when every request was answered.
  bool recordedSecond(ControllerTestClient& controller) {
    constexpr int kEach = 25;
    const auto usage = ptRequest(pb::PTRequestProto::PT_USAGE_TRACKING, [](auto& r) {
      r.mutable_usagetracking()->set_logtype(1);
      r.mutable_usagetracking()->set_eventtype("tap");
      r.mutable_usagetracking()->set_extjson(R"({"11":"81234567000","106":"JRC"})");
    });
    const auto list = ptRequest(pb::PTRequestProto::PT_LIST_MEETING, [](auto& r) { r.mutable_listmeeting(); });
    const size_t from = controller.history().size();
    for (int i = 0; i < kEach; ++i) {
      if (!controller.send(usage) || !controller.send(list)) return false;
    }
    // Fifty answers on a loaded machine may take longer than the fixture's few seconds: the bound
    // follows how busy the machine is.
    const bool answered = platform::mainQueue().runUntil(
        [&] {
          controller.poll();
          return answersTo(controller, pb::PTRequestProto::PT_USAGE_TRACKING, from) == kEach &&
                 answersTo(controller, pb::PTRequestProto::PT_LIST_MEETING, from) == kEach;
        },
        room::test::realTimeLimit(5s));
    advance(1s);
    return answered;
  }

  // The log's growth a second over the records from `from` on, `seconds` long, as the accounts count it.
  static double growthPerSecond(const std::vector<logging::LogRecord>& records, size_t from, int seconds) {
    return static_cast<double>(bytesFrom(records, from)) / seconds;
  }

  // A controller information report with a battery level out of range: a warning a request.
  static pb::ViroDizazareMessage batteryOutOfRange() {
    return ptRequest(pb::PTRequestProto::PT_CONTROLLER_INFO, [](auto& r) {
      r.mutable_controllerinfo()->set_ischarging(true);
      r.mutable_controllerinfo()->set_batterylevel(250);
    });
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
  // The share earns by the room's clock, the test's: its readings say how much time the share had.
  const platform::Duration started = platform::clock().monotonic();
  platform::Duration halfwayAt{};
  size_t halfway = 0;
  for (int i = 0; i < kRequests; ++i) {
    if (i == kRequests / 2) {
      halfway = capture.records().size();
      halfwayAt = platform::clock().monotonic();
    }
    ASSERT_TRUE(panel->send(listMeetings));
    ASSERT_TRUE(runUntil([&] {
      panel->poll();
      return answers() == i + 1;
    })) << i;
    advance(1s);  // the engine answers, and the room takes its answer in
  }
  const platform::Duration endedAt = platform::clock().monotonic();
  const auto records = capture.records();
  auto bytesBelowWarning = [&](size_t from, size_t to) {
    uint64_t bytes = 0;
    for (size_t i = from; i < to; ++i) {
      if (records[i].severity < logging::LOG_WARNING) bytes += records[i].text.size() + 64;
    }
    return bytes;
  };
  auto earnedIn = [](platform::Duration d) {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(d).count()) *
           JPControlDataSinkMgr::kLogBytesPerSecond;
  };
  // The first requests spend the connection's burst; from then on what the requests set off writes at the
  // account's rate (a request's lines may pass what is left by their own size), the room's other work little.
  // The second half may also write what the first left of the burst and of what it earned: however the
  // lines of the requests around the middle fall on either side of it (the engine's thread writes its own
  // when it runs), the halves together keep to the share.
  constexpr uint64_t kSlack = 32 * 1024;
  const uint64_t firstHalf = bytesBelowWarning(0, halfway);
  const uint64_t firstAllowed = JPControlDataSinkMgr::kLogBurstBytes + earnedIn(halfwayAt - started);
  EXPECT_LE(bytesBelowWarning(0, records.size()),
            JPControlDataSinkMgr::kLogBurstBytes + earnedIn(endedAt - started) + kSlack);
  EXPECT_LE(bytesBelowWarning(halfway, records.size()),
            (firstAllowed > firstHalf ? firstAllowed - firstHalf : 0) + earnedIn(endedAt - halfwayAt) + kSlack);
  EXPECT_EQ(answers(), kRequests);
  advance(60s);
  ASSERT_TRUE(panel->send(listMeetings));
  ASSERT_TRUE(runUntil([&] { return capture.contains("lines that its requests set off not logged"); }));
}

// A request that sets off a warning each time it comes, looped: the warnings count against the
// controller's share like its other lines, so past the burst the log grows at the share's rate, at every
// level; every request is still answered; and the count of what was left out, warnings among them, is
// said once the share has room again.
TEST_F(ReconnectLogBudgetTest, AControllerLoopingARequestThatWarnsStaysWithinItsShare) {
  startRoom(signedInScenario());
  auto panel = connectController("127.0.0.2");
  ASSERT_TRUE(verify(*panel, kRoomToken, 2));
  ASSERT_TRUE(settleRoomInProcess({panel.get()}));
  LogCapture capture;
  // 3,000 warnings of about 150 bytes, in 30 s.
  constexpr int kRequests = 3000;
  ASSERT_TRUE(loop(*panel, batteryOutOfRange(), pb::PTRequestProto::PT_CONTROLLER_INFO, kRequests, 500ms));
  const std::string warning = "battery level out of range";
  EXPECT_GT(capture.count(warning), 100);
  // The room's own lines meanwhile, and the last line that took the share past its end.
  constexpr uint64_t kSlack = 16 * 1024;
  EXPECT_LE(bytesFrom(capture.records()),
            JPControlDataSinkMgr::kLogBurstBytes + 30 * JPControlDataSinkMgr::kLogBytesPerSecond + kSlack);
  advance(10min);
  ASSERT_TRUE(loop(*panel, batteryOutOfRange(), pb::PTRequestProto::PT_CONTROLLER_INFO, 1, 0ms));
  EXPECT_TRUE(capture.contains(" lines that its requests set off not logged ("));
}

// A controller that closes and reconnects over and over, looping its requests on each connection, finds
// its share as it left it: one burst in all, not one a connection.
TEST_F(ReconnectLogBudgetTest, AReconnectingControllerKeepsOneShareAcrossItsConnections) {
  startRoom(signedInScenario());
  LogCapture capture;
  constexpr int kConnections = 30;
  constexpr int kRequests = 100;
  constexpr auto kEvery = 2s;
  for (int c = 0; c < kConnections; ++c) {
    {
      auto panel = connectController("127.0.0.2");
      ASSERT_TRUE(verify(*panel, kRoomToken, 2)) << c;
      ASSERT_TRUE(loop(*panel, batteryOutOfRange(), pb::PTRequestProto::PT_CONTROLLER_INFO, kRequests, 0ms)) << c;
    }
    ASSERT_TRUE(runUntil([&] { return !registry()->pendingConnection() && !registry()->hasEventBoardConnected(); }));
    advance(kEvery);
  }
  // What the connections themselves wrote (their connect and close, within the listener's own budget)
  // besides the share.
  constexpr uint64_t kSlack = 24 * 1024;
  EXPECT_LE(bytesFrom(capture.records()), JPControlDataSinkMgr::kLogBurstBytes +
                                              kConnections * 2 * JPControlDataSinkMgr::kLogBytesPerSecond + kSlack);
}

// A controller that moves from address to address (cheap on a room's network), a second of warnings
// from each in turn: every address has a share of its own, but all of them draw on one total, so past
// the total's burst the log grows at the total's rate however many addresses there are; the controller
// still verifies from a new address afterwards.
TEST_F(ReconnectLogBudgetTest, AControllerMovingAcrossAddressesStaysWithinTheTotalShare) {
  startRoom(signedInScenario());
  LogCapture capture;
  constexpr int kAddresses = 70;
  constexpr int kSeconds = 140;
  constexpr int kLastSeconds = 60;
  constexpr int kRequestsASecond = 120;  // about 20 KB of warnings: the total burst is spent in a minute
  size_t lastStart = 0;
  for (int second = 0; second < kSeconds; ++second) {
    if (second == kSeconds - kLastSeconds) lastStart = capture.records().size();
    {
      auto panel = connectController("127.0.2." + std::to_string(1 + second % kAddresses));
      ASSERT_TRUE(verify(*panel, kRoomToken, 2)) << second;
      ASSERT_TRUE(loop(*panel, batteryOutOfRange(), pb::PTRequestProto::PT_CONTROLLER_INFO, kRequestsASecond, 0ms));
    }
    ASSERT_TRUE(runUntil([&] { return !registry()->pendingConnection() && !registry()->hasEventBoardConnected(); }));
    advance(1s);
  }
  EXPECT_GT(capture.count("battery level out of range"), kRequestsASecond);
  // The connections' own lines (their connect, verify and close, within the listener's budget: about
  // 450 bytes each) besides the total's rate.
  constexpr uint64_t kSlack = 48 * 1024;
  EXPECT_LE(bytesFrom(capture.records(), lastStart),
            kLastSeconds * JPControlDataSinkMgr::kLogTotalBytesPerSecond + kSlack);
  auto panel = connectController("127.0.2.200");
  EXPECT_TRUE(verify(*panel, kRoomToken, 2));
}

// One token holder that moves across seventy addresses as a touch controller, warnings all the while,
// spends what touch controllers may write of the total and what all kinds share; a scheduling panel
// connected meanwhile has a part of the total of its own kind, so each of its usage reports is logged
// while its own share has room, and the log over all of them still grows at the total's rate.
TEST_F(ReconnectLogBudgetTest, AHolderAcrossAddressesLeavesAnotherKindsShareAlone) {
  startRoom(signedInScenario());
  auto panel = connectController("127.0.3.1");
  ASSERT_TRUE(verify(*panel, kRoomToken, 2));
  ASSERT_TRUE(settleRoomInProcess({panel.get()}));
  LogCapture capture;
  constexpr int kAddresses = 70;
  constexpr int kSeconds = 140;
  constexpr int kLastSeconds = 60;
  constexpr int kRequestsASecond = 120;
  constexpr int kReports = 20;
  const auto usage = ptRequest(pb::PTRequestProto::PT_USAGE_TRACKING, [](auto& r) {
    r.mutable_usagetracking()->set_logtype(1);
    r.mutable_usagetracking()->set_eventtype("tap");
  });
  size_t lastStart = 0;
  int reports = 0;
  for (int second = 0; second < kSeconds; ++second) {
    if (second == kSeconds - kLastSeconds) lastStart = capture.records().size();
    {
      auto holder = connectController("127.0.2." + std::to_string(1 + second % kAddresses));
      ASSERT_TRUE(verify(*holder, kRoomToken, 1)) << second;
      ASSERT_TRUE(loop(*holder, batteryOutOfRange(), pb::PTRequestProto::PT_CONTROLLER_INFO, kRequestsASecond, 0ms));
    }
    ASSERT_TRUE(runUntil([&] { return !registry()->pendingConnection() && !registry()->hasControllerConnected(); }));
    // A usage report every four seconds from the second minute on, when the holder has long spent the
    // total's burst.
    if (second >= 60 && (second - 60) % 4 == 0 && reports < kReports) {
      ASSERT_TRUE(loop(*panel, usage, pb::PTRequestProto::PT_USAGE_TRACKING, 1, 0ms));
      ++reports;
    }
    advance(1s);
  }
  ASSERT_EQ(reports, kReports);
  EXPECT_GT(capture.count("battery level out of range"), kRequestsASecond);
  EXPECT_EQ(capture.count("JPMessageParser::parsePTRequestUsageTracking()"), kReports);
  constexpr uint64_t kSlack = 48 * 1024;
  EXPECT_LE(bytesFrom(capture.records(), lastStart),
            kLastSeconds * JPControlDataSinkMgr::kLogTotalBytesPerSecond + kSlack);
}

// One verified controller that loops over requests the usage service records: every record it sets off
// counts against its share like its other lines, so once its burst is spent the log grows at the share's
// rate (every request is still answered and the service still handed each record); and the record of a
// meeting it then joins and loses is still written, on the share kept for such records.
TEST_F(ReconnectLogBudgetTest, AControllerLoopingRecordedRequestsGrowsTheLogAtItsShareAndItsJoinIsStillRecorded) {
  constexpr int64_t kFull = 85550004005;
  startRoom(signedInWithAFullMeeting(kFull));
  auto touch = connectController("127.0.0.2");
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  ASSERT_TRUE(settleRoomInProcess({touch.get()}));
  // Its burst spent first, on warnings.
  ASSERT_TRUE(loop(*touch, batteryOutOfRange(), pb::PTRequestProto::PT_CONTROLLER_INFO, 2000, 0ms));
  LogCapture capture;
  const uint64_t handedBefore = engine_.usageLog().received();
  constexpr int kSeconds = 120;
  constexpr int kLastSeconds = 60;
  size_t lastStart = 0;
  for (int second = 0; second < kSeconds; ++second) {
    if (second == kSeconds - kLastSeconds) lastStart = capture.records().size();
    ASSERT_TRUE(recordedSecond(*touch)) << second;
  }
  EXPECT_GE(engine_.usageLog().received() - handedBefore, uint64_t{kSeconds} * 25);
  EXPECT_GT(capture.count("[SimEngine usage] loc="), 0);
  const double growth = growthPerSecond(capture.records(), lastStart, kLastSeconds);
  std::printf("one controller looping recorded requests: the log grows %.0f bytes a second\n", growth);
  // The share's rate, the room's own lines besides, and the last line that took the share past its end.
  constexpr double kSlackASecond = 256;
  EXPECT_LE(growth, JPControlDataSinkMgr::kLogBytesPerSecond + kSlackASecond);

  // Its share spent again (warnings of its own are left out), the controller joins a meeting the service
  // refuses: the record of the dropped meeting is written all the same.
  constexpr int kWarnings = 1500;
  ASSERT_TRUE(loop(*touch, batteryOutOfRange(), pb::PTRequestProto::PT_CONTROLLER_INFO, kWarnings, 0ms));
  ASSERT_LT(capture.count("battery level out of range"), kWarnings);
  const uint64_t before = engine_.usageLog().received();
  ASSERT_TRUE(touch->send(ptRequest(pb::PTRequestProto::PT_JOIN_MEETING, [](auto& r) {
    r.mutable_joinmeeting()->set_meetingnumber(std::to_string(kFull));
  })));
  auto dropped = [&] {
    for (const auto& e : engine_.usageLog().events()) {
      if (e.subEvent == "Dropped" && e.tag(12) == "9") return true;
    }
    return false;
  };
  for (int i = 0; i < 300 && !dropped(); ++i) {
    touch->poll();
    advance(100ms);
  }
  ASSERT_TRUE(dropped()) << "the service was never handed the dropped meeting";
  EXPECT_GT(engine_.usageLog().received(), before);
  EXPECT_EQ(capture.count("[SimEngine usage] loc=\"In Meeting\" event=\"Exit Meeting\" sub=\"Dropped\" tags={11:\"\", "
                          "12:\"9\"}"),
            1);
}

// Seventy addresses in turn, a verified touch controller at each for a second, looping over requests
// the usage service records: all of them together stay within the controllers' total share, so past
// its burst the log grows at the total's rate.
TEST_F(ReconnectLogBudgetTest, SeventyAddressesLoopingRecordedRequestsGrowTheLogAtTheTotalShare) {
  startRoom(signedInScenario());
  LogCapture capture;
  constexpr int kAddresses = 70;
  constexpr int kSeconds = 140;
  constexpr int kLastSeconds = 60;
  size_t lastStart = 0;
  for (int second = 0; second < kSeconds; ++second) {
    if (second == kSeconds - kLastSeconds) lastStart = capture.records().size();
    {
      auto holder = connectController("127.0.2." + std::to_string(1 + second % kAddresses));
      ASSERT_TRUE(verify(*holder, kRoomToken, 1)) << second;
      ASSERT_TRUE(recordedSecond(*holder)) << second;
    }
    ASSERT_TRUE(runUntil([&] { return !registry()->pendingConnection() && !registry()->hasControllerConnected(); }));
  }
  EXPECT_GT(capture.count("[SimEngine usage] loc="), 0);
  const double growth = growthPerSecond(capture.records(), lastStart, kLastSeconds);
  std::printf("seventy addresses looping recorded requests: the log grows %.0f bytes a second\n", growth);
  // The connections' own lines (their connect, verify and close, within the listener's budget: about
  // 450 bytes each) besides the total's rate.
  constexpr double kSlackASecond = 800;
  EXPECT_LE(growth, JPControlDataSinkMgr::kLogTotalBytesPerSecond + kSlackASecond);
}

// Seventy addresses each in a loop of connect, verify as a touch controller, one usage report, and
// replaced by the next one's verify: the room keeps one touch controller, so every verify lets the one
// before go, and it reconnects. The listener logs two of these connections a second in full; what each
// of them sets off (its connect, its verify and what a new controller makes the room do, its close and
// the room letting it go) counts against the controllers' shares like a request's lines. So once the
// bursts are spent the log grows at what the two kinds in play may write (the verify requests' part,
// the touch controllers' part and the pool), besides the listener's one line a second that counts the
// connections it did not log. The first connections are logged whole, and a controller at a new
// address verifies at once after the flood.
TEST_F(ReconnectLogBudgetTest, SeventyAddressesReplacingEachOtherGrowTheLogWithinTheirShares) {
  startRoom(signedInScenario());
  LogCapture capture;
  constexpr int kAddresses = 70;
  constexpr int kSeconds = 180;  // the bursts (768 KiB for these two kinds) are spent in about 90 s
  constexpr int kLastSeconds = 60;
  constexpr int kConnectionsASecond = 4;  // twice what the listener logs in full over every address
  const auto usage = ptRequest(pb::PTRequestProto::PT_USAGE_TRACKING, [](auto& r) {
    r.mutable_usagetracking()->set_logtype(1);
    r.mutable_usagetracking()->set_eventtype("measure_tap");
    r.mutable_usagetracking()->set_extjson(R"({"1":"value-one","2":"value-two"})");
  });
  std::unique_ptr<ControllerTestClient> current;
  size_t lastStart = 0;
  platform::Duration lastStartAt{};
  int connection = 0;
  size_t firstSecondEnd = 0;
  for (int second = 0; second < kSeconds; ++second) {
    if (second == 1) firstSecondEnd = capture.records().size();
    if (second == kSeconds - kLastSeconds) {
      lastStart = capture.records().size();
      lastStartAt = platform::clock().monotonic();
    }
    for (int i = 0; i < kConnectionsASecond; ++i, ++connection) {
      auto next = connectController("127.0.4." + std::to_string(1 + connection % kAddresses));
      ASSERT_TRUE(verify(*next, kRoomToken, 1)) << connection;
      if (current) {
        ASSERT_TRUE(closedByRoom(*current)) << connection;
      }
      ASSERT_TRUE(loop(*next, usage, pb::PTRequestProto::PT_USAGE_TRACKING, 1, 0ms)) << connection;
      current = std::move(next);
    }
    advance(1s);
  }
  const double lastSpan = std::chrono::duration<double>(platform::clock().monotonic() - lastStartAt).count();
  const auto records = capture.records();

  // The first second's connections, within the listener's burst and the shares', were logged whole: each
  // one's connect, its verify, the usage record of its connect and its usage report.
  auto inFirstSecond = [&](const std::string& part) {
    int n = 0;
    for (size_t i = 0; i < firstSecondEnd; ++i) n += records[i].text.find(part) != std::string::npos ? 1 : 0;
    return n;
  };
  EXPECT_EQ(inFirstSecond("JPControlServerSink::on_connect(), reason = 0"), kConnectionsASecond);
  EXPECT_EQ(inFirstSecond("parsePTRequestProtoVerifyConnect(), udid"), kConnectionsASecond);
  EXPECT_EQ(inFirstSecond("event=\"JRC CONNECT\""), kConnectionsASecond);
  EXPECT_EQ(inFirstSecond("event=\"measure_tap\""), kConnectionsASecond);
  // Later, what was left out is said.
  EXPECT_GT(capture.count("lines that its requests set off not logged"), 0);

  // The listener's count of the connections it did not log is the room's own line.
  const std::string listenerCount = "more connections from";
  uint64_t bytes = 0;
  for (size_t i = lastStart; i < records.size(); ++i) {
    if (records[i].text.find(listenerCount) == std::string::npos) bytes += records[i].text.size() + 64;
  }
  const double growth = static_cast<double>(bytes) / lastSpan;
  std::printf("seventy addresses replacing each other: the controllers' lines grow the log %.0f bytes a second\n",
              growth);
  // Half the total is the pool, the other half an equal part for each kind.
  constexpr uint64_t kPartBytesPerSecond = JPControlDataSinkMgr::kLogTotalBytesPerSecond / 2 / JRCLogAccounts::kKinds;
  constexpr uint64_t kTwoKindsBytesPerSecond =
      JPControlDataSinkMgr::kLogTotalBytesPerSecond / 2 + 2 * kPartBytesPerSecond;
  // The room's own background (health and status lines) and the lines that took a share past its end.
  constexpr double kSlackASecond = 128;
  EXPECT_LE(growth, kTwoKindsBytesPerSecond + kSlackASecond);

  // A controller at a new address verifies at once, the shares spent or not.
  auto fresh = connectController("127.0.4.200");
  EXPECT_TRUE(verify(*fresh, kRoomToken, 1));
}

// The book of shares is bounded, yet an address whose share is spent finds it spent when it comes back,
// however many other addresses came by meanwhile; once it has earned its burst back it may be dropped,
// being no different from a new one.
TEST_F(ReconnectLogBudgetTest, ASpentShareIsKeptUntilItIsEarnedBack) {
  JRCLogAccounts book(1000, 10, 1'000'000'000, 1'000'000);
  book.accountOf("10.0.0.1")->charge(1500);
  auto crowd = [&] {
    for (int i = 0; i < 200; ++i) book.accountOf("10.0.1." + std::to_string(i))->charge(1);
  };
  crowd();
  advance(1s);  // the crowd's shares are full again
  crowd();
  EXPECT_LE(book.size(), JRCLogAccounts::kAddressesKept);
  EXPECT_TRUE(book.accountOf("10.0.0.1")->spent());
  advance(160s);  // 500 bytes owed and 1,000 of burst, at 10 a second
  crowd();
  EXPECT_FALSE(book.accountOf("10.0.0.1")->spent());
}

// A touch controller spends its address's share with a loop of requests that warn; a scheduling panel at
// the same address then sends one request, logged, while the share is spent: the count of what was left
// out is owed. It is said once the share has room again, without another request, and once.
TEST_F(ReconnectLogBudgetTest, TheCountOfWhatALoopLeftOutIsSaidWithoutAnotherRequest) {
  startRoom(signedInScenario());
  auto touch = connectController("127.0.0.2");
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  auto panel = connectController("127.0.0.2");
  ASSERT_TRUE(verify(*panel, kRoomToken, 2));
  ASSERT_TRUE(settleRoomInProcess({touch.get(), panel.get()}));
  LogCapture capture;
  const std::string countLine = " lines that its requests set off not logged (";
  ASSERT_TRUE(loop(*touch, batteryOutOfRange(), pb::PTRequestProto::PT_CONTROLLER_INFO, 3000, 0ms));
  // The answers to the touch controller go to the panel too: it has read them all before it asks.
  ASSERT_TRUE(settleRoomInProcess({touch.get(), panel.get()}));
  ASSERT_TRUE(loop(*panel, batteryOutOfRange(), pb::PTRequestProto::PT_CONTROLLER_INFO, 1, 0ms));
  const int before = capture.count(countLine);
  // No request and no close from here on, only time: the share earns its room back.
  for (int i = 0; i < 300; ++i) advance(1s);
  EXPECT_EQ(capture.count(countLine), before + 1) << "what the loop left out is said once, without a request";
  EXPECT_TRUE(panel->connected());
  EXPECT_TRUE(touch->connected());
}

// A usage-tracking request whose extra tags hold hundreds of keys that are no tag numbers writes one
// warning that counts them, and one line for its tags.
TEST_F(ReconnectLogBudgetTest, AUsageReportWithHundredsOfBadKeysIsOneWarningWithACount) {
  startRoom(signedInScenario());
  auto panel = connectController("127.0.0.2");
  ASSERT_TRUE(verify(*panel, kRoomToken, 2));
  ASSERT_TRUE(settleRoomInProcess({panel.get()}));
  // 26 one-letter and 559 two-letter keys, and two tags: within the 4,096 bytes the room decodes.
  std::string json = R"({"1":"first","2":"second")";
  int keys = 0;
  for (char a = 'a'; a <= 'z'; ++a, ++keys) json += std::string(",\"") + a + "\":0";
  for (char a = 'a'; a <= 'z' && keys < 585; ++a) {
    for (char b = 'a'; b <= 'z' && keys < 585; ++b, ++keys) json += std::string(",\"") + a + b + "\":0";
  }
  json += "}";
  ASSERT_LE(json.size(), 4096u);
  const auto usage = ptRequest(pb::PTRequestProto::PT_USAGE_TRACKING, [&](auto& r) {
    auto* u = r.mutable_usagetracking();
    u->set_logtype(1);
    u->set_eventtype("tap");
    u->set_extjson(json);
  });
  LogCapture capture;
  ASSERT_TRUE(loop(*panel, usage, pb::PTRequestProto::PT_USAGE_TRACKING, 1, 0ms));
  int warnings = 0;
  for (const auto& record : capture.records()) warnings += record.severity >= logging::LOG_WARNING ? 1 : 0;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(capture.count("585 keys not tag numbers, skipped, the first: a"), 1);
  EXPECT_EQ(capture.count("2 tags: 1 = first, 2 = second"), 1);
}

}  // namespace
}  // namespace room::test
