/*
 * Drives the room's audio tests through the engine's audio interface and the device helper. The
 * microphone test loops from recording to playback and back, moved on by timer ticks, voice
 * reports and playing-status reports; a separate level test can be resumed when a recording stops.
 * The settings window's speaker test replays its sound until it is stopped. The issue test keeps
 * one flag for the microphone and one for the speaker so that starts and stops pair up, and the
 * automatic check starts both detections through the hub and ends them with a delayed call.
 */
#include "room/devices/audio_device_tests.h"

#include "engine/api/conf_api.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "room/devices/audio_tests_host.h"
#include "room/devices/devices_host.h"
#include "room/devices/media_event_hub.h"
#include "room/devices/room_device_helper.h"

namespace room {

// ---- Microphone test ----

JRMicRecordingTestHelper::JRMicRecordingTestHelper(JPRoomDeviceHelper& devices) : devices_(devices) {}

// The shared timer is given this as a sink, so it must be taken off before the object goes.
JRMicRecordingTestHelper::~JRMicRecordingTestHelper() { stopTimer(); }

IKitAudioAPI* JRMicRecordingTestHelper::audio() const { return devices_.getAudioApi(); }

bool JRMicRecordingTestHelper::onReceivedTestCmd(int32_t operation, const std::string& deviceID) {
  LOG_INFO_LINE << "[JRMicRecordingTestHelper onReceivedTestCmd:deviceID:] operation = " << operation;
  // Stored for stop and end commands too, so the ID sent with them replaces the one the test was
  // started with.
  testDeviceID_ = deviceID;
  switch (operation) {
    case kStartTestDevice:
      return startLevelTest();
    case kStopTestDevice: {
      // Stopping the level test first clears isTestingMicrophoneRecord_, which lets endThisTest()
      // release the devices and forget the ID.
      const bool stopped = stopLevelTest();
      endThisTest(true);
      return stopped;
    }
    case kTestRecordStart:
      startRecordMic();
      return true;
    case kTestRecordEnd:
      endThisTest(true);
      return true;
    default:
      return true;
  }
}

bool JRMicRecordingTestHelper::startLevelTest() {
  if (testDeviceID_.empty()) {
    LOG_INFO_LINE << "[JRMicRecordingTestHelper startTestMicrophone] Device ID shouldn't be empty!";
    return false;
  }
  IKitAudioAPI* a = audio();
  if (!a) return false;
  if (isTestingMicrophoneRecord_) stopLevelTest();
  JRDevicesHost& host = devices_.host();
  JRAudioTestsHost* tests = host.audioTestsHost();
  // A muted device would give the level test nothing to measure; during a meeting the mute is left
  // as it is.
  if (tests && tests->isDeviceMicMuted() && !host.isMeetingInProgress()) {
    LOG_INFO_LINE << "[JRMicRecordingTestHelper startTestMicrophone] Device is mute and meeting not in progress.";
    tests->unmuteDeviceMic();
  }
  isTestingMicrophoneRecord_ = a->StartMicTest(Kit::CString(testDeviceID_), kLevelMode) == 1;
  return isTestingMicrophoneRecord_;
}

bool JRMicRecordingTestHelper::stopLevelTest() {
  IKitAudioAPI* a = audio();
  if (!a) return false;
  const int32_t result = a->StopMicTest();
  // Cleared whatever the engine answers; without an audio interface the method has already
  // returned and the flag keeps its value.
  isTestingMicrophoneRecord_ = false;
  return result == 1;
}

void JRMicRecordingTestHelper::startRecordMic() {
  // Clears the timer, counter and sound handle of an earlier round before the checks, so a start
  // that fails leaves the test idle.
  resetTest();
  IKitAudioAPI* a = audio();
  if (testDeviceID_.empty() || !a) return;
  if (a->StartMicTest(Kit::CString(testDeviceID_), kRecordMode) == 0) {
    LOG_INFO_LINE << "[JRMicRecordingTestHelper startRecordMic] the engine did not start recording";
    return;
  }
  a->SetMicTestRecording(0);
  setTestMicStatus(kRecording);
  startTimer();
}

void JRMicRecordingTestHelper::onTimerFired(int64_t) {
  // The timer keeps running during playback, so its ticks have to be ignored there.
  if (testMicStatus_ != kRecording) return;
  const int32_t before = micRecordingTime_;
  micRecordingTime_ += 1;
  // The count before this tick is compared: ticks that find 0, 1, 2 and 3 only count on, and the
  // fifth finds 4 and turns the recording into playback.
  if (before >= 4) {
    LOG_INFO_LINE << "It's mix Mic recording test time interval.";
    stopRecordMic();
    startPlayRecordedMic();
  }
}

void JRMicRecordingTestHelper::onMicHasVoice(uint32_t hasVoice) {
  // hasVoice_ starts at 0, so silence before the first word changes nothing. Of the reports 0, 1,
  // 1, 0 the last one ends the recording.
  if (hasVoice == hasVoice_ || testMicStatus_ != kRecording) return;
  hasVoice_ = hasVoice;
  if (hasVoice == 0) {
    LOG_INFO_LINE << "Stop record Mic cause by no voice input.";
    stopRecordMic();
    startPlayRecordedMic();
  }
}

// Leaves the status at recording; the caller moves it on to playing or idle.
void JRMicRecordingTestHelper::stopRecordMic() {
  if (testMicStatus_ != kRecording) return;
  IKitAudioAPI* a = audio();
  if (!a) return;
  a->StopMicTest();
  a->SetMicTestRecording(1);
  // Recording uses the same engine microphone test as the level test, so a level test that was on
  // is started again here.
  if (isTestingMicrophoneRecord_ && !testDeviceID_.empty()) a->StartMicTest(Kit::CString(testDeviceID_), kLevelMode);
}

void JRMicRecordingTestHelper::startPlayRecordedMic() {
  IKitAudioAPI* a = audio();
  uint32_t handle = kNoHandle;
  if (a && a->PlayMicTestRecording(handle) != 0) {
    ringHandle_ = handle;
    setTestMicStatus(kPlaying);
    return;
  }
  // The recording has already been stopped, so the test ends without the abort steps.
  endThisTest(false);
}

void JRMicRecordingTestHelper::onPlayingStatusChange(uint32_t status) {
  if (status != 1 || testMicStatus_ != kPlaying) return;
  // The next status change (back to none) is not shown: controllers see playing go straight back to
  // recording.
  filterOnceMicStatusAfterPlayEnd_ = true;
  // The change to idle in here uses up the filter; the change to recording made by
  // startRecordMic() is then announced.
  stopPlayRecordedMic();
  startRecordMic();
}

void JRMicRecordingTestHelper::stopPlayRecordedMic() {
  if (testMicStatus_ != kPlaying || ringHandle_ == kNoHandle) return;
  IKitAudioAPI* a = audio();
  if (!a) return;
  a->StopSound(ringHandle_);
  setTestMicStatus(kIdle);
  resetTest();
}

void JRMicRecordingTestHelper::resetTest() {
  stopTimer();
  // Set before the filter is cleared below, so that a pending filter can still hide this change.
  setTestMicStatus(kIdle);
  micRecordingTime_ = 0;
  ringHandle_ = kNoHandle;
  hasVoice_ = 0;
  filterOnceMicStatusAfterPlayEnd_ = false;
}

// With abort set, both stop methods are called and the one that does not fit the present status
// returns at once. The selected devices and the ID are given up only when no level test is
// running, because that test still needs them.
void JRMicRecordingTestHelper::endThisTest(bool abort) {
  if (abort) {
    stopRecordMic();
    stopPlayRecordedMic();
  }
  resetTest();
  if (!isTestingMicrophoneRecord_) {
    devices_.cleanupSelectedMicrophone();
    devices_.cleanupSelectedSpeaker();
    testDeviceID_.clear();
  }
}

void JRMicRecordingTestHelper::onSelectedMicChange() {
  // A level test alone leaves the status idle, so a new selection does not end it here.
  if (testMicStatus_ != kIdle) endThisTest(true);
}

void JRMicRecordingTestHelper::setTestMicStatus(int32_t status) {
  // A repeated status returns before the filter is looked at, so the filter waits for a real
  // change.
  if (status == testMicStatus_) return;
  LOG_INFO_LINE << "[JRMicRecordingTestHelper setTestMicStatus:] status = " << status;
  testMicStatus_ = status;
  if (filterOnceMicStatusAfterPlayEnd_) {
    filterOnceMicStatusAfterPlayEnd_ = false;
    return;
  }
  devices_.host().notifyTestMicRecordingStatus();
}

void JRMicRecordingTestHelper::startTimer() {
  // Removes an earlier registration, so the helper is not added as a sink twice.
  stopTimer();
  JRSecondBasedTimerHelper::sharedInstance()->addSink(this);
  testTimer_ = true;
}

void JRMicRecordingTestHelper::stopTimer() {
  if (!testTimer_) return;
  JRSecondBasedTimerHelper::sharedInstance()->removeSink(this);
  testTimer_ = false;
}

void JRMicRecordingTestHelper::cleanup() {
  stopTimer();
  // Written directly instead of through setTestMicStatus(), so tearing down sends no status
  // notification.
  testMicStatus_ = kIdle;
  testDeviceID_.clear();
  micRecordingTime_ = 0;
  ringHandle_ = kNoHandle;
  isTestingMicrophoneRecord_ = false;
  hasVoice_ = 0;
  filterOnceMicStatusAfterPlayEnd_ = false;
}

// ---- Speaker test of the settings window ----

JPSpeakerSettingTestHelper::JPSpeakerSettingTestHelper(JPAudioSettingSinkProtocol* sink,
                                                       std::function<IKitAudioAPI*()> audio)
    : sink_(sink), audio_(std::move(audio)) {
  reset();
}

JPSpeakerSettingTestHelper::~JPSpeakerSettingTestHelper() { *alive_ = false; }

void JPSpeakerSettingTestHelper::reset() {
  if (sink_) sink_->onSpeakerLevelChanged(0);
  isInTesting_ = false;
  ringHandle_ = kNoHandle;
  speakerID_.clear();
}

// Works as a switch: a call during a test stops it, even with another speaker's ID, and the call
// after that starts a new one.
void JPSpeakerSettingTestHelper::onTest(const std::string& speakerID) {
  speakerID_ = speakerID;
  if (isInTesting_) {
    stopTest();
  } else {
    startTest();
  }
  LOG_INFO_LINE << "[JPSpeakerSettingTestHelper onTest:] isInTesting = " << isInTesting_.load();
}

void JPSpeakerSettingTestHelper::startTest() {
  // A repeat also comes through here, so the previous handle is given up before a new sound
  // starts.
  stopSound();
  IKitAudioAPI* a = audio_ ? audio_() : nullptr;
  if (!a) return;
  uint32_t handle = kNoHandle;
  a->PlaySound(Kit::CString(speakerID_), handle, IKitAudioAPI::kPlaySpeakerTest);
  ringHandle_ = handle;
  isInTesting_ = true;
}

void JPSpeakerSettingTestHelper::stopSound() {
  IKitAudioAPI* a = audio_ ? audio_() : nullptr;
  // Reading and clearing in one step keeps two calls from stopping the same sound twice.
  const uint32_t handle = ringHandle_.exchange(kNoHandle);
  if (a && handle != kNoHandle) a->StopSound(handle);
}

void JPSpeakerSettingTestHelper::stopTest() {
  if (!isInTesting_) return;
  stopSound();
  reset();
}

void JPSpeakerSettingTestHelper::endTesting() { stopTest(); }

void JPSpeakerSettingTestHelper::onAudioChanged(uint32_t status, uint32_t handle) {
  // Reports about other sounds are dropped, and so is a report that arrives after stopSound() has
  // cleared the handle.
  if (status != kSoundFinished || handle != ringHandle_ || handle == kNoHandle) return;
  if (sink_) sink_->onSpeakerLevelChanged(0);
  if (!isInTesting_) return;
  // The sound repeats until the test is stopped; the restart belongs to the main thread.
  std::weak_ptr<bool> alive = alive_;
  platform::mainQueue().post([this, alive] {
    // The weak pointer expires when the helper is destroyed, which is tested before any member is
    // used. The test may also have been stopped while this call waited in the queue.
    if (alive.expired() || !isInTesting_) return;
    startTest();
  });
}

void JPSpeakerSettingTestHelper::onEnableAGC(bool enable) {
  if (IKitAudioAPI* a = audio_ ? audio_() : nullptr) a->EnableAGC(enable, 1);
}

void JPSpeakerSettingTestHelper::cleanup() {
  // Stopped while the sink is still set, so a running test can bring the shown level back to 0.
  stopTest();
  sink_ = nullptr;
}

// ---- Issue testing ----

JPRoomDeviceHelper* JRAudioIssueTestingHelper::devices() const {
  // Null while the hub has no host; the callers then change their flag and leave the devices
  // alone.
  return hub_.host() ? hub_.host()->deviceHelper() : nullptr;
}

void JRAudioIssueTestingHelper::startTestingMicrophone() {
  LOG_INFO_LINE << "[JRAudioIssueTestingHelper startTestingMicrophone] isTestingMicrophone = " << isTestingMicrophone_;
  // A repeated start returns here, so detection is asked for once until the matching stop.
  if (isTestingMicrophone_) return;
  isTestingMicrophone_ = true;
  if (JPRoomDeviceHelper* d = devices()) d->detectMicVolume();
}

void JRAudioIssueTestingHelper::stopTestingMicrophone() {
  LOG_INFO_LINE << "[JRAudioIssueTestingHelper stopTestingMicrophone] isTestingMicrophone = " << isTestingMicrophone_;
  // A stop without a start must not release a microphone that this helper did not ask for.
  if (!isTestingMicrophone_) return;
  isTestingMicrophone_ = false;
  if (JPRoomDeviceHelper* d = devices()) d->cleanupSelectedMicrophone();
}

void JRAudioIssueTestingHelper::startTestingSpeaker() {
  LOG_INFO_LINE << "[JRAudioIssueTestingHelper startTestingSpeaker] isTestingSpeaker = " << isTestingSpeaker_;
  if (isTestingSpeaker_) return;
  isTestingSpeaker_ = true;
  if (JPRoomDeviceHelper* d = devices()) d->detectSpeakerVolume();
}

void JRAudioIssueTestingHelper::stopTestingSpeaker() {
  LOG_INFO_LINE << "[JRAudioIssueTestingHelper stopTestingSpeaker] isTestingSpeaker = " << isTestingSpeaker_;
  if (!isTestingSpeaker_) return;
  isTestingSpeaker_ = false;
  if (JPRoomDeviceHelper* d = devices()) d->cleanupSelectedSpeaker();
}

bool JRAudioIssueTestingHelper::isTestingMicrophone() const {
  LOG_INFO_LINE << "[JRAudioIssueTestingHelper isTestingMicrophone] " << isTestingMicrophone_;
  return isTestingMicrophone_;
}

bool JRAudioIssueTestingHelper::isTestingSpeaker() const {
  LOG_INFO_LINE << "[JRAudioIssueTestingHelper isTestingSpeaker] " << isTestingSpeaker_;
  return isTestingSpeaker_;
}

void JRAudioIssueTestingHelper::cleanup() {
  isTestingMicrophone_ = false;
  isTestingSpeaker_ = false;
}

// ---- Nightly automatic check ----

JRSystemAudioIssueDetector::JRSystemAudioIssueDetector(JPPTMediaHelper& hub, std::function<bool()> isDisabled)
    : hub_(hub), isDisabled_(std::move(isDisabled)) {}

// The delayed calls capture this, so whatever is still waiting for this object is cancelled.
JRSystemAudioIssueDetector::~JRSystemAudioIssueDetector() { platform::DelayedCalls::shared().cancelPrevious(this); }

void JRSystemAudioIssueDetector::checkSystemAudio() {
  if (isDisabled_ && isDisabled_()) return;
  const bool detecting = hub_.isTestingMicrophone() || hub_.isTestingSpeaker();
  LOG_INFO_LINE << "[JRSystemAudioIssueDetector checkSystemAudio] hasDetectingFinished = " << hasDetectingFinished_
                << ", isAudioIssueDetected = " << isAudioIssueDetected_ << ", isDetecting = " << detecting;
  // A finished check, a detected issue or a test already under way keeps a new round from
  // starting.
  if (hasDetectingFinished_ || isAudioIssueDetected_ || detecting) return;
  auto& calls = platform::DelayedCalls::shared();
  calls.cancelPrevious(this, "stopDetecting");
  // The end is scheduled before the devices are started, and an earlier pending end is dropped so
  // that it cannot cut this round short.
  calls.perform(this, "stopDetecting", kDetectingTime, [this] { stopDetecting(); });
  hub_.startTestingMicrophone();
  hub_.startTestingSpeaker();
}

void JRSystemAudioIssueDetector::stopDetecting() {
  LOG_INFO_LINE << "[JRSystemAudioIssueDetector stopDetecting]";
  hub_.stopTestingMicrophone();
  hub_.stopTestingSpeaker();
  // cleanup() comes through here as well, so it too marks the detection as finished.
  hasDetectingFinished_ = true;
}

void JRSystemAudioIssueDetector::doAudioDiagTest() {
  if (isDisabled_ && isDisabled_()) return;
  auto& calls = platform::DelayedCalls::shared();
  // Repeated calls leave one pending start, a full kDiagTestDelay after the last call.
  calls.cancelPrevious(this, "startDiagTest");
  calls.perform(this, "startDiagTest", kDiagTestDelay, [this] { startDiagTest(); });
}

void JRSystemAudioIssueDetector::startDiagTest() {
  if (hasAudioDiagTestFinished_) return;
  // A refused start leaves the flag clear, so the next check tries again.
  if (hub_.automaticallyStartAudioDiagTest()) hasAudioDiagTestFinished_ = true;
}

void JRSystemAudioIssueDetector::cleanup() {
  // Waiting calls go first, so neither a delayed stop nor a delayed diagnostic start runs after
  // the teardown.
  platform::DelayedCalls::shared().cancelPrevious(this);
  stopDetecting();
  hub_.cancelAudioDiagTest();
}

}  // namespace room
