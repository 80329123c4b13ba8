#pragma once

// The small audio tests beside the diagnostic test:
// - JRMicRecordingTestHelper: a controller's microphone test, a level test (the engine measures the
//   microphone) and a record-and-play-back test (up to five seconds recorded, played back through
//   the speaker, then recording again until the test ends). Controllers see the record test go
//   1 none -> 2 recording -> 3 playing -> 2 ..., never the 1 between a playback's end and the next
//   recording. The device manager owns it.
// - JPSpeakerSettingTestHelper: the settings window's speaker test, which repeats the test sound on
//   a chosen speaker until it is stopped.
// - JRAudioIssueTestingHelper: keeps the microphone and speaker running (level detection) while the
//   room checks itself for audio faults. The media event hub owns it.
// - JRSystemAudioIssueDetector: the nightly automatic audio check: 180 s of device detection, and the
//   automatic diagnostic test 150 s after each check, at most once a night.
//
// Everything runs on the main thread, except that the speaker test may hear its sound end on another
// thread and then only hands its restart to the main thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/main_queue.h"
#include "platform/jcommonui/tick_sources.h"
#include "room/devices/system_audio_issue_detection.h"

class IKitAudioAPI;

namespace room {

class JPRoomDeviceHelper;
class JPPTMediaHelper;

class JRMicRecordingTestHelper : public JRCommonTimerSinkProtocol {
 public:
  // Record test status, as controllers know it.
  static constexpr int32_t kIdle = 1;
  static constexpr int32_t kRecording = 2;
  static constexpr int32_t kPlaying = 3;
  static constexpr uint32_t kNoHandle = 0xFFFFFFFFu;
  // Operations of a controller's device-setting request.
  static constexpr int32_t kStartTestDevice = 3;
  static constexpr int32_t kStopTestDevice = 4;
  static constexpr int32_t kTestRecordStart = 9;
  static constexpr int32_t kTestRecordEnd = 10;
  // Engine microphone-test modes.
  static constexpr int32_t kLevelMode = 1;
  static constexpr int32_t kRecordMode = 0;

  explicit JRMicRecordingTestHelper(JPRoomDeviceHelper& devices);
  ~JRMicRecordingTestHelper() override;
  JRMicRecordingTestHelper(const JRMicRecordingTestHelper&) = delete;
  JRMicRecordingTestHelper& operator=(const JRMicRecordingTestHelper&) = delete;

  bool onReceivedTestCmd(int32_t operation, const std::string& deviceID);
  void onMicHasVoice(uint32_t hasVoice);
  void onPlayingStatusChange(uint32_t status);
  void onSelectedMicChange();
  int32_t testMicStatus() const { return testMicStatus_; }
  bool isTestingMicrophoneRecord() const { return isTestingMicrophoneRecord_; }
  const std::string& testDeviceID() const { return testDeviceID_; }
  void cleanup();

  void onTimerFired(int64_t tick) override;

 private:
  IKitAudioAPI* audio() const;
  bool startLevelTest();
  bool stopLevelTest();
  void startRecordMic();
  void stopRecordMic();
  void startPlayRecordedMic();
  void stopPlayRecordedMic();
  void resetTest();
  void endThisTest(bool abort);
  void setTestMicStatus(int32_t status);
  void startTimer();
  void stopTimer();

  JPRoomDeviceHelper& devices_;
  int32_t testMicStatus_ = kIdle;
  std::string testDeviceID_;
  bool testTimer_ = false;
  int32_t micRecordingTime_ = 0;
  uint32_t ringHandle_ = kNoHandle;
  bool isTestingMicrophoneRecord_ = false;
  uint32_t hasVoice_ = 0;
  bool filterOnceMicStatusAfterPlayEnd_ = false;
};

// The settings window as the audio-setting sink: the engine's volume changes, microphone and speaker
// levels and device commands. The speaker test reports only the speaker level through it.
class JPAudioSettingSinkProtocol {
 public:
  virtual ~JPAudioSettingSinkProtocol() = default;
  virtual void onVolumeChange(int32_t /*volume*/, bool /*isMic*/) {}
  virtual void onMicLevelChanged(int32_t /*level*/) {}
  virtual void onSpeakerLevelChanged(int32_t level) = 0;
  virtual void onDeviceStatusChanged(int32_t /*command*/, int32_t /*param*/, int32_t /*handle*/) {}
};

class JPSpeakerSettingTestHelper {
 public:
  static constexpr uint32_t kNoHandle = 0xFFFFFFFFu;
  static constexpr uint32_t kSoundFinished = 1;

  // audio: the engine's audio interface, asked at each use (null when the engine has none).
  JPSpeakerSettingTestHelper(JPAudioSettingSinkProtocol* sink, std::function<IKitAudioAPI*()> audio);
  ~JPSpeakerSettingTestHelper();

  void onTest(const std::string& speakerID);
  // May come from another thread.
  void onAudioChanged(uint32_t status, uint32_t handle);
  void endTesting();
  bool isInTesting() const { return isInTesting_; }
  const std::string& speakerID() const { return speakerID_; }
  void onEnableAGC(bool enable);
  void cleanup();

 private:
  void reset();
  void startTest();
  void stopSound();
  void stopTest();

  JPAudioSettingSinkProtocol* sink_;
  std::function<IKitAudioAPI*()> audio_;
  std::atomic<bool> isInTesting_{false};
  std::atomic<uint32_t> ringHandle_{kNoHandle};
  std::string speakerID_;
  // Restarts queued from other threads do nothing once the test object is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class JRAudioIssueTestingHelper {
 public:
  explicit JRAudioIssueTestingHelper(JPPTMediaHelper& hub) : hub_(hub) {}
  void startTestingMicrophone();
  void stopTestingMicrophone();
  void startTestingSpeaker();
  void stopTestingSpeaker();
  bool isTestingMicrophone() const;
  bool isTestingSpeaker() const;
  void cleanup();

 private:
  JPRoomDeviceHelper* devices() const;
  JPPTMediaHelper& hub_;
  bool isTestingMicrophone_ = false;
  bool isTestingSpeaker_ = false;
};

class JRSystemAudioIssueDetector final : public JRSystemAudioIssueDetection {
 public:
  static constexpr auto kDetectingTime = std::chrono::seconds(180);
  static constexpr auto kDiagTestDelay = std::chrono::seconds(150);

  // isDisabled: the web portal's option that turns the automatic audio test off.
  JRSystemAudioIssueDetector(JPPTMediaHelper& hub, std::function<bool()> isDisabled);
  ~JRSystemAudioIssueDetector() override;

  void checkSystemAudio() override;
  void doAudioDiagTest() override;
  void cleanup() override;

  bool hasDetectingFinished() const override { return hasDetectingFinished_; }
  void setHasDetectingFinished(bool v) override { hasDetectingFinished_ = v; }
  bool isAudioIssueDetected() const override { return isAudioIssueDetected_; }
  void setIsAudioIssueDetected(bool v) override { isAudioIssueDetected_ = v; }
  bool hasReported() const override { return hasReported_; }
  void setHasReported(bool v) override { hasReported_ = v; }
  bool hasAudioDiagTestFinished() const override { return hasAudioDiagTestFinished_; }
  void setHasAudioDiagTestFinished(bool v) override { hasAudioDiagTestFinished_ = v; }

 private:
  void stopDetecting();
  void startDiagTest();

  JPPTMediaHelper& hub_;
  std::function<bool()> isDisabled_;
  bool hasDetectingFinished_ = false;
  bool isAudioIssueDetected_ = false;
  bool hasReported_ = false;
  bool hasAudioDiagTestFinished_ = false;
};

}  // namespace room
