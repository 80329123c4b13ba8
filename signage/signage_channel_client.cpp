/*
 * Keeps trying to reach the room from a repeating main-queue timer, with a new client channel for
 * each attempt, until one starts and the launched message is sent. Messages then arrive on the
 * channel's thread, which does no more than copy the body and post it; decoding and the callbacks
 * run on the main queue.
 */
#include "signage/signage_channel_client.h"

#include <unistd.h>

#include <chrono>

#include "platform/commonkit/logging.h"
#include "room/operations/digital_signage_content_item.h"

JRSignageChannelClient::JRSignageChannelClient(CommandFn onCommand, std::function<void()> onClosed)
    : onCommand_(std::move(onCommand)),
      onClosed_(std::move(onClosed)),
      channelName_(mvx_ipc::CIPCChannelThread::GenChannelName(JRDigitalSignageChannel::kChannelPrefix, ::getpid())) {}

JRSignageChannelClient::~JRSignageChannelClient() { stop(); }

void JRSignageChannelClient::start() {
  retry_ = platform::mainQueue().scheduleRepeating(std::chrono::milliseconds(0), std::chrono::milliseconds(50),
                                                   std::chrono::milliseconds(10), [this] { tryConnect(); });
}

void JRSignageChannelClient::stop() {
  retry_.cancel();
  if (channel_) {
    channel_->Stop();
    channel_.reset();
  }
}

void JRSignageChannelClient::tryConnect() {
  if (channel_) return;
  auto channel = std::make_unique<mvx_ipc::CIPCChannelThread>(channelName_, mvx_ipc::ChannelMode::kClient, this,
                                                              mvx_ipc::IPCType::kUnixSocket);
  // A failed attempt is dropped here with its local channel. channel_ stays null, so connected()
  // is still false and the next tick tries again.
  if (!channel->IsServerGood() || !channel->Start()) return;
  channel_ = std::move(channel);
  retry_.cancel();
  LOG_INFO_LINE << "[JRSignageChannelClient] connected, channelName = " << channelName_;
  channel_->SendMessage(std::make_unique<Kit::KitMQ_Msg>(JRDigitalSignageChannel::kLaunchedMessage, std::string()));
}

void JRSignageChannelClient::OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) {
  if (type != static_cast<uint32_t>(JRDigitalSignageChannel::kCommandMessage) || !message) return;
  std::string body = message->bytes();
  // The client may be gone when the posted task runs. alive_ ends with it, so the weak pointer is
  // checked before any member is used.
  platform::mainQueue().post([this, body = std::move(body), alive = std::weak_ptr<int>(alive_)] {
    if (!alive.lock()) return;
    std::string reason;
    auto command = JRDigitalSignageChannel::decodeCommand(body, &reason);
    if (!command) {
      LOG_WARNING_LINE << "[JRSignageChannelClient] command refused: " << reason;
      return;
    }
    onCommand_(*command);
  });
}

void JRSignageChannelClient::OnChannelError() {
  platform::mainQueue().post([this, alive = std::weak_ptr<int>(alive_)] {
    // After stop() channel_ is null, so an error reported late does not count as the room leaving.
    if (!alive.lock() || !channel_) return;
    LOG_INFO_LINE << "[JRSignageChannelClient] the room closed the channel";
    if (onClosed_) onClosed_();
  });
}
