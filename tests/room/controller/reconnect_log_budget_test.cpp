// A controller that connects, verifies and closes over and over, on real loopback sockets with the
// room in process: past the first connections of its address in a minute, its connections still
// verify but write no lines below WARNING, and one line a second counts them; a controller at
// another address is logged in full meanwhile, within the listener's budget over every address.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/room/controller/controller_link_fixture.h"

namespace room::test {
namespace {

class ReconnectLogBudgetTest : public ControllerLinkFixture {
 protected:
  static int countLines(const LogCapture& capture, const std::string& part) {
    const auto texts = capture.texts();
    return static_cast<int>(
        std::count_if(texts.begin(), texts.end(), [&](const auto& t) { return t.find(part) != std::string::npos; }));
  }
  // One connect, verify and close of a scheduling panel at `address`; true when it verified.
  bool cycle(const std::string& address) {
    if (!registry()) return false;  // the room is not listening: nothing to connect to
    bool verified = false;
    {
      auto panel = connectController(address);
      verified = verify(*panel, kRoomToken, 2);
    }
    runUntil([&] { return !registry()->pendingConnection() && !registry()->hasEventBoardConnected(); });
    return verified;
  }
};

TEST_F(ReconnectLogBudgetTest, ATightReconnectLoopIsCountedNotLogged) {
  startRoom(signedInScenario());
  LogCapture capture;
  constexpr int kLogged = 10;  // a peer address's connections logged in full in a minute
  constexpr int kCycles = kLogged + 5;
  int verified = 0;
  for (int i = 0; i < kCycles; ++i) verified += cycle("127.0.0.2") ? 1 : 0;
  EXPECT_EQ(verified, kCycles);
  const std::string connectLine = "JPControlServerSink::on_connect(), reason = 0";
  const std::string verifyLine = "parsePTRequestProtoVerifyConnect(), udid";
  EXPECT_EQ(countLines(capture, connectLine), kLogged);
  EXPECT_EQ(countLines(capture, verifyLine), kLogged);
  EXPECT_EQ(countLines(capture, "JPControlConnectionSink::on_close()"), kLogged);

  EXPECT_EQ(countLines(capture, "not logged"), 0);
  advance(1s);
  EXPECT_EQ(countLines(capture, "JPControlServerSink::on_connect(), 5 more connections from 127.0.0.2 not logged"), 1);

  // Another address is logged in full meanwhile, as the listener's budget over every address allows
  // (its burst went to the loop; a second later it has room again).
  ASSERT_TRUE(cycle("127.0.0.1"));
  EXPECT_EQ(countLines(capture, connectLine), kLogged + 1);
  EXPECT_EQ(countLines(capture, verifyLine), kLogged + 1);

  // A minute later the address is logged in full again.
  advance(60s);
  ASSERT_TRUE(cycle("127.0.0.2"));
  EXPECT_EQ(countLines(capture, connectLine), kLogged + 2);
}

}  // namespace
}  // namespace room::test
