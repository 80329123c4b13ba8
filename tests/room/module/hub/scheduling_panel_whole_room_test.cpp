// Meetings booked and removed from a controller in the whole room: the real hub on the simulated
// engine (its meeting service and Google calendar) with the host's meeting window, on the manual
// clock, and a verified controller on loopback. The controller books a meeting in the room's calendar
// (the room schedules it with the meeting service, then writes it to the calendar), removes a booking,
// or asks for a share-now meeting; the meeting service or the calendar may refuse, and the controller
// hears the outcome. Each case fails when the room's step it shows is cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_calendar.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/meetings/calendar_engine.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "tests/support/log_capture.h"

namespace room::test::scheduling_panel {
namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;
using PT = pb::PTRequestProto;

constexpr int64_t kMeeting = 81234567890;
constexpr const char* kTitle = "Design sync";

struct PanelCase {
  const char* name;
  int32_t scheduleResult;  // the meeting service's answer (0: scheduled)
  std::optional<engine::sim::ScenarioCalendarFault> calendarFault;
  // What the controller hears: the booking's outcome (0 booked, 1 not), and whether the room warns
  // that its account may not use the calendar.
  int32_t heard;
  bool booked;
  bool invalidAccountWarning;
  bool withoutNumber = false;  // the service schedules with success but gives the meeting no number
};
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

class SchedulingPanelTest : public ControllerInRoomFixture, public ::testing::WithParamInterface<PanelCase> {
 protected:
  static engine::sim::Scenario room(int32_t scheduleResult) {
    engine::sim::Scenario s = signedInWithMeeting(kMeeting);
    s.googleCalendar = true;
    s.scheduleResult = scheduleResult;
    return s;
  }
  bool calendarHolds(const std::string& summary) {
    const auto& events = engine_.calendar().events();
    return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.record._summary == summary; });
  }
  // The booking request for an hour from now, 30 minutes long.
  static pb::ViroDizazareMessage booking() {
    JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
    const auto start = std::chrono::time_point_cast<std::chrono::seconds>(platform::clock().wallNow() + 1h);
    const std::string from = util->getStringFromDate(start);
    const std::string to = util->getStringFromDate(start + 30min);
    return ptRequest(PT::PT_SCHEDULE_CALENDAR_EVENT, [&](PT& r) {
      auto* item = r.mutable_schedulecalendar()->mutable_eventitem();
      item->set_meetingname(kTitle);
      item->set_starttime(from);
      item->set_endtime(to);
    });
  }
  // The calendar's id for the controller's booking, empty while it holds none.
  std::string bookingEventId() {
    std::string eventId;
    for (const auto& e : engine_.calendar().events()) {
      if (e.record._summary == kTitle) eventId = e.record._event_id;
    }
    return eventId;
  }
  // The controller asks the room to remove its booking, by the calendar's id for it.
  static pb::ViroDizazareMessage removal(const std::string& eventId) {
    return ptRequest(PT::PT_DELETE_CALENDAR_EVENT, [&](PT& r) {
      auto* item = r.mutable_deletecalendar()->mutable_eventitem();
      item->set_meetingname(kTitle);
      item->set_eventid(eventId);
    });
  }
  // The result of the first notification of `code` heard, once one came.
  std::optional<int32_t> heardResult(PT::PtEvent code) {
    for (const auto& n : ptNotificationsOf(code)) {
      if (code == PT::PT_SCHEDULE_CALENDAR_EVENT) return n.schedulecanlendarevent().result();
      if (code == PT::PT_DELETE_CALENDAR_EVENT) return n.deletecanlendarevent().result();
      if (code == PT::PT_START_LOCAL_PRESENT_MEETING) return n.startlocalpresentmeeting().issuccess() ? 1 : 0;
    }
    return std::nullopt;
  }
};

TEST_P(SchedulingPanelTest, TheControllerHearsWhetherItsBookingWasMade) {
  const PanelCase& c = GetParam();
  engine::sim::Scenario s = room(c.scheduleResult);
  if (c.calendarFault) s.calendarFaults = {*c.calendarFault};
  s.scheduleWithoutNumber = c.withoutNumber;
  auto touch = startWithController(std::move(s));
  ASSERT_NE(touch, nullptr);
  advance(2s);
  forget();
  ASSERT_TRUE(touch->send(booking()));
  ASSERT_TRUE(advanceUntil([&] { return heardResult(PT::PT_SCHEDULE_CALENDAR_EVENT).has_value(); }, 20s));
  EXPECT_EQ(*heardResult(PT::PT_SCHEDULE_CALENDAR_EVENT), c.heard);
  advance(2s);
  EXPECT_EQ(calendarHolds(kTitle), c.booked);
  EXPECT_EQ(log_.contains("[JMRoomMainVideoController showInvalidRoomAccountWarning]"), c.invalidAccountWarning);
  if (!c.booked) return;

  // The controller removes the booking it made, by the calendar's id for it.
  const std::string eventId = bookingEventId();
  forget();
  ASSERT_TRUE(touch->send(removal(eventId)));
  ASSERT_TRUE(advanceUntil([&] { return heardResult(PT::PT_DELETE_CALENDAR_EVENT).has_value(); }, 20s));
  advance(2s);
  EXPECT_EQ(*heardResult(PT::PT_DELETE_CALENDAR_EVENT), 0);
  EXPECT_FALSE(calendarHolds(kTitle));
}

// A booking the controller sends as it connects, while the calendar is still busy with the list the
// room makes for every controller that connects: the meeting the service scheduled waits for the
// calendar and gets its entry once the list is done, rather than staying scheduled without one.
TEST_F(SchedulingPanelTest, ABookingWhileTheCalendarListsIsWrittenOnceTheListIsDone) {
  engine::sim::Scenario s = room(0);
  s.listMs = 5000;
  auto touch = startWithController(std::move(s));
  ASSERT_NE(touch, nullptr);
  forget();
  ASSERT_TRUE(touch->send(booking()));
  ASSERT_TRUE(advanceUntil([&] { return heardResult(PT::PT_SCHEDULE_CALENDAR_EVENT).has_value(); }, 30s));
  EXPECT_TRUE(log_.contains("the calendar is busy: the event is written once it is free"));
  EXPECT_EQ(*heardResult(PT::PT_SCHEDULE_CALENDAR_EVENT), 0);
  advance(2s);
  EXPECT_TRUE(calendarHolds(kTitle));
}

// 3001: the meeting service refuses to schedule; 5016: the calendar refuses the room's account; 5000:
// the calendar fails for another reason.
INSTANTIATE_TEST_SUITE_P(
    Bookings, SchedulingPanelTest,
    ::testing::Values(PanelCase{"BookedAndRemoved", 0, std::nullopt, 0, true, false},
                      PanelCase{"TheMeetingServiceRefuses", 3001, std::nullopt, 1, false, false},
                      PanelCase{"TheCalendarRefusesTheWrite", 0,
                                engine::sim::ScenarioCalendarFault{"insert", 0, true, 1}, 1, false, false},
                      PanelCase{"TheCalendarRefusesTheAccount", 0,
                                engine::sim::ScenarioCalendarFault{"insert", 5016, false, 1}, 1, false, true},
                      PanelCase{"TheCalendarFailsTheWrite", 0,
                                engine::sim::ScenarioCalendarFault{"insert", 5000, false, 1}, 1, false, false},
                      // A meeting without a number has nothing to join: no entry is written for it.
                      PanelCase{"TheServiceGivesNoNumber", 0, std::nullopt, 1, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A share-now meeting the meeting service will not schedule: the controller hears that it failed, the
// room's sharing description goes, and the room's calendar holds no booking for it.
class SharingScheduleTest : public SchedulingPanelTest {};

TEST_F(SharingScheduleTest, AShareNowMeetingTheServiceRefusesIsReportedAsFailed) {
  auto touch = startWithController(room(3001));
  ASSERT_NE(touch, nullptr);
  advance(2s);
  forget();
  ASSERT_TRUE(touch->send(
      ptRequest(PT::PT_START_LOCAL_PRESENT_MEETING, [](PT& r) { r.mutable_sharenow()->set_duration(30); })));
  ASSERT_TRUE(advanceUntil([&] { return heardResult(PT::PT_START_LOCAL_PRESENT_MEETING).has_value(); }, 20s));
  EXPECT_EQ(*heardResult(PT::PT_START_LOCAL_PRESENT_MEETING), 0);
  // The room takes its sharing description away: no meeting will take the share.
  EXPECT_TRUE(log_.inOrder({"onHandleScheduleFail:] scheduleType = JM_SCHEDULE_FROM_LOCAL_PRESENTATION",
                            "showShareDescription], show = 0"}));
  EXPECT_FALSE(hub().isEnteringOrEnteredMeeting());
  advance(2s);
  EXPECT_FALSE(calendarHolds("Share Now"));
}

// A share-now meeting the meeting service schedules with success but without a meeting number: the
// room stops scheduling and starts no meeting, and the service books nothing.
TEST_F(SharingScheduleTest, AShareNowMeetingScheduledWithoutANumberStartsNothing) {
  engine::sim::Scenario s = room(0);
  s.scheduleWithoutNumber = true;
  auto touch = startWithController(std::move(s));
  ASSERT_NE(touch, nullptr);
  advance(2s);
  forget();
  ASSERT_TRUE(touch->send(
      ptRequest(PT::PT_START_LOCAL_PRESENT_MEETING, [](PT& r) { r.mutable_sharenow()->set_duration(30); })));
  ASSERT_TRUE(advanceUntil([&] { return heardResult(PT::PT_START_LOCAL_PRESENT_MEETING).has_value(); }, 20s));
  EXPECT_TRUE(log_.contains("scheduleMeetingResultNotification, resultNum = 0"));
  // The item without a number passes on none: the room asks the engine to start no meeting at all.
  EXPECT_TRUE(log_.contains("onLocalSharingScheduleFinishedWithNumber:result:] meetingNumber = , result = success"));
  EXPECT_FALSE(log_.contains("[JPMeetingHelperAdapter startMeeting], meetingNo = 0"));
  ASSERT_NE(hub().meetingStatusHelper(), nullptr);
  EXPECT_FALSE(hub().meetingStatusHelper()->meetingStatusIndicator().isSchedulingMeeting());
  advance(10s);
  EXPECT_FALSE(hub().isEnteringOrEnteredMeeting());
  EXPECT_EQ(engine_.record().callStatus, 0u);
  EXPECT_FALSE(calendarHolds("Share Now"));
}

// The meeting service refuses to delete the meeting of a booking the controller removes: the calendar
// drops the booking, the meeting stays on the service's list, and the room's meeting list hears the
// refusal's code.
class MeetingDeletionRefusedTest : public SchedulingPanelTest {};

TEST_F(MeetingDeletionRefusedTest, TheRoomHearsTheServicesRefusalAndTheMeetingStays) {
  engine::sim::Scenario s = room(0);
  s.deleteResult = 3001;
  auto touch = startWithController(std::move(s));
  ASSERT_NE(touch, nullptr);
  advance(2s);
  ASSERT_TRUE(touch->send(booking()));
  ASSERT_TRUE(advanceUntil([&] { return heardResult(PT::PT_SCHEDULE_CALENDAR_EVENT).has_value(); }, 20s));
  advance(2s);
  const std::string eventId = bookingEventId();
  ASSERT_FALSE(eventId.empty());
  IMXPTMeetingHelper* meetings = engine_.GetMeetingHelper();
  const int32_t listed = meetings->GetMeetingCount();
  forget();
  ASSERT_TRUE(touch->send(removal(eventId)));
  ASSERT_TRUE(advanceUntil([&] { return heardResult(PT::PT_DELETE_CALENDAR_EVENT).has_value(); }, 20s));
  EXPECT_TRUE(advanceUntil([&] { return log_.contains("[JPMeetingListHelper onDeleteMeeting], result = 3001"); }, 5s));
  EXPECT_FALSE(calendarHolds(kTitle));
  EXPECT_EQ(meetings->GetMeetingCount(), listed) << "the refused deletion dropped the meeting";
}

// A calendar list asked for before the account's calendar was switched answers only after the
// controller's booking was written on the new calendar, while the write itself is still unanswered.
// That list is an ordinary list; the controller hears that its booking was made once the calendar
// answers the write, not when the earlier list comes in, and hears it once.
class CalendarWriteAnswerTest : public SchedulingPanelTest {};

TEST_F(CalendarWriteAnswerTest, AnEarlierListArrivingDuringTheWriteDoesNotAnswerIt) {
  engine::sim::Scenario s = room(0);
  engine::sim::ScenarioEvent sameKind;  // the account reaches a Google calendar again: a new calendar
  sameKind.atMs = 30000;
  sameKind.type = "calendarSwitch";
  sameKind.text = "google";
  s.events = {sameKind};
  const auto loadedAt = platform::clock().wallNow();
  auto touch = startWithController(std::move(s));
  ASSERT_NE(touch, nullptr);
  const auto runTo = [&](int64_t seconds) {
    while (platform::clock().wallNow() < loadedAt + std::chrono::seconds(seconds)) advance(100ms);
  };
  runTo(23);
  ASSERT_EQ(hub().isRoomLoggedOn(), true);
  engine_.calendar().setLatencyMs(engine::sim::SimCalendar::Operation::List, 8000);
  engine_.calendar().setLatencyMs(engine::sim::SimCalendar::Operation::Insert, 15000);
  forget();
  // The list asked at 24 s answers at 32 s; the booking, written at 31 s, is answered at 46 s.
  runTo(24);
  ASSERT_TRUE(touch->send(ptRequest(PT::PT_LIST_MEETING, [](PT& r) { r.mutable_listmeeting(); })));
  runTo(31);
  ASSERT_TRUE(log_.contains("JMCalendarHelper::setCalendarType(), type = 1"));
  const int32_t insertsBefore = engine_.calendar().requests(engine::sim::SimCalendar::Operation::Insert);
  const int listsBefore = log_.count("JMCalendarHelper::onListCalendarReady(), result = 0");
  ASSERT_TRUE(touch->send(booking()));
  runTo(33);
  ASSERT_EQ(engine_.calendar().requests(engine::sim::SimCalendar::Operation::Insert), insertsBefore + 1);
  EXPECT_EQ(log_.count("JMCalendarHelper::onListCalendarReady(), result = 0"), listsBefore + 1) << "the earlier list";
  runTo(44);
  EXPECT_FALSE(heardResult(PT::PT_SCHEDULE_CALENDAR_EVENT).has_value()) << "told before the calendar answered";
  runTo(50);
  EXPECT_TRUE(calendarHolds(kTitle));
  ASSERT_TRUE(heardResult(PT::PT_SCHEDULE_CALENDAR_EVENT).has_value());
  EXPECT_EQ(*heardResult(PT::PT_SCHEDULE_CALENDAR_EVENT), 0);
  EXPECT_EQ(ptNotificationsOf(PT::PT_SCHEDULE_CALENDAR_EVENT).size(), 1u);
}

// The calendar's own kind of each item reaches the controller with the list: an occurrence moved
// away from its series ("Exception"), which the room takes as part of a series, and a plain booking
// with none.
TEST_F(SchedulingPanelTest, TheCalendarsKindOfEachItemReachesTheController) {
  engine::sim::Scenario s = room(0);
  engine::sim::ScenarioCalendarEvent moved;
  moved.eventId = "moved";
  moved.summary = "Moved sync";
  moved.itemType = "Exception";
  moved.startsInMinutes = 60;
  engine::sim::ScenarioCalendarEvent plain;
  plain.eventId = "plain";
  plain.summary = "Plain sync";
  plain.startsInMinutes = 120;
  s.calendar = {moved, plain};
  auto touch = startWithController(std::move(s));
  ASSERT_NE(touch, nullptr);
  forget();
  ASSERT_TRUE(touch->send(ptRequest(PT::PT_LIST_MEETING, [](PT& r) { r.mutable_listmeeting(); })));
  std::map<std::string, std::string> kinds;
  ASSERT_TRUE(advanceUntil(
      [&] {
        hear();
        for (const auto& n : ptNotificationsOf(PT::PT_LIST_MEETING)) {
          for (const auto& i : n.listmeeting().list().meetingitem()) kinds[i.meetingname()] = i.itemtype();
        }
        return kinds.count("Moved sync") && kinds.count("Plain sync");
      },
      20s));
  EXPECT_EQ(kinds["Moved sync"], "Exception");
  EXPECT_EQ(kinds["Plain sync"], "");
  JMCalendarUtilHelper* calendar = hub().calendarUtilHelper();
  const auto& list = calendar->calendarEngine()->calenderList();
  ASSERT_TRUE(list);
  for (const auto& item : *list) {
    EXPECT_EQ(calendar->isTheCalendarItemIsRecurringMeeting(item.get()), item->getSummary() == "Moved sync")
        << item->getSummary().value_or("");
  }
}

// A booking with a meeting password, listed to a touch controller and to an automation controller,
// then started: the touch controller hears the password with the calendar list, in its own
// init-connection answer and in the meeting's details once it is ready; the automation controller,
// which the room talks to in the clear, hears the same messages without it.
class CalendarPasswordTest : public SchedulingPanelTest {
 protected:
  static constexpr const char* kPassword = "cal-pw-58Zq";
  // Where `heard` carried the booking or its meeting, each with the password it held there ("" when
  // absent): the init-connection answer's list, the calendar list, the ready meeting's details and
  // calendar item, and the meeting's details a controller asks for.
  static std::set<std::string> passwordsIn(const std::vector<pb::ViroDizazareMessage>& heard) {
    std::set<std::string> out;
    const auto items = [&](const char* where, const pb::PTMeetingList& list) {
      for (const auto& i : list.meetingitem()) {
        if (i.meetingnumber() == std::to_string(kMeeting)) out.insert(where + i.meetingpassword());
      }
    };
    for (const auto& e : heard) {
      if (e.has_ptresponse() && e.ptresponse().eventtype() == PT::PT_INIT_CONNECT) {
        items("init:", e.ptresponse().initconnect().ptinitinfos().meetinglist());
      }
      if (e.has_ptnotification() && e.ptnotification().eventtype() == PT::PT_LIST_MEETING) {
        items("list:", e.ptnotification().listmeeting().list());
      }
      if (e.has_meetingnotification() && e.meetingnotification().has_onconfready()) {
        const auto& info = e.meetingnotification().onconfready().meetinginfos().meetinginfo();
        out.insert("meeting:" + info.meetingpassword());
        out.insert("item:" + info.meetinglistitem().meetingpassword());
      }
      if (e.has_meetingresponse() && e.meetingresponse().has_allinfosres()) {
        out.insert("asked:" + e.meetingresponse().allinfosres().meetinginfos().meetinginfo().meetingpassword());
      }
    }
    return out;
  }
};

TEST_F(CalendarPasswordTest, TheAutomationControllerHearsNoMeetingPassword) {
  engine::sim::Scenario s = room(0);
  s.meetings.front().password = kPassword;
  engine::sim::ScenarioCalendarEvent booking;
  booking.eventId = "pw-booking";
  booking.summary = "Board review";
  booking.meetingNumber = kMeeting;
  booking.password = kPassword;
  booking.startsInMinutes = 60;
  s.calendar = {booking};
  ControllerTestClient automation;
  std::vector<pb::ViroDizazareMessage> automationHeard;
  const auto hearAutomation = [&] {
    while (auto e = automation.tryReceive()) automationHeard.push_back(*e);
  };
  featureChange_ = [&](pb::ControllerFeatureListInfo&) {
    // The automation controller verifies and asks for the room's state just before the touch one.
    if (automation.connected()) return;
    ASSERT_TRUE(automation.connect(hub().remoteControlHelper()->jpListener()->listeningPort()));
    ASSERT_TRUE(automation.sendVerify(engine_.scenario().roomToken, 3));
    ASSERT_TRUE(automation.sendInitConnect(ControllerTestClient::fullFeatureList()));
  };
  auto touch = startWithController(std::move(s));
  ASSERT_NE(touch, nullptr);
  ASSERT_TRUE(touch->send(ptRequest(PT::PT_LIST_MEETING, [](PT& r) { r.mutable_listmeeting(); })));
  const auto heardBoth = [&](std::initializer_list<const char*> wheres) {
    hear();
    hearAutomation();
    const auto touchHeard = passwordsIn(heard_);
    const auto automationHeard2 = passwordsIn(automationHeard);
    for (const char* where : wheres) {
      if (!touchHeard.count(where + std::string(kPassword)) || !automationHeard2.count(where)) return false;
    }
    return true;
  };
  ASSERT_TRUE(advanceUntil(
      [&] {
        return heardBoth({"init:", "list:"});
      },
      20s))
      << ::testing::PrintToString(passwordsIn(heard_)) << " / "
      << ::testing::PrintToString(passwordsIn(automationHeard));
  pb::PTMeetingListItem item;
  for (const auto& n : ptNotificationsOf(PT::PT_LIST_MEETING)) {
    for (const auto& i : n.listmeeting().list().meetingitem()) {
      if (i.meetingnumber() == std::to_string(kMeeting)) item = i;
    }
  }
  const auto touchBefore = passwordsIn(heard_);
  ASSERT_EQ(askRoom(PT::PT_START_MEETING,
                    [&](PT& r) {
                      r.mutable_startmeeting()->set_meetingnumber(item.meetingnumber());
                      *r.mutable_startmeeting()->mutable_meetingitem() = item;
                    }),
            0);
  ASSERT_TRUE(advanceUntil(
      [&] {
        return heardBoth({"meeting:", "item:"});
      },
      30s))
      << ::testing::PrintToString(passwordsIn(heard_)) << " / "
      << ::testing::PrintToString(passwordsIn(automationHeard));
  std::set<std::string> touchHeard = passwordsIn(heard_);
  touchHeard.insert(touchBefore.begin(), touchBefore.end());
  ASSERT_EQ(ask(MeetingEvent::MT_GET_ALL_MEETING_INFOS, [](MeetingEvent& r) { r.mutable_allmeetinginfos(); }), -1);
  ASSERT_TRUE(advanceUntil([&] { return heardBoth({"asked:"}); }, 5s));
  const auto asked = passwordsIn(heard_);
  touchHeard.insert(asked.begin(), asked.end());
  const std::string pw = kPassword;
  EXPECT_EQ(touchHeard,
            (std::set<std::string>{"init:" + pw, "list:" + pw, "meeting:" + pw, "item:" + pw, "asked:" + pw}));
  EXPECT_EQ(passwordsIn(automationHeard), (std::set<std::string>{"init:", "list:", "meeting:", "item:", "asked:"}));
}

// A calendar service that answers in UTC while the room sits in India (+05:30): its "...Z" times
// are UTC. At 12:30 in the room (07:00Z) a review booked at 07:20Z is the room's 12:50, today, and
// a call at 20:00Z is 01:30 tomorrow. An instant meeting of an hour that the room books for itself
// takes the free time up to the review; the controller's list keeps the calendar's texts.
class CalendarInUtcTest : public SchedulingPanelTest {
 protected:
  void SetUp() override {
    const char* zone = ::getenv("TZ");
    savedZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
    ::setenv("TZ", "Asia/Kolkata", 1);
    ::tzset();
    SchedulingPanelTest::SetUp();
    clock().setTimeZone("Asia/Kolkata");
    // Tuesday 5 January 2027, 07:00 UTC: 12:30 in the room.
    clock().setWallNow(platform::WallTime(std::chrono::seconds(kNow)));
  }
  void TearDown() override {
    SchedulingPanelTest::TearDown();
    if (savedZone_) {
      ::setenv("TZ", savedZone_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  static constexpr int64_t kNow = 1799132400;
  std::optional<std::string> savedZone_;
};

TEST_F(CalendarInUtcTest, TimesInUtcCountAsUtcInARoomOfAnotherZone) {
  engine::sim::Scenario s = room(0);
  s.calendarInUtc = true;
  const auto booking = [](const char* id, const char* summary, int64_t start) {
    engine::sim::ScenarioCalendarEvent e;
    e.eventId = id;
    e.summary = summary;
    e.startTime = start;
    e.durationMinutes = 60;
    return e;
  };
  s.calendar = {booking("review", "Review", kNow + 20 * 60), booking("night", "Night call", kNow + 13 * 3600)};
  auto touch = startWithController(std::move(s));
  ASSERT_NE(touch, nullptr);

  ASSERT_TRUE(touch->send(ptRequest(PT::PT_LIST_MEETING, [](PT& r) { r.mutable_listmeeting(); })));
  std::map<std::string, std::string> listed;
  ASSERT_TRUE(advanceUntil(
      [&] {
        for (const auto& n : ptNotificationsOf(PT::PT_LIST_MEETING)) {
          for (const auto& i : n.listmeeting().list().meetingitem()) {
            listed[i.meetingname()] = i.starttime() + " " + i.endtime();
          }
        }
        return listed.count("Review") > 0;
      },
      20s));
  EXPECT_EQ(listed["Review"], "2027-01-05T07:20:00Z 2027-01-05T08:20:00Z");
  // Today's meetings for the room's screens: the review, not the call after midnight.
  std::vector<std::string> today;
  JMCalendarUtilHelper* facade = hub().calendarUtilHelper();
  JMCalendarEngine* calendar = facade ? facade->calendarEngine() : nullptr;
  ASSERT_NE(calendar, nullptr);
  for (const auto& item : calendar->getTodayMeetings()) today.push_back(item->getSummary().value_or(""));
  EXPECT_EQ(today, std::vector<std::string>{"Review"});

  // An instant meeting of an hour: the room books it from now until the review begins.
  forget();
  ASSERT_TRUE(touch->send(ptRequest(PT::PT_START_PMI, [](PT& r) { r.mutable_startpmi()->set_duration(60); })));
  const auto instant = [&]() -> const engine::sim::SimCalendar::Event* {
    for (const auto& e : engine_.calendar().events()) {
      if (e.record._summary == "Instant Meeting") return &e;
    }
    return nullptr;
  };
  ASSERT_TRUE(advanceUntil([&] { return instant() != nullptr; }, 30s));
  EXPECT_TRUE(log_.contains("JMCalendarListDataHelper::getCTimeFromString(), convert GMT to Local Time"));
  EXPECT_LE(instant()->start, kNow + 30);
  EXPECT_EQ(instant()->end, kNow + 20 * 60);
}

}  // namespace
}  // namespace room::test::scheduling_panel
