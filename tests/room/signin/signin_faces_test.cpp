// What the sign-in pages draw: the partner sign-in card (its layout, the underline of the field being
// edited, the country menu), the room picker (its layout and the arrow keys), the pairing-code page
// and its digit boxes, and a screen check of every page on three display heights with long texts.
// The pictures are kept in the test's output folder, screen-pictures/signin/<page>-<height>.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/canvas.h"
#include "platform/appkit/layout_check.h"
#include "platform/appkit/window.h"
#include "platform/foundation/files.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/signin/pages/google_login_pages.h"
#include "room/signin/pages/login_pt_error_view_controller.h"
#include "room/signin/pages/network_diagnostic_controller.h"
#include "room/signin/pages/pairing_code_view_controller.h"
#include "room/signin/pages/room_list_view_controller.h"
#include "room/signin/pages/zeduzad_login_card.h"
#include "room/signin/pages/zeduzad_web_pages.h"
#include "support/bitmap_areas.h"
#include "support/manual_time.h"

extern const char* const kRoomEnglishStrings;  // the built-in strings table

namespace {

using appkit::Rect;
using Field = JMZeduzadLoginCard::Field;

// Builds rooms with names that differ: the letter runs from a to z and starts again, while the
// number keeps them apart. Room 2 is "Display c2" and room 27 is "Display b27".
std::vector<JMPRoomItemInfo> rooms(int count) {
  std::vector<JMPRoomItemInfo> out;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    out.push_back({"Room " + n, "room" + n + "@x", "Display " + std::string(1, static_cast<char>('a' + i % 26)) + n});
  }
  return out;
}

// ---- The partner card ----

TEST(ZeduzadLoginCardTest, EachFormHangsUnderTheHeadingLineWithTheButtonRowUnderIt) {
  JMZeduzadLoginCard card(false);
  // Phone, email and phone again, so switching is tested in both directions on the same card.
  for (const bool phone : {true, false, true}) {
    card.showForm(phone);
    const appkit::View& form = phone ? card.phoneForm() : card.emailForm();
    // The form not shown is taken out of the card rather than hidden, which the null superview
    // below proves.
    const appkit::View& other = phone ? card.emailForm() : card.phoneForm();
    EXPECT_EQ(form.superview(), &card.card());
    EXPECT_EQ(other.superview(), nullptr) << "exactly one form is in the card";
    // Views measure upwards from the bottom left, so maxY is the top edge: the form's top touches
    // the heading line's lower edge, and the button row's top touches the form's.
    EXPECT_EQ(form.frame().maxY(), card.headingLine().frame().y());
    EXPECT_EQ(card.buttonRow().frame().maxY(), form.frame().y());
    // The mode button names the mode not shown.
    EXPECT_EQ(card.emailPhoneLabel().text(), phone ? "Email" : "Phone");
    // The round buttons and the separator stay below the button row.
    EXPECT_GE(card.buttonRow().frame().y(), card.orSignInLabel().frame().maxY());
  }
}

TEST(ZeduzadLoginCardTest, TheSeparatorTextStandsCentredBetweenItsTwoLinesInA360PointColumn) {
  JMZeduzadLoginCard card(false);
  const Rect text = card.orSignInLabel().frame();
  const Rect left = card.orSignInLeftLine().frame();
  const Rect right = card.orSignInRightLine().frame();
  // The 360-point column is centred in the card; this is its left edge.
  const double x0 = (JMZeduzadLoginCard::kCardWidth - 360) / 2;
  // What the text and two gaps of 17 points leave of the column, halved. For a label 66 points
  // wide: (360 - 64 - 2 - 34) / 2 = 130. The text then runs from 147 to 213 and the right line
  // starts at 230, 17 points further on.
  const double lw = (360 - (text.width() - 2) - 2 - 34) / 2;
  EXPECT_EQ(left.x(), x0);
  EXPECT_DOUBLE_EQ(left.width(), lw);
  EXPECT_DOUBLE_EQ(right.x(), x0 + 360 - lw);
  EXPECT_DOUBLE_EQ(text.x(), x0 + lw + 17);
  const double top = card.emailPhoneButton().frame().maxY();
  EXPECT_EQ(text.y(), top + 21);
  EXPECT_EQ(left.y(), top + 30);
  EXPECT_TRUE(card.orSignInLeftLine().isLabel());
  EXPECT_GT(text.x(), left.maxX());
  EXPECT_LT(text.maxX(), right.x());
}

TEST(ZeduzadLoginCardTest, TheCardAndTheBusyOverlayAreCentredInThePage) {
  JMZeduzadLoginCard card(false);
  // One card is resized through a tall, a lower and a small page, so its position must be worked
  // out anew each time and not only when it is built.
  for (const appkit::Size page : {appkit::Size{900, 1080}, appkit::Size{900, 800}, appkit::Size{400, 500}}) {
    card.pageView()->setFrame(Rect::make(0, 0, page.width, page.height));
    for (const Rect frame : {card.card().frame(), card.connectingView().frame()}) {
      // Compares centres and not origins, so a frame larger than its page would have to stick out
      // equally on both sides.
      EXPECT_EQ(frame.x() + frame.width() / 2, page.width / 2) << page.height;
      EXPECT_EQ(frame.y() + frame.height() / 2, page.height / 2) << page.height;
    }
  }
}

TEST(ZeduzadLoginCardTest, EditingAFieldHighlightsItsUnderlineAndClearsTheOthersOfItsForm) {
  struct Case {
    Field edited;
    std::vector<Field> lit;
  };
  // The fields that must be dark are checked along with those that must be lit.
  const std::vector<Field> all = {Field::PhoneNumber, Field::Extension, Field::PhonePassword, Field::Email,
                                  Field::EmailPassword};
  JMZeduzadLoginCard card(false);
  // Both forms start with their first field lit, so that each case shows what it clears.
  card.startDrawTextfieldLine(Field::PhoneNumber);
  card.startDrawTextfieldLine(Field::Email);
  // The cases run in turn on one card, so each expectation includes what the previous ones left
  // lit. Extension puts out PhoneNumber but leaves Email alone; later EmailPassword puts out Email
  // and leaves PhoneNumber, because the two forms are kept apart.
  for (const Case& c : {Case{Field::Extension, {Field::Extension, Field::Email}},
                        Case{Field::PhonePassword, {Field::PhonePassword, Field::Email}},
                        Case{Field::PhoneNumber, {Field::PhoneNumber, Field::Email}},
                        Case{Field::EmailPassword, {Field::PhoneNumber, Field::EmailPassword}},
                        Case{Field::Email, {Field::PhoneNumber, Field::Email}}}) {
    card.startDrawTextfieldLine(c.edited);
    for (Field f : all) {
      const bool lit = std::find(c.lit.begin(), c.lit.end(), f) != c.lit.end();
      EXPECT_EQ(card.underline(f).isResponder(), lit) << static_cast<int>(c.edited) << " " << static_cast<int>(f);
    }
  }
  // Switching to the other form clears the underlines of the form that goes.
  card.showForm(true);
  // The last case left both Email and PhoneNumber lit; showing the phone form puts out the first
  // and spares the second.
  EXPECT_FALSE(card.underline(Field::Email).isResponder());
  EXPECT_TRUE(card.underline(Field::PhoneNumber).isResponder());
}

TEST(ZeduzadLoginCardTest, TheCountryMenuPopsUpFromTheArrowWithTheChosenCountryAndChoosesOnClick) {
  JMZeduzadLoginCard card(false);
  std::vector<std::string> chosen;
  JMZeduzadLoginCard::Actions actions;
  // The callback writes to a local vector, which is declared after the card but used only while
  // the click below runs.
  actions.chooseCountry = [&](const std::string& title) { chosen.push_back(title); };
  card.setActions(actions);
  card.showForm(true);
  card.setCardShown(true);
  // The page gets its size before the menu opens, since the menu's place is worked out from the
  // card's place in the page.
  card.pageView()->setFrame(Rect::make(0, 0, 900, 1080));
  std::vector<std::string> titles;
  std::vector<JMZeduzadLoginCard::CountryMenuEntry> entries;
  for (int i = 0; i < 30; ++i) {
    // The titles differ, because the menu's rows are later found and clicked by title.
    titles.push_back("Country " + std::to_string(i) + " (+" + std::to_string(i) + ")");
    entries.push_back({.title = titles.back(), .flagImageName = "", .code = ""});
  }
  card.showCountryMenu(entries, 20);
  ASSERT_TRUE(card.isCountryMenuShown());
  const appkit::View& menu = card.countryMenu();
  // The chosen item is among the rows shown, on the highlight.
  std::vector<const appkit::View*> items;
  for (const appkit::View* item : menu.subviews()) {
    if (item->name() == "countryMenuItem") items.push_back(item);
  }
  // The number of row views is kMenuRows, not the length of the list handed in.
  EXPECT_EQ(items.size(), JMZeduzadLoginCard::kMenuRows);
  const appkit::View* highlight = const_cast<appkit::View&>(menu).findViewNamed("countryMenuHighlight");
  ASSERT_NE(highlight, nullptr);
  bool onHighlight = false;
  for (const appkit::View* item : items) {
    // An intersection equal to the item's own frame means that the item lies wholly on the
    // highlight. Title and position have to fit the same item, so a highlight on a neighbouring
    // row does not count.
    onHighlight |= item->text() == titles[20] && highlight->frame().intersection(item->frame()) == item->frame();
  }
  EXPECT_TRUE(onHighlight);
  // The menu stands on the arrow's foot, 12 points into it.
  const appkit::View& arrow = card.button("countrySelectButton");
  // A frame is relative to its superview, so the origins of card, form and arrow are added up to
  // get page coordinates. Only the origin is used, hence the zero size.
  const Rect inPage = Rect::make(card.card().frame().x() + card.phoneForm().frame().x() + arrow.frame().x(),
                                 card.card().frame().y() + card.phoneForm().frame().y() + arrow.frame().y(), 0, 0);
  EXPECT_EQ(menu.frame().x(), inPage.x() + 12);
  EXPECT_EQ(menu.frame().y(), inPage.y());
  // It follows the card when the page changes size.
  card.pageView()->setFrame(Rect::make(0, 0, 900, 1000));
  // A page 80 points lower moves the centred card down by 40, and the open menu has to move with
  // it instead of keeping its first place.
  EXPECT_EQ(menu.frame().y(), card.card().frame().y() + card.phoneForm().frame().y() + arrow.frame().y());
  EXPECT_EQ(card.pageView()->bounds().intersection(menu.frame()), menu.frame()) << "inside the page";
  // The row after the chosen one. A click passes its title on once and closes the menu.
  card.button(titles[21]).performClick();
  EXPECT_EQ(chosen, std::vector<std::string>{titles[21]});
  EXPECT_FALSE(card.isCountryMenuShown());
}

// ---- The room picker ----

TEST(RoomPickerFaceTest, LaysOutButtonsAtTheFootTheTitleAtTheTopAndTheListBetween) {
  // The layout and the keys work without the object the constructor takes, so the tests pass null.
  JMRLoginRoomListViewController picker(nullptr);
  picker.onRoomListReady(rooms(3));
  picker.view()->setFrame(Rect::make(0, 0, 1920, 1080));
  // (1080 - 714) / 2 = 183 and (1920 - 600) / 2 = 660.
  EXPECT_EQ(picker.backButton().frame().origin, (appkit::Point{660, 183}));
  // The right edge of the content, 1920 - 660 = 1260, as far from the side as the BACK button is
  // on the left.
  EXPECT_EQ(picker.nextButton().frame().maxX(), 1920 - 660);
  EXPECT_EQ(picker.nextButton().frame().y(), 183);
  // The title's top is the content's top, its origin a whole point.
  EXPECT_LE(picker.title().frame().maxY(), 1080 - 183);
  // Rounding the title's origin down to a whole point may lower its top edge by less than one
  // point, so the top lies above 896 and at most at 897.
  EXPECT_GT(picker.title().frame().maxY(), 1080 - 183 - 1);
  EXPECT_EQ(picker.listView().frame().x(), 660);
  // The list starts at 263: the content's foot at 183, a button row of 60 and a gap of 20.
  EXPECT_EQ(picker.listView().frame().y(), 183 + 60 + 20);
  // The cast drops the fraction before the gap of 30 is taken off. A title 47.5 points high gives
  // 849 from 849.5, so the list would end at 819.
  EXPECT_EQ(picker.listView().frame().maxY(), static_cast<int>(1080 - 183 - picker.title().frame().height()) - 30);
  EXPECT_TRUE(picker.searchField().isHidden()) << "three rooms fit";
  // Without the search field the table takes up the whole list view.
  EXPECT_EQ(picker.tableView().frame().height(), picker.listView().frame().height());
  // The first row stands the rows' spacing (16) below the list's top edge, its title 2 points into it.
  ASSERT_FALSE(picker.visibleTitles().empty());
  EXPECT_EQ(picker.visibleTitles().front()->frame().maxY(), picker.tableView().frame().height() - 16 - 2);
  // A small view: everything from the corner.
  picker.view()->setFrame(Rect::make(0, 0, 600, 500));
  // The view is lower than the 714 points of the content. (500 - 714) / 2 would be -107, so the
  // offset stops at 0 and the buttons stay in view.
  EXPECT_EQ(picker.backButton().frame().origin, (appkit::Point{0, 0}));
  EXPECT_GT(picker.title().frame().maxY(), 499);
}

TEST(RoomPickerFaceTest, TooManyRoomsBringTheSearchFieldAboveAShorterTable) {
  JMRLoginRoomListViewController picker(nullptr);
  // The size comes before the rooms here and after them in the test above; the layout has to come
  // out right in either order.
  picker.view()->setFrame(Rect::make(0, 0, 1920, 1080));
  picker.onRoomListReady(rooms(40));
  ASSERT_FALSE(picker.searchField().isHidden());
  const double list = picker.listView().frame().height();
  // The search field costs the table 80 points: the field's own 40 with 20 above it and 20 below.
  EXPECT_EQ(picker.tableView().frame().height(), list - 80);
  // 560 is the content's 600 less 20 on each side, and the field's top ends 20 points below the
  // list's top.
  EXPECT_EQ(picker.searchField().frame(), Rect::make(20, list - 80 + 20, 560, 40));
  // Only the rows that fit below the top inset are drawn: a row and its spacing each.
  EXPECT_EQ(picker.visibleTitles().size(), static_cast<size_t>((list - 80) / 78));
}

// The search field: pale blue, its placeholder 230 points in while nobody edits it, and once it
// takes the keys framed in blue 3 points wide with the placeholder, then the text, 8 points in; the
// text centred in the field's height.
TEST(RoomPickerFaceTest, TheSearchFieldShowsItsPlaceholderOrTextCentredInItsHeight) {
  JMRLoginRoomListViewController picker(nullptr);
  // The field draws itself differently while it has the keys, and it can only have them inside a
  // window.
  appkit::Window window("Main television", Rect::make(0, 0, 1920, 1080));
  window.contentView().addSubview(picker.view());
  picker.view()->setFrame(Rect::make(0, 0, 1920, 1080));
  picker.onRoomListReady(rooms(40));
  const JRRoomListSearchField& field = picker.searchField();
  ASSERT_FALSE(field.isHidden());
  const auto drawn = [&] {
    // The canvas has the field's size and the field is drawn straight onto it, so the recorded
    // positions count from the field's own corner.
    appkit::Canvas canvas(field.frame().size);
    const_cast<JRRoomListSearchField&>(field).draw(canvas);
    return canvas.commands();
  };
  const auto textOf = [](const std::vector<appkit::DrawCommand>& commands) {
    for (const auto& c : commands) {
      if (c.kind == appkit::DrawKind::Text) return c;
    }
    // An empty command when no text was drawn, which then fails the text comparison instead of
    // ending the test early.
    return appkit::DrawCommand{};
  };
  const auto strokes = [](const std::vector<appkit::DrawCommand>& commands) {
    std::vector<double> widths;
    for (const auto& c : commands) {
      if (c.kind == appkit::DrawKind::Stroke) widths.push_back(c.lineWidth);
    }
    // Widths alone are enough: idle, the list must be empty, and while editing it must hold one
    // stroke 3 points wide.
    return widths;
  };
  struct Step {
    bool editing;
    const char* typed;
    double x;
  } steps[] = {{false, "", 8 + 230}, {true, "", 8}, {true, "Roo", 8}, {false, "Roo", 8}};
  // The four steps use one field in turn. Only an idle and empty field indents its text, to 8 +
  // 230 = 238; in the last step the typed text stays at 8 although the keys are gone.
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.editing ? "editing " : "idle ") + step.typed);
    // Null takes the keys from the field, which ends the editing look.
    window.makeFirstResponder(step.editing ? &field : nullptr);
    picker.setSearchText(step.typed);
    const auto commands = drawn();
    const appkit::DrawCommand text = textOf(commands);
    EXPECT_EQ(text.text.plainText(), *step.typed ? std::string(step.typed) : field.placeholder());
    EXPECT_EQ(text.text.paragraphStyle().font.size, 18);
    EXPECT_EQ(text.rect.x(), step.x);
    EXPECT_NEAR(text.rect.y() + text.rect.height() / 2, 20, 0.5) << "centred in the 40-point field";
    EXPECT_EQ(strokes(commands), step.editing ? std::vector<double>{3} : std::vector<double>{});
  }
  // The wording comes from the strings table, so a translated table changes the placeholder too.
  EXPECT_EQ(field.placeholder(), JPBundleHelper::sharedInstance()->localizedString("SEARCH", ""));
}

// The search field takes the keys on the next turn of the main queue after it shows, and only while
// the picker's page is on show: a layout of the picker behind another page leaves the keys where they are.
class RoomPickerFocusTest : public room::test::ManualTimeTest {};

TEST_F(RoomPickerFocusTest, TheSearchFieldTakesTheKeysOnTheNextTurnOnlyWhileThePickerShows) {
  JMRLoginRoomListViewController picker(nullptr);
  appkit::Window window("Main television", Rect::make(0, 0, 1920, 1080));
  appkit::TextField other("otherPagesField");
  // The field has to be editable to take the keys; it stands for a field on another page that must
  // not lose them.
  other.setEditable(true);
  window.contentView().addSubview(&other);
  window.contentView().addSubview(picker.view());
  window.makeFirstResponder(&other);
  // Hidden before the rooms arrive, so the search field is laid out on a page nobody sees.
  picker.view()->setHidden(true);
  picker.view()->setFrame(Rect::make(0, 0, 1920, 1080));
  picker.onRoomListReady(rooms(40));
  // Lets the main queue's next turn run. Without it the check below would hold even if the picker
  // had asked for the keys.
  advance(std::chrono::milliseconds(1));
  EXPECT_EQ(window.firstResponder(), &other) << "the picker is not on show";

  picker.view()->setHidden(false);
  // The rooms are delivered again because showing the page is not by itself what this test uses to
  // ask for the keys.
  picker.onRoomListReady(rooms(40));
  EXPECT_EQ(window.firstResponder(), &other) << "not before the turn is over";
  advance(std::chrono::milliseconds(1));
  EXPECT_EQ(window.firstResponder(), &picker.searchField());
  // This field is destroyed before the window, being declared after it, so it leaves the window's
  // views first.
  other.removeFromSuperview();
}

TEST(RoomPickerFaceTest, TheArrowKeysMoveTheSelectionAndKeepItInView) {
  JMRLoginRoomListViewController picker(nullptr);
  picker.view()->setFrame(Rect::make(0, 0, 1920, 1080));
  picker.onRoomListReady(rooms(40));
  struct Step {
    const char* selector;
    bool consumed;
    std::optional<size_t> row;
  };
  // Each step starts from the row the previous one left. The first moveUp: ends on row 0, and
  // another one on row 0 stays there yet is still consumed, so it does not reach the field.
  // insertTab: is handed back and moves nothing.
  for (const Step& step :
       {Step{"moveUp:", true, 0}, Step{"moveDown:", true, 1}, Step{"moveDown:", true, 2}, Step{"moveUp:", true, 1},
        Step{"moveUp:", true, 0}, Step{"moveUp:", true, 0}, Step{"insertTab:", false, 0}}) {
    EXPECT_EQ(picker.doCommandBySelector(step.selector), step.consumed) << step.selector;
    EXPECT_EQ(picker.selectedRow(), step.row) << step.selector;
  }
  // A selected row is what enables NEXT, both in the picker's own state and on the button.
  EXPECT_TRUE(picker.isNextEnabled());
  EXPECT_TRUE(picker.nextButton().isEnabled());
  // Down past the last row shown scrolls the list.
  for (int i = 0; i < 39; ++i) picker.doCommandBySelector("moveDown:");
  // The steps above ended on row 0, so 39 moves reach row 39, the last of 40.
  EXPECT_EQ(picker.selectedRow(), std::optional<size_t>(39));
  // The last title drawn is the last room, so the rows in view have followed the selection to the
  // end of the list.
  EXPECT_EQ(picker.visibleTitles().back()->text(), picker.roomListForShow()[39].displayName);
  // Nothing shown: the arrows are left to the field.
  picker.setSearchText("no such room");
  // With no match there is no row to move to, so the key is not consumed. Return is refused as
  // well, since no selection is left to confirm.
  EXPECT_FALSE(picker.doCommandBySelector("moveDown:"));
  EXPECT_FALSE(picker.doCommandBySelector("insertNewline:")) << "Return with NEXT disabled";
}

// ---- The pairing-code page ----

TEST(PairingCodeFaceTest, ShowsTheFirstSixCharactersOfACodeAndIgnoresAShortOne) {
  JRPairingCodeViewController page;
  page.viewWillAppear();
  // Until a code comes, the loading box stands where the digits will be; the two are exchanged
  // when it arrives.
  EXPECT_TRUE(page.digitBoxView().isHidden());
  EXPECT_FALSE(page.loadingBox().isHidden());
  page.onPairingCodePrepare("48213077");
  EXPECT_FALSE(page.digitBoxView().isHidden());
  EXPECT_TRUE(page.loadingBox().isHidden());
  std::string shown;
  for (int i = 0; i < JRPairingCodeViewController::kDigits; ++i) shown += page.digitBox(i).text();
  // Eight characters came in and six boxes show them: "48213077" leaves "482130" on the page.
  EXPECT_EQ(shown, "482130");
  page.showPairingCode("12345");
  // "12345" is one character short of six, so the earlier code stays and the first box still reads
  // 4, not 1.
  EXPECT_EQ(page.digitBox(0).text(), "4");
  // The text version keeps the whole code with its eight characters, not just the six in the
  // boxes, and the short code has not replaced it.
  EXPECT_EQ(page.placeholderText().text(), page.titleLabel().text() + " " + page.infoLabel().text() + " 48213077");
}

TEST(PairingCodeFaceTest, LaysOutTitleInfoAndBoxesFromTheMiddleOfThePage) {
  JRPairingCodeViewController page;
  page.view()->setFrame(Rect::make(0, 0, 1840, 1080));
  // 540 is the middle of the page. The title's lower edge is 192 above it, at 732, with 60 points
  // left free on each side.
  EXPECT_EQ(page.titleLabel().frame(), Rect::make(60, 540 + 192, 1840 - 120, 76));
  EXPECT_EQ(page.infoLabel().frame(), Rect::make(60, 540 + 192 - 75, 1840 - 120, 35));
  // A box of 100 points centred in the page: 920 - 50 = 870 and 540 - 50 = 490.
  EXPECT_EQ(page.loadingBox().frame(), Rect::make(870, 490, 100, 100));
  const Rect digits = page.digitBoxView().frame();
  EXPECT_EQ(digits.x() + digits.width() / 2, 920);
  // However high the boxes are, their top edge lies 20 points above the middle, at 560; extra
  // height grows downwards, away from the info line at 657.
  EXPECT_EQ(digits.y(), 540 - digits.height() + 20);
}

// ---- The Google page and the network check ----

// The page drawn on the sign-in view's dark background, kept as a picture for a person to look at.
appkit::Canvas drawPage(appkit::View& page, double width, double height, const std::string& name) {
  page.setFrame(Rect::make(0, 0, width, height));
  appkit::Canvas canvas({width, height});
  // The background goes first, or it would cover the page. Being dark, it adds nothing to the
  // counts of light pixels, which therefore measure what the page itself drew.
  canvas.fillRect(Rect::make(0, 0, width, height), appkit::Color::rgb255(14, 27, 52));
  page.drawHierarchy(canvas);
  const auto folder = std::filesystem::current_path() / "screen-pictures" / "signin";
  // Does nothing when the folder already exists, so the tests can run in any order or one at a
  // time.
  std::filesystem::create_directories(folder);
  platform::writeFileAtomically((folder / (name + ".png")).string(), canvas.render().pngData(), 0644);
  // The canvas goes back with its recorded commands, so a caller can check texts and positions and
  // render it again.
  return canvas;
}

// Touching edges count as inside. Both rectangles have to be in the same coordinates, as a page's
// bounds and the frames of its direct subviews are.
bool inside(const Rect& outer, const Rect& inner) {
  return inner.x() >= outer.x() && inner.y() >= outer.y() && inner.maxX() <= outer.maxX() &&
         inner.maxY() <= outer.maxY();
}

// How many pixels of the rectangle (from the bottom left, as the views place things) are light.
using room::test::lightPixels;

TEST(GoogleLoginPageTest, TheTabASignedOutRoomSelectsFirstShowsTheGoogleButtonWhichSignsIn) {
  // Counts the requests and answers that the sign-in started; being local, it can be read right
  // after a click.
  struct Recorder : JMRoomPTLoginUtilsProtocol {
    bool isRoomLoggedOn() const override { return false; }
    bool loginRoomWithGoogle() override {
      ++asked;
      return true;
    }
    int asked = 0;
  } recorder;
  JMRoomLoginPTViewController page(&recorder);
  JPSingleImageButton& button = page.loginButton();
  EXPECT_EQ(button.superview(), page.view());
  EXPECT_EQ(button.normalImage().name(), "login_google_1");
  EXPECT_EQ(button.highlightImage().name(), "login_google_2");
  // The padding is the distance from the picture's left edge to the title, and the drawn text is
  // checked against the same 38 below.
  EXPECT_EQ(button.paddingLeft(), 38);
  EXPECT_TRUE(button.stretchImage());
  EXPECT_EQ(button.title(), JPBundleHelper::sharedInstance()->localizedString("LOGIN_WITH_GOOGLE", ""));
  EXPECT_FALSE(button.title().empty());
  // The width stays and the height changes, down to 400 points, so the centring is tested against
  // the page and not against one fixed place.
  for (const auto& [width, height] : {std::pair{900.0, 700.0}, std::pair{900.0, 1080.0}, std::pair{900.0, 400.0}}) {
    const appkit::Canvas canvas =
        drawPage(*page.view(), width, height, "google-page-" + std::to_string(static_cast<int>(height)));
    // checkDrawing gives a list of problems in words, so comparing with an empty vector prints
    // them when the test fails.
    EXPECT_EQ(appkit::checkDrawing(canvas), std::vector<std::string>{}) << height;
    // The button in the middle of the page, white, with its title after the Google mark.
    const Rect frame = button.frame();
    EXPECT_EQ(frame.x() + frame.width() / 2, width / 2);
    EXPECT_EQ(frame.y() + frame.height() / 2, height / 2);
    const appkit::Bitmap bitmap = canvas.render().bitmap();
    // The count leaves out a rim of 10 points, yet must exceed half of the whole button's area.
    // The dark title and the mark take some of the white away, hence half and not nearly the full
    // area.
    EXPECT_GT(lightPixels(bitmap, frame.insetBy(10, 10)), frame.width() * frame.height() / 2) << "the white button";
    // Stops the test here when nothing was drawn, because the next line reads the first text.
    ASSERT_EQ(canvas.texts().size(), 1u);
    EXPECT_EQ(canvas.texts()[0], button.title());
    // The title of the one-picture button: 12 points, grey 0.2, 38 points from the picture's left
    // edge, centred up and down.
    for (const auto& c : canvas.commands()) {
      // Strokes, fills and pictures are passed over; just the title's command is measured.
      if (c.kind != appkit::DrawKind::Text) continue;
      const appkit::TextStyle& style = c.text.runs().at(0).style;
      EXPECT_EQ(style.font.size, 12);
      EXPECT_EQ(style.color, appkit::Color::white(0.2));
      EXPECT_EQ(c.rect.x(), frame.x() + 38);
      EXPECT_NEAR(c.rect.y() + c.rect.height() / 2, frame.y() + frame.height() / 2, 0.5);
    }
  }
  // The button's action is the page's loginWithGoogle:.
  EXPECT_TRUE(button.performClick());
  EXPECT_EQ(recorder.asked, 1);
  page.cleanup();
  // The button still takes the click and returns true, but the page no longer passes it on, which
  // the unchanged count shows.
  EXPECT_TRUE(button.performClick());
  EXPECT_EQ(recorder.asked, 1) << "after clean-up the button asks nothing";
}

TEST(NetworkCheckPageTest, ShowsTheMessageUnderATurningSpinnerOnEveryPageSize) {
  JMRoomNetworkDiagnosticController page([] {}, nullptr);
  const std::string message = JPBundleHelper::sharedInstance()->localizedString("CHECK_NETWORK_MSG", "");
  // An empty message would equal an empty label, and the comparison below would then prove
  // nothing.
  ASSERT_FALSE(message.empty()) << "the strings table has the message";
  EXPECT_EQ(page.message().text(), message);
  EXPECT_EQ(page.message().superview(), page.view());
  EXPECT_EQ(page.spinner().superview(), page.view());
  // Started before drawing, because a spinner that is not turning draws nothing, as the end of
  // this test shows.
  page.startChecking();
  EXPECT_TRUE(page.isSpinning());
  for (const auto& [width, height] : {std::pair{900.0, 700.0}, std::pair{1920.0, 1080.0}, std::pair{1280.0, 800.0},
                                      std::pair{900.0, 300.0}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(height)));
    const appkit::Canvas canvas = drawPage(*page.view(), width, height,
                                           "network-check-" + std::to_string(static_cast<int>(width)) + "x" +
                                               std::to_string(static_cast<int>(height)));
    EXPECT_EQ(appkit::checkDrawing(canvas), std::vector<std::string>{});
    EXPECT_EQ(canvas.texts(), std::vector<std::string>{message});
    // The spinner centred above the message, both inside the page.
    const Rect spinner = page.spinner().frame();
    const Rect text = page.message().frame();
    EXPECT_EQ(spinner.x() + spinner.width() / 2, width / 2);
    // At least 20 points lie between the top of the message and the lower edge of the spinner,
    // whatever the message's height.
    EXPECT_GE(spinner.y(), text.maxY() + 20);
    EXPECT_TRUE(inside(page.view()->bounds(), spinner));
    EXPECT_TRUE(inside(page.view()->bounds(), text));
    const appkit::Bitmap bitmap = canvas.render().bitmap();
    // The limits of 50 and 200 are low on purpose: they show that something light was drawn there,
    // not what shape it has.
    EXPECT_GT(lightPixels(bitmap, spinner), 50) << "the spinner's spokes";
    EXPECT_GT(lightPixels(bitmap, text), 200) << "the message's letters";
  }
  page.stopChecking();
  EXPECT_FALSE(page.isSpinning());
  // Drawn on a fresh canvas, so no light pixel of an earlier picture can remain in the spinner's
  // place.
  const appkit::Canvas stopped = drawPage(*page.view(), 900, 700, "network-check-stopped");
  EXPECT_EQ(lightPixels(stopped.render().bitmap(), page.spinner().frame()), 0) << "a stopped spinner draws nothing";
  page.cleanup();
}

// Long texts in place of the English ones: the message wraps within the page, the button's title
// ends in an ellipsis; neither leaves its place.
TEST(NetworkCheckPageTest, LongTextsWrapOrEndInAnEllipsis) {
  const auto folder = std::filesystem::current_path() / "screen-pictures" / "signin";
  std::filesystem::create_directories(folder);
  const std::string strings = (folder / "long.strings").string();
  // The long texts are put after the full English table. The later entry for a key wins, and the
  // other keys keep their English words.
  std::string longTable = kRoomEnglishStrings;
  longTable += "\n\"CHECK_NETWORK_MSG\" = \"Dieser Konferenzraum hat im Moment keine Netzwerkverbindung. Bitte "
               "pruefen Sie das Netzwerkkabel, den Switch, die WLAN-Verbindung und die Einstellungen des Proxys; "
               "der Raum meldet sich von selbst wieder an, sobald das Netzwerk wieder erreichbar ist, und zeigt "
               "dann seine Besprechungen.\";\n"
               "\"LOGIN_WITH_GOOGLE\" = \"Mit dem Google-Konto der Organisation anmelden und fortfahren\";\n";
  ASSERT_TRUE(platform::writeFileAtomically(strings, longTable, 0644));
  // The strings are shared by the whole process, so the pages are made after this call and the
  // English table is loaded again at the end.
  ASSERT_TRUE(JPBundleHelper::sharedInstance()->loadStringsFile(strings));
  {
    // The inner block ends the life of both pages before the strings are changed back.
    JMRoomNetworkDiagnosticController check([] {}, nullptr);
    check.startChecking();
    JMRoomLoginPTViewController google(nullptr);
    for (const auto& [width, height] : {std::pair{900.0, 700.0}, std::pair{1280.0, 800.0}, std::pair{900.0, 300.0}}) {
      const std::string size = std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(height));
      SCOPED_TRACE(size);
      const appkit::Canvas network = drawPage(*check.view(), width, height, "network-check-long-" + size);
      EXPECT_EQ(appkit::checkDrawing(network), std::vector<std::string>{});
      EXPECT_TRUE(inside(check.view()->bounds(), check.message().frame()));
      // 26 points stand for one line, so 78 means that the message runs over at least three lines.
      EXPECT_GE(check.message().frame().height(), 3 * 26.0) << "the long message wraps";
      const appkit::Canvas button = drawPage(*google.view(), width, height, "google-page-long-" + size);
      // The title too long for the button must not be reported as clipped, which holds when it
      // ends in an ellipsis.
      EXPECT_EQ(appkit::checkDrawing(button), std::vector<std::string>{});
    }
    check.cleanup();
  }
  // The English table again, for whatever runs next.
  ASSERT_TRUE(platform::writeFileAtomically(strings, kRoomEnglishStrings, 0644));
  ASSERT_TRUE(JPBundleHelper::sharedInstance()->loadStringsFile(strings));
}

// The network error page: its message over a retry button, both centred in the page, on every page
// size and with a long message too; the button asks the sign-in view to sign in again, until the
// page is cleaned up.
TEST(ErrorPageTest, ShowsItsMessageOverARetryButtonThatSignsInAgain) {
  // The interface has to be implemented in full, but the retry button leads to onReconnect alone,
  // so the other methods stay empty.
  struct Actions : JMRoomPTLoginActionsProtocol {
    void selectContentTab(const std::string&) override {}
    void showLoginVoduzoView() override {}
    void showPairingCodeView() override {}
    void loginZeduzadRoom(bool) override {}
    void showForgetPasswordView(const std::string&) override {}
    void disableMainWindow() override {}
    void enableMainWindow() override {}
    void showConnectViewMainWindow() override {}
    void hideConnectViewMainWindow() override {}
    void showConnectViewSSO() override {}
    void markLoginType(int32_t) override {}
    void onReconnect() override { ++reconnects; }
    int reconnects = 0;
  } actions;
  // Looks the text up at each call and keeps none, so it follows the table that is loaded at that
  // moment.
  const auto textOf = [](const char* key) { return JPBundleHelper::sharedInstance()->localizedString(key, ""); };
  const auto folder = std::filesystem::current_path() / "screen-pictures" / "signin";
  std::filesystem::create_directories(folder);
  const std::string strings = (folder / "long-error.strings").string();
  const std::string longMessage =
      "Der Dienst ist im Moment nicht erreichbar, weil der Server gewartet wird oder die Verbindung des Raums "
      "zum Internet gestoert ist. Bitte versuchen Sie es in einigen Minuten noch einmal oder wenden Sie sich an "
      "die Verwaltung des Raums.";
  // The English pass comes first because the long table stays loaded once it is in; the other
  // order would show the long text twice.
  for (const bool longText : {false, true}) {
    if (longText) {
      ASSERT_TRUE(platform::writeFileAtomically(
          strings,
          std::string(kRoomEnglishStrings) + "\n\"CHECK_NETWORK_RECONNECT_LATER_MSG\" = \"" + longMessage + "\";\n",
          0644));
      ASSERT_TRUE(JPBundleHelper::sharedInstance()->loadStringsFile(strings));
    }
    // A new page for each pass, made after the strings are loaded and cleaned up at its end.
    JMRLoginPTErrorViewController page(&actions);
    const std::string message = textOf("CHECK_NETWORK_RECONNECT_LATER_MSG");
    ASSERT_FALSE(message.empty()) << "the strings table has the message";
    EXPECT_EQ(page.warningText().text(), message);
    EXPECT_EQ(page.warningText().superview(), page.view());
    EXPECT_EQ(page.retryButton().superview(), page.view());
    EXPECT_EQ(page.retryButton().title(), textOf("JMROOM_PT_RETRY"));
    for (const auto& [width, height] :
         {std::pair{900.0, 700.0}, std::pair{1920.0, 1080.0}, std::pair{1280.0, 800.0}, std::pair{900.0, 300.0}}) {
      const std::string size = std::to_string(static_cast<int>(width)) + "x" + std::to_string(static_cast<int>(height));
      SCOPED_TRACE(size + (longText ? " long" : ""));
      const appkit::Canvas canvas = drawPage(*page.view(), width, height, (longText ? "error-long-" : "error-") + size);
      EXPECT_EQ(appkit::checkDrawing(canvas), std::vector<std::string>{});
      // Exactly two texts in this order: the message is drawn first and the button's title after
      // it.
      EXPECT_EQ(canvas.texts(), (std::vector<std::string>{message, page.retryButton().title()}));
      // The message above the button, both centred across the page and inside it.
      const Rect text = page.warningText().frame();
      const Rect button = page.retryButton().frame();
      EXPECT_EQ(text.x() + text.width() / 2, width / 2);
      EXPECT_EQ(button.x() + button.width() / 2, width / 2);
      // The message stands on a gap of at least 20 points above the button, even when it wraps on
      // a page 300 points high.
      EXPECT_GE(text.y(), button.maxY() + 20);
      EXPECT_TRUE(inside(page.view()->bounds(), text));
      EXPECT_TRUE(inside(page.view()->bounds(), button));
      EXPECT_GT(lightPixels(canvas.render().bitmap(), text), 200) << "the message's letters";
    }
    if (longText) {
      // Three lines of 26 points; checked in the long pass only, since the English message need
      // not wrap.
      EXPECT_GE(page.warningText().frame().height(), 3 * 26.0) << "the long message wraps";
    }
    // The button is the page's retry.
    const int before = actions.reconnects;
    EXPECT_TRUE(page.retryButton().performClick());
    EXPECT_EQ(actions.reconnects, before + 1);
    page.cleanup();
    // After the clean-up a click is still taken but must not reach the sign-in view, so the count
    // stays one above its earlier value.
    EXPECT_TRUE(page.retryButton().performClick());
    EXPECT_EQ(actions.reconnects, before + 1) << "after clean-up the button asks nothing";
  }
  // The English table again, for whatever runs next.
  ASSERT_TRUE(platform::writeFileAtomically(strings, kRoomEnglishStrings, 0644));
  ASSERT_TRUE(JPBundleHelper::sharedInstance()->loadStringsFile(strings));
}

// ---- Every page drawn, checked and kept ----

struct Face {
  const char* name;
  // Returns a bare pointer to the view, which does not keep its page alive. The function therefore
  // puts the owner into keep, and the view may be used only as long as keep exists.
  std::function<appkit::View*(std::vector<std::shared_ptr<void>>& keep)> make;
};

// googletest finds this by its name and argument type and prints the page's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const Face& f, std::ostream* os) { *os << f.name; }

class SignInFacesTest : public testing::TestWithParam<Face> {};

TEST_P(SignInFacesTest, DrawsWithoutOverlapsClippedTextsOrMissingPictures) {
  for (const double height : {1080.0, 800.0, 2160.0}) {
    // A new holder for each height, so each picture shows a newly built page and not one already
    // laid out for another size. It is declared before the view pointer and outlives it.
    std::vector<std::shared_ptr<void>> keep;
    appkit::View* page = GetParam().make(keep);
    page->setFrame(Rect::make(0, 0, 900, height));
    appkit::Canvas canvas({900, height});
    // The same dark ground as in drawPage, painted before the page so that light texts stand out
    // in the kept picture.
    canvas.fillRect(Rect::make(0, 0, 900, height), appkit::Color::rgb255(14, 27, 52));
    page->drawHierarchy(canvas);
    std::vector<std::string> problems;
    for (const auto& problem : appkit::checkDrawing(canvas)) {
      // The busy overlay stands over the card by design: its text may cross the dimmed card's.
      if (problem.find("\"Please wait...\"") == std::string::npos) problems.push_back(problem);
    }
    EXPECT_EQ(problems, std::vector<std::string>{}) << GetParam().name << " " << height;
    // A page that drew nothing would have no overlaps or clipped texts either, so an empty list of
    // problems needs this check beside it.
    EXPECT_FALSE(canvas.texts().empty());
    const auto folder = std::filesystem::current_path() / "screen-pictures" / "signin";
    std::filesystem::create_directories(folder);
    // The height is part of the file name, for example room-picker-800.png, so the three pictures
    // of a page do not overwrite each other.
    platform::writeFileAtomically(
        (folder / (std::string(GetParam().name) + "-" + std::to_string(static_cast<int>(height)) + ".png")).string(),
        canvas.render().pngData(), 0644);
  }
}

// Hands the object's ownership to keep and returns a plain pointer for setting it up. A
// shared_ptr<void> made from a shared_ptr<T> still destroys the object as a T, so pages of
// different classes can share one vector.
template <typename T>
T* kept(std::vector<std::shared_ptr<void>>& keep, std::shared_ptr<T> object) {
  keep.push_back(object);
  return object.get();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SignInFacesTest,
    testing::Values(Face{"partner-card-phone",
                         [](auto& keep) {
                           auto* card = kept(keep, std::make_shared<JMZeduzadLoginCard>(false));
                           card->showForm(true);
                           card->setCardShown(true);
                           card->setTexts("+1 (555) 123-4567", "", 6, "", 0);
                           card->setCountry("US_Zeduzad", "US", "1");
                           // An error longer than one line, so the check covers how it is fitted
                           // between the fields and the buttons.
                           card->setError(
                               "The phone number or password is incorrect. Please try to log in again or reset your "
                               "password. Error Code:ZE1002");
                           // Lights one underline, so the highlighted look of a field being edited
                           // is in the picture too.
                           card->startDrawTextfieldLine(Field::PhonePassword);
                           return card->pageView();
                         }},
                    // A country with the longest dial code and no flag picture: its code in the flag's place.
                    Face{"partner-card-country-without-flag",
                         [](auto& keep) {
                           auto* card = kept(keep, std::make_shared<JMZeduzadLoginCard>(false));
                           card->showForm(true);
                           card->setCardShown(true);
                           // More digits than an ordinary number has, next to the longest dial
                           // code: the tightest case for this row of the card.
                           card->setTexts("+1 (868) 555-0123 4567 8901", "", 0, "", 0);
                           card->setCountry("XK_Zeduzad", "XK", "1-868");
                           return card->pageView();
                         }},
                    Face{"partner-card-email-busy",
                         [](auto& keep) {
                           auto* card = kept(keep, std::make_shared<JMZeduzadLoginCard>(false));
                           card->showForm(false);
                           card->setCardShown(true);
                           // A long address, to show whether the text stays within its field.
                           card->setTexts("", "", 0, "maximiliana.oyelaran-bergstrom@partner.example", 12);
                           card->setLoginButtonEnabled(true);
                           // Puts the busy overlay over the card; its "Please wait..." is the text
                           // the drawing check lets pass.
                           card->setConnecting(true);
                           return card->pageView();
                         }},
                    Face{"partner-card-country-menu",
                         [](auto& keep) {
                           auto* card = kept(keep, std::make_shared<JMZeduzadLoginCard>(false));
                           card->showForm(true);
                           card->setCardShown(true);
                           // The menu opens on a page 800 points high, and the test then sets its
                           // own three heights, so the open menu also has to follow the card.
                           card->pageView()->setFrame(Rect::make(0, 0, 900, 800));
                           // The last argument is the index of the chosen entry counted from 0, so
                           // 2 is "Myanmar (Burma) (+95)".
                           card->showCountryMenu({{"Germany (+49)", "DE_Zeduzad", "DE"},
                                                  {"Hong Kong (+852)", "HK_Zeduzad", "HK"},
                                                  {"Myanmar (Burma) (+95)", "MM_Zeduzad", "MM"},
                                                  {"United Kingdom (+44)", "GB_Zeduzad", "GB"},
                                                  {"United States (+1)", "US_Zeduzad", "US"}},
                                                 2);
                           return card->pageView();
                         }},
                    Face{"single-sign-on",
                         [](auto& keep) {
                           auto* page = kept(keep, std::make_shared<JMRZeduzadSSOLoginViewController>(nullptr));
                           page->showConnectView();
                           return page->view();
                         }},
                    Face{"forgot-password",
                         [](auto& keep) {
                           return kept(keep, std::make_shared<JMRZeduzadForgetPasswordViewController>(nullptr))->view();
                         }},
                    Face{"room-picker",
                         [](auto& keep) {
                           auto* picker = kept(keep, std::make_shared<JMRLoginRoomListViewController>(nullptr));
                           auto list = rooms(12);
                           // One name far longer than the others, to see that it neither runs out
                           // of its row nor over its neighbours.
                           list[0].displayName = "Aurora North Wing Boardroom Seven With A Very Long Display Name";
                           picker->onRoomListReady(list);
                           // Rows count from 0, so this selects the second one; the picture then
                           // holds a selected row beside unselected ones, and NEXT is enabled.
                           picker->selectRow(1);
                           return picker->view();
                         }},
                    Face{"google-page",
                         [](auto& keep) {
                           return kept(keep, std::make_shared<JMRoomLoginPTViewController>(nullptr))->view();
                         }},
                    Face{"network-check",
                         [](auto& keep) {
                           auto* page = kept(keep, std::make_shared<JMRoomNetworkDiagnosticController>(
                                                       [] {}, nullptr));
                           // Without this the spinner would be missing from the picture.
                           page->startChecking();
                           return page->view();
                         }},
                    Face{"pairing-code",
                         [](auto& keep) {
                           auto* page = kept(keep, std::make_shared<JRPairingCodeViewController>());
                           // A code of exactly six characters fills the boxes; without one the
                           // page would still show its loading box.
                           page->onPairingCodePrepare("482130");
                           return page->view();
                         }}),
    [](const testing::TestParamInfo<Face>& info) {
      std::string name = info.param.name;
      // googletest allows only letters, digits and underscores in the name of a parameter, so
      // "google-page" becomes google_page. The pictures keep the hyphens, as this works on a copy.
      for (char& c : name) {
        if (c == '-') c = '_';
      }
      return name;
    });

}  // namespace
