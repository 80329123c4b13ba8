// Face counting as the portal switches it and the room is used, in the whole room: the real hub on the
// simulated engine (whose video manager keeps each captured meeting's images and counts them) with
// the host's meeting window, on the manual clock. Meetings come from portalCommand joins and leaves,
// the option from settingsChange events, the idle time from systemSleep events whose time the test
// lets pass on the process clock, as the host does.
//
// The room counts faces only with more than a fifth of its home folder's file system free, so the
// tests keep the home folder in memory (/dev/shm) and skip where that is not possible.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/engine_records.h"
#include "engine/sim/scenario.h"
#include "room/module/whole_room_fixture.h"
#include "support/log_capture.h"
#include "tests/room/module/hub/face_count_fixture.h"

namespace room::test::face_count_option {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t kFaceCountOption = uint64_t{1} << 27;  // of the room's option word
constexpr int64_t kMeetingA = 81234567890;
constexpr int64_t kMeetingB = 81234567891;

class FaceCountOptionTest : public FaceCountHomeFixture {
 protected:
  // The room signed in with meetings A and B, face counting possible on the engine or not, the option
  // as given, and the scripted events (a JSON list's items).
  void load(bool supported, bool optionOn, const std::string& events) {
    engine::sim::Scenario s = signedInWithMeeting(kMeetingA);
    s.meetings[0].meetingId = "meeting-a";
    engine::sim::ScenarioMeeting b;
    b.number = kMeetingB;
    b.topic = "Design review";
    b.meetingId = "meeting-b";
    s.meetings.push_back(b);
    if (optionOn) s.roomOptions |= kFaceCountOption;
    s.faceCount.supported = supported;
    s.faceCount.faces = {4, 6};
    s.faceCount.computeMs = 5000;
    s.events = scriptedEvents(events);
    startWith(std::move(s));
  }
  static std::string optionEvent(const char* at, bool on, uint64_t more = 0) {
    const uint64_t word = (on ? kFaceCountOption : 0) | more;
    return std::string(R"({"at": ")") + at + R"(", "type": "settingsChange", "roomOptions": )" + std::to_string(word) +
           "}";
  }

  LogCapture log_;
};

constexpr const char* kDisabled = "-[JRFaceCountHelper disableFaceCount]";

// The option switched while the room is in a meeting or idle: switched off in a meeting, the images
// are kept until the meeting is over (the option on again before then keeps them); a change of
// another option is no switch, with face counting on or off; switched off while the room waits to
// count, the engine drops the images and the waiting ends at the next tick, so nothing is counted.
TEST_F(FaceCountOptionTest, TheOptionSwitchedOffDropsTheWaitingImagesOnlyOutsideAMeeting) {
  load(true, true,
       R"({"at": "00:05", "type": "portalCommand", "request": {"id": "j", "join": {"meetingNumber": 81234567890}}},)" +
           optionEvent("00:20", false) + "," + optionEvent("00:30", true) + "," +
           R"({"at": "00:40", "type": "portalCommand", "request": {"id": "l", "leaveMeeting": {}}},)" +
           optionEvent("00:50", true, uint64_t{1} << 3) + "," + optionEvent("01:00", false) + "," +
           optionEvent("01:05", false, uint64_t{1} << 3) + "," +
           R"({"at": "01:10", "type": "systemSleep", "seconds": 1100})");
  runTo(35);
  ASSERT_TRUE(hub().isEnteringOrEnteredMeeting());
  EXPECT_EQ(log_.count(kDisabled), 0) << "not while the meeting runs";
  runTo(55);
  ASSERT_FALSE(hub().isEnteringOrEnteredMeeting());
  EXPECT_TRUE(log_.contains("[JRFaceCountHelper registerTimer]")) << "the meeting's images wait to be counted";
  EXPECT_EQ(log_.count(kDisabled), 0) << "another option's change leaves face counting alone";
  EXPECT_FALSE(log_.contains("face count disabled!"));
  runTo(62);
  EXPECT_EQ(log_.count(kDisabled), 1);
  EXPECT_TRUE(log_.inOrder({kDisabled, "face count disabled!", "[JRFaceCountHelper unRegisterTimer]"}));
  runTo(68);
  EXPECT_EQ(log_.count(kDisabled), 1) << "another option's change with face counting off is no switch either";
  runTo(90);
  EXPECT_TRUE(log_.contains("[SimEngine] the computer slept for 1100 s"));
  EXPECT_TRUE(counts().empty());
}

// Without face counting on the engine the room still switches it off on its sign-in with the option
// off: the engine has no face-count manager yet, so the room tries again ten seconds later. With one
// it switches it off at once.
TEST_F(FaceCountOptionTest, WithoutTheEnginesCounterTheSwitchOffIsTriedAgainLater) {
  for (const bool supported : {true, false}) {
    SCOPED_TRACE(supported ? "the engine counts faces" : "the engine cannot count faces");
    if (!supported) {
      TearDown();
      SetUp();
      log_.clear();
    }
    load(supported, false, "");
    ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
    advance(2s);
    EXPECT_EQ(log_.count(kDisabled), supported ? 1 : 0);
    advance(10s);
    EXPECT_EQ(log_.count(kDisabled), 1);
  }
}

// Two meetings' images wait: once the room has stood idle for 18 minutes the first meeting's faces are
// counted and the room keeps waiting for the other's. The count done, the room counts nothing more
// until it has been used again (a meeting joins, which ends the computing) and has stood idle again;
// then the second meeting's faces are counted.
TEST_F(FaceCountOptionTest, TheNextMeetingIsCountedAfterTheRoomWasUsedAndIdleAgain) {
  load(true, true,
       R"({"at": "00:05", "type": "portalCommand", "request": {"id": "a", "join": {"meetingNumber": 81234567890}}},
          {"at": "00:30", "type": "portalCommand", "request": {"id": "a-", "leaveMeeting": {}}},
          {"at": "00:40", "type": "portalCommand", "request": {"id": "b", "join": {"meetingNumber": 81234567891}}},
          {"at": "01:10", "type": "portalCommand", "request": {"id": "b-", "leaveMeeting": {}}},
          {"at": "01:20", "type": "systemSleep", "seconds": 1100},
          {"at": "01:40", "type": "portalCommand", "request": {"id": "a2", "join": {"meetingNumber": 81234567890}}},
          {"at": "02:10", "type": "portalCommand", "request": {"id": "a2-", "leaveMeeting": {}}},
          {"at": "02:20", "type": "systemSleep", "seconds": 1100})");
  runTo(95);
  ASSERT_EQ(counts(), (std::vector<std::pair<std::string, int32_t>>{{"meeting-a", 4}}));
  EXPECT_FALSE(log_.contains("[JRFaceCountHelper unRegisterTimer]")) << "the other meeting's images still wait";
  runTo(99);
  EXPECT_EQ(counts().size(), 1u) << "no second count while the room has not been used again";
  runTo(110);
  EXPECT_TRUE(log_.contains("[JRFaceCountHelper stopComputeFaceCount]")) << "the meeting ends the computing";
  runTo(160);
  EXPECT_EQ(counts(), (std::vector<std::pair<std::string, int32_t>>{{"meeting-a", 4}, {"meeting-b", 6}}));
  if (HasFailure() && std::getenv("ROOM_TEST_DUMP_LOG")) {
    for (const auto& t : log_.texts()) std::fprintf(stderr, "LOG %s\n", t.c_str());
  }
}

}  // namespace
}  // namespace room::test::face_count_option
