/*
 * Turns the workspace's power-off notice into an orderly quit of the application. The observer is
 * registered at construction and removed by cleanUp(), which the destructor also calls. The quit
 * sequence runs from the daemon request through the loader's clean-up to the final terminate.
 */
#include "room/module/app_objects/pt_system_helper.h"

#include "platform/appkit/application.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/core/util/pt_util_helper.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/notifications/room_app_notifications.h"

JPPTSystemHelper::JPPTSystemHelper() {
  LOG_INFO_LINE << "[JPPTSystemHelper init]";
  isSystemShuttingDown_ = false;
  initNotifications();
}

JPPTSystemHelper::~JPPTSystemHelper() {
  LOG_INFO_LINE << "[JPPTSystemHelper dealloc]";
  cleanUp();
}

void JPPTSystemHelper::initNotifications() {
  LOG_INFO_LINE << "[JPPTSystemHelper initNotifications]";
  platform::NotificationCenter::defaultCenter().addObserver(this, kWorkspaceWillPowerOffNotification,
                                                            [this](const auto& n) { onSystemWillShutDown(n); });
}

void JPPTSystemHelper::onSystemWillShutDown(const platform::Notification&) {
  JPLoader* loader = JPLoader::sharedInstance();
  // Leaves before anything has changed, so isSystemShuttingDown() stays false during a meeting.
  if (loader && loader->isInMeeting()) return;
  LOG_INFO_LINE << "[JPPTSystemHelper onSystemWillShutDown]";
  JMRoomControlHelper* hub = loader ? loader->roomControlHelper() : nullptr;
  if (hub && hub->daemonHelper()) hub->daemonHelper()->killJRByDaemon();
  // Set before the clean-up and terminate below, so code they run that asks isSystemShuttingDown()
  // already gets true.
  isSystemShuttingDown_ = true;
  auto& app = appkit::Application::shared();
  app.enableSuddenTermination();
  if (JPPTUtilHelper::sharedHelper()->isMacOSMavericksOrEarlier()) {
    LOG_INFO_LINE << "[JPPTSystemHelper onSystemWillShutDown], enableSuddenTermination again";
    app.enableSuddenTermination();
  }
  if (loader) loader->cleanBeforeShuttingDown();
  app.terminate(nullptr);
}

void JPPTSystemHelper::cleanUp() {
  LOG_INFO_LINE << "[JPPTSystemHelper cleanUp]";
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // Clean-up also forgets a shutdown in progress, so isSystemShuttingDown() answers false
  // afterwards.
  isSystemShuttingDown_ = false;
}
