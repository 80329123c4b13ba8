// The simulated engine's room calendar: what a scenario puts in it, what the room's operations do to
// it, what it answers from the idle processing, and the mails the room has the engine send.
#include "engine/sim/sim_calendar.h"

#include <gtest/gtest.h>

#include "engine/api/meeting_helper_api.h"
#include "engine/api/pt_app_sink.h"
#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "support/manual_time.h"

namespace {

using namespace std::chrono_literals;
using engine::sim::Scenario;
using engine::sim::SimCalendar;
using engine::sim::SimEngine;
using Op = SimCalendar::Operation;

// Every meeting event, as "event result [meeting number]".
class MeetingEvents : public IMXPTAppSink {
 public:
  // Event numbers 14, 18 and 21 carry the meeting number as a string, and 12 carries the calendar
  // event itself, so the number must be checked before the untyped pointer is cast. Deleting an
  // event with meeting number 81234567890 is noted as "14 0 81234567890". With null data only the
  // event and result are noted.
  void SinkMeetingEvent(PT_MEETING_EVENT event, int32_t result, void* data) override {
    std::string text = std::to_string(event) + " " + std::to_string(result);
    if ((event == 14 || event == 18 || event == 21) && data) text += " " + *static_cast<Kit::CString*>(data);
    if (event == 12 && data) text += " " + std::to_string(static_cast<GOOGCalendarEvent_s*>(data)->_meetNo);
    events.push_back(text);
  }
  std::vector<std::string> take() {
    auto out = std::move(events);
    // A moved-from vector holds an unspecified value, so it is cleared to make the next take start
    // from nothing.
    events.clear();
    return out;
  }
  std::vector<std::string> events;
};

class SimCalendarTest : public room::test::ManualTimeTest {
 protected:
  // Signs in before the test's own steps and then drops the events collected so far, so a test
  // sees only what it causes itself. A failed parse ends this helper but not the test that called
  // it.
  void load(const std::string& json) {
    Scenario s;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(json, s, &error)) << error;
    // Set after parsing, these delays win over any the JSON gives. With 100 ms per calendar
    // answer, the tests' run(200ms) is long enough for one to arrive.
    s.signInMs = 0;
    s.listMs = 100;
    s.calendarMs = 100;
    engine_.loadScenario(s);
    engine_.SetSink(&sink_);
    engine_.LoginWithToken(Kit::CSensitiveString(s.token), "", 100);
    run(300ms);
    sink_.take();
  }
  void run(platform::Duration d) {
    // The clock moves before each idle call, so work due at 100 ms is done on the first tick. A
    // duration that is no multiple of 100 ms is rounded up: 250 ms would give three ticks.
    for (auto t = platform::Duration::zero(); t < d; t += 100ms) {
      advance(100ms);
      engine_.IdleProcess();
    }
  }
  std::vector<GOOGCalendarEvent_s> fetch() {
    std::vector<GOOGCalendarEvent_s> events;
    // Asks for whichever calendar the account has now, so the same helper serves the Google and
    // the Exchange tests.
    EXPECT_TRUE(engine_.calendar().fetch(engine_.calendar().kind(), events));
    return events;
  }
  IMXPTMeetingHelper& meetings() { return *engine_.GetMeetingHelper(); }
  SimEngine engine_;
  MeetingEvents sink_;
};

TEST_F(SimCalendarTest, TheScenarioFillsTheCalendarInTheRoomsTimeZone) {
  // The zone is set before loading so that the event times come out with Berlin's offset: 09:00
  // UTC is written as 10:00+01:00.
  clock().setTimeZone("Europe/Berlin");
  load(R"({"profile": {"googleCalendar": true},
           "calendar": [{"id": "standup", "summary": "Standup", "startsInMinutes": 60, "durationMinutes": 15,
                         "recurrence": {"count": 3, "everyMinutes": 1440}, "absentCount": "1",
                         "organizerName": "Mei", "attendees": ["a@example.com", "b@example.com"]},
                        {"id": "sync", "summary": "Sync", "startsInSeconds": 30, "durationSeconds": 90,
                         "accessRole": "reader", "effectiveRights": [], "checkInStatus": "1"}]})");
  const auto events = fetch();
  // Three occurrences of the standup plus the sync make four. The sync comes first, though the
  // scenario lists it second, because it starts in 30 seconds and the standup in an hour.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0]._event_id, "sync");
  EXPECT_EQ(events[0]._start_time, "2026-01-05T10:00:30+01:00");
  EXPECT_EQ(events[0]._end_time, "2026-01-05T10:02:00+01:00");
  EXPECT_EQ(events[0]._access_role, "reader");
  EXPECT_TRUE(events[0]._effective_rights.empty());
  EXPECT_EQ(events[0]._check_in_status, "1");
  EXPECT_EQ(events[1]._event_id, "standup_1");
  EXPECT_EQ(events[1]._recurring_event_id, "standup");
  EXPECT_EQ(events[1]._item_type, "Occurrence");
  EXPECT_EQ(events[1]._absent_times_for_recurring_meeting, "1");
  EXPECT_EQ(events[1]._organizer_name, "Mei");
  EXPECT_EQ(events[1]._attendees.size(), 2u);
  // The third occurrence: the first starts at 11:00 on 5 January, and two steps of 1440 minutes
  // lead to 7 January at the same hour.
  EXPECT_EQ(events[3]._start_time, "2026-01-07T11:00:00+01:00");
  EXPECT_FALSE(events[1]._event_change_key.empty());
  std::vector<GOOGCalendarEvent_s> none;
  // The account has a Google calendar, so the Outlook side yields no events and refuses to list.
  EXPECT_EQ(meetings().GetOutlookCalendarEvents(none), 0);
  EXPECT_FALSE(meetings().ListOutlookCalendar());
}

TEST_F(SimCalendarTest, OperationsAnswerFromTheIdleProcessing) {
  load(R"({"profile": {"googleCalendar": true},
           "calendar": [{"id": "sync", "summary": "Sync", "startsInMinutes": 60, "meetingNumber": 81234567890}]})");
  ASSERT_TRUE(meetings().ListGoogleCalendar());
  // The meeting number is taken from the join link in the text, which is why event 12 reports
  // 85550001111. The two times are 11:00 and 11:30 UTC, so the new event sorts after the sync at
  // 10:00.
  ASSERT_TRUE(meetings().InsertGoogleCalendarEvent("Join: https://rooms.example.com/j/85550001111", 1767610800,
                                                   1767612600, "Review", true, "Aurora", "room", {"x@example.com"}));
  EXPECT_TRUE(sink_.take().empty()) << "nothing from the caller's stack";
  run(200ms);
  EXPECT_EQ(sink_.take(), (std::vector<std::string>{"11 0", "12 0 85550001111"}));
  auto events = fetch();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]._summary, "Review");
  EXPECT_EQ(events[1]._check_in_status, "1");
  EXPECT_EQ(events[1]._scheduled_from, 1);
  // Properties, then the event deleted.
  GOOGCalendarEvent_s sync = events[0];
  ASSERT_TRUE(meetings().UpdateGoogleCalendarEventProperty(sync, SimCalendar::kCheckInProperty, "1", ""));
  run(200ms);
  EXPECT_EQ(fetch()[0]._check_in_status, "1");
  ASSERT_TRUE(meetings().DeleteGoogleCalendarEvent("sync", false));
  ASSERT_TRUE(meetings().DeleteGoogleCalendarEvent("nobody", false));
  run(200ms);
  // Answers keep the order of the requests. A deleted event reports its meeting number, while an
  // unknown id gives 404 with number 0.
  EXPECT_EQ(sink_.take(), (std::vector<std::string>{"15 0", "14 0 81234567890", "14 404 0"}));
  EXPECT_EQ(fetch().size(), 1u);
}

TEST_F(SimCalendarTest, ExchangeWritesNeedTheCurrentChangeKey) {
  load(R"({"profile": {"outlookCalendar": true},
           "calendar": [{"id": "sync", "summary": "Sync", "startsInMinutes": 60}]})");
  GOOGCalendarEvent_s sync = fetch()[0];
  const std::string key = sync._event_change_key;
  ASSERT_TRUE(meetings().UpdateOutlookCalendarEventProperty(sync, key, SimCalendar::kCheckInProperty, "1"));
  // Both writes carry the same key. The first succeeds and replaces it, so the second is answered
  // with 409 and its empty value never clears the check-in.
  ASSERT_TRUE(meetings().UpdateOutlookCalendarEventProperty(sync, key, SimCalendar::kCheckInProperty, ""));
  run(200ms);
  EXPECT_EQ(sink_.take(), (std::vector<std::string>{"19 0", "19 409"}));
  EXPECT_NE(fetch()[0]._event_change_key, key);
  EXPECT_EQ(fetch()[0]._check_in_status, "1");
  // The delete passes the first key too, which the update has replaced, and is still expected to
  // answer 0. The last 0 in "21 0 0" is the meeting number of an event that has none.
  ASSERT_TRUE(meetings().DeleteOutlookCalendarEvent(sync, key, false));
  run(200ms);
  EXPECT_EQ(sink_.take(), std::vector<std::string>{"21 0 0"});
}

TEST_F(SimCalendarTest, ScriptedFaultsAndLatencies) {
  load(R"({"profile": {"googleCalendar": true},
           "calendarFaults": [{"operation": "list", "result": 5016, "count": 2}, {"operation": "insert", "refuse": true}]})");
  auto& calendar = engine_.calendar();
  // The service's own list after the sign-in took the first failure; the room's first list takes the other.
  ASSERT_TRUE(meetings().ListGoogleCalendar());
  // A refusal is told by the return value at once, and no insert event follows, unlike a fault
  // with a result, which is accepted and fails later.
  EXPECT_FALSE(meetings().InsertGoogleCalendarEvent("", 1767610800, 1767612600, "Review", false, "", "", {}));
  // A latency applies to requests made after it is set: the list already asked for still answers
  // within 200 ms, and the next one needs the full second.
  calendar.setLatencyMs(Op::List, 1000);
  ASSERT_TRUE(meetings().ListGoogleCalendar());
  run(200ms);
  EXPECT_EQ(sink_.take(), std::vector<std::string>{"11 5016"});
  run(1s);
  EXPECT_EQ(sink_.take(), std::vector<std::string>{"11 0"});
  // The failed list counts as a request, but the refused insert does not, nor does the service's
  // own list after the sign-in.
  EXPECT_EQ(calendar.requests(Op::List), 2);
  EXPECT_EQ(calendar.requests(Op::Insert), 0);
  Scenario bad;
  std::string error;
  EXPECT_FALSE(
      engine::sim::parseScenario(R"({"calendarFaults": [{"operation": "rename", "result": 1}]})", bad, &error));
  EXPECT_NE(error.find("rename"), std::string::npos);
  // A fault that gives neither a result nor a refusal is rejected by the parser.
  EXPECT_FALSE(engine::sim::parseScenario(R"({"calendarFaults": [{"operation": "list"}]})", bad, &error));
}

TEST_F(SimCalendarTest, ASwitchMovesTheAccountToTheOtherCalendar) {
  load(R"({"profile": {"googleCalendar": true},
           "events": [{"at": 1, "type": "calendarSwitch", "calendar": "exchange"}]})");
  std::vector<std::string> app;
  // Installed only after load has signed in, this sink leaves the sign-in's own application events
  // out of the list.
  class AppEvents : public MeetingEvents {
   public:
    explicit AppEvents(std::vector<std::string>& out) : out_(out) {}
    void SinkAppEvent(PT_EVENT event, int32_t result) override {
      out_.push_back(std::to_string(event) + " " + std::to_string(result));
    }
    std::vector<std::string>& out_;
  } appSink(app);
  engine_.SetSink(&appSink);
  // Loading has already run 300 ms, so the event at one second falls well inside this run.
  run(1200ms);
  // The switch, and the messenger of the account signed in meanwhile telling its chat sign-in.
  EXPECT_EQ(app, (std::vector<std::string>{"62 1", "8 0"}));
  EXPECT_EQ(engine_.calendar().kind(), SimCalendar::Kind::Exchange);
  EXPECT_FALSE(meetings().ListGoogleCalendar());
  EXPECT_TRUE(meetings().ListOutlookCalendar());
  Scenario bad;
  // The error text is optional: a null pointer still gets the refusal as the return value.
  EXPECT_FALSE(engine::sim::parseScenario(R"({"events": [{"at": 1, "type": "calendarSwitch", "calendar": "paper"}]})",
                                          bad, nullptr));
}

TEST_F(SimCalendarTest, SentMailsAreKept) {
  load("{}");
  Kit::CString id;
  EXPECT_TRUE(engine_.SendEmail("dana@example.com", "", "Released", "Body", {}, id));
  // A mail without a recipient is refused and leaves no record, so the count below stays at one.
  EXPECT_FALSE(engine_.SendEmail("", "", "Released", "Body", {}, id));
  ASSERT_EQ(engine_.record().mails.size(), 1u);
  EXPECT_EQ(engine_.record().mails[0].to, "dana@example.com");
  EXPECT_EQ(engine_.record().mails[0].subject, "Released");
  EXPECT_EQ(engine_.record().mails[0].content, "Body");
}

}  // namespace
