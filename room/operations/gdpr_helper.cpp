/*
 * Sends the privacy acceptance and waits for the answer as a notification. Pairing and sign-in
 * both lead to firstNotifyWeb, which sends only while the stored confirmation is absent; the
 * observer set up in the constructor stores it when the answer arrives.
 */
#include "room/operations/gdpr_helper.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"

JRGDPRHelper::JRGDPRHelper() {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_Web_Privacy_Result,
      [this](const platform::Notification& notification) { notifyWebPrivacyAcceptedResult(notification); });
}

JRGDPRHelper::~JRGDPRHelper() { cleanup(); }

// The observer's callback captures this object, so it has to be removed before destruction; the
// destructor calls this too.
void JRGDPRHelper::cleanup() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void JRGDPRHelper::onGetPairingCodeSuccess() { firstNotifyWeb(); }

void JRGDPRHelper::onDovaBoxLoginFinshed() { firstNotifyWeb(); }

void JRGDPRHelper::firstNotifyWeb() {
  if (platform::UserDefaults::standard().boolFor(kHasNotifyWebPrivacyKey)) return;
  JPPTAppHelperAdapter* adapter = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // Without the engine the report waits for the next pairing code or sign-in.
  const bool sent = adapter && adapter->notifyWebPrivacyAccepted();
  LOG_INFO_LINE << "[JRGDPRHelper firstNotifyWeb], sent = " << sent;
}

void JRGDPRHelper::notifyWebPrivacyAcceptedResult(const platform::Notification& notification) {
  const platform::Value result = JPPTSinkEventHandler::parseNotify(notification);
  // A missing result becomes -1 so that it cannot pass for 0, the code that confirms.
  const int64_t code = result.isNull() ? -1 : result.asInt();
  LOG_INFO_LINE << "[JRGDPRHelper notifyWebPrivacyAcceptedResult:], result = " << code;
  auto& defaults = platform::UserDefaults::standard();
  if (code != 0 || defaults.boolFor(kHasNotifyWebPrivacyKey)) return;
  defaults.set(kHasNotifyWebPrivacyKey, platform::Value(true));
}
