#pragma once

// The player's end of its private channel with the room module. The channel is named after the
// player's own process id; the room serves it for that process only. The client tries to connect
// every 50 ms until the room's end answers, then reports that it is ready (the launched message),
// and hands every command to the main queue. Commands that do not decode are refused with a logged
// reason. When the room's end goes away the player has nobody to play for: onClosed runs.

#include <functional>
#include <memory>
#include <string>

#include "platform/commonkit/ipc_channel.h"
#include "platform/foundation/dictionary.h"
#include "platform/foundation/main_queue.h"

class JRSignageChannelClient : public mvx_ipc::Channel::Listener {
 public:
  using CommandFn = std::function<void(const platform::Dictionary&)>;
  JRSignageChannelClient(CommandFn onCommand, std::function<void()> onClosed);
  ~JRSignageChannelClient() override;
  JRSignageChannelClient(const JRSignageChannelClient&) = delete;
  JRSignageChannelClient& operator=(const JRSignageChannelClient&) = delete;

  // Starts trying to connect on the main queue.
  void start();
  void stop();
  bool connected() const { return channel_ != nullptr; }

  // mvx_ipc::Channel::Listener, on the channel's thread.
  void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) override;
  void OnChannelConnected(int32_t) override {}
  void OnChannelError() override;

 private:
  void tryConnect();

  CommandFn onCommand_;
  std::function<void()> onClosed_;
  std::string channelName_;
  std::unique_ptr<mvx_ipc::CIPCChannelThread> channel_;
  platform::TimerHandle retry_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
