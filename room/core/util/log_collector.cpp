/*
 * Works out which log files and folders a problem report should pack, returning their paths
 * without opening the files. LogLocations::current() takes a snapshot of the folders, log sets and
 * user id; resolve() and inHome() then turn macOS-style paths into places on this machine.
 * LogCollector keeps that snapshot and has one method per kind of log, and existingLogsWithType()
 * joins the kinds whose bits are set in the mask. The methods look at the disk afresh on every
 * call and change nothing in the collector, so they can be called in any order.
 */
#include "room/core/util/log_collector.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"
#include "platform/system/path_resolver.h"

namespace room::util {

namespace {

namespace fs = std::filesystem;

// Uses lstat, so a symbolic link counts as existing even when its target is gone; an empty path
// never exists.
bool exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// A link to a folder is not a folder here, because lstat describes the link itself.
bool isFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The size test must come first: without it the unsigned subtraction would wrap for a text shorter
// than the suffix.
bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void append(std::vector<std::string>& out, const std::vector<std::string>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

struct MacPlace {
  const char* macPrefix;
  const char* linuxPrefix;
};

// Longest prefixes first.
constexpr MacPlace kSystemPlaces[] = {
    {"/var/log/system.log", "/var/log/syslog"},
    {"/Library/Logs", "/var/log/zeduzad-rooms"},
    {"/Library", "/var/lib/zeduzad-rooms"},
};

// The folder of the log this process is writing wins; the general log parent path serves when
// there is no process log.
std::string defaultLogFolder() {
  std::string processLog = logging::ProcessLogPath();
  if (!processLog.empty()) return fs::path(processLog).parent_path().string();
  return Kit::CFileName::GetLogParentPath();
}

}  // namespace

LogLocations LogLocations::current() {
  LogLocations at;
  // A room started below a root reads the machine's own logs (the daemon's, the system's) no more
  // than it writes them.
  at.root = platform::sys::PathResolver::shared().root();
  at.homeFolder = platform::homeFolder();
  at.logFolder = defaultLogFolder();
  at.roomLogs = Kit::CFileName::RoomLogSet();
  at.assistantLogs = Kit::CFileName::AssistantLogSet();
  at.automationLogs = Kit::CFileName::AutomationLogSet();
  at.assistantSubFolder = Kit::CFileName::GetDovaRoomsAssistantLogSubFolderName();
  // Derived from logFolder, so it has to be set after it. logAssistEnabled is not touched here and
  // keeps its default of true.
  at.utilLogFolder = at.logFolder + "/util";
  at.expectedOwner = ::geteuid();
  return at;
}

std::string LogLocations::resolve(const std::string& macPath) const {
  // A root is put in front unchanged, so the table below applies to rootless paths alone.
  if (!root.empty()) return root + macPath;
  for (const auto& place : kSystemPlaces) {
    std::string prefix = place.macPrefix;
    // The added slash keeps the match on whole path components: "/Library/Logs/jpinstall.log"
    // becomes "/var/log/zeduzad-rooms/jpinstall.log", while "/LibraryX" matches nothing and is
    // returned as it is. As the first match wins, "/Library" must stay below "/Library/Logs".
    if (macPath == prefix || startsWith(macPath, prefix + "/"))
      return place.linuxPrefix + macPath.substr(prefix.size());
  }
  return macPath;
}

// For home "/home/a", "/Library/Logs/jr_update.log" gives
// "/home/a/.local/share/zeduzad-rooms/Logs/jr_update.log"; with root "/r" it gives
// "/r/home/a/Library/Logs/jr_update.log".
std::string LogLocations::inHome(const std::string& homePath) const {
  if (!root.empty()) return root + homeFolder + homePath;
  if (homePath == "/Library" || startsWith(homePath, "/Library/")) {
    return homeFolder + "/.local/share/zeduzad-rooms" + homePath.substr(std::string("/Library").size());
  }
  return homeFolder + homePath;
}

void LogCollector::addLogSet(std::vector<std::string>& out, const std::string& folder,
                             const Kit::LogFileSet& set) const {
  // An empty folder would turn the set's names into paths outside the log folder, so nothing is
  // added then.
  if (folder.empty() || set.prefix.empty()) return;
  for (const std::string& file : set.files(folder)) {
    if (exists(file)) {
      LOG_INFO_LINE << "[JPPTUtilHelper addLogSet], found " << file;
      out.push_back(file);
    }
  }
}

std::vector<std::string> LogCollector::roomLogs() const {
  std::vector<std::string> out;
  addLogSet(out, at_.logFolder, at_.roomLogs);
  return out;
}

std::string LogCollector::systemLog() const { return at_.resolve("/var/log/system.log"); }

std::optional<std::string> LogCollector::installationLog() const {
  std::string path = at_.resolve("/Library/Logs/jpinstall.log");
  LOG_INFO_LINE << "[JPPTUtilHelper getInstallationLog], path = " << path;
  if (!exists(path)) return std::nullopt;
  return path;
}

std::optional<std::string> LogCollector::autoUpgradeLog() const {
  std::string path = at_.inHome("/Library/Logs/jr_update.log");
  LOG_INFO_LINE << "[JPPTUtilHelper getAutoUpgradeLog], path = " << path;
  if (!exists(path)) return std::nullopt;
  return path;
}

std::vector<std::string> LogCollector::daemonLogs() const {
  std::vector<std::string> out;
  for (const char* name : {"/Library/Logs/ZeduzadRoomsDaemon.log", "/Library/Logs/ZeduzadRoomsDaemon_old.log"}) {
    std::string path = at_.resolve(name);
    struct stat st {};
    // Missing files, links and folders are passed over before the size is looked at.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const int64_t size = static_cast<int64_t>(st.st_size);
    LOG_INFO_LINE << "-[JPPTUtilHelper getJRDaemonLogs] [JPPTUtilHelper getJRDaemonLogs], " << path << ", size is "
                  << size;
    // The limit is exclusive: a log of exactly 20971520 bytes is left out whole, not shortened.
    if (size < kMaxDaemonLogBytes) out.push_back(path);
  }
  return out;
}

std::vector<std::string> LogCollector::sipCallLogs() const {
  std::vector<std::string> out;
  if (at_.logFolder.empty()) return out;
  std::string phoneLog = at_.logFolder + "/zeduzadphonesip.log";
  if (exists(phoneLog)) out.push_back(phoneLog);
  // With the log assistant on, the set is looked for in the common folder, otherwise in the
  // assistant's own subfolder.
  std::string folder = at_.logAssistEnabled ? at_.logFolder : at_.logFolder + "/" + at_.assistantSubFolder;
  addLogSet(out, folder, at_.assistantLogs);
  return out;
}

std::string LogCollector::resourceUsageLog() const { return at_.inHome("/Library/Logs/mac_os_res_usage.txt"); }

std::vector<std::string> LogCollector::receiverLogs() const {
  std::vector<std::string> out;
  // Added without a look at the disk, so the caller may get a folder that does not exist.
  if (!at_.logFolder.empty()) out.push_back(at_.logFolder + "/share");
  std::string reports = userDiagnosticReportsFolder();
  if (!isFolder(reports)) return out;
  size_t found = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(reports, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end && found < kMaxReceiverCrashReports; it.increment(ec)) {
    std::string relative = fs::relative(it->path(), reports, ec).string();
    if (ec || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    // The prefix is tested on the path relative to the reports folder: "dirazar_a.crash" matches,
    // "Old/dirazar_a.crash" does not.
    if (startsWith(relative, "dirazar_") && endsWith(relative, ".crash")) {
      out.push_back(reports + "/" + relative);
      ++found;
    }
  }
  return out;
}

std::optional<std::string> LogCollector::automationLogFolder() const {
  if (at_.utilLogFolder.empty()) return std::nullopt;
  std::string folder = at_.utilLogFolder + "/jaapi";
  LOG_INFO_LINE << "[JPPTUtilHelper getJAAPIRelatedLogsFolder], path = " << folder;
  return folder;
}

std::vector<std::string> LogCollector::automationLogs() const {
  std::vector<std::string> out;
  // Without the log assistant the whole folder is handed over as one entry; with it, the single
  // files of the set are listed.
  if (!at_.logAssistEnabled) {
    if (auto folder = automationLogFolder()) out.push_back(*folder);
    return out;
  }
  addLogSet(out, at_.logFolder, at_.automationLogs);
  return out;
}

std::optional<std::string> LogCollector::audioTestLogFolder() const {
  if (at_.utilLogFolder.empty()) return std::nullopt;
  std::string folder = at_.utilLogFolder + "/audio_test";
  LOG_INFO_LINE << "[JPPTUtilHelper getAudioTestLogsFolder], path = " << folder;
  return folder;
}

std::string LogCollector::crashDumpLogFolder() const { return at_.inHome("/Library/Logs/dovaRooms/CacheDumpLog"); }

std::optional<std::vector<std::string>> LogCollector::missedFreezeDumpFiles() const {
  // Only what lies directly in /tmp, and only regular files of the room's user or of root: anyone can
  // put files (or links to other people's files) there, and the report uploads what it is given.
  std::string tmp = at_.resolve("/tmp");
  // No value means there is no such folder; an empty list means it was searched and nothing
  // fitted.
  if (!isFolder(tmp)) return std::nullopt;
  std::vector<std::string> out;
  std::error_code ec;
  // The cap counts accepted files, so skipped ones do not use it up. Directory order is
  // unspecified, so which five are taken from a larger number is not fixed.
  for (fs::directory_iterator it(tmp, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end && out.size() < kMaxFreezeSamples; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!startsWith(name, "ViroDizazare_") || !endsWith(name, ".spindump.txt")) continue;
    std::string path = tmp + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_uid != at_.expectedOwner && st.st_uid != 0) {
      LOG_WARNING_LINE << "[JPPTUtilHelper getMissedFreezeDumpFiles], skipping " << path << " owned by uid "
                       << st.st_uid;
      continue;
    }
    out.push_back(path);
  }
  return out;
}

std::string LogCollector::systemDiagnosticReportsFolder() const {
  return at_.resolve("/Library/Logs/DiagnosticReports");
}

std::string LogCollector::userDiagnosticReportsFolder() const { return at_.inHome("/Library/Logs/DiagnosticReports"); }

std::vector<std::string> LogCollector::crashDumpLogs() const {
  std::vector<std::string> out{crashDumpLogFolder()};
  if (auto samples = missedFreezeDumpFiles()) append(out, *samples);
  out.push_back(systemDiagnosticReportsFolder());
  out.push_back(userDiagnosticReportsFolder());
  // The daemon logs also have their own bit, so a mask of 0x40010 lists them twice; nothing here
  // removes duplicates.
  append(out, daemonLogs());
  return out;
}

// The order of the tests below, not the value of the bits, sets the order of the result: 0x12
// gives the system log and then the daemon logs, and 0x20000 comes before 0x100. Bits that are not
// tested, such as 0x80, are ignored.
std::vector<std::string> LogCollector::existingLogsWithType(int32_t mask) const {
  LOG_INFO_LINE << "[JPPTUtilHelper getExistingDovaRoomsLogsWithType], type = " << mask;
  std::vector<std::string> out;
  auto addOne = [&](const std::optional<std::string>& path) {
    if (path && !path->empty()) out.push_back(*path);
  };
  if (mask & 0x1) append(out, roomLogs());
  if (mask & 0x2) addOne(systemLog());
  if (mask & 0x4) addOne(installationLog());
  if (mask & 0x8) addOne(autoUpgradeLog());
  if (mask & 0x10) append(out, daemonLogs());
  if (mask & 0x20) append(out, sipCallLogs());
  if (mask & 0x40) addOne(resourceUsageLog());
  if (mask & 0x20000) append(out, receiverLogs());
  if (mask & 0x100) append(out, automationLogs());
  if (mask & 0x10000) addOne(audioTestLogFolder());
  if (mask & 0x40000) append(out, crashDumpLogs());
  return out;
}

}  // namespace room::util
