/*
 * Plays an HDMI-CEC service over a list of on/off flags, or passes load and power requests to real
 * televisions when the scenario asks for it. Requests act at once, while their reports are queued
 * on the engine and reach the listener later. Starting, stopping and resetting raise a generation
 * number, and a queued answer that carries an older number is dropped.
 */
#include "engine/sim/sim_cec.h"

#include <algorithm>

#include "engine/sim/sim_engine.h"
#include "platform/commonkit/logging.h"

namespace engine::sim {

void SimCec::reset(const ScenarioCec& config) {
  config_ = config;
  // The listener has to be set again after a reset, while televisions_ is kept.
  listener_ = nullptr;
  running_ = false;
  frozen_ = false;
  ++generation_;
  on_.assign(static_cast<size_t>(std::max(config.televisions, 0)), true);
  loads_ = powerOns_ = standbys_ = unfreezes_ = starts_ = 0;
}

int32_t SimCec::televisionsOn() const { return static_cast<int32_t>(std::count(on_.begin(), on_.end(), true)); }

// The checks run when the delay is over, so an answer that falls due during a freeze is lost, not
// postponed. With answerMs at 500, a freeze from 200 to 600 ms after the request loses it; one
// from 200 to 400 does not.
void SimCec::answer(int64_t delayMs, void (*report)(SimCec&)) {
  const uint64_t generation = generation_;
  engine_.runLater(delayMs, [this, generation, report] {
    if (generation != generation_ || !running_ || frozen_) return;
    report(*this);
  });
}

// Queued even without a delay, so that the listener is not called from inside the televisions' own
// callback.
void SimCec::answerFromTelevisions(std::function<void(ICECEventListener&)> report) {
  const uint64_t generation = generation_;
  engine_.runLater(0, [this, generation, report = std::move(report)] {
    if (generation != generation_ || !running_ || frozen_ || !listener_) return;
    report(*listener_);
  });
}

bool SimCec::StartCECService() {
  if (running_) return true;
  running_ = true;
  ++starts_;
  ++generation_;
  const uint64_t generation = generation_;
  engine_.runLater(config_.startMs, [this, generation] {
    if (generation != generation_ || !running_) return;
    // A hanging service still reports that it started; it is its answers that stop.
    if (config_.frozen) frozen_ = true;
    if (listener_) listener_->OnCECServiceStarted();
  });
  return true;
}

bool SimCec::StopCECService() {
  if (!running_) return false;
  running_ = false;
  ++generation_;
  unloadTelevisions();
  return true;
}

void SimCec::unloadTelevisions() {
  if (!throughTelevisions() || !televisions_) return;
  // The service has stopped: the result goes to whoever still listens.
  televisions_->unload([this](int32_t result) {
    engine_.runLater(0, [this, result] {
      if (listener_) listener_->OnCECUnload(result);
    });
  });
}

void SimCec::setTelevisionCount(int32_t count) {
  // Televisions that stay keep their state: going from 2 to 4 adds two that are on, and going back
  // drops those last two.
  on_.resize(static_cast<size_t>(std::max(count, 0)), true);
  LOG_INFO_LINE << "[SimEngine] televisions answering HDMI-CEC: " << on_.size();
}

void SimCec::stopByItself(bool willRestart, int64_t restartAfterMs) {
  if (!running_) return;
  running_ = false;
  frozen_ = false;
  ++generation_;
  unloadTelevisions();
  const uint64_t generation = generation_;
  engine_.runLater(0, [this, willRestart, restartAfterMs, generation] {
    if (listener_) listener_->OnCECServiceStoped(willRestart ? 1 : 0);
    if (willRestart) {
      engine_.runLater(restartAfterMs, [this, generation] {
        // The number still matches when nothing started, stopped or reset the service since it
        // stopped by itself.
        if (generation == generation_ && !running_) StartCECService();
      });
    }
  });
}

bool SimCec::UnfreezeCECService() {
  ++unfreezes_;
  if (!running_) return false;
  frozen_ = false;
  return true;
}

bool SimCec::LoadCEC() {
  if (!running_) return false;
  ++loads_;
  if (throughTelevisions()) {
    if (!televisions_) return false;
    televisions_->load([this](uint32_t count) {
      answerFromTelevisions([count](ICECEventListener& l) { l.OnCECLoad(count); });
    });
    return true;
  }
  answer(config_.answerMs, [](SimCec& cec) {
    // The count is read when the answer is due, so a change during answerMs is included.
    if (cec.listener_) cec.listener_->OnCECLoad(static_cast<uint32_t>(cec.on_.size()));
  });
  return true;
}

bool SimCec::switchAll(bool on) {
  if (!running_) return false;
  // A hanging service takes the request and carries nothing out.
  if (frozen_) return true;
  std::fill(on_.begin(), on_.end(), on);
  return true;
}

bool SimCec::PowerOnAllDevices() {
  ++powerOns_;
  // When frozen, the request goes to switchAll instead, which accepts it and changes nothing, so
  // the real televisions do not see it.
  if (throughTelevisions() && running_ && !frozen_) {
    if (!televisions_) return false;
    televisions_->powerOnAll([this](bool done) {
      answerFromTelevisions([done](ICECEventListener& l) { l.OnCECPowerOnAllDevices(done ? 1 : 0); });
    });
    return true;
  }
  if (!switchAll(true)) return false;
  answer(config_.answerMs, [](SimCec& cec) {
    if (cec.listener_) cec.listener_->OnCECPowerOnAllDevices(1);
  });
  return true;
}

bool SimCec::StandbyAllDevices() {
  ++standbys_;
  if (throughTelevisions() && running_ && !frozen_) {
    if (!televisions_) return false;
    televisions_->standbyAll([this](bool done) {
      answerFromTelevisions([done](ICECEventListener& l) { l.OnCECStandbyAllDevices(done ? 1 : 0); });
    });
    return true;
  }
  if (!switchAll(false)) return false;
  answer(config_.answerMs, [](SimCec& cec) {
    if (cec.listener_) cec.listener_->OnCECStandbyAllDevices(1);
  });
  return true;
}

}  // namespace engine::sim
