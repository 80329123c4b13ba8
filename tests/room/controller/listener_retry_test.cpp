// The controller port taken while the room starts (another program listens on it, say during a
// restart): the room keeps trying, logs a try once a minute, tells the health report, and listens
// as soon as the port is free, where a controller pairs.

#include <gtest/gtest.h>
#include <cstdlib>

#include "room/operations/health_report_helper.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/held_loopback_port.h"

namespace room::test {
namespace {

// Another program that listens on a loopback port (of the system's choosing).
using Squatter = HeldLoopbackPort;

class ListenerRetryTest : public ControllerLinkFixture {};

TEST_F(ListenerRetryTest, APortTakenAtSignInIsListenedOnOnceItIsFree) {
  Squatter squatter(Squatter::kListening);
  ASSERT_NE(squatter.port(), 0);
  LogCapture capture;
  ASSERT_NO_FATAL_FAILURE(startRoomOnTakenPort(squatter.port()));
  ASSERT_FALSE(link().jpListener()->isListening());
  EXPECT_TRUE(link().jpListener()->isRetrying());
  EXPECT_EQ(lastHealthValueOf(JMRHealthReportHelper::kControllerPortUnavailable), 1);
  const std::string failed =
      "cannot listen on port " + std::to_string(squatter.port()) + ", ret = 98 (the port is taken)";
  EXPECT_EQ(capture.count(failed), 1);

  // It keeps trying every few seconds, and says so once a minute.
  advance(JMRemoteListener::kRetryLogInterval - 4s);
  EXPECT_EQ(capture.count(failed), 1);
  EXPECT_EQ(capture.count("tcp_async_socket::open(), cannot listen"), 1);
  advance(JMRemoteListener::kRetryInterval);
  EXPECT_EQ(capture.count(failed), 2);
  EXPECT_EQ(capture.count("tcp_async_socket::open(), cannot listen"), 2);
  EXPECT_FALSE(link().jpListener()->isListening());

  // The port is free: the next try takes it, and a controller pairs there.
  squatter.release();
  advance(JMRemoteListener::kRetryInterval);
  ASSERT_TRUE(link().jpListener()->isListening());
  EXPECT_FALSE(link().jpListener()->isRetrying());
  EXPECT_EQ(port(), squatter.port());
  EXPECT_EQ(lastHealthValueOf(JMRHealthReportHelper::kControllerPortUnavailable), 0);
  auto touch = connectController();
  EXPECT_TRUE(verify(*touch, kRoomToken, 1));
}

// A listener that is no longer to listen (the room signed out) stops trying.
TEST_F(ListenerRetryTest, AListenerThatIsToStopStopsTrying) {
  Squatter squatter(Squatter::kListening);
  ASSERT_NE(squatter.port(), 0);
  ASSERT_NO_FATAL_FAILURE(startRoomOnTakenPort(squatter.port()));
  ASSERT_TRUE(link().jpListener()->isRetrying());
  link().stopListeningAction();
  EXPECT_FALSE(link().jpListener()->isRetrying());
  EXPECT_EQ(lastHealthValueOf(JMRHealthReportHelper::kControllerPortUnavailable), 0);
  squatter.release();
  advance(JMRemoteListener::kRetryInterval * 2);
  EXPECT_FALSE(link().jpListener()->isListening());
}

}  // namespace
}  // namespace room::test
