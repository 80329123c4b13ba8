// The room computer's inventory, read from a prepared copy of the kernel's and the system's files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/api/engine_records.h"
#include "room/operations/my_device_info.h"
#include "room/operations/system_inventory.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

class DeviceInventoryTest : public ::testing::Test {
 protected:
  // Writes `text` into the file at `absolute` below the fake root.
  void put(const std::string& absolute, const std::string& text) {
    const std::filesystem::path file = root_.root() + absolute;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  void interface(const std::string& name, const std::string& state, bool wireless) {
    put("/sys/class/net/" + name + "/operstate", state + "\n");
    if (wireless) std::filesystem::create_directories(root_.root() + "/sys/class/net/" + name + "/wireless");
  }
  void memoryModule(int index, unsigned char sizeLow) {
    std::string raw(0x20, '\0');
    raw[0] = 17;
    raw[0x0C] = static_cast<char>(sizeLow);
    put("/sys/firmware/dmi/entries/17-" + std::to_string(index) + "/raw", raw);
  }
  // A two-core, four-thread machine with a display controller, two modules and one empty slot.
  void typicalMachine() {
    put("/proc/cpuinfo",
        "processor\t: 0\nmodel name\t: Intel(R) Core(TM) i5-8259U CPU @ 2.30GHz\nphysical id\t: 0\ncore id\t: 0\n\n"
        "processor\t: 1\nmodel name\t: Intel(R) Core(TM) i5-8259U CPU @ 2.30GHz\nphysical id\t: 0\ncore id\t: 1\n\n"
        "processor\t: 2\nmodel name\t: Intel(R) Core(TM) i5-8259U CPU @ 2.30GHz\nphysical id\t: 0\ncore id\t: 0\n\n"
        "processor\t: 3\nmodel name\t: Intel(R) Core(TM) i5-8259U CPU @ 2.30GHz\nphysical id\t: 0\ncore id\t: 1\n");
    put("/proc/meminfo", "MemTotal:       16318504 kB\nMemFree:         1000000 kB\n");
    put("/sys/class/dmi/id/sys_vendor", "Intel Corporation\n");
    put("/sys/class/dmi/id/product_name", "NUC8i5BEH\n");
    put("/sys/bus/pci/devices/0000:00:02.0/class", "0x030000\n");
    put("/sys/bus/pci/devices/0000:00:02.0/vendor", "0x8086\n");
    put("/sys/bus/pci/devices/0000:00:02.0/device", "0x3ea5\n");
    put("/sys/bus/pci/devices/0000:00:1f.3/class", "0x040300\n");
    memoryModule(0, 0x10);
    memoryModule(1, 0x10);
    memoryModule(2, 0x00);
    put("/etc/os-release", "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n");
    put("/proc/sys/kernel/osrelease", "6.1.0-13-amd64\n");
    put("/proc/sys/kernel/hostname", "aurora-room\n");
    interface("lo", "unknown", false);
    interface("enp0s31f6", "up", false);
    interface("wlp0s20f3", "down", true);
  }

  TempFolder root_{"room-inventory"};
};

TEST_F(DeviceInventoryTest, TheInventoryHoldsTheMachinesFactsAndFillsTheEngineRecord) {
  typicalMachine();
  JRInventoryIdentity identity;
  identity.deviceID = "room-device-7";
  identity.appVersion = "6.2.0";
  identity.appDisplayVersion = "6.2.0 (4417)";
  identity.documentsFolder = root_.root();
  identity.displayFrames = {"{{0, 0}, {1920, 1080}}", "{{1920, 0}, {1280, 800}}"};
  const JRMyDeviceInfo inventory(JRSystemInventory(root_.root()), identity);

  MX_webservice::JRDeviceInfo_s info;
  ASSERT_TRUE(inventory.getJRDeviceInfo(&info));
  EXPECT_EQ(info.deviceID, "room-device-7");
  EXPECT_EQ(info.deviceName, "Mac Room");
  EXPECT_EQ(info.osVersion, "12");
  EXPECT_EQ(info.os_build_number, "6.1.0-13-amd64");
  EXPECT_EQ(info.device_model, "Intel Corporation NUC8i5BEH");
  EXPECT_EQ(info.cpu_info, "Intel(R) Core(TM) i5-8259U CPU");
  EXPECT_FLOAT_EQ(info.cpu_frequency_GHz, 2.3f);
  EXPECT_EQ(info.cpu_cores, 2);
  EXPECT_EQ(info.gpu_info, "8086:3ea5");
  EXPECT_FLOAT_EQ(info.total_memory_GB, 15);
  EXPECT_EQ(info.memory_bank, 2);
  EXPECT_EQ(info.network_type, JRSystemInventory::kWiredOnly);
  EXPECT_EQ(info.displays_info, "{{0, 0}, {1920, 1080}}, {{1920, 0}, {1280, 800}}");
  EXPECT_EQ(info.computer_name, "aurora-room");
  EXPECT_EQ(info.appVersion, "6.2.0");
  EXPECT_EQ(info.appDisplayVersion, "6.2.0 (4417)");
  EXPECT_GT(info.total_disk_GB, 0);
  EXPECT_GE(info.used_disk_GB, 0);
  EXPECT_LE(info.used_disk_GB, info.total_disk_GB);
  // Present, even when empty (the serial number is for the administrator only here); the
  // reserved fields stay absent.
  EXPECT_TRUE(info.has_serial_number);
  EXPECT_EQ(info.serial_number, "");
  EXPECT_TRUE(info.has_extJson);
  EXPECT_FALSE(info.has_reserved20);
  EXPECT_FALSE(info.has_reserved23);
  EXPECT_FALSE(info.has_reserved28);
  EXPECT_FALSE(inventory.getJRDeviceInfo(nullptr));
}

TEST_F(DeviceInventoryTest, TheNetworkKindFollowsTheInterfacesWhoseLinkIsUp) {
  struct Case {
    bool wiredUp;
    bool wirelessUp;
    int32_t kind;
  };
  for (const Case c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 3}}) {
    std::filesystem::remove_all(root_.root() + "/sys/class/net");
    interface("lo", "unknown", false);
    interface("eth0", c.wiredUp ? "up" : "down", false);
    interface("wlan0", c.wirelessUp ? "up" : "dormant", true);
    EXPECT_EQ(JRSystemInventory(root_.root()).networkType(), c.kind) << c.wiredUp << c.wirelessUp;
  }
}

TEST_F(DeviceInventoryTest, AMachineThatTellsLittleGivesUnknownsAndTheKernelsFrequency) {
  put("/proc/cpuinfo", "processor\t: 0\nmodel name\t: AMD EPYC 7B12 64-Core Processor\n\nprocessor\t: 1\n"
                       "model name\t: AMD EPYC 7B12 64-Core Processor\n");
  put("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "3300000\n");
  const JRSystemInventory system(root_.root());
  EXPECT_EQ(system.cpuModel(), "AMD EPYC 7B12 64-Core Processor");
  EXPECT_FLOAT_EQ(system.cpuFrequencyGHz(), 3.3f);
  // Without core ids every processor counts.
  EXPECT_EQ(system.cpuCores(), 2);
  EXPECT_EQ(system.hardwareModel(), "Unknown");
  EXPECT_EQ(system.gpuModels(), "");
  EXPECT_EQ(system.memoryGiB(), 0);
  EXPECT_EQ(system.memoryBankCount(), 0);
  EXPECT_EQ(system.osVersion(), "");
  EXPECT_EQ(system.diskCapacityGB(root_.root() + "/missing"), 0);
  EXPECT_EQ(JRSystemInventory(root_.root() + "/nothing").cpuBrand(), "Unknown");
}

// The firmware's chassis type tells whether the televisions are the computer's only displays.
TEST_F(DeviceInventoryTest, OnlyAChassisWithoutADisplayOfItsOwnCountsAsHavingNone) {
  struct Case {
    const char* chassis;  // nullptr: no file
    bool none;
  } cases[] = {
      {"3\n", true},  {"35\n", true}, {"7", true},      {"23\n", true},   {"10\n", false},  {"13\n", false},
      {"1\n", false}, {"", false},     {"abc\n", false}, {"3000\n", false}, {nullptr, false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(root_.root() + "/sys/class/dmi/id/chassis_type");
    if (c.chassis) put("/sys/class/dmi/id/chassis_type", c.chassis);
    EXPECT_EQ(JRSystemInventory(root_.root()).hasNoBuiltInDisplay(), c.none) << (c.chassis ? c.chassis : "(none)");
  }
}

}  // namespace
}  // namespace room::test
