/*
 * Turns mouse events into two reports for the sink, one at every event and one after a pause. The
 * constructor installs a global and a local monitor that both feed onMouseEvent, which restarts a
 * delayed call to onMousePaused. Monitors and delayed call hold a bare this, so cleanup has to
 * take them down before the object goes; the destructor calls it for that reason.
 */
#include "room/screens/controls/mouse_move_event_helper.h"

#include <chrono>

#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"

namespace {

constexpr const char* kPauseReport = "onMousePaused";

}  // namespace

JMPMouseMoveEvnentHelper::JMPMouseMoveEvnentHelper(JMPMouseMoveEvnentProtocol* sink) : sink_(sink) {
  addEventMonitor();
}

JMPMouseMoveEvnentHelper::~JMPMouseMoveEvnentHelper() { cleanup(); }

appkit::EventMask JMPMouseMoveEvnentHelper::watchedEvents() {
  using appkit::EventType;
  return appkit::eventMaskFor(EventType::LeftMouseDown) | appkit::eventMaskFor(EventType::LeftMouseUp) |
         appkit::eventMaskFor(EventType::RightMouseDown) | appkit::eventMaskFor(EventType::RightMouseUp) |
         appkit::eventMaskFor(EventType::MouseMoved) | appkit::eventMaskFor(EventType::OtherMouseDown) |
         appkit::eventMaskFor(EventType::OtherMouseUp);
}

void JMPMouseMoveEvnentHelper::cleanup() {
  sink_ = nullptr;
  platform::DelayedCalls::shared().cancelPrevious(this);
  removeEventMonitor();
}

void JMPMouseMoveEvnentHelper::addEventMonitor() {
  globalEventMonitor_ =
      appkit::EventMonitors::addGlobalMonitor(watchedEvents(), [this](const appkit::Event&) { onMouseEvent(); });
  // The room's own events go on unchanged.
  localEventMonitor_ = appkit::EventMonitors::addLocalMonitor(watchedEvents(), [this](const appkit::Event& event) {
    onMouseEvent();
    return std::optional<appkit::Event>(event);
  });
}

void JMPMouseMoveEvnentHelper::removeEventMonitor() {
  if (globalEventMonitor_) appkit::EventMonitors::removeMonitor(globalEventMonitor_);
  if (localEventMonitor_) appkit::EventMonitors::removeMonitor(localEventMonitor_);
  // Zeroed tokens let cleanup run twice, by a caller and then from the destructor, without
  // removing a monitor a second time.
  globalEventMonitor_ = 0;
  localEventMonitor_ = 0;
}

void JMPMouseMoveEvnentHelper::onMouseEvent() {
  if (sink_) sink_->onMouseStartMoving();
  auto& delayed = platform::DelayedCalls::shared();
  // Dropping the pending call restarts the wait: events at 0, 1 and 2.5 s lead to one pause report
  // at 5.5 s.
  delayed.cancelPrevious(this);
  delayed.perform(this, kPauseReport,
                  std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(kPauseSeconds)),
                  [this] { onMousePaused(); });
}

void JMPMouseMoveEvnentHelper::onMousePaused() {
  LOG_INFO_LINE << "[JMPMouseMoveEvnentHelper onMousePaused]";
  if (sink_) sink_->onMouseStopMoving();
}
