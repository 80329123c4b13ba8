/*
 * Forwards each read and write to the engine message behind the adapter's pointer, converting
 * texts and times on the way. Nothing is cached, so a getter sees what the engine holds at that
 * moment, including changes made through a setter. Every method tests the pointer first, which
 * lets an adapter without a message be used like any other.
 */
#include "room/core/adapters/objects/im_message_adapter.h"

#include <chrono>

#include "engine/api/contacts_api.h"
#include "room/core/adapters/engine_text.h"

using room::adapters::fromEngine;

std::optional<std::string> JPIMMessageAdapter::getFromScreenName() const {
  return message_ ? fromEngine(message_->GetSenderScreenName()) : std::nullopt;
}

std::optional<std::string> JPIMMessageAdapter::getToScreenName() const {
  return message_ ? fromEngine(message_->GetReceiverScreenName()) : std::nullopt;
}

std::optional<std::string> JPIMMessageAdapter::getMessage() const {
  return message_ ? fromEngine(message_->GetText()) : std::nullopt;
}

std::optional<platform::WallTime> JPIMMessageAdapter::getMessageTime() const {
  if (!message_) return std::nullopt;
  return platform::wallTimeFromSeconds(message_->GetTime().seconds());
}

// 0 is also the answer without a message, so it does not tell the two cases apart; getIMMessage
// does.
int32_t JPIMMessageAdapter::getMessageType() const { return message_ ? message_->GetType() : 0; }

// Const because the adapter's pointer stays the same; the engine's message is what changes, here
// and in the other setters.
void JPIMMessageAdapter::setUnread(bool unread) const {
  if (message_) message_->SetUnread(unread);
}

void JPIMMessageAdapter::setFromScreenName(const std::string& name) const {
  if (message_) message_->SetSenderScreenName(name);
}

void JPIMMessageAdapter::setToScreenName(const std::string& name) const {
  if (message_) message_->SetReceiverScreenName(name);
}

void JPIMMessageAdapter::setMessage(const std::string& text) const {
  if (message_) message_->SetText(text);
}

void JPIMMessageAdapter::setMessageTime(platform::WallTime date) const {
  if (!message_) return;
  // duration_cast truncates toward zero: 59.9 s is stored as 59 s.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
  message_->SetTime(Kit::Time(seconds));
}

void JPIMMessageAdapter::setMessageType(int32_t type) const {
  if (message_) message_->SetType(type);
}

// The null test must stay first, as it keeps GetOfflineState from being called without a message.
bool JPIMMessageAdapter::isOfflineMessage() const { return !message_ || message_->GetOfflineState() == 1; }
