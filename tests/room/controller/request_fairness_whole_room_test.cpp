// A verified controller's flood of requests in one write, on the real link of the whole room, turn by
// turn of its main queue: once the room has started on the flood, another controller's request is
// answered after a few of the flood's requests, not after all of them; and every request of the flood is
// answered in the end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/room/controller/request_flood.h"
#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/controller_requests.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files as one unit.
namespace request_fairness {

struct FloodCase {
  const char* name;
  pb::ViroDizazareMessage request;
  pb::PTRequestProto::PtEvent answer;
};

// The room's most expensive request, and the handshake again (each answered to its sender alone).
std::vector<FloodCase> floodCases(const std::string& token) {
  auto verify = ptRequest(pb::PTRequestProto::PT_VERIFY_CONNECT, [&](pb::PTRequestProto& r) {
    r.mutable_verifyconnect()->set_token(token);
    r.mutable_verifyconnect()->set_type(pb::VerifyConnectREQ::JRC_AS_JR_CONTROLLER);
  });
  return {{"init", initConnectRequest(), pb::PTRequestProto::PT_INIT_CONNECT},
          {"verify", verify, pb::PTRequestProto::PT_VERIFY_CONNECT}};
}

class RequestFairnessTest : public WholeRoomControllerFixture {
 protected:
  // The answers of `code` the client has received so far (what the room has sent arrives at once).
  static size_t answersReceived(ControllerTestClient& client, pb::PTRequestProto::PtEvent code, size_t& count) {
    while (auto e = client.tryReceive()) {
      count += e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE && e->ptresponse().eventtype() == code;
    }
    return count;
  }
};

TEST_F(RequestFairnessTest, AnotherControllerIsAnsweredAfterAFewOfAFloodsRequests) {
  constexpr size_t kFlood = 200;
  startRoom(signedInScenario());
  for (const FloodCase& c : floodCases(kRoomToken)) {
    SCOPED_TRACE(c.name);
    auto flooder = verifiedController();
    ASSERT_TRUE(flooder->sendInitConnect(ControllerTestClient::fullFeatureList()));
    auto panel = connectController("127.0.0.3");
    ASSERT_TRUE(verify(*panel, kRoomToken, 2));
    ASSERT_TRUE(settleRoomInProcess({flooder.get(), panel.get()}));
    flooder->drain();
    panel->drain();

    ASSERT_TRUE(flooder->sendRaw(floodOf(c.request, kFlood)));
    // The room has started on the flood: its first answer is out.
    size_t flood = 0;
    ASSERT_TRUE(runUntil([&] { return answersReceived(*flooder, c.answer, flood) > 0; }));
    ASSERT_TRUE(panel->send(listRequest()));
    size_t panelAnswers = 0;
    ASSERT_TRUE(
        runUntil([&] { return answersReceived(*panel, pb::PTRequestProto::PT_LIST_MEETING, panelAnswers) > 0; }));
    // A few turns' worth of the flood went before the panel's request: its read and its own turn.
    EXPECT_LE(answersReceived(*flooder, c.answer, flood), 10u) << "of the flood answered before the other request";
    // Nothing of the flood is lost.
    EXPECT_TRUE(runUntil([&] { return answersReceived(*flooder, c.answer, flood) >= kFlood; }))
        << flood << " of " << kFlood << " answered";
  }
}

}  // namespace request_fairness
}  // namespace room::test
