#pragma once

// The whole room in process with the host's meeting window following the engine's conference: the
// real hub on the simulated engine and a controller link on loopback, on the manual clock.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "host/meeting_window.h"
#include "room/meetings/meeting_status_helper.h"
#include "tests/room/controller/controller_link_fixture.h"

namespace room::test {

class MeetingWindowRoomFixture : public ControllerLinkFixture {
 protected:
  void SetUp() override {
    ControllerLinkFixture::SetUp();
    window_.follow(engine_);
    window_.registerWithBridge();
  }
  void TearDown() override {
    window_.unregisterFromBridge();
    ControllerLinkFixture::TearDown();
  }

  // A verified controller on the started room, and the room in the weekly meeting (4242) through the
  // engine, its conference running in the window.
  std::unique_ptr<ControllerTestClient> verifiedInWeeklyMeeting() {
    auto touch = connectController();
    EXPECT_TRUE(verify(*touch, kRoomToken, 1));
    EXPECT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(4242, "pw-4242"));
    advance(std::chrono::seconds(10));
    EXPECT_TRUE(window_.meeting().running());
    return touch;
  }

  host::MeetingWindow window_;
};

}  // namespace room::test
