#pragma once

// Private folders in the temporary folder that carry the id of the process that made them, so that
// a later process can find those whose maker has ended. A host that ends in order removes its own;
// one that crashed or was killed leaves them behind (the service's certificate among them), and the
// next host removes them when it starts.
//
//   engine::sim::removeFoldersOfEndedHosts(engine::sim::temporaryFolder());   // once, at start
//   std::string folder = engine::sim::makeProcessFolder(engine::sim::temporaryFolder(), kServiceFolder);
//   // folder == "/tmp/sim-service-4242-Ab3dE9", mode 0700, or "" when it cannot be made
//
// The process that makes a folder holds a lock (flock) on the folder's file "owner.lock" for as long
// as it runs; the kernel lets go of it when the process ends, however it ends. A folder is removed
// only when all of these hold: it lies directly in the folder searched, its name is one of the
// engine's names followed by "-PID-" and mkdtemp's six letters, it is a folder and not a link, it
// belongs to this process's user and only the user can open it (as mkdtemp makes it), no process PID
// runs (a process of another user counts as running), and nothing holds its lock (a folder with no
// lock file, of an older host, only once it has not changed for a minute). The lock is what tells a
// live host in another pid namespace sharing the temporary folder, whose id may be free here. A
// folder of another user, of a host that runs, or of any other shape is left alone.

#include <cstddef>
#include <string>

namespace engine::sim {

// The names of the engine's private folders.
inline constexpr const char* kServiceFolder = "sim-service";
inline constexpr const char* kCalendarFilesFolder = "sim-engine-ics";
inline constexpr const char* kMessengerAvatarsFolder = "sim-messenger-avatars";
inline constexpr const char* kFavoriteAvatarsFolder = "sim-favorite-avatars";
inline constexpr const char* kAccountPictureFolder = "sim-account-picture";

// The file in each folder whose lock its maker holds while it runs.
inline constexpr const char* kOwnerLockFile = "owner.lock";

// $TMPDIR, or /tmp when it is not set.
std::string temporaryFolder();

// parent/PREFIX-PID-XXXXXX made with mkdtemp, its lock held by this process; "" when it cannot be
// made.
std::string makeProcessFolder(const std::string& parent, const std::string& prefix);

// Removes, from `parent`, the engine's folders whose process no longer runs, logging each one; answers
// how many it removed.
size_t removeFoldersOfEndedHosts(const std::string& parent);

}  // namespace engine::sim
