#pragma once

#include <string>

// The operating-system checks of the utility object, in forms that run no shell and can be pointed
// at test data.
namespace room::util {

// Whether the user belongs to the group, as primary or supplementary group, by the system's user
// and group databases. False for an unknown user or group.
bool isUserInGroup(const std::string& user, const std::string& group);

// Whether the user administers the machine: the superuser (user id 0), or a member of a group whose
// members do ("admin", "sudo", "wheel", in place of the macOS "admin" group). False for an unknown user.
bool isAdministrator(const std::string& user);

// Whether the pluggable authentication modules accept the password for the user under the service.
// The password is handed to the modules through the conversation callback only. configFolder, when
// not empty, is where the service's configuration is looked for instead of /etc/pam.d (tests).
bool verifyPasswordWithPam(const std::string& service, const std::string& user, const std::string& password,
                           const std::string& configFolder = {});

// The authentication service the room's password check uses ("zeduzad-rooms"; without a
// configuration of its own the system's "other" service applies) and where its configuration is
// looked for ("" for the system's folder). Tests point it at a configuration of their own.
struct PasswordService {
  std::string service = "zeduzad-rooms";
  std::string configFolder;
};
PasswordService& passwordService();

// Whether the block device major:minor sits on a dm-crypt mapping, directly, through a partition or
// through stacked device-mapper devices (LVM on LUKS), as the sysfs tree under sysfsRoot shows it.
bool isBlockDeviceOnDmCrypt(const std::string& sysfsRoot, unsigned major, unsigned minor);

// Whether the file system holding path lives on dm-crypt. Unknown (no block device, as on overlay
// or network file systems) reads as not encrypted.
bool isFileSystemEncrypted(const std::string& path, const std::string& sysfsRoot = "/sys");

// "NAME, VERSION_ID" from the text of an os-release file; NAME alone without a version; "Linux" when
// the text names nothing.
std::string operatingSystemName(const std::string& osReleaseText);

}  // namespace room::util
