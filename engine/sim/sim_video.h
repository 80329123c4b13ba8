#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/api/conf_api.h"
#include "engine/api/video_api.h"
#include "engine/sim/scenario.h"

namespace engine::sim {

class SimEngine;

// The face-count manager of the simulated engine. Capturing during a meeting leaves that meeting's
// images waiting; a computation takes scenario.faceCount.computeMs and reports the next count of
// scenario.faceCount.faces (the last one repeats) for the oldest waiting meeting. The first
// refuseSink, refuseStart and refuseStop calls of each kind are refused (answered 0).
class SimFaceCountMgr : public IKitFaceCountMgr {
 public:
  explicit SimFaceCountMgr(SimEngine& engine) : engine_(engine) {}
  void reset(const ScenarioFaceCount& config);

  bool enabled() const { return enabled_; }
  bool capturing() const { return capturing_; }
  bool computing() const { return computing_; }
  // The meeting ids whose images wait, oldest first.
  const std::deque<std::string>& waitingMeetings() const { return waiting_; }

  void StartCaptureVideoImage() override;
  void StopCaptureVideoImage() override;
  int32_t StartComputeFaceCount() override;
  int32_t StopComputeFaceCount() override;
  int32_t SetFaceCountSink(IKitFaceCountSink* sink) override;
  void DisableFaceCount() override;
  int32_t HasImageDataToCompute() override { return waiting_.empty() ? 0 : 1; }

 private:
  SimEngine& engine_;
  ScenarioFaceCount config_;
  IKitFaceCountSink* sink_ = nullptr;
  bool enabled_ = true;
  bool capturing_ = false;
  std::string captureMeetingId_;
  std::deque<std::string> waiting_;
  bool computing_ = false;
  uint64_t generation_ = 0;  // a stop or a disable makes pending results stale
  size_t computed_ = 0;
  // Refusals still to give, from the scenario.
  int32_t sinkRefusals_ = 0;
  int32_t startRefusals_ = 0;
  int32_t stopRefusals_ = 0;
};

// The video API of the simulated engine: the scenario's cameras (the first one selected at start),
// their presets and intelligent framing, display names, cameras coming and going, the mirror effect
// and the initial video state of the room's own video, and the face-count manager.
class SimVideo : public IKitVideoAPI, public IKitCaptureCardAPI {
 public:
  explicit SimVideo(SimEngine& engine);
  ~SimVideo() override;
  void reset(const ScenarioVideo& video, const ScenarioFaceCount& faceCount);

  // --- The outside world: a camera is plugged in or taken away; the device sink hears of it ---
  void addCamera(const std::string& id, const std::string& name, bool captureCard = false);
  void removeCamera(const std::string& id);
  // Whoever watches the HDMI capture card (the host's meeting window) hears, from the idle
  // processing, that a capture card's input became ready (plugged in) or went (taken away); and, with
  // atStart, that a card was plugged in before the start, its input ready from the start.
  void setCaptureCardFollower(std::function<void(bool dataReady, bool atStart)> follower) {
    captureCardFollower_ = std::move(follower);
  }
  // The selected camera fails: reported as camera status 2.
  void failSelected();
  // The camera stops giving the engine callbacks (silent), or gives them again (the device commands
  // and the camera's value as SimAudio names them).
  void reportCallbacks(bool silent);

  // --- State, for tests and the engine's other parts ---
  bool hasSelectedCamera() const { return !selected_.empty(); }
  const std::string& selectedCameraId() const { return selected_; }
  int32_t mirrorEffect() const { return mirrorEffect_; }
  // The settings window's preview: the view it draws into (null while none runs), the camera it
  // shows, its own effect (-1 until set) and how many viewports the engine keeps.
  const void* previewView() const { return previewView_; }
  const std::string& previewCameraId() const { return previewCamera_; }
  int32_t previewEffect() const { return previewEffect_; }
  int previewViewports() const { return static_cast<int>(viewports_.size()); }
  int previewStarts() const { return previewStarts_; }
  // Whether the computer can drive two monitors, and whether the conference forbids it anyway.
  void setDualMonitor(bool capable) { dualMonitor_ = capable; }
  void setDualMonitorBlocked(bool blocked) { dualMonitorBlocked_ = blocked; }
  bool dualMonitorBlocked() const { return dualMonitorBlocked_; }
  // The next preview start fails (a camera another program holds).
  void failNextPreview() { failNextPreview_ = true; }
  // The preset position the selected camera moved to last; -1 when none.
  int32_t presetPosition() const;
  SimFaceCountMgr& faceCountMgr() { return *faceCount_; }

  bool GetCameraList(std::vector<MediaDevice>& cameras) override;
  void RecheckDefaultCamera() override;
  int32_t SelectCamera(const Kit::CString& deviceId, int32_t, const Kit::CString&, const Kit::CString&,
                       int32_t) override;
  Kit::CString GetRemovedCameraID() override { return removed_; }
  int32_t SetCameraDisplayName(const Kit::CString& deviceId, const Kit::CString& displayName) override;
  int32_t GetCameraPresetCount(int32_t& count) override;
  int32_t SaveCameraPreset(int32_t index) override;
  int32_t GotoCameraPreset(int32_t index) override;
  int32_t GetIntelligentFramingStatus(int32_t& supported, int32_t& enabled) override;
  bool EnableIntelligentFraming(bool enable) override;
  int32_t IsIntelligentFramingOnWithOldFirmware() override;
  int32_t SetVideoMirrorEffect(int32_t, int32_t effect) override;
  void SetMuteConfInitialSelfVideo(bool mute) override { muteInitialVideo_ = mute; }
  bool GetMuteConfInitialSelfVideo(int32_t) override { return muteInitialVideo_; }
  int32_t GetDualMonitorCapacity(int32_t& level, int32_t& dualMonitor, int32_t) override;
  IKitFaceCountMgr* GetFaceCountMgr() override;
  bool StartPreview(const void* view) override;
  bool StopPreview(const void* view) override;
  void DestroyPreviewViewport(const void* view) override;
  int32_t SetPreviewVideoEffect(const void* view, int32_t effect) override;
  // IKitCaptureCardAPI: the scenario's cameras marked captureCard.
  int32_t IsCameraUsedAsCaptureCard(const char* deviceId, uint32_t length) override;

 private:
  struct Camera {
    ScenarioCamera info;
    bool framingOn = false;
    std::set<int32_t> savedPresets{};
    int32_t position = -1;
  };
  Camera* find(const std::string& id);
  Camera* selected() { return find(selected_); }
  // Tells the device sink, from the idle processing, that the camera state changed.
  void reportCameraStatus(int32_t status);
  void reportCaptureCardData(bool ready, bool atStart = false);

  SimEngine& engine_;
  std::vector<Camera> cameras_;
  std::string selected_;
  std::string removed_;
  int32_t mirrorEffect_ = 0;
  bool muteInitialVideo_ = false;
  const void* previewView_ = nullptr;
  std::string previewCamera_;
  int32_t previewEffect_ = -1;
  std::set<const void*> viewports_;
  int previewStarts_ = 0;
  bool failNextPreview_ = false;
  bool dualMonitor_ = true;
  bool dualMonitorBlocked_ = false;
  bool faceCountSupported_ = true;
  std::unique_ptr<SimFaceCountMgr> faceCount_;
  std::function<void(bool, bool)> captureCardFollower_;
};

}  // namespace engine::sim
