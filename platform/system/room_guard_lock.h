#pragma once

// Which room a room application's copy belongs to, and the lock by which a room's guard shows that
// it guards that room. The guard and the room module both use this file, so that "the room's guard
// runs already" means the same room to both.
//
// A room is its root folder (the host's last --root; none: the machine's own folders): copies of the
// room application with the same root work on the same settings, home and sockets whatever their
// log folder or ports. The room's guard holds an exclusive lock (flock) on a file below that root
// for as long as it runs; the kernel lets go of it when the guard ends, however it ends (SIGKILL
// included), and the lock is seen from any pid namespace that shares the folder.
//
//   // the guard, once it knows its room:
//   auto lock = platform::sys::RoomGuardLock::take(platform::sys::roomRootOf(roomArguments), ::getuid());
//   if (lock.outcome() == platform::sys::RoomGuardLock::Outcome::kHeldByAnother) { /* leave */ }
//   // the room module, before it starts a guard:
//   if (platform::sys::isRoomGuarded(platform::sys::roomRootOf(ownArguments), ::getuid())) { /* none */ }

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::sys {

// The root folder a room application's arguments (without the program) name: the value of the last
// "--root", lexically normal and without a trailing slash; "" for none.
std::string roomRootOf(const std::vector<std::string>& args);

// The file whose lock the guard of the room with that root holds for that user: below the root's
// run folder, or for the machine's own room in the user's room data folder (below $HOME). "" when
// there is no such place (no home folder).
std::string roomGuardLockPath(const std::string& roomRoot, uid_t uid);

class RoomGuardLock {
 public:
  enum class Outcome {
    kTaken,          // this process holds the lock until it ends or the object goes
    kHeldByAnother,  // another process (a guard of the same room) holds it
    kUnavailable,    // the file cannot be made or locked (error() says why)
  };

  // Takes the lock of the room's guard without waiting. The file is made (mode 0600, its folder as
  // needed); it is opened close-on-exec, so the programs the guard starts never hold it.
  static RoomGuardLock take(const std::string& roomRoot, uid_t uid);

  RoomGuardLock(RoomGuardLock&& other) noexcept;
  RoomGuardLock& operator=(RoomGuardLock&& other) noexcept;
  RoomGuardLock(const RoomGuardLock&) = delete;
  RoomGuardLock& operator=(const RoomGuardLock&) = delete;
  ~RoomGuardLock();

  Outcome outcome() const { return outcome_; }
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  RoomGuardLock() = default;
  int fd_ = -1;
  Outcome outcome_ = Outcome::kUnavailable;
  std::string path_;
  std::string error_;
};

// Whether a process holds the lock of the room's guard (the file exists, belongs to the user and
// cannot be shared-locked now). Nothing is made; a missing or foreign file answers false.
bool isRoomGuarded(const std::string& roomRoot, uid_t uid);

}  // namespace platform::sys
