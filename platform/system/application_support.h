#pragma once

// The room application's application-support folder: the one place below the room account's home
// for what the room keeps that is neither a setting nor a log (the signage cache, the contact
// cards, the data folder). The room writes there and the daemon takes the automatic-login password
// file from its data folder, so both take the folder from here and pass it through the path
// resolver: "<home>/.local/share/zeduzad-rooms/Application Support/ViroDizazare" on an installed
// room, "<root><home>/Library/Application Support/ViroDizazare" below a root.
//
//   std::string folder = platform::sys::applicationSupportFolder(paths, home);
//   // <folder>/data/kcpassword, <folder>/DigitalSignageContens/...

#include <string>
#include <string_view>

#include "platform/system/path_resolver.h"

namespace platform::sys {

// Below the user's home; passed through the path resolver.
inline constexpr const char* kApplicationSupportFolder = "~/Library/Application Support/ViroDizazare";
// The data folder inside it, where the room leaves the portal's automatic-login password file. The
// room never creates it; the daemon takes a file only from here.
inline constexpr const char* kApplicationDataFolderName = "data";
// The signage cache inside it.
inline constexpr const char* kSignageCacheFolderName = "DigitalSignageContens";

inline std::string applicationSupportFolder(const PathResolver& paths, std::string_view home) {
  return paths.resolveInHome(home, kApplicationSupportFolder);
}

inline std::string applicationDataFolder(const PathResolver& paths, std::string_view home) {
  return applicationSupportFolder(paths, home) + "/" + kApplicationDataFolderName;
}

}  // namespace platform::sys
