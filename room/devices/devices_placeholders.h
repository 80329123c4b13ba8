#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/dictionary.h"

// The device objects the room already holds or calls, until they are built: the device manager's and
// media event hub's helpers not built yet. Each answers what a missing object answers and does nothing else; the
// few values a test steers are plain public fields. Building the subsystem replaces these declarations with the real
// classes. Everything runs on the main thread.

namespace room {

// The media event hub's audio diagnostic test and system audio checks.
class JRAudioDiagTestHelper {
 public:
  void cleanup() {}
  bool isRunningAudioDiagTest() const { return false; }
  bool isShowingUI() const { return false; }
  bool cancelAudioDiagTest() { return false; }
  bool automaticallyStartAudioDiagTest() { return false; }
  bool manuallyStartAudioDiagTest() { return false; }
  bool restartSystemOnAudioDiagTestFailed() { return false; }
  bool uploadAudioDiagTestLog() { return false; }
  void onSentProblemReport(const std::optional<std::string>&, int32_t) {}
  void onMainScreenButtonsVisibilityChanged() {}
  void relayoutForScreenChange() {}
  // What controllers are told of the test: idle, never run.
  int32_t getAudioDiagTestUIStatus() const { return 0; }
  int32_t getAudioDiagTestOperationCountdown() const { return 0; }
  int32_t getAudioDiagTestProgressPercentage() const { return 0; }
  bool canRestartSystemOnAudioDiagTestFailed() const { return false; }
  int32_t lastAECLevel() const { return 0; }
  std::string lastTestTime() const { return ""; }
};

class JRAudioIssueTestingHelper {
 public:
  void cleanup() {}
  bool startTestingMicrophone() { return false; }
  bool stopTestingMicrophone() { return false; }
  bool startTestingSpeaker() { return false; }
  bool stopTestingSpeaker() { return false; }
  bool isTestingMicrophone() const { return false; }
  bool isTestingSpeaker() const { return false; }
};

class JRMicRecordingTestHelper {
 public:
  static constexpr int32_t kIdle = 1;
  void cleanup() {}
  bool onReceivedTestCmd(int32_t, const std::string&) { return false; }
  void onPlayingStatusChange(uint32_t) {}
  void onSelectedMicChange() {}
  void onMicHasVoice(uint32_t) {}
  bool isTestingMicrophoneRecord() const { return false; }
  int32_t testMicStatus() const { return kIdle; }
};

}  // namespace room
