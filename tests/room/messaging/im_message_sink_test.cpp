// The messenger's event sink and its owner: registration with the messenger, the events that reach
// the room's IM logic, presence renewal on reconnection and the call-invitation notifications.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "engine/sim/sim_messenger.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/messaging/dova_im_data_mgr.h"
#include "room/messaging/im_message_sink.h"
#include "room/messaging/im_msg_sink_wrapper.h"
#include "room/messaging/im_ui_events.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/notifications/room_app_notifications.h"

namespace {

using namespace std::chrono_literals;
using Heard = std::vector<std::string>;

// The room's IM logic, writing down what reaches it.
class RecordingIMLogic : public JMIMUIEvents {
 public:
  Heard heard;
  void onBeginConnect() override { heard.push_back("beginConnect"); }
  void onConnectRetrurn(int32_t error) override { heard.push_back("connect " + std::to_string(error)); }
  void updateUserList() override { heard.push_back("list"); }
  void updateUserByJid(const std::string& jid) override { heard.push_back("user " + jid); }
  // An empty key leaves two spaces in the text, so a search for "" with result 2 reads "search
  // 2".
  void onSearchResultReturn(const std::string& key, int32_t result) override {
    heard.push_back("search " + key + " " + std::to_string(result));
  }
};

// Holds a sink that is made but not registered. A test either registers it and lets the simulated
// messenger call it, or calls its methods directly through sink(), which needs no registration.
class IMMessageSinkTest : public room::test::AdapterTest {
 protected:
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    // The waits in the connection test are counted from this value: 200 ms of sign-in plus 900 ms
    // make 1100 ms, just past the connection at 1000 ms.
    s.messenger.connectMs = 1000;
    s.messenger.generatedContacts = 6;
    return s;
  }
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
    // The room's own IM manager would register its sink at sign-in; its own clean-up puts it to rest,
    // so that these tests drive the messenger alone.
    JPLoader::sharedInstance()->roomControlHelper()->dovaIMDataMgr()->cleanUp();
    // Makes the sink without handing it to the messenger; sink() dereferences what this creates,
    // so it has to come before any use of it.
    wrapper_.init();
    for (const char* name : {kNoti_IMCmd_Invitation, kNoti_IMCmd_CallCancelled}) {
      platform::NotificationCenter::defaultCenter().addObserver(this, name, [this](const platform::Notification& n) {
        // The value under "param" is a shared pointer to the adapter. If no such object can be
        // read, a null is recorded, so a post with a wrong payload still counts in posted_ and
        // fails on the null check instead of vanishing.
        const auto* object =
            platform::valueFor(n.userInfo, "param").asObject<std::shared_ptr<JPInvitationItemAdapter>>();
        posted_.emplace_back(n.name, object ? *object : nullptr);
      });
    }
  }
  // The observers capture this fixture and write to posted_, so they go first. In the registration
  // test the wrapper has already been cleaned up in the body, so cleanup() must bear a second call
  // here.
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    wrapper_.cleanup();
    AdapterTest::TearDown();
  }
  engine::sim::SimMessenger& sim() { return recording_.messenger(); }
  // Valid between init() and cleanup() alone, since getIMSink() returns null after the clean-up.
  JMIMMessageSink& sink() { return *wrapper_.getIMSink(); }

  RecordingIMLogic logic_;
  // The wrapper gets a function that reads this pointer, not the pointer itself, so a test can
  // take the IM logic away in mid-run by setting it to null.
  JMIMUIEvents* installed_ = &logic_;
  JMIMMsgSinkWrapper wrapper_{[this] { return installed_; }};
  std::vector<std::pair<std::string, std::shared_ptr<JPInvitationItemAdapter>>> posted_;
};

TEST_F(IMMessageSinkTest, TheSinkRegistersAtEachSignInAndCleanUpUnregistersIt) {
  EXPECT_EQ(sim().uiSink(), nullptr) << "made, but known to nobody";
  wrapper_.registerUISink();
  wrapper_.registerUISink();
  EXPECT_EQ(sim().uiSink(), wrapper_.getIMSink());
  EXPECT_EQ(sim().uiSinkRegistrations(), 2) << "the same sink, handed over again";
  wrapper_.cleanup();
  EXPECT_EQ(wrapper_.getIMSink(), nullptr);
  EXPECT_EQ(sim().uiSink(), nullptr);
}

TEST_F(IMMessageSinkTest, AConnectionRenewsTheWatchedContactsHalfASecondLaterAndReachesTheIMLogic) {
  wrapper_.registerUISink();
  // Set before the sign-in, so that the connection finds a contact to renew.
  JPPTAppInterfaceAdapter::sharedMessengerAdapter()->setArrContactSubscribed({"contact-2@xmpp.example.com"});
  signIn();        // 200 ms
  advance(900ms);  // connected at about 1 s
  EXPECT_EQ(logic_.heard, (Heard{"beginConnect", "connect 0", "list"}));
  // Sampled once connected, at about 1100 ms, so that subscriptions made up to then are not
  // mistaken for the renewal. The next checks fall at 1400 ms, before the half second after the
  // connection is over, and at 1600 ms, after it.
  const size_t before = sim().tempSubscriptions().size();
  advance(300ms);
  EXPECT_EQ(sim().tempSubscriptions().size(), before);
  advance(200ms);
  ASSERT_EQ(sim().tempSubscriptions().size(), before + 1);
  EXPECT_EQ(sim().tempSubscriptions().back().jids, std::vector<std::string>{"contact-2@xmpp.example.com"});

  advance(1000ms);
  EXPECT_EQ(logic_.heard.back(), "user contact-2@xmpp.example.com") << "its presence followed";

  logic_.heard.clear();
  // Error 3 is fed straight to the sink. The wait is twice the renewal delay, so a renewal wrongly
  // scheduled for a failure would show up in the count.
  sink().On_ConnectReturn(3);
  advance(1000ms);
  EXPECT_EQ(logic_.heard, Heard{"connect 3"});
  EXPECT_EQ(sim().tempSubscriptions().size(), before + 1) << "a failed connection renews nothing";
}

TEST_F(IMMessageSinkTest, ContactEventsBecomeListAndContactUpdatesAndEmptyIdsAreDropped) {
  // The presence call takes two lists, and contacts from both are reported one by one, the first
  // list before the second; the empty id between them leaves no entry.
  sink().Indicate_GetContactsPresence({"a@x", ""}, {"b@x"});
  sink().Indicate_BuddyPresenceChanged("");
  sink().Indicate_BuddyInfoUpdatedWithJID("");
  sink().Indicate_VCardInfoReady("c@x");
  sink().Indicate_VCardInfoReady("");
  sink().Indicate_BuddyGroupMembersAdded("g1", {"d@x"});
  // Unlike an empty contact id, an empty search key is passed on, because the result code still
  // matters to whoever searched.
  sink().On_SearchBuddyByKey("", 2);
  sink().On_MyPresenceChanged(3, 1);  // the room's own presence updates no contact and no list
  sink().Indicate_BuddyInfoUpdatedWithJID("e@x");
  EXPECT_EQ(logic_.heard, (Heard{"user a@x", "user b@x", "user c@x", "list", "search  2", "user e@x"}));

  // The sink was made while the logic was installed, so this shows that the pointer is asked for
  // again at the event; a copy kept from earlier would add a seventh entry.
  installed_ = nullptr;  // the IM logic is gone
  sink().Indicate_BuddyPresenceChanged("a@x");
  EXPECT_EQ(logic_.heard.size(), 6u);
}

// The second argument decides: 2 suspends the adapter and 1 lifts that again. The ids play no
// part, so the dropping of empty ids used for contact events must not swallow the whole notice.
TEST_F(IMMessageSinkTest, ExpiryNoticesReachTheMessengerAdapterEvenWithOnlyEmptyIds) {
  JMMessengerAdapter& messenger = *JPPTAppInterfaceAdapter::sharedMessengerAdapter();
  ASSERT_FALSE(messenger.bSuspend());
  sink().Indicate_TPV2_WillExpirePresence({"", ""}, 2);
  EXPECT_TRUE(messenger.bSuspend());
  sink().Indicate_TPV2_WillExpirePresence({}, 1);
  EXPECT_FALSE(messenger.bSuspend());
}

TEST_F(IMMessageSinkTest, ACancelledCallIsPostedWithTheActionsSenderAndMeetingAndOtherActionsAreNot) {
  ns_dova_messager::DovaIMCallActionInfo_s action;
  action.senderJid = "dana@xmpp.example.com";
  action.senderName = "Dana";
  // Larger than 4294967295, the most that 32 bits hold, so a narrowing anywhere between the action
  // and the posted item would change the number and fail the test.
  action.meetingNumber = 81234567890;
  // An action of type 53 posts nothing, while 54, with the same sender and meeting, posts the
  // cancellation.
  action.actionType = 53;
  sink().Indicate_CallActionResponded(action);
  EXPECT_TRUE(posted_.empty());
  action.actionType = 54;
  sink().Indicate_CallActionResponded(action);
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].first, kNoti_IMCmd_CallCancelled);
  ASSERT_NE(posted_[0].second, nullptr);
  const InvitationItem* item = posted_[0].second->getInvitationItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->senderJid, "dana@xmpp.example.com");
  EXPECT_EQ(item->senderName, "Dana");
  EXPECT_EQ(item->meetingNumber, 81234567890);
  // The action has no source for the remaining fields, so they must hold zero or empty values and
  // not leftovers.
  EXPECT_EQ(item->meetingOption, 0);
  EXPECT_TRUE(item->receiverJid.empty());
  EXPECT_TRUE(item->meetingId.empty());
  EXPECT_TRUE(item->password.empty());
}

TEST_F(IMMessageSinkTest, AReceivedCallPostsACopyOfItsInvitationOnlyWithBothTexts) {
  // Held by pointer so that the record can be destroyed before the posted item is read. An adapter
  // that kept a reference to it instead of a copy would then be reading freed memory.
  auto invitation = std::make_unique<InvitationItem>();
  invitation->senderJid = "eli@xmpp.example.com";
  invitation->meetingNumber = 5550100;
  // One text is missing in each of the first two calls, and either gap is enough to stop the post.
  sink().On_ReceivedCall("", "eli@xmpp.example.com", *invitation);
  sink().On_ReceivedCall("call", "", *invitation);
  EXPECT_TRUE(posted_.empty());
  sink().On_ReceivedCall("call", "eli@xmpp.example.com", *invitation);
  invitation.reset();  // the messenger's record ends with the callback
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].first, kNoti_IMCmd_Invitation);
  ASSERT_NE(posted_[0].second, nullptr);
  EXPECT_EQ(posted_[0].second->getInvitationItem()->meetingNumber, 5550100);
  EXPECT_EQ(posted_[0].second->senderJID(), "eli@xmpp.example.com");
}

}  // namespace
