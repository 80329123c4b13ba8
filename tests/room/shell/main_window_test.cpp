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
#include "room/telephony/incoming_call_controller.h"
#include "support/fake_shell_host.h"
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

void postObject(const char* name, const platform::Value& value) {
  platform::NotificationCenter::defaultCenter().post(name, nullptr, {{"param", value}});
}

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
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::UserDefaults::setStandardPath(folder_.path("defaults.json"));
    main_ = std::make_unique<JPMainWindowController>(host_, desktop_, nullptr);
    main_->resetDataSource();
  }
  void TearDown() override {
    main_.reset();
    ManualTimeTest::TearDown();
  }

  // Adds a buddy the way the engine reports one and keeps the engine's item alive.
  void addBuddy(const engine::sim::ScenarioContact& c) {
    buddies_.push_back(std::make_unique<engine::sim::SimBuddyItem>(c));
    postObject(kNoti_Buddy_Add, platform::Value::object(JPPTBuddyItemAdapter::initWithBuddyItem(buddies_.back().get())));
  }
  void presenceOf(size_t index) {
    postObject(kNoti_Buddy_Presence,
               platform::Value::object(JPPTBuddyItemAdapter::initWithBuddyItem(buddies_[index].get())));
  }
  std::vector<std::string> listedNames() const {
    std::vector<std::string> names;
    for (const auto& c : main_->friendsForList()) names.push_back(c->friendName);
    return names;
  }

  room::test::TempFolder folder_{"main-window"};
  room::test::FakeShellHost host_;
  room::test::RecordingDesktopWorkspace desktop_{folder_.root()};
  std::vector<std::unique_ptr<engine::sim::SimBuddyItem>> buddies_;
  std::unique_ptr<JPMainWindowController> main_;
};

TEST_F(MainWindowTest, ContactsAreSortedByUnreadThenNameAndTheSearchMatchesAnyPartIgnoringCase) {
  addBuddy(contact("Zoe", "Quinn"));
  addBuddy(contact("adam", "Price"));
  addBuddy(contact("Maya", "Lund"));
  addBuddy(contact("Maya", "Lund"));  // the same JID again: ignored
  ASSERT_EQ(main_->friends().size(), 3u);
  main_->updateFriendsForList();
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"Maya Lund", "Zoe Quinn", "adam Price"}));

  main_->updateFriend(main_->friendWithJId("ZOE.QUINN@xmpp.example.com"), 2);
  main_->updateFriend(main_->friendWithFriendId("maya.lund@XMPP.example.com"), 3);
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"Maya Lund", "Zoe Quinn", "adam Price"}));
  EXPECT_EQ(main_->dockBadgeNumber(), 5);
  main_->updateFriend(main_->friendWithFriendId("maya.lund@xmpp.example.com"), 0);
  main_->updateFriend(main_->friendWithFriendId("zoe.quinn@xmpp.example.com"), 0);
  EXPECT_EQ(main_->dockBadgeNumber(), 0);
  main_->updateFriend(nullptr, 4);
  EXPECT_EQ(main_->dockBadgeNumber(), 0);

  main_->searchField().setText("  PRI ");
  main_->searchFriend();
  EXPECT_EQ(listedNames(), std::vector<std::string>{"adam Price"});
  EXPECT_EQ(main_->friendNameWithFriendId("nobody@xmpp.example.com"), "");
}

TEST_F(MainWindowTest, AtMostFiveHundredContactsAreListed) {
  for (int i = 0; i < 600; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", i);
    addBuddy(contact("Guest", number));
  }
  main_->searchField().setText("guest");
  main_->searchFriend();
  ASSERT_EQ(main_->friendsForList().size(), JPMainWindowController::kMaxDisplayUserCount);
  EXPECT_EQ(main_->friendsForList().front()->friendName, "Guest 000");
  EXPECT_EQ(main_->friendsForList().back()->friendName, "Guest 499");
}

TEST_F(MainWindowTest, PresenceChangesAreBatchedOnTheRefreshTimer) {
  // A new main window has not rebuilt its list yet.
  main_ = std::make_unique<JPMainWindowController>(host_, desktop_, nullptr);
  for (int i = 0; i < 3; ++i) buddies_.push_back(std::make_unique<engine::sim::SimBuddyItem>(contact("P", std::to_string(i))));
  for (int i = 0; i < JPMainWindowController::kMaxUserPresenceChangeCount; ++i) presenceOf(i % 3);
  EXPECT_EQ(main_->listRebuildCount(), 0) << "twenty changes wait";
  presenceOf(0);
  EXPECT_EQ(main_->listRebuildCount(), 1) << "the twenty-first rebuilds at once before any rebuild";
  EXPECT_EQ(main_->buddyPresenceChangedCount(), 0);

  // After a rebuild, changes wait for the timer and at least one second after that rebuild.
  main_->resetDataSource();
  const int rebuilt = main_->listRebuildCount();
  presenceOf(1);
  advance(900ms);
  EXPECT_EQ(main_->listRebuildCount(), rebuilt);
  EXPECT_EQ(main_->buddyPresenceChangedCount(), 1);
  advance(300ms);
  EXPECT_EQ(main_->listRebuildCount(), rebuilt + 1);
  EXPECT_EQ(main_->buddyPresenceChangedCount(), 0);
  advance(3s);
  EXPECT_EQ(main_->listRebuildCount(), rebuilt + 1) << "no change, no rebuild";

  main_->cleanUp();
  EXPECT_FALSE(main_->refreshTimerRunning());
  presenceOf(2);
  EXPECT_EQ(main_->buddyPresenceChangedCount(), 0) << "a cleaned-up window observes nothing";
}

TEST_F(MainWindowTest, InvitationsGoThroughItsManagerAndTheCallStatusReachesTheMeetingList) {
  const auto first = invitation("ada@example", "Ada", 111222333);
  postObject(kNoti_IMCmd_Invitation, platform::Value::object(first));
  postObject(kNoti_IMCmd_Invitation, platform::Value::object(invitation("ada@example", "Ada", 111222333)));
  platform::NotificationCenter::defaultCenter().post(kNoti_IMCmd_Invitation);
  ASSERT_EQ(host_.invitations.size(), 2u) << "both invitations from the same contact go on; an empty one is dropped";
  EXPECT_EQ(host_.invitations[0], first);
  postObject(kNoti_IMCmd_CallCancelled, platform::Value::object(first));
  ASSERT_EQ(host_.cancellations.size(), 1u);
  EXPECT_EQ(host_.cancellations[0]->meetingNumber(), 111222333);

  main_->callStatusChanged(2);
  main_->callStatusChanged(0);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"meetingList callStatus 2", "meetingList callStatus 0"}));

  host_.calls.clear();
  main_->cleanUp();
  EXPECT_EQ(host_.calls, std::vector<std::string>{"stopRinging"}) << "the manager's clean-up stops a ring tone";
  postObject(kNoti_IMCmd_Invitation, platform::Value::object(first));
  EXPECT_EQ(host_.invitations.size(), 2u);
}

TEST_F(MainWindowTest, ItStaysOffScreenAndItsNavigatorReachesItsPages) {
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1280, 800)});
  main_->showWindow();
  EXPECT_FALSE(main_->isWindowLoaded()) << "showing only logs";
  appkit::Window* window = main_->window();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(JPMainWindowController::frameOnMainScreen({960, 620}), appkit::Rect::make(300, 180, 960, 620));

  main_->navigateToMeetingList();
  EXPECT_EQ(main_->selectedTabIndex(), 2);
  EXPECT_TRUE(main_->isMeetingListHeadVisible());
  EXPECT_EQ(host_.calls.back(), "meetingList selected");
  main_->navigateToMeeting();
  EXPECT_EQ(main_->selectedTabIndex(), 0);
  EXPECT_FALSE(main_->isMeetingListHeadVisible());

  main_->editMeetingItem(123);
  ASSERT_NE(main_->scheduleWindowController(), nullptr) << "editing opens the schedule window it owns";
}

// ---- In the room ----

class RoomMainWindowTest : public room::test::AdapterTest {
 protected:
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    engine::sim::ScenarioContact ada = contact("Ada", "Lovelace");
    ada.favorite = true;
    engine::sim::ScenarioContact grace = contact("Grace", "Hopper");
    grace.favorite = true;
    s.contacts = {ada, grace, contact("Alan", "Turing")};
    // Scripted messaging: a contact's invitation and its cancellation, the room's own invitation from
    // another of its sessions, and a later invitation after the room has signed out.
    engine::sim::ScenarioEvent invite;
    invite.type = "invitation";
    invite.from = ada.jid;
    invite.fromName = "Ada Lovelace";
    invite.meetingNumber = 111222333;
    invite.atMs = 1000;
    engine::sim::ScenarioEvent own = invite;
    own.from = s.userId + "@xmpp.example.com";
    own.fromName = "Aurora";
    own.meetingNumber = 444555666;
    own.atMs = 2000;
    engine::sim::ScenarioEvent cancel = invite;
    cancel.type = "contactCallCancelled";
    cancel.atMs = 3000;
    engine::sim::ScenarioEvent later = invite;
    later.meetingNumber = 777888999;
    later.atMs = 5000;
    s.events = {invite, own, cancel, later};
    return s;
  }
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
  const std::string callId = calls().displayingCalls()[0]->getCallID();
  EXPECT_NE(calls().invitaionItem(callId), nullptr);
  advance(1s);
  EXPECT_EQ(calls().displayingCalls().size(), 1u) << "the room's own invitation is not a call to it";
  advance(1s);
  EXPECT_EQ(calls().invitaionItem(callId), nullptr) << "the cancellation closes it";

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
  ASSERT_EQ(main->friends().size(), 2u) << "a room signed in with its own account lists its favourites";
  EXPECT_EQ(main->currentUser().friendId, recording_.scenario().userId + "@xmpp.example.com")
      << "the account's own buddy, for telling its own invitations apart";

  JPLoader::sharedInstance()->favoriteHelper()->removeFavoriteUser("GraceHopper");
  advance(200ms);
  ASSERT_EQ(main->friends().size(), 1u) << "the engine's refreshed list reaches the main window";
  EXPECT_EQ(main->friends()[0]->friendName, "Ada Lovelace");
}

TEST_F(RoomMainWindowTest, TheQuitFlowDropsTheMainWindowAndCleansUpTheToasts) {
  signIn();
  ASSERT_NE(shell().mainWindowController(), nullptr);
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
  for (const appkit::Rect& display : {appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(0, 0, 1280, 800),
                                      appkit::Rect::make(0, 0, 800, 600)}) {
    appkit::Screen::setScreenFrames({display});
    // A fresh main window for the display, as at sign-in.
    JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
    advance(200ms);
    signIn();
    main = shell().mainWindowController();
    ASSERT_NE(main, nullptr);
    appkit::Window& window = *main->window();
    EXPECT_EQ(window.frame().intersection(display), window.frame()) << "the window fits the main screen";
    JPPTSinkEventHandler::notify(kNoti_FB_RosterReady, 0, 0);
    main->userNameText().setText("Aurora Conference Room of the Facilities and Operations Department, Building 7");
    appkit::Canvas canvas(window.frame().size);
    window.contentView().drawHierarchy(canvas);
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
    EXPECT_GE(texts.size(), 6u);
    if (const char* folder = std::getenv("ROOM_SHELL_SCREENS")) {
      std::ofstream(std::string(folder) + "/main-window-" + std::to_string(static_cast<int>(display.width())) + ".png",
                    std::ios::binary)
          << window.render().pngData();
    }
  }
}

}  // namespace
