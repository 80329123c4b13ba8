// The engine event tables: for each event, the app notification it becomes, whether it is posted at
// once or queued, and the payload keys and values.
#include <gtest/gtest.h>

#include <memory>

#include "engine/api/engine_records.h"
#include "engine/sim/sim_contacts.h"
#include "engine/sim/sim_meetings.h"
#include "notification_recorder.h"
#include "room/core/adapters/buddy_item_adapter.h"
#include "room/core/adapters/im_subscription_adapter.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/objects/contact.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/objects/im_message_adapter.h"
#include "room/core/adapters/objects/room_item_info.h"
#include "room/core/pt_app_sink_wrapper.h"
#include "room/notifications/notification_names.h"
#include "support/manual_time.h"

namespace {

using room::test::NotificationRecorder;
using Keys = std::set<std::string>;

// Matched against the recorder's atOnce flag, so a notification sent the wrong way fails even when
// its name and payload are right.
enum class Posting { AtOnce, Queued };

// What one engine event turns into.
struct Expect {
  std::string name;
  Posting posting;
  // The full set of payload keys: one too many fails just as one missing does.
  Keys keys;
  platform::Value value;  // the value under the only key, when there is one
};

// Drives the router as the engine would and reads what reached the recorder. Tests wrap a dispatch
// in during(), after which queued notifications are in received too, with atOnce telling the two
// kinds apart. Between events they call clear().
class EventTablesTest : public room::test::ManualTimeTest {
 protected:
  JPPTAppSinkWrapper* router() { return JPPTAppSinkWrapper::getInstance(); }

  // Checks the single notification an event should have left behind. The recorder must hold
  // nothing from an earlier event, because leftovers break the count.
  void expectOne(const Expect& e, const std::string& context) {
    // Stops the helper before front() is called on an empty list. The calling test goes on, as a
    // fatal assertion ends just the function it stands in.
    ASSERT_EQ(recorder_.received.size(), 1u) << context;
    const auto& r = recorder_.received.front();
    EXPECT_EQ(r.name, e.name) << context;
    EXPECT_EQ(r.atOnce, e.posting == Posting::AtOnce) << context;
    EXPECT_EQ(r.keys(), e.keys) << context;
    // The value is compared when there is one key and the expectation is not null. Rows with
    // several keys, or with {} as value, check the name, the timing and the keys, and their values
    // need separate checks.
    if (e.keys.size() == 1 && !e.value.isNull()) {
      EXPECT_EQ(r.value(*e.keys.begin()), e.value) << context;
    }
  }

  NotificationRecorder recorder_;
};

// Neither 0 nor 1, so a payload that passes the result on can be told from one that is fixed at 0
// or turned into true.
constexpr int32_t kResult = 5;

TEST_F(EventTablesTest, ApplicationEvents) {
  const Keys wparam{"wparam"};
  const Keys param{"param"};
  const Keys none{};
  // Rows expecting 0 belong to events that ignore the result, since 5 is what the loop sends.
  // Codes 25 to 28 turn the result into a boolean, so 5 arrives as true. The key differs too: some
  // events use "wparam" and others "param".
  struct Row {
    PT_EVENT code;
    Expect expect;
  } rows[] = {
      {1, {kNoti_LogOut, Posting::AtOnce, wparam, kResult}},
      {6, {kNoti_Login_FB_AuthPage_Ready, Posting::AtOnce, wparam, 0}},
      {7, {kNoti_Login_FB_Login_Finished, Posting::AtOnce, wparam, kResult}},
      {8, {kNoti_Login_IM, Posting::AtOnce, param, kResult}},
      {9, {kNoti_MyInfoReady, Posting::AtOnce, wparam, kResult}},
      {10, {kNoti_FB_RosterReady, Posting::AtOnce, wparam, kResult}},
      {11, {kNoti_MX_Register, Posting::AtOnce, wparam, kResult}},
      {12, {kNoti_MyPicReady, Posting::AtOnce, wparam, 0}},
      {14, {kNoti_FB_IM_LogOut, Posting::AtOnce, wparam, kResult}},
      {15, {kNoti_Login_FBPage_Ready, Posting::AtOnce, wparam, 0}},
      {16, {kNoti_Login_FB_Cancel, Posting::AtOnce, wparam, 0}},
      {17, {kNoti_Setting_Changed, Posting::Queued, none, {}}},
      {21, {kNoti_FB_IM_Reconnecting, Posting::AtOnce, wparam, 0}},
      {22, {kNoti_IPC_CallStatusChange, Posting::Queued, param, kResult}},
      {23, {kNoti_IPC_CallPListChange, Posting::Queued, none, {}}},
      {24, {kNoti_Webinar_Role_Changed, Posting::Queued, param, kResult}},
      {25, {kNoti_PT_NewVersionReady, Posting::Queued, param, true}},
      {26, {kNoti_PT_AutoUpdate_CheckFailed, Posting::Queued, param, true}},
      {27, {kNoti_PT_Download_Progress_Updated, Posting::Queued, param, true}},
      {28, {kNoti_PT_No_NewVersion, Posting::Queued, param, true}},
      {29, {kNoti_PT_OnSendFeedback, Posting::Queued, param, kResult}},
      {37, {kNoti_PT_OnGoogleWebAccessFail, Posting::Queued, param, kResult}},
      {38, {kNoti_PT_BringMainFrameFront, Posting::Queued, none, {}}},
      {39, {kNoti_PT_Logout_With_Browser, Posting::AtOnce, param, kResult}},
      {50, {kNoti_My_Account_Updated, Posting::Queued, none, {}}},
      {68, {kNoti_Web_Privacy_Result, Posting::AtOnce, param, kResult}},
      {73, {kNoti_PT_DigitalSignage_Jak_Changed, Posting::Queued, none, {}}},
      {74, {kNoti_PT_Need_Force_Update_JR, Posting::AtOnce, none, {}}},
      {75, {kNoti_Zeduzad_APIServer_Failure, Posting::AtOnce, wparam, 0}},
      {76, {kNoti_Zeduzad_CountryInfo_Ready, Posting::AtOnce, wparam, 0}},
  };
  for (const auto& row : rows) {
    recorder_.clear();
    recorder_.during([&] { router()->DispatchPTAppEvent(row.code, kResult); });
    expectOne(row.expect, "PT_EVENT " + std::to_string(row.code));
  }

  // Sign-in: two notifications at once.
  recorder_.clear();
  // Code 0 stands outside the table because expectOne accepts one notification. The order counts:
  // the first carries the result and the second has no payload.
  recorder_.during([&] { router()->DispatchPTAppEvent(0, 3); });
  ASSERT_EQ(recorder_.names(), (std::vector<std::string>{kNoti_Login_MX, kNoti_IPC_Web_Start_LaunchCall}));
  EXPECT_TRUE(recorder_.received[0].atOnce);
  EXPECT_EQ(recorder_.received[0].value("wparam"), platform::Value(3));
  EXPECT_TRUE(recorder_.received[1].keys().empty());

  // Ignored codes post nothing.
  for (PT_EVENT code : {2, 5, 13, 18, 20, 30, 36, 40, 49, 51, 61, 63, 67, 69, 72, 77, 500, -1}) {
    // The codes tried are neighbours of handled ones, gaps between them and values far outside,
    // such as 500 and -1.
    recorder_.clear();
    recorder_.during([&] { router()->DispatchPTAppEvent(code, kResult); });
    EXPECT_TRUE(recorder_.received.empty()) << code;
  }
}

TEST_F(EventTablesTest, ApplicationEventEdgeCases) {
  // posted is the expected count and param the expected value, null where there is nothing to
  // compare. In {25, 256}, 256 is 0x100: its low byte is 0, so the payload is false. {22, 0} shows
  // that a zero result is still sent.
  struct Case {
    PT_EVENT code;
    int32_t result;
    size_t posted;
    platform::Value param;
  } cases[] = {
      {62, 0, 0, {}},                         // the calendar account switched only when the engine says 1
      {62, 1, 1, {}},   {25, 256, 1, false},  // only the low byte counts
      {25, 1, 1, true}, {22, 0, 1, 0},       {22, 5, 1, 5},
  };
  for (const auto& c : cases) {
    recorder_.clear();
    recorder_.during([&] { router()->DispatchPTAppEvent(c.code, c.result); });
    ASSERT_EQ(recorder_.received.size(), c.posted) << c.code << "/" << c.result;
    if (c.posted && !c.param.isNull()) {
      EXPECT_EQ(recorder_.received[0].value("param"), c.param);
    }
  }
}

TEST_F(EventTablesTest, MessagingEvents) {
  engine::sim::ScenarioContact contact;
  contact.userId = "u1";
  contact.jid = "dana@xmpp.example.com";
  engine::sim::SimBuddyItem buddy(contact);
  InvitationItem invitation;
  invitation.Init("dana@x", "room@x", "mid", "pw", "", 7, 123456789, "", "", "Dana", 1, 0, "", Kit::Time(5));
  PTIMInputState_s typing;
  typing.sender = "dana@x";
  typing.state = 2;

  const Keys param{"param"};
  const Keys wparam{"wparam"};
  // content is an untyped pointer, and the code alone tells the router what it points to. A code
  // paired with the wrong kind of object would be read as something it is not, so keep the two
  // together when adding rows.
  struct Row {
    PT_IM_EVENT code;
    void* content;
    std::string name;
    Keys keys;
  } rows[] = {
      {0, &buddy, kNoti_Buddy_Presence, param},
      {1, &buddy, kNoti_Buddy_Add, param},
      {2, &buddy, kNoti_Buddy_Remove, param},
      {3, &buddy, kNoti_Buddy_Name, param},
      {4, nullptr, kNoti_IM_Received, wparam},
      {5, &typing, kNoti_IM_InputStateChange,
       Keys{kParam_IM_InputStateChange_Sender, kParam_IM_InputStateChange_State}},
      {7, &buddy, kNoti_Buddy_Pic, wparam},
      {8, nullptr, kNoti_Buddy_Sort, wparam},
      {9, &invitation, kNoti_IMCmd_Invitation, param},
      {10, reinterpret_cast<void*>(uintptr_t{0x100000007}), kNoti_IMCmd_Accept, wparam},
      {11, reinterpret_cast<void*>(uintptr_t{8}), kNoti_IMCmd_Decline, wparam},
      {12, reinterpret_cast<void*>(uintptr_t{9}), kNoti_IMCmd_Hangup, wparam},
      {13, reinterpret_cast<void*>(uintptr_t{10}), kNoti_ShareCall_Invitation, wparam},
      {18, reinterpret_cast<void*>(uintptr_t{11}), kNoti_IMLogin_Connecting, wparam},
      {19, reinterpret_cast<void*>(uintptr_t{12}), kNoti_IMLogin_Authenticating, wparam},
      {20, reinterpret_cast<void*>(uintptr_t{13}), kNoti_IMLogin_Negotiating, wparam},
      {21, nullptr, kNoti_IM_SubscriptionRequst, wparam},
      {22, &buddy, kNoti_Buddy_Update, param},
      {23, nullptr, kNoti_IM_SubscriptionUpdate, Keys{}},
  };
  for (const auto& row : rows) {
    recorder_.clear();
    recorder_.during([&] { router()->DispatchIMEvent(row.code, 0, row.content); });
    // The value is left null for the whole table, so payloads are examined one by one afterwards.
    expectOne({row.name, Posting::AtOnce, row.keys, {}}, "PT_IM_EVENT " + std::to_string(row.code));
  }

  // Numbers travel in the pointer's low 32 bits.
  recorder_.clear();
  // 0x100000007 has bit 32 set; without it 7 remains.
  recorder_.during([&] { router()->DispatchIMEvent(10, 0, reinterpret_cast<void*>(uintptr_t{0x100000007})); });
  EXPECT_EQ(recorder_.received[0].value("wparam"), platform::Value(7));
  // A message travels under "wparam", not "param".
  recorder_.clear();
  recorder_.during([&] { router()->DispatchIMEvent(4, 0, nullptr); });
  // asObject yields null when the value holds another type, so this checks that a message adapter
  // is passed even though the engine gave no content.
  EXPECT_NE(recorder_.received[0].value("wparam").asObject<std::shared_ptr<JPIMMessageAdapter>>(), nullptr);
  // Typing state: sender text and state number.
  recorder_.clear();
  recorder_.during([&] { router()->DispatchIMEvent(5, 0, &typing); });
  EXPECT_EQ(recorder_.received[0].value(kParam_IM_InputStateChange_Sender), platform::Value("dana@x"));
  EXPECT_EQ(recorder_.received[0].value(kParam_IM_InputStateChange_State), platform::Value(2));
  // Presence and typing need their content.
  for (PT_IM_EVENT code : {0, 5}) {
    recorder_.clear();
    // Codes 4, 8, 21 and 23 do post without content in the table above, so missing content is not
    // refused for events in general.
    recorder_.during([&] { router()->DispatchIMEvent(code, 0, nullptr); });
    EXPECT_TRUE(recorder_.received.empty()) << code;
  }
  for (PT_IM_EVENT code : {6, 14, 15, 16, 17, 24, 99}) {
    recorder_.clear();
    // A valid item is passed so that the silence cannot be blamed on missing content.
    recorder_.during([&] { router()->DispatchIMEvent(code, 0, &buddy); });
    EXPECT_TRUE(recorder_.received.empty()) << code;
  }
}

TEST_F(EventTablesTest, BuddyAdaptersAreReadDuringTheNotificationAndInvitationsAreCopied) {
  std::string readJid;
  // Reads the address inside the callback, while the engine's item still exists. The type test
  // skips notifications carrying something else, such as the invitation below.
  recorder_.onReceive = [&](const NotificationRecorder::Received& r) {
    if (auto* adapter = r.value("param").asObject<std::shared_ptr<JPPTBuddyItemAdapter>>()) {
      readJid = (*adapter)->getJid().value_or("");
    }
  };
  // Declared outside the block so that the adapter is still held after the buddy and the
  // invitation are destroyed.
  std::shared_ptr<JPInvitationItemAdapter> kept;
  {
    engine::sim::ScenarioContact contact;
    contact.userId = "u1";
    contact.jid = "dana@xmpp.example.com";
    engine::sim::SimBuddyItem buddy(contact);
    recorder_.during([&] { router()->DispatchIMEvent(1, 0, &buddy); });
    EXPECT_EQ(readJid, "dana@xmpp.example.com") << "the engine's item is valid while the notification runs";

    InvitationItem invitation;
    invitation.Init("dana@x", "room@x", "mid", "pw", "", 7, 123456789, "", "", "Dana", 0, 0, "", Kit::Time(5));
    recorder_.during([&] { router()->DispatchIMEvent(9, 0, &invitation); });
    // Copying the shared pointer keeps the adapter itself alive; its contents survive only if it
    // has taken them over.
    kept = *recorder_.last(kNoti_IMCmd_Invitation)->value("param").asObject<std::shared_ptr<JPInvitationItemAdapter>>();
  }
  // The invitation adapter holds its own copy: it outlives the engine's invitation.
  EXPECT_EQ(kept->meetingNumber(), 123456789);
  EXPECT_EQ(kept->senderUserName(), "Dana");
  EXPECT_EQ(kept->password(), "pw");
}

TEST_F(EventTablesTest, IpcEvents) {
  PTInviteBuddyContent_s invite;
  invite.meetingId = "mid-1";
  // Larger than 32 bits can hold (the limit is 4294967295), so a number cut short on the way would
  // be noticed.
  invite.meetingNumber = 81234567890;
  engine::sim::SimMeetingItem item;
  const Keys param{"param"};
  // Codes 2 and 4 end in the same notification, as do 14 and 17. The ended-call payload is 0
  // although the loop sends 5, while codes 18 and 22 pass the 5 on.
  struct Row {
    PT_IPC_EVENT code;
    void* content;
    Expect expect;
  } rows[] = {
      {0,
       &invite,
       {kNoti_InviteBuddyFromConference,
        Posting::Queued,
        Keys{kParam_InviteBuddyMeetingID, kParam_InviteBuddyWindowID, kParam_InviteBuddyMeetingNumber},
        {}}},
      {2, nullptr, {kNoti_IPC_CallEnded, Posting::Queued, Keys{"wparam"}, 0}},
      {4, nullptr, {kNoti_IPC_CallEnded, Posting::Queued, Keys{"wparam"}, 0}},
      {7, &item, {kNoti_IPC_Web_Join, Posting::AtOnce, param, {}}},
      {12, nullptr, {kNoti_IPC_Web_Start_No_Login, Posting::AtOnce, Keys{}, {}}},
      {14, nullptr, {kNoti_IPC_Event_WebstartNeedForceUpdate, Posting::AtOnce, Keys{}, {}}},
      {17, nullptr, {kNoti_IPC_Event_WebstartNeedForceUpdate, Posting::AtOnce, Keys{}, {}}},
      {18, nullptr, {kNoti_IPC_ClaimHost, Posting::AtOnce, param, kResult}},
      {22, nullptr, {kNoti_CalloutStatusChanged, Posting::AtOnce, param, kResult}},
  };
  for (const auto& row : rows) {
    recorder_.clear();
    recorder_.during([&] { router()->DispatchIPCEvent(row.code, kResult, row.content); });
    expectOne(row.expect, "PT_IPC_EVENT " + std::to_string(row.code));
  }
  // The invite dictionary: the window id as an unsigned value, the meeting id only when present.
  recorder_.clear();
  // -1 read as an unsigned 32-bit number is 4294967295, which is what a receiver gets for the
  // window id.
  recorder_.during([&] { router()->DispatchIPCEvent(0, -1, &invite); });
  EXPECT_EQ(recorder_.received[0].value(kParam_InviteBuddyWindowID), platform::Value(uint32_t{0xFFFFFFFF}));
  EXPECT_EQ(recorder_.received[0].value(kParam_InviteBuddyMeetingNumber), platform::Value(int64_t{81234567890}));
  invite.meetingId.clear();
  recorder_.clear();
  recorder_.during([&] { router()->DispatchIPCEvent(0, 1, &invite); });
  // An empty id counts as absent: the key is left out instead of carrying empty text.
  EXPECT_EQ(recorder_.received[0].info.count(kParam_InviteBuddyMeetingID), 0u);
  recorder_.clear();
  recorder_.during([&] { router()->DispatchIPCEvent(0, 1, nullptr); });
  EXPECT_TRUE(recorder_.received.empty());
  for (PT_IPC_EVENT code : {1, 3, 5, 6, 8, 11, 13, 15, 16, 19, 21, 23}) {
    recorder_.clear();
    recorder_.during([&] { router()->DispatchIPCEvent(code, 0, nullptr); });
    EXPECT_TRUE(recorder_.received.empty()) << code;
  }
}

TEST_F(EventTablesTest, ScheduleEvents) {
  engine::sim::SimMeetingItem item;
  item.number = 93000000001;
  PTScheduleMeetingContent_s scheduled;
  scheduled.requestId = "schedule-7";
  scheduled.item = &item;
  // Two wrappers round the same item: this one keeps its default code, the next has code 3. The
  // second shows below that the code decides whether the item's number is used.
  PTMeetingItemContent_s counted;
  counted.item = &item;
  PTMeetingItemContent_s notCounted;
  notCounted.code = 3;
  notCounted.item = &item;
  GOOGCalendarEvent_s event;
  event._summary = "Sync";
  PTH323CalloutUserInfo_s user;
  user.userId = 4001;
  user.userName = "Boardroom";

  const Keys resultAndItem{kParam_PT_Scheduler_Result, kParam_PT_Scheduler_MeetingItem};
  const Keys calendar{kParam_Google_Calendar_Event_result, kParam_Google_Calendar_Event_Item};
  // The content type changes with the code: 1 takes the scheduling record, 2, 9 and 10 take the
  // wrapper with a code, 3 takes the meeting item itself, and 12 to 14 take a calendar event. The
  // pointer is untyped, so the compiler would not catch a mismatch. Code 14 sends the result alone
  // even though it is given an event.
  struct Row {
    PT_MEETING_EVENT code;
    void* content;
    Expect expect;
  } rows[] = {
      {1,
       &scheduled,
       {kNoti_PT_Schedule_Meeting,
        Posting::Queued,
        Keys{kParam_PT_Scheduler_Result, kParam_PT_Scheduler_MeetingItem, kParam_PT_Scheduler_Request_Id},
        {}}},
      {2, &counted, {kNoti_PT_Update_Meeting, Posting::Queued, resultAndItem, {}}},
      {3, &item, {kNoti_PT_Delete_Meeting, Posting::Queued, resultAndItem, {}}},
      {4, nullptr, {kNoti_PT_List_Meeting, Posting::Queued, Keys{"param"}, kResult}},
      {5, nullptr, {kNoti_PT_List_History, Posting::Queued, Keys{}, {}}},
      {8, nullptr, {kNoti_H323CalloutStatusChanged, Posting::Queued, Keys{"param"}, kResult}},
      {9, &counted, {kNoti_PT_Personal_Meeting_Info_Updated, Posting::Queued, resultAndItem, {}}},
      {10, &counted, {kNoti_PT_Personal_Meeting_ID_Updated, Posting::Queued, resultAndItem, {}}},
      {11, nullptr, {kNoti_List_Google_Calendar, Posting::Queued, Keys{"param"}, kResult}},
      {12, &event, {kNoti_Insert_Google_Calendar_Event, Posting::AtOnce, calendar, {}}},
      {13, &event, {kNoti_Update_Google_Calendar_Event, Posting::AtOnce, calendar, {}}},
      {14,
       &event,
       {kNoti_Delete_Google_Calendar_Event, Posting::AtOnce, Keys{kParam_Google_Calendar_Event_result}, {}}},
      {22,
       &user,
       {kNoti_H323CalloutUserInfo,
        Posting::Queued,
        Keys{kParam_H323CalloutUserInfo_UserID, kParam_H323CalloutUserInfo_UserName},
        {}}},
  };
  for (const auto& row : rows) {
    recorder_.clear();
    recorder_.during([&] { router()->DispatchScheduleEvent(row.code, kResult, row.content); });
    expectOne(row.expect, "PT_MEETING_EVENT " + std::to_string(row.code));
  }

  // The scheduling result carries the meeting number, not an item.
  recorder_.clear();
  recorder_.during([&] { router()->DispatchScheduleEvent(1, 0, &scheduled); });
  // Compared as a 64-bit number because 93000000001 does not fit in 32 bits.
  EXPECT_EQ(recorder_.received[0].value(kParam_PT_Scheduler_MeetingItem), platform::Value(int64_t{93000000001}));
  EXPECT_EQ(recorder_.received[0].value(kParam_PT_Scheduler_Request_Id), platform::Value("schedule-7"));
  // An item counts only with code 0.
  recorder_.clear();
  recorder_.during([&] { router()->DispatchScheduleEvent(2, 0, &notCounted); });
  // notCounted has code 3, so the number is sent as 0. The key stays in the payload, and 0 is how
  // a receiver learns that no item counted.
  EXPECT_EQ(recorder_.received[0].value(kParam_PT_Scheduler_MeetingItem), platform::Value(int64_t{0}));
  // A calendar event without an item carries only the result.
  recorder_.clear();
  recorder_.during([&] { router()->DispatchScheduleEvent(12, 0, nullptr); });
  EXPECT_EQ(recorder_.received[0].keys(), Keys{kParam_Google_Calendar_Event_result});
  for (PT_MEETING_EVENT code : {1, 22}) {
    recorder_.clear();
    // In contrast to the calendar event above, these two codes post nothing at all without
    // content.
    recorder_.during([&] { router()->DispatchScheduleEvent(code, 0, nullptr); });
    EXPECT_TRUE(recorder_.received.empty()) << code;
  }
  for (PT_MEETING_EVENT code : {0, 6, 7, 15, 21, 23}) {
    recorder_.clear();
    recorder_.during([&] { router()->DispatchScheduleEvent(code, 0, &item); });
    EXPECT_TRUE(recorder_.received.empty()) << code;
  }
}

TEST_F(EventTablesTest, QueuedSchedulingResultsNeedNoEngineItemWhenDelivered) {
  {
    engine::sim::SimMeetingItem item;
    item.number = 93000000002;
    // The router is given the raw item pointer, so it has to read the number during the call.
    recorder_.during([&] {
      router()->DispatchScheduleEvent(3, 0, &item);
      // The engine drops the item as soon as the callback returns; nothing queued points to it.
    });
  }
  ASSERT_EQ(recorder_.received.size(), 1u);
  // The type is checked apart from the value, to show that the payload is a number and holds no
  // object tied to the item.
  EXPECT_TRUE(recorder_.received[0].value(kParam_PT_Scheduler_MeetingItem).isNumber());
  EXPECT_EQ(recorder_.received[0].value(kParam_PT_Scheduler_MeetingItem), platform::Value(int64_t{93000000002}));
}

TEST_F(EventTablesTest, FavouritesAndRoomDirectoryCallbacks) {
  // Events 0 and 2 are queued with the result; event 1 between them posts nothing.
  recorder_.during([&] { router()->sinkFavoriteEvent(0, kResult, nullptr); });
  expectOne({kNoti_FavoriteRefreshDomain, Posting::Queued, Keys{"param"}, kResult}, "event 0");
  recorder_.clear();
  recorder_.during([&] { router()->sinkFavoriteEvent(2, kResult, nullptr); });
  expectOne({kNoti_FavoriteRefreshFavorite, Posting::Queued, Keys{"param"}, kResult}, "event 2");
  recorder_.clear();
  recorder_.during([&] { router()->sinkFavoriteEvent(1, kResult, nullptr); });
  EXPECT_TRUE(recorder_.received.empty());

  dova_data::DovaContact_s withAll;
  withAll.userID = "u1";
  withAll.email = "a@example.com";
  withAll.firstName = "Ann";
  dova_data::DovaContact_s sparse;
  sparse.userID = "u2";
  recorder_.clear();
  recorder_.during([&] { router()->sinkSearchDomainUser("req", 0, 0, {withAll, sparse}); });
  expectOne({kNoti_FavoriteSearchDomainUser,
             Posting::Queued,
             Keys{kParam_Favorite_Result, kParam_SearchDomainUser_Array},
             {}},
            "search");
  const platform::List& contacts = recorder_.received[0].value(kParam_SearchDomainUser_Array).asList();
  // Fatal because the second entry is read next. Both contacts are kept, in the order given.
  ASSERT_EQ(contacts.size(), 2u);
  const auto& second = *contacts[1].asObject<std::shared_ptr<JMContact>>();
  EXPECT_EQ(second->userID, "u2");
  EXPECT_FALSE(second->email) << "empty texts stay unset";

  recorder_.clear();
  recorder_.during([&] { router()->sinkFavAvatarReady("u1"); });
  expectOne({kNoti_FavoriteAvatarReady, Posting::Queued, Keys{"param"}, "u1"}, "avatar");
  recorder_.clear();
  recorder_.during([&] { router()->sinkFavAvatarReady(""); });
  // The notification still goes out for an empty id, just without "param".
  expectOne({kNoti_FavoriteAvatarReady, Posting::Queued, Keys{}, {}}, "avatar without id");

  // Just the first entry has both a name and an e-mail; the second lacks the address and the third
  // the name, so one of three is left.
  std::vector<MX_webservice::IMXUserProfile::RoomInfo> rooms = {
      {"Aurora", "aurora@example.com", "Aurora room"}, {"No mail", "", "x"}, {"", "nameless@example.com", "y"}};
  recorder_.clear();
  recorder_.during([&] { router()->viroDizazare_OnGetRoomList(&rooms); });
  expectOne({kNoti_ViroDizazare_RoomList_Update, Posting::AtOnce, Keys{"param"}, {}}, "rooms");
  const platform::List& list = recorder_.received[0].value("param").asList();
  ASSERT_EQ(list.size(), 1u) << "rooms without a name or an e-mail are left out";
  EXPECT_EQ((*list[0].asObject<std::shared_ptr<JMPRoomItemInfo>>())->roomEmail, "aurora@example.com");
  recorder_.clear();
  recorder_.during([&] { router()->viroDizazare_OnGetRoomList(nullptr); });
  // A null list is announced as an empty list under "param", so a receiver can read the payload
  // without a separate case.
  EXPECT_TRUE(recorder_.received[0].value("param").asList().empty());

  recorder_.clear();
  recorder_.during([&] { router()->ViroDizazare_OnBGPictureUpdated("/tmp/bg.png"); });
  expectOne({kNoti_BGImage_Updated, Posting::AtOnce, Keys{"param"}, "/tmp/bg.png"}, "background");
  recorder_.clear();
  recorder_.during([&] { router()->DovaPrensece_OnUserOptionUpated(); });
  expectOne({kNoti_UserOption_Updated, Posting::AtOnce, Keys{}, {}}, "user options");
}

TEST_F(EventTablesTest, TheRoomServiceAddressCarriesItsTokenAsASecret) {
  recorder_.during(
      [&] { router()->sinkOnUpdateJPAddress(0, "10.0.0.5:9091", Kit::CSensitiveString("tok-1234567890")); });
  expectOne({kNoti_JMPRemoteUpdateJPServerInfo,
             Posting::AtOnce,
             Keys{kParam_JMPRemoteUpdateJPServerResult, kParam_JMPRemoteUpdateJPServerAddress,
                  kParam_JMPRemoteUpdateJPServerToken},
             {}},
            "address");
  // The token is asked for by its own type: had it been put in as plain text, asObject would
  // return null and the assertion below would fail.
  const auto* token =
      recorder_.received[0].value(kParam_JMPRemoteUpdateJPServerToken).asObject<Kit::CSensitiveString>();
  ASSERT_NE(token, nullptr);
  EXPECT_EQ(token->view(), "tok-1234567890");
  recorder_.clear();
  recorder_.during([&] { router()->sinkOnUpdateJPAddress(3, "", Kit::CSensitiveString()); });
  // With result 3, an empty address and an empty token, the two latter keys are absent instead of
  // holding blanks.
  EXPECT_EQ(recorder_.received[0].keys(), Keys{kParam_JMPRemoteUpdateJPServerResult});
}

TEST_F(EventTablesTest, AuxiliaryCallbacks) {
  // Three arguments but two keys: the empty middle one is left out.
  recorder_.during([&] { router()->NotifyReleaseNoteForLatestVersion("5.18.0", "", "https://x/pkg"); });
  expectOne({kNoti_ReleaseNoteForLatestVersion,
             Posting::Queued,
             Keys{kParam_ReleaseNoteForLatestVersion, kParam_ReleaseNoteForPackageURL},
             {}},
            "release note");
  recorder_.clear();
  // Starts at 0 so that the 1 below must come from the call. The engine gets its answer as a
  // return value, while the notification goes out during the same call.
  int32_t answer = 0;
  recorder_.during([&] { answer = router()->PromptToInputUserNamePasswordForProxyServer("proxy", 3128, ""); });
  EXPECT_EQ(answer, 1);
  // The empty third argument gets no key, so the payload holds just the host and the port.
  expectOne({kNoti_ProxyServerAuthenticationRequest,
             Posting::AtOnce,
             Keys{kParam_ProxyServerAuthenticationHost, kParam_ProxyServerAuthenticationPort},
             {}},
            "proxy");
  EXPECT_EQ(recorder_.received[0].value(kParam_ProxyServerAuthenticationPort), platform::Value(3128u));
}

}  // namespace
