#pragma once

// The room's update package as both installers know it: the daemon (as root, with the link) and the
// updater program (as the room's user, without it). They refuse the same packages, so they take the
// name, the pinned keyring and the signature's place from here.
//
//   const std::string keyring = paths.resolve(platform::sys::kUpdateKeyringFile);
//   runner.run(toolCommand("pkgutil", {"--keyring", keyring, package + kUpdateSignatureSuffix, package}));

namespace platform::sys {

// The only package either installer installs (the package's own "Package" field).
inline constexpr const char* kRoomPackageName = "zeduzad-rooms";

// The pinned keyring holding the public key that signs update packages; root's file. A path for
// PathResolver: itself on a machine, below the root in tests and under the daemon's --root.
inline constexpr const char* kUpdateKeyringFile = "/etc/zeduzad-rooms/update-keyring.gpg";

// The detached signature lies beside the package under the package's name and this suffix.
inline constexpr const char* kUpdateSignatureSuffix = ".sig";

// The package's shipped scripts (zeduzad-open among them), for a program that does not run from
// beside them. A path for PathResolver, as above.
inline constexpr const char* kPackagedToolsFolder = "/usr/lib/zeduzad-rooms/tools";

}  // namespace platform::sys
