// The schedule window and the scheduling helper against the simulated engine, in the room module as
// the host runs it: the new meeting's defaults, scheduling and editing through the engine, what
// follows success, the error texts, the alternative hosts, the controls' rules, the room's edit
// request reaching the window, and what the window draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "platform/appkit/pasteboard.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/util/time_texts.h"
#include "room/module/app_objects/room_shell_host.h"
#include "room/module/loader.h"
#include "room/shell/edit_pmi_window_controller.h"
#include "room/shell/meeting_list_helper.h"
#include "room/shell/meeting_schedule_helper.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/main_window_controller.h"
#include "room/shell/schedule_window_controller.h"
#include "support/fake_shell_host.h"
#include "support/recording_desktop_workspace.h"
#include "tests/room/shell/scenario_meeting.h"

namespace {

using namespace std::chrono_literals;
using appkit::Rect;
using Option = JPScheduleWindowController::CalendarOption;
using Names = std::vector<std::string>;

// Drives the schedule window from its opening to the engine's answer and compares what the window
// shows with what the simulated engine holds. The fixture builds a scenario of three meetings,
// sets the wall clock, binds the module and signs in; the window under test is made on first use.
// A request goes out on a button click and its answer arrives when the test advances the clock, so
// a test looks at the loading page before that step and at the result after it. Stored user
// defaults carry the calendar choice from one scheduling to the next. Plain rule tests call static
// functions without the fixture.
constexpr int64_t kWeekly = 111222333;
constexpr int64_t kLong = 444555666;
constexpr int64_t kPersonal = 5551234567;

// 2026-03-02 10:37:20 UTC.
const platform::WallTime kMorning = platform::wallTimeFromSeconds(1772447840);

// The base for tests that need a signed-in room. Its subclasses change only the two switches
// withHosts_ and scheduleResult_, which scenario() reads, so the switches have to be set by the
// time the engine is built from the scenario.
class ScheduleWindowTest : public room::test::AdapterTest {
 protected:
  // Extends the base scenario instead of replacing it, so the account and its name stay those of
  // the other adapter tests. The list is assigned, not appended to: it holds exactly these three
  // meetings before a test schedules another.
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    // The same number is given to the third meeting below. That match makes it the room's personal
    // meeting, which is edited in a separate window.
    s.roomMeetingId = kPersonal;
    s.scheduleResult = scheduleResult_;
    if (withHosts_) {
      s.alternativeHosts = {{"alt-1", "Ann", "Lee", "ann@example.com"}, {"alt-2", "", "", "ops@example.com"}};
    }
    engine::sim::ScenarioMeeting weekly = room::test::meetingInAnHour(kWeekly, "Weekly sync");
    // 95 minutes does not fit the duration lists: it is 1 hour and 35 minutes, and 35 lies between
    // the steps 30 and 45. The editing test needs such a remainder to see the cut down to 30.
    weekly.durationMinutes = 95;
    engine::sim::ScenarioMeeting longOne = room::test::meetingInAnHour(kLong, "Offsite");
    // 14 hours lies beyond the last entry of the hour list, 12, so no item stands for it.
    longOne.durationMinutes = 14 * 60;
    s.meetings = {weekly, longOne, room::test::meetingInAnHour(kPersonal, "Personal room")};
    return s;
  }
  // The wall clock is set before bind and signIn, so the module reads 10:37:20 from the start. The
  // expected start times in the tests are worked out from that moment.
  void SetUp() override {
    AdapterTest::SetUp();
    clock().setWallNow(kMorning);
    bind();
    signIn();
  }
  // The window goes first, while the module and the engine that the base takes down still exist.
  // The screen frames are shared by the process, and one test replaces them, so they are put back
  // here for the tests that follow.
  void TearDown() override {
    window_.reset();
    appkit::Screen::resetToDefault();
    AdapterTest::TearDown();
  }
  // Makes the controller on first use and returns the same one afterwards. It neither loads nor
  // shows the window, which the personal meeting test relies on when it checks that nothing was
  // loaded.
  JPScheduleWindowController& window() {
    if (!window_) window_ = std::make_unique<JPScheduleWindowController>(host_, desktop_);
    return *window_;
  }
  // Fills in the defaults of a new meeting first and shows the window second. Called again after
  // window_ was reset, it works on a fresh controller.
  JPScheduleWindowController& newMeeting() {
    window().scheduleDovaMeeting();
    window().showWindow();
    return window();
  }
  std::shared_ptr<JPMeetingItemAdapter> item(int64_t number) {
    return JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingItemByNO(number);
  }
  // The meeting the simulated service scheduled last.
  std::shared_ptr<JPMeetingItemAdapter> lastScheduled() {
    // Relies on the engine adding a new meeting at the end of its list, so the index is the count
    // minus one: with the three scenario meetings and one new one it is 3.
    JPMeetingHelperAdapter* meetings = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    return meetings->getMeetingItemByIndex(meetings->getMeetingCount() - 1);
  }
  // Sets the text and then calls the change callback by hand, since no keystroke is there to
  // trigger it. The enabled state of the buttons and the length limits are checked after this pair
  // of calls.
  static void type(JPKeyupTextField& field, const std::string& text) {
    field.setText(text);
    field.textDidChange();
  }

  bool withHosts_ = false;
  // Zero lets the request succeed; another value is the error the engine answers with.
  int32_t scheduleResult_ = 0;
  room::test::FakeShellHost host_;
  room::test::TempFolder files_{"schedule-window"};
  // Takes its folder from files_, so it has to be declared after it: members are initialised in
  // the order of their declaration.
  room::test::RecordingDesktopWorkspace desktop_{files_.root()};
  // Declared last and therefore destroyed first, before the host and the workspace it was
  // constructed with, even where TearDown did not reset it.
  std::unique_ptr<JPScheduleWindowController> window_;
};

class AlternativeHostsScheduleTest : public ScheduleWindowTest {
 protected:
  // The switch is set in the constructor because googletest finishes constructing the fixture
  // before it calls SetUp. Set in a test body it would come after the sign-in and change nothing.
  AlternativeHostsScheduleTest() { withHosts_ = true; }
};

class TimingOutScheduleTest : public ScheduleWindowTest {
 protected:
  // With this result the engine answers the request with the time-out error and adds no meeting.
  TimingOutScheduleTest() { scheduleResult_ = 5003; }
};

TEST_F(ScheduleWindowTest, ANewMeetingStartsAtTheNextFullHourForAnHour) {
  // The clock is manual and stands still here, so the moment read before the window opens can be
  // compared exactly with the earliest date the window sets.
  const platform::WallTime now = clock().wallNow();
  JPScheduleWindowController& w = newMeeting();
  // From 10:37:20 the next full hour is 22 minutes and 40 seconds away: 1772447840 + 1360 =
  // 1772449200.
  EXPECT_EQ(w.startDatePicker().dateValue(), platform::wallTimeFromSeconds(1772449200)) << "11:00:00";
  EXPECT_EQ(w.startDatePicker().minDate(), now) << "the earliest date is now";
  EXPECT_EQ(w.durationHours().itemTitles(),
            (Names{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
  EXPECT_EQ(w.durationHours().titleOfSelectedItem(), "1");
  EXPECT_EQ(w.durationMinutes().itemTitles(), (Names{"0", "15", "30", "45"}));
  EXPECT_EQ(w.durationMinutes().titleOfSelectedItem(), "0");
  EXPECT_EQ(w.timeZonePopUp().titleOfSelectedItem(), "UTC");
  // A lower bound rather than a count, because the number of time zones depends on the zone data
  // in use.
  EXPECT_GT(w.timeZonePopUp().itemTitles().size(), 100u);
  EXPECT_EQ(w.topicField().text(), "Demo Room's Meeting") << "from the account's name";
  EXPECT_EQ(w.startOptionMatrix().selectedRow(), 1) << "no stored meeting type: a video meeting";
  EXPECT_EQ(w.selectedOption(), Option::ICal) << "no stored calendar and no Google sign-in";
  EXPECT_EQ(w.meetingNumberForEdit(), 0);
  EXPECT_TRUE(w.isDatePickerInitialized());
  EXPECT_EQ(w.selectedPage(), "main");
  EXPECT_TRUE(w.scheduleButton().isEnabled());
  EXPECT_FALSE(w.isScheduleForEnabled()) << "the account has no alternative hosts";
  EXPECT_TRUE(w.scheduleForBox().isHidden());
}

// Zones with a half-hour offset show why the rounding has to happen in local time. Rounded up in
// UTC the result would be 11:00 UTC, which is 16:30 in Kolkata and no full hour there.
TEST(ScheduleRules, TheNextFullHourCountsTheZonesMinutes) {
  // 10:37:20 UTC is 16:07:20 in Kolkata: its next full hour is 17:00, 11:30 UTC.
  EXPECT_EQ(room::util::startOfNextHour(kMorning, "Asia/Kolkata"), platform::wallTimeFromSeconds(1772451000));
  EXPECT_EQ(room::util::startOfNextHour(platform::wallTimeFromSeconds(1772449200), "UTC"),
            platform::wallTimeFromSeconds(1772452800))
      << "a full hour moves on to the next one";
}

// A name ending in s, in either case, takes the apostrophe alone, and others take an apostrophe
// and an s. An empty name has no last letter to look at and gets a title without a name.
TEST(ScheduleRules, TheDefaultTopicFollowsTheNamesLastLetter) {
  struct Case {
    const char* name;
    const char* title;
  };
  for (const Case& c : {Case{"Chris", "Chris' Meeting"}, Case{"JAMES", "JAMES' Meeting"},
                        Case{"Ann", "Ann's Meeting"}, Case{"", "My Meeting"}}) {
    EXPECT_EQ(JMMeetingScheduleHelper::meetingTitleForName(c.name), c.title) << c.name;
  }
}

TEST(ScheduleRules, ResultAndErrorTexts) {
  EXPECT_EQ(JPScheduleWindowController::resultTitle(true, true), "Your recurring meetings are updated.");
  EXPECT_EQ(JPScheduleWindowController::resultTitle(true, false), "Your meeting is updated.");
  EXPECT_EQ(JPScheduleWindowController::resultTitle(false, true), "Your recurring meetings are scheduled.");
  EXPECT_EQ(JPScheduleWindowController::resultTitle(false, false), "Your meeting is scheduled.");
  // Two kinds of text are compared. An ordinary code is written into a general message, so the
  // digit must appear and the placeholder must be gone; 5003 has its own wording and does not show
  // the number.
  const std::string timeout = JPScheduleWindowController::errorText(5003);
  const std::string one = JPScheduleWindowController::errorText(1);
  EXPECT_NE(timeout, one);
  EXPECT_NE(one.find("1"), std::string::npos) << one;
  EXPECT_EQ(one.find("%d"), std::string::npos) << one;
  EXPECT_EQ(timeout.find("5003"), std::string::npos) << "the time-out has a text of its own";
}

// The Google sign-in counts only while nothing is stored: a stored \"ical\" wins over it. A stored
// name outside the three known ones selects no option instead of falling back to a default.
TEST(ScheduleRules, TheStoredCalendarTypeSelectsTheOption) {
  struct Case {
    const char* stored;
    bool google;
    Option option;
  };
  for (const Case& c : {Case{"", false, Option::ICal}, Case{"", true, Option::Google}, Case{"ical", true, Option::ICal},
                        Case{"google", false, Option::Google}, Case{"other", false, Option::Url},
                        Case{"outlook", false, Option::None}}) {
    EXPECT_EQ(JPScheduleWindowController::optionForStoredCalendarType(c.stored, c.google), c.option)
        << "\"" << c.stored << "\" google " << c.google;
  }
}

TEST_F(ScheduleWindowTest, ScheduledMeetingCarriesTheWindowsFieldsToTheEngine) {
  JPScheduleWindowController& w = newMeeting();
  type(w.topicField(), "Quarterly planning");
  ASSERT_TRUE(w.needPasswordButton().performClick());
  type(w.passwordField(), "pw-42");
  ASSERT_TRUE(w.joinBeforeHostButton().performClick());
  // Index 2 of the list 0, 15, 30, 45 is 30. With the default of 1 hour this makes the 90 minutes
  // expected from the engine below.
  ASSERT_TRUE(w.durationMinutes().chooseItemAtIndex(2));
  // Row 0 is the meeting for sharing only, while a new window starts on row 1, the video meeting.
  // The choice shows twice later: in the scheduled meeting and in the stored meeting type.
  ASSERT_TRUE(w.startOptionMatrix().chooseRow(0));
  // The Url option leads to the copy page after success. The calendar options close the window
  // instead, so the page checks below depend on this click.
  ASSERT_TRUE(w.optionButton(Option::Url).performClick());
  EXPECT_EQ(w.selectedOption(), Option::Url) << "one option at a time";
  const int32_t before = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingCount();
  ASSERT_TRUE(w.scheduleButton().performClick());
  // The loading page is up as soon as the click returns; the engine's answer needs the clock to
  // move, which the next advance does.
  EXPECT_EQ(w.selectedPage(), "loading");
  EXPECT_TRUE(w.loadingIndicator().isAnimating());
  advance(100ms);
  ASSERT_EQ(JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingCount(), before + 1);
  auto scheduled = lastScheduled();
  EXPECT_EQ(scheduled->getMeetingTopic().value_or(""), "Quarterly planning");
  EXPECT_EQ(scheduled->getMeetingPassword().value_or(""), "pw-42");
  EXPECT_TRUE(scheduled->canJoinBeforeHost());
  EXPECT_TRUE(scheduled->isSharingOnlyMeeting());
  EXPECT_EQ(scheduled->getScheduleType(), 2);
  EXPECT_EQ(scheduled->getDurationInMinutes(), 90u);
  EXPECT_EQ(scheduled->getStartTime(), platform::wallTimeFromSeconds(1772449200));
  EXPECT_EQ(recording_.record().lastScheduleTimeZone, "UTC");
  EXPECT_EQ(scheduled->getMeetingHostID().value_or(""), recording_.scenario().userId) << "for the account itself";

  EXPECT_EQ(w.selectedPage(), "copy");
  EXPECT_FALSE(w.loadingIndicator().isAnimating());
  EXPECT_EQ(w.copyTitle().text(), "Your meeting is scheduled.");
  // The fallback is a question mark, not an empty string, so a missing invitation cannot match an
  // empty field by accident.
  EXPECT_EQ(w.copyText().text(), scheduled->getInviteEmailContentWithTime().value_or("?"));
  EXPECT_FALSE(w.copyText().text().empty());
  w.clickCopyToClipboardButton();
  EXPECT_EQ(appkit::Pasteboard::general().stringForType(appkit::Pasteboard::kStringType), w.copyText().text());
  EXPECT_EQ(platform::UserDefaults::standard().stringFor("LastSelectedCalendarType"), "other");
  EXPECT_EQ(platform::UserDefaults::standard().stringFor("JPScheduleMeetingTypeUserKey"), "WebMeeting");
}

// The two calendars take different routes. The iCal option hands a file named after the meeting
// number to the desktop, while the Google option leaves the desktop alone, so the count of opened
// files stays at 1 after the second scheduling. Both close the window and store their choice.
TEST_F(ScheduleWindowTest, SuccessAddsTheMeetingToTheCalendarTheOptionNames) {
  JPScheduleWindowController& w = newMeeting();
  ASSERT_TRUE(w.optionButton(Option::ICal).performClick());
  ASSERT_TRUE(w.scheduleButton().performClick());
  advance(100ms);
  EXPECT_FALSE(w.window()->isVisible());
  ASSERT_EQ(desktop_.opened.size(), 1u) << "the calendar file is opened";
  EXPECT_NE(desktop_.opened[0].find(std::to_string(lastScheduled()->getMeetingNumber())), std::string::npos);
  EXPECT_EQ(platform::UserDefaults::standard().stringFor("LastSelectedCalendarType"), "ical");

  // Prepares the same controller for another new meeting after it closed. The option must now come
  // from the stored value, not from the lack of a Google sign-in.
  w.scheduleDovaMeeting();
  EXPECT_EQ(w.selectedOption(), Option::ICal) << "the stored choice comes back";
  w.showWindow();
  ASSERT_TRUE(w.optionButton(Option::Google).performClick());
  ASSERT_TRUE(w.addToGoogleButton().isEnabled());
  ASSERT_TRUE(w.scheduleButton().performClick());
  advance(100ms);
  EXPECT_FALSE(w.window()->isVisible());
  EXPECT_EQ(platform::UserDefaults::standard().stringFor("LastSelectedCalendarType"), "google");
  EXPECT_EQ(desktop_.opened.size(), 1u);
}

TEST_F(ScheduleWindowTest, TheRecurringBoxReplacesTheDates) {
  JPScheduleWindowController& w = newMeeting();
  EXPECT_FALSE(w.dateBox().isHidden());
  EXPECT_TRUE(w.recurringTipBox().isHidden());
  EXPECT_EQ(w.recurringButton().frame().y(), 10);
  ASSERT_TRUE(w.recurringButton().performClick());
  EXPECT_TRUE(w.dateBox().isHidden());
  EXPECT_FALSE(w.recurringTipBox().isHidden());
  // The button leaves its place at 10 and moves to 46 points below the top of its box, because y
  // grows upwards here and the tip takes the room under it.
  EXPECT_EQ(w.recurringButton().frame().y(), w.whenBox().frame().height() - 46);
  ASSERT_TRUE(w.optionButton(Option::Url).performClick());
  ASSERT_TRUE(w.scheduleButton().performClick());
  advance(100ms);
  EXPECT_EQ(lastScheduled()->getScheduleType(), 3);
  EXPECT_EQ(w.copyTitle().text(), "Your recurring meetings are scheduled.");
}

// A topic of nothing but spaces and line breaks counts as empty, and so does a blank password, but
// a password matters only while its box is on. The rule holds for the four buttons alike.
TEST_F(ScheduleWindowTest, ScheduleNeedsATopicAndARequiredPassword) {
  JPScheduleWindowController& w = newMeeting();
  struct Case {
    const char* topic;
    bool needPassword;
    const char* password;
    bool enabled;
  };
  for (const Case& c : {Case{"Plan", false, "", true}, Case{"  \n ", false, "", false}, Case{"Plan", true, "", false},
                        Case{"Plan", true, "  ", false}, Case{"Plan", true, "x1", true}}) {
    // A click toggles the box, and its state carries over from the previous case, so it is clicked
    // only when it differs from what the case wants.
    if (w.needPasswordButton().isOn() != c.needPassword) {
      ASSERT_TRUE(w.needPasswordButton().performClick());
    }
    type(w.topicField(), c.topic);
    type(w.passwordField(), c.password);
    for (appkit::Button* button : {&w.scheduleButton(), &w.addToICalButton(), &w.addToGoogleButton(),
                                   &w.sendEmailButton()}) {
      EXPECT_EQ(button->isEnabled(), c.enabled) << button->name() << " topic \"" << c.topic << "\" password \""
                                                << c.password << "\" need " << c.needPassword;
    }
  }
  type(w.topicField(), std::string(200, 't'));
  // Text over the limit is cut, not refused: 200 letters leave 128, and the 16 letters of the
  // password leave their first 10.
  EXPECT_EQ(w.topicField().text().size(), 128u);
  type(w.passwordField(), "abcdefghijklmnop");
  EXPECT_EQ(w.passwordField().text(), "abcdefghij");
}

TEST_F(TimingOutScheduleTest, AFailedRequestShowsItsErrorAndGoesBack) {
  JPScheduleWindowController& w = newMeeting();
  const int32_t before = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingCount();
  ASSERT_TRUE(w.scheduleButton().performClick());
  advance(100ms);
  EXPECT_EQ(w.selectedPage(), "error");
  EXPECT_FALSE(w.loadingIndicator().isAnimating());
  EXPECT_EQ(w.errorTextField().text(), JPScheduleWindowController::errorText(5003));
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingCount(), before);
  w.clickErrorOKButton();
  // Confirming the error returns to the form instead of closing the window, so the person can try
  // again.
  EXPECT_EQ(w.selectedPage(), "main");
}

TEST_F(ScheduleWindowTest, EditingFillsTheWindowAndUpdatesTheMeeting) {
  JPScheduleWindowController& w = window();
  w.editMeetingItem(kWeekly);
  EXPECT_TRUE(w.window()->isVisible());
  EXPECT_EQ(w.meetingNumberForEdit(), kWeekly);
  EXPECT_EQ(w.topicField().text(), "Weekly sync");
  EXPECT_EQ(w.scheduleButton().title(), "Edit Meeting");
  EXPECT_EQ(w.durationHours().titleOfSelectedItem(), "1") << "95 minutes";
  EXPECT_EQ(w.durationMinutes().titleOfSelectedItem(), "30") << "the remainder cut to the 15-minute step";
  EXPECT_TRUE(w.scheduleForPopUp().isHidden());
  EXPECT_FALSE(w.editingScheduleForLabel().isHidden());
  EXPECT_FALSE(w.isScheduleForEnabled()) << "the account's own meeting";

  // Picks 3 on purpose, a value that is neither the default nor the weekly meeting's 1. Only so
  // can the next check tell a kept selection from a reset one.
  w.durationHours().selectItemAtIndex(3);
  w.editMeetingItem(kLong);
  EXPECT_EQ(w.durationHours().titleOfSelectedItem(), "3") << "14 hours keep the previous selection";

  // Loads the weekly meeting once more, since the window now edits the long one and the update
  // goes to the meeting loaded last.
  w.editMeetingItem(kWeekly);
  type(w.topicField(), "Weekly sync (moved)");
  ASSERT_TRUE(w.optionButton(Option::Url).performClick());
  const int32_t before = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingCount();
  ASSERT_TRUE(w.scheduleButton().performClick());
  advance(100ms);
  EXPECT_EQ(item(kWeekly)->getMeetingTopic().value_or(""), "Weekly sync (moved)");
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingCount(), before) << "no new meeting";
  EXPECT_EQ(w.selectedPage(), "copy");
  EXPECT_EQ(w.copyTitle().text(), "Your meeting is updated.");

  w.editMeetingItem(123);
  EXPECT_EQ(w.meetingNumberForEdit(), kWeekly) << "a meeting the engine does not know changes nothing";
}

// The number alone decides: it equals the room's meeting ID in the scenario, so the edit goes to
// the personal meeting controller before the schedule window is ever loaded.
TEST_F(ScheduleWindowTest, APersonalMeetingIDIsEditedInItsOwnWindow) {
  JPScheduleWindowController& w = window();
  w.editMeetingItem(kPersonal);
  ASSERT_NE(w.pmiEditController(), nullptr);
  EXPECT_TRUE(w.pmiEditController()->window()->isVisible());
  EXPECT_EQ(w.pmiEditController()->idField().text(), std::to_string(kPersonal));
  EXPECT_FALSE(w.isWindowLoaded()) << "the schedule window itself stays unloaded";
}

TEST_F(ScheduleWindowTest, AnotherPartsScheduleResultLeavesTheWindowAlone) {
  JPScheduleWindowController& w = newMeeting();
  // Google is chosen so that a mistaken reaction would leave traces: the window would close and
  // the choice would be stored. The window has sent no request of its own, so the result that
  // arrives is not its answer.
  ASSERT_TRUE(w.optionButton(Option::Google).performClick());
  // The room's scheduling panel books through the same engine.
  auto other = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->createMeetingItem();
  other->setMeetingTopic("Booked at the panel");
  ASSERT_TRUE(JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->scheduleMeeting(other.get(), "UTC", ""));
  advance(100ms);
  EXPECT_TRUE(w.window()->isVisible());
  EXPECT_EQ(w.selectedPage(), "main");
  EXPECT_NE(platform::UserDefaults::standard().stringFor("LastSelectedCalendarType"), "google");
}

TEST_F(AlternativeHostsScheduleTest, TheScheduleForRowOffersTheAlternativeHosts) {
  const JMMeetingScheduleHelper& helper = JMMeetingScheduleHelper::sharedScheduleHelper();
  EXPECT_EQ(helper.getAlternativeHostCount(), 2);
  EXPECT_EQ(helper.getAlternativeHosts(), (Names{"Myself", "Ann Lee", "ops@example.com"}));
  // The list has one entry more than the account has hosts, because \"Myself\" comes first. Index
  // 0 has no ID, index 2 stands for the second host, and index 3 is past the end.
  EXPECT_EQ(helper.getAlternativeHostIDAtIndex(0), std::nullopt) << "Myself";
  EXPECT_EQ(helper.getAlternativeHostIDAtIndex(2), "alt-2");
  EXPECT_EQ(helper.getAlternativeHostIDAtIndex(3), std::nullopt);
  EXPECT_EQ(helper.getHostNameFromID("alt-1"), "Ann Lee");
  // An unknown ID gives an empty name, while an empty ID gives no value at all; callers can tell
  // the two apart.
  EXPECT_EQ(helper.getHostNameFromID("nobody"), "");
  EXPECT_EQ(helper.getHostNameFromID(""), std::nullopt);

  JPScheduleWindowController& w = newMeeting();
  EXPECT_TRUE(w.isScheduleForEnabled());
  EXPECT_FALSE(w.scheduleForBox().isHidden());
  EXPECT_EQ(w.scheduleForPopUp().itemTitles(), (Names{"Myself", "Ann Lee", "ops@example.com"}));
  // The row stands between the "when" box and the meeting-type box, 40 points taller than without.
  EXPECT_LT(w.scheduleForBox().frame().maxY(), w.whenBox().frame().y());
  EXPECT_LT(w.meetingTypeBox().frame().maxY(), w.scheduleForBox().frame().y());
  // The usual gap of 10 points grows by the 40 of the inserted row. Without alternative hosts the
  // row is hidden.
  EXPECT_EQ(w.whenBox().frame().y() - w.meetingTypeBox().frame().maxY(), 10 + 40);
  ASSERT_TRUE(w.scheduleForPopUp().chooseItemAtIndex(1));
  ASSERT_TRUE(w.optionButton(Option::Url).performClick());
  ASSERT_TRUE(w.scheduleButton().performClick());
  advance(100ms);
  auto scheduled = lastScheduled();
  EXPECT_EQ(scheduled->getMeetingHostID().value_or(""), "alt-1");

  // Editing that meeting names its host.
  EXPECT_EQ(helper.getScheduleForHostNameByMeetingItem(scheduled->getMeetingNumber()), "Ann Lee");
  w.editMeetingItem(scheduled->getMeetingNumber());
  EXPECT_TRUE(w.isScheduleForEnabled());
  EXPECT_NE(w.editingScheduleForLabel().text().find("Ann Lee"), std::string::npos);
  EXPECT_TRUE(w.scheduleForPopUp().isHidden());
  w.editMeetingItem(kWeekly);
  EXPECT_FALSE(w.isScheduleForEnabled()) << "a meeting without an alternative host";
  EXPECT_TRUE(w.scheduleForBox().isHidden());
}

TEST_F(ScheduleWindowTest, TheRoomsEditRequestOpensTheScheduleWindow) {
  // Uses the module's shared host, not host_, so the request travels through the real module. The
  // window that opens belongs to the main window and is not the window_ of the fixture.
  JPMeetingListHelper list(JPRoomShellHost::shared(), desktop_);
  list.onEditMeeting(kWeekly);
  // The signed-in room's main window owns the schedule window the edit opens.
  JPMainWindowController* main = JPLoader::sharedInstance()->loginController()->mainWindowController();
  ASSERT_NE(main, nullptr);
  JPScheduleWindowController* schedule = main->scheduleWindowController();
  ASSERT_NE(schedule, nullptr);
  EXPECT_TRUE(schedule->window()->isVisible());
  EXPECT_EQ(schedule->meetingNumberForEdit(), kWeekly);
  type(schedule->topicField(), "Weekly sync (edited in the room)");
  ASSERT_TRUE(schedule->scheduleButton().performClick());
  advance(100ms);
  EXPECT_EQ(item(kWeekly)->getMeetingTopic().value_or(""), "Weekly sync (edited in the room)");

  list.onEditMeeting(kPersonal);
  ASSERT_NE(schedule->pmiEditController(), nullptr);
  EXPECT_TRUE(schedule->pmiEditController()->window()->isVisible());
  list.cleanup();
}

// Every visible view lies inside its container and no two visible siblings overlap.
void expectInside(appkit::View& container) {
  const Rect bounds = container.bounds();
  std::vector<appkit::View*> shown;
  for (appkit::View* view : container.subviews()) {
    // A hidden view is left out together with everything inside it, because the recursion below
    // runs over the shown views only.
    if (!view->isHidden()) shown.push_back(view);
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    // A frame cut by the bounds stays the same only if it lay wholly inside them, so equality is
    // the test for containment.
    EXPECT_EQ(shown[i]->frame().intersection(bounds), shown[i]->frame())
        << shown[i]->name() << " leaves " << container.name();
    for (size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(shown[i]->frame().intersects(shown[j]->frame()))
          << shown[i]->name() << " overlaps " << shown[j]->name() << " in " << container.name();
    }
    if (auto* label = dynamic_cast<appkit::TextField*>(shown[i]);
        label && label->style().lineBreak == appkit::LineBreak::WordWrap) {
      // Measures the height the text needs at the label's present width. Half a point is allowed
      // for rounding.
      EXPECT_LE(label->fittingSize(label->frame().width()).height, label->frame().height() + 0.5)
          << label->name() << " is cut off";
    }
    expectInside(*shown[i]);
  }
}

void keepSchedulePicture(appkit::Window& window, const std::string& name) {
  // Pictures are written only when the variable names a folder. The folder has to exist already,
  // as an output stream does not create it, and a failed write goes unnoticed by the test.
  if (const char* folder = std::getenv("ROOM_SHELL_SCREENS")) {
    std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary) << window.render().pngData();
  }
}

TEST_F(AlternativeHostsScheduleTest, TheWindowsDrawInsideThemselvesOnEveryDisplaySize) {
  for (const Rect& display : {Rect::make(0, 0, 1920, 1080), Rect::make(0, 0, 1280, 800)}) {
    appkit::Screen::setScreenFrames({display});
    const std::string size = std::to_string(static_cast<int>(display.width()));
    // Drops the controller of the previous round so that the window is built anew for the display
    // just set.
    window_.reset();
    JPScheduleWindowController& w = newMeeting();
    type(w.topicField(), "The quarterly planning meeting of the facilities, finance and people teams, all sites");
    ASSERT_TRUE(w.needPasswordButton().performClick());
    type(w.passwordField(), "secret");
    EXPECT_EQ(w.window()->frame().intersection(display), w.window()->frame());
    expectInside(w.window()->contentView());
    keepSchedulePicture(*w.window(), "schedule-" + size);
    ASSERT_TRUE(w.recurringButton().performClick());
    expectInside(w.window()->contentView());
    keepSchedulePicture(*w.window(), "schedule-recurring-" + size);
    ASSERT_TRUE(w.optionButton(Option::Url).performClick());
    ASSERT_TRUE(w.scheduleButton().performClick());
    advance(100ms);
    ASSERT_EQ(w.selectedPage(), "copy");
    expectInside(w.window()->contentView());
    keepSchedulePicture(*w.window(), "schedule-copy-" + size);

    JMEditPMIWindowController& pmi = *w.pmiEditController();
    w.editMeetingItem(kPersonal);
    expectInside(pmi.window()->contentView());
    keepSchedulePicture(*pmi.window(), "pmi-" + size);
    pmi.switch2ApplyIDUI();
    expectInside(pmi.window()->contentView());
    keepSchedulePicture(*pmi.window(), "pmi-apply-" + size);
  }
}

}  // namespace
