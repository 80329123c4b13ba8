#pragma once

// The room's audio diagnostic test (the controllers' "audio checkup"): the engine plays and records
// through the selected speaker and microphone in a series of test cases and rates the room's echo
// with a level from 1 to 5. The test object starts it (at a controller's request, or after a
// 60-second announcement when the nightly check asks), follows the engine's callbacks, shows every
// stage in its window on the main television, keeps controllers informed, reports the result to the
// health report and room warnings, and after a failure may restart the computer (after an
// automatically started test at most once a day).
//
//   JRAudioDiagTestHelper& test = *hub.audioDiagTestHelper();
//   test.manuallyStartAudioDiagTest();   // stage 2, then 3 when the engine reports all started
//   ...                                  // one second after the echo level arrives: 4, 5 or 6
//   test.cancelAudioDiagTest();          // stage 0, window hidden
//
// The media event hub owns the one instance and forwards the engine's callbacks to it. Everything
// runs on the main thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/audio_diag_test_api.h"
#include "platform/foundation/main_queue.h"

class IKitAudioAPI;

namespace room {

class JPPTMediaHelper;
class JRAudioTestsHost;
class JRDevicesHost;
class JRAudioDiagTestHelper;
class JRAudioDiagTestWindowController;

// The engine's callbacks, handed on at once to the hub's test object.
class JRAudioDiagTestSink : public IKitAudioDiagTestSink {
 public:
  explicit JRAudioDiagTestSink(JRAudioDiagTestHelper& test);
  ~JRAudioDiagTestSink() override;
  void OnAllDiagTestStarted() override;
  void OnAllDiagTestStopped(MVX_MC_AUDIO_AEC_LEVEL level) override;
  void OnSingleDiagTestStarted(int32_t caseId) override;
  void OnSingleDiagTestStopped(int32_t caseId) override;
  void OnSingleDiagTestStatusUpdated(int32_t caseId, KitAudioDiagTestStatus status) override;

 private:
  JRAudioDiagTestHelper& test_;
};

class JRAudioDiagTestHelper {
 public:
  // The stages, as controllers know them.
  enum UIStatus : int32_t {
    kIdle = 0,
    kScheduling = 1,
    kStarting = 2,
    kRunning = 3,
    kSucceeded = 4,
    kFailed = 5,
    kFailedLikely = 6,
  };
  // Results of a finished test.
  static constexpr int32_t kPassed = 0;
  static constexpr int32_t kFailedResult = 1;
  static constexpr int32_t kUndetermined = 2;
  static constexpr int32_t kAnnouncementSeconds = 60;
  static constexpr int32_t kResultSeconds = 15;
  static constexpr auto kCaseTick = std::chrono::seconds(5);
  // Usage-log trigger of a test that ran by itself (announced, or ended on its own).
  static constexpr int32_t kAutomaticTrigger = 4;
  // User-defaults keys.
  static constexpr const char* kSavedLastTestTime = "JRSavedLastAudioTestTime";
  static constexpr const char* kSavedLastAECLevel = "JRSavedLastAudioTestAECLevel";
  static constexpr const char* kLastDateToReboot = "JRLastDateToRebootForTestFailed";

  // The result of an echo level: 1 failed; 2 to 5 passed; anything else undetermined.
  static int32_t resultOfLevel(int32_t level);

  // Results and the restart date live in the standard user defaults.
  explicit JRAudioDiagTestHelper(JPPTMediaHelper& hub);
  ~JRAudioDiagTestHelper();
  JRAudioDiagTestHelper(const JRAudioDiagTestHelper&) = delete;
  JRAudioDiagTestHelper& operator=(const JRAudioDiagTestHelper&) = delete;

  // --- Requests ---
  bool automaticallyStartAudioDiagTest();
  bool manuallyStartAudioDiagTest();
  bool cancelAudioDiagTest();
  void restartSystemOnAudioDiagTestFailed();
  // A controller's restart command: acts only while a failed result shows and the restart is
  // allowed; the requester is logged either way. YES when the restart was asked for.
  bool restartOnControllerRequest(const std::string& requester);
  bool isRunningAudioDiagTest() const { return isTesting_; }
  bool isShowingUI() const;
  int32_t getAudioDiagTestUIStatus() const { return uiStatus_; }
  int32_t getAudioDiagTestOperationCountdown() const { return countdown_ < 0 ? 0 : countdown_; }
  int32_t getAudioDiagTestProgressPercentage() const;
  bool canRestartSystemOnAudioDiagTestFailed() const;
  bool shouldAutomaticallyRestartSystem() const;
  const std::string& lastTestTime() const { return lastTestTime_; }
  int32_t lastAECLevel() const { return lastAECLevel_; }
  void onMainScreenButtonsVisibilityChanged();
  void relayoutForScreenChange();
  void onSentProblemReport(const std::optional<std::string>& requestID, int32_t result);
  // Hooks for a log of the test; the room keeps none.
  bool uploadAudioDiagTestLog() { return false; }
  void deleteAudioDiagTestLog() {}
  std::string getAudioDiagTestLogDir() const;
  void cleanup();

  // --- The engine's callbacks (through the sink) ---
  void onAllDiagTestStarted();
  void onAllDiagTestStopped(int32_t level);
  void onSingleDiagTestStarted(int32_t caseId);
  void onSingleDiagTestStopped(int32_t caseId);
  void onSingleDiagTestStatusUpdated(int32_t caseId, int32_t newStatus);

  JRAudioDiagTestWindowController* windowController() const { return windowController_.get(); }
  bool isTestTriggeredAutomatically() const { return isTestTriggeredAutomatically_; }
  IKitAudioDiagTestSink* testSink() const { return testSink_.get(); }

 private:
  JRDevicesHost* host() const;
  JRAudioTestsHost* testsHost() const;
  IKitAudioAPI* audio() const;
  IKitAudioDiagTestController* controller() const;
  bool startDiagTest();
  bool mayRunNow() const;
  void setStatus(int32_t status);
  void notifyControllers();
  void goToProgress();
  void goToResult(int32_t result);
  void hideAllUI();
  void releaseDevices();
  void announceStopped();
  void startCountdownTimer();
  void stopCountdownTimer();
  void countdownTick();
  void startCaseTimer(float duration);
  void stopCaseTimer();
  void caseTick();
  void loadLastResult();
  void later(const char* selector, platform::Duration delay, std::function<void()> fn);
  void cancelDelayedCalls();
  bool rebootedToday() const;
  int64_t todaysMidnight() const;

  JPPTMediaHelper& hub_;
  // The restart after a failure, 0.5 s after it was decided; a hidden window does not stop it.
  platform::TimerHandle restartTimer_;
  std::unique_ptr<JRAudioDiagTestWindowController> windowController_;
  bool isTestTriggeredAutomatically_ = false;
  int32_t uiStatus_ = kIdle;
  int32_t countdown_ = 0;
  platform::TimerHandle countdownTimer_;
  float currentCaseTime_ = 0;
  float currentCaseDuration_ = 0;
  platform::TimerHandle currentCaseTimer_;
  bool isTesting_ = false;
  float doneCaseCount_ = 0;
  uint64_t totalCaseCount_ = 0;
  std::unique_ptr<JRAudioDiagTestSink> testSink_;
  std::vector<std::string> lastReportRequestIDGroup_;
  std::vector<std::string> lastTestResultDetails_;
  bool needToNotifyOnStopped_ = false;
  std::string lastTestTime_;
  int32_t lastAECLevel_ = 0;
};

}  // namespace room
