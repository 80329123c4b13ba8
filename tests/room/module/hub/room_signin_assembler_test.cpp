// The sign-in assembler built alone: a small room of the test's own answers what it asks, and the
// new-room setup object it makes talks to the simulated engine. No hub, no loader.

#include "room/module/hub/room_signin_assembler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "room/core/engine_bound_fixture.h"
#include "room/signin/new_setup_helper.h"

namespace room::test {
namespace {

// The room as the sign-in assembler sees it: signed in or not, and none of its objects built.
class SignInRoom final : public JMRoomSignInContext {
 public:
  bool isRoomLoggedOn() const override { return loggedOn; }
  bool isMeetingInProgress() const override { return false; }
  void onDovaBoxLoginFinshed() override {}
  void onDovaBoxLogoutFinshed() override {}
  void wantsToShowPTInfo(bool) override {}
  JMRemoteControlHelper* remoteControlHelper() const override { return nullptr; }
  JMRoomMainVideoController* mainVideoController() const override { return nullptr; }
  JRGDPRHelper* gdprHelper() const override { return nullptr; }
  JRMeetingStatusHelper* meetingStatusHelper() const override { return nullptr; }

  bool loggedOn = false;
};

class RoomSignInAssemblerTest : public EngineBoundTest {
 protected:
  void TearDown() override {
    assembler_.reset();
    EngineBoundTest::TearDown();
  }
  JMRoomSignInAssembler& build(uint16_t controllerPort) {
    assembler_.emplace(room_, controllerPort);
    assembler_->createSetupHelper();
    return *assembler_;
  }

  SignInRoom room_;
  std::optional<JMRoomSignInAssembler> assembler_;
};

// The sign-in view asks for a pairing code: the setup object asks the room whether it is signed in
// and queries the engine only when it is not, naming the configured controller port, or 9091 while
// the system chooses one (the engine refuses a query without a port).
TEST_F(RoomSignInAssemblerTest, APairingCodeIsQueriedOnlyWhileTheRoomIsSignedOut) {
  struct Case {
    bool loggedOn;
    uint16_t port;
    int32_t queries;
  };
  for (const Case& c : {Case{false, 0, 1}, Case{false, 45091, 1}, Case{true, 45091, 0}}) {
    SCOPED_TRACE("signed in " + std::to_string(c.loggedOn) + ", port " + std::to_string(c.port));
    room_.loggedOn = c.loggedOn;
    const int32_t before = engine_.record().pairingQueries;
    JMRoomSignInAssembler& signIn = build(c.port);
    signIn.setupHelper()->onLocalAddressChangedFrom(std::nullopt, std::string("10.1.2.3"));
    signIn.getPairingCodeWithoutLogin();
    EXPECT_EQ(engine_.record().pairingQueries - before, c.queries);
    assembler_.reset();
  }
}

// A controller paired before sign-in puts the room in join-only mode, which the setup object answers
// from the room's sign-in state; a controller's sign-in request is taken only while the room is
// signed out, and not at all once the setup object is gone.
TEST_F(RoomSignInAssemblerTest, JoinOnlyModeAndAControllersSignInFollowTheRoomsSignInState) {
  JMRoomSignInAssembler& signIn = build(45091);
  EXPECT_FALSE(signIn.isJoinOnlyMode());
  signIn.setupHelper()->onControllerConnected();
  EXPECT_TRUE(signIn.isJoinOnlyMode());
  room_.loggedOn = true;
  EXPECT_FALSE(signIn.isJoinOnlyMode());

  const Kit::CSensitiveString token(engine_.scenario().token);
  EXPECT_FALSE(signIn.loginDovaWithToken(token, "aurora@example.com", false, nullptr));
  EXPECT_EQ(engine_.record().signInAttempts, 0);
  room_.loggedOn = false;
  EXPECT_TRUE(signIn.loginDovaWithToken(token, "aurora@example.com", false, nullptr));
  EXPECT_EQ(engine_.record().signInAttempts, 1);

  signIn.setupHelper()->cleanup();
  signIn.releaseSetupHelper();
  EXPECT_EQ(signIn.setupHelper(), nullptr);
  EXPECT_FALSE(signIn.isJoinOnlyMode());
  EXPECT_FALSE(signIn.loginDovaWithToken(token, "aurora@example.com", false, nullptr));
}

}  // namespace
}  // namespace room::test
