#pragma once

// The room describes itself and its paired controllers in usage events, so that the usage log shows
// on what hardware and software every room and controller runs:
// - "JR Info" (event 32) once after every sign-in: network address, model, system, hardware, the
//   engine's cameras, speakers and microphones, the first three displays, the automatic restart and
//   sign-in settings and whether the daemon link is verified;
// - "JRC Info" (33) once per touch controller and "JRP Info" (34) once per scheduling panel, by
//   device id, for the life of the room module.
//
//   systemInfoHelper_ = std::make_unique<JRSystemInfoHelper>(host);   // the hub at start-up
//   systemInfoHelper_->onDovaBoxLoginFinshedAfterDealy();             // 3 s after sign-in
//
// The machine facts come from SystemInfoReader (Linux's /proc, /sys and os-release). Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "room/daemonlink/system_info_host.h"
#include "room/daemonlink/system_info_reader.h"
#include "room/usage/usage_log_types.h"

class JRSystemInfoHelper {
 public:
  explicit JRSystemInfoHelper(JRSystemInfoHost& host, room::SystemInfoReader reader = room::SystemInfoReader());

  // Forgets the last verified device ids; the lists of devices already reported stay.
  void cleanup();
  // Sends the room information event.
  void onDovaBoxLoginFinshedAfterDealy();
  // A verify request of a controller (type 1) or a scheduling panel (type 2); other types are ignored.
  void notifyOnRemoteControllerVerifyWithDeviceID(const std::string& deviceId, int32_t type);
  // An init-connection request with the peer's device information: sends its event once per device.
  void sendRemoteControllerWithType(int32_t type, const std::optional<std::string>& ipAddress,
                                    const std::string& model, const std::string& osInfo);

  // Each adds its tags of the room information event to the map.
  void sendRoomsInfo(room::DovaLogTagMap& tags);
  void sendPCInfo(room::DovaLogTagMap& tags);
  void sendDeviceInfo(room::DovaLogTagMap& tags);
  void sendDisplayInfo(room::DovaLogTagMap& tags);
  void sendIsAutoLoginEnabled(room::DovaLogTagMap& tags);
  void sendJRAssistantHelpInfo(room::DovaLogTagMap& tags);

  std::string getSpeakerDeviceInfo();
  std::string getMicrophoneDeviceInfo();
  std::string getCameraDeviceInfo();
  std::string getMacAddress();
  std::string getOSInfo();
  std::string getHardwareInfo();
  std::vector<std::string> getDisplayInfo();

  // The machine queries, as the device inventory and the room phone use them.
  std::string getJRHardwareModal() const { return reader_.hardwareModel(); }
  std::string getCPUOverview() const { return reader_.cpuOverview(); }
  std::string getSerialNumber() const { return reader_.serialNumber(); }
  int32_t getMemoryBankCount() const { return reader_.memoryBankCount(); }

  const std::vector<std::string>& sendedJRCInfoDeviceList() const { return sendedJRCInfoDeviceList_; }
  const std::vector<std::string>& sendedJRPInfoDeviceList() const { return sendedJRPInfoDeviceList_; }

 private:
  std::string deviceListText(JRMediaDeviceKind kind, const char* label);

  JRSystemInfoHost& host_;
  room::SystemInfoReader reader_;
  std::vector<std::string> sendedJRCInfoDeviceList_;
  std::vector<std::string> sendedJRPInfoDeviceList_;
  std::optional<std::string> lastVerifiedJRCDeviceID_;
  std::optional<std::string> lastVerifiedJRPDeviceID_;
};
