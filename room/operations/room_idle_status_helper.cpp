/*
 * Keeps the moment of the room's last use, so that the idle interval is the current uptime minus
 * that moment. Key presses, commands, mouse movement, sign-in and sign-out set it to the current
 * uptime, and so does a tick or an interval query that finds the host busy. Sign-in registers the
 * object with the shared tick source; sign-out and cleanup take it off again.
 */
#include "room/operations/room_idle_status_helper.h"

#include <chrono>
#include <optional>
#include <utility>

#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "room/operations/operations_host.h"

JRRoomIdleStatusHelper::JRRoomIdleStatusHelper(room::operations::JROperationsHost& host)
    : host_(host), lastNotIdleTime_(uptimeSeconds()) {
  const appkit::EventMask keys = appkit::eventMaskFor(appkit::EventType::KeyDown);
  // The keys go on to the field unchanged; only their moment counts, never what they type.
  keyMonitor_ = appkit::EventMonitors::addLocalMonitor(keys, [this](const appkit::Event& event) {
    onKeyPressed();
    return std::optional<appkit::Event>(event);
  });
  otherApplicationsKeyMonitor_ =
      appkit::EventMonitors::addGlobalMonitor(keys, [this](const appkit::Event&) { onKeyPressed(); });
}

JRRoomIdleStatusHelper::~JRRoomIdleStatusHelper() { cleanup(); }

double JRRoomIdleStatusHelper::uptimeSeconds() {
  return std::chrono::duration<double>(platform::clock().uptime()).count();
}

void JRRoomIdleStatusHelper::registerTicks(bool on) {
  // The flag pairs adding with removing, so a repeated sign-in adds no second sink. It changes
  // only when the tick source exists, so a later call can try again.
  if (on == registered_) return;
  JRSecondBasedTimerHelper* ticks = JRSecondBasedTimerHelper::sharedInstance();
  if (!ticks) return;
  registered_ = on;
  if (on) {
    ticks->addSink(this);
  } else {
    ticks->removeSink(this);
  }
}

void JRRoomIdleStatusHelper::cleanup() {
  registerTicks(false);
  // Each token is zeroed as it is handed over, so the destructor's pass after an explicit cleanup
  // does not remove the same monitor twice.
  appkit::EventMonitors::removeMonitor(std::exchange(keyMonitor_, 0));
  appkit::EventMonitors::removeMonitor(std::exchange(otherApplicationsKeyMonitor_, 0));
}

bool JRRoomIdleStatusHelper::isJRIdleNow() const {
  if (host_.isEnteringOrEnteredMeeting()) return false;
  if (host_.isSIPCallingOrInCall()) return false;
  if (host_.isAirPlayClientConnected()) return false;
  if (host_.displayingCallCount() > 0) return false;
  return true;
}

double JRRoomIdleStatusHelper::getJRIdleInterval() {
  const double now = uptimeSeconds();
  // With the last use at 100 s and the clock at 160 s, an idle room answers 60.
  if (isJRIdleNow()) return now - lastNotIdleTime_;
  lastNotIdleTime_ = now;
  return 0;
}

void JRRoomIdleStatusHelper::onCommandReceived() { lastNotIdleTime_ = uptimeSeconds(); }

void JRRoomIdleStatusHelper::onMouseStartMoving() { lastNotIdleTime_ = uptimeSeconds(); }

void JRRoomIdleStatusHelper::onKeyPressed() { lastNotIdleTime_ = uptimeSeconds(); }

void JRRoomIdleStatusHelper::onDovaBoxLoginFinshed() {
  LOG_INFO_LINE << "[JRRoomIdleStatusHelper onDovaBoxLoginFinshed]";
  lastNotIdleTime_ = uptimeSeconds();
  registerTicks(true);
}

void JRRoomIdleStatusHelper::onDovaBoxLogoutFinshed() {
  LOG_INFO_LINE << "[JRRoomIdleStatusHelper onDovaBoxLogoutFinshed]";
  lastNotIdleTime_ = uptimeSeconds();
  registerTicks(false);
}

void JRRoomIdleStatusHelper::onTimerFired(int64_t) {
  if (!isJRIdleNow()) lastNotIdleTime_ = uptimeSeconds();
}
