/*
 * Routes synchronous messages to clients looked up by id in a mutex-guarded map of unowned
 * pointers, and publishes one service for the process.
 */
#include "platform/commonkit/message_queue.h"

namespace Kit {

bool CKitMessageQueueService::RegisterClient(IKitMessageQueueClient* client) {
  if (!client || !client->GetClientID()) return false;
  std::lock_guard lock(mutex_);
  // A taken id gives false, and the first client keeps it.
  return clients_.emplace(client->GetClientID(), client).second;
}

void CKitMessageQueueService::UnregisterClient(IKitMessageQueueClient* client) {
  std::lock_guard lock(mutex_);
  // Matching by pointer keeps a client that was refused an id from removing its holder.
  std::erase_if(clients_, [client](const auto& entry) { return entry.second == client; });
}

IKitMessageQueueClient* CKitMessageQueueService::GetClient(const char* clientId) {
  if (!clientId) return nullptr;
  std::lock_guard lock(mutex_);
  auto it = clients_.find(clientId);
  return it == clients_.end() ? nullptr : it->second;
}

int32_t CKitMessageQueueService::SendSyncMessage(const char* targetClientId, const char* msgId,
                                                 IKitMessageQueueClient* sender, KitMQ_Msg* in, KitMQ_Msg* out) {
  // GetClient releases the mutex before the handler runs, so the handler may call the service
  // again without deadlock.
  IKitMessageQueueClient* target = GetClient(targetClientId);
  if (!target) return -1;
  return target->SyncMessageReceived(msgId, sender, in, out);
}

}  // namespace Kit

namespace {
Kit::IKitMessageQueueService* g_service = nullptr;
}

extern "C" Kit::IKitMessageQueueService* KitMQ_GetService() { return g_service; }
extern "C" void KitMQ_SetService(Kit::IKitMessageQueueService* service) { g_service = service; }
