// The main television and the windows laid over it, as a person in the room sees them, on a
// 1920 x 1080, a 1280 x 800 and a 3840 x 2160 (scale 2) display, with long texts: the banner of a
// meeting's end under the meeting's top banner, the check-in reminder over the idle clock, the
// room-unavailable screen, and the device warnings over the black band of a meeting's video and over
// a white picture. For each, the windows must not draw over each other's texts (appkit::checkScreen)
// nor cut their own (appkit::checkWindow). The pictures are kept in the test's output folder,
// television-pictures/<display>/<moment>.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/display.h"
#include "platform/appkit/layout_check.h"
#include "platform/foundation/files.h"
#include "platform/jcommonui/tick_sources.h"
#include "room/screens/alerts/center_alert_window_controller.h"
#include "room/screens/alerts/check_in_reminder.h"
#include "room/screens/alerts/meeting_top_banner.h"
#include "room/screens/overlays/room_unavailable_warning.h"
#include "room/screens/overlays/room_warning_window.h"
#include "room/screens/television/room_alert_sheet.h"
#include "room/screens/screens_test_support.h"
#include "room/screens/television/main_video_controller.h"
#include "room/signin/login_main_view_controller.h"

namespace {

using appkit::Rect;

constexpr const char* kLongRoomName = "Aurora North Wing Boardroom Seven";

struct Display {
  const char* name;
  double width, height, scale;  // points, and pixels per point
};

class TelevisionPicturesTest : public room::test::ScreensTest, public testing::WithParamInterface<Display> {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    JRMinuteClockTimerHelper::initJRMinuteClockTimerHelper();
    const Display& d = GetParam();
    appkit::Screen::setScreenModes({{Rect::make(0, 0, d.width, d.height), d.scale}});
    host_.loggedOn = true;
    host_.roomName = kLongRoomName;
    host_.sharingCode = "834 216";
    host_.options.displayMeetingList = true;
    host_.options.showTopBanner = true;
    for (const char* title :
         {"Quarterly planning review with the regional sales and marketing teams", "Design review"}) {
      JMRoomMeetingListItem item;
      item.summary = title;
      item.start = at(900 + 3600 * static_cast<int64_t>(host_.meetings.size()));
      item.end = at(900 + 3600 * static_cast<int64_t>(host_.meetings.size()) + 2700);
      host_.meetings.push_back(item);
    }
    main_ = std::make_unique<JMRoomMainVideoController>(host_);
    host_.main = main_.get();
    main_->showVideoWindow();
    main_->onDovaBoxLoginFinshed();
    // Signed in, the sign-in pages have gone (the sign-in side hides them).
    main_->loginMainController()->view()->setHidden(true);
  }
  void TearDown() override {
    if (main_) main_->cleanup();
    main_.reset();
    JRMinuteClockTimerHelper::unInitJRMinuteClockTimerHelper();
    ScreensTest::TearDown();
  }

  static appkit::Screen display() { return appkit::Screen::screens().at(0); }

  // The mean brightness (0 to 255) of a rectangle of the display's picture, given in points from the
  // display's lower left corner, as the windows' frames are.
  static double brightness(const appkit::Bitmap& picture, const Rect& area) {
    const double scale = display().backingScaleFactor();
    const double height = display().frame().height();
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>((height - area.maxY()) * scale); y < (height - area.y()) * scale; ++y) {
      for (int x = static_cast<int>(area.x() * scale); x < area.maxX() * scale; ++x) {
        const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
        sum += (p[0] + p[1] + p[2]) / 3.0;
        ++n;
      }
    }
    return n ? sum / n : -1;
  }

  // Keeps the display's picture and answers what the screen check finds on it.
  std::vector<std::string> lookAt(const std::string& moment) {
    const auto to = std::filesystem::current_path() / "television-pictures" / GetParam().name;
    std::filesystem::create_directories(to);
    const std::string png = appkit::renderScreen(display()).pngData();
    EXPECT_FALSE(png.empty());
    platform::writeFileAtomically((to / (moment + ".png")).string(), png, 0644);
    std::vector<std::string> problems = appkit::checkScreen(display());
    for (appkit::Window* window : appkit::Window::windowsInStackingOrder()) {
      if (!window->isVisible()) continue;
      for (const auto& p : appkit::checkWindow(*window)) problems.push_back("Window \"" + window->title() + "\": " + p);
    }
    return problems;
  }

  // The meeting's video as the host's meeting window shows it: black, over the whole display.
  std::unique_ptr<appkit::Window> meetingVideo() {
    auto w = std::make_unique<appkit::Window>("Meeting", display().frame(), 104);
    w->setBackgroundColor(appkit::Color::black());
    w->orderFront();
    return w;
  }

  room::test::FakeScreensHost host_;
  room::test::FakeWarnings warnings_;
  std::unique_ptr<JMRoomMainVideoController> main_;
};

TEST_P(TelevisionPicturesTest, TheEndingBannerStandsClearOfTheTopBanner) {
  host_.inMeeting = host_.meetingInProgress = true;
  auto video = meetingVideo();
  JRMeetingTopBannerHelper banner(host_);
  banner.onUserOptionUpdated();
  banner.notifyOnConfReady();
  ASSERT_TRUE(banner.topBannerWindow() && banner.topBannerWindow()->isShowing());
  host_.topBanner = banner.topBannerWindow()->window()->frame();
  main_->showEndingCurrentEventTime(5, true);
  EXPECT_EQ(lookAt("ending-banner"), std::vector<std::string>{});
  EXPECT_LE(main_->nextMeetingAlert()->window()->frame().maxY(), host_.topBanner->y());
  banner.cleanup();
}

TEST_P(TelevisionPicturesTest, TheCheckInReminderHidesNothingOfTheClockBehindIt) {
  main_->showCheckInAlert();
  auto* reminder = main_->ptNotificationCenterWindowController();
  ASSERT_TRUE(reminder->isPTNotificationShowing());
  EXPECT_EQ(lookAt("check-in"), std::vector<std::string>{});
  // The box stands at the top centre in the clock's place; the room's name and the sharing key
  // stay in sight on either side of it.
  const Rect box =
      reminder->checkInReminder()->checkInView().convertRectToRoot(reminder->checkInReminder()->checkInView().bounds());
  const Rect onScreen = Rect::make(reminder->window()->frame().x() + box.x(), reminder->window()->frame().y() + box.y(),
                                   box.width(), box.height());
  EXPECT_EQ(onScreen.maxY(), display().frame().height());
  EXPECT_EQ(onScreen.height(), 120);
  EXPECT_LT(onScreen.width(), display().frame().width() / 2 + 100);
  EXPECT_TRUE(main_->meetingListViewController()->currentTime().isHiddenOrHasHiddenAncestor());
  auto television = drawn(*main_->window());
  std::vector<std::string> beside;
  for (const auto& c : television.commands()) {
    if (c.kind != appkit::DrawKind::Text) continue;
    const Rect text = appkit::drawnTextExtent(c);
    if (text.maxY() < onScreen.y()) continue;
    beside.push_back(c.text.plainText());
    EXPECT_FALSE(text.intersects(onScreen)) << c.text.plainText() << " " << appkit::toString(text);
  }
  EXPECT_EQ(beside, (std::vector<std::string>{"Sharing Key", "834 216", kLongRoomName}));
  // When the box goes, the clock and the whole width of the name come back.
  const double nameWidth = main_->roomNameField()->frame().width();
  main_->hideCheckInAlert();
  EXPECT_FALSE(main_->meetingListViewController()->currentTime().isHiddenOrHasHiddenAncestor());
  EXPECT_GT(main_->roomNameField()->frame().width(), nameWidth);
}

TEST_P(TelevisionPicturesTest, TheRoomUnavailableScreenFitsTheDisplay) {
  warnings_.phone = "+1 555 0100 extension 4477 then press 2 for the conference room desk";
  warnings_.email = "it-service-desk-for-the-northern-region-conference-rooms@facilities.example.com";
  JMRoomWarningWindowItem issue;
  issue.info = "No camera is detected: check that the camera's cable is plugged in on both ends";
  issue.time = at(-60);
  warnings_.issues = std::vector<JMRoomWarningWindowItem>{issue, issue};
  JRRoomUnavailableWarningHelper unavailable(host_, &warnings_);
  unavailable.refreshUI();
  EXPECT_EQ(lookAt("unavailable"), std::vector<std::string>{});
  // The block (picture and texts) is laid out for the display: it keeps the margins it has on a
  // 1920-point display in proportion, a sixth of the width at least on either side of the picture
  // and the headline, and a narrower display draws everything smaller alike.
  auto canvas = drawn(*unavailable.warningControllers()[0]->window());
  const auto pictures = imagesNamed(canvas, "jrNotAvailable");
  ASSERT_EQ(pictures.size(), 1u);
  const double width = display().frame().width();
  EXPECT_GE(pictures[0].rect.x(), width / 8) << appkit::toString(pictures[0].rect);
  double right = 0;
  for (const auto& c : canvas.commands()) {
    if (c.kind == appkit::DrawKind::Text) right = std::max(right, appkit::drawnTextExtent(c).maxX());
  }
  EXPECT_LE(right, width - width / 12);
  EXPECT_NEAR(pictures[0].rect.width() / width, 160.0 / 1920, 0.01) << "the picture in proportion to the display";
  unavailable.cleanup();
}

TEST_P(TelevisionPicturesTest, TheDeviceWarningsStandOnATranslucentBlackPanel) {
  host_.inMeeting = host_.meetingInProgress = true;
  auto video = meetingVideo();
  JMRoomWarningWindowController devices(&warnings_);
  JMRoomWarningWindowItem missing;
  missing.info = "The microphone \"Conference Room Ceiling Array Microphone\" is not connected";
  warnings_.warnings = std::vector<JMRoomWarningWindowItem>{missing};
  devices.refreshUI();
  EXPECT_EQ(lookAt("device-warning"), std::vector<std::string>{});
  // Over a white picture the panel shows what it is: black at 0.6 leaves 40 % of the light behind
  // it, in its lower left corner clear of its text; its rounded corner leaves the very corner alone.
  video->setBackgroundColor(appkit::Color::whiteColor());
  EXPECT_EQ(lookAt("device-warning-over-white"), std::vector<std::string>{});
  const Rect panel = devices.window()->frame();
  const appkit::Bitmap picture = appkit::renderScreen(display()).bitmap();
  const double inside = brightness(picture, Rect::make(panel.x() + 8, panel.y() + 8, 30, 20));
  const double outside = brightness(picture, Rect::make(panel.x() + 8, panel.y() - 30, 30, 20));
  const double corner = brightness(picture, Rect::make(panel.x(), panel.y(), 1, 1));
  EXPECT_NEAR(outside, 255, 1);
  EXPECT_NEAR(inside / outside, 0.4, 0.02) << "inside " << inside << ", outside " << outside;
  EXPECT_NEAR(corner, 255, 8) << "the rounded corner";
  devices.cleanup();
}

// The sheet that says the account cannot be a room account is read, not looked through: nothing of
// what lies behind it (here a white picture) shows across its panel.
TEST_P(TelevisionPicturesTest, TheInvalidAccountSheetHidesWhatLiesBehindIt) {
  appkit::Window white("White picture", display().frame(), 103);
  white.setBackgroundColor(appkit::Color::whiteColor());
  white.orderFront();
  main_->showInvalidRoomAccountWarning();
  ASSERT_NE(main_->invalidRoomAccountAlert(), nullptr);
  EXPECT_EQ(lookAt("invalid-account-sheet"), std::vector<std::string>{});
  const Rect panel = main_->invalidRoomAccountAlert()->window()->frame();
  const appkit::Bitmap picture = appkit::renderScreen(display()).bitmap();
  // The panel's own dark slate, (24, 30, 44), in its lower left corner clear of its text and buttons.
  EXPECT_NEAR(brightness(picture, Rect::make(panel.x() + 8, panel.y() + 8, 20, 20)), (24 + 30 + 44) / 3.0, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Displays, TelevisionPicturesTest,
                         testing::Values(Display{"1920x1080", 1920, 1080, 1}, Display{"1280x800", 1280, 800, 1},
                                         Display{"3840x2160", 1920, 1080, 2}),
                         [](const testing::TestParamInfo<Display>& info) {
                           return "d" + std::string(info.param.name).substr(0, std::string(info.param.name).find('x'));
                         });

}  // namespace
