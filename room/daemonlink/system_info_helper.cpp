/*
 * Gathers facts about the machine, the engine's devices, the displays and a few settings, and
 * sends them as tags of usage events. After sign-in, several steps fill one shared tag map,
 * drawing on the host and the system reader, and a single event carries the result. Reports on
 * paired controllers and panels take two calls in order: the verify call stores a device id, and
 * the later call with the device's details uses up that id and sends the event. Lists of ids
 * already handled keep a device that verifies again from being reported twice.
 */
#include "room/daemonlink/system_info_helper.h"

#include <algorithm>
#include <cstdio>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "room/usage/usage_tracking_api.h"

namespace {

// Only the first three displays have tags of their own; a fourth is not reported.
constexpr size_t kReportedDisplays = 3;

// The format must hold exactly one %lld, since the value is passed as a long long. Output beyond
// 63 characters is cut off; the longest format used here, the memory bank one, needs at most 42.
std::string printf1(const char* format, long long value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// A size in the windowing system's standard description: "{1920, 1080}".
std::string sizeText(double width, double height) {
  // %g drops trailing zeros, so 1920.0 prints as 1920 and 1366.5 stays as it is; it keeps six
  // significant digits.
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "{%g, %g}", width, height);
  return buffer;
}

bool contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// The host is held by reference, so it must outlive this object.
JRSystemInfoHelper::JRSystemInfoHelper(JRSystemInfoHost& host, room::SystemInfoReader reader)
    : host_(host), reader_(std::move(reader)) {
  LOG_INFO_LINE << "[JRSystemInfoHelper init]";
}

// An id still waiting for its details is dropped, so details that arrive afterwards send nothing
// until the device verifies again.
void JRSystemInfoHelper::cleanup() {
  LOG_INFO_LINE << "[JRSystemInfoHelper cleanup]";
  lastVerifiedJRCDeviceID_.reset();
  lastVerifiedJRPDeviceID_.reset();
}

// Despite their names, the send steps only add tags to the map; the one event leaves at the end.
// Nothing here remembers an earlier call, so each call sends a new event. With usage tracking off
// the facts are still collected and then discarded.
void JRSystemInfoHelper::onDovaBoxLoginFinshedAfterDealy() {
  LOG_INFO_LINE << "[JRSystemInfoHelper onDovaBoxLoginFinshedAfterDealy]";
  room::DovaLogTagMap tags;
  sendRoomsInfo(tags);
  sendPCInfo(tags);
  sendDeviceInfo(tags);
  sendDisplayInfo(tags);
  sendIsAutoLoginEnabled(tags);
  sendJRAssistantHelpInfo(tags);
  if (room::IUsageTrackingAPI* api = host_.usageTrackingAPI()) {
    api->sendEvent(room::JRLogLoc_JRInfo, room::JRLogEvent_JRInfo, room::JRLogSub_Empty79, tags, room::JRLogSource_None);
  }
}

void JRSystemInfoHelper::notifyOnRemoteControllerVerifyWithDeviceID(const std::string& deviceId, int32_t type) {
  LOG_INFO_LINE << "[JRSystemInfoHelper notifyOnRemoteControllerVerifyWithDeviceID], deviceID = "
                << platform::printableText(deviceId) << ", type = " << type;
  // One id is kept per type: a second verify before the details arrive replaces the first, while
  // the other type's id is untouched.
  if (type == 1) lastVerifiedJRCDeviceID_ = deviceId;
  if (type == 2) lastVerifiedJRPDeviceID_ = deviceId;
}

void JRSystemInfoHelper::sendRemoteControllerWithType(int32_t type, const std::optional<std::string>& ipAddress,
                                                      const std::string& model, const std::string& osInfo) {
  LOG_INFO_LINE << "[JRSystemInfoHelper sendRemoteControllerWithType], type = " << type
                << ", ip = " << platform::printableText(ipAddress.value_or("")) << ", model = "
                << platform::printableText(model) << ", os = " << platform::printableText(osInfo);
  if (type != 1 && type != 2) return;
  const bool controller = type == 1;
  // Both are references, so the push_back and reset below change the members themselves.
  std::optional<std::string>& lastVerified = controller ? lastVerifiedJRCDeviceID_ : lastVerifiedJRPDeviceID_;
  std::vector<std::string>& sent = controller ? sendedJRCInfoDeviceList_ : sendedJRPInfoDeviceList_;
  // Without a verified device id nothing can record the device as reported; sending nothing keeps
  // each device's information to once per run.
  if (!lastVerified) {
    LOG_INFO_LINE << "[JRSystemInfoHelper sendRemoteControllerWithType], no verified device id, nothing sent";
    return;
  }
  // Example: device A verifies as type 1 and its details send an event; when A verifies again, its
  // next details stop here.
  if (contains(sent, *lastVerified)) return;
  // The id is copied into the list before the reset destroys it. After the reset, further details
  // of this type need a new verify.
  sent.push_back(*lastVerified);
  lastVerified.reset();
  room::DovaLogTagMap tags;
  tags[MX_webservice::DovaLogTag_ip_address] = ipAddress.value_or("");
  tags[controller ? MX_webservice::DovaLogTag_JRC_model : MX_webservice::DovaLogTag_JRP_model] = model;
  tags[controller ? MX_webservice::DovaLogTag_JRC_OS_info : MX_webservice::DovaLogTag_JRP_OS_info] = osInfo;
  if (room::IUsageTrackingAPI* api = host_.usageTrackingAPI()) {
    api->sendEvent(room::JRLogLoc_JRInfo, controller ? room::JRLogEvent_JRCInfo : room::JRLogEvent_JRPInfo, room::JRLogSub_Empty79, tags,
                   room::JRLogSource_None);
  }
}

void JRSystemInfoHelper::sendRoomsInfo(room::DovaLogTagMap& tags) {
  tags[MX_webservice::DovaLogTag_mac_address] = getMacAddress();
}

void JRSystemInfoHelper::sendPCInfo(room::DovaLogTagMap& tags) {
  tags[MX_webservice::DovaLogTag_PC_model] = getJRHardwareModal();
  tags[MX_webservice::DovaLogTag_PC_OS_info] = getOSInfo();
  tags[MX_webservice::DovaLogTag_PC_Hardware_info] = getHardwareInfo();
}

void JRSystemInfoHelper::sendDeviceInfo(room::DovaLogTagMap& tags) {
  tags[MX_webservice::DovaLogTag_camera_info] = getCameraDeviceInfo();
  tags[MX_webservice::DovaLogTag_speaker_info] = getSpeakerDeviceInfo();
  tags[MX_webservice::DovaLogTag_microphone_info] = getMicrophoneDeviceInfo();
}

void JRSystemInfoHelper::sendDisplayInfo(room::DovaLogTagMap& tags) {
  // Both tables are indexed by display position and must stay in step. Raising kReportedDisplays
  // without adding entries would leave value-initialised tags at the end.
  static constexpr MX_webservice::DovaLogTagName kText[kReportedDisplays] = {
      MX_webservice::DovaLogTag_Display_1_Info, MX_webservice::DovaLogTag_Display_2_Info,
      MX_webservice::DovaLogTag_Display_3_Info};
  static constexpr MX_webservice::DovaLogTagName kTouch[kReportedDisplays] = {
      MX_webservice::DovaLogTag_Display_1_touch, MX_webservice::DovaLogTag_Display_2_touch,
      MX_webservice::DovaLogTag_Display_3_touch};
  const std::vector<std::string> displays = getDisplayInfo();
  // With one display, the tags of displays 2 and 3 are absent from the map rather than empty. The
  // touch value is a constant, not a reading.
  for (size_t i = 0; i < displays.size() && i < kReportedDisplays; ++i) {
    tags[kText[i]] = displays[i];
    tags[kTouch[i]] = "false";
  }
}

void JRSystemInfoHelper::sendIsAutoLoginEnabled(room::DovaLogTagMap& tags) {
  tags[MX_webservice::DovaLogTag_auto_os_restart] = host_.isSystemAutoRestartEnabled() ? "ON" : "OFF";
  tags[MX_webservice::DovaLogTag_auto_login] = host_.isOSAutoLoginEnabled() ? "ON" : "OFF";
}

void JRSystemInfoHelper::sendJRAssistantHelpInfo(room::DovaLogTagMap& tags) {
  tags[MX_webservice::DovaLogTag_Is_Daemon_Connected] = host_.isConnecionVerified() ? "true" : "false";
}

std::string JRSystemInfoHelper::deviceListText(JRMediaDeviceKind kind, const char* label) {
  std::vector<MediaDevice> devices;
  // A missing conference API gives the same empty text as an engine that lists no devices.
  if (!host_.mediaDevices(kind, devices)) return "";
  std::string text;
  for (size_t i = 0; i < devices.size(); ++i) {
    const MediaDevice& d = devices[i];
    // Entries count from 0 and follow each other without a separator:
    // "Speaker_0:[id=...;name=...;alias-name=...;selected=1]Speaker_1:[...".
    text += label + printf1("_%lld:[", static_cast<long long>(i));
    text += "id=" + std::string(d.deviceId) + ";";
    text += "name=" + std::string(d.deviceName) + ";";
    text += "alias-name=" + std::string(d.deviceAliasName) + ";";
    text += printf1("selected=%lld]", d.isSelected);
  }
  return text;
}

std::string JRSystemInfoHelper::getSpeakerDeviceInfo() { return deviceListText(JRMediaDeviceKind::kSpeaker, "Speaker"); }

std::string JRSystemInfoHelper::getMicrophoneDeviceInfo() {
  return deviceListText(JRMediaDeviceKind::kMicrophone, "Microphone");
}

std::string JRSystemInfoHelper::getCameraDeviceInfo() { return deviceListText(JRMediaDeviceKind::kCamera, "Camera"); }

std::string JRSystemInfoHelper::getMacAddress() {
  const std::string address = reader_.macAddress();
  LOG_INFO_LINE << "[JRSystemInfoHelper getMacAddress] mac address" << (address.empty() ? " not found" : " = " + address);
  return address;
}

std::string JRSystemInfoHelper::getOSInfo() {
  // The version may itself contain a comma, as in "Debian GNU/Linux 12 (bookworm), kernel ...", so
  // this text can't be split reliably at commas.
  return "version=" + reader_.operatingSystemVersion() + ", user name=" + host_.loginUserName() +
         ", isAdmin=" + (host_.isCurrentAdminUser() ? "1" : "0");
}

std::string JRSystemInfoHelper::getHardwareInfo() {
  // The shift turns bytes into whole units of 1024 * 1024, rounding down: a MemTotal of 16318412
  // kB gives "physicalMemory=15935MB, ".
  std::string text = printf1("physicalMemory=%lldMB, ", static_cast<long long>(reader_.physicalMemoryBytes() >> 20));
  text += printf1("physicalMemoryBanks=%lld, ", reader_.memoryBankCount());
  text += "CPUModel=" + reader_.cpuOverview() + ", ";
  text += printf1("processorCount=%lld, ", reader_.processorCount());
  text += "version:" + reader_.operatingSystemVersion() + ", ";
  const std::string serial = reader_.serialNumber();
  // Only the serial number is left out when unknown; an unreadable memory size still appears as 0
  // and an unknown processor as "Unknown". The text ends with ", " either way.
  if (!serial.empty()) text += "serialNumber=" + serial + ", ";
  return text;
}

// Describes all the screens; the limit of three is applied in sendDisplayInfo. The number after
// "Display" is the position in the host's order, from 0, and is separate from NSScreenNumber.
std::vector<std::string> JRSystemInfoHelper::getDisplayInfo() {
  std::vector<std::string> texts;
  const std::vector<JRScreenDescription> screens = host_.screens();
  for (size_t i = 0; i < screens.size(); ++i) {
    const JRScreenDescription& s = screens[i];
    // The display's size and number are what the windowing system here describes; its resolution,
    // depth and colour space are not known, so they are left out as absent values are.
    texts.push_back(printf1("Display%lld:", static_cast<long long>(i)) + "{NSDeviceSize:" + sizeText(s.width, s.height) +
                    ",  NSDeviceIsScreen:YES NSScreenNumber:" + std::to_string(s.screenNumber) + "}");
  }
  return texts;
}
