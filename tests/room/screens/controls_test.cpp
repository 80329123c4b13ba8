// The shared controls: the mouse watcher, texts and their placeholders, drawn buttons, text fields
// and formatters, the account button, and the small overlay windows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/appkit/layout_check.h"
#include "platform/appkit/progress_indicator.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/screens/controls/avatar_button.h"
#include "room/screens/controls/drawn_buttons.h"
#include "room/screens/controls/mouse_move_event_helper.h"
#include "room/screens/controls/text_fields.h"
#include "room/screens/overlays/call_out_waiting_window_controller.h"
#include "room/screens/overlays/flash_notification_text.h"
#include "room/screens/overlays/front_info_window_controller.h"
#include "room/screens/overlays/screen_identifier_indicator.h"
#include "room/screens/screen_texts.h"
#include "room/screens/screens_test_support.h"
#include "room/screens/television/video_window.h"

namespace {

using appkit::EventType;
using appkit::Rect;

using room::test::AnnouncementRecorder;

// Tests that move the simulated time or need a display use this fixture. The formatter, text and
// text field tests below need neither and are plain tests.
class ControlsTest : public room::test::ScreensTest {};

// Counts what the watcher tells its sink.
class MouseSink : public JMPMouseMoveEvnentProtocol {
 public:
  void onMouseStartMoving() override { ++starts; }
  void onMouseStopMoving() override { ++stops; }
  int starts = 0;
  int stops = 0;
};

TEST_F(ControlsTest, TheMouseWatcherReportsEveryEventAndOnePauseThreeSecondsAfterTheLast) {
  MouseSink sink;
  JMPMouseMoveEvnentHelper watcher(&sink);
  // The mask is compared as a whole, so adding or dropping a single event kind shows up here.
  EXPECT_EQ(JMPMouseMoveEvnentHelper::watchedEvents(), 0x600003Eu);
  for (int i = 0; i < 5; ++i) {
    // The flag alternates, true for i = 0, 2 and 4 and false for 1 and 3. Five starts in the end
    // therefore mean that events delivered either way are counted.
    appkit::EventMonitors::deliver({EventType::MouseMoved, {double(i), 0}}, i % 2 == 0);
    advanceSeconds(1);
  }
  EXPECT_EQ(sink.starts, 5);
  // The five moves come one second apart, so each arrives before three quiet seconds have passed
  // and pushes the pause further back.
  EXPECT_EQ(sink.stops, 0);
  // The last move was at second 4 and the loop ended at second 5. Two more seconds make it exactly
  // three since that move, and the one pause is reported.
  advanceSeconds(2);
  EXPECT_EQ(sink.stops, 1);
  // A click counts; the scroll wheel and dragging do not.
  appkit::EventMonitors::deliver({EventType::ScrollWheel, {}}, true);
  appkit::EventMonitors::deliver({EventType::LeftMouseDragged, {}}, true);
  EXPECT_EQ(sink.starts, 5);
  appkit::EventMonitors::deliver({EventType::OtherMouseDown, {}}, true);
  EXPECT_EQ(sink.starts, 6);
  // After clean-up no event reaches the sink and the pending pause is not reported.
  watcher.cleanup();
  // The click above had started a new three-second wait. Five seconds pass after the clean-up, so
  // a timer left running would have raised the stops to 2.
  appkit::EventMonitors::deliver({EventType::MouseMoved, {}}, false);
  advanceSeconds(5);
  EXPECT_EQ(sink.starts, 6);
  EXPECT_EQ(sink.stops, 1);
}

TEST(ScreenTextsTest, PlaceholdersAreFilledAsPlainTextNeverAsFormats) {
  using room::screens::fillFirst;
  EXPECT_EQ(fillFirst("%d minutes", int64_t{5}), "5 minutes");
  EXPECT_EQ(fillFirst("%@'s meeting", "Dana"), "Dana's meeting");
  // A numbered placeholder such as %1$@ is consumed whole, with nothing of its position left in
  // the text.
  EXPECT_EQ(fillFirst("Version %1$@", "5.1"), "Version 5.1");
  // A doubled percent sign becomes a single one, and only the first placeholder takes the value.
  // The second stays as written, ready for another call.
  EXPECT_EQ(fillFirst("100%% sure %@ and %@", "a"), "100% sure a and %@");
  // A value full of directives is inserted as it is, and a text without a placeholder is unchanged.
  EXPECT_EQ(fillFirst("%@", "%s%n%x"), "%s%n%x");
  EXPECT_EQ(fillFirst("no placeholder", "x"), "no placeholder");
  EXPECT_EQ(fillFirst("ends with %", "x"), "ends with %");
  std::string text = "in @{MIN} or @{MIN}";
  // The value contains the very token being replaced. One replacement without a second look at the
  // result gives "@{MIN}x" and leaves the later token alone; a loop that searched again from the
  // start would never end.
  EXPECT_TRUE(room::screens::replaceFirst(text, "@{MIN}", "@{MIN}x"));
  EXPECT_EQ(text, "in @{MIN}x or @{MIN}");
  // The result tells whether the token was found, so a caller can tell a missing placeholder from
  // a filled one.
  EXPECT_FALSE(room::screens::replaceFirst(text, "@{TIME}", "1"));
}

// Enabling and disabling work through the window's view tree. Controls follow the flag, while
// spinners run the other way: visible and turning when the window is disabled, stopped and hidden
// when it is enabled.
TEST_F(ControlsTest, TheVideoWindowDisablesItsControlsAndStartsItsSpinnersButLeavesHiddenOnesAlone) {
  JMRoomVideoWindow window("tv", Rect::make(0, 0, 400, 300));
  appkit::TextField field("field");
  appkit::Button button("button");
  ProgressIndicatorNotRead spinner("spinner");
  appkit::View hiddenBox("hidden");
  ProgressIndicatorNotRead hiddenSpinner("hidden spinner");
  // The spinner itself is not hidden, only the box around it. It must still not start, so the walk
  // has to stop at a hidden parent and not just test each spinner's own state.
  hiddenBox.addSubview(&hiddenSpinner);
  hiddenBox.setHidden(true);
  appkit::View box("box");
  appkit::Button inner("inner");
  // A button one level down shows that the walk goes into visible containers and does not end at
  // the content view's direct children.
  box.addSubview(&inner);
  // The casts give the braced list one element type. Without them the list would mix pointers to
  // different classes and the loop would not compile.
  for (appkit::View* v : {static_cast<appkit::View*>(&field), static_cast<appkit::View*>(&button),
                          static_cast<appkit::View*>(&spinner), &hiddenBox, &box}) {
    window.contentView().addSubview(v);
  }
  window.setEnabled(false);
  EXPECT_FALSE(field.isEnabled());
  EXPECT_FALSE(button.isEnabled());
  EXPECT_FALSE(inner.isEnabled());
  EXPECT_TRUE(spinner.isAnimating());
  EXPECT_FALSE(spinner.isHidden());
  EXPECT_FALSE(hiddenSpinner.isAnimating());
  window.setEnabled(true);
  EXPECT_TRUE(field.isEnabled());
  EXPECT_FALSE(spinner.isAnimating());
  EXPECT_TRUE(spinner.isHidden());
}

// The picture set depends on both the type and the enabled state, so a change of either has to
// load the pictures again.
TEST_F(ControlsTest, ImageButtonsLoadTheirPictureSetsByType) {
  JPImageButton button("join", Rect::make(0, 0, 120, 40));
  button.awakeFromNib();
  button.setImageButtonType(0);
  button.setEnabled(false);
  EXPECT_EQ(button.imagesForState()[0].name(), "btn_disabled_01");
  button.setImageButtonType(3);
  EXPECT_EQ(button.imagesForState()[0].name(), "blue2_disabled_left");
  button.setImageButtonType(1);
  // Disabled, type 1 shows the same blue2 family as type 3. Once enabled it has a red set of its
  // own, as the check after the unknown type shows.
  EXPECT_EQ(button.imagesForState()[2].name(), "blue2_disabled_right");
  button.setEnabled(true);
  button.setImageButtonType(10);  // unknown: the pictures stay
  EXPECT_EQ(button.imagesForState()[1].name(), "red_normal_02");
  // The counter only matters as a difference: setting the type the button was just given must not
  // ask for another redraw.
  const int before = button.displayRequests();
  button.setImageButtonType(10);
  EXPECT_EQ(button.displayRequests(), before);
  button.setTitle("Join");
  appkit::Canvas canvas({120, 40});
  button.draw(canvas);
  EXPECT_EQ(canvas.texts(), (std::vector<std::string>{"Join"}));
  EXPECT_EQ(button.attributes().color, appkit::Color::whiteColor());
}

TEST_F(ControlsTest, DrawnButtonsPlaceTheirTitles) {
  // The back button with a title never asks for more than it is given.
  JRImageButton back("cancel", Rect::make(0, 0, 300, 40));
  back.setTitle("Cancel");
  // The width offered here is small, so this checks the upper limit. The next line offers 900
  // points to check that the button also grows beyond 40 when it has room.
  EXPECT_LE(back.calcButtonSize({90, 40}).width, 90);
  EXPECT_GT(back.calcButtonSize({900, 40}).width, 28 + 12);

  // A single-picture button centres its title, or starts it at its padding.
  JPSingleImageButton single("google", Rect::make(0, 0, 200, 60));
  single.setNormalImage(appkit::Image::named("bg_copy_tip"));
  single.setTitle("Go");
  // Each call draws the button afresh, so the rectangle reflects the padding set at that moment.
  // If no title is drawn the result is an empty rectangle, which fails the centring check below.
  auto titleRect = [&] {
    appkit::Canvas canvas({200, 60});
    single.draw(canvas);
    for (const auto& c : canvas.commands()) {
      if (c.kind == appkit::DrawKind::Text) return c.rect;
    }
    return Rect{};
  };
  const Rect centred = titleRect();
  // The button is 200 points wide, so a centred title has its middle at 100. Half a point is
  // allowed for rounding of the text's width.
  EXPECT_NEAR(centred.x() + centred.width() / 2, 100, 0.5);
  single.setPaddingLeft(12);
  EXPECT_EQ(titleRect().x(), 12);

  // The main window's back button shows its title alone when asked without pictures.
  JRTabSwitchButton tab("back");
  // Hidden first, so that the check after the call proves that showing the title also reveals the
  // button.
  tab.setHidden(true);
  tab.showTabSwitchButtonWithTitle("Back", false);
  EXPECT_FALSE(tab.isHidden());
  EXPECT_EQ(tab.imagePosition(), appkit::ImagePosition::NoImage);
  tab.showTabSwitchButtonWithTitle("Back", true);
  EXPECT_EQ(tab.image().name(), "backNormal");

  // The underline depends on how the button comes to life: one built in code has it, and
  // awakeFromNib takes it away.
  JMRoomLinkButton code("link");
  EXPECT_TRUE(code.hasUnderLine());
  JMRoomLinkButton nib("link");
  nib.awakeFromNib();
  EXPECT_FALSE(nib.hasUnderLine());

  // The avatar button redraws only when its hover state changes.
  JPFriendAvatarButton avatar("avatar", Rect::make(0, 0, 40, 40));
  // The button starts out not hovered, so setting false is no change and asks for nothing.
  // Entering with the mouse is a change and must ask for exactly one redraw.
  const int before = avatar.displayRequests();
  avatar.setHovered(false);
  EXPECT_EQ(avatar.displayRequests(), before);
  avatar.mouseEntered();
  EXPECT_EQ(avatar.displayRequests(), before + 1);

  // The delete key draws its picture and no title.
  JMRoomJoinMeetingBackSpaceButton backspace("delete", Rect::make(0, 0, 120, 90));
  // The title is set on purpose: without one, an empty list of drawn texts would prove nothing.
  backspace.setTitle("x");
  backspace.awakeFromNib();
  appkit::Canvas canvas({120, 90});
  backspace.draw(canvas);
  EXPECT_TRUE(canvas.texts().empty());
  EXPECT_EQ(imagesNamed(canvas, "jovobox_joinmeeting_backspace_normal").size(), 1u);
}

// The limit is 50 units. Counting bytes would refuse too early for accented letters, and counting
// characters would let too many emoji through.
TEST(FormatterTest, TheLengthLimitCountsUtf16Units) {
  JPMaxLengthFormatter formatter;
  JMTextSelection selection;
  std::string fifty(50, 'a');
  EXPECT_TRUE(formatter.isPartialStringValid(fifty, &selection, "", {}, nullptr));
  EXPECT_FALSE(formatter.isPartialStringValid(fifty + "b", &selection, fifty, {50, 0}, nullptr));
  // "é" is one unit, an emoji two.
  EXPECT_TRUE(formatter.isPartialStringValid(std::string(48, 'a') + "\xC3\xA9\xC3\xA9", &selection, "", {}, nullptr));
  // 49 letters and one emoji are 50 characters but 49 + 2 = 51 units, one too many. The accented
  // text above is 48 + 2 = 50 units, although it takes 52 bytes.
  EXPECT_FALSE(formatter.isPartialStringValid(std::string(49, 'a') + "\xF0\x9F\x98\x80", &selection, "", {}, nullptr));
}

// The formatter accepts the edit and hands back a corrected text instead of refusing it. The caret
// moves left by the number of characters dropped before it: in "12x y" with the caret at 5 one
// space goes, giving "12xy" and 4.
TEST(FormatterTest, ThePasswordFormatterFiltersAndPlacesTheCaret) {
  JPPasswordFormatter formatter;
  // Carets count characters, not bytes: the last case is five bytes long, yet its caret stays at
  // 3. The underscore case shows that not every sign is filtered.
  struct Case {
    std::string original;
    JMTextSelection originalSelection;
    std::string proposed;
    size_t proposedCaret;
    std::string replacement;
    size_t caret;
  } cases[] = {
      {"ab", {2, 0}, "ab#", 3, "ab", 2},
      {"12", {2, 0}, "12x y", 5, "12xy", 4},
      {"ab", {1, 0}, "a_b", 2, "a_b", 2},
      {"", {0, 0}, "\xC3\xA9t\xC3\xA9", 3, "\xC3\xA9t\xC3\xA9", 3},  // letters of every script stay
  };
  for (const auto& c : cases) {
    JMTextSelection selection{c.proposedCaret, 0};
    // The replacement is written even when nothing was dropped, as for "a_b", so the loop can
    // compare it in each case.
    std::string replacement;
    ASSERT_TRUE(formatter.isPartialStringValid(c.proposed, &selection, c.original, c.originalSelection, &replacement))
        << c.proposed;
    EXPECT_EQ(replacement, c.replacement) << c.proposed;
    EXPECT_EQ(selection.location, c.caret) << c.proposed;
  }
  // 51 characters are refused even when filtering would shorten them.
  JMTextSelection selection{51, 0};
  EXPECT_FALSE(formatter.isPartialStringValid(std::string(51, '#'), &selection, "", {}, nullptr));
  // A value that is not a string and an empty string both give no text at all, rather than an
  // empty one.
  EXPECT_FALSE(formatter.stringForObjectValue(platform::Value(5)));
  EXPECT_FALSE(formatter.stringForObjectValue(platform::Value("")));
  EXPECT_EQ(formatter.stringForObjectValue(platform::Value("a b!c")), "abc");
}

TEST(TextFieldTest, KeyUpAndTextChangeGoOnlyToTheirTargets) {
  JPKeyupTextField field("email");
  // With no targets set, both calls must simply do nothing. The counters come afterwards, so they
  // start from a field that has already seen events.
  field.keyUp();
  field.textDidChange();
  int keyups = 0;
  int changes = 0;
  field.setKeyupAction([&](JPKeyupTextField&) { ++keyups; });
  field.setTextChangeAction([&](JPKeyupTextField&) { ++changes; });
  field.keyUp();
  field.textDidChange();
  EXPECT_EQ(keyups, 1);
  EXPECT_EQ(changes, 1);
  // Cleaning up drops the key-up target, so the next key leaves the count at 1.
  field.cleanUp();
  field.keyUp();
  EXPECT_EQ(keyups, 1);
}

TEST(TextFieldTest, CentredCellsMoveTheirTextHalfTheSpareHeightAndPaintTheirBackgroundOnce) {
  // The bounds are 40 high and the text 20, so 20 points are spare and the text starts at 10. The
  // width becomes 90, ten more than the text's 80.
  EXPECT_EQ(JMVerticallyCenteredTextFieldCell::drawingRectForBounds(Rect::make(0, 0, 100, 40), {80, 20}),
            Rect::make(0, 10, 90, 20));
  // A text of 30 in bounds of 20 has no spare height. The bounds come back unchanged, not with a
  // negative offset that would push the text out of the cell.
  EXPECT_EQ(JMVerticallyCenteredTextFieldCell::drawingRectForBounds(Rect::make(0, 0, 100, 20), {80, 30}),
            Rect::make(0, 0, 100, 20));
  struct Case {
    std::optional<appkit::Color> background;
    bool painted;
  } cases[] = {{appkit::Color::whiteColor(), true},
               {appkit::Color::white(1.0, 0.5), true},
               {appkit::Color::clear(), false},
               {std::nullopt, false}};
  for (const auto& c : cases) {
    JMVerticallyCenteredTextFieldCell cell;
    cell.setBackgroundColor(c.background);
    appkit::Canvas canvas({100, 40});
    cell.drawInteriorWithFrame(canvas, Rect::make(0, 0, 100, 40), appkit::AttributedText("x", appkit::TextStyle{}));
    int fills = 0;
    for (const auto& command : canvas.commands()) {
      if (command.kind != appkit::DrawKind::Fill) continue;
      ++fills;
      // Copy replaces what lies below instead of blending with it, which matters for the
      // half-transparent white.
      EXPECT_EQ(command.compositing, appkit::Compositing::Copy);
      EXPECT_EQ(command.color, *c.background);
    }
    EXPECT_EQ(fills, c.painted ? 1 : 0);
  }
}

TEST(TextFieldTest, RoundedCornerImagesKeepTheSizeAndZeroKeepsTheCorners) {
  auto square = appkit::Image::drawn(
      {20, 20}, [](appkit::Canvas& c) { c.fillRect(Rect::make(0, 0, 20, 20), appkit::Color::black()); });
  auto rounded = room::screens::roundedCornerImage(square, 6);
  EXPECT_EQ(rounded.size(), (appkit::Size{20, 20}));
  // Byte 3 is the alpha value of the first pixel, which lies in a corner of the picture.
  EXPECT_EQ(rounded.bitmap().rgba[3], 0);                                         // a corner is clear
  EXPECT_EQ(room::screens::roundedCornerImage(square, 0).bitmap().rgba[3], 255);  // unrounded
  auto link = room::screens::hyperlinkFromString("Help", appkit::Font::system(12));
  EXPECT_TRUE(link.paragraphStyle().underline);
}

TEST_F(ControlsTest, TheAccountButtonSizesItselfToTheNameAndOpensItsMenu) {
  JMPTAvatarImageButton button("account", Rect::make(0, 0, 200, 50));
  EXPECT_EQ(button.infoText(), "Connecting...");
  // A path that leads to no picture falls back to the default avatar, so the button is never left
  // without one.
  button.updateButtonWithImage("/no/such/picture.png");
  EXPECT_EQ(button.normalImage().name(), "avatar_sip_call_default");
  EXPECT_TRUE(button.pressedImage().isValid());
  // Without a user name the width stays.
  EXPECT_EQ(button.frame().width(), 200);
  // Without a menu a press is still recorded, but nothing opens.
  button.mouseDown();
  EXPECT_TRUE(button.isMousePressed());
  EXPECT_FALSE(button.isMenuOpen());
  button.mouseUp();
  button.setMenu(std::make_shared<appkit::Menu>("account"));
  button.mouseDown();
  EXPECT_TRUE(button.isMenuOpen());
  // The press is released by the menu's closing; no mouseUp is sent in this second round.
  button.menuDidClose();
  EXPECT_FALSE(button.isMousePressed());
}

// The call-out waiting screen on displays of every height: the phone's picture at its own size
// scaled by height / 1080, its bottom at 565/1080; the name's bottom edge half its height above
// 320/1080 of the height, the number's above 277/1080 and "calling" above 216/1080, or the number
// left out and "calling" at 277/1080 when the name is the number. Lines stay within 70 % of the
// width, centred.
TEST_F(ControlsTest, TheCallOutWaitingScreenIsLaidOutForTheDisplaysHeight) {
  struct Case {
    double width, height;
    std::string name;
    bool numberLine;
  };
  // Long enough to exceed 70 % of the width on one line, so the width limit is really put to use.
  const std::string longName(150, 'W');
  for (const Case& c : {Case{1920, 1080, "Front desk", true}, Case{1280, 800, "Front desk", true},
                        Case{3840, 2160, "Front desk", true}, Case{1920, 1080, "Unknown", false},
                        Case{1280, 800, longName, true}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.name.substr(0, 10));
    displays(1, c.width, c.height);
    JRCallOutWaitingWindowController callOut;
    // The number comes first, then the name. With "Unknown" as the name, the name line shows the
    // number, so a separate number line would repeat it.
    JRCallOutWaitingItem call{"+1 555 0100", c.name, "", true};
    callOut.showCallOutWaitingView(&call);
    JRCallOutWaitingView& view = *callOut.callOutView();
    const double s = c.height / 1080;
    EXPECT_EQ(view.backgroundColor(), std::optional<appkit::Color>({0.12941177, 0.3294117748, 0.4941176474, 1}));
    EXPECT_TRUE(view.isDefaultAvatar());
    // On 1920 x 1080 this is x = 960 - 90 = 870, y = 565 and 180 points square. On 3840 x 2160
    // everything doubles: x = 1740, y = 1130 and 360 points square.
    EXPECT_EQ(view.avatar().frame(), Rect::make(c.width / 2 - 90 * s, c.height * 565 / 1080, 180 * s, 180 * s));
    EXPECT_FALSE(view.avatar().maskPath().has_value()) << "the phone's picture is not cut";
    // The field's own height is read back, because it depends on the font and the text, and only
    // the offset from the display's height is fixed.
    const auto bottom = [&](appkit::TextField& f, double k) { return f.frame().height() / 2 + c.height * k / 1080; };
    EXPECT_DOUBLE_EQ(view.nameField().frame().y(), bottom(view.nameField(), 320));
    EXPECT_DOUBLE_EQ(view.nameField().style().font.size, 70 * s);
    EXPECT_LE(view.nameField().frame().width(), std::floor(0.7 * c.width));
    EXPECT_EQ(view.numberField().isHidden(), !c.numberLine);
    if (c.numberLine) {
      EXPECT_DOUBLE_EQ(view.numberField().frame().y(), bottom(view.numberField(), 277));
    }
    EXPECT_DOUBLE_EQ(view.infoField().frame().y(), bottom(view.infoField(), c.numberLine ? 216 : 277));
    // The check returns a list of layout problems, so an empty list means that it found none on
    // this display size.
    EXPECT_EQ(appkit::checkWindow(*callOut.window()), std::vector<std::string>{});
    callOut.cleanup();
  }
}

TEST_F(ControlsTest, OverlayWindowsPlaceThemselvesOnTheirScreens) {
  // Front information: the caller's view centred on the display.
  JRFrontInfoWindowController front;
  appkit::View card("card", Rect::make(0, 0, 800, 400));
  front.showInfoWindowsOnScreen(appkit::Screen::mainScreen(), &card);
  // Centred on 1920 x 1080: (1920 - 800) / 2 = 560 and (1080 - 400) / 2 = 340.
  EXPECT_EQ(front.window()->frame(), Rect::make(560, 340, 800, 400));
  EXPECT_EQ(front.window()->level(), 109);
  EXPECT_TRUE(front.window()->isVisible());
  front.hideInfoWindow();
  EXPECT_FALSE(front.window()->isVisible());
  // Without a view there is nothing to show, and the window must stay hidden rather than come up
  // empty.
  front.showInfoWindowsOnScreen(appkit::Screen::mainScreen(), nullptr);
  EXPECT_FALSE(front.window()->isVisible());
  // The card is declared after the controller and so is destroyed before it. It is taken out of
  // its parent first.
  card.removeFromSuperview();

  // Call-out waiting: not for an unknown number.
  AnnouncementRecorder recorder;
  JRCallOutWaitingWindowController callOut;
  JRCallOutWaitingItem unknown{"Unknown number", "", "", true};
  callOut.showCallOutWaitingView(&unknown);
  EXPECT_FALSE(callOut.isShowing());
  JRCallOutWaitingItem call{"+1 555 0100", "Unknown", "", true};
  callOut.showCallOutWaitingView(&call);
  EXPECT_TRUE(callOut.isShowing());
  EXPECT_EQ(callOut.window()->frame(), Rect::make(0, 0, 1920, 1080));
  EXPECT_EQ(callOut.callOutView()->nameField().text(), "+1 555 0100");
  // The recorder has been listening since before the refused call, so a single entry also proves
  // that the unknown number was not announced.
  EXPECT_EQ(recorder.spoken(), (std::vector<std::string>{"+1 555 0100 Calling..."}));
  callOut.hideCallOutWaitingView();
  EXPECT_FALSE(callOut.window()->isVisible());
  // A change of screens may lay the window out again while no call is waiting. That must not bring
  // it back.
  callOut.relayoutWithScreen();
  EXPECT_FALSE(callOut.window()->isVisible());

  // The screen identifier shows a number or its background alone.
  JRScreenIdentifierIndicator indicator;
  indicator.showIndicatorNumber(2, Rect::make(0, 0, 1920, 1080), 1);
  EXPECT_TRUE(drewText(drawn(*indicator.window()), "2"));
  EXPECT_EQ(indicator.window()->level(), 106);
  // The same indicator showed a 2 just before, so an empty list of texts proves that the old
  // number was cleared.
  indicator.justShowWindowFrame(Rect::make(0, 0, 1920, 1080), 1);
  EXPECT_TRUE(drawn(*indicator.window()).texts().empty());
  indicator.cleanup();
}

TEST_F(ControlsTest, TheFlashTextHidesThreeSecondsAfterTheLastShow) {
  JMFlashNotificationText flash("copied", Rect::make(0, 0, 200, 60));
  // Hidden first, so that the text can only be visible later because showInfoText revealed it.
  flash.setHidden(true);
  flash.showInfoText();
  advanceSeconds(2);
  flash.showInfoText();
  // This is 4.9 seconds after the first show but 2.9 after the second. A timer left from the first
  // would have hidden the text at 3, so the second show must restart the wait.
  advanceSeconds(2.9);
  EXPECT_FALSE(flash.isHidden());
  advanceSeconds(0.1);
  EXPECT_TRUE(flash.isHidden());
}

}  // namespace
