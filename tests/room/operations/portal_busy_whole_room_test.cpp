// The web portal asking the room to schedule a second meeting while the first request is still on its
// way, in the whole room (the real hub on the simulated engine with the host's meeting window, on the
// manual clock): the room answers the second "busy" under the second's own ID and carries the first to
// its end, whose answer still reaches the portal under the first's ID; once the first is answered, the
// next request is taken again.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "room/operations/remote_management.h"
#include "tests/room/operations/portal_whole_room_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class PortalMeetingRequestBusyTest : public PortalWholeRoomFixture {};

TEST_F(PortalMeetingRequestBusyTest, ASecondRequestWhileTheFirstIsPendingIsAnsweredBusy) {
  const int64_t base = (nowSeconds() / 60 + 120) * 60;
  const auto schedule = [](const char* at, const char* id, const char* name, int64_t startSeconds) {
    return std::string(R"({"at": ")") + at + R"(", "type": "portalCommand", "request": {"id": ")" + id +
           R"(", "answer": true, "schedule": {"name": ")" + name + R"(", "startMs": )" +
           std::to_string(startSeconds * 1000) + R"(, "duration": 30}}})";
  };
  engine_.loadScenario(withEvents(schedule("00:10", "first", "Board review", base) + "," +
                                  schedule("00:10", "second", "Budget review", base + 3600) + "," +
                                  schedule("00:20", "third", "Hiring sync", base + 7200)));
  startRoom();
  ASSERT_TRUE(waitForAnswer("second"));
  EXPECT_EQ(answer("second")->resultCode, JRRemoteManagementHelper::kResultBusy);
  EXPECT_EQ(std::string(answer("second")->message), "JR is busy");
  ASSERT_TRUE(waitForAnswer("first"));
  EXPECT_EQ(answer("first")->resultCode, JRRemoteManagementHelper::kResultSuccess);
  // Answered, the first no longer holds the room: the third is scheduled.
  ASSERT_TRUE(waitForAnswer("third"));
  EXPECT_EQ(answer("third")->resultCode, JRRemoteManagementHelper::kResultSuccess);
}

}  // namespace
}  // namespace room::test
