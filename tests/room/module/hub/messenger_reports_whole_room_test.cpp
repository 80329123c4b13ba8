// What the messenger reports by itself and the room's own presence, in the whole room: the real hub on
// the simulated engine, the host's meeting window and a verified controller on loopback, on the manual
// clock. The service's numbered messaging events (a contact answering or ending the room's IM call, a
// share-call invitation, the contact list sorted again) reach the room's application as its
// notifications; the messenger's own reports (messages delivered, files downloaded, group chats deleted
// or changed, chat sessions, the account's messaging id, subscription requests, the online contacts)
// reach its sink, the sink's owner and the relay to the room's IM logic; and the room's own presence,
// as the account's other clients or the service change it, reaches the controller.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_messenger.h"
#include "platform/foundation/notification_center.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/module/hub/room_control_helper.h"
#include "room/notifications/room_app_notifications.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

class MessengerReportsFixture : public ControllerInRoomFixture {
 protected:
  // The signed-in room with Dana and Eli among its contacts and the scenario's events (a JSON list).
  static engine::sim::Scenario withContacts(const std::string& events) {
    engine::sim::Scenario s = signedInWithMeeting(81234567890);
    s.contacts = {scenarioContact("dana", "Dana", "Whitfield"), scenarioContact("eli", "Eli", "Danvers")};
    engine::sim::Scenario parsed;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario(R"({"events": )" + events + "}", parsed, &error)) << error;
    s.events = parsed.events;
    return s;
  }
};

// ---- The application's numbered messaging events ----

class MessagingEventsTest : public MessengerReportsFixture {
 protected:
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    MessengerReportsFixture::TearDown();
  }
  // Every notification of `names` the room posts, with the number it carries, in order.
  void hearNotifications(const std::vector<const char*>& names) {
    for (const char* name : names) {
      platform::NotificationCenter::defaultCenter().addObserver(this, name, [this](const platform::Notification& n) {
        posted_.emplace_back(n.name, platform::valueFor(n.userInfo, "wparam").asInt());
      });
    }
  }
  std::vector<std::pair<std::string, int64_t>> posted_;
};

// The service's messaging events that carry a number reach the room's application as the notification
// of each, carrying the low 32 bits of the event's number; an event the room does not know posts
// nothing.
TEST_F(MessagingEventsTest, TheServicesNumberedEventsBecomeTheApplicationsNotifications) {
  const struct {
    int code;
    int64_t value;
    const char* notification;  // "" for none
    int64_t carried;
  } events[] = {
      {8, 0, kNoti_Buddy_Sort, 0},                       // the contact list was sorted again
      {10, 4294967303, kNoti_IMCmd_Accept, 7},          // a contact took the room's call
      {11, 8, kNoti_IMCmd_Decline, 8},                   // declined it
      {12, 9, kNoti_IMCmd_Hangup, 9},                    // hung up
      {13, 10, kNoti_ShareCall_Invitation, 10},          // invites the room to share
      {30, 11, "", 0},                                   // not a messaging event the room knows
  };
  std::string script = "[";
  for (const auto& e : events) {
    script += std::string(script.size() > 1 ? ", " : "") + R"({"at": 30, "type": "imEvent", "code": )" +
              std::to_string(e.code) + R"(, "value": )" + std::to_string(e.value) + "}";
  }
  hearNotifications({kNoti_Buddy_Sort, kNoti_IMCmd_Accept, kNoti_IMCmd_Decline, kNoti_IMCmd_Hangup,
                     kNoti_ShareCall_Invitation});
  auto touch = startWithController(withContacts(script + "]"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("scripted event imEvent"); }, 40s));
  advance(1s);
  std::vector<std::pair<std::string, int64_t>> expected;
  for (const auto& e : events) {
    if (*e.notification) expected.emplace_back(e.notification, e.carried);
  }
  EXPECT_EQ(posted_, expected);
}

// ---- The messenger's own reports ----

class MessengerOwnReportsTest : public MessengerReportsFixture {};

// Each report reaches the room's messenger sink and its owner, which log it; a group chat deleted
// without its id goes no further than the sink, and a group chat's change without its id is logged as
// such. A subscription request reaches the owner too. The online contacts
// make the room read its whole contact list again: the relay passes the list's change on to the IM
// logic, and the controller hears the list's size anew.
TEST_F(MessengerOwnReportsTest, TheMessengersReportsReachItsSinkAndTheOnlineContactsRefreshTheList) {
  const struct {
    const char* fields;
    std::vector<std::string> heard;  // the room's lines, in order
  } reports[] = {
      {R"("report": "messageSent", "session": "dana@xmpp.example.com", "messageId": "m-1", "result": 0)",
       {"[JMIMMsgSinkWrapper onMessageSentConfirm], result:0"}},
      {R"("report": "fileDownloaded", "session": "dana@xmpp.example.com", "messageId": "m-2", "result": 0)",
       {"JMIMMessageSink::Confirm_FileDownloaded Start", "[JMIMMsgSinkWrapper onFileDownloadedConfirm]",
        "JMIMMessageSink::Confirm_FileDownloaded End"}},
      {R"("report": "previewDownloaded", "session": "dana@xmpp.example.com", "messageId": "m-3")",
       {"JMIMMessageSink::Confirm_PreviewPicFileDownloaded Start",
        "[JMIMMsgSinkWrapper onPreviewPicFileDownloadedConfirm]",
        "JMIMMessageSink::Confirm_PreviewPicFileDownloaded End"}},
      {R"("report": "groupDeleted", "group": "g-aurora", "from": "eli@xmpp.example.com")",
       {"JMIMMessageSink::On_DeleteGroup Start", "[JMIMMsgSinkWrapper onDeleteGroup]",
        "JMIMMessageSink::On_DeleteGroup End"}},
      {R"("report": "groupInfoUpdated")",
       {"JMIMMessageSink::Notify_MUCGroupInfoUpdated", "[JMIMMsgSinkWrapper onGroupInfoChangedWithId], group id is nil"}},
      {R"("report": "chatSessionsUpdated")",
       {"JMIMMessageSink::Notify_ChatSessionListUpdate", "[JMIMMsgSinkWrapper onChatSessionListUpdated]"}},
      {R"("report": "chatSessionUpdated", "session": "dana@xmpp.example.com")",
       {"JMIMMessageSink::Notify_ChatSessionUpdate", "[JMIMMsgSinkWrapper onChatSessionUpdatedWithId]"}},
      {R"("report": "jidUpdated")", {"JMIMMessageSink::Notify_JIDUpdated", "[JMIMMsgSinkWrapper onJIDUpdated]"}},
  };
  std::string script = R"([{"at": 40, "type": "subscriptionRequest", "from": "lee@xmpp.example.com",
                            "text": "Add me"})";
  int at = 30;
  for (const auto& r : reports) {
    script += R"(, {"at": )" + std::to_string(at++) + R"(, "type": "messengerReport", )" + r.fields + "}";
  }
  // The same two group chat reports, the deletion without a group chat's id, the change with one.
  script += R"(, {"at": 45, "type": "messengerReport", "report": "groupDeleted"},
                {"at": 45, "type": "messengerReport", "report": "groupInfoUpdated", "group": "g-aurora"})";
  script += R"(, {"at": 50, "type": "messengerReport", "report": "onlineBuddies"}])";
  // The controller takes the list in dynamic mode: a refresh tells it the list's size.
  featureChange_ = [](pb::ControllerFeatureListInfo& f) { f.set_dynamicimcontactupdatemode(true); };
  auto touch = startWithController(withContacts(script));
  ASSERT_TRUE(touch);
  const int from = static_cast<int>(log_.texts().size());

  ASSERT_TRUE(advanceUntil([&] { return log_.count("JMIMMessageSink::Notify_MUCGroupInfoUpdated") == 2; }, 60s));
  EXPECT_TRUE(log_.contains("[JMIMMsgSinkWrapper notifySubscribeRequest]"));
  EXPECT_EQ(log_.count("JMIMMessageSink::On_DeleteGroup Start"), 2);
  EXPECT_EQ(log_.count("[JMIMMsgSinkWrapper onDeleteGroup]"), 1) << "a deletion without its group chat goes no further";
  EXPECT_EQ(log_.count("group id is nil"), 1) << "a group chat's change with its id is no news to the owner";
  for (const auto& r : reports) {
    SCOPED_TRACE(r.fields);
    int line = from;
    for (const std::string& text : r.heard) {
      line = log_.indexOf(text, line);
      EXPECT_GE(line, 0) << text;
    }
  }

  forget();
  const int before = static_cast<int>(log_.texts().size());
  ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_JM_IM_CONTACT_BASE_INFO).empty(); }, 20s))
      << "the online contacts refresh the list";
  EXPECT_EQ(ptNotificationsOf(PtEvent::PT_JM_IM_CONTACT_BASE_INFO).back().imcontactbaseinfo().contactcount(), 2u);
  EXPECT_GE(log_.indexOf("JMIMMessageSink::Indicate_OnlineBuddies refresh whole buddy list", before), 0);
  const int relayed = log_.indexOf("-[JMIMUIEvent updateUserList] ", before);
  EXPECT_GE(relayed, 0) << "the relay logs what it passes on";
  EXPECT_GT(log_.indexOf("[JMIMUIHelper updateUserList]", relayed), relayed);
}

// What the service tells of contacts, subscriptions and messages reaches the room's messenger sink:
// each callback the sink handles is logged under its name, a contact's changed details send the
// controller the contact afresh, the group members changed elsewhere make the room read its whole list
// again, and a contact's message reaches the sink's owner through the chat with the contact.
TEST_F(MessengerOwnReportsTest, TheServicesContactSubscriptionAndMessageReportsReachTheSink) {
  const struct {
    const char* fields;
    const char* heard;  // the room's line
  } reports[] = {
      {R"("report": "subscriptionAccepted", "from": "lee@xmpp.example.com")", "Notify_SubscriptionAccepted "},
      {R"("report": "subscriptionDenied", "from": "lee@xmpp.example.com")", "Notify_SubscriptionDenied "},
      {R"("report": "unsubscribed", "from": "lee@xmpp.example.com", "text": "Bye")", "Notify_UnsubscribeRequest "},
      {R"("report": "subscriptionRequestUpdated", "from": "lee@xmpp.example.com")", "Notify_SubscribeRequestUpdated "},
      {R"("report": "localPendingContact", "from": "lee@xmpp.example.com", "result": 0, "text": "Lee")",
       "[JMIMMessageSink On_AddLocalPendingBuddy]"},
      {R"("report": "contactSearched", "text": "lee", "result": 0)", "On_SearchBuddy "},
      {R"("report": "searchPictureDownloaded", "from": "lee@xmpp.example.com")", "On_SearchBuddyPicDownloaded "},
      {R"("report": "jidUpgraded", "from": "eli@xmpp.example.com", "to": "eli.danvers@xmpp.example.com")",
       "NotifyBuddyJIDUpgrade "},
      {R"("report": "imCommand", "from": "dana@xmpp.example.com", "text": "typing")",
       "JMIMMessageSink::Indicate_IMCMD_Received"},
      {R"("report": "groupMembersChanged", "jids": ["dana@xmpp.example.com"])",
       "JMIMMessageSink::Indicate_BuddyGroupMembersChanged refresh whole buddy list"},
      {R"("report": "contactInfoUpdated", "from": "dana@xmpp.example.com")",
       "[JMIMMessageSink Indicate_BuddyInfoUpdatedWithJID]"},
  };
  std::string script = "[";
  int at = 30;
  for (const auto& r : reports) {
    script += std::string(script.size() > 1 ? ", " : "") + R"({"at": )" + std::to_string(at++) +
              R"(, "type": "messengerReport", )" + r.fields + "}";
  }
  script += R"(, {"at": 45, "type": "instantMessage", "from": "dana@xmpp.example.com", "text": "Running late"}])";
  auto touch = startWithController(withContacts(script));
  ASSERT_TRUE(touch);
  forget();
  const int from = static_cast<int>(log_.texts().size());
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("[JMIMMsgSinkWrapper onMessageRecieved]"); }, 60s));
  int line = from;
  for (const auto& r : reports) {
    SCOPED_TRACE(r.fields);
    line = log_.indexOf(r.heard, line);
    EXPECT_GE(line, 0) << r.heard;
    if (line < 0) line = from;
  }
  EXPECT_GE(log_.indexOf("[JMIMMsgSinkWrapper onBuddyListUpdated]", from), 0) << "the group members' change";
  bool danaSent = false;
  for (const auto& n : ptNotificationsOf(PtEvent::PT_JM_IM_CONTACT_UPDATE)) {
    const auto& update = n.contactupdate();
    for (const auto& item : update.contactlist().contactitem()) danaSent |= item.jid() == "dana@xmpp.example.com";
    if (update.has_contactitem()) danaSent |= update.contactitem().jid() == "dana@xmpp.example.com";
  }
  EXPECT_TRUE(danaSent) << "the contact's changed details reach the controller";
}

// ---- The room's own presence ----

class OwnPresenceTest : public MessengerReportsFixture {
 protected:
  std::vector<int> presencesHeard() {
    std::vector<int> out;
    for (const auto& n : ptNotificationsOf(PtEvent::PT_JM_IM_MYPRESENCE_UPDATE)) {
      EXPECT_TRUE(n.mypresence().has_custommessage());
      EXPECT_EQ(n.mypresence().custommessage(), "");
      EXPECT_FALSE(n.mypresence().has_presencestatus());
      out.push_back(n.mypresence().presence());
    }
    return out;
  }
};

// Another of the account's clients sets the account busy (do not disturb), then away, then online: the
// messenger reports each change of the room's own presence and the controller hears it, without a
// status message and without the presence status, which the room never sends.
TEST_F(OwnPresenceTest, TheControllerHearsEachChangeOfTheRoomsOwnPresence) {
  auto touch = startWithController(withContacts(R"([{"at": 30, "type": "myPresence", "presence": 2, "presenceStatus": 1},
                                                   {"at": 31, "type": "myPresence", "presence": 1},
                                                   {"at": 32, "type": "myPresence", "presence": 3}])"));
  ASSERT_TRUE(touch);
  forget();
  ASSERT_TRUE(advanceUntil([&] { return presencesHeard().size() == 3; }, 40s));
  EXPECT_EQ(presencesHeard(), (std::vector<int>{pb::PTIMContactItem::IM_PRESENCE_DND, pb::PTIMContactItem::IM_PRESENCE_AWAY,
                                                pb::PTIMContactItem::IM_PRESENCE_ONLINE}));
  EXPECT_TRUE(log_.inOrder({"JMIMMessageSink::On_MyPresenceChanged, presence:2",
                            "[JMIMMsgSinkWrapper onMyPresenceChangedWithPrescent], presence:2, msg:",
                            "-[JMIMUIEvent onMyPresenceChangedWithPrescent:customMessage:] "}));
}

}  // namespace
}  // namespace room::test
