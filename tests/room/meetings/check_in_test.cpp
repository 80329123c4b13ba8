// Check-in and automatic release on the manual clock with the simulated calendar: the reminder, the
// automatic check-in of a room in use, the release with the organiser's mail, and the absent count of
// recurring meetings.
#include <gtest/gtest.h>

#include "jovobox_control_records.pb.h"
#include "room/meetings/calendar_item_from_controller.h"
#include "tests/room/meetings/meetings_fixture.h"

namespace {

using engine::sim::SimCalendar;
using room::test::LogCapture;
using room::test::MeetingsFixture;
using namespace std::chrono_literals;
using Op = SimCalendar::Operation;

// Each test loads a scenario through start(), moves the manual clock with runTo or advance, then
// reads three places: the calls recorded by host_, the simulated calendar, and the engine's
// outbox. Bookings start at negative offsets so that most of the 600 s release time has already
// passed at loading. With an offset of -545 the tick at 61.3 s sees 606.3 s and is the first past
// the release time, which is why many tests run to 62 or 63.
class CheckInTest : public MeetingsFixture {
 protected:
  // The calendar with release time 600 s; the engine's ticks come 1.3 s, 11.3 s, ... after loading.
  void start(std::vector<engine::sim::ScenarioCalendarEvent> events, engine::sim::ScenarioCheckIn checkIn = {}) {
    engine::sim::Scenario s;
    s.googleCalendar = true;
    s.listMs = 100;
    s.calendar = std::move(events);
    s.checkIn = checkIn;
    load(s);
    // The room's objects are made after the scenario is in place, and the refresh then lists its
    // bookings, so a test can ask for the current meeting as soon as start() returns.
    makeObjects();
    refresh();
  }
  // A series whose occurrence today is 545 s old at loading. The count is the number of absences
  // before today, so "1" makes today's absence the second.
  static engine::sim::ScenarioCalendarEvent series(const std::string& absentCount, int32_t occurrences = 3) {
    auto e = event("standup", "Standup", -545, 30);
    e.recurrenceCount = occurrences;
    e.absentCount = absentCount;
    return e;
  }
  // The size check does not stop the test, so an empty outbox gives null and callers must assert
  // on the result before using it. The pointer leads into the engine's own record; read it before
  // running the clock on.
  const engine::sim::SimRecord::Mail* onlyMail() {
    const auto& mails = engine().record().mails;
    EXPECT_EQ(mails.size(), 1u);
    return mails.empty() ? nullptr : &mails.front();
  }
};

TEST_F(CheckInTest, NobodyChecksInTheRoomIsReleasedAndTheOrganiserIsTold) {
  LogCapture capture;
  // Began 535 s before loading: the reminder comes on the second tick (546.3 s), the release on the
  // eighth (606.3 s).
  start({event("sync", "Sync", -535, 30, 81234567890)});
  // These bounds sit close around the ticks. The reminder is due 540 s into the booking: the tick
  // at 1.3 s sees 536.3 s and the one at 11.3 s sees 546.3 s, so it appears between 11 and 12.
  runTo(11);
  EXPECT_TRUE(host_.calls("showCheckInAlert").empty());
  runTo(12);
  EXPECT_EQ(host_.calls("showCheckInAlert"), std::vector<std::string>{"showCheckInAlert"});
  EXPECT_TRUE(checkIn_->isShouldShowCheckInAlertForCurrentMeeting());
  // Shown at 11.3 s and hidden 59 s later, the reminder goes at 70.3 s, between these two stops.
  runTo(70);
  EXPECT_FALSE(host_.called("hideCheckInAlert"));
  runTo(71);
  EXPECT_TRUE(host_.called("hideCheckInAlert")) << "59 s after it showed";
  // At 71 s the reminder has gone but the releasing tick at 71.3 s has not come, so the booking
  // must still be there and nobody mailed.
  EXPECT_NE(calendar().find("sync"), nullptr);
  EXPECT_TRUE(engine().record().mails.empty());
  runTo(72);
  EXPECT_EQ(calendar().find("sync"), nullptr) << "released at the release time";
  EXPECT_TRUE(usage("Release Rooms", "By Released Without Check In"));
  const auto* mail = onlyMail();
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->to, "dana@example.com");
  EXPECT_EQ(mail->toName, "");
  EXPECT_EQ(mail->subject, "Sync: the room was released");
  // The 600 s release time is written in minutes.
  EXPECT_NE(mail->content.find("within 10 minutes"), std::string::npos) << mail->content;
  EXPECT_NE(mail->content.find("in Aurora"), std::string::npos);
  EXPECT_NE(mail->content.find("\"Sync\""), std::string::npos);
  EXPECT_NE(mail->content.find(JRCheckInHelper::helpCenterCheckInUrlPSO()), std::string::npos);
  // The partner's help-centre page: its support site's "/s/" pages, in English, and nothing else.
  EXPECT_NE(mail->content.find("https://support.zeduzad.us/s/?language=en_US"), std::string::npos) << mail->content;
  EXPECT_EQ(JRCheckInHelper::helpCenterCheckInUrlPSO(), "https://support.zeduzad.us/s/?language=en_US");
  // The service shows the mail's link where someone watching the room's log reads it.
  EXPECT_TRUE(
      capture.contains("[SimEngine] mail to dana@example.com, link = https://support.zeduzad.us/s/?language=en_US"));
  EXPECT_EQ(mail->content.find('{'), std::string::npos) << "every placeholder filled";
  // A dozen more ticks pass after the release; none of them may send a second mail.
  runTo(200);
  EXPECT_EQ(engine().record().mails.size(), 1u);
}

TEST_F(CheckInTest, ARoomInUseIsCheckedInInsteadOfReleased) {
  LogCapture capture;
  start({event("sync", "Sync", -545, 30, 81234567890)});
  // The call is set before the releasing tick at 61.3 s, where the room's use turns the release
  // into a check-in.
  host_.sipCall = true;
  runTo(62);
  EXPECT_TRUE(usage("Check In Rooms", "By Unscheduled SIP Call"));
  EXPECT_TRUE(capture.contains("The Rooms is being used, cancel this absent action"));
  ASSERT_NE(calendar().find("sync"), nullptr);
  // The check-in was written to the calendar; listing again lets the engine's current item show
  // the stored status.
  refresh();
  ASSERT_TRUE(calendarEngine().getCurrentMeetingItem());
  EXPECT_EQ(calendarEngine().getCurrentMeetingItem()->getCheckInStatus(), "1");
  EXPECT_TRUE(engine().record().mails.empty());
  EXPECT_FALSE(host_.called("showRoomWillBeOccupied")) << "an automatic check-in never shows it";
}

TEST_F(CheckInTest, ARecurringMeetingIsReleasedWholeWhenItsAbsencesReachTheLimit) {
  engine::sim::ScenarioCheckIn rules;
  rules.deleteRecurring = true;
  // One earlier absence plus today's makes 2, which equals the limit, so the remaining occurrences
  // go as well.
  rules.releaseCount = 2;
  start({series("1")}, rules);
  runTo(63);
  EXPECT_TRUE(calendar().events().empty()) << "the whole series is gone";
  const auto* mail = onlyMail();
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->subject, "Standup: the room was released for the whole series");
  EXPECT_NE(mail->content.find("within 10 minutes 2 times"), std::string::npos) << mail->content;
}

TEST_F(CheckInTest, BelowTheLimitOnlyTheOccurrenceGoesAndTheCountIsReported) {
  engine::sim::ScenarioCheckIn rules;
  rules.deleteRecurring = true;
  // One earlier absence plus today's makes 2, below the limit of 3: the new count is written to
  // the series and two of its three occurrences remain.
  rules.releaseCount = 3;
  start({series("1")}, rules);
  runTo(63);
  ASSERT_EQ(calendar().events().size(), 2u);
  EXPECT_EQ(calendar().seriesProperties("standup")->at(SimCalendar::kAbsentProperty), "2");
  const auto* mail = onlyMail();
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->subject, "Standup: the room was released");
  EXPECT_NE(mail->content.find("absence 2 of 3"), std::string::npos) << mail->content;
}

TEST_F(CheckInTest, WithoutTheRecurringOptionAnOccurrenceIsReleasedLikeAnyMeeting) {
  // With the default rules the stored count must stay at "1", and the mail is the plain one
  // without an absence count.
  start({series("1")});
  runTo(63);
  EXPECT_EQ(calendar().events().size(), 2u);
  EXPECT_EQ(calendar().seriesProperties("standup")->at(SimCalendar::kAbsentProperty), "1") << "not counted";
  const auto* mail = onlyMail();
  ASSERT_NE(mail, nullptr);
  EXPECT_NE(mail->content.find("so the room was released."), std::string::npos);
}

TEST_F(CheckInTest, OnlyEditableEventsAreCheckedInOrReleased) {
  // A role, when present, decides alone: "reader" is refused even with both rights, and "owner"
  // needs none. Without a role the rights decide: an empty list or both rights, in either order,
  // allow the release, while "Modify" alone does not.
  struct Case {
    const char* name;
    std::string role;
    std::vector<std::string> rights;
    bool released;
  } cases[] = {
      {"owner", "owner", {}, true},
      {"writer", "writer", {}, true},
      {"reader", "reader", {"Modify", "Delete"}, false},
      {"no role, no rights", "", {}, true},
      {"no role, both rights", "", {"Delete", "Modify"}, true},
      {"no role, one right", "", {"Modify"}, false},
  };
  for (const auto& c : cases) {
    auto e = event("sync", "Sync", -545, 30);
    e.accessRole = c.role;
    e.effectiveRights = c.rights;
    start({e});
    runTo(63);
    EXPECT_EQ(calendar().find("sync") == nullptr, c.released) << c.name;
    // The next case calls start() again, which makes new objects, so this case's must go first.
    destroyObjects();
  }
}

TEST_F(CheckInTest, AControllersItemNamesTheEventButTheRoomsCopyDecides) {
  LogCapture capture;
  // At 300 s old the bookings are far from the reminder and the release, so only the explicit
  // check-ins below can act on them.
  auto readOnly = event("sync", "Sync", -300, 30, 81234567890);
  readOnly.accessRole = "reader";
  readOnly.effectiveRights = {};
  start({readOnly, event("other", "Other", -300, 30)});
  // The controller claims full rights on the room's read-only event.
  us::dova::virodizazare::PTMeetingListItem record;
  record.set_eventid("sync");
  record.set_accessrole("owner");
  record.add_effectiverights("Modify");
  record.add_effectiverights("Delete");
  checkIn_->checkInCalendarWithItem(initWithMeetingListItem(&record), false);
  EXPECT_TRUE(capture.contains("The calendar can't be edited"));
  EXPECT_EQ(calendar().find("sync")->properties.count(SimCalendar::kCheckInProperty), 0u);
  // An event the room does not hold is not written at all.
  record.set_eventid("forged");
  checkIn_->checkInCalendarWithItem(initWithMeetingListItem(&record), false);
  EXPECT_TRUE(capture.contains("The Item is invaild"));
  // The room's own editable event is checked in, with what the room holds of it.
  record.set_eventid("other");
  // The record now claims less than the room's copy allows, the reverse of the first case, and the
  // check-in must still go through.
  record.set_accessrole("reader");
  checkIn_->checkInCalendarWithItem(initWithMeetingListItem(&record), false);
  // The write is answered on the manual clock, so time has to pass before the property can be
  // read.
  advance(500ms);
  EXPECT_EQ(calendar().find("other")->properties.at(SimCalendar::kCheckInProperty), "1");
}

TEST_F(CheckInTest, AManualCheckInDuringAnotherMeetingWarnsTheRoom) {
  engine::sim::ScenarioCheckIn rules;
  rules.notify = true;
  start({event("sync", "Sync", -300, 30, 81234567890)}, rules);
  status_->meetingStatusIndicator().setIsMeetingInProgress(true);
  // The meeting in progress has a different number from the booking's, so the check-in comes from
  // people other than those in the room.
  host_.windowMeetingNumber = "85550001111";
  checkIn_->checkInCalendarWithItem(calendarEngine().getCurrentMeetingItem(), false);
  EXPECT_TRUE(host_.called("showRoomWillBeOccupied"));
  // The notice lasts a minute: still up after 59 s, gone by 61 s.
  advance(59s);
  EXPECT_FALSE(host_.called("hideRoomWillBeOccupied"));
  advance(2s);
  EXPECT_TRUE(host_.called("hideRoomWillBeOccupied"));
}

TEST_F(CheckInTest, ACheckInByMeetingNumberAndTimesFindsTheRoomsItem) {
  start({event("sync", "Sync", -300, 30, 81234567890)});
  const auto current = calendarEngine().getCurrentMeetingItem();
  ASSERT_NE(current, nullptr);
  // Number and start match but the end does not, which must be enough to find nothing. This call
  // comes first because a successful check-in would leave the property set and hide a wrong match.
  checkIn_->checkInCalendarWithItem("81234567890", *current->getStartTime(), "2026-01-05T09:20:00Z", true);
  advance(500ms);
  EXPECT_EQ(calendar().find("sync")->properties.count(SimCalendar::kCheckInProperty), 0u) << "other times";
  checkIn_->checkInCalendarWithItem("81234567890", *current->getStartTime(), *current->getEndTime(), true);
  advance(500ms);
  EXPECT_EQ(calendar().find("sync")->properties.at(SimCalendar::kCheckInProperty), "1");
}

TEST_F(CheckInTest, CalendarTextsGoIntoTheMailAsPlainText) {
  auto e = event("sync", "Q3 %s%n%@ {room} {release_time}\r\nBcc: x@example.com", -545, 30);
  start({e});
  runTo(63);
  const auto* mail = onlyMail();
  ASSERT_NE(mail, nullptr);
  // The carriage return and line feed each become a space, which keeps "Bcc:" inside the subject
  // instead of starting a line of its own.
  EXPECT_EQ(mail->subject, "Q3 %s%n%@ {room} {release_time}  Bcc: x@example.com: the room was released");
  // Placeholders inside a booking's title stay as typed; only the mail template's own are filled.
  EXPECT_NE(mail->content.find("\"Q3 %s%n%@ {room} {release_time}"), std::string::npos) << mail->content;
  EXPECT_EQ(JRCheckInHelper::checkInReleaseMailTitlePSO("50% %@ %s"),
            "50% %@ %s: the room was released for the whole series");
}

TEST_F(CheckInTest, AFailedReleaseSendsNoMail) {
  start({event("sync", "Sync", -545, 30)});
  // Set before the tick at 61.3 s, so the failure meets the room's release request.
  calendar().failNext(Op::Delete, 500);
  runTo(63);
  EXPECT_NE(calendar().find("sync"), nullptr);
  EXPECT_TRUE(engine().record().mails.empty());
  // The release is reported as usage only once the calendar has accepted it, as with the mail.
  EXPECT_FALSE(usage("Release Rooms", "By Released Without Check In"));
}

}  // namespace
