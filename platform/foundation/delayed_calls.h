#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/foundation/main_queue.h"

namespace platform {

// Calls made after a delay on behalf of a target object, cancellable for the whole target or for
// one of its named operations. An object cancels its pending calls in its cleanup().
class DelayedCalls {
 public:
  static DelayedCalls& shared();

  void perform(const void* target, const std::string& selector, Duration delay, std::function<void()> fn);
  void cancelPrevious(const void* target);
  void cancelPrevious(const void* target, const std::string& selector);
  size_t pending(const void* target) const;
  size_t pending(const void* target, const std::string& selector) const;

 private:
  struct Call {
    std::string selector;
    TimerHandle handle;
    uint64_t id;
  };
  std::multimap<const void*, Call> calls_;
  uint64_t nextId_ = 0;
};

}  // namespace platform
