#pragma once

// The assistant's IPC client connected, in this process, to the host's real assistant server over a
// real channel in the test's own folder. The client's heartbeat is pumped by hand, and the server's
// main-queue work with it; waits are for a positive condition (the channel's thread is real).
//
//   TEST_F(AssistantChannelTest, ...) {
//     ASSERT_TRUE(connect());
//     server.powerOnAll([&](bool ok) { done = ok; });
//     ASSERT_TRUE(pumpUntil([&] { return done.has_value(); }));
//   }

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "assistant/assistant_ipc_client.h"
#include "host/assistant_server.h"
#include "platform/commonkit/message_queue.h"
#include "platform/foundation/main_queue.h"
#include "support/manual_time.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

namespace room::test {

class AssistantChannelTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    // After the manual clock, so the client's start time is on it.
    client = std::make_unique<DovaAssistantIPCClient>();
    ::setenv("ZEDUZAD_ROOMS_IPC_DIR", folder_.path("ipc").c_str(), 1);
    server.setMessageObserver([this](uint32_t type, const Kit::KitMQ_Msg& m) { received.emplace_back(type, m); });
  }
  void TearDown() override {
    client.reset();
    server.stop();
    ::unsetenv("ZEDUZAD_ROOMS_IPC_DIR");
    ManualTimeTest::TearDown();
  }

  // Serves this process's channel and connects the client to it.
  bool connect() {
    if (!server.serve(::getpid())) return false;
    return pumpUntil([&] { return server.connected() && server.assistantPid() != 0; });
  }

  // Runs the client's heartbeat and the main queue until done() holds (or a generous limit passes).
  bool pumpUntil(const std::function<bool()>& done) {
    return waitInRealTime(
        [&] {
          platform::mainQueue().poll();
          if (client) client->HeartBeat();
          platform::mainQueue().poll();
          return done();
        },
        std::chrono::seconds(10));
  }

  // The messages of one type the server has received so far.
  std::vector<Kit::KitMQ_Msg> receivedOf(uint32_t type) const {
    std::vector<Kit::KitMQ_Msg> out;
    for (const auto& [t, m] : received) {
      if (t == type) out.push_back(m);
    }
    return out;
  }
  // Waits for the n-th message of Message's number and parses it.
  template <typename Message>
  bool waitFor(Message& message, size_t n = 1) {
    if (!pumpUntil([&] { return receivedOf(Message::kNumber).size() >= n; })) return false;
    return message.ParseMsg(&receivedOf(Message::kNumber)[n - 1]) != 0;
  }

  TempFolder folder_{"assistant"};
  host::AssistantServer server{host::AssistantServer::Options{}};
  std::unique_ptr<DovaAssistantIPCClient> client;
  std::vector<std::pair<uint32_t, Kit::KitMQ_Msg>> received;
};

}  // namespace room::test
