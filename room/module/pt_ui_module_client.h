#pragma once

#include <cstdint>

#include "platform/commonkit/archive.h"
#include "platform/commonkit/message_queue.h"
#include "platform/commonkit/ui_provider.h"
#include "room/core/mx_pt_ui.h"
#include "room/module/hub/shared_host_registration.h"

// The module's UI provider. Only DestroyUI does real work: it tears the room down.
class CPTUIController : public Kit::IMXUIProvider {
 public:
  void* GetMainWnd() override { return nullptr; }
  int32_t CreateUI(Kit::KitUIType, void*) override { return 1; }
  int32_t DestroyUI(Kit::KitUIType type) override;
  int32_t IsVisible(Kit::KitUIType) override { return 1; }
  int32_t ShowUI(Kit::KitShowWndFlag flag, Kit::KitUIType type, void* data) override;
  int32_t NotifySyncMessage(uint32_t, void*, void*) override { return 0; }
  int32_t NotifyAsyncMessage(uint32_t, void*) override { return 0; }
};

// A one-text-field mainboard message whose package definition is registered at the class's first
// construction. Each message class has its own first-construction flag.
template <typename Tag>
class CMXMBMessage : public Kit::Archive::KitMessageTemplate_1<Kit::CStringT<char>> {
 public:
  CMXMBMessage() : KitMessageTemplate_1(Tag::kName, Tag::kNumber, Tag::kField) {
    if (firstConstruction_) {
      firstConstruction_ = false;
      Kit::Archive::CKitArchiveServiceImp::GetImp()->AddPackageDefine1(Tag::kName, Tag::kField);
    }
  }

 private:
  static inline bool firstConstruction_ = true;
};

struct NotifyClientRegistryTag {
  static constexpr const char* kName = "com.Dova.app.mainboard.notifyClientRegistry";
  static constexpr int32_t kNumber = 20003;
  static constexpr const char* kField = "ClientID";
};
struct NotifyClientUnRegistryTag {
  static constexpr const char* kName = "com.Dova.app.mainboard.notifyClientUnregistry";
  static constexpr int32_t kNumber = 20004;
  static constexpr const char* kField = "ClientID";
};
struct NotifyAfterInitTag {
  static constexpr const char* kName = "com.Dova.app.mainboard.notifyAfterInit";
  static constexpr int32_t kNumber = 20005;
  static constexpr const char* kField = "AppName";
};
struct NotifyBeforeTermTag {
  static constexpr const char* kName = "com.Dova.app.mainboard.notifyBeforeTerm";
  static constexpr int32_t kNumber = 20006;
  static constexpr const char* kField = "AppName";
};

using CMXMBMessage_NotifyClientRegistry = CMXMBMessage<NotifyClientRegistryTag>;
using CMXMBMessage_NotifyClientUnRegistry = CMXMBMessage<NotifyClientUnRegistryTag>;
using CMXMBMessage_NotifyAfterInit = CMXMBMessage<NotifyAfterInitTag>;
using CMXMBMessage_NotifyBeforeTerm = CMXMBMessage<NotifyBeforeTermTag>;

// The module handle: at once the module's client on the host's message bus, its UI provider and the
// engine sink singleton. Constructing it builds the whole room: the loader becomes the event
// router's host, then the router starts the loader. The router keeps that host while this client
// lives.
class CMXPTUIModuleClient : public Kit::IKitMessageQueueClient, public CPTUIController, public CMXPTUI {
 public:
  CMXPTUIModuleClient();
  ~CMXPTUIModuleClient() override;

  void AsyncMessageReceived(const char* id, Kit::IKitMessageQueueClient* sender, Kit::KitMQ_Msg* msg) override;
  int32_t SyncMessageReceived(const char* id, Kit::IKitMessageQueueClient* sender, Kit::KitMQ_Msg* in,
                              Kit::KitMQ_Msg* out) override;
  const char* GetClientID() override { return "com.Dovuvi.module.PTUI"; }

 private:
  // The loader's host in the process-wide event router, from construction to destruction.
  JMRoomSharedHostRegistration routerHost_;
};
