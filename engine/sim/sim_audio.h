#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/conf_api.h"
#include "engine/sim/scenario.h"

namespace engine::sim {

class SimEngine;

// The audio API of the simulated engine: the scenario's microphones and speakers (the first of each
// selected at start), which come and go on script; their volumes and levels; the audio processing
// switches; the sounds it plays, each ending after its kind's time with device command 0; the
// microphone test with its levels and voice detection; and the diagnostic test of the conference.
//
// When a selected device goes away the engine selects the first one left, as a real engine decides
// by itself; the room only reads the result. Every report reaches the device sink from inside the
// idle processing.
class SimAudio : public IKitAudioAPI {
 public:
  // Device commands and status values the simulated engine reports.
  static constexpr DEVICE_CMD kSoundStatus = 0;
  static constexpr DEVICE_CMD kMicrophoneStatus = 1;
  static constexpr DEVICE_CMD kSpeakerStatus = 2;
  static constexpr DEVICE_CMD kCameraStatus = 3;
  // A device stopped giving the engine callbacks, or gives them again; the value names the device
  // (kCallbackSpeaker, kCallbackMicrophone, kCallbackCamera).
  static constexpr DEVICE_CMD kNoCallbacks = 4;
  static constexpr DEVICE_CMD kCallbacksAgain = 5;
  static constexpr int32_t kCallbackSpeaker = 0;
  static constexpr int32_t kCallbackMicrophone = 1;
  static constexpr int32_t kCallbackCamera = 2;
  static constexpr DEVICE_CMD kSelectedMicrophoneChanged = 11;
  static constexpr DEVICE_CMD kSpeakerVolumeChanged = 12;
  static constexpr DEVICE_CMD kVoiceDetected = 14;
  static constexpr int32_t kStatusNone = 0;
  static constexpr int32_t kStatusAppeared = 1;
  static constexpr int32_t kStatusFault = 2;
  static constexpr int32_t kStatusListChanged = 3;
  static constexpr int32_t kStatusSelectedRemoved = 12;
  static constexpr int32_t kStatusTimestampIssue = 13;
  static constexpr int32_t kSoundFinished = 1;
  // Levels are reported this often while a microphone test or a speaker test runs.
  static constexpr int64_t kLevelIntervalMs = 200;

  explicit SimAudio(SimEngine& engine) : engine_(engine) {}
  void reset(const ScenarioAudio& audio);

  // --- The outside world: devices are plugged in, taken away or fail; the device sink hears of it ---
  void addMicrophone(const ScenarioAudioDevice& device);
  void removeMicrophone(const std::string& id);
  void addSpeaker(const ScenarioAudioDevice& device);
  void removeSpeaker(const std::string& id);
  // The selected device of that kind stops working until another selection.
  void failSelected(int32_t kind);
  // The system's audio of that kind delivers its samples with broken timestamps (robotic sound):
  // status 13 under the kind's command. The devices stay as they are.
  void reportTimestampIssue(int32_t kind);
  // The selected microphone or speaker (kind) stops giving callbacks (silent), or gives them again.
  void reportCallbacks(int32_t kind, bool silent);
  // A device command or status the engine reports as the device gives it, beyond what the devices
  // played here cause by themselves (a scenario's deviceStatus): the command and its value as they are.
  void reportStatus(int32_t command, int32_t value) { report(static_cast<DEVICE_CMD>(command), value); }

  // --- State, for tests and the host stand-in ---
  const std::string& selectedMicrophoneId() const { return selectedMic_; }
  const std::string& selectedSpeakerId() const { return selectedSpeaker_; }
  // How often the room released the selected device (it is opened again when next used).
  int microphoneReleases() const { return micReleases_; }
  int speakerReleases() const { return speakerReleases_; }
  bool microphoneOpen() const { return micOpen_; }
  bool speakerOpen() const { return speakerOpen_; }
  // The kind and text of each sound playing, by handle.
  struct Sound {
    int32_t kind = 0;
    std::string text;
  };
  const std::map<uint32_t, Sound>& sounds() const { return sounds_; }
  // Every sound started, as (kind, text), in order.
  const std::vector<std::pair<int32_t, std::string>>& playHistory() const { return playHistory_; }
  bool micTestRunning() const { return micTest_.running; }
  // The microphone the running (or last) microphone test listens to.
  const std::string& micTestDeviceId() const { return micTest_.deviceId; }
  int selectedDeviceChecks() const { return selectedChecks_; }
  // The microphone's own input mute; false for a microphone the engine does not have.
  bool microphoneInputMuted(const std::string& id) const;
  const std::vector<std::pair<uint16_t, uint16_t>>& usbExtenders() const { return usbExtenders_; }
  bool aecEnabled() const { return aec_; }
  float microphoneVolume() const { return micVolume_; }
  bool agcEnabled() const { return agc_; }
  bool autoJoinAudio() const { return autoJoinAudio_; }
  bool sapAecEnabled() const { return sapAec_; }
  int32_t noiseSuppressionMode() const { return noiseMode_; }
  int32_t pickUpRange() const { return pickUp_; }
  // The engine's speaker volume changed by itself (a device's own buttons): reported as command 12.
  void changeSpeakerVolumeFromDevice(float volume);

  // --- IKitAudioAPI ---
  bool GetMicrophoneList(std::vector<MediaDevice>& microphones) override;
  bool GetSpeakerList(std::vector<MediaDevice>& speakers) override;
  // keepAsDefault 1: the host's property store keeps the device as the room's default.
  int32_t SelectMicrophone(const Kit::CString& deviceId, const Kit::CString& name, int32_t keepAsDefault) override;
  int32_t SelectSpeaker(const Kit::CString& deviceId, const Kit::CString& name, int32_t keepAsDefault) override;
  int32_t ReleaseSelectedMicrophone() override;
  int32_t ReleaseSelectedSpeaker() override;
  Kit::CString GetRemovedMicrophoneID() override { return removedMic_; }
  Kit::CString GetRemovedSpeakerID() override { return removedSpeaker_; }
  int32_t IsSelectedDeviceHealthy(int32_t kind) override;
  int32_t IsMicrophoneBluetooth(int32_t) override;
  int32_t IsSpeakerBluetooth(int32_t) override;
  int32_t QueryDeviceInfo(int32_t query, const Kit::CString& deviceId, int32_t& value) override;
  int32_t CheckSelectedDevice(int32_t kind, const Kit::CString&) override;
  int32_t SetMicrophoneInputMute(const Kit::CString& deviceId, bool mute) override;
  int32_t GetMicrophoneInputMute(const Kit::CString& deviceId, bool& muted) override;
  int32_t IsVolumeAdjustable(int32_t kind, int32_t& adjustable) override;
  int32_t SetMicrophoneVolume(float volume) override;
  int32_t SetSpeakerVolume(float volume) override;
  float GetMicrophoneVolume(int32_t detect) override;
  float GetSpeakerVolume(int32_t detect) override;
  int32_t EnableAGC(bool enable, int32_t) override;
  int32_t GetAGC(bool& enabled) override;
  int32_t EnableHighReverberation(bool enable) override;
  int32_t GetHighReverberation(bool& enabled) override;
  int32_t EnableAEC(bool enable) override;
  int32_t EnableSAPAEC(bool enable) override;
  int32_t GetAEC(int32_t& enabled) override;
  int32_t GetNoiseSuppression(bool& enabled) override;
  int32_t GetHighPassFilter(bool& enabled) override;
  int32_t IsAudioParamsAvailable(bool& available) override;
  int32_t SetNoiseSuppressionMode(int32_t mode) override;
  int32_t GetNoiseSuppressionMode(int32_t& mode) override;
  int32_t SetMicPickUpRange(int32_t range) override;
  int32_t GetMicPickUpRange(int32_t& range) override;
  int32_t PlaySound(const Kit::CString& text, uint32_t& handle, int32_t kind) override;
  int32_t StopSound(uint32_t handle) override;
  int32_t StartMicTest(const Kit::CString& deviceId, int32_t mode) override;
  int32_t StopMicTest() override;
  int32_t SetMicTestRecording(int32_t on) override;
  int32_t PlayMicTestRecording(uint32_t& handle) override;
  int32_t SetAudioOption(int32_t option, const std::vector<std::pair<uint16_t, uint16_t>>& pairs) override;
  int32_t SendDTMF(uint32_t userId, const Kit::CString& keys) override;
  void SetMuteConfInitialSelfAudio(bool mute) override { muteInitialAudio_ = mute; }
  bool GetMuteConfInitialSelfAudio(int32_t) override { return muteInitialAudio_; }
  bool GetAutoJoinAudio() override { return autoJoinAudio_; }
  void SetAutoJoinAudio(bool autoJoin) override { autoJoinAudio_ = autoJoin; }
  int32_t IsReadyForAudioDiagTest() override;
  IKitAudioDiagTestController* GetAudioDiagTestController() override;

 private:
  struct Device {
    ScenarioAudioDevice info;
    bool healthy = true;
    bool inputMuted = false;
  };
  using Devices = std::vector<Device>;
  static Device* find(Devices& devices, const std::string& id);
  static bool fillList(const Devices& devices, const std::string& selected, std::vector<MediaDevice>& out);
  // Adds or removes a device of one kind and reports the change under command cmd. Removing the
  // selected device selects the first one left.
  void add(Devices& devices, std::string& selected, DEVICE_CMD cmd, const ScenarioAudioDevice& device);
  bool remove(Devices& devices, std::string& selected, std::string& removed, DEVICE_CMD cmd, const std::string& id);
  void report(DEVICE_CMD cmd, int32_t value, int64_t handle = 0);
  int64_t soundMs(int32_t kind) const;
  // Plays a sound on the selected speaker for ms; its end reaches the device sink with its handle.
  uint32_t startSound(int32_t kind, const std::string& text, int64_t ms);
  // The level a device reports at the given volume.
  static int32_t levelAt(const Device* device, float volume);
  // Reports levels while a microphone test or a speaker test runs; one chain per generation.
  void startLevels();
  void levelTick(uint64_t generation);

  SimEngine& engine_;
  ScenarioAudio config_;
  Devices mics_;
  Devices speakers_;
  std::string selectedMic_;
  std::string selectedSpeaker_;
  std::string removedMic_;
  std::string removedSpeaker_;
  bool removedSpeakerDisplay_ = false;
  bool micOpen_ = true;
  bool speakerOpen_ = true;
  int micReleases_ = 0;
  int speakerReleases_ = 0;
  float micVolume_ = 60;
  float speakerVolume_ = 60;
  bool agc_ = true;
  bool hrr_ = false;
  bool aec_ = true;
  bool sapAec_ = true;
  int32_t noiseMode_ = kNoiseSuppressionOn;
  int32_t pickUp_ = 1;
  std::map<uint32_t, Sound> sounds_;
  std::vector<std::pair<int32_t, std::string>> playHistory_;
  uint32_t nextHandle_ = 1;
  struct MicTest {
    bool running = false;
    std::string deviceId;
    int32_t mode = 1;
    bool recording = false;
    bool voiceReported = false;
    bool voiceHeard = false;      // the voice report said a voice was heard
    bool silenceReported = false;  // and a later one that it stopped
  } micTest_;
  // The last recording, kept after its test stops until the next recording begins.
  int64_t recordedMs_ = 0;
  uint64_t levelGeneration_ = 0;
  bool levelsRunning_ = false;
  int selectedChecks_ = 0;
  std::vector<std::pair<uint16_t, uint16_t>> usbExtenders_;
  bool muteInitialAudio_ = false;
  bool autoJoinAudio_ = true;
};

}  // namespace engine::sim
