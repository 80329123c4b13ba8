/*
 * Checks the desktop navigator row: which items a style shows, where they lie, which one is
 * selected and what reaches the main window. A style call on the helper goes to the controller
 * registered with it, which lays out the visible items and selects the first. That selection, like
 * a click, has the helper ask its callback for the current main window and call a navigate method
 * on it. The controller registers in awakeFromNib and is forgotten at cleanup, after which style
 * calls do nothing. The remaining tests cover how the settings button draws and how a controller
 * works with the loader's own helper.
 */
#include "room/shell/desktop_navigator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "room/module/loader.h"
#include "room/screens/controls/drawn_buttons.h"

namespace {

using Controller = JMPTNavigatorController;

// Keeps the calls in the order they arrive, so a test can check repeats as well as targets.
// Contacts and favourites both arrive as "buddies" and can be told apart only by the selected
// item.
class RecordingMainWindow : public JRNavigatorMainWindow {
 public:
  void navigateToMeeting() override { calls.push_back("meeting"); }
  void navigateToMeetingList() override { calls.push_back("meetingList"); }
  void navigateToBuddies() override { calls.push_back("buddies"); }
  std::vector<std::string> calls;
};

class DesktopNavigatorTest : public ::testing::Test {
 protected:
  // awakeFromNib has to come first: it registers the controller with the helper, and the tests
  // rely on the selection view and its items from then on.
  void SetUp() override {
    controller_.awakeFromNib();
    window_.contentView().addSubview(&controller_.backgroundView());
  }
  // Dereferences without a check, so neither this nor item() may be used after a cleanup, when
  // selectionView() is null.
  JMPTNavigatorSelectionView& selection() { return *controller_.selectionView(); }
  JMPTNavigatorItemView& item(int32_t type) { return *selection().itemOfType(type); }
  // An item counts as shown only if it is not hidden and also sits in the selection view. The
  // types come in the order of the item list, which the tests compare directly.
  std::vector<int32_t> shownTypes() {
    std::vector<int32_t> types;
    for (const auto& i : selection().items()) {
      if (!i->isItemHidden() && i->superview() == &selection()) types.push_back(i->itemType());
    }
    return types;
  }
  // Hidden items are included, so two types can appear here after a style change although only one
  // visible item is selected.
  std::vector<int32_t> selectedTypes() {
    std::vector<int32_t> types;
    for (const auto& i : selection().items()) {
      if (i->isSelected()) types.push_back(i->itemType());
    }
    return types;
  }

  RecordingMainWindow mainWindow_;
  // The helper's callback reads this pointer at the time of each call, so setting it to null in
  // the middle of a test stands for a main window that has gone.
  JRNavigatorMainWindow* current_ = &mainWindow_;
  // Declared before controller_, which holds its address. Members are destroyed in reverse order,
  // so the helper outlives the controller.
  JMPTNavigatorHelper helper_{[this] { return current_; }};
  appkit::Window window_{"Main", appkit::Rect::make(0, 0, 1280, 100)};
  Controller controller_{&helper_, appkit::Rect::make(0, 0, 1280, 100)};
};

TEST_F(DesktopNavigatorTest, EachStyleShowsItsItemsAndSelectsTheFirst) {
  struct Case {
    const char* name;
    void (*apply)(JMPTNavigatorHelper&);
    std::vector<int32_t> shown;
    std::string contactsText;
  };
  const Case cases[] = {
      {"google", [](JMPTNavigatorHelper& h) { h.adjustToIMStyle(true); }, {1, 2, 3}, "Google"},
      {"facebook", [](JMPTNavigatorHelper& h) { h.adjustToIMStyle(false); }, {1, 2, 3}, "Facebook"},
      {"own account", [](JMPTNavigatorHelper& h) { h.adjustToVoduzoStyle(); }, {1, 2, 4}, "Contacts"},
  };
  ASSERT_EQ(helper_.navigatorController(), &controller_) << "the controller registers when its layout wakes";
  ASSERT_EQ(selection().items().size(), 4u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one controller, so the text is put back first; otherwise "Facebook" from the
    // second case could still be there when the third expects "Contacts".
    item(Controller::kItemContacts).setInfoText("Contacts");
    mainWindow_.calls.clear();
    c.apply(helper_);
    EXPECT_EQ(shownTypes(), c.shown);
    EXPECT_EQ(selectedTypes(), std::vector<int32_t>{Controller::kItemMeeting});
    EXPECT_EQ(mainWindow_.calls, std::vector<std::string>{"meeting"}) << "selecting the first item sends its action";
    EXPECT_EQ(item(Controller::kItemContacts).infoText(), c.contactsText);
    // The visible items sit side by side from x = 50, a third of the spare width apart.
    double x = 50;
    for (int32_t type : c.shown) {
      EXPECT_EQ(item(type).frame(), appkit::Rect::make(x, 0, 200, 100)) << type;
      // (1280 - 100 - 200) / 3 is 326.67, cut to 326, which puts the left edges at 50, 376 and
      // 702.
      x += 326;
    }
  }
}

TEST_F(DesktopNavigatorTest, AClickSelectsOnlyThatItemAndSendsItsActionEachTime) {
  helper_.adjustToVoduzoStyle();
  mainWindow_.calls.clear();
  item(Controller::kItemMeetingList).mouseDown();
  EXPECT_EQ(selectedTypes(), std::vector<int32_t>{Controller::kItemMeetingList});
  // The item is already selected, yet the click sends its action again, hence "meetingList" twice
  // in the calls below.
  item(Controller::kItemMeetingList).mouseDown();
  item(Controller::kItemFavorites).mouseDown();
  EXPECT_EQ(selectedTypes(), std::vector<int32_t>{Controller::kItemFavorites});
  EXPECT_EQ(mainWindow_.calls, (std::vector<std::string>{"meetingList", "meetingList", "buddies"}));
  EXPECT_FALSE(selection().isFirstItemView(&item(Controller::kItemFavorites)));
  EXPECT_TRUE(selection().isFirstItemView(&item(Controller::kItemMeeting)));

  // A hidden item is skipped: it keeps its own state and sends nothing.
  helper_.adjustToIMStyle(true);
  mainWindow_.calls.clear();
  item(Controller::kItemFavorites).mouseDown();
  EXPECT_EQ(selectedTypes(), std::vector<int32_t>{Controller::kItemFavorites});
  EXPECT_TRUE(mainWindow_.calls.empty());
  item(Controller::kItemContacts).mouseDown();
  EXPECT_EQ(mainWindow_.calls.back(), "buddies") << "contacts and favourites open the same page";
  EXPECT_EQ(selectedTypes(), (std::vector<int32_t>{Controller::kItemContacts, Controller::kItemFavorites}));
}

TEST_F(DesktopNavigatorTest, WithoutAMainWindowOrAfterCleanUpNothingHappens) {
  helper_.adjustToVoduzoStyle();
  mainWindow_.calls.clear();
  current_ = nullptr;
  // The last of the three clicks is on type 4, favourites, which is why that item is the selected
  // one below.
  for (int32_t type : {1, 2, 4}) item(type).mouseDown();
  helper_.navigateToContacts();
  EXPECT_TRUE(mainWindow_.calls.empty());
  EXPECT_EQ(selectedTypes(), std::vector<int32_t>{Controller::kItemFavorites}) << "the selection still moves";

  helper_.cleanup();
  EXPECT_EQ(controller_.selectionView(), nullptr);
  EXPECT_EQ(helper_.navigatorController(), nullptr);
  // With no controller registered, both style calls and a second cleanup must pass without effect.
  helper_.adjustToIMStyle(true);
  helper_.adjustToVoduzoStyle();
  helper_.cleanup();
  EXPECT_TRUE(controller_.backgroundView().subviews().empty());
}

TEST_F(DesktopNavigatorTest, TheRowDrawsInsideTheWindowWithLongTexts) {
  for (const appkit::Rect& display : {appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(0, 0, 1280, 800)}) {
    appkit::Screen::setScreenFrames({display});
    for (bool google : {true, false}) {
      appkit::Window window("Main", appkit::Rect::make(0, 0, display.width(), 120));
      RecordingMainWindow main;
      JMPTNavigatorHelper helper([&main] { return &main; });
      Controller controller(&helper, window.contentView().bounds());
      controller.awakeFromNib();
      window.contentView().addSubview(&controller.backgroundView());
      google ? helper.adjustToIMStyle(true) : helper.adjustToVoduzoStyle();
      // The long text goes on the second item because both styles show it.
      controller.selectionView()->itemOfType(Controller::kItemMeetingList)
          ->setInfoText("Upcoming and recorded meetings of the whole facilities department");
      appkit::Canvas canvas(window.frame().size);
      window.contentView().drawHierarchy(canvas);
      ASSERT_FALSE(canvas.commands().empty());
      // The first command is what lies at the very back, so this requires the band or its picture
      // to be drawn before any label.
      const appkit::DrawCommand& back = canvas.commands().front();
      EXPECT_TRUE(back.kind == appkit::DrawKind::Fill || back.image.isValid())
          << "the white labels need a dark band when the bar picture is missing";
      std::vector<appkit::Rect> texts;
      for (const appkit::DrawCommand& command : canvas.commands()) {
        if (command.kind != appkit::DrawKind::Text) continue;
        // The intersection equals the rectangle itself only when the text lies wholly inside the
        // window.
        EXPECT_EQ(command.rect.intersection(window.contentView().bounds()), command.rect)
            << command.text.plainText() << " leaves the window";
        EXPECT_LE(command.rect.width(), 200) << command.text.plainText() << " runs out of its item";
        // Comparing with the texts collected so far covers each pair once.
        for (const appkit::Rect& other : texts) {
          EXPECT_TRUE(other.intersection(command.rect).isEmpty()) << command.text.plainText() << " overlaps";
        }
        texts.push_back(command.rect);
      }
      EXPECT_EQ(texts.size(), 3u);
      // Pictures are written only when this variable names a folder, for example
      // navigator-google-1280.png. The folder must already exist, since ofstream does not create
      // it and a failed write goes unnoticed here.
      if (const char* folder = std::getenv("ROOM_SHELL_SCREENS")) {
        std::ofstream(std::string(folder) + "/navigator-" + (google ? "google-" : "own-") +
                          std::to_string(static_cast<int>(display.width())) + ".png",
                      std::ios::binary)
            << window.render().pngData();
      }
      // The controller is declared after the window and so destroyed before it. Its view is taken
      // out first, so that the window is not left with a view whose owner is gone.
      controller.backgroundView().removeFromSuperview();
    }
  }
}

TEST_F(DesktopNavigatorTest, ItemsKeepTheirStepFromNineHundredPointsAndShareNarrowerWindowsWithoutOverlapping) {
  struct Case {
    double windowWidth;
    double step;  // between the left edges of neighbouring items
    double itemWidth;
  };
  // Below 900 points the first formula would make the step smaller than an item: at 760 it gives
  // (760 - 300) / 3 = 153 for items 200 wide. The width less 100 is therefore split in three,
  // giving 220 at 760. At 500 it gives 133.33, cut to 133, and the items shrink to that width as
  // well.
  const Case cases[] = {
      {1280, 326, 200},  // (1280 - 100 - 200) / 3
      {900, 200, 200},   // the step is exactly one item
      {760, 220, 200},   // (760 - 100) / 3 items, each at most 200 wide
      {500, 133, 133},
  };
  for (const Case& c : cases) {
    appkit::Window window("Main", appkit::Rect::make(0, 0, c.windowWidth, 100));
    RecordingMainWindow main;
    JMPTNavigatorHelper helper([&main] { return &main; });
    Controller controller(&helper, window.contentView().bounds());
    controller.awakeFromNib();
    window.contentView().addSubview(&controller.backgroundView());
    helper.adjustToVoduzoStyle();
    std::vector<appkit::Rect> frames;
    for (const auto& item : controller.selectionView()->items()) {
      // Hidden items are left out, because they would break the comparison of neighbours.
      if (!item->isItemHidden()) frames.push_back(item->frame());
    }
    ASSERT_EQ(frames.size(), 3u);
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i].width(), c.itemWidth) << c.windowWidth;
      if (i > 0) {
        EXPECT_EQ(frames[i].x() - frames[i - 1].x(), c.step) << c.windowWidth;
        EXPECT_TRUE(frames[i].intersection(frames[i - 1]).isEmpty()) << c.windowWidth << " item " << i;
      }
    }
    EXPECT_LE(frames.back().maxX(), c.windowWidth) << c.windowWidth;
    controller.backgroundView().removeFromSuperview();
  }
}

TEST(MainSettingsButton, DrawsItsPictureBelowTheTopAndItsTitleNearTheBottom) {
  struct Case {
    bool stretch;
    int32_t paddingLeft;
    appkit::Rect image;
    bool centredTitle;
  };
  // The 40 by 20 picture is centred across the 100-point width, (100 - 40) / 2 = 30, and its top
  // at 34 + 20 = 54 lies 6 points below the button's top. Stretching fills the whole button. A
  // left padding moves only the title; 0 means a centred title.
  const Case cases[] = {
      {false, 0, appkit::Rect::make(30, 34, 40, 20), true},
      {false, 12, appkit::Rect::make(30, 34, 40, 20), false},
      {true, 0, appkit::Rect::make(0, 0, 100, 60), true},
  };
  const appkit::Image picture = appkit::Image::drawn({40, 20}, [](appkit::Canvas&) {});
  for (const Case& c : cases) {
    // The number in the trace tells the cases apart: 0, 12 and 100.
    SCOPED_TRACE(c.paddingLeft + (c.stretch ? 100 : 0));
    JMPTMainSettingsButton button("Settings", appkit::Rect::make(0, 0, 100, 60));
    button.awakeFromNib();
    button.setNormalImage(picture);
    button.setStretchImage(c.stretch);
    button.setPaddingLeft(c.paddingLeft);
    button.setTitle("Settings");
    appkit::Canvas canvas({100, 60});
    button.drawHierarchy(canvas);
    const appkit::DrawCommand* image = nullptr;
    const appkit::DrawCommand* title = nullptr;
    // The last image and the last text win if several are drawn.
    for (const appkit::DrawCommand& command : canvas.commands()) {
      if (command.kind == appkit::DrawKind::Image) image = &command;
      if (command.kind == appkit::DrawKind::Text) title = &command;
    }
    ASSERT_NE(image, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(image->rect, c.image);
    EXPECT_DOUBLE_EQ(title->rect.y(), 8);
    EXPECT_DOUBLE_EQ(title->rect.x(), c.centredTitle ? (100 - title->rect.width()) / 2 : 12);
  }
}

class DesktopNavigatorInTheRoom : public room::test::AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
  }
};

TEST_F(DesktopNavigatorInTheRoom, TheLoaderKeepsTheHelperAndTheRoomHasNoMainWindow) {
  JPLoader* loader = JPLoader::sharedInstance();
  ASSERT_NE(loader, nullptr);
  JMPTNavigatorHelper* helper = loader->navigatorHelper();
  ASSERT_NE(helper, nullptr);
  Controller controller(helper, appkit::Rect::make(0, 0, 1280, 100));
  controller.awakeFromNib();
  EXPECT_EQ(helper->navigatorController(), &controller);
  helper->adjustToVoduzoStyle();
  // The room gives the helper no main window, so the click only has to come through without one.
  controller.selectionView()->itemOfType(Controller::kItemMeetingList)->mouseDown();
  // The loader's helper outlives this local controller, so the controller must take itself off
  // before it is destroyed.
  controller.cleanup();
  EXPECT_EQ(helper->navigatorController(), nullptr);
}

}  // namespace
