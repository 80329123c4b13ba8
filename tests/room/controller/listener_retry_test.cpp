// The controller port taken while the room starts (another program listens on it, say during a
// restart): the room keeps trying, logs a try once a minute, tells the health report, and listens
// as soon as the port is free, where a controller pairs.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "room/operations/health_report_helper.h"
#include "tests/room/controller/controller_link_fixture.h"

namespace room::test {
namespace {

// A program that listens on a loopback port of the system's choosing.
class Squatter {
 public:
  Squatter() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd_, 4) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~Squatter() { leave(); }
  void leave() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

class ListenerRetryTest : public ControllerLinkFixture {
 protected:
  // The value of the health alert of `key` the engine received last (-1: none).
  int32_t lastHealthValueOf(int32_t key) const {
    int32_t value = -1;
    for (const auto& a : engine_.record().alerts) {
      if (a.key == key) value = a.intValue;
    }
    return value;
  }
  static int countLines(const LogCapture& capture, const std::string& part) {
    const auto texts = capture.texts();
    return static_cast<int>(
        std::count_if(texts.begin(), texts.end(), [&](const auto& t) { return t.find(part) != std::string::npos; }));
  }
};

TEST_F(ListenerRetryTest, APortTakenAtSignInIsListenedOnOnceItIsFree) {
  Squatter squatter;
  ASSERT_NE(squatter.port(), 0);
  ::setenv("ROOM_CONTROLLER_PORT", std::to_string(squatter.port()).c_str(), 1);
  LogCapture capture;
  engine_.loadScenario(signedInScenario());
  startOnScreens(1);
  ASSERT_EQ(afterInit(), 0);
  advance(3s);
  ASSERT_FALSE(link().jpListener()->isListening());
  EXPECT_TRUE(link().jpListener()->isRetrying());
  EXPECT_EQ(lastHealthValueOf(JMRHealthReportHelper::kControllerPortUnavailable), 1);
  const std::string failed =
      "cannot listen on port " + std::to_string(squatter.port()) + ", ret = 98 (the port is taken)";
  EXPECT_EQ(countLines(capture, failed), 1);

  // It keeps trying every few seconds, and says so once a minute.
  advance(JMRemoteListener::kRetryLogInterval - 4s);
  EXPECT_EQ(countLines(capture, failed), 1);
  EXPECT_EQ(countLines(capture, "tcp_async_socket::open(), cannot listen"), 1);
  advance(JMRemoteListener::kRetryInterval);
  EXPECT_EQ(countLines(capture, failed), 2);
  EXPECT_EQ(countLines(capture, "tcp_async_socket::open(), cannot listen"), 2);
  EXPECT_FALSE(link().jpListener()->isListening());

  // The port is free: the next try takes it, and a controller pairs there.
  squatter.leave();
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
  Squatter squatter;
  ASSERT_NE(squatter.port(), 0);
  ::setenv("ROOM_CONTROLLER_PORT", std::to_string(squatter.port()).c_str(), 1);
  engine_.loadScenario(signedInScenario());
  startOnScreens(1);
  ASSERT_EQ(afterInit(), 0);
  advance(3s);
  ASSERT_TRUE(link().jpListener()->isRetrying());
  link().stopListeningAction();
  EXPECT_FALSE(link().jpListener()->isRetrying());
  EXPECT_EQ(lastHealthValueOf(JMRHealthReportHelper::kControllerPortUnavailable), 0);
  squatter.leave();
  advance(JMRemoteListener::kRetryInterval * 2);
  EXPECT_FALSE(link().jpListener()->isListening());
}

}  // namespace
}  // namespace room::test
