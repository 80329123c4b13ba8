#pragma once

#include <cstdint>

// The usage event centre, until usage tracking is built. It is a process-wide object reached through
// its shared accessor, which answers null until the subsystem exists (a test may install an
// instance); its operations do nothing. Building the subsystem replaces this declaration with the
// real class. Everything runs on the main thread.
class JRUsageEventCenter {
 public:
  static JRUsageEventCenter* shareInstance() { return sharedSlot(); }
  static void setSharedForTesting(JRUsageEventCenter* center) { sharedSlot() = center; }
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
  void transpondDeviceConnectEvent(int32_t) {}
  void transpondDeviceDisconnectEvent(int32_t) {}
  void transpondSharingStartEvent(int32_t) {}
  void transpondSharingEndEvent(int32_t) {}
  void transpondWallViewSytleUpdatedEvent(int32_t) {}

 private:
  static JRUsageEventCenter*& sharedSlot() {
    static JRUsageEventCenter* center = nullptr;
    return center;
  }
};
