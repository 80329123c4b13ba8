/*
 * Keeps a ring tone going by playing it again after it ends. A start plays the tone at once, notes
 * the time and arms a repeating timer; onAudioChanged merely raises a flag, and the next timer
 * tick turns that flag into a replay. Ticks without the flag do nothing, so a tone in progress is
 * not cut off by its own timer. Once the window has passed, the tick that would have replayed
 * resets the player instead.
 */
#include "room/devices/audio_ring_helper.h"

#include "engine/api/conf_api.h"
#include "platform/commonkit/logging.h"

namespace room {

JPPTAudioRingHelper::JPPTAudioRingHelper(std::function<IKitAudioAPI*()> audio) : audio_(std::move(audio)) { reset(); }

JPPTAudioRingHelper::~JPPTAudioRingHelper() { cleanUp(); }

IKitAudioAPI* JPPTAudioRingHelper::getAudioAPI() { return audio_ ? audio_() : nullptr; }

// The kind is stored before ringing(), which reads it to choose the tone. Starting again while the
// timer runs keeps that timer but begins a new 60 s window.
void JPPTAudioRingHelper::start(bool pstn) {
  isPSTNRing_ = pstn;
  ringing();
  ringingStartingTime_ = platform::clock().monotonic();
  if (!timer_.active()) {
    timer_ = platform::mainQueue().scheduleRepeating(kReplayInterval, kReplayInterval, std::chrono::milliseconds(10),
                                                     [this] { onTimer(); });
  }
}

void JPPTAudioRingHelper::startRinging() {
  LOG_INFO_LINE << "JPPTAudioRingHelper::startRinging()";
  start(false);
}

void JPPTAudioRingHelper::startPSTNRinging() {
  LOG_INFO_LINE << "JPPTAudioRingHelper::startPSTNRinging()";
  start(true);
}

void JPPTAudioRingHelper::ringing() {
  LOG_INFO_LINE << "JPPTAudioRingHelper::ringing()";
  IKitAudioAPI* audio = getAudioAPI();
  if (!audio) return;
  isRingingStarted_ = true;
  needRepeatPlaying_ = false;
  // The earlier sound is stopped before its handle is overwritten, since afterwards nothing here
  // could stop it.
  if (ringHandle_ != kNoHandle) audio->StopSound(ringHandle_);
  uint32_t handle = kNoHandle;
  const bool played =
      audio->PlaySound("", handle, isPSTNRing_ ? IKitAudioAPI::kPlayRingBack : IKitAudioAPI::kPlayRing) != 0;
  // A failed play still counts as ringing, but without a handle; the next try waits for a report
  // that some sound has ended.
  ringHandle_ = played ? handle : kNoHandle;
  if (!played) {
    LOG_INFO_LINE << "JPPTAudioRingHelper::ringing, play failed";
  }
  LOG_INFO_LINE << "JPPTAudioRingHelper::ringing, play succeded";
}

void JPPTAudioRingHelper::stopRinging() {
  LOG_INFO_LINE << "JPPTAudioRingHelper::stopRing()";
  IKitAudioAPI* audio = getAudioAPI();
  if (!audio) return;
  if (ringHandle_ != kNoHandle) audio->StopSound(ringHandle_);
  ringHandle_ = kNoHandle;
  isRingingStarted_ = false;
  // Cleared after StopSound, so an end report that arrives during that call cannot leave a replay
  // pending.
  needRepeatPlaying_ = false;
  ringingStartingTime_.reset();
  timer_.cancel();
}

void JPPTAudioRingHelper::onAudioChanged(uint32_t status, uint32_t handle) {
  LOG_INFO_LINE << "JPPTAudioRingHelper::onAudioChanged(), ret = " << status << " handle = " << handle;
  // The end of any sound counts: the engine plays one sound at a time on the speaker.
  if (status == 1) needRepeatPlaying_ = true;
}

void JPPTAudioRingHelper::onAudioDiagTestStopped() {
  if (!isRinging()) return;
  LOG_INFO_LINE << "JPPTAudioRingHelper::onAudioDiagTestStopped, isPSTNRing = " << isPSTNRing_;
  const bool pstn = isPSTNRing_;
  // Stopping first and starting afresh also restarts the 60 s window, so the ring may last longer
  // than its first start allowed.
  stopRinging();
  if (pstn) {
    startPSTNRinging();
  } else {
    startRinging();
  }
}

void JPPTAudioRingHelper::onTimer() {
  if (!isRingingStarted_ || !needRepeatPlaying_ || !ringingStartingTime_) return;
  const auto elapsed = platform::clock().monotonic() - *ringingStartingTime_;
  // Measured from the start, not from the last replay. A flag seen at 59.9 s replays the tone,
  // which may then run past the limit; one seen at 60.1 s resets.
  if (elapsed > kRingingWindow) {
    LOG_INFO_LINE << "JPPTAudioRingHelper::onTimer, reset";
    reset();
    return;
  }
  LOG_INFO_LINE << "JPPTAudioRingHelper::onTimer, ringing";
  needRepeatPlaying_ = false;
  ringing();
}

// Forgets the handle without calling the engine, so a sound still playing is not silenced;
// stopRinging does that.
void JPPTAudioRingHelper::reset() {
  isRingingStarted_ = false;
  needRepeatPlaying_ = false;
  ringingStartingTime_.reset();
  ringHandle_ = kNoHandle;
  timer_.cancel();
}

void JPPTAudioRingHelper::cleanUp() {
  timer_.cancel();
  reset();
}

}  // namespace room
