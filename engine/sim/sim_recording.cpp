/*
 * Keeps the room's answer to being recorded together with the number of its meeting, so the answer
 * lapses once the engine's record shows another meeting. Conversion state is looked up by path in
 * the recordings given to reset().
 */
#include "engine/sim/sim_recording.h"

#include <algorithm>

#include "engine/sim/sim_engine.h"
#include "platform/commonkit/logging.h"

namespace engine::sim {

void SimRecording::reset(const std::vector<ScenarioRecording>& recordings, const std::string& folder) {
  recordings_ = recordings;
  folder_ = folder;
  consentMeeting_ = 0;
  consent_ = false;
}

std::optional<bool> SimRecording::consent() const {
  const int64_t meeting = engine_.record().activeMeetingNumber;
  // Without the zero test, the initial consentMeeting_ of 0 would match "no meeting" and report a
  // refusal nobody gave.
  if (meeting == 0 || meeting != consentMeeting_) return std::nullopt;
  return consent_;
}

void SimRecording::AgreeToBeRecorded(bool agree) {
  const int64_t meeting = engine_.record().activeMeetingNumber;
  if (meeting == 0) {
    LOG_INFO_LINE << "[SimEngine] recording consent outside a meeting ignored";
    return;
  }
  consentMeeting_ = meeting;
  consent_ = agree;
  LOG_INFO_LINE << "[SimEngine] the room " << (agree ? "agrees" : "declines") << " to be recorded in meeting "
                << meeting;
}

// An unknown path gives false for both answers. The two are independent: a recording may have its
// audio file and not be transcoded.
bool SimRecording::IsTranscodeOk(const Kit::CString& path, bool& hasAudioFile) {
  auto it = std::find_if(recordings_.begin(), recordings_.end(), [&](const auto& r) { return r.path == path; });
  hasAudioFile = it != recordings_.end() && it->audioFile;
  return it != recordings_.end() && it->transcoded;
}

}  // namespace engine::sim
