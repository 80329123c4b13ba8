// The room's device inventory in the whole room (the real hub on the simulated engine with the host's
// meeting window, on the manual clock): the graphics adapters the machine's PCI devices name, looked
// up in the machine's PCI id list, and the disk of the user's documents folder, as the room hands them
// to the service when it signs in.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/sim/scenario.h"
#include "platform/system/path_resolver.h"
#include "room/module/whole_room_fixture.h"
#include "support/log_capture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class DeviceInventoryWholeRoomTest : public WholeRoomFixture {
 protected:
  // A file of the machine (its root is the fixture's folder).
  static void putMachineFile(const std::string& absolute, const std::string& text) {
    const std::filesystem::path file = platform::sys::PathResolver::shared().machineRoot() + absolute;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static void putPciDevice(const std::string& slot, const std::string& deviceClass, const std::string& vendor,
                           const std::string& device) {
    const std::string folder = "/sys/bus/pci/devices/" + slot;
    putMachineFile(folder + "/class", deviceClass + "\n");
    putMachineFile(folder + "/vendor", vendor + "\n");
    putMachineFile(folder + "/device", device + "\n");
  }
};

// Display controllers only (class 0x03...), each named "vendor device" from the list (ids in either
// case), or by its ids when the list does not know the device, or its vendor.
TEST_F(DeviceInventoryWholeRoomTest, TheInventoryNamesTheGraphicsAdaptersFromThePciIdList) {
  putMachineFile("/usr/share/misc/pci.ids",
                 "# the PCI id list\n"
                 "1a2b  Aurora Graphics Inc.\n"
                 "\t9000  AG-9000 [Room Edition]\n"
                 "\t\t1a2b 0001  a subsystem line\n"
                 "\t9001  AG-9001\n"
                 "8086  Example Silicon\n"
                 "\t46a6  Example UHD Graphics\n"
                 "C 03  Display controller\n"
                 "\t00  VGA compatible controller\n");
  putPciDevice("0000:00:02.0", "0x030000", "0x8086", "0x46A6");
  putPciDevice("0000:00:1f.6", "0x020000", "0x8086", "0x15fb");  // a network controller
  putPciDevice("0000:01:00.0", "0x030200", "0x1a2b", "0x9000");
  putPciDevice("0000:02:00.0", "0x038000", "0x1a2b", "0x9fff");  // not in the list
  putPciDevice("0000:03:00.0", "0x030000", "0xabcd", "0x0001");  // an unknown vendor
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return !engine_.record().deviceInfos.empty(); }, 30s));
  const auto& inventory = engine_.record().deviceInfos.back();
  EXPECT_TRUE(inventory.has_gpu_info);
  EXPECT_EQ(std::string(inventory.gpu_info.c_str()),
            "Example Silicon Example UHD Graphics, Aurora Graphics Inc. AG-9000 [Room Edition], 1a2b:9fff, "
            "abcd:0001");
}

// The disk reported is the file system of the user's documents folder. A documents folder whose
// file-system attributes cannot be read is measured as nothing, with the system's error logged by
// both disk queries: the room does not climb to an enclosing folder and report that disk instead.
// Only the default ~/Documents that is not made yet is measured where it would be made, the home
// folder.
struct DocumentsDiskCase {
  const char* name;
  const char* home;       // below the test's folder
  const char* documents;  // what ~/Documents is: "" nothing, "loop" a link to itself, "folder"
  const char* setting;    // the user's folder settings' XDG_DOCUMENTS_DIR, "" none
  bool measured;          // else 0 with an error line
};
void PrintTo(const DocumentsDiskCase& c, std::ostream* os) { *os << c.name; }

class DocumentsDiskWholeRoomTest : public DeviceInventoryWholeRoomTest,
                                   public ::testing::WithParamInterface<DocumentsDiskCase> {
 protected:
  void SetUp() override {
    folder_ = (std::filesystem::temp_directory_path() / ("documents-disk-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder_ + "/config");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    }
    DeviceInventoryWholeRoomTest::SetUp();
  }
  void TearDown() override {
    DeviceInventoryWholeRoomTest::TearDown();
    ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string folder_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_P(DocumentsDiskWholeRoomTest, ADocumentsFolderThatCannotBeReadHasNoDisk) {
  const DocumentsDiskCase& c = GetParam();
  const std::string home = folder_ + "/" + c.home;
  if (c.home == std::string("home")) std::filesystem::create_directories(home);
  if (c.documents == std::string("loop")) std::filesystem::create_directory_symlink("Documents", home + "/Documents");
  if (c.documents == std::string("folder")) std::filesystem::create_directories(home + "/Documents");
  if (*c.setting) {
    std::ofstream(folder_ + "/config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                      << "XDG_DOCUMENTS_DIR=\"" << c.setting << "\"\n";
  }
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);

  LogCapture log;
  engine_.loadScenario(signedInWithMeeting(81234567890));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return !engine_.record().deviceInfos.empty(); }, 30s));
  const auto& inventory = engine_.record().deviceInfos.back();
  ASSERT_TRUE(inventory.has_total_disk_GB && inventory.has_used_disk_GB);
  int errors = 0;
  for (const auto& record : log.records()) {
    if (record.severity == logging::LOG_ERROR && record.text.find("cannot read the file system") != std::string::npos) {
      ++errors;
      EXPECT_NE(record.text.find(c.documents == std::string("loop") ? "error = 40 (" : "error = 2 ("),
                std::string::npos)
          << record.text;
    }
  }
  if (c.measured) {
    EXPECT_GT(inventory.total_disk_GB, 0);
    EXPECT_EQ(errors, 0);
  } else {
    EXPECT_EQ(inventory.total_disk_GB, 0);
    EXPECT_EQ(inventory.used_disk_GB, 0);
    EXPECT_EQ(errors, 2) << "one for each disk query";
    EXPECT_TRUE(log.contains("-[JRSystemInfoHelper getDiskCapacityGB] capacity = 0"));
    EXPECT_TRUE(log.contains("-[JRSystemInfoHelper getDiskFreeSizeGB] free size = 0"));
  }
}

INSTANTIATE_TEST_SUITE_P(Folder, DocumentsDiskWholeRoomTest,
                         ::testing::Values(DocumentsDiskCase{"ALinkThatLoops", "home", "loop", "", false},
                                           DocumentsDiskCase{"AHomeThatDoesNotExist", "nohome", "", "", false},
                                           DocumentsDiskCase{"AMissingFolderTheSettingsName", "home", "folder",
                                                             "$HOME/Missing", false},
                                           DocumentsDiskCase{"TheDefaultFolderNotMadeYet", "home", "", "", true},
                                           DocumentsDiskCase{"TheDefaultFolder", "home", "folder", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test
