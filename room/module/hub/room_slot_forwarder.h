#pragma once

#include <functional>
#include <memory>
#include <tuple>

#include "room/module/hub/room_hub_receiver.h"

// Logs "Assert failed: <slot> handles <operation>. ".
void logMissingOperation(JMRoomSlot slot, const char* operation);

// A slot's own target: passes each operation to the object or objects the slot holds at the moment
// of the call (none, one, or the extra television windows), when their class has that operation.
// The hub routes an operation only to slots whose objects have it; one that does not is a mistake
// of the hub's, logged as an assertion and otherwise ignored.
//
//   auto target = forwardToObject<JRSIPCallHelper>(JMRoomSlot::sipCallHelper,
//                                                  [this] { return sipCallHelper_.get(); });
//   target->onDovaBoxLoginFinshed();  // sipCallHelper_->onDovaBoxLoginFinshed(), if present
template <typename T>
class JMRoomSlotForwarder final : public JMRoomHubReceiver {
 public:
  // Calls the function on every object the slot holds now.
  using ForEachObject = std::function<void(const std::function<void(T&)>&)>;

  JMRoomSlotForwarder(JMRoomSlot slot, ForEachObject forEachObject)
      : slot_(slot), forEachObject_(std::move(forEachObject)) {}

#define JMR_FORWARD_OPERATION(name, params, args)               \
  void name params override {                                   \
    if constexpr (requires(T & object) { object.name args; }) { \
      forEachObject_([&](T& object) { object.name args; });     \
    } else {                                                    \
      (void)std::forward_as_tuple args;                         \
      logMissingOperation(slot_, #name);                        \
    }                                                           \
  }
  JMR_HUB_OPERATIONS(JMR_FORWARD_OPERATION)
  JMR_HUB_CALLBACK_OPERATIONS(JMR_FORWARD_OPERATION)
#undef JMR_FORWARD_OPERATION

 private:
  JMRoomSlot slot_;
  ForEachObject forEachObject_;
};

// The target of a slot that holds at most one object, which `object` returns (or null).
template <typename T, typename Get>
std::unique_ptr<JMRoomHubReceiver> forwardToObject(JMRoomSlot slot, Get object) {
  return std::make_unique<JMRoomSlotForwarder<T>>(slot, [object](const std::function<void(T&)>& fn) {
    if (T* o = object()) fn(*o);
  });
}
