// The automatic start's alert for bookings without a subject, in the whole room on the manual clock:
// the demo room with automatic start and end on, no controller paired, and three untitled bookings one
// after the other. Each alert names its booking by its creator's name, by the name part of the
// creator's e-mail, or as having no subject; each booking is started and ended by the room, so the
// alerts of the day pile up and the ones that are over are forgotten. The web portal then turns the
// automatic start off: with no controller to show the countdown, the room puts the television's alert
// away itself and starts nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/sim/scenario.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/whole_room_fixture.h"
#include "tests/room/meetings/auto_start_fixture.h"
#include "tests/support/log_capture.h"

namespace room::test::auto_start_titles {
namespace {

using namespace std::chrono_literals;

constexpr const char* kShown = "[JMRoomMeetingsHost handleAutoStartMeetingAlert], phase = 1, title = ";
constexpr const char* kHidden = "[JMRoomMeetingsHost handleAutoStartMeetingAlert], phase = 0";

class AutoStartTitlesTest : public AutoStartFixture {
 protected:
  static engine::sim::ScenarioCalendarEvent untitled(const char* id, int64_t number, int64_t startsInSeconds,
                                                     const char* creatorName, const char* creatorEmail) {
    engine::sim::ScenarioCalendarEvent e;
    e.eventId = id;
    e.creatorName = creatorName;
    e.creatorEmail = creatorEmail;
    e.meetingNumber = number;
    e.startsInSeconds = startsInSeconds;
    e.durationSeconds = 20;
    return e;
  }
};

TEST_F(AutoStartTitlesTest, UntitledBookingsAreNamedByTheirCreatorAndThePortalPutsTheAlertAway) {
  engine::sim::Scenario s = demoScenario();
  // No signage: the room stays idle between the bookings without starting the player.
  std::erase_if(s.webSettings, [](const auto& setting) { return setting.first.rfind("digital_signage", 0) == 0; });
  s.calendar = {untitled("by-name", 81234567800, 40, "Dana Whitfield", "dana@example.com"),
                untitled("by-mail", 81234567890, 400, "", "mei.chen@example.com"),
                untitled("nobody", 85550001111, 900, "", "")};
  s.calendar.back().password = "4242";
  portalTurnsAutoStartOff(s, 520000);
  ASSERT_NO_FATAL_FAILURE(startSignedInWithAutoStart(std::move(s)));
  JRMeetingAutoLauncher* launcher = hub().meetingAutoLauncher();

  // The first booking, in its last minute: named by its creator.
  EXPECT_EQ(count(std::string(kShown) + "Dana Whitfield"), 1u);
  runTo(100);
  EXPECT_TRUE(log_.contains("[SimEngine] joining meeting 81234567800"));
  EXPECT_FALSE(hub().isEnteringOrEnteredMeeting()) << "ended with its booking";

  // The second: named by its creator's e-mail, ten minutes and one minute before it.
  runTo(300);
  EXPECT_EQ(count(std::string(kShown) + "mei.chen"), 1u);
  runTo(480);
  EXPECT_EQ(count(std::string(kShown) + "mei.chen"), 2u);
  EXPECT_TRUE(log_.contains("[SimEngine] joining meeting 81234567890"));

  // The third, with neither: no subject.
  runTo(510);
  ASSERT_FALSE(hub().isEnteringOrEnteredMeeting());
  EXPECT_EQ(count(std::string(kShown) + "No Subject"), 1u);

  // The portal turns the automatic start off: the room itself puts its alert away.
  const size_t hidden = count(kHidden);
  runTo(525);
  EXPECT_FALSE(launcher->isAutoStartMeetingEnabled());
  EXPECT_EQ(count(kHidden), hidden + 1);
  runTo(920);
  EXPECT_FALSE(log_.contains("[SimEngine] joining meeting 85550001111"));
  EXPECT_EQ(count(std::string(kShown) + "No Subject"), 1u);
}

}  // namespace
}  // namespace room::test::auto_start_titles
