/*
 * Plays a scripted audio diagnostic test against the simulated engine's clock. Starting it queues
 * the whole timetable at once as delayed steps, which update the case results and report to the
 * sink. Each step carries the generation it was queued under and does nothing once that number has
 * moved on, which is how stopping, releasing or resetting cancels what is still waiting. A sink
 * has to be set before the start, or the start returns 0.
 */
#include "engine/sim/sim_audio_diag_test.h"

#include <algorithm>
#include <utility>

#include "engine/sim/sim_engine.h"
#include "platform/commonkit/logging.h"

namespace engine::sim {

namespace {

// A case's status before it has run; the scenario gives the one it ends with.
constexpr KitAudioDiagTestStatus kNotRun = 0;
// The echo level of a test that was stopped before it finished.
constexpr MVX_MC_AUDIO_AEC_LEVEL kNoLevel = 0;

}  // namespace

void SimAudioDiagTest::reset(const ScenarioAudioDiagTest& config) {
  config_ = config;
  cases_.clear();
  finalStatus_.clear();
  for (const auto& c : config.cases) {
    KitAudioDiagTestCase diagCase;
    diagCase.id = c.id;
    diagCase.name = c.name;
    diagCase.version = c.version;
    diagCase.status = kNotRun;
    diagCase.logFolder = c.logFolder;
    diagCase.durationSeconds = static_cast<uint32_t>(c.seconds);
    cases_.push_back(std::move(diagCase));
    // Kept at the same index as cases_ and config_.cases, since the finishing step reads all three
    // by one index.
    finalStatus_.push_back(c.status);
  }
  sink_ = nullptr;
  running_ = false;
  runningCase_.reset();
  ++generation_;
  startedTests_ = 0;
}

bool SimAudioDiagTest::ready() const { return config_.ready && !running_ && engine_.record().callStatus == 0; }

int32_t SimAudioDiagTest::SetSink(IKitAudioDiagTestSink* sink) {
  sink_ = sink;
  return 1;
}

void SimAudioDiagTest::Release() {
  sink_ = nullptr;
  running_ = false;
  runningCase_.reset();
  ++generation_;
}

// The pointer refers into cases_, so it holds only until the next reset.
const KitAudioDiagTestCase* SimAudioDiagTest::GetCaseByIndex(uint32_t index) {
  return index < cases_.size() ? &cases_[index] : nullptr;
}

const KitAudioDiagTestCase* SimAudioDiagTest::GetCaseByID(int32_t caseId) {
  auto it = std::find_if(cases_.begin(), cases_.end(), [&](const auto& c) { return c.id == caseId; });
  return it == cases_.end() ? nullptr : &*it;
}

void SimAudioDiagTest::step(int64_t afterMs, uint64_t generation, std::function<void(IKitAudioDiagTestSink*)> fn) {
  engine_.runLater(afterMs, [this, generation, fn = std::move(fn)] {
    // The sink is read when the step fires, so one set during a run gets the remaining reports.
    if (generation == generation_) fn(sink_);
  });
}

int32_t SimAudioDiagTest::StartAllDiagTest(int32_t) {
  if (!sink_ || !ready()) return 0;
  running_ = true;
  ++startedTests_;
  const uint64_t generation = ++generation_;
  for (auto& c : cases_) {
    c.status = kNotRun;
    c.reason.clear();
  }
  LOG_INFO_LINE << "[SimEngine] audio diagnostic test started, cases = " << cases_.size();
  step(0, generation, [](IKitAudioDiagTestSink* sink) {
    if (sink) sink->OnAllDiagTestStarted();
  });
  // Cases run back to back: with 3 s and 5 s, the first spans 0 to 3000 ms, the second 3000 to
  // 8000, and the final report also falls at 8000. Steps due at the same time must run in queueing
  // order, or the first case's end would clear the second's runningCase_.
  int64_t at = 0;
  for (size_t i = 0; i < cases_.size(); ++i) {
    const int32_t id = cases_[i].id;
    step(at, generation, [this, id](IKitAudioDiagTestSink* sink) {
      runningCase_ = id;
      if (sink) sink->OnSingleDiagTestStarted(id);
    });
    at += static_cast<int64_t>(cases_[i].durationSeconds) * 1000;
    step(at, generation, [this, i, id](IKitAudioDiagTestSink* sink) {
      cases_[i].status = finalStatus_[i];
      cases_[i].reason = config_.cases[i].reason;
      runningCase_.reset();
      if (!sink) return;
      sink->OnSingleDiagTestStatusUpdated(id, cases_[i].status);
      sink->OnSingleDiagTestStopped(id);
    });
  }
  const MVX_MC_AUDIO_AEC_LEVEL level = config_.echoLevel;
  step(at, generation, [this, level](IKitAudioDiagTestSink* sink) {
    // Cleared before the report, so ready() no longer sees a run when the sink is called.
    running_ = false;
    LOG_INFO_LINE << "[SimEngine] audio diagnostic test finished, echo level = " << level;
    if (sink) sink->OnAllDiagTestStopped(level);
  });
  return 1;
}

int32_t SimAudioDiagTest::StopAllDiagTest(int32_t) {
  if (!running_) return 0;
  running_ = false;
  const std::optional<int32_t> caseId = std::exchange(runningCase_, std::nullopt);
  // Drops the queued steps, the normal final report among them, so the closing reports are queued
  // anew under the new number.
  const uint64_t generation = ++generation_;
  LOG_INFO_LINE << "[SimEngine] audio diagnostic test stopped";
  step(0, generation, [caseId](IKitAudioDiagTestSink* sink) {
    if (!sink) return;
    if (caseId) sink->OnSingleDiagTestStopped(*caseId);
    sink->OnAllDiagTestStopped(kNoLevel);
  });
  return 1;
}

}  // namespace engine::sim
