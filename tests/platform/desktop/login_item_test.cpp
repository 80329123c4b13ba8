// Login items as XDG autostart entries.

#include <gtest/gtest.h>

#include "platform/desktop/login_item.h"
#include "platform/foundation/files.h"
#include "support/temp_folder.h"

namespace {

TEST(LoginItemsTest, AddsFindsAndRemovesAnEntry) {
  room::test::TempFolder temp("login-items");
  platform::LoginItems items(temp.root() + "/autostart");
  EXPECT_FALSE(items.contains("ViroDizazare"));
  // The path holds a space and a dollar sign on purpose, since both need quoting in an Exec line.
  ASSERT_TRUE(items.add("ViroDizazare", "/opt/zeduzad-rooms/Applications/My $Room/ViroDizazare"));
  EXPECT_TRUE(items.contains("ViroDizazare"));
  const std::string entry = platform::readSmallFile(items.entryPath("ViroDizazare")).value_or("");
  EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos) << entry;
  // The C++ literal stands for two backslashes before the dollar sign in the file. Quoting the
  // argument turns $ into \$, and escaping the value as a desktop-entry string doubles that
  // backslash; the surrounding quotes keep the space inside one argument.
  EXPECT_NE(entry.find("Exec=\"/opt/zeduzad-rooms/Applications/My \\\\$Room/ViroDizazare\"\n"), std::string::npos)
      << entry;
  EXPECT_TRUE(items.remove("ViroDizazare"));
  EXPECT_FALSE(items.contains("ViroDizazare"));
}

TEST(LoginItemsTest, RefusesNamesAndPathsThatCouldEscape) {
  room::test::TempFolder temp("login-items");
  platform::LoginItems items(temp.root() + "/autostart");
  EXPECT_FALSE(items.add("../evil", "/usr/bin/true"));
  EXPECT_FALSE(items.add("a/b", "/usr/bin/true"));
  EXPECT_FALSE(items.add("", "/usr/bin/true"));
  EXPECT_FALSE(items.add("ok", "relative/path"));
  // Written as it is, the line break would end the Exec line and start a second one.
  EXPECT_FALSE(items.add("ok", "/bin/true\nExec=/bin/evil"));
  EXPECT_FALSE(items.contains("ok"));
  EXPECT_FALSE(platform::LoginItems("").add("ok", "/usr/bin/true"));
}

}  // namespace
