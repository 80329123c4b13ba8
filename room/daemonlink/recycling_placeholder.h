#pragma once

// Nightly maintenance (JRRecyclingUseHelper), not built yet: the hub holds it and forwards sign-in,
// meeting and controller events to it. It answers what a missing object answers and does nothing
// else. Building the maintenance object replaces this header. Main thread only.

class JRRecyclingUseHelper {
 public:
  void initModule() {}
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLoginFinshedAfterDealy() {}
  void onControllerConnected() {}
  void onControllerDisconnected() {}
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
  // Without the maintenance object the computer is not known to sign in by itself.
  bool isOSAutoLoginEnabled() const { return false; }
};
