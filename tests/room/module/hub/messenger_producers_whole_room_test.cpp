// What the messaging service sends that the room's own handlers must sort out, in the whole room: the
// real hub on the simulated engine, the host's meeting window, the shell's main window and a verified
// controller on loopback, on the manual clock. A presence report and a call naming no contact, a
// contact's call action other than a withdrawal, messages the service held while the messenger was
// offline, contact groups that list the room's own account, and the service ending the messenger's
// session (another sign-in taking it over, or a forced sign-out).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_messenger.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/telephony/incoming_call_controller.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

constexpr int64_t kCallersMeeting = 81234567811;

class MessengerProducersFixture : public ControllerInRoomFixture {
 protected:
  // The signed-in room with Dana, Eli and Fay among its contacts and the scenario's events (a JSON list).
  static engine::sim::Scenario withContacts(const std::string& events) {
    engine::sim::Scenario s = signedInWithMeeting(kCallersMeeting);
    s.contacts = {scenarioContact("dana", "Dana", "Whitfield"), scenarioContact("eli", "Eli", "Danvers"),
                  scenarioContact("fay", "Fay", "Moss")};
    engine::sim::Scenario parsed;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario(R"({"events": )" + events + "}", parsed, &error)) << error;
    s.events = parsed.events;
    return s;
  }
};

// ---- Reports that name no contact ----

class MessengerWithoutContactIdTest : public MessengerProducersFixture {};

// A presence report with an empty messaging id reaches the room's messenger sink, which drops it with
// its system log line and updates no contact; one for an id the messenger does not know is not
// reported at all. A call with an empty caller reaches the sink too, which posts nothing for it, while
// Dana's call right after is offered as ever.
TEST_F(MessengerWithoutContactIdTest, AnEmptyIdReachesTheSinkWhichDropsIt) {
  featureChange_ = [](pb::ControllerFeatureListInfo& f) { f.set_dynamicimcontactupdatemode(false); };
  auto touch = startWithController(withContacts(R"([
      {"at": 30, "type": "presence", "from": "", "presence": 1},
      {"at": 31, "type": "presence", "from": "zoe@xmpp.example.com", "presence": 1},
      {"at": 32, "type": "presence", "from": "dana@xmpp.example.com", "presence": 1},
      {"at": 33, "type": "contactInvitation", "from": "", "fromName": "", "meetingNumber": 81260000001},
      {"at": 34, "type": "contactInvitation", "from": "dana@xmpp.example.com", "meetingNumber": 81234567811}])"));
  ASSERT_TRUE(touch);
  forget();
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("[JMIMMsgSinkWrapper onCallReceived]"); }, 60s));
  advance(2s);

  EXPECT_EQ(log_.count("JMIMMessageSink::Indicate_BuddyPresenceChanged jid is empty"), 1);
  EXPECT_TRUE(log_.contains("[SimEngine] no contact zoe@xmpp.example.com: its presence is not reported"));
  // Only Dana's change reaches the room's application and its controller.
  EXPECT_EQ(log_.count("JPPTSinkIMEventWrapper::onIMPresenceChanged()"), 1);
  for (const auto& n : ptNotificationsOf(PtEvent::PT_JM_IM_CONTACT_UPDATE)) {
    const auto& update = n.contactupdate();
    if (update.has_contactitem()) {
      EXPECT_FALSE(update.contactitem().jid().empty());
    }
    for (const auto& item : update.contactlist().contactitem()) EXPECT_FALSE(item.jid().empty());
  }

  // The call without a caller went to the sink, and no further.
  EXPECT_TRUE(log_.contains("[SimEngine] the messenger reports a call from \"\", meeting 81260000001"));
  EXPECT_EQ(log_.count("[JMIMMsgSinkWrapper onCallReceived]"), 1);
  const auto calls = ptNotificationsOf(PtEvent::PT_JM_INCOMING_CALL);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].incomingcall().callinfo().meetingnumber(), kCallersMeeting);
}

// ---- Call actions ----

class CallActionTypesTest : public MessengerProducersFixture {};

// Dana calls; the service then reports a call action of type 53 for the call, which the room's sink
// logs and acts on no further: the card stays and the controller hears nothing. The withdrawal (54,
// the event's type unless given) closes the card and tells the controller.
TEST_F(CallActionTypesTest, OnlyAWithdrawnCallClosesTheCard) {
  auto touch = startWithController(withContacts(R"([
      {"at": 10, "type": "contactInvitation", "from": "dana@xmpp.example.com", "meetingNumber": 81234567811},
      {"at": 15, "type": "contactCallCancelled", "from": "dana@xmpp.example.com", "meetingNumber": 81234567811,
       "action": 53},
      {"at": 25, "type": "contactCallCancelled", "from": "dana@xmpp.example.com", "meetingNumber": 81234567811}])"));
  ASSERT_TRUE(touch);
  JMIncomingCallViewController& cards = *hub().incomingCallController();
  ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_JM_INCOMING_CALL).empty(); }, 20s));
  ASSERT_EQ(cards.displayingCalls().size(), 1u);

  ASSERT_TRUE(advanceUntil([&] { return log_.contains("Indicate_CallActionResponded, type[53]"); }, 20s));
  advance(3s);
  EXPECT_TRUE(
      log_.contains("JMIMMessageSink::Indicate_CallActionResponded, type[53], meetingnumber[81234567811], "
                    "sender[dana@xmpp.example.com]"));
  EXPECT_FALSE(log_.contains("notifyCallCancelled"));
  EXPECT_FALSE(log_.contains("[JPCMDWindowManager cancelCall]"));
  EXPECT_EQ(cards.displayingCalls().size(), 1u) << "the card stays";
  EXPECT_TRUE(ptNotificationsOf(PtEvent::PT_TREATED_DOVA_CALL).empty());

  ASSERT_TRUE(advanceUntil([&] { return cards.displayingCalls().empty(); }, 20s));
  EXPECT_TRUE(log_.contains("Indicate_CallActionResponded, type[54]"));
  EXPECT_EQ(log_.count("notifyCallCancelled"), 1);
  EXPECT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_TREATED_DOVA_CALL).empty(); }, 5s));
}

// ---- Messages held while offline ----

class HeldMessagesTest : public MessengerProducersFixture {};

// Dana writes while the room's messenger has lost its connection: the service holds the message and
// delivers it once the messenger connects again, received while offline, which the main window
// logs; a message written while connected arrives at once, not offline.
TEST_F(HeldMessagesTest, AMessageSentWhileOfflineArrivesOnReconnectionReceivedWhileOffline) {
  auto touch = startWithController(withContacts(R"([
      {"at": 30, "type": "messengerDisconnect"},
      {"at": 31, "type": "instantMessage", "from": "dana@xmpp.example.com", "text": "Sent while away"},
      {"at": 40, "type": "messengerReconnect"},
      {"at": 50, "type": "instantMessage", "from": "eli@xmpp.example.com", "text": "Running late"}])"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("message = Running late"); }, 60s));
  EXPECT_TRUE(log_.inOrder({"[SimEngine] messenger reconnecting", "[SimEngine] messenger connected as ",
                            "[JPMainWindowController onIMReceived:], from = dana@xmpp.example.com",
                            ", offline = 0, message = Running late"}));
  const int held = log_.indexOf("message = Sent while away");
  ASSERT_GE(held, 0);
  const std::string line = log_.texts()[static_cast<size_t>(held)];
  EXPECT_NE(line.find("<dana@xmpp.example.com>, to = "), std::string::npos) << line;
  EXPECT_NE(line.find(", offline = 1, "), std::string::npos) << line;
  EXPECT_EQ(log_.count("message = Sent while away"), 1) << "delivered once";
  EXPECT_EQ(engine_.messenger().heldMessages(), 0u);
}

// ---- The service ending the messenger's session ----

struct SessionEndCase {
  const char* name;
  const char* event;
  const char* logged;  // what the room reads of the stream error
  bool signsOut;
};
void PrintTo(const SessionEndCase& c, std::ostream* os) { *os << c.name; }

class SessionEndTest : public MessengerProducersFixture, public ::testing::WithParamInterface<SessionEndCase> {};

// The service ends the room's messenger session with a stream error. Another sign-in of the account
// taking the session over is a conflict: the room hangs up, declines and signs out. A forced sign-out
// by the service itself is only noted in the room's log; the room stays signed in.
TEST_P(SessionEndTest, TheRoomReadsTheStreamErrorAndSignsOutOnlyOnAConflict) {
  const SessionEndCase& c = GetParam();
  auto touch = startWithController(withContacts(std::string("[") + c.event + "]"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("[JMIMUIHelper onIMConnStreamError]"); }, 60s));
  EXPECT_TRUE(log_.contains(std::string("[JMIMUIHelper onIMConnStreamError] ") + c.logged));
  EXPECT_EQ(advanceUntil([&] { return !engine_.record().signedIn; }, 10s), c.signsOut);
  EXPECT_EQ(log_.contains("[JMIMUIHelper onIMKickOutByOtherLogin]"), c.signsOut);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SessionEndTest,
    ::testing::Values(SessionEndCase{"AnotherSignIn", R"({"at": 30, "type": "messengerKickOut"})",
                                     "isStreamConflict = 1; isForceSignOut = 0", true},
                      SessionEndCase{"ForcedByTheService", R"({"at": 30, "type": "messengerKickOut", "forced": true})",
                                     "isStreamConflict = 0; isForceSignOut = 1", false}),
    [](const ::testing::TestParamInfo<SessionEndCase>& info) { return std::string(info.param.name); });

// ---- Contact groups with the room itself ----

class GroupWithTheRoomTest : public MessengerProducersFixture {
 protected:
  // Co-workers lists Dana, the room and Eli; Team lists Fay, and the service adds the room to it.
  engine::sim::Scenario withGroups() {
    engine::sim::Scenario s = withContacts(R"([
        {"at": 30, "type": "contactGroupChange", "action": "addMembers", "group": "g-team",
         "jids": ["sim-room-user@xmpp.example.com"]}])");
    EXPECT_EQ(s.userId + "@" + s.messenger.domain, "sim-room-user@xmpp.example.com");
    engine::sim::ScenarioMessengerGroup coworkers;
    coworkers.id = "g-cow";
    coworkers.name = "Co-workers";
    coworkers.type = 1;
    coworkers.members = {"dana@xmpp.example.com", "sim-room-user@xmpp.example.com", "eli@xmpp.example.com"};
    engine::sim::ScenarioMessengerGroup team;
    team.id = "g-team";
    team.name = "Team";
    team.members = {"fay@xmpp.example.com"};
    s.messenger.groups = {coworkers, team};
    return s;
  }
  // The contacts of the group's pages in the last list the controller heard, in order.
  std::vector<std::string> contactsListedIn(const std::string& groupId) {
    std::vector<std::string> out;
    for (const auto& n : ptNotificationsOf(PtEvent::PT_JM_IM_CONTACT_LIST_UPDATE)) {
      if (n.imlistupdate().groupid() != groupId) continue;
      if (n.imlistupdate().isfirstpart()) out.clear();
      for (const auto& item : n.imlistupdate().contactlist().contactitem()) out.push_back(item.jid());
    }
    return out;
  }
  // The group's member count in the last group list the controller heard; -1 when not listed.
  int buddyCountListed(const std::string& groupId) {
    int count = -1;
    for (const auto& n : ptNotificationsOf(PtEvent::PT_JM_IM_GROUP_LIST_UPDATE)) {
      for (const auto& group : n.groupupdate().grouplist().groups()) {
        if (group.groupid() == groupId) count = group.buddycount();
      }
    }
    return count;
  }
};

// A controller that takes the whole list: the group list counts the room among Co-workers' members,
// the group's contact pages leave it out; once the service adds the room to Team the list comes again
// with Team counting it and its pages without it.
TEST_F(GroupWithTheRoomTest, TheGroupCountsTheRoomAndItsContactPagesLeaveItOut) {
  featureChange_ = [](pb::ControllerFeatureListInfo& f) { f.set_dynamicimcontactupdatemode(false); };
  auto touch = startWithController(withGroups());
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil([&] { return contactsListedIn("g-cow").size() >= 2; }, 20s));
  advance(2s);
  EXPECT_EQ(buddyCountListed("g-cow"), 3);
  EXPECT_EQ(contactsListedIn("g-cow"), (std::vector<std::string>{"dana@xmpp.example.com", "eli@xmpp.example.com"}));
  EXPECT_EQ(buddyCountListed("g-team"), 1);

  forget();
  ASSERT_TRUE(advanceUntil([&] { return buddyCountListed("g-team") == 2 && !contactsListedIn("g-team").empty(); }, 40s))
      << "the room added to Team";
  advance(2s);
  EXPECT_EQ(contactsListedIn("g-team"), (std::vector<std::string>{"fay@xmpp.example.com"}));
  EXPECT_TRUE(log_.contains("JMIMMessageSink::Indicate_BuddyGroupMembersAdded refresh whole buddy list"));
}

// A controller that asks for contacts itself: the room's directory counts each group with and without
// the room, and the contacts it offers leave the room out.
TEST_F(GroupWithTheRoomTest, TheDirectoryCountsTheGroupWithAndWithoutTheRoom) {
  featureChange_ = [](pb::ControllerFeatureListInfo& f) { f.set_dynamicimcontactupdatemode(true); };
  auto touch = startWithController(withGroups());
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil(
      [&] { return log_.contains("group = Co-workers, id = g-cow, count = 3, countWithoutMyself = 2"); }, 20s));
  ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_JM_IM_CONTACT_BASE_INFO).empty(); }, 20s));
  EXPECT_EQ(ptNotificationsOf(PtEvent::PT_JM_IM_CONTACT_BASE_INFO).back().imcontactbaseinfo().contactcount(), 3u)
      << "Dana, Eli and Fay";
  ASSERT_TRUE(
      advanceUntil([&] { return log_.contains("group = Team, id = g-team, count = 2, countWithoutMyself = 1"); }, 40s))
      << "the room added to Team";
}

}  // namespace
}  // namespace room::test
