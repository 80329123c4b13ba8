// The room-phone row on the real receive path: a verified test controller on loopback sends room
// phone commands to the room in process and reads each answer, or shows by a barrier that none came.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"

namespace room::test {
namespace {

using Request = pb::PTRequestProto;
// Stays apart from the results 0 and 1 that the cases expect, and from the -2 that answer() gives
// when the barrier itself is never answered.
constexpr int kNoPhoneAnswer = -1;

// Taking the mutable sub-message marks it as present even if fill sets no field in it, so a
// request without a command still carries a phone part.
pb::ViroDizazareMessage sipCall(const std::function<void(pb::SIPCallReq&)>& fill) {
  return ptRequest(Request::PT_SIP_CALL, [&](Request& r) { fill(*r.mutable_sipcall()); });
}

class RoomPhoneRequestsTest : public ControllerLinkFixture {
 protected:
  // The answer's Result and request type; kNoPhoneAnswer when the barrier (a list request sent right
  // after) is answered first.
  std::pair<int, int> answer(ControllerTestClient& client) {
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(client.send(ptRequest(Request::PT_LIST_MEETING, [](Request& r) { r.mutable_listmeeting(); })));
    std::pair<int, int> result{kNoPhoneAnswer, kNoPhoneAnswer};
    // Messages of other kinds count towards the 50 too, so a stream of notifications can't keep
    // the loop running.
    for (int i = 0; i < 50; ++i) {
      auto e = next(client);
      // Not kNoPhoneAnswer: a silent connection must not pass for a command that was properly left
      // unanswered.
      if (!e) return {-2, -2};
      if (e->messagetype() != pb::ViroDizazareMessage::PT_RESPONSE) continue;
      if (e->ptresponse().eventtype() == Request::PT_SIP_CALL) {
        // Reading goes on up to the list answer. Returning here would leave that answer queued,
        // and the next call would take it for its own barrier and report -1 too early.
        result = {e->ptresponse().sipcallres().result(), e->ptresponse().sipcallres().callreqtype()};
      } else if (e->ptresponse().eventtype() == Request::PT_LIST_MEETING) {
        return result;
      }
    }
    return {-2, -2};
  }
};

// The cases share one room and one connection, so each relies on answer() having consumed the
// barrier of the case before.
TEST_F(RoomPhoneRequestsTest, EachCommandIsAnsweredWithWhatTheRoomPhoneDid) {
  startRoom(signedInScenario());
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  struct Case {
    const char* name;
    std::function<void(pb::SIPCallReq&)> fill;
    int result;
  } cases[] = {
      {"hang up before any call: remembered",
       [](pb::SIPCallReq& r) {
         r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_ResopnseCall);
         r.set_callaction(pb::SIPCallReq::SIPCallAction_Hangup);
       },
       0},
      {"respond without an action",
       [](pb::SIPCallReq& r) {
         r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_ResopnseCall);
         r.mutable_info()->set_callid("c1");
       },
       1},
      {"mute without a call",
       [](pb::SIPCallReq& r) {
         r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_UpdateAudioStatus);
         r.set_ismuteaudio(true);
       },
       1},
      {"a key that is no telephone key",
       [](pb::SIPCallReq& r) {
         r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_DTMF);
         r.mutable_info()->set_callid("c1");
         r.set_dtmfkey("%n%n");
       },
       1},
      {"call nobody", [](pb::SIPCallReq& r) { r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_CallPeer); }, 1},
      {"no command", [](pb::SIPCallReq& r) { r.mutable_info()->set_callid("c1"); }, kNoPhoneAnswer},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(touch->send(sipCall(c.fill))) << c.name;
    // For "no command" only the list answer arrives, so the pair is still {-1, -1} and its first
    // matches kNoPhoneAnswer.
    EXPECT_EQ(answer(*touch).first, c.result) << c.name;
  }
}

TEST_F(RoomPhoneRequestsTest, TheAnswerNamesTheRequestType) {
  startRoom(signedInScenario());
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  ASSERT_TRUE(touch->send(sipCall([](pb::SIPCallReq& r) {
    r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_CallPeer);
    r.mutable_info()->set_peeruri("+1 555 0142");
  })));
  const auto [result, type] = answer(*touch);
  // The pair carries the type from the answer itself; without a phone answer it would be -1 or -2.
  EXPECT_EQ(type, pb::SIPCallReq::SIPCallReqType_CallPeer);
  EXPECT_EQ(result, 1) << "the line is not registered: the engine refuses the call";
}

}  // namespace
}  // namespace room::test
