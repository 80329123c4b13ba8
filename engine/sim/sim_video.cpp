/*
 * Simulates the room's cameras, its own video's preview and the counting of faces in meetings,
 * with the scenario deciding what exists and what is refused. The cameras live in one list and the
 * selection is kept as an id, so preset and framing requests look the selected camera up again
 * each time. What the room should hear about cameras is queued with the engine's runLater and
 * delivered to whichever sink is set by then. Face counting runs in order: capture a meeting, stop
 * the capture to queue it, then compute, with a generation number that makes outdated results drop
 * out.
 */
#include "engine/sim/sim_video.h"

#include <algorithm>

#include "engine/api/pt_app_sink.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_engine.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/property_store.h"

namespace engine::sim {

namespace {

// The device sink's camera-status command and the two camera events the simulated engine reports.
constexpr DEVICE_CMD kCameraStatus = 3;
constexpr int32_t kCameraArrived = 1;
constexpr int32_t kCameraRemoved = 12;
constexpr int32_t kCameraFault = 2;
// Mirror effects of the room's own video.
constexpr int32_t kMirrored = 0;
constexpr int32_t kNotMirrored = 3;

}  // namespace

// --- Face counting ---

void SimFaceCountMgr::reset(const ScenarioFaceCount& config) {
  // Raising generation_ instead of zeroing it matters: a computation still scheduled from before
  // the reset then holds an older number and returns without touching the new state.
  config_ = config;
  sink_ = nullptr;
  enabled_ = true;
  capturing_ = false;
  captureMeetingId_.clear();
  waiting_.clear();
  computing_ = false;
  ++generation_;
  computed_ = 0;
  sinkRefusals_ = config.refuseSink;
  startRefusals_ = config.refuseStart;
  stopRefusals_ = config.refuseStop;
}

void SimFaceCountMgr::StartCaptureVideoImage() {
  // Set before the meeting check, so even a start that captures nothing lifts an earlier
  // DisableFaceCount.
  enabled_ = true;
  if (engine_.record().callStatus != 2) {
    LOG_INFO_LINE << "[SimEngine] face count: no meeting in progress to capture";
    return;
  }
  capturing_ = true;
  captureMeetingId_ = engine_.GetCurrentMeetingID();
  LOG_INFO_LINE << "[SimEngine] face count: capturing meeting " << captureMeetingId_;
}

void SimFaceCountMgr::StopCaptureVideoImage() {
  if (!capturing_) return;
  capturing_ = false;
  // A meeting captured twice before it is computed stays in the queue once and so yields one
  // result.
  if (std::find(waiting_.begin(), waiting_.end(), captureMeetingId_) == waiting_.end()) {
    waiting_.push_back(captureMeetingId_);
  }
}

int32_t SimFaceCountMgr::StartComputeFaceCount() {
  // These conditions come before the scripted refusal, so a start that could not have run anyway
  // does not use one up. Answers 0 when nothing was started, 1 when a result is on its way.
  if (!enabled_ || computing_ || waiting_.empty() || !sink_) return 0;
  if (startRefusals_ > 0) {
    --startRefusals_;
    LOG_INFO_LINE << "[SimEngine] face count: the start of a computation is refused";
    return 0;
  }
  LOG_INFO_LINE << "[SimEngine] face count: computing meeting " << waiting_.front();
  computing_ = true;
  // The number taken here ties the scheduled task to this computation. The meeting stays at the
  // front of waiting_ until the task runs, so after StopComputeFaceCount it is still queued and a
  // new start computes it from the beginning.
  const uint64_t generation = ++generation_;
  engine_.runLater(config_.computeMs, [this, generation] {
    if (generation != generation_ || waiting_.empty()) return;  // stopped, disabled or reset meanwhile
    // The state is settled before the sink is called, so the sink may start the next computation
    // from inside its callback. A stale task returns above without clearing computing_, which may
    // belong to a newer computation by then.
    computing_ = false;
    const std::string meetingId = waiting_.front();
    waiting_.pop_front();
    // Each finished computation takes the next scripted count and the last one repeats: with faces
    // {3, 5} the results are 3, 5, 5 and so on. The empty check must come first, as size() - 1
    // would wrap around on an empty list.
    const int32_t faces = config_.faces.empty() ? 0 : config_.faces[std::min(computed_, config_.faces.size() - 1)];
    ++computed_;
    if (sink_) sink_->onComputeFaceCountFinished(faces, meetingId);
  });
  return 1;
}

int32_t SimFaceCountMgr::StopComputeFaceCount() {
  // A refusal is spent even when nothing is computing. A refused stop leaves a running computation
  // alone, so its result still arrives.
  if (stopRefusals_ > 0) {
    --stopRefusals_;
    LOG_INFO_LINE << "[SimEngine] face count: the stop of the computation is refused";
    return 0;
  }
  if (computing_) {
    LOG_INFO_LINE << "[SimEngine] face count: the computation is stopped";
    computing_ = false;
    ++generation_;
  }
  return 1;
}

int32_t SimFaceCountMgr::SetFaceCountSink(IKitFaceCountSink* sink) {
  // Clearing the sink with null is never refused. A refused sink also drops the one set before it,
  // and no computation starts until a later sink is accepted.
  if (sink && sinkRefusals_ > 0) {
    --sinkRefusals_;
    sink_ = nullptr;
    LOG_INFO_LINE << "[SimEngine] face count: the result sink is refused";
    return 0;
  }
  sink_ = sink;
  return 1;
}

void SimFaceCountMgr::DisableFaceCount() {
  enabled_ = false;
  capturing_ = false;
  waiting_.clear();
  computing_ = false;
  ++generation_;
}

// --- Cameras and the room's own video ---

SimVideo::SimVideo(SimEngine& engine) : engine_(engine), faceCount_(std::make_unique<SimFaceCountMgr>(engine)) {}

SimVideo::~SimVideo() = default;

void SimVideo::reset(const ScenarioVideo& video, const ScenarioFaceCount& faceCount) {
  cameras_.clear();
  for (const auto& camera : video.cameras) cameras_.push_back(Camera{camera});
  selected_ = cameras_.empty() ? std::string() : cameras_.front().info.id;
  // A host that has never kept a camera keeps the one the engine selects at start, as the desktop
  // application does on its first run.
  if (Kit::CDovaAppPropData* store = Kit::GetDovaAppPropData(); store && !selected_.empty()) {
    std::string kept;
    if (!store->ReadString("camID", kept, "DovaChat", 0) || kept.empty()) {
      store->WriteString("camID", selected_, "DovaChat", 0);
      store->WriteString("cameraName", cameras_.front().info.name, "DovaChat", 0);
    }
  }
  removed_.clear();
  mirrorEffect_ = kMirrored;
  muteInitialVideo_ = false;
  previewView_ = nullptr;
  previewCamera_.clear();
  previewEffect_ = -1;
  viewports_.clear();
  previewStarts_ = 0;
  failNextPreview_ = false;
  dualMonitor_ = video.dualMonitor;
  dualMonitorBlocked_ = video.dualMonitorBlocked;
  faceCountSupported_ = faceCount.supported;
  faceCount_->reset(faceCount);
  // A capture card among the cameras at start was plugged in before: its input is ready from the start.
  if (std::any_of(cameras_.begin(), cameras_.end(), [](const Camera& c) { return c.info.captureCard; })) {
    reportCaptureCardData(true, true);
  }
}

// The pointer leads into cameras_, so use it at once and do not hold it across a change of the
// list. An empty id, as selected_ holds when nothing is selected, finds no camera.
SimVideo::Camera* SimVideo::find(const std::string& id) {
  if (id.empty()) return nullptr;
  auto it = std::find_if(cameras_.begin(), cameras_.end(), [&](const Camera& c) { return c.info.id == id; });
  return it == cameras_.end() ? nullptr : &*it;
}

int32_t SimVideo::presetPosition() const {
  auto it = std::find_if(cameras_.begin(), cameras_.end(), [&](const Camera& c) { return c.info.id == selected_; });
  return it == cameras_.end() ? -1 : it->position;
}

void SimVideo::reportCameraStatus(int32_t status) {
  engine_.runLater(0, [this, status] {
    if (IKitDeviceUIAPI* sink = engine_.deviceUISink()) sink->OnDeviceStatusChanged(kCameraStatus, status, 0);
  });
}

void SimVideo::addCamera(const std::string& id, const std::string& name, bool captureCard) {
  // An empty or already present id is ignored without a report. The new camera is not selected,
  // even when none is; that takes RecheckDefaultCamera or SelectCamera.
  if (id.empty() || find(id)) return;
  ScenarioCamera camera;
  camera.id = id;
  camera.name = name.empty() ? id : name;
  camera.captureCard = captureCard;
  cameras_.push_back(Camera{camera});
  LOG_INFO_LINE << "[SimEngine] camera " << id << " arrived" << (captureCard ? " (capture card)" : "");
  reportCameraStatus(kCameraArrived);
  if (captureCard) reportCaptureCardData(true);
}

void SimVideo::reportCaptureCardData(bool ready, bool atStart) {
  engine_.runLater(0, [this, ready, atStart] {
    if (captureCardFollower_) captureCardFollower_(ready, atStart);
  });
}

void SimVideo::removeCamera(const std::string& id) {
  auto it = std::find_if(cameras_.begin(), cameras_.end(), [&](const Camera& c) { return c.info.id == id; });
  if (it == cameras_.end()) return;
  // Read before the erase, which invalidates the iterator.
  const bool captureCard = it->info.captureCard;
  cameras_.erase(it);
  removed_ = id;
  if (selected_ == id) selected_.clear();  // until the room asks the engine to check again
  LOG_INFO_LINE << "[SimEngine] camera " << id << " removed";
  reportCameraStatus(kCameraRemoved);
  if (captureCard) reportCaptureCardData(false);
}

void SimVideo::failSelected() {
  if (selected()) reportCameraStatus(kCameraFault);
}

void SimVideo::reportCallbacks(bool silent) {
  const DEVICE_CMD command = silent ? SimAudio::kNoCallbacks : SimAudio::kCallbacksAgain;
  engine_.runLater(0, [this, command] {
    if (IKitDeviceUIAPI* sink = engine_.deviceUISink())
      sink->OnDeviceStatusChanged(command, SimAudio::kCallbackCamera, 0);
  });
}

int32_t SimVideo::IsCameraUsedAsCaptureCard(const char* deviceId, uint32_t length) {
  // The id is taken by its length, so it need not end in a null character.
  if (!deviceId || length == 0) return 0;
  const Camera* camera = find(std::string(deviceId, length));
  return camera && camera->info.captureCard ? 1 : 0;
}

bool SimVideo::GetCameraList(std::vector<MediaDevice>& cameras) {
  cameras.clear();
  for (const auto& camera : cameras_) {
    MediaDevice device;
    device.deviceId = camera.info.id;
    device.deviceName = camera.info.name;
    device.deviceAliasName = camera.info.alias;
    device.deviceDisplayName = camera.info.displayName;
    device.isSelected = camera.info.id == selected_ ? 1 : 0;
    cameras.push_back(std::move(device));
  }
  return true;
}

void SimVideo::RecheckDefaultCamera() {
  // A selection that still exists is kept. With cameras A and B and A selected, removing A clears
  // the selection and this call then picks B; the stored default is not touched.
  if (!selected() && !cameras_.empty()) selected_ = cameras_.front().info.id;
}

int32_t SimVideo::SelectCamera(const Kit::CString& deviceId, int32_t, const Kit::CString& name,
                               const Kit::CString& aliasName, int32_t keep) {
  // An unknown id changes neither the selection nor the store. A keep other than 1 selects the
  // camera without making it the stored default.
  if (!find(deviceId)) return 0;
  // The host keeps the camera the room selected last as the room's default.
  if (Kit::CDovaAppPropData* store = Kit::GetDovaAppPropData(); store && keep == 1) {
    store->WriteString("camID", deviceId, "DovaChat", 0);
    store->WriteString("cameraName", name, "DovaChat", 0);
    store->WriteString("cameraAlias", aliasName, "DovaChat", 0);
  }
  selected_ = deviceId;
  return 1;
}

int32_t SimVideo::SetCameraDisplayName(const Kit::CString& deviceId, const Kit::CString& displayName) {
  Camera* camera = find(deviceId);
  if (!camera) return 0;
  camera->info.displayName = displayName;
  return 1;
}

int32_t SimVideo::GetCameraPresetCount(int32_t& count) {
  Camera* camera = selected();
  if (!camera) return 0;
  count = camera->info.presetCount;
  return 1;
}

int32_t SimVideo::SaveCameraPreset(int32_t index) {
  Camera* camera = selected();
  // Valid indexes run from 0 to presetCount - 1, so 0 to 2 for a count of 3. Saving also makes the
  // index the camera's current position, and only saved indexes can be recalled by
  // GotoCameraPreset.
  if (!camera || index < 0 || index >= camera->info.presetCount) return 0;
  camera->savedPresets.insert(index);
  camera->position = index;
  return 1;
}

int32_t SimVideo::GotoCameraPreset(int32_t index) {
  Camera* camera = selected();
  // Framing moves the camera by itself; it has to be switched off before the camera takes a preset.
  if (!camera || camera->framingOn || !camera->savedPresets.count(index)) return 0;
  camera->position = index;
  return 1;
}

int32_t SimVideo::GetIntelligentFramingStatus(int32_t& supported, int32_t& enabled) {
  Camera* camera = selected();
  if (!camera) return 0;
  supported = camera->info.framing ? 1 : 0;
  enabled = camera->framingOn ? 1 : 0;
  return 1;
}

bool SimVideo::EnableIntelligentFraming(bool enable) {
  Camera* camera = selected();
  if (!camera || !camera->info.framing) return false;
  camera->framingOn = enable;
  return true;
}

int32_t SimVideo::IsIntelligentFramingOnWithOldFirmware() {
  Camera* camera = selected();
  return camera && camera->framingOn && camera->info.oldFirmware ? 1 : 0;
}

int32_t SimVideo::SetVideoMirrorEffect(int32_t, int32_t effect) {
  // An unknown effect is refused and the current one stays.
  if (effect != kMirrored && effect != kNotMirrored) return 0;
  mirrorEffect_ = effect;
  return 1;
}

int32_t SimVideo::GetDualMonitorCapacity(int32_t& level, int32_t& dualMonitor, int32_t) {
  level = dualMonitor_ ? 2 : 1;
  dualMonitor = dualMonitor_ ? 1 : 0;
  return 1;
}

// Callers must expect null, which is the answer when the scenario does not support face counting.
IKitFaceCountMgr* SimVideo::GetFaceCountMgr() { return faceCountSupported_ ? faceCount_.get() : nullptr; }

// --- The settings window's preview ---

bool SimVideo::StartPreview(const void* view) {
  if (!view || selected_.empty()) return false;
  // Counts attempts that had a view and a selected camera, the scripted failure included. That
  // failure happens once and leaves a preview already running as it was.
  ++previewStarts_;
  if (failNextPreview_) {
    failNextPreview_ = false;
    return false;
  }
  viewports_.insert(view);
  previewView_ = view;
  // The preview keeps the camera selected at its start; a later SelectCamera does not change it.
  previewCamera_ = selected_;
  return true;
}

bool SimVideo::StopPreview(const void* view) {
  // Only the view that started the latest preview can stop it. Its viewport stays registered until
  // DestroyPreviewViewport.
  if (!view || view != previewView_) return false;
  previewView_ = nullptr;
  previewCamera_.clear();
  return true;
}

void SimVideo::DestroyPreviewViewport(const void* view) { viewports_.erase(view); }

int32_t SimVideo::SetPreviewVideoEffect(const void* view, int32_t effect) {
  if (!view || (effect != kMirrored && effect != kNotMirrored)) return 0;
  previewEffect_ = effect;
  return 1;
}

}  // namespace engine::sim
