// Group membership, password checks through PAM, disk encryption from sysfs, the system's name.
#include "room/core/util/system_checks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "room/core/util/pt_util_helper.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Gives the fixtures below a tree of files they write themselves, so a check can be pointed at it
// in place of the machine's own directories.
class FolderTest : public room::test::TempFolderTest {
 protected:
  // Parent directories are made first because an output stream does not create them and would drop
  // the text silently.
  void write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
  }
  const std::string root_ = folder().root();
};

TEST(GroupMembershipTest, ReadsTheGroupDatabaseWithoutAShell) {
  EXPECT_TRUE(room::util::isUserInGroup("root", "root"));
  // Unknown names and an empty user answer false instead of failing.
  EXPECT_FALSE(room::util::isUserInGroup("root", "no-such-group-here"));
  EXPECT_FALSE(room::util::isUserInGroup("no-such-user-here", "root"));
  EXPECT_FALSE(room::util::isUserInGroup("", "root"));
}

// The superuser administers the machine though no administrators' group lists it; a system account
// in none of those groups does not, nor does an unknown user.
TEST(GroupMembershipTest, TheSuperuserIsAnAdministrator) {
  EXPECT_TRUE(room::util::isAdministrator("root"));
  EXPECT_FALSE(room::util::isAdministrator("nobody"));
  EXPECT_FALSE(room::util::isAdministrator("no-such-user-here"));
  EXPECT_FALSE(room::util::isAdministrator(""));
}

class PasswordCheckTest : public FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    // The file name is the service name handed to PAM. pam_permit accepts whatever password it is
    // given and pam_deny refuses it, so the result depends on the service alone.
    write(root_ + "/pam/room-permit", "auth required pam_permit.so\n");
    write(root_ + "/pam/room-deny", "auth required pam_deny.so\n");
  }
  void TearDown() override {
    // The service setting is shared by the whole process; it is reset so that later tests do not
    // look in this test's folder.
    room::util::passwordService() = {};
    FolderTest::TearDown();
  }
};

TEST_F(PasswordCheckTest, TheModulesDecideAndTheGuestAccountIsNoException) {
  EXPECT_TRUE(room::util::verifyPasswordWithPam("room-permit", "someone", "secret", root_ + "/pam"));
  EXPECT_FALSE(room::util::verifyPasswordWithPam("room-deny", "someone", "secret", root_ + "/pam"));

  room::util::passwordService() = {"room-deny", root_ + "/pam"};
  room::test::LogCapture capture;
  auto check = [](const std::string& user) {
    // machinePasswordCheck returns a callable, and the trailing parentheses run it.
    return JPPTUtilHelper::machinePasswordCheck(user, Kit::CSensitiveString("anything"))();
  };
  EXPECT_FALSE(check("Guest"));
  EXPECT_FALSE(check("guest"));
  EXPECT_FALSE(check(""));
  // The service changes here while the name "Guest" and the password stay as before, so the
  // modules must have made the difference.
  room::util::passwordService() = {"room-permit", root_ + "/pam"};
  EXPECT_TRUE(check("Guest"));
  // The password never reaches the log.
  for (const auto& line : capture.texts()) EXPECT_EQ(line.find("anything"), std::string::npos) << line;
}

class DiskEncryptionTest : public FolderTest {
 protected:
  // A device-mapper device named name with the given uuid and the devices below it.
  void dm(const std::string& name, const std::string& uuid, const std::vector<std::string>& below = {}) {
    const std::string dir = root_ + "/devices/virtual/block/" + name;
    write(dir + "/dm/uuid", uuid + "\n");
    fs::create_directories(dir + "/slaves");
    // Links resolve from the slaves folder, two levels below block: dm-1/slaves/dm-0 leads to
    // block/dm-0.
    for (const auto& b : below) fs::create_symlink("../../" + b, dir + "/slaves/" + b);
  }
  // Maps a device number to its directory, as /sys/dev/block does.
  void number(const std::string& majorMinor, const std::string& target) {
    fs::create_directories(root_ + "/dev/block");
    fs::create_symlink("../../" + target, root_ + "/dev/block/" + majorMinor);
  }
};

TEST_F(DiskEncryptionTest, LvmOnLuksCountsAndPlainPartitionsDoNot) {
  dm("dm-0", "CRYPT-LUKS2-0123456789abcdef-root_crypt");
  dm("dm-1", "LVM-abcdef", {"dm-0"});
  number("253:1", "devices/virtual/block/dm-1");
  // 253:1 leads to dm-1, whose LVM uuid is no match; its slave dm-0 has a CRYPT- uuid, so the
  // answer is true.
  EXPECT_TRUE(room::util::isBlockDeviceOnDmCrypt(root_, 253, 1));

  write(root_ + "/devices/pci/block/sda/sda2/partition", "2\n");
  number("8:2", "devices/pci/block/sda/sda2");
  EXPECT_FALSE(room::util::isBlockDeviceOnDmCrypt(root_, 8, 2));
  // No link exists for 9:9, and an unknown device counts as not encrypted.
  EXPECT_FALSE(room::util::isBlockDeviceOnDmCrypt(root_, 9, 9));
}

TEST(OperatingSystemNameTest, NameAndVersionFromOsRelease) {
  // NAME and VERSION_ID are joined with a comma and the quotes removed; PRETTY_NAME is not used.
  // Without a version the name stands alone, and empty text gives "Linux".
  EXPECT_EQ(room::util::operatingSystemName("PRETTY_NAME=\"Debian GNU/Linux 12\"\nNAME=\"Debian GNU/Linux\"\n"
                                            "VERSION_ID=\"12\"\n"),
            "Debian GNU/Linux, 12");
  EXPECT_EQ(room::util::operatingSystemName("NAME=Arch\n"), "Arch");
  EXPECT_EQ(room::util::operatingSystemName(""), "Linux");
}

}  // namespace
