/*
 * Drives the conference helper against the simulated engine and checks what happens to the
 * connecting meeting number after each call. Joining or starting by number stores it, a join by id
 * leaves it alone, and an instant meeting or cleanup puts it back to 0. The tests read the effect
 * from the helper itself and from what recording_ kept on the engine's side.
 */
#include "room/core/adapters/conf_utils_helper.h"

#include <gtest/gtest.h>

#include "adapter_fixture.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;

class ConfUtilsTest : public room::test::AdapterTest {
 protected:
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    // This entry lets startMeeting(81234567890) succeed below, while 555, which is not added here,
    // is refused.
    s.meetings.push_back({81234567890, "Sync", "", "", "", "", std::nullopt, 10, 30});
    return s;
  }
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
  }
  JMRoomPTConfUtilsHelper utils_;
};

TEST_F(ConfUtilsTest, JoiningNumberZeroIsRefusedAndKeepsTheConnectingNumber) {
  EXPECT_TRUE(utils_.joinMeetingByNumber(123456789, "Aurora"));
  EXPECT_EQ(utils_.connectingMeetingNumber(), 123456789);
  EXPECT_FALSE(utils_.joinMeetingByNumber(0, "Aurora"));
  EXPECT_EQ(utils_.connectingMeetingNumber(), 123456789);
  EXPECT_EQ(recording_.record().lastJoinName, "Aurora");
}

TEST_F(ConfUtilsTest, AFailedStartStillKeepsItsNumber) {
  EXPECT_FALSE(utils_.startMeeting(555));
  EXPECT_EQ(utils_.connectingMeetingNumber(), 555);
  EXPECT_TRUE(utils_.startMeeting(81234567890));
  EXPECT_EQ(recording_.GetCallStatus(), 1u);
}

TEST_F(ConfUtilsTest, AnInstantMeetingSucceedsOnlyWhenTheEngineTakesItAndResetsTheNumber) {
  utils_.joinMeetingByNumber(123456789, "Aurora");
  EXPECT_FALSE(utils_.startInstanceMeeting()) << "the room is already joining";
  EXPECT_EQ(utils_.connectingMeetingNumber(), 0);
  // The room has to leave its join and time has to pass before the engine takes an instant
  // meeting.
  recording_.leaveMeeting();
  advance(100ms);
  LogCapture capture;
  EXPECT_TRUE(utils_.startInstanceMeeting());
  EXPECT_TRUE(capture.contains("[JMRoomPTConfUtilsHelper startInstanceMeeting], result:0"));
  EXPECT_EQ(recording_.groupCalls.back().second, 3);
}

TEST_F(ConfUtilsTest, JoinsByIdLeaveTheConnectingNumberAlone) {
  // The result is not checked, because the number is stored whether or not the start succeeds.
  utils_.startMeeting(7);
  EXPECT_TRUE(utils_.joinMeetingByDovaID("123456789", "Aurora", false, false, ""));
  EXPECT_EQ(utils_.connectingMeetingNumber(), 7);
  utils_.cleanup();
  EXPECT_EQ(utils_.connectingMeetingNumber(), 0);
  EXPECT_EQ(utils_.getPTConfUtil(), &utils_);
}

}  // namespace
