#include "platform/foundation/delayed_calls.h"

#include "platform/foundation/check.h"

namespace platform {

DelayedCalls& DelayedCalls::shared() {
  static DelayedCalls* instance = new DelayedCalls();
  return *instance;
}

void DelayedCalls::perform(const void* target, const std::string& selector, Duration delay, std::function<void()> fn) {
  const uint64_t id = nextId_++;
  auto handle = MainQueue::main().scheduleAfter(delay, [this, target, id, fn = std::move(fn)] {
    // Forget the entry first: the call may schedule or cancel calls of the same target.
    auto range = calls_.equal_range(target);
    auto it = range.first;
    while (it != range.second && it->second.id != id) ++it;
    // A call its target cancelled (in its cleanup(), say) went with its handle; one that still fires
    // would reach an object that has cleaned up or is gone.
    ROOM_DCHECK(it != range.second);
    if (it == range.second) return;
    it->second.handle.detach();
    calls_.erase(it);
    fn();
  });
  calls_.emplace(target, Call{selector, std::move(handle), id});
}

void DelayedCalls::cancelPrevious(const void* target) { calls_.erase(target); }

void DelayedCalls::cancelPrevious(const void* target, const std::string& selector) {
  auto range = calls_.equal_range(target);
  for (auto it = range.first; it != range.second;) {
    it = it->second.selector == selector ? calls_.erase(it) : std::next(it);
  }
}

size_t DelayedCalls::pending(const void* target) const { return calls_.count(target); }

size_t DelayedCalls::pending(const void* target, const std::string& selector) const {
  size_t n = 0;
  auto range = calls_.equal_range(target);
  for (auto it = range.first; it != range.second; ++it) n += it->second.selector == selector;
  return n;
}

}  // namespace platform
