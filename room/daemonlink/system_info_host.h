#pragma once

// What the system-information object (JRSystemInfoHelper) needs of the rest of the room module. The
// room control hub implements it; tests give a fake. Every call arrives on the main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/engine_records.h"

namespace room {
class IUsageTrackingAPI;
}

// One attached display as the room's screens know it, in system order.
struct JRScreenDescription {
  double width = 0;
  double height = 0;
  int32_t screenNumber = 0;
  // Its mode: pictures a second, and its size in device pixels.
  double refreshRate = 0;
  double pixelWidth = 0;
  double pixelHeight = 0;
};

enum class JRMediaDeviceKind { kCamera, kSpeaker, kMicrophone };

class JRSystemInfoHost {
 public:
  virtual ~JRSystemInfoHost() = default;

  // The usage-event sender; null while usage tracking is off.
  virtual room::IUsageTrackingAPI* usageTrackingAPI() = 0;
  // The web portal's automatic system restart option.
  virtual bool isSystemAutoRestartEnabled() = 0;
  // Nightly maintenance: whether the computer signs in by itself after a restart.
  virtual bool isOSAutoLoginEnabled() = 0;
  // The daemon client: whether the link is verified.
  virtual bool isConnecionVerified() = 0;
  // Whether the user the room runs as may administer the computer, and that user's short name.
  virtual bool isCurrentAdminUser() = 0;
  virtual std::string loginUserName() = 0;
  // The engine's devices of a kind, in its order; false when the engine's conference API is missing.
  virtual bool mediaDevices(JRMediaDeviceKind kind, std::vector<MediaDevice>& out) = 0;
  // The attached displays in system order.
  virtual std::vector<JRScreenDescription> screens() = 0;
};
