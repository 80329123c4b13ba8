/*
 * Drives the window layer from its display list up through windows, views, controllers, menus and
 * the hiding of the whole application. Most of the state under test is process-wide (the displays,
 * the list of windows, the key window, the shared application), so tests that change the displays
 * reset them at the end, and the window count is compared with the count at the start. Views and
 * callbacks are registered by raw pointer or by reference to locals, which makes the order of
 * declaration and removal matter. What a test expects is read back from text descriptions,
 * recorded calls or the order of a list.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/application.h"
#include "platform/appkit/menu.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window.h"
#include "platform/appkit/window_controller.h"
#include "platform/foundation/notification_center.h"

namespace {

using appkit::Rect;
using appkit::Screen;
using appkit::Window;

// Sizes are pixels, listed left to right; a display 3000 pixels wide or more is high-density (scale
// 2, half the points each way) unless "@1x" says otherwise, and "@2x" makes any display high-density.
TEST(ScreenListTest, ParsesDisplaysSideBySideAndRefusesOtherText) {
  using appkit::DisplayMode;
  // The expected modes hold frames in points, and each display starts where the points of the one
  // before it end. "3840x2160,1280x800" gives a first display of 1920 points at scale 2, so the
  // second starts at x 1920 and not at 3840.
  struct Case {
    std::string text;
    // One bad entry refuses the whole text. An odd pixel count cannot be halved into whole points:
    // 1921 at "@2x" would be 960.5, and 3840x2161 fails the same way because its width alone makes
    // it high-density. The last case lists 17 displays, one over the limit.
    bool ok;
    std::vector<DisplayMode> modes;
  } cases[] = {
      {"1920x1080", true, {{Rect::make(0, 0, 1920, 1080), 1}}},
      {"1920x1080,1280x800", true, {{Rect::make(0, 0, 1920, 1080), 1}, {Rect::make(1920, 0, 1280, 800), 1}}},
      {"3840x2160,1280x800", true, {{Rect::make(0, 0, 1920, 1080), 2}, {Rect::make(1920, 0, 1280, 800), 1}}},
      {"2999x1000,3000x2000", true, {{Rect::make(0, 0, 2999, 1000), 1}, {Rect::make(2999, 0, 1500, 1000), 2}}},
      {"2560x1440@2x,3840x2160@1x", true, {{Rect::make(0, 0, 1280, 720), 2}, {Rect::make(1280, 0, 3840, 2160), 1}}},
      {"1920x1080@1x", true, {{Rect::make(0, 0, 1920, 1080), 1}}},
      {"", true, {}},
      {"none", true, {}},
      {"1920", false, {}},
      {"1920x", false, {}},
      {"-5x10", false, {}},
      {"0x10", false, {}},
      {"1920x1080,", false, {}},
      {"9999999x10", false, {}},
      {"1920x1080@3x", false, {}},
      {"1920x1080@", false, {}},
      {"1920x1080@2", false, {}},
      {"1921x1080@2x", false, {}},
      {"3840x2161", false, {}},
      {"1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1,1x1", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = Screen::parseScreenList(c.text);
    EXPECT_EQ(parsed.ok(), c.ok);
    if (parsed) {
      // An empty text and "none" both succeed with an empty list, so an empty result does not mean
      // failure; only ok() tells the two apart.
      EXPECT_EQ(*parsed, c.modes);
      EXPECT_EQ(parsed.reason(), "");
    } else {
      // The message ends with the refused text unchanged, so new wording or another limit on
      // displays has to be changed here as well.
      EXPECT_EQ(parsed.reason(),
                "a display list reads like 1280x800,3840x2160 or 2560x1440@2x (pixels, left to right; at most 16 "
                "displays): " +
                    c.text);
    }
  }
}

// The displays a process starts with: those $ROOM_SCREENS lists; one 1920 x 1080 display when it is not
// set, set but empty (as unset), or not a list; none for "none".
TEST(ScreenListTest, TheStartUpDisplaysAreRoomScreensAndAnEmptyOneIsUnset) {
  const char* const set = std::getenv("ROOM_SCREENS");
  // The value is copied because the pointer from getenv may not survive the setenv calls below.
  // The optional keeps a variable that was not set apart from one set to an empty text.
  const std::optional<std::string> before = set ? std::optional<std::string>(set) : std::nullopt;
  const std::vector<Rect> one = {Rect::make(0, 0, 1920, 1080)};
  const struct Case {
    const char* value;  // null: not set
    std::vector<Rect> frames;
  } cases[] = {
      {nullptr, one},
      {"", one},
      {"1280x800,1920x1080", {Rect::make(0, 0, 1280, 800), Rect::make(1280, 0, 1920, 1080)}},
      {"none", {}},
      {"a television", one},
  };
  for (const Case& c : cases) {
    // A std::string must not be built from a null pointer, so the case that is not set gets its
    // own label.
    SCOPED_TRACE(c.value ? std::string("\"") + c.value + "\"" : std::string("not set"));
    if (c.value) {
      ::setenv("ROOM_SCREENS", c.value, 1);
    } else {
      ::unsetenv("ROOM_SCREENS");
    }
    // A display that no case expects is put in place first, so a reset that left the list alone
    // would fail in each case.
    Screen::setScreenFrames({Rect::make(0, 0, 640, 480)});
    Screen::resetToDefault();
    std::vector<Rect> frames;
    for (const auto& screen : Screen::screens()) frames.push_back(screen.frame());
    EXPECT_EQ(frames, c.frames);
  }
  // The variable goes back before the last reset, because the reset reads it; in the other order
  // later tests would start with the displays of the last case.
  if (before) {
    ::setenv("ROOM_SCREENS", before->c_str(), 1);
  } else {
    ::unsetenv("ROOM_SCREENS");
  }
  Screen::resetToDefault();
}

TEST(ScreenListTest, ChangingTheDisplaysNotifiesAndKeepsTheNumbersOfDisplaysThatStay) {
  Screen::setScreenFrames({Rect::make(0, 0, 1920, 1080)});
  int posts = 0;
  // Only the address is used, as the key under which the observer is later removed.
  int owner = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &owner, appkit::kApplicationDidChangeScreenParametersNotification, [&](const auto&) { ++posts; });
  int first = Screen::screens().at(0).number();
  Screen::setScreenFrames({Rect::make(0, 0, 1920, 1080), Rect::make(1920, 0, 1280, 800)});
  // Replacing the list posts once for the whole change, not once per display.
  EXPECT_EQ(posts, 1);
  ASSERT_EQ(Screen::screens().size(), 2u);
  EXPECT_EQ(Screen::screens()[0].number(), first);
  EXPECT_NE(Screen::screens()[1].number(), first);
  EXPECT_EQ(Screen::mainScreen()->frame(), Rect::make(0, 0, 1920, 1080));
  // Having no display is a valid state. mainScreen() is then an empty optional, so it has to be
  // tested before it is dereferenced.
  Screen::setScreenFrames({});
  EXPECT_FALSE(Screen::mainScreen().has_value());
  // The observer holds a reference to the local counter, so it is removed before the reset changes
  // the displays again and before the counter goes out of scope.
  platform::NotificationCenter::defaultCenter().removeObserver(&owner);
  Screen::resetToDefault();
}

// Every change reaches the reconfiguration callbacks twice per display: the beginning alone, then
// what changed once the new list is in place; then the notification is posted.
TEST(ScreenListTest, HotPlugMovesAndMirroringReachTheReconfigurationCallbacks) {
  Screen::setScreenFrames({Rect::make(0, 0, 1920, 1080)});
  // screensThen is the length of the display list at the moment of the call, which shows on which
  // side of the change the call came. Attaching a second display gives 1 at the beginning call and
  // 2 at the closing one.
  struct Call {
    int display;
    uint32_t flags;
    size_t screensThen;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  int owner = 0;
  Screen::addReconfigurationCallback(
      &owner, [&](int display, uint32_t flags) { calls.push_back({display, flags, Screen::screens().size()}); });
  const int main = Screen::screens().at(0).number();

  // A new display goes to the right of the existing one, hence x 1920. The display that was
  // already there gets no call.
  const int second = Screen::attachScreen(1280, 800);
  EXPECT_EQ(Screen::screens().at(1).frame(), Rect::make(1920, 0, 1280, 800));
  EXPECT_EQ(calls, (std::vector<Call>{{second, appkit::kDisplayBeginConfigurationFlag, 1},
                                      {second, appkit::kDisplayAddFlag | appkit::kDisplayDesktopShapeChangedFlag, 2}}));

  calls.clear();
  ASSERT_TRUE(Screen::setScreenFrame(second, Rect::make(0, 1080, 1280, 800)));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].flags, appkit::kDisplayMovedFlag | appkit::kDisplayDesktopShapeChangedFlag);

  calls.clear();
  // The mirroring display leaves screens() but stays in attachedScreens(), where mirrorOf() names
  // the display it copies. That is why the count falls from 2 to 1 between the two calls.
  Screen::setMirroring(true);
  EXPECT_TRUE(Screen::isMirroring());
  EXPECT_EQ(Screen::screens().size(), 1u);
  ASSERT_EQ(Screen::attachedScreens().size(), 2u);
  EXPECT_EQ(Screen::attachedScreens()[1].mirrorOf(), main);
  EXPECT_EQ(calls, (std::vector<Call>{{second, appkit::kDisplayBeginConfigurationFlag, 2},
                                      {second, appkit::kDisplayMirrorFlag, 1}}));
  calls.clear();
  // Asking for the state already in force makes no calls.
  Screen::setMirroring(true);
  EXPECT_TRUE(calls.empty());
  // A display plugged in while mirroring mirrors too.
  const int third = Screen::attachScreen(1920, 1080);
  EXPECT_EQ(Screen::screens().size(), 1u);
  calls.clear();
  Screen::setMirroring(false);
  EXPECT_EQ(Screen::screens().size(), 3u);
  // Two displays stop mirroring and each gets a beginning and a closing call, which makes four;
  // the main display gets none.
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls.back(), (Call{third, appkit::kDisplayUnMirrorFlag, 3}));

  calls.clear();
  EXPECT_FALSE(Screen::detachScreen(999));
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(Screen::detachScreen(second));
  // The closing call still carries the number of the removed display, although the list no longer
  // holds it.
  EXPECT_EQ(calls.back(), (Call{second, appkit::kDisplayRemoveFlag, 2}));
  ASSERT_EQ(Screen::screens().size(), 2u);
  // The third display moves up to index 1 and keeps its number, so a display has to be remembered
  // by number and not by index.
  EXPECT_EQ(Screen::screens()[1].number(), third);

  // A callback may take itself away while it is called.
  calls.clear();
  Screen::removeReconfigurationCallback(&owner);
  int other = 0;
  int seen = 0;
  // Detaching a display would call this twice, at the beginning and at the removal. Since it
  // removes itself in the first call, the second must not reach it, and seen stays at 1.
  Screen::addReconfigurationCallback(&other, [&](int, uint32_t) {
    ++seen;
    Screen::removeReconfigurationCallback(&other);
  });
  Screen::detachScreen(third);
  EXPECT_EQ(seen, 1);
  EXPECT_TRUE(calls.empty());
  Screen::resetToDefault();
}

TEST(WindowTest, ListsWindowsTracksTheKeyWindowAndDescribesTheVisibleTree) {
  size_t before = Window::windows().size();
  {
    // A window enters the global list when it is constructed and leaves it when destroyed, so the
    // block bounds how long both are listed.
    Window a("Television", Rect::make(0, 0, 1920, 1080), 103);
    Window b("Touch", Rect::make(0, 0, 800, 480));
    EXPECT_EQ(Window::windows().size(), before + 2);
    a.makeKeyAndOrderFront();
    EXPECT_EQ(Window::keyWindow(), &a);

    // The views are declared after the window and so are destroyed before it; the tree holds only
    // pointers to them.
    appkit::View name("roomName", Rect::make(10, 20, 300, 40));
    appkit::View hidden("signOut", Rect::make(0, 0, 10, 10));
    name.setText("Demo Room");
    hidden.setHidden(true);
    a.contentView().addSubview(&name);
    a.contentView().addSubview(&hidden);
    // Each level of the tree is indented by two more spaces. The hidden view is left out
    // altogether, while a hidden window still gets its line.
    EXPECT_EQ(a.describe(),
              "Window \"Television\" level 103 frame {0, 0, 1920, 1080} visible key\n"
              "  content {0, 0, 1920, 1080}\n"
              "    roomName {10, 20, 300, 40} \"Demo Room\"\n");
    EXPECT_EQ(b.describe(), "Window \"Touch\" level 0 frame {0, 0, 800, 480} hidden\n");

    // Closing gives up the key status, but the window stays in the list, marked closed, until it
    // is destroyed.
    a.close();
    EXPECT_TRUE(a.isClosed());
    EXPECT_EQ(Window::keyWindow(), nullptr);
    EXPECT_NE(Window::describeAll().find("Window \"Television\" level 103 frame {0, 0, 1920, 1080} closed"),
              std::string::npos);
  }
  EXPECT_EQ(Window::windows().size(), before);
}

TEST(ViewTest, AViewThatGoesAwayLeavesItsSuperviewAndReleasesItsSubviews) {
  appkit::View parent("parent");
  auto child = std::make_unique<appkit::View>("child");
  appkit::View grandChild("grandChild");
  parent.addSubview(child.get());
  child->addSubview(&grandChild);
  EXPECT_EQ(parent.findViewNamed("grandChild"), &grandChild);
  // Destroying the middle view cuts both links: the parent drops its pointer, and the grandchild,
  // which the view did not own, lives on without a superview.
  child.reset();
  EXPECT_TRUE(parent.subviews().empty());
  EXPECT_EQ(grandChild.superview(), nullptr);
}

// Counts the builds and the hook that follows a build, so that building twice or missing the hook
// shows up.
class CountingController : public appkit::WindowController {
 public:
  int loads = 0;
  int didLoads = 0;

 protected:
  std::unique_ptr<Window> loadWindow() override {
    ++loads;
    return std::make_unique<Window>("Counted", Rect::make(0, 0, 100, 100));
  }
  void windowDidLoad() override { ++didLoads; }
};

TEST(WindowControllerTest, BuildsItsWindowOnceOnFirstUse) {
  CountingController c;
  EXPECT_FALSE(c.isWindowLoaded());
  c.close();  // nothing to close yet
  EXPECT_FALSE(c.isWindowLoaded());
  c.showWindow();
  c.showWindow();
  EXPECT_EQ(c.loads, 1);
  EXPECT_EQ(c.didLoads, 1);
  EXPECT_TRUE(c.window()->isVisible());
  c.close();
  // Closing does not discard the window: window() still returns the closed one instead of building
  // another.
  EXPECT_TRUE(c.window()->isClosed());
}

// A window that notes whether it was closed when it goes.
class NotingWindow : public Window {
 public:
  NotingWindow(bool* closedWhenDropped) : Window("noting", Rect::make(0, 0, 10, 10)), closed_(closedWhenDropped) {}
  // This body runs before the base class destructor, so it sees whether close() came earlier and
  // not what the base does as it goes. The flag must outlive the window.
  ~NotingWindow() override { *closed_ = isClosed(); }

 private:
  bool* closed_;
};

class NotingController : public appkit::WindowController {
 public:
  explicit NotingController(bool* closedWhenDropped) : closed_(closedWhenDropped) {}

 protected:
  std::unique_ptr<Window> loadWindow() override { return std::make_unique<NotingWindow>(closed_); }

 private:
  bool* closed_;
};

// Nothing here calls close(), so the flag can only become true if the controller closes its window
// while it is being destroyed.
TEST(WindowControllerTest, AShownWindowIsClosedBeforeItsControllerDropsIt) {
  bool closed = false;
  {
    NotingController controller(&closed);
    controller.showWindow();
  }
  EXPECT_TRUE(closed);
}

// A hidden application keeps every window off the displays, those ordered front while it is hidden
// too; when it shows again they all come back as they stand then: in the order they were ordered
// front, without one ordered out meanwhile, and with the window last made key as the key window.
TEST(ApplicationTest, WindowsOrderedFrontWhileHiddenWaitAndShowWithTheApplication) {
  auto& app = appkit::Application::shared();
  app.setActive(true);
  // Lists the titles from back to front, each followed by a space; an empty text means that no
  // window is on the displays.
  const auto shownOrder = [] {
    std::string order;
    for (const appkit::Window* w : appkit::Window::windowsInStackingOrder()) order += w->title() + " ";
    return order;
  };
  appkit::Window before("before", Rect::make(0, 0, 10, 10), 5);
  appkit::Window key("key", Rect::make(0, 0, 10, 10), 5);
  appkit::Window meanwhile("meanwhile", Rect::make(0, 0, 10, 10), 5);
  appkit::Window prompt("prompt", Rect::make(0, 0, 10, 10), 6);
  appkit::Window gone("gone", Rect::make(0, 0, 10, 10), 5);
  before.orderFront();
  gone.orderFront();
  key.makeKeyAndOrderFront();
  app.hide();
  EXPECT_TRUE(app.isHidden());
  EXPECT_EQ(shownOrder(), "");
  EXPECT_EQ(appkit::Window::keyWindow(), nullptr);

  meanwhile.orderFront();
  prompt.makeKeyAndOrderFront();
  // Ordering a window out while the application is hidden cancels its return, even though it was
  // on screen before the hiding.
  gone.orderOut();
  EXPECT_FALSE(meanwhile.isVisible());
  EXPECT_TRUE(meanwhile.waitsForUnhide());
  EXPECT_FALSE(gone.waitsForUnhide());
  EXPECT_EQ(shownOrder(), "");
  EXPECT_EQ(appkit::Window::keyWindow(), nullptr);

  // Becoming active also ends the hiding. "gone" has dropped out, the three windows of level 5
  // return in the order they came front, and "prompt" ends on top with level 6 and takes the key
  // status from "key".
  app.setActive(true);
  EXPECT_FALSE(app.isHidden());
  EXPECT_EQ(shownOrder(), "before key meanwhile prompt ");
  EXPECT_EQ(appkit::Window::keyWindow(), &prompt);
  EXPECT_FALSE(meanwhile.waitsForUnhide());
  EXPECT_FALSE(gone.isVisible());

  // Hidden with nothing on screen, the application still keeps what comes up until it shows.
  for (appkit::Window* w : {&before, &key, &meanwhile, &prompt}) w->orderOut();
  app.hide();
  before.orderFront();
  EXPECT_EQ(shownOrder(), "");
  app.activateIgnoringOtherApps();
  EXPECT_EQ(shownOrder(), "before ");
}

TEST(ApplicationTest, TerminateGoesToTheInstalledHandlerAndMenusFindItemsByAction) {
  auto& app = appkit::Application::shared();
  const void* seen = nullptr;
  int calls = 0;
  app.setTerminateHandler([&](const void* sender) {
    seen = sender;
    ++calls;
  });
  int sender = 0;
  app.terminate(&sender);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, &sender);
  // The handler refers to locals of this test while the application outlives it, so it is taken
  // out again.
  app.setTerminateHandler(nullptr);

  auto sub = std::make_shared<appkit::Menu>("Dova");
  sub->addItem({"About Dova", "about:"});
  appkit::Menu main;
  // The top item has an empty action, so "about:" can only be found by searching the submenu.
  main.addItem({"Dova", "", sub});
  ASSERT_NE(main.itemWithAction("about:"), nullptr);
  EXPECT_EQ(main.itemWithAction("about:")->title, "About Dova");
  EXPECT_EQ(main.itemWithAction("quit:"), nullptr);
}

}  // namespace

namespace {

// A container that records the hooks the view tree calls.
class HookedView : public appkit::View {
 public:
  using appkit::View::View;
  void didAddSubview(appkit::View* v) override { calls.push_back("add " + v->name()); }
  void willRemoveSubview(appkit::View* v) override { calls.push_back("remove " + v->name()); }
  std::vector<std::string> calls;
};

TEST(ViewTreeTest, ContainersHearAdditionsRemovalsAndReplacementsAndViewsFindTheirWindow) {
  Window window("hooks", Rect::make(0, 0, 300, 200));
  HookedView container("container");
  appkit::View a("a"), b("b"), c("c");
  window.contentView().addSubview(&container);
  container.addSubview(&a);
  container.addSubview(&b);
  // A replacement is heard as a removal followed by an addition, in that order.
  container.replaceSubview(&a, &c);
  b.removeFromSuperview();
  container.replaceSubview(&b, &a);  // b is no longer a subview: nothing happens
  EXPECT_EQ(container.calls, (std::vector<std::string>{"add a", "add b", "remove a", "add c", "remove b"}));
  ASSERT_EQ(container.subviews().size(), 1u);
  EXPECT_EQ(container.subviews()[0], &c);
  EXPECT_EQ(a.superview(), nullptr);
  // A view finds its window through its superviews, which works here because the container was put
  // into the content view first.
  EXPECT_EQ(c.window(), &window);
  EXPECT_EQ(a.window(), nullptr);
  {
    // A view that goes away leaves its container without a hook call.
    appkit::View d("d");
    container.addSubview(&d);
  }
  EXPECT_EQ(container.calls.back(), "add d");
  EXPECT_EQ(container.subviews().size(), 1u);
}

}  // namespace

namespace {

TEST(ViewTreeTest, SubviewsGoBehindOrInFrontOfTheOthersOrOfOneOfThem) {
  appkit::View parent("parent"), a("a"), b("b"), c("c"), d("d");
  parent.addSubview(&a);
  parent.addSubview(&b, appkit::View::Place::Below);
  parent.addSubview(&c, appkit::View::Place::Above, &b);
  parent.addSubview(&d, appkit::View::Place::Below, &a);
  std::vector<std::string> order;
  for (auto* v : parent.subviews()) order.push_back(v->name());
  // The list runs from back to front, and a place without a reference view counts against all the
  // others. It grows as a; then b, a; then b, c, a; then b, c, d, a.
  EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "d", "a"}));
}

}  // namespace
