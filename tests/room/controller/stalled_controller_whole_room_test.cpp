// A controller that stops reading, and a stranger that announces a frame larger than a connection
// that has not verified may send, on the real link of the whole room: the first's requests wait while
// its answers do, and it is not closed for them; the second is closed at the frame's header with the
// strangers' counted refusal line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "room/controller/control_connection_sink.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/log_capture.h"
#include "tests/support/real_time_wait.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files as one unit.
namespace stalled_controller {

using MRequest = pb::MeetingRequestProto;

class StalledControllerTest : public WholeRoomControllerFixture {};

TEST_F(StalledControllerTest, AControllerThatStopsReadingIsNotClosedByItsOwnRequests) {
  startRoom(signedInScenario(), 3);
  auto stalled = connectController();
  ASSERT_TRUE(verify(*stalled, kRoomToken, 1));
  // A meeting of many people with long names: each page of the participant list is a large answer.
  meeting_ = host::test::weeklyMeeting();
  for (int32_t i = 0; i < 60; ++i) {
    meeting_.participants.push_back(
        host::test::person(1000 + i, "Participant " + std::to_string(i) + " " + std::string(180, 'n')));
  }
  window_.conferenceReady(&meeting_, meeting_.number, "Aurora");
  ASSERT_TRUE(hub().isMeetingInProgress());
  ASSERT_TRUE(settleRoomInProcess({stalled.get()}));
  stalled->drain();

  LogCapture capture;
  const auto page = meetingRequest(MRequest::MT_LIST_PARTICIPANTS, [](MRequest& r) {
    r.mutable_listmeetingparticipant()->set_startindex(0);
    r.mutable_listmeetingparticipant()->set_usercount(50);
  });
  // The controller asks page after page and reads none of the answers. The room stops taking its
  // requests while its answers wait: what it asks cannot take the room's output to it past the bound
  // at which a controller that does not read is closed (what the room sends every controller unasked
  // still can: see the connection registry's own case).
  const size_t readBefore = stalled->history().size();
  size_t asked = 0;
  bool closed = false;
  for (int round = 0; round < 40 && !closed; ++round) {
    for (int i = 0; i < 100; ++i) {
      if (!stalled->send(page)) break;
      ++asked;
    }
    closed = platform::mainQueue().runUntil([&] { return !link().hasControllerConnected(); }, 300ms);
  }
  EXPECT_FALSE(closed) << "after " << asked << " pages asked";
  EXPECT_EQ(capture.count("the controller does not read, close it"), 0);
  // It reads again: the pages it asked are answered.
  ASSERT_TRUE(platform::mainQueue().runUntil(
      [&] {
        stalled->poll();
        return stalled->history().size() >= readBefore + 100;
      },
      realTimeLimit(10s)));
  EXPECT_TRUE(link().hasControllerConnected());
}

TEST_F(StalledControllerTest, AStrangerAnnouncingAFrameLargerThanAVerifyRequestIsClosedAtItsHeader) {
  startRoom(signedInScenario());
  LogCapture capture;
  auto stranger = connectController("127.0.0.2");
  std::vector<uint8_t> large = {0, 0, 0x10, 0, 0};  // 1 MiB announced, 4 KiB of it sent
  large.resize(large.size() + 4096, 'x');
  ASSERT_TRUE(stranger->sendRaw(large));
  ASSERT_TRUE(closedByRoom(*stranger));
  EXPECT_EQ(capture.count("refuse a frame larger than " + std::to_string(JPControlConnectionSink::kMaxUnverifiedFrame) +
                          " bytes from a connection that is not verified"),
            1);
  // A controller from another address verifies meanwhile.
  auto touch = connectController("127.0.0.3");
  EXPECT_TRUE(verify(*touch, kRoomToken, 1));
}

}  // namespace stalled_controller
}  // namespace room::test
