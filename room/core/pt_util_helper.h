#pragma once

#include <cstdint>
#include <string>

// The room's shared utility object. This part holds the operating-system actions the loader runs
// at start-up and the system version checks.
class JPPTUtilHelper {
 public:
  static JPPTUtilHelper* sharedHelper();

  // Raises the per-process open-file limit to at least n; answers n, or -1 on failure.
  int32_t increaseOpenFileMax(uint32_t n);
  void resetFileHandleCount();
  // Keeps the host from reopening its windows after a restart.
  void disableJMPRestartAutoReopen();
  // Starts the guard application unless it already runs.
  void runJMPGuardianProcess();

  // The minor number of the product version ("10.15.7" gives 15); 0 when it has fewer than two parts.
  int32_t getSystemVersion();
  bool isMacOSMavericksOrLater() { return getSystemVersion() > 8; }
  bool isMacOSMavericksOrEarlier() { return getSystemVersion() < 10; }
};

// The guard application's bundle, relative to the host's private-frameworks folder.
extern const char* const kViroDizazareHelperApp;
// The preference domain of the host application.
extern const char* const kViroDizazareBundleIdentifier;
