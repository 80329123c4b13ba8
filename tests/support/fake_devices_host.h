/*
 * Splits the device objects' calls in two: questions return a field and leave no trace, while
 * notifications and reports pass through note() into the one `calls` list, so their order can be
 * checked across kinds. A test sets the fields, acts on the device objects, then reads the list
 * with take() or count(). No call changes an answer: a flag such as `ringing` stays as it is until
 * the test changes it. There is no locking, so calls and reads must not overlap on different
 * threads.
 */
#pragma once

// A devices host for tests: it hands out the engine it is given, records every call the device
// objects make of the rest of the room as a short text, and answers the room's facts from plain
// public fields a test sets.
//
//   engine::sim::SimEngine engine;
//   room::test::FakeDevicesHost host(&engine);
//   room::JPRoomDeviceHelper devices(host, defaults);
//   host.ringing = true;
//   devices.setDefaultDevice(1, "spk-tv", "TV Speaker", "");
//   EXPECT_THAT(host.take(), Contains("notifyMediaDeviceUpdate"));

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "room/devices/devices_host.h"

namespace room::test {

// A record is a label, usually the method's name, followed by the arguments with one space before
// each: numbers in decimal, flags as YES or NO. Expectations compare against this exact text, so
// changing a format here breaks the tests that look for it.
class FakeDevicesHost : public room::JRDevicesHost {
 public:
  // The engine is kept as a plain pointer and not owned, so it must outlive its use through this
  // host. With the default, confApi() returns null.
  explicit FakeDevicesHost(IKitConfMgrAPI* conf = nullptr) : conf(conf) {}

  IKitConfMgrAPI* conf;
  // The helper takes the host in its constructor, so this can only be set afterwards; until then
  // deviceHelper() returns null, also while the helper is being constructed.
  room::JPRoomDeviceHelper* devices = nullptr;
  // The flags start false, so a fresh host answers no to the yes-or-no questions and a test sets
  // only what its case needs.
  bool controllerConnected = false;
  bool controllerInSettings = false;
  bool aecSettingOnJR = false;
  bool microphoneSAP = false;
  bool meetingInProgress = false;
  bool loggedOn = false;
  bool airPlayClient = false;
  bool autoFraming = false;
  std::string email;
  bool pstnCallout = false;
  bool diagTestRunning = false;
  bool ringing = false;
  bool testingMicrophone = false;
  bool testingSpeaker = false;
  bool specialMicrophoneProcess = false;
  bool canControlCamera = false;
  std::optional<int32_t> cameraSpeed;
  bool mirrored = false;
  int32_t micAuthorization = 0;
  int32_t screens = 0;
  std::vector<std::string> calls;

  // Moves the records out and leaves an empty list, so each call returns only what came since the
  // one before; a second call straight after returns nothing.
  std::vector<std::string> take() { return std::exchange(calls, {}); }
  // Matches whole records, arguments included, and looks only at those not yet taken. After
  // notifyTestSpeakerEnded(true, 60), count("notifyTestSpeakerEnded YES 60") is 1 but
  // count("notifyTestSpeakerEnded") is 0.
  size_t count(const std::string& call) const {
    size_t n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }

  room::JPRoomDeviceHelper* deviceHelper() override { return devices; }
  IKitConfMgrAPI* confApi() override { return conf; }
  void notifyMediaDeviceUpdate() override { note("notifyMediaDeviceUpdate"); }
  void notifyAllExceptJRCMediaDeviceUpdate() override { note("notifyAllExceptJRCMediaDeviceUpdate"); }
  void notifyAllExceptSipMediaDeviceUpdate() override { note("notifyAllExceptSipMediaDeviceUpdate"); }
  void notifyPeripheralAudioStatus() override { note("notifyPeripheralAudioStatus"); }
  void responseAdjustMediaDevice(bool success) override { note("responseAdjustMediaDevice " + yes(success)); }
  void responseTestDevice(bool success, int32_t type, bool isStop) override {
    // The last flag is written as a word: (true, 1, false) gives "responseTestDevice YES 1 start".
    note("responseTestDevice " + yes(success) + " " + std::to_string(type) + (isStop ? " stop" : " start"));
  }
  void notifyTestSpeakerEnded(bool ended, int32_t volume) override {
    note("notifyTestSpeakerEnded " + yes(ended) + " " + std::to_string(volume));
  }
  void notifyCameraIntelligentDova(bool enabled) override { note("notifyCameraIntelligentDova " + yes(enabled)); }
  bool hasControllerConnected() override { return controllerConnected; }
  bool isControllerInSettings() override { return controllerInSettings; }
  bool isAECSettingOnJR() override { return aecSettingOnJR; }
  bool supportsMicrophoneSAP() override { return microphoneSAP; }
  bool isMeetingInProgress() override { return meetingInProgress; }
  bool isRoomLoggedOn() override { return loggedOn; }
  bool isAirPlayClientConnected() override { return airPlayClient; }
  bool isAutoIntelligentDovaEnabled() override { return autoFraming; }
  std::string accountEmail() override { return email; }
  bool isPSTNCalloutMeeting() override { return pstnCallout; }
  // This and the two testing questions below answer from fields, independently of
  // audioTestsHost(), which returns null here.
  bool isRunningAudioDiagTest() override { return diagTestRunning; }
  bool isRinging() override { return ringing; }
  bool isTestingMicrophone() override { return testingMicrophone; }
  bool isTestingSpeaker() override { return testingSpeaker; }
  void updateMicrophoneWarnings() override { note("updateMicrophoneWarnings"); }
  void updateSpeakerWarnings() override { note("updateSpeakerWarnings"); }
  void updateCameraWarnings() override { note("updateCameraWarnings"); }
  void checkAndShowWarningForAllDefaultDevices() override { note("checkAndShowWarningForAllDefaultDevices"); }
  // An empty name still leaves the space after the label, so the record then ends in a blank.
  void reportSelectedMicrophoneName(const std::string& name) override { note("reportSelectedMicrophoneName " + name); }
  void reportSelectedSpeakerName(const std::string& name) override { note("reportSelectedSpeakerName " + name); }
  void reportSelectedCameraName(const std::string& name) override { note("reportSelectedCameraName " + name); }
  void reportSelectedMicrophoneRemoved(bool removed) override {
    note("reportSelectedMicrophoneRemoved " + yes(removed));
  }
  void reportSelectedSpeakerRemoved(bool removed) override { note("reportSelectedSpeakerRemoved " + yes(removed)); }
  void reportSelectedCameraRemoved(bool removed) override { note("reportSelectedCameraRemoved " + yes(removed)); }
  void updateDefaultMicName(const std::string& name) override { note("updateDefaultMicName " + name); }
  bool needsSpecialMicrophoneProcess() override { return specialMicrophoneProcess; }
  void onControllerSetMicrophoneVolume(float volume) override {
    // The cast drops the fraction: 49.9 is recorded as 49, and 0.5 as 0. The volume records below
    // do the same, so a test cannot see smaller differences in them.
    note("onControllerSetMicrophoneVolume " + std::to_string(static_cast<int>(volume)));
  }
  void onControllerEnableMicrophoneAGC(bool enabled) override {
    note("onControllerEnableMicrophoneAGC " + yes(enabled));
  }
  void onSpeakerVolumeChanged(float volume, bool persistent) override {
    note("onSpeakerVolumeChanged " + std::to_string(static_cast<int>(volume)) + " " + yes(persistent));
  }
  void onMicVolumeChanged(float volume, bool persistent) override {
    note("onMicVolumeChanged " + std::to_string(static_cast<int>(volume)) + " " + yes(persistent));
  }
  void onSelectedDeviceChanged(const std::string& id, const std::string& name, const std::string& alias,
                               int32_t type) override {
    // An empty alias leaves two spaces in a row: ("spk-tv", "TV Speaker", "", 1) gives
    // "onSelectedDeviceChanged spk-tv TV Speaker  1". Names may contain spaces too, so compare the
    // whole text rather than splitting it.
    note("onSelectedDeviceChanged " + id + " " + name + " " + alias + " " + std::to_string(type));
  }
  void onAECChanged(bool aecDisabled) override { note("onAECChanged " + yes(aecDisabled)); }
  void onHRRChanged(bool on) override { note("onHRRChanged " + yes(on)); }
  void notifyJRCAECStatusUpdate() override { note("notifyJRCAECStatusUpdate"); }
  void notifyTestMicVolume(int32_t level) override { note("notifyTestMicVolume " + std::to_string(level)); }
  void reportDeviceNotFound(int32_t type, bool notFound) override {
    // The label differs from the method's name: (2, true) gives "reportDevice:notFound: 2 YES". A
    // search for "reportDeviceNotFound" finds nothing.
    note("reportDevice:notFound: " + std::to_string(type) + " " + yes(notFound));
  }
  void reportDeviceSelectedRemoved(int32_t type, const std::string& name) override {
    note("reportDevice:selectedRemoved: " + std::to_string(type) + " " + name);
  }
  void reportErrorOfDevice(int32_t type, int32_t event) override {
    note("reportErrorOfDevice " + std::to_string(type) + " " + std::to_string(event));
  }
  void reportNoCallbackOfDevice(int32_t type) override { note("reportNoCallbackOfDevice " + std::to_string(type)); }
  void clearNoCallBackWarning(int32_t type) override { note("clearNoCallBackWarning " + std::to_string(type)); }
  void reportDeviceHasBluetoothIssue(int32_t type, bool issue) override {
    // Labelled in the same colon style as the not-found and selected-removed records, not by the
    // method's name.
    note("reportDevice:hasBluetoothIssue: " + std::to_string(type) + " " + yes(issue));
  }
  void reportRoboticAudioIssueOfDevice(int32_t type) override {
    note("reportRoboticAudioIssueOfDevice " + std::to_string(type));
  }
  void reportAudioDiagTestStatus(bool passed) override { note("reportAudioDiagTestStatus " + yes(passed)); }
  void reportNoMicrophone(bool none) override { note("reportNoMicrophone " + yes(none)); }
  void reportNoSpeaker(bool none) override { note("reportNoSpeaker " + yes(none)); }
  void reportNoCamera(bool none) override { note("reportNoCamera " + yes(none)); }
  void reportMicNoCallBack(bool none) override { note("reportMicNoCallBack " + yes(none)); }
  void onRestartDevice() override { note("onRestartDevice"); }
  void onAudioTimestampIssue(int32_t type) override { note("onAudioTimestampIssue " + std::to_string(type)); }
  void onCameraChangedWithResult(int32_t status) override {
    note("onCameraChangedWithResult " + std::to_string(status));
  }
  void onMicLevelChanged(int32_t level) override { note("onMicLevelChanged " + std::to_string(level)); }
  void onSpeakerLevelChanged(int32_t level) override { note("onSpeakerLevelChanged " + std::to_string(level)); }
  void onDeviceStatusChanged(uint32_t command, uint32_t value) override {
    // Both values are unsigned, so one with all bits set is recorded as 4294967295, not -1.
    note("onDeviceStatusChanged " + std::to_string(command) + " " + std::to_string(value));
  }
  void onSoundStatusChanged(uint32_t status, uint32_t handle) override {
    note("onSoundStatusChanged " + std::to_string(status) + " " + std::to_string(handle));
  }
  void onDeviceListUpdate(int32_t type) override { note("onDeviceListUpdate " + std::to_string(type)); }
  void notifyRoomProfileList() override { note("notifyRoomProfileList"); }
  void notifyTestMicRecordingStatus() override { note("notifyTestMicRecordingStatus"); }
  // One of two overrides that both record and answer; the other is updateDovaRoomsDeviceInfos().
  // Both report success every time, so a caller's failure path is not reached through this class.
  bool updateDovaRoomsProfileInfos(const std::string& id) override {
    note("updateDovaRoomsProfileInfos " + id);
    return true;
  }
  bool canControlMyCamera() override { return canControlCamera; }
  std::optional<int32_t> cameraMovingSpeedPercentage() override { return cameraSpeed; }
  bool isSelfVideoMirrored() override { return mirrored; }
  int32_t micAuthorizationStatus() override { return micAuthorization; }
  int32_t screenCount() override { return screens; }
  void onAudioDeviceUpdated() override { note("onAudioDeviceUpdated"); }
  bool updateDovaRoomsDeviceInfos() override {
    note("updateDovaRoomsDeviceInfos");
    return true;
  }
  void notifyUpdateScreenPolicy() override { note("notifyUpdateScreenPolicy"); }
  void updateScreensMirrorState() override { note("updateScreensMirrorState"); }
  void logRoomProfile(int32_t trigger, bool disconnected, bool inMeeting) override {
    // The flags follow in parameter order, disconnected before inMeeting: (3, false, true) gives
    // "logRoomProfile 3 NO YES".
    note("logRoomProfile " + std::to_string(trigger) + " " + yes(disconnected) + " " + yes(inMeeting));
  }

 private:
  static std::string yes(bool b) { return b ? "YES" : "NO"; }
  // Each recording override ends here, once per call, which is what makes the order of `calls` the
  // order in which the device objects called.
  void note(std::string call) { calls.push_back(std::move(call)); }

 public:
  // The rest answers as a room without the objects behind them.
  JRAudioTestsHost* audioTestsHost() override { return nullptr; }
};

}  // namespace room::test
