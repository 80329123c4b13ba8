// Meeting scheduling on the simulated engine and calendar: the web portal's schedule and cancel
// commands with their result codes, the scheduling panel's bookings and deletions, share-now and the
// calendar event of an instant meeting.
#include <gtest/gtest.h>

#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/meetings/calendar_adapter.h"
#include "tests/room/meetings/meetings_fixture.h"

namespace {

using engine::sim::SimCalendar;
using room::test::MeetingsFixture;
using namespace std::chrono_literals;
using Op = SimCalendar::Operation;

// The tests follow a request through its stages: the scheduler accepts it and keeps an entry, the
// engine answers with a meeting number, the calendar is written, and the host hears the outcome.
// The return value tells just whether the request was accepted; the outcome is read from the
// host's journal after settle().
class ScheduleTest : public MeetingsFixture {
 protected:
  // Loads a calendar with one event, Review, an hour ahead and an hour long. With exchange set the
  // same event lies in an Outlook calendar.
  void start(bool exchange = false) {
    engine::sim::Scenario s;
    s.googleCalendar = !exchange;
    s.outlookCalendar = exchange;
    s.listMs = 100;
    s.calendar.push_back(event("review", "Review", 3600, 60, 85550001111));
    load(s);
    // The host double answers for itself which calendar the room has, so it must be set to the
    // same kind as the scenario.
    host_.googleCalendar = !exchange;
    host_.outlookCalendar = exchange;
    makeObjects();
    refresh();
  }
  // Long enough for the simulated engine and calendar to answer one after the other; until then a
  // request is still under way.
  void settle() { advance(1s); }
  // Finds the first event with this title, or null. The pointer leads into the calendar's own
  // list, so read it before the calendar changes again.
  const SimCalendar::Event* eventNamed(const std::string& summary) {
    for (const auto& e : calendar().events()) {
      if (e.record._summary == summary) return &e;
    }
    return nullptr;
  }
  // Needs a waiting request: call it straight after an accepted one and before settle(), which
  // empties the list.
  std::string requestIdOfLastSchedule() { return scheduler_->cacheScheduleMeetingInfoList().back().requestId; }
};

// One accepted booking from end to end: the number goes to the host, the event is written with
// that same number, both listeners hear 0, and the scheduler is idle again.
TEST_F(ScheduleTest, TheWebPortalsMeetingIsScheduledAndWrittenToTheCalendar) {
  start();
  const uint64_t startTime = static_cast<uint64_t>(nowSeconds() + 7200);
  ASSERT_TRUE(scheduler_->startScheduleDovaMeetingFromWebWithTitle("Board", startTime, 30, "", 0));
  ASSERT_EQ(scheduler_->cacheScheduleMeetingInfoList().size(), 1u);
  EXPECT_EQ(scheduler_->cacheScheduleMeetingInfoList()[0].fromType, JMMeetingSchedule::JM_SCHEDULE_FROM_WEB);
  EXPECT_EQ(engine().record().lastScheduleTimeZone, "UTC") << "the room's own time zone";
  settle();
  const auto numbers = host_.calls("onScheduleMeetingNumberReady");
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(host_.calls("onScheduleMeetingResult"), std::vector<std::string>{"onScheduleMeetingResult 0"});
  EXPECT_EQ(host_.calls("notifyScheduleCalendarEvent"), std::vector<std::string>{"notifyScheduleCalendarEvent 0"});
  EXPECT_TRUE(usage("Schedule Meeting", "Schedule Calendar"));
  // The entry lives as long as the request; one left behind would be taken for a booking still in
  // progress.
  EXPECT_TRUE(scheduler_->cacheScheduleMeetingInfoList().empty());
  const auto* written = eventNamed("Board");
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->start, static_cast<int64_t>(startTime));
  // The portal gives its length in minutes, the calendar keeps seconds: 30 minutes are 1800 s.
  EXPECT_EQ(written->end, static_cast<int64_t>(startTime) + 1800);
  EXPECT_EQ(numbers[0], "onScheduleMeetingNumberReady " + std::to_string(written->record._meetNo));
  EXPECT_EQ(written->record._location, "Aurora");
  // The pending action has to go back to none, otherwise a later calendar answer could be matched
  // to this finished request.
  EXPECT_EQ(scheduler_->lastCalendarActionType(), JMMeetingSchedule::kActionNone);
}

// Two kinds of failure. A length of 0, a start of 0 or an empty title is refused by the return
// value. Whatever fails later has been accepted with true and reaches the portal as a code.
TEST_F(ScheduleTest, TheWebPortalHearsItsErrorCodes) {
  start();
  const uint64_t startTime = static_cast<uint64_t>(nowSeconds() + 7200);
  // Refused at once: nothing is scheduled or kept.
  EXPECT_FALSE(scheduler_->startScheduleDovaMeetingFromWebWithTitle("Board", startTime, 0, "", 0));
  EXPECT_FALSE(scheduler_->startScheduleDovaMeetingFromWebWithTitle("Board", 0, 30, "", 0));
  EXPECT_FALSE(scheduler_->startScheduleDovaMeetingFromWebWithTitle("", startTime, 30, "", 0));
  EXPECT_TRUE(scheduler_->cacheScheduleMeetingInfoList().empty());

  struct Case {
    const char* name;
    // What has to go wrong is set up just before the request, since a refusal or failure applies
    // to the calendar's next operation. A refused insert gives the general code, while the error
    // 5016 is passed on unchanged.
    std::function<void()> arrange;
    int32_t code;
  } cases[] = {
      {"the meeting could not be scheduled", [] {}, JMMeetingSchedule::kScheduleFailed},
      {"the calendar could not be changed", [&] { calendar().refuseNext(Op::Insert); },
       JMMeetingSchedule::kCalendarNotChanged},
      {"the room account cannot reach its calendar", [&] { calendar().failNext(Op::Insert, 5016); }, 5016},
  };
  for (const auto& c : cases) {
    // Cleared per case, so that exactly one result is compared.
    host_.journal.clear();
    c.arrange();
    ASSERT_TRUE(scheduler_->startScheduleDovaMeetingFromWebWithTitle("Board", startTime, 30, "secret", 0)) << c.name;
    // The failing answer is given by hand, under the request's own id. It must come before
    // settle(), or the simulated engine's success would arrive first and the booking would go
    // through.
    if (c.code == JMMeetingSchedule::kScheduleFailed) {
      // The engine's answer is a failure.
      scheduler_->scheduleMeetingResultNotification(3, requestIdOfLastSchedule(), 0);
    }
    settle();
    EXPECT_EQ(host_.calls("onScheduleMeetingResult"),
              std::vector<std::string>{"onScheduleMeetingResult " + std::to_string(c.code)})
        << c.name;
    // A failed request too has to leave no action pending, or it could get in the way of the next
    // case.
    EXPECT_EQ(scheduler_->lastCalendarActionType(), JMMeetingSchedule::kActionNone) << c.name;
  }
}

// The panel hands over a whole calendar item, with times as text and a list of attendees. It is
// answered with 0 for written and 1 for not written.
TEST_F(ScheduleTest, ThePanelsBookingIsWrittenAndAnswered) {
  start();
  GOOGCalendarEvent_s requested;
  requested._summary = "Huddle";
  // The times are turned into text by the same helper that the application uses. They run from 2 h
  // to 2 h 25 min from now, which must come back as 1500 s.
  requested._start_time = JPPTUtilHelper::sharedHelper()->getStringFromDate(platform::clock().wallNow() + 2h);
  requested._end_time = JPPTUtilHelper::sharedHelper()->getStringFromDate(platform::clock().wallNow() + 2h + 25min);
  requested._attendees = {{"ravi@example.com", "", ""}};
  auto item = JMGoogleCalendarItemAdapter::initWithCalendarItem(&requested);
  ASSERT_TRUE(scheduler_->startScheduleDovaMeetingFromJRPWithEvent(item, true));
  settle();
  const auto* written = eventNamed("Huddle");
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->end - written->start, 25 * 60);
  ASSERT_EQ(written->record._attendees.size(), 1u);
  EXPECT_EQ(written->record._attendees[0].attendee, "ravi@example.com");
  EXPECT_EQ(host_.calls("notifyScheduleCalendarEvent"), std::vector<std::string>{"notifyScheduleCalendarEvent 0"});

  // A refused write is the panel's failure.
  host_.journal.clear();
  // The same item is booked a second time, now against a calendar that refuses. The request is
  // still accepted; the failure follows as the answer 1.
  calendar().refuseNext(Op::Insert);
  ASSERT_TRUE(scheduler_->startScheduleDovaMeetingFromJRPWithEvent(item, false));
  settle();
  EXPECT_EQ(host_.calls("notifyScheduleCalendarEvent"), std::vector<std::string>{"notifyScheduleCalendarEvent 1"});
  // Without a start and an end the item is turned down at once by the return value.
  GOOGCalendarEvent_s incomplete;
  incomplete._summary = "Huddle";
  EXPECT_FALSE(scheduler_->startScheduleDovaMeetingFromJRPWithEvent(
      JMGoogleCalendarItemAdapter::initWithCalendarItem(&incomplete), false));
}

// The answers are 0 for deleted, 1 for failed and 2 for the room being in that meeting. The return
// value is separate: false if the event's id is missing or unknown, true once the event is
// recognised, even if the deletion then fails.
TEST_F(ScheduleTest, APanelDeletionAnswersOneOrTwoOrDeletes) {
  start();
  // Taken from the calendar itself, so the refusals below are due to the id and not to a wrong
  // key.
  const std::string key = calendar().changeKey("review");
  // Clears the journal, asks, waits and returns the two answers together, so each line below
  // stands for one complete deletion.
  auto remove = [&](const std::string& number, const std::string& id, const std::string& changeKey) {
    host_.journal.clear();
    const bool answer = scheduler_->startDeleteDovaMeetingCalendarItemFromJRP("Review", number, "", "", "", "", false,
                                                                              2, id, changeKey);
    settle();
    return std::make_pair(answer, host_.calls("notifyDeleteCalendarEvent"));
  };
  using Calls = std::vector<std::string>;
  EXPECT_EQ(remove("85550001111", "", key), std::make_pair(false, Calls{"notifyDeleteCalendarEvent 1"}));
  EXPECT_EQ(remove("85550001111", "forged", key), std::make_pair(false, Calls{"notifyDeleteCalendarEvent 1"}));
  // The room is in that meeting: eleven digits compared in full.
  host_.meetingListInMeeting = true;
  host_.meetingListNumber = 85550001111;
  EXPECT_EQ(remove("85550001111", "review", key), std::make_pair(true, Calls{"notifyDeleteCalendarEvent 2"}));
  // Answer 2 must leave the event where it is.
  EXPECT_NE(calendar().find("review"), nullptr);
  // The room is now in a meeting whose number differs in the last digit alone, so Review may be
  // deleted.
  host_.meetingListNumber = 85550001112;
  // This fails a single deletion. The same request repeated right after it goes through, which
  // shows that a failure leaves nothing behind to block a retry.
  calendar().failNext(Op::Delete, 500);
  EXPECT_EQ(remove("85550001111", "review", key), std::make_pair(true, Calls{"notifyDeleteCalendarEvent 1"}));
  EXPECT_EQ(remove("85550001111", "review", key), std::make_pair(true, Calls{"notifyDeleteCalendarEvent 0"}));
  EXPECT_EQ(calendar().find("review"), nullptr);
  EXPECT_TRUE(usage("Schedule Meeting", "Delete Calendar"));
}

// With an Exchange calendar the event's id alone is not enough. An empty change key is answered
// with 1 at once, without settle(), and the event stays.
TEST_F(ScheduleTest, AnExchangePanelDeletionNeedsAChangeKey) {
  start(true);
  EXPECT_FALSE(scheduler_->startDeleteDovaMeetingCalendarItemFromJRP("Review", "85550001111", "", "", "", "", false, 2,
                                                                     "review", ""));
  EXPECT_EQ(host_.calls("notifyDeleteCalendarEvent"), std::vector<std::string>{"notifyDeleteCalendarEvent 1"});
  EXPECT_NE(calendar().find("review"), nullptr);
}

// The portal names a meeting by title, number, start and length, and all of it has to fit the
// calendar.
TEST_F(ScheduleTest, TheWebPortalCancelsAMeetingOfTheCalendar) {
  start();
  const auto review = calendarEngine().getTodaysNextMeetingItem();
  ASSERT_NE(review, nullptr);
  // The portal's commands carry whole seconds, so the event's start is converted from the clock's
  // time point.
  const uint64_t startTime = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(review->getStartDate()->time_since_epoch()).count());
  // No such meeting: no answer at all.
  EXPECT_FALSE(scheduler_->startCancelDovaMeetingFromWebWithTitle("Review", "85550001111", startTime, 30));
  EXPECT_TRUE(host_.calls("onCancelMeetingResult").empty());
  // The room is in it.
  host_.meetingListInMeeting = true;
  host_.meetingListNumber = 85550001111;
  // Now the event is found, but the room is in it: false again, this time with the code 5017.
  EXPECT_FALSE(scheduler_->startCancelDovaMeetingFromWebWithTitle("Review", "85550001111", startTime, 60));
  EXPECT_EQ(host_.calls("onCancelMeetingResult"), std::vector<std::string>{"onCancelMeetingResult 5017"});
  host_.meetingListInMeeting = false;
  // Removes the 5017, so that the final check sees the result of the accepted cancellation alone.
  host_.journal.clear();
  EXPECT_TRUE(scheduler_->startCancelDovaMeetingFromWebWithTitle("Review", "85550001111", startTime, 60));
  // While it is deleted, an automatic release has to wait.
  EXPECT_FALSE(scheduler_->startAutoReleaseCalendarItem(review, false));
  settle();
  EXPECT_EQ(host_.calls("onCancelMeetingResult"), std::vector<std::string>{"onCancelMeetingResult 0"});
  EXPECT_EQ(calendar().find("review"), nullptr);
}

// Sharing now first books a meeting and then joins it. The status object shows scheduling, then
// entering, and the number given to the host, the one in the calendar and the one joined must be
// the same.
TEST_F(ScheduleTest, ShareNowBooksTheRoomAndStartsItsMeeting) {
  start();
  JPMeetingHelperAdapter* meetings = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance();
  auto item = meetings->createMeetingItem();
  item->setMeetingTopic("Share Now");
  item->setDurationInMinutes(30);
  item->setStartTime(platform::clock().wallNow());
  item->setMeetingPassword(std::string("ab12"));
  item->setScheduleType(2);
  item->setScheduleOption(int64_t{1} << 33);
  ASSERT_TRUE(status_->startLocalPresentationMeeting(item.get()));
  // The item is given back while the scheduling still runs; the steps below must not depend on it.
  meetings->destroyMeetingItem(item.get());
  EXPECT_TRUE(status_->meetingStatusIndicator().isSchedulingMeeting());
  ASSERT_EQ(scheduler_->cacheScheduleMeetingInfoList().size(), 1u);
  EXPECT_EQ(scheduler_->cacheScheduleMeetingInfoList()[0].fromType, 1);
  advance(200ms);
  // The two states follow each other without overlap: the scheduling flag is down by the time the
  // room is entering.
  EXPECT_FALSE(status_->meetingStatusIndicator().isSchedulingMeeting());
  EXPECT_TRUE(status_->isEnteringMeeting());
  EXPECT_EQ(host_.calls("setMeetingType"), std::vector<std::string>{"setMeetingType 1"});
  const auto shareNow = host_.calls("notifyShareNow");
  ASSERT_EQ(shareNow.size(), 1u);
  // Comparing the position with 0 checks the beginning of the text. The number behind it is not
  // known here and is compared with the booking further down.
  EXPECT_EQ(shareNow[0].rfind("notifyShareNow 1 ", 0), 0u);
  const auto* booked = eventNamed("Share Now");
  ASSERT_NE(booked, nullptr) << "the room is booked";
  EXPECT_EQ("notifyShareNow 1 " + std::to_string(booked->record._meetNo), shareNow[0]);
  // The join takes longer than the scheduling, so the active number can be checked only after this
  // wait.
  advance(600ms);
  EXPECT_EQ(engine().record().activeMeetingNumber, booked->record._meetNo);
  // The call ends: the meeting type goes back.
  engine().leaveMeeting();
  advance(200ms);
  EXPECT_EQ(host_.calls("setMeetingType").back(), "setMeetingType 0");
}

// The minutes asked for are kept when the meeting starts and turned into a calendar event when the
// conference is ready. needsScheduling() tells whether such a booking is still waiting.
TEST_F(ScheduleTest, AnInstantMeetingBooksItsEventOnceItsConferenceIsReady) {
  start();
  ASSERT_TRUE(facade_->startInstanceMeetingWithDuraton(30));
  EXPECT_TRUE(facade_->scheduleDelegate()->needsScheduling());
  EXPECT_TRUE(status_->isEnteringMeeting());
  advance(600ms);
  ASSERT_EQ(engine().record().callStatus, 2u);
  // The engine is already in the call, but that alone books nothing: the notification below is
  // what triggers it.
  EXPECT_EQ(eventNamed("Instant Meeting"), nullptr);
  // The compose object tells the calendar that the conference is ready.
  facade_->notifyOnConfReady();
  EXPECT_FALSE(facade_->scheduleDelegate()->needsScheduling());
  settle();
  const auto* booked = eventNamed("Instant Meeting");
  ASSERT_NE(booked, nullptr);
  // The event starts when the conference became ready, and settle() has moved the clock on by 1 s
  // since then.
  EXPECT_EQ(booked->start, nowSeconds() - 1);
  EXPECT_EQ(host_.calls("notifyStartPMI"), std::vector<std::string>{"notifyStartPMI 1 0"});
  // While the room is in that meeting another starts nothing, fails, and keeps no minutes to book.
  EXPECT_FALSE(facade_->startInstanceMeetingWithDuraton(30));
  EXPECT_FALSE(facade_->startPSTNMeetingWithDuraton(30));
  EXPECT_FALSE(facade_->scheduleDelegate()->needsScheduling());
  // Left before the conference was ready: nothing is booked.
  engine().leaveMeeting();
  // The engine and the status object are told separately. Without this call the room would still
  // count as in a meeting, and the next start would be refused.
  status_->notifyOnConfLeave();
  settle();
  ASSERT_TRUE(facade_->startInstanceMeetingWithDuraton(30));
  // The leave drops the waiting minutes. The ready notification after it therefore finds nothing
  // to book, and the number of notifyStartPMI calls stays at 1.
  facade_->notifyOnConfLeave();
  facade_->notifyOnConfReady();
  settle();
  EXPECT_EQ(host_.calls("notifyStartPMI").size(), 1u);
  // A telephone meeting books nothing.
  engine().leaveMeeting();
  status_->notifyOnConfLeave();
  settle();
  // The start succeeds, unlike the refused one above, so the missing booking comes from the kind
  // of meeting.
  EXPECT_TRUE(facade_->startPSTNMeetingWithDuraton(30));
  EXPECT_FALSE(facade_->scheduleDelegate()->needsScheduling());
}

}  // namespace
