#pragma once

// The engine's conference API as the room calls it, published as "voduzo.class.IKitConfMgrAPI" by
// the module "com.voduzo.module.ConfApp". It exists while the host runs; its objects (context,
// status, participants, audio, video, recording) describe the meeting in progress and the room's
// media. Each object it hands out belongs to the engine and lives as long as the API.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/api/engine_records.h"
#include "platform/commonkit/cstring.h"
#include "platform/commonkit/sensitive_string.h"

class IKitDeviceUIAPI;
class IMXMeetingItem;
class IKitAudioDiagTestController;
class IKitVideoAPI;
class IKitRecordAPI;

// The conference module's context: the meeting it runs, if any.
class IKitConfContext {
 public:
  virtual ~IKitConfContext() = default;
  // The number of the meeting in progress; 0 outside a meeting.
  virtual int64_t GetMeetingNumber() = 0;
  // The meeting the room joined before its host started it, while the room waits for the host; null
  // otherwise. The item belongs to the context and is valid until the next idle processing.
  virtual IMXMeetingItem* GetWaitingMeetingItem() = 0;
  // True while the room waits in the meeting's waiting room to be let in.
  virtual bool IsInSilentMode() = 0;
};

// One participant of the meeting in progress.
class IKitUser {
 public:
  virtual ~IKitUser() = default;
  // Whether the participant joined by telephone only (dial tones then go through the audio API).
  virtual bool IsPureCallInUser() = 0;
  // The participant's node in the conference, which conference commands name.
  virtual uint32_t GetNodeID() { return 0; }
};

// The conference's status object.
class IKitConfStatus {
 public:
  virtual ~IKitConfStatus() = default;
  // Sends one dial-tone key to a participant; not 0 when sent.
  virtual int32_t SendDTMFKey(char16_t key, uint32_t userId) = 0;
};

// The conference's audio API: the room's microphones and speakers, their volumes and audio
// processing, the sounds the engine plays (tests, rings, touch tones), the microphone test and the
// diagnostic test. Audio kinds are 1 microphone and 0 speaker. Device lists are filled as copies:
// the caller owns what it gets and keeps nothing of the engine's. Integer answers are the engine's:
// unless an operation says otherwise, not 0 means done.
//
// Device events reach the conference's device sink (IKitDeviceUIAPI, pt_app_sink.h) from inside the
// engine's idle processing: command 0 with value 1 and the handle when a sound finished playing,
// 1 and 2 with a status code when microphones or speakers come, go or fail, 11 when the selected
// microphone changed, 12 when the speaker volume changed, 14 with 1 or 0 for voice heard by a
// microphone under test; levels arrive as ShowMyAudioLevel(level, 0, kind).
class IKitAudioAPI {
 public:
  static constexpr int32_t kSpeaker = 0;
  static constexpr int32_t kMicrophone = 1;
  // Kinds of the sounds the engine plays.
  static constexpr int32_t kPlaySpeakerTest = 0;
  static constexpr int32_t kPlayRing = 1;
  static constexpr int32_t kPlayTouchTone = 7;
  static constexpr int32_t kPlayRingBack = 8;
  // Noise-suppression modes.
  static constexpr int32_t kNoiseSuppressionOff = 0;
  static constexpr int32_t kNoiseSuppressionOn = 4;
  // The option that lists the USB extender devices as {product, vendor} pairs.
  static constexpr int32_t kOptionUsbExtenders = 11;

  virtual ~IKitAudioAPI() = default;

  // --- Devices ---
  // Fill the list with copies of the engine's microphones or speakers; false when it has none to give.
  virtual bool GetMicrophoneList(std::vector<MediaDevice>& microphones) = 0;
  virtual bool GetSpeakerList(std::vector<MediaDevice>& speakers) = 0;
  // Select a device by id (keepAsDefault 1: the host then keeps it as the room's default); not 0
  // when selected.
  virtual int32_t SelectMicrophone(const Kit::CString& deviceId, const Kit::CString& name, int32_t keepAsDefault) = 0;
  virtual int32_t SelectSpeaker(const Kit::CString& deviceId, const Kit::CString& name, int32_t keepAsDefault) = 0;
  // Let go of the selected device until something needs it again.
  virtual int32_t ReleaseSelectedMicrophone() = 0;
  virtual int32_t ReleaseSelectedSpeaker() = 0;
  // The id of the device that went away last; empty when none did.
  virtual Kit::CString GetRemovedMicrophoneID() = 0;
  virtual Kit::CString GetRemovedSpeakerID() = 0;
  // Not 0 when the selected device of that kind works.
  virtual int32_t IsSelectedDeviceHealthy(int32_t kind) = 0;
  // 1 when the selected microphone or speaker is a Bluetooth device (the room passes 1).
  virtual int32_t IsMicrophoneBluetooth(int32_t reserved) = 0;
  virtual int32_t IsSpeakerBluetooth(int32_t reserved) = 0;
  // Device information: query 0 writes 1 into value when the speaker with that id belonged to a
  // display. Not 0 when the engine could answer.
  virtual int32_t QueryDeviceInfo(int32_t query, const Kit::CString& deviceId, int32_t& value) = 0;
  // Checks that the selected device of that kind is still there (the room passes an empty text).
  virtual int32_t CheckSelectedDevice(int32_t kind, const Kit::CString& reserved) = 0;

  // --- A microphone's own input mute (the device's switch, apart from the meeting's mute) ---
  // Sets the input mute of the microphone with that id; 1 when set, 0 when there is no such device.
  virtual int32_t SetMicrophoneInputMute(const Kit::CString& deviceId, bool mute) = 0;
  // Writes the microphone's input mute into muted; 0 when there is no such device.
  virtual int32_t GetMicrophoneInputMute(const Kit::CString& deviceId, bool& muted) = 0;

  // --- Volumes (the engine's volume scale) ---
  // Writes 1 into adjustable when the selected device of that kind has a volume control.
  virtual int32_t IsVolumeAdjustable(int32_t kind, int32_t& adjustable) = 0;
  // 1 when set.
  virtual int32_t SetMicrophoneVolume(float volume) = 0;
  virtual int32_t SetSpeakerVolume(float volume) = 0;
  // detect 0 reads the volume the engine holds, 1 asks the device again.
  virtual float GetMicrophoneVolume(int32_t detect) = 0;
  virtual float GetSpeakerVolume(int32_t detect) = 0;

  // --- Audio processing of the microphone ---
  // Switches answer 1 when done; queries write their output and answer not 0 when they could.
  virtual int32_t EnableAGC(bool enable, int32_t reserved) = 0;
  virtual int32_t GetAGC(bool& enabled) = 0;
  virtual int32_t EnableHighReverberation(bool enable) = 0;
  virtual int32_t GetHighReverberation(bool& enabled) = 0;
  virtual int32_t EnableAEC(bool enable) = 0;
  virtual int32_t EnableSAPAEC(bool enable) = 0;
  virtual int32_t GetAEC(int32_t& enabled) = 0;
  virtual int32_t GetNoiseSuppression(bool& enabled) = 0;
  virtual int32_t GetHighPassFilter(bool& enabled) = 0;
  // Whether the audio parameters below can be used at all.
  virtual int32_t IsAudioParamsAvailable(bool& available) = 0;
  virtual int32_t SetNoiseSuppressionMode(int32_t mode) = 0;
  virtual int32_t GetNoiseSuppressionMode(int32_t& mode) = 0;
  // Pick-up range 0 to 2.
  virtual int32_t SetMicPickUpRange(int32_t range) = 0;
  virtual int32_t GetMicPickUpRange(int32_t& range) = 0;

  // --- Sounds ---
  // Plays a sound of that kind (the text names a file or device; empty: the kind's own sound) and
  // writes its handle; not 0 when playing. Its end arrives as device command 0, value 1, same handle.
  virtual int32_t PlaySound(const Kit::CString& text, uint32_t& handle, int32_t kind) = 0;
  virtual int32_t StopSound(uint32_t handle) = 0;

  // --- Microphone test ---
  // Starts a test of that microphone: mode 1 reports its level, 0 records it.
  virtual int32_t StartMicTest(const Kit::CString& deviceId, int32_t mode) = 0;
  virtual int32_t StopMicTest() = 0;
  // The test's recording switch: 0 starts recording (the room sets it once a record test started),
  // 1 ends it and keeps the recording for its playback.
  virtual int32_t SetMicTestRecording(int32_t on) = 0;
  // Plays the recording back through the selected speaker and writes the sound's handle.
  virtual int32_t PlayMicTestRecording(uint32_t& handle) = 0;

  // --- Options ---
  // Option 11: the USB extender devices as {product, vendor} pairs (empty for none).
  virtual int32_t SetAudioOption(int32_t option, const std::vector<std::pair<uint16_t, uint16_t>>& pairs) = 0;

  // --- Meetings and the diagnostic test ---
  // Sends a text of dial-tone keys to a participant; not 0 when sent.
  virtual int32_t SendDTMF(uint32_t userId, const Kit::CString& keys) = 0;
  // Whether the room joins its next meetings muted (the room passes 0 to the query).
  virtual void SetMuteConfInitialSelfAudio(bool mute) = 0;
  virtual bool GetMuteConfInitialSelfAudio(int32_t reserved) = 0;
  // Not 0 when the audio devices are ready for a diagnostic test.
  virtual int32_t IsReadyForAudioDiagTest() = 0;
  // The diagnostic test (audio_diag_test_api.h); null when the engine has none.
  virtual IKitAudioDiagTestController* GetAudioDiagTestController() = 0;

  // Whether the room joins a meeting's audio by itself when it enters (the settings window's box);
  // an engine without the setting answers false and keeps nothing.
  virtual bool GetAutoJoinAudio() { return false; }
  virtual void SetAutoJoinAudio(bool /*autoJoin*/) {}
};

// The conference's capture-card interface: which cameras are video capture cards (an HDMI input).
class IKitCaptureCardAPI {
 public:
  virtual ~IKitCaptureCardAPI() = default;
  // Not 0 when the camera with that id (length bytes) runs as a capture card.
  virtual int32_t IsCameraUsedAsCaptureCard(const char* deviceId, uint32_t length) = 0;
};

// The engine's conference API.
class IKitConfMgrAPI {
 public:
  virtual ~IKitConfMgrAPI() = default;
  // Null clears the sink.
  virtual void SetDeviceUISink(IKitDeviceUIAPI* sink) = 0;
  virtual IKitAudioAPI* GetAudioAPI() = 0;
  // The video API (video_api.h) and the recording API (record_api.h); null when the engine has none.
  virtual IKitVideoAPI* GetVideoAPI() = 0;
  virtual IKitRecordAPI* GetRecordAPI() = 0;
  // The capture-card interface; null when the engine has none.
  virtual IKitCaptureCardAPI* GetCaptureCardAPI() = 0;
  // The conference module's context; present while the conference module runs.
  virtual IKitConfContext* GetConfContext() = 0;
  virtual IKitConfStatus* GetConfStatus() = 0;
  // The participant with that id, or null.
  virtual IKitUser* GetUserByID(uint32_t userId) = 0;
  // Whether the room may start its own video in the meeting in progress.
  virtual bool CanUnmuteMyVideo() = 0;
  // Tells the conference whether the paired controller supports silent mode (the meeting's waiting
  // room).
  virtual void SetSilentModeCapability(bool supported) = 0;
  // Whether the conference forbids dual-monitor mode on this computer whatever its performance
  // (the settings window then disables its box).
  virtual bool IsDualMonitorBlocked() { return false; }

  // In-meeting commands a controller asks for; an engine without them refuses.
  // The room itself as a participant, or null outside a meeting.
  virtual IKitUser* GetMySelf() { return nullptr; }
  // Claims the host role with the meeting's host key; true when the request was sent (the engine
  // reports the key's verification later).
  virtual bool ClaimHost(const Kit::CSensitiveString& /*hostKey*/) { return false; }
  // Whether new participants wait in the waiting room first.
  virtual bool EnableWaitingRoomOnEntry(bool /*enable*/) { return false; }
  // Conference commands: 64 the participant (node) starts video later, 89 and 90 allow and forbid
  // attendees to unmute themselves. True when the engine took the command.
  virtual bool HandleConfCmd(int32_t /*command*/, uint32_t /*nodeId*/) { return false; }
};
