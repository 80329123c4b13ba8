// Face counting switched on by the portal while the room stands idle, in the whole room: the real hub
// on the simulated engine (whose video manager keeps each captured meeting's images and counts them)
// with the host's meeting window, on the manual clock. The option comes from a settingsChange event,
// the meeting from portalCommand joins and leaves, the idle time from a systemSleep event whose time
// the test lets pass on the process clock, as the host does.
//
// The home folder lies in memory (face_count_fixture.h).

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/engine_records.h"
#include "engine/sim/scenario.h"
#include "room/module/whole_room_fixture.h"
#include "support/log_capture.h"
#include "tests/room/module/hub/face_count_fixture.h"

namespace room::test::face_count_switched_on {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t kFaceCountOption = uint64_t{1} << 27;  // of the room's option word
constexpr int64_t kMeeting = 81234567890;
constexpr const char* kDisabled = "-[JRFaceCountHelper disableFaceCount]";

class FaceCountSwitchedOnTest : public FaceCountHomeFixture {
 protected:
  // The room signed in with the meeting, face counting possible on the engine, the option off, and
  // the scripted events (a JSON list's items).
  void load(const std::string& events) {
    engine::sim::Scenario s = signedInWithMeeting(kMeeting);
    s.meetings[0].meetingId = "meeting-a";
    s.roomOptions &= ~kFaceCountOption;
    s.faceCount.supported = true;
    s.faceCount.faces = {5};
    s.faceCount.computeMs = 5000;
    s.events = scriptedEvents(events);
    startWith(std::move(s));
  }

  LogCapture log_;
};

// Signed in with the option off, the room switches face counting off on the engine once. The portal
// then switches the option on while the room stands idle: that is no reason to switch it off again
// (only an option switched off outside a meeting is). The meeting that follows is captured and, once
// the room has stood idle for 18 minutes, its faces are counted and handed to the portal.
TEST_F(FaceCountSwitchedOnTest, TheOptionSwitchedOnWhileIdleSwitchesNothingOffAndTheNextMeetingIsCounted) {
  load(R"({"at": "00:10", "type": "settingsChange", "roomOptions": )" + std::to_string(kFaceCountOption) + R"(},
          {"at": "00:20", "type": "portalCommand", "request": {"id": "j", "join": {"meetingNumber": 81234567890}}},
          {"at": "00:40", "type": "portalCommand", "request": {"id": "l", "leaveMeeting": {}}},
          {"at": "00:50", "type": "systemSleep", "seconds": 1100})");
  runTo(8);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_FALSE(hub().isEnteringOrEnteredMeeting());
  EXPECT_EQ(log_.count(kDisabled), 1) << "the sign-in with the option off";
  runTo(15);
  EXPECT_TRUE(log_.contains("[JRFaceCountHelper onUserOptionUpdated] isFaceCountEnabled = 1"));
  EXPECT_EQ(log_.count(kDisabled), 1) << "switched on while idle, nothing is switched off";
  runTo(45);
  EXPECT_TRUE(log_.contains("[SimEngine] face count: capturing meeting meeting-a"));
  runTo(80);
  EXPECT_EQ(counts(), (std::vector<std::pair<std::string, int32_t>>{{"meeting-a", 5}}));
  EXPECT_EQ(log_.count(kDisabled), 1);
}

}  // namespace
}  // namespace room::test::face_count_switched_on
