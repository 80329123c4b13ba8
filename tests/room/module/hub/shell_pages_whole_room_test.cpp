// The desktop shell's meeting-list page in the whole room: the real hub on the simulated engine with
// the host's meeting window, on the manual clock. The main window's layout makes the page and hands it
// to the meeting-list helper; nothing registers it by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/sim/scenario.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/text.h"
#include "room/module/loader.h"
#include "room/module/whole_room_fixture.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/main_window_controller.h"
#include "room/shell/meeting_list_helper.h"
#include "room/shell/meeting_list_window.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class ShellPagesTest : public WholeRoomFixture {
 protected:
  // The room on the scenario, once the shell has made its main window; null (with the failure
  // recorded) when it does not come.
  JPMainWindowController* mainWindowOn(const char* scenario) {
    engine::sim::Scenario s;
    std::string error;
    if (!engine::sim::parseScenario(scenario, s, &error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    engine_.loadScenario(s);
    startRoom();
    JPLoginWindowController* shell = JPLoader::sharedInstance()->loginController();
    if (shell == nullptr || !advanceUntil([&] { return shell->mainWindowController() != nullptr; }, 10s)) {
      ADD_FAILURE() << "no main window";
      return nullptr;
    }
    return shell->mainWindowController();
  }
};

TEST_F(ShellPagesTest, TheMainWindowsMeetingListPageListsTheRoomsMeetings) {
  JPMainWindowController* main = mainWindowOn(R"({
      "autoLogin": true,
      "room": { "name": "Aurora Conference Room", "shortName": "Aurora" },
      "meetings": [ { "number": 81234567801, "topic": "First", "startsInMinutes": 30 },
                    { "number": 81234567802, "topic": "Second", "startsInMinutes": 90 } ] })");
  ASSERT_NE(main, nullptr);
  JPMeetingListMainController* page = main->meetingListPage();
  ASSERT_NE(page, nullptr) << "the main window's layout made no meeting-list page";
  JPMeetingListHelper* helper = JPLoader::sharedInstance()->meetingListController();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->meetingListController(), page);
  EXPECT_TRUE(page->view().isHidden()) << "the page shows only on its tab";

  main->navigateToMeetingList();
  EXPECT_FALSE(page->view().isHidden());
  EXPECT_TRUE(advanceUntil([&] { return page->upcomingList().size() == 2; }, 10s))
      << "the page did not get the engine's meetings";
  advance(100ms);
  EXPECT_EQ(page->selectedPage(), "List");
  EXPECT_EQ(page->rows().size(), 2u);

  main->navigateToMeeting();
  EXPECT_TRUE(page->view().isHidden());
}

// The main window's account button in the whole room: once the engine signs the room in with a paid
// account, the button shows the account's picture (the default one: the account has none), the
// account's user name with "Pro Account" over it, takes the name's width (the name's width + 60), and
// opens the window's own account menu when pressed; the window's light background view lies under it all.
TEST_F(ShellPagesTest, TheMainWindowsAccountButtonShowsTheSignedInAccount) {
  JPMainWindowController* main = mainWindowOn(R"({
      "autoLogin": true,
      "room": { "name": "Aurora Conference Room", "shortName": "Aurora" },
      "account": { "userName": "Dana's Huddle", "paid": true } })");
  ASSERT_NE(main, nullptr);
  advance(500ms);
  appkit::Window& window = *main->window();
  JMPTAvatarImageButton& button = main->avatarButton();
  EXPECT_FALSE(button.isHiddenOrHasHiddenAncestor());
  EXPECT_TRUE(button.normalImage().isValid());
  EXPECT_TRUE(button.pressedImage().isValid());
  EXPECT_EQ(button.infoText(), "Pro Account");
  appkit::Font nameFont = appkit::Font::named("Lucida Grande", 15);
  nameFont.bold = true;
  appkit::TextStyle nameStyle;
  nameStyle.font = nameFont;
  const double nameWidth = appkit::measureText(appkit::AttributedText("Dana's Huddle", nameStyle)).width;
  EXPECT_EQ(button.frame().width(), std::clamp(std::trunc(nameWidth + 60), 160.0, 320.0));
  ASSERT_EQ(button.menu().get(), &main->avatarMenu());

  appkit::Canvas canvas(window.frame().size);
  window.contentView().drawHierarchy(canvas);
  const auto texts = canvas.texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Dana's Huddle"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Pro Account"), texts.end());
  // The light background view paints the whole window first.
  ASSERT_FALSE(canvas.commands().empty());
  const appkit::DrawCommand& first = canvas.commands().front();
  EXPECT_EQ(first.kind, appkit::DrawKind::Fill);
  EXPECT_EQ(first.rect, window.contentView().bounds());
  EXPECT_EQ(first.color, appkit::Color::rgb255(249, 249, 249));

  // A press opens the account menu and draws the pressed look until the release.
  const appkit::Point middle{button.bounds().width() / 2, button.bounds().height() / 2};
  EXPECT_TRUE(static_cast<appkit::View&>(button).mouseDown(middle));
  EXPECT_TRUE(button.isMousePressed());
  EXPECT_TRUE(button.isMenuOpen());
  static_cast<appkit::View&>(button).mouseUp(middle, true);
  EXPECT_FALSE(button.isMousePressed());
  button.menuDidClose();
  EXPECT_FALSE(button.isMenuOpen());
}

}  // namespace
}  // namespace room::test
