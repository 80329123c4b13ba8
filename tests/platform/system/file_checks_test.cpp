#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/system/file_checks.h"

namespace {

namespace sys = platform::sys;

class FileChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/file_checks_XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    dir_ = folder;
    std::ofstream(dir_ + "/plain") << "12345";
    std::filesystem::create_symlink(dir_ + "/plain", dir_ + "/link");
    std::filesystem::create_directory(dir_ + "/sub");
    std::filesystem::create_directory_symlink(dir_ + "/sub", dir_ + "/sublink");
    std::ofstream(dir_ + "/sub/inner") << "x";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(FileChecksTest, RefusesLinksWrongKindsOwnersAndSizes) {
  const uid_t me = ::geteuid();
  EXPECT_TRUE(sys::checkPath(dir_ + "/plain", sys::FileKind::kRegularFile, me, 5).ok);
  EXPECT_FALSE(sys::checkPath(dir_ + "/plain", sys::FileKind::kRegularFile, me, 4).ok);
  EXPECT_FALSE(sys::checkPath(dir_ + "/plain", sys::FileKind::kRegularFile, me + 1).ok);
  EXPECT_FALSE(sys::checkPath(dir_ + "/link", sys::FileKind::kRegularFile).ok);
  EXPECT_FALSE(sys::checkPath(dir_ + "/sublink/inner", sys::FileKind::kRegularFile).ok);
  EXPECT_FALSE(sys::checkPath(dir_ + "/sub/../plain", sys::FileKind::kRegularFile).ok);
  EXPECT_FALSE(sys::checkPath("relative/plain", sys::FileKind::kRegularFile).ok);
  EXPECT_FALSE(sys::checkPath(dir_ + "/sub", sys::FileKind::kRegularFile).ok);
  EXPECT_TRUE(sys::checkPath(dir_ + "/sub", sys::FileKind::kFolder).ok);
  EXPECT_FALSE(sys::readCheckedFile(dir_ + "/link", std::nullopt, 100).has_value());
  EXPECT_EQ(sys::readCheckedFile(dir_ + "/plain", me, 100).value_or(""), "12345");
}

TEST_F(FileChecksTest, OwnedFoldersAreMadeOrRefusedWhenPlanted) {
  const uid_t me = ::geteuid();
  EXPECT_TRUE(sys::ensureOwnedFolder(dir_ + "/made/deeper", me, 0755).ok);
  struct stat st {};
  ASSERT_EQ(::lstat((dir_ + "/made/deeper").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_FALSE(sys::ensureOwnedFolder(dir_ + "/sublink", me, 0755).ok);
  EXPECT_FALSE(sys::ensureOwnedFolder(dir_ + "/plain", me, 0755).ok);
  EXPECT_FALSE(sys::ensureOwnedFolder(dir_ + "/sub", me + 1, 0755).ok);
}

TEST_F(FileChecksTest, ReplacingWritesExactlyTheModeAndTrustNeedsAClosedFolder) {
  ASSERT_TRUE(sys::writeFileReplacing(dir_ + "/sub/secret", "s", 0600));
  struct stat st {};
  ASSERT_EQ(::lstat((dir_ + "/sub/secret").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ::chmod((dir_ + "/sub").c_str(), 0755);
  EXPECT_TRUE(sys::checkTrustedFile(dir_ + "/sub/secret", ::geteuid()).ok);
  ::chmod((dir_ + "/sub").c_str(), 0777);
  EXPECT_FALSE(sys::checkTrustedFile(dir_ + "/sub/secret", ::geteuid()).ok);
  EXPECT_TRUE(sys::touchFile(dir_ + "/sub/new", 0644));
  EXPECT_TRUE(sys::touchFile(dir_ + "/sub/new", 0644));
  EXPECT_FALSE(sys::touchFile(dir_ + "/link", 0644));
}

}  // namespace
