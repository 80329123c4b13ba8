#pragma once

// The engine's conference API as the room calls it, published as "voduzo.class.IKitConfMgrAPI" by
// the module "com.voduzo.module.ConfApp". It exists while the host runs; its objects (context,
// status, participants, audio, video, recording) describe the meeting in progress and the room's
// media. Each object it hands out belongs to the engine and lives as long as the API.

#include <cstdint>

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

class IKitAudioAPI {
 public:
  virtual ~IKitAudioAPI() = default;
  // Sends a text of dial-tone keys to a participant; not 0 when sent.
  virtual int32_t SendDTMF(uint32_t userId, const Kit::CString& keys) = 0;
  // Whether the room joins its next meetings muted (the room passes 0 to the query).
  virtual void SetMuteConfInitialSelfAudio(bool mute) = 0;
  virtual bool GetMuteConfInitialSelfAudio(int32_t reserved) = 0;
  // Not 0 when the audio devices are ready for a diagnostic test.
  virtual int32_t IsReadyForAudioDiagTest() = 0;
  // The diagnostic test (audio_diag_test_api.h); null when the engine has none.
  virtual IKitAudioDiagTestController* GetAudioDiagTestController() = 0;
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
