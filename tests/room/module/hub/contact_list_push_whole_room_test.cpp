// The contact list a paired controller gets when the messenger's contacts change, in the whole room: the
// real hub on the simulated engine with the host's meeting window, on the manual clock, and a touch
// controller on loopback. The service adds a contact group by itself (a contactGroupChange event). A
// controller that does not ask for contacts itself is sent the whole list again: the groups first,
// then each group's contacts in parts, then the end marker; one that asks for contacts itself is not
// sent the list.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "jovobox_control.pb.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/module/whole_room_fixture.h"
#include "tests/support/controller_test_client.h"

namespace room::test::contact_list_push {
namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;

struct PushCase {
  const char* name;
  bool asksForContacts;  // the controller's initiative contact mode
  bool wholeList;        // the whole list is pushed
};
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class ContactListPushTest : public WholeRoomFixture, public ::testing::WithParamInterface<PushCase> {
 protected:
  std::unique_ptr<ControllerTestClient> pair(bool asksForContacts) {
    JMRemoteListener* listener = hub().remoteControlHelper()->jpListener();
    if (!listener || !listener->isListening()) return nullptr;
    auto client = std::make_unique<ControllerTestClient>();
    if (!client->connect(listener->listeningPort()) || !client->sendVerify(engine_.scenario().roomToken, 1)) {
      return nullptr;
    }
    auto features = ControllerTestClient::fullFeatureList();
    features.set_dynamicimcontactupdatemode(asksForContacts);
    if (!client->sendInitConnect(features)) return nullptr;
    return client;
  }
};

TEST_P(ContactListPushTest, AGroupAddedByTheServiceReachesTheController) {
  const PushCase& c = GetParam();
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [{"at": "00:30", "type": "contactGroupChange",
      "action": "add", "group": "project-aurora", "name": "Project Aurora"}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.messenger.generatedGroups = 3;
  s.messenger.generatedContacts = 150;
  s.events = parsed.events;
  engine_.loadScenario(std::move(s));
  const auto loadedAt = platform::clock().wallNow();
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 10s));
  auto controller = pair(c.asksForContacts);
  ASSERT_NE(controller, nullptr);
  while (platform::clock().wallNow() < loadedAt + 28s) advance(100ms);
  while (controller->tryReceive()) {
  }

  // What the controller hears of the contacts from the change on, in order.
  std::vector<std::string> heard;
  bool groupListed = false;
  size_t contactParts = 0;
  for (int step = 0; step < 150; ++step) {
    advance(100ms);
    while (auto envelope = controller->tryReceive()) {
      if (!envelope->has_ptnotification()) continue;
      const auto& n = envelope->ptnotification();
      if (n.eventtype() == pb::PTRequestProto::PT_JM_IM_GROUP_LIST_UPDATE) {
        const auto& g = n.groupupdate();
        if (g.listended()) {
          heard.push_back("end");
        } else {
          heard.push_back(g.isfirst() ? "groups first" : "groups");
          for (const auto& group : g.grouplist().groups())
            groupListed = groupListed || group.groupname() == "Project Aurora";
        }
      } else if (n.eventtype() == pb::PTRequestProto::PT_JM_IM_CONTACT_LIST_UPDATE) {
        if (heard.empty() || heard.back() != "contacts") heard.push_back("contacts");
        ++contactParts;
      }
    }
  }
  if (!c.wholeList) {
    EXPECT_TRUE(heard.empty()) << heard.size() << " parts, first " << heard.front();
    return;
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"groups first", "contacts", "end"}));
  EXPECT_TRUE(groupListed) << "the new group is in the group list";
  EXPECT_GT(contactParts, 3u) << "each group's contacts, the larger ones in several parts";
}

INSTANTIATE_TEST_SUITE_P(Controllers, ContactListPushTest,
                         ::testing::Values(PushCase{"ListedByTheRoom", false, true},
                                           PushCase{"AskingForContactsItself", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Contacts' presence changing while a controller is paired: a controller that takes batches hears the
// changes made within one batch interval (5 s) in one update, each contact once, the last presence
// counting; another hears each change as it comes.
struct BatchCase {
  const char* name;
  bool batches;
  std::vector<size_t> updateSizes;  // the contacts of each update the controller hears
};
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class BatchedContactUpdatesTest : public WholeRoomFixture, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchedContactUpdatesTest, PresenceChangesReachTheControllerAsItTakesThem) {
  const BatchCase& c = GetParam();
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      {"at": "00:30", "type": "presence", "from": "contact-1@xmpp.example.com", "presence": 1},
      {"at": "00:30", "type": "presence", "from": "contact-2@xmpp.example.com", "presence": 2},
      {"at": "00:30", "type": "presence", "from": "contact-1@xmpp.example.com", "presence": 4}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.messenger.generatedGroups = 2;
  s.messenger.generatedContacts = 10;
  s.events = parsed.events;
  engine_.loadScenario(std::move(s));
  const auto loadedAt = platform::clock().wallNow();
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 10s));
  JMRemoteListener* listener = hub().remoteControlHelper()->jpListener();
  ASSERT_TRUE(listener && listener->isListening());
  ControllerTestClient controller;
  ASSERT_TRUE(controller.connect(listener->listeningPort()));
  ASSERT_TRUE(controller.sendVerify(engine_.scenario().roomToken, 1));
  auto features = ControllerTestClient::fullFeatureList();
  features.set_supportsbatchimcontactupdate(c.batches);
  ASSERT_TRUE(controller.sendInitConnect(features));
  while (platform::clock().wallNow() < loadedAt + 29s) advance(100ms);
  while (controller.tryReceive()) {
  }

  std::vector<size_t> sizes;
  std::optional<int32_t> contact1Presence;
  for (int step = 0; step < 120; ++step) {
    advance(100ms);
    while (auto envelope = controller.tryReceive()) {
      if (!envelope->has_ptnotification()) continue;
      const auto& n = envelope->ptnotification();
      if (n.eventtype() != pb::PTRequestProto::PT_JM_IM_CONTACT_UPDATE) continue;
      // One contact comes alone, several as a list.
      const auto& update = n.contactupdate();
      std::vector<pb::PTIMContactItem> items(update.contactlist().contactitem().begin(),
                                             update.contactlist().contactitem().end());
      if (update.has_contactitem()) items.push_back(update.contactitem());
      sizes.push_back(items.size());
      for (const auto& item : items) {
        if (item.jid() == "contact-1@xmpp.example.com") contact1Presence = item.presence();
      }
    }
  }
  EXPECT_EQ(sizes, c.updateSizes);
  EXPECT_EQ(contact1Presence, 4) << "the last presence counts";
}

INSTANTIATE_TEST_SUITE_P(Controllers, BatchedContactUpdatesTest,
                         ::testing::Values(BatchCase{"TakingBatches", true, {2}},
                                           BatchCase{"OneByOne", false, {1, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A contact's presence as the service reports it and as a paired controller hears it: a presence or
// status the room does not know is heard as offline or as no status; a contact online only on its
// phone while the service calls it offline is heard online, on its phone; one online on a device the
// service does not name is heard online on a desktop. The status of the contact's account passes as
// the service gives it.
struct PresenceCase {
  const char* name;
  const char* device;  // the kind of device the service names for the contact: desktop, mobile or none
  int32_t presence;  // what the service reports
  int32_t presenceStatus;
  int32_t heardPresence;  // what the controller hears
  int32_t heardStatus;
  bool heardMobile;
  bool heardDesktop;
  int32_t accountStatus = 0;  // the service's, heard unchanged
};
void PrintTo(const PresenceCase& c, std::ostream* os) { *os << c.name; }

class ContactPresenceValuesTest : public WholeRoomFixture, public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(ContactPresenceValuesTest, TheControllerHearsThePresenceTheRoomMakesOfIt) {
  const PresenceCase& c = GetParam();
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [{"at": "00:30", "type": "presence",
      "from": "ana@xmpp.example.com", "presence": )" +
                                             std::to_string(c.presence) + R"(, "presenceStatus": )" +
                                             std::to_string(c.presenceStatus) + "}]}",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  engine::sim::ScenarioContact ana;
  ana.userId = "u-ana";
  ana.jid = "ana@xmpp.example.com";
  ana.email = "ana@example.com";
  ana.firstName = "Ana";
  ana.lastName = "Moreau";
  ana.online = true;
  ana.mobile = std::string(c.device) == "mobile";
  ana.unnamedDevice = std::string(c.device) == "none";
  ana.accountStatus = c.accountStatus;
  s.contacts = {ana};
  s.events = parsed.events;
  engine_.loadScenario(std::move(s));
  const auto loadedAt = platform::clock().wallNow();
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 10s));
  JMRemoteListener* listener = hub().remoteControlHelper()->jpListener();
  ASSERT_TRUE(listener && listener->isListening());
  ControllerTestClient controller;
  ASSERT_TRUE(controller.connect(listener->listeningPort()));
  ASSERT_TRUE(controller.sendVerify(engine_.scenario().roomToken, 1));
  auto features = ControllerTestClient::fullFeatureList();
  features.set_supportsbatchimcontactupdate(false);
  ASSERT_TRUE(controller.sendInitConnect(features));
  while (platform::clock().wallNow() < loadedAt + 29s) advance(100ms);
  while (controller.tryReceive()) {
  }

  std::optional<pb::PTIMContactItem> heard;
  ASSERT_TRUE(advanceUntil(
      [&] {
        while (auto envelope = controller.tryReceive()) {
          if (!envelope->has_ptnotification()) continue;
          const auto& n = envelope->ptnotification();
          if (n.eventtype() != pb::PTRequestProto::PT_JM_IM_CONTACT_UPDATE) continue;
          std::vector<pb::PTIMContactItem> items(n.contactupdate().contactlist().contactitem().begin(),
                                                 n.contactupdate().contactlist().contactitem().end());
          if (n.contactupdate().has_contactitem()) items.push_back(n.contactupdate().contactitem());
          for (const auto& item : items) {
            if (item.jid() == "ana@xmpp.example.com") heard = item;
          }
        }
        return heard.has_value();
      },
      15s));
  EXPECT_EQ(heard->presence(), c.heardPresence);
  EXPECT_EQ(heard->presencestatus(), c.heardStatus);
  EXPECT_EQ(heard->ismobile(), c.heardMobile);
  EXPECT_EQ(heard->isdesktop(), c.heardDesktop);
  EXPECT_EQ(heard->accountstatus(), c.accountStatus);
}

INSTANTIATE_TEST_SUITE_P(Presences, ContactPresenceValuesTest,
                         ::testing::Values(PresenceCase{"KnownValuesPassUnchanged", "desktop", 4, 3, 4, 3, false, true,
                                                        2},
                                           PresenceCase{"AnUnknownPresence", "desktop", 7, 0, 0, 0, false, true},
                                           PresenceCase{"ANegativePresence", "desktop", -1, 0, 0, 0, false, true},
                                           PresenceCase{"AnUnknownStatus", "desktop", 2, 9, 2, 0, false, true},
                                           PresenceCase{"OnlineOnlyOnAPhone", "mobile", 0, 0, 3, 0, true, false},
                                           PresenceCase{"OnlineOnADeviceNotNamed", "none", 3, 0, 3, 0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test::contact_list_push
