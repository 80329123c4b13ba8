#pragma once

// The special microphone processing: the rooms of one customer (recognised by the domain of the
// room's account e-mail) run with automatic gain control off and a fixed microphone volume, set at
// every sign-in, until a controller or the web portal has switched automatic gain control once. The
// last gain-control choice and microphone volume a controller or the web portal made are kept in the
// user defaults ("kJRAudioSpecialProcessAGCValue", "JRAudioSpecialProcessMicVolume").
//
// The customer's domain is fixed when the room is built (the build setting ROOM_AGC_CUSTOMER_EMAIL_DOMAIN,
// customer.example.com unless set); an empty domain means no room is such a customer's.

#include <cstdint>
#include <string>
#include "room/core/room_events.h"

namespace platform {
class UserDefaults;
}

namespace room {

class JRDevicesHost;

class JRAudioSpecialProcess final : public room::JRSignInObserver {
 public:
  // The volume set when no controller ever set one.
  static constexpr float kDefaultSpecialVolume = 255.0f;
  static constexpr int32_t kNoSavedVolume = 127;

  JRAudioSpecialProcess(JRDevicesHost& host, platform::UserDefaults& defaults, std::string customerDomain);

  bool isCustomerDefaultAGCDisabled();
  bool needsSpecialMicrophoneProcess() { return isCustomerDefaultAGCDisabled(); }
  void onDovaBoxLoginFinshed() override;
  void onControllerEnableMicrophoneAGC(bool enabled);
  void onControllerSetMicrophoneVolume(float volume);
  bool hasControllerEverSetAGCValue() const;
  bool hasControllerEverSetMicVolume() const;
  bool getSavedAGCValue() const;
  int32_t getSavedMicVolume() const;
  void cleanup() {}

 private:
  JRDevicesHost& host_;
  platform::UserDefaults& defaults_;
  std::string customerDomain_;
};

}  // namespace room

using room::JRAudioSpecialProcess;
