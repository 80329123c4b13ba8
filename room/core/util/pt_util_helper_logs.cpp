// The utility object's problem-report log sets; the collector does the work on the room's places.
#include "room/core/util/log_collector.h"
#include "room/core/util/pt_util_helper.h"

namespace {

// Answers the utility object's questions about problem-report logs by passing each one to a log
// collector. Every method builds a fresh collector over the current log locations, makes one call
// on it and returns the result unchanged, so nothing is kept between calls and their order does
// not matter. A caller either picks several sets with a bit mask or asks for one set or folder by
// itself.
room::util::LogCollector collector() { return room::util::LogCollector(room::util::LogLocations::current()); }

}  // namespace

// Bits combine in one mask: 0x40001 asks for the room set and the crash dumps in a single call.
std::vector<std::string> JPPTUtilHelper::getExistingDovaRoomsLogsWithType(int32_t mask) {
  return collector().existingLogsWithType(mask);
}
std::vector<std::string> JPPTUtilHelper::getAllJRRelatedLogs() { return collector().roomLogs(); }
std::string JPPTUtilHelper::getMacOSSystemLog() { return collector().systemLog(); }
std::optional<std::string> JPPTUtilHelper::getInstallationLog() { return collector().installationLog(); }
std::optional<std::string> JPPTUtilHelper::getAutoUpgradeLog() { return collector().autoUpgradeLog(); }
std::vector<std::string> JPPTUtilHelper::getJRDaemonLogs() { return collector().daemonLogs(); }
std::vector<std::string> JPPTUtilHelper::getSIPCallLogs() { return collector().sipCallLogs(); }
std::string JPPTUtilHelper::getMacOSResLog() { return collector().resourceUsageLog(); }
std::vector<std::string> JPPTUtilHelper::getDirazarRelatedLogFolder() { return collector().receiverLogs(); }
std::vector<std::string> JPPTUtilHelper::getJAAPIRelatedLogs() { return collector().automationLogs(); }
std::optional<std::string> JPPTUtilHelper::getJAAPIRelatedLogsFolder() { return collector().automationLogFolder(); }
std::optional<std::string> JPPTUtilHelper::getAudioTestLogsFolder() { return collector().audioTestLogFolder(); }
std::vector<std::string> JPPTUtilHelper::getJRCrashDumpLogs() { return collector().crashDumpLogs(); }
std::string JPPTUtilHelper::getCrashDumpLogFolder() { return collector().crashDumpLogFolder(); }
// The outer optional keeps a missing answer apart from an empty list, so test it before reading
// the files.
std::optional<std::vector<std::string>> JPPTUtilHelper::getMissedFreezeDumpFiles() {
  return collector().missedFreezeDumpFiles();
}
std::string JPPTUtilHelper::getMacOSDiagnosticReportsFolder() { return collector().systemDiagnosticReportsFolder(); }
std::string JPPTUtilHelper::getUserDiagnosticReportsFolder() { return collector().userDiagnosticReportsFolder(); }
