/*
 * Builds the user info for the engine's events and sends it on one of two paths: postNow delivers
 * within the call, postQueued leaves it to the notification queue. The public methods differ in
 * that path and in the key the value is put under, so an observer has to read the key that its
 * sender used.
 */
#include "room/core/wrappers/pt_sink_event_handler.h"

#include "platform/foundation/notification_center.h"

namespace {

constexpr const char* kWParam = "wparam";
constexpr const char* kParam = "param";

// A null name becomes the empty string, since a string cannot be built from a null pointer.
void postNow(const char* name, platform::Dictionary info) {
  platform::NotificationCenter::defaultCenter().post(name ? name : "", nullptr, std::move(info));
}

void postQueued(const char* name, platform::Dictionary info) {
  // Without coalescing, two equal notifications queued in a row both arrive.
  platform::NotificationQueue::defaultQueue().enqueue(
      platform::Notification{name ? name : "", nullptr, std::move(info)},
      platform::NotificationQueue::Coalescing::None);
}

platform::Dictionary withObject(const platform::Value& object) {
  // Leaving the entry out, not storing a null, gives observers an empty user info; parseNotify
  // then returns null.
  if (object.isNull()) return {};
  return platform::Dictionary{{kParam, object}};
}

}  // namespace

void JPPTSinkEventHandler::notify(const char* name, int32_t w, int32_t) {
  postNow(name, platform::Dictionary{{kWParam, platform::Value(w)}});
}

void JPPTSinkEventHandler::asynNotify(const char* name, int32_t w, int32_t) {
  postQueued(name, platform::Dictionary{{kWParam, platform::Value(w)}});
}

void JPPTSinkEventHandler::notifyObject(const char* name, const platform::Value& object) {
  postNow(name, withObject(object));
}

void JPPTSinkEventHandler::asynNotifyObject(const char* name, const platform::Value& object) {
  postQueued(name, withObject(object));
}

void JPPTSinkEventHandler::notifyObjectLparam(const char* name, const platform::Value& object, int32_t) {
  postNow(name, platform::Dictionary{{kWParam, object}});
}

void JPPTSinkEventHandler::notifyInfo(const char* name, const platform::Dictionary& info) { postNow(name, info); }

void JPPTSinkEventHandler::asynNotifyDict(const char* name, const platform::Dictionary& info) {
  postQueued(name, info);
}

platform::Value JPPTSinkEventHandler::parseNotify(const platform::Notification& notification) {
  return platform::valueFor(notification.userInfo, kParam);
}
