// The main and auxiliary television windows: their displays, backgrounds, room name, clock, meeting
// list, codes, buttons and cursor.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/appkit/layout_check.h"
#include "platform/foundation/notification_center.h"
#include "room/signin/login_main_view_controller.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"

#include "platform/appkit/application.h"
#include "platform/jcommonui/tick_sources.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/controls/mouse_move_event_helper.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screens_test_support.h"
#include "room/screens/television/aux_video_controller.h"
#include "room/screens/television/code_views.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/television/meeting_list_view_controller.h"
#include "room/screens/television/room_alert_sheet.h"
#include "room/screens/television/video_content_view.h"
#include "room/signin/rooms_login_button.h"
#include "support/log_capture.h"

namespace {

using appkit::Rect;
using room::test::AnnouncementRecorder;
using room::test::FakeScreensHost;

class TelevisionTest : public room::test::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    JRMinuteClockTimerHelper::initJRMinuteClockTimerHelper();
    appkit::Application::shared().setTerminateHandler([this](const void*) { ++terminations_; });
  }
  void TearDown() override {
    if (main_) main_->cleanup();
    main_.reset();
    JRMinuteClockTimerHelper::unInitJRMinuteClockTimerHelper();
    appkit::Application::shared().setTerminateHandler(nullptr);
    ScreensTest::TearDown();
  }

  JMRoomMainVideoController& startMain() {
    main_ = std::make_unique<JMRoomMainVideoController>(host_);
    host_.main = main_.get();
    main_->showVideoWindow();
    return *main_;
  }

  JMRoomMeetingListItem meeting(const std::string& title, int64_t startsIn, int64_t minutes) {
    JMRoomMeetingListItem item;
    item.summary = title;
    item.start = at(startsIn);
    item.end = at(startsIn + minutes * 60);
    return item;
  }

  void signedInWithMeetings(size_t count) {
    host_.loggedOn = true;
    host_.roomName = "Aurora";
    host_.options.displayMeetingList = true;
    const char* titles[] = {"Weekly product sync", "Design review", "Board briefing", "Late retro", "Night call"};
    for (size_t i = 0; i < count; ++i) host_.meetings.push_back(meeting(titles[i], 900 + 3600 * i, 45));
  }

  FakeScreensHost host_;
  std::unique_ptr<JMRoomMainVideoController> main_;
  int terminations_ = 0;
};

TEST_F(TelevisionTest, ScreenOrderPutsTheMainWindowOnTheSystemScreenOfPositionTwo) {
  displays(3);
  platform::UserDefaults::standard().set("DovaRoomsScreenOrders", "2,1,3");
  auto& main = startMain();
  EXPECT_EQ(main.window()->frame(), Rect::make(0, 0, 1920, 1080));
  EXPECT_EQ(main.window()->level(), 103);
  JMRoomAuxVideoController left(host_, 1);
  JMRoomAuxVideoController right(host_, 3);
  left.showVideoWindow();
  right.showVideoWindow();
  EXPECT_EQ(left.window()->frame().x(), 1920);
  EXPECT_EQ(right.window()->frame().x(), 3840);
  EXPECT_EQ(left.window()->level(), 103);
  left.cleanup();
  right.cleanup();
  EXPECT_FALSE(left.window()->isVisible());
}

TEST_F(TelevisionTest, TheBackgroundFollowsSignInAndJoinOnlyMode) {
  auto& main = startMain();
  // Not signed in: the not-signed-in background fills the window, whatever its shape.
  auto canvas = drawn(*main.window());
  auto unsigned_ = imagesNamed(canvas, "jovoboxVideoBKImage");
  ASSERT_EQ(unsigned_.size(), 1u);
  EXPECT_EQ(unsigned_[0].rect, Rect::make(0, 0, 1920, 1080));
  EXPECT_TRUE(imagesNamed(canvas, "calendarBackground").empty());

  // Join-only mode: the default signed-in background, fitted on black.
  main.mainView()->showDefaultLoggedInBackground();
  canvas = drawn(*main.window());
  EXPECT_EQ(imagesNamed(canvas, "calendarBackground").size(), 1u);
  EXPECT_TRUE(imagesNamed(canvas, "jovoboxVideoBKImage").empty());
  main.mainView()->hideDefaultLoggedInBackground();

  // Signed in on a 4:3 display: the 16:9 picture takes the width and is centred vertically.
  host_.loggedOn = true;
  displays(1, 1024, 768);
  main.adjustVideoWindow();
  canvas = drawn(*main.window());
  auto fitted = imagesNamed(canvas, "calendarBackground");
  ASSERT_EQ(fitted.size(), 1u);
  EXPECT_EQ(fitted[0].rect, Rect::make(0, 96, 1024, 576));
}

TEST_F(TelevisionTest, AfterSignInTheWindowShowsTheRoomNameTheClockAndAtMostThreeMeetings) {
  signedInWithMeetings(4);
  auto& main = startMain();
  AnnouncementRecorder recorder;
  main.onDovaBoxLoginFinshed();
  EXPECT_EQ(main.getDisplayingRoomName(), "Aurora");
  auto* list = main.meetingListViewController();
  ASSERT_EQ(list->numberOfRowsInTableView(), 3u);
  EXPECT_FALSE(list->listPanel().isHiddenOrHasHiddenAncestor());
  EXPECT_TRUE(list->userGuide().isHidden());
  auto* util = JPPTUtilHelper::sharedHelper();
  const std::string clock0 = util->formattedStringOfClockTime(clock().wallNow());
  EXPECT_EQ(list->currentTime().text(), clock0);

  auto canvas = drawn(*main.window());
  for (const char* text : {"Aurora", "Weekly product sync", "Design review", "Board briefing"}) {
    EXPECT_TRUE(drewText(canvas, text)) << text;
  }
  EXPECT_FALSE(drewText(canvas, "Late retro"));
  EXPECT_TRUE(drewText(canvas, clock0));
  EXPECT_TRUE(drewText(canvas, util->formattedStringOfMeetingDate(at(900)) + " - " +
                                   util->formattedStringOfMeetingDate(at(900 + 45 * 60))));
  // The room name and the clock stand in white over the dark top of the background.
  EXPECT_EQ(main.roomNameField()->style().color, appkit::Color::white(1.0, 0.8));
  EXPECT_EQ(list->currentTime().style().color, appkit::Color::white(1.0, 0.8));

  // The sign-in reached the hub and the new-room setup; the hub's after-sign-in work follows 3 s later.
  EXPECT_TRUE(host_.count("hub onDovaBoxLoginFinshed"));
  EXPECT_TRUE(host_.count("setupHelper onDovaBoxLoginFinshed"));
  EXPECT_FALSE(host_.count("hub onDovaBoxLoginFinshedAfterDealy"));
  // The clock ticks at the next minute, and the list is read again with it.
  host_.meetings.erase(host_.meetings.begin());
  advanceSeconds(30);
  EXPECT_EQ(list->currentTime().text(), util->formattedStringOfClockTime(clock().wallNow()));
  EXPECT_NE(list->currentTime().text(), clock0);
  EXPECT_EQ(list->numberOfRowsInTableView(), 3u);
  EXPECT_TRUE(host_.count("hub onDovaBoxLoginFinshedAfterDealy"));
  // Signing in twice within 3 s runs the after-sign-in work once, 3 s after the second.
  host_.calls.clear();
  main.onDovaBoxLoginFinshed();
  advanceSeconds(2);
  main.onDovaBoxLoginFinshed();
  advanceSeconds(2.5);
  EXPECT_FALSE(host_.count("hub onDovaBoxLoginFinshedAfterDealy"));
  advanceSeconds(0.5);
  EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "hub onDovaBoxLoginFinshedAfterDealy"), 1);
}

TEST_F(TelevisionTest, AnEmptyListShowsTheUserGuideForTheControllersPlatform) {
  host_.loggedOn = true;
  host_.roomName = "Aurora";
  host_.options.displayMeetingList = true;
  auto& main = startMain();
  main.onDovaBoxLoginFinshed();
  auto* list = main.meetingListViewController();
  EXPECT_FALSE(list->userGuide().isHidden());
  EXPECT_TRUE(list->listPanel().isHidden());
  EXPECT_EQ(list->userGuide().text(), "Tap the iPad to start a meeting");
  host_.platformName = "Android";
  main.notifyOnControllerDeviceUpdated();
  EXPECT_EQ(list->userGuide().text(), "Tap the tablet to start a meeting");
  // A signage-only room shows neither guide nor list.
  host_.signageOnly = true;
  list->wantsToShow(true);
  EXPECT_TRUE(list->userGuide().isHidden());
  EXPECT_TRUE(list->listPanel().isHidden());
}

// Each title the list decides logs the flags it decided with; a title that falls back to "Private
// Meeting" or "No Subject" also logs the summary it passed over.
TEST_F(TelevisionTest, TheListsTitleDecisionLogsItsFlagsAndItsFallback) {
  auto& main = startMain();
  const MeetingListViewController* list = main.meetingListViewController();
  struct Case {
    bool isPrivate, forcePrivate, hideHost;
    std::string summary, creator, title, flagsLine, fallbackLine;
  };
  const std::string method = "-[MeetingListViewController getDisplayingTitleByCalendarItem:]";
  const Case cases[] = {
      {true, false, true, "Budget", "Ann Lee", "Private Meeting",
       " isForcePriveteMeetingEnabled = 0, shouldHideHostInfo4PrivateMeeting = 1, isRealPrivateMeeting = 1", ""},
      {false, false, false, "", "", "No Subject",
       " isForcePriveteMeetingEnabled = 0, shouldHideHostInfo4PrivateMeeting = 0, isRealPrivateMeeting = 0",
       " title1=[] title2=[No Subject]"},
      {false, true, false, "Budget", "", "Private Meeting",
       " isForcePriveteMeetingEnabled = 1, shouldHideHostInfo4PrivateMeeting = 0, isRealPrivateMeeting = 1",
       " title1=[Budget] title2=[Private Meeting]"},
  };
  for (const Case& c : cases) {
    host_.options.forcePrivateMeeting = c.forcePrivate;
    host_.options.hideHostInfo4PrivateMeeting = c.hideHost;
    JMRoomMeetingListItem item = meeting(c.summary, 900, 30);
    item.isPrivate = c.isPrivate;
    item.creatorName = c.creator;
    room::test::LogCapture capture;
    EXPECT_EQ(list->getDisplayingTitleByCalendarItem(item), c.title) << c.title;
    EXPECT_EQ(capture.count(method + c.flagsLine), 1) << c.flagsLine;
    EXPECT_EQ(capture.count(method + " title1=["), c.fallbackLine.empty() ? 0 : 1) << c.title;
    if (!c.fallbackLine.empty()) {
      EXPECT_EQ(capture.count(method + c.fallbackLine), 1) << c.fallbackLine;
    }
  }
}

TEST_F(TelevisionTest, JoinOnlyModeShowsTheClockAndThePairingCodeButNoList) {
  host_.joinOnly = true;
  host_.pairing = "482915";
  host_.roomName = "Aurora";
  host_.options.displayMeetingList = true;
  host_.meetings.push_back(meeting("Weekly product sync", 900, 45));
  auto& main = startMain();
  main.showPTViewInJoinMeetingOnlyMode();
  auto* code = main.directPresentationPasscodeViewController();
  EXPECT_FALSE(code->view()->isHidden());
  EXPECT_EQ(code->tip().text(), "Pairing Code");
  EXPECT_EQ(code->passcode().text(), "482915");
  // The code sits in the top right corner.
  EXPECT_EQ(code->view()->frame().maxX(), 1920);
  EXPECT_EQ(code->view()->frame().maxY(), 1080);
  auto* list = main.meetingListViewController();
  EXPECT_FALSE(list->view()->isHidden());
  EXPECT_TRUE(list->listPanel().isHidden());
  EXPECT_TRUE(list->userGuide().isHidden());
  EXPECT_EQ(main.getDisplayingRoomName(), "Aurora");
  EXPECT_TRUE(main.isShowingDefaultBackgroundForJoinMeetingOnlyMode());
  auto canvas = drawn(*main.window());
  EXPECT_TRUE(drewText(canvas, "482915"));
  EXPECT_FALSE(drewText(canvas, "Weekly product sync"));
  // A sharing code wins over the pairing code.
  host_.sharingCode = "731 904";
  code->wantsToShow(true);
  EXPECT_EQ(code->tip().text(), "Sharing Key");
  EXPECT_EQ(code->passcode().text(), "731 904");
}

// A controller that names its platform while the room is in join-only mode leaves the hidden guide as
// it is; once the room signs in, the guide shown names that controller's device.
TEST_F(TelevisionTest, APlatformToldInJoinOnlyModeNamesTheDeviceOnceSignedIn) {
  host_.joinOnly = true;
  host_.options.displayMeetingList = true;
  auto& main = startMain();
  main.showPTViewInJoinMeetingOnlyMode();
  host_.platformName = "Android";
  main.notifyOnControllerDeviceUpdated();
  auto* list = main.meetingListViewController();
  EXPECT_EQ(list->userGuide().text(), "Tap the iPad to start a meeting") << "left alone in join-only mode";
  host_.joinOnly = false;
  host_.loggedOn = true;
  main.onDovaBoxLoginFinshed();
  EXPECT_FALSE(list->userGuide().isHidden());
  EXPECT_EQ(list->userGuide().text(), "Tap the tablet to start a meeting");
}

TEST_F(TelevisionTest, ASignedInRoomShowsNoCodeWithoutASharingCodeAndAPairingCodeNeedsJoinOnlyMode) {
  signedInWithMeetings(1);
  host_.pairing = "482915";
  auto& main = startMain();
  main.onDovaBoxLoginFinshed();
  auto* code = main.directPresentationPasscodeViewController();
  EXPECT_TRUE(code->view()->isHidden());
  // A pairing code arriving while the view is hidden does not show it.
  host_.joinOnly = true;
  main.onPairingCodeUpdated("482915");
  EXPECT_TRUE(code->view()->isHidden());
  // In a meeting whose content fills the main video the sharing code hides; a waiting room keeps it.
  host_.joinOnly = false;
  host_.sharingCode = "731 904";
  main.updateDirectPresentationPasscode();
  EXPECT_FALSE(code->view()->isHidden());
  host_.inMeeting = true;
  host_.meetingContent = true;
  code->wantsToShow(true);
  EXPECT_TRUE(code->view()->isHidden());
  host_.meetingContent = false;
  code->wantsToShow(true);
  EXPECT_FALSE(code->view()->isHidden());
}

TEST_F(TelevisionTest, TheCursorHidesThreeSecondsAfterSignInAndWhenTheMouseStops) {
  signedInWithMeetings(1);
  auto& main = startMain();
  main.onDovaBoxLoginFinshed();
  advanceSeconds(2.9);
  EXPECT_FALSE(appkit::Cursor::isHiddenUntilMouseMoves());
  advanceSeconds(0.1);
  EXPECT_TRUE(appkit::Cursor::isHiddenUntilMouseMoves());

  // The mouse shows the buttons; 3 s after the last movement they and the cursor hide.
  JMPMouseMoveEvnentHelper watcher(&main);
  appkit::EventMonitors::deliver({appkit::EventType::MouseMoved, {10, 10}}, false);
  EXPECT_FALSE(appkit::Cursor::isHiddenUntilMouseMoves());
  EXPECT_FALSE(main.isExitViroDizazareHidden());
  advanceSeconds(3);
  EXPECT_TRUE(main.isExitViroDizazareHidden());
  EXPECT_TRUE(main.isSignOutViroDizazareHidden());
  EXPECT_TRUE(appkit::Cursor::isHiddenUntilMouseMoves());

  // In a meeting the mouse shows no buttons.
  host_.inMeeting = true;
  appkit::EventMonitors::deliver({appkit::EventType::LeftMouseDown, {10, 10}}, true);
  EXPECT_TRUE(main.isExitViroDizazareHidden());
  watcher.cleanup();
}

TEST_F(TelevisionTest, OnTheSignInPagesTheButtonsStayAfterTheMouseStops) {
  auto& main = startMain();
  main.onMouseStartMoving();
  EXPECT_FALSE(main.isExitViroDizazareHidden());
  main.onMouseStopMoving();
  EXPECT_FALSE(main.isExitViroDizazareHidden());
  EXPECT_FALSE(appkit::Cursor::isHiddenUntilMouseMoves());
  // The passcode prompt keeps them too.
  host_.loggedOn = true;
  host_.passcodePromptOpen = true;
  main.onMouseStopMoving();
  EXPECT_FALSE(main.isExitViroDizazareHidden());
}

TEST_F(TelevisionTest, TheButtonsSitLowerInASmallWindow) {
  for (const auto& [height, y] : std::vector<std::pair<double, double>>{{840, 16}, {839, 2}}) {
    displays(1, 1400, height);
    auto& main = startMain();
    EXPECT_EQ(main.frameOfExitButton().y(), y) << height;
    EXPECT_EQ(main.frameOfSignOutButton().y(), y) << height;
    main.cleanup();
    main_.reset();
  }
}

TEST_F(TelevisionTest, OnANarrowDisplayTheListKeepsTheHeaderMarginsAndTheCodeStaysOffTheLetterboxBand) {
  struct Case {
    double width, height;
    double listWidth;  // with a long time text, which asks for the widest list
    double codeTop;    // the code view's top, from the window's bottom
  };
  // 1280 x 800 letterboxes the 16:9 picture with 40-point bands; 1920 x 1080 and 3840 x 2160 fill.
  for (const Case& c :
       {Case{1920, 1080, 1280, 1080}, Case{1280, 800, 1280 - 2 * 56, 800 - 40}, Case{3840, 2160, 1280, 2160}}) {
    signedInWithMeetings(2);
    host_.meetings[0].summary = "Quarterly planning review with the regional sales and marketing teams";
    host_.meetings[0].end = at(900 + 26 * 3600);  // a time text with dates on both ends
    host_.sharingCode = "834 216";
    displays(1, c.width, c.height);
    auto& main = startMain();
    main.onDovaBoxLoginFinshed();
    const Rect panel = main.meetingListViewController()->listPanel().frame();
    EXPECT_EQ(panel.width(), c.listWidth) << c.width;
    EXPECT_EQ(panel.x(), (c.width - c.listWidth) / 2) << c.width;
    const appkit::View* code = main.directPresentationPasscodeViewController()->view();
    EXPECT_EQ(code->frame().maxY(), c.codeTop) << c.width;
    EXPECT_EQ(appkit::checkWindow(*main.window()), std::vector<std::string>{}) << c.width;
    main.cleanup();
    main_.reset();
    host_.meetings.clear();
  }
}

TEST_F(TelevisionTest, ThePartnerSignInButtonAndVersionShowWithTheWelcomeBackgroundOnly) {
  auto& main = startMain();
  auto& center = platform::NotificationCenter::defaultCenter();
  struct Step {
    const char* notification;  // what the sign-in pages post, or none
    bool shown;
  };
  for (const Step& step : {Step{nullptr, true}, Step{"ZeduzadBackgroundImageLogin", false},
                           Step{"ZeduzadBackgroundImageWelcome", true}, Step{"ZeduzadHideSignInButton", false}}) {
    if (step.notification) center.post(step.notification);
    // A new layout (a display change) keeps what the pages asked for.
    main.adjustBottomItems2FitSmallWindow();
    EXPECT_EQ(!main.hvSignInButton()->isHidden(), step.shown) << (step.notification ? step.notification : "start");
    EXPECT_EQ(!main.hvVersionField()->isHidden(), step.shown);
  }
}

TEST_F(TelevisionTest, TheFieldBeingEditedHasItsUnderlineLitOnThePartnerCardWithinAFifthOfASecond) {
  using Field = JMZeduzadLoginCard::Field;
  auto& main = startMain();
  JMZeduzadLoginViewCtr* page = main.loginMainController()->zeduzadLoginController();
  ASSERT_NE(page, nullptr);
  const JMZeduzadLoginCard& card = page->card();
  ASSERT_NE(card.field(Field::Extension).window(), nullptr) << "the card's form is in the window";
  main.window()->makeFirstResponder(&card.field(Field::Extension));
  EXPECT_FALSE(card.underline(Field::Extension).isResponder());
  advanceSeconds(0.2);
  EXPECT_TRUE(card.underline(Field::Extension).isResponder());
  // Moving on to the password clears the extension's underline at the next tick.
  main.window()->makeFirstResponder(&card.field(Field::PhonePassword));
  advanceSeconds(0.2);
  EXPECT_TRUE(card.underline(Field::PhonePassword).isResponder());
  EXPECT_FALSE(card.underline(Field::Extension).isResponder());
  // A view that is not a credential field changes nothing.
  main.window()->makeFirstResponder(main.roomNameField());
  advanceSeconds(0.2);
  EXPECT_TRUE(card.underline(Field::PhonePassword).isResponder());
}

TEST_F(TelevisionTest, ExitAsksForThePasscodeOnlyWhenOneIsNeeded) {
  auto& main = startMain();
  host_.loggedOn = true;
  host_.passcode = true;
  main.onExitViroDizazare();
  EXPECT_TRUE(host_.count("showTerminateAppWarning"));
  EXPECT_EQ(terminations_, 0);
  host_.options.disablePasscodeToExitApp = true;
  main.onExitViroDizazare();
  EXPECT_TRUE(host_.count("killJRByDaemon"));
  EXPECT_TRUE(host_.count("cleanupJAAPIHelper"));
  EXPECT_EQ(terminations_, 1);
}

TEST_F(TelevisionTest, AMeetingVideoViewCoversTheContentAndASecondOneReplacesTheFirst) {
  signedInWithMeetings(1);
  auto& main = startMain();
  main.onDovaBoxLoginFinshed();
  main.onMouseStartMoving();
  appkit::View first("video 1");
  appkit::View second("video 2");
  main.attachVideoView(&first);
  EXPECT_EQ(first.frame(), Rect::make(0, 0, 1920, 1080));
  EXPECT_TRUE(main.isExitViroDizazareHidden());
  EXPECT_TRUE(host_.count("closePasscodeWarningWindow"));
  main.attachVideoView(&second);
  EXPECT_EQ(first.superview(), nullptr);
  EXPECT_EQ(main.videoView(), &second);
  EXPECT_EQ(main.mainView()->subviews().back(), &second);
  main.detachVideoView();
  EXPECT_EQ(second.superview(), nullptr);
  main.attachVideoView(nullptr);
  EXPECT_EQ(main.videoView(), nullptr);
}

TEST_F(TelevisionTest, OnlyTheMainContentViewsBackgroundChangesTheRoomNameColour) {
  auto& main = startMain();
  const auto white = appkit::Color::white(1.0, 0.8);
  ASSERT_EQ(main.roomNameField()->style().color, white);
  // A bright picture reported by an auxiliary content view changes nothing.
  // (Of the television's shape: the room's name stands over it, not over a band beside it.)
  const auto bright = appkit::Image::drawn(
      {320, 180}, [](appkit::Canvas& c) { c.fillRect(Rect::make(0, 0, 320, 180), appkit::Color::whiteColor()); });
  JMRoomAuxVideoContentView aux(host_);
  platform::NotificationCenter::defaultCenter().post(kVideoContentViewBgDidRedraw, static_cast<const void*>(&aux),
                                                     {{"newBgImage", platform::Value::object(bright)}});
  EXPECT_EQ(main.roomNameField()->style().color, white);
  platform::NotificationCenter::defaultCenter().post(kVideoContentViewBgDidRedraw,
                                                     static_cast<const void*>(main.mainView()),
                                                     {{"newBgImage", platform::Value::object(bright)}});
  EXPECT_EQ(main.roomNameField()->style().color, appkit::Color::white(0.0, 0.8));
}

// The room's name and the clock read how dark the top of the background picture is in their own
// blocks of a 3 x 8 grid over the picture (the name the left one, the clock the middle one), whatever
// lies right behind their texts: white when the block's main colours are mostly dark. A picture too
// small for the grid tells nothing, and the texts are black as over a bright picture.
TEST_F(TelevisionTest, TheNameAndTheClockTakeTheirColoursFromTheirBlocksOfThePicture) {
  struct Fill {
    double x, y, width, height;  // pixels of the picture, row 0 at the top
    appkit::Color color;
  };
  struct Case {
    const char* what;
    double width, height;     // the picture
    std::vector<Fill> fills;  // over a top band (rows 0 to 134) of white above dark blue-grey
    bool nameWhite, clockWhite;
  };
  const auto grey = [](int v) { return appkit::Color::rgb255(v, v, v); };
  const auto black = appkit::Color::black();
  const Case cases[] = {
      {"black behind the name, a sixth of its block", 1920, 1080, {{0, 0, 106, 135, black}}, false, false},
      {"white behind the name, two thirds of its block black", 1920, 1080, {{200, 0, 440, 135, black}}, true, false},
      {"equal dark and bright greys side by side, and a grey its darker neighbour outnumbers",
       1920,
       1080,
       {{0, 0, 218, 135, grey(131)},
        {218, 0, 218, 135, grey(140)},
        {640, 0, 231, 135, grey(131)},
        {871, 0, 192, 135, grey(140)}},
       false,
       true},
      {"white behind the clock, most of its block black",
       1920,
       1080,
       {{640, 0, 640, 135, black}, {765, 48, 390, 87, appkit::Color::whiteColor()}},
       false,
       true},
      {"a black picture too small for the grid", 2, 8, {{0, 0, 2, 8, black}}, false, false},
  };
  const auto whiteText = appkit::Color::white(1.0, 0.8);
  const auto blackText = appkit::Color::white(0.0, 0.8);
  for (const Case& c : cases) {
    signedInWithMeetings(0);
    displays(1, 1920, 1080);
    auto& main = startMain();
    main.onDovaBoxLoginFinshed();
    const auto picture = appkit::Image::drawn({c.width, c.height}, [&](appkit::Canvas& canvas) {
      canvas.fillRect(Rect::make(0, 0, c.width, c.height), appkit::Color::rgb255(60, 60, 80));
      const double band = std::min(135.0, c.height);
      canvas.fillRect(Rect::make(0, c.height - band, c.width, band), appkit::Color::whiteColor());
      for (const Fill& f : c.fills)
        canvas.fillRect(Rect::make(f.x, c.height - f.y - f.height, f.width, f.height), f.color);
    });
    const std::string path = folder_->path(std::string("picture-") + std::to_string(&c - cases) + ".png");
    { std::ofstream(path, std::ios::binary) << picture.pngData(); }
    main.mainView()->updateCustomizeLogo(path);
    EXPECT_EQ(main.roomNameField()->style().color, c.nameWhite ? whiteText : blackText) << c.what;
    EXPECT_EQ(main.meetingListViewController()->currentTime().style().color, c.clockWhite ? whiteText : blackText)
        << c.what;
    main.cleanup();
    main_.reset();
  }
}

TEST_F(TelevisionTest, CornerTextsKeepToTheFittedPictureAndTextsOverItsBandsAreWhite) {
  // A bright picture fitted with black bands: the room's name and the code move in to the picture's
  // corners when it leaves room beside the clock, and stand over the bands otherwise; a code over a
  // band is white, over the picture black. The name and the clock take their colour from their blocks
  // of the picture itself, bright here: black.
  struct Case {
    double pictureWidth, pictureHeight;
    double displayWidth;  // the television is 1080 high; it moves to a 1440-wide display when movedWidth
    double movedWidth;
    double nameX;  // the name's left edge and the code's right edge, in from the window's sides
    bool nameWhite, clockWhite, codeWhite;
  };
  const auto white = appkit::Color::white(1.0, 0.8);
  const auto black = appkit::Color::white(0.0, 0.8);
  for (const Case& c : {Case{1920, 1080, 1920, 0, 56, false, false, false},
                        Case{1600, 1200, 1920, 0, 56 + 240, false, false, false},  // bands beside: texts move in
                        Case{600, 1080, 1920, 0, 56, false, false, true},   // a narrow picture: texts on the bands
                        Case{1920, 600, 1920, 0, 56, false, false, false},  // bands above and below: the code
                                                                            // keeps under the top band
                        Case{1920, 1080, 1920, 1440, 56, false, false, false}}) {  // a 4:3 display
    signedInWithMeetings(0);
    host_.sharingCode = "834 216";
    displays(1, c.displayWidth, 1080);
    auto& main = startMain();
    main.onDovaBoxLoginFinshed();
    const auto picture = appkit::Image::drawn({c.pictureWidth, c.pictureHeight}, [&](appkit::Canvas& canvas) {
      canvas.fillRect(Rect::make(0, 0, c.pictureWidth, c.pictureHeight), appkit::Color::whiteColor());
    });
    const std::string path = folder_->path("picture.png");
    { std::ofstream(path, std::ios::binary) << picture.pngData(); }
    main.mainView()->updateCustomizeLogo(path);
    if (c.movedWidth > 0) {
      displays(1, c.movedWidth, 1080);
      main.adjustVideoWindow();
    }
    const double width = c.movedWidth > 0 ? c.movedWidth : c.displayWidth;
    auto& code = *main.directPresentationPasscodeViewController();
    const std::string at =
        std::to_string(c.pictureWidth) + "x" + std::to_string(c.pictureHeight) + " on " + std::to_string(width);
    EXPECT_EQ(main.roomNameField()->frame().x(), c.nameX) << at;
    EXPECT_EQ(code.view()->frame().maxX(), width - (c.nameX - 56)) << at;
    EXPECT_EQ(main.roomNameField()->style().color, c.nameWhite ? white : black) << at;
    EXPECT_EQ(main.meetingListViewController()->currentTime().style().color, c.clockWhite ? white : black) << at;
    EXPECT_EQ(code.passcode().style().color, c.codeWhite ? white : black) << at;
    main.cleanup();
    main_.reset();
  }
}

TEST_F(TelevisionTest, TheInvalidAccountSheetSignsOutOrQuitsAndNeedsTheWebService) {
  auto& main = startMain();
  main.showInvalidRoomAccountWarning();
  EXPECT_EQ(main.invalidRoomAccountAlert(), nullptr);
  host_.loggedOn = true;
  bool signedOut = false;
  platform::NotificationCenter::defaultCenter().addObserver(this, "Noti_SignOut",
                                                            [&](const platform::Notification&) { signedOut = true; });
  main.showInvalidRoomAccountWarning();
  ASSERT_NE(main.invalidRoomAccountAlert(), nullptr);
  EXPECT_TRUE(main.invalidRoomAccountAlert()->isShowing());
  main.invalidRoomAccountAlert()->performButton(0);
  EXPECT_TRUE(signedOut);
  EXPECT_EQ(terminations_, 0);
  main.showInvalidRoomAccountWarning();
  main.invalidRoomAccountAlert()->performButton(1);
  EXPECT_EQ(terminations_, 1);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
