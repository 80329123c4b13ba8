// In-meeting host control that the room hands to the engine's conference API, in the whole room: a
// verified test controller on loopback, the real hub on the simulated engine, the host's meeting
// window following the engine's conference, on the manual clock. Claiming the host role with the
// meeting's host key, the waiting room on entry, whether attendees may unmute themselves and
// declining the host's request to start video each reach the meeting behind the conference, and
// what the meeting makes of them reaches the controller (answers, notifications, the snapshot of a
// controller that connects). Each fails when the simulated engine leaves its operation to the API's
// default refusal.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "host/meeting_model.h"
#include "jovobox_control.pb.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/module/whole_room_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/controller_test_client.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;
using Request = pb::MeetingRequestProto;
using Envelope = pb::ViroDizazareMessage;
using host::MeetingModel;

constexpr int64_t kMeeting = 81234567890;
constexpr const char* kRoomToken = "room-token-0123456789";
constexpr const char* kHostKey = "778899";
constexpr int32_t kAnn = 501;

class HostControlTest : public WholeRoomFixture {
 protected:
  // A signed-in room in kMeeting (as engine::sim::ScenarioMeeting `meeting` says) with a verified
  // controller.
  void startInMeeting(const engine::sim::ScenarioMeeting& meeting) {
    engine::sim::Scenario s = signedInWithMeeting(kMeeting);
    s.roomToken = kRoomToken;
    s.meetings = {meeting};
    s.meetings[0].number = kMeeting;
    engine_.loadScenario(std::move(s));
    startRoom();
    ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn() && listening(); }, 30s));
    int32_t error = 0;
    ASSERT_TRUE(engine_.JoinMeetingByNumber(error, "Aurora", kMeeting, "", 0, 0)) << error;
    ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running() && hub().isMeetingInProgress(); }, 10s));
    controller_ = connectVerified();
    ASSERT_NE(controller_, nullptr);
  }

  bool listening() {
    JMRemoteControlHelper* link = hub().remoteControlHelper();
    return link && link->jpListener() && link->jpListener()->isListening();
  }

  // A controller on loopback that the room verified with its token; null when it did not.
  std::unique_ptr<ControllerTestClient> connectVerified() {
    auto client = std::make_unique<ControllerTestClient>();
    if (!client->connect(hub().remoteControlHelper()->jpListener()->listeningPort())) return nullptr;
    if (!client->sendVerify(kRoomToken, 1)) return nullptr;
    std::vector<Envelope> seen;
    const bool verified = runUntilSeen(*client, seen, [&] {
      for (const Envelope& e : seen) {
        if (e.messagetype() == Envelope::PT_RESPONSE &&
            e.ptresponse().eventtype() == pb::PTRequestProto::PT_VERIFY_CONNECT) {
          return e.ptresponse().commonres().result() == 0;
        }
      }
      return false;
    });
    return verified ? std::move(client) : nullptr;
  }

  // Runs the room (its sockets, and its clock in steps of 100 ms) until `done` holds for what the
  // client has received into `seen`, at most `limit` of the room's time.
  bool runUntilSeen(ControllerTestClient& client, std::vector<Envelope>& seen, const std::function<bool()>& done,
                    platform::Duration limit = 3s) {
    auto gather = [&] {
      while (auto e = client.tryReceive()) seen.push_back(*e);
      return done();
    };
    for (platform::Duration run{};; run += 100ms) {
      if (platform::mainQueue().runUntil(gather, 20ms)) return true;
      if (run >= limit) return false;
      advance(100ms);
    }
  }

  // Sends an in-meeting request and runs the room for `forMs` of its time, keeping what arrives.
  std::vector<Envelope> exchange(Request::MeetingEventEnum code, const std::function<void(Request&)>& fill,
                                 platform::Duration forTime = 1s) {
    std::vector<Envelope> seen;
    EXPECT_TRUE(controller_->send(meetingRequest(code, fill)));
    runUntilSeen(
        *controller_, seen, [] { return false; }, forTime);
    return seen;
  }

  // The Result of the common answer to `code` among the envelopes; nullopt when none came.
  static std::optional<int> answerTo(const std::vector<Envelope>& seen, int code) {
    for (const Envelope& e : seen) {
      if (e.messagetype() == Envelope::MEETING_RESPONSE && e.meetingresponse().meetingevent() == code) {
        return e.meetingresponse().commonres().result();
      }
    }
    return std::nullopt;
  }
  // The first in-meeting notification of `code` among the envelopes; null when none came.
  static const pb::MeetingNotificationProto* notification(const std::vector<Envelope>& seen, int code) {
    for (const Envelope& e : seen) {
      if (e.messagetype() == Envelope::MEETING_NOTIFICATION && e.meetingnotification().meetingevent() == code) {
        return &e.meetingnotification();
      }
    }
    return nullptr;
  }
  // Where the notification of `code` stands among the envelopes, after the answer to it (-1: absent).
  static int positionOf(const std::vector<Envelope>& seen, Envelope::MessageTypeEnum type, int code) {
    for (size_t i = 0; i < seen.size(); ++i) {
      const Envelope& e = seen[i];
      const int event = type == Envelope::MEETING_RESPONSE ? e.meetingresponse().meetingevent()
                                                           : e.meetingnotification().meetingevent();
      if (e.messagetype() == type && event == code) return static_cast<int>(i);
    }
    return -1;
  }

  // The in-meeting snapshot a controller that connects now receives; it takes the place of the
  // controller before it (the room keeps one touch controller).
  pb::MeetingInitInfos snapshotOfANewController() {
    auto late = connectVerified();
    EXPECT_NE(late, nullptr);
    if (!late) return {};
    controller_ = std::move(late);
    ControllerTestClient* const client = controller_.get();
    EXPECT_TRUE(client->sendInitConnect(ControllerTestClient::fullFeatureList()));
    std::vector<Envelope> seen;
    std::optional<pb::MeetingInitInfos> infos;
    runUntilSeen(*client, seen, [&] {
      for (const Envelope& e : seen) {
        if (e.messagetype() == Envelope::PT_RESPONSE && e.ptresponse().has_initconnect()) {
          infos = e.ptresponse().initconnect().meetinginitinfo();
        }
      }
      return infos.has_value();
    });
    EXPECT_TRUE(infos.has_value()) << "no snapshot";
    return infos.value_or(pb::MeetingInitInfos{});
  }

  // A controller that the room verified and whose feature list says whether it pages through the
  // participants itself takes the place of the one before; false when the room did not take it.
  bool replaceController(bool dynamicList) {
    auto next = connectVerified();
    if (!next) return false;
    controller_ = std::move(next);
    pb::ControllerFeatureListInfo features = ControllerTestClient::fullFeatureList();
    features.set_dynamicmeetingparticipantlist(dynamicList);
    if (!controller_->sendInitConnect(features)) return false;
    std::vector<Envelope> seen;
    return runUntilSeen(*controller_, seen, [&] {
      for (const Envelope& e : seen) {
        if (e.messagetype() == Envelope::PT_RESPONSE && e.ptresponse().has_initconnect()) return true;
      }
      return false;
    });
  }

  // One participant change as a controller received it, in either form.
  struct UserChange {
    bool batchForm;
    int32_t userId;
    int action;  // -1: unset
    std::string userName;
    bool hasItem;
    bool operator==(const UserChange&) const = default;
  };
  friend std::ostream& operator<<(std::ostream& os, const UserChange& c) {
    return os << (c.batchForm ? "batch" : "single") << " user " << c.userId << " action " << c.action << " name \""
              << c.userName << "\" item " << c.hasItem;
  }
  static std::vector<UserChange> userChanges(const std::vector<Envelope>& seen) {
    std::vector<UserChange> changes;
    for (const Envelope& e : seen) {
      if (e.messagetype() != Envelope::MEETING_NOTIFICATION ||
          e.meetingnotification().meetingevent() != Request::MT_ON_USER_CHANGED) {
        continue;
      }
      const pb::MeetingNotificationProto& n = e.meetingnotification();
      if (n.has_onuserchanged()) {
        const pb::OnUserChangedNOT& c = n.onuserchanged();
        changes.push_back({false, c.userid(), c.has_useraction() ? static_cast<int>(c.useraction()) : -1, c.username(),
                           c.has_meetinguserinfo()});
      }
      for (const pb::MeetingUserChange& c : n.onbatchuserchanged().userchange()) {
        changes.push_back({true, c.meetinguserinfo().userid(),
                           c.has_useraction() ? static_cast<int>(c.useraction()) : -1, "", c.has_meetinguserinfo()});
      }
    }
    return changes;
  }

  const MeetingModel& meeting() const { return window_.meeting(); }

  std::unique_ptr<ControllerTestClient> controller_;
};

// Ann hosts; the room claims the role with a wrong key, then with the meeting's host key.
TEST_F(HostControlTest, AClaimWithTheHostKeyMakesTheRoomHostAndAWrongKeyIsRefusedLater) {
  engine::sim::ScenarioMeeting weekly;
  weekly.hostKey = kHostKey;
  engine::sim::ScenarioParticipant ann;
  ann.userId = kAnn;
  ann.name = "Ann";
  ann.host = true;
  weekly.participants = {ann};
  startInMeeting(weekly);
  ASSERT_FALSE(meeting().amIHost());

  struct Case {
    const char* key;
    pb::ClaimHostNOT::ClaimHostResultType verdict;
    bool roomHosts;
  };
  const Case cases[] = {
      {"000000", pb::ClaimHostNOT::CLAIMHOST_INVALIDHOSTKEY, false},
      {kHostKey, pb::ClaimHostNOT::CLAIMHOST_SUCCESS, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto seen = exchange(Request::MT_CLAIM_HOST, [&](Request& r) { r.mutable_claimhost()->set_hostkey(c.key); });
    // The engine takes the claim; the meeting's verdict follows the answer.
    EXPECT_EQ(answerTo(seen, Request::MT_CLAIM_HOST), 0);
    const auto* verdict = notification(seen, Request::MT_CLAIM_HOST);
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(verdict->claimhost().claimhostresult(), c.verdict);
    EXPECT_LT(positionOf(seen, Envelope::MEETING_RESPONSE, Request::MT_CLAIM_HOST),
              positionOf(seen, Envelope::MEETING_NOTIFICATION, Request::MT_CLAIM_HOST));
    EXPECT_EQ(meeting().amIHost(), c.roomHosts);
    const auto* hostChange = notification(seen, Request::MT_CHANGE_HOST);
    EXPECT_EQ(hostChange != nullptr, c.roomHosts);
    if (hostChange) {
      EXPECT_EQ(hostChange->onhostchanged().hostid(), MeetingModel::kRoomUserId);
    }
  }
  EXPECT_FALSE(meeting().participant(kAnn)->isHost);
}

// The host role moves four ways: the room claims it from Ann with the host key, hands it to Bob, the
// meeting makes Ann host again (the script's makeHost) and, as Ann leaves, hands it back to the room.
// Each time the controller hears of the new host and, as a participant change with action
// HOST_CHANGED, of each participant whose role changed: one at a time, in the single form for a
// controller that does not page through the participants itself and in the batch form for one that does.
TEST_F(HostControlTest, EachParticipantWhoseHostRoleMovesReachesTheControllerAsAHostChange) {
  constexpr int32_t kBob = 502;
  constexpr int32_t kRoom = MeetingModel::kRoomUserId;
  engine::sim::ScenarioMeeting weekly;
  weekly.hostKey = kHostKey;
  engine::sim::ScenarioParticipant ann;
  ann.userId = kAnn;
  ann.name = "Ann";
  ann.host = true;
  engine::sim::ScenarioParticipant bob;
  bob.userId = kBob;
  bob.name = "Bob";
  weekly.participants = {ann, bob};
  engine::sim::ScenarioMeetingStep annHosts;
  annHosts.atSeconds = 20;
  annHosts.action = "makeHost";
  annHosts.userId = kAnn;
  engine::sim::ScenarioMeetingStep annLeaves = annHosts;
  annLeaves.atSeconds = 30;
  annLeaves.action = "leave";
  weekly.script = {annHosts, annLeaves};
  startInMeeting(weekly);
  ASSERT_FALSE(meeting().amIHost());
  const std::string roomName = meeting().me()->userName;

  constexpr int kHostChanged = pb::OnUserChangedNOT::HOST_CHANGED;
  struct Case {
    const char* name;
    bool dynamicList;
    std::function<void()> move;  // empty: the meeting's script moves the role
    int32_t newHost;
    std::vector<UserChange> changes;
  };
  const Case cases[] = {
      {"the room claims the role with the host key",
       true,
       [&] {
         controller_->send(
             meetingRequest(Request::MT_CLAIM_HOST, [](Request& r) { r.mutable_claimhost()->set_hostkey(kHostKey); }));
       },
       kRoom,
       {{true, kAnn, kHostChanged, "", true}, {true, kRoom, kHostChanged, "", true}}},
      {"the room makes Bob host",
       false,
       [&] {
         controller_->send(
             meetingRequest(Request::MT_CHANGE_HOST, [&](Request& r) { r.mutable_changehost()->set_userid(kBob); }));
       },
       kBob,
       {{false, kRoom, kHostChanged, roomName, false}, {false, kBob, kHostChanged, "Bob", false}}},
      {"the meeting makes Ann host",
       true,
       {},
       kAnn,
       {{true, kBob, kHostChanged, "", true}, {true, kAnn, kHostChanged, "", true}}},
      {"Ann leaves and the room hosts",
       false,
       {},
       kRoom,
       {{false, kAnn, pb::OnUserChangedNOT::LEFT_MEETING, "Ann", false},
        {false, kRoom, kHostChanged, roomName, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(replaceController(c.dynamicList));
    if (c.move) c.move();
    std::vector<Envelope> seen;
    EXPECT_TRUE(runUntilSeen(
        *controller_, seen, [&] { return userChanges(seen).size() >= c.changes.size(); }, 40s));
    // A little longer, for anything more the room might send.
    runUntilSeen(
        *controller_, seen, [] { return false; }, 500ms);
    EXPECT_EQ(meeting().hostUserId(), c.newHost);
    const auto* hostChange = notification(seen, Request::MT_CHANGE_HOST);
    ASSERT_NE(hostChange, nullptr);
    EXPECT_EQ(hostChange->onhostchanged().hostid(), c.newHost);
    EXPECT_EQ(hostChange->onhostchanged().amihost(), c.newHost == kRoom);
    EXPECT_EQ(userChanges(seen), c.changes);
    if (c.dynamicList) {
      // Each change came alone, with the participant's item.
      for (const Envelope& e : seen) {
        if (e.meetingnotification().has_onbatchuserchanged()) {
          EXPECT_EQ(e.meetingnotification().onbatchuserchanged().userchange_size(), 1);
        }
      }
    }
  }
}

// The service fails the claim by itself (its verdict 1), even with the right key: the controller hears
// the claim failed for a reason other than the key, and Ann stays host.
TEST_F(HostControlTest, AClaimTheServiceFailsByItselfIsAnUnknownError) {
  engine::sim::ScenarioMeeting weekly;
  weekly.hostKey = kHostKey;
  weekly.claimHostVerdict = 1;
  engine::sim::ScenarioParticipant ann;
  ann.userId = kAnn;
  ann.name = "Ann";
  ann.host = true;
  weekly.participants = {ann};
  startInMeeting(weekly);
  const auto seen = exchange(Request::MT_CLAIM_HOST, [&](Request& r) { r.mutable_claimhost()->set_hostkey(kHostKey); });
  const auto* verdict = notification(seen, Request::MT_CLAIM_HOST);
  ASSERT_NE(verdict, nullptr);
  EXPECT_EQ(verdict->claimhost().claimhostresult(), pb::ClaimHostNOT::CLAIMHOST_UNKNOWN_ERROR);
  EXPECT_FALSE(meeting().amIHost());
  EXPECT_TRUE(meeting().participant(kAnn)->isHost);
}

// The room hosts; it forbids attendees to unmute themselves, then allows it again.
TEST_F(HostControlTest, WhetherAttendeesMayUnmuteThemselvesChangesTheMeetingAndIsReported) {
  startInMeeting(engine::sim::ScenarioMeeting{});
  ASSERT_TRUE(meeting().amIHost());
  ASSERT_TRUE(snapshotOfANewController().canattendeesunmutethemselves());

  for (const bool allow : {false, true}) {
    SCOPED_TRACE(allow);
    const auto seen = exchange(Request::MT_ALLOW_ATTENDEES_UNMUTE_THEMSELVES, [&](Request& r) {
      r.mutable_allowattendeesunmutethemselves()->set_canattendeesunmutethemselves(allow);
    });
    EXPECT_EQ(answerTo(seen, Request::MT_ALLOW_ATTENDEES_UNMUTE_THEMSELVES), 0);
    const auto* changed = notification(seen, Request::MT_ALLOW_ATTENDEES_UNMUTE_THEMSELVES);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->allowattendeesunmutethemselves().canattendeesunmutethemselves(), allow);
    EXPECT_EQ(meeting().attendeesMayUnmute(), allow);
    EXPECT_EQ(snapshotOfANewController().canattendeesunmutethemselves(), allow);
  }
}

// Ann hosts; she stops the room's video, then asks the room to start it; the controller declines.
TEST_F(HostControlTest, DecliningTheHostsRequestToStartVideoIsAnsweredOnce) {
  engine::sim::ScenarioMeeting weekly;
  engine::sim::ScenarioParticipant ann;
  ann.userId = kAnn;
  ann.name = "Ann";
  ann.host = true;
  weekly.participants = {ann};
  engine::sim::ScenarioMeetingStep stop;
  stop.atSeconds = 1;
  stop.action = "stopVideo";
  engine::sim::ScenarioMeetingStep ask = stop;
  ask.atSeconds = 2;
  ask.action = "startVideo";
  weekly.script = {stop, ask};
  startInMeeting(weekly);

  std::vector<Envelope> seen;
  ASSERT_TRUE(runUntilSeen(
      *controller_, seen, [&] { return notification(seen, Request::MT_VIDEO_REQUEST_UNMUTE_BYHOST) != nullptr; }, 5s));
  ASSERT_TRUE(meeting().hostAskedToStartVideo());

  auto decline = [&] {
    return answerTo(exchange(Request::MT_VIDEO_REQUEST_UNMUTE_BYHOST,
                             [](Request& r) { r.mutable_answerhostunmutevideo()->set_accept(false); }),
                    Request::MT_VIDEO_REQUEST_UNMUTE_BYHOST);
  };
  EXPECT_EQ(decline(), 0);
  EXPECT_FALSE(meeting().hostAskedToStartVideo());
  EXPECT_FALSE(meeting().me()->isSending);
  // Nothing is left to decline.
  EXPECT_EQ(decline(), 1);
}

// The room hosts; with the waiting room on entry, someone who joins waits there.
TEST_F(HostControlTest, TheWaitingRoomOnEntryChangesTheMeetingAndHoldsWhoJoins) {
  engine::sim::ScenarioMeeting weekly;
  engine::sim::ScenarioMeetingStep cyJoins;
  cyJoins.atSeconds = 10;
  cyJoins.action = "join";
  cyJoins.participant.userId = 503;
  cyJoins.participant.name = "Cy";
  weekly.script = {cyJoins};
  startInMeeting(weekly);
  ASSERT_FALSE(snapshotOfANewController().isautointowaitingroomonentry());

  const auto seen = exchange(Request::MT_ENABLE_WAITINGROOM_ON_ENTRY,
                             [](Request& r) { r.mutable_enablewaitingroomonentry()->set_isenable(true); });
  // No answer: the notification is the outcome.
  EXPECT_EQ(answerTo(seen, Request::MT_ENABLE_WAITINGROOM_ON_ENTRY), std::nullopt);
  const auto* changed = notification(seen, Request::MT_ENABLE_WAITINGROOM_ON_ENTRY);
  ASSERT_NE(changed, nullptr);
  EXPECT_TRUE(changed->enablewaitingroomonentry().isenable());
  EXPECT_TRUE(meeting().isWaitingRoomOnEntry());
  EXPECT_TRUE(snapshotOfANewController().isautointowaitingroomonentry());

  ASSERT_TRUE(advanceUntil([&] { return meeting().participant(503) != nullptr; }, 15s));
  EXPECT_TRUE(meeting().participant(503)->isInSilentMode);
}

}  // namespace
}  // namespace room::test
