// A person's pointer and keys as the window system stand-in delivers them: hit-testing through
// frames and flips, the frontmost window that takes the pointer, the press and release of a button,
// the monitors first, and the keys for the field being edited.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/application.h"
#include "platform/appkit/choice_controls.h"
#include "platform/appkit/controls.h"
#include "platform/appkit/events.h"
#include "platform/appkit/open_panel.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"

namespace {

using appkit::Button;
using appkit::Event;
using appkit::EventMonitors;
using appkit::EventType;
using appkit::PersonInput;
using appkit::Point;
using appkit::Rect;
using appkit::View;
using appkit::Window;

class FlippedView : public View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }
};

class PersonInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    appkit::Screen::setScreenFrames({Rect::make(0, 0, 1920, 1080)});
    appkit::Application::shared().setActive(true);
    appkit::Cursor::setHiddenUntilMouseMoves(false);
  }
  void TearDown() override {
    for (auto token : tokens_) EventMonitors::removeMonitor(token);
    appkit::Cursor::setHiddenUntilMouseMoves(false);
    appkit::Application::shared().setActive(true);
    appkit::Screen::resetToDefault();
  }
  // A visible window of the frame and level.
  static std::unique_ptr<Window> shown(const std::string& title, Rect frame, int64_t level) {
    auto w = std::make_unique<Window>(title, frame, level);
    w->orderFront();
    return w;
  }
  // Records the kinds of events the monitors of this or other applications hear.
  void listen(std::vector<std::string>& heard) {
    const appkit::EventMask all = ~appkit::EventMask{0};
    tokens_.push_back(EventMonitors::addGlobalMonitor(
        all, [&heard](const Event& e) { heard.push_back("global " + std::to_string(static_cast<int>(e.type))); }));
    tokens_.push_back(EventMonitors::addLocalMonitor(all, [&heard](const Event& e) -> std::optional<Event> {
      heard.push_back("local " + std::to_string(static_cast<int>(e.type)));
      return e;
    }));
  }
  std::vector<EventMonitors::Token> tokens_;
};

TEST_F(PersonInputTest, HitTestingFindsTheDeepestShowingViewThroughFramesAndFlips) {
  View root("root", Rect::make(0, 0, 400, 300));
  FlippedView flipped("flipped", Rect::make(100, 100, 200, 100));
  View top("top", Rect::make(0, 0, 200, 40));  // y grows downwards in its superview: the top band
  View hidden("hidden", Rect::make(0, 40, 200, 60));
  View wide("wide", Rect::make(350, 0, 100, 50));  // half of it outside the root
  hidden.setHidden(true);
  root.addSubview(&flipped);
  flipped.addSubview(&top);
  flipped.addSubview(&hidden);
  root.addSubview(&wide);
  const struct {
    Point at;
    const char* view;
  } cases[] = {
      {{150, 190}, "top"}, {{150, 150}, "flipped"}, {{50, 50}, "root"}, {{360, 10}, "wide"}, {{420, 10}, nullptr}};
  for (const auto& c : cases) {
    View* hit = root.hitTest(c.at);
    EXPECT_EQ(hit ? hit->name() : "(none)", c.view ? c.view : "(none)") << c.at.x << ", " << c.at.y;
  }
  EXPECT_EQ(top.convertRectToRoot(top.bounds()), Rect::make(100, 160, 200, 40));
  // 10 points below the flipped view's top is 30 above the bottom of the band, which is not flipped.
  EXPECT_EQ(top.convertPointFromRoot({150, 190}), (Point{50, 30}));
  EXPECT_EQ(top.convertPointToRoot({50, 30}), (Point{150, 190}));
}

TEST_F(PersonInputTest, AClickPerformsTheButtonOfTheFrontmostWindowUnderThePointer) {
  std::vector<std::string> heard;
  listen(heard);
  auto back = shown("Back", Rect::make(0, 0, 800, 600), 0);
  auto front = shown("Front", Rect::make(0, 0, 400, 300), 1);
  Button backButton("backButton", Rect::make(10, 10, 100, 40));
  Button frontButton("frontButton", Rect::make(10, 10, 100, 40));
  back->contentView().addSubview(&backButton);
  front->contentView().addSubview(&frontButton);
  std::vector<std::string> clicked;
  backButton.setAction([&](Button&) { clicked.push_back("back"); });
  frontButton.setAction([&](Button&) { clicked.push_back("front"); });

  auto d = PersonInput::click({60, 30});
  EXPECT_TRUE(d.toThisApplication);
  EXPECT_EQ(d.window, "Front");
  EXPECT_EQ(d.view, "frontButton");
  EXPECT_TRUE(d.acted);
  EXPECT_FALSE(frontButton.isHighlighted());
  // The pointer moved there first; the monitors heard the move, the press and the release.
  EXPECT_EQ(heard, (std::vector<std::string>{"local 5", "local 1", "local 2"}));

  frontButton.setEnabled(false);
  d = PersonInput::click({60, 30});
  EXPECT_EQ(d.view, "frontButton");
  EXPECT_FALSE(d.acted);
  front->orderOut();
  d = PersonInput::click({60, 30});
  EXPECT_EQ(d.window, "Back");
  EXPECT_TRUE(d.acted);
  EXPECT_EQ(clicked, (std::vector<std::string>{"front", "back"}));

  // Where no window of this application is, the click goes to another one.
  heard.clear();
  d = PersonInput::click({1000, 900});
  EXPECT_FALSE(d.toThisApplication);
  EXPECT_EQ(heard, (std::vector<std::string>{"global 5", "global 1", "global 2"}));
  EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(PersonInputTest, AWindowThatIsNotOpaqueLetsThePointerThroughWhereItIsClear) {
  auto under = shown("Under", Rect::make(0, 0, 800, 600), 0);
  auto overlay = shown("Overlay", Rect::make(0, 0, 800, 600), 5);
  overlay->setOpaque(false);
  overlay->setBackgroundColor(appkit::Color::clear());
  appkit::Box veil("veil", Rect::make(0, 0, 100, 100));
  veil.setFillColor(appkit::Color::black());
  overlay->contentView().addSubview(&veil);
  Button button("underButton", Rect::make(0, 0, 800, 600));
  under->contentView().addSubview(&button);
  int clicks = 0;
  button.setAction([&](Button&) { ++clicks; });

  auto d = PersonInput::click({50, 50});
  EXPECT_EQ(d.window, "Overlay");
  EXPECT_EQ(d.view, "");  // the veil takes no press
  d = PersonInput::click({300, 300});
  EXPECT_EQ(d.window, "Under");
  EXPECT_TRUE(d.acted);
  EXPECT_EQ(clicks, 1);
  overlay->setIgnoresMouseEvents(true);
  EXPECT_EQ(PersonInput::windowAt({50, 50}), under.get());
}

// The application's monitors see the press before the window: a hidden button that a monitor shows
// on mouse use is clicked, and a press a monitor swallows reaches no view.
TEST_F(PersonInputTest, TheMonitorsSeeThePressBeforeTheViewsDo) {
  auto window = shown("Window", Rect::make(0, 0, 800, 600), 0);
  Button button("exit", Rect::make(600, 10, 180, 60));
  button.setHidden(true);
  window->contentView().addSubview(&button);
  int clicks = 0;
  button.setAction([&](Button&) { ++clicks; });
  tokens_.push_back(EventMonitors::addLocalMonitor(appkit::eventMaskFor(EventType::LeftMouseDown),
                                                   [&](const Event& e) -> std::optional<Event> {
                                                     button.setHidden(false);
                                                     return e;
                                                   }));
  EXPECT_TRUE(PersonInput::click({690, 40}).acted);
  EXPECT_EQ(clicks, 1);

  tokens_.push_back(EventMonitors::addLocalMonitor(appkit::eventMaskFor(EventType::LeftMouseUp),
                                                   [](const Event&) { return std::optional<Event>(); }));
  EXPECT_FALSE(PersonInput::click({690, 40}).acted);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PersonInputTest, KeysGoToTheFieldThatAClickMadeTheKeyWindowsFirstResponder) {
  auto window = shown("Window", Rect::make(0, 0, 800, 600), 0);
  appkit::TextField field("field", Rect::make(10, 500, 300, 30));
  appkit::TextField label("label", Rect::make(10, 400, 300, 30));
  field.setEditable(true);
  window->contentView().addSubview(&field);
  window->contentView().addSubview(&label);
  std::vector<std::string> commands;
  int returns = 0;
  field.setCommandHandler([&](const std::string& selector) {
    commands.push_back(selector);
    return selector == "moveDown:";
  });
  field.setAction([&](appkit::TextField&) { ++returns; });

  // Nothing takes keys before a field was clicked; a label takes no press.
  EXPECT_EQ(PersonInput::typeText("x").view, "");
  EXPECT_EQ(PersonInput::click({100, 415}).view, "");
  EXPECT_EQ(window->firstResponder(), nullptr);

  EXPECT_EQ(PersonInput::click({100, 515}).view, "field");
  EXPECT_EQ(window->firstResponder(), &field);
  EXPECT_TRUE(window->isKeyWindow());
  auto d = PersonInput::typeText("h\xc3\xa9");
  EXPECT_EQ(d.window, "Window");
  EXPECT_EQ(d.view, "field");
  EXPECT_TRUE(d.acted);
  EXPECT_EQ(field.text(), "h\xc3\xa9");
  PersonInput::pressKey(appkit::keys::kDelete);
  EXPECT_EQ(field.text(), "h");
  PersonInput::pressKey(appkit::keys::kDownArrow);
  PersonInput::pressKey(appkit::keys::kReturn);
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(commands, (std::vector<std::string>{"deleteBackward:", "moveDown:", "insertNewline:"}));

  // An editor keeps the value itself.
  std::vector<std::string> edits;
  field.setEditor([&](const appkit::TextEdit& e) { edits.push_back(e.appliedTo("ab")); });
  PersonInput::typeText("c");
  PersonInput::pressKey(appkit::keys::kDelete);
  EXPECT_EQ(edits, (std::vector<std::string>{"abc", "a"}));
  EXPECT_EQ(field.text(), "h");

  // While another application is in front, the keys are its own.
  std::vector<std::string> heard;
  listen(heard);
  appkit::Application::shared().setActive(false);
  d = PersonInput::pressKey("z");
  EXPECT_FALSE(d.toThisApplication);
  EXPECT_EQ(heard, (std::vector<std::string>{"global 10", "global 11"}));
  EXPECT_EQ(edits.size(), 2u);
}

TEST_F(PersonInputTest, MovingShowsTheCursorAndAClickWhereThePointerIsMovesNothing) {
  auto window = shown("Window", Rect::make(0, 0, 800, 600), 0);
  std::vector<std::string> heard;
  listen(heard);
  PersonInput::moveMouse({200, 100});
  EXPECT_EQ(appkit::Cursor::location(), (Point{200, 100}));
  appkit::Cursor::setHiddenUntilMouseMoves(true);
  PersonInput::click({200, 100});
  EXPECT_TRUE(appkit::Cursor::isHiddenUntilMouseMoves());
  PersonInput::moveMouse({200, 100});
  EXPECT_FALSE(appkit::Cursor::isHiddenUntilMouseMoves());
  EXPECT_EQ(heard, (std::vector<std::string>{"local 5", "local 1", "local 2", "local 5"}));
}

// A move with the button held is a drag, as the window server tells it, also when the release comes
// at another place than the press.
TEST_F(PersonInputTest, MovingWithTheButtonHeldIsADrag) {
  auto window = shown("Window", Rect::make(0, 0, 800, 600), 0);
  std::vector<std::string> heard;
  listen(heard);
  PersonInput::press({100, 100});
  PersonInput::moveMouse({150, 120});
  PersonInput::release({200, 140});
  PersonInput::moveMouse({210, 150});
  EXPECT_EQ(heard, (std::vector<std::string>{"local 5", "local 1", "local 6", "local 6", "local 2", "local 5"}));
}

// A click on a pop-up button opens its list and picks the item named: the list's action runs once.
// An item the list does not hold, a disabled list, or a click on a view without a list picks nothing.
TEST_F(PersonInputTest, AClickOnAListPicksTheItemNamedFromIt) {
  auto window = shown("Settings", Rect::make(0, 0, 400, 300), 0);
  appkit::PopUpButton list("cameraPopUp", Rect::make(10, 10, 200, 28));
  list.addItemsWithTitles({"Room Camera", "Document Camera"});
  Button button("button", Rect::make(10, 100, 100, 40));
  window->contentView().addSubview(&list);
  window->contentView().addSubview(&button);
  std::vector<std::string> picked;
  list.setAction([&](appkit::PopUpButton& p) { picked.push_back(p.titleOfSelectedItem()); });

  auto d = PersonInput::chooseItem({60, 20}, "Document Camera");
  EXPECT_EQ(d.view, "cameraPopUp");
  EXPECT_TRUE(d.acted);
  EXPECT_EQ(list.titleOfSelectedItem(), "Document Camera");
  d = PersonInput::chooseItem({60, 20}, "Gone Camera");
  EXPECT_EQ(d.view, "cameraPopUp");
  EXPECT_FALSE(d.acted);
  EXPECT_EQ(list.titleOfSelectedItem(), "Document Camera");
  // A plain click opens the list and closes it again.
  d = PersonInput::click({60, 20});
  EXPECT_TRUE(d.acted);
  list.setEnabled(false);
  d = PersonInput::chooseItem({60, 20}, "Room Camera");
  EXPECT_FALSE(d.acted);
  EXPECT_FALSE(PersonInput::chooseItem({60, 120}, "Room Camera").acted) << "a button has no list";
  EXPECT_EQ(picked, (std::vector<std::string>{"Document Camera"}));
}

// While a folder chooser's sheet shows, the keys go to it: the path typed, delete, return choosing
// the path (refused, the sheet staying, when it is no folder), escape cancelling.
TEST_F(PersonInputTest, AFolderChoosersSheetTakesTheKeysWhileItShows) {
  auto window = shown("Recording", Rect::make(0, 0, 400, 300), 0);
  appkit::OpenPanel panel;
  panel.setCanChooseDirectories(true);
  panel.setCanChooseFiles(false);
  std::vector<std::string> answers;
  auto answer = [&](bool confirmed, const std::string& path) { answers.push_back(confirmed ? path : "(cancel)"); };
  ASSERT_TRUE(panel.beginSheetModalForWindow(window.get(), answer));
  auto d = PersonInput::typeText("/nowhere-at-all");
  EXPECT_EQ(d.window, "Recording");
  EXPECT_EQ(d.view, "openPanelPath");
  EXPECT_TRUE(d.acted);
  EXPECT_FALSE(PersonInput::pressKey(appkit::keys::kReturn).acted) << "no such folder";
  EXPECT_TRUE(panel.isVisible());
  for (size_t i = 0; i < std::string("nowhere-at-all").size(); ++i) PersonInput::pressKey(appkit::keys::kDelete);
  EXPECT_EQ(panel.typedPath(), "/");
  PersonInput::typeText("tmp");
  EXPECT_TRUE(PersonInput::pressKey(appkit::keys::kReturn).acted);
  EXPECT_FALSE(panel.isVisible());
  ASSERT_TRUE(panel.beginSheetModalForWindow(window.get(), answer));
  EXPECT_EQ(panel.typedPath(), "") << "each showing starts with an empty field";
  EXPECT_TRUE(PersonInput::pressKey(appkit::keys::kEscape).acted);
  EXPECT_FALSE(panel.isVisible());
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], "(cancel)");
  EXPECT_FALSE(answers[0].empty());
}

TEST(TextEditTest, AnEditAddsTextOrTakesAwayTheLastWholeCharacter) {
  using appkit::TextEdit;
  const struct {
    TextEdit edit;
    const char* value;
    const char* after;
  } cases[] = {{{TextEdit::Kind::Insert, "4"}, "246", "2464"},
               {{TextEdit::Kind::DeleteBackward, {}}, "246", "24"},
               {{TextEdit::Kind::DeleteBackward, {}}, "Z\xc3\xbcrich\xe2\x82\xac", "Z\xc3\xbcrich"},
               {{TextEdit::Kind::DeleteBackward, {}}, "", ""}};
  for (const auto& c : cases) EXPECT_EQ(c.edit.appliedTo(c.value), c.after) << c.value;
}

}  // namespace
