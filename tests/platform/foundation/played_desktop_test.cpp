// The played desktop's watches: a change reaches every watch registered when it comes, a watch may
// remove another (or itself) while it hears it, and an unchanged screen saver is not announced again.

#include "platform/foundation/played_desktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PlayedDesktopTest, AWatchRemovedDuringAChangeIsNotCalledAndUnchangedStatesAreNotAnnounced) {
  auto& desktop = platform::PlayedDesktop::shared();
  int first = 0, second = 0;
  std::vector<std::string> heard;
  // Whichever is called first removes the other.
  desktop.watchScreenSaver(&first, [&](bool active) {
    heard.push_back(std::string("first ") + (active ? "on" : "off"));
    desktop.unwatchScreenSaver(&second);
  });
  desktop.watchScreenSaver(&second, [&](bool active) {
    heard.push_back(std::string("second ") + (active ? "on" : "off"));
    desktop.unwatchScreenSaver(&first);
  });
  desktop.playScreenSaver(true);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(desktop.screenSaverActive());
  desktop.playScreenSaver(true);  // no change
  EXPECT_EQ(heard.size(), 1u);
  desktop.playScreenSaver(false);
  EXPECT_EQ(heard.size(), 2u);
  desktop.unwatchScreenSaver(&first);
  desktop.unwatchScreenSaver(&second);

  int network = 0;
  int changes = 0;
  desktop.watchNetwork(&network, [&] {
    ++changes;
    desktop.unwatchNetwork(&network);  // a watch that ends itself while it hears the change
  });
  desktop.playNetwork(false);
  EXPECT_EQ(desktop.networkUp(), false);
  desktop.playNetwork(true);
  EXPECT_EQ(desktop.networkUp(), true);
  EXPECT_EQ(changes, 1);
}

}  // namespace
