/*
 * Receives engine events as notifications and passes each to the object that acts on it: the
 * loader for a forced update, the proxy dialog controller for credentials, and the meeting
 * notifier for the call-out status. The proxy request alone is handled in two steps, a handler
 * that queues it and a second method that reads the values and shows the dialog. Queued calls and
 * observers are both registered under this object, so clean-up has to withdraw both.
 */
#include "room/module/app_objects/pt_events_helper.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/module/loader.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/proxy_authentication_controller.h"

JPPTEventsHelper::JPPTEventsHelper() : proxyAuth_(std::make_unique<JPProxyAuthenticationController>()) {
  LOG_INFO_LINE << "[JPPTEventsHelper init]";
  initNotifications();
}

JPPTEventsHelper::~JPPTEventsHelper() {
  LOG_INFO_LINE << "[JPPTEventsHelper dealloc]";
  // A request still waiting for the main queue must not reach a released object.
  platform::DelayedCalls::shared().cancelPrevious(this);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void JPPTEventsHelper::initNotifications() {
  LOG_INFO_LINE << "[JPPTEventsHelper initNotifications]";
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_IPC_Event_WebstartNeedForceUpdate,
                     [this](const auto& n) { onWebStartNeedForceUpdate(n); });
  center.addObserver(this, kNoti_ProxyServerAuthenticationRequest, [this](const auto& n) { onAuthenticatingProxy(n); });
  center.addObserver(this, kNoti_CalloutStatusChanged, [this](const auto& n) { onCallOutStatusChanged(n); });
}

// Observers go first, so no further request can be queued once the waiting ones are cancelled. The
// dialog controller is released last. From then on proxyAuth() returns null, and
// authenticateProxyOnMainThread would log its values but show nothing.
void JPPTEventsHelper::cleanup() {
  LOG_INFO_LINE << "[JPPTEventsHelper cleanup]";
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::DelayedCalls::shared().cancelPrevious(this);
  if (proxyAuth_) {
    proxyAuth_->cleanup();
    proxyAuth_.reset();
  }
}

void JPPTEventsHelper::onWebStartNeedForceUpdate(const platform::Notification&) {
  LOG_INFO_LINE << "[JPPTEventsHelper onWebStartNeedForceUpdate]";
  if (JPLoader* loader = JPLoader::sharedInstance()) loader->showUpdateWindow();
}

void JPPTEventsHelper::onAuthenticatingProxy(const platform::Notification& n) {
  LOG_INFO_LINE << "[JPPTEventsHelper onAuthenticatingProxy]";
  // The queued lambda runs after this handler has returned, so it captures its own userInfo and
  // not a reference to the notification.
  platform::Dictionary userInfo = n.userInfo;
  platform::DelayedCalls::shared().perform(this, "authenticateProxyOnMainThread:", platform::Duration::zero(),
                                           [this, userInfo] { authenticateProxyOnMainThread(userInfo); });
}

void JPPTEventsHelper::authenticateProxyOnMainThread(const platform::Dictionary& userInfo) {
  const std::string host = platform::valueFor(userInfo, kParam_ProxyServerAuthenticationHost).asString();
  const int64_t port = platform::valueFor(userInfo, kParam_ProxyServerAuthenticationPort).asInt();
  const std::string description = platform::valueFor(userInfo, kParam_ProxyServerAuthenticationDescription).asString();
  LOG_INFO_LINE << "[JPPTEventsHelper authenticateProxyOnMainThread], host = " << host;
  LOG_INFO_LINE << "[JPPTEventsHelper authenticateProxyOnMainThread], port = " << port;
  LOG_INFO_LINE << "[JPPTEventsHelper authenticateProxyOnMainThread], description = " << description;
  if (proxyAuth_) proxyAuth_->showAuthentication(host, static_cast<uint64_t>(port), description);
}

void JPPTEventsHelper::onCallOutStatusChanged(const platform::Notification& n) {
  const auto status = static_cast<int32_t>(platform::valueFor(n.userInfo, "param").asInt());
  LOG_INFO_LINE << "[JPPTEventsHelper onCallOutStatusChanged], status = " << status;
  // The status is not stored. With no meeting notifier at this moment the change is dropped, and
  // nothing here sends it again later.
  if (auto* notify = JRMeetingWindowBridge::meetingNotify()) notify->notifyPSTNCallOutStatus(status);
}
