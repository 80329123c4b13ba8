// The folder chooser shown as a sheet: one sheet at a time, answers that end it once, and the
// entries a person may choose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/appkit/open_panel.h"
#include "platform/appkit/window.h"
#include "support/temp_folder.h"

namespace {

// Walks one folder chooser through its showings as a sheet on a window. Choosing an allowed path
// or cancelling ends the sheet and calls the handler once, while a refused path leaves it open and
// calls nothing. The answers gather in one list across all three showings, so the later checks
// build on the earlier ones.
TEST(OpenPanel, ASheetEndsOnceWithTheAnswerAndOnlyAllowedEntriesAreChosen) {
  room::test::TempFolder folder("open-panel");
  std::filesystem::create_directories(folder.path("folder"));
  std::ofstream(folder.path("file.txt")) << "x";
  appkit::Window window("Settings", appkit::Rect::make(0, 0, 200, 100));
  appkit::OpenPanel panel;
  panel.setCanChooseDirectories(true);
  panel.setCanChooseFiles(false);
  std::vector<std::pair<bool, std::string>> answers;
  auto record = [&](bool confirmed, const std::string& path) { answers.emplace_back(confirmed, path); };

  EXPECT_FALSE(panel.chooseURL(folder.path("folder"))) << "no sheet is shown";
  ASSERT_TRUE(panel.beginSheetModalForWindow(&window, record));
  EXPECT_EQ(appkit::OpenPanel::visiblePanel(), &panel);
  EXPECT_FALSE(panel.beginSheetModalForWindow(&window, record)) << "one sheet at a time";
  // The file exists but files are not allowed, and the next path does not exist at all; both
  // refusals keep the sheet up.
  EXPECT_FALSE(panel.chooseURL(folder.path("file.txt")));
  EXPECT_FALSE(panel.chooseURL(folder.path("missing")));
  EXPECT_TRUE(answers.empty());
  ASSERT_TRUE(panel.chooseURL(folder.path("folder")));
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(appkit::OpenPanel::visiblePanel(), nullptr);
  // The sheet has already ended, so this must not add a second answer.
  panel.cancel();
  EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{true, folder.path("folder")}}));

  // Without resolving, a link to a folder is not a folder.
  std::filesystem::create_directory_symlink(folder.path("folder"), folder.path("link"));
  panel.setResolvesAliases(false);
  ASSERT_TRUE(panel.beginSheetModalForWindow(&window, record));
  // The link's target is the folder accepted earlier, so only the alias setting makes the
  // difference.
  EXPECT_FALSE(panel.chooseURL(folder.path("link")));
  panel.cancel();
  // Cancelling answers false with an empty path.
  EXPECT_EQ(answers.back(), (std::pair<bool, std::string>{false, ""}));

  ASSERT_TRUE(panel.beginSheetModalForWindow(&window, record));
  panel.orderOut();
  EXPECT_FALSE(panel.isVisible());
  panel.cancel();
  EXPECT_EQ(answers.size(), 2u) << "a sheet taken away answers nothing";
}

}  // namespace
