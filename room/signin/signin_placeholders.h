#pragma once

// The sign-in object the room already holds, until sign-in and room setup are built: new-room setup
// and the pairing code. It answers what a missing object answers and does nothing else; the
// join-only flag is a plain public field a test steers. Building the subsystem replaces this
// declaration with the real class. Everything runs on the main thread.

class JRNewSetupHelper {
 public:
  void cleanup() {}
  void onControllerConnected() {}
  void onControllerDisconnected() {}
  void onDovaBoxLogoutFinshed() {}
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
  bool isJoinOnlyMode() const { return joinOnlyMode; }
  bool joinOnlyMode = false;
};
