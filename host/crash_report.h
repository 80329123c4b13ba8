#pragma once

// The room application's crash report: when the host dies of a fatal signal (a fault, an abort),
// it leaves a short report in the user's crash-report folder (platform/system/crash_report_names.h),
// where the daemon's crash collection looks for it: the process, its executable and start time, the
// signal and the stack of the thread that took it. The room's log keeps its own last lines (its
// fatal-signal writer runs after this one).
//
//   host::armCrashReport(paths.resolveInHome(home, platform::sys::kCrashReportFolder));
//
// Everything the report needs but the signal and the stack is prepared when it is armed; the
// handler itself only opens, writes and closes (async-signal-safe), then hands the signal on to the
// handler that was there before, so the process still ends as it would have.

#include <string>

namespace host {

// Arms the report for this process, writing into folder (made, 0700, when missing); the folder
// keeps the newest kReportsKept reports. False (logged) when the folder cannot be made.
bool armCrashReport(const std::string& folder);
// The file a crash would write now; empty before the report is armed.
std::string crashReportPath();

inline constexpr size_t kReportsKept = 10;

}  // namespace host
