#include "host/assistant_sip_line.h"

#include <cstdlib>

#include "assistant/messages/assistant_messages.h"
#include "platform/commonkit/logging.h"
#include "platform/baseutil/printable_text.h"

namespace host {

AssistantSipLine::AssistantSipLine(AssistantServer& server, Settings settings)
    : server_(server), settings_(std::move(settings)) {}

AssistantSipLine::~AssistantSipLine() { *alive_ = false; }

void AssistantSipLine::onAssistantMessage(uint32_t type) {
  if (type == CMXMBMessage_NotifyAssistantStart::kNumber) configure();
}

void AssistantSipLine::configure() {
  const AssistantSipConfiguration& c = settings_.configuration;
  LOG_INFO_LINE << "[ViroDizazare SIP line] configuring through the assistant: platform " << c.platform << ", device "
                << platform::printableText(c.deviceId) << ", address " << platform::printableText(c.localIp);
  server_.sendSipConfiguration(c);
  const std::string volume = std::to_string(settings_.speakerVolume);
  server_.setKeyValue(kSetSpeakerVolumeKey, volume, [this, alive = alive_, volume](int32_t result, const std::string&) {
    if (!*alive) return;
    setResult_ = result;
    LOG_INFO_LINE << "[ViroDizazare SIP line] speaker volume " << volume << " set, result " << result;
    server_.setKeyValue(kGetSpeakerVolumeKey, "", [this, alive](int32_t read, const std::string& value) {
      if (!*alive) return;
      // The bridge answers the volume as decimal text; anything else reads as unknown.
      char* end = nullptr;
      const long parsed = std::strtol(value.c_str(), &end, 10);
      volumeReadBack_ = read == 0 && end && *end == '\0' && !value.empty() && parsed >= 0 && parsed <= 100
                            ? static_cast<int32_t>(parsed)
                            : -1;
      LOG_INFO_LINE << "[ViroDizazare SIP line] speaker volume read back: " << volumeReadBack_ << ", result " << read;
    });
  });
}

}  // namespace host
