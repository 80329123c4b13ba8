// The assistant's side of its channel on untrusted bytes: the first two bytes pick a type number
// near the catalogue's (40000 + value % 400), the rest is the message body. The body goes through
// the archive decoder of every catalogue class, whose successful parses must round-trip, and then
// through the assistant's IPC client to its SIP and CEC services (SIP module absent, CEC on a
// machine without adapters), which parse the audio configuration's JSON among others.

#include <stdlib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "assistant/assistant_ipc_client.h"
#include "assistant/cec_service.h"
#include "assistant/messages/assistant_messages.h"
#include "assistant/sip_call_service.h"
#include "platform/commonkit/logging.h"

namespace {

// A machine without CEC adapters that never blocks.
class NoAdapters : public CECAdapter::ICecPlatform {
 public:
  uint8_t FindCECAdapterAsUSBDevice() override { return 0; }
  bool FindCECAdapterAndReset() override { return true; }
  std::vector<std::string> DevicesComName() override { return {}; }
  std::unique_ptr<CECAdapter::ICecConnection> Connect(const std::string&, std::string*) override { return nullptr; }
  void Wait(std::chrono::milliseconds) override {}
};

struct Assistant {
  Assistant() {
    // No channel may be found: the folder does not exist, so the client never connects.
    ::setenv("ZEDUZAD_ROOMS_IPC_DIR", "/nonexistent/zeduzad-rooms-fuzz", 1);
    logging::SetMinLogLevel(logging::LOG_FATAL_ASSERT + 1);
    client = std::make_unique<DovaAssistantIPCClient>();
    sip = std::make_unique<DovaSIPCallService>(client.get());
    cec = std::make_unique<DovaCECService>(client.get(), machine);
  }
  NoAdapters machine;
  std::unique_ptr<DovaAssistantIPCClient> client;
  std::unique_ptr<DovaSIPCallService> sip;
  std::unique_ptr<DovaCECService> cec;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Assistant assistant;
  if (size < 2) return 0;
  const uint32_t type = 40000 + (static_cast<uint32_t>(data[0]) << 8 | data[1]) % 400;
  const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
  const Kit::KitMQ_Msg message(static_cast<int32_t>(type), body);

  ForEachAssistantMessage([&]<typename Message>() {
    Message in;
    if (!in.ParseMsg(&message)) return;
    auto again = in.MakeMsg(Message::kNumber);
    Message back;
    if (!again || !back.ParseMsg(again.get()) || back.values != in.values) std::abort();
  });

  assistant.client->OnMessageReceived(std::make_unique<Kit::KitMQ_Msg>(message), type);
  assistant.client->HeartBeat();
  return 0;
}
