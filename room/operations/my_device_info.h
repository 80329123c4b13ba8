#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/engine_records_fwd.h"

class JRSystemInventory;

// What the inventory takes from the room rather than from the computer.
struct JRInventoryIdentity {
  std::optional<std::string> deviceID;  // the engine's id of the room; none when it has none
  std::string appVersion;
  std::string appDisplayVersion;
  std::string documentsFolder;          // the disk reported is the one holding it
  std::vector<std::string> displayFrames;  // each screen's frame, "{{x, y}, {w, h}}", in order
};

// The room computer's inventory for the web portal: model, processor, graphics, memory, disk,
// displays, network, serial number, system and room software version. Every item is gathered when
// the object is made; a fresh one is made for each use.
class JRMyDeviceInfo {
 public:
  // The portal's names for a room computer of this kind.
  static constexpr const char* kDeviceName = "Mac Room";
  static constexpr const char* kOS = "Mac";

  JRMyDeviceInfo(const JRSystemInventory& system, const JRInventoryIdentity& identity);

  // Logs the whole inventory; then fills every field the room reports and marks it present. False
  // (after the log) without a record.
  bool getJRDeviceInfo(MX_webservice::JRDeviceInfo_s* info) const;
  // "printJRDeviceInfo, deviceID = ...; deviceName = ...; ..." in the order of the fields.
  std::string description() const;
  void printJRDeviceInfo() const;

  std::optional<std::string> deviceID;
  std::string deviceName = kDeviceName;
  std::string os = kOS;
  std::string osVersion;
  int32_t appType = 0;
  std::string appVersion;
  std::string extJson;
  std::string device_model;
  std::string gpu_info;
  std::string cpu_info;
  int32_t cpu_cores = 0;
  float cpu_frequency_GHz = 0;
  float total_memory_GB = 0;
  int32_t memory_bank = 0;
  float total_disk_GB = 0;
  float used_disk_GB = 0;
  int32_t network_type = 0;
  std::string displays_info;
  std::string appDisplayVersion;
  std::string os_build_number;
  std::string computer_name;
  std::string serial_number;
};
