#pragma once

#include <memory>

#include "platform/foundation/dictionary.h"

namespace platform {
struct Notification;
}
class JPProxyAuthenticationController;

// Answers three engine events received as app notifications: the forced-update request, the proxy
// server's request for credentials, and a change of the call-out status.
class JPPTEventsHelper {
 public:
  JPPTEventsHelper();
  ~JPPTEventsHelper();
  JPPTEventsHelper(const JPPTEventsHelper&) = delete;
  JPPTEventsHelper& operator=(const JPPTEventsHelper&) = delete;

  void cleanup();
  void onWebStartNeedForceUpdate(const platform::Notification& n);
  // Moves the request to the main queue, where authenticateProxyOnMainThread shows the dialog.
  void onAuthenticatingProxy(const platform::Notification& n);
  void authenticateProxyOnMainThread(const platform::Dictionary& userInfo);
  void onCallOutStatusChanged(const platform::Notification& n);

  JPProxyAuthenticationController* proxyAuth() const { return proxyAuth_.get(); }

 private:
  void initNotifications();

  // The proxy dialog belongs to the desktop shell windows; its slot stays empty until they exist.
  std::unique_ptr<JPProxyAuthenticationController> proxyAuth_;
};
