#pragma once

#include <functional>
#include <memory>
#include <tuple>

#include "room/module/hub/room_hub_receiver.h"

// Logs "Assert failed: <slot> handles <operation>. ".
void logMissingOperation(JMRoomSlot slot, const char* operation);

// A slot's own target: passes each operation its object's class takes to the object or objects the
// slot holds at the moment of the call (none, one, or the extra television windows). Which
// operations a class takes is written down once per class (room_slot_operations.h) and each of them
// is called directly, so the compiler checks every call the hub makes. An operation the hub sends to
// a slot whose class does not take it is a mistake of the hub's, logged as an assertion and
// otherwise ignored.
//
//   auto target = forwardToObject<JRSIPCallHelper>(JMRoomSlot::sipCallHelper,
//                                                  [this] { return sipCallHelper_.get(); });
//   target->onDovaBoxLoginFinshed();  // sipCallHelper_->onDovaBoxLoginFinshed()

// The part of every slot target that holds the slot and reaches its objects; every operation it
// is sent is logged as not taken, unless a forwarding layer below passes it on.
template <typename T>
class JMRoomSlotTargetBase : public JMRoomHubReceiver {
 public:
  using Object = T;
  // Calls the function on every object the slot holds now.
  using ForEachObject = std::function<void(const std::function<void(T&)>&)>;

  JMRoomSlotTargetBase(JMRoomSlot slot, ForEachObject forEachObject)
      : slot_(slot), forEachObject_(std::move(forEachObject)) {}

#define JMR_REFUSE_OPERATION(name, params, args) \
  void name params override {                    \
    (void)std::forward_as_tuple args;            \
    logMissingOperation(slot_, #name);           \
  }
  JMR_HUB_OPERATIONS(JMR_REFUSE_OPERATION)
  JMR_HUB_CALLBACK_OPERATIONS(JMR_REFUSE_OPERATION)
#undef JMR_REFUSE_OPERATION

 protected:
  void each(const std::function<void(T&)>& fn) const { forEachObject_(fn); }

 private:
  JMRoomSlot slot_;
  ForEachObject forEachObject_;
};

// One forwarding layer per operation: JMRForward_<operation><Base> passes that operation to the
// slot's objects and leaves the others to Base.
#define JMR_DEFINE_FORWARDING(name, params, args)                           \
  template <typename Base>                                                  \
  class JMRForward_##name : public Base {                                   \
   public:                                                                  \
    using Base::Base;                                                       \
    void name params override {                                             \
      this->each([&](typename Base::Object& object) { object.name args; }); \
    }                                                                       \
  };
JMR_HUB_OPERATIONS(JMR_DEFINE_FORWARDING)
JMR_HUB_CALLBACK_OPERATIONS(JMR_DEFINE_FORWARDING)
#undef JMR_DEFINE_FORWARDING

// The forwarding layers named, stacked on the base.
template <typename T, template <typename> class... Layers>
struct JMRoomSlotTargetStack;
template <typename T>
struct JMRoomSlotTargetStack<T> {
  using type = JMRoomSlotTargetBase<T>;
};
template <typename T, template <typename> class First, template <typename> class... Rest>
struct JMRoomSlotTargetStack<T, First, Rest...> {
  using type = First<typename JMRoomSlotTargetStack<T, Rest...>::type>;
};

// The operations a class takes from the hub; specialised once per class (room_slot_operations.h).
template <typename T>
struct JMRoomSlotOperations;

// JMR_SLOT_OPERATIONS(Class, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed, ...);
#define JMR_SLOT_OPERATIONS(Class, ...)                                      \
  template <>                                                                \
  struct JMRoomSlotOperations<Class> {                                       \
    using Target = typename JMRoomSlotTargetStack<Class, __VA_ARGS__>::type; \
  }

template <typename T>
using JMRoomSlotForwarder = typename JMRoomSlotOperations<T>::Target;

// The target of a slot that holds at most one object, which `object` returns (or null).
template <typename T, typename Get>
std::unique_ptr<JMRoomHubReceiver> forwardToObject(JMRoomSlot slot, Get object) {
  return std::make_unique<JMRoomSlotForwarder<T>>(slot, [object](const std::function<void(T&)>& fn) {
    if (T* o = object()) fn(*o);
  });
}
