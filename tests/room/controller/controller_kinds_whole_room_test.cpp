// The three kinds of controller at the whole room's controller port (the hub on the simulated engine
// with the host's meeting window): a touch controller, a scheduling panel and an automation
// controller, each replaced by a newcomer of its kind; an automation controller that reports itself
// online and is dropped when a touch controller comes; a connection that never verifies and one that
// is replaced while it waits. What each peer hears before the room closes it, and what the room's
// own objects learn (the hub's hooks, the automation controller's online mark, the panel's presence).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "room/daemonlink/jaapi_helper.h"
#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/log_capture.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files as one unit.
namespace controller_kinds {

using Request = pb::PTRequestProto;

class ControllerKindsTest : public WholeRoomControllerFixture {
 protected:
  void SetUp() override {
    WholeRoomControllerFixture::SetUp();
    // A place at the door is refused at random only where a test says so.
    startRoomWithSteadyDoor();
  }

  // Whether `client` heard that a peer of `type` logged in.
  static bool heardOtherDeviceLogin(const ControllerTestClient& client, int32_t type) {
    for (const auto& r : client.history()) {
      auto e = r.envelope();
      if (e && isOtherDeviceLogin(*e, type)) return true;
    }
    return false;
  }
};

struct KindCase {
  const char* name;
  int32_t type;
  const char* connectedLine;     // the hub's line when one of this kind arrives, or nullptr
  const char* disconnectedLine;  // the hub's line when one of this kind goes
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class ControllerReplacedTest : public ControllerKindsTest, public ::testing::WithParamInterface<KindCase> {};

// A newcomer of the same kind takes the place: the old peer hears of it last and is closed by the
// room; the hub sees one arrival and no departure of that kind (the place never stood empty).
TEST_P(ControllerReplacedTest, TheOldPeerHearsOfTheNewcomerAndIsClosed) {
  const KindCase& c = GetParam();
  auto old = connectController();
  ASSERT_TRUE(verify(*old, kRoomToken, c.type));
  LogCapture capture;
  auto fresh = connectController();
  ASSERT_TRUE(verify(*fresh, kRoomToken, c.type));
  ASSERT_TRUE(closedByRoom(*old));
  ASSERT_FALSE(old->history().empty());
  auto last = old->history().back().envelope();
  ASSERT_TRUE(last.has_value());
  EXPECT_TRUE(isOtherDeviceLogin(*last, c.type));
  EXPECT_EQ(old->closeSeen().noticeReason, std::optional<uint32_t>(0u));
  if (c.connectedLine) {
    EXPECT_EQ(capture.count(c.connectedLine), 1);
  }
  EXPECT_EQ(capture.count(c.disconnectedLine), 0);
  // The newcomer is served.
  ASSERT_TRUE(fresh->send(ptRequest(Request::PT_LIST_MEETING, [](Request& r) { r.mutable_listmeeting(); })));
  bool answered = false;
  for (int i = 0; i < 50 && !answered; ++i) {
    auto e = next(*fresh);
    if (!e) break;
    answered = e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
               e->ptresponse().eventtype() == Request::PT_LIST_MEETING;
  }
  EXPECT_TRUE(answered);
  // When the newcomer leaves, the hub hears the kind is gone.
  fresh->closeWithNotice(0);
  ASSERT_TRUE(runUntil([&] { return capture.contains(c.disconnectedLine); }));
  EXPECT_EQ(capture.count(c.disconnectedLine), 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, ControllerReplacedTest,
    ::testing::Values(KindCase{"touch_controller", 1, "[JMRoomControlHelper onControllerConnected]",
                               "[JMRoomControlHelper onControllerDisconnected]"},
                      KindCase{"scheduling_panel", 2, "[JMRoomControlHelper onEventBoardConnected]",
                               "[JMRoomControlHelper onEventBoardDisconnected]"},
                      KindCase{"automation_controller", 3, nullptr,
                               "[JMRoomControlHelper onAutomationControllerDisconnected]"}),
    [](const auto& info) { return std::string(info.param.name); });

// An automation controller that reports its outside client connected is online; a touch controller
// that comes takes over: the automation controller hears of it and is let go.
TEST_F(ControllerKindsTest, ATouchControllerTakesOverFromAnAutomationControllerThatReportedOnline) {
  auto automation = connectController();
  ASSERT_TRUE(verify(*automation, kRoomToken, 3));
  ASSERT_TRUE(automation->send(ptRequest(Request::PT_JAAPI_STATUS, [](Request& r) {
    r.mutable_jaapistatus()->set_isconnectedexternal(true);
    r.mutable_jaapistatus()->set_appversion("2.1");
    r.mutable_jaapistatus()->set_devicesystem("Linux");
  })));
  ASSERT_TRUE(runUntil([&] { return hub().jaapiHelper()->isAutomationControllerOnline(); }));
  ASSERT_TRUE(link().hasAutomationControllerConnected());

  LogCapture capture;
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  ASSERT_TRUE(closedByRoom(*automation));
  EXPECT_TRUE(heardOtherDeviceLogin(*automation, 1));
  EXPECT_FALSE(link().hasAutomationControllerConnected());
  EXPECT_TRUE(link().hasControllerConnected());
  EXPECT_EQ(capture.count("[JMRoomControlHelper onAutomationControllerDisconnected]"), 1);
  EXPECT_EQ(capture.count("[JMRoomControlHelper onControllerConnected]"), 1);
}

// A scheduling panel beside the touch controller: both stay, and the room counts the panel as there.
TEST_F(ControllerKindsTest, ASchedulingPanelStaysBesideTheTouchController) {
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  EXPECT_FALSE(link().hasEventBoardConnected());
  auto panel = connectController();
  ASSERT_TRUE(verify(*panel, kRoomToken, 2));
  ASSERT_TRUE(panel->sendInitConnect(ControllerTestClient::fullFeatureList()));
  ASSERT_TRUE(settleRoomInProcess({touch.get(), panel.get()}));
  EXPECT_TRUE(link().hasEventBoardConnected());
  EXPECT_TRUE(link().hasControllerConnected());
  EXPECT_TRUE(touch->poll());
  EXPECT_FALSE(heardOtherDeviceLogin(*touch, 2));
}

// A connection that never verifies is closed when its time is up, with the room's line; a newcomer
// from the same address while one waits takes its place and the first is closed.
TEST_F(ControllerKindsTest, AConnectionThatNeverVerifiesOrIsReplacedWhileWaitingIsClosed) {
  {
    LogCapture capture;
    auto idle = connectController();
    advance(JRCConnectionsHelper::kPendingVerifyTimeout - 1s);
    EXPECT_TRUE(idle->poll());
    advance(2s);
    EXPECT_TRUE(closedByRoom(*idle));
    EXPECT_EQ(capture.count("JRCConnectionsHelper, close a connection that did not verify within"), 1);
  }
  {
    auto first = connectController();
    // It has had its time to send its verify request.
    advance(JRCConnectionsHelper::kReplacedGrace);
    auto second = connectController();
    EXPECT_TRUE(closedByRoom(*first));
    EXPECT_TRUE(verify(*second, kRoomToken, 1));
    EXPECT_TRUE(link().hasControllerConnected());
  }
}

// A stranger that leaves before it verifies frees its place at once: the next connection waits alone.
TEST_F(ControllerKindsTest, AStrangerThatLeavesBeforeVerifyingFreesItsPlace) {
  auto stranger = connectController("127.0.0.3");
  ASSERT_NE(registry()->pendingConnectionOf("127.0.0.3"), nullptr);
  stranger->closeWithNotice(0);
  ASSERT_TRUE(runUntil([&] { return registry()->pendingConnectionOf("127.0.0.3") == nullptr; }));
  EXPECT_EQ(registry()->pendingConnection(), nullptr);
  auto touch = connectController();
  EXPECT_TRUE(verify(*touch, kRoomToken, 1));
}

}  // namespace controller_kinds
}  // namespace room::test
