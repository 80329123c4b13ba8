// The desktop shell's meeting-list page in the whole room: the real hub on the simulated engine with
// the host's meeting window, on the manual clock. The main window's layout makes the page and hands it
// to the meeting-list helper; nothing registers it by hand.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/sim/scenario.h"
#include "room/module/loader.h"
#include "room/module/whole_room_fixture.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/main_window_controller.h"
#include "room/shell/meeting_list_helper.h"
#include "room/shell/meeting_list_window.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class ShellPagesTest : public WholeRoomFixture {};

TEST_F(ShellPagesTest, TheMainWindowsMeetingListPageListsTheRoomsMeetings) {
  engine::sim::Scenario s;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({
      "autoLogin": true,
      "room": { "name": "Aurora Conference Room", "shortName": "Aurora" },
      "meetings": [ { "number": 81234567801, "topic": "First", "startsInMinutes": 30 },
                    { "number": 81234567802, "topic": "Second", "startsInMinutes": 90 } ] })",
                                         s, &error))
      << error;
  engine_.loadScenario(s);
  startRoom();
  JPLoginWindowController* shell = JPLoader::sharedInstance()->loginController();
  ASSERT_NE(shell, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return shell->mainWindowController() != nullptr; }, 10s)) << "no main window";
  JPMainWindowController* main = shell->mainWindowController();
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

}  // namespace
}  // namespace room::test
