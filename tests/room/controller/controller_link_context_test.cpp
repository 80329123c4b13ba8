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
  bool isInSIPCall() const override { return false; }
  void extensionMuteAudio(bool /*mute*/) override {}
  std::optional<std::string> defaultCameraID() const override { return std::nullopt; }
  void enableCameraIntelligentDodu(bool /*enable*/) override {}
  bool isCameraAccessAuthorized() const override { return true; }
  void removeCallingNumber() override {}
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
};

// A send path that answers what it is told and records which connection types it was asked to clear.
class FakeSendPath final : public JPControlDataProtocol {
 public:
  bool controller = false;
  bool eventBoard = false;
  bool automation = false;
  std::vector<JRC_CONNECTION_TYPE> cleared;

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
  NoRoomHost host_;
  JRCLinkContext context_{host_};
  FakeSendPath send_;
  JRCFeatureListHelper touchFeatures_;
  JRCFeatureListHelper automationFeatures_;

  void publishSendAndFeatures() {
    JRCLinkContext::Parts parts;
    parts.sendWrapper = &send_;
    parts.jrcFeatureListHelper = &touchFeatures_;
    parts.jraFeatureListHelper = &automationFeatures_;
    parts.listeningPort = [] { return std::optional<uint16_t>(40123); };
    context_.publish(std::move(parts));
  }
};

TEST_F(LinkContextTest, WithNothingPublishedEveryAnswerIsNoAndNothingIsReached) {
  EXPECT_EQ(&context_.host(), &host_);
  EXPECT_EQ(context_.sendWrapper(), nullptr);
  EXPECT_EQ(context_.roomDataHelpler(), nullptr);
  EXPECT_EQ(context_.cmdComposer(), nullptr);
  EXPECT_EQ(context_.utilHelper(), nullptr);
  EXPECT_EQ(context_.imDataHelper(), nullptr);
  EXPECT_FALSE(context_.hasControllerConnected());
  EXPECT_FALSE(context_.hasEventBoardConnected());
  EXPECT_FALSE(context_.hasAutomationControllerConnected());
  context_.clearConnectedConnections(kJRCConnectionController);
  EXPECT_FALSE(context_.isJRCSupportsDigitalSignage());
  EXPECT_FALSE(context_.isJRCSupportsAudioCheckup());
  EXPECT_EQ(context_.listeningPort(), std::nullopt);
}

TEST_F(LinkContextTest, ConnectionQuestionsGoToThePublishedSendPathEachOnItsOwnType) {
  publishSendAndFeatures();
  struct Case {
    bool controller, eventBoard, automation;
  };
  for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}}) {
    send_.controller = c.controller;
    send_.eventBoard = c.eventBoard;
    send_.automation = c.automation;
    EXPECT_EQ(context_.hasControllerConnected(), c.controller);
    EXPECT_EQ(context_.hasEventBoardConnected(), c.eventBoard);
    EXPECT_EQ(context_.hasAutomationControllerConnected(), c.automation);
  }
  context_.clearConnectedConnections(kJRCConnectionEventBoard);
  EXPECT_EQ(send_.cleared, std::vector<JRC_CONNECTION_TYPE>{kJRCConnectionEventBoard});
  EXPECT_EQ(context_.listeningPort(), std::optional<uint16_t>(40123));
}

TEST_F(LinkContextTest, FeatureQuestionsFollowTheTouchControllersListOnly) {
  publishSendAndFeatures();
  automationFeatures_.setSupportsDigitalSignage(true);
  automationFeatures_.setSupportsAudioCheckup(true);
  EXPECT_FALSE(context_.isJRCSupportsDigitalSignage());
  EXPECT_FALSE(context_.isJRCSupportsAudioCheckup());
  touchFeatures_.setSupportsDigitalSignage(true);
  EXPECT_TRUE(context_.isJRCSupportsDigitalSignage());
  EXPECT_FALSE(context_.isJRCSupportsAudioCheckup());
  touchFeatures_.setSupportsAudioCheckup(true);
  EXPECT_TRUE(context_.isJRCSupportsAudioCheckup());
}

TEST_F(LinkContextTest, APartDroppedByTheOwnerIsNoLongerHandedOut) {
  publishSendAndFeatures();
  send_.controller = true;
  ASSERT_TRUE(context_.hasControllerConnected());
  context_.publish({});
  EXPECT_EQ(context_.sendWrapper(), nullptr);
  EXPECT_FALSE(context_.hasControllerConnected());
  context_.clearConnectedConnections(kJRCConnectionController);
  EXPECT_TRUE(send_.cleared.empty());
  EXPECT_EQ(context_.listeningPort(), std::nullopt);
}

}  // namespace
