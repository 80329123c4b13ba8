// The real host on the demo scenario: the demo calendar's next meeting is announced, starts by itself
// at its time and ends after its end. The meeting is moved close (it starts 50 s after the host and
// lasts 4 s), so the whole course takes about a minute of the host's real time.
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
  const auto until = std::chrono::steady_clock::now() + room::test::realTimeLimit(timeout);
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

// The host's start, sign-in and the calendar's first look come before the countdown, which shows
// only while the start is still ahead: the start stays far ahead of them on a loaded machine or a
// sanitizer's slowed build (where they took more than 20 s), and less than a minute ahead so the
// countdown shows on the first look.
constexpr int kStartsInSeconds = 50;
// The automatic starter looks every 10 s: the meeting lasts longer than that, so one look always falls
// while it runs (a shorter one was missed whenever both looks fell outside it).
constexpr int kLastsSeconds = 15;
// The limits of the waits only end a test whose host has gone wrong; each step is awaited as it
// comes, so they are far above the steps' time on any build.
constexpr std::chrono::seconds kStepLimit{kStartsInSeconds + 60};

TEST_F(HostCalendarTest, TheDemoCalendarsNextMeetingIsAnnouncedStartsAndEnds) {
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    for (Json::Value& item : root["calendar"]) {
      if (item["summary"].asString() != "Morning stand-up") continue;
      item["startsInSeconds"] = kStartsInSeconds;
      item["durationSeconds"] = kLastsSeconds;
    }
  });
  // The limit only keeps a hung host from outliving the test; the test ends it itself.
  pid_t pid = start({"--scenario", scenario, "--run-seconds", "600"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("create source timer success", kStepLimit)) << log();
  // The demo room signs in at start with its stored sign-in.
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", kStepLimit)) << log();
  // The sign-in's usage event reaches the engine's usage log.
  EXPECT_TRUE(waitForLog("sub=\"Auto Login\"", kStepLimit)) << log();
  EXPECT_TRUE(waitForLog("JMCalendarHelper::setCalendarType(), type = 1", kStepLimit));
  // A touch controller pairs and hears the calendar's meeting list.
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  auto topics = heardMeetingList(*touch, kStepLimit);
  ASSERT_TRUE(topics.has_value()) << log();
  EXPECT_NE(std::find(topics->begin(), topics->end(), "Morning stand-up"), topics->end());
  // Less than a minute before its start the countdown shows.
  EXPECT_TRUE(
      waitForLog("[JMRoomMeetingsHost handleAutoStartMeetingAlert], phase = 1, title = Morning stand-up", kStepLimit))
      << log();
  EXPECT_TRUE(waitForLog("[SimEngine] joining meeting 81234567800", kStepLimit)) << log();
  // So does the automatic start's.
  EXPECT_TRUE(waitForLog("sub=\"Auto Start\"", kStepLimit)) << log();
  EXPECT_TRUE(waitForLog("[SimEngine] meeting 81234567800 is ready", kStepLimit)) << log();
  // The meeting window tells the room that the conference is ready.
  EXPECT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", kStepLimit)) << log();
  // After its end the room asks the meeting window to leave, and the meeting ends.
  EXPECT_TRUE(waitForLog("it's time, end this meeting automatically", kStepLimit)) << log();
  EXPECT_TRUE(waitForLog("[JMRoomMeetingsHost leaveMeeting], onRemoteRequestLeaveMeeting = 1, result = 1", kStepLimit))
      << log();
  EXPECT_TRUE(waitForLog("[SimEngine] left the meeting", kStepLimit)) << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, kStepLimit), 0);
}

}  // namespace
