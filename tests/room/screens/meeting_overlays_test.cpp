// What the televisions show over a meeting: the in-meeting tips, the muted alert, the top banner,
// the waiting-for-host window and the spinner of a webinar role change.
#include <gtest/gtest.h>

#include <functional>

#include "platform/appkit/application.h"
#include "platform/appkit/display.h"
#include "platform/appkit/layout_check.h"
#include "platform/jcommonui/tick_sources.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/alerts/meeting_top_banner.h"
#include "room/screens/alerts/meeting_waiting_view_controller.h"
#include "room/screens/alerts/user_muted_alert.h"
#include "room/screens/overlays/black_screen_window_controller.h"
#include "room/screens/overlays/conf_notification_bar.h"
#include "room/screens/overlays/parallel_stripe_view.h"
#include "room/screens/progress_spinner_window_controller.h"
#include "room/screens/screen_texts.h"
#include "room/screens/screens_test_support.h"
#include "support/bitmap_areas.h"
#include "tests/support/log_capture.h"

namespace {

using appkit::Rect;
using room::test::AnnouncementRecorder;
using room::test::FakeScreensHost;
using room::test::LogCapture;

class MeetingOverlaysTest : public room::test::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    JRSecondBasedTimerHelper::initJRSecondBasedTimerHelper();
    JRMinuteClockTimerHelper::initJRMinuteClockTimerHelper();
  }
  void TearDown() override {
    JRSecondBasedTimerHelper::unInitJRSecondBasedTimerHelper();
    JRMinuteClockTimerHelper::unInitJRMinuteClockTimerHelper();
    ScreensTest::TearDown();
  }

  static void tip(const std::string& name, int type, const std::string& message = "", const std::string& hint = "") {
    platform::Dictionary info{{kParam_ConfPoppingUpTipName, platform::Value(name)},
                              {kParam_ConfPoppingUpTipType, platform::Value(type)}};
    if (!message.empty()) info[kParam_ConfPoppingUpTipMessage] = platform::Value(message);
    if (!hint.empty()) info[kParam_ConfPoppingUpTipMessageTipMsg] = platform::Value(hint);
    platform::NotificationCenter::defaultCenter().post(kNoti_ConfPoppingUpTipRequest, nullptr, info);
  }
  // The names of the tips on the bar, oldest slot first.
  static std::vector<std::string> onShow(const JRConfNotificationBarWindowController& bar) {
    std::vector<std::string> out;
    for (const auto& slot : bar.notiViewControllers()) {
      if (slot->showingView()) out.push_back(slot->showingView()->model().name.value_or(""));
    }
    return out;
  }

  FakeScreensHost host_;
};

TEST_F(MeetingOverlaysTest, ATipStaysForSixTicksInTheBottomRightCorner) {
  JRConfNotificationBarWindowController bar;
  tip("Dana joined", 11);
  appkit::Window* w = bar.window();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->level(), 111);
  // 8 points beyond the display's right edge, 8 points above its bottom edge.
  EXPECT_EQ(w->frame().maxX(), 1920 + 8);
  EXPECT_EQ(w->frame().y(), 8);
  auto canvas = drawn(*w);
  EXPECT_TRUE(drewText(canvas, "Dana joined"));
  EXPECT_EQ(imagesNamed(canvas, "icon_green_success").size(), 1u);
  // The panel is filled and outlined with a thin line in its own black at 0.8.
  int outlines = 0;
  for (const auto& c : canvas.commands()) {
    if (c.kind != appkit::DrawKind::Stroke) continue;
    ++outlines;
    EXPECT_EQ(c.lineWidth, 0.1);
    EXPECT_EQ(c.color, appkit::Color::black().withAlpha(0.8));
    EXPECT_EQ(c.rect.size, (appkit::Size{544, 144}));
  }
  EXPECT_EQ(outlines, 1);
  advanceSeconds(5);
  EXPECT_EQ(onShow(bar), (std::vector<std::string>{"Dana joined"}));
  advanceSeconds(1);
  EXPECT_TRUE(onShow(bar).empty());
  EXPECT_FALSE(w->isVisible());
  // The slot stays, idle; a tip without name or message is ignored.
  EXPECT_EQ(bar.notiViewControllers().size(), 1u);
  tip("", 1);
  EXPECT_FALSE(w->isVisible());
  bar.cleanup();
}

// The bar stands 8 points beyond the main television's right edge and 8 points above its bottom,
// 16 points wider than a tip: every tip on it stays on the television, 8 points in from its right
// edge, whatever its size.
TEST_F(MeetingOverlaysTest, TheTipsStayInsideTheirDisplay) {
  struct Case {
    double width, height;
    Rect frame;
  };
  for (const Case& c : {Case{1920, 1080, Rect::make(1920 - 560 + 8, 8, 560, 536)},
                        Case{1280, 800, Rect::make(1280 - 560 + 8, 8, 560, 536)},
                        Case{3840, 2160, Rect::make(3840 - 560 + 8, 8, 560, 536)},
                        Case{800, 600, Rect::make(800 - 560 + 8, 8, 560, 536)}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    displays(1, c.width, c.height);
    JRConfNotificationBarWindowController bar;
    tip("Dana joined", 11);
    tip("Lee Okafor", 14, "joined the meeting from the lobby", "Admit");
    tip("Recording", 3, "The host started recording");
    appkit::Window* w = bar.window();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->frame(), c.frame);
    const Rect display = Rect::make(0, 0, c.width, c.height);
    for (const auto& slot : bar.notiViewControllers()) {
      ASSERT_NE(slot->showingView(), nullptr);
      const Rect f = slot->showingView()->frame();
      const Rect panel = Rect::make(w->frame().x() + f.x(), w->frame().y() + f.y(), f.width(), f.height());
      EXPECT_TRUE(panel.x() >= display.x() && panel.maxX() <= display.maxX() && panel.y() >= display.y() &&
                  panel.maxY() <= display.maxY())
          << slot->showingView()->model().name.value_or("");
      // Every tip on the bar's left edge; the widest ends 8 points in from the display's right edge.
      EXPECT_EQ(panel.x(), w->frame().x());
      EXPECT_EQ(panel.maxX(), c.width - 8 - (544 - f.width()));
    }
    bar.cleanup();
  }
}

TEST_F(MeetingOverlaysTest, ANewerTipOfTheSameTypeReplacesTheOlderAtTheNextTick) {
  JRConfNotificationBarWindowController bar;
  tip("first", 2);
  advanceSeconds(0.5);
  tip("second", 2);
  tip("third", 2);  // takes the waiting place: "second" is never shown
  EXPECT_EQ(onShow(bar), (std::vector<std::string>{"first"}));
  advanceSeconds(0.5);  // tick 1: the replacement, which counts as the new tip's first tick
  EXPECT_EQ(onShow(bar), (std::vector<std::string>{"third"}));
  EXPECT_EQ(bar.notiViewControllers().size(), 1u);
  advanceSeconds(4);  // ticks 2 to 5
  EXPECT_EQ(onShow(bar), (std::vector<std::string>{"third"}));
  advanceSeconds(1);  // tick 6
  EXPECT_TRUE(onShow(bar).empty());
  bar.cleanup();
}

TEST_F(MeetingOverlaysTest, TallTipsNeverShareAndTheFourthEvictsTheOldest) {
  JRConfNotificationBarWindowController bar;
  for (const char* name : {"one", "two", "three"}) tip(name, 14, "message");
  EXPECT_EQ(onShow(bar), (std::vector<std::string>{"one", "two", "three"}));
  // Stacked upwards from the bottom, 4 points apart, newest at the bottom.
  const auto& slots = bar.notiViewControllers();
  EXPECT_EQ(slots[2]->showingView()->frame().y(), 0);
  EXPECT_EQ(slots[1]->showingView()->frame().y(), 176 + 4);
  tip("four", 14, "message");
  EXPECT_EQ(onShow(bar), (std::vector<std::string>{"two", "three", "four"}));
  EXPECT_EQ(bar.stripe()->subviews().size(), 3u);
  // Meeting left: every panel and every slot goes; the bar comes back with the next tip.
  bar.notifyOnConfLeave();
  EXPECT_TRUE(bar.notiViewControllers().empty());
  EXPECT_FALSE(bar.window()->isVisible());
  tip("five", 3);
  EXPECT_TRUE(bar.window()->isVisible());
  bar.cleanup();
  EXPECT_FALSE(bar.window()->isVisible());
}

TEST_F(MeetingOverlaysTest, ThePanelLaysOutNameMessageAndHint) {
  platform::Dictionary info{{kParam_ConfPoppingUpTipName, platform::Value("Dana")},
                            {kParam_ConfPoppingUpTipMessage, platform::Value("line one\nline two\nline three")},
                            {kParam_ConfPoppingUpTipType, platform::Value("14abc")}};
  JRConfNotificationBarModel model(info);
  EXPECT_EQ(model.tipType, 14);
  EXPECT_FALSE(model.isSingletonView);
  EXPECT_TRUE(model.iconImage.isNull());
  JRConfNotificationBarView view(model);
  EXPECT_EQ(view.frame().size, (appkit::Size{544, 176}));
  EXPECT_EQ(view.displayedMessage(), "line one\nline two...");
  // Without an icon the text column starts at 40 points and keeps a 40-point right margin.
  EXPECT_LE(view.calculateMessageLabelSize().width, 544 - 80);
  // An unknown type gets the blue icon; no type reads 0, the yellow one.
  EXPECT_EQ(JRConfNotificationBarModel({{kParam_ConfPoppingUpTipType, platform::Value(99)}}).iconImage.name(),
            "icon_blue_infomation");
  EXPECT_EQ(JRConfNotificationBarModel({}).iconImage.name(), "icon_yellow_warning");
}

// A long name ends in an ellipsis and a long message takes two lines, inside the panel.
TEST_F(MeetingOverlaysTest, ATipFitsLongTexts) {
  JRConfNotificationBarWindowController bar;
  tip("Maximiliana Alexandra Featherstonehaugh-Worthington of the Northern Regional Office", 4,
      "joined the meeting from a conference room on the far side of the building, by the lifts");
  appkit::Window* w = bar.window();
  ASSERT_TRUE(w->isVisible());
  std::string problems;
  for (const std::string& p : appkit::checkWindow(*w)) problems += p + "\n";
  EXPECT_EQ(problems, "");
  bar.cleanup();
}

// The role-change spinner covers its display with the dark background picture; its label, in the
// middle, reads in light letters over it, for either role and on any display.
TEST_F(MeetingOverlaysTest, TheRoleChangeSpinnersLabelReadsOverItsBackground) {
  for (const auto& [width, height] : {std::pair{1920.0, 1080.0}, std::pair{1280.0, 800.0}}) {
    displays(1, width, height);
    for (const int32_t type : {0, 1}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(width)) + " type " + std::to_string(type));
      ProgressSpinnerWindowController spinner(appkit::Screen::screens().front());
      spinner.startAnimation(type);
      appkit::Window* w = spinner.window();
      ASSERT_TRUE(w->isVisible());
      EXPECT_EQ(w->frame(), Rect::make(0, 0, width, height));
      EXPECT_EQ(appkit::checkWindow(*w), std::vector<std::string>{});
      const appkit::Canvas canvas = drawn(*w);
      const appkit::DrawCommand* label = nullptr;
      for (const auto& c : canvas.commands()) {
        if (c.kind == appkit::DrawKind::Text) label = &c;
      }
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text.plainText(),
                room::screens::localized(type == 0 ? "webinar_rejoin_as_panelist" : "webinar_rejoin_as_attendee"));
      // Light letters over the dark picture: the label's box holds light pixels, the picture beside
      // it none.
      const appkit::Bitmap picture = canvas.render().bitmap();
      const Rect text = appkit::drawnTextExtent(*label);
      EXPECT_GT(room::test::lightPixels(picture, text), 200) << appkit::toString(text);
      EXPECT_EQ(room::test::lightPixels(picture, Rect::make(text.x(), text.y() - 60, text.width(), 40)), 0);
      spinner.close();
    }
  }
}

TEST_F(MeetingOverlaysTest, TheMutedAlertWaitsOutSilentModeAndShrinksAfterTwoSeconds) {
  displays(2);
  AnnouncementRecorder recorder;
  JRUserMutedAlertHelper muted(host_);
  host_.silentMode = true;
  muted.showMuteAlert(true, true);
  EXPECT_FALSE(muted.isShowingSelfMutedAlert());
  EXPECT_TRUE(recorder.spoken().empty());
  host_.silentMode = false;
  platform::NotificationCenter::defaultCenter().post(kNoti_PT_SilentMode_Changed);
  ASSERT_TRUE(muted.isShowingSelfMutedAlert());
  ASSERT_EQ(muted.selfMutedPrompt().size(), 2u);
  // The main television (position 2, the second display) gets the first copy.
  auto* first = muted.selfMutedPrompt()[0]->window();
  auto* second = muted.selfMutedPrompt()[1]->window();
  EXPECT_EQ(first->frame().maxX(), 3840 - 4);
  EXPECT_EQ(second->frame().maxX(), 1920 - 4);
  EXPECT_EQ(first->frame().y(), 42);
  EXPECT_EQ(first->level(), 108);
  EXPECT_LE(first->frame().width(), 960);
  EXPECT_TRUE(drewText(drawn(*first), "You are muted"));
  EXPECT_EQ(recorder.spoken(), (std::vector<std::string>{"You are muted"}));
  const double large = first->frame().width();
  advanceSeconds(1.9);
  EXPECT_EQ(first->frame().width(), large);
  advanceSeconds(0.1);
  EXPECT_EQ(first->frame().width(), 64 + 38);
  EXPECT_EQ(first->frame().maxX(), 3840 - 4);
  EXPECT_FALSE(drewText(drawn(*first), "You are muted"));

  // Silent mode hides it and keeps the request.
  host_.silentMode = true;
  platform::NotificationCenter::defaultCenter().post(kNoti_PT_SilentMode_Changed);
  advanceSeconds(0.01);
  EXPECT_FALSE(muted.isShowingSelfMutedAlert());
  EXPECT_TRUE(muted.isNeedToShow());
  host_.silentMode = false;
  // Unmuting without the audio type says nothing; with it, the unmuted text.
  muted.showMuteAlert(true, false);
  muted.showMuteAlert(false, false);
  advanceSeconds(0.01);
  EXPECT_FALSE(first->isVisible());
  EXPECT_EQ(recorder.spoken().back(), "You are muted");
  muted.showMuteAlert(true, true);
  muted.showMuteAlert(false, true);
  EXPECT_EQ(recorder.spoken().back(), "You are unmuted");
  muted.cleanup();
}

TEST_F(MeetingOverlaysTest, LeavingTheConferenceKeepsTheAlertForAMutedPhoneCall) {
  JRUserMutedAlertHelper muted(host_);
  host_.sipInCall = true;
  host_.sipMuted = true;
  muted.notifyOnConfLeave();
  EXPECT_TRUE(muted.isShowingSelfMutedAlert());
  host_.sipMuted = false;
  muted.notifyOnConfLeave();
  EXPECT_FALSE(muted.isShowingSelfMutedAlert());
  muted.cleanup();
}

TEST_F(MeetingOverlaysTest, TheTopBannerShowsItsPartsDuringANormalMeeting) {
  AnnouncementRecorder recorder;
  LogCapture log;
  JRMeetingTopBannerHelper banner(host_);
  host_.options.showTopBanner = true;
  host_.options.disableTopBannerSharingCode = true;
  host_.sharingCode = "731 904";
  banner.onUserOptionUpdated();
  banner.notifyOnConfReady();
  auto* strip = banner.topBannerWindow();
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->isShowing());
  EXPECT_EQ(strip->window()->frame(), Rect::make(0, 1080 - 60, 1920, 60));
  EXPECT_EQ(strip->window()->level(), 108);
  EXPECT_FALSE(strip->currentTime().isHidden());
  EXPECT_TRUE(strip->sharingCode().isHidden());
  // Two parts: one square-cornered background across the width.
  EXPECT_FALSE(strip->bannerBg().isHidden());
  EXPECT_EQ(banner.getTopBannerShowSliceNumber(), 2);
  EXPECT_EQ(banner.getOffsetBlowTopBannerLeft(), 60);
  // The offset the meeting window is given is logged as it is worked out.
  EXPECT_TRUE(log.contains("[JRMeetingTopBannerHelper getOffsetBlowTopBannerLeft] offset = 60"));
  EXPECT_FALSE(recorder.spoken().empty());
  // Silent mode takes it down, and it comes back after.
  host_.silentMode = true;
  banner.notifySilentModeChanged();
  EXPECT_FALSE(strip->isShowing());
  EXPECT_TRUE(banner.isShowTopBanner());
  host_.silentMode = false;
  banner.notifySilentModeChanged();
  EXPECT_TRUE(strip->isShowing());
  // A controller hides it and the controllers hear of it.
  banner.onTopBannerVisibleChanged(false);
  EXPECT_FALSE(strip->isShowing());
  EXPECT_TRUE(host_.count("notifyShowTopBanner 0"));
  EXPECT_EQ(banner.getOffsetBlowTopBannerLeft(), 0);
  EXPECT_TRUE(log.contains("[JRMeetingTopBannerHelper getOffsetBlowTopBannerLeft] offset = 0"));
  banner.notifyOnConfLeave();
  EXPECT_EQ(banner.topBannerWindow(), nullptr);
  banner.cleanup();
}

// With only the sharing key on, the banner goes while the service holds no code for the room, and
// comes back with the next code: no empty box stays on the television.
TEST_F(MeetingOverlaysTest, TheSharingKeyAloneLeavesNoEmptyBoxWhenTheCodeIsWithdrawn) {
  JRMeetingTopBannerHelper banner(host_);
  host_.options.showTopBanner = true;
  host_.options.disableTopBannerRoomName = true;
  host_.options.disableTopBannerCurrentTime = true;
  host_.sharingCode = "731 904";
  banner.onUserOptionUpdated();
  banner.onMeetingTopBannerInfoUpdated();
  banner.notifyOnConfReady();
  auto* strip = banner.topBannerWindow();
  ASSERT_NE(strip, nullptr);
  ASSERT_TRUE(strip->window()->isVisible());
  EXPECT_FALSE(strip->sharingCodeBg().isHidden());
  host_.sharingCode = "";
  banner.onMeetingTopBannerInfoUpdated();
  EXPECT_FALSE(strip->window()->isVisible());
  host_.sharingCode = "551 907";
  banner.onMeetingTopBannerInfoUpdated();
  EXPECT_TRUE(strip->window()->isVisible());
  banner.cleanup();
}

// The waiting room keeps the strip off the television whatever asks for it meanwhile: a controller's
// request and an upgrade to a normal meeting change what is wanted (and the controllers hear of the
// request), and the strip comes up once the room is let in.
TEST_F(MeetingOverlaysTest, NothingBringsTheTopBannerBackIntoTheWaitingRoom) {
  const std::vector<std::pair<const char*, std::function<void(JRMeetingTopBannerHelper&)>>> requests = {
      {"a controller shows it", [](JRMeetingTopBannerHelper& b) { b.onTopBannerVisibleChanged(true); }},
      {"the meeting becomes a normal one", [](JRMeetingTopBannerHelper& b) { b.onTransferToNormalMeeting(); }},
  };
  for (const auto& [what, request] : requests) {
    SCOPED_TRACE(what);
    host_.silentMode = false;
    JRMeetingTopBannerHelper banner(host_);
    host_.options.showTopBanner = true;
    banner.onUserOptionUpdated();
    banner.notifyOnConfReady();
    auto* strip = banner.topBannerWindow();
    ASSERT_NE(strip, nullptr);
    host_.silentMode = true;
    banner.notifySilentModeChanged();
    request(banner);
    EXPECT_FALSE(strip->isShowing());
    EXPECT_TRUE(banner.isShowTopBanner());
    host_.silentMode = false;
    banner.notifySilentModeChanged();
    EXPECT_TRUE(strip->isShowing());
    banner.cleanup();
  }
  EXPECT_TRUE(host_.count("notifyShowTopBanner 1"));
}

TEST_F(MeetingOverlaysTest, TheClockAloneSitsOnItsOwnRoundedBox) {
  JRMeetingTopBannerHelper banner(host_);
  host_.options.showTopBanner = true;
  host_.options.disableTopBannerRoomName = true;
  host_.options.disableTopBannerSharingCode = true;
  banner.onUserOptionUpdated();
  banner.notifyOnConfReady();
  auto* strip = banner.topBannerWindow();
  EXPECT_TRUE(strip->bannerBg().isHidden());
  EXPECT_FALSE(strip->currentTimeBg().isHidden());
  EXPECT_EQ(strip->currentTimeBg().cornerRadius(), 12);
  EXPECT_EQ(banner.getOffsetBlowTopBannerLeft(), 0);
  // A view-only webinar with only the sharing key on shows nothing.
  host_.webinar = true;
  host_.viewOnly = true;
  host_.options.disableTopBannerCurrentTime = true;
  host_.options.disableTopBannerSharingCode = false;
  EXPECT_FALSE(banner.isDisplayTopBannerOption());
  banner.cleanup();
}

TEST_F(MeetingOverlaysTest, TheWaitingWindowClosesOneSecondAfterItsCleanUp) {
  JRMeetingWaitingViewController waiting;
  waiting.showWaitingType(3, std::string("Weekly product sync"), at(900), at(900 + 2700), std::string("Dana"));
  appkit::Window* w = waiting.window();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->level(), 108);
  EXPECT_EQ(w->frame(), Rect::make(0, 0, 1920, 1080));
  EXPECT_EQ(waiting.meetingPrompt().text(), "The host will let the room in soon");
  EXPECT_EQ(waiting.meetingTitle().text(), "Weekly product sync");
  EXPECT_FALSE(waiting.meetingTime().text().empty());
  EXPECT_TRUE(waiting.spin().isAnimating());
  auto canvas = drawn(*w);
  EXPECT_TRUE(drewText(canvas, "Weekly product sync"));
  waiting.cleanup();
  EXPECT_TRUE(w->isVisible());
  advanceSeconds(0.99);
  EXPECT_TRUE(w->isVisible());
  advanceSeconds(0.01);
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(waiting.spin().isAnimating());
}

TEST_F(MeetingOverlaysTest, TheWaitingPromptFollowsTheTypeAndATimeNeedsBothEnds) {
  struct Case {
    int type;
    const char* prompt;
  } cases[] = {{1, "Waiting for the host to start this meeting"},
               {2, "The host is in another meeting"},
               {3, "The host will let the room in soon"},
               {0, ""}};
  for (const auto& c : cases) {
    JRMeetingWaitingViewController waiting;
    waiting.showWaitingType(c.type, std::nullopt, at(0), std::nullopt, std::nullopt);
    EXPECT_EQ(waiting.strPrompt(), c.prompt) << c.type;
    EXPECT_EQ(waiting.strTime(), "");
    EXPECT_EQ(waiting.strTitle(), "");
  }
}

// The black window of the hours outside service covers its display only while the room's application
// is active: with another application in front, the display is left to it, and the next draw once the
// room is active again covers it.
TEST_F(MeetingOverlaysTest, TheBlackScreenCoversItsDisplayOnlyWhileTheRoomIsActive) {
  auto& app = appkit::Application::shared();
  const struct {
    const char* name;
    bool active;
  } cases[] = {{"active", true}, {"another application in front", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.setActive(c.active);
    JRBlackScreenWindowController black(appkit::Screen::screens().front());
    black.drawBlackScreenAtScreen(std::nullopt);
    EXPECT_EQ(black.window()->isVisible(), c.active);
    EXPECT_EQ(black.window()->frame(), appkit::Screen::screens().front().frame());
    app.setActive(true);
    black.dismissBlackScreen();
    black.drawBlackScreenAtScreen(std::nullopt);
    EXPECT_TRUE(black.window()->isVisible());
    black.cleanup();
  }
}

}  // namespace
