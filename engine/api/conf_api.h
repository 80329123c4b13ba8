#pragma once

// The engine's conference API as the room calls it, published as "voduzo.class.IKitConfMgrAPI" by
// the module "com.voduzo.module.ConfApp". It exists while the host runs; its objects (context,
// status, participants, audio) describe the meeting in progress.

#include <cstdint>

#include "platform/commonkit/cstring.h"

class IKitDeviceUIAPI;

// The conference module's context: the meeting it runs, if any.
class IKitConfContext {
 public:
  virtual ~IKitConfContext() = default;
  // The number of the meeting in progress; 0 outside a meeting.
  virtual int64_t GetMeetingNumber() = 0;
};

// One participant of the meeting in progress.
class IKitUser {
 public:
  virtual ~IKitUser() = default;
  // Whether the participant joined by telephone only (dial tones then go through the audio API).
  virtual bool IsPureCallInUser() = 0;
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
};

// The engine's conference API.
class IKitConfMgrAPI {
 public:
  virtual ~IKitConfMgrAPI() = default;
  // Null clears the sink.
  virtual void SetDeviceUISink(IKitDeviceUIAPI* sink) = 0;
  virtual IKitAudioAPI* GetAudioAPI() = 0;
  // The conference module's context; present while the conference module runs.
  virtual IKitConfContext* GetConfContext() = 0;
  virtual IKitConfStatus* GetConfStatus() = 0;
  // The participant with that id, or null.
  virtual IKitUser* GetUserByID(uint32_t userId) = 0;
};
