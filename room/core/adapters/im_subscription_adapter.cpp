/*
 * Reads an engine-owned presence request through the pointer the adapter holds; without a request
 * the texts have no value.
 */
#include "room/core/adapters/im_subscription_adapter.h"

#include "engine/api/contacts_api.h"
#include "room/core/adapters/engine_text.h"

using room::adapters::fromEngine;

std::optional<std::string> JPIMSubscriptionAdapter::getJid() const {
  return m_imSubscription ? fromEngine(m_imSubscription->GetJid()) : std::nullopt;
}

std::optional<std::string> JPIMSubscriptionAdapter::getBuddySN() const {
  return m_imSubscription ? fromEngine(m_imSubscription->GetBuddySN()) : std::nullopt;
}

// A 0 may come from the engine or stand for no request.
int32_t JPIMSubscriptionAdapter::getSubscriptiontype() const {
  return m_imSubscription ? m_imSubscription->GetSubscriptionType() : 0;
}
