#pragma once

// The seam between the assistant's television control and the machine: the USB CEC adapters
// plugged in, the library that speaks HDMI-CEC through them, and the waits the control makes while
// adapters come back after a reset. Production uses MakeLibCecPlatform() (USB through sysfs and
// usbfs, HDMI-CEC through libcec 6); tests use the fake in tests/support/fake_cec_platform.h.
//
// Every operation runs on the assistant's main thread and may block it (opening a port takes up to
// ten seconds); the control's requests are served one after the other.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CECAdapter {

// USB identity of the adapters the assistant drives.
inline constexpr uint16_t kAdapterVendor = 0x2548;
inline constexpr uint16_t kAdapterProducts[] = {0x1001, 0x1002};

// Logical addresses on the bus.
inline constexpr int kTelevision = 0;
inline constexpr int kBroadcast = 15;

// One adapter port opened through the library. Destroying it closes the port.
class ICecConnection {
 public:
  virtual ~ICecConnection() = default;
  // True when the device at `address` acknowledges a poll.
  virtual bool PollDevice(int address) = 0;
  // The library's numeric power status of the device at `address`.
  virtual int GetDevicePowerStatus(int address) = 0;
  // Wakes the devices of the configuration's wake list (the television).
  virtual bool PowerOnDevices() = 0;
  // Puts the configuration's power-off list (every device) in standby.
  virtual bool StandbyDevices() = 0;
};

class ICecPlatform {
 public:
  virtual ~ICecPlatform() = default;
  // The number of CEC adapters on USB.
  virtual uint8_t FindCECAdapterAsUSBDevice() = 0;
  // Resets every CEC adapter on USB; false when a step failed for one of them (true with none).
  virtual bool FindCECAdapterAndReset() = 0;
  // The port names of the adapters the library detects, in its order.
  virtual std::vector<std::string> DevicesComName() = 0;
  // Opens `port` (empty: the first adapter the library finds) and writes the bus report to the log.
  // Null, logged, when it cannot; *opened is the port actually opened.
  virtual std::unique_ptr<ICecConnection> Connect(const std::string& port, std::string* opened) = 0;
  // Blocks the calling thread for `duration` (the waits after a reset and between power passes).
  virtual void Wait(std::chrono::milliseconds duration) = 0;
};

// The machine's adapters through sysfs, usbfs and libcec 6, loaded once by name and never unloaded.
std::unique_ptr<ICecPlatform> MakeLibCecPlatform();

}  // namespace CECAdapter
