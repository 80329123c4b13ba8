#pragma once

// Where the room application leaves the report of a crash and how it names it: the host writes it
// when it dies of a fatal signal, and the daemon's crash collection copies it into the bundle it
// makes. Writer and reader take the names from here, so they cannot drift apart.
//
//   std::string folder = paths.resolveInHome(home, platform::sys::kCrashReportFolder);
//   // <folder>/ViroDizazare_<pid>_<start stamp>.crash

namespace platform::sys {

// Below the user's home; passed through the path resolver.
inline constexpr const char* kCrashReportFolder = "~/Library/Logs/DiagnosticReports";
// Every crash report of the room application (and every freeze sample) starts with this.
inline constexpr const char* kCrashReportPrefix = "ViroDizazare_";
inline constexpr const char* kCrashReportSuffix = ".crash";

}  // namespace platform::sys
