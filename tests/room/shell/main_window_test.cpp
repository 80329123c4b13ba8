// The shell's hidden main window: on the manual clock with a room the test answers for (the contact
// list's sort, search and cap, presence batching, the unread count, the invitation manager and the
// call status passed on), and in the room module on the simulated engine (made when sign-in has
// finished, dropped at sign-out; contacts' invitations reaching the incoming-call screens through
// it; a changed favourite list refreshing it; the toast manager reset) and what it draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "engine/api/engine_records.h"
#include "engine/sim/sim_contacts.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/adapters/buddy_item_adapter.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/messaging/favorite_helper.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/touch/invitation_intake.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/main_window_controller.h"
#include "room/shell/about_window_controller.h"
#include "room/shell/schedule_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "room/shell/shell_texts.h"
#include "room/messaging/favorite_add_user_window_controller.h"
#include "room/meetings/conference_status.h"
#include "room/telephony/incoming_call_controller.h"
#include "support/fake_shell_host.h"
#include "support/log_capture.h"
#include "support/manual_time.h"
#include "support/recording_desktop_workspace.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

engine::sim::ScenarioContact contact(const std::string& first, const std::string& last, bool online = true) {
  engine::sim::ScenarioContact c;
  c.firstName = first;
  c.lastName = last;
  c.userId = first + last;
  c.email = first + "@example.com";
  c.jid = first + "." + last + "@xmpp.example.com";
  c.online = online;
  return c;
}

// In the room tests only contacts made here show up in the main window: a room signed in with its
// own account lists its favourites, so a plain contact() is left out there.
engine::sim::ScenarioContact favoriteContact(const std::string& first, const std::string& last) {
  engine::sim::ScenarioContact c = contact(first, last);
  c.favorite = true;
  return c;
}

// Puts the payload under the "param" key, with no sender, in the default notification centre. The
// tests use it to play the engine's part: the main window hears buddies, presence and invitations
// through these posts.
void postObject(const char* name, const platform::Value& value) {
  platform::NotificationCenter::defaultCenter().post(name, nullptr, {{"param", value}});
}

// Each call makes a new adapter, so two invitations with the same sender and number are still
// different objects. The invitation test compares by pointer to tell which one was passed on.
std::shared_ptr<JPInvitationItemAdapter> invitation(const std::string& from, const std::string& name, int64_t number) {
  InvitationItem item;
  item.senderJid = from;
  item.senderName = name;
  item.meetingNumber = number;
  return std::make_shared<JPInvitationItemAdapter>(&item);
}

// The main window alone, with a room the test answers for and no engine.
class MainWindowTest : public room::test::ManualTimeTest {
 protected:
  // The manual clock comes first, since the window's refresh timer must run on it, and the
  // defaults path is moved to the temporary folder before the window is built. The closing
  // resetDataSource counts as a first list rebuild; from then on presence changes wait for the
  // timer, so a test of the state before any rebuild has to make its own window.
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::UserDefaults::setStandardPath(folder_.path("defaults.json"));
    main_ = std::make_unique<JPMainWindowController>(host_, desktop_, nullptr);
    main_->resetDataSource();
  }
  // The window goes while the manual clock is still in place, because it may hold a running timer
  // on that clock.
  void TearDown() override {
    main_.reset();
    ManualTimeTest::TearDown();
  }

  // Adds a buddy the way the engine reports one and keeps the engine's item alive.
  void addBuddy(const engine::sim::ScenarioContact& c) {
    // The adapter is given a raw pointer to the item, so the item has to outlive the post. Holding
    // it by unique_ptr keeps its address fixed when the vector grows.
    buddies_.push_back(std::make_unique<engine::sim::SimBuddyItem>(c));
    postObject(kNoti_Buddy_Add, platform::Value::object(JPPTBuddyItemAdapter::initWithBuddyItem(buddies_.back().get())));
  }
  // Wraps a new adapter around an item already in buddies_, so index must be below its size. The
  // post says only that this buddy's presence changed; the item itself is not altered.
  void presenceOf(size_t index) {
    postObject(kNoti_Buddy_Presence,
               platform::Value::object(JPPTBuddyItemAdapter::initWithBuddyItem(buddies_[index].get())));
  }
  // Reads the list as displayed, after sorting, search and cap, in row order. friends() is the
  // whole set and is checked separately.
  std::vector<std::string> listedNames() const {
    std::vector<std::string> names;
    for (const auto& c : main_->friendsForList()) names.push_back(c->friendName);
    return names;
  }

  // Must stay above desktop_, whose initializer calls folder_.root(); members are built in the
  // order they are declared.
  room::test::TempFolder folder_{"main-window"};
  room::test::FakeShellHost host_;
  room::test::RecordingDesktopWorkspace desktop_{folder_.root()};
  // Owns the engine-side items that the posted adapters point to.
  std::vector<std::unique_ptr<engine::sim::SimBuddyItem>> buddies_;
  // Declared last so that it is also destroyed first, ahead of the host and desktop it was built
  // with.
  std::unique_ptr<JPMainWindowController> main_;
};

// The expected order shows that names are compared with case: "adam Price" comes after "Zoe Quinn"
// because lower-case letters sort behind capitals. JID lookups and the search do ignore case.
TEST_F(MainWindowTest, ContactsAreSortedByUnreadThenNameAndTheSearchMatchesAnyPartIgnoringCase) {
  addBuddy(contact("Zoe", "Quinn"));
  addBuddy(contact("adam", "Price"));
  addBuddy(contact("Maya", "Lund"));
  addBuddy(contact("Maya", "Lund"));  // the same JID again: ignored
  ASSERT_EQ(main_->friends().size(), 3u);
  main_->updateFriendsForList();
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"Maya Lund", "Zoe Quinn", "adam Price"}));

  // The lookups use a different case from the stored JIDs on purpose. With 3 unread for Maya, 2
  // for Zoe and none for adam, the list runs in falling unread order, and the dock badge is the
  // sum, 3 + 2 = 5.
  main_->updateFriend(main_->friendWithJId("ZOE.QUINN@xmpp.example.com"), 2);
  main_->updateFriend(main_->friendWithFriendId("maya.lund@XMPP.example.com"), 3);
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"Maya Lund", "Zoe Quinn", "adam Price"}));
  EXPECT_EQ(main_->dockBadgeNumber(), 5);
  main_->updateFriend(main_->friendWithFriendId("maya.lund@xmpp.example.com"), 0);
  main_->updateFriend(main_->friendWithFriendId("zoe.quinn@xmpp.example.com"), 0);
  EXPECT_EQ(main_->dockBadgeNumber(), 0);
  // A lookup that finds nobody hands over a null friend; the update must ignore it and leave the
  // badge total alone.
  main_->updateFriend(nullptr, 4);
  EXPECT_EQ(main_->dockBadgeNumber(), 0);

  // The blanks around the text are trimmed and the rest is matched anywhere in the name without
  // regard to case, so "PRI" finds "adam Price".
  main_->searchField().setText("  PRI ");
  main_->searchFriend();
  EXPECT_EQ(listedNames(), std::vector<std::string>{"adam Price"});
  EXPECT_EQ(main_->friendNameWithFriendId("nobody@xmpp.example.com"), "");
}

TEST_F(MainWindowTest, AtMostFiveHundredContactsAreListed) {
  for (int i = 0; i < 600; ++i) {
    char number[8];
    // Padding to three digits makes text order equal to number order; unpadded, "Guest 10" would
    // come before "Guest 2" and the last listed name would not be 499. Three digits and the
    // terminator fit the eight bytes.
    std::snprintf(number, sizeof number, "%03d", i);
    addBuddy(contact("Guest", number));
  }
  // The search matches all 600 contacts, so the cap alone decides the size: the first 500 in
  // sorted order stay, Guest 000 to Guest 499.
  main_->searchField().setText("guest");
  main_->searchFriend();
  ASSERT_EQ(main_->friendsForList().size(), JPMainWindowController::kMaxDisplayUserCount);
  EXPECT_EQ(main_->friendsForList().front()->friendName, "Guest 000");
  EXPECT_EQ(main_->friendsForList().back()->friendName, "Guest 499");
}

TEST_F(MainWindowTest, PresenceChangesAreBatchedOnTheRefreshTimer) {
  // A new main window has not rebuilt its list yet.
  main_ = std::make_unique<JPMainWindowController>(host_, desktop_, nullptr);
  // These buddies are not announced with an add notification. Only the counting of presence
  // changes matters here, not who is in the list.
  for (int i = 0; i < 3; ++i) buddies_.push_back(std::make_unique<engine::sim::SimBuddyItem>(contact("P", std::to_string(i))));
  // The index cycles through three buddies, so the same buddy reports several times. Each report
  // counts by itself: twenty posts for three buddies fill the batch exactly, and the limit is
  // passed only by the next one.
  for (int i = 0; i < JPMainWindowController::kMaxUserPresenceChangeCount; ++i) presenceOf(i % 3);
  EXPECT_EQ(main_->listRebuildCount(), 0) << "twenty changes wait";
  presenceOf(0);
  EXPECT_EQ(main_->listRebuildCount(), 1) << "the twenty-first rebuilds at once before any rebuild";
  EXPECT_EQ(main_->buddyPresenceChangedCount(), 0);

  // After a rebuild, changes wait for the timer and at least one second after that rebuild.
  main_->resetDataSource();
  // Later counts are compared with this one, because resetDataSource itself adds to the number of
  // rebuilds.
  const int rebuilt = main_->listRebuildCount();
  presenceOf(1);
  // 900 ms is still inside the one-second pause after the rebuild, so the change stays counted but
  // pending. The next 300 ms bring the total to 1200 ms, past the pause, and a timer tick then
  // rebuilds once and sets the count back to zero.
  advance(900ms);
  EXPECT_EQ(main_->listRebuildCount(), rebuilt);
  EXPECT_EQ(main_->buddyPresenceChangedCount(), 1);
  advance(300ms);
  EXPECT_EQ(main_->listRebuildCount(), rebuilt + 1);
  EXPECT_EQ(main_->buddyPresenceChangedCount(), 0);
  advance(3s);
  EXPECT_EQ(main_->listRebuildCount(), rebuilt + 1) << "no change, no rebuild";

  // Clean-up has to stop the timer and also remove the observers; the post after it would raise
  // the change count if an observer were left.
  main_->cleanUp();
  EXPECT_FALSE(main_->refreshTimerRunning());
  presenceOf(2);
  EXPECT_EQ(main_->buddyPresenceChangedCount(), 0) << "a cleaned-up window observes nothing";
}

TEST_F(MainWindowTest, InvitationsGoThroughItsManagerAndTheCallStatusReachesTheMeetingList) {
  // Kept in a variable so that the same object can be recognised at the host and cancelled later.
  // The second invitation carries equal data in another object and must still go through, so
  // nothing here may drop repeats by sender or number.
  const auto first = invitation("ada@example", "Ada", 111222333);
  postObject(kNoti_IMCmd_Invitation, platform::Value::object(first));
  postObject(kNoti_IMCmd_Invitation, platform::Value::object(invitation("ada@example", "Ada", 111222333)));
  platform::NotificationCenter::defaultCenter().post(kNoti_IMCmd_Invitation);
  ASSERT_EQ(host_.invitations.size(), 2u) << "both invitations from the same contact go on; an empty one is dropped";
  EXPECT_EQ(host_.invitations[0], first);
  postObject(kNoti_IMCmd_CallCancelled, platform::Value::object(first));
  ASSERT_EQ(host_.cancellations.size(), 1u);
  EXPECT_EQ(host_.cancellations[0]->meetingNumber(), 111222333);

  // Status 2 leaves two entries at the host, first closing the invitations and then telling the
  // meeting list, while status 0 only tells the list. The exact comparison also shows that the
  // invitations above added nothing to the calls.
  main_->callStatusChanged(2);
  main_->callStatusChanged(0);
  // In a meeting the invitation of the active meeting is closed (no engine here: meeting 0).
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"closeInvitationsToMeeting 0", "meetingList callStatus 2",
                                                   "meetingList callStatus 0"}));

  // Emptied so that the next comparison holds only what the clean-up does.
  host_.calls.clear();
  main_->cleanUp();
  EXPECT_EQ(host_.calls, std::vector<std::string>{"stopRinging"}) << "the manager's clean-up stops a ring tone";
  postObject(kNoti_IMCmd_Invitation, platform::Value::object(first));
  EXPECT_EQ(host_.invitations.size(), 2u);
}

TEST_F(MainWindowTest, ItStaysOffScreenAndItsNavigatorReachesItsPages) {
  // The screen is set before window() first loads the window, since the frame is worked out from
  // the main screen.
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1280, 800)});
  main_->showWindow();
  EXPECT_FALSE(main_->isWindowLoaded()) << "showing only logs";
  // Asking for the window is what loads it; showWindow leaves it unloaded. Even once loaded it
  // must stay invisible.
  appkit::Window* window = main_->window();
  EXPECT_FALSE(window->isVisible());
  // On a 1280 by 800 screen the origin 300, 180 leaves the window just inside: 300 + 960 = 1260 is
  // 20 short of the right edge, and 180 + 620 = 800 meets the other edge exactly.
  EXPECT_EQ(JPMainWindowController::frameOnMainScreen({960, 620}), appkit::Rect::make(300, 180, 960, 620));

  // Changing page has to do three things together: move the tab index, show or hide the list's
  // head, and hide the buttons of the page left behind. A hidden button must also refuse a click,
  // so an action of another page cannot be set off.
  main_->navigateToMeetingList();
  EXPECT_EQ(main_->selectedTabIndex(), 2);
  EXPECT_TRUE(main_->isMeetingListHeadVisible());
  EXPECT_EQ(host_.calls.back(), "meetingList selected");
  EXPECT_TRUE(main_->hangoutButton().isHidden()) << "the meeting page's buttons leave with their page";
  EXPECT_FALSE(main_->hangoutButton().performClick());
  main_->navigateToMeeting();
  EXPECT_EQ(main_->selectedTabIndex(), 0);
  EXPECT_FALSE(main_->isMeetingListHeadVisible());
  EXPECT_FALSE(main_->scheduleButton().isHidden());

  main_->editMeetingItem(123);
  ASSERT_NE(main_->scheduleWindowController(), nullptr) << "editing opens the schedule window it owns";
}

// All cases run on one window, so their order matters. "calendar" and the empty identifier follow
// "contacts" and stay on that page, and "MEETINGLIST" follows "meeting" and stays there, because
// identifiers are matched with their case. Moving a row can change what it should expect.
TEST_F(MainWindowTest, ToolbarItemsSelectThePageOfTheirIdentifier) {
  const struct {
    const char* identifier;
    int32_t tab;
    const char* selected;
  } cases[] = {{"meetinglist", 2, "meetinglist"}, {"contacts", 1, "contacts"}, {"calendar", 1, "contacts"},
               {"", 1, "contacts"},             {"meeting", 0, "meeting"},    {"MEETINGLIST", 0, "meeting"}};
  for (const auto& c : cases) {
    main_->clickToolbarItem(c.identifier);
    EXPECT_EQ(main_->selectedTabIndex(), c.tab) << c.identifier;
    EXPECT_EQ(main_->selectedToolbarItem(), c.selected) << c.identifier;
  }
}

TEST_F(MainWindowTest, WithoutTheWebServiceTheAccountShowsConnectingAndOffersTheUpgrade) {
  // Loads the window first, so that the account button and its menu exist before the update fills
  // them.
  main_->window();
  main_->updateMyUserInfo();
  EXPECT_EQ(main_->avatarButton().infoText(), room::shell::localized("PT_AVATAR_PROFILE_TITLE_CONNECT", "Connecting..."));
  ASSERT_NE(main_->avatarMenu().itemWithAction("myProfile:"), nullptr);
  EXPECT_EQ(main_->avatarMenu().itemWithAction("myProfile:")->title,
            room::shell::localized("SETTING_UPGRADETOPRO", "Upgrade to Pro"));
  EXPECT_FALSE(main_->scheduleButton().isEnabled()) << "scheduling needs the web service";
  // An unknown action name is answered with false. That is what gives the loop below its meaning:
  // true shows that the menu entry's action is known to the window.
  EXPECT_FALSE(main_->performAction("noSuchAction:"));
  for (const appkit::MenuItem& item : main_->avatarMenu().items()) {
    EXPECT_TRUE(main_->validateMenuItem(item)) << item.action;
    EXPECT_TRUE(main_->performAction(item.action)) << "the avatar menu's " << item.action << " has no action";
  }
}

// ---- In the room ----

class RoomMainWindowTest : public room::test::AdapterTest {
 protected:
  // The events form a timeline the sign-in test steps through: Ada's invitation at 1000 ms, the
  // room's own at 2000, the cancellation at 3000 and a last invitation at 5000. Three steps of one
  // second reach the cancellation, and two more seconds after sign-out reach the last one.
  // Changing a time here means changing those steps.
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    engine::sim::ScenarioContact ada = favoriteContact("Ada", "Lovelace");
    s.contacts = {ada, favoriteContact("Grace", "Hopper"), contact("Alan", "Turing")};
    // Scripted messaging: a contact's invitation and its cancellation, the room's own invitation from
    // another of its sessions, and a later invitation after the room has signed out.
    engine::sim::ScenarioEvent invite;
    invite.type = "invitation";
    invite.from = ada.jid;
    invite.fromName = "Ada Lovelace";
    invite.meetingNumber = 111222333;
    invite.atMs = 1000;
    engine::sim::ScenarioEvent own = invite;
    // The sender is the account's own JID, the same value the main window reports as its current
    // user. That is how an invitation from another session of this room is told from a contact's.
    own.from = s.userId + "@xmpp.example.com";
    own.fromName = "Aurora";
    own.meetingNumber = 444555666;
    own.atMs = 2000;
    // Copied from the invitation so that sender and meeting number agree with it; only the type
    // and time differ. It is the first call that has to be closed.
    engine::sim::ScenarioEvent cancel = invite;
    cancel.type = "contactCallCancelled";
    cancel.atMs = 3000;
    engine::sim::ScenarioEvent later = invite;
    later.meetingNumber = 777888999;
    later.atMs = 5000;
    s.events = {invite, own, cancel, later};
    // A user name far longer than the account button is wide.
    s.userName = "Aurora Conference Room of the Facilities and Operations Department, Building 7";
    return s;
  }
  // Binds the room module but does not sign in, so that a test can look at the state before the
  // main window exists.
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
  }
  JPLoginWindowController& shell() { return *JPLoader::sharedInstance()->loginController(); }
  JMIncomingCallViewController& calls() {
    return *JPLoader::sharedInstance()->roomControlHelper()->incomingCallController();
  }
};

TEST_F(RoomMainWindowTest, SigningInMakesTheHiddenMainWindowThroughWhichContactsInvitationsArrive) {
  // The window is absent until sign-in has finished, so callers have to allow for a null
  // controller, as they do after sign-out.
  ASSERT_EQ(shell().mainWindowController(), nullptr);
  EXPECT_FALSE(JPLoader::sharedInstance()->isPTMainWindowAvailable());
  signIn();
  JPMainWindowController* main = shell().mainWindowController();
  ASSERT_NE(main, nullptr) << "the engine's sign-in-finished event makes it";
  EXPECT_TRUE(JPLoader::sharedInstance()->isPTMainWindowAvailable());
  EXPECT_FALSE(main->window()->isVisible());
  EXPECT_TRUE(shell().logged());
  EXPECT_EQ(JPLoader::sharedInstance()->getMeetingListEditController(), main);

  advance(1s);
  ASSERT_EQ(calls().displayingCalls().size(), 1u);
  EXPECT_EQ(calls().displayingCalls()[0]->getCallDisplayName(), "Ada Lovelace");
  // The ID is kept because the call is looked up again after its cancellation, when it may no
  // longer be among the displayed calls.
  const std::string callId = calls().displayingCalls()[0]->getCallID();
  EXPECT_NE(calls().invitaionItem(callId), nullptr);
  advance(1s);
  EXPECT_EQ(calls().displayingCalls().size(), 1u) << "the room's own invitation is not a call to it";
  advance(1s);
  EXPECT_EQ(calls().invitaionItem(callId), nullptr) << "the cancellation closes it";

  // The toast manager is shared, so the test compares with the count before the sign-out instead
  // of a fixed number. The shell drops its main window during the post, which leaves the main
  // pointer above dangling; it must not be used from here on.
  const int resets = JPHUDWindowManager::sharedInstance().resetCount();
  JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
  EXPECT_EQ(shell().mainWindowController(), nullptr);
  EXPECT_EQ(JPHUDWindowManager::sharedInstance().resetCount(), resets + 1) << "sign-out resets the toasts";
  EXPECT_FALSE(shell().logged());
  advance(2s);
  EXPECT_TRUE(calls().displayingCalls().empty()) << "signed out, the room has no main window to take invitations";
}

TEST_F(RoomMainWindowTest, AChangedFavouriteListRefreshesTheMainWindowsContacts) {
  signIn();
  JPMainWindowController* main = shell().mainWindowController();
  ASSERT_NE(main, nullptr);
  const int resets = JPHUDWindowManager::sharedInstance().resetCount();
  JPPTSinkEventHandler::notify(kNoti_FB_RosterReady, 0, 0);
  EXPECT_EQ(JPHUDWindowManager::sharedInstance().resetCount(), resets + 1);
  // Of the scenario's three contacts Alan is no favourite, which leaves Ada and Grace.
  ASSERT_EQ(main->friends().size(), 2u) << "a room signed in with its own account lists its favourites";
  EXPECT_EQ(main->currentUser().friendId, recording_.scenario().userId + "@xmpp.example.com")
      << "the account's own buddy, for telling its own invitations apart";

  // Favourites are removed by user ID, first and last name run together, not by JID. The change
  // goes to the engine and comes back as a new list, so the clock must move on before the window
  // is looked at.
  JPLoader::sharedInstance()->favoriteHelper()->removeFavoriteUser("GraceHopper");
  advance(200ms);
  ASSERT_EQ(main->friends().size(), 1u) << "the engine's refreshed list reaches the main window";
  EXPECT_EQ(main->friends()[0]->friendName, "Ada Lovelace");
}

TEST_F(RoomMainWindowTest, TheQuitFlowDropsTheMainWindowAndCleansUpTheToasts) {
  signIn();
  ASSERT_NE(shell().mainWindowController(), nullptr);
  // Quitting is counted by clean-ups, a different counter from the resets that sign-out and a
  // changed list raise.
  const int cleanUps = JPHUDWindowManager::sharedInstance().cleanUpCount();
  platform::NotificationCenter::defaultCenter().post(
      kNoti_ConfLeavingReasonForPT, nullptr,
      platform::Dictionary{{JPLoginWindowController::kLeaveReasonKey, platform::Value(int64_t{1})}});
  EXPECT_EQ(shell().mainWindowController(), nullptr);
  EXPECT_EQ(JPHUDWindowManager::sharedInstance().cleanUpCount(), cleanUps + 1);
}

TEST_F(RoomMainWindowTest, TheMainWindowDrawsInsideItselfWithLongTextsOnEveryDisplaySize) {
  signIn();
  JPMainWindowController* main = shell().mainWindowController();
  ASSERT_NE(main, nullptr);
  // The window takes its frame from the main screen when it is made, so for each size the screen
  // is set first and then the room signs out and in again. The long user name from the scenario
  // puts the most strain on the narrowest display.
  for (const appkit::Rect& display : {appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(0, 0, 1280, 800),
                                      appkit::Rect::make(0, 0, 800, 600), appkit::Rect::make(0, 0, 640, 480)}) {
    appkit::Screen::setScreenFrames({display});
    // A fresh main window for the display, as at sign-in.
    JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
    advance(200ms);
    signIn();
    // The sign-out dropped the former window, so the pointer must be fetched again each time
    // round.
    main = shell().mainWindowController();
    ASSERT_NE(main, nullptr);
    appkit::Window& window = *main->window();
    // A rectangle cut with another stays equal to itself only if it lies wholly inside, so this
    // one comparison checks all four edges. The text check below uses the same test.
    EXPECT_EQ(window.frame().intersection(display), window.frame()) << "the window fits the main screen";
    JPPTSinkEventHandler::notify(kNoti_FB_RosterReady, 0, 0);
    appkit::Canvas canvas(window.frame().size);
    window.contentView().drawHierarchy(canvas);
    // Holds the texts already seen. Each new text is compared with all the earlier ones, so every
    // pair is checked once; six texts make 15 comparisons.
    std::vector<std::pair<std::string, appkit::Rect>> texts;
    for (const appkit::DrawCommand& command : canvas.commands()) {
      if (command.kind != appkit::DrawKind::Text) continue;
      EXPECT_EQ(command.rect.intersection(window.contentView().bounds()), command.rect)
          << command.text.plainText() << " leaves the window at " << display.width();
      for (const auto& [text, rect] : texts) {
        EXPECT_TRUE(rect.intersection(command.rect).isEmpty())
            << command.text.plainText() << " overlaps " << text << " at " << display.width();
      }
      texts.emplace_back(command.text.plainText(), command.rect);
    }
    // Keeps the checks above from passing on an empty drawing, where the loop would have nothing
    // to compare.
    EXPECT_GE(texts.size(), 6u);
    // With the variable set, each size is also written as a picture, such as main-window-1280.png,
    // for looking at by eye. The folder must exist already: the stream does not create it, and a
    // failed write does not fail the test.
    if (const char* folder = std::getenv("ROOM_SHELL_SCREENS")) {
      std::ofstream(std::string(folder) + "/main-window-" + std::to_string(static_cast<int>(display.width())) + ".png",
                    std::ios::binary)
          << window.render().pngData();
    }
  }
}

// ---- Meetings, menus and the account, in the room ----

// A room signed in with its own account, its two favourites listed in the main window.
class MainWindowActionTest : public room::test::AdapterTest {
 protected:
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    s.contacts = {favoriteContact("Ada", "Lovelace"), favoriteContact("Grace", "Hopper")};
    s.paidAccount = paidAccount();
    return s;
  }
  // Read while the scenario is put together, so a derived fixture can choose the account kind
  // before SetUp signs in.
  virtual bool paidAccount() const { return false; }
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
    signIn();
    main_ = shell().mainWindowController();
    ASSERT_NE(main_, nullptr);
    JPPTSinkEventHandler::notify(kNoti_FB_RosterReady, 0, 0);
    ASSERT_EQ(main_->friendsForList().size(), 2u);
    // The observers are added after the sign-in, so posted_ starts without anything posted on the
    // way there. The sign-out entry also carries its flag, because that is all that tells
    // switching accounts (YES) from a plain sign-out (NO).
    for (const char* name : {kNoti_PTDockMenuItemJoinByID, JPSignOutNotification, kNoti_PTBringConfWindowFront}) {
      platform::NotificationCenter::defaultCenter().addObserver(this, name, [this](const platform::Notification& n) {
        std::string text = n.name;
        if (n.name == JPSignOutNotification) text += JPPTSinkEventHandler::parseNotify(n).asBool() ? " YES" : " NO";
        posted_.push_back(text);
      });
    }
  }
  // The observers' callbacks hold this fixture's address, so they are removed before the base
  // class takes the room down.
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    AdapterTest::TearDown();
  }
  JPLoginWindowController& shell() { return *JPLoader::sharedInstance()->loginController(); }
  // Selects the listed contact of that name for the contact menu.
  void selectContact(const std::string& name) {
    // The row counts in the displayed list, which is what selectContact expects; an index into
    // friends() could point to someone else.
    for (size_t row = 0; row < main_->friendsForList().size(); ++row) {
      if (main_->friendsForList()[row]->friendName == name) main_->selectContact(row);
    }
    ASSERT_NE(main_->selectedContact(), nullptr) << name;
  }
  // Gives, for example, "invite [AdaLovelace] 1 " followed by the message. A text still ending in
  // the opening bracket marks the first contact, which gets no blank before it; a call without
  // contacts reads "group [] 3 " and the message.
  static std::string describe(const room::test::RecordingEngine::ContactCall& call) {
    std::string text = call.operation + " [";
    for (const auto& c : call.contacts) text += (text.back() == '[' ? "" : " ") + c;
    return text + "] " + std::to_string(call.kindOrNumber) + " " + call.text;
  }
  // What the room did after the main window performed the action, as short texts: the UI commands
  // and contact calls the engine received, the notifications posted, and the windows and states the
  // action reached.
  std::vector<std::string> effectsOf(const std::string& action) {
    // The engine's and the room's records only grow during an action, so remembering their sizes
    // lets the loops below pick out what this action added.
    const size_t calls = recording_.contactCalls.size();
    const size_t commands = recording_.mainWindowCommands.size();
    const size_t pages = recording_.record().uiCommands.size();
    const size_t events = room_.events.size();
    posted_.clear();
    EXPECT_TRUE(main_->performAction(action)) << action;
    // Part of an action's work arrives later on the manual clock, such as the engine's entry into
    // the meeting, so the effects are gathered only after this step.
    advance(300ms);
    // Effects are grouped by source, not by time: engine commands, contact calls, opened pages,
    // room events, notifications, then states and windows. An expected list must follow this order
    // even if a notification was posted before a command.
    std::vector<std::string> effects;
    for (size_t i = commands; i < recording_.mainWindowCommands.size(); ++i) {
      effects.push_back("command " + std::to_string(recording_.mainWindowCommands[i].first) + " " +
                        recording_.mainWindowCommands[i].second);
    }
    for (size_t i = calls; i < recording_.contactCalls.size(); ++i) effects.push_back(describe(recording_.contactCalls[i]));
    for (size_t i = pages; i < recording_.record().uiCommands.size(); ++i) {
      // Tests for the prefix at position zero; other UI commands are left out of the result.
      if (recording_.record().uiCommands[i].rfind("browser:", 0) == 0) effects.push_back(recording_.record().uiCommands[i]);
    }
    for (size_t i = events; i < room_.events.size(); ++i) effects.push_back(room_.events[i]);
    effects.insert(effects.end(), posted_.begin(), posted_.end());
    // This and the window checks below report the present state, not a change. An action inside a
    // running meeting therefore also yields "in meeting", and a window left open by an earlier
    // action would show up again.
    if (recording_.record().callStatus == 2) effects.push_back("in meeting");
    if (JPSettingWindowController* settings = shell().settingWindowController();
        settings && settings->isWindowLoaded() && settings->window()->isVisible()) {
      effects.push_back("settings " + settings->selectedIdentifier());
    }
    if (JPAboutWindowController* about = shell().aboutWindowController();
        about && about->isWindowLoaded() && about->window()->isVisible()) {
      effects.push_back("about");
    }
    if (JMFavoriteAddUserWindowController* add = JPLoader::sharedInstance()->favoriteHelper()->addUserController();
        add && add->isWindowLoaded() && add->window()->isVisible()) {
      effects.push_back("add favourite");
    }
    // Signing out destroys the controller main_ points to. The pointer is cleared here, and the
    // schedule window is asked for only in the other branch, where the controller still lives. The
    // caller has to sign in again before using main_.
    if (!shell().mainWindowController()) {
      effects.push_back("main window dropped");
      main_ = nullptr;
    } else if (JPScheduleWindowController* schedule = main_->scheduleWindowController();
               schedule && schedule->isWindowLoaded() && schedule->window()->isVisible()) {
      effects.push_back("schedule");
    }
    return effects;
  }

  // Owned by the shell, not by the fixture. It is null after an action that drops the main window.
  JPMainWindowController* main_ = nullptr;
  // Names of the observed notifications since the last action began, in the order they were
  // posted.
  std::vector<std::string> posted_;
};

TEST_F(MainWindowActionTest, EachMenuItemAndButtonMakesItsEngineCallOrOpensItsWindow) {
  // Looked up through the same table of texts as the window's own, so the expectations do not
  // depend on the display language.
  const std::string invite = room::shell::localized("INVITE_MESSAGE", "Join my meeting");
  const std::string domain = recording_.scenario().domain;
  // An empty list of effects still demands something: the window must accept the action, and none
  // of the watched records or windows may change.
  const struct {
    const char* action;
    std::vector<std::string> effects;
  } cases[] = {
      {"hangout:", {"command 4 mettingId:", "group [] 3 " + invite, "in meeting"}},
      {"shareOnlyMeeting:", {"group [] 4 " + invite, "in meeting"}},
      {"startDovaWithFriend:",
       {"command 4 Start new Dova friendId:AdaLovelace friendName:Ada Lovelace", "invite [AdaLovelace] 1 " + invite,
        "in meeting"}},
      {"startScreenShareWithFriend:", {"invite [AdaLovelace] 2 " + invite, "in meeting"}},
      {"joinMeeting:", {"Noti_PTDockMenuItemJoinByID"}},
      {"joinVideoCall:", {"Noti_PTDockMenuItemJoinByID"}},
      {"setting:", {"settings " + JPSettingWindowController::identifierForIndex(1)}},
      {"sendFeedback:", {"settings " + JPSettingWindowController::identifierForIndex(3)}},
      {"about:", {"about"}},
      {"check4Updates:", {"about"}},
      {"help:", {"browser:" + domain + "/help"}},
      {"myProfile:", {"browser:" + domain + "/profile"}},
      {"scheduleMeeting:", {"schedule"}},
      {"clickAddContact:", {"add favourite"}},
      {"clickContactErrorRetryButton:", {"token NO YES"}},
      {"signout:", {"Noti_SignOut NO", "main window dropped"}},
      {"switchAccount:", {"Noti_SignOut YES", "main window dropped"}},
      {"meetWithFriend:", {}},
      {"onAvatarImageButtonClicked:", {}},
      {"viewProfile:", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    // Each action from a room signed in and out of any meeting, with Ada selected.
    if (recording_.record().callStatus != 0) {
      recording_.leaveMeeting();
      advance(300ms);
    }
    if (!main_) {
      signIn();
      main_ = shell().mainWindowController();
      ASSERT_NE(main_, nullptr);
      JPPTSinkEventHandler::notify(kNoti_FB_RosterReady, 0, 0);
    }
    if (JPSettingWindowController* settings = shell().settingWindowController(); settings && settings->isWindowLoaded()) {
      settings->window()->close();
    }
    if (JPAboutWindowController* about = shell().aboutWindowController(); about && about->isWindowLoaded()) {
      about->window()->close();
    }
    if (JMFavoriteAddUserWindowController* add = JPLoader::sharedInstance()->favoriteHelper()->addUserController();
        add && add->isWindowLoaded()) {
      add->window()->close();
    }
    if (JPScheduleWindowController* schedule = main_->scheduleWindowController(); schedule && schedule->isWindowLoaded()) {
      schedule->window()->close();
    }
    // Selected anew for every row, since a main window made by a new sign-in starts without the
    // earlier selection.
    selectContact("Ada Lovelace");
    EXPECT_EQ(effectsOf(c.action), c.effects);
  }
}

TEST_F(MainWindowActionTest, AMeetingWithAContactJoinsTheRoomAndTheNextContactIsInvitedIntoIt) {
  const std::string invite = room::shell::localized("INVITE_MESSAGE", "Join my meeting");
  selectContact("Ada Lovelace");
  EXPECT_EQ(effectsOf("startDovaWithFriend:"),
            (std::vector<std::string>{"command 4 Start new Dova friendId:AdaLovelace friendName:Ada Lovelace",
                                      "invite [AdaLovelace] 1 " + invite, "in meeting"}));
  EXPECT_EQ(JPLoader::sharedInstance()->confStatus()->conferenceStatus(), 2)
      << "the room itself follows the engine into the meeting";
  // Taken while Ada's meeting runs, to show below that Grace is invited into this same meeting and
  // not into a new one.
  const int64_t meeting = recording_.record().activeMeetingNumber;

  selectContact("Grace Hopper");
  EXPECT_EQ(effectsOf("startDovaWithFriend:"),
            (std::vector<std::string>{"inviteToMeeting [GraceHopper] 0 " + invite, "in meeting"}));
  // The single entry pairs the running meeting's number with Grace's user ID. Asking for her again
  // must add no second invitation but bring the meeting window forward.
  ASSERT_EQ(recording_.record().meetingInvitations.size(), 1u);
  EXPECT_EQ(recording_.record().meetingInvitations[0], std::make_pair(meeting, std::string("GraceHopper")));
  EXPECT_EQ(effectsOf("startDovaWithFriend:"),
            (std::vector<std::string>{"Noti_PTBringConfWindowFront", "in meeting"}))
      << "a contact already in the meeting brings the meeting to the front";
  EXPECT_EQ(effectsOf("startScreenShareWithFriend:"), std::vector<std::string>{"in meeting"})
      << "no share is started from a meeting";
  EXPECT_EQ(effectsOf("shareOnlyMeeting:"), std::vector<std::string>{"in meeting"});
  // During a meeting the command number is 8 instead of the 4 seen outside one, the command
  // carries the current meeting ID, and no group call follows, so no second meeting starts.
  EXPECT_EQ(effectsOf("hangout:"),
            (std::vector<std::string>{"command 8 mettingId:" + std::string(recording_.GetCurrentMeetingID()),
                                      "Noti_PTBringConfWindowFront", "in meeting"}));
}

TEST_F(MainWindowActionTest, AnEngineThatWantsANewerVersionFirstShowsTheUpgradeView) {
  room::test::LogCapture log;
  // The engine's answer to a contact call decides what happens next: 1 is a refusal that passes
  // without a window, while 8 brings up the update window. All four ways of starting a meeting
  // must read the answer alike.
  recording_.contactCallAnswer = 1;
  for (const char* action : {"hangout:", "shareOnlyMeeting:", "startDovaWithFriend:", "startScreenShareWithFriend:"}) {
    selectContact("Ada Lovelace");
    effectsOf(action);
  }
  EXPECT_FALSE(log.contains("[JPLoader showUpdateWindow]")) << "a refusal shows nothing";
  recording_.contactCallAnswer = 8;
  for (const char* action : {"hangout:", "shareOnlyMeeting:", "startDovaWithFriend:", "startScreenShareWithFriend:"}) {
    SCOPED_TRACE(action);
    // Searching from this position makes each action produce its own log entry; otherwise the
    // first action's entry would satisfy the other three.
    const int before = static_cast<int>(log.texts().size());
    selectContact("Ada Lovelace");
    effectsOf(action);
    EXPECT_GE(log.indexOf("[JPLoader showUpdateWindow]", before), 0);
  }
  // Neither answer may leave the room in a meeting, after any of the eight attempts.
  EXPECT_EQ(recording_.record().callStatus, 0u);
}

TEST_F(MainWindowActionTest, AFreeAccountIsOfferedTheUpgradeAndTheAccountLineFollowsUpdates) {
  main_->updateMyUserInfo();
  EXPECT_EQ(main_->avatarButton().infoText(), room::shell::localized("PT_AVATAR_PROFILE_TITLE_FREE", "Free Account"));
  EXPECT_EQ(main_->avatarMenu().itemWithAction("myProfile:")->title,
            room::shell::localized("SETTING_UPGRADETOPRO", "Upgrade to Pro"));
  EXPECT_TRUE(main_->scheduleButton().isEnabled()) << "the web service answers a signed-in room";
  // The marker text shows that the update really writes the title. Without it the old, correct
  // title would pass even if the notification did nothing.
  main_->avatarMenu().itemWithAction("myProfile:")->title = "stale";
  // The button forgets its line (as at its clean-up); the account's update gives it again.
  main_->avatarButton().cleanup();
  ASSERT_EQ(main_->avatarButton().infoText(), "");
  platform::NotificationCenter::defaultCenter().post(kNoti_My_Account_Updated);
  EXPECT_EQ(main_->avatarButton().infoText(), room::shell::localized("PT_AVATAR_PROFILE_TITLE_FREE", "Free Account"));
  EXPECT_EQ(main_->avatarMenu().itemWithAction("myProfile:")->title,
            room::shell::localized("SETTING_UPGRADETOPRO", "Upgrade to Pro"));
}

// Runs the same set-up as its base, but the account is already a paid one when the room signs in.
class PaidMainWindowActionTest : public MainWindowActionTest {
 protected:
  bool paidAccount() const override { return true; }
};

TEST_F(PaidMainWindowActionTest, APaidAccountShowsItsProfile) {
  main_->updateMyUserInfo();
  EXPECT_EQ(main_->avatarButton().infoText(), room::shell::localized("PT_AVATAR_PROFILE_TITLE_PRO", "Pro Account"));
  EXPECT_EQ(main_->avatarMenu().itemWithAction("myProfile:")->title,
            room::shell::localized("PT_MY_PROFILE_MENU_PROFILE", "My Profile"));
}

TEST_F(MainWindowActionTest, TheSignInKindSetsTheContactMenuAndTheSearchRow) {
  // Twice the field's left inset, standing for the space on both sides; it is measured before
  // initUI changes the row.
  const double margins = main_->searchField().frame().x() * 2;
  const struct {
    int32_t kind;
    bool addContact;
    bool viewProfile;
    // With no value the expectation falls back to the state set before the call. For kind 100 an
    // entry that was shown must stay shown, and a hidden one must stay hidden.
    std::optional<bool> removeFriend;  // nothing: left as it was
    const char* recommendKey;
    const char* recommendText;
  } cases[] = {
      {0, false, true, false, "MAIN_TELLOTHERS_FACEBOOK", "Tell Friends"},
      {2, true, false, true, "MAIN_TELLOTHERS_GOOGLE", "Tell Others"},
      {100, true, false, std::nullopt, "MAIN_TELLOTHERS_GOOGLE", "Tell Others"},
      {101, true, false, std::nullopt, "MAIN_TELLOTHERS_GOOGLE", "Tell Others"},
  };
  // Each kind runs from both starting states, all hidden and all shown. This tells an entry that
  // initUI sets from one it leaves alone, which a single start could not.
  for (const bool before : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", shown before " << before);
      recording_.loginTypeAnswer = c.kind;
      main_->addContactButton().setHidden(!before);
      main_->contactListMenu().itemWithAction("viewProfile:")->hidden = !before;
      main_->contactListMenu().itemWithAction("removeFriend:")->hidden = !before;
      main_->contactListMenu().itemWithAction("recommendToFriends:")->title = "stale";
      main_->initUI();
      EXPECT_EQ(main_->addContactButton().isHidden(), !c.addContact);
      EXPECT_EQ(main_->contactListMenu().itemWithAction("viewProfile:")->hidden, !c.viewProfile);
      // The table speaks of shown and the menu of hidden, hence the negation. For kind 101 with
      // before true, value_or gives true and the entry must not be hidden.
      EXPECT_EQ(main_->contactListMenu().itemWithAction("removeFriend:")->hidden, !c.removeFriend.value_or(before));
      EXPECT_EQ(main_->contactListMenu().itemWithAction("recommendToFriends:")->title,
                room::shell::localized(c.recommendKey, c.recommendText));
      EXPECT_FALSE(main_->avatarMenu().itemWithAction("myProfile:")->hidden);
      EXPECT_TRUE(main_->avatarMenu().itemWithAction("sendFeedback:")->hidden);
      const appkit::Rect field = main_->searchField().frame();
      // The search field shares its row with the add button, so its width follows the button: it
      // ends at or before the button when that is shown, and otherwise fills the column less both
      // margins.
      if (c.addContact) {
        EXPECT_LE(field.x() + field.width(), main_->addContactButton().frame().x()) << "the field ends at the button";
      } else {
        EXPECT_EQ(field.width(), JPMainWindowController::kContactColumnWidth - margins)
            << "without the button the field spans the column";
      }
    }
  }
}

}  // namespace
