// The calendar core and its Google and Exchange back ends against the simulated calendar: one
// operation at a time, the results they report, what an operation that never reached the engine
// leaves behind, and the type switch.
#include <gtest/gtest.h>

#include "room/meetings/calendar_helper.h"
#include "room/meetings/dova_calendar_type.h"
#include "tests/room/meetings/meetings_fixture.h"

namespace {

using engine::sim::SimCalendar;
using room::test::MeetingsFixture;
using namespace std::chrono_literals;
using Op = SimCalendar::Operation;

// The results the core passes up, one line each ("list 0", "insert 503").
class RecordingResults : public IDovaCalendarSinkInterface {
 public:
  void onListCalendarReady(int32_t result, const std::vector<GOOGCalendarEvent_s>& events) override {
    lines.push_back("list " + std::to_string(result));
    // Each list replaces the one before and take() leaves it alone, so a test can take the result
    // lines first and look at the events afterwards.
    lastList = events;
  }
  void onInsertCalendarReady(int32_t result) override { lines.push_back("insert " + std::to_string(result)); }
  void onDeleteCalendarReady(int32_t result) override { lines.push_back("delete " + std::to_string(result)); }
  void onAbsentCalendarReady(int32_t result) override { lines.push_back("absent " + std::to_string(result)); }
  std::vector<std::string> take() {
    auto out = std::move(lines);
    // A moved-from vector has unspecified contents. Clearing it makes sure that the next take()
    // returns only the results that came after this one.
    lines.clear();
    return out;
  }
  std::vector<std::string> lines;
  std::vector<GOOGCalendarEvent_s> lastList;
};

// A test calls start() first, as core_ is empty until then, runs an operation on core_, moves the
// clock on and compares what results_ took down. A second start() loads a new scenario and
// replaces the core, so one test can cover both kinds of calendar.
class CalendarBackendTest : public MeetingsFixture {
 protected:
  // A signed-in room whose calendar is of the kind, with a single meeting and a recurring series.
  void start(bool exchange) {
    engine::sim::Scenario s;
    s.googleCalendar = !exchange;
    s.outlookCalendar = exchange;
    s.calendar.push_back(event("single", "Sync", 3600, 30, 81234567890));
    auto series = event("series", "Standup", 7200, 15);
    // The series is listed as the occurrences series_1 to series_3. With the single event that
    // makes the four events the tests count from.
    series.recurrenceCount = 3;
    // The count starts above zero so that a reset shows: "0" after a check-in can't be the
    // untouched value, and "3" is one absence more.
    series.absentCount = "2";
    s.calendar.push_back(series);
    // The single event's number also belongs to a meeting the engine knows, which tests can join,
    // or look up to see whether it was dropped.
    s.meetings.push_back({});
    s.meetings.back().number = 81234567890;
    load(s);
    core_ = std::make_unique<JMCalendarHelper>(&results_);
    core_->setCalendarType(exchange ? kJMPLoginRoomTypeOutlook : kJMPLoginRoomTypeGoogle);
  }
  // The room's copy of an event, as the last list gave it.
  GOOGCalendarEvent_s listed(const std::string& id) {
    // Read from the simulated calendar and not from results_.lastList, so it works before the core
    // has listed anything. It also leaves the core's operation and the count of list requests as
    // they are, and tests can call it while the core is busy.
    std::vector<GOOGCalendarEvent_s> events;
    calendar().fetch(calendar().kind(), events);
    for (const auto& e : events) {
      if (e._event_id == id) return e;
    }
    ADD_FAILURE() << "no event " << id;
    // ADD_FAILURE doesn't end the test, so the caller goes on with an empty event.
    return {};
  }
  // Long enough at the default latencies for a write and the list that follows it. A test that
  // raises a latency has to advance further itself.
  void settle() { advance(500ms); }
  // Needs a calendar type that has a back end, because backend() is null for the others.
  int32_t busyType() { return core_->backend()->getOperationType(); }

  // Must stay declared before core_: members are destroyed in reverse order, and the core holds a
  // pointer to this sink.
  RecordingResults results_;
  std::unique_ptr<JMCalendarHelper> core_;
};

TEST_F(CalendarBackendTest, OneOperationAtATimeAndTheListReturnsTheBackEndToIdle) {
  start(false);
  const int32_t before = calendar().requests(Op::List);
  EXPECT_TRUE(core_->refreshMeetingList());
  EXPECT_TRUE(core_->isCalendarBusy());
  // While the list is pending, a second list, a booking, a deletion and an absence are all turned
  // down on the spot. The request counts below show that none of them got as far as the calendar.
  EXPECT_FALSE(core_->refreshMeetingList());
  EXPECT_FALSE(core_->scheduleCalendarEvent(listed("single")));
  EXPECT_FALSE(core_->deleteCalendarEvent(listed("single"), false));
  EXPECT_FALSE(core_->absentCalendarEvent(listed("series_1")));
  EXPECT_EQ(calendar().requests(Op::List), before + 1);
  // Check-ins and absences both travel as Property requests, so this sum covers them as well as
  // bookings and deletions.
  EXPECT_EQ(calendar().requests(Op::Insert) + calendar().requests(Op::Delete) + calendar().requests(Op::Property), 0);
  settle();
  EXPECT_EQ(results_.take(), std::vector<std::string>{"list 0"});
  EXPECT_EQ(results_.lastList.size(), 4u);
  EXPECT_EQ(core_->listHelper()->events().size(), 4u);
  EXPECT_FALSE(core_->isCalendarBusy());
  EXPECT_TRUE(core_->refreshMeetingList());
}

// A check-in is the exception to one operation at a time: it is accepted during a list but doesn't
// take over the operation, so the list's answer is still recognised and is the only result passed
// up.
TEST_F(CalendarBackendTest, ACheckInWhileBusyIsWrittenWithoutAResultOfItsOwn) {
  start(false);
  ASSERT_TRUE(core_->refreshMeetingList());
  GOOGCalendarEvent_s checkIn = listed("single");
  checkIn._check_in_status = "1";
  EXPECT_TRUE(core_->checkInCalendarEvent(checkIn, false));
  EXPECT_EQ(busyType(), JMDovaCalendarOperationType_List);
  // The clock hasn't moved since the check-in, so it was written straight away and not held back
  // until the list was done.
  EXPECT_EQ(listed("single")._check_in_status, "1");
  settle();
  EXPECT_EQ(results_.take(), std::vector<std::string>{"list 0"});
  EXPECT_FALSE(core_->isCalendarBusy());
}

// An operation the engine refuses says so only through its return value. It must not stay marked
// as running, or the later calls would be turned down as busy.
TEST_F(CalendarBackendTest, AnOperationThatNeverReachedTheEngineLeavesTheBackEndFree) {
  for (bool exchange : {false, true}) {
    start(exchange);
    struct Case {
      const char* name;
      // Run just before the operation, to arm a refusal of the next request of one kind. The
      // operation has to use that refusal up: a List refusal left over would hit the refresh that
      // follows.
      std::function<void()> script;
      std::function<bool()> operation;
    } cases[] = {
        {"list refused", [&] { calendar().refuseNext(Op::List); }, [&] { return core_->refreshMeetingList(); }},
        {"booking refused", [&] { calendar().refuseNext(Op::List); },
         [&] { return core_->scheduleEventWithInterval(30); }},
        {"insert refused", [&] { calendar().refuseNext(Op::Insert); },
         [&] { return core_->scheduleCalendarEvent(listed("single")); }},
        {"parameters not buildable", [] {},
         [&] {
           GOOGCalendarEvent_s e = listed("single");
           // The text can't be turned into a time, so the operation fails before there is a
           // request to refuse. That is why this case has an empty script.
           e._start_time = "tomorrow";
           return core_->scheduleCalendarEvent(e);
         }},
        {"delete refused", [&] { calendar().refuseNext(Op::Delete); },
         [&] { return core_->deleteCalendarEvent(listed("single"), false); }},
        {"check-in refused", [&] { calendar().refuseNext(Op::Property); },
         [&] { return core_->checkInCalendarEvent(listed("single"), false); }},
        {"absent refused", [&] { calendar().refuseNext(Op::Property); },
         [&] { return core_->absentCalendarEvent(listed("series_1")); }},
    };
    for (const auto& c : cases) {
      c.script();
      EXPECT_FALSE(c.operation()) << c.name << (exchange ? " (Exchange)" : " (Google)");
      EXPECT_FALSE(core_->isCalendarBusy()) << c.name;
      // The next refresh still goes through.
      EXPECT_TRUE(core_->refreshMeetingList()) << c.name;
      settle();
      // The exact match also shows that the refused operation reported nothing late: the one line
      // belongs to the refresh.
      EXPECT_EQ(results_.take(), std::vector<std::string>{"list 0"}) << c.name;
    }
    // The old core goes before the next start() loads its scenario, so it isn't there to hear
    // anything from the new one.
    core_.reset();
  }
}

TEST_F(CalendarBackendTest, AWrittenEventIsFollowedByAFreshList) {
  for (bool exchange : {false, true}) {
    start(exchange);
    GOOGCalendarEvent_s e;
    e._summary = "Design review";
    e._meetNo = 81234567890;
    e._start_time = "2026-01-05T12:00:00Z";
    e._end_time = "2026-01-05T13:00:00Z";
    e._location = "Aurora";
    ASSERT_TRUE(core_->scheduleCalendarEvent(e));
    EXPECT_EQ(busyType(), JMDovaCalendarOperationType_Insert);
    settle();
    // The test asks for no list here; the core fetches it by itself once the insert has succeeded.
    EXPECT_EQ(results_.take(), (std::vector<std::string>{"insert 0", "list 0"}));
    EXPECT_FALSE(core_->isCalendarBusy());
    // The four events of the scenario and the new one.
    ASSERT_EQ(results_.lastList.size(), 5u);
    bool found = false;
    for (const auto& listedEvent : results_.lastList) {
      if (listedEvent._summary != "Design review") continue;
      found = true;
      EXPECT_EQ(listedEvent._meetNo, 81234567890);
      EXPECT_EQ(listedEvent._start_time, "2026-01-05T12:00:00Z");
    }
    EXPECT_TRUE(found);
    core_.reset();
  }
}

TEST_F(CalendarBackendTest, AFailedInsertDropsTheMeetingItNamed) {
  start(false);
  ASSERT_NE(engine().GetMeetingHelper()->GetMeetingItemByNO(81234567890), nullptr);
  // Unlike refuseNext(), this lets the request through and fails its answer. The call therefore
  // returns true, and the error arrives later as a result.
  calendar().failNext(Op::Insert, 503);
  GOOGCalendarEvent_s e = listed("single");
  ASSERT_TRUE(core_->scheduleCalendarEvent(e));
  settle();
  // A failed insert changed nothing in the calendar, so no list follows it.
  EXPECT_EQ(results_.take(), std::vector<std::string>{"insert 503"});
  EXPECT_FALSE(core_->isCalendarBusy());
  EXPECT_EQ(engine().GetMeetingHelper()->GetMeetingItemByNO(81234567890), nullptr);
}

TEST_F(CalendarBackendTest, DeletionsNameTheEventOrTheWholeSeries) {
  start(false);
  ASSERT_TRUE(core_->deleteCalendarEvent(listed("series_2"), true));
  settle();
  EXPECT_EQ(results_.take(), (std::vector<std::string>{"delete 0", "list 0"}));
  // Four events less the three occurrences leave the single one.
  EXPECT_EQ(results_.lastList.size(), 1u) << "the Google series goes whole";
  ASSERT_TRUE(core_->deleteCalendarEvent(listed("single"), false));
  settle();
  EXPECT_EQ(results_.take(), (std::vector<std::string>{"delete 0", "list 0"}));
  EXPECT_TRUE(results_.lastList.empty());
  EXPECT_EQ(engine().GetMeetingHelper()->GetMeetingItemByNO(81234567890), nullptr) << "its meeting goes too";

  start(true);
  ASSERT_TRUE(core_->deleteCalendarEvent(listed("series_2"), false));
  settle();
  EXPECT_EQ(results_.take(), (std::vector<std::string>{"delete 0", "list 0"}));
  // Without the flag only series_2 goes: four events less one.
  EXPECT_EQ(results_.lastList.size(), 3u) << "an Exchange occurrence goes alone";
  ASSERT_TRUE(core_->deleteCalendarEvent(listed("series_1"), true));
  settle();
  EXPECT_EQ(results_.take(), (std::vector<std::string>{"delete 0", "list 0"}));
  // The two occurrences left go together, three less two. Naming series_1 is enough to reach the
  // whole series.
  EXPECT_EQ(results_.lastList.size(), 1u) << "the master flag takes the series";
}

// A controller's check-in often comes right behind the list its connection asked for: the check-in of
// an occurrence then still starts the series' absence count afresh, or the series would be released for
// absences that never were.
TEST_F(CalendarBackendTest, ARecurringCheckInWhileBusyStillStartsTheSeriesCountAfresh) {
  for (const bool exchange : {false, true}) {
    SCOPED_TRACE(exchange ? "exchange" : "google");
    start(exchange);
    ASSERT_TRUE(core_->refreshMeetingList());
    GOOGCalendarEvent_s checkIn = listed("series_1");
    checkIn._check_in_status = "1";
    checkIn._absent_times_for_recurring_meeting = "0";
    EXPECT_TRUE(core_->checkInCalendarEvent(checkIn, true));
    // The recurring check-in leaves the pending list in place too, just as a plain one does.
    EXPECT_EQ(busyType(), JMDovaCalendarOperationType_List);
    settle();
    EXPECT_EQ(results_.take(), std::vector<std::string>{"list 0"});
    EXPECT_FALSE(core_->isCalendarBusy());
    EXPECT_EQ(listed("series_1")._check_in_status, "1");
    // Checked in as series_1 but read through series_3: the count went from "2" to "0" for the
    // series and not just for one occurrence.
    EXPECT_EQ(listed("series_3")._absent_times_for_recurring_meeting, "0");
  }
}

TEST_F(CalendarBackendTest, ARecurringCheckInWritesTheStatusAndTheSeriesCount) {
  start(false);
  GOOGCalendarEvent_s checkIn = listed("series_1");
  checkIn._check_in_status = "1";
  checkIn._absent_times_for_recurring_meeting = "0";
  ASSERT_TRUE(core_->checkInCalendarEvent(checkIn, true));
  // When idle, a recurring check-in does occupy the back end, under a type of its own. It still
  // reports no result of its own, only the list at its end.
  EXPECT_EQ(busyType(), JMDovaCalendarOperationType_CheckInRecurring);
  settle();
  EXPECT_EQ(results_.take(), std::vector<std::string>{"list 0"});
  EXPECT_EQ(listed("series_1")._check_in_status, "1");
  EXPECT_EQ(listed("series_3")._absent_times_for_recurring_meeting, "0");

  // Exchange starts the count afresh whatever the record carries.
  start(true);
  checkIn = listed("series_1");
  checkIn._check_in_status = "1";
  // Three values tell the outcomes apart: "2" would mean the count was left alone, "5" that the
  // record's was copied, and "0" that it was reset.
  checkIn._absent_times_for_recurring_meeting = "5";
  ASSERT_TRUE(core_->checkInCalendarEvent(checkIn, true));
  settle();
  EXPECT_EQ(results_.take(), std::vector<std::string>{"list 0"});
  EXPECT_EQ(listed("series_1")._check_in_status, "1");
  EXPECT_EQ(listed("series_2")._absent_times_for_recurring_meeting, "0");
}

TEST_F(CalendarBackendTest, AnAbsenceIsCountedOnTheSeries) {
  start(false);
  GOOGCalendarEvent_s absent = listed("series_1");
  // The caller works out the new count, here 2 + 1; the core writes the value it is given.
  absent._absent_times_for_recurring_meeting = "3";
  ASSERT_TRUE(core_->absentCalendarEvent(absent));
  settle();
  EXPECT_EQ(results_.take(), (std::vector<std::string>{"absent 0", "list 0"}));
  EXPECT_EQ(listed("series_3")._absent_times_for_recurring_meeting, "3");

  // Exchange writes on the occurrence and lists nothing afterwards.
  start(true);
  absent = listed("series_2");
  absent._absent_times_for_recurring_meeting = "3";
  ASSERT_TRUE(core_->absentCalendarEvent(absent));
  settle();
  EXPECT_EQ(results_.take(), std::vector<std::string>{"absent 0"});
  EXPECT_FALSE(core_->isCalendarBusy());
  EXPECT_EQ(listed("series_1")._absent_times_for_recurring_meeting, "3");
}

TEST_F(CalendarBackendTest, AnExchangeWriteWithAStaleChangeKeyFailsAndFreesTheBackEnd) {
  start(true);
  GOOGCalendarEvent_s stale = listed("single");
  // Both copies carry the same change key. Writing the first gives the event a new key in the
  // calendar, which makes the key in the second out of date.
  GOOGCalendarEvent_s first = stale;
  first._check_in_status = "1";
  ASSERT_TRUE(core_->checkInCalendarEvent(first, false));
  settle();
  // Drops the results of the first write, so that the check below sees only those of the second.
  results_.take();
  stale._absent_times_for_recurring_meeting = "1";
  // The request itself is accepted; the conflict only shows in the answer, as 409.
  ASSERT_TRUE(core_->absentCalendarEvent(stale));
  settle();
  EXPECT_EQ(results_.take(), std::vector<std::string>{"absent 409"});
  EXPECT_FALSE(core_->isCalendarBusy());
}

TEST_F(CalendarBackendTest, AnInstantBookingTakesTheFirstFreeSlot) {
  start(false);
  int32_t error = 0;
  // An instant booking takes its number from the meeting the room is in, so the room has to join
  // one first.
  engine().JoinMeetingByNumber(error, "Aurora", 81234567890, "", 0, 0);
  advance(600ms);
  ASSERT_TRUE(core_->scheduleEventWithInterval(30));
  settle();
  // The booking first fetches a list to find a free slot. That list isn't passed up; the one
  // reported here follows the insert.
  EXPECT_EQ(results_.take(), (std::vector<std::string>{"insert 0", "list 0"}));
  bool found = false;
  for (const auto& e : results_.lastList) {
    if (e._summary != "Instant Meeting") continue;
    found = true;
    EXPECT_EQ(e._check_in_status, "1");
    EXPECT_EQ(e._meetNo, 81234567890);
    EXPECT_EQ(e._location, engine().scenario().shortName());
  }
  EXPECT_TRUE(found);

  // Not in a meeting: no join link, no slot; the waiting caller hears -1.
  engine().leaveMeeting();
  advance(200ms);
  // True only means that the first step, the list, was accepted. That there is nothing to book
  // turns up later, so the failure comes as a result.
  ASSERT_TRUE(core_->scheduleEventWithInterval(30));
  settle();
  EXPECT_EQ(results_.take(), std::vector<std::string>{"insert -1"});
  EXPECT_FALSE(core_->isCalendarBusy());
}

TEST_F(CalendarBackendTest, AListThatComesDuringAnEventWriteIsOnlyAList) {
  start(false);
  // The insert answers after 1000 ms, so at 400 ms the list has arrived and the write is still
  // pending. The further second runs to 1400 ms, which leaves time for the insert and its own
  // list.
  calendar().setLatencyMs(Op::Insert, 1000);
  ASSERT_TRUE(core_->scheduleCalendarEvent(listed("single")));
  calendar().listBySelf();
  advance(400ms);
  EXPECT_EQ(results_.take(), std::vector<std::string>{"list 0"});
  EXPECT_EQ(busyType(), JMDovaCalendarOperationType_Insert) << "the write is still on its way";
  advance(1s);
  EXPECT_EQ(results_.take(), (std::vector<std::string>{"insert 0", "list 0"}));
  EXPECT_FALSE(core_->isCalendarBusy());
}

TEST_F(CalendarBackendTest, ATypeSwitchDropsAPendingList) {
  start(false);
  // Keeps the Google list under way during the switch; the 2 s below run well past its answer.
  calendar().setLatencyMs(Op::List, 1000);
  ASSERT_TRUE(core_->refreshMeetingList());
  // The account moves to Exchange: the Google answer still comes, and nobody takes it.
  core_->setCalendarType(kJMPLoginRoomTypeOutlook);
  EXPECT_FALSE(core_->isCalendarBusy());
  advance(2s);
  // Empty also means that the switch itself brings no list; a caller has to ask for one.
  EXPECT_TRUE(results_.take().empty());
  // Types other than 1 and 3 leave no back end.
  core_->setCalendarType(2);
  EXPECT_EQ(core_->backend(), nullptr);
  // Without a back end a refresh is turned down, and the core counts as idle, not busy.
  EXPECT_FALSE(core_->refreshMeetingList());
  EXPECT_FALSE(core_->isCalendarBusy());
}

}  // namespace
