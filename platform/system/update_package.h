#pragma once

// The room's update package as both installers know it: the daemon (as root, with the link) and the
// updater program (as the room's user, without it). They refuse the same packages, so they take the
// name, the pinned keyring and the signature's place from here.
//
//   const std::string keyring = paths.resolve(platform::sys::kUpdateKeyringFile);
//   runner.run(toolCommand("pkgutil", {"--keyring", keyring, package + kUpdateSignatureSuffix, package}));

#include <optional>
#include <string>

namespace platform::sys {

class CommandRunner;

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

// A package's own name and version, as its control file gives them (dpkg-deb --field); nothing when
// either cannot be read. Both installers refuse a package older than the room it would replace, and
// read its version here whatever its announcement said.
struct PackageFields {
  std::string name;
  std::string version;
};
std::optional<PackageFields> readPackageFields(CommandRunner& runner, const std::string& package);

// Whether `version` is older than `than`, as dpkg orders versions (dpkg --compare-versions).
bool isOlderPackageVersion(CommandRunner& runner, const std::string& version, const std::string& than);

}  // namespace platform::sys
