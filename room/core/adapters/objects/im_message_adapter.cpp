#include "room/core/adapters/objects/im_message_adapter.h"

#include "engine/api/contacts_api.h"
#include "room/core/adapters/engine_text.h"

using room::adapters::fromEngine;

bool JPIMMessageAdapter::isOffline() const { return message_ && message_->IsOffline(); }

std::optional<std::string> JPIMMessageAdapter::getSenderScreenName() const {
  return message_ ? fromEngine(message_->GetSenderScreenName()) : std::nullopt;
}

std::optional<std::string> JPIMMessageAdapter::getReceiverScreenName() const {
  return message_ ? fromEngine(message_->GetReceiverScreenName()) : std::nullopt;
}

std::optional<std::string> JPIMMessageAdapter::getText() const {
  return message_ ? fromEngine(message_->GetText()) : std::nullopt;
}

int32_t JPIMMessageAdapter::getType() const { return message_ ? message_->GetType() : 0; }
