/*
 * Drives the engine's face counting from sign-in, option and meeting events plus a one-second
 * timer. Images are captured during a meeting; when it ends, or when a sign-in finds images left
 * over, the timer is registered and starts the computation once the room has been idle long
 * enough. Results come back through the sink to the helper, which passes them on and drops the
 * timer when no images remain. The enabled flag is a local copy of the host's setting and gates
 * both capture and computation.
 */
#include "room/operations/face_count_helper.h"

#include <chrono>

#include "engine/api/conf_api.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "room/core/mx_pt_ui.h"
#include "room/operations/operations_host.h"
#include "room/usage/usage_tracking_helper.h"

namespace {

#define FACE_LOG(op) LOG_INFO_LINE << "-[JRFaceCountHelper " op "]"

}  // namespace

JRFaceCountSink::JRFaceCountSink(JRFaceCountHelper& helper) : helper_(helper) {
  LOG_INFO_LINE << "JRFaceCountSink::JRFaceCountSink()";
}

JRFaceCountSink::~JRFaceCountSink() { LOG_INFO_LINE << "JRFaceCountSink::~JRFaceCountSink()"; }

void JRFaceCountSink::onComputeFaceCountFinished(int32_t faceCount, const Kit::CString& meetingId) {
  LOG_INFO_LINE << "JRFaceCountSink::onComputeFaceCountFinished(), faceCount = " << faceCount;
  helper_.onComputeFaceCountFinished(faceCount, meetingId);
}

JRFaceCountHelper::JRFaceCountHelper(room::operations::JROperationsHost& host)
    : host_(host), faceCountSink_(std::make_unique<JRFaceCountSink>(*this)) {}

JRFaceCountHelper::~JRFaceCountHelper() { cleanUp(); }

void JRFaceCountHelper::cleanUp() {
  // The delayed disable captures this object, so it must be cancelled before the object goes away.
  platform::DelayedCalls::shared().cancelPrevious(this);
  if (isTimerRegistered_) {
    isTimerRegistered_ = false;
    JRSecondBasedTimerHelper::sharedInstance()->removeSink(this);
  }
  if (faceCountSink_) {
    // The engine must not call a sink that is gone.
    if (IKitFaceCountMgr* mgr = faceCountMgr()) mgr->SetFaceCountSink(nullptr);
    faceCountSink_.reset();
  }
}

// Walks from the UI object to the manager and gives null as soon as one link is missing. The
// result is looked up for each use and not kept, so callers check it every time.
IKitFaceCountMgr* JRFaceCountHelper::faceCountMgr() {
  CMXPTUI* ui = CMXPTUI::GetInstance();
  IKitConfMgrAPI* conf = ui ? ui->GetConfAppApi() : nullptr;
  IKitVideoAPI* video = conf ? conf->GetVideoAPI() : nullptr;
  return video ? video->GetFaceCountMgr() : nullptr;
}

bool JRFaceCountHelper::hasImageDataToCompute() const {
  IKitFaceCountMgr* mgr = faceCountMgr();
  return mgr && mgr->HasImageDataToCompute() == 1;
}

void JRFaceCountHelper::onDovaBoxLoginFinshed() {
  isFaceCountEnabled_ = host_.isFaceCountEnabled();
  FACE_LOG("onDovaBoxLoginFinshed") << " isFaceCountEnabled = " << isFaceCountEnabled_;
  if (isFaceCountEnabled_) {
    // A disable still waiting from an earlier sign-out would otherwise switch counting off after
    // this sign-in has enabled it.
    platform::DelayedCalls::shared().cancelPrevious(this, "disableFaceCount");
    if (hasImageDataToCompute()) registerTimer();
  } else {
    delayDisableFaceCountIfNeed();
  }
}

void JRFaceCountHelper::onUserOptionUpdated() {
  const bool enabled = host_.isFaceCountEnabled();
  FACE_LOG("onUserOptionUpdated") << " isFaceCountEnabled = " << enabled;
  if (enabled == isFaceCountEnabled_) return;
  isFaceCountEnabled_ = enabled;
  // Switching off during a meeting only changes the flag here; notifyOnConfLeave sees it and does
  // the disabling. Switching on needs no engine call either, as capture starts with the next ready
  // or transferred meeting.
  if (host_.isEnteringOrEnteredMeeting() || enabled) return;
  delayDisableFaceCountIfNeed();
}

void JRFaceCountHelper::onDovaBoxLogoutFinished() {
  unRegisterTimer();
  delayDisableFaceCountIfNeed();
  isFaceCountEnabled_ = false;
}

// Without a manager one later attempt is scheduled, replacing a pending one so that repeated
// events do not pile up. That attempt calls disableFaceCount directly, so it does not schedule
// another if the manager is still missing.
void JRFaceCountHelper::delayDisableFaceCountIfNeed() {
  if (!faceCountMgr()) {
    auto& calls = platform::DelayedCalls::shared();
    calls.cancelPrevious(this, "disableFaceCount");
    calls.perform(this, "disableFaceCount",
                  std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(kDisableRetrySeconds)),
                  [this] { disableFaceCount(); });
    return;
  }
  disableFaceCount();
}

void JRFaceCountHelper::disableFaceCount() {
  FACE_LOG("disableFaceCount");
  if (IKitFaceCountMgr* mgr = faceCountMgr()) mgr->DisableFaceCount();
}

void JRFaceCountHelper::notifyOnConfReady() { startCaptureVideoImageIfNeed(); }

void JRFaceCountHelper::onTransferToNormalMeeting() { startCaptureVideoImageIfNeed(); }

void JRFaceCountHelper::startCaptureVideoImageIfNeed() {
  if (!isFaceCountEnabled_ || !host_.isNormalVideoMeeting() || !isDeviceSupportFaceCount()) return;
  FACE_LOG("startCaptureVideoImage");
  if (IKitFaceCountMgr* mgr = faceCountMgr()) mgr->StartCaptureVideoImage();
}

// More than a fifth of the documents' file system must be free (exactly a fifth is not enough). Every
// system this room runs on can count faces, so only the disk decides.
bool JRFaceCountHelper::isDeviceSupportFaceCount() const {
  const std::optional<double> ratio = host_.freeDiskRatio();
  // An unknown ratio counts as too little space, so no images are captured then.
  const bool hasEnoughDiskStorage = ratio && static_cast<float>(*ratio) > 0.2f;
  LOG_INFO_LINE << "-[JRFaceCountHelper isDeviceSupportFaceCount] freeDiskRatio = " << (ratio ? *ratio : 0.0);
  LOG_INFO_LINE << "-[JRFaceCountHelper isDeviceSupportFaceCount] hasEnoughDiskStorage = " << hasEnoughDiskStorage
                << ", isMacOS13OrLater = 1";
  return hasEnoughDiskStorage;
}

// With counting disabled this is where a switch-off made during the meeting reaches the engine.
// Otherwise capture ends first, and the timer is needed only if there are images to work on.
void JRFaceCountHelper::notifyOnConfLeave() {
  if (!isFaceCountEnabled_) {
    delayDisableFaceCountIfNeed();
    return;
  }
  stopCaptureVideoImage();
  if (hasImageDataToCompute()) registerTimer();
}

void JRFaceCountHelper::stopCaptureVideoImage() {
  FACE_LOG("stopCaptureVideoImage");
  if (!isFaceCountEnabled_) return;
  if (IKitFaceCountMgr* mgr = faceCountMgr()) mgr->StopCaptureVideoImage();
}

void JRFaceCountHelper::registerTimer() {
  if (isTimerRegistered_) return;
  FACE_LOG("registerTimer");
  // The flag keeps addSink and removeSink paired, so a second registration or removal does
  // nothing.
  isTimerRegistered_ = true;
  JRSecondBasedTimerHelper::sharedInstance()->addSink(this);
}

void JRFaceCountHelper::unRegisterTimer() {
  if (!isTimerRegistered_) return;
  FACE_LOG("unRegisterTimer");
  isTimerRegistered_ = false;
  JRSecondBasedTimerHelper::sharedInstance()->removeSink(this);
}

void JRFaceCountHelper::onTimerFired(int64_t) {
  if (!isFaceCountEnabled_) {
    FACE_LOG("onTimerFired:") << "  face count disabled!";
    unRegisterTimer();
  }
  // The limit itself counts as idle: at 1080 s a computation may start, while at 1079 s a running
  // one is stopped because the room is in use.
  const bool idle = host_.idleInterval() >= kAbsoluteIdleSeconds;
  if (idle) {
    startComputeFaceCountIfNeed();
  } else if (isComputingFaceCount_) {
    stopComputeFaceCount();
  }
}

void JRFaceCountHelper::startComputeFaceCountIfNeed() {
  if (isComputingFaceCount_) return;
  if (!hasImageDataToCompute()) {
    FACE_LOG("startComputeFaceCountIfNeed") << " has no image data to compute!";
    unRegisterTimer();
    return;
  }
  // The mark is set only when the engine accepted the start, so a failed start is tried again on
  // the next tick while the room stays idle.
  if (startComputeFaceCount()) isComputingFaceCount_ = true;
}

bool JRFaceCountHelper::startComputeFaceCount() {
  FACE_LOG("startComputeFaceCount");
  IKitFaceCountMgr* mgr = faceCountMgr();
  if (!isFaceCountEnabled_ || !mgr) return false;
  // The sink is set before the computation starts so that the results have a receiver; an answer
  // of 0 here means it was not accepted, and nothing is started.
  if (mgr->SetFaceCountSink(faceCountSink_.get()) == 0) return false;
  return mgr->StartComputeFaceCount() == 1;
}

void JRFaceCountHelper::stopComputeFaceCount() {
  FACE_LOG("stopComputeFaceCount");
  IKitFaceCountMgr* mgr = faceCountMgr();
  // If the engine does not confirm the stop, the mark stays and the next tick in a room still in
  // use asks again.
  if (mgr && mgr->StopComputeFaceCount() != 0) isComputingFaceCount_ = false;
}

// The computing mark stays: the next computation waits until the room has been in use and then idle
// for 18 minutes again.
void JRFaceCountHelper::onComputeFaceCountFinished(int32_t faceCount, const std::string& meetingId) {
  FACE_LOG("onComputeFaceCountFinished:meetingID:") << " meetingID = " << meetingId << ", faceCount = " << faceCount;
  host_.notifyWebComputeFaceCountResults(meetingId, faceCount);
  if (room::JRUsageTrackingHelper* usage = room::JRUsageTrackingHelper::sharedInstance())
    usage->LogInRoomAttendees(meetingId, faceCount);
  // The timer stays while images remain, since a later idle period has to start the next
  // computation.
  if (!hasImageDataToCompute()) unRegisterTimer();
}
