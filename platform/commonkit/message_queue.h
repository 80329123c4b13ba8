#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Kit {

// One message on the host's message bus: a number and an archive-encoded body.
class KitMQ_Msg {
 public:
  KitMQ_Msg() = default;
  KitMQ_Msg(int32_t number, std::string data) : number_(number), data_(std::move(data)) {}
  int32_t GetMsgNumber() const { return number_; }
  const uint8_t* GetData() const { return reinterpret_cast<const uint8_t*>(data_.data()); }
  size_t GetDataLen() const { return data_.size(); }
  const std::string& bytes() const { return data_; }

 private:
  int32_t number_ = 0;
  std::string data_;
};

// A client of the message bus. Modules register one; the host delivers messages to it, and other
// modules find it by its client id and ask it for interfaces by class name.
class IKitMessageQueueClient {
 public:
  virtual ~IKitMessageQueueClient() = default;
  virtual void AsyncMessageReceived(const char* id, IKitMessageQueueClient* sender, KitMQ_Msg* msg) = 0;
  virtual int32_t SyncMessageReceived(const char* id, IKitMessageQueueClient* sender, KitMQ_Msg* in,
                                      KitMQ_Msg* out) = 0;
  virtual const char* GetClientID() = 0;
  virtual int32_t RemoteSyncMessageReceived(const char* /*a*/, const char* /*b*/, const char* /*c*/, KitMQ_Msg* /*in*/,
                                            KitMQ_Msg* /*out*/) {
    return 0;
  }
  virtual int32_t RemoteAsyncMessageReceived(const char* /*a*/, const char* /*b*/, const char* /*c*/,
                                             KitMQ_Msg* /*msg*/) {
    return 0;
  }
  virtual void* QueryInterface(const char* /*name*/) { return nullptr; }
};

// The message-queue service: the registry of bus clients, through which the room module finds the
// engine's modules by name. The host creates it and publishes it with KitMQ_SetService().
class IKitMessageQueueService {
 public:
  virtual ~IKitMessageQueueService() = default;
  virtual bool RegisterClient(IKitMessageQueueClient* client) = 0;
  virtual void UnregisterClient(IKitMessageQueueClient* client) = 0;
  // The client registered under clientId, or null.
  virtual IKitMessageQueueClient* GetClient(const char* clientId) = 0;
  // Delivers a synchronous message to the client registered under targetClientId and returns its
  // result; -1 when there is no such client.
  virtual int32_t SendSyncMessage(const char* targetClientId, const char* msgId, IKitMessageQueueClient* sender,
                                  KitMQ_Msg* in, KitMQ_Msg* out) = 0;
};

// A plain in-process implementation of the service.
class CKitMessageQueueService : public IKitMessageQueueService {
 public:
  bool RegisterClient(IKitMessageQueueClient* client) override;
  void UnregisterClient(IKitMessageQueueClient* client) override;
  IKitMessageQueueClient* GetClient(const char* clientId) override;
  int32_t SendSyncMessage(const char* targetClientId, const char* msgId, IKitMessageQueueClient* sender, KitMQ_Msg* in,
                          KitMQ_Msg* out) override;

 private:
  std::mutex mutex_;
  std::map<std::string, IKitMessageQueueClient*> clients_;
};

}  // namespace Kit

// The process's message-queue service, or null when the host has published none.
extern "C" Kit::IKitMessageQueueService* KitMQ_GetService();
extern "C" void KitMQ_SetService(Kit::IKitMessageQueueService* service);
