// Automatic start and end of booked meetings on the manual clock with the simulated calendar.
#include <gtest/gtest.h>

#include "room/notifications/conference_notifications.h"
#include "tests/room/meetings/meetings_fixture.h"

namespace {

using room::test::LogCapture;
using room::test::MeetingsFixture;
using namespace std::chrono_literals;

// Account option bits 48 and 49. start() ORs them into accountOptionsB, so a test can switch
// automatic start and automatic end separately or, with 0, have neither.
constexpr uint64_t kAutoStart = uint64_t{1} << 48;
constexpr uint64_t kAutoEnd = uint64_t{1} << 49;

// Each test books events relative to the scenario's loading, calls tick() at chosen moments and
// reads the result from two places: the engine's record (what was really joined) and the host's
// journal of calls (what the room was told to show or do).
class AutoLauncherTest : public MeetingsFixture {
 protected:
  // The calendar, signed in with automatic start and end as asked; the objects made, the list read,
  // and the clock on a whole second, 1 s after the scenario was loaded (its relative times count
  // from there). The tests call the launcher's tick themselves.
  void start(std::vector<engine::sim::ScenarioCalendarEvent> events, uint64_t options = kAutoStart | kAutoEnd,
             engine::sim::Scenario s = {}) {
    s.googleCalendar = true;
    s.accountOptionsB |= options;
    s.listMs = 100;
    s.calendar = std::move(events);
    // The engine must know the booked number before it can join it, so the scenario holds a
    // meeting beside the calendar event. Its password equals the one that the log test looks for.
    s.meetings.push_back({});
    s.meetings.back().number = 81234567890;
    s.meetings.back().password = "4242";
    load(s);
    makeObjects();
    refresh();
    advance(400ms);
    launcher_->onDovaBoxLoginFinshed();
    // The timer is expected to run exactly when an option bit is set: with options 0, as in the
    // title and time limit tests, signing in starts no timer.
    EXPECT_EQ(launcher_->isTimerStarted(), options != 0);
    // The tests tick by hand.
    launcher_->unregisterSink();
  }
  // Runs one round of the launcher's timer work without waiting for the timer, so the moment of
  // each decision is set by advance() alone.
  void tick() { launcher_->onTimerFired(0); }
  // The meeting the engine is in or entering (0: none).
  static int64_t joining() {
    // The call status is asked first, so the active meeting item is read only when there is a
    // call.
    return engine().record().callStatus == 0 ? 0 : engine().GetActiveMeetingItem()->GetMeetingNumber();
  }
};

// The start window closes at ten minutes, with that limit excluded. The tick comes 1 s after
// loading: an event at -598 began 599 s ago and starts, one at -599 began 600 s ago and does not.
// An event at 2 with 0.5 s extra delay is still 0.5 s ahead and has to wait.
TEST_F(AutoLauncherTest, ABookedMeetingStartsWhenItBeganLessThanTenMinutesAgo) {
  struct Case {
    const char* name;
    int64_t startsIn;  // seconds from the scenario's loading; the tick comes 1 s after it
    double extraDelay;
    bool starts;
  } cases[] = {
      {"began 599 s ago", -598, 0, true},
      {"began 600 s ago", -599, 0, false},
      {"starts in 0.5 s", 2, 0.5, false},
      {"began 0.5 s ago", 1, 1.5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The host double is reset for each case, so a call recorded in the case before cannot satisfy
    // or spoil this one's check.
    host_ = {};
    start({event("e1", "Sync", c.startsIn, 30, 81234567890)});
    // The delay is written in fractional seconds and has to be cast to the clock's own duration
    // type.
    advance(std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(c.extraDelay)));
    tick();
    EXPECT_EQ(joining(), c.starts ? 81234567890 : 0);
    EXPECT_EQ(host_.called("storeMeetingItemStartFromCalendar 81234567890"), c.starts);
    EXPECT_EQ(status_->isEnteringMeeting(), c.starts);
    // Leaves the call, gives the engine time to finish and takes the objects down, because the
    // next case's start() loads a new scenario and makes them again. A call left open would show
    // up in the next joining().
    engine().leaveMeeting();
    advance(200ms);
    destroyObjects();
  }
}

// The event began 61 s before the first tick and is still inside the ten minute window at the
// later ticks. What keeps it from starting again is therefore the launcher's memory of having
// started it, both during the call and after it was left.
TEST_F(AutoLauncherTest, AStartedMeetingIsNeverStartedAgainWhileItLasts) {
  // Capturing begins before start(), so a password logged while the calendar is read would be
  // found too.
  LogCapture capture;
  auto e = event("e1", "Sync", -60, 30, 81234567890);
  e.password = "4242";
  start({e});
  tick();
  EXPECT_EQ(joining(), 81234567890);
  EXPECT_TRUE(usage("Start meeting", "Auto Start"));
  EXPECT_TRUE(host_.called("handleAutoStartMeetingAlert 0   0")) << "the alert is hidden";
  // The stored password is passed on and never written to the log.
  EXPECT_TRUE(capture.contains("meetingPassword = ******"));
  EXPECT_FALSE(capture.contains("4242"));
  tick();
  // Looks for a second join line after the first one; -1 means that there was just one.
  EXPECT_EQ(capture.indexOf("[SimEngine] joining meeting", capture.indexOf("[SimEngine] joining meeting") + 1), -1);
  engine().leaveMeeting();
  advance(200ms);
  // No conference window is played here, so the status object has to be told of the leave by hand.
  // Otherwise the room could still count as entering, and that alone might hold the next tick
  // back.
  status_->notifyOnConfLeave();
  tick();
  EXPECT_EQ(joining(), 0) << "left, and not started again";
}

// The event starts 29 s before loading and lasts one minute, so its end is 30 s after the first
// tick. The ticks then see 29 s left, exactly 0 s left and 2 s past the end; the last of these
// leaves the meeting.
TEST_F(AutoLauncherTest, AMeetingEndsAfterItsEndAndOnlyOnce) {
  playMeetingWindow();
  // Began 30 s ago, ends in 30 s.
  start({event("e1", "Sync", -29, 1, 81234567890)});
  tick();
  advance(1s);
  ASSERT_TRUE(status_->isMeetingInProgress());
  ASSERT_EQ(host_.windowMeetingNumber, "81234567890");
  tick();
  EXPECT_TRUE(host_.calls("leaveMeeting").empty());
  advance(29s);
  tick();
  // With 1 s and 29 s passed, the clock stands exactly on the end, and that does not yet count as
  // over.
  EXPECT_TRUE(host_.calls("leaveMeeting").empty()) << "not before its end";
  advance(2s);
  tick();
  EXPECT_EQ(host_.calls("leaveMeeting"), std::vector<std::string>{"leaveMeeting 1"});
  EXPECT_TRUE(usage("Exit Meeting", "Leave Meeting"));
  advance(1s);
  EXPECT_EQ(engine().record().callStatus, 0u);
  EXPECT_FALSE(status_->isEnteringOrEnteredMeeting());
  tick();
  // A further tick, now 3 s after the end, neither repeats the leave nor joins the booked meeting
  // again, although it began just 63 s ago.
  EXPECT_EQ(host_.calls("leaveMeeting").size(), 1u);
  EXPECT_EQ(joining(), 0);
}

// Each banner is due a little above its round minute: 608 s left shows the 10 and 63 s left shows
// the 1. The time runs 709, 708, 608, 593, 63 and 33 s.
TEST_F(AutoLauncherTest, TheEndBannersComeTenAndOneMinutesBeforeTheAutomaticEnd) {
  playMeetingWindow();
  start({event("e1", "Sync", -10, 12, 81234567890)});  // ends 709 s after the first tick
  tick();
  advance(1s);
  ASSERT_TRUE(status_->isMeetingInProgress());
  // Drops what was recorded while the meeting started, so the next check sees the ten minute
  // banner alone.
  host_.journal.clear();
  advance(100s);  // 608 s left
  tick();
  EXPECT_EQ(host_.calls("showEnding"), std::vector<std::string>{"showEndingCurrentEventTime 10 1"});
  // The banner takes itself down: the clock moves 15 s without a tick and the hide call is there.
  advance(15s);
  EXPECT_TRUE(host_.called("hideEndingCurrentEventTime"));
  advance(530s);  // 63 s left
  tick();
  EXPECT_EQ(host_.calls("showEnding").back(), "showEndingCurrentEventTime 1 1");
  advance(30s);
  tick();
  // At 33 s left the one minute banner is not repeated; the two calls are the ten minute and the
  // one minute one.
  EXPECT_EQ(host_.calls("showEnding").size(), 2u);
}

// The minutes shown are the whole minutes left plus one: 300 s gives 6, 290 s gives 5 and 49 s
// gives 1. The alert is raised once, then just its number is updated, until the last minute raises
// it anew.
TEST_F(AutoLauncherTest, WhileIdleTheCountdownToTheStartIsShown) {
  start({event("e1", "Sync", 301, 30, 81234567890)});  // 300 s after the first tick
  tick();
  // A function and not a copy, since the journal grows with each tick and is cleared before the
  // last check.
  const auto alerts = [&] { return host_.calls("handleAutoStartMeetingAlert"); };
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts().back(), "handleAutoStartMeetingAlert 1 Sync 9:05 AM 6");
  advance(10s);
  tick();
  EXPECT_EQ(alerts().size(), 1u) << "shown once; its minutes follow";
  EXPECT_EQ(host_.calls("updateAutoStartRemainingMinutes").back(), "updateAutoStartRemainingMinutes 5");
  advance(241s);  // 49 s to go
  tick();
  EXPECT_EQ(alerts().back(), "handleAutoStartMeetingAlert 1 Sync 9:05 AM 1");
  EXPECT_TRUE(launcher_->willThisMeetingBeAutoStarted("Sync"));
  EXPECT_FALSE(launcher_->willThisMeetingBeAutoStarted("Other"));
  // Switching automatic start off hides it.
  host_.journal.clear();
  // Changing the engine's options is followed by the launcher's notification, and the alert
  // disappears without another tick.
  engine().changeOptions(0, 0, 0);
  launcher_->onUserOptionUpdated();
  EXPECT_EQ(alerts(), std::vector<std::string>{"handleAutoStartMeetingAlert 0   0"});
  EXPECT_FALSE(launcher_->isAutoStartMeetingEnabled());
}

// Same 300 s as in the test before, so the same 6 minutes are expected. With a connected
// controller that supports automatic start, the room's own alert stays away and the number is
// still sent.
TEST_F(AutoLauncherTest, AControllerThatShowsItsOwnPromptOnlyGetsTheMinutes) {
  start({event("e1", "Sync", 301, 30, 81234567890)});
  host_.controllerConnected = true;
  host_.controllerSupportsAutoStart = true;
  tick();
  EXPECT_TRUE(host_.calls("handleAutoStartMeetingAlert").empty());
  EXPECT_EQ(host_.calls("updateAutoStartRemainingMinutes"),
            std::vector<std::string>{"updateAutoStartRemainingMinutes 6"});
}

// A telephone call is enough to make the room busy. The banner then ends in 0, for a coming
// meeting, where the end of the running meeting's time gives 1. At 605 s to the start it already
// says 10.
TEST_F(AutoLauncherTest, WhileBusyTheNextMeetingIsAnnouncedInTheRunningOne) {
  start({event("e1", "Sync", 606, 30, 81234567890)});  // 605 s after the first tick
  host_.sipCall = true;
  tick();
  EXPECT_EQ(host_.calls("showEnding"), std::vector<std::string>{"showEndingCurrentEventTime 10 0"});
  EXPECT_TRUE(usage("Upcoming Meeting Alert", "Alert Displayed In Meeting"));
  EXPECT_TRUE(host_.calls("handleAutoStartMeetingAlert").empty());
}

TEST_F(AutoLauncherTest, TheRoomLeavesAnotherMeetingAndStartsTheBookedOneAfterTheNextConferenceWindow) {
  start({event("e1", "Sync", -20, 30, 81234567890)});
  // Only the status flag is set, with no call in the engine, so joining() stays 0 until the
  // launcher itself joins the booked meeting.
  status_->meetingStatusIndicator().setIsMeetingInProgress(true);
  tick();
  EXPECT_EQ(host_.calls("leaveMeeting"), std::vector<std::string>{"leaveMeeting 1"});
  EXPECT_EQ(joining(), 0);
  status_->notifyOnConfLeave();
  tick();
  EXPECT_EQ(joining(), 0) << "waits for the host's next conference window";
  platform::NotificationCenter::defaultCenter().post(kNoti_ConferenceUIDidCreate);
  // The notification clears the meeting that was kept for later. The tick after it makes the
  // start, which is still allowed because the event began less than ten minutes ago.
  EXPECT_EQ(launcher_->cachedMeetingForAutoStart(), nullptr);
  tick();
  EXPECT_EQ(joining(), 81234567890);
}

// The event has meeting number 0 and carries another service's number instead. That number,
// 998877, is what the controllers are asked about, and the engine joins nothing.
TEST_F(AutoLauncherTest, AMeetingOfAnotherServiceIsHandedToTheControllers) {
  auto e = event("e1", "Partner call", -20, 30, 0);
  e.thirdPartyProvider = 2;
  e.thirdPartyNumber = 998877;
  e.thirdPartyDialNumbers = {"+15550100"};
  engine::sim::Scenario s;
  s.roomOptions = uint64_t{1} << 13;  // dialling into other services' meetings is allowed
  start({e}, kAutoStart, s);
  tick();
  EXPECT_EQ(host_.calls("notifyAskToJoinThirdPartyMeeting"),
            std::vector<std::string>{"notifyAskToJoinThirdPartyMeeting 998877"});
  EXPECT_EQ(joining(), 0);
  // Without the option nothing is handed over.
  host_ = {};
  // The old objects go before start() makes new ones. This round uses the default scenario without
  // the room option, so a missing call can be put down to the option.
  destroyObjects();
  start({e}, kAutoStart);
  tick();
  EXPECT_TRUE(host_.calls("notifyAskToJoinThirdPartyMeeting").empty());
}

// Both events began within the last ten minutes and would be due. The first is passed over for its
// title, the second because a controller has reported starting its number; that report must come
// before the tick.
TEST_F(AutoLauncherTest, InstantMeetingsAndControllerStartsAreNotStarted) {
  start({event("e1", "Instant Meeting", -20, 30, 81234567890), event("e2", "Sync", -10, 30, 85550001111)});
  launcher_->notifyStartMeetingByController("85550001111", "", "");
  tick();
  EXPECT_EQ(joining(), 0);
  EXPECT_EQ(launcher_->autoStartedMeetings().size(), 1u);
}

// Options are 0 here, so these warnings do not depend on automatic start or end. 590 s gives the
// ten minute banner and 580 s nothing more, 50 s gives the one minute banner, and 65535 s gives
// none.
TEST_F(AutoLauncherTest, ATimeLimitedMeetingWarnsOnceAtTenAndAtOneMinute) {
  start({}, 0);
  struct Step {
    int32_t seconds;
    std::vector<std::string> banners;
  };
  const std::vector<Step> steps = {{700, {}},
                                   {590, {"showEndingCurrentEventTime 10 1"}},
                                   {580, {}},
                                   {50, {"showEndingCurrentEventTime 1 1"}},
                                   {65535, {}}};
  for (const auto& step : steps) {
    host_.journal.clear();
    launcher_->showFreeMeetingAutoEndRemainTime(step.seconds);
    EXPECT_EQ(host_.calls("showEnding"), step.banners) << step.seconds;
  }
  // Leaving forgets which warnings were shown. In the next meeting 300 s brings the ten minute
  // banner again, since it covers the whole stretch between ten minutes and one.
  launcher_->notifyOnConfLeave();
  host_.journal.clear();
  launcher_->showFreeMeetingAutoEndRemainTime(300);
  EXPECT_EQ(host_.calls("showEnding"), std::vector<std::string>{"showEndingCurrentEventTime 10 1"});
}

// A public title is shown as it is. A private one becomes the creator's name, or else the part of
// the address before the @, with an apostrophe alone after a final s. If the host is to be hidden,
// or neither is known, a fixed text is used.
TEST_F(AutoLauncherTest, TheDisplayTitleFollowsPrivacyAndTheCreator) {
  start({}, 0);
  auto item = [](const std::string& summary, bool isPrivate, const std::string& name, const std::string& email) {
    GOOGCalendarEvent_s e;
    e._summary = summary;
    e._is_private = isPrivate ? 1 : 0;
    e._creator_name = name;
    e._creator_email = email;
    return JMGoogleCalendarItemAdapter::initWithCalendarItem(&e);
  };
  // Only a title that falls back to the default text is logged with the summary it passed over.
  struct Case {
    std::shared_ptr<JMGoogleCalendarItemAdapter> item;
    bool hideHost;
    std::string title;
    std::string fallbackLine;
  } cases[] = {
      {item("Board", false, "Dana", ""), false, "Board", ""},
      {item("Board", true, "Dana", ""), false, "Dana's meeting", ""},
      {item("Board", true, "James", ""), false, "James' meeting", ""},
      {item("Board", true, "", "mei.chen@example.com"), false, "mei.chen's meeting", ""},
      {item("Board", true, "Dana", ""), true, "Private Meeting", ""},
      {item("Board\nforged", true, "", ""), false, "Private Meeting", "title1=[Board\\nforged] title2=[Private Meeting]"},
      {item("", false, "", ""), false, "No Subject", "title1=[] title2=[No Subject]"},
  };
  for (const auto& c : cases) {
    // Sets the option for each case, on or off, so that the hidden host of one case does not reach
    // the next.
    engine().changeOptions(0, 0, c.hideHost ? uint64_t{1} << 36 : 0);
    // A new capture per case keeps an earlier fallback line out of this one. In the expected text
    // the summary's line break is written as a backslash and n, so a title cannot begin a log line
    // of its own.
    LogCapture capture;
    EXPECT_EQ(launcher_->getDisplayingTitleByCalendarItem(c.item.get()), c.title);
    std::string line;
    for (const std::string& text : capture.texts()) {
      // Keeps the text from title1= on, whatever the log puts in front; the line stays empty if
      // nothing was logged.
      if (text.find("title1=") != std::string::npos) line = text.substr(text.find("title1="));
    }
    EXPECT_EQ(line, c.fallbackLine) << c.title;
  }
}

}  // namespace
