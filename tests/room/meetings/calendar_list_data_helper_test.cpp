// The calendar's list helper (time texts, today, the free-slot test, event parameters, the UTF-8 cut)
// and the calendar item made from a controller's meeting-list record.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "jovobox_control_records.pb.h"
#include "room/meetings/calendar_item_from_controller.h"
#include "room/meetings/calendar_list_data_helper.h"
#include "room/meetings/calendar_time.h"
#include "tests/room/meetings/meetings_fixture.h"

namespace {

using room::test::MeetingsFixture;
using namespace std::chrono_literals;

// 2026-01-05 in Berlin (UTC+1): a local clock text and the instant it names.
std::string berlin(int hour, int minute, int second = 0) {
  // The offset is fixed at +01:00, which holds for Berlin in January; berlin(9, 30) gives
  // 2026-01-05T09:30:00+01:00.
  char text[40];
  std::snprintf(text, sizeof text, "2026-01-05T%02d:%02d:%02d+01:00", hour, minute, second);
  return text;
}
// Must name the same instant as berlin() for the same arguments, as the slot cases build events
// with one and expectations with the other. Midnight gives 1767567600, which is 23:00 UTC on the
// 4th.
int64_t berlinSeconds(int hour, int minute, int second = 0) {
  return 1767571200 + (hour - 1) * 3600 + minute * 60 + second;  // 2026-01-05 00:00 UTC + local - 1 h
}

// Sets the two times and leaves the other fields at their defaults, which is enough for the today
// and free-slot tests.
GOOGCalendarEvent_s eventAt(const std::string& start, const std::string& end) {
  GOOGCalendarEvent_s e;
  e._start_time = start;
  e._end_time = end;
  return e;
}

class ListHelperTest : public MeetingsFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first; the zone is then laid over its clock, so texts without a
    // zone read as Berlin time.
    MeetingsFixture::SetUp();
    clock().setTimeZone("Europe/Berlin");
  }
  // The room's clock at that Berlin time of 2026-01-05.
  void at(int hour, int minute, int second = 0) {
    clock().setWallNow(platform::wallTimeFromSeconds(berlinSeconds(hour, minute, second)));
  }
  // The room in a meeting, so the free-slot test finds a join link.
  void inMeeting() {
    load({});
    int32_t error = 0;
    // The same number appears in the join link that the slot test expects.
    engine().JoinMeetingByNumber(error, "Aurora", 81234567890, "", 0, 0);
    advance(600ms);
    // The slot test depends on this state, because without an active meeting no slot is offered.
    ASSERT_EQ(engine().record().callStatus, 2u);
  }
  JMCalendarListDataHelper helper_;
};

TEST_F(ListHelperTest, TimeTextsHonourTheirZone) {
  struct Case {
    const char* text;
    bool ok;
    int64_t seconds;
  } cases[] = {
      {"2020-05-01T09:00:00Z", true, 1588323600},       // UTC
      {"2020-05-01T09:00:00+05:00", true, 1588305600},  // 04:00 UTC, not the room's 09:00
      {"2020-05-01T09:00:00-0530", true, 1588343400},   // 14:30 UTC
      {"2020-05-01T09:00:00.250Z", true, 1588323600},   // fractional seconds before the zone
      {"2020-05-01T09:00:00", true, 1588316400},        // no zone: Berlin summer time, 07:00 UTC
      {"2020-05-01T09:00:00.000", true, 1588316400},    //
      {"2020-05-01T09:00", false, 0},                   // 16 characters
      {"2020-13-01T09:00:00Z", false, 0},               // no month 13
      {"2020-04-31T09:00:00", false, 0},                // no 31 April
  };
  for (const auto& c : cases) {
    // A value no case expects, so the check below also proves that a refused text leaves the
    // output untouched.
    int64_t out = -7;
    EXPECT_EQ(JMCalendarListDataHelper::getCTimeFromString(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.seconds : -7) << c.text;
  }
}

TEST_F(ListHelperTest, TodayIsTheRoomsDayAndTheNextMidnightStillCounts) {
  at(10, 0);
  int64_t first = 0;
  int64_t last = 0;
  helper_.getFirstSecondOfToday(first);
  helper_.getLastSecondOfToday(last);
  EXPECT_EQ(first, berlinSeconds(0, 0));
  // Despite the method's name this is the next midnight, one second past 23:59:59, and the
  // comparison includes it. That is why an event at 00:00:00 tomorrow counts as today's and one at
  // 00:00:01 does not.
  EXPECT_EQ(last, berlinSeconds(0, 0) + 86400);
  EXPECT_TRUE(helper_.isThisTodaysMeeting(eventAt("2026-01-06T00:00:00+01:00", "2026-01-06T01:00:00+01:00")));
  EXPECT_FALSE(helper_.isThisTodaysMeeting(eventAt("2026-01-06T00:00:01+01:00", "2026-01-06T01:00:00+01:00")));
  // 23:30 UTC of the 4th is 00:30 of the 5th in Berlin.
  EXPECT_TRUE(helper_.isThisTodaysMeeting(eventAt("2026-01-04T23:30:00Z", "2026-01-05T00:30:00Z")));
  // A date without a time cannot be read as an instant, so an all-day event is not today's here.
  EXPECT_FALSE(helper_.isThisTodaysMeeting(eventAt("2026-01-05", "")));
}

TEST_F(ListHelperTest, TheFreeSlotStartsAtTheFirstFreeMomentAndEndsAtTheNextMeeting) {
  inMeeting();
  // The requested end counts from now, not from the first free moment. At 10:00 with a meeting
  // until 10:30, a request for 30 minutes ends at 10:30 and leaves nothing, while one for 60 would
  // end at 11:00 and is cut to 10:45 by the next meeting. A gap under one minute is no slot.
  struct Case {
    const char* name;
    int nowHour, nowMinute, nowSecond;
    std::vector<GOOGCalendarEvent_s> events;
    // The longest request, 40000000 minutes, is 2400000000 seconds, above the 32-bit signed limit
    // of 2147483647, so the sum has to be made in 64 bits.
    int32_t minutes;
    bool ok;
    int64_t start, end;
  } cases[] = {
      {"empty list", 10, 0, 0, {}, 30, true, berlinSeconds(10, 0), berlinSeconds(10, 30)},
      {"an event half a minute away leaves no minute",
       10,
       0,
       0,
       {eventAt(berlin(10, 0, 30), berlin(11, 0))},
       30,
       false,
       0,
       0},
      {"inside a meeting that ends when the slot would",
       10,
       0,
       0,
       {eventAt(berlin(9, 30), berlin(10, 30))},
       30,
       false,
       0,
       0},
      {"after a meeting, until the next",
       10,
       0,
       0,
       {eventAt(berlin(9, 30), berlin(10, 30)), eventAt(berlin(10, 45), berlin(11, 0))},
       60,
       true,
       berlinSeconds(10, 30),
       berlinSeconds(10, 45)},
      {"tomorrow's meeting neither blocks nor caps",
       10,
       0,
       0,
       {eventAt("2026-01-06T10:10:00+01:00", "2026-01-06T11:00:00+01:00")},
       30,
       true,
       berlinSeconds(10, 0),
       berlinSeconds(10, 30)},
      {"late at night with no meeting today",
       23,
       59,
       30,
       {},
       30,
       true,
       berlinSeconds(23, 59, 30),
       berlinSeconds(23, 59, 30) + 1800},
      {"late at night after a meeting today", 23, 59, 30, {eventAt(berlin(8, 0), berlin(9, 0))}, 30, false, 0, 0},
      // Minutes whose seconds pass 32 bits: the request still ends in the future.
      {"a very long request",
       10,
       0,
       0,
       {eventAt(berlin(11, 0), berlin(12, 0))},
       40000000,
       true,
       berlinSeconds(10, 0),
       berlinSeconds(11, 0)},
  };
  for (const auto& c : cases) {
    at(c.nowHour, c.nowMinute, c.nowSecond);
    int64_t start = 0;
    int64_t end = 0;
    std::string link;
    std::string location;
    EXPECT_EQ(helper_.canSchedulePMI(c.events, c.minutes, start, end, link, location), c.ok) << c.name;
    // After a refusal the outputs are not looked at, so the zeros in those cases are fillers.
    if (!c.ok) continue;
    EXPECT_EQ(start, c.start) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
    // The link is that of the meeting the room is in, not of an event in the list.
    EXPECT_EQ(link, "https://rooms.example.com/j/81234567890") << c.name;
    EXPECT_EQ(location, engine().scenario().shortName()) << c.name;
  }
}

// The same empty list and 30 minutes give a slot while the room is in a meeting, so the missing
// link alone is enough to refuse.
TEST_F(ListHelperTest, WithoutAnActiveMeetingThereIsNoLinkAndNoSlot) {
  load({});
  int64_t start = 0;
  int64_t end = 0;
  std::string link;
  std::string location;
  EXPECT_FALSE(helper_.canSchedulePMI({}, 30, start, end, link, location));
}

TEST_F(ListHelperTest, EventParametersCarryTheInvitationAndTheThanksLine) {
  engine::sim::Scenario s;
  // The engine has to know the meeting for the description to be an invitation with its topic;
  // otherwise only the bare link is given.
  s.meetings.push_back({});
  s.meetings.back().number = 81234567890;
  s.meetings.back().topic = "Sync";
  load(s);
  GOOGCalendarEvent_s e = eventAt(berlin(10, 0), berlin(11, 0));
  e._summary = "Sync";
  e._meetNo = 81234567890;
  e._location = "Aurora";
  e._check_in_status = "1";
  // Only the first field of each attendee reaches the parameters; the other two are filled here to
  // show that they are dropped.
  e._attendees = {{"dana@example.com", "x", "y"}, {"ravi@example.com", "", ""}};
  // Reused for the later calls on purpose: each description must replace the one before, not be
  // added to it.
  JMCalendarListDataHelper::CalendarParams params;
  ASSERT_TRUE(helper_.getCalendarParams(e, params));
  EXPECT_EQ(params.description, "Join Sync: https://rooms.example.com/j/81234567890");
  EXPECT_EQ(params.start, berlinSeconds(10, 0));
  EXPECT_EQ(params.end, berlinSeconds(11, 0));
  EXPECT_TRUE(params.checkedIn);
  EXPECT_EQ(params.scheduledBy, engine().scenario().userId);
  EXPECT_EQ(params.attendees, (std::vector<std::string>{"dana@example.com", "ravi@example.com"}));

  // The value 1 adds the thanks line; 2, used further down, does not.
  e._scheduled_from = 1;
  ASSERT_TRUE(helper_.getCalendarParams(e, params));
  EXPECT_EQ(params.description, "Join Sync: https://rooms.example.com/j/81234567890\nThanks for choosing Zeduzad");
  // A meeting the engine does not know: its join link.
  e._meetNo = 85550001111;
  e._scheduled_from = 2;
  ASSERT_TRUE(helper_.getCalendarParams(e, params));
  EXPECT_EQ(params.description, "https://rooms.example.com/j/85550001111");
  // A start that cannot be read fails the whole call, although the end is still valid.
  e._start_time = "soon";
  EXPECT_FALSE(helper_.getCalendarParams(e, params));
}

// The budget counts bytes, and the cut steps back only when it lands inside a character. With
// budget 2, the letter a followed by the two bytes of é would keep half of é, so just a remains;
// with 3 both fit.
TEST(ExtractIntegralUTF8StringTest, CutsOnlyACharacterTheBudgetSplits) {
  // Literals are split after their hex escapes because an escape takes in all hex digits that
  // follow: b after \xA9 would otherwise become part of the number.
  struct Case {
    // A std::string with a given length can hold the zero byte of the last case; its five bytes
    // are still measured as two.
    std::string source;
    int32_t budget;
    std::string out;
  } cases[] = {
      {"abc", 3, "abc"},
      {"abcd", 3, "abc"},
      {"abcdef", 3, "abc"},  // a whole character is never dropped
      {"a\xC3\xA9"
       "b",
       3, "a\xC3\xA9"},  // é fits
      {"a\xC3\xA9"
       "b",
       2, "a"},                               // é would be cut
      {"a\xE2\x82\xAC", 3, "a"},              // € needs three bytes
      {"a\xE2\x82\xAC", 4, "a\xE2\x82\xAC"},  //
      {"\xF0\x9F\x99\x82"
       "x",
       4, "\xF0\x9F\x99\x82"},
      {"\x80\x80\x80\x80", 2, "\x80\x80"},  // not UTF-8: kept as it comes
      {"abc", 0, ""},
      {"", 5, ""},
      {std::string("ab\0cd", 5), 3, "ab"},  // measured to the first zero byte
  };
  for (const auto& c : cases) {
    // Filled beforehand to show that the output is overwritten even when the result is empty.
    std::string out = "previous";
    // True is expected throughout, also for a budget of 0, an empty source and bytes that are not
    // UTF-8.
    EXPECT_TRUE(JMExtractIntegralUTF8String(c.source, c.budget, out));
    EXPECT_EQ(out, c.out) << c.source << " " << c.budget;
  }
}

TEST(CalendarItemFromControllerTest, TheRecordBecomesAnEvent) {
  us::dova::virodizazare::PTMeetingListItem record;
  record.set_meetingnumber("81234567890");
  record.set_meetingname("Sync");
  record.set_starttime("2026-01-05T10:00:00+01:00");
  // No zone here, unlike the start. getCTimeFromString() would read such a text as the room's
  // local time, but the item gives no date for it.
  record.set_endtime("2026-01-05T11:00:00");
  record.set_eventid("evt-1");
  record.set_scheduledfrom(-2);
  record.set_meetingpassword("secret");
  record.set_hostname("Dana");
  record.add_effectiverights("Modify");
  record.add_effectiverights("Delete");
  // A repeated right: the item is expected to hold each right once, in alphabetical order and not
  // in the order of the record.
  record.add_effectiverights("Modify");
  auto* other = record.mutable_thirdpartymeeting();
  other->set_serviceprovider(2);
  other->set_meetingnumber("998877");
  other->set_sipaddress("sip:room@example.com");
  auto* dial = other->add_dialnumber();
  // Country code and number are joined without a separator, giving +15550100.
  dial->set_countrycode("+1");
  dial->set_phonenumber("5550100");
  record.add_attendee("ravi@example.com");

  auto item = initWithMeetingListItem(&record);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getMeetingNumber(), "81234567890");
  EXPECT_EQ(item->getPersonalLink(), std::nullopt);
  EXPECT_EQ(item->getScheduledFromFlag(), -2);
  EXPECT_EQ(item->getEffeciveRights(), (std::vector<std::string>{"Delete", "Modify"}));
  EXPECT_EQ(item->getThirdPartyMeetingServiceProvider(), 2);
  EXPECT_EQ(item->getThirdPartyMeetingNumber(), "998877");
  EXPECT_EQ(item->getThirdPartygetMeetingDialNumbers(), std::vector<std::string>{"+15550100"});
  EXPECT_EQ(item->getThirdPartySipAddress(), std::nullopt);  // not taken over
  // The record does carry a password, but the item does not take it over.
  EXPECT_EQ(item->getMeetingPassword(), std::nullopt);
  EXPECT_EQ(item->getCalendarItem()->_attendees.size(), 1u);
  EXPECT_TRUE(item->getStartDate().has_value());
  EXPECT_FALSE(item->getEndDate().has_value()) << "a time without a zone is no date";

  // Text that is not a number is taken as a personal link, and the meeting number becomes 0; an
  // empty text gives 0 and no link.
  record.set_meetingnumber("dana.room");
  item = initWithMeetingListItem(&record);
  EXPECT_EQ(item->getMeetingNumber(), "0");
  EXPECT_EQ(item->getPersonalLink(), "dana.room");
  record.set_meetingnumber("");
  item = initWithMeetingListItem(&record);
  EXPECT_EQ(item->getMeetingNumber(), "0");
  EXPECT_EQ(item->getPersonalLink(), std::nullopt);
  EXPECT_EQ(initWithMeetingListItem(nullptr), nullptr);
}

}  // namespace

// The room's day in a machine zone given as a rule with minutes (UTC-6:13): today starts at the
// local midnight, so a booking 73 s before it is yesterday's and one 65 s after it today's.
TEST(RoomDayTest, TodayStartsAtTheLocalMidnightOfAZoneGivenAsARule) {
  const char* before = std::getenv("TZ");
  // Copied because the pointer from getenv may no longer hold the old value once setenv has run.
  const std::string saved = before ? before : "";
  ::setenv("TZ", "XST6:13", 1);
  ::tzset();
  // In such a rule the offset is what must be added to local time to reach UTC, so XST6:13 lies
  // west and its midnight is 06:13 UTC.
  const int64_t localMidnight = 1797379200 + 6 * 3600 + 13 * 60;  // 2026-12-16 00:00 at UTC-6:13
  EXPECT_EQ(room::meetings::startOfRoomDay(localMidnight + 6), localMidnight);
  // 73 s before midnight is 23:58:47 of the day before, whose own midnight lies a full 86400 s
  // earlier.
  EXPECT_EQ(room::meetings::startOfRoomDay(localMidnight - 73), localMidnight - 86400);
  // Puts the process's zone back for the tests that follow. An unset variable is removed again,
  // since an empty TZ is not the same as none. The checks above are EXPECTs, so a failed one still
  // gets here.
  if (before) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}
