#pragma once

// The room's ring-tone player: the incoming-call ring (engine kind 1) and the ring-back tone of an
// outgoing phone call (kind 8), each replayed within 0.2 s of every report that a sound finished,
// for as long as 60 s after the ringing started. The media event hub owns the one player; everyone
// else rings through the hub.
//
// The replay timer runs only while a tone is started: a player that is not ringing costs the main
// loop nothing.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"

class IKitAudioAPI;

namespace room {

class JPPTAudioRingHelper {
 public:
  static constexpr uint32_t kNoHandle = 0xFFFFFFFFu;
  static constexpr auto kReplayInterval = std::chrono::milliseconds(200);
  static constexpr auto kRingingWindow = std::chrono::seconds(60);

  // audio gives the engine's audio interface, or null while the engine is not bound.
  explicit JPPTAudioRingHelper(std::function<IKitAudioAPI*()> audio);
  ~JPPTAudioRingHelper();

  void startRinging();
  void startPSTNRinging();
  void ringing();
  void stopRinging();
  bool isRinging() const { return isRingingStarted_; }
  void onAudioChanged(uint32_t status, uint32_t handle);
  void onAudioDiagTestStopped();
  void onTimer();
  void reset();
  void cleanUp();

  bool needRepeatPlaying() const { return needRepeatPlaying_; }
  uint32_t ringHandle() const { return ringHandle_; }
  bool isPSTNRing() const { return isPSTNRing_; }

 private:
  IKitAudioAPI* getAudioAPI();
  void start(bool pstn);

  std::function<IKitAudioAPI*()> audio_;
  bool isRingingStarted_ = false;
  bool needRepeatPlaying_ = false;
  uint32_t ringHandle_ = kNoHandle;
  std::optional<platform::Duration> ringingStartingTime_;
  bool isPSTNRing_ = false;
  platform::TimerHandle timer_;
};

}  // namespace room
