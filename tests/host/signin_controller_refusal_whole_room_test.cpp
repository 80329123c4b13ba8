// A controller's sign-in request (PassLoginCredential) that the room may not take, in the whole room:
// a touch controller paired on loopback before sign-in asks for it with the account's token (work
// e-mail), with a Google token and with Google without a token. While the first sign-in it asked for
// is under way (the sign-in view's connecting card up) every further one is refused as a sign-in in
// progress; once the room is signed in every one is refused as outside join-only mode. Each refusal
// answers the controller with a failure, starts no sign-in at the engine and logs its reason.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "room/signin/new_setup_helper.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"
#include "tests/host/signin_roads_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/controller_test_client.h"
#include "jovobox_control.pb.h"

namespace room::test::controller_signin_refusal {
namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;

constexpr const char* kPairingToken = "pairing-token-5550123456";
constexpr const char* kAccountToken = "sim-account-token-8812";
constexpr const char* kTokenLine = "[JRNewSetupHelper LoginDovaWithToken:roomEmail:isGoogleType:]";
constexpr const char* kGoogleLine = "[JRNewSetupHelper LoginDovaWithGoogle:roomEmail:appID:appSecret:]";
constexpr const char* kUnderWay = " JR is logging in, request failed.";
constexpr const char* kSignedIn = " not support login with token if not join only model";

class SignInControllerRefusalTest : public SignInRoadsFixture {
 protected:
  // The room's answer to the request (nullopt when none comes).
  std::optional<int32_t> ask(ControllerTestClient& touch, const pb::ViroDizazareMessage& request,
                             pb::PTRequestProto::PtEvent answered = pb::PTRequestProto::PT_PASS_LOGIN_CREDENTIAL) {
    touch.drain();
    EXPECT_TRUE(touch.send(request));
    std::optional<int32_t> answer;
    EXPECT_TRUE(platform::mainQueue().runUntil(
        [&] {
          touch.poll();
          for (const auto& r : touch.drain()) {
            const auto e = r.envelope();
            if (e && e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
                e->ptresponse().eventtype() == answered) {
              answer = e->ptresponse().commonres().result();
            }
          }
          return answer.has_value();
        },
        5s));
    return answer;
  }
  bool connectingShows() {
    const JMZeduzadLoginViewCtr* card = signIn().zeduzadLoginController();
    return !signIn().view()->isHidden() && card && card->isConnecting();
  }
  // Each of the three requests a controller may send is refused with its own line and the reason,
  // and starts no sign-in.
  void expectEveryRequestRefused(ControllerTestClient& touch, const char* reason) {
    const struct {
      const char* name;
      pb::InitConnectREQ::JPLoginType type;
      const char* token;
      const char* line;
    } cases[] = {
        {"account token", pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL, kAccountToken, kTokenLine},
        {"Google token", pb::InitConnectREQ::LOGIN_TYPE_GOOGLE, "google-access-token-77", kTokenLine},
        {"Google without a token", pb::InitConnectREQ::LOGIN_TYPE_GOOGLE, "", kGoogleLine},
    };
    for (const auto& c : cases) {
      const int attempts = engine_.record().signInAttempts;
      const int refusals = logCount(std::string(c.line) + reason);
      EXPECT_EQ(ask(touch, passCredential(c.type, c.token)), std::optional<int32_t>(1)) << c.name;
      EXPECT_EQ(logCount(std::string(c.line) + reason), refusals + 1) << c.name;
      EXPECT_EQ(engine_.record().signInAttempts, attempts) << c.name;
    }
  }
};

TEST_F(SignInControllerRefusalTest, ASignInUnderWayOrARoomSignedInRefusesTheControllersSignInWithItsReason) {
  start("[]", std::string(R"("autoLogin": false, "timing": { "signInMs": 6000 }, "pairing": { "code": "482913", )") +
                  R"("token": ")" + kPairingToken + R"(" }, "account": { "token": ")" + kAccountToken + R"(" })");
  runUntil(3);
  auto touch = pairInJoinOnlyMode(kPairingToken);
  ASSERT_NE(touch, nullptr);

  // The first request starts the sign-in: the connecting card shows while the service answers.
  ASSERT_EQ(ask(*touch, passCredential(pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL, kAccountToken)),
            std::optional<int32_t>(0));
  EXPECT_EQ(engine_.record().signInAttempts, 1);
  runUntil(4);
  ASSERT_TRUE(connectingShows());
  ASSERT_FALSE(hub().isRoomLoggedOn());
  expectEveryRequestRefused(*touch, kUnderWay);
  EXPECT_EQ(logCount(kSignedIn), 0);
  // The test meeting is refused for the same reason.
  pb::ViroDizazareMessage testMeeting;
  testMeeting.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  testMeeting.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_JOIN_TEST_MEETNG);
  testMeeting.mutable_ptrequest()->mutable_jointestmeeting();
  EXPECT_EQ(ask(*touch, testMeeting, pb::PTRequestProto::PT_JOIN_TEST_MEETNG), std::optional<int32_t>(1));
  EXPECT_EQ(logCount(std::string("[JRNewSetupHelper joinTestMeeting]") + kUnderWay), 1);

  // The first sign-in goes through; from then on the room is no longer in join-only mode.
  runUntil(12);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  expectEveryRequestRefused(*touch, kSignedIn);
  EXPECT_TRUE(hub().isRoomLoggedOn());
}

}  // namespace
}  // namespace room::test::controller_signin_refusal
