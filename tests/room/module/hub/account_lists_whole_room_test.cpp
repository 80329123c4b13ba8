// What the meeting service's account brings with it, in the whole room: the real hub on the simulated
// engine with the host's meeting window and the shell's main window, a verified controller on
// loopback, on the manual clock. An account without messaging hands the room no messenger at all; an
// account's past meetings reach the room's meeting history with the people who were in them; and the
// service changing the account's favourites by itself refreshes the main window's favourites.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_messenger.h"
#include "room/core/adapters/history_item_adapter.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/objects/history_participant_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/module/loader.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/main_window_controller.h"
#include "room/shell/meeting_list_helper.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

// Dana, Eli and Fay are the account's contacts.
engine::sim::Scenario threeContacts() {
  engine::sim::Scenario s;
  s.autoLogin = true;
  s.roomName = "Aurora Conference Room";
  s.roomShortName = "Aurora";
  s.contacts = {scenarioContact("dana", "Dana", "Whitfield"), scenarioContact("eli", "Eli", "Danvers"),
                scenarioContact("fay", "Fay", "Moss")};
  return s;
}

class AccountListsFixture : public ControllerInRoomFixture {
 protected:
  // The messenger's adapter outlives the room in this process: what this room watched must not carry
  // into the next test's room.
  void TearDown() override {
    if (JMMessengerAdapter* m = JPPTAppInterfaceAdapter::sharedMessengerAdapter()) m->cleanup();
    ControllerInRoomFixture::TearDown();
  }
  JPMainWindowController* mainWindow() {
    JPLoginWindowController* shell = JPLoader::sharedInstance()->loginController();
    return shell ? shell->mainWindowController() : nullptr;
  }
};

// ---- An account without messaging ----

// The engine hands such an account's room no messenger: the room's sign-in registers no messaging sink
// (an error in the log), a controller's subscribe-only presence request replaces the watched list and
// asks nothing further (no subscription, no retry), the room's own presence reads as online, and the
// controller's searches are still answered. The service's expiry notice has no messenger to come from.
class NoMessengerTest : public AccountListsFixture {};

TEST_F(NoMessengerTest, TheRoomRegistersNoSinkAndAsksNoMessengerButStillAnswersItsControllers) {
  engine::sim::Scenario s = threeContacts();
  s.messenger.available = false;
  auto expiry = scriptedEvent(20000, "presenceExpiry");
  expiry.jids = {contactJid("dana")};
  s.events = {expiry};
  featureChange_ = [](pb::ControllerFeatureListInfo& f) {
    f.set_dynamicimcontactupdatemode(true);
    f.set_supportsbatchimcontactupdate(false);
  };
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
  auto touch = connectController();
  ASSERT_TRUE(touch);
  advance(3s);

  const std::string noMessenger = "[CMXPTUI::SetIMMsgSink] Error! fail to get Dova Messenger API";
  const auto records = log_.records();
  const auto sinkError = std::find_if(records.begin(), records.end(),
                                      [&](const auto& r) { return r.text.find(noMessenger) != std::string::npos; });
  ASSERT_NE(sinkError, records.end()) << "the sign-in registered a messaging sink";
  EXPECT_EQ(sinkError->severity, logging::LOG_ERROR);

  JMMessengerAdapter* messenger = JPPTAppInterfaceAdapter::sharedMessengerAdapter();
  ASSERT_NE(messenger, nullptr);
  EXPECT_EQ(messenger->getMyPresence(), 3) << "without a messenger the room's own presence reads as online";
  EXPECT_FALSE(messenger->getMyself());

  EXPECT_TRUE(askRoom(PtEvent::PT_JM_IM_DYNAMIC_CONTACT_LIST, [](PtEvent& r) {
                auto* b = r.mutable_dynamicimlist();
                b->set_searchfilter("dan");
                b->set_startindex(0);
                b->set_contactcount(5);
                b->set_subscribeonly(true);
              }).has_value());
  // Long enough for the three retries a refused subscription would bring (1 s, 2 s, 3 s).
  advance(8s);
  EXPECT_TRUE(log_.contains("bSubscribe = 1")) << "the presence request never reached the messenger's adapter";
  // Without a messenger the room has no contacts of its own to match: the watched list is replaced by
  // the request's empty one all the same.
  EXPECT_TRUE(log_.contains("shouldGetPresenceForV2:] jids = () bSubscribe = 1"));
  EXPECT_TRUE(messenger->arrContactSubscribed().empty());
  EXPECT_FALSE(log_.contains("-[JMMessengerAdapter subBuddyTempPresence_v2:] error = ")) << "the messenger was asked";
  EXPECT_TRUE(engine_.messenger().tempSubscriptions().empty());
  EXPECT_EQ(messenger->failTimes(), 0) << "no failure is counted";

  // A search that wants an answer gets one; the expiry notice reaches nothing.
  EXPECT_TRUE(askRoom(PtEvent::PT_JM_IM_DYNAMIC_CONTACT_LIST, [](PtEvent& r) {
                auto* b = r.mutable_dynamicimlist();
                b->set_searchfilter("fay");
                b->set_startindex(0);
                b->set_contactcount(5);
              }).has_value());
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("scripted event presenceExpiry"); }, 30s));
  advance(2s);
  EXPECT_FALSE(log_.contains("Indicate_TPV2_WillExpirePresence"));
  EXPECT_TRUE(hub().isRoomLoggedOn());
}

// ---- The account's past meetings ----

// The account's history lists a past meeting with its people once the room is signed in: the room's
// meeting-list helper logs each of them (name and kind of account) as the history's item adapter
// reads them, and the adapter hands over every field of the engine's record, none for an empty one.
class MeetingHistoryParticipantsTest : public AccountListsFixture {};

TEST_F(MeetingHistoryParticipantsTest, ThePastMeetingsPeopleReachTheRoomThroughTheHistorysItems) {
  engine::sim::Scenario s = threeContacts();
  engine::sim::ScenarioHistoryMeeting review;
  review.number = 81200000001;
  review.topic = "Quarterly review";
  review.startsInMinutes = -120;
  review.durationMinutes = 45;
  engine::sim::ScenarioHistoryParticipant dana;
  dana.displayName = "Dana Whitfield";
  dana.avatarPath = "/avatars/dana.png";
  dana.snsId = "dana@example.com";
  dana.snsType = 5;
  dana.deviceId = "DANA-LAPTOP";
  review.participants = {dana, engine::sim::ScenarioHistoryParticipant{}};
  s.history = {review};
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("[JPMeetingListHelper onListHistory] participant = "); }, 30s))
      << "the room never heard of the past meeting's people";
  EXPECT_TRUE(log_.inOrder({"JPPTSinkScheduleEventWrapper::sinkEventListHistory", "[JPMeetingListHelper onListHistory]",
                            "[JPMeetingListHelper getMeetingHistoryArray], count = 1",
                            "[JPMeetingListHelper onListHistory] meeting = 81200000001, topic = Quarterly review, "
                            "participants = 2",
                            "[JPMeetingListHelper onListHistory] participant = Dana Whitfield, snsType = 5",
                            "[JPMeetingListHelper onListHistory] participant = , snsType = 102"}));

  JPMeetingListHelper* list = JPLoader::sharedInstance()->meetingListController();
  ASSERT_NE(list, nullptr);
  const auto items = list->getMeetingHistoryArray();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->getDurationInMinutes(), 45u);
  const auto first = items[0]->getParticipantAtIndex(0);
  const auto second = items[0]->getParticipantAtIndex(1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->displayName, "Dana Whitfield");
  EXPECT_EQ(first->avatarPath, "/avatars/dana.png");
  EXPECT_EQ(first->snsID, "dana@example.com");
  EXPECT_EQ(first->deviceID, "DANA-LAPTOP");
  EXPECT_EQ(first->snsType, 5);
  EXPECT_FALSE(second->displayName || second->avatarPath || second->snsID || second->deviceID);
  EXPECT_FALSE(items[0]->getParticipantAtIndex(2)) << "no third person";
}

// ---- The service's own change of the favourites ----

// The service adds Eli to the account's favourites (named by user id), then removes Dana (named by
// messaging id), then is asked to add somebody the directory does not know. Each change the service
// makes reaches the room as the engine's report that the favourite list changed: the main window
// resets its contacts, reading the favourites again with the new count, shows its contact list and
// updates its tabs; the messenger's favourites mark follows. The unknown contact changes nothing.
class FavouritesChangeTest : public AccountListsFixture {};

TEST_F(FavouritesChangeTest, TheServicesFavouriteChangesRefreshTheMainWindowsFavourites) {
  engine::sim::Scenario s = threeContacts();
  s.contacts[0].favorite = true;
  auto add = scriptedEvent(20000, "favoritesChange");
  add.contactAction = "add";
  add.from = "u-eli";
  auto remove = scriptedEvent(30000, "favoritesChange");
  remove.contactAction = "remove";
  remove.from = contactJid("dana");
  auto unknown = scriptedEvent(40000, "favoritesChange");
  unknown.contactAction = "add";
  unknown.from = "u-nobody";
  s.events = {add, remove, unknown};
  auto touch = startWithController(std::move(s));
  ASSERT_TRUE(touch);
  JPMainWindowController* main = mainWindow();
  ASSERT_NE(main, nullptr);
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& f : main->friends()) out.push_back(f->friendName);
    std::sort(out.begin(), out.end());
    return out;
  };
  ASSERT_TRUE(advanceUntil([&] { return names() == std::vector<std::string>{"Dana Whitfield"}; }, 15s));

  struct Step {
    const char* what;
    const char* count;  // the favourites read again
    std::vector<std::string> listed;
  };
  const Step steps[] = {
      {"Eli added", "[JMFavoriteHelper getDovaFavorites] count = 2", {"Dana Whitfield", "Eli Danvers"}},
      {"Dana removed", "[JMFavoriteHelper getDovaFavorites] count = 1", {"Eli Danvers"}}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].what);
    log_.clear();
    ASSERT_TRUE(advanceUntil([&] { return log_.contains("scripted event favoritesChange"); }, 30s));
    ASSERT_TRUE(advanceUntil([&] { return log_.contains("[JPMainWindowController showContactTabViewList]"); }, 2s));
    EXPECT_TRUE(log_.inOrder({"JMPTSinkFavoriteEventWrapper::sinkFavoriteEvent, event = 2, result = 0",
                              "[JPMainWindowController resetDataSource]", steps[i].count,
                              "[JPMainWindowController showContactTabViewList]"}));
    EXPECT_EQ(names(), steps[i].listed);
  }
  EXPECT_TRUE(engine_.messenger().IsFavoriteBuddy(contactJid("eli")));
  EXPECT_FALSE(engine_.messenger().IsFavoriteBuddy(contactJid("dana")));

  log_.clear();
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("scripted event favoritesChange"); }, 30s));
  advance(1s);
  EXPECT_TRUE(log_.contains("[SimEngine] the favourites are not changed"));
  EXPECT_FALSE(log_.contains("sinkFavoriteEvent"));
  EXPECT_EQ(names(), (std::vector<std::string>{"Eli Danvers"}));
}

}  // namespace
}  // namespace room::test
