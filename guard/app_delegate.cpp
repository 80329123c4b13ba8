/*
 * Passes the program's start, signals and ending on to one JMProcessHelper. SIGTERM cleans up
 * inside processSignal, after which main exits at once; a stopped queue reaches the same clean-up
 * through applicationWillTerminate.
 */
#include "guard/app_delegate.h"

#include <signal.h>

#include "guard/guard_environment.h"
#include "guard/process_helper.h"
#include "platform/commonkit/logging.h"

// Defined here, where JMProcessHelper is a complete type, as unique_ptr needs to delete it; the
// header only declares it.
AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching(guard::GuardEnvironment env,
                                                platform::DistributedNotificationCenter* center) {
  LOG_INFO_LINE << "[ViroDizazareHelper applicationDidFinishLaunching] with signal";
  LOG_INFO_LINE << "[ViroDizazareHelper addSignalHandlers]";
  helper_ = std::make_unique<JMProcessHelper>(std::move(env), center);
  helper_->init();
}

bool AppDelegate::applicationShouldTerminate() {
  LOG_INFO_LINE << "[ViroDizazareHelper applicationShouldTerminate]";
  return true;
}

void AppDelegate::applicationWillTerminate() {
  LOG_INFO_LINE << "[ViroDizazareHelper applicationWillTerminate]";
  cleanupHelper();
}

bool AppDelegate::processSignal(int signal) {
  LOG_INFO_LINE << "[ViroDizazareHelper processSignal], signal = " << signal;
  if (signal == guard::kRoomQuittingSignal) {
    if (helper_) helper_->onRoomQuitting();
    // False keeps the guard running: the helper itself ends it once the room is gone.
    return false;
  }
  if (signal != SIGTERM) return false;
  cleanupHelper();
  return true;
}

void AppDelegate::cleanupHelper() {
  LOG_INFO_LINE << "[ViroDizazareHelper cleanupHelper]";
  if (!helper_) return;
  // Kills first; cleanup then stops the watch and cancels pending relaunches, so the killed room
  // is not started again.
  helper_->onHelperWillLeave();
  helper_->cleanup();
  helper_.reset();
}
