/*
 * Reads a conversation's name, counts and messages straight from the engine session on each call,
 * keeping no copy, so counts can differ between calls.
 */
#include "room/core/adapters/objects/im_session_adapter.h"

#include "engine/api/contacts_api.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/adapters/objects/im_message_adapter.h"

using room::adapters::fromEngine;

std::optional<std::string> JPIMSessionAdapter::getSessionName() const {
  return session_ ? fromEngine(session_->GetName()) : std::nullopt;
}

uint32_t JPIMSessionAdapter::getIMMessageAccount() const { return session_ ? session_->GetMessageCount() : 0; }

std::shared_ptr<JPIMMessageAdapter> JPIMSessionAdapter::getIMMessageByIndex(uint32_t index) const {
  if (!session_) return nullptr;
  // Each call builds a new adapter, and a null message is wrapped too, so a non-null result does
  // not prove that a message exists at the index.
  return JPIMMessageAdapter::initWithIMMessage(session_->GetMessageAt(index));
}

uint32_t JPIMSessionAdapter::getUnreadMessageAccount() const { return session_ ? session_->GetUnreadCount() : 0; }
