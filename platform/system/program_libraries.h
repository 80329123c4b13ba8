#pragma once

// A program together with the libraries it loads from beside itself.
//
// The room's programs find their libraries in their own folder ($ORIGIN), wherever the package (or
// a trial install below another prefix) put it. A program copied elsewhere to run there, as the room
// copies the updater into its data folder, takes those libraries along, so the copy finds them
// beside itself too and never loads another installation's:
//
//   std::string why;
//   if (!platform::sys::copyProgramWithLibraries(appFolder + "/ZeduzadRoomsUpdater", upgradeFolder, &why)) ...

#include <string>
#include <vector>

namespace platform::sys {

// The libraries an ELF program or library names as needed (its DT_NEEDED entries), in order; empty
// when the file is not a 64-bit ELF file or names none.
std::vector<std::string> neededLibraries(const std::string& path);

// Copies `program` into the existing folder `folder`, and with it every library it needs, directly or
// through another, that lies beside the program (libraries of the system are left where they are).
// Copies are written without following links and keep the source's permission bits. False (with the
// reason) when something could not be copied.
bool copyProgramWithLibraries(const std::string& program, const std::string& folder, std::string* reason = nullptr);

}  // namespace platform::sys
