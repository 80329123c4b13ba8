// The room's IM logic and the controllers' contact directory against the simulated messenger, in the
// room module as the host runs it: sink registration at login, connection and kick-out handling,
// the debounced and timed contact-list refreshes, batched contact changes, group and contact pages
// and the dynamic contact list with its web search.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "engine/sim/sim_messenger.h"
#include "jovobox_control.pb.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/tick_sources.h"
#include "recording_messaging_host.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/messaging/dova_im_data_helper.h"
#include "room/messaging/dova_im_data_mgr.h"
#include "room/messaging/im_contact_update_helper.h"
#include "room/messaging/im_message_sink.h"
#include "room/messaging/im_msg_sink_wrapper.h"
#include "room/messaging/im_ui_helper.h"
#include "room/messaging/initiative_im_handler.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"

namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// An IM manager and an IM UI helper of the test's own, made with a recording room and standing alone
// beside the room module, over a messenger of `groups` contact groups, `contacts` contacts and
// `rooms` rooms.
class MessagingTest : public room::test::AdapterTest {
 protected:
  // The numbers are only stored here, because the scenario is put together later, during SetUp. A
  // derived fixture passes its own to get a smaller directory.
  MessagingTest(int32_t groups = 45, int32_t contacts = 300, int32_t rooms = 5)
      : groups_(groups), contacts_(contacts), rooms_(rooms) {}

  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    // A connection takes 100 ms of simulated time, which is why connect() moves on by 200 ms
    // before it checks.
    s.messenger.connectMs = 100;
    s.messenger.generatedGroups = groups_;
    s.messenger.generatedContacts = contacts_;
    s.messenger.generatedRooms = rooms_;
    return s;
  }
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
    // The timer helper is reached through static functions and so is shared. It is made afresh
    // before the test's manager exists.
    JRSecondBasedTimerHelper::unInitJRSecondBasedTimerHelper();
    JRSecondBasedTimerHelper::initJRSecondBasedTimerHelper();
    // The room's own IM manager would register its sink at every login notification too; its own
    // clean-up puts it to rest, so that the messenger talks to this test's objects alone.
    hub().dovaIMDataMgr()->cleanUp();
    remakeManager();
    // The manager and the logic find each other through callbacks that look up the pointer at the
    // moment of use. That allows the manager to be made before the logic exists, and remakeManager
    // to replace it later without telling the logic.
    logic_ = std::make_unique<JMIMUIHelper>(host_, [this] { return manager_.get(); });
    for (const char* name : {JPSignOutNotification, kNoti_PTForceToLeaveCurConf}) {
      platform::NotificationCenter::defaultCenter().addObserver(
          this, name, [this](const platform::Notification& n) { posted_.push_back(n.name); });
    }
  }
  void TearDown() override {
    // The observers go first, so nothing posted during the clean-up is recorded. The logic is
    // cleaned up while the manager it asks for still exists, and both are gone before the base
    // fixture takes the room down. logic_ is null if SetUp stopped early.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (logic_) logic_->cleanup();
    manager_.reset();
    logic_.reset();
    AdapterTest::TearDown();
  }

  static JMRoomControlHelper& hub() { return *JPLoader::sharedInstance()->roomControlHelper(); }
  JMDovaIMDataMgr& manager() { return *manager_; }
  JMIMUIHelper& logic() { return *logic_; }
  JRIMContactUpdateHelper& contacts() { return *manager().contactUpdateHelper(); }
  // A new IM manager in place of the test's one, which goes with its clean-up.
  void remakeManager() {
    // The old manager has to be gone before the new one is made. A plain assignment would
    // construct the new one first and then run the old one's clean-up, which takes a sink down
    // from the same messenger.
    manager_.reset();
    manager_ = std::make_unique<JMDovaIMDataMgr>(host_, [this] { return logic_.get(); });
  }
  engine::sim::SimMessenger& sim() { return recording_.messenger(); }
  // Signs the room in and lets the messenger connect.
  void connect() {
    signIn();
    advance(200ms);
    ASSERT_TRUE(sim().connected());
  }
  void postLogin(platform::Dictionary info = {}) {
    platform::NotificationCenter::defaultCenter().post(kNoti_Login_MX, nullptr, std::move(info));
  }

  // Both objects below are given host_, so it is declared before them and destroyed after them.
  room::test::RecordingMessagingHost host_;
  std::unique_ptr<JMDovaIMDataMgr> manager_;
  std::unique_ptr<JMIMUIHelper> logic_;
  std::vector<std::string> posted_;
  const JMDovaIMDataHelper directory_{};

 private:
  int32_t groups_, contacts_, rooms_;
};

// ---- The IM manager and the IM logic ----

TEST_F(MessagingTest, TheLoginNotificationRegistersTheSinkWhateverItsResultUnlessItsParamIsSet) {
  struct Case {
    const char* name;
    platform::Dictionary info;
    int added;
  };
  // Only a non-zero "param" stops the registration. A failed result under "wparam" does not, and
  // "param" 0 counts the same as no payload.
  const Case cases[] = {
      {"no payload", {}, 1},
      {"a failed login (wparam)", {{"wparam", platform::Value(5)}}, 1},
      {"param 0", {{"param", platform::Value(0)}}, 1},
      {"param 1", {{"param", platform::Value(1)}}, 0},
  };
  for (const auto& c : cases) {
    // Only the difference counts, so registrations made during SetUp or by the earlier cases do
    // not disturb the result.
    const int before = sim().uiSinkRegistrations();
    postLogin(c.info);
    EXPECT_EQ(sim().uiSinkRegistrations() - before, c.added) << c.name;
  }
  // The sink is converted to the interface type first, because a base class may lie at another
  // address than the object that contains it.
  EXPECT_EQ(sim().uiSink(), static_cast<ns_dova_messager::IDovaMessengerUI*>(manager().imSinkWrapper()->getIMSink()));
  manager_.reset();
  EXPECT_EQ(sim().uiSink(), nullptr) << "the manager's clean-up takes the sink down";
}

TEST_F(MessagingTest, AConnectionTellsTheControllersAndRefreshesTheContactListAtTheNextMark) {
  // The login notification registers the sink, so it has to come before the connection; otherwise
  // the messenger would have nobody to report it to.
  postLogin();
  connect();
  EXPECT_EQ(host_.calls, (Calls{"beginConnect", "connectResult 0", "health 0"}));
  // The connection only raises a flag. The list is rebuilt later, when the timer reaches its next
  // mark.
  EXPECT_TRUE(contacts().contactListUpdate()->refreshRequested());
  advance(3s);
  // More calls may have come by then, so only the minimum is demanded, which makes index 3 valid.
  // The 305 is the 300 contacts together with the 5 rooms.
  ASSERT_GE(host_.calls.size(), 4u);
  EXPECT_EQ(host_.calls[3], "listSizes 45 305 5") << "dynamic mode: the sizes of the rebuilt local list";
  EXPECT_FALSE(contacts().contactListUpdate()->refreshRequested());

  host_.calls.clear();
  host_.composer = false;
  sim().reconnect();
  // Half a second is well past the 100 ms of a connection, so the reconnection is over when the
  // calls are checked.
  advance(500ms);
  EXPECT_TRUE(host_.calls.empty()) << "without the composer nothing is sent and nothing refreshed";
}

// A kick-out idle (false) or in a meeting (true).
class KickOutTest : public MessagingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KickOutTest, SignsOutAtOnceOrOnlyAfterTheConferenceIsLeft) {
  const bool meeting = GetParam();
  postLogin();
  connect();
  host_.calls.clear();
  host_.meeting = meeting;
  sim().kickOut();
  advance(100ms);
  // The clean-up of calls and sharing is the same in both cases. Only the idle room tells the
  // controllers of the kick-out at once; in a meeting it first asks to leave the conference.
  Calls expected = {"connectResult 1", "health 1", "hangup", "hideShare", "declineAll"};
  if (!meeting) expected.push_back("tv kickOut");
  EXPECT_EQ(host_.calls, expected);
  EXPECT_EQ(posted_, std::vector<std::string>{meeting ? kNoti_PTForceToLeaveCurConf : JPSignOutNotification});
  EXPECT_EQ(logic().isReceiveKickOutInMeeting(), meeting);

  posted_.clear();
  // The first call posts the pending sign-out and drops the flag, so the second finds nothing to
  // do. After an idle kick-out the sign-out is already posted, and neither call posts another.
  logic().notifyOnConfLeave();  // what the room's conference-left fan-out tells the IM logic
  logic().notifyOnConfLeave();
  EXPECT_EQ(posted_, meeting ? std::vector<std::string>{JPSignOutNotification} : std::vector<std::string>{})
      << "the sign-out waits for the conference to be left, once";
  EXPECT_FALSE(logic().isReceiveKickOutInMeeting());
}

INSTANTIATE_TEST_SUITE_P(IdleOrInAMeeting, KickOutTest, ::testing::Bool());

TEST_F(MessagingTest, ContactListChangesAreDebouncedOnTheMonotonicClock) {
  // With the timer helper down nothing else takes the flag, so the loop below can note when it
  // rises and lower it itself.
  JRSecondBasedTimerHelper::unInitJRSecondBasedTimerHelper();  // the refresh flag stays up to be seen
  // Changes at 0, 1 s, 2.5 s and 2.9 s, then 10 s and 11 s, then 3.5 s after the last refresh;
  // refreshes at 0, 4.9 s (2 s after the last change of the burst), 10 s, 13 s and 18.5 s.
  const int64_t changes[] = {0, 1000, 2500, 2900, 10000, 11000, 16500};
  // The change at 0 refreshes at once. Those at 1, 2.5 and 2.9 s share one refresh at 2.9 + 2 =
  // 4.9 s. The change at 10 s comes 5.1 s after that and is immediate again, while the one at 16.5
  // s comes only 3.5 s after the refresh at 13 s and waits until 18.5 s.
  const std::vector<int64_t> expected = {0, 4900, 10000, 13000, 18500};
  std::vector<int64_t> refreshes;
  size_t next = 0;
  for (int64_t now = 0; now <= 20000; now += 100) {
    // The change is made before the flag is read, so an immediate refresh is noted at the time of
    // its own change.
    if (next < std::size(changes) && changes[next] == now) {
      logic().updateUserList();
      ++next;
    }
    if (contacts().contactListUpdate()->refreshRequested()) {
      refreshes.push_back(now);
      // The loop does the timer's part here. The flag has to go down, or the same refresh would be
      // counted again at each following step.
      contacts().contactListUpdate()->onRequestWholeIMList();
    }
    advance(100ms);
  }
  EXPECT_EQ(refreshes, expected);
}

// The interval logged with each change counts from the last refresh; the first change after start,
// with none made yet, counts from the reference date (2001-01-01 UTC), the start of the last time.
TEST_F(MessagingTest, TheFirstContactListChangeLogsItsIntervalFromTheReferenceDate) {
  room::test::LogCapture log;
  // The reference date is 978307200 seconds after the Unix epoch, so the first interval is
  // 1700000000 - 978307200 = 721692800 seconds.
  clock().setWallNow(platform::wallTimeFromSeconds(1'700'000'000));  // 2023-11-14 22:13:20 UTC
  logic().updateUserList();
  advance(1500ms);
  logic().updateUserList();
  EXPECT_EQ(log.count("[JMIMUIHelper updateUserList] interval = 721692800.000000"), 1);
  // The first change refreshed at once and so set the time of the last refresh; the second comes
  // 1.5 s after it.
  EXPECT_EQ(log.count("[JMIMUIHelper updateUserList] interval = 1.500000"), 1);
  EXPECT_EQ(log.count("interval = -"), 0);
}

// A messenger whose contacts include one of a partner company's domain.
class InviterTest : public MessagingTest {
 protected:
  // Six generated contacts are enough to include contact-3, which the first case needs.
  InviterTest() : MessagingTest(2, 6, 0) {}
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = MessagingTest::scenario();
    engine::sim::ScenarioContact partner;
    partner.firstName = "Pat";
    partner.jid = "pat@partner.example.net";
    s.contacts.push_back(partner);
    return s;
  }
};

TEST_F(InviterTest, OnlyContactsAndTheRoomsOwnDomainMayHaveTheirInvitationsAnsweredByThemselves) {
  // A contact passes whatever its domain, which is why pat passes and lee of the same domain does
  // not. Anyone else needs the room's domain as the whole part after the @: a resource such as
  // "/desk" is ignored, a longer domain that merely begins with the room's does not match, and
  // text without an @ fails.
  const struct {
    const char* jid;
    bool trusted;
  } cases[] = {
      {"contact-3@xmpp.example.com", true}, {"pat@partner.example.net", true},
      {"stranger@xmpp.example.com", true},  {"stranger@xmpp.example.com/desk", true},
      {"lee@partner.example.net", false},   {"someone@xmpp.example.com.attacker.net", false},
      {"xmpp.example.com", false},          {"", false},
  };
  connect();
  for (const auto& c : cases) EXPECT_EQ(manager().isTrustedInviter(c.jid), c.trusted) << c.jid;
}

TEST_F(MessagingTest, AContactIsCalledOutsideAMeetingAndInvitedIntoTheMeetingInProgressOnce) {
  connect();
  const std::string jid = "contact-4@xmpp.example.com";
  manager().startVideoWithUserById(jid);
  EXPECT_TRUE(recording_.record().meetingInvitations.empty()) << "no meeting: a call, not an invitation";

  ASSERT_TRUE(facade()->joinMeetingByNumber(123456789, "Aurora", ""));
  advance(100ms);
  // The rest of the test is about a meeting in progress, so it stops here if the room has not
  // reached that state.
  ASSERT_EQ(recording_.GetCallStatus(), 2u);
  // This observer is added under the fixture's own address, so the removal in TearDown takes it
  // away with the others.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_PTBringConfWindowFront, [this](const platform::Notification& n) { posted_.push_back(n.name); });
  manager().startVideoWithUserById(jid);
  // A missing id has to be ignored: the list checked below holds the one invitation for the
  // contact and nothing else.
  manager().startVideoWithUserById(std::nullopt);
  advance(100ms);
  const std::vector<std::pair<int64_t, std::string>> invited = {{123456789, jid}};
  EXPECT_EQ(recording_.record().meetingInvitations, invited) << "into the meeting in progress (number 0)";
  EXPECT_TRUE(posted_.empty());

  manager().startVideoWithUserById(jid);
  advance(100ms);
  EXPECT_EQ(recording_.record().meetingInvitations, invited) << "in the meeting already: nobody is invited";
  // Once the contact is in the meeting, a further request only asks for the conference window to
  // be brought to the front.
  EXPECT_EQ(posted_, std::vector<std::string>{kNoti_PTBringConfWindowFront});
}

// ---- The directory ----

TEST_F(MessagingTest, FortyFiveGroupsPageAsTwentyTwentyAndFive) {
  // Parts hold 20 groups and a started part counts in full, so 45 groups make 20 + 20 + 5, three
  // parts.
  EXPECT_EQ(directory_.getCountOfIMGroupParts(), 3);
  // The type filters within a part and does not change the paging. The rooms' group is in the last
  // part, so type 1 finds nothing in part 0 and one group in part 2, and type 2 finds the other
  // four there. Parts outside the range, -1 and 3, succeed with an empty result.
  const struct {
    int32_t part, type;
    size_t groups;
  } cases[] = {
      {0, 0, 20}, {1, 0, 20}, {2, 0, 5}, {3, 0, 0}, {0, 1, 0}, {2, 1, 1}, {2, 2, 4}, {-1, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<pb::PTIMGroupItem> groups;
    EXPECT_TRUE(directory_.getGroupPartOfIndex(c.part, c.type, &groups));
    EXPECT_EQ(groups.size(), c.groups) << "part " << c.part << ", type " << c.type;
  }
  std::vector<pb::PTIMGroupItem> last;
  directory_.getGroupPartOfIndex(2, 1, &last);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_TRUE(last[0].isdovaroomgroup());
  // The count is that of the five generated rooms, not of ordinary contacts.
  EXPECT_EQ(last[0].buddycount(), 5);
}

TEST_F(MessagingTest, AGroupsContactsComeInPartsOfTwentyBoundedByTheMaximum) {
  // 300 contacts over 44 groups: the first groups hold 7.
  const std::string group = "group-01";
  // 300 is 44 * 6 + 36, so the first 36 groups have one contact more than the rest. Seven contacts
  // fit into one part of 20, and an unknown group has no parts at all.
  EXPECT_EQ(directory_.getCountOfPartsOfGroupID(group), 1);
  EXPECT_EQ(directory_.getCountOfPartsOfGroupID("no-such-group"), 0);
  // The maximum bounds the number returned: 5 cuts the seven contacts, 50 does not, and 0 gives
  // none. Part 1 lies behind the only part and is empty.
  const struct {
    int32_t part, max;
    size_t contacts;
  } cases[] = {{0, 20, 7}, {0, 5, 5}, {0, 50, 7}, {1, 20, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    std::vector<pb::PTIMContactItem> items;
    EXPECT_TRUE(directory_.getBuddiesPartOfGroupID(group, c.part, c.max, &items));
    EXPECT_EQ(items.size(), c.contacts) << "part " << c.part << ", max " << c.max;
  }
}

TEST_F(MessagingTest, ContactItemsCutLongTextsAndSendOddPresencesAsOffline) {
  JMBuddyAdapter contact;
  // A missing target and a contact without a JID are both refused, and in the second case the item
  // is left without one too.
  EXPECT_FALSE(directory_.getBuddyItemFromAdapter(&contact, nullptr));
  pb::PTIMContactItem none;
  EXPECT_FALSE(directory_.getBuddyItemFromAdapter(&contact, &none)) << "no JID";
  EXPECT_FALSE(none.has_jid());

  contact.m_jID = "contact-1@xmpp.example.com";
  contact.m_screenName = std::string(200, 'n');
  // The address is 20 + 280 = 300 bytes long and is cut to 255, while the name of 200 bytes is cut
  // to 127.
  contact.m_pictureURL = "https://example.com/" + std::string(280, 'p');
  contact.imPresence = 7;
  contact.imPresenceStatus = -1;
  pb::PTIMContactItem item;
  ASSERT_TRUE(directory_.getBuddyItemFromAdapter(&contact, &item));
  EXPECT_EQ(item.screenname().size(), 127u);
  EXPECT_EQ(item.pictururl().size(), 255u);
  EXPECT_EQ(item.presence(), 0);
  EXPECT_EQ(item.presencestatus(), 0);
  // The adapter was filled by hand; the flag depends on the messenger knowing this JID, which is
  // one of its generated contacts.
  EXPECT_TRUE(item.isbuddy()) << "one of the messenger's contacts";
  EXPECT_FALSE(item.has_sipphonenumber());
  EXPECT_FALSE(item.has_cloudpbxinfo());
}

TEST_F(MessagingTest, AContactNameThatFitsGoesWholeAndALongerOneLosesItsLastCharacterStartingInside) {
  const std::string twoBytes = "\xC3\xA9";  // é
  // A name of 128 bytes goes whole, a longer one is cut to at most 127 without splitting a
  // character. After 126 letters the two-byte character would end at byte 128, so it is dropped
  // and 126 remain; after 125 letters it ends at 127 and stays.
  const struct {
    std::string name;
    std::string sent;
  } cases[] = {
      {std::string(128, 'n'), std::string(128, 'n')},
      {std::string(129, 'n'), std::string(127, 'n')},
      {std::string(126, 'n') + twoBytes + "x", std::string(126, 'n')},
      {std::string(125, 'n') + twoBytes + "xy", std::string(125, 'n') + twoBytes},
  };
  for (const auto& c : cases) {
    JMBuddyAdapter contact;
    contact.m_jID = "contact-1@xmpp.example.com";
    contact.m_screenName = c.name;
    contact.m_firstName = c.name;
    pb::PTIMContactItem item;
    ASSERT_TRUE(directory_.getBuddyItemFromAdapter(&contact, &item));
    // Both name fields follow the same rule, so one expected text serves for the two of them.
    EXPECT_EQ(item.screenname(), c.sent) << c.name.size() << " bytes";
    EXPECT_EQ(item.firstname(), c.sent) << c.name.size() << " bytes";
  }
}

TEST_F(MessagingTest, ThreeChangedContactsGoOutAsOneBatchAtTheFiveSecondMarkOrOneByOneAtOnce) {
  for (const bool batches : {true, false}) {
    SCOPED_TRACE(batches ? "batches" : "one by one");
    host_.batches = batches;
    host_.contactUpdates.clear();
    // A new manager brings a new updater, so the five seconds count from here and the changed
    // batch setting is in force from the start.
    remakeManager();
    for (const char* jid : {"contact-1@xmpp.example.com", "contact-2@xmpp.example.com", "unknown@xmpp.example.com",
                            "contact-3@xmpp.example.com"}) {
      // The four changes come at 1, 2, 3 and 4 s, all before the mark at 5 s.
      advance(1s);
      logic().updateUserByJid(jid);
    }
    if (batches) {
      EXPECT_TRUE(host_.contactUpdates.empty());
      advance(1s);  // 5 s after the updater was made
      ASSERT_EQ(host_.contactUpdates.size(), 1u);
      EXPECT_EQ(host_.contactUpdates[0].size(), 3u) << "the unknown contact is dropped";
      advance(10s);
      EXPECT_EQ(host_.contactUpdates.size(), 1u) << "nothing more to send";
    } else {
      // One by one, each change is sent when it happens. The unknown contact then shows as an
      // empty update in its place, where the batch simply leaves it out.
      EXPECT_EQ(
          host_.contactUpdates,
          (std::vector<std::vector<std::string>>{
              {"contact-1@xmpp.example.com"}, {"contact-2@xmpp.example.com"}, {}, {"contact-3@xmpp.example.com"}}));
    }
  }
}

TEST_F(MessagingTest, RefreshRequestsBetweenTwoMarksGiveOneRefreshOfTheModeTheControllersUse) {
  for (const bool dynamic : {true, false}) {
    host_.dynamicList = dynamic;
    host_.calls.clear();
    // The marks come every three seconds counted from the new manager, so the requests at 0 and 1
    // s both fall before the first one.
    remakeManager();
    contacts().notifyRefreshContactList();
    advance(1s);
    contacts().notifyRefreshContactList();
    advance(1s);
    EXPECT_TRUE(host_.calls.empty());
    advance(1s);
    EXPECT_EQ(host_.calls, Calls{dynamic ? "listSizes 45 305 5" : "wholeList"});
    // Two more marks pass in six seconds. The request was used up by the first refresh, so they
    // send nothing.
    advance(6s);
    EXPECT_EQ(host_.calls.size(), 1u);
  }
}

// ---- The dynamic contact list ----

class DynamicListTest : public MessagingTest {
 protected:
  DynamicListTest() : MessagingTest(3, 30, 0) {}
  void SetUp() override {
    MessagingTest::SetUp();
    // The local list is filled directly, so the tests need neither a connection nor a timer mark
    // to have contacts.
    contacts().contactData()->onUserListUpdated();
  }
  void request(std::string filter, int32_t start, int32_t count, bool subscribeOnly = false) {
    manager().initiativeImHandler()->requestInitiativeImData({std::move(filter), start, count, subscribeOnly, false});
  }
};

TEST_F(DynamicListTest, PagesOfTheLocalListFollowTheRequestsStartAndCount) {
  // Start and count select from 30 contacts: from 25 only five are left, from 29 only one however
  // many are asked for, and 30 is just past the end. A negative start and a count of 0 give an
  // empty page.
  const struct {
    int32_t start, count;
    size_t contacts;
  } cases[] = {{0, 10, 10}, {25, 10, 5}, {30, 10, 0}, {-1, 10, 0}, {5, 0, 0}, {29, 100, 1}};
  for (const auto& c : cases) {
    host_.pages.clear();
    request("", c.start, c.count);
    ASSERT_EQ(host_.pages.size(), 1u) << "one notification, empty or not";
    EXPECT_EQ(host_.pages[0].jids.size(), c.contacts) << "start " << c.start << ", count " << c.count;
    // The start is sent back as it was asked for, even where it is out of range.
    EXPECT_EQ(host_.pages[0].index, c.start);
    EXPECT_FALSE(host_.pages[0].onWeb);
  }
  EXPECT_TRUE(sim().searches().empty()) << "no filter, no web search";
}

TEST_F(DynamicListTest, AFilteredRequestCountsItsMatchesAndAStaleWebAnswerIsIgnored) {
  postLogin();
  connect();
  request("ada", 0, 10);
  ASSERT_EQ(host_.pages.size(), 1u);
  EXPECT_EQ(host_.pages[0].total, 2) << "Ada 1 and Ada 25, by name or e-mail";
  // The web search for "ada" is still under way after 100 ms, so the new filter makes its answer
  // stale.
  advance(100ms);
  request("ben", 0, 10);
  advance(1s);  // both web answers are in
  EXPECT_EQ(sim().searches(), (std::vector<std::string>{"ada", "ben"}));
  // The three pages are the local one for "ada", the local one for "ben" and the web answer for
  // "ben".
  ASSERT_EQ(host_.pages.size(), 3u);
  EXPECT_TRUE(host_.pages[2].onWeb);
  EXPECT_EQ(host_.pages[2].filter, "ben") << "the answer for the earlier filter sent nothing";
  EXPECT_EQ(host_.pages[2].jids,
            (std::vector<std::string>{"contact-2@xmpp.example.com", "contact-26@xmpp.example.com"}));

  host_.pages.clear();
  // With subscribe-only set the request may do its work but must not send a page, neither at once
  // nor after the web search's time has passed.
  request("ben", 0, 10, true);
  advance(1s);
  EXPECT_TRUE(host_.pages.empty()) << "subscribe-only: no notification, local or web";
}

TEST_F(DynamicListTest, TheLocalListKeepsRoomsFirstAndTakesFreshRecordsOfKnownContactsOnly) {
  auto& data = *contacts().contactData();
  auto make = [](const char* jid, const char* name, bool room) {
    auto c = std::make_shared<JMBuddyAdapter>();
    c->m_jID = jid;
    c->m_screenName = name;
    c->isDovaRoom = room;
    return c;
  };
  // The fresh record turns contact-1 into a room and names it "zed". By name it would go to the
  // end of the list, so its first place below can only come from its being a room.
  data.updateContactStatus({make("contact-1@xmpp.example.com", "zed", true), make("new@xmpp.example.com", "a", false)});
  EXPECT_EQ(data.countOfAllLocalContacts(), 30) << "the unknown contact is not added";
  EXPECT_EQ(data.countOfLocalDovaRoomsContacts(), 1);
  EXPECT_EQ(data.allLocalContacts().front()->getJid(), "contact-1@xmpp.example.com") << "rooms first";
  const auto& all = data.allLocalContacts();
  // The one room is at index 0 and outside the order by name, so the first pair compared is 1 and
  // 2. Equal names are allowed, and a missing name counts as empty.
  for (size_t i = 2; i < all.size(); ++i) {
    EXPECT_LE(all[i - 1]->getScreenName().value_or(""), all[i]->getScreenName().value_or("")) << i;
  }
}

}  // namespace
