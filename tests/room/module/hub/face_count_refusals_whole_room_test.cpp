// Face counting when the engine's face-count manager refuses, in the whole room: the real hub on the
// simulated engine with the host's meeting window, on the manual clock. The scenario's faceCount keys
// make the manager refuse the room's result sink, answer a start of a computation with 0, or a stop
// with 0; the meeting comes from portalCommand joins and leaves, the idle time from a systemSleep
// event whose time the test lets pass on the process clock, as the host does.
//
// A refused sink or start leaves the room not computing, so it tries again at the next second's tick
// while the room stays idle; a refused stop leaves it computing, so it stops again at the next tick
// while the room is in use.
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

namespace room::test::face_count_refusals {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t kFaceCountOption = uint64_t{1} << 27;  // of the room's option word
constexpr int64_t kMeeting = 81234567890;

struct RefusalCase {
  const char* name;
  const char* faceCount;  // the scenario's faceCount keys beside "supported" and "faces"
  const char* refusal;    // the engine's log line of one refusal
  int refusals;
  int starts;    // the room's starts of a computation
  int stops;     // the room's stops of one
  bool counted;  // the meeting's faces reach the portal
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class FaceCountRefusalsTest : public FaceCountHomeFixture, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  LogCapture log_;
};

// The meeting is captured; the computer sleeps 1100 s, so the room has stood idle for 18 minutes
// and starts computing at the next tick. For the stop, the computation takes long and the room is used
// again (another join) while it runs.
TEST_P(FaceCountRefusalsTest, TheRoomTriesAgainAtTheNextTick) {
  const RefusalCase& c = GetParam();
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(
      std::string(R"({"faceCount": {"supported": true, "faces": [7], )") + c.faceCount + R"(}, "events": [
      {"at": "00:05", "type": "portalCommand", "request": {"id": "j", "join": {"meetingNumber": 81234567890}}},
      {"at": "00:40", "type": "portalCommand", "request": {"id": "l", "leaveMeeting": {}}},
      {"at": "01:00", "type": "systemSleep", "seconds": 1100},
      {"at": "01:20", "type": "portalCommand", "request": {"id": "j2", "join": {"meetingNumber": 81234567890}}}]})",
      parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(kMeeting);
  s.meetings[0].meetingId = "meeting-a";
  s.roomOptions |= kFaceCountOption;
  s.faceCount = parsed.faceCount;
  s.events = parsed.events;
  startWith(std::move(s));
  runTo(50);
  ASSERT_TRUE(log_.contains("[JRFaceCountHelper registerTimer]")) << "the meeting's images wait";
  runTo(75);
  EXPECT_TRUE(log_.contains("[SimEngine] the computer slept for 1100 s"));
  EXPECT_EQ(log_.count("-[JRFaceCountHelper startComputeFaceCount]"), c.starts);
  EXPECT_EQ(log_.count("[SimEngine] face count: computing meeting meeting-a"), 1);
  runTo(90);
  ASSERT_TRUE(hub().isEnteringOrEnteredMeeting()) << "the room is used again";
  EXPECT_EQ(log_.count("-[JRFaceCountHelper stopComputeFaceCount]"), c.stops);
  EXPECT_EQ(log_.count(c.refusal), c.refusals);
  EXPECT_EQ(log_.count("[SimEngine] face count: the computation is stopped"), c.stops > 0 ? 1 : 0);
  EXPECT_EQ(!counts().empty(), c.counted);
  if (c.counted) {
    EXPECT_EQ(counts(), (std::vector<std::pair<std::string, int32_t>>{{"meeting-a", 7}}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refusal, FaceCountRefusalsTest,
    ::testing::Values(RefusalCase{"TheSink", R"("refuseSink": 2)", "[SimEngine] face count: the result sink is refused",
                                  2, 3, 0, true},
                      RefusalCase{"TheStart", R"("refuseStart": 2)",
                                  "[SimEngine] face count: the start of a computation is refused", 2, 3, 0, true},
                      RefusalCase{"TheStop", R"("refuseStop": 1, "computeMs": 600000)",
                                  "[SimEngine] face count: the stop of the computation is refused", 1, 1, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test::face_count_refusals
