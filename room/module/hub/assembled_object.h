#pragma once

#include <memory>
#include <utility>

#include "platform/foundation/check.h"

namespace room::hub {

// Makes an object an assembler owns. Each object is made once: a second make would drop an object
// the hub has not cleaned up.
template <typename T, typename... Args>
T& makeOnce(std::unique_ptr<T>& object, Args&&... args) {
  ROOM_CHECK(!object);
  object = std::make_unique<T>(std::forward<Args>(args)...);
  return *object;
}

}  // namespace room::hub
