// The calendar's banners on a room's second television, in the whole room on two displays: the real
// hub on the simulated engine with its Google calendar, the host's meeting window and a paired
// controller on loopback, on the manual clock.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/sim/scenario.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/screen.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/whole_room_fixture.h"
#include "room/screens/alerts/center_alert_window_controller.h"
#include "room/screens/television/aux_video_controller.h"
#include "support/controller_requests.h"
#include "tests/room/meetings/calendar_scenarios.h"
#include "tests/room/meetings/paired_controller.h"
#include "tests/support/controller_test_client.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

class TelevisionAlertsTest : public WholeRoomFixture {
 protected:
  void SetUp() override {
    WholeRoomFixture::SetUp();
    appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080)});
  }
  void TearDown() override {
    WholeRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
  const JRCenterAlertWindowController* auxBanners() {
    const auto* aux = hub().auxVideoControllers();
    if (!aux || aux->empty() || !aux->front()) return nullptr;
    return aux->front()->nextMeetingAlert();
  }
  bool auxShowsUpcoming() {
    const JRCenterAlertWindowController* banners = auxBanners();
    return banners && banners->isShowing(banners->alertView());
  }
  void runTo(platform::WallTime from, int64_t seconds, ControllerTestClient& client) {
    while (platform::clock().wallNow() < from + std::chrono::seconds(seconds)) {
      advance(100ms);
      while (client.tryReceive()) {
      }
    }
  }
};

// The next booking, due while the room is in a meeting of its own: ten minutes before it the second
// television shows the banner, with the minutes left, for 15 seconds; a minute before, again.
TEST_F(TelevisionAlertsTest, TheSecondTelevisionAnnouncesTheNextBookingWhileTheRoomIsBusy) {
  engine::sim::Scenario s = auroraWithCalendar();
  s.calendar = {ravisBooking("planning", "Planning", 85550001111, 700, 1800)};
  engine_.loadScenario(s);
  const auto loadedAt = platform::clock().wallNow();
  startRoom();
  advance(20s);
  ASSERT_TRUE(engine_.record().signedIn);
  auto touch = pairedMeetingsController(hub(), engine_.scenario());
  ASSERT_NE(touch, nullptr);
  ASSERT_TRUE(touch->send(
      ptRequest(pb::PTRequestProto::PT_START_PMI, [](auto& r) { r.mutable_startpmi()->set_duration(60); })));
  // When the banner shows and goes, by the second since loading.
  std::optional<int64_t> shown, gone;
  ASSERT_NE(auxBanners(), nullptr) << "the second television has its banners";
  for (int64_t second = 30; second <= 200 && !gone; ++second) {
    runTo(loadedAt, second, *touch);
    if (!shown && auxShowsUpcoming()) {
      shown = second;
      ASSERT_TRUE(hub().isMeetingInProgress());
      appkit::Canvas canvas(auxBanners()->alertView()->bounds().size);
      auxBanners()->alertView()->drawHierarchy(canvas);
      std::string drawn;
      for (const auto& c : canvas.commands()) {
        if (c.kind == appkit::DrawKind::Text) drawn += c.text.plainText();
      }
      EXPECT_NE(drawn.find("10"), std::string::npos) << drawn;
    }
    if (shown && !auxShowsUpcoming()) gone = second;
  }
  ASSERT_TRUE(shown && gone);
  // Ten minutes before the start at 700 s (the room's check runs every 10 s), for 15 seconds.
  EXPECT_GE(*shown, 90);
  EXPECT_LE(*shown, 101);
  EXPECT_NEAR(static_cast<double>(*gone - *shown), 15.0, 1.0);
  runTo(loadedAt, 645, *touch);
  EXPECT_TRUE(auxShowsUpcoming()) << "a minute before";
}

}  // namespace
}  // namespace room::test
