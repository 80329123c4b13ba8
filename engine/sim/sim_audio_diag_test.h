#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/api/audio_diag_test_api.h"
#include "engine/sim/scenario.h"

namespace engine::sim {

class SimEngine;

// The audio diagnostic test of the simulated engine. A test runs the scenario's cases one after
// the other, each for its seconds, and ends with the scenario's echo level; every step reaches the
// sink from inside the idle processing. Stopping it reports the running case stopped and the test
// stopped with level 0 (no result).
class SimAudioDiagTest : public IKitAudioDiagTestController {
 public:
  explicit SimAudioDiagTest(SimEngine& engine) : engine_(engine) {}
  void reset(const ScenarioAudioDiagTest& config);

  bool running() const { return running_; }
  // Whether the devices are free for a test: the scenario allows it, no meeting or call uses them
  // and no test runs.
  bool ready() const;
  // The number of tests started since the scenario was loaded.
  int startedTests() const { return startedTests_; }

  int32_t SetSink(IKitAudioDiagTestSink* sink) override;
  void Release() override;
  uint32_t GetCaseCount() override { return static_cast<uint32_t>(cases_.size()); }
  const KitAudioDiagTestCase* GetCaseByIndex(uint32_t index) override;
  const KitAudioDiagTestCase* GetCaseByID(int32_t caseId) override;
  int32_t StartAllDiagTest(int32_t mode) override;
  int32_t StopAllDiagTest(int32_t mode) override;

 private:
  // Runs fn from the idle processing afterMs from now, unless the test was stopped or restarted
  // meanwhile; fn gets the sink, or null when the room has cleared it.
  void step(int64_t afterMs, uint64_t generation, std::function<void(IKitAudioDiagTestSink*)> fn);

  SimEngine& engine_;
  ScenarioAudioDiagTest config_;
  std::vector<KitAudioDiagTestCase> cases_;
  std::vector<KitAudioDiagTestStatus> finalStatus_;  // per case, what it ends with
  IKitAudioDiagTestSink* sink_ = nullptr;
  bool running_ = false;
  std::optional<int32_t> runningCase_;  // id of the case in progress
  uint64_t generation_ = 0;
  int startedTests_ = 0;
};

}  // namespace engine::sim
