#pragma once

// The room's side of the automation-API program (ZeduzadRoomsAutomation), the companion that outside
// automation systems talk to. The room starts it with the room token and the portal's automation
// options, stops it, starts it again after it ends (twice at most), restarts it when its options or
// the room token change, and follows the status the automation controller reports.
//
//   jaapiHelper_ = std::make_unique<JRJAAPIHelper>(host);   // the hub, at start-up
//   jaapiHelper_->onJRTokenReady();                          // started 5 s (10 s with a controller) later
//   jaapiHelper_->onWebOptionJaapiPasscodeChange();          // restarted, or the controllers told
//   jaapiHelper_->onDovaBoxLogoutFinshed();                  // stopped at sign-out
//   jaapiHelper_->cleanup();                                 // at shut-down or exit
//
// Two objects: JRJAAPIProcessHelper starts, stops and watches the process; JRJAAPIHelper owns one and
// decides when. The token and the passcode reach the program on its standard input, never on its
// command line (jaapi_process_input.h). Everything runs on the main thread.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/main_queue.h"
#include "room/core/room_events.h"

class JRJAAPIHost;

// The automation program's name: its executable lies beside the host's.
inline constexpr const char* DOVA_JAAPI_PROCESS_NAME = "ZeduzadRoomsAutomation";

class JRJAAPIProcessHelper {
 public:
  static constexpr std::chrono::seconds kExitReportDelay{5};
  // Exits after which the process is no longer started again by itself.
  static constexpr int32_t kMaxCrashCount = 3;

  explicit JRJAAPIProcessHelper(JRJAAPIHost& host);
  ~JRJAAPIProcessHelper();
  JRJAAPIProcessHelper(const JRJAAPIProcessHelper&) = delete;
  JRJAAPIProcessHelper& operator=(const JRJAAPIProcessHelper&) = delete;

  // Stops a running process, then starts it with the current options. True when a process was
  // started; false with nothing started when the program is missing, the token is empty or the API
  // is switched off (which also sets the exit count back to 0).
  bool startJAAPIProcess();
  // Ends the watch (so this stop is not counted as an exit), then sends the process signal 15. True
  // when a running process was signalled.
  bool stopJAAPIProcess();
  bool restartJAAPIProcess();
  bool isJAAPIProcessAlive() const { return processIdentifier_ > 0; }
  // Exit count 0, then stop.
  void cleanup();

  int32_t processIdentifier() const { return processIdentifier_; }
  int32_t processCrashCount() const { return processCrashCount_; }
  bool exitReportPending() const { return exitReport_.active(); }

 private:
  void startGuarding();
  void stopGuarding();
  void taskTerminated(pid_t pid);
  void notifyJAAPIProcessStoped();

  JRJAAPIHost& host_;
  int32_t processIdentifier_ = 0;
  int32_t processCrashCount_ = 0;
  // The watch of the launched process: its exit callback acts only while this token lives.
  std::shared_ptr<int> launchProcessTask_;
  platform::TimerHandle exitReport_;
};

class JRJAAPIHelper final : public room::JRSignOutObserver {
 public:
  static constexpr std::chrono::seconds kStartDelay{5};
  static constexpr std::chrono::seconds kStartDelayWithController{10};
  // The automation controller's connection type, and the touch controller's.
  static constexpr int32_t kAutomationConnectionType = 3;
  static constexpr int32_t kControllerConnectionType = 1;

  explicit JRJAAPIHelper(JRJAAPIHost& host);
  ~JRJAAPIHelper();
  JRJAAPIHelper(const JRJAAPIHelper&) = delete;
  JRJAAPIHelper& operator=(const JRJAAPIHelper&) = delete;

  // Cancels the pending calls, stops the process and forgets the token and the online mark.
  void cleanup();

  // The room token arrived or changed.
  void onJRTokenReady();
  void onJRTokenChange();
  // The portal's automation options changed.
  void onWebOptionEnableJaapiChange(bool enable);
  void onWebOptionEnableSSHChange();
  void onWebOptionJaapiPasscodeChange();
  void onDovaBoxLogoutFinshed() override;

  // The automation controller's connection and its reports.
  void onAutomationControllerConnected();
  void requestUpdateJAAPIConnectStatus(bool connected, const std::string& appVersion, const std::string& deviceOS);
  void onAutomationControllerDisconnected();
  bool isAutomationControllerOnline() const { return automationControllerOnline_; }

  JRJAAPIProcessHelper* processHelper() const { return processHelper_.get(); }
  const std::optional<Kit::CSensitiveString>& cacheToken() const { return cacheToken_; }
  bool delayedStartPending() const { return delayedStart_.active(); }

 private:
  bool startJAAPIProcess();
  bool startJAAPIProcessIfNeed();
  void updateJAAPIProcessStatus();
  void onJaapiOptionUpdate();
  void notifyOptionUpdateAndCacheToken();
  bool cacheTokenDiffers() const;

  JRJAAPIHost& host_;
  std::unique_ptr<JRJAAPIProcessHelper> processHelper_;
  bool automationControllerOnline_ = false;
  std::optional<Kit::CSensitiveString> cacheToken_;
  platform::TimerHandle delayedStart_;
  platform::TimerHandle queuedStart_;
  platform::TimerHandle queuedNotify_;
};
