#pragma once

// What the room's audio tests need of the rest of the room beyond the devices: the room's state,
// the controllers' audio-checkup notice, the health report and usage log, the main television screen
// the diagnostic test window covers, and the speakerphone's own microphone mute. The devices host
// hands it out (JRDevicesHost::audioTestsHost); where a receiver is missing an operation answers
// what a missing receiver answers. Every operation is pure, so the compiler names a forgotten link.
//
//   class RoomAudioTestsHost : public room::JRAudioTestsHost {
//     bool isJRIdleNow() override { return idleStatus && idleStatus->isJRIdleNow(); }
//     void notifyAudioCheckupStatus() override { if (auto* c = composer()) c->notifyAudioCheckupStatus(); }
//   };
//
// Every call arrives on the main thread.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/appkit/geometry.h"

namespace room {

class JRAudioTestsHost {
 public:
  virtual ~JRAudioTestsHost() = default;

  // --- The room ---
  // The room is idle now: no meeting, call, share or screen in use (the idle-status object).
  virtual bool isJRIdleNow() = 0;
  // The web portal turned the automatic (nightly) audio test off.
  virtual bool isDisableAutomaticallyAudioDiagTest() = 0;
  // The operating system signs the room's user in by itself, so a restart brings the room back.
  virtual bool isOSAutoLoginEnabled() = 0;
  // The nightly maintenance leaves any meeting and restarts the computer after a failed test.
  virtual void onAudioDiagTestFailed() = 0;

  // --- Controllers, the health report and the usage log ---
  virtual void notifyAudioCheckupStatus() = 0;
  // Result 0 passed, 1 failed, 2 undetermined; the echo level as the engine gave it.
  virtual void reportJRAudioDiagTestResult(int32_t /*result*/) = 0;
  virtual void reportJRAudioEchoTest(int32_t /*echoLevel*/) = 0;
  virtual void logAudioAllTestStarted(int32_t /*trigger*/) = 0;
  virtual void logAudioAllTestStopped(int32_t /*echoLevel*/, int32_t /*trigger*/) = 0;
  virtual void logAudioSingleTestStarted(int32_t /*caseId*/, const std::string& /*name*/, int32_t /*version*/) = 0;
  virtual void logAudioSingleTestStopped(int32_t /*caseId*/, const std::string& /*name*/, int32_t /*version*/) = 0;
  virtual void logAudioSingleTestResult(int32_t /*caseId*/, const std::string& /*name*/, int32_t /*result*/,
                                        const std::string& /*reason*/, const std::string& /*logFolder*/) = 0;

  // --- The main television screen ---
  // The frame of the screen that shows the meeting video; none without a display.
  virtual std::optional<appkit::Rect> mainVideoScreenFrame() = 0;
  virtual void dismissScreenSaver() = 0;
  // The main screen's sign-out and exit buttons are drawn for an alert overlay (YES) or normally.
  virtual void updateLoginButton(bool /*inAlert*/) = 0;
  // The frames of the main screen's exit and sign-out buttons while they show.
  virtual std::optional<appkit::Rect> visibleExitButtonFrame() = 0;
  virtual std::optional<appkit::Rect> visibleSignOutButtonFrame() = 0;

  // --- The USB speakerphone ---
  virtual bool isDeviceMicMuted() = 0;
  virtual void unmuteDeviceMic() = 0;
};

}  // namespace room
