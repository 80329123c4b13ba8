// The room's system-information events: the machine facts read from a laid-out root folder (and from
// this machine), the texts they make, the room information event after sign-in and the controller
// and scheduling-panel events, once per device.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "room/daemonlink/system_info_helper.h"
#include "room/daemonlink/system_info_reader.h"
#include "tests/support/fake_system_info_host.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

// A machine with two network interfaces after the loopback, two processors, 16 GiB, two memory
// modules in three slots, and a serial number.
void layOutMachine(const TempFolder& root, bool withSerial = true) {
  // The loopback and dummy0 have all-zero addresses and must be passed over. dummy0 sorts before
  // enp1s0, so taking the first interface after the loopback by name alone would give the wrong
  // address.
  writeTextFile(root.path("sys/class/net/lo/address"), "00:00:00:00:00:00\n");
  writeTextFile(root.path("sys/class/net/enp1s0/address"), "52:54:00:12:34:56\n");
  writeTextFile(root.path("sys/class/net/wlp2s0/address"), "a0:b1:c2:d3:e4:f5\n");
  writeTextFile(root.path("sys/class/net/dummy0/address"), "00:00:00:00:00:00\n");
  writeTextFile(root.path("sys/class/dmi/id/product_name"), "Room Computer Mk 2\n");
  if (withSerial) writeTextFile(root.path("sys/class/dmi/id/product_serial"), "RC2-0042\n");
  // Both processors have the same model name: the count is 2, but the overview gives the name
  // once.
  writeTextFile(root.path("proc/cpuinfo"),
            "processor\t: 0\nmodel name\t: Example CPU @ 2.30GHz\n\nprocessor\t: 1\nmodel name\t: Example CPU @ "
            "2.30GHz\n");
  // 16777216 kB times 1024 is 2^34 bytes, the 16 GiB that the reader test expects and the 16384MB
  // of the event text.
  writeTextFile(root.path("proc/meminfo"), "MemTotal:       16777216 kB\nMemFree:         1000 kB\n");
  writeTextFile(root.path("sys/devices/system/edac/mc/mc0/dimm0/size"), "8192\n");
  // A size of 0 stands for an empty slot, so the bank count is 2 and not 3.
  writeTextFile(root.path("sys/devices/system/edac/mc/mc0/dimm1/size"), "0\n");
  writeTextFile(root.path("sys/devices/system/edac/mc/mc0/dimm2/size"), "8192\n");
  // The system's text comes from PRETTY_NAME without its quotes, not from NAME; the kernel release
  // is added after a comma.
  writeTextFile(root.path("etc/os-release"), "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  writeTextFile(root.path("proc/sys/kernel/osrelease"), "6.1.0-18-amd64\n");
}

TEST(SystemInfoReaderTest, ReadsEveryFactFromTheRootFolder) {
  TempFolder root("sysinfo");
  layOutMachine(root);
  const SystemInfoReader reader(root.root());
  EXPECT_EQ(reader.macAddress(), "52:54:00:12:34:56");
  EXPECT_EQ(reader.hardwareModel(), "Room Computer Mk 2");
  EXPECT_EQ(reader.serialNumber(), "RC2-0042");
  EXPECT_EQ(reader.cpuOverview(), "Example CPU @ 2.30GHz");
  EXPECT_EQ(reader.processorCount(), 2u);
  EXPECT_EQ(reader.physicalMemoryBytes(), 16ull << 30);
  EXPECT_EQ(reader.memoryBankCount(), 2);
  EXPECT_EQ(reader.operatingSystemVersion(), "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64");
}

// No source file exists here. The model and the CPU fall back to "Unknown", the other texts to an
// empty string and the numbers to 0, so a missing file is never an error.
TEST(SystemInfoReaderTest, AnEmptyMachineGivesTheDefaults) {
  TempFolder root("sysinfo");
  const SystemInfoReader reader(root.root());
  EXPECT_EQ(reader.macAddress(), "");
  EXPECT_EQ(reader.hardwareModel(), "Unknown");
  EXPECT_EQ(reader.serialNumber(), "");
  EXPECT_EQ(reader.cpuOverview(), "Unknown");
  EXPECT_EQ(reader.processorCount(), 0u);
  EXPECT_EQ(reader.physicalMemoryBytes(), 0u);
  EXPECT_EQ(reader.memoryBankCount(), 0);
  EXPECT_EQ(reader.operatingSystemVersion(), "");
}

// This machine's own sources: every Linux has processors, memory and a kernel release to read.
TEST(SystemInfoReaderTest, ThisMachineHasProcessorsMemoryAndAKernel) {
  // Without an argument the reader uses the real machine. The model, serial number and memory
  // slots are not checked, because a virtual machine or container may not offer them.
  const SystemInfoReader reader;
  EXPECT_GT(reader.processorCount(), 0u);
  EXPECT_GT(reader.physicalMemoryBytes(), 0u);
  EXPECT_NE(reader.operatingSystemVersion().find("kernel "), std::string::npos) << reader.operatingSystemVersion();
}

class SystemInfoHelperTest : public ::testing::Test {
 protected:
  // This runs after helper_ and its reader have been built, so the reader has to open the files
  // when a fact is asked for, not in its constructor.
  void SetUp() override { layOutMachine(root_); }

  // Gives the last event. A wrong count fails the test without stopping it, because a function
  // that returns a value cannot use ASSERT.
  const engine::sim::SimUsageEvent& onlyEvent() {
    EXPECT_EQ(host_.events().size(), 1u);
    return host_.events().back();
  }

  TempFolder root_{"sysinfo"};
  FakeSystemInfoHost host_;
  // Declared last because it is built from host_ and the path of root_, and must be destroyed
  // before them.
  JRSystemInfoHelper helper_{host_, SystemInfoReader(root_.root())};
};

TEST_F(SystemInfoHelperTest, TheRoomInformationEventCarriesEveryFact) {
  host_.admin = true;
  host_.autoRestart = true;
  host_.daemonVerified = true;
  MediaDevice camera;
  camera.deviceId = "cam-1";
  camera.deviceName = "Room Camera";
  camera.deviceAliasName = "Front";
  camera.isSelected = 1;
  // The alias and the selection are left unset, to show that they are written as an empty alias
  // and selected=0.
  MediaDevice second;
  second.deviceId = "cam-2";
  second.deviceName = "Side";
  host_.devices[JRMediaDeviceKind::kCamera] = {camera, second};
  host_.devices[JRMediaDeviceKind::kMicrophone] = {second};
  helper_.onDovaBoxLoginFinshedAfterDealy();

  const auto& e = onlyEvent();
  EXPECT_EQ(e.event, "JR Info");
  EXPECT_EQ(e.tag(42), "52:54:00:12:34:56");
  EXPECT_EQ(e.tag(43), "Room Computer Mk 2");
  EXPECT_EQ(e.tag(44), "version=Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64, user name=rooms, isAdmin=1");
  EXPECT_EQ(e.tag(45),
            "physicalMemory=16384MB, physicalMemoryBanks=2, CPUModel=Example CPU @ 2.30GHz, processorCount=2, "
            "version:Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64, serialNumber=RC2-0042, ");
  // Devices are numbered from 0 within their kind and written one after another without a
  // separator.
  EXPECT_EQ(e.tag(51),
            "Camera_0:[id=cam-1;name=Room Camera;alias-name=Front;selected=1]Camera_1:[id=cam-2;name=Side;alias-name=;"
            "selected=0]");
  // A kind without devices still sends its tag, with an empty text. hasTag is checked as well, so
  // that an absent tag cannot pass for an empty one.
  EXPECT_TRUE(e.hasTag(52));
  EXPECT_EQ(e.tag(52), "");
  EXPECT_EQ(e.tag(53), "Microphone_0:[id=cam-2;name=Side;alias-name=;selected=0]");
  EXPECT_EQ(e.tag(54), "Display0:{NSDeviceSize:{1920, 1080},  NSDeviceIsScreen:YES NSScreenNumber:1}");
  EXPECT_EQ(e.tag(78), "false");
  // Screens take tags in pairs, 54 and 78 for the first, 55 and 79 for the second. With one screen
  // the second pair is absent, not empty.
  EXPECT_FALSE(e.hasTag(55));
  EXPECT_FALSE(e.hasTag(79));
  EXPECT_EQ(e.tag(77), "ON");
  EXPECT_EQ(e.tag(76), "OFF");
  EXPECT_EQ(e.tag(116), "true");
}

TEST_F(SystemInfoHelperTest, WithoutASerialNumberTheHardwareTextEndsWithTheSystem) {
  // Removed after set-up, which works because the facts are read on demand. The whole serialNumber
  // part disappears rather than staying with an empty value, so the text ends with the separator
  // after the system version.
  std::filesystem::remove(root_.path("sys/class/dmi/id/product_serial"));
  EXPECT_TRUE(helper_.getHardwareInfo().ends_with("version:Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64, "))
      << helper_.getHardwareInfo();
}

TEST_F(SystemInfoHelperTest, FourScreensReportTheFirstThreeOnly) {
  // The third value is the screen's own number, while the label counts from 0: the third screen is
  // Display2 with NSScreenNumber 3.
  host_.screenList = {{1920, 1080, 1}, {1280, 800, 2}, {3840, 2160, 3}, {1024, 768, 4}};
  host_.engineHasConfApi = false;
  helper_.onDovaBoxLoginFinshedAfterDealy();
  const auto& e = onlyEvent();
  EXPECT_EQ(e.tag(56), "Display2:{NSDeviceSize:{3840, 2160},  NSDeviceIsScreen:YES NSScreenNumber:3}");
  for (int tag : {54, 55, 56, 78, 79, 80}) EXPECT_TRUE(e.hasTag(tag)) << tag;
  // Display3 would be the fourth screen. All tags are searched, so it cannot slip in under an
  // unexpected number.
  for (const auto& [number, text] : e.tags) EXPECT_EQ(text.find("Display3"), std::string::npos) << number;
  // Without the engine's conference API the device lists are empty texts.
  EXPECT_EQ(e.tag(51), "");
  EXPECT_TRUE(e.hasTag(51));
}

TEST_F(SystemInfoHelperTest, WithoutUsageTrackingNothingIsSent) {
  host_.usageOn = false;
  helper_.onDovaBoxLoginFinshedAfterDealy();
  helper_.notifyOnRemoteControllerVerifyWithDeviceID("jrc-1", 1);
  helper_.sendRemoteControllerWithType(1, "10.0.0.5", "iPad", "iOS 17");
  EXPECT_TRUE(host_.events().empty());
  // The device still counts as reported.
  EXPECT_EQ(helper_.sendedJRCInfoDeviceList(), std::vector<std::string>{"jrc-1"});
}

// Each row: verify and init-connect steps (type, device id or "" for an init without verify), then
// the events expected in order.
struct DeviceRow {
  const char* name;
  // Type 1 gives "JRC Info" and type 2 "JRP Info"; type 3 sends nothing.
  std::vector<std::pair<int32_t, std::string>> verifies;  // applied each before its init-connect
  std::vector<std::string> expectedEvents;
  std::vector<std::string> expectedModels;
};

class SystemInfoDeviceTest : public SystemInfoHelperTest, public ::testing::WithParamInterface<DeviceRow> {};

TEST_P(SystemInfoDeviceTest, EachDeviceIsReportedOnce) {
  const DeviceRow& row = GetParam();
  int step = 0;
  for (const auto& [type, id] : row.verifies) {
    if (!id.empty()) helper_.notifyOnRemoteControllerVerifyWithDeviceID(id, type);
    helper_.sendRemoteControllerWithType(type, "10.0.0." + std::to_string(++step), "model-" + id, "os-" + id);
  }
  std::vector<std::string> events, models;
  for (const auto& e : host_.events()) {
    events.push_back(e.event);
    // The two events carry the model under different tags, 46 for a controller and 49 for a panel.
    models.push_back(e.event == "JRC Info" ? e.tag(46) : e.tag(49));
  }
  EXPECT_EQ(events, row.expectedEvents);
  EXPECT_EQ(models, row.expectedModels);
}

// A device is known by type and id together, so "x" is reported once as a panel and once as a
// controller. An init-connect uses up the verification before it: in the last row the second init
// finds none pending and sends nothing, although the first one did.
INSTANTIATE_TEST_SUITE_P(
    Devices, SystemInfoDeviceTest,
    ::testing::Values(
        DeviceRow{"ReconnectSendsOnce", {{1, "a"}, {1, "a"}}, {"JRC Info"}, {"model-a"}},
        DeviceRow{"SecondControllerSendsItsOwn", {{1, "a"}, {1, "b"}}, {"JRC Info", "JRC Info"}, {"model-a", "model-b"}},
        DeviceRow{"PanelAndControllerWithOneIdEachSend", {{2, "x"}, {1, "x"}}, {"JRP Info", "JRC Info"},
                  {"model-x", "model-x"}},
        DeviceRow{"AutomationControllerSendsNothing", {{3, "z"}}, {}, {}},
        DeviceRow{"InitWithoutVerifySendsNothing", {{1, "a"}, {1, ""}}, {"JRC Info"}, {"model-a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemInfoHelperTest, TheControllerEventCarriesItsAddressModelAndSystem) {
  helper_.notifyOnRemoteControllerVerifyWithDeviceID("p-1", 2);
  // A missing address is sent as an empty tag 41, not left out.
  helper_.sendRemoteControllerWithType(2, std::nullopt, "Panel 10", "Android 14");
  const auto& e = onlyEvent();
  EXPECT_EQ(e.event, "JRP Info");
  EXPECT_TRUE(e.hasTag(41));
  EXPECT_EQ(e.tag(41), "");
  EXPECT_EQ(e.tag(49), "Panel 10");
  EXPECT_EQ(e.tag(50), "Android 14");
}

// Clean-up forgets a verification that was not followed by its init-connect.
TEST_F(SystemInfoHelperTest, CleanupForgetsThePendingVerification) {
  helper_.notifyOnRemoteControllerVerifyWithDeviceID("a", 1);
  helper_.cleanup();
  // The same call would send an event if the verification were still pending, so the empty list
  // shows that cleanup dropped it.
  helper_.sendRemoteControllerWithType(1, "10.0.0.1", "m", "o");
  EXPECT_TRUE(host_.events().empty());
}

}  // namespace
}  // namespace room::test
