#pragma once

// Whether the room may use its microphone and camera, found out once after every sign-in.
//
// On this system the answer comes from the capture device nodes: the room may use the microphone
// when it can open one of the sound capture nodes (/dev/snd/pcmC*D*c) for reading and writing, and
// the camera when it can open one of the video nodes (/dev/video*). A type without any node gets
// no status (no warning, no health item), and a status is always decided: nobody is ever asked, so
// "not decided yet" (2) does not occur here, although a stored 2 would warn as a refusal does.
//
// A refused type raises the room's warning (microphone 0, camera 2) and every checked type goes to
// the health report (YES when refused). The device reports send the microphone's status to the
// controllers, and the room data provider reports the room's own video as off when the camera is
// refused.
//
//   JRDeviceAccessAuthorizationHelper access([&] { return &peripheralsHost; });
//   access.onDovaBoxLoginFinshed();
//   access.audioAuthorizeStatus();     // 0 granted, 1 refused
//
// Everything runs on the main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace room {
class JRPeripheralsHost;
}

class JRDeviceAccessAuthorizationHelper {
 public:
  // Media types, as the dictionary keys them.
  static constexpr const char* kMediaTypeAudio = "soun";
  static constexpr const char* kMediaTypeVideo = "vide";
  // Room access statuses.
  static constexpr int32_t kGranted = 0;
  static constexpr int32_t kRefused = 1;
  static constexpr int32_t kNotDetermined = 2;
  // Room warning types.
  static constexpr int32_t kWarningMicrophone = 0;
  static constexpr int32_t kWarningCamera = 2;

  using HostGetter = std::function<room::JRPeripheralsHost*()>;

  // The host may be missing at the time of a check (nothing is told then); deviceFolder is where
  // the device nodes are (/dev; tests pass their own folder).
  explicit JRDeviceAccessAuthorizationHelper(HostGetter host, std::string deviceFolder = "/dev");

  void onDovaBoxLoginFinshed();
  void checkAuthorization();
  // 0 while nothing was checked or the microphone has no status, else the microphone's status.
  int32_t audioAuthorizeStatus() const;
  // NO only when the camera's status is a refusal.
  bool videoAuthorizeStatus() const;
  // The status of a media type from its device nodes; nothing when it has no node.
  std::optional<int32_t> authorizationStatus(const std::string& mediaType) const;
  void requestAuthorizationResult(int32_t status, const std::string& mediaType);
  void showWarning();
  void reportDeviceAuthorization();
  void cleanup();

  const std::map<std::string, int32_t>& accessAuthorization() const { return accessAuthorization_; }

 private:
  HostGetter host_;
  std::string deviceFolder_;
  std::map<std::string, int32_t> accessAuthorization_;
};
