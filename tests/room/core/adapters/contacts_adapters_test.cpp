// The buddy, favourites, web sign-in and UI-command adapters against the simulated engine.
#include <gtest/gtest.h>

#include "adapter_fixture.h"
#include "room/core/adapters/buddy_helper_adapter.h"
#include "room/core/adapters/buddy_item_adapter.h"
#include "room/core/adapters/favorite_helper_adapter.h"
#include "room/core/adapters/fb_auth_helper_adapter.h"
#include "room/core/adapters/log_ui_command_adapter.h"
#include "room/core/adapters/objects/contact.h"

namespace {

using room::test::LogCapture;

// Both contacts differ on purpose. Dana has every text filled, starts as the one favourite and is
// online; Ravi lacks a last name and a picture and is no favourite, so he shows how empty engine
// texts come back.
class ContactsAdapterTest : public room::test::AdapterTest {
 protected:
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    s.contacts.push_back(
        {"u-dana", "dana@example.com", "Dana", "Whitfield", "https://pics/dana", "dana@xmpp", true, true});
    // The empty last name gives an unset lastName in the contact and "Ravi " with a trailing space
    // as the screen name. The empty picture address gives nullopt from getPicURL.
    s.contacts.push_back({"u-ravi", "ravi@example.com", "Ravi", "", "", "ravi@xmpp", false, false});
    return s;
  }
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
  }
  static JMFavoriteHelperAdapter* favorites() { return JPPTAppInterfaceAdapter::sharedFavoriteInstance(); }
  static JPBuddyHelperAdapter* buddies() { return JPPTAppInterfaceAdapter::sharedBuddyHelperInstance(); }
};

TEST_F(ContactsAdapterTest, FavouritesAreNoListWhenTheEngineFailsAndContactsKeepEmptyTextsUnset) {
  // nullopt means the engine failed, and an empty list means it succeeded with nothing to give.
  // Callers must keep the two apart, as the end of this test does after the last favourite is
  // removed.
  EXPECT_EQ(favorites()->getFavoriteList(), std::nullopt) << "the engine refuses before sign-in";
  signIn();
  LogCapture capture;
  auto list = favorites()->getFavoriteList();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0]->firstName, "Dana");
  // inOrder checks the sequence as well as the texts, so reordering the adapter's log lines breaks
  // this test.
  EXPECT_TRUE(
      capture.inOrder({"[JMFavoriteHelperAdapter getFavoriteList]", "[JMFavoriteHelperAdapter getFavoriteList] 222",
                       "[JMFavoriteHelperAdapter getFavoriteList] 333",
                       "[JMFavoriteHelperAdapter getFavoriteList] jmContact.name = Dana"}));
  EXPECT_TRUE(favorites()->removeFavorite("u-dana"));
  list = favorites()->getFavoriteList();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->empty()) << "success without favourites is an empty list";
}

TEST_F(ContactsAdapterTest, AddingFavouritesSendsTheWholeListOnceAnEmptyOneIncluded) {
  signIn();
  // An empty list still counts as a successful request and leaves Dana in place: the count below
  // is 2, Dana plus Ravi.
  EXPECT_TRUE(favorites()->addFavorite({}));
  auto ravi = std::make_shared<JMContact>();
  ravi->userID = "u-ravi";
  ravi->firstName = "Ravi";
  EXPECT_TRUE(favorites()->addFavorite({ravi}));
  EXPECT_EQ(favorites()->getFavoriteCount(), 2);
  auto contact = favorites()->getContactByUserID("u-ravi");
  ASSERT_NE(contact, nullptr);
  EXPECT_EQ(contact->firstName, "Ravi");
  // The contact was added without a last name, and the lookup keeps it unset instead of giving an
  // empty text.
  EXPECT_FALSE(contact->lastName);
  EXPECT_EQ(favorites()->getContactByUserID("nobody"), nullptr);
}

TEST_F(ContactsAdapterTest, DomainSearchesAndPictureUrls) {
  signIn();
  LogCapture capture;
  EXPECT_TRUE(favorites()->searchDomainUser("ravi"));
  EXPECT_EQ(favorites()->getDomainUserCount(), 1);
  auto users = favorites()->getDomainUserList();
  ASSERT_TRUE(users);
  ASSERT_EQ(users->size(), 1u);
  EXPECT_EQ((*users)[0]->userID, "u-ravi");
  // The escape is a full-width equals sign, not the ASCII one, so the log text has to keep that
  // character to match.
  EXPECT_TRUE(capture.contains("[JMFavoriteHelperAdapter getDomainUserList], jmContact.userID \uff1d u-ravi"));
  EXPECT_EQ(favorites()->getPicURL("u-dana"), "https://pics/dana");
  EXPECT_EQ(favorites()->getPicURL("u-ravi"), std::nullopt);
}

TEST_F(ContactsAdapterTest, BuddiesAreWrappedAndFilteringLeavesOutAdaptersOverNoItem) {
  EXPECT_EQ(buddies()->getBuddyItemAccount(), 2);
  // Buddies follow the order of the scenario's contacts, so index 0 is Dana, and
  // getIndexByBuddyItem leads back to the same 0.
  auto dana = buddies()->getBuddyItemByIndex(0);
  EXPECT_EQ(dana->getJid(), "dana@xmpp");
  EXPECT_TRUE(dana->isOnline());
  EXPECT_EQ(dana->getStatusText(), "");
  EXPECT_EQ(buddies()->getIndexByBuddyItem(dana.get()), 0u);
  // An index past the end gives an adapter that wraps no item, not a null pointer. Callers have to
  // test getBuddyItem() to notice it.
  auto none = buddies()->getBuddyItemByIndex(9);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->getBuddyItem(), nullptr);
  // The adapter without an item is skipped and Dana still matches. With nothing but that adapter
  // in the list, the answer is NO.
  EXPECT_TRUE(buddies()->filterBuddyWithInput("dana", {none, dana}));
  EXPECT_FALSE(buddies()->filterBuddyWithInput("dana", {none}));
  EXPECT_EQ(buddies()->getBuddyItemByJidAndRes("ravi@xmpp", "")->getScreenName(), "Ravi ");
}

TEST_F(ContactsAdapterTest, WebSignInUrls) {
  auto* auth = JPPTAppInterfaceAdapter::sharedFBAuthHelperInstance();
  EXPECT_EQ(auth->generateGoogleLoginURL(), recording_.scenario().domain + "/signin/google");
  EXPECT_EQ(auth->generateFBLoginURL(), recording_.scenario().domain + "/signin/facebook");
  EXPECT_EQ(auth->generateGoogleLogoutURL(), recording_.scenario().domain + "/signout/google");
  EXPECT_FALSE(auth->initFacebookAuth(nullptr));
}

TEST_F(ContactsAdapterTest, UiCommandsReachTheEnginesLog) {
  auto* log = JPPTAppInterfaceAdapter::sharedUICommandInstance();
  log->iconTray(3, "");
  log->CallingWindow(1, "accept");
  log->logMonitorCommandWithAction("share", "");
  // The record holds the command and its number, or the action for a monitor command. The "accept"
  // text given to CallingWindow does not show up in it.
  EXPECT_EQ(recording_.record().uiCommands,
            (std::vector<std::string>{"iconTray:3", "CallingWindow:1", "monitor:share"}));
}

}  // namespace
