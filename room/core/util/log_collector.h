#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/file_name.h"

namespace room::util {

// Where the logs that a problem report packs are, and whom files taken from shared folders must
// belong to. The paths the report names keep their macOS form ("/Library/Logs/...") and are mapped
// here: without a root to the Linux places the daemon uses as well (/Library/Logs ->
// /var/log/zeduzad-rooms, /Library -> /var/lib/zeduzad-rooms, ~/Library ->
// <home>/.local/share/zeduzad-rooms, /var/log/system.log -> /var/log/syslog, /tmp stays); with a
// root (the host's --root, tests) every path keeps its macOS form below the root, and nothing outside
// it is read.
struct LogLocations {
  std::string root;
  std::string homeFolder;
  // The common log folder and the log sets its programs write there (the writers' own sets).
  std::string logFolder;
  Kit::LogFileSet roomLogs;
  Kit::LogFileSet assistantLogs;
  Kit::LogFileSet automationLogs;
  std::string assistantSubFolder;
  // The companion utilities' log folder.
  std::string utilLogFolder;
  // Whether the log assistant writes the companion processes' logs into the common folder.
  bool logAssistEnabled = true;
  // Files taken from /tmp must be regular files owned by this user or by root.
  uid_t expectedOwner = 0;

  // The places of the running room: its log folder, the log sets of Kit::CFileName and the root of
  // the process's path resolver.
  static LogLocations current();

  std::string resolve(const std::string& macPath) const;
  // A path below the home folder, given as "/Library/...".
  std::string inHome(const std::string& homePath) const;
};

// The log sets of a problem report, chosen by a bit mask of log kinds. Entries are paths; a kind
// whose files are missing adds nothing, except the kinds named by path alone (the system log, the
// resource-usage log, the receiver's share folder and the crash-dump folder).
class LogCollector {
 public:
  static constexpr int64_t kMaxDaemonLogBytes = 20LL * 1024 * 1024;
  static constexpr size_t kMaxReceiverCrashReports = 20;
  static constexpr size_t kMaxFreezeSamples = 5;

  explicit LogCollector(LogLocations locations) : at_(std::move(locations)) {}

  std::vector<std::string> existingLogsWithType(int32_t mask) const;
  std::vector<std::string> roomLogs() const;
  std::string systemLog() const;
  std::optional<std::string> installationLog() const;
  std::optional<std::string> autoUpgradeLog() const;
  std::vector<std::string> daemonLogs() const;
  std::vector<std::string> sipCallLogs() const;
  std::string resourceUsageLog() const;
  std::vector<std::string> receiverLogs() const;
  std::vector<std::string> automationLogs() const;
  std::optional<std::string> automationLogFolder() const;
  std::optional<std::string> audioTestLogFolder() const;
  std::vector<std::string> crashDumpLogs() const;
  std::string crashDumpLogFolder() const;
  std::optional<std::vector<std::string>> missedFreezeDumpFiles() const;
  std::string systemDiagnosticReportsFolder() const;
  std::string userDiagnosticReportsFolder() const;

 private:
  // The files of the set in folder that exist, the current one first.
  void addLogSet(std::vector<std::string>& out, const std::string& folder, const Kit::LogFileSet& set) const;

  LogLocations at_;
};

}  // namespace room::util
