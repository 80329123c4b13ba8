/*
 * Ties dock menu actions and the conference's quit request to the rest of the module through the
 * default notification centre. The constructor registers one handler for each of three
 * notifications. The two dock handlers look the loader up when they run, so a click that arrives
 * while no loader exists does nothing.
 */
#include "room/module/app_objects/module_interaction_pt.h"

#include "platform/appkit/application.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/module/loader.h"
#include "room/notifications/conference_notifications.h"
#include "room/shell/login_window_controller.h"

JPModuleInteractionPT::JPModuleInteractionPT() {
  // Each lambda captures this, so the registrations must be gone before the object is; the
  // destructor sees to that through cleanUp().
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_PTDockMenuItemJoinByID, [this](const auto& n) { onNotificationJoinByID(n); });
  center.addObserver(this, kNoti_PTDockClick2ReopenWindows, [this](const auto& n) { onNotificationhandleReopen(n); });
  center.addObserver(this, kNoti_ConfRequestPTForceQuitting,
                     [this](const auto& n) { onNotificationForcePTQuitting(n); });
}

JPModuleInteractionPT::~JPModuleInteractionPT() { cleanUp(); }

// Removing by observer drops the three registrations at once. The destructor repeats it after an
// explicit call.
void JPModuleInteractionPT::cleanUp() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void JPModuleInteractionPT::onNotificationJoinByID(const platform::Notification&) {
  LOG_INFO_LINE << "[JPModuleInteractionPT onNotificationJoinByID]";
  JPLoader* loader = JPLoader::sharedInstance();
  // The same canJoinByIDNow() check enables the main menu's join item.
  if (loader && loader->canJoinByIDNow()) JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()->joinFromIconTray(0);
}

void JPModuleInteractionPT::onNotificationhandleReopen(const platform::Notification&) {
  JPLoader* loader = JPLoader::sharedInstance();
  if (loader && loader->loginController()) loader->loginController()->handleReopen();
}

void JPModuleInteractionPT::onNotificationForcePTQuitting(const platform::Notification&) {
  appkit::Application::shared().terminate(this);
}
