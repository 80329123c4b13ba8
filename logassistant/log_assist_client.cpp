#include "logassistant/log_assist_client.h"

#include <unistd.h>

#include <algorithm>

#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"

jLogAssistClient::jLogAssistClient()
    : channelName_(mvx_ipc::CIPCChannelThread::GenChannelName(kChannelPrefix, ::getpid())) {}

jLogAssistClient::~jLogAssistClient() {
  if (channel_) {
    channel_->Stop();
    channel_.reset();
  }
  std::lock_guard lock(queueMutex_);
  queue_.clear();
}

void jLogAssistClient::AddMessageHandler(jLogAssistMessageHandler* handler) {
  if (!handler || std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end()) return;
  handlers_.push_back(handler);
}

void jLogAssistClient::ConnectIfNeeded() {
  if (channel_) return;
  // Tried on every tick, but said only at the first attempt and then at most once per
  // kFailureLogInterval with the count of attempts since: a log assistant whose room never serves its
  // channel would otherwise write a line every tick for as long as it runs.
  const auto now = platform::clock().monotonic();
  const bool say = failedAttempts_ == 0 || now - lastFailureLog_ >= kFailureLogInterval;
  if (failedAttempts_ == 0) {
    LOG_INFO_LINE << "channelName = " << channelName_;
  }
  auto channel = std::make_unique<mvx_ipc::CIPCChannelThread>(channelName_, mvx_ipc::ChannelMode::kClient, this,
                                                              mvx_ipc::IPCType::kUnixSocket);
  if (channel->IsServerGood() && channel->Start()) {
    channel_ = std::move(channel);
    if (failedAttempts_ > 0) {
      LOG_INFO_LINE << "[jLogAssistClient] connected to " << channelName_ << " after " << failedAttempts_
                    << " failed attempts";
    }
    failedAttempts_ = 0;
    return;
  }
  ++failedAttempts_;
  if (say) {
    lastFailureLog_ = now;
    if (failedAttempts_ == 1) {
      LOG_INFO_LINE << "[jLogAssistClient] no room serves " << channelName_ << " yet; trying again on every tick";
    } else {
      LOG_INFO_LINE << "[jLogAssistClient] still no room serves " << channelName_ << ": " << failedAttempts_
                    << " attempts so far";
    }
  }
}

size_t jLogAssistClient::queuedMessages() const {
  std::lock_guard lock(queueMutex_);
  return queue_.size();
}

void jLogAssistClient::DrainMessages() {
  ConnectIfNeeded();
  for (;;) {
    Entry entry;
    {
      std::lock_guard lock(queueMutex_);
      if (queue_.empty()) return;
      entry = std::move(queue_.front());
      queue_.pop_front();
    }
    // Messages of any other type are dropped without a word: the room sends nothing else here.
    if (entry.type == static_cast<uint32_t>(CMXMBMessage_LogService_ForceFlushAll::kNumber) && entry.message) {
      HandleFlushLogRequestMessage(*entry.message);
    }
  }
}

void jLogAssistClient::OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) {
  std::lock_guard lock(queueMutex_);
  queue_.push_back({std::move(message), type});
}

void jLogAssistClient::HandleFlushLogRequestMessage(const Kit::KitMQ_Msg&) {
  LOG_INFO_LINE << "jLogAssistClient::HandleFlushLogRequestMessage";
  for (auto* handler : handlers_) handler->HandleFlushLogRequest();
  // The answer goes only after the flush has returned: the room waits for it before it collects
  // the logs.
  CMXMBMessage_LogService_ForceFlushAll answer;
  auto made = answer.MakeMsg();
  if (made && channel_) channel_->SendMessage(std::move(made));
}
