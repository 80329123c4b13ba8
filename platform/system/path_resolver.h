#pragma once

// Where the macOS folders that the room's processes name live on this system.
//
// The programs keep the macOS paths of their records, logs and applications ("/Library/Logs/...",
// "/tmp/...", "~/Library/...") and pass them through the resolver before touching the disk:
//
//   auto& paths = platform::sys::PathResolver::shared();
//   std::string log = paths.resolve("/Library/Logs/ZeduzadRoomsDaemon.log");
//   std::string saved = paths.resolveInHome(home, "~/Library/Logs/dovaRooms");
//
// Without a root the Linux places are used:
//   /Library/Logs -> /var/log/zeduzad-rooms        /Library      -> /var/lib/zeduzad-rooms
//   /Applications -> /opt/zeduzad-rooms/Applications
//   ~/Library     -> <home>/.local/share/zeduzad-rooms
//   /tmp, /etc, /var, /run -> themselves
// With a root (tests, or a daemon started with --root DIR) every path keeps its macOS form below the
// root: "/tmp/x" -> "<root>/tmp/x", "~/Library/x" with home /home/ann -> "<root>/home/ann/Library/x".
// A test sets a temporary folder as the root, so nothing it runs writes outside that folder.
//
// The root moves the room's own files, not the machine it runs on: the kernel's view of the machine
// (/proc, /sys) and the system's own name (os-release) are read below the machine root, which is "/"
// unless a test lays out a machine of its own there. The display manager's automatic-login settings
// decide how the room comes back after a restart, so they are the room's system files: below the root.

#include <string>
#include <string_view>

namespace platform::sys {

// The environment variable by which a room started below a root (the host's --root) hands that root
// to the companions it starts (the signage player, the updater), so that none of them reaches the
// machine's own folders, keyring or installed application instead of the room's.
inline constexpr const char* kPathRootVariable = "ZEDUZAD_ROOMS_PATH_ROOT";

class PathResolver {
 public:
  // The process-wide resolver (no root unless set).
  static PathResolver& shared();

  PathResolver() = default;
  explicit PathResolver(std::string root) { setRoot(std::move(root)); }

  // "" restores the Linux places. A trailing slash is dropped.
  void setRoot(std::string root);
  const std::string& root() const { return root_; }

  // Where the machine's facts are read: "/" (this machine) unless set; "" restores "/". A trial room's
  // root leaves it alone.
  void setMachineRoot(std::string root);
  const std::string& machineRoot() const { return machineRoot_; }

  // Maps an absolute macOS path. A path outside the known roots is only prefixed with the root.
  std::string resolve(std::string_view macPath) const;
  // Maps a path below a user's home folder: "~/Library/..." (or "Library/...") with that user's home.
  std::string resolveInHome(std::string_view home, std::string_view homePath) const;

 private:
  std::string root_;
  std::string machineRoot_ = "/";
};

}  // namespace platform::sys
