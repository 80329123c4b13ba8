// The whole room in process on the manual clock, with the portal's check-in option on and a booking
// that starts while the room is idle: nobody checks in, so when the release time has passed the room
// releases the booking in its calendar (the occurrence, or the whole series once a recurring meeting
// has been missed often enough, after writing the series' absent count) and mails its creator. Both
// kinds of calendar (Google and Exchange) are driven; the simulated engine's calendar is what the
// room changes, and its outbox is where the mail lands.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_calendar.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/whole_room_fixture.h"
#include "support/controller_requests.h"
#include "tests/room/meetings/calendar_scenarios.h"
#include "tests/room/meetings/paired_controller.h"
#include "tests/support/controller_test_client.h"

namespace {

using namespace std::chrono_literals;
using engine::sim::SimCalendar;
using room::test::LogCapture;
namespace pb = us::dova::virodizazare;

// The booking starts 30 s after the scenario is loaded and is released 120 s after its start.
constexpr int64_t kStartsIn = 30;
constexpr int32_t kReleaseAfter = 120;

struct ReleaseCase {
  const char* name;
  bool exchange;         // the room's calendar is of the Exchange kind (Google otherwise)
  int32_t occurrences;   // 0: a single booking; otherwise a daily series of that many
  bool deleteRecurring;  // the portal releases a series after `releaseCount` absences
  int32_t releaseCount;
  const char* absentBefore;  // the series' absent count before today's occurrence ("" = none)
  const char* creatorEmail;
  // What the room does.
  bool occurrenceGone;      // today's booking is no longer in the calendar
  bool seriesGone;          // nor is any other occurrence of its series
  const char* absentAfter;  // the series' absent count afterwards ("" = not written)
  const char* subject;      // the release mail's subject ("" = no mail)
  const char* bodyHas;      // a phrase of its body
  // The calendar service fails the room's first request of this operation ("delete", "property"), if any.
  const char* failing = nullptr;
};

void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class CheckInReleaseTest : public room::test::WholeRoomFixture, public ::testing::WithParamInterface<ReleaseCase> {
 protected:
  static engine::sim::Scenario scenarioFor(const ReleaseCase& c) {
    engine::sim::Scenario s = room::test::auroraWithCalendar(c.exchange);
    engine::sim::ScenarioCheckIn checkIn;
    checkIn.enabled = true;
    checkIn.priorTime = 600;
    checkIn.releaseTime = kReleaseAfter;
    checkIn.deleteRecurring = c.deleteRecurring;
    checkIn.releaseCount = c.releaseCount;
    s.checkIn = checkIn;
    engine::sim::ScenarioCalendarEvent review;
    review.eventId = "review";
    review.summary = "Design review";
    review.creatorName = "Ravi";
    review.creatorEmail = c.creatorEmail;
    review.meetingNumber = 85550001111;
    review.startsInSeconds = kStartsIn;
    review.durationMinutes = 60;
    review.recurrenceCount = c.occurrences;
    review.absentCount = c.absentBefore;
    s.calendar = {review};
    if (c.failing) s.calendarFaults = {{c.failing, 5016, false, 1}};
    return s;
  }

  // Runs the clock until `seconds` after the scenario was loaded.
  void runTo(double seconds) {
    const auto target =
        loadedAt_ + std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
    while (platform::clock().wallNow() < target) advance(100ms);
  }

  platform::WallTime loadedAt_;
};

TEST_P(CheckInReleaseTest, NobodyChecksInAndTheRoomReleasesTheBooking) {
  const ReleaseCase& c = GetParam();
  LogCapture capture;
  engine_.loadScenario(scenarioFor(c));
  loadedAt_ = platform::clock().wallNow();
  startRoom();
  const std::string today = c.occurrences > 0 ? "review_1" : "review";

  // Until the release time the booking stays and nothing is mailed.
  runTo(kStartsIn + kReleaseAfter - 5);
  ASSERT_TRUE(engine_.record().signedIn);
  ASSERT_NE(engine_.calendar().find(today), nullptr);
  EXPECT_TRUE(engine_.record().mails.empty());
  EXPECT_FALSE(capture.contains("checkShouldReleaseCurrentMeeting:], [currentMeeting getSummary] = Design review"));

  // The room's 10 s check after the release time releases it; the calendar answers, the mail goes out.
  runTo(kStartsIn + kReleaseAfter + 20);
  EXPECT_TRUE(capture.contains("checkShouldReleaseCurrentMeeting:], [currentMeeting getSummary] = Design review"))
      << c.name;
  EXPECT_EQ(engine_.calendar().find(today) == nullptr, c.occurrenceGone) << c.name;
  if (c.occurrences > 1) {
    EXPECT_EQ(engine_.calendar().find("review_2") == nullptr, c.seriesGone) << c.name;
  }
  if (c.occurrences > 0) {
    const auto* series = engine_.calendar().seriesProperties("review");
    std::string absent;
    if (series) {
      const auto it = series->find(SimCalendar::kAbsentProperty);
      if (it != series->end()) absent = it->second;
    }
    if (!c.seriesGone) {
      EXPECT_EQ(absent, c.absentAfter) << c.name;
    }
  }
  const auto& mails = engine_.record().mails;
  // The mail names itself in the log: the series mail once the series is gone, the occurrence mail
  // for an occurrence of a series whose absences are counted, the release mail otherwise.
  const std::string mailLog = c.seriesGone                             ? "sendCalendarRecurringItemReleasedMailNotify:"
                              : c.occurrences > 0 && c.deleteRecurring ? "sendCalendarRecurringItemAbsentMailNotify:"
                                                                       : "sendCalendarItemReleasedMailNotify:";
  // The release names itself too: the whole series', or one occurrence's.
  if (c.seriesGone) {
    EXPECT_EQ(capture.count("-[JRCheckInHelper startAutoReleaseRecurringCalendarItem:] "), 1) << c.name;
    EXPECT_EQ(capture.count("-[JRCheckInHelper startAutoReleaseCalendarItem:] "), 0) << c.name;
  }
  if (*c.subject == '\0') {
    EXPECT_TRUE(mails.empty()) << c.name << ": " << (mails.empty() ? "" : mails.front().subject);
  } else {
    EXPECT_EQ(capture.count("-[JRCheckInHelper " + mailLog + "] [item getSummary] = Design review"), 1) << c.name;
    EXPECT_EQ(capture.count("MailNotify:] [item getSummary]"), 1) << c.name;
    ASSERT_EQ(mails.size(), 1u) << c.name;
    EXPECT_EQ(mails.front().to, c.creatorEmail);
    EXPECT_EQ(mails.front().subject, c.subject);
    EXPECT_NE(mails.front().content.find(c.bodyHas), std::string::npos) << mails.front().content;
    EXPECT_NE(mails.front().content.find("Hello " + std::string(c.creatorEmail)), std::string::npos)
        << mails.front().content;
    EXPECT_NE(mails.front().content.find("within 2 minutes"), std::string::npos) << mails.front().content;
    // The service's log names which of the three mails it was, with its counts: their titles alone do
    // not tell the mail about one meeting from the one about an occurrence of a series.
    static const std::map<std::string, std::string> kBodyLines = {
        {"so the room was released.", "body = DOVA_ROOM_CHECK_IN_RELEASE_MAIL_BODY"},
        {"This was absence 1 of 3",
         "body = DOVA_ROOM_CHECK_IN_RELEASE_OCCURRENCE_MAIL_BODY, current_count = 1, total_count = 3"},
        {"This was absence 2 of 3",
         "body = DOVA_ROOM_CHECK_IN_RELEASE_OCCURRENCE_MAIL_BODY, current_count = 2, total_count = 3"},
        {"within 2 minutes 3 times", "body = DOVA_ROOM_CHECK_IN_RELEASE_RECURRENCE_MAIL_BODY, total_count = 3"}};
    ASSERT_EQ(kBodyLines.count(c.bodyHas), 1u) << c.name;
    EXPECT_EQ(capture.count("[SimEngine] mail to " + std::string(c.creatorEmail) + ", body = "), 1) << c.name;
    EXPECT_TRUE(
        capture.contains("[SimEngine] mail to " + std::string(c.creatorEmail) + ", " + kBodyLines.at(c.bodyHas)))
        << c.name;
  }
  if (c.failing) {
    EXPECT_TRUE(capture.contains("result = 5016")) << c.name;
  }
  // Released once: the later checks find no booking to release.
  runTo(kStartsIn + kReleaseAfter + 60);
  EXPECT_LE(engine_.record().mails.size(), 1u);
  EXPECT_EQ(engine_.calendar().requests(SimCalendar::Operation::Delete),
            c.failing && std::string(c.failing) == "property" ? 0 : 1)
      << c.name;
}

const ReleaseCase kReleaseCases[] = {
    {"GoogleSingle", false, 0, false, 0, "", "ravi@example.com", true, false, "",
     "Design review: the room was released", "so the room was released."},
    {"ExchangeSingle", true, 0, false, 0, "", "ravi@example.com", true, false, "",
     "Design review: the room was released", "so the room was released."},
    // A series whose absences the portal does not count: the occurrence goes, the plain mail.
    {"GoogleSeriesNotCounted", false, 3, false, 0, "", "ravi@example.com", true, false, "",
     "Design review: the room was released", "so the room was released."},
    // Counted absences below the limit: the count goes up and only today's occurrence is released.
    {"GoogleSeriesFirstAbsence", false, 3, true, 3, "0", "ravi@example.com", true, false, "1",
     "Design review: the room was released", "This was absence 1 of 3"},
    {"GoogleSeriesSecondAbsence", false, 3, true, 3, "1", "ravi@example.com", true, false, "2",
     "Design review: the room was released", "This was absence 2 of 3"},
    {"ExchangeSeriesFirstAbsence", true, 3, true, 3, "0", "ravi@example.com", true, false, "1",
     "Design review: the room was released", "This was absence 1 of 3"},
    // The absence that reaches the limit releases the whole series.
    {"GoogleSeriesLastAbsence", false, 3, true, 3, "2", "ravi@example.com", true, true, "",
     "Design review: the room was released for the whole series", "within 2 minutes 3 times"},
    {"ExchangeSeriesLastAbsence", true, 3, true, 3, "2", "ravi@example.com", true, true, "",
     "Design review: the room was released for the whole series", "within 2 minutes 3 times"},
    // A creator that is not one address: released all the same, but no mail.
    {"CreatorNotOneAddress", false, 0, false, 0, "", "ravi@example.com, eve@example.com", true, false, "", "", ""},
    // The calendar service fails the release, or the absence's write before it: the booking stays,
    // nobody is mailed, and the room does not try again.
    {"GoogleDeleteFails", false, 0, false, 0, "", "ravi@example.com", false, false, "", "", "", "delete"},
    {"ExchangeDeleteFails", true, 0, false, 0, "", "ravi@example.com", false, false, "", "", "", "delete"},
    {"GoogleAbsenceWriteFails", false, 3, true, 3, "0", "ravi@example.com", false, false, "0", "", "", "property"},
    {"ExchangeAbsenceWriteFails", true, 3, true, 3, "0", "ravi@example.com", false, false, "0", "", "", "property"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CheckInReleaseTest, ::testing::ValuesIn(kReleaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A paired controller hears the outcome of the room's own release, as of any deletion the room asks
// the calendar for: the booking deleted, or the calendar service refusing it.
class CheckInReleaseToldTest : public CheckInReleaseTest {};

TEST_P(CheckInReleaseToldTest, AControllerHearsTheRoomReleasedTheBooking) {
  const ReleaseCase& c = GetParam();
  engine_.loadScenario(scenarioFor(c));
  loadedAt_ = platform::clock().wallNow();
  startRoom();
  runTo(10);
  ASSERT_TRUE(engine_.record().signedIn);
  auto touch = room::test::pairedMeetingsController(hub(), engine_.scenario());
  ASSERT_NE(touch, nullptr);
  std::vector<int32_t> told;
  const auto hear = [&] {
    while (auto e = touch->tryReceive()) {
      if (e->messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
          e->ptnotification().eventtype() == pb::PTRequestProto::PT_DELETE_CALENDAR_EVENT) {
        told.push_back(e->ptnotification().deletecanlendarevent().result());
      }
    }
  };
  while (platform::clock().wallNow() < loadedAt_ + std::chrono::seconds(kStartsIn + kReleaseAfter + 30)) {
    advance(100ms);
    hear();
  }
  EXPECT_EQ(engine_.calendar().find("review") == nullptr, c.occurrenceGone);
  EXPECT_EQ(told, std::vector<int32_t>{c.occurrenceGone ? 0 : 1});
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CheckInReleaseToldTest, ::testing::Values(kReleaseCases[0], kReleaseCases[8]),
                         [](const auto& info) { return std::string(info.param.name); });

// A check-in from a touch controller, and a room that is already in use when a booking's release
// time comes. People arriving for the next booking check in while the current booking's people are
// still in the room: with the portal's notification option on, the televisions tell the room that
// it will be taken (for a minute). Checking in the booking that is running, or with the option off,
// tells nothing. A room in a meeting of its own when the release time comes checks the booking in
// rather than releasing it.
class CheckInWhileInUseTest : public room::test::WholeRoomFixture {
 protected:
  // "Design review" runs from 10 s after loading for 5 minutes; "Team retro" follows it at 310 s.
  // On the Exchange kind of calendar when `exchange`; "Team retro" is a daily series of that many
  // occurrences when `retroOccurrences` is not 0.
  static engine::sim::Scenario scenarioWithNotify(bool notify, bool exchange = false, int32_t retroOccurrences = 0) {
    engine::sim::Scenario s = room::test::auroraWithCalendar(exchange);
    engine::sim::ScenarioCheckIn checkIn;
    checkIn.releaseTime = kReleaseAfter;
    checkIn.notify = notify;
    s.checkIn = checkIn;
    engine::sim::ScenarioCalendarEvent review =
        room::test::ravisBooking("review", "Design review", 85550001111, 10, 300);
    engine::sim::ScenarioCalendarEvent retro = review;
    retro.eventId = "retro";
    retro.summary = "Team retro";
    retro.meetingNumber = 85550002222;
    retro.startsInSeconds = 310;
    retro.durationSeconds = 1800;
    retro.recurrenceCount = retroOccurrences;
    if (retroOccurrences > 0) retro.absentCount = "2";
    s.calendar = {review, retro};
    return s;
  }

  // A touch controller on loopback, verified and initialised; null when the room did not verify it.
  std::unique_ptr<room::test::ControllerTestClient> pairedController() {
    return room::test::pairedMeetingsController(hub(), engine_.scenario());
  }

  // Runs the clock in steps until the controller has heard a meeting list with `topic`; its first item
  // of that name.
  std::optional<pb::PTMeetingListItem> heardItem(room::test::ControllerTestClient& client, const std::string& topic) {
    std::optional<pb::PTMeetingListItem> found;
    advanceUntil(
        [&] {
          while (auto e = client.tryReceive()) {
            if (e->messagetype() != pb::ViroDizazareMessage::PT_NOTIFICATION ||
                e->ptnotification().eventtype() != pb::PTRequestProto::PT_LIST_MEETING) {
              continue;
            }
            // The first of a series' occurrences is today's.
            for (const auto& item : e->ptnotification().listmeeting().list().meetingitem()) {
              if (item.meetingname() == topic) {
                found = item;
                break;
              }
            }
          }
          return found.has_value();
        },
        20s);
    return found;
  }

  // Runs the room for `span`, dropping what the controller hears.
  void runFor(platform::Duration span, room::test::ControllerTestClient& client) {
    const auto until = platform::clock().wallNow() + span;
    while (platform::clock().wallNow() < until) {
      advance(100ms);
      while (client.tryReceive()) {
      }
    }
  }

  std::string absentCountOf(const std::string& seriesId) {
    const auto* series = engine_.calendar().seriesProperties(seriesId);
    if (!series) return "";
    const auto it = series->find(SimCalendar::kAbsentProperty);
    return it == series->end() ? "" : it->second;
  }

  std::string checkInOf(const std::string& eventId) {
    const auto* event = engine_.calendar().find(eventId);
    if (!event) return "(gone)";
    const auto it = event->properties.find(SimCalendar::kCheckInProperty);
    return it == event->properties.end() ? "" : it->second;
  }
};

struct WrapUpCase {
  const char* name;
  bool notify;  // the portal's option to tell the room when the next booking's people checked in
  bool exchange;
  int32_t retroOccurrences;
  const char* topic;    // the booking the controller checks in
  const char* eventId;  // its id in the calendar
  bool wrapUpShown;
  bool otherTimes = false;  // the controller's record carries times other than the calendar's
};

TEST_F(CheckInWhileInUseTest, ACheckInFromTheControllerTellsTheRoomWhenOthersAreInIt) {
  const WrapUpCase cases[] = {
      {"the next booking, option on", true, false, 0, "Team retro", "retro", true},
      {"the next booking, option off", false, false, 0, "Team retro", "retro", false},
      {"the running booking, option on", true, false, 0, "Design review", "review", false},
      {"the next booking on Exchange, option on", true, true, 0, "Team retro", "retro", true},
      // Checking in an occurrence of a series also clears the series' count of absences.
      {"the next occurrence of a series", true, false, 3, "Team retro", "retro_1", true},
      {"the next occurrence of a series on Exchange", true, true, 3, "Team retro", "retro_1", true},
      // The record names its event by id: the room checks in its own copy of that event.
      {"a record whose times are not the calendar's", true, false, 0, "Team retro", "retro", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    LogCapture capture;
    engine_.loadScenario(scenarioWithNotify(c.notify, c.exchange, c.retroOccurrences));
    startRoom();
    advance(30s);
    ASSERT_TRUE(engine_.record().signedIn);
    auto touch = pairedController();
    ASSERT_NE(touch, nullptr);
    auto item = heardItem(*touch, c.topic);
    ASSERT_TRUE(item.has_value());
    ASSERT_EQ(checkInOf(c.eventId), "");

    // The controller checks the booking in with the times the room listed.
    ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_UPDATE_MEETING_LIST_ITEM, [&](auto& r) {
      auto* update = r.mutable_updatemeetinglistitem();
      update->set_actions(1);
      *update->mutable_old() = *item;
      *update->mutable_new_() = *item;
      update->mutable_new_()->set_checkinstatus("1");
      if (c.otherTimes) {
        update->mutable_new_()->set_starttime("2026-01-01T09:00:00Z");
        update->mutable_new_()->set_endtime("2026-01-01T09:30:00Z");
      }
    })));
    runFor(5s, *touch);
    EXPECT_EQ(checkInOf(c.eventId), "1");
    if (c.retroOccurrences > 0) {
      EXPECT_EQ(absentCountOf("retro"), "0");
      EXPECT_EQ(checkInOf("retro_2"), "") << "the next day's occurrence is not checked in";
    }
    EXPECT_EQ(capture.contains("[JMRoomMainVideoController showRoomWillBeOccupied]"), c.wrapUpShown);
    EXPECT_FALSE(capture.contains("[JMRoomMainVideoController hideRoomWillBeOccupied]"));
    // The notice goes after a minute.
    runFor(60s, *touch);
    EXPECT_EQ(capture.contains("[JMRoomMainVideoController hideRoomWillBeOccupied]"), c.wrapUpShown);
  }
}

// The room's own meetings on either kind of calendar (the parameter: Exchange). Each case is a test of
// its own: the meeting window follows one engine's meetings for its life.
class OwnMeetingCheckInTest : public CheckInWhileInUseTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OwnMeetingCheckInTest, ARoomInAMeetingOfItsOwnChecksTheBookingInInsteadOfReleasingIt) {
  const bool exchange = GetParam();
  LogCapture capture;
  engine_.loadScenario(scenarioWithNotify(false, exchange));
  const auto loadedAt = platform::clock().wallNow();
  startRoom();
  advance(20s);
  ASSERT_TRUE(engine_.record().signedIn);
  auto touch = pairedController();
  ASSERT_NE(touch, nullptr);

  // Before the running booking's release time the controller starts an instant meeting.
  ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_START_PMI,
                                                [](auto& r) { r.mutable_startpmi()->set_duration(30); })));
  ASSERT_TRUE(advanceUntil(
      [&] {
        while (touch->tryReceive()) {
        }
        return hub().isMeetingInProgress();
      },
      30s));

  // The release time passes while the room is in its meeting: the booking is checked in, kept, and
  // nobody is mailed.
  runFor(loadedAt + std::chrono::seconds(10 + kReleaseAfter + 30) - platform::clock().wallNow(), *touch);
  EXPECT_TRUE(hub().isMeetingInProgress());
  EXPECT_EQ(checkInOf("review"), "1");
  EXPECT_TRUE(capture.contains("The Rooms Should Check In: 1"));
  EXPECT_TRUE(capture.contains("There is a Unschedule Meeting in Rooms"));
  EXPECT_TRUE(engine_.record().mails.empty());
}

// An instant meeting the controller starts while the room's calendar is free is booked in it by the
// room, checked in, under the meeting's number, on either kind of calendar.
TEST_P(OwnMeetingCheckInTest, AnInstantMeetingInAFreeRoomIsBookedCheckedIn) {
  const bool exchange = GetParam();
  LogCapture capture;
  // Both bookings an hour later: the room is free now.
  engine::sim::Scenario s = scenarioWithNotify(false, exchange);
  for (auto& event : s.calendar) *event.startsInSeconds += 3600;
  engine_.loadScenario(s);
  startRoom();
  advance(20s);
  ASSERT_TRUE(engine_.record().signedIn);
  auto touch = pairedController();
  ASSERT_NE(touch, nullptr);
  ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_START_PMI,
                                                [](auto& r) { r.mutable_startpmi()->set_duration(30); })));
  const SimCalendar::Event* booking = nullptr;
  advanceUntil(
      [&] {
        while (touch->tryReceive()) {
        }
        booking = nullptr;
        for (const auto& event : engine_.calendar().events()) {
          if (event.record._summary == "Instant Meeting") booking = &event;
        }
        return booking != nullptr && capture.contains("[JMMeetingSchedule onNotifyInsertCalendarItemSucc]");
      },
      30s);
  ASSERT_NE(booking, nullptr);
  EXPECT_TRUE(hub().isMeetingInProgress());
  EXPECT_EQ(booking->record._meetNo, engine_.record().activeMeetingNumber);
  const auto checkedIn = booking->properties.find(SimCalendar::kCheckInProperty);
  ASSERT_NE(checkedIn, booking->properties.end());
  EXPECT_EQ(checkedIn->second, "1");
  EXPECT_EQ(engine_.calendar().requests(SimCalendar::Operation::Insert), 1);
}

// The calendar service fails the booking: the meeting runs on, unbooked, and the room does not try
// again.
TEST_P(OwnMeetingCheckInTest, AnInstantMeetingWhoseBookingFailsIsNotBooked) {
  const bool exchange = GetParam();
  LogCapture capture;
  engine::sim::Scenario s = scenarioWithNotify(false, exchange);
  for (auto& event : s.calendar) *event.startsInSeconds += 3600;
  s.calendarFaults = {{"insert", 5016, false, 1}};
  engine_.loadScenario(s);
  startRoom();
  advance(20s);
  ASSERT_TRUE(engine_.record().signedIn);
  auto touch = pairedController();
  ASSERT_NE(touch, nullptr);
  ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_START_PMI,
                                                [](auto& r) { r.mutable_startpmi()->set_duration(30); })));
  runFor(60s, *touch);
  EXPECT_TRUE(capture.contains("-[JMMeetingSchedule onInsertCalendarReady:] result = 5016"));
  EXPECT_TRUE(hub().isMeetingInProgress());
  EXPECT_EQ(engine_.calendar().requests(SimCalendar::Operation::Insert), 1);
  for (const auto& event : engine_.calendar().events()) EXPECT_NE(event.record._summary, "Instant Meeting");
}

INSTANTIATE_TEST_SUITE_P(Kinds, OwnMeetingCheckInTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Exchange" : "Google"); });

// The calendar's reminders on the televisions: the check-in reminder in the last minute before a
// booking is released (from the room's 10 s check, or from a list that changed in that minute, as
// when the account reaches another calendar), and the upcoming-meeting alert ten minutes and one
// minute before the next booking while the room is busy with something else.
class CalendarAlertsTest : public CheckInWhileInUseTest {
 protected:
  // Runs the clock until `seconds` after `from`.
  void runTo(platform::WallTime from, int64_t seconds) {
    while (platform::clock().wallNow() < from + std::chrono::seconds(seconds)) advance(100ms);
  }
};

TEST_F(CalendarAlertsTest, TheCheckInReminderShowsInTheLastMinuteBeforeTheReleaseAndGoes) {
  LogCapture capture;
  // "Design review" starts at 10 s and is released at 130 s: the reminder is due from 70 s.
  engine_.loadScenario(scenarioWithNotify(false));
  const auto loadedAt = platform::clock().wallNow();
  startRoom();
  runTo(loadedAt, 65);
  ASSERT_TRUE(engine_.record().signedIn);
  EXPECT_FALSE(capture.contains("[JMRoomMainVideoController showCheckInAlert]"));
  runTo(loadedAt, 81);
  EXPECT_TRUE(capture.contains("checkShouldShowCheckInAlert:] Show Check In Alert:Design review"));
  EXPECT_EQ(capture.count("[JMRoomMainVideoController showCheckInAlert]"), 1);
  EXPECT_FALSE(capture.contains("[JMCalendarEngine hideCheckInAlert]"));
  // It goes 59 s later, as the booking is released.
  runTo(loadedAt, 141);
  EXPECT_TRUE(capture.contains("[JMCalendarEngine hideCheckInAlert]"));
  EXPECT_EQ(engine_.calendar().find("review"), nullptr);
  EXPECT_EQ(capture.count("[JMRoomMainVideoController showCheckInAlert]"), 1);
}

TEST_F(CalendarAlertsTest, AnAccountSwitchInTheLastMinuteListsTheNewCalendarRemindsAndReleasesThere) {
  LogCapture capture;
  engine::sim::Scenario s = scenarioWithNotify(false);
  // The account reaches its Exchange calendar at 95 s, after the 10 s check's reminder window.
  engine::sim::ScenarioEvent toExchange;
  toExchange.atMs = 95000;
  toExchange.type = "calendarSwitch";
  toExchange.text = "exchange";
  s.events = {toExchange};
  engine_.loadScenario(s);
  const auto loadedAt = platform::clock().wallNow();
  startRoom();
  runTo(loadedAt, 90);
  ASSERT_TRUE(engine_.record().signedIn);
  EXPECT_TRUE(capture.contains("JMCalendarHelper::setCalendarType(), type = 1"));
  EXPECT_FALSE(capture.contains("[JMCalendarEngine onCalendarAccountSwitch]"));
  const int reminders = capture.count("[JMRoomMainVideoController showCheckInAlert]");

  runTo(loadedAt, 105);
  EXPECT_TRUE(capture.contains("[JMCalendarEngine onCalendarAccountSwitch]"));
  EXPECT_TRUE(capture.contains("[JMCalendarEngine updateCalendarType], loginType = 3"));
  EXPECT_TRUE(capture.contains("JMCalendarHelper::setCalendarType(), type = 3"));
  // The new calendar's list is a changed list in the reminder's minute: the reminder shows again.
  EXPECT_TRUE(capture.contains("-[JMCalendarEngine checkNewMeetingCheckInAlert] Show Check In Alert:Design review"));
  EXPECT_GT(capture.count("[JMRoomMainVideoController showCheckInAlert]"), reminders);

  // The booking is released on the Exchange calendar, and its creator mailed.
  runTo(loadedAt, 150);
  EXPECT_EQ(engine_.calendar().find("review"), nullptr);
  EXPECT_TRUE(capture.contains("JMDovaOutlookCalendar::DispatchCalendarEvent(), ptEvent = 21, result = 0"));
  ASSERT_EQ(engine_.record().mails.size(), 1u);
  EXPECT_EQ(engine_.record().mails.front().subject, "Design review: the room was released");
}

// The upcoming-meeting alert with the room in a meeting of its own (the parameter) or idle.
class UpcomingAlertTest : public CalendarAlertsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UpcomingAlertTest, TheNextBookingIsAnnouncedOnlyWhileTheRoomIsBusy) {
  const bool busy = GetParam();
  LogCapture capture;
  // Only "Planning" today, 700 s after loading, and no check-in rules.
  engine::sim::Scenario s = scenarioWithNotify(false);
  s.checkIn.reset();
  engine::sim::ScenarioCalendarEvent planning = s.calendar.front();
  planning.eventId = "planning";
  planning.summary = "Planning";
  planning.startsInSeconds = 700;
  s.calendar = {planning};
  engine_.loadScenario(s);
  const auto loadedAt = platform::clock().wallNow();
  startRoom();
  advance(20s);
  ASSERT_TRUE(engine_.record().signedIn);
  auto touch = pairedController();
  ASSERT_NE(touch, nullptr);
  if (busy) {
    ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_START_PMI,
                                                  [](auto& r) { r.mutable_startpmi()->set_duration(60); })));
  }
  runFor(loadedAt + 115s - platform::clock().wallNow(), *touch);
  ASSERT_EQ(hub().isMeetingInProgress(), busy);
  // Ten minutes before: the televisions show it, for 15 s.
  EXPECT_EQ(capture.contains("[JMRoomControlHelper showUpcomingMeetingTime], minutes = 10"), busy);
  runFor(loadedAt + 130s - platform::clock().wallNow(), *touch);
  EXPECT_EQ(capture.contains("[JMCalendarEngine stopShowingNextMeetingWarning]"), busy);
  // One minute before, again.
  EXPECT_EQ(capture.count("[JMCalendarEngine showUpcomingAlert]"), busy ? 1 : 0);
  runFor(loadedAt + 655s - platform::clock().wallNow(), *touch);
  EXPECT_EQ(capture.count("[JMCalendarEngine showUpcomingAlert]"), busy ? 2 : 0);
  // ("minutes = 1" is also the start of the first alert's "minutes = 10".)
  EXPECT_EQ(capture.count("[JMRoomControlHelper showUpcomingMeetingTime], minutes = 1"), busy ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Room, UpcomingAlertTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "InAMeeting" : "Idle"); });

}  // namespace
