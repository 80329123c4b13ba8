// The real host on the demo room while its messenger signs in and the meeting service changes the
// account's contact groups by itself: the service's sign-in steps reach the room's main window, and
// each group change the room's messenger sink, which reads the whole contact list again; a contact's
// presence change and its typing reach the room's application; so do the service's own changes of the
// account's contacts (which the messenger's own list follows) and another user's request to see the
// room's presence.
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>

#include <string>

#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

class HostMessengerServiceTest : public room::test::DemoRoomFixture {};

TEST_F(HostMessengerServiceTest, TheMessengersSignInStepsAndTheServicesGroupChangesReachTheRoom) {
  struct Change {
    const char* at;
    const char* action;
    const char* group;
    const char* name;
    const char* jid;
    const char* heard;  // the room's messenger sink
  };
  const Change changes[] = {
      {"00:08", "add", "project-aurora", "Project Aurora", "dana@xmpp.example.com", "Indicate_BuddyGroupAdded"},
      {"00:09", "rename", "project-aurora", "Aurora launch", "", "Indicate_BuddyGroupInfoUpdated"},
      {"00:10", "addMembers", "Aurora launch", "", "ravi@xmpp.example.com", "Indicate_BuddyGroupMembersAdded"},
      {"00:11", "removeMembers", "project-aurora", "", "dana@xmpp.example.com", "Indicate_BuddyGroupMembersRemoved"},
      {"00:12", "remove", "project-aurora", "", "", "Indicate_BuddyGroupsRemoved"},
  };
  const std::string scenario = demoScenarioWith([&](Json::Value& root) {
    root["calendar"] = Json::Value(Json::arrayValue);
    root["events"] = Json::Value(Json::arrayValue);
    Json::Value away;
    away["at"] = "00:07";
    away["type"] = "presence";
    away["from"] = "dana@xmpp.example.com";
    away["presence"] = 0;
    root["events"].append(away);
    Json::Value typing;
    typing["at"] = "00:07";
    typing["type"] = "contactTyping";
    typing["from"] = "ravi@xmpp.example.com";
    root["events"].append(typing);
    for (const Change& c : changes) {
      Json::Value e;
      e["at"] = c.at;
      e["type"] = "contactGroupChange";
      e["action"] = c.action;
      e["group"] = c.group;
      if (*c.name) e["name"] = c.name;
      if (*c.jid) e["jids"].append(c.jid);
      root["events"].append(e);
    }
  });
  pid_t pid = start({"--scenario", scenario, "--run-seconds", "60"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("JMIMMessageSink::Indicate_BuddyGroupsRemoved refresh whole buddy list", 40s)) << log();
  // The service logs its connection on its own thread, so only what it causes is ordered after it:
  // the steps reach the main window in their order on the main queue, before the sign-in's result.
  EXPECT_TRUE(inOrder({"[SimEngine] messenger connected as ", "[JMRoomPTLoginUtilsHelper onLogInIMNotification:]"}))
      << log();
  EXPECT_TRUE(inOrder({"[JPMainWindowController updateContactTabViewLoading:], Connecting...",
                       "[JPMainWindowController updateContactTabViewLoading:], Checking the account...",
                       "[JPMainWindowController updateContactTabViewLoading:], Setting up the connection...",
                       // The chat sign-in's result reaches the room's sign-in helpers.
                       "[JMRoomPTLoginUtilsHelper onLogInIMNotification:], result = 0",
                       // A contact going offline reaches the room's application as well as its messenger.
                       "JPPTSinkIMEventWrapper::onIMPresenceChanged(), content = "}))
      << log();
  // A contact typing to the room reaches its main window.
  EXPECT_TRUE(inOrder({"[SimEngine] messenger connected as ", "[JPMainWindowController Noti_IM_InputStateChange]"}))
      << log();
  std::vector<std::string> heard;
  for (const Change& c : changes) {
    heard.push_back(std::string("JMIMMessageSink::") + c.heard + " refresh whole buddy list");
    heard.push_back("[JMIMMsgSinkWrapper onBuddyListUpdated]");
  }
  EXPECT_TRUE(inOrder(heard)) << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

TEST_F(HostMessengerServiceTest, TheServicesOwnContactChangesAndAPresenceRequestReachTheRoomsMainWindow) {
  const std::string scenario = demoScenarioWith([&](Json::Value& root) {
    root["calendar"] = Json::Value(Json::arrayValue);
    root["events"] = Json::Value(Json::arrayValue);
    const auto event = [&](const char* at, const char* type, const char* action, const char* from, const char* name,
                           const char* picURL) {
      Json::Value e;
      e["at"] = at;
      e["type"] = type;
      if (*action) e["action"] = action;
      e["from"] = from;
      if (*name) e[std::string(type) == "subscriptionRequest" ? "fromName" : "name"] = name;
      if (*picURL) e["picURL"] = picURL;
      root["events"].append(e);
    };
    event("00:08", "contactChange", "add", "nina@xmpp.example.com", "Nina Park", "");
    // The main window keeps only the contacts it was told of (it loads the favourites when shown).
    event("00:09", "contactChange", "rename", "nina@xmpp.example.com", "Nina Park-Lowe", "");
    event("00:10", "contactChange", "update", "nina@xmpp.example.com", "Nina Lowe", "");
    event("00:11", "contactChange", "picture", "nina@xmpp.example.com", "", "https://pictures.example.com/nina.png");
    event("00:12", "contactChange", "remove", "nina@xmpp.example.com", "", "");
    event("00:13", "subscriptionRequest", "", "lee@xmpp.example.com", "Lee Ortega", "");
    // The person declines it at the host's contact window: the request goes away.
    Json::Value removed;
    removed["at"] = "00:14";
    removed["type"] = "hostNotice";
    removed["notice"] = "friendRequestRemoved";
    removed["text"] = "lee@xmpp.example.com";
    root["events"].append(removed);
  });
  pid_t pid = start({"--scenario", scenario, "--run-seconds", "60"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JPMainWindowController onFriendRequestRemoved:], JID = lee@xmpp.example.com", 40s))
      << log();
  EXPECT_TRUE(inOrder({"[SimEngine] messenger connected as ",
                       "[JPMainWindowController addNewFriend:], nina@xmpp.example.com, contacts = ",
                       "[JPMainWindowController renameFriend:], nina@xmpp.example.com is Nina Park-Lowe",
                       "PT_IM_ON_BUDDY_UPDATED",
                       "[JPMainWindowController updateFriend:], nina@xmpp.example.com is Nina Lowe",
                       "[JPMainWindowController onBuddyPic:], nina@xmpp.example.com, picture = "
                       "https://pictures.example.com/nina.png",
                       "[JPMainWindowController removeFriend:], nina@xmpp.example.com, contacts = ",
                       "[JPMainWindowController onSubscriptionRequest:], jid = lee@xmpp.example.com, name = Lee Ortega",
                       "[JPMainWindowController Noti_IM_SubscriptionUpdate]",
                       "[JPMainWindowController onFriendRequestRemoved:], JID = lee@xmpp.example.com"}))
      << log();
  // The messenger's own list follows: the added contact reaches its sink, which reads the whole list
  // again; the updated one is sent to controllers afresh; the removed one is gone from it.
  EXPECT_TRUE(
      inOrder({"[SimEngine] messenger connected as ", "JMIMMessageSink::Indicate_BuddyAdded refresh whole buddy list",
               "[JMIMMessageSink Indicate_BuddyInfoUpdatedWithJID]",
               "[JMIMMessageSink Indicate_BuddyInfoUpdatedWithJID]", "On_RemoveBuddy"}))
      << log() << "the update and the new picture each reach the messenger's list";
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

}  // namespace
