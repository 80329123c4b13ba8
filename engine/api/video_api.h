#pragma once

// The conference's video API as the room calls it (IKitConfMgrAPI::GetVideoAPI()): the room's
// cameras, their presets and intelligent framing, the mirror effect of the room's own video, the
// flag for joining with the video off, and the face-count manager that counts the people in the
// room from camera images taken during meetings.
//
// The API and the manager belong to the engine and live as long as the conference API; the room
// releases none of them. Every call is made on the main thread, and every face-count result
// arrives there, from inside the engine's idle processing. Integer answers are the engine's: unless
// an operation says otherwise, 1 means done.

#include <cstdint>
#include <vector>

#include "engine/api/engine_records.h"
#include "platform/commonkit/cstring.h"

// Receives the result of a face count (IKitFaceCountMgr::SetFaceCountSink).
class IKitFaceCountSink {
 public:
  virtual ~IKitFaceCountSink() = default;
  // The engine counted faceCount people in the images it captured during the meeting meetingId.
  virtual void onComputeFaceCountFinished(int32_t faceCount, const Kit::CString& meetingId) = 0;
};

// Captures camera images during meetings and counts the faces in them later, while the room is
// idle. Images of several meetings may wait; each computation reports one meeting.
class IKitFaceCountMgr {
 public:
  virtual ~IKitFaceCountMgr() = default;
  // Starts taking images of the meeting in progress; stopping keeps what was taken for computing.
  virtual void StartCaptureVideoImage() = 0;
  virtual void StopCaptureVideoImage() = 0;
  // Starts counting the oldest waiting images; 1 when started. The result reaches the sink.
  virtual int32_t StartComputeFaceCount() = 0;
  // Stops a computation; not 0 when none runs any more.
  virtual int32_t StopComputeFaceCount() = 0;
  // The receiver of results (null clears it); not 0 on success.
  virtual int32_t SetFaceCountSink(IKitFaceCountSink* sink) = 0;
  // Turns face counting off: capturing and computing stop and waiting images are dropped. The next
  // start of capturing turns it on again.
  virtual void DisableFaceCount() = 0;
  // 1 when captured images wait to be computed.
  virtual int32_t HasImageDataToCompute() = 0;
};

class IKitVideoAPI {
 public:
  virtual ~IKitVideoAPI() = default;

  // --- Cameras ---
  // Fills cameras with the engine's current camera list (copies); false when the engine has none
  // to give.
  virtual bool GetCameraList(std::vector<MediaDevice>& cameras) = 0;
  // Asks the engine to check again which camera it uses, after cameras came or went.
  virtual void RecheckDefaultCamera() = 0;
  // Selects the camera with that id (the room passes 1 for both flags); not 0 when selected.
  virtual int32_t SelectCamera(const Kit::CString& deviceId, int32_t a, const Kit::CString& name,
                               const Kit::CString& aliasName, int32_t b) = 0;
  // The id of the camera that went away last; empty when none did.
  virtual Kit::CString GetRemovedCameraID() = 0;
  // Stores the name the room shows for a camera; 1 when done.
  virtual int32_t SetCameraDisplayName(const Kit::CString& deviceId, const Kit::CString& displayName) = 0;

  // --- Presets and intelligent framing of the selected camera ---
  // Writes the number of preset positions the camera supports into count; not 0 on success.
  virtual int32_t GetCameraPresetCount(int32_t& count) = 0;
  // Stores the camera's present position under index, or moves the camera to that position; 1
  // when done.
  virtual int32_t SaveCameraPreset(int32_t index) = 0;
  virtual int32_t GotoCameraPreset(int32_t index) = 0;
  // Writes 1 into supported and enabled when the camera supports or has switched on intelligent
  // framing; answers 1 when the camera could be asked.
  virtual int32_t GetIntelligentFramingStatus(int32_t& supported, int32_t& enabled) = 0;
  // Switches intelligent framing on or off; true when done.
  virtual bool EnableIntelligentFraming(bool enable) = 0;
  // 1 when framing is on and the camera runs a firmware whose framing disables presets.
  virtual int32_t IsIntelligentFramingOnWithOldFirmware() = 0;

  // --- The room's own video ---
  // Mirror effect of the room's video: 0 mirrored, 3 not mirrored (the room passes 0 first); 1
  // when applied.
  virtual int32_t SetVideoMirrorEffect(int32_t reserved, int32_t effect) = 0;
  // Whether the room joins its next meetings with its video off (the room passes 0 to the query).
  virtual void SetMuteConfInitialSelfVideo(bool mute) = 0;
  virtual bool GetMuteConfInitialSelfVideo(int32_t reserved) = 0;
  // Whether the computer can drive two monitors of video: not 0 when it could tell; then
  // dualMonitor is 1 when it can (level is the engine's own measure). The room passes 0 last.
  virtual int32_t GetDualMonitorCapacity(int32_t& level, int32_t& dualMonitor, int32_t reserved) = 0;

  // The face-count manager; null when the engine cannot count faces.
  virtual IKitFaceCountMgr* GetFaceCountMgr() = 0;

  // --- The settings window's camera preview ---
  // The preview draws the selected camera into a viewport the engine keeps for the view (an opaque
  // handle the window owns). Start answers whether the preview runs; stop answers whether it
  // stopped; destroying the viewport lets go of what the engine kept for the view. The effect is
  // that of the room's video (0 mirrored, 3 not mirrored), for this view only. An engine without
  // previews refuses.
  virtual bool StartPreview(const void* /*view*/) { return false; }
  virtual bool StopPreview(const void* /*view*/) { return false; }
  virtual void DestroyPreviewViewport(const void* /*view*/) {}
  virtual int32_t SetPreviewVideoEffect(const void* /*view*/, int32_t /*effect*/) { return 0; }
};
