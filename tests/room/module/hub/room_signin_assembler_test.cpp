// The sign-in assembler built alone: a small room of the test's own answers what it asks, and the
// new-room setup object it makes talks to the simulated engine. The controller-link assembler, also
// alone, hands a controller's sign-in to it. No hub, no loader.

#include "room/module/hub/room_signin_assembler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "room/core/engine_bound_fixture.h"
#include "room/module/hub/room_controller_link_assembler.h"
#include "room/module/hub/room_event_lists.h"
#include "room/signin/new_setup_helper.h"

namespace room::test {
namespace {

// The room as the sign-in assembler sees it: signed in or not, and none of its objects built.
class SignInRoom final : public JMRoomSignInContext {
 public:
  JMRoomEvents& roomEvents() override { return events; }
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
  JMRoomEvents events;
};

// The room as the controller-link assembler sees it: signed out, no feature object built, and the
// sign-in assembler the test names.
class ControllerLinkRoom final : public JMRoomControllerLinkContext {
 public:
  JMRoomEvents& roomEvents() override { return events; }
  bool isRoomLoggedOn() const override { return false; }
  bool isLoggedInWithVoduzo() const override { return false; }
  bool isJRDigitalSignageOnly() const override { return false; }
  bool isMeetingInProgress() const override { return false; }
  bool didScreensSleep() const override { return false; }
  bool dovaHasGoogleCalendar() const override { return false; }
  bool dovaHasOutlookCalendar() const override { return false; }
  bool isDigitalSignageEnabled() const override { return false; }
  bool isJoinOnlyMode() const override { return false; }
  void onControllerConnected() override {}
  void onControllerDisconnected() override {}
  void onEventBoardConnected() override {}
  void onEventBoardDisconnected() override {}
  void onJRCCommandReceived() override {}
  void onNetworkAddrUpdated() override {}
  void notifyOnControllerDeviceUpdated() override {}
  void updateDirectPresentationPasscode() override {}
  void notifyOnConfReady() override {}
  void notifyOnConfLeave() override {}
  void notifyOnConfPreReconnecting() override {}
  void notifyHasAutoReconnectingMeeting(bool) override {}
  JMRoomSignInAssembler* signInAssembler() const override { return signIn; }
  JRNewSetupHelper* setupHelper() const override { return signIn ? signIn->setupHelper() : nullptr; }
  JMRoomMainVideoController* mainVideoController() const override { return nullptr; }
  JRMeetingStatusHelper* meetingStatusHelper() const override { return nullptr; }
  JRJAAPIHelper* jaapiHelper() const override { return nullptr; }
  JRSystemInfoHelper* systemInfoHelper() const override { return nullptr; }
  JMCalendarUtilHelper* calendarUtilHelper() const override { return nullptr; }
  JMIncomingCallViewController* incomingCallController() const override { return nullptr; }
  JROperationTimeHelper* operationTimeHelper() const override { return nullptr; }
  JRSIPCallHelper* sipCallHelper() const override { return nullptr; }
  JMDovaIMDataMgr* dovaIMDataMgr() const override { return nullptr; }
  JRDovaScreensHelper* dovaScreensHelper() const override { return nullptr; }
  PSTNCallOutHelper* pstnCallOutHelper() const override { return nullptr; }
  room::JRRoomsProfilesHelper* roomsProfilesHelper() const override { return nullptr; }
  room::JRDevicesHost* devicesHost() const override { return nullptr; }
  JMRoomDaemonLinkAssembler* daemonLinkAssembler() const override { return nullptr; }
  jLogAssistantHelper* logAssistHelper() const override { return nullptr; }
  JRMeetingAlertHelper* meetingAlertHelper() const override { return nullptr; }
  JRCheckInHelper* checkInHelper() const override { return nullptr; }
  JRMeetingAutoLauncher* meetingAutoLauncher() const override { return nullptr; }
  JRRecyclingUseHelper* recyclingHelper() const override { return nullptr; }
  JMMeetingSchedule* meetingScheduler() const override { return nullptr; }
  JMPH323CallHelper* h323CallHelper() const override { return nullptr; }
  JMRHealthReportHelper* healthReportHelper() const override { return nullptr; }
  JRExtentionHelper* extentionHelper() const override { return nullptr; }
  JRMeetingTopBannerHelper* meetingTopBannerHelpler() const override { return nullptr; }
  JRFaceCountHelper* faceCountHelper() const override { return nullptr; }
  room::JRDaemonHelper* daemonHelper() const override { return nullptr; }
  JRHdmiDevicePluginHelper* hdmiPluginHelper() const override { return nullptr; }

  JMRoomSignInAssembler* signIn = nullptr;
  JMRoomEvents events;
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
    // As the hub drops it: cleaned up, then released, which takes it out of the room's event lists.
    signIn.setupHelper()->cleanup();
    signIn.releaseSetupHelper();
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
  EXPECT_FALSE(signIn.loginDovaWithToken(token, "aurora@example.com", false));
  EXPECT_EQ(engine_.record().signInAttempts, 0);
  room_.loggedOn = false;
  EXPECT_TRUE(signIn.loginDovaWithToken(token, "aurora@example.com", false));
  EXPECT_EQ(engine_.record().signInAttempts, 1);

  signIn.setupHelper()->cleanup();
  signIn.releaseSetupHelper();
  EXPECT_EQ(signIn.setupHelper(), nullptr);
  EXPECT_FALSE(signIn.isJoinOnlyMode());
  EXPECT_FALSE(signIn.loginDovaWithToken(token, "aurora@example.com", false));
}

// A verified controller's sign-in request reaches the setup object through the sign-in assembler
// the room names, and signs the room in on the engine; without a sign-in assembler it is refused.
TEST_F(RoomSignInAssemblerTest, AControllersSignInGoesThroughTheSignInAssemblerTheRoomNames) {
  ControllerLinkRoom linkRoom;
  JMRoomControllerLinkAssembler linkAssembler(linkRoom);
  JRRemoteControlHost& link = linkAssembler;
  const Kit::CSensitiveString token(engine_.scenario().token);

  EXPECT_FALSE(link.loginWithToken(token, "aurora@example.com", false));
  EXPECT_EQ(engine_.record().signInAttempts, 0);

  linkRoom.signIn = &build(45091);
  EXPECT_TRUE(link.loginWithToken(token, "aurora@example.com", false));
  EXPECT_EQ(engine_.record().signInAttempts, 1);
}

}  // namespace
}  // namespace room::test
