// The room's device inventory in the whole room (the real hub on the simulated engine with the host's
// meeting window, on the manual clock): the graphics adapters the machine's PCI devices name, looked
// up in the machine's PCI id list, as the room hands them to the service when it signs in.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/sim/scenario.h"
#include "platform/system/path_resolver.h"
#include "room/module/whole_room_fixture.h"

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

}  // namespace
}  // namespace room::test
