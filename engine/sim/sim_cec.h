#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/api/cec_api.h"
#include "engine/sim/scenario.h"

namespace engine::sim {

class SimEngine;

// The simulated engine's HDMI-CEC service and the televisions behind it (scenario.cec). Starting the
// service reports it started after startMs; a load reports the number of televisions, and power
// requests switch every television and answer, each after answerMs. A frozen service takes requests
// but answers none until it is unfrozen. Every event reaches the listener from inside the engine's
// idle processing; events of a service that was stopped or restarted since are dropped.
//
// With scenario.cec.throughAssistant, loads and power requests go to real televisions (the host's room
// assistant, set with setTelevisions); their answers still reach the listener from the idle processing.
// A service that stops there, asked to or by itself, first lets go of the adapters (an unload); its
// result reaches the listener that is still set (OnCECUnload).
class SimCec : public IDovaCECAPI {
 public:
  // Televisions that something outside the engine drives. Each call answers exactly once, later, on
  // the main queue.
  class Televisions {
   public:
    virtual ~Televisions() = default;
    virtual void load(std::function<void(uint32_t televisions)> done) = 0;
    virtual void powerOnAll(std::function<void(bool done)> done) = 0;
    virtual void standbyAll(std::function<void(bool done)> done) = 0;
    virtual void unload(std::function<void(int32_t result)> done) = 0;
  };

  explicit SimCec(SimEngine& engine) : engine_(engine) {}
  void reset(const ScenarioCec& config);

  // --- The outside world ---
  // The service stops by itself (a crash); it starts again restartAfterMs later when willRestart.
  void stopByItself(bool willRestart, int64_t restartAfterMs);
  void freeze() { frozen_ = true; }
  // Televisions are plugged in or unplugged: `count` answer CEC from now on (the new ones on), and the
  // next load reports them. Nothing is reported by itself.
  void setTelevisionCount(int32_t count);
  // The real televisions used while the scenario sends requests through the assistant; null for none.
  // They must outlive the requests they were given or answer them before they go.
  void setTelevisions(Televisions* televisions) { televisions_ = televisions; }

  // --- State, for tests and the host ---
  bool running() const { return running_; }
  bool frozen() const { return frozen_; }
  bool hasListener() const { return listener_ != nullptr; }
  int32_t televisionCount() const { return static_cast<int32_t>(on_.size()); }
  // Televisions now on (all start on).
  int32_t televisionsOn() const;
  int32_t loads() const { return loads_; }
  int32_t powerOns() const { return powerOns_; }
  int32_t standbys() const { return standbys_; }
  int32_t unfreezes() const { return unfreezes_; }
  int32_t starts() const { return starts_; }

  void SetEventListener(ICECEventListener* listener) override { listener_ = listener; }
  bool StartCECService() override;
  bool StopCECService() override;
  bool UnfreezeCECService() override;
  bool LoadCEC() override;
  bool PowerOnAllDevices() override;
  bool StandbyAllDevices() override;

 private:
  // Runs report after delayMs from the idle processing, unless the service changed in between.
  void answer(int64_t delayMs, void (*report)(SimCec&));
  bool switchAll(bool on);
  bool throughTelevisions() const { return config_.throughAssistant; }
  // Lets go of the real televisions' adapters as the service stops.
  void unloadTelevisions();
  // Hands a result from the real televisions to the listener from the idle processing, unless the
  // service changed in between.
  void answerFromTelevisions(std::function<void(ICECEventListener&)> report);

  SimEngine& engine_;
  ScenarioCec config_;
  ICECEventListener* listener_ = nullptr;
  Televisions* televisions_ = nullptr;
  bool running_ = false;
  bool frozen_ = false;
  uint64_t generation_ = 0;
  std::vector<bool> on_;
  int32_t loads_ = 0;
  int32_t powerOns_ = 0;
  int32_t standbys_ = 0;
  int32_t unfreezes_ = 0;
  int32_t starts_ = 0;
};

}  // namespace engine::sim
