// The simulated conference's host control: the conference API's commands reach the meeting behind
// the conference (the host's meeting window in the running host, a recording meeting here), a host
// claim's verdict one service round trip later and only in the meeting it was made in, and the room
// itself is a participant with its node while it is in a meeting.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/sim/sim_conference.h"
#include "sim_engine_fixture.h"

namespace {

using engine::sim::SimConference;
using engine::test::SimEngineTest;
using namespace std::chrono_literals;

constexpr int64_t kMeeting = 123456789;

class RecordingMeeting : public engine::sim::SimConferenceMeeting {
 public:
  std::vector<std::string> calls;
  bool takesClaims = true;
  bool agrees = true;

  bool takesHostClaim() const override { return takesClaims; }
  void verifyHostKey(std::string_view key) override { calls.push_back("verify " + std::string(key)); }
  bool setWaitingRoomOnEntry(bool on) override { return note("waitingRoomOnEntry " + std::to_string(on)); }
  bool setAttendeesMayUnmute(bool allowed) override { return note("mayUnmute " + std::to_string(allowed)); }
  bool startVideoLater(uint32_t node) override { return note("videoLater " + std::to_string(node)); }
  bool canUnmuteMyVideo() const override { return true; }
  bool roomWaitsForHost() const override { return false; }
  bool roomInWaitingRoom() const override { return false; }
  std::optional<bool> participantByPhone(uint32_t) const override { return std::nullopt; }

 private:
  bool note(std::string call) {
    calls.push_back(std::move(call));
    return agrees;
  }
};

class SimHostControlTest : public SimEngineTest {
 protected:
  void SetUp() override {
    SimEngineTest::SetUp();
    load(R"({"timing": {"signInMs": 0, "joinMs": 0}})");
  }
  void TearDown() override {
    engine_.conference().setMeeting(nullptr);
    SimEngineTest::TearDown();
  }
  RecordingMeeting meeting_;
};

TEST_F(SimHostControlTest, TheRoomIsAParticipantWithItsNodeOnlyInAMeeting) {
  EXPECT_EQ(engine_.GetMySelf(), nullptr);
  joinMeeting(kMeeting);
  ASSERT_NE(engine_.GetMySelf(), nullptr);
  EXPECT_EQ(engine_.GetMySelf()->GetNodeID(), SimConference::kRoomUserId);
  EXPECT_FALSE(engine_.GetMySelf()->IsPureCallInUser());
  EXPECT_EQ(engine_.GetUserByID(SimConference::kPhoneUserId)->GetNodeID(), SimConference::kPhoneUserId);
}

TEST_F(SimHostControlTest, CommandsReachTheMeetingBehindTheConference) {
  engine_.conference().setMeeting(&meeting_);
  joinMeeting(kMeeting);
  const uint32_t me = engine_.GetMySelf()->GetNodeID();
  EXPECT_TRUE(engine_.EnableWaitingRoomOnEntry(true));
  EXPECT_TRUE(engine_.HandleConfCmd(SimConference::kCmdDisallowAttendeesUnmuteThemselves, 0));
  EXPECT_TRUE(engine_.HandleConfCmd(SimConference::kCmdAllowAttendeesUnmuteThemselves, 0));
  EXPECT_TRUE(engine_.HandleConfCmd(SimConference::kCmdVideoParticipantUnmuteLate, me));
  EXPECT_FALSE(engine_.HandleConfCmd(65, me)) << "a command the conference does not know";
  EXPECT_EQ(meeting_.calls, (std::vector<std::string>{"waitingRoomOnEntry 1", "mayUnmute 0", "mayUnmute 1",
                                                      "videoLater " + std::to_string(me)}));
  // What the meeting refuses, the conference refuses.
  meeting_.agrees = false;
  EXPECT_FALSE(engine_.EnableWaitingRoomOnEntry(false));
  EXPECT_FALSE(engine_.HandleConfCmd(SimConference::kCmdAllowAttendeesUnmuteThemselves, 0));
}

TEST_F(SimHostControlTest, AHostClaimsVerdictFollowsOneRoundTripLaterInTheSameMeeting) {
  engine_.conference().setMeeting(&meeting_);
  joinMeeting(kMeeting);
  EXPECT_FALSE(engine_.ClaimHost(Kit::CSensitiveString(""))) << "an empty key";
  EXPECT_TRUE(engine_.ClaimHost(Kit::CSensitiveString("778899")));
  EXPECT_TRUE(meeting_.calls.empty());
  run(SimConference::kHostKeyCheckMs * 1ms + 100ms);
  EXPECT_EQ(meeting_.calls, std::vector<std::string>{"verify 778899"});

  // The room leaves before the service answers: no verdict reaches the next meeting.
  meeting_.calls.clear();
  EXPECT_TRUE(engine_.ClaimHost(Kit::CSensitiveString("000000")));
  engine_.leaveMeeting();
  joinMeeting(kMeeting);
  run(SimConference::kHostKeyCheckMs * 1ms + 100ms);
  EXPECT_TRUE(meeting_.calls.empty());

  meeting_.takesClaims = false;
  EXPECT_FALSE(engine_.ClaimHost(Kit::CSensitiveString("778899")));
}

TEST_F(SimHostControlTest, WithoutAMeetingBehindTheConferenceOrOutsideAMeetingEveryCommandIsRefused) {
  auto refusesAll = [&] {
    EXPECT_FALSE(engine_.ClaimHost(Kit::CSensitiveString("778899")));
    EXPECT_FALSE(engine_.EnableWaitingRoomOnEntry(true));
    EXPECT_FALSE(engine_.HandleConfCmd(SimConference::kCmdAllowAttendeesUnmuteThemselves, 0));
    EXPECT_FALSE(engine_.HandleConfCmd(SimConference::kCmdVideoParticipantUnmuteLate, SimConference::kRoomUserId));
  };
  engine_.conference().setMeeting(&meeting_);
  refusesAll();  // no meeting in progress
  engine_.conference().setMeeting(nullptr);
  joinMeeting(kMeeting);
  refusesAll();  // no meeting behind the conference
  run(1s);
  EXPECT_TRUE(meeting_.calls.empty());
}

}  // namespace
