/*
 * Reacts to a peer of one connection type being verified or going away, by notifying displaced
 * devices, resetting controller state and informing the host. The type's group in the registry
 * drives the hooks: the "will connect" hook runs while the old peer is still listed, the old peer
 * is then deleted, and the "did connect" hook runs once the new one is in place. Replacing a peer
 * does not run the closed hook, so the "will connect" hook must do any cleanup a replacement
 * needs.
 */
#include "room/controller/connection_delegates.h"

#include "platform/commonkit/logging.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/remote_control_util_helper.h"

bool JRCConnectionBaseDelegate::isAutomationControllerOnline() const {
  return link_ && link_->hasAutomationControllerConnected() && link_->host().isAutomationControllerOnline() &&
         !supportsMultiConnection_;
}

void JRCConnectionBaseDelegate::notifyOtherDeviceLogin(JRC_CONNECTION_TYPE newType,
                                                       JRC_CONNECTION_TYPE targetType) const {
  if (link_ && link_->cmdComposer()) link_->cmdComposer()->notifyOtherDeviceLogin(newType, nullptr, targetType);
}

// ---- Touch controller ----

void JRCControllerConnectionDelegate::onNewConnectionWillConnect() {
  LOG_INFO_LINE << "JRCControllerConnectionDelegate::onNewConnectionWillConnect()";
  // The base helpers check the link themselves, but the reset below dereferences it directly.
  if (supportsMultiConnection_ || !link_) return;
  notifyOtherDeviceLogin(kJRCConnectionController, kJRCConnectionController);
  // The automation controller is only warned here; it stays connected until the new touch
  // controller is in place, so the notice can still reach it.
  if (isAutomationControllerOnline()) notifyOtherDeviceLogin(kJRCConnectionController, kJRCConnectionAutomation);
  if (link_->utilHelper()) link_->utilHelper()->onControllerReset();
}

void JRCControllerConnectionDelegate::onNewConnectionDidConnect() {
  LOG_INFO_LINE << "JRCControllerConnectionDelegate::onNewConnectionDidConnect()";
  if (!link_) return;
  if (auto* action = JRMeetingWindowBridge::confAction()) action->onResetJRCMeetingPassword();
  link_->host().onControllerConnected();
  // Comes last, when the new controller is already in its group and the host knows of it.
  if (isAutomationControllerOnline()) link_->clearConnectedConnections(kJRCConnectionAutomation);
}

// Not run on replacement: if B takes over from A, the host hears onControllerConnected twice with
// no disconnect between.
void JRCControllerConnectionDelegate::onConnectedConnectionClosed() {
  LOG_INFO_LINE << "JRCControllerConnectionDelegate::onConnectedConnectionClosed()";
  if (!link_) return;
  if (link_->utilHelper()) link_->utilHelper()->onControllerReset();
  if (auto* action = JRMeetingWindowBridge::confAction()) action->onResetJRCMeetingPassword();
  link_->host().onControllerDisconnected();
}

// ---- Scheduling panel ----

void JRCEventboardConnectionDelegate::onNewConnectionWillConnect() {
  LOG_INFO_LINE << "JRCEventboardConnectionDelegate::onNewConnectionWillConnect()";
  if (supportsMultiConnection_) return;
  // Only this type is notified; a scheduling panel displaces no touch or automation controller.
  notifyOtherDeviceLogin(kJRCConnectionEventBoard, kJRCConnectionEventBoard);
}

void JRCEventboardConnectionDelegate::onNewConnectionDidConnect() {
  LOG_INFO_LINE << "JRCEventboardConnectionDelegate::onNewConnectionDidConnect()";
  if (link_) link_->host().onEventBoardConnected();
}

void JRCEventboardConnectionDelegate::onConnectedConnectionClosed() {
  LOG_INFO_LINE << "JRCEventboardConnectionDelegate::onConnectedConnectionClosed()";
  if (link_) link_->host().onEventBoardDisconnected();
}

// ---- Automation controller ----

void JRCAutomationControllerConnectionDelegate::onNewConnectionWillConnect() {
  LOG_INFO_LINE << "JRCAutomationControllerConnectionDelegate::onNewConnectionWillConnect()";
  if (supportsMultiConnection_) return;
  notifyOtherDeviceLogin(kJRCConnectionAutomation, kJRCConnectionAutomation);
}

void JRCAutomationControllerConnectionDelegate::onNewConnectionDidConnect() {
  LOG_INFO_LINE << "JRCAutomationControllerConnectionDelegate::onNewConnectionDidConnect()";
}

void JRCAutomationControllerConnectionDelegate::onConnectedConnectionClosed() {
  LOG_INFO_LINE << "JRCAutomationControllerConnectionDelegate::onConnectedConnectionClosed()";
  // If the peer ended by itself, it has already left the group here; when the registry clears the
  // whole type, this runs before the connections are deleted.
  if (link_) link_->host().onAutomationControllerDisconnected();
}

std::unique_ptr<JRCConnectionBaseDelegate> makeConnectionDelegate(JRC_CONNECTION_TYPE type, JRCLinkContext* link) {
  switch (type) {
    case kJRCConnectionController:
      return std::make_unique<JRCControllerConnectionDelegate>(link);
    case kJRCConnectionEventBoard:
      return std::make_unique<JRCEventboardConnectionDelegate>(link);
    case kJRCConnectionAutomation:
      return std::make_unique<JRCAutomationControllerConnectionDelegate>(link);
    default:
      // The group accepts a null delegate and then skips its hooks.
      return nullptr;
  }
}
