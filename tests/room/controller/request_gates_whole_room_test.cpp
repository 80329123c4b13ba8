// The gates a request passes on the whole room's receive path before the parser sees it (the hub on
// the simulated engine with the host's meeting window, test controllers on loopback): a connection
// that sends requests before it verifies is refused, in a bounded number of lines however many it
// sends; a verified controller past its count of requests logged in full a minute is still served,
// and the room later says how many it did not log; and, on a room being paired with encrypted
// connections on, a controller that does not announce encryption is let go when the room would
// send to it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "room/controller/control_data_sink.h"
#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/log_capture.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files as one unit.
namespace request_gates {

using Request = pb::PTRequestProto;

class RequestGatesTest : public WholeRoomControllerFixture {};

constexpr const char* kUnverified =
    "refuse a request of a connection that is not verified, messageType = 0, eventType = 5";

TEST_F(RequestGatesTest, RequestsBeforeVerifyingAreRefusedInABoundedNumberOfLines) {
  startRoom(signedInScenario());
  auto touch = connectController();
  {
    LogCapture capture;
    ASSERT_TRUE(touch->send(listRequest()));
    EXPECT_EQ(answers(*touch), 0);
    EXPECT_EQ(capture.count(kUnverified), 1);
  }
  {
    // A flood: none is served and the room's lines about them stop short of one a request.
    LogCapture capture;
    constexpr int kFlood = 40;
    for (int i = 0; i < kFlood; ++i) ASSERT_TRUE(touch->send(listRequest()));
    EXPECT_EQ(answers(*touch), 0);
    EXPECT_GE(capture.count(kUnverified), 1);
    EXPECT_LT(capture.count(kUnverified), kFlood / 2);
  }
  // The connection may still verify and is then served.
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  ASSERT_TRUE(settleRoomInProcess({touch.get()}));
  touch->drain();
  ASSERT_TRUE(touch->send(listRequest()));
  EXPECT_EQ(answers(*touch), 1);
}

TEST_F(RequestGatesTest, AVerifiedControllerPastItsLoggedCountIsServedAndTheCountNotLoggedIsSaid) {
  startRoom(signedInScenario());
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  ASSERT_TRUE(settleRoomInProcess({touch.get()}));
  touch->drain();
  constexpr int kLogged = JPControlDataSinkMgr::kRequestsLoggedPerMinute;
  LogCapture capture;
  for (int i = 0; i < kLogged + 20; ++i) ASSERT_TRUE(touch->send(listRequest()));
  EXPECT_EQ(answers(*touch), kLogged + 20);
  // One line a request up to the count, none for the rest.
  EXPECT_LE(capture.count("JPControlDataSinkMgr::on_data_indicate(), connectionType = 1"), kLogged + 1);
  EXPECT_LE(capture.count("JPRemotePTMsgHandler listMeeting]"), kLogged);
  // A minute on, the next request is logged again, with how many were not.
  advance(61s);
  LogCapture later;
  ASSERT_TRUE(touch->send(listRequest()));
  EXPECT_EQ(answers(*touch), 1);
  EXPECT_EQ(later.count("JPControlDataSinkMgr::on_data_indicate(), connectionType = 1, 20 more requests not logged"),
            1);
  EXPECT_EQ(later.count("[JPRemotePTMsgHandler listMeeting]"), 1);
}

// A controller past its count of requests logged in full has the room's lines about its work left
// out, but not the usage record of what it asked for: a join it asks for that the service refuses
// (the meeting is full) still leaves the service's record of the dropped meeting in the log.
TEST_F(RequestGatesTest, AControllerPastItsLoggedCountStillLeavesTheUsageRecordOfItsJoin) {
  constexpr int64_t kFull = 85550004005;
  startRoom(signedInWithAFullMeeting(kFull));
  auto touch = verifiedController();
  ASSERT_TRUE(settleRoomInProcess({touch.get()}));
  touch->drain();
  constexpr int kLogged = JPControlDataSinkMgr::kRequestsLoggedPerMinute;
  for (int i = 0; i < kLogged + 5; ++i) ASSERT_TRUE(touch->send(listRequest()));
  ASSERT_EQ(answers(*touch), kLogged + 5);

  LogCapture capture;
  const uint64_t before = engine_.usageLog().received();
  EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_JOIN_MEETING, [](Request& r) {
              r.mutable_joinmeeting()->set_meetingnumber(std::to_string(kFull));
            })),
            0);
  auto dropped = [&] {
    for (const auto& e : engine_.usageLog().events()) {
      if (e.subEvent == "Dropped" && e.tag(12) == "9") return true;
    }
    return false;
  };
  for (int i = 0; i < 300 && !dropped(); ++i) advance(100ms);
  ASSERT_TRUE(dropped()) << "the service was never handed the dropped meeting";
  EXPECT_GT(engine_.usageLog().received(), before);
  // The room's own lines about the join are left out, as the controller is past its count.
  EXPECT_FALSE(capture.contains("[SimEngine] joining meeting " + std::to_string(kFull)));
  EXPECT_EQ(capture.count("[SimEngine usage] loc=\"In Meeting\" event=\"Exit Meeting\" sub=\"Dropped\" tags={11:\"\", "
                          "12:\"9\"}"),
            1);
}

// A controller paired before sign-in that does not announce encryption passes the room its account;
// once the room signs in with encrypted connections on, it lets that controller go rather than talk
// to it in the clear.
TEST_F(RequestGatesTest, APairedControllerWithoutEncryptionIsLetGoOnceTheRoomSignsInEncrypted) {
  auto scenario = pairingScenario();
  scenario.token = "account-token-0123456789";
  scenario.encryptionEnabled = true;
  scenario.encryptionKey = kWebKey;
  scenario.encryptionIV = kWebIV;
  startRoom(scenario);
  auto touch = connectController("127.0.0.2");
  ASSERT_TRUE(verify(*touch, kPairingToken, 1));
  ASSERT_FALSE(hub().isRoomLoggedOn());
  auto features = ControllerTestClient::fullFeatureList();
  features.set_supportsencryptedconnection(false);
  ASSERT_TRUE(touch->sendInitConnect(features));
  ASSERT_TRUE(settleRoomInProcess({touch.get()}));
  LogCapture capture;
  ASSERT_TRUE(touch->send(ptRequest(Request::PT_PASS_LOGIN_CREDENTIAL, [](Request& r) {
    auto* credential = r.mutable_passlogincredential()->mutable_logincredential();
    credential->set_logintype(pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL);
    credential->set_dovatoken("account-token-0123456789");
  })));
  for (int i = 0; i < 100 && !engine_.record().signedIn; ++i) advance(100ms);
  ASSERT_TRUE(engine_.record().signedIn);
  advance(3s);
  EXPECT_TRUE(closedByRoom(*touch));
  EXPECT_FALSE(link().hasControllerConnected());
  EXPECT_GE(capture.count("JPMessageComposer::killOldJRCPairedConnection(), kill current connection!"), 1);
}

}  // namespace request_gates
}  // namespace room::test
