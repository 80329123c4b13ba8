#pragma once

// The log assistant's end of the log-service channel with the room. The client names the channel
// after its own process id, tries to connect on every tick until the room's server end answers,
// queues what arrives on the channel's thread, and on the main thread answers each flush request:
// every handler flushes, then the answer goes back. Nothing else is answered.
//
//   jLogAssistClient client;                 // names its channel, does not connect yet
//   client.AddMessageHandler(&wrapper);      // the wrapper flushes the log server
//   timer = queue.scheduleRepeating(10ms, 50ms, 1ms, [&] { client.DrainMessages(); });

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/commonkit/archive.h"
#include "platform/commonkit/ipc_channel.h"
#include "platform/commonkit/log_service_message.h"

class jLogAssistMessageHandler {
 public:
  virtual ~jLogAssistMessageHandler() = default;
  virtual void HandleFlushLogRequest() = 0;
};

class jLogAssistClient : public mvx_ipc::Channel::Listener {
 public:
  static constexpr const char* kChannelPrefix = CMXMBMessage_LogService_ForceFlushAll::kChannelPrefix;

  jLogAssistClient();
  ~jLogAssistClient() override;
  jLogAssistClient(const jLogAssistClient&) = delete;
  jLogAssistClient& operator=(const jLogAssistClient&) = delete;

  // A handler is called once per request, in the order the handlers were added; a handler added
  // twice counts once.
  void AddMessageHandler(jLogAssistMessageHandler* handler);

  // One connection attempt when there is no channel yet.
  void ConnectIfNeeded();
  // ConnectIfNeeded, then every queued message handled in the order received.
  void DrainMessages();

  const std::string& channelName() const { return channelName_; }
  bool hasChannel() const { return channel_ != nullptr; }
  size_t queuedMessages() const;

  // mvx_ipc::Channel::Listener, on the channel's thread.
  void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) override;
  void OnChannelConnected(int32_t) override {}
  void OnChannelError() override {}

 private:
  struct Entry {
    std::unique_ptr<Kit::KitMQ_Msg> message;
    uint32_t type = 0;
  };
  void HandleFlushLogRequestMessage(const Kit::KitMQ_Msg& message);

 public:
  // How often a connection that keeps failing is said again (it is tried on every tick).
  static constexpr std::chrono::seconds kFailureLogInterval{60};

 private:
  uint64_t failedAttempts_ = 0;
  std::chrono::nanoseconds lastFailureLog_{};

  std::string channelName_;
  std::unique_ptr<mvx_ipc::CIPCChannelThread> channel_;
  mutable std::recursive_mutex queueMutex_;
  std::deque<Entry> queue_;
  std::vector<jLogAssistMessageHandler*> handlers_;
};
