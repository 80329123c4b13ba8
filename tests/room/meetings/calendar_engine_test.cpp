// The calendar engine on the manual clock with the simulated calendar: the 10 s tick with the
// upcoming-meeting banner, the 15-minute refresh, the reload after a calendar switch and the day's
// questions.
#include <gtest/gtest.h>

#include "room/meetings/calendar_adapter.h"
#include "room/meetings/calendar_helper.h"
#include "tests/room/meetings/meetings_fixture.h"

namespace {

using engine::sim::SimCalendar;
using room::test::LogCapture;
using room::test::MeetingsFixture;
using namespace std::chrono_literals;
using Op = SimCalendar::Operation;

// Runs the calendar engine against a simulated calendar on a manual clock and judges it by the
// host's journal, the calendar's request counts and the log. start() loads the scenario, makes the
// objects and fetches the first list; the tests then use runTo(), whose seconds count from the
// loading, to stop just before and just after a tick. Tests that loop over cases reset host_
// before each start() and call destroyObjects() at the end, so no flag or journal entry of one
// case reaches the next.
class CalendarEngineTest : public MeetingsFixture {
 protected:
  // The calendar with the events; the objects are made right after, so the engine's ticks come 1.3 s,
  // 11.3 s, ... after the scenario was loaded (its relative times count from there).
  void start(std::vector<engine::sim::ScenarioCalendarEvent> events, engine::sim::Scenario s = {}) {
    // These three fields are set over whatever the passed scenario holds; its other fields, such
    // as options, events or check-in, are kept.
    s.googleCalendar = true;
    s.calendar = std::move(events);
    s.listMs = 100;
    load(s);
    makeObjects();
    refresh();
  }
};

TEST_F(CalendarEngineTest, TheBannerShowsTenAndOneMinutesAheadWhileTheRoomIsBusy) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string summary;
    bool banner;
  } cases[] = {
      {"in a SIP call", [this] { host_.sipCall = true; }, "Sync", true},
      {"AirPlay", [this] { host_.airPlay = true; }, "Sync", true},
      {"iPhone instructions", [this] { host_.shareInstruction = 2; }, "Sync", true},
      {"laptop instructions", [this] { host_.shareInstruction = 1; }, "Sync", false},
      {"in another meeting", [this] { status_->meetingStatusIndicator().setIsMeetingInProgress(true); }, "Sync", true},
      {"in this very meeting",
       [this] {
         status_->meetingStatusIndicator().setIsMeetingInProgress(true);
         // The event's own number, which is the one difference from the case before: the banner
         // would announce the meeting the room already sits in.
         host_.windowMeetingNumber = "81234567890";
       },
       "Sync", false},
      {"idle", [] {}, "Sync", false},
      {"an instant meeting", [this] { host_.sipCall = true; }, "Instant Meeting", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_ = {};
    // Start 606 s after loading: the first tick (1.3 s) sees 604.7 s to go, the 55th (541.3 s) 64.7 s.
    start({event("e1", c.summary, 606, 30, 81234567890)});
    // The state is arranged after start() but ahead of the tick at 1.3 s, so the first tick
    // already meets it.
    c.arrange();
    runTo(1.5);
    const auto banners = [&] { return host_.calls("showUpcomingMeetingTime"); };
    EXPECT_EQ(banners(),
              c.banner ? std::vector<std::string>{"showUpcomingMeetingTime 10"} : std::vector<std::string>{});
    runTo(16.5);
    EXPECT_EQ(host_.called("hideUpcomingMeetingTime"), c.banner) << "shown for 15 s";
    // The 54th tick, at 531.3 s, still has 74.7 s to go, too early for the one-minute banner.
    runTo(541);
    EXPECT_EQ(banners().size(), c.banner ? 1u : 0u) << "nothing between the windows";
    runTo(541.5);
    EXPECT_EQ(banners(), c.banner
                             ? (std::vector<std::string>{"showUpcomingMeetingTime 10", "showUpcomingMeetingTime 1"})
                             : std::vector<std::string>{});
    // Runs past the meeting's start at 606 s: the ticks after the 55th, the next with 54.7 s to
    // go, must not repeat the banner.
    runTo(620);
    EXPECT_EQ(banners().size(), c.banner ? 2u : 0u);
    destroyObjects();
  }
}

// Whole seconds from 600 to 609 count as ten minutes ahead. That span is as wide as the 10 s
// between ticks, so one tick falls into it, and the banner is neither missed nor shown twice.
TEST_F(CalendarEngineTest, TheBannerUsesTheWholeSecondsToGo) {
  // The first tick comes 1.3 s after loading: 609.7 s to go reads 609 and shows the banner, 610.7 s
  // does not; 599.7 s reads 599 and does not, 600.7 s does.
  struct Case {
    int64_t startsIn;
    bool banner;
  } cases[] = {{611, true}, {612, false}, {601, false}, {602, true}};
  for (const auto& c : cases) {
    host_ = {};
    // An idle room shows no banner at all, so without the call the cases that expect one would
    // fail.
    host_.sipCall = true;
    start({event("e1", "Sync", c.startsIn, 30)});
    runTo(1.5);
    EXPECT_EQ(host_.called("showUpcomingMeetingTime 10"), c.banner) << c.startsIn;
    destroyObjects();
  }
}

TEST_F(CalendarEngineTest, TheBannerIsLeftToTheAutomaticStartAndToTheWebOption) {
  struct Case {
    const char* name;
    // The option words are 64 bits wide; the casts in the table matter because shifting a plain
    // int by 39 or 48 is undefined.
    uint64_t optionsA;
    uint64_t optionsB;
  } cases[] = {
      {"automatic start on", 0, uint64_t{1} << 48},
      {"upcoming alerts disabled", uint64_t{1} << 39, 0},
  };
  for (const auto& c : cases) {
    host_ = {};
    engine::sim::Scenario s;
    s.accountOptionsA = c.optionsA;
    s.accountOptionsB = c.optionsB;
    start({event("e1", "Sync", 606, 30, 81234567890)}, s);
    // The launcher is told of the options before the first tick, which is the one that would show
    // the banner at 604.7 s to go.
    launcher_->onUserOptionUpdated();
    host_.sipCall = true;
    runTo(1.5);
    EXPECT_FALSE(host_.called("showUpcomingMeetingTime 10")) << c.name;
    destroyObjects();
  }
}

TEST_F(CalendarEngineTest, TheListIsRefreshedEveryFifteenMinutes) {
  start({event("e1", "Sync", 3600, 30)});
  // Taken after start(), so the first list's request is already counted and only later ones show
  // as a difference.
  const int32_t before = calendar().requests(Op::List);
  runTo(890);  // the 89th tick at 881.3 s
  EXPECT_EQ(calendar().requests(Op::List), before);
  runTo(892);  // the 90th at 891.3 s
  EXPECT_EQ(calendar().requests(Op::List), before + 1);
  // One notice comes from the list fetched in start(), the other from the periodic refresh.
  EXPECT_EQ(host_.calls("notifyListMeeting"), (std::vector<std::string>{"notifyListMeeting 1", "notifyListMeeting 1"}));
  // Ninety ticks further on, the 180th comes at 1791.3 s and refreshes again.
  runTo(1792);
  EXPECT_EQ(calendar().requests(Op::List), before + 2);
}

TEST_F(CalendarEngineTest, ARefreshPushedFromTheWebPortalPutsOffThePeriodicOne) {
  start({event("e1", "Sync", 3600, 30)});
  const int32_t before = calendar().requests(Op::List);
  runTo(500);
  // This only records a time; it sends no list request itself, as the unchanged count at 892 s
  // shows.
  facade_->setLastTimePageEventRefreshCalendarList(static_cast<double>(nowSeconds()));
  runTo(892);
  EXPECT_EQ(calendar().requests(Op::List), before) << "the portal's refresh came after the last decision";
  // The 90th tick skipped its turn and the next decision came a full period later, at the 180th
  // tick (1791.3 s), not 15 minutes after the portal's refresh at 500 s.
  runTo(1792);
  EXPECT_EQ(calendar().requests(Op::List), before + 1);
}

TEST_F(CalendarEngineTest, ACalendarSwitchReloadsTheListFromTheNewCalendar) {
  engine::sim::Scenario s;
  engine::sim::ScenarioEvent change;
  change.atMs = 2000;
  change.type = "calendarSwitch";
  change.text = "exchange";
  s.events.push_back(change);
  start({event("e1", "Sync", 3600, 30), event("e2", "Review", 7200, 30)}, s);
  ASSERT_TRUE(calendarEngine().calenderList().has_value());
  ASSERT_EQ(calendarEngine().calenderList()->size(), 2u);
  // The host must already report the other calendar when the event fires at 2 s, because the
  // engine then makes its new calendar by the host's answer.
  host_.googleCalendar = false;
  host_.outlookCalendar = true;
  // Drops the notice from start(), so the exact comparison below sees only what the switch caused.
  host_.journal.clear();
  LogCapture capture;
  runTo(3);
  EXPECT_TRUE(capture.contains("[JMCalendarEngine onCalendarAccountSwitch]"));
  EXPECT_TRUE(capture.contains("JMDovaCalendarType::newCalendarType(), type = 3"));
  EXPECT_EQ(host_.calls(), (std::vector<std::string>{"notifyListMeeting 1", "updateMeetingList"}));
  ASSERT_TRUE(calendarEngine().calenderList().has_value());
  EXPECT_EQ(calendarEngine().calenderList()->size(), 2u) << "the Exchange calendar's events";
  // Later refreshes go to the Exchange calendar.
  EXPECT_TRUE(
      facade_->preSchedulerHelper()->calendarAdapter()->calendarWrapper()->calendarHelper()->refreshMeetingList());
  EXPECT_EQ(calendar().kind(), SimCalendar::Kind::Exchange);
}

TEST_F(CalendarEngineTest, TheDaysQuestionsFollowTheListOrderAndTheRoomsDay) {
  // Zone and time are set before start(), since the events' times are relative to the moment of
  // loading.
  clock().setTimeZone("Europe/Berlin");
  // 10:00 in Berlin.
  clock().setWallNow(platform::wallTimeFromSeconds(1767603600));
  start({event("past", "Earlier", -3600, 30), event("now", "Running", -600, 30, 81234567890),
         event("next", "Next", 1200, 30, 85550001111), event("later", "Later", 2400, 30),
         event("tomorrow", "Tomorrow", 86400, 30)});
  auto& e = calendarEngine();
  ASSERT_NE(e.getCurrentMeetingItem(), nullptr);
  EXPECT_EQ(e.getCurrentMeetingItem()->getSummary(), "Running");
  ASSERT_NE(e.getTodaysNextMeetingItem(), nullptr);
  EXPECT_EQ(e.getTodaysNextMeetingItem()->getSummary(), "Next");
  // Tomorrow's meeting is left out; the one that ended at 09:30 still counts as today's and drops
  // out only in the next question.
  EXPECT_EQ(e.getTodayMeetings().size(), 4u);
  EXPECT_EQ(e.getTodayMeetingsNotFinishedYet().size(), 3u);
  // The next meeting is just under 20 minutes away, so it falls within 30 minutes but not within
  // 19. The running meeting does not count, or the second answer would be false as well.
  EXPECT_FALSE(e.hasNoMeetingInUpcomingMinutes(30));
  EXPECT_TRUE(e.hasNoMeetingInUpcomingMinutes(19));
  const auto next = e.getTodaysNextMeetingItem();
  EXPECT_EQ(e.getCalendarItemWithMeetingNumber("85550001111", next->getStartDate(), next->getEndDate()), next);
  // The number alone is not enough: with the end passed as the start, nothing matches.
  EXPECT_EQ(e.getCalendarItemWithMeetingNumber("85550001111", next->getEndDate(), next->getEndDate()), nullptr);
  EXPECT_EQ(e.getCalendarItemWithMeetingName("Next", "", next->getStartDate(), next->getEndDate()), next);
  EXPECT_EQ(e.getCalendarItemWithMeetingName("Next", "1", next->getStartDate(), next->getEndDate()), nullptr);
  // An empty name finds nothing, even with matching times.
  EXPECT_EQ(e.getCalendarItemWithMeetingName("", "", next->getStartDate(), next->getEndDate()), nullptr);
  e.onLogoutFinished();
  // Logging out leaves no list at all rather than an empty one, and the questions below must
  // answer without it.
  EXPECT_FALSE(e.calenderList().has_value());
  EXPECT_TRUE(e.hasTodayNoMeetings());
  EXPECT_EQ(e.getTodaysNextMeetingItem(), nullptr);
  EXPECT_TRUE(e.hasNoMeetingInUpcomingMinutes(1000));
}

TEST_F(CalendarEngineTest, AChangedListShowsTheCheckInReminderWhenItFallsDue) {
  engine::sim::Scenario s;
  s.checkIn = engine::sim::ScenarioCheckIn{};
  // With the start 570 s in the past, 600 s leaves 30 s until release when the scenario is loaded.
  s.checkIn->releaseTime = 600;
  // Started 570 s ago: 30 s before the release time.
  start({event("e1", "Sync", -570, 30)}, s);
  EXPECT_EQ(host_.calls("showCheckInAlert"), std::vector<std::string>{"showCheckInAlert"});
  advance(28s);
  EXPECT_FALSE(host_.called("hideCheckInAlert"));
  // start() itself used between one and two of the 30 seconds, so release falls between 28 and 29
  // s after it.
  advance(1s);
  EXPECT_TRUE(host_.called("hideCheckInAlert"));
  // The same list again shows nothing.
  host_.journal.clear();
  refresh();
  EXPECT_TRUE(host_.calls("showCheckInAlert").empty());
}

}  // namespace
