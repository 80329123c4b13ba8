/*
 * Runs the room's audio diagnostic test from announcement to result: an automatic start counts
 * down first, a manual one goes straight to the engine's test controller. Engine callbacks arrive
 * through the sink and drive the progress shown, and the final level becomes a result that is
 * saved, reported and shown, with a possible restart of the system after a failure. uiStatus_ is
 * the stage for the screens and controllers, while isTesting_ says that the engine runs a test;
 * the two change separately, so a result can be on show with isTesting_ already false. hideAllUI
 * is the common way back to idle and drops the pending delayed calls, so whatever must still
 * happen afterwards has to be scheduled after it.
 */
#include "room/devices/audio_diag_test_helper.h"

#include <algorithm>

#include "engine/api/conf_api.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/time_texts.h"
#include "room/devices/audio_diag_test_window.h"
#include "room/devices/audio_tests_host.h"
#include "room/devices/devices_host.h"
#include "room/devices/media_event_hub.h"
#include "room/devices/room_device_helper.h"

namespace room {

namespace {

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

std::string caseText(const Kit::CString& text) { return std::string(text.c_str()); }

}  // namespace

// ---- Sink ----

JRAudioDiagTestSink::JRAudioDiagTestSink(JRAudioDiagTestHelper& test) : test_(test) {
  LOG_INFO_LINE << "JRAudioDiagTestSink::JRAudioDiagTestSink";
}

JRAudioDiagTestSink::~JRAudioDiagTestSink() { LOG_INFO_LINE << "JRAudioDiagTestSink::~JRAudioDiagTestSink"; }

void JRAudioDiagTestSink::OnAllDiagTestStarted() { test_.onAllDiagTestStarted(); }
void JRAudioDiagTestSink::OnAllDiagTestStopped(MVX_MC_AUDIO_AEC_LEVEL level) { test_.onAllDiagTestStopped(level); }
void JRAudioDiagTestSink::OnSingleDiagTestStarted(int32_t caseId) { test_.onSingleDiagTestStarted(caseId); }
void JRAudioDiagTestSink::OnSingleDiagTestStopped(int32_t caseId) { test_.onSingleDiagTestStopped(caseId); }
void JRAudioDiagTestSink::OnSingleDiagTestStatusUpdated(int32_t caseId, KitAudioDiagTestStatus status) {
  test_.onSingleDiagTestStatusUpdated(caseId, status);
}

// ---- Test object ----

int32_t JRAudioDiagTestHelper::resultOfLevel(int32_t level) {
  // Level 1 is the one failure and 2 to 5 pass. Everything else, such as 0, 6 or a negative level,
  // is undetermined, which callers treat as neither: it is not reported as a failure, yet its log
  // is uploaded.
  if (level == 1) return kFailedResult;
  if (level >= 2 && level <= 5) return kPassed;
  return kUndetermined;
}

JRAudioDiagTestHelper::JRAudioDiagTestHelper(JPPTMediaHelper& hub) : hub_(hub) {
  // The window reaches the screens through the media event hub's host of the moment.
  windowController_ = std::make_unique<JRAudioDiagTestWindowController>([this] { return testsHost(); });
  // The sink keeps a reference to this object and the engine is handed a bare pointer to the sink,
  // so the engine has to let go of it before it is destroyed.
  testSink_ = std::make_unique<JRAudioDiagTestSink>(*this);
  loadLastResult();
}

JRAudioDiagTestHelper::~JRAudioDiagTestHelper() {
  // Delayed calls and timers capture this, so they must be gone before the members are.
  platform::DelayedCalls::shared().cancelPrevious(this);
  countdownTimer_.cancel();
  currentCaseTimer_.cancel();
  restartTimer_.cancel();
}

// The host is asked for at each use and may be null; the accessors below pass that on as null, so
// callers check the pointer they get.
JRDevicesHost* JRAudioDiagTestHelper::host() const { return hub_.host(); }

JRAudioTestsHost* JRAudioDiagTestHelper::testsHost() const { return host() ? host()->audioTestsHost() : nullptr; }

IKitAudioAPI* JRAudioDiagTestHelper::audio() const {
  IKitConfMgrAPI* conf = host() ? host()->confApi() : nullptr;
  return conf ? conf->GetAudioAPI() : nullptr;
}

IKitAudioDiagTestController* JRAudioDiagTestHelper::controller() const {
  IKitAudioAPI* a = audio();
  return a ? a->GetAudioDiagTestController() : nullptr;
}

void JRAudioDiagTestHelper::later(const char* selector, platform::Duration delay, std::function<void()> fn) {
  // The owner lets cancelDelayedCalls drop everything pending at once, and the selector name lets
  // announceStopped withdraw just its own call. A new delayed step needs a name of its own.
  platform::DelayedCalls::shared().perform(this, selector, delay, std::move(fn));
}

void JRAudioDiagTestHelper::cancelDelayedCalls() { platform::DelayedCalls::shared().cancelPrevious(this); }

void JRAudioDiagTestHelper::notifyControllers() {
  if (JRAudioTestsHost* h = testsHost()) h->notifyAudioCheckupStatus();
}

void JRAudioDiagTestHelper::loadLastResult() {
  lastTestTime_ = defaults().stringFor(kSavedLastTestTime);
  lastAECLevel_ = static_cast<int32_t>(defaults().intFor(kSavedLastAECLevel));
}

// --- Starting ---

bool JRAudioDiagTestHelper::automaticallyStartAudioDiagTest() {
  JRAudioTestsHost* h = testsHost();
  if (h && h->isDisableAutomaticallyAudioDiagTest()) return false;
  // The flag is set when the announcement begins and stays until hideAllUI or a manual start
  // clears it, so a second automatic start is also refused while the result of the first is on
  // show.
  if (isTestTriggeredAutomatically_) {
    LOG_INFO_LINE << "[JRAudioDiagTestHelper automaticallyStartAudioDiagTest] diag test is already scheduling";
    return false;
  }
  if (isTesting_) {
    LOG_INFO_LINE << "[JRAudioDiagTestHelper automaticallyStartAudioDiagTest] diag test is already running";
    return false;
  }
  if (!mayRunNow()) {
    hideAllUI();
    return false;
  }
  // Set after the checks, because hideAllUI on the refusal path clears it. From here it also
  // decides whether the once-a-day restart limit applies.
  isTestTriggeredAutomatically_ = true;
  cancelDelayedCalls();
  stopCountdownTimer();
  stopCaseTimer();
  uiStatus_ = kScheduling;
  // Must be set before startCountdownTimer, which shows the value at once.
  countdown_ = kAnnouncementSeconds;
  windowController_->goToSchedule();
  notifyControllers();
  startCountdownTimer();
  // The delayed call starts the test, not the visible countdown reaching zero. Cancelling the
  // delayed calls is therefore what calls off an announced test.
  later("startDiagTest", std::chrono::seconds(kAnnouncementSeconds), [this] { startDiagTest(); });
  return true;
}

bool JRAudioDiagTestHelper::manuallyStartAudioDiagTest() {
  // Refused while a test runs, the request leaves that test as it was started, automatic or not.
  if (!isTesting_) isTestTriggeredAutomatically_ = false;
  // During an announcement isTesting_ is still false, so a manual request takes over: the start
  // cancels the countdown and its pending call and goes ahead at once as a manual test.
  return startDiagTest();
}

// A missing host, tests host or device helper makes its condition false, so the answer is no
// rather than a crash. The conditions are worked out before the log line so that a refusal shows
// which of them failed.
bool JRAudioDiagTestHelper::mayRunNow() const {
  JRDevicesHost* h = host();
  JRAudioTestsHost* t = testsHost();
  JPRoomDeviceHelper* d = h ? h->deviceHelper() : nullptr;
  const bool loggedOn = h && h->isRoomLoggedOn();
  const bool idle = t && t->isJRIdleNow();
  const bool testing = d && (d->isTestingMicrophone() || d->isTestingSpeaker());
  const bool devices = d && d->getSelectedSpeakerID() && d->getSelectedMicrophoneID();
  LOG_INFO_LINE << "[JRAudioDiagTestHelper startDiagTest] loggedOn = " << loggedOn << ", idle = " << idle
                << ", testingDevice = " << testing << ", hasDevices = " << devices;
  return loggedOn && idle && !testing && devices;
}

bool JRAudioDiagTestHelper::startDiagTest() {
  // A second start while the engine runs the test is refused before anything is touched: the running
  // case keeps its progress timer and the test its pending calls.
  if (isTesting_) {
    LOG_INFO_LINE << "[JRAudioDiagTestHelper startDiagTest] diag test is already running";
    return false;
  }
  cancelDelayedCalls();
  stopCountdownTimer();
  stopCaseTimer();
  // Checked again even after an automatic start has passed, since the room may have become busy or
  // lost a device during the announcement.
  if (!mayRunNow()) {
    hideAllUI();
    return false;
  }
  uiStatus_ = kStarting;
  countdown_ = 0;
  windowController_->goToStart();
  notifyControllers();

  IKitAudioAPI* a = audio();
  // The stage is already kStarting and controllers have been told, so each failure from here on
  // has to go through hideAllUI to bring screens and controllers back to idle.
  if (!a || !a->IsReadyForAudioDiagTest()) {
    LOG_INFO_LINE << "[JRAudioDiagTestHelper startDiagTest] the audio is not ready";
    hideAllUI();
    return false;
  }
  IKitAudioDiagTestController* c = a->GetAudioDiagTestController();
  bool started = false;
  if (c) {
    // The sink is registered before the start so that the engine has somewhere to report its first
    // callback; if it is refused, the test is not started.
    if (!c->SetSink(testSink_.get())) {
      LOG_INFO_LINE << "[JRAudioDiagTestHelper startDiagTest] failed to init diag test";
    } else {
      started = c->StartAllDiagTest(0) != 0;
    }
  }
  if (!started) {
    hideAllUI();
    releaseDevices();
    return false;
  }
  // Set once the engine has accepted the start. A callback that comes before this line finds the
  // flag false and hides the UI instead of showing progress.
  isTesting_ = true;
  // Arms one stop notice for this test; announceStopped uses it up, whichever way the test ends.
  needToNotifyOnStopped_ = true;
  return true;
}

// --- Callbacks ---

void JRAudioDiagTestHelper::onAllDiagTestStarted() {
  if (JRAudioTestsHost* h = testsHost())
    h->logAudioAllTestStarted(isTestTriggeredAutomatically_ ? kAutomaticTrigger : 0);
  // The engine may still report after a cancel or clean-up; without a test of ours the screens go
  // back to idle instead of showing progress.
  if (!isTesting_) {
    hideAllUI();
    return;
  }
  doneCaseCount_ = 0;
  IKitAudioDiagTestController* c = controller();
  // Without a controller the count is 0, which the percentage treats as no progress rather than
  // dividing by it.
  totalCaseCount_ = c ? c->GetCaseCount() : 0;
  LOG_INFO_LINE << "[JRAudioDiagTestHelper onAllDiagTestStarted] case count = " << totalCaseCount_;
  for (uint32_t i = 0; c && i < totalCaseCount_; ++i) {
    if (const KitAudioDiagTestCase* diagCase = c->GetCaseByIndex(i)) {
      LOG_INFO_LINE << "[JRAudioDiagTestHelper onAllDiagTestStarted] case " << i << " = " << caseText(diagCase->name);
    }
  }
  goToProgress();
}

void JRAudioDiagTestHelper::onSingleDiagTestStarted(int32_t caseId) {
  IKitAudioDiagTestController* c = controller();
  if (const KitAudioDiagTestCase* diagCase = c ? c->GetCaseByID(caseId) : nullptr) {
    // The case's own duration drives the estimated progress within the case, until the engine
    // reports it stopped.
    startCaseTimer(static_cast<float>(diagCase->durationSeconds));
    if (JRAudioTestsHost* h = testsHost())
      h->logAudioSingleTestStarted(caseId, caseText(diagCase->name), diagCase->version);
  }
  LOG_INFO_LINE << "[JRAudioDiagTestHelper onSingleDiagTestStarted] caseId = " << caseId;
  // This also stops the case timer started just above, so a late callback leaves nothing ticking.
  if (!isTesting_) hideAllUI();
}

void JRAudioDiagTestHelper::onSingleDiagTestStopped(int32_t caseId) {
  // The finished case is counted and its running time cleared before progress is worked out, so it
  // is not counted twice. With 4 cases, the second ending at 5 of 10 seconds moves the display
  // from 37 to 50 percent.
  doneCaseCount_ += 1;
  stopCaseTimer();
  IKitAudioDiagTestController* c = controller();
  const KitAudioDiagTestCase* diagCase = c ? c->GetCaseByID(caseId) : nullptr;
  if (diagCase) {
    if (JRAudioTestsHost* h = testsHost())
      h->logAudioSingleTestStopped(caseId, caseText(diagCase->name), diagCase->version);
  }
  LOG_INFO_LINE << "[JRAudioDiagTestHelper onSingleDiagTestStopped] caseId = " << caseId
                << ", status = " << (diagCase ? diagCase->status : -1);
  if (isTesting_) {
    goToProgress();
  } else {
    hideAllUI();
  }
}

void JRAudioDiagTestHelper::onSingleDiagTestStatusUpdated(int32_t caseId, int32_t newStatus) {
  IKitAudioDiagTestController* c = controller();
  if (const KitAudioDiagTestCase* diagCase = c ? c->GetCaseByID(caseId) : nullptr) {
    if (JRAudioTestsHost* h = testsHost()) {
      h->logAudioSingleTestResult(caseId, caseText(diagCase->name), newStatus, caseText(diagCase->reason),
                                  caseText(diagCase->logFolder));
    }
  }
}

void JRAudioDiagTestHelper::announceStopped() {
  // The engine's own stop callback and the two-second fallback set by a cancel both lead here. The
  // first to arrive withdraws the other and clears the flag, so the hub hears of the stop once.
  platform::DelayedCalls::shared().cancelPrevious(this, "announceStopped");
  if (!needToNotifyOnStopped_) return;
  needToNotifyOnStopped_ = false;
  hub_.onAudioDiagTestStopped();
}

void JRAudioDiagTestHelper::onAllDiagTestStopped(int32_t level) {
  JRAudioTestsHost* h = testsHost();
  if (h) h->logAudioAllTestStopped(level, isTesting_ ? kAutomaticTrigger : 0);
  // Comes before the isTesting_ check because after a cancel that flag is already false, and
  // hideAllUI would drop the pending fallback notice.
  announceStopped();
  if (!isTesting_) {
    hideAllUI();
    return;
  }
  stopCaseTimer();
  lastTestResultDetails_.clear();
  const int32_t result = resultOfLevel(level);
  LOG_INFO_LINE << "testPassed = " << result << ",AECLevel = " << level << " ";
  // Kept in memory for the result screen even when it is 0; the next hideAllUI replaces it with
  // the saved level.
  lastAECLevel_ = level;
  lastTestTime_ = JPPTUtilHelper::sharedHelper()->getStringFromDate(platform::clock().wallNow());
  // An undetermined level of 0 or below is not saved, so the last real result and its time survive
  // and come back with loadLastResult.
  if (level > 0) {
    defaults().set(kSavedLastTestTime, lastTestTime_);
    defaults().set(kSavedLastAECLevel, static_cast<int64_t>(level));
  }
  // The result is captured by value and shown a second later. Anything that cancels the delayed
  // calls in that second, such as a new start or hideAllUI, also drops the result screen.
  later("goToResult", std::chrono::seconds(1), [this, result] { goToResult(result); });
  isTesting_ = false;
  releaseDevices();
  if (h) h->reportJRAudioDiagTestResult(result);
  // An undetermined result counts as good here; just a definite failure is reported as false.
  if (JRDevicesHost* d = host()) d->reportAudioDiagTestStatus(result != kFailedResult);
  if (h) h->reportJRAudioEchoTest(level);
  if (result != kPassed) {
    uploadAudioDiagTestLog();
  } else {
    deleteAudioDiagTestLog();
  }
}

// --- Progress ---

void JRAudioDiagTestHelper::goToProgress() {
  countdown_ = 0;
  const int32_t percentage = getAudioDiagTestProgressPercentage();
  LOG_INFO_LINE << "[JRAudioDiagTestHelper goToProgress] done = " << doneCaseCount_ << ", total = " << totalCaseCount_
                << ", percentage = " << percentage;
  uiStatus_ = kRunning;
  windowController_->goToProgress(percentage);
  notifyControllers();
}

int32_t JRAudioDiagTestHelper::getAudioDiagTestProgressPercentage() const {
  if (totalCaseCount_ == 0) return 0;
  // The share of the running case, capped at 1. It is 0 between cases and for a case without a
  // duration, so progress then moves in whole cases.
  float fraction = currentCaseDuration_ > 0 ? std::min(currentCaseTime_ / currentCaseDuration_, 1.0f) : 0.0f;
  // The fraction is cut off, not rounded. With 4 cases, 1 done and the second at 5 of 10 seconds,
  // (0.5 + 1) * 100 / 4 is 37.5 and shows as 37.
  const int64_t percentage =
      static_cast<int64_t>((fraction + doneCaseCount_) * 100 / static_cast<float>(totalCaseCount_));
  if (percentage < 1) return 0;
  return percentage > 100 ? 100 : static_cast<int32_t>(percentage);
}

void JRAudioDiagTestHelper::startCaseTimer(float duration) {
  // Has to come first, as it zeroes the duration that is set below along with the elapsed time.
  stopCaseTimer();
  if (duration <= 0) return;
  currentCaseDuration_ = duration;
  currentCaseTimer_ = platform::mainQueue().scheduleRepeating(kCaseTick, kCaseTick, {}, [this] { caseTick(); });
}

void JRAudioDiagTestHelper::stopCaseTimer() {
  currentCaseTimer_.cancel();
  currentCaseTime_ = 0;
  currentCaseDuration_ = 0;
}

void JRAudioDiagTestHelper::caseTick() {
  const float before = currentCaseTime_;
  currentCaseTime_ += std::chrono::duration<float>(kCaseTick).count();
  if (currentCaseTime_ >= currentCaseDuration_) {
    // The case never shows as complete before the engine reports it stopped.
    currentCaseTimer_.cancel();
    // Holding the last value below the duration keeps the fraction under 1. An overrunning case
    // stands still there until onSingleDiagTestStopped counts it.
    currentCaseTime_ = before;
  }
  goToProgress();
}

// --- Countdown and result ---

void JRAudioDiagTestHelper::startCountdownTimer() {
  countdownTimer_.cancel();
  countdownTimer_ = platform::mainQueue().scheduleRepeating(std::chrono::seconds(1), std::chrono::seconds(1), {},
                                                            [this] { countdownTick(); });
  // The first tick runs at once, otherwise the starting number would appear a second late.
  countdownTick();
}

void JRAudioDiagTestHelper::stopCountdownTimer() { countdownTimer_.cancel(); }

void JRAudioDiagTestHelper::countdownTick() {
  // The stage decides which screen gets the number. A failed result shows seconds just while a
  // restart is due, and in the stages that fall to the default the counter runs down unseen.
  switch (uiStatus_) {
    case kScheduling:
      windowController_->goToUpdateScheduleCountdown(countdown_);
      break;
    case kFailed:
      windowController_->goToUpdateResultCountdown(shouldAutomaticallyRestartSystem() ? countdown_ : 0);
      break;
    case kIdle:
    case kSucceeded:
      windowController_->goToUpdateResultCountdown(0);
      break;
    default:
      break;
  }
  // The value is shown first and lowered afterwards. Starting from 3, the ticks show 3, 2, 1 and
  // 0, and the one that shows 0 stops the timer.
  if (countdown_ < 1) {
    LOG_INFO_LINE << "[JRAudioDiagTestHelper countdownTick] hide countdown UI";
    stopCountdownTimer();
  } else {
    countdown_ -= 1;
  }
}

void JRAudioDiagTestHelper::goToResult(int32_t result) {
  // Must be set before the restart question, because shouldAutomaticallyRestartSystem answers yes
  // only in the kFailed stage.
  uiStatus_ = result == kPassed ? kSucceeded : result == kFailedResult ? kFailed : kFailedLikely;
  const bool restart = shouldAutomaticallyRestartSystem();
  if (uiStatus_ == kFailed && restart) {
    later("restartSystemOnAudioDiagTestFailed", std::chrono::seconds(kResultSeconds),
          [this] { restartSystemOnAudioDiagTestFailed(); });
  }
  countdown_ = kResultSeconds;
  windowController_->goToResult(result != kUndetermined, lastAECLevel_, restart);
  notifyControllers();
  // hideAllUI cancels the pending calls, the restart among them, and clears the automatic flag.
  // The restart therefore has to fall due before this hide; keep that order when changing either
  // delay.
  later("hideAllUI", std::chrono::milliseconds(15100), [this] { hideAllUI(); });
  startCountdownTimer();
}

// --- Stopping ---

bool JRAudioDiagTestHelper::cancelAudioDiagTest() {
  // The hide right after reloads the last result too and tells controllers the stage with it: one
  // notice for the whole cancel.
  if (lastAECLevel_ == 0) loadLastResult();
  hideAllUI();
  windowController_->cleanLoginButtonStateInAlert();
  // A cancel during the announcement ends here: hideAllUI has already dropped the pending start,
  // yet the answer is false because no engine test was running.
  if (!isTesting_) {
    LOG_INFO_LINE << "[JRAudioDiagTestHelper stopDiagTest] diag test is not running";
    return false;
  }
  IKitAudioDiagTestController* c = controller();
  const bool stopped = c && c->StopAllDiagTest(1) != 0;
  // Fallback in case the engine's stop callback does not come within two seconds. It is scheduled
  // after hideAllUI, which would otherwise cancel it.
  later("announceStopped", std::chrono::seconds(2), [this] { announceStopped(); });
  // Without the engine's controller nothing runs any more either: the room must not stay "testing"
  // and refuse every device setting from then on.
  isTesting_ = false;
  releaseDevices();
  return stopped;
}

// Returns screens, timers and stage to idle but leaves isTesting_ alone, so a caller that ends a
// running test must clear that flag itself. The pending start, result, restart and stop notice all
// go with the delayed calls.
void JRAudioDiagTestHelper::hideAllUI() {
  windowController_->hideAllUI();
  cancelDelayedCalls();
  stopCountdownTimer();
  stopCaseTimer();
  countdown_ = 0;
  isTestTriggeredAutomatically_ = false;
  uiStatus_ = kIdle;
  loadLastResult();
  // Last, so that controllers asking back see the idle stage and the reloaded result.
  notifyControllers();
}

void JRAudioDiagTestHelper::releaseDevices() {
  JPRoomDeviceHelper* d = host() ? host()->deviceHelper() : nullptr;
  if (!d) return;
  d->cleanupSelectedMicrophone();
  d->cleanupSelectedSpeaker();
}

bool JRAudioDiagTestHelper::isShowingUI() const {
  return uiStatus_ != kIdle && windowController_ && windowController_->isShowing();
}

// --- Restart ---

int64_t JRAudioDiagTestHelper::todaysMidnight() const {
  // The room's zone; an empty name is the machine's own, not UTC.
  const platform::WallTime midnight = room::util::startOfDay(platform::clock().wallNow(), platform::clock().timeZone());
  return std::chrono::duration_cast<std::chrono::seconds>(midnight.time_since_epoch()).count() -
         platform::kSecondsFrom1970ToReferenceDate;
}

bool JRAudioDiagTestHelper::rebootedToday() const {
  const int64_t stored = defaults().intFor(kLastDateToReboot);
  // A stored value below 1 counts as no reboot recorded.
  return stored >= 1 && stored == todaysMidnight();
}

bool JRAudioDiagTestHelper::canRestartSystemOnAudioDiagTestFailed() const {
  // The limit of one restart a day holds for automatic tests, so that a lasting fault cannot
  // restart the room again and again. A manual test may restart it each time.
  if (isTestTriggeredAutomatically_ && rebootedToday()) {
    LOG_INFO_LINE << "[JRAudioDiagTestHelper canRestartSystemOnAudioDiagTestFailed] already reboot for failed auto "
                     "test today";
    return false;
  }
  JRAudioTestsHost* h = testsHost();
  // Without automatic login the room would not come back by itself after a restart, and a room in
  // use must not be interrupted.
  return h && h->isOSAutoLoginEnabled() && h->isJRIdleNow();
}

bool JRAudioDiagTestHelper::shouldAutomaticallyRestartSystem() const {
  return uiStatus_ == kFailed && canRestartSystemOnAudioDiagTestFailed();
}

void JRAudioDiagTestHelper::restartSystemOnAudioDiagTestFailed() {
  // Asked again because the room may have become busy since the result was shown.
  if (!canRestartSystemOnAudioDiagTestFailed()) return;
  LOG_INFO_LINE << "[JRAudioDiagTestHelper restartSystemOnAudioDiagTestFailed] automatic = "
                << isTestTriggeredAutomatically_;
  if (isTestTriggeredAutomatically_) {
    // Written before the restart, since the note must outlast it to stop a second one the same
    // day.
    defaults().set(kLastDateToReboot, todaysMidnight());
  }
  restartTimer_.cancel();
  // This timer is separate from the delayed calls, so a hideAllUI in the half second between does
  // not stop the restart; clean-up and destruction do. Cancelling the earlier timer first keeps
  // two requests from telling the host twice.
  restartTimer_ = platform::mainQueue().scheduleAfter(std::chrono::milliseconds(500), [this] {
    if (JRAudioTestsHost* h = testsHost()) h->onAudioDiagTestFailed();
  });
}

bool JRAudioDiagTestHelper::restartOnControllerRequest(const std::string& requester) {
  // The stage must still be kFailed: once the result is hidden, a late request from a controller
  // is refused. True means that the restart is under way, as the host is told half a second later.
  const bool allowed = uiStatus_ == kFailed && canRestartSystemOnAudioDiagTestFailed();
  LOG_INFO_LINE << "[JRAudioDiagTestHelper restartOnControllerRequest] requester = " << requester
                << ", stage = " << uiStatus_ << ", allowed = " << allowed;
  if (!allowed) return false;
  restartSystemOnAudioDiagTestFailed();
  return true;
}

// --- Others ---

void JRAudioDiagTestHelper::onMainScreenButtonsVisibilityChanged() {
  if (isShowingUI()) windowController_->refreshUI();
}

void JRAudioDiagTestHelper::relayoutForScreenChange() {
  if (isShowingUI()) windowController_->relayoutForScreenChange();
}

void JRAudioDiagTestHelper::onSentProblemReport(const std::optional<std::string>& requestID, int32_t result) {
  if (lastReportRequestIDGroup_.empty() || !requestID) return;
  auto it = std::find(lastReportRequestIDGroup_.begin(), lastReportRequestIDGroup_.end(), *requestID);
  if (it == lastReportRequestIDGroup_.end()) return;
  LOG_INFO_LINE << "[JRAudioDiagTestHelper onSentProblemReport] result = " << result;
  // A failed report keeps its ID, so the group does not become empty and the logs stay on disk.
  // With two reports, one success leaves the logs and the second success deletes them.
  if (result == 0) lastReportRequestIDGroup_.erase(it);
  if (lastReportRequestIDGroup_.empty()) deleteAudioDiagTestLog();
}

std::string JRAudioDiagTestHelper::getAudioDiagTestLogDir() const {
  // An empty string means that there is no log folder, so callers must check before using it as a
  // path.
  return JPPTUtilHelper::sharedHelper()->getAudioTestLogsFolder().value_or("");
}

void JRAudioDiagTestHelper::cleanup() {
  // Runs first because it still needs the window, and because it reloads the saved result into the
  // fields that are cleared at the end.
  hideAllUI();
  if (windowController_) windowController_->cleanup();
  isTesting_ = false;
  doneCaseCount_ = 0;
  totalCaseCount_ = 0;
  if (IKitAudioDiagTestController* c = controller()) c->Release();
  // The engine has forgotten the sink with the release; it goes with the test's clean-up.
  testSink_.reset();
  // hideAllUI leaves this timer running, so a restart already requested has to be called off here.
  restartTimer_.cancel();
  lastReportRequestIDGroup_.clear();
  lastTestResultDetails_.clear();
  lastTestTime_.clear();
  lastAECLevel_ = 0;
}

}  // namespace room
