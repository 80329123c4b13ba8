#pragma once

// Checks of the room's own invariants: conditions that only a mistake in this code base can break
// (a hub slot used before its object is made, a host missing where the assembly always gives one, a
// timer that fires after clean-up). A failed check writes "Check failed: <condition> (file:line)"
// to standard error and aborts, so the mistake is found where it happens instead of going on
// silently.
//
//   ROOM_CHECK(target != nullptr);   // always checked
//   ROOM_DCHECK(index < size);       // checked in builds without NDEBUG; compiled out otherwise
//
// Never check what the outside can make happen (a peer's message, a file, a setting, the engine's
// answers): those get a logged refusal, not an abort.

namespace platform {

[[noreturn]] void checkFailed(const char* condition, const char* file, int line);

}  // namespace platform

#define ROOM_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::platform::checkFailed(#condition, __FILE__, __LINE__))

#ifdef NDEBUG
// Not evaluated, but still compiled, so a check cannot rot unseen in release builds.
#define ROOM_DCHECK(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#else
#define ROOM_DCHECK(condition) ROOM_CHECK(condition)
#endif
