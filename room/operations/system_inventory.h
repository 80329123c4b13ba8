#pragma once

#include <cstdint>
#include <string>

#include "room/daemonlink/system_info_reader.h"

// The computer's facts that the room's inventory reports, read from Linux's own files: the kernel's
// /proc and /sys, /etc/os-release and the file system of a folder. It reads through the room's one
// machine-fact reader (room::SystemInfoReader, which the system-information report uses too): the
// facts both report come from it, and the inventory's own ones are read with its file access below
// the same root folder, which is "/" on the computer and a prepared temporary folder in tests. Each
// query answers at once and keeps nothing; a fact that cannot be read answers "Unknown", an empty
// text or 0.
class JRSystemInventory {
 public:
  // The portal's network kinds.
  static constexpr int32_t kNoNetwork = 0;
  static constexpr int32_t kWiredOnly = 1;
  static constexpr int32_t kWirelessOnly = 2;
  static constexpr int32_t kWiredAndWireless = 3;

  explicit JRSystemInventory(std::string root = "/");

  // The machine's vendor and product from the firmware tables (the machine-fact reader's text, the
  // one the system-information report gives too); "Unknown" when absent.
  std::string hardwareModel() const;
  // The processor's brand text ("Unknown" when absent), the part of it before an at sign, its
  // frequency in GHz (the part after the last at sign, else the highest frequency the kernel
  // gives; 0 when neither is known) and its physical core count.
  std::string cpuBrand() const;
  std::string cpuModel() const;
  float cpuFrequencyGHz() const;
  int32_t cpuCores() const;
  // The display controllers on the PCI bus, separated by ", ": each by its vendor's and device's
  // names from the PCI id list (pci.ids of the system's hardware data, where installed), else by
  // its "vendor:device" ids.
  std::string gpuModels() const;
  // Whole GiB of memory, and the number of memory modules (the machine-fact reader's count, the one
  // the system-information report gives too).
  int32_t memoryGiB() const;
  int32_t memoryBankCount() const;
  // Total and free size, in GB of 10^9 bytes, of the file system holding `folder`; 0 when its
  // attributes cannot be read (the system error logged as an error line).
  double diskCapacityGB(const std::string& folder) const;
  double diskFreeGB(const std::string& folder) const;
  // Whether an interface whose link is up is wired or wireless, as the portal's network kind. Wi-Fi,
  // Bluetooth and mobile-broadband links are wireless (the kernel names their device type in the
  // interface's uevent); the loopback does not count.
  int32_t networkType() const;
  // The system's version and build from os-release (the build falls back to the kernel release).
  std::string osVersion() const;
  std::string osBuildNumber() const;
  std::string computerName() const;
  // The firmware's serial number; empty where only the administrator may read it.
  std::string serialNumber() const;
  // The firmware names a chassis that has no display of its own (desktop, tower, small form factor,
  // mini or stick computer, server); NO for laptops, all-in-ones and when it names none.
  bool hasNoBuiltInDisplay() const;

 private:
  std::string osReleaseValue(const std::string& key) const;
  // "Vendor Device" from the PCI id list for the two hexadecimal ids; "" when no list names them.
  std::string pciName(const std::string& vendor, const std::string& device) const;

  room::SystemInfoReader reader_;
};
