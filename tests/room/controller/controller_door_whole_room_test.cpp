// Strangers crowding the controller port of the whole room: more unverified connections than the
// room lets wait, a newcomer that must wait at the door for a place, one whose verify request comes
// as it connects, one that says nothing, and an address whose connection failed to verify and is held
// back. What each stranger and controller sees (answered, closed or kept), and the room's line about
// an address it holds back. (A crowd's connections past their log budget go without lines.)

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/log_capture.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files as one unit.
namespace controller_door {

using Helper = JRCConnectionsHelper;
constexpr size_t kPlaces = Helper::kMaxPendingConnections;
constexpr size_t kAll = kPlaces + Helper::kMaxWaitingNewcomers;

// A stranger's address on loopback, one of many: 127.0.<1 + i / 200>.<1 + i % 200>.
std::string strangerAddress(size_t i) {
  return "127.0." + std::to_string(1 + i / 200) + "." + std::to_string(1 + i % 200);
}

class ControllerDoorTest : public WholeRoomControllerFixture {
 protected:
  void SetUp() override {
    WholeRoomControllerFixture::SetUp();
    // A place is refused at random from half of them taken; here only a full house refuses.
    startRoomWithSteadyDoor();
  }
};

TEST_F(ControllerDoorTest, ACrowdAtTheDoorKeepsNoControllerOutAndASilentNewcomerGoesAfterItsGrace) {
  std::vector<std::unique_ptr<ControllerTestClient>> crowd;
  for (size_t i = 0; i < kAll; ++i) crowd.push_back(connectController(strangerAddress(i)));
  advance(1s);

  // One more that says nothing lets the door's oldest go, and waits at the door itself.
  auto silent = connectController("127.0.0.3");
  EXPECT_TRUE(closedByRoom(*crowd[kPlaces]));
  EXPECT_TRUE(silent->poll());

  // A controller whose verify request comes as it connects is verified, at the door's next place.
  auto controller = std::make_unique<ControllerTestClient>();
  ASSERT_TRUE(controller->connect(port(), 5s, "127.0.0.2"));
  ASSERT_TRUE(controller->sendVerify(kRoomToken, 1));
  auto answer = next(*controller);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(isVerifyAnswer(*answer));
  EXPECT_EQ(answer->ptresponse().commonres().result(), 0);
  EXPECT_TRUE(link().hasControllerConnected());
  EXPECT_TRUE(closedByRoom(*crowd[kPlaces + 1]));

  // The silent newcomer goes after its grace; nobody in a place lost it meanwhile.
  advance(Helper::kNewcomerGrace + 1s);
  EXPECT_TRUE(closedByRoom(*silent));
  for (size_t i = 0; i < kPlaces; ++i) EXPECT_TRUE(crowd[i]->poll()) << i;
  EXPECT_TRUE(controller->poll());
}

// While places run short, an address whose connection went without verifying is held back: its next
// connection is closed at once, with the room's line, while a controller at another address pairs.
// In a quiet room the same address may try again and verify.
TEST_F(ControllerDoorTest, AnAddressThatFailedToVerifyIsHeldBackWhilePlacesRunShort) {
  std::vector<std::unique_ptr<ControllerTestClient>> crowd;
  for (size_t i = 0; i < kPlaces / 2; ++i) crowd.push_back(connectController(strangerAddress(i)));
  const std::string slow = "127.0.9.9";
  auto wrong = connectController(slow);
  advance(2s);
  LogCapture capture;
  ASSERT_TRUE(wrong->sendVerify("not-the-room-token", 1));
  EXPECT_TRUE(closedByRoom(*wrong));
  EXPECT_FALSE(link().hasControllerConnected());

  auto again = connectController(slow);
  EXPECT_TRUE(closedByRoom(*again));
  EXPECT_EQ(capture.count("close the new connection: its address is held back"), 1);
  auto controller = connectController("127.0.0.2");
  EXPECT_TRUE(verify(*controller, kRoomToken, 1));

  // The crowd leaves; the address may try again at once and verifies.
  crowd.clear();
  ASSERT_TRUE(runUntil([&] { return registry()->pendingCount() == 0; }));
  auto calm = connectController(slow);
  EXPECT_TRUE(verify(*calm, kRoomToken, 2));
  EXPECT_TRUE(link().hasEventBoardConnected());
}

}  // namespace controller_door
}  // namespace room::test
