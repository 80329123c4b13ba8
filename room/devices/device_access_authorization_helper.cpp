/*
 * Finds out from device node permissions whether the microphone and camera may be used, and tells
 * the host. A check runs in a fixed order: old statuses are cleared, both media types are looked
 * up, then warnings go out and finally the health reports, both read from the same status map. The
 * two status getters answer from that map without looking at the nodes again, so a permission
 * changed later shows up at the next check.
 */
#include "room/devices/device_access_authorization_helper.h"

#include <dirent.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/commonkit/logging.h"
#include "room/devices/peripherals_host.h"

// The statement is left open so that callers can append more text with <<.
#define ACCESS_LOG(op) LOG_INFO_LINE << "[JRDeviceAccessAuthorizationHelper " << op << "] "

namespace {

// The capture nodes of a media type under a folder: sound capture devices are "pcmC<card>D<n>c" in
// the folder's "snd", video devices "video<n>" in the folder itself.
std::vector<std::string> captureNodes(const std::string& folder, const std::string& mediaType) {
  const bool audio = mediaType == JRDeviceAccessAuthorizationHelper::kMediaTypeAudio;
  const std::string dir = audio ? folder + "/snd" : folder;
  std::vector<std::string> nodes;
  std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(dir.c_str()), ::closedir);
  // A folder that cannot be opened counts as having no nodes. The unique_ptr closes the folder on
  // the other path and skips its deleter for null.
  if (!handle) return nodes;
  while (const dirent* entry = ::readdir(handle.get())) {
    const std::string name = entry->d_name;
    // "pcmC0D0c" matches, while the playback node "pcmC0D0p" fails on its last letter. "video10"
    // matches; "video" is too short and "video1a" has a letter after the digits.
    const bool match = audio ? name.rfind("pcmC", 0) == 0 && name.size() > 4 && name.back() == 'c'
                             : name.rfind("video", 0) == 0 && name.size() > 5 &&
                                   name.find_first_not_of("0123456789", 5) == std::string::npos;
    if (match) nodes.push_back(dir + "/" + name);
  }
  return nodes;
}

}  // namespace

JRDeviceAccessAuthorizationHelper::JRDeviceAccessAuthorizationHelper(HostGetter host, std::string deviceFolder)
    : host_(std::move(host)), deviceFolder_(std::move(deviceFolder)) {}

void JRDeviceAccessAuthorizationHelper::onDovaBoxLoginFinshed() {
  ACCESS_LOG("onDovaBoxLoginFinshed");
  checkAuthorization();
}

void JRDeviceAccessAuthorizationHelper::checkAuthorization() {
  // Without this, a type whose nodes have disappeared would keep its status from the previous
  // check.
  accessAuthorization_.clear();
  for (const char* mediaType : {kMediaTypeAudio, kMediaTypeVideo}) {
    if (const auto status = authorizationStatus(mediaType)) requestAuthorizationResult(*status, mediaType);
  }
  showWarning();
  reportDeviceAuthorization();
}

std::optional<int32_t> JRDeviceAccessAuthorizationHelper::authorizationStatus(const std::string& mediaType) const {
  ACCESS_LOG("authorizationStatus:") << "mediaType = " << mediaType;
  const auto nodes = captureNodes(deviceFolder_, mediaType);
  if (nodes.empty()) return std::nullopt;
  for (const auto& node : nodes) {
    // One usable node is enough, so a refusal means that every node failed. access() tests the
    // permissions of the process's real user ID and does not open the device.
    if (::access(node.c_str(), R_OK | W_OK) == 0) return kGranted;
  }
  return kRefused;
}

void JRDeviceAccessAuthorizationHelper::requestAuthorizationResult(int32_t status, const std::string& mediaType) {
  if (mediaType.empty()) return;
  accessAuthorization_[mediaType] = status;
  ACCESS_LOG("requestAuthorizationResult:mediaType:")
      << mediaType << " comStatus(" << status << ") count=(" << accessAuthorization_.size() << ")";
}

int32_t JRDeviceAccessAuthorizationHelper::audioAuthorizeStatus() const {
  const auto it = accessAuthorization_.find(kMediaTypeAudio);
  const int32_t status = it == accessAuthorization_.end() ? kGranted : it->second;
  ACCESS_LOG("audioAuthorizeStatus") << "authAudioStatus = " << status;
  return status;
}

bool JRDeviceAccessAuthorizationHelper::videoAuthorizeStatus() const {
  const auto it = accessAuthorization_.find(kMediaTypeVideo);
  // Any stored status other than granted gives false, a 2 included; a camera without a status
  // counts as usable.
  if (it == accessAuthorization_.end() || it->second == kGranted) return true;
  ACCESS_LOG("videoAuthorizeStatus") << "authVideoStatus = " << it->second;
  return false;
}

void JRDeviceAccessAuthorizationHelper::showWarning() {
  room::JRPeripheralsHost* host = host_ ? host_() : nullptr;
  // The map is ordered by key and "soun" sorts before "vide", so the microphone's warning comes
  // first when both are refused.
  for (const auto& [mediaType, status] : accessAuthorization_) {
    if (status == kGranted || !host) continue;
    host->reportWarningUnauthorized(mediaType == kMediaTypeVideo ? kWarningCamera : kWarningMicrophone);
  }
}

void JRDeviceAccessAuthorizationHelper::reportDeviceAuthorization() {
  room::JRPeripheralsHost* host = host_ ? host_() : nullptr;
  if (!host) return;
  // Granted types are reported too, as false. With {soun: 1, vide: 0}, showWarning raises 0 alone,
  // and this loop reports the microphone as true and the camera as false.
  for (const auto& [mediaType, status] : accessAuthorization_) {
    if (mediaType == kMediaTypeVideo) {
      host->reportCameraAuthorization(status != kGranted);
    } else {
      host->reportMicrophoneAuthorization(status != kGranted);
    }
  }
}

void JRDeviceAccessAuthorizationHelper::cleanup() {
  ACCESS_LOG("cleanup");
  // From here until the next check both getters answer as if access were granted.
  accessAuthorization_.clear();
}
