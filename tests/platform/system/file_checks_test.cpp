/*
 * Exercises the checks on a path's kind, owner, size and links, and the helpers that make folders
 * and write files under the same rules. Each test starts from a small tree of real files and
 * symbolic links in a temporary folder. The expected owner is the effective user, so the tests
 * need no special account, and me + 1 stands for a wrong owner.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/files.h"
#include "platform/system/file_checks.h"
#include "tests/support/temp_folder.h"

namespace {

namespace sys = platform::sys;

// The links point at a good file and a good folder, so a refusal can only come from the link
// itself.
class FileChecksTest : public room::test::TempFolderTest {
 protected:
  void SetUp() override {
    dir_ = folder().root();
    std::ofstream(dir_ + "/plain") << "12345";
    std::filesystem::create_symlink(dir_ + "/plain", dir_ + "/link");
    std::filesystem::create_directory(dir_ + "/sub");
    std::filesystem::create_directory_symlink(dir_ + "/sub", dir_ + "/sublink");
    std::ofstream(dir_ + "/sub/inner") << "x";
  }
  std::string dir_;
};

TEST_F(FileChecksTest, RefusesLinksWrongKindsOwnersAndSizes) {
  const uid_t me = ::geteuid();
  // The size limit is inclusive: the file holds 5 bytes, so a limit of 5 passes and 4 does not.
  EXPECT_TRUE(sys::checkPath(dir_ + "/plain", sys::FileKind::kRegularFile, me, 5).ok);
  EXPECT_FALSE(sys::checkPath(dir_ + "/plain", sys::FileKind::kRegularFile, me, 4).ok);
  EXPECT_FALSE(sys::checkPath(dir_ + "/plain", sys::FileKind::kRegularFile, me + 1).ok);
  EXPECT_FALSE(sys::checkPath(dir_ + "/link", sys::FileKind::kRegularFile).ok);
  // The last part is a regular file here; the link is a folder on the way to it, and that alone is
  // refused.
  EXPECT_FALSE(sys::checkPath(dir_ + "/sublink/inner", sys::FileKind::kRegularFile).ok);
  // This path leads to the plain file accepted above, yet its \"..\" part is enough to refuse it.
  EXPECT_FALSE(sys::checkPath(dir_ + "/sub/../plain", sys::FileKind::kRegularFile).ok);
  EXPECT_FALSE(sys::checkPath("relative/plain", sys::FileKind::kRegularFile).ok);
  EXPECT_FALSE(sys::checkPath(dir_ + "/sub", sys::FileKind::kRegularFile).ok);
  EXPECT_TRUE(sys::checkPath(dir_ + "/sub", sys::FileKind::kFolder).ok);
  EXPECT_FALSE(sys::readCheckedFile(dir_ + "/link", std::nullopt, 100).has_value());
  EXPECT_EQ(sys::readCheckedFile(dir_ + "/plain", me, 100).value_or(""), "12345");
}

TEST_F(FileChecksTest, OwnedFoldersAreMadeOrRefusedWhenPlanted) {
  const uid_t me = ::geteuid();
  // Neither made nor deeper exists yet, so both levels have to be created.
  EXPECT_TRUE(sys::ensureOwnedFolder(dir_ + "/made/deeper", me, 0755).ok);
  struct stat st {};
  ASSERT_EQ(::lstat((dir_ + "/made/deeper").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_FALSE(sys::ensureOwnedFolder(dir_ + "/sublink", me, 0755).ok);
  EXPECT_FALSE(sys::ensureOwnedFolder(dir_ + "/plain", me, 0755).ok);
  EXPECT_FALSE(sys::ensureOwnedFolder(dir_ + "/sub", me + 1, 0755).ok);
}

// The one atomic writer (platform/foundation/files.h) serves the daemon's records and secrets too.
TEST_F(FileChecksTest, TheAtomicWriterGivesExactlyTheModeAndTrustNeedsAClosedFolder) {
  // The mask belongs to the whole process, so it is put back before the checks that follow.
  const mode_t previousMask = ::umask(0077);
  ASSERT_TRUE(platform::writeFileAtomically(dir_ + "/sub/secret", "old", 0644));
  // The file already exists with other contents and another requested mode; the checks below
  // expect this call's contents and mode.
  ASSERT_TRUE(platform::writeFileAtomically(dir_ + "/sub/secret", "s", 0600));
  ::umask(previousMask);
  struct stat st {};
  ASSERT_EQ(::lstat((dir_ + "/sub/secret").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(sys::readCheckedFile(dir_ + "/sub/secret", std::nullopt, 100).value_or(""), "s");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_ + "/sub")) ++files;
  EXPECT_EQ(files, 2u);  // inner and secret: no temporary file left
  ::chmod((dir_ + "/sub").c_str(), 0777);
  EXPECT_FALSE(platform::writeFileAtomically(dir_ + "/sub/other", "x", 0600));  // a folder anyone may write
  ::chmod((dir_ + "/sub").c_str(), 0755);
  // Only the folder's mode changes between this check and the next; the file stays the same, so
  // the folder decides the answer.
  EXPECT_TRUE(sys::checkTrustedFile(dir_ + "/sub/secret", ::geteuid()).ok);
  ::chmod((dir_ + "/sub").c_str(), 0777);
  EXPECT_FALSE(sys::checkTrustedFile(dir_ + "/sub/secret", ::geteuid()).ok);
  EXPECT_TRUE(sys::touchFile(dir_ + "/sub/new", 0644));
  // Touching a file that is already there succeeds too.
  EXPECT_TRUE(sys::touchFile(dir_ + "/sub/new", 0644));
  EXPECT_FALSE(sys::touchFile(dir_ + "/link", 0644));
}

}  // namespace
