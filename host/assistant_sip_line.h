#pragma once

// The host application's own SIP line, driven through the room assistant's SIP bridge as the host
// application drives it: once the assistant has started (its start message), the host hands it the
// line's configuration, sets the line's speaker volume and reads the volume back. Every answer is
// logged; an assistant that does not answer leaves the line as it is.
//
//   host::AssistantSipLine line(assistant, {.configuration = ..., .speakerVolume = 40});
//   assistant.setMessageObserver([&](uint32_t type, const Kit::KitMQ_Msg&) { line.onAssistantMessage(type); });

#include <cstdint>
#include <memory>
#include <string>

#include "host/assistant_server.h"

namespace host {

class AssistantSipLine {
 public:
  // The keys of the bridge's set-key-value request the host uses.
  static constexpr const char* kSetSpeakerVolumeKey = "sipcall.key.set.speaker.volume";
  static constexpr const char* kGetSpeakerVolumeKey = "sipcall.key.get.speaker.volume";

  struct Settings {
    AssistantSipConfiguration configuration;
    uint32_t speakerVolume = 40;  // 0 to 100
  };

  AssistantSipLine(AssistantServer& server, Settings settings);
  ~AssistantSipLine();
  AssistantSipLine(const AssistantSipLine&) = delete;
  AssistantSipLine& operator=(const AssistantSipLine&) = delete;

  // A message from the assistant (after the server handled it): its start message configures the
  // line, once for every start of the assistant.
  void onAssistantMessage(uint32_t type);
  // Configures the line now.
  void configure();

  // What the assistant last answered, for tests: the set result and the volume read back (-1 before).
  int32_t setResult() const { return setResult_; }
  int32_t volumeReadBack() const { return volumeReadBack_; }

 private:
  AssistantServer& server_;
  Settings settings_;
  int32_t setResult_ = -1;
  int32_t volumeReadBack_ = -1;
  // Answers that come after the line went find nobody.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace host
