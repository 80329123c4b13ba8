#pragma once

// The conference's recording API as the room calls it (IKitConfMgrAPI::GetRecordAPI()): the
// answer of the people in the room when a meeting asks for consent to being recorded, and whether
// a recording the engine made has been converted for playing, and the folder recordings go to.
//
// The API belongs to the engine and lives as long as the conference API; the room calls it on the
// main thread.

#include "platform/commonkit/cstring.h"

class IKitRecordAPI {
 public:
  virtual ~IKitRecordAPI() = default;
  // The room agrees (true) or declines (false) to be recorded in the meeting in progress. A room
  // that declines leaves the meeting itself.
  virtual void AgreeToBeRecorded(bool agree) = 0;
  // Whether the recording at path has been converted; hasAudioFile tells whether it has a separate
  // audio file as well.
  virtual bool IsTranscodeOk(const Kit::CString& path, bool& hasAudioFile) = 0;
  // The folder the engine stores recordings in ("" when it has none), and a new one.
  virtual Kit::CString GetRecordRootPath() = 0;
  virtual void SetRecordRootPath(const Kit::CString& path) = 0;
};
