/*
 * Takes a snapshot of the room computer and turns it into a log line or a portal record. The
 * constructor does all the gathering, from the system inventory and the identity values, and
 * stores the results in plain members. The const methods then read those members alone, so the log
 * and the record made from one object agree unless a caller changes a public field in between.
 */
#include "room/operations/my_device_info.h"

#include <cstdio>
#include <sstream>

#include "engine/api/engine_records.h"
#include "platform/commonkit/logging.h"
#include "room/operations/system_inventory.h"

namespace {

std::string sixDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

}  // namespace

// No reference to system or identity is kept, so both need to live only for this call. Members set
// neither in this list nor in the body (deviceName, os, appType, extJson) keep their header
// defaults.
JRMyDeviceInfo::JRMyDeviceInfo(const JRSystemInventory& system, const JRInventoryIdentity& identity)
    : deviceID(identity.deviceID),
      osVersion(system.osVersion()),
      appVersion(identity.appVersion),
      device_model(system.hardwareModel()),
      gpu_info(system.gpuModels()),
      cpu_info(system.cpuModel()),
      cpu_cores(system.cpuCores()),
      cpu_frequency_GHz(system.cpuFrequencyGHz()),
      total_memory_GB(static_cast<float>(system.memoryGiB())),
      memory_bank(system.memoryBankCount()),
      appDisplayVersion(identity.appDisplayVersion),
      os_build_number(system.osBuildNumber()),
      computer_name(system.computerName()),
      serial_number(system.serialNumber()) {
  total_disk_GB = static_cast<float>(system.diskCapacityGB(identity.documentsFolder));
  // Used space is derived from the total stored just above, so that line must come first: 500 in
  // total with 120 free gives 380.
  used_disk_GB = static_cast<float>(total_disk_GB - system.diskFreeGB(identity.documentsFolder));
  for (const std::string& frame : identity.displayFrames) {
    // The separator goes in only once there is text, so no frames leave an empty string and two
    // give "{{0, 0}, {1920, 1080}}, {{1920, 0}, {1280, 720}}".
    if (!displays_info.empty()) displays_info += ", ";
    displays_info += frame;
  }
  LOG_INFO_LINE << "-[JRSystemInfoHelper getDisplaysFrame] " << displays_info;
  network_type = system.networkType();
}

std::string JRMyDeviceInfo::description() const {
  std::ostringstream s;
  s << "printJRDeviceInfo, deviceID = " << deviceID.value_or("") << "; deviceName = " << deviceName << "; os = " << os
    << "; osVersion = " << osVersion << "; appType = " << appType << "; appVersion = " << appVersion
    << "; extJson = " << extJson << "; device_model = " << device_model << "; gpu_info = " << gpu_info
    << "; cpu_info = " << cpu_info << "; cpu_cores = " << cpu_cores
    << "; cpu_frequency_GHz = " << sixDecimals(cpu_frequency_GHz)
    << "; total_memory_GB = " << sixDecimals(total_memory_GB) << "; memory_bank = " << memory_bank
    << "; total_disk_GB = " << sixDecimals(total_disk_GB) << "; used_disk_GB = " << sixDecimals(used_disk_GB)
    << "; network_type = " << network_type << "; displays_info = " << displays_info
    << "; appDisplayVersion = " << appDisplayVersion << "; os_build_number = " << os_build_number
    << "; computer_name = " << computer_name << "; serial_number = " << serial_number;
  return s.str();
}

void JRMyDeviceInfo::printJRDeviceInfo() const { LOG_INFO_LINE << description(); }

bool JRMyDeviceInfo::getJRDeviceInfo(MX_webservice::JRDeviceInfo_s* info) const {
  printJRDeviceInfo();
  if (!info) return false;
  // Sets flag and value together, so an empty string still counts as present. A deviceID of none
  // therefore reaches the record as a present, empty one.
  auto text = [](bool& has, Kit::CString& field, const std::string& value) {
    has = true;
    field = value;
  };
  text(info->has_deviceID, info->deviceID, deviceID.value_or(""));
  text(info->has_deviceName, info->deviceName, deviceName);
  text(info->has_os, info->os, os);
  text(info->has_osVersion, info->osVersion, osVersion);
  text(info->has_appVersion, info->appVersion, appVersion);
  text(info->has_extJson, info->extJson, extJson);
  // Numbers are marked present without a look at their value, so a 0 goes out as a reported 0.
  info->has_appType = true;
  info->appType = appType;
  text(info->has_device_model, info->device_model, device_model);
  text(info->has_gpu_info, info->gpu_info, gpu_info);
  text(info->has_cpu_info, info->cpu_info, cpu_info);
  info->has_cpu_cores = true;
  info->cpu_cores = cpu_cores;
  info->has_cpu_frequency_GHz = true;
  info->cpu_frequency_GHz = cpu_frequency_GHz;
  info->has_total_memory_GB = true;
  info->total_memory_GB = total_memory_GB;
  info->has_memory_bank = true;
  info->memory_bank = memory_bank;
  info->has_total_disk_GB = true;
  info->total_disk_GB = total_disk_GB;
  info->has_used_disk_GB = true;
  info->used_disk_GB = used_disk_GB;
  info->has_network_type = true;
  info->network_type = network_type;
  text(info->has_displays_info, info->displays_info, displays_info);
  text(info->has_serial_number, info->serial_number, serial_number);
  text(info->has_appDisplayVersion, info->appDisplayVersion, appDisplayVersion);
  text(info->has_os_build_number, info->os_build_number, os_build_number);
  text(info->has_computer_name, info->computer_name, computer_name);
  return true;
}
