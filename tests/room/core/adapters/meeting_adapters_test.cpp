// The meeting adapters: item, history, invitation and subscription wrappers and the meeting helper.
#include <gtest/gtest.h>

#include <cstdlib>

#include "adapter_fixture.h"
#include "engine/sim/sim_meetings.h"
#include "room/core/adapters/history_item_adapter.h"
#include "room/core/adapters/im_subscription_adapter.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/objects/history_participant_adapter.h"
#include "room/core/adapters/objects/room_callout_device.h"

namespace {

using namespace std::chrono_literals;
using engine::sim::SimMeetingHistory;
using engine::sim::SimMeetingItem;
using room::test::LogCapture;

// These defaults are what callers see when a lookup finds no meeting. They differ by type: texts
// and times are nullopt, the number is 0, the schedule type is -1, and own telephony counts as
// off.
TEST(MeetingItemAdapterTest, AnAdapterOverNoItemAnswersItsDefaultsAndIgnoresSetters) {
  JPMeetingItemAdapter none;
  none.setMeetingTopic("ignored");
  EXPECT_EQ(none.getMeetingTopic(), std::nullopt);
  EXPECT_EQ(none.getMeetingNumber(), 0);
  EXPECT_EQ(none.getScheduleType(), -1);
  EXPECT_TRUE(none.isSelfTelephonyOff());
  EXPECT_FALSE(none.hasPassword());
  EXPECT_EQ(none.getStartTime(), std::nullopt);
  EXPECT_EQ(none.getInviteEmailContentWithTime(), std::nullopt);
}

TEST(MeetingItemAdapterTest, TextsNilAndEmptyAndTheTwoSettersThatSkipAMissingText) {
  SimMeetingItem item;
  JPMeetingItemAdapter adapter(&item);
  item.topic = "Old";
  // Writing and reading are not symmetric for an empty text: the engine item really holds "", and
  // only the getter turns that into nullopt.
  adapter.setMeetingTopic("");
  EXPECT_EQ(item.topic, "") << "an empty text is stored";
  EXPECT_EQ(adapter.getMeetingTopic(), std::nullopt) << "and read back as no text";
  item.password = "keep";
  // For the password, nullopt means "leave it alone" while an empty string means "clear it". A
  // caller that wants to remove a password must therefore pass an empty string.
  adapter.setMeetingPassword(std::nullopt);
  EXPECT_EQ(item.password, "keep");
  adapter.setMeetingPassword(std::string());
  EXPECT_EQ(item.password, "");
  item.otherTeleConfInfo = "keep";
  adapter.setOtherTeleConfInfo(std::nullopt);
  EXPECT_EQ(item.otherTeleConfInfo, "keep");
}

TEST(MeetingItemAdapterTest, OwnTelephonyKeepsTheEnginesOppositeSense) {
  SimMeetingItem item;
  JPMeetingItemAdapter adapter(&item);
  // The item stores whether telephony is on and the adapter asks whether it is off, so the value
  // is inverted in both directions: true is stored as 0 and read back as true.
  adapter.turnOffSelfTelephony(true);
  EXPECT_EQ(item.selfTelephonyOn, 0);
  EXPECT_TRUE(adapter.isSelfTelephonyOff());
  adapter.turnOffSelfTelephony(false);
  EXPECT_EQ(item.selfTelephonyOn, 1);
  EXPECT_FALSE(adapter.isSelfTelephonyOff());
}

TEST(MeetingItemAdapterTest, TheTimedInvitationFallsBackToTheJoinUrl) {
  SimMeetingItem item;
  JPMeetingItemAdapter adapter(&item);
  // With neither an invitation text nor a join URL there is nothing to fall back to, so the answer
  // is nullopt. Once an invitation text is set, it wins over the URL.
  EXPECT_EQ(adapter.getInviteEmailContentWithTime(), std::nullopt);
  item.joinUrl = "https://rooms.example.com/j/1";
  EXPECT_EQ(adapter.getInviteEmailContentWithTime(), "https://rooms.example.com/j/1");
  adapter.setInviteEmailContentWithTime("Join at 10:00");
  EXPECT_EQ(adapter.getInviteEmailContentWithTime(), "Join at 10:00");
}

TEST(MeetingItemAdapterTest, StartTimesCrossAsWholeSecondsTruncatedTowardZero) {
  SimMeetingItem item;
  JPMeetingItemAdapter adapter(&item);
  // Each row gives a time since the epoch and the whole seconds the engine should store. The
  // negative row tells truncation from rounding down: -1500 ms becomes -1, where rounding down
  // would give -2.
  struct Case {
    platform::Duration sinceEpoch;
    int64_t seconds;
  } cases[] = {{1900ms, 1}, {-1500ms, -1}, {std::chrono::seconds(1767607200), 1767607200}};
  for (const auto& c : cases) {
    // The explicit cast brings the duration to WallTime's own tick, because the two types may
    // count in different units and chrono refuses an implicit conversion that could lose
    // precision.
    adapter.setStartTime(platform::WallTime(std::chrono::duration_cast<platform::WallTime::duration>(c.sinceEpoch)));
    EXPECT_EQ(item.startTime, c.seconds);
    EXPECT_EQ(adapter.getStartTime(), platform::WallTime(std::chrono::seconds(c.seconds)));
  }
}

TEST(HistoryItemAdapterTest, RecordingPathsAreDecodedUpToTheFirstEmptyPiece) {
  SimMeetingHistory history;
  JMHistoryItemAdapter adapter(&history);
  // The text is split at semicolons and each piece is percent-decoded, so "a%20b" becomes "a b".
  // An empty piece ends the list, which is why "/rec/c.mp4" after ";;" is lost. A percent sign
  // with no valid escape after it, as in "100%.mp4", stays as written. An empty text gives
  // nullopt, not an empty list.
  struct Case {
    std::string text;
    std::optional<std::vector<std::string>> paths;
  } cases[] = {
      {"", std::nullopt},
      {"/rec/a%20b.mp4;/rec/c.mp4", std::vector<std::string>{"/rec/a b.mp4", "/rec/c.mp4"}},
      {"/rec/a.mp4;;/rec/c.mp4", std::vector<std::string>{"/rec/a.mp4"}},
      {"/rec/100%.mp4", std::vector<std::string>{"/rec/100%.mp4"}},
  };
  for (const auto& c : cases) {
    history.recordingPath = c.text;
    EXPECT_EQ(adapter.getRecordingPath(), c.paths) << c.text;
  }
  LogCapture capture;
  history.recordingPath = "/rec/a.mp4";
  adapter.getRecordingPath();
  // The numbered lines follow one decoding from start to end, so their order is checked as well as
  // their text. With a single path the count line says 1 and one path line follows.
  EXPECT_TRUE(capture.inOrder({"[JMHistoryItemAdapter getRecordingPath]", "[JMHistoryItemAdapter getRecordingPath] 222",
                               "333, OriginalPath = /rec/a.mp4", "444, paths count = 1", "555, comPath = /rec/a.mp4",
                               "[JMHistoryItemAdapter getRecordingPath] 666"}));
  EXPECT_EQ(JMHistoryItemAdapter().getRecordingPath(), std::nullopt);
}

TEST(HistoryItemAdapterTest, ParticipantsAreCopiedFromTheEnginesRecord) {
  SimMeetingHistory history;
  // Only the display name is set, so the other values checked below are defaults: the empty avatar
  // path comes back unset and the type comes back as 102.
  dova_data::DovaMeetingParticipant_s dana;
  dana.displayName = "Dana";
  history.participants.push_back(dana);
  JMHistoryItemAdapter adapter(&history);
  EXPECT_EQ(adapter.getParticipantCount(), 1);
  auto participant = adapter.getParticipantAtIndex(0);
  ASSERT_NE(participant, nullptr);
  EXPECT_EQ(participant->displayName, "Dana");
  EXPECT_FALSE(participant->avatarPath);
  EXPECT_EQ(participant->snsType, 102);
  // The history holds one participant, so index 1 is just past the end and yields nullptr instead
  // of an object with defaults.
  EXPECT_EQ(adapter.getParticipantAtIndex(1), nullptr);
  EXPECT_EQ(adapter.getInviter(), std::nullopt);
}

TEST(InvitationItemAdapterTest, HoldsItsOwnCopyThatOutlivesTheEnginesInvitation) {
  // The adapter is declared outside the block and the engine's invitation inside it. The
  // invitation is destroyed at the closing brace, so every later read must come from the adapter's
  // own copy; a kept pointer would dangle.
  std::unique_ptr<JPInvitationItemAdapter> adapter;
  {
    InvitationItem engineItem;
    engineItem.Init("dana@x", "room@x", "mid-1", "pw", "ignored", 5, 81234567890, "t1", "t2", "Dana", 1, 1, "group",
                    Kit::Time(1767607200));
    // The list is filled after Init() and before the adapter is built, so the copy has to include
    // it. The check further down finds the same three numbers.
    engineItem.numbers = {1, 2, 3};
    // The expected word has just bits 15 and 14 set, 32768 + 16384 = 49152. The constant is built
    // from int64_t so that it has the width of the flags.
    EXPECT_EQ(engineItem.flags, (int64_t{1} << 15) | (int64_t{1} << 14));
    EXPECT_EQ(engineItem.hasGroup, 1);
    EXPECT_EQ(engineItem.fifthText, "") << "the fifth text is not used";
    adapter = std::make_unique<JPInvitationItemAdapter>(&engineItem);
  }
  EXPECT_EQ(adapter->senderJID(), "dana@x");
  EXPECT_EQ(adapter->receiverJID(), "room@x");
  EXPECT_EQ(adapter->meetingID(), "mid-1");
  EXPECT_EQ(adapter->password(), "pw");
  EXPECT_EQ(adapter->senderUserName(), "Dana");
  EXPECT_EQ(adapter->meetingNumber(), 81234567890);
  EXPECT_EQ(adapter->meetingOption(), 5);
  EXPECT_EQ(adapter->getInvitationItem()->numbers, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(adapter->getInvitationItem()->time, Kit::Time(1767607200));
  // A null invitation is accepted by the constructor and gives an adapter whose texts are nullopt
  // and whose number is 0.
  JPInvitationItemAdapter empty(nullptr);
  EXPECT_EQ(empty.senderJID(), std::nullopt);
  EXPECT_EQ(empty.meetingNumber(), 0);
}

TEST(SubscriptionAdapterTest, AnAdapterOverNoRequestAnswersNothing) {
  JPIMSubscriptionAdapter none;
  EXPECT_EQ(none.getJid(), std::nullopt);
  EXPECT_EQ(none.getSubscriptiontype(), 0);
}

TEST(RoomCalloutDeviceTest, RecordsAndObjectsConvertBothWays) {
  // A null device converts to a default record and not to an error. Its type is 1 and its encrypt
  // value is 2, not zero, so code that compares records must not take zero for "unset".
  dova_data::roomdevice_s fresh = JPMeetingHelperAdapter::getRoomDeviceByDevice(nullptr);
  EXPECT_EQ(fresh, dova_data::roomdevice_s{});
  EXPECT_EQ(fresh.type, 1);
  EXPECT_EQ(fresh.encrypt, 2);
  JMRoomCalloutDevice device;
  device.name = "Boardroom";
  // This text is set but empty. The record cannot tell that from an unset one, so the way back
  // through getRoomCallDeviceByDevice() leaves ip unset: the round trip keeps the content but not
  // the difference.
  device.ip = "";
  device.type = 2;
  device.encrypt = 0;
  dova_data::roomdevice_s record = JPMeetingHelperAdapter::getRoomDeviceByDevice(&device);
  EXPECT_EQ(record.name, "Boardroom");
  EXPECT_EQ(record.ip, "");
  EXPECT_EQ(record.type, 2);
  // Zero is carried over as a real value; the record's default of 2 must not replace it.
  EXPECT_EQ(record.encrypt, 0);
  auto back = JPMeetingHelperAdapter::getRoomCallDeviceByDevice(record);
  EXPECT_EQ(back->name, "Boardroom");
  EXPECT_FALSE(back->ip) << "empty texts stay unset";
}

class MeetingHelperAdapterTest : public room::test::AdapterTest {
 protected:
  // Adds one meeting to the base scenario. The tests find it by index 0, by number and by ID, so a
  // change to these values has to be made in the tests as well.
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    s.meetings.push_back({81234567890, "Sync", "mid-sync", "Dana", "", "", std::nullopt, 30, 45});
    return s;
  }
  // The base fixture is set up first and bind() follows, so the shared meeting helper is reached
  // only after both have run.
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
  }
  static JPMeetingHelperAdapter* meetings() { return JPPTAppInterfaceAdapter::sharedMeetingHelperInstance(); }
};

TEST_F(MeetingHelperAdapterTest, LooksUpMeetingsAndWrapsEvenAMissingOne) {
  EXPECT_EQ(meetings()->getMeetingCount(), 1);
  EXPECT_EQ(meetings()->getMeetingItemByIndex(0)->getMeetingTopic(), "Sync");
  EXPECT_EQ(meetings()->getMeetingItemByNumber("81234567890")->getMeetingID(), "mid-sync");
  EXPECT_EQ(meetings()->getMeetingItemByID("mid-sync")->getMeetingNumber(), 81234567890);
  // No meeting has the number 1, yet the result is a wrapper and not null. Whether a meeting was
  // found shows only in getMeetingItem(), so a plain null check on the result would pass for a
  // missing one.
  auto missing = meetings()->getMeetingItemByNO(1);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->getMeetingItem(), nullptr);
  EXPECT_EQ(meetings()->getEmailInvitationTitleByMeetingID("mid-sync"), "Invitation: Sync");
  // Text lookups by an unknown ID do answer with nothing, unlike the item lookups above.
  EXPECT_EQ(meetings()->getJoinURLByMeetingID("unknown"), std::nullopt);
}

TEST_F(MeetingHelperAdapterTest, SchedulingSendsTheRoomsOwnTimeZoneNotAFixedOne) {
  // An item from createMeetingItem() is handed back with destroyMeetingItem() at the end of the
  // test, after all three schedule calls have used it.
  auto item = meetings()->createMeetingItem();
  ASSERT_NE(item, nullptr);
  item->setMeetingTopic("Local presentation");
  struct Case {
    std::string clockZone;
    // A null entry means that TZ is left as it is. In the first row the clock's zone is used, in
    // the second it wins over a different TZ, and in the third the empty clock zone lets TZ
    // decide.
    const char* tz;  // the system's zone when the clock leaves it to the system
    std::string expected;
  } cases[] = {{"Europe/Berlin", nullptr, "Europe/Berlin"},
               {"Asia/Tokyo", "America/New_York", "Asia/Tokyo"},
               {"", "America/New_York", "America/New_York"}};
  const char* savedTz = std::getenv("TZ");
  // The value is copied because the pointer from getenv() may no longer be valid once setenv() has
  // run. After the loop savedTz is used only to tell whether the variable existed.
  const std::string previousTz = savedTz ? savedTz : "";
  for (const auto& c : cases) {
    clock().setTimeZone(c.clockZone);
    if (c.tz) ::setenv("TZ", c.tz, 1);
    // The starting value shows that the call really overwrites the ID. The rfind() with position 0
    // below can match only at the start, so it is a prefix test.
    std::string requestId = "stale";
    EXPECT_TRUE(meetings()->scheduleMeetingRequestId(item.get(), &requestId));
    EXPECT_EQ(recording_.record().lastScheduleTimeZone, c.expected);
    EXPECT_NE(recording_.record().lastScheduleTimeZone, "GMT+8:00");
    EXPECT_EQ(requestId.rfind("schedule-", 0), 0u);
  }
  // TZ belongs to the whole process, so it is put back for later tests, and removed if it was not
  // set before, since an empty TZ is not the same as none. The checks in the loop are EXPECTs,
  // which do not leave the test, so a failed one still reaches this point.
  if (savedTz) {
    ::setenv("TZ", previousTz.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  meetings()->destroyMeetingItem(item.get());
}

// Whether the account reaches a calendar is the room's answer (the hub's dovaHasGoogleCalendar and
// dovaHasOutlookCalendar); the engine is asked for that calendar's events.
TEST_F(MeetingHelperAdapterTest, CalendarEventsNeedCalendarAccessAndASuccessfulAnswer) {
  // The simulated engine keeps one room calendar, of the kind the account reaches.
  engine::sim::Scenario s = scenario();
  // The engine offers an Outlook calendar from the start while the room's flags say there is none.
  // The first answer is nullopt, which shows that the room's flags decide first.
  s.googleCalendar = false;
  s.outlookCalendar = true;
  recording_.loadScenario(s);
  signIn();
  EXPECT_EQ(meetings()->getDovaCalendarEvents(), std::nullopt) << "the room reaches no calendar";
  // Only the room's flag changes here, with no new scenario or sign-in, so the adapter must ask
  // the room again on each call.
  room_.outlookCalendar = true;
  EXPECT_TRUE(meetings()->getDovaCalendarEvents()) << "the Outlook calendar";
  room_.outlookCalendar = false;
  room_.googleCalendar = true;
  // The engine's calendar kind is switched along with the room's flag. The scenario is then loaded
  // and signed in again, as after each calendar change in this test.
  s.googleCalendar = true;
  s.outlookCalendar = false;
  recording_.loadScenario(s);
  signIn();
  // Callers have to tell two answers apart: nullopt means no access or no successful answer, while
  // an empty list means the calendar was read and holds nothing.
  auto events = meetings()->getDovaCalendarEvents();
  ASSERT_TRUE(events);
  EXPECT_TRUE(events->empty()) << "success with no events is an empty list";
  s.calendar.push_back({});
  s.calendar.back().summary = "Sync";
  s.calendar.back().meetingNumber = 81234567890;
  recording_.loadScenario(s);
  signIn();
  events = meetings()->getDovaCalendarEvents();
  ASSERT_TRUE(events);
  ASSERT_EQ(events->size(), 1u);
  EXPECT_EQ((*events)[0]->getSummary(), "Sync");
  // The event's number is an integer in the scenario and a text in the adapter object.
  EXPECT_EQ((*events)[0]->getMeetingNumber(), "81234567890");
}

TEST_F(MeetingHelperAdapterTest, RoomSystemsAreNoListWhenThereAreNone) {
  // Having no room systems is reported as nullopt, unlike the calendar, where success without
  // entries gives an empty list.
  EXPECT_EQ(meetings()->getRoomDevicesForCurrentMeeting(), std::nullopt);
  engine::sim::Scenario s = scenario();
  s.roomSystems.push_back({"Boardroom", "10.0.4.20", "4001", 3, 2});
  recording_.loadScenario(s);
  auto devices = meetings()->getRoomDevicesForCurrentMeeting();
  ASSERT_TRUE(devices);
  ASSERT_EQ(devices->size(), 1u);
  EXPECT_EQ((*devices)[0]->e164num, "4001");
  // The device itself is valid, but this test starts no meeting, so the call is refused with
  // false.
  EXPECT_FALSE(meetings()->callRoomDevice((*devices)[0].get())) << "only from a running meeting";
}

TEST_F(MeetingHelperAdapterTest, LogLinesOfTheHelper) {
  LogCapture capture;
  // The results of the three calls are not looked at. Only the log lines count, each with the
  // number that was passed in, in the order of the calls.
  meetings()->deleteMeeting(81234567890);
  meetings()->getHistoryByID(4);
  meetings()->startMeeting(81234567890);
  EXPECT_TRUE(capture.inOrder({"[JPMeetingHelperAdapter deleteMeeting], meetingNo = 81234567890",
                               "[JPMeetingHelperAdapter getHistoryByID], historyID = 4",
                               "[JPMeetingHelperAdapter startMeeting], meetingNo = 81234567890"}));
}

}  // namespace
