// The real host on the demo scenario: the demo calendar's next meeting is announced, starts by itself
// at its time and ends after its end. The meeting is moved close (it starts 20 s after the host and
// lasts 4 s), so the whole course takes under half a minute of the host's real time.
#include <gtest/gtest.h>
#include <signal.h>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using HostCalendarTest = room::test::DemoRoomFixture;

// The topics of the first meeting list notification the controller hears within `timeout`.
std::optional<std::vector<std::string>> heardMeetingList(room::test::ControllerTestClient& client,
                                                         std::chrono::seconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    auto e = client.receive(1s);
    if (!e || e->messagetype() != pb::ViroDizazareMessage::PT_NOTIFICATION ||
        e->ptnotification().eventtype() != pb::PTRequestProto::PT_LIST_MEETING) {
      continue;
    }
    std::vector<std::string> topics;
    for (const auto& item : e->ptnotification().listmeeting().list().meetingitem()) {
      topics.push_back(item.meetingname());
    }
    return topics;
  }
  return std::nullopt;
}

// Sign-in, the calendar and a controller's pairing come first: the start must stay far enough ahead
// of them on a busy machine, and less than a minute ahead so the countdown shows at once.
constexpr int kStartsInSeconds = 20;
constexpr int kLastsSeconds = 4;

TEST_F(HostCalendarTest, TheDemoCalendarsNextMeetingIsAnnouncedStartsAndEnds) {
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    for (Json::Value& item : root["calendar"]) {
      if (item["summary"].asString() != "Morning stand-up") continue;
      item["startsInSeconds"] = kStartsInSeconds;
      item["durationSeconds"] = kLastsSeconds;
    }
  });
  // The limit only keeps a hung host from outliving the test; the test ends it itself.
  pid_t pid = start({"--scenario", scenario, "--run-seconds", "120"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("create source timer success", 20s)) << log();
  // The demo room signs in at start with its stored sign-in.
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  // The sign-in's usage event reaches the engine's usage log.
  EXPECT_TRUE(waitForLog("sub=\"Auto Login\"", 5s)) << log();
  EXPECT_TRUE(waitForLog("JMCalendarHelper::setCalendarType(), type = 1", 5s));
  // A touch controller pairs and hears the calendar's meeting list.
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  auto topics = heardMeetingList(*touch, 10s);
  ASSERT_TRUE(topics.has_value()) << log();
  EXPECT_NE(std::find(topics->begin(), topics->end(), "Morning stand-up"), topics->end());
  // Less than a minute before its start the countdown shows.
  EXPECT_TRUE(waitForLog("[JMRoomMeetingsHost handleAutoStartMeetingAlert], phase = 1, title = Morning stand-up", 25s))
      << log();
  EXPECT_TRUE(waitForLog("[SimEngine] joining meeting 81234567800", 30s)) << log();
  // So does the automatic start's.
  EXPECT_TRUE(waitForLog("sub=\"Auto Start\"", 5s)) << log();
  EXPECT_TRUE(waitForLog("[SimEngine] meeting 81234567800 is ready", 10s)) << log();
  // The meeting window tells the room that the conference is ready.
  EXPECT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 5s)) << log();
  // After its end the room asks the meeting window to leave, and the meeting ends.
  EXPECT_TRUE(waitForLog("it's time, end this meeting automatically", 20s)) << log();
  EXPECT_TRUE(waitForLog("[JMRoomMeetingsHost leaveMeeting], onRemoteRequestLeaveMeeting = 1, result = 1", 5s))
      << log();
  EXPECT_TRUE(waitForLog("[SimEngine] left the meeting", 5s)) << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);
}

}  // namespace
