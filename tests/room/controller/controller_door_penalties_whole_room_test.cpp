// The door's book of addresses it holds back, filled by strangers at the whole room's controller port
// (the hub on the simulated engine with the host's meeting window): as many addresses as the book
// keeps each send a connection that says nothing and is let go. Once their time is up, an address
// that fails to verify next still finds room in the full book, and is held back while places run
// short, as any would in a quiet book. And the door's own random refusal of a place once half the
// places are taken.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/log_capture.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files as one unit.
namespace controller_door_penalties {

using Helper = JRCConnectionsHelper;

// Stranger i's address on loopback, apart from the addresses the other door tests use.
std::string bookAddress(size_t i) { return "127.1." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250); }

class ControllerDoorPenaltiesTest : public WholeRoomControllerFixture {
 protected:
  void SetUp() override {
    WholeRoomControllerFixture::SetUp();
    // A place is refused at random from half of them taken; here only a full house refuses.
    startRoomWithSteadyDoor();
  }
};

TEST_F(ControllerDoorPenaltiesTest, AnAddressThatFailsToVerifyFindsRoomInAFullBookWhoseTimesAreUp) {
  // Every address the book keeps sends a silent connection, a door's worth at a time; each is let go
  // after its grace at the door or its time in a place (or when the next door's worth comes), and its
  // address goes into the book.
  std::vector<std::unique_ptr<ControllerTestClient>> strangers;
  for (size_t i = 0; i < Helper::kPenaltiesTracked;) {
    strangers.clear();
    for (size_t k = 0; k < Helper::kMaxWaitingNewcomers && i < Helper::kPenaltiesTracked; ++k, ++i) {
      strangers.push_back(connectController(bookAddress(i)));
    }
    advance(Helper::kNewcomerGrace + 1s);
  }
  strangers.clear();
  advance(Helper::kPendingVerifyTimeout + 1s);
  ASSERT_EQ(registry()->pendingCount(), 0u);
  // Every address's time is up; none is old enough to be forgotten.
  advance(Helper::kMaxPenalty + 1s);

  // An address that fails to verify now is written in the full book.
  const std::string slow = "127.0.9.9";
  auto wrong = connectController(slow);
  advance(2s);
  ASSERT_TRUE(wrong->sendVerify("not-the-room-token", 1));
  EXPECT_TRUE(closedByRoom(*wrong));

  // While places run short it is held back; a controller at another address pairs.
  std::vector<std::unique_ptr<ControllerTestClient>> crowd;
  for (size_t i = 0; i < Helper::kMaxPendingConnections / 2; ++i) {
    crowd.push_back(connectController("127.2.0." + std::to_string(1 + i)));
  }
  // (The crowd came at once, past the connections logged in full; the log's budget fills again.)
  advance(6s);
  LogCapture capture;
  auto again = connectController(slow);
  EXPECT_TRUE(closedByRoom(*again));
  EXPECT_EQ(capture.count("close the new connection: its address is held back"), 1);
  // An address from the full book, whose time is up, is not.
  auto back = connectController(bookAddress(0));
  EXPECT_TRUE(verify(*back, kRoomToken, 1));
  EXPECT_TRUE(link().hasControllerConnected());
}

// The room's own draw: from half the places taken, a newcomer is refused a place at random, with a
// chance that grows to certainty at the last free place. Of 72 silent strangers, the first half of
// the places are always given; past them some strangers are sent to the door at random (all of them
// getting the remaining 32 places in 40 tries has a chance below one in a million), and those at the
// door are let go after their grace while those in places stay. A controller still pairs.
class ControllerDoorOwnDrawTest : public WholeRoomControllerFixture {};

TEST_F(ControllerDoorOwnDrawTest, PastHalfThePlacesSomeStrangersAreSentToTheDoorAtRandom) {
  startRoom(signedInScenario());
  constexpr size_t kStrangers = Helper::kMaxPendingConnections + 8;
  std::vector<std::unique_ptr<ControllerTestClient>> strangers;
  for (size_t i = 0; i < kStrangers; ++i) strangers.push_back(connectController(bookAddress(i)));
  // Those at the door go after their grace; those in places stay.
  advance(Helper::kNewcomerGrace + 1s);
  size_t placed = 0;
  for (auto& s : strangers) placed += s->poll() ? 1 : 0;
  EXPECT_EQ(registry()->pendingCount(), placed);
  EXPECT_GE(placed, Helper::kRandomRefusalStart);
  EXPECT_LT(placed, Helper::kMaxPendingConnections);

  auto controller = connectController("127.0.0.2");
  EXPECT_TRUE(verify(*controller, kRoomToken, 1));
  EXPECT_TRUE(link().hasControllerConnected());
}

}  // namespace controller_door_penalties
}  // namespace room::test
