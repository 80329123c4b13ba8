// The room's usage events reach the engine's usage log through the usage event centre and the
// facade, with the room as their host, once the engine is bound.
#include <gtest/gtest.h>

#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/conf_data/pt_data_helper.h"
#include "room/module/hub/hub_test_support.h"
#include "room/usage/usage_host.h"
#include "room/usage/usage_tracking_helper.h"

namespace {

using Subs = std::vector<std::string>;

class HubUsageTest : public room::test::HubFixture {
 protected:
  void SetUp() override {
    HubFixture::SetUp();
    engine_.usageLog().setWritesToLog(false);
    startOnScreens(1);
  }
  Subs subEvents() const {
    Subs out;
    for (const auto& e : engine_.usageLog().events()) out.push_back(e.subEvent);
    return out;
  }
};

TEST_F(HubUsageTest, RoomEventsBeforeTheEngineIsBoundMakeNoFacadeAndSendNothing) {
  hub().onControllerConnected();
  hub().notifyOnConfReady();
  ASSERT_EQ(afterInit(), 0);
  EXPECT_TRUE(engine_.usageLog().events().empty());
  // Had the early events made the facade, it would stay silent for good.
  hub().onControllerConnected();
  EXPECT_EQ(subEvents(), Subs{"JRC Login"});
}

TEST_F(HubUsageTest, ControllersTheConferenceAndSharesAreLogged) {
  ASSERT_EQ(afterInit(), 0);
  hub().onControllerConnected();
  hub().onEventBoardConnected();
  hub().notifyOnConfReady();
  hub().ptDataHelper()->onSharingStart(2);
  hub().notifyOnConfLeave();
  hub().onAutomationControllerDisconnected();
  EXPECT_EQ(subEvents(), (Subs{"JRC Login", "JRP Login", "Conf Ready", "Airplay Start", "Conf End", "JRA Logout"}));
  // The sharing location follows the meeting status object: the conference is ready, so the share
  // is filed in the meeting.
  EXPECT_EQ(engine_.usageLog().events()[3].location, "In Meeting");
}

// The facade's sign-ins report their usage event, through the room, just before the request.
TEST_F(HubUsageTest, SignInsAreLoggedWithTheirKind) {
  ASSERT_EQ(afterInit(), 0);
  auto* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  facade->LoginDovaWithLocalToken();
  facade->LoginDovaWithToken(Kit::CSensitiveString(engine_.scenario().token), "", false);
  facade->LoginDovaWithEmail(engine_.scenario().email, Kit::CSensitiveString(engine_.scenario().password), false);
  hub().setupHelper()->onControllerConnected();  // a controller paired before sign-in: join-only
  facade->LoginDovaWithEmail(engine_.scenario().email, Kit::CSensitiveString(engine_.scenario().password), false);
  EXPECT_EQ(subEvents(), (Subs{"Auto Login", "Login With JRC Token", "Login With Email", "Login With Email"}));
  EXPECT_NE(engine_.usageLog().events()[2].tags, engine_.usageLog().events()[3].tags)
      << "the join-only mode is part of the event";
}

// The usage-tracking host the hub installs answers from the hub's objects as they stand.
TEST_F(HubUsageTest, TheUsageHostAnswersFromTheHubsObjects) {
  room::JRUsageTrackingHost* host = room::JRUsageTrackingHelper::sharedHost();
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(host->isEnteringOrEnteredMeeting());
  hub().meetingStatusHelper()->meetingStatusIndicator().setIsEnteringMeeting(true);
  EXPECT_TRUE(host->isEnteringOrEnteredMeeting());
  EXPECT_FALSE(host->isJoinOnlyMode());
  hub().setupHelper()->onControllerConnected();  // a controller paired before sign-in: join-only
  EXPECT_TRUE(host->isJoinOnlyMode());
  EXPECT_EQ(host->calendarMeetingServiceProvider(), 0) << "a room data object without a started calendar item";
  EXPECT_TRUE(host->numbersInCalling().empty());
  EXPECT_EQ(host->meetingID(), "");

  hub().cleanup();
  EXPECT_EQ(room::JRUsageTrackingHelper::sharedHost(), nullptr) << "the room's clean-up removes it";
  // The host outlives the objects it answers from until the hub goes: a late question finds none.
  EXPECT_EQ(host->calendarMeetingServiceProvider(), std::nullopt) << "no room data object";
}

}  // namespace
