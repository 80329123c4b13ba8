#include "platform/foundation/user_defaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/files.h"
#include "support/temp_folder.h"

namespace {

class UserDefaultsTest : public room::test::TempFolderTest {
 protected:
  const std::string dir_ = folder().root();
  const std::string path_ = folder().path("defaults.json");
};

TEST_F(UserDefaultsTest, ValuesSurviveAReload) {
  {
    platform::UserDefaults d(path_);
    d.set("flag", true);
    d.set("count", int64_t{7});
    d.set("name", "Board Room");
    d.set("list", platform::List{1, "two"});
  }
  platform::UserDefaults again(path_);
  EXPECT_TRUE(again.boolFor("flag"));
  EXPECT_EQ(again.intFor("count"), 7);
  EXPECT_EQ(again.stringFor("name"), "Board Room");
  EXPECT_EQ(again.get("list").asList().size(), 2u);
  EXPECT_FALSE(again.has("missing"));
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(UserDefaultsTest, DamagedFileReadsAsEmptyAndIsNotLostUntilTheNextWrite) {
  std::ofstream(path_) << "{ not json";
  platform::UserDefaults d(path_);
  EXPECT_FALSE(d.has("anything"));
  EXPECT_EQ(*platform::readSmallFile(path_), "{ not json");
  d.set("k", 1);
  platform::UserDefaults again(path_);
  EXPECT_EQ(again.intFor("k"), 1);
}

TEST_F(UserDefaultsTest, AFolderOthersCanWriteIsNeitherReadNorWritten) {
  std::ofstream(path_) << R"({"planted": true})";
  ::chmod(dir_.c_str(), 0777);
  platform::UserDefaults d(path_);
  EXPECT_FALSE(d.has("planted"));
  EXPECT_FALSE(d.synchronize());
  EXPECT_FALSE(platform::isTrustedFolder(dir_));
  ::chmod(dir_.c_str(), 0700);
  EXPECT_TRUE(platform::isTrustedFolder(dir_));
  EXPECT_TRUE(platform::isTrustedFolder(dir_ + "/not-yet"));
}

TEST_F(UserDefaultsTest, ReadSmallFileRefusesLinksAndLargeFiles) {
  std::ofstream(dir_ + "/real") << "12345";
  std::filesystem::create_symlink(dir_ + "/real", dir_ + "/link");
  EXPECT_EQ(*platform::readSmallFile(dir_ + "/real"), "12345");
  EXPECT_FALSE(platform::readSmallFile(dir_ + "/link"));
  EXPECT_FALSE(platform::readSmallFile(dir_ + "/real", 4));
  EXPECT_FALSE(platform::readSmallFile(dir_));
}

}  // namespace
