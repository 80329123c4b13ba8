// The messenger adapter against the simulated messenger: contacts, groups and the temporary presence
// subscriptions with their retries, suspension and renewal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "engine/sim/sim_messenger.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/adapters/messenger/buddy_group_adapter.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/messaging/dova_im_data_mgr.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"

namespace {

using namespace std::chrono_literals;
using JIDs = std::vector<std::string>;

// Each test starts with a messenger that is bound but not connected. Tests that need contacts or
// subscriptions call connect() first, and time moves only as far as advance() takes it.
class MessengerAdapterTest : public room::test::AdapterTest {
 protected:
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    s.messenger.generatedGroups = 45;
    s.messenger.generatedContacts = 300;
    s.messenger.generatedRooms = 4;
    s.messenger.connectMs = 1000;
    // failures_ is read while the scenario is built, so a derived fixture has to set it before
    // that; a later change would not reach the simulator.
    s.messenger.tempSubscribeFailures = failures_;
    return s;
  }
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
    // The room's own IM manager would register its sink at sign-in; its own clean-up puts it to rest,
    // so that these tests drive the messenger alone.
    JPLoader::sharedInstance()->roomControlHelper()->dovaIMDataMgr()->cleanUp();
  }
  void connect() {
    signIn();
    // The simulated connection takes 1000 ms, so 1100 ms is just past it. A failed ASSERT here
    // leaves only this helper, and the test that called it goes on.
    advance(1100ms);
    ASSERT_TRUE(messenger().isConnectionGood());
  }
  static JMMessengerAdapter& messenger() { return *JPPTAppInterfaceAdapter::sharedMessengerAdapter(); }
  engine::sim::SimMessenger& sim() { return recording_.messenger(); }
  // The seconds after `from` at which the messenger was asked for a temporary subscription.
  std::vector<int64_t> attemptsSince(platform::Duration from) {
    std::vector<int64_t> out;
    for (const auto& s : sim().tempSubscriptions()) {
      // The values are whole milliseconds counted from the given moment, so an attempt one second
      // later appears as 1000.
      out.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(s.at - from).count());
    }
    return out;
  }

  int32_t failures_ = 0;
};

TEST_F(MessengerAdapterTest, BeforeTheMessengerConnectsNothingIsListedAndTheSubscriptionListIsStillKept) {
  JMMessengerAdapter& m = messenger();
  EXPECT_FALSE(m.isConnectionGood());
  EXPECT_EQ(m.getBuddyByJID(""), nullptr);
  // The contact goes into the subscription list although there is no connection yet, so
  // isSubscribed() reports what was asked for and not what the messenger has confirmed.
  m.getBuddiesPresence({"contact-1@xmpp.example.com"}, true, false);
  EXPECT_EQ(m.arrContactSubscribed(), JIDs{"contact-1@xmpp.example.com"});
  EXPECT_TRUE(m.isSubscribed("contact-1@xmpp.example.com"));
  EXPECT_FALSE(m.isSubscribed("contact-2@xmpp.example.com"));
}

TEST_F(MessengerAdapterTest, ContactsAndGroupsCrossAsSnapshots) {
  connect();
  JMMessengerAdapter& m = messenger();
  // The 300 generated contacts and the 4 generated rooms are counted together.
  EXPECT_EQ(m.getBuddyCount(), 304u);
  EXPECT_EQ(m.getBuddyGroupCount(), 45);
  auto coworkers = m.getBuddyGroupAt(0);
  ASSERT_NE(coworkers, nullptr);
  // Integer division gives 300 / 44 = 6, with 36 contacts left over. The groups that take one of
  // those have 7 members, and the coworkers' group is one of them.
  EXPECT_EQ(m.getCoworkerNumber(), 300u / 44 + 1) << "the contacts spread over the 44 contact groups";
  auto first = m.getBuddyByJID("contact-1@xmpp.example.com");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getPhoneNumber(), "+15550000001");
  EXPECT_EQ(first->imPresence, 3);
  EXPECT_TRUE(first->isMobileOnline) << "the first generated contact is signed in on a phone";
  auto offline = m.getBuddyByJID("contact-3@xmpp.example.com");
  ASSERT_NE(offline, nullptr);
  EXPECT_EQ(offline->imPresence, 0);
  EXPECT_FALSE(offline->isDesktopOnline);
  EXPECT_EQ(m.getBuddyByJID("nobody@xmpp.example.com"), nullptr);
  EXPECT_TRUE(m.isMyContact("contact-1@xmpp.example.com"));
}

// The parameter pairs the number of requests the simulator refuses with the expected times of all
// attempts in milliseconds, the first one included.
class MessengerRetryTest : public MessengerAdapterTest,
                           public ::testing::WithParamInterface<std::pair<int32_t, std::vector<int64_t>>> {
 protected:
  // The count is set in the constructor because that runs before SetUp(), in time for the scenario
  // to pick it up.
  MessengerRetryTest() { failures_ = GetParam().first; }
};

// A refused subscription is asked again 1, 2 and 3 s after each failure; the fourth failure gives up.
TEST_P(MessengerRetryTest, RefusedSubscriptionsAreRetriedAfterOneTwoAndThreeSeconds) {
  connect();
  // The start is taken after connecting, so the time spent on the connection does not shift the
  // expected values.
  const platform::Duration start = clock().monotonic();
  messenger().subBuddyTempPresence_v2({"contact-1@xmpp.example.com"});
  // The last attempt expected in any case comes at 6 s. Going on to 20 s would also reveal an
  // attempt made after giving up.
  advance(20s);
  EXPECT_EQ(attemptsSince(start), GetParam().second);
  EXPECT_EQ(messenger().failTimes(), 0) << "the counter starts again after success or giving up";
}

// The waits add up: 1 s, then 2 s more, then 3 s more, giving 1000, 3000 and 6000. With two
// refusals the third attempt succeeds and ends the series at 3000; with nine, the fourth refusal
// ends it.
INSTANTIATE_TEST_SUITE_P(Failures, MessengerRetryTest,
                         ::testing::Values(std::pair<int32_t, std::vector<int64_t>>{0, {0}},
                                           std::pair<int32_t, std::vector<int64_t>>{2, {0, 1000, 3000}},
                                           std::pair<int32_t, std::vector<int64_t>>{9, {0, 1000, 3000, 6000}}));

TEST_F(MessengerAdapterTest, SuspensionResumptionAndRenewalOfTheCachedSubscriptions) {
  connect();
  JMMessengerAdapter& m = messenger();
  const JIDs cached{"contact-1@xmpp.example.com", "contact-2@xmpp.example.com"};
  m.getBuddiesPresence(cached, true, false);
  // Both contacts travel in one request, so the simulator records one entry and not two.
  ASSERT_EQ(sim().tempSubscriptions().size(), 1u);

  // Type 2 suspends and type 1 resumes, whatever the list says; it is empty in both calls.
  m.handleWillExpireBuddies({}, 2);
  EXPECT_TRUE(m.bSuspend());
  m.subBuddyTempPresence_v2(cached);
  EXPECT_EQ(sim().tempSubscriptions().size(), 1u) << "nothing while suspended";

  m.handleWillExpireBuddies({}, 1);
  EXPECT_FALSE(m.bSuspend());
  // The cached list is replaced during the 0.5 s wait. Nothing has been sent after 400 ms, and
  // after 600 ms the request carries the new contact, so the list is read when the wait ends and
  // not when the resumption arrives.
  m.setArrContactSubscribed({"contact-5@xmpp.example.com"});
  advance(400ms);
  EXPECT_EQ(sim().tempSubscriptions().size(), 1u) << "the cached list is subscribed again 0.5 s later";
  advance(200ms);
  ASSERT_EQ(sim().tempSubscriptions().size(), 2u);
  EXPECT_EQ(sim().tempSubscriptions()[1].jids, JIDs{"contact-5@xmpp.example.com"}) << "the list as it is then";

  // Type 3 renews at once, without advancing the clock. Of the two contacts named, contact-9 is
  // not in the cached list and is left out.
  m.handleWillExpireBuddies({"contact-9@xmpp.example.com", "contact-5@xmpp.example.com"}, 3);
  ASSERT_EQ(sim().tempSubscriptions().size(), 3u);
  EXPECT_EQ(sim().tempSubscriptions()[2].jids, JIDs{"contact-5@xmpp.example.com"}) << "only cached contacts renew";
  m.handleWillExpireBuddies({"contact-5@xmpp.example.com"}, 6);
  EXPECT_EQ(sim().tempSubscriptions().size(), 3u) << "type 6 only logs";
}

}  // namespace
