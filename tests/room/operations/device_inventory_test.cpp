// The room computer's inventory, read from a prepared copy of the kernel's and the system's files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/api/engine_records.h"
#include "room/daemonlink/system_info_reader.h"
#include "room/operations/my_device_info.h"
#include "room/operations/system_inventory.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

// Checks what the room reports about its computer by writing small imitations of the kernel's and
// the system's files below a temporary folder and giving that folder to the readers as their root.
// The fixture's helpers write the files, typicalMachine() combines them into one plausible
// computer, and the tests compare the facts read back, either directly from JRSystemInventory or
// through JRMyDeviceInfo and the engine record it fills. Files must be in place before the reader
// is built. Table tests clear the part of the tree they vary before each case, because files
// written earlier in a test stay.
class DeviceInventoryTest : public ::testing::Test {
 protected:
  // Writes `text` into the file at `absolute` below the fake root.
  void put(const std::string& absolute, const std::string& text) {
    // Joined as text on purpose: the path operator / would drop the root when its right side
    // starts with a slash, and the test would then write to the computer's own /proc or /sys.
    const std::filesystem::path file = root_.root() + absolute;
    std::filesystem::create_directories(file.parent_path());
    // The unnamed stream is closed at the end of this statement, so the text is on disk before a
    // reader opens the file. An existing file is replaced, not appended to. A failed write is not
    // reported here; it would show only as a wrong fact later.
    std::ofstream(file, std::ios::binary) << text;
  }
  // Only the presence of the wireless folder marks the link as Wi-Fi. Calling this again with
  // wireless false does not take the folder away, so a test that changes a link's kind must first
  // remove the tree.
  void interface(const std::string& name, const std::string& state, bool wireless) {
    put("/sys/class/net/" + name + "/operstate", state + "\n");
    if (wireless) std::filesystem::create_directories(root_.root() + "/sys/class/net/" + name + "/wireless");
  }
  // Builds one SMBIOS memory-device record: byte 0 holds the record type, 17, and the size starts
  // at offset 0x0C. Only the low size byte is set, which is enough here because the tests count
  // modules and do not add up sizes; 0 stands for an empty slot.
  void memoryModule(int index, unsigned char sizeLow) {
    std::string raw(0x20, '\0');
    raw[0] = 17;
    raw[0x0C] = static_cast<char>(sizeLow);
    put("/sys/firmware/dmi/entries/17-" + std::to_string(index) + "/raw", raw);
  }
  // A two-core, four-thread machine with a display controller, two modules and one empty slot.
  void typicalMachine() {
    // Four processors share two pairs of physical id and core id, (0, 0) and (0, 1), so the
    // expected core count is 2 and not 4. The frequency is part of the model name, after the @
    // sign.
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
    // A device of another class beside the display controller: it must be counted among the PCI
    // devices but must not appear among the graphics devices.
    put("/sys/bus/pci/devices/0000:00:1f.3/class", "0x040300\n");
    memoryModule(0, 0x10);
    memoryModule(1, 0x10);
    memoryModule(2, 0x00);
    put("/etc/os-release", "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n");
    put("/proc/sys/kernel/osrelease", "6.1.0-13-amd64\n");
    put("/proc/sys/kernel/hostname", "aurora-room\n");
    interface("lo", "unknown", false);
    interface("enp0s31f6", "up", false);
    // A wireless link that exists but is down, so the machine as a whole counts as wired only.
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
  // The queries run while this object is built, so the files and the identity must be complete by
  // now; getJRDeviceInfo() then copies the results into the record.
  const JRMyDeviceInfo inventory(JRSystemInventory(root_.root()), identity);

  MX_webservice::JRDeviceInfo_s info;
  ASSERT_TRUE(inventory.getJRDeviceInfo(&info));
  EXPECT_EQ(info.deviceID, "room-device-7");
  EXPECT_EQ(info.deviceName, "Mac Room");
  // Comes from VERSION_ID; the longer VERSION text, with the code name, must not be used.
  EXPECT_EQ(info.osVersion, "12");
  EXPECT_EQ(info.os_build_number, "6.1.0-13-amd64");
  EXPECT_EQ(info.device_model, "Intel Corporation NUC8i5BEH");
  // The model name is cut before the @ sign, and the part after it, 2.30GHz, gives the 2.3 checked
  // next.
  EXPECT_EQ(info.cpu_info, "Intel(R) Core(TM) i5-8259U CPU");
  EXPECT_FLOAT_EQ(info.cpu_frequency_GHz, 2.3f);
  EXPECT_EQ(info.cpu_cores, 2);
  // The fake root has no PCI id list, so the ids themselves are the name, without their 0x prefix.
  EXPECT_EQ(info.gpu_info, "8086:3ea5");
  // 16318504 kB divided by 1048576 is about 15.56, so 15 shows that the fraction is dropped;
  // rounding would give 16.
  EXPECT_FLOAT_EQ(info.total_memory_GB, 15);
  EXPECT_EQ(info.memory_bank, 2);
  EXPECT_EQ(info.network_type, JRSystemInventory::kWiredOnly);
  EXPECT_EQ(info.displays_info, "{{0, 0}, {1920, 1080}}, {{1920, 0}, {1280, 800}}");
  EXPECT_EQ(info.computer_name, "aurora-room");
  EXPECT_EQ(info.appVersion, "6.2.0");
  EXPECT_EQ(info.appDisplayVersion, "6.2.0 (4417)");
  // The disk figures describe the real file system that holds the temporary folder, so they differ
  // from computer to computer and only their relation can be checked.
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
  // A missing record is refused with false, not written through.
  EXPECT_FALSE(inventory.getJRDeviceInfo(nullptr));
}

// Each gathering logs what its queries found: the graphics devices counted and named, the displays,
// the two disk values (a folder that cannot be read with the system's reason) and every link matched.
TEST_F(DeviceInventoryTest, TheGatheringLogsWhatEachQueryFound) {
  typicalMachine();
  interface("wlp2s0", "up", true);
  JRInventoryIdentity identity;
  identity.documentsFolder = root_.root();
  identity.displayFrames = {"{{0, 0}, {1920, 1080}}"};
  struct Case {
    std::string folder;
    // The first text is only a prefix and accepts any value after it; the second demands the 0
    // that a missing folder gives.
    const char* capacity;
  } cases[] = {{root_.root(), "capacity = "}, {root_.root() + "/missing", "capacity = 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // The capture has to exist before the inventory is built, since the lines are written during
    // construction. A new one for each case keeps the counts below from adding up across cases.
    LogCapture log;
    identity.documentsFolder = c.folder;
    const JRMyDeviceInfo inventory(JRSystemInventory(root_.root()), identity);
    EXPECT_TRUE(log.inOrder({"-[JRSystemInfoHelper getGPUModel] PCI device count = 2",
                             "-[JRSystemInfoHelper getGPUModel] display device count = 1",
                             "-[JRSystemInfoHelper getGPUModel] result = 8086:3ea5",
                             std::string("-[JRSystemInfoHelper getDiskCapacityGB] ") + c.capacity,
                             "-[JRSystemInfoHelper getDiskFreeSizeGB] free size = ",
                             "-[JRSystemInfoHelper getDisplaysFrame] {{0, 0}, {1920, 1080}}"}));
    EXPECT_EQ(log.count("-[JRSystemInfoHelper isWiredNetworkConnected] match interface = enp0s31f6"), 1);
    EXPECT_EQ(log.count("-[JRSystemInfoHelper isWirelessNetworkConnected] match interface = wlp2s0"), 1);
    EXPECT_EQ(log.count("match interface"), 2) << "links that are down or the loopback match nothing";
    // Error 2 is ENOENT, no such file or directory. The missing folder is asked for twice, once
    // for the capacity and once for the free size, hence two lines.
    EXPECT_EQ(log.count("cannot read the file system, error = 2 ("), c.folder == root_.root() ? 0 : 2);
  }
}

TEST_F(DeviceInventoryTest, TheNetworkKindFollowsTheInterfacesWhoseLinkIsUp) {
  struct Case {
    bool wiredUp;
    bool wirelessUp;
    int32_t kind;
  };
  // The kinds add up: wired gives 1, wireless gives 2, and both give 3. The loopback link is there
  // in all four cases and adds nothing, as the first case's 0 shows.
  for (const Case c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 3}}) {
    std::filesystem::remove_all(root_.root() + "/sys/class/net");
    interface("lo", "unknown", false);
    interface("eth0", c.wiredUp ? "up" : "down", false);
    // Dormant is a link state of its own, neither up nor down; it must not count as connected.
    interface("wlan0", c.wirelessUp ? "up" : "dormant", true);
    EXPECT_EQ(JRSystemInventory(root_.root()).networkType(), c.kind) << c.wiredUp << c.wirelessUp;
  }
}

// The kernel gives a Bluetooth network's and a mobile-broadband modem's link type only in the uevent;
// neither has the Wi-Fi folders.
TEST_F(DeviceInventoryTest, BluetoothAndMobileBroadbandLinksAreWireless) {
  struct Case {
    const char* name;
    const char* uevent;
    int32_t kind;
  };
  // No case here creates the wireless folder, so DEVTYPE alone decides, whether it is the first
  // line or the last. A bridge has a DEVTYPE too and still counts as wired, as does a link with
  // none.
  for (const Case& c :
       {Case{"bnep0", "DEVTYPE=bluetooth\nINTERFACE=bnep0\nIFINDEX=5\n", JRSystemInventory::kWirelessOnly},
        Case{"wwan0", "INTERFACE=wwan0\nIFINDEX=6\nDEVTYPE=wwan\n", JRSystemInventory::kWirelessOnly},
        Case{"wlp2s0", "DEVTYPE=wlan\nINTERFACE=wlp2s0\n", JRSystemInventory::kWirelessOnly},
        Case{"br0", "DEVTYPE=bridge\nINTERFACE=br0\n", JRSystemInventory::kWiredOnly},
        Case{"enp3s0", "INTERFACE=enp3s0\nIFINDEX=2\n", JRSystemInventory::kWiredOnly}}) {
    std::filesystem::remove_all(root_.root() + "/sys/class/net");
    interface("lo", "unknown", false);
    interface(c.name, "up", false);
    put(std::string("/sys/class/net/") + c.name + "/uevent", c.uevent);
    EXPECT_EQ(JRSystemInventory(root_.root()).networkType(), c.kind) << c.name;
    // With a wired link up as well, both kinds.
    interface("eth0", "up", false);
    // eth0 has no uevent file at all and must still count as wired. Added to a wireless link it
    // gives both kinds; added to a wired one it changes nothing, because kinds are reported and
    // not numbers of links.
    EXPECT_EQ(JRSystemInventory(root_.root()).networkType(), c.kind == JRSystemInventory::kWirelessOnly
                                                                 ? JRSystemInventory::kWiredAndWireless
                                                                 : JRSystemInventory::kWiredOnly)
        << c.name;
  }
}

// The portal's figure and the system-information report's come from one count: the firmware's
// records where they can be read, else the memory controllers' list.
TEST_F(DeviceInventoryTest, TheInventoryAndTheSystemReportCountTheSameMemoryModules) {
  // Writes one module as the kernel's memory-controller driver lists it. A size of 0 marks an
  // empty slot here too.
  const auto edacModule = [&](int index, const char* size) {
    put("/sys/devices/system/edac/mc/mc0/dimm" + std::to_string(index) + "/size", size);
  };
  // Four modules in the firmware's records; the memory controller lists only one of them.
  for (int i = 0; i < 4; ++i) memoryModule(i, 0x20);
  memoryModule(4, 0x00);
  edacModule(0, "8192\n");
  // The two sources are neither added nor mixed: the controller's single module would make it 5,
  // and the firmware's empty fifth slot is left out.
  EXPECT_EQ(JRSystemInventory(root_.root()).memoryBankCount(), 4);
  EXPECT_EQ(room::SystemInfoReader(root_.root()).memoryBankCount(), 4);
  // Records that cannot be read (for root only): the controller's list, for both.
  std::filesystem::remove_all(root_.root() + "/sys/firmware");
  edacModule(1, "8192\n");
  edacModule(2, "0\n");
  // Two of the three listed entries have a size, so the fallback gives 2.
  EXPECT_EQ(JRSystemInventory(root_.root()).memoryBankCount(), 2);
  EXPECT_EQ(room::SystemInfoReader(root_.root()).memoryBankCount(), 2);
}

// The maker's model, likewise: one text for the portal and the system-information report.
TEST_F(DeviceInventoryTest, TheInventoryAndTheSystemReportNameTheSameModel) {
  struct Case {
    const char* vendor;  // nullptr: no file
    const char* product;
    const char* model;
  };
  // The space stands only between two parts that are both present, and the files' line ends are
  // trimmed. The word Unknown appears only when neither file exists.
  for (const Case& c : {Case{"Intel Corporation\n", "NUC8i5BEH\n", "Intel Corporation NUC8i5BEH"},
                        Case{nullptr, "NUC8i5BEH\n", "NUC8i5BEH"}, Case{"LENOVO\n", nullptr, "LENOVO"},
                        Case{nullptr, nullptr, "Unknown"}}) {
    std::filesystem::remove_all(root_.root() + "/sys/class/dmi");
    if (c.vendor) put("/sys/class/dmi/id/sys_vendor", c.vendor);
    if (c.product) put("/sys/class/dmi/id/product_name", c.product);
    EXPECT_EQ(JRSystemInventory(root_.root()).hardwareModel(), c.model);
    EXPECT_EQ(room::SystemInfoReader(root_.root()).hardwareModel(), c.model);
  }
}

TEST_F(DeviceInventoryTest, TheGraphicsDeviceIsNamedFromThePciIdListWhereOneIsInstalled) {
  typicalMachine();
  // A second graphics device, of another display subclass than the first, so matching must go by
  // the class's leading 03. Its vendor id is in capitals, which the name without a list keeps.
  put("/sys/bus/pci/devices/0000:01:00.0/class", "0x030200\n");
  put("/sys/bus/pci/devices/0000:01:00.0/vendor", "0x10DE\n");
  put("/sys/bus/pci/devices/0000:01:00.0/device", "0x1eb8\n");
  EXPECT_EQ(JRSystemInventory(root_.root()).gpuModels(), "8086:3ea5, 10DE:1eb8") << "no list installed";
  // The list holds traps for a careless search: the wanted device id also stands under an earlier
  // vendor, a line with two tabs starts with the wanted vendor's id, and the classes at the end
  // look much like vendors. A device id must be looked up only within its own vendor's block.
  const std::string list =
      "# List of PCI ID's\n"
      "#\n"
      "0e11  Compaq Computer Corporation\n"
      "\t3ea5  Not the graphics device\n"
      "8086  Intel Corporation\n"
      "\t3e92  CoffeeLake-S GT2 [UHD Graphics 630]\n"
      "\t3ea5  CoffeeLake-U GT3e [Iris Plus Graphics 655]\n"
      "\t\t8086 2074  Iris Plus Graphics 655 of a NUC\n"
      "10de  NVIDIA Corporation\n"
      "\t1eb0  TU104GL [Quadro RTX 5000]\n"
      "C 03  Display controller\n"
      "\t00  VGA compatible controller\n";
  for (const char* place : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
    // Leaves the list in one place at a time, so each of the two paths is shown to work by itself.
    std::filesystem::remove_all(root_.root() + "/usr");
    put(place, list);
    // A device the list does not know keeps its ids.
    EXPECT_EQ(JRSystemInventory(root_.root()).gpuModels(),
              "Intel Corporation CoffeeLake-U GT3e [Iris Plus Graphics 655], 10DE:1eb8")
        << place;
  }
}

TEST_F(DeviceInventoryTest, AMachineThatTellsLittleGivesUnknownsAndTheKernelsFrequency) {
  put("/proc/cpuinfo",
      "processor\t: 0\nmodel name\t: AMD EPYC 7B12 64-Core Processor\n\nprocessor\t: 1\n"
      "model name\t: AMD EPYC 7B12 64-Core Processor\n");
  // The model name carries no frequency here, so the kernel's figure is used. It is in kHz:
  // 3300000 gives 3.3 GHz.
  put("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "3300000\n");
  const JRSystemInventory system(root_.root());
  EXPECT_EQ(system.cpuModel(), "AMD EPYC 7B12 64-Core Processor");
  EXPECT_FLOAT_EQ(system.cpuFrequencyGHz(), 3.3f);
  // Without core ids every processor counts.
  EXPECT_EQ(system.cpuCores(), 2);
  EXPECT_EQ(system.hardwareModel(), "Unknown");
  // Absent facts differ by field: an empty text here and for the system version, 0 for the
  // numbers, and the word Unknown for the model and the processor brand.
  EXPECT_EQ(system.gpuModels(), "");
  EXPECT_EQ(system.memoryGiB(), 0);
  EXPECT_EQ(system.memoryBankCount(), 0);
  EXPECT_EQ(system.osVersion(), "");
  EXPECT_EQ(system.diskCapacityGB(root_.root() + "/missing"), 0);
  // Even a root folder that does not exist must give an answer instead of an error.
  EXPECT_EQ(JRSystemInventory(root_.root() + "/nothing").cpuBrand(), "Unknown");
}

// The firmware's chassis type tells whether the televisions are the computer's only displays.
TEST_F(DeviceInventoryTest, OnlyAChassisWithoutADisplayOfItsOwnCountsAsHavingNone) {
  // Only a number known to mean a computer without its own screen gives true. In SMBIOS, 10 is a
  // notebook and 13 an all-in-one, so both give false. An empty, unreadable, out-of-range or
  // missing value gives false as well; 3000 guards against reading only its first digit, and 7
  // shows that the line end is optional.
  struct Case {
    const char* chassis;  // nullptr: no file
    bool none;
  } cases[] = {
      {"3\n", true},  {"35\n", true}, {"7", true},      {"23\n", true},    {"10\n", false},  {"13\n", false},
      {"1\n", false}, {"", false},    {"abc\n", false}, {"3000\n", false}, {nullptr, false},
  };
  for (const auto& c : cases) {
    // Without this the last case, which has no file, would read the one left by the case before
    // it. Removing a file that does not exist is no error, so the first pass is fine.
    std::filesystem::remove(root_.root() + "/sys/class/dmi/id/chassis_type");
    if (c.chassis) put("/sys/class/dmi/id/chassis_type", c.chassis);
    EXPECT_EQ(JRSystemInventory(root_.root()).hasNoBuiltInDisplay(), c.none) << (c.chassis ? c.chassis : "(none)");
  }
}

}  // namespace
}  // namespace room::test
