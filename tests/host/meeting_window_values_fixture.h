// The whole room in which the host's meeting window reports its values: the real hub on the simulated
// engine with the host's meeting window, on the manual clock, and a verified controller on loopback, with
// the weekly meeting set up as a test needs it.

#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "engine/sim/scenario.h"
#include "platform/appkit/screen.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/room/module/hub/controller_in_room_fixture.h"

namespace room::test {

class MeetingWindowValuesFixture : public ControllerInRoomFixture {
 protected:
  static constexpr int64_t kWeekly = 81234567890;

  void TearDown() override {
    ControllerInRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
  // The signed-in room with the weekly meeting as `meeting` (a JSON object's keys) sets it up, and the
  // scenario events `events` (a JSON list's items).
  static engine::sim::Scenario weeklyAs(const std::string& meeting, const std::string& events = "") {
    engine::sim::Scenario parsed;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario(
        R"({"meetings": [{"number": 81234567890, )" + meeting + R"(}], "events": [)" + events + "]}", parsed, &error))
        << error;
    engine::sim::Scenario s = signedInWithMeeting(kWeekly);
    if (!parsed.meetings.empty()) {
      parsed.meetings[0].topic = s.meetings[0].topic;
      s.meetings[0] = std::move(parsed.meetings[0]);
    }
    s.events = std::move(parsed.events);
    return s;
  }

  // The controller has the room join the weekly meeting; true once it runs.
  bool joinByController() {
    if (askRoom(PtEvent::PT_JOIN_MEETING,
                [](PtEvent& r) { r.mutable_joinmeeting()->set_meetingnumber("81234567890"); }) != 0) {
      return false;
    }
    return advanceUntil([&] { return hear(), window_.meeting().running() && hub().isMeetingInProgress(); },
                        std::chrono::seconds(30));
  }

  // The participant list the controller gets, or nullopt without an answer.
  std::optional<us::dova::virodizazare::MeetingParticipants> participantList() {
    forget();
    if (!controller_->send(meetingRequest(MeetingEvent::MT_LIST_PARTICIPANTS, [](MeetingEvent& r) {
          r.mutable_listmeetingparticipant()->set_usercount(20);
        }))) {
      return std::nullopt;
    }
    std::optional<us::dova::virodizazare::MeetingParticipants> list;
    advanceUntil(
        [&] {
          hear();
          for (const auto& e : heard_) {
            if (e.has_meetingresponse() && e.meetingresponse().meetingevent() == MeetingEvent::MT_LIST_PARTICIPANTS) {
              list = e.meetingresponse().listmeetingparticipant().list();
            }
          }
          return list.has_value();
        },
        std::chrono::seconds(5));
    return list;
  }
};

}  // namespace room::test
