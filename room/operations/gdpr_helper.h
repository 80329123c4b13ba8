#pragma once

#include "platform/foundation/notification_center.h"
#include "room/core/room_events.h"

// Tells the web portal, through the engine, that the room's privacy notice was accepted, at every
// pairing code and sign-in until the portal has confirmed it once; after that never again for this
// user account (the confirmation is the user default "HasNotifyWebPrivacy"). Main thread only.
class JRGDPRHelper final : public room::JRSignInObserver {
 public:
  static constexpr const char* kHasNotifyWebPrivacyKey = "HasNotifyWebPrivacy";

  JRGDPRHelper();
  ~JRGDPRHelper();
  JRGDPRHelper(const JRGDPRHelper&) = delete;
  JRGDPRHelper& operator=(const JRGDPRHelper&) = delete;

  void cleanup();
  void onGetPairingCodeSuccess();
  void onDovaBoxLoginFinshed() override;
  void firstNotifyWeb();
  // The portal's answer ("Noti_Web_Privacy_Result"): 0 records the confirmation.
  void notifyWebPrivacyAcceptedResult(const platform::Notification& notification);
};
