// The stripe view, the meeting banners at the top of a television and the check-in reminder.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/appkit/layout_check.h"
#include "platform/appkit/text.h"
#include "room/screens/alerts/center_alert_window_controller.h"
#include "room/screens/alerts/check_in_reminder.h"
#include "room/screens/overlays/parallel_stripe_view.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screens_test_support.h"

namespace {

using appkit::Rect;
using room::test::AnnouncementRecorder;
using room::test::FakeScreensHost;

class BannersTest : public room::test::ScreensTest {
 protected:
  std::optional<appkit::Screen> mainScreen() { return JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen(); }
  FakeScreensHost host_;
};

TEST(StripeViewTest, StacksFromTheBottomOrTheTopWithItsGapAndClosesGaps) {
  // From the bottom, gap 4.
  JRParallelStripeView bottom("stripe", Rect::make(0, 0, 600, 600));
  bottom.setLayout(0);
  bottom.setAlignment(0);
  bottom.setViewGap(4);
  appkit::View a("a", Rect::make(0, 0, 544, 144)), b("b", Rect::make(0, 0, 544, 144));
  bottom.addSubview(&a);
  EXPECT_EQ(a.frame().y(), 0);
  bottom.addSubview(&b);
  EXPECT_EQ(b.frame().y(), 0);
  EXPECT_EQ(a.frame().y(), 148);
  b.removeFromSuperview();
  EXPECT_EQ(a.frame().y(), 0);

  // From the top, gap 5, right-aligned.
  JRParallelStripeView top("stripe", Rect::make(0, 0, 600, 600));
  top.setLayout(1);
  top.setAlignment(2);
  appkit::View c("c", Rect::make(0, 0, 100, 100)), d("d", Rect::make(0, 0, 100, 100));
  top.addSubview(&c);
  EXPECT_EQ(c.frame(), Rect::make(500, 500, 100, 100));
  top.addSubview(&d);
  EXPECT_EQ(d.frame().y(), 500);
  EXPECT_EQ(c.frame().y(), 395);
  d.removeFromSuperview();
  EXPECT_EQ(c.frame().y(), 500);
  EXPECT_EQ(c.frame().x(), 500);
}

TEST(StripeViewTest, TheFirstSubviewShowsTheWindowAndTheLastOneHidesIt) {
  appkit::Window window("stripe window", Rect::make(0, 0, 300, 300));
  JRParallelStripeView stripe("stripe", Rect::make(0, 0, 300, 300));
  window.contentView().addSubview(&stripe);
  appkit::View a("a", Rect::make(0, 0, 100, 50)), b("b", Rect::make(0, 0, 100, 50));
  stripe.addSubview(&a);
  EXPECT_TRUE(window.isVisible());
  stripe.addSubview(&b);
  a.removeFromSuperview();
  EXPECT_TRUE(window.isVisible());
  b.removeFromSuperview();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(BannersTest, BannersStackAtTheTopCentreAndTheWindowHidesAfterTheLast) {
  displays(2);
  JRCenterAlertWindowController banners(host_, mainScreen());
  appkit::Window* w = banners.window();
  EXPECT_EQ(w->level(), 109);
  EXPECT_FALSE(w->isVisible());
  banners.showRoomWillBeOccupied(mainScreen());
  EXPECT_TRUE(w->isVisible());
  // Centred on the main television (position 2, the second display), flush with its top edge.
  EXPECT_EQ(w->frame().x(), 1920 + (1920 - 1086) / 2.0);
  EXPECT_EQ(w->frame().maxY(), 1080);
  const double top = w->frame().height() - 158;
  EXPECT_EQ(banners.checkInAlertView()->frame().y(), top);
  banners.showConfAudioOnHoldAlert(mainScreen());
  // The newest at the top, the older one below it with a 5-point gap.
  EXPECT_EQ(banners.audioOnHoldView()->frame().y(), top);
  EXPECT_EQ(banners.checkInAlertView()->frame().y(), top - 158 - 5);
  auto canvas = drawn(*w);
  EXPECT_TRUE(drewText(canvas, "This room is booked and will be occupied soon"));
  EXPECT_TRUE(drewText(canvas, "Meeting audio is on hold during the call"));
  EXPECT_EQ(imagesNamed(canvas, "room_meeting_audio_onhold_alert").size(), 1u);
  banners.hideConfAudioOnHoldAlert();
  EXPECT_EQ(banners.checkInAlertView()->frame().y(), top);
  EXPECT_TRUE(w->isVisible());
  banners.hideRoomWillBeOccupied();
  EXPECT_FALSE(w->isVisible());
  // Hiding a banner that is not up changes nothing.
  banners.hideRoomWillBeOccupied();
  EXPECT_FALSE(w->isVisible());
  banners.cleanup();
}

TEST_F(BannersTest, TheCountdownSaysMinuteOrMinutesAndOneSlotServesBothPrompts) {
  JRCenterAlertWindowController banners(host_, mainScreen());
  banners.showUpcomingMeetingTime(1, mainScreen());
  EXPECT_EQ(banners.getUpcomingMeetingTime(0), "Your next meeting starts in 1 minute");
  banners.hideUpcomingMeetingTime();
  banners.showUpcomingMeetingTime(10, mainScreen());
  EXPECT_EQ(banners.getUpcomingMeetingTime(0), "Your next meeting starts in 10 minutes");
  // The minutes are drawn in white, the rest in grey.
  const auto& prompt = banners.alertView()->promptEndTimeString();
  ASSERT_EQ(prompt.runs().size(), 2u);
  EXPECT_EQ(prompt.runs()[1].text, "10 minutes");
  EXPECT_EQ(prompt.runs()[1].style.color, appkit::Color::whiteColor());
  EXPECT_EQ(prompt.runs()[0].style.color, appkit::Color::rgb255(128, 128, 128));
  // While it is up, an ending banner changes nothing, and hiding the ending banner removes it.
  banners.showEndingCurrentEventTime(1, true, mainScreen());
  EXPECT_EQ(banners.getUpcomingMeetingTime(0), "Your next meeting starts in 10 minutes");
  banners.hideEndingCurrentEventTime();
  EXPECT_FALSE(banners.isShowing(banners.alertView()));
  // 0 minutes take the singular header.
  banners.showUpcomingMeetingTime(0, mainScreen());
  EXPECT_EQ(banners.getUpcomingMeetingTime(0), "Your next meeting starts in 1 minute");
  banners.cleanup();
}

TEST_F(BannersTest, TheEndingPromptNamesWhatEnds) {
  struct Case {
    bool autoEnd, inMeeting, laptop, pstn, airPlay, phone;
    const char* text;
  } cases[] = {
      {true, false, false, false, false, false, "This meeting ends automatically in 5 min"},
      {false, true, true, false, false, false, "Sharing ends in 5 min"},
      {false, true, false, true, false, false, "The call ends in 5 min"},
      {false, true, false, false, false, false, "The meeting ends in 5 min"},
      {false, false, false, false, true, false, "Sharing ends in 5 min"},
      {false, false, false, false, false, true, "The call ends in 5 min"},
      // Nothing ends: the previous prompt stays.
      {false, false, false, false, false, false, "The call ends in 5 min"},
  };
  JRCenterAlertWindowController banners(host_, mainScreen());
  for (const auto& c : cases) {
    host_.meetingInProgress = c.inMeeting;
    host_.laptopShare = c.laptop;
    host_.pstnMeeting = c.pstn;
    host_.airPlay = c.airPlay;
    host_.sipCalling = c.phone;
    banners.alertView()->showEndingCurrentEventTime(5, c.autoEnd);
    EXPECT_EQ(banners.getUpcomingMeetingTime(0), c.text);
  }
  banners.cleanup();
}

TEST_F(BannersTest, TheCountdownStandsCentredOnItsBackgroundWithSixtyPointMargins) {
  JRCenterAlertWindowController banners(host_, mainScreen());
  banners.showUpcomingMeetingTime(5, mainScreen());
  auto* view = banners.alertView();
  auto canvas = drawn(*view);
  const appkit::DrawCommand* text = nullptr;
  for (const auto& c : canvas.commands()) {
    if (c.kind == appkit::DrawKind::Text) text = &c;
  }
  ASSERT_NE(text, nullptr);
  const auto left = imagesNamed(canvas, "jrInMeetingAlertBgLeft");
  const auto right = imagesNamed(canvas, "jrInMeetingAlertBgRight");
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_NEAR(text->rect.x() - left[0].rect.x(), 60, 1);
  EXPECT_NEAR(right[0].rect.maxX() - text->rect.maxX(), 60, 1);
  // Centred across the banner.
  EXPECT_NEAR(left[0].rect.x(), view->frame().width() - right[0].rect.maxX(), 1);
  banners.cleanup();
}

// The audio-on-hold banner: its background 180 points wider than its text, the picture 70 points
// in, the text 25 points after the picture, whole (no ellipsis) and inside the background.
TEST_F(BannersTest, TheAudioOnHoldTextFitsWholeOnItsBanner) {
  JRCenterAlertWindowController banners(host_, mainScreen());
  banners.showConfAudioOnHoldAlert(mainScreen());
  auto* view = banners.audioOnHoldView();
  auto canvas = drawn(*view);
  EXPECT_EQ(appkit::checkDrawing(canvas), std::vector<std::string>{});
  const appkit::DrawCommand* text = nullptr;
  for (const auto& c : canvas.commands()) {
    if (c.kind == appkit::DrawKind::Text) text = &c;
  }
  ASSERT_NE(text, nullptr);
  const auto left = imagesNamed(canvas, "jrInMeetingAlertBgLeft");
  const auto right = imagesNamed(canvas, "jrInMeetingAlertBgRight");
  const auto picture = imagesNamed(canvas, "room_meeting_audio_onhold_alert");
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(right.size(), 1u);
  ASSERT_EQ(picture.size(), 1u);
  const double natural = appkit::measureText(text->text).width;
  // A box even a fraction narrower than the text ends it in an ellipsis.
  EXPECT_GE(text->rect.width(), natural) << "the text is drawn whole";
  EXPECT_LT(text->rect.width(), natural + 1);
  EXPECT_EQ(right[0].rect.maxX() - left[0].rect.x(), std::trunc(natural) + 180);
  EXPECT_EQ(picture[0].rect.x(), left[0].rect.x() + 70);
  EXPECT_EQ(text->rect.x(), picture[0].rect.maxX() + 25);
  EXPECT_LE(text->rect.maxX(), right[0].rect.maxX());
  banners.cleanup();
}

TEST_F(BannersTest, TheCheckInReminderIsABoxAtTheTopCentreAndShowsOnlyWhenTheRoomIsIdle) {
  AnnouncementRecorder recorder;
  JRPTNotificationCenterWindowController reminder(host_);
  auto* box = reminder.checkInReminder();
  // A box 120 points high that hugs its one-line text with 40 points on either side, centred in
  // its view.
  const double fitted = box->checkInMessage().fittingSize().width;
  const double oneLine = box->checkInMessage().fittingSize().height;
  ASSERT_LT(fitted, 1200);
  EXPECT_EQ(box->checkInMessage().frame(), appkit::Rect::make(40, (120 - oneLine) / 2, fitted, oneLine));
  const appkit::Rect view = box->view()->bounds();
  EXPECT_EQ(box->checkInView().frame(),
            appkit::Rect::make((view.width() - fitted - 80) / 2, (view.height() - 120) / 2, fitted + 80, 120));
  host_.idle = false;
  reminder.showCheckInAlertView();
  EXPECT_FALSE(reminder.isPTNotificationShowing());
  host_.idle = true;
  reminder.showCheckInAlertView();
  reminder.showCheckInAlertView();
  EXPECT_TRUE(reminder.isPTNotificationShowing());
  EXPECT_TRUE(reminder.window()->isVisible());
  EXPECT_EQ(reminder.window()->level(), 106);
  // On the screen: centred, flush with the top edge, no wider than the box allows.
  const appkit::Rect w = reminder.window()->frame();
  EXPECT_EQ(w.maxY(), 1080);
  EXPECT_EQ(w.x() + w.width() / 2, 960);
  const appkit::Rect onScreen = box->checkInView().convertRectToRoot(box->checkInView().bounds());
  EXPECT_EQ(w.x() + onScreen.x(), 960 - (fitted + 80) / 2);
  EXPECT_EQ(w.y() + onScreen.maxY(), 1080);
  EXPECT_EQ(recorder.spoken(), (std::vector<std::string>{"Please check in on the controller"}));
  reminder.hideCheckInAlertView();
  EXPECT_FALSE(reminder.isPTNotificationShowing());
  EXPECT_FALSE(reminder.window()->isVisible());

  // A text as wide as 1200 points or more takes two lines in a field 1200 points wide, and the box
  // stays 120 points high and 80 points wider than the field.
  box->checkInMessage().setText(std::string(120, 'W'));
  box->adjustUI();
  EXPECT_EQ(box->checkInMessage().frame(), appkit::Rect::make(40, (120 - 2 * oneLine) / 2, 1200, 2 * oneLine));
  EXPECT_EQ(box->checkInView().frame().size, (appkit::Size{1280, 120}));
  reminder.cleanup();
}

}  // namespace
