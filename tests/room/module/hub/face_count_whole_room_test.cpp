// Face counting in the whole room: the real hub on the simulated engine with the host's meeting window,
// on the manual clock. With the portal's face-count option on, the room captures images of a meeting
// it joins (a portalCommand join, then leave); once the room has stood idle for 18 minutes (the
// computer sleeps that long: a systemSleep event, whose time the test lets pass on the process clock
// as the host does) it has the engine count the faces and hands the count to the portal with the
// meeting's id. With the option off nothing is captured or counted.
//
// The room counts faces only with more than a fifth of its home folder's file system free, so the
// test keeps the home folder in memory (/dev/shm) and skips where that is not possible.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/api/engine_records.h"
#include "engine/sim/scenario.h"
#include "room/module/whole_room_fixture.h"
#include "tests/room/module/hub/face_count_fixture.h"

namespace room::test::face_count {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t kFaceCountOption = uint64_t{1} << 27;  // of the room's option word

struct FaceCountCase {
  const char* name;
  bool optionOn;
  std::optional<int32_t> counted;  // the count the portal gets
};
void PrintTo(const FaceCountCase& c, std::ostream* os) { *os << c.name; }

class FaceCountWholeRoomTest : public FaceCountHomeFixture, public ::testing::WithParamInterface<FaceCountCase> {
 protected:
  std::optional<int32_t> countHanded() const {
    for (const auto& infos : engine_.record().roomInfos) {
      for (const auto& count : infos.peopleCounts) return count.count;
    }
    return std::nullopt;
  }
  std::string countedMeetingId() const {
    for (const auto& infos : engine_.record().roomInfos) {
      for (const auto& count : infos.peopleCounts) return count.meetingId.c_str();
    }
    return "";
  }
};

TEST_P(FaceCountWholeRoomTest, TheFacesOfAMeetingAreCountedOnceTheRoomStandsIdle) {
  const FaceCountCase& c = GetParam();
  LogCapture log;
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      {"at": "00:05", "type": "portalCommand", "request": {"id": "j", "join": {"meetingNumber": 81234567890}}},
      {"at": "00:40", "type": "portalCommand", "request": {"id": "l", "leaveMeeting": {}}},
      {"at": "01:00", "type": "systemSleep", "seconds": 1100}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  if (c.optionOn) s.roomOptions |= kFaceCountOption;
  s.faceCount.supported = true;
  s.faceCount.faces = {4, 6};
  s.faceCount.computeMs = 5000;
  s.events = parsed.events;
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return engine_.record().activeMeetingNumber == 81234567890; }, 30s));
  ASSERT_TRUE(advanceUntil([&] { return !hub().isEnteringOrEnteredMeeting(); }, 60s)) << "the portal's leave";
  EXPECT_FALSE(countHanded()) << "nothing is counted while the room is in use";
  ASSERT_TRUE(advanceUntil([&] { return log.contains("[SimEngine] the computer slept for 1100 s"); }, 30s));
  EXPECT_FALSE(countHanded()) << "nor in the 20 s after it";

  advance(15s);
  EXPECT_EQ(countHanded(), c.counted);
  if (c.counted) {
    EXPECT_FALSE(countedMeetingId().empty());
    EXPECT_TRUE(log.contains("[JRFaceCountHelper unRegisterTimer]")) << "no images are left to count";
  }
}

INSTANTIATE_TEST_SUITE_P(Option, FaceCountWholeRoomTest,
                         ::testing::Values(FaceCountCase{"On", true, 4}, FaceCountCase{"Off", false, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test::face_count
