#pragma once

#include <cstdint>
#include <string>

// The computer's facts that the room's inventory reports, read from Linux's own files: the kernel's
// /proc and /sys, /etc/os-release and the file system of a folder. Every path is taken below a root
// folder, which is "/" on the computer and a prepared temporary folder in tests. Each query answers
// at once and keeps nothing; a fact that cannot be read answers "Unknown", an empty text or 0.
class JRSystemInventory {
 public:
  // The portal's network kinds.
  static constexpr int32_t kNoNetwork = 0;
  static constexpr int32_t kWiredOnly = 1;
  static constexpr int32_t kWirelessOnly = 2;
  static constexpr int32_t kWiredAndWireless = 3;

  explicit JRSystemInventory(std::string root = "/");

  // The machine's vendor and product from the firmware tables; "Unknown" when absent.
  std::string hardwareModel() const;
  // The processor's brand text ("Unknown" when absent), the part of it before an at sign, its
  // frequency in GHz (the part after the last at sign, else the highest frequency the kernel
  // gives; 0 when neither is known) and its physical core count.
  std::string cpuBrand() const;
  std::string cpuModel() const;
  float cpuFrequencyGHz() const;
  int32_t cpuCores() const;
  // The display controllers on the PCI bus as "vendor:device" ids, separated by ", ".
  std::string gpuModels() const;
  // Whole GiB of memory, and the number of memory modules the firmware lists (0 when unreadable).
  int32_t memoryGiB() const;
  int32_t memoryBankCount() const;
  // Total and free size, in GB of 10^9 bytes, of the file system holding `folder`; 0 when unknown.
  double diskCapacityGB(const std::string& folder) const;
  double diskFreeGB(const std::string& folder) const;
  // Whether an interface whose link is up is wired or wireless, as the portal's network kind.
  int32_t networkType() const;
  // The system's version and build from os-release (the build falls back to the kernel release).
  std::string osVersion() const;
  std::string osBuildNumber() const;
  std::string computerName() const;
  // The firmware's serial number; empty where only the administrator may read it.
  std::string serialNumber() const;

 private:
  std::string path(const std::string& absolute) const;
  std::string readLine(const std::string& absolute) const;
  std::string osReleaseValue(const std::string& key) const;

  std::string root_;
};
