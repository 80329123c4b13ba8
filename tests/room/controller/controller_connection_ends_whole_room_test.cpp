// The controller port and a controller's connection at their edges, on the whole room (the hub on
// the simulated engine with the host's meeting window): the port taken by another program when the
// room starts, which the room keeps trying and reports to its health report until it is free; a
// controller that resets its connection instead of closing it; and an empty message frame, which
// breaks the framing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "room/operations/health_report_helper.h"
#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/held_loopback_port.h"
#include "tests/support/log_capture.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files as one unit.
namespace controller_connection_ends {

using Request = pb::PTRequestProto;

class ControllerConnectionEndsTest : public WholeRoomControllerFixture {
 protected:
  void TearDown() override {
    WholeRoomControllerFixture::TearDown();
    ::unsetenv("ROOM_CONTROLLER_PORT");
  }
};

TEST_F(ControllerConnectionEndsTest, APortTakenAtStartIsTriedAgainAndReportedUntilItIsFree) {
  HeldLoopbackPort squatter(HeldLoopbackPort::kListening);
  ASSERT_NE(squatter.port(), 0);
  ASSERT_NO_FATAL_FAILURE(startRoomOnTakenPort(squatter.port()));
  ASSERT_FALSE(link().jpListener()->isListening());
  EXPECT_TRUE(link().jpListener()->isRetrying());
  EXPECT_EQ(lastHealthValueOf(JMRHealthReportHelper::kControllerPortUnavailable), 1);

  squatter.release();
  advance(JMRemoteListener::kRetryInterval);
  ASSERT_TRUE(link().jpListener()->isListening());
  EXPECT_EQ(port(), squatter.port());
  EXPECT_EQ(lastHealthValueOf(JMRHealthReportHelper::kControllerPortUnavailable), 0);
  auto touch = connectController();
  EXPECT_TRUE(verify(*touch, kRoomToken, 1));
}

TEST_F(ControllerConnectionEndsTest, AControllerThatResetsItsConnectionIsGoneAndAnotherPairs) {
  startRoom(signedInScenario());
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  ASSERT_TRUE(link().hasControllerConnected());
  LogCapture capture;
  touch->closeAbruptly();
  ASSERT_TRUE(runUntil([&] { return !link().hasControllerConnected(); }));
  EXPECT_EQ(capture.count("[JMRoomControlHelper onControllerDisconnected]"), 1);
  auto next = connectController();
  EXPECT_TRUE(verify(*next, kRoomToken, 1));
  EXPECT_TRUE(link().hasControllerConnected());
}

// A message frame of length 0 breaks the framing: the room closes the connection, and the hub hears
// the controller is gone.
TEST_F(ControllerConnectionEndsTest, AnEmptyMessageFrameClosesTheControllersConnection) {
  startRoom(signedInScenario());
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  ASSERT_TRUE(settleRoomInProcess({touch.get()}));
  touch->drain();
  LogCapture capture(logging::kDebugSeverity);
  ASSERT_TRUE(touch->sendRaw({0, 0, 0, 0, 0}));
  EXPECT_TRUE(closedByRoom(*touch));
  ASSERT_TRUE(runUntil([&] { return !link().hasControllerConnected(); }));
  EXPECT_EQ(capture.count(" parse result = "), 0);
  EXPECT_EQ(capture.count("[JMRoomControlHelper onControllerDisconnected]"), 1);
}

}  // namespace controller_connection_ends
}  // namespace room::test
