// The link context the controller link's parts receive in place of their owner: it hands out only the
// parts published now, and answers the connection and feature questions from them.

#include "room/controller/controller_link_context.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "room/controller/remote_control_host.h"

namespace {

// A room with no objects behind the controller link: every in-meeting question answers as a room
// without that object (NO, 0, nothing).
class NoRoomHost final : public JRRemoteControlHost {
 public:
  // The notifications have empty bodies and record nothing, so a test on this host cannot tell
  // whether one was sent. What the tests check has to show up in the context's answers or in the
  // fake send path.
  void calendarNotifyOnConfReady() override {}
  void calendarNotifyOnConfLeave() override {}
  void hubNotifyOnConfReady() override {}
  void hubNotifyOnConfLeave() override {}
  void hubNotifyOnConfPreReconnecting() override {}
  void hubNotifyHasAutoReconnectingMeeting(bool /*reconnecting*/) override {}
  void onConfAudioReady() override {}
  void onConfH323DeviceReady() override {}
  bool installAudioDeviceByDaemon() override { return false; }
  void reportNetworkStatus(int32_t /*result*/) override {}
  void reportHighCPUUsage() override {}
  void showFreeMeetingRemainTime(int32_t /*seconds*/) override {}
  bool isInSIPCall() const override { return false; }
  void extensionMuteAudio(bool /*mute*/) override {}
  void controllerMuteAudio(bool /*mute*/) override {}
  // An absent value and an empty string are different answers here: nullopt says there is no
  // default camera at all, where an empty string would be a camera ID with no text.
  std::optional<std::string> defaultCameraID() const override { return std::nullopt; }
  void enableCameraIntelligentDodu(bool /*enable*/) override {}
  // This is the one yes among the host's yes/no answers, so code running on this host does not
  // take the path for refused camera access.
  bool isCameraAccessAuthorized() const override { return true; }
  void removeCallingNumber() override {}
  // Pointer answers are null in this host, so code that is given it has to check before it uses
  // one. The same holds for devicesHost() and commandRunner() below.
  JRSendReportHost* sendReportHost() override { return nullptr; }
  void startPSTNRinging() override {}
  void stopRinging() override {}
  bool isDisplayTopBannerOption() const override { return false; }
  bool isShowTopBanner() const override { return false; }
  void inviteContactToMeeting(const std::string& /*contactId*/) override {}
  void onMeetingUpgradedToNormal(bool /*fromPhoneCallOut*/) override {}
  bool cancelCallOut() override { return false; }
  void removeCallOutNumber(const std::string& /*number*/, const std::string& /*userName*/) override {}
  bool inviteCallOutUser(const std::string& /*userName*/, const std::string& /*number*/,
                         bool /*withoutDialTone*/) override {
    return false;
  }
  void addCallingNumber(const std::string& /*number*/) override {}
  void addToCallOutNumber(const std::string& /*number*/, const std::string& /*userName*/) override {}
  void setRingInPSTNCall(bool /*ring*/) override {}
  bool startPlayDTMF() override { return false; }
  bool sendDTMFCallRequest(const std::string& /*key*/, int32_t /*userId*/) override { return false; }
  bool inviteManualH323Rooms(const std::vector<JRManualRoomSystem>& /*rooms*/, bool /*isCancel*/) override {
    return false;
  }
  void onTopBannerVisibleChanged(bool /*show*/) override {}
  void checkInCalendarWithItem(const std::shared_ptr<JMGoogleCalendarItemAdapter>& /*item*/) override {}

 public:
  // The rest answers as a room without the objects behind them.
  room::JRDevicesHost* devicesHost() override { return nullptr; }
  // This answer is separate from the context's own listeningPort(). With nothing published the
  // context is expected to say nullopt although the host says 0 here, so the host's number must
  // not be used as a fallback.
  uint16_t controllerListenPort() const override { return 0; }  // never the machine's own port
  void onControllerPortUnavailable(bool) override {}
  bool isRoomLoggedOn() const override { return false; }
  bool isLoggedInWithVoduzo() const override { return false; }
  bool isJRDigitalSignageOnly() const override { return false; }
  bool isMeetingInProgress() const override { return false; }
  bool isAirPlayClientConnected() const override { return false; }
  bool isDigitalSignageEnabled() const override { return false; }
  bool didScreensSleep() const override { return false; }
  bool dovaHasGoogleCalendar() const override { return false; }
  bool dovaHasOutlookCalendar() const override { return false; }
  int32_t conferenceStatus() const override { return 0; }
  void onControllerConnected() override {}
  void onControllerInitialized() override {}
  void onControllerDisconnected() override {}
  void onEventBoardConnected() override {}
  void onEventBoardDisconnected() override {}
  void onJRCCommandReceived() override {}
  void onNetworkAddrUpdated() override {}
  void notifyOnControllerDeviceUpdated() override {}
  void updateDirectPresentationPasscode() override {}
  void showInvalidRoomAccountWarning() override {}
  bool isJoinOnlyMode() const override { return false; }
  bool isLogginginInJoinOnlyMode() const override { return false; }
  // The type tells "no token" apart from "a token with no text"; nullopt is the first of these.
  std::optional<Kit::CSensitiveString> pairingToken() const override { return std::nullopt; }
  std::optional<std::string> joinOnlyModeRoomName() const override { return std::nullopt; }
  void onVerifyTokenSucc(const Kit::CSensitiveString& /*token*/, int32_t /*type*/) override {}
  bool isAutomationControllerOnline() const override { return false; }
  void onAutomationControllerConnected() override {}
  void onAutomationControllerDisconnected() override {}
  void onJRTokenReady() override {}
  void onJRTokenChange() override {}
  void notifyOnRemoteControllerVerifyWithDeviceID(const std::string& /*deviceId*/, int32_t /*type*/) override {}
  void sendRemoteControllerWithType(int32_t /*type*/, const std::optional<std::string>& /*ipAddress*/,
                                    const std::string& /*model*/, const std::string& /*osInfo*/) override {}
  void refreshCalendarList() override {}
  void incomingCallsOnControllerReconnected(const IJPControlDataSink*) override {}
  void operationTimeOnControllerReconnected() override {}
  void notifySipStatus() override {}
  void notifyRefreshContactList() override {}
  bool isMessengerConnectionGood() const override { return false; }
  bool isMessengerStreamConflict() const override { return false; }
  void reSubCachedBuddiesPresence() override {}
  std::shared_ptr<JMBuddyAdapter> userByJid(const std::string& /*jid*/) const override { return nullptr; }
  void requestInitiativeImData(const JRInitiativeIMRequestData& /*request*/) override {}
  std::shared_ptr<const JRSIPConfiguration> sipConfiguration() const override { return nullptr; }
  int32_t cecDeviceCounts() const override { return 0; }
  std::vector<std::string> numbersInCalling() const override { return {}; }
  JRRoomsProfilesList roomsProfilesList() const override { return {}; }
  bool ringInPSTNCall() const override { return false; }
  bool isLogAssistEnabled() const override { return false; }
  // The callback runs before this returns, so a caller that continues its work in `done` is not
  // left waiting. The check is needed because calling an empty std::function throws
  // std::bad_function_call.
  void flushLog(std::function<void()> done) override {
    if (done) done();
  }
  bool startInstantMeeting(int32_t /*minutes*/) override { return false; }
  bool startPSTNMeeting(int32_t /*minutes*/) override { return false; }
  void checkInCalendar(const std::string& /*meetingNumber*/, const std::string& /*startTime*/,
                       const std::string& /*endTime*/) override {}
  bool isDisableBypassPasswordEnabled() const override { return false; }
  bool startMeetingWithNumber(const std::string& /*meetingNumber*/,
                              const std::optional<std::string>& /*meetingPassword*/) override {
    return false;
  }
  void notifyStartMeetingByController(const std::string& /*meetingNumber*/, const std::string& /*startTime*/,
                                      const std::string& /*endTime*/) override {}
  bool isCheckInEnabled() const override { return false; }
  bool joinMeetingWithNumber(const std::string& /*meetingNumber*/) override { return false; }
  bool joinTestMeeting() override { return false; }
  void setMeetingType(int32_t /*meetingType*/) override {}
  bool meetWithContacts(const std::vector<std::string>& /*contactIds*/, bool /*isSharing*/) override { return false; }
  bool inviteH323Rooms(const std::vector<std::string>& /*roomNames*/) override { return false; }
  bool sipCallRequest(const JRSIPCallRequest& /*request*/) override { return false; }
  int32_t handleRoomScreens(int32_t /*action*/, int32_t /*screen*/, int32_t /*position*/,
                            int32_t /*quantity*/) override {
    return 0;
  }
  // One screen rather than none, unlike the zero counts elsewhere in this host, so code that
  // divides by the count or loops over the screens still has one to work with.
  int32_t countOfCurrentScreens() const override { return 1; }
  void reportControllerPowerLevel(int32_t /*level*/, bool /*isCharging*/, int32_t /*type*/,
                                  const std::string& /*deviceId*/) override {}
  // Refuses and does nothing, so a test that reaches this request cannot restart the machine it
  // runs on.
  bool restartOperatingSystem(bool /*restart*/, bool /*rejoin*/) override { return false; }
  bool handleUpcomingMeetingAlert(int32_t /*phase*/, const std::string& /*title*/, const std::string& /*startTime*/,
                                  const std::string& /*prompt*/) override {
    return false;
  }
  void televisionPower(bool /*on*/) override {}
  void clearHDMIDataReadyTimeList() override {}
  void audioCheckup(int32_t /*command*/, const std::string& /*requester*/) override {}
  void checkInCalendarItem(const std::string& /*meetingNumber*/, const std::string& /*eventId*/,
                           const std::string& /*startTime*/, const std::string& /*endTime*/) override {}
  bool updateRoomProfile(const std::string& /*profileId*/, const std::string& /*profileName*/) override {
    return false;
  }
  void signOut() override {}
  // A null invitation stands for "no such call"; the incoming call's details are not looked at.
  std::shared_ptr<const JPInvitationItemAdapter> incomingInvitation(
      const us::dova::virodizazare::IncomingVideoCallInfo& /*call*/) const override {
    return nullptr;
  }
  void acceptMeetingCall(const std::shared_ptr<const JPInvitationItemAdapter>& /*invitation*/) override {}
  void declineMeetingCall(const std::shared_ptr<const JPInvitationItemAdapter>& /*invitation*/) override {}
  bool scheduleCalendarEvent(const std::shared_ptr<JMGoogleCalendarItemAdapter>& /*item*/,
                             bool /*canJoinBeforeHost*/) override {
    return false;
  }
  bool deleteCalendarEvent(const CalendarDeletion& /*deletion*/) override { return false; }
  void updateAutomationConnectStatus(bool /*connected*/, const std::string& /*appVersion*/,
                                     const std::string& /*deviceOS*/) override {}
  bool loginWithToken(const Kit::CSensitiveString& /*token*/, const std::string& /*roomEmail*/,
                      bool /*isGoogleType*/) override {
    return false;
  }
  bool loginWithGoogle(const Kit::CSensitiveString& /*token*/, const std::string& /*roomEmail*/,
                       const std::string& /*appId*/, const Kit::CSensitiveString& /*appSecret*/) override {
    return false;
  }
  // With no runner to hand out, no system command can be started through this host.
  platform::sys::CommandRunner* commandRunner() override { return nullptr; }
};

// A send path that answers what it is told and records which connection types it was asked to clear.
class FakeSendPath final : public JPControlDataProtocol {
 public:
  // The three flags are plain independent switches that a test sets directly. No connection stands
  // behind them, and changing one leaves the other two alone, so a test can turn on exactly one
  // kind.
  bool controller = false;
  bool eventBoard = false;
  bool automation = false;
  // Calls are kept in order and repeats are kept too: clearing the same type twice leaves two
  // entries. Comparing with a one-element list therefore checks both the type and that the call
  // came once.
  std::vector<JRC_CONNECTION_TYPE> cleared;

  // Reports success without keeping the bytes, so a true from here says nothing about what was
  // sent.
  bool sendData(const uint8_t*, uint32_t, JRC_CONNECTION_TYPE, const IJPControlDataSink*) override { return true; }
  void onVerifyResult(int32_t, JRC_CONNECTION_TYPE, const IJPControlDataSink*) override {}
  void closeConnection(const IJPControlDataSink*) override {}
  bool hasControllerConnected() override { return controller; }
  bool hasEventBoardConnected() override { return eventBoard; }
  bool hasAutomationControllerConnected() override { return automation; }
  void clearConnectedConnections(JRC_CONNECTION_TYPE type) override { cleared.push_back(type); }
};

class LinkContextTest : public ::testing::Test {
 protected:
  // The host has to be declared before the context, because members are built in declaration order
  // and the context's initializer takes the host. Destruction runs in reverse, so the host also
  // outlives the context.
  NoRoomHost host_;
  JRCLinkContext context_{host_};
  FakeSendPath send_;
  // Two separate lists of the same type, so a test can give them different contents and see which
  // one the context reads.
  JRCFeatureListHelper touchFeatures_;
  JRCFeatureListHelper automationFeatures_;

  // The fixture publishes nothing by itself; a test has to call this first if it wants answers
  // from the parts. The first test relies on that by leaving it out. The parts not named here stay
  // as a default Parts has them.
  void publishSendAndFeatures() {
    JRCLinkContext::Parts parts;
    // The parts are passed by address, so they remain the fixture's own objects. A flag or feature
    // that a test changes after publishing is seen by the context without publishing again.
    parts.sendWrapper = &send_;
    parts.jrcFeatureListHelper = &touchFeatures_;
    parts.jraFeatureListHelper = &automationFeatures_;
    // The port is handed over as a function to call, not as a number. It returns a fixed value and
    // no socket is opened for it, so the test needs no free port. The return type is spelled out
    // to make the lambda give an optional.
    parts.listeningPort = [] { return std::optional<uint16_t>(40123); };
    context_.publish(std::move(parts));
  }
};

TEST_F(LinkContextTest, WithNothingPublishedEveryAnswerIsNoAndNothingIsReached) {
  // Compares addresses: the context must hand out the very host it was built with, even while no
  // parts are published.
  EXPECT_EQ(&context_.host(), &host_);
  EXPECT_EQ(context_.sendWrapper(), nullptr);
  EXPECT_EQ(context_.roomDataHelpler(), nullptr);
  EXPECT_EQ(context_.cmdComposer(), nullptr);
  EXPECT_EQ(context_.utilHelper(), nullptr);
  EXPECT_EQ(context_.imDataHelper(), nullptr);
  EXPECT_FALSE(context_.hasControllerConnected());
  EXPECT_FALSE(context_.hasEventBoardConnected());
  EXPECT_FALSE(context_.hasAutomationControllerConnected());
  // There is no expectation on this line because the call itself is the check: with no send path
  // published it has to return without reaching through a null pointer.
  context_.clearConnectedConnections(kJRCConnectionController);
  EXPECT_FALSE(context_.isJRCSupportsDigitalSignage());
  EXPECT_FALSE(context_.isJRCSupportsAudioCheckup());
  // Nullopt, not 0: without a published port function there is no port to report, and the host's 0
  // must not show through.
  EXPECT_EQ(context_.listeningPort(), std::nullopt);
}

TEST_F(LinkContextTest, ConnectionQuestionsGoToThePublishedSendPathEachOnItsOwnType) {
  publishSendAndFeatures();
  struct Case {
    bool controller, eventBoard, automation;
  };
  // Each row turns on exactly one kind, so a mixed-up answer shows. If the event board question
  // read the controller flag, the first row would give true where false is expected. The second
  // row expects the controller to be false again after it was true, so a remembered answer would
  // fail as well.
  for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}}) {
    // All three flags are written on each pass, so nothing is left over from the row before.
    send_.controller = c.controller;
    send_.eventBoard = c.eventBoard;
    send_.automation = c.automation;
    EXPECT_EQ(context_.hasControllerConnected(), c.controller);
    EXPECT_EQ(context_.hasEventBoardConnected(), c.eventBoard);
    EXPECT_EQ(context_.hasAutomationControllerConnected(), c.automation);
  }
  context_.clearConnectedConnections(kJRCConnectionEventBoard);
  // The fake starts with an empty list, so equality with this single entry shows that the type was
  // passed on unchanged and that the send path was asked once.
  EXPECT_EQ(send_.cleared, std::vector<JRC_CONNECTION_TYPE>{kJRCConnectionEventBoard});
  EXPECT_EQ(context_.listeningPort(), std::optional<uint16_t>(40123));
}

TEST_F(LinkContextTest, FeatureQuestionsFollowTheTouchControllersListOnly) {
  publishSendAndFeatures();
  // The automation list gets both features while the touch list is still untouched. A context that
  // read the wrong list, or said yes when either list did, would fail the two checks that follow.
  automationFeatures_.setSupportsDigitalSignage(true);
  automationFeatures_.setSupportsAudioCheckup(true);
  EXPECT_FALSE(context_.isJRCSupportsDigitalSignage());
  EXPECT_FALSE(context_.isJRCSupportsAudioCheckup());
  // One feature is turned on at a time. Signage must turn to yes while audio checkup stays no,
  // which shows that the two questions do not share a flag.
  touchFeatures_.setSupportsDigitalSignage(true);
  EXPECT_TRUE(context_.isJRCSupportsDigitalSignage());
  EXPECT_FALSE(context_.isJRCSupportsAudioCheckup());
  touchFeatures_.setSupportsAudioCheckup(true);
  EXPECT_TRUE(context_.isJRCSupportsAudioCheckup());
}

TEST_F(LinkContextTest, APartDroppedByTheOwnerIsNoLongerHandedOut) {
  publishSendAndFeatures();
  send_.controller = true;
  // Stops the test if the answer is not yes at this point, since the later no would prove nothing
  // if the send path had not been in use before.
  ASSERT_TRUE(context_.hasControllerConnected());
  // The empty braces make a default Parts, and publishing it replaces the whole earlier set
  // instead of merging with it: the send path and the port function both go.
  context_.publish({});
  EXPECT_EQ(context_.sendWrapper(), nullptr);
  // The fake still has its controller flag on, so a no here can come only from the context having
  // let go of the send path.
  EXPECT_FALSE(context_.hasControllerConnected());
  context_.clearConnectedConnections(kJRCConnectionController);
  // The fake is still alive and would have recorded the call, so an empty list shows that the
  // request did not reach the dropped part.
  EXPECT_TRUE(send_.cleared.empty());
  EXPECT_EQ(context_.listeningPort(), std::nullopt);
}

}  // namespace
