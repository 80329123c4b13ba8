// The touch window: placement, its view slots, the failure overlay, the toolbar and the pages'
// reactions to the engine's call status, on the recording canvas and the manual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "room/notifications/conference_notifications.h"
#include "room/screens/touch/idle_view.h"
#include "room/screens/touch/invitation_intake.h"
#include "tests/support/log_capture.h"
#include "touch_test_support.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

// Each round builds a second window besides the fixture's, since the display list has to be in
// place before a window computes its position.
TEST_F(TouchWindowTest, IsLoadedCentredOnTheNarrowestDisplayAndNeverShown) {
  struct Case {
    std::vector<appkit::Rect> screens;
    // What the static rectangle function answers, which differs from the final origin when the
    // first display is not the narrowest.
    appkit::Rect contentBeforeCentring;
    appkit::Point origin;
  };
  // The origin is the display's origin plus half of what the 800 by 480 window leaves over. On
  // 1920 by 1080 that is (1920 - 800) / 2 = 560 and (1080 - 480) / 2 = 300. On the second display
  // it is 1920 + (1280 - 800) / 2 = 2160 and (800 - 480) / 2 = 160. With no display it is (0 -
  // 800) / 2 = -400 and (0 - 480) / 2 = -240.
  const Case cases[] = {
      {{appkit::Rect::make(0, 0, 1920, 1080)}, appkit::Rect::make(560, 300, 800, 480), {560, 300}},
      // The narrower display is the second one: the window ends centred on it.
      {{appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1280, 800)},
       appkit::Rect::make(560, 300, 800, 480),
       {1920 + 240, 160}},
      // No display: the window keeps its size and is centred on the zero rectangle.
      {{}, appkit::Rect{}, {-400, -240}},
  };
  for (const auto& c : cases) {
    appkit::Screen::setScreenFrames(c.screens);
    // A fresh capture for each round, so the counts at the end of the loop body start from zero.
    LogCapture log;
    EXPECT_EQ(JMTouchWindowController::getTounchWindowRect(), c.contentBeforeCentring);
    // The rectangle is logged, the zero one of a room without displays too.
    EXPECT_TRUE(log.contains("[JMTouchWindowController getTounchWindowRect], rect = "));
    auto owned = std::make_unique<JMTouchWindowController>(host_);
    JMTouchWindowController& touch = *owned;
    touch.showWindow();
    EXPECT_FALSE(touch.isWindowLoaded()) << "showWindow neither loads nor shows";
    touch.showTouchWindow();
    ASSERT_TRUE(touch.isWindowLoaded());
    EXPECT_FALSE(touch.window()->isVisible());
    EXPECT_EQ(touch.window()->frame(), appkit::Rect::make(c.origin.x, c.origin.y, 800, 480));
    EXPECT_EQ(touch.frontViewType(), JMTouchWindowController::kFrontPanel);
    EXPECT_FALSE(touch.ptMainController()->view().isHidden());
    // The failure handlers of the panel's pages name themselves before the warning shows.
    for (const char* notice : {kNoti_Host_Not_Join, kNoti_Host_Join, kNoti_Meeting_Request_Password}) {
      platform::NotificationCenter::defaultCenter().post(notice);
    }
    EXPECT_TRUE(log.inOrder({"[JMRoomPTContentsMgr onConfJBHNotification:], notification = Noti_Host_Not_Join",
                             "[JMRoomPTContentsMgr onConfJBHHostJoinNotification:], notification = Noti_Host_Join",
                             "[JMRoomPTContentsMgr onConfRequestPasswordNotification:], notification = "}));
    touch.cleanup();
    owned.reset();  // cleans up once more, as its owner drops it
    // Each operation of the window and its panel names itself in the log.
    EXPECT_TRUE(
        log.inOrder({"[JMTouchWindowController initTouchWindow]", "[JMTouchWindowController initWizardMainView]",
                     "[JMTouchWindowController addWizardView:]", "[JMTouchWindowController initPTMainView]",
                     "[JMPTMainViewController init]", "[JMRoomPTContentsMgr initWithMgr:]",
                     "[JMPTMainViewController awakeFromNib]", "[JMRoomPTContentsMgr initPTContents:]",
                     "[JMTouchWindowController addPTView:]", "[JMTouchWindowController initWarningView]",
                     "[JMTouchWindowController showPTView]", "[JMTouchWindowController hideOtherViews:], index = 2",
                     "[JMTouchWindowController getViewFromIndex:], index = 2", "[JMTouchWindowController cleanup]",
                     "[JMPTMainViewController cleanup]", "[JMRoomPTContentsMgr cleanup]"}))
        << ::testing::PrintToString(log.texts());
    // The explicit cleanup and the one on destruction must leave one line between them, so a
    // repeated cleanup has to be harmless and silent. The fixture's own window is cleaned up in
    // TearDown, after this capture is gone, and does not add to the counts.
    EXPECT_EQ(log.count("[JMRoomPTContentsMgr cleanup]"), 1);
    EXPECT_EQ(log.count("[JMTouchWindowController cleanup]"), 1);
    EXPECT_EQ(log.count("[JMRPTMainReconnectViewController cleanup]"), 1);
  }
}

TEST_F(TouchWindowTest, ViewSlotsKeepOneViewInFrontAndTheFailureOverlayAboveThemAll) {
  // These views are locals while the window lives on until TearDown, so the ones that get attached
  // must be detached before the test body ends.
  appkit::View meeting("Meeting view"), idle("Idle view"), second("Second idle view");
  touch_->attachMeetingView(&meeting);
  EXPECT_EQ(touch_->frontViewType(), JMTouchWindowController::kFrontMeeting);
  EXPECT_EQ(visibleSlots(), std::vector<appkit::View*>{&meeting});

  // The overlay is put up before the idle view is attached, so that the switch of slots has an
  // overlay it could wrongly hide.
  touch_->warningController()->showWithErrorCode(3, 0, 0);
  touch_->attachIdleView(&idle);
  touch_->attachIdleView(&second);  // ignored while one is attached
  EXPECT_EQ(touch_->frontViewType(), JMTouchWindowController::kFrontIdle);
  EXPECT_EQ(second.superview(), nullptr);
  // The overlay survives the switch and stays in front of the idle view.
  EXPECT_EQ(visibleSlots(), (std::vector<appkit::View*>{&touch_->warningController()->view(), &idle}));

  touch_->detachIdleView();
  EXPECT_EQ(idle.superview(), nullptr);
  // The meeting view is still attached here, yet the front goes to the panel: detaching the idle
  // view does not return to the slot that was in front before it.
  EXPECT_EQ(touch_->frontViewType(), JMTouchWindowController::kFrontPanel);
  touch_->detachMeetingView();
  EXPECT_EQ(meeting.superview(), nullptr);
  EXPECT_EQ(visibleSlots(), (std::vector<appkit::View*>{&panel().view(), &touch_->warningController()->view()}));
}

// Checks the mapping from code to text by itself and then the same text as drawn on the window,
// closing the overlay by its button after each case.
TEST_F(TouchWindowTest, EachFailureCodeShowsItsMessageOverTheWindow) {
  struct Case {
    // The two numbers matter for some codes and are ignored by others. Code 1 adds errNo when it
    // is not zero, as with 5003; code 9 prints maxCount, here 300, and ignores errNo 7; code 28
    // ignores both 5 and 6.
    int32_t code, maxCount, errNo;
    // Empty for a code that must stay silent. Codes without a text of their own, such as 2 and 28,
    // are not silent: they get the general sentence with the code in it.
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {1, 0, 0, "The meeting could not be reached. Please check the network connection."},
      {1, 0, 5003, "The meeting could not be reached (error 5003). Please check the network connection."},
      {3, 0, 0, "The meeting server could not be reached. Please try again later."},
      {6, 0, 0, "This meeting has ended."},
      {8, 0, 0, "This meeting ID is not valid."},
      {9, 300, 7, "This meeting is full: it has reached its limit of 300 participants."},
      {10, 0, 0, std::nullopt},
      {11, 0, 0, "No meeting server is available. Please try again later."},
      {12, 0, 0, "This meeting is locked by the host."},
      {13, 0, 0, "The room is already in another meeting."},
      {14, 0, 0, "The host is in another meeting."},
      {19, 0, 0, "Registration for this webinar is full."},
      {20, 0, 0, "The host of this webinar cannot register for it."},
      {21, 0, 0, "A panelist of this webinar cannot register for it."},
      {22, 0, 0, "The host has not allowed this e-mail address to register."},
      {23, 0, 0, "This webinar needs signed-in attendees."},
      {65, 0, 0, "This webinar needs signed-in attendees."},
      {27, 0, 0, "This personal link does not exist."},
      {3027, 0, 0, "The host of this webinar does not need to register."},
      {104203, 0, 0, "The server's certificate has changed. Please contact your IT team."},
      {2, 0, 0, "The meeting could not be joined (error 2)."},
      {28, 5, 6, "The meeting could not be joined (error 28)."},
  };
  JMPTWarningViewController& warning = *touch_->warningController();
  for (const auto& c : cases) {
    // Names the failing code in the output, since all cases share the same expectations.
    SCOPED_TRACE(c.code);
    EXPECT_EQ(JMPTWarningViewController::messageForErrorCode(c.code, c.maxCount, c.errNo), c.message);
    warning.showWithErrorCode(c.code, c.maxCount, c.errNo);
    if (!c.message) {
      // This holds because the case before it closed its overlay; one left open would make the
      // check fail.
      EXPECT_EQ(warning.view().superview(), nullptr) << "code 10 shows nothing";
      continue;
    }
    // The last subview is the front one, so the message lies over whatever slot is showing. A
    // failed check stops the test before it clicks a button on an overlay that is not there.
    ASSERT_EQ(content().subviews().back(), &warning.view());
    EXPECT_EQ(warning.view().frame(), content().bounds());
    EXPECT_TRUE(drewText(drawn(*touch_->window()), *c.message));
    warning.meetingErrorViewController()->okButton().performClick();
    EXPECT_EQ(warning.view().superview(), nullptr);
  }
}

// The warning controller has a single view, so a second failure must replace the text in place
// instead of stacking another overlay that would need its own OK.
TEST_F(TouchWindowTest, TwoFailuresLeaveOneOverlayThatOneOkClosesAndTheSpinnerHidesMeanwhile) {
  // The connecting page is shown first, so there is a visible spinner for the overlay to hide and
  // later bring back.
  contents().showMeetingConnectingView();
  JMPTWarningViewController& warning = *touch_->warningController();
  warning.showWithErrorCode(6, 0, 0);
  warning.showWithErrorCode(8, 0, 0);
  EXPECT_EQ(std::count(content().subviews().begin(), content().subviews().end(), &warning.view()), 1);
  EXPECT_EQ(warning.meetingErrorViewController()->contentTextField().text(), "This meeting ID is not valid.");
  // Hidden is a separate state from stopped: closing the overlay makes the indicator visible again
  // without a new call status.
  EXPECT_TRUE(connecting().connectingIndicator().isHidden());
  // An empty message keeps the one shown.
  warning.showMeetingErrorViewWithString("");
  EXPECT_EQ(warning.meetingErrorViewController()->contentTextField().text(), "This meeting ID is not valid.");

  warning.meetingErrorViewController()->okButton().performClick();
  EXPECT_EQ(warning.view().superview(), nullptr);
  EXPECT_FALSE(connecting().connectingIndicator().isHidden());
}

// Walks one join through statuses 1, 2 and 0 posted by hand. The content manager remembers the
// number when it is asked to join, and the page turns to connecting when the status arrives, so
// the join has to come before the post.
TEST_F(TouchWindowTest, CallStatusDrivesTheConnectingPageAndTheToolbar) {
  touch_->onDovaBoxLoginFinshed();
  // Lets the delayed switch that follows sign-in happen now; left pending, it would later move the
  // toolbar from Join to the meeting list.
  advance(JMRoomPTContentsMgr::kPostLoginDelay);
  toolbar().switchToolbarItem(JMPTControllerToolbar::kItemJoin);
  ASSERT_EQ(pages().selectedIdentifier(), JMRoomPTContentsMgr::kJoinMeeting);

  contents().joinMeetingByNumber(1234567890, "Dova");  // records the number; no engine here
  postCallStatus(1);
  EXPECT_EQ(pages().selectedIdentifier(), JMRoomPTContentsMgr::kMeetingConnecting);
  EXPECT_EQ(connecting().meetingInfo().text(), "Connecting to meeting 1234567890...");
  EXPECT_TRUE(connecting().connectingIndicator().isAnimating());
  EXPECT_TRUE(toolbar().itemOfType(JMPTControllerToolbar::kItemJoin)->isSelected());

  // In the meeting: the spinner stops, the page and the toolbar stay.
  postCallStatus(2);
  EXPECT_FALSE(connecting().connectingIndicator().isAnimating());
  EXPECT_FALSE(connecting().isConnecting());
  EXPECT_EQ(pages().selectedIdentifier(), JMRoomPTContentsMgr::kMeetingConnecting);
  EXPECT_TRUE(toolbar().itemOfType(JMPTControllerToolbar::kItemJoin)->isSelected());

  // Out of it: the toolbar goes back to its meeting-list item; statuses it does not know do nothing.
  postCallStatus(0);
  EXPECT_TRUE(toolbar().itemOfType(JMPTControllerToolbar::kItemMeetingList)->isSelected());
  EXPECT_FALSE(toolbar().itemOfType(JMPTControllerToolbar::kItemJoin)->isSelected());
  // The history of page selections is compared rather than the current page, because selecting the
  // same page again would leave the identifier unchanged but lengthen the history.
  const auto selections = pages().selections().size();
  postCallStatus(7);
  EXPECT_EQ(pages().selections().size(), selections);

  // A refused join (number 0) keeps the number; an instant meeting has none: the generic text.
  contents().joinMeetingByNumber(0, "Dova");
  postCallStatus(1);
  EXPECT_EQ(connecting().meetingInfo().text(), "Connecting to meeting 1234567890...");
  // Leaves the connecting state before the next start, so the text checked below comes from a new
  // status 1 and not from the page already shown.
  postCallStatus(0);
  // Starting an instant meeting must clear the remembered 1234567890, or the page would name the
  // previous meeting.
  contents().startInstanceMeeting();
  postCallStatus(1);
  EXPECT_EQ(connecting().meetingInfo().text(), "Connecting to the meeting...");
}

// Follows the panel through sign-in and sign-out: the toolbar is outside the view tree until
// sign-in adds it, and its first selection comes from a timer on the manual clock.
TEST_F(TouchWindowTest, SignInShowsTheToolbarAndSwitchesItToTheMeetingListAfterAFifthOfASecond) {
  EXPECT_TRUE(toolbar().isHidden());
  EXPECT_EQ(toolbar().superview(), nullptr);
  // Set before sign-in, so both calendars are already reachable the first time the window asks for
  // them.
  host_.google = true;
  host_.outlook = true;
  touch_->onDovaBoxLoginFinshed();
  EXPECT_FALSE(toolbar().isHidden());
  EXPECT_EQ(toolbar().superview(), &panel().view());
  EXPECT_EQ(toolbar().frame().origin, (appkit::Point{0, 0}));
  EXPECT_FALSE(toolbar().itemOfType(JMPTControllerToolbar::kItemMeetingList)->isSelected());
  // Tests both sides of the limit: one millisecond short of the delay nothing is selected, and the
  // remaining millisecond brings the selection.
  advance(JMRoomPTContentsMgr::kPostLoginDelay - 1ms);
  EXPECT_FALSE(toolbar().itemOfType(JMPTControllerToolbar::kItemMeetingList)->isSelected());
  advance(1ms);
  EXPECT_TRUE(toolbar().itemOfType(JMPTControllerToolbar::kItemMeetingList)->isSelected());
  EXPECT_EQ(pages().selectedIdentifier(), JMRoomPTContentsMgr::kMeetNow) << "the meeting-list item only logs";
  // The content manager is the sign-in controller's delegate while the room is signed in.
  EXPECT_EQ(host_.loginDelegate, &contents());
  touch_->onDovaBoxLogoutFinshed();
  EXPECT_EQ(host_.loginDelegate, nullptr);
  EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "unregLoginDelegate"), 1);

  // The calendar type follows the calendars the account reaches, Google first.
  struct Case {
    bool google, outlook;
    int32_t type;
  };
  // With both calendars reachable the type is 1, with Outlook alone it is 3 and with neither it is
  // 0. The first case is the one that shows the precedence.
  for (const Case c : {Case{true, true, 1}, Case{false, true, 3}, Case{false, false, 0}}) {
    host_.google = c.google;
    host_.outlook = c.outlook;
    touch_->updateLoginType();
    // The list keeps growing over the cases, so the newest entry is the answer to the update just
    // made.
    EXPECT_EQ(host_.calendarTypes.back(), c.type);
  }
  EXPECT_EQ(host_.calendarTypes.front(), 1);
}

// Separates the two effects of a click, the item's selection and the action that changes the page,
// since a meeting blocks the second and not the first.
TEST_F(TouchWindowTest, ToolbarClicksPickPagesAndSendNothingDuringAMeeting) {
  touch_->onDovaBoxLoginFinshed();
  auto click = [&](int32_t type) { toolbar().itemOfType(type)->mouseDown(); };
  click(JMPTControllerToolbar::kItemJoin);
  EXPECT_EQ(pages().selectedIdentifier(), JMRoomPTContentsMgr::kJoinMeeting);
  // Clicking the selected item sends its action again: the page is entered afresh through the first.
  const size_t before = pages().selections().size();
  click(JMPTControllerToolbar::kItemJoin);
  EXPECT_EQ(
      std::vector<std::string>(pages().selections().begin() + static_cast<long>(before), pages().selections().end()),
      (std::vector<std::string>{JMRoomPTContentsMgr::kMeetNow, JMRoomPTContentsMgr::kJoinMeeting}));
  // The settings page does not exist: the shown page stays.
  click(JMPTControllerToolbar::kItemSettings);
  EXPECT_EQ(pages().selectedIdentifier(), JMRoomPTContentsMgr::kJoinMeeting);
  EXPECT_TRUE(panel().buttonRefreshList().isHidden());

  // The flag is flipped on the host and read at the click, so no notification is needed for the
  // toolbar to respect it.
  host_.inMeeting = true;
  click(JMPTControllerToolbar::kItemMeetNow);
  EXPECT_TRUE(toolbar().itemOfType(JMPTControllerToolbar::kItemMeetNow)->isSelected());
  EXPECT_FALSE(toolbar().itemOfType(JMPTControllerToolbar::kItemJoin)->isSelected());
  EXPECT_EQ(pages().selectedIdentifier(), JMRoomPTContentsMgr::kJoinMeeting);

  // The items stack 100 points apart from the top, the selected one drawn white.
  for (size_t i = 0; i < toolbar().items().size(); ++i) {
    EXPECT_EQ(toolbar().items()[i]->frame(), appkit::Rect::make(0, 100.0 * static_cast<double>(i), 200, 100));
  }
  const appkit::Canvas canvas = drawn(*toolbar().itemOfType(JMPTControllerToolbar::kItemMeetNow));
  // Stops the test here if nothing was drawn, because front() on an empty list is undefined.
  ASSERT_FALSE(canvas.commands().empty());
  EXPECT_EQ(canvas.commands().front().color, appkit::Color::whiteColor());
  EXPECT_TRUE(drewText(canvas, "Meet Now"));
}

// What the keypad asked the content manager to join.
class RecordingActions : public JMRoomPTActionProtocol {
 public:
  bool startInstanceMeeting() override { return true; }
  // Accepts whatever it is given, zero included, so what the test sees is the keypad's own
  // decision to ask or not.
  bool joinMeetingByNumber(int64_t number, const std::string& name) override {
    joins.emplace_back(number, name);
    return true;
  }
  void reconnectRoom() override {}
  void showMeetNowView() override {}
  void showJoinMeetingView() override {}
  void showMeetingListView() override {}
  void showSettingsView() override {}
  std::vector<std::pair<int64_t, std::string>> joins;
};

// Runs the keypad without a window, since it needs nothing but the actions it calls. The typed
// text and the joined number are checked apart, because a number too large to join must still be
// shown as typed.
TEST(JoinKeypadTest, KeysEditTheNumberAndJoinJoinsItUnlessItIsTooLargeFor64Bits) {
  struct Case {
    std::vector<std::string> keys;  // "del" is the delete key
    std::string text;
    std::optional<int64_t> joined;  // none: nothing is joined
  };
  // Deleting from an empty field leaves it empty, and joining an empty field asks for number 0.
  // Star and hash add nothing to the text. The limit is exact: 9223372036854775807 is joined and
  // 9223372036854775808 is not, so parsing has to detect overflow instead of wrapping or clamping.
  // Forty digits show that the field itself does not cut the text.
  const Case cases[] = {
      {{"1", "2", "3", "del"}, "12", 12},
      {{"del"}, "", 0},
      {{"*", "#", "4", "*", "#"}, "4", 4},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2"}, "123456789012", 123456789012},
      {std::vector<std::string>(19, "9"), "9999999999999999999", std::nullopt},
      {{"9", "2", "2", "3", "3", "7", "2", "0", "3", "6", "8", "5", "4", "7", "7", "5", "8", "0", "7"},
       "9223372036854775807",
       INT64_MAX},
      {{"9", "2", "2", "3", "3", "7", "2", "0", "3", "6", "8", "5", "4", "7", "7", "5", "8", "0", "8"},
       "9223372036854775808",
       std::nullopt},
      {std::vector<std::string>(40, "1"), std::string(40, '1'), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // New for each case, so the number of joins belongs to that case, and declared before the
    // keypad so that it outlives the pointer the keypad was given.
    RecordingActions actions;
    JMJoinMeetingViewController keypad(&actions);
    for (const auto& key : c.keys) {
      appkit::Button* button = key == "del" ? &keypad.deleteButton() : keypad.keyFor(key);
      // A key name the keypad does not have must fail here instead of being clicked through a null
      // pointer.
      ASSERT_NE(button, nullptr);
      button->performClick();
    }
    EXPECT_EQ(keypad.inputText(), c.text);
    keypad.joinMeetingButton().performClick();
    if (c.joined) {
      ASSERT_EQ(actions.joins.size(), 1u);
      EXPECT_EQ(actions.joins[0], std::make_pair(*c.joined, std::string("Dova")));
    } else {
      EXPECT_TRUE(actions.joins.empty());
    }
    EXPECT_EQ(keypad.inputText(), c.text) << "joining leaves the number in the field";
    keypad.cleanUp();
    keypad.joinMeetingButton().performClick();
    // An accepted number has already left one entry, so a click that still worked after clean-up
    // would make it two.
    EXPECT_LE(actions.joins.size(), 1u) << "after clean-up the keys do nothing";
  }
}

// The constructor takes the centre of the card: a 260 by 108 card at (400, 300) starts at (400 -
// 130, 300 - 54) = (270, 246).
TEST_F(TouchWindowTest, IncomingCallCardDrawsNameAndCallingInformationAsPlainText) {
  JMIncomingCallItemView card({400, 300});
  EXPECT_EQ(card.frame(), appkit::Rect::make(270, 246, 260, 108));
  struct Case {
    std::string name;
    bool video;
    std::vector<std::string> texts;
  };
  // The name holds format and markup characters that must come out unchanged, which fails if it is
  // used as a format string or parsed. An empty name yields no text at all, not an empty one, so
  // one line remains.
  const Case cases[] = {
      {"Ada %@ %d <b>", true, {"Ada %@ %d <b>", "invites you to a meeting"}},
      {"", false, {"is calling"}},
  };
  for (const auto& c : cases) {
    // The same card is updated for both cases, so the second also shows that the earlier name is
    // gone.
    card.updateUserWithName(c.name, {}, c.video);
    const appkit::Canvas canvas = drawn(card);
    // The panel is the translucent black shading with its light edge: no ground under it.
    ASSERT_GE(canvas.commands().size(), 2u);
    EXPECT_EQ(canvas.commands()[0].kind, appkit::DrawKind::Gradient);
    // Exactly two commands are not text, the gradient and the edge; an opaque ground added to the
    // card would make it three.
    EXPECT_EQ(std::count_if(canvas.commands().begin(), canvas.commands().end(),
                            [](const appkit::DrawCommand& d) { return d.kind != appkit::DrawKind::Text; }),
              2);
    EXPECT_EQ(canvas.texts(), c.texts);
    EXPECT_EQ(std::count_if(canvas.commands().begin(), canvas.commands().end(),
                            [](const appkit::DrawCommand& d) { return d.kind == appkit::DrawKind::Text; }),
              static_cast<long>(c.texts.size()));
  }
  card.cleanup();
  // The card can still be drawn after clean-up, but its texts must be gone.
  EXPECT_EQ(drawn(card).texts(), std::vector<std::string>{});
}

// Over the main incoming-call view's blue the card darkens it, black at 0.3 at the top to 0.5 at the
// bottom, the blue cast kept; over black (the margin beside a meeting's video) its shading vanishes,
// and a light edge keeps the whole card in sight.
TEST_F(TouchWindowTest, IncomingCallCardIsATranslucentBlackGradientOverWhatLiesBehindIt) {
  // Centred at (130, 54), the card covers (0, 0) to (260, 108), exactly the picture it is drawn
  // into.
  JMIncomingCallItemView card({130, 54});
  const appkit::Color blue = appkit::Color::rgb255(33, 84, 126);
  // The blue is filled before the card is drawn, as the translucent shading can be measured only
  // against something already there.
  const appkit::Image picture = appkit::Image::drawn({260, 108}, [&](appkit::Canvas& c) {
    c.fillRect(appkit::Rect::make(0, 0, 260, 108), blue);
    card.draw(c);
  });
  const appkit::Bitmap bitmap = picture.bitmap();
  // The pixel arithmetic below takes one pixel for one point, so a picture made at another scale
  // has to stop the test.
  ASSERT_EQ(bitmap.width, 260);
  const auto pixel = [&](int x, int row) {
    // Four bytes per pixel, rows one after another: pixel (12, 2) starts at (2 * 260 + 12) * 4 =
    // 2128.
    const size_t i = (static_cast<size_t>(row) * static_cast<size_t>(bitmap.width) + static_cast<size_t>(x)) * 4;
    return std::array<int, 3>{bitmap.rgba[i], bitmap.rgba[i + 1], bitmap.rgba[i + 2]};
  };
  // Allows 3 levels per channel, as the sampled rows lie slightly inside the ends of the gradient
  // and values are rounded to whole bytes.
  const auto near = [](std::array<int, 3> got, std::array<double, 3> want) {
    for (int k = 0; k < 3; ++k) {
      if (std::abs(got[static_cast<size_t>(k)] - want[static_cast<size_t>(k)]) > 3) return false;
    }
    return true;
  };
  // Rows from the top; the texts lie in the middle, clear of these corners' columns.
  const auto top = pixel(12, 2), bottom = pixel(12, 105);
  // Black at 0.3 leaves 0.7 of the blue, about (23, 59, 88), and black at 0.5 leaves half, about
  // (17, 42, 63). The ratio between the channels stays, which a grey or opaque panel would not
  // give.
  EXPECT_TRUE(near(top, {33 * 0.7, 84 * 0.7, 126 * 0.7})) << top[0] << "," << top[1] << "," << top[2];
  EXPECT_TRUE(near(bottom, {33 * 0.5, 84 * 0.5, 126 * 0.5})) << bottom[0] << "," << bottom[1] << "," << bottom[2];

  const appkit::Bitmap overBlack = appkit::Image::drawn({260, 108}, [&](appkit::Canvas& c) {
                                     c.fillRect(appkit::Rect::make(0, 0, 260, 108), appkit::Color::black());
                                     card.draw(c);
                                   }).bitmap();
  // One channel is enough here, since over black the shading adds no colour and the edge is the
  // part that can lift the value.
  const auto grey = [&](int x, int row) {
    return overBlack.rgba[(static_cast<size_t>(row) * static_cast<size_t>(overBlack.width) + static_cast<size_t>(x)) * 4];
  };
  EXPECT_EQ(grey(6, 54), 0) << "the shading over black";
  // The middle of the left, right, top and bottom sides in turn, on the outermost pixels, so an
  // edge that is missing or clipped on one side is found.
  for (const auto& [x, row] : {std::pair{0, 54}, std::pair{259, 54}, std::pair{130, 0}, std::pair{130, 107}}) {
    EXPECT_GT(grey(x, row), 60) << "the edge at " << x << "," << row;
  }
}

// An idle processor that records what the page asks of it.
class RecordingIdleProcessor : public JMRoomIdleProcessSinkProtocol {
 public:
  // Keeps the pointer without owning it, so the test can check that the helper registered itself.
  void setIdleUI(JMRoomIdleProcessUIProtocol* ui) override { this->ui = ui; }
  void startMetingNumber(const std::string& number) override { calls.push_back("start " + number); }
  void onBackFromIdle() override { calls.push_back("back"); }
  JMRoomIdleProcessUIProtocol* ui = nullptr;
  // Both requests go into one list, so their order can be checked as well as their content.
  std::vector<std::string> calls;
};

// The helper works on the fixture's host, whose detach request is forwarded to the real window.
// The click on the page therefore changes the front slot as it would in the room.
TEST_F(TouchWindowTest, IdlePageLeavesTheWindowBeforeItStartsTheMeetingItShows) {
  JMRoomIdleHelper idle(&host_);
  RecordingIdleProcessor processor;
  idle.setIdleAdapter(&processor);
  ASSERT_EQ(processor.ui, &idle);
  touch_->attachIdleView(idle.getIdleView());
  JMRoomIdleViewController& page = *idle.idleViewController();

  // Without a meeting there is no number to start, so the click must neither reach the processor
  // nor take the idle page away.
  idle.showNoMeetingsToday();
  page.meetNowButton().performClick();
  EXPECT_TRUE(processor.calls.empty()) << "no meeting, nothing to start";
  EXPECT_EQ(touch_->frontViewType(), JMTouchWindowController::kFrontIdle);

  const std::string topic = "Design review", time = "10:00 - 11:00";
  idle.showUpcomingMeeting(&topic, &time, "123456789");
  // Null texts mean no change, while the number is replaced. The start request below must
  // therefore carry 987654321 and not the upcoming meeting's 123456789.
  idle.showInProgressMeeting(nullptr, nullptr, "987654321");  // keeps the texts
  EXPECT_EQ(page.meetingTime().text(), time);
  EXPECT_FALSE(page.meetingTime().isHidden());
  EXPECT_TRUE(page.noMeetingPrompt().isHidden());
  EXPECT_TRUE(page.view().isInMeetingPeriod());
  const appkit::Canvas canvas = drawn(page.view());
  // The first command is the background, whose colour goes with the in-meeting period checked
  // above.
  EXPECT_EQ(canvas.commands()[0].color, appkit::Color::rgb255(250, 99, 41));

  page.meetNowButton().performClick();
  EXPECT_EQ(host_.calls, std::vector<std::string>{"detachIdleView"});
  // The processor must hear that idling is over before it is asked to start the meeting.
  EXPECT_EQ(processor.calls, (std::vector<std::string>{"back", "start 987654321"}));
  EXPECT_EQ(touch_->frontViewType(), JMTouchWindowController::kFrontPanel);
  EXPECT_EQ(page.view().superview(), nullptr);
  // Cleaned up while the processor still exists: the helper was declared first, so the processor
  // is destroyed before it.
  idle.cleanup();
}

}  // namespace
}  // namespace room::test
