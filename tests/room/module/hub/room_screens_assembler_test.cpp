// The room screens in the running room: what they ask the room is answered by the hub's objects, and
// the engine's sign-in reaches the main television and the hub.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/sim/scenario.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "room/module/hub/hub_test_support.h"
#include "room/screens/alerts/meeting_alert.h"
#include "room/screens/screens_host.h"
#include "room/screens/television/aux_video_controller.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/television/meeting_list_view_controller.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;

class RoomScreensHostTest : public room::test::HubFixture {
 protected:
  JMRoomScreensHost& screens() { return hub().screensHost(); }
};

TEST_F(RoomScreensHostTest, TheScreensFindTheHubsWindowsAndObjects) {
  startOnScreens(3);
  EXPECT_EQ(screens().mainVideoController(), hub().mainVideoController());
  EXPECT_EQ(screens().meetingAlertHelper(), hub().meetingAlertHelper());
  const auto aux = screens().auxVideoControllers();
  ASSERT_EQ(aux.size(), 2u);
  EXPECT_EQ(aux[0]->getScreenGeographicalPostion(), 1);
  EXPECT_EQ(aux[1]->getScreenGeographicalPostion(), 3);
  EXPECT_FALSE(screens().isJoinOnlyMode());
  hub().setupHelper()->onGetPairingCode(0, "482915", Kit::CSensitiveString("pairing-token"), 600);
  hub().setupHelper()->onControllerConnected();  // a controller paired before sign-in: join-only
  EXPECT_TRUE(screens().isJoinOnlyMode());
  EXPECT_EQ(screens().pairingCode(), "482915");
  // Without the phone, the warnings and the host's meeting window the room is idle and quiet.
  EXPECT_TRUE(screens().isJRIdleNow());
  EXPECT_FALSE(screens().isShowingUnavailableWarnings());
  EXPECT_FALSE(screens().isInSIPCall());
  EXPECT_FALSE(screens().hasContentToShowInMainVideo());
  hub().meetingStatusHelper()->meetingStatusIndicator().setIsMeetingInProgress(true);
  EXPECT_TRUE(screens().isMeetingInProgress());
  EXPECT_FALSE(screens().isJRIdleNow());
}

TEST_F(RoomScreensHostTest, AnEngineSignInShowsTheRoomsNameClockAndTodaysMeetings) {
  // The room pairs a second after its code is issued; its calendar has two meetings today.
  engine::sim::Scenario scenario;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({
    "room": {"name": "Aurora Conference Room", "shortName": "Aurora"},
    "account": {"token": "aurora-token"},
    "pairing": {"code": "482915", "pairAfterSeconds": 1},
    "profile": {"googleCalendar": true, "roomOptions": 0},
    "calendar": [
      {"summary": "Weekly product sync", "creatorName": "Dana", "startsInMinutes": 15, "durationMinutes": 45},
      {"summary": "Design review", "creatorName": "Ravi", "startsInMinutes": 60, "durationMinutes": 30}
    ],
    "timing": {"signInMs": 500}
  })",
                                         scenario, &error))
      << error;
  // Mid-morning, so both meetings fall on today.
  clock().setWallNow(platform::wallTimeFromSeconds(1767603630));
  engine_.loadScenario(scenario);
  startModule();
  ASSERT_EQ(afterInit(), 0);
  LogCapture capture;
  advance(2s);
  EXPECT_TRUE(capture.contains("[JMRoomMainVideoController onDovaBoxLoginFinshed]"));
  EXPECT_TRUE(capture.contains("[JMRoomControlHelper onDovaBoxLoginFinshed]"));
  // The touch panel's content manager reaches the sign-in controller as its delegate.
  EXPECT_TRUE(capture.contains("[JMLoginMainViewController regLoginDelegate:], delegate = 0x"));
  auto* main = hub().mainVideoController();
  EXPECT_EQ(main->getDisplayingRoomName(), "Aurora");
  const auto meetings = screens().todayMeetingsNotFinishedYet();
  ASSERT_EQ(meetings.size(), 2u);
  EXPECT_EQ(meetings[0].summary, "Weekly product sync");
  EXPECT_EQ(meetings[0].end.value() - meetings[0].start.value(), std::chrono::minutes(45));
  // The idle content shows with its clock (the list itself needs the profile's display-meeting-list
  // option, which this room does not have).
  EXPECT_FALSE(main->meetingListViewController()->view()->isHidden());
  EXPECT_FALSE(main->meetingListViewController()->currentTime().text().empty());
}

// The hub's banner calls reach the real television windows: the countdown banner comes up on every
// display in the banner window of that display's television, and goes again.
TEST_F(RoomScreensHostTest, TheUpcomingMeetingBannerShowsOnEveryTelevisionAndHidesAgain) {
  startOnScreens(2);
  auto bannerWindows = [] {
    std::vector<appkit::Window*> out;
    for (auto* w : appkit::Window::windows()) {
      if (w->title() == "Meeting banners") out.push_back(w);
    }
    return out;
  };
  ASSERT_EQ(bannerWindows().size(), 2u);
  for (auto* w : bannerWindows()) EXPECT_FALSE(w->isVisible());
  hub().showUpcomingMeetingTime(10);
  std::vector<double> lefts;
  for (auto* w : bannerWindows()) {
    EXPECT_TRUE(w->isVisible());
    lefts.push_back(w->frame().x());
    appkit::Canvas canvas(w->frame().size);
    w->drawInto(canvas);
    const auto texts = canvas.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Your next meeting starts in 10 minutes"), texts.end())
        << ::testing::PrintToString(texts);
  }
  // Centred on each display in turn (both 1920 wide, side by side).
  std::sort(lefts.begin(), lefts.end());
  EXPECT_EQ(lefts, (std::vector<double>{(1920 - 1086) / 2.0, 1920 + (1920 - 1086) / 2.0}));
  hub().hideUpcomingMeetingTime();
  for (auto* w : bannerWindows()) EXPECT_FALSE(w->isVisible());
}

}  // namespace
