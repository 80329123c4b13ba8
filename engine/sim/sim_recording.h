#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/record_api.h"
#include "engine/sim/scenario.h"

namespace engine::sim {

class SimEngine;

// The recording API of the simulated engine: the room's answer to the consent request of the
// meeting in progress, and the conversion state of the scenario's recordings.
class SimRecording : public IKitRecordAPI {
 public:
  explicit SimRecording(SimEngine& engine) : engine_(engine) {}
  void reset(const std::vector<ScenarioRecording>& recordings, const std::string& folder = {});

  // The room's answer for the meeting in progress; none before it answered or outside a meeting.
  std::optional<bool> consent() const;

  void AgreeToBeRecorded(bool agree) override;
  bool IsTranscodeOk(const Kit::CString& path, bool& hasAudioFile) override;
  Kit::CString GetRecordRootPath() override { return folder_; }
  void SetRecordRootPath(const Kit::CString& path) override { folder_ = path; }

 private:
  SimEngine& engine_;
  std::vector<ScenarioRecording> recordings_;
  std::string folder_;
  int64_t consentMeeting_ = 0;  // the meeting the answer was given in
  bool consent_ = false;
};

}  // namespace engine::sim
