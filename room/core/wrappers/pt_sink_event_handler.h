#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/dictionary.h"

namespace platform {
struct Notification;
}

// Posts the app notifications into which the engine's events are turned. Every notification goes
// out without a sender object, on the default notification centre:
//   - at once: delivered to every observer before the call returns (observers run inside the
//     engine callback);
//   - queued: handed to the default notification queue, as soon as possible, without coalescing;
//     delivered by the main queue after the callback has returned.
// A number travels under "wparam" as a signed 32-bit number, an object under "param".
//
//   JPPTSinkEventHandler::notify(kNoti_LogOut, result, 0);               // {"wparam": result}
//   JPPTSinkEventHandler::asynNotifyObject(kNoti_PT_List_Meeting, result); // {"param": result}, later
class JPPTSinkEventHandler {
 public:
  // {"wparam": w}; l is dropped.
  static void notify(const char* name, int32_t w, int32_t l);
  static void asynNotify(const char* name, int32_t w, int32_t l);
  // {"param": object}, or no user info when the object is null.
  static void notifyObject(const char* name, const platform::Value& object);
  static void asynNotifyObject(const char* name, const platform::Value& object);
  // {"wparam": object}: observers read the object from "wparam"; l is dropped.
  static void notifyObjectLparam(const char* name, const platform::Value& object, int32_t l);
  // The dictionary unchanged.
  static void notifyInfo(const char* name, const platform::Dictionary& info);
  static void asynNotifyDict(const char* name, const platform::Dictionary& info);
  // The user info's "param" entry (null when there is none).
  static platform::Value parseNotify(const platform::Notification& notification);
};
