#pragma once

// The machine facts the room reports about itself, read from Linux's own sources: /proc for the
// processors and memory, /sys/class/dmi/id for the maker's model and serial number, /sys/class/net
// for the network hardware addresses, the firmware's memory-device records (else
// /sys/devices/system/edac) for the memory modules and os-release for the system's name. Every path
// is taken below a root folder: the machine root of the path resolver ("/" on a room, also on a
// trial room with a root of its own, whose /proc and /sys are still this machine's; os-release
// names the system the room runs on, so it is the machine's too), or a private folder in tests, so a
// test can lay out a machine of its own. The display manager's settings are the one exception: they
// decide how the room comes back after a restart, so they are read below the settings root (the
// room's --root, as every other system file of the room; the machine root when none).
//
//   room::SystemInfoReader reader;            // this machine
//   std::string model = reader.hardwareModel();
//   room::SystemInfoReader trial("/", "/srv/trial-room");   // this machine, the trial room's settings
//
// A source that cannot be read gives its default and nothing else happens: "Unknown" for the model
// and the processor, an empty text for the serial number, the address and the system's name, 0 for
// the counts. Some sources are for root only on many machines (the DMI serial number, the EDAC
// memory modules); the room then reports them empty.

#include <cstdint>
#include <string>

namespace room {

class SystemInfoReader {
 public:
  // An empty settings root reads the display manager's settings below `root` too.
  explicit SystemInfoReader(std::string root = "/", std::string settingsRoot = "");

  // The hardware address of the first network interface, by name, that is not the loopback and has
  // an address other than all zeros ("52:54:00:12:34:56"); "" when none.
  std::string macAddress() const;
  // The maker and its product name ("LENOVO ThinkCentre M90q", the product alone when the maker is
  // not given); "Unknown" when neither is. The inventory and the system-information report give this
  // one text.
  std::string hardwareModel() const;
  // The serial number of the machine; "" when absent or unreadable.
  std::string serialNumber() const;
  // The processor's brand text ("Intel(R) Core(TM) i5-10500T CPU @ 2.30GHz"); "Unknown" when absent.
  std::string cpuOverview() const;
  // The number of logical processors the kernel lists; 0 when unreadable.
  uint32_t processorCount() const;
  // The physical memory in bytes; 0 when unreadable.
  uint64_t physicalMemoryBytes() const;
  // The number of installed memory modules: the firmware's memory-device records
  // (/sys/firmware/dmi/entries/17-*) whose size is not 0, else, where those are unreadable (they are
  // for root only on most machines), the modules the memory controllers list (EDAC, on machines
  // with error-correcting memory); 0 when neither lists any. The inventory and the
  // system-information report both take this one count.
  int32_t memoryBankCount() const;
  // The system's name and kernel ("Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64"); the
  // name alone or the kernel alone when only one is known; "" when neither is.
  std::string operatingSystemVersion() const;

  // Seconds since the machine started, as the process clock counts them (sleep included).
  double uptimeSeconds() const;
  // The user the display manager signs in by itself after a start: LightDM's "autologin-user" (the
  // room's own drop-in first, then lightdm.conf), else GDM's "AutomaticLogin" when
  // "AutomaticLoginEnable" is true; "" when none is set. Read below the settings root.
  std::string autoLoginUser() const;

  const std::string& root() const { return root_; }
  const std::string& settingsRoot() const { return settingsRoot_; }
  // What the facts are read with, for readers of further facts (the device inventory): the place
  // of an absolute path below the root folder, and the first line of such a file without the
  // surrounding blanks ("" when it cannot be read or the line is longer than a kernel file's).
  std::string path(const std::string& absolute) const;
  std::string readLine(const std::string& absolute) const;

 private:
  std::string root_;
  std::string settingsRoot_;
};

}  // namespace room
