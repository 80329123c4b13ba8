#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/task.h"
#include "platform/system/command_runner.h"
#include "platform/system/file_checks.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "platform/system/recording_command_runner.h"
#include "platform/system/tool_table.h"
#include "platform/system/update_package.h"
#include "updater/updater_environment.h"

namespace fs = std::filesystem;

namespace updater {
namespace {

constexpr const char* kLog = "[DovaRoomsUpdater AppDelegate ";
constexpr int kWaitRounds = 5;
constexpr platform::Duration kWaitStep = std::chrono::seconds(2);
constexpr uint64_t kMaxPackageSize = 2ull * 1024 * 1024 * 1024;
constexpr uint64_t kMaxSignatureSize = 64 * 1024;
constexpr const char* kCheckOnly = "--check";

// The relaunch tool as the command runner starts it.
std::string relaunchTool() { return std::string(platform::sys::findTool("open")->linuxProgram); }

// A command's outcome as an exit status: its own exit code, 1 for a failure that has none (killed
// by a signal), 255 when it could not run. A wait status is never handed on as it is: its low
// eight bits, which are all the parent sees, are zero for most failures.
int exitStatusOf(const platform::sys::CommandResult& r) {
  if (r.ok()) return 0;
  if (r.status < 0) return 255;
  const int code = r.exitCode();
  return code > 0 ? code : 1;
}

// The package and its signature copied into a folder of the updater's own (made with mkdtemp, 0700,
// and written through a descriptor that follows no link); the folder goes when the run ends. Every
// check and the unpacking use this copy: the file the room handed over may change after its check,
// the copy cannot.
class PrivateCopy {
 public:
  explicit PrivateCopy(const std::string& temporaryFolder) {
    std::string templ = (temporaryFolder.empty() ? std::string("/tmp") : temporaryFolder) + "/zeduzad-update-XXXXXX";
    if (::mkdtemp(templ.data())) folder_ = templ;
  }
  ~PrivateCopy() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }
  PrivateCopy(const PrivateCopy&) = delete;
  PrivateCopy& operator=(const PrivateCopy&) = delete;

  // Copies the package and the signature beside it; the copy's path, or "" (logged) when either is
  // not a plain file of a reasonable size or the copy fails.
  std::string make(const std::string& package) {
    namespace sys = platform::sys;
    const int folderFd = folder_.empty() ? -1 : sys::openFolderNoFollow(folder_);
    std::string why = "no private folder";
    const bool copied =
        folderFd >= 0 && sys::copyPlainFileInto(package, std::nullopt, folderFd, kName, 0600, kMaxPackageSize, &why) &&
        sys::copyPlainFileInto(package + sys::kUpdateSignatureSuffix, std::nullopt, folderFd,
                               std::string(kName) + sys::kUpdateSignatureSuffix, 0600, kMaxSignatureSize, &why);
    if (folderFd >= 0) ::close(folderFd);
    if (!copied) {
      LOG_ERROR_LINE << kLog << "getUpgradeFile], refused: the package and its signature cannot be copied, " << why;
      return {};
    }
    const std::string copy = folder_ + "/" + kName;
    LOG_INFO_LINE << kLog << "getUpgradeFile], checked and installed from the private copy " << copy;
    return copy;
  }

 private:
  static constexpr const char* kName = "update.deb";
  std::string folder_;
};

class Updater {
 public:
  explicit Updater(UpdaterEnvironment& env)
      : env_(env),
        installed_(env.paths.resolve(std::string("/Applications/") + kApplicationFileName)),
        staging_(fs::path(installed_).parent_path().string() + "/." + kApplicationFileName + ".staging"),
        previous_(fs::path(installed_).parent_path().string() + "/." + kApplicationFileName + ".previous") {}

  int run() {
    LOG_INFO_LINE << kLog << "applicationDidFinishLaunching], starts now...";
    if (!isValidUpdateRequest()) return 255;
    // Nothing is ended or changed until every check has passed: the package is signed with the
    // pinned key, it is the room's and not older than the room it replaces, the application can be
    // replaced by this user and the room can be started again afterwards. A refusal leaves the running room alone.
    const std::string given = getUpgradeFile();
    if (given.empty()) return 255;
    PrivateCopy copy(env_.temporaryFolder);
    const std::string package = copy.make(given);
    if (package.empty() || !checkSignature(package) || !checkPackage(package) || !checkWritableTarget() ||
        !checkRelaunchTool()) {
      return 255;
    }
    if (checkOnly_) {
      LOG_INFO_LINE << kLog << "applicationDidFinishLaunching], check only: the package would be installed";
      return 0;
    }
    stopPreviousApp();
    const int r = installUpgradeFile(package);
    if (r != 0) {
      LOG_INFO_LINE << kLog << "applicationDidFinishLaunching], installUpgradeFile jp app failed, result = " << r;
      runViroDizazare();
      return r;
    }
    const int s = runViroDizazare();
    LOG_INFO_LINE << kLog << "applicationDidFinishLaunching] ended! runViroDizazare result = " << s;
    return s;
  }

 private:
  bool isValidUpdateRequest() {
    if (env_.args.size() == 2 && env_.args.front() == kCheckOnly) {
      checkOnly_ = true;
      return true;
    }
    if (env_.args.size() == 1 && env_.args.front() != kCheckOnly) return true;
    LOG_INFO_LINE << kLog << "isValidUpdateRequest], [args count] = " << env_.args.size() + 1;
    return false;
  }

  std::string getUpgradeFile() {
    const std::string& path = env_.args.back();
    if (path.empty()) return {};
    LOG_INFO_LINE << kLog << "getUpgradeFile], filePath = " << platform::printableText(path);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
      LOG_INFO_LINE << kLog << "getUpgradeFile], upgrade file does not exist";
      return {};
    }
    return path;
  }

  // The detached signature beside the package must verify against the pinned keyring, the daemon's
  // own: without the daemon nothing else stands between a changed download and the application.
  bool checkSignature(const std::string& package) {
    namespace sys = platform::sys;
    const std::string keyring = env_.paths.resolve(sys::kUpdateKeyringFile);
    // Root's file in root's folders, writable by no one else: whoever could write it or a folder on
    // its way would choose the key the package is checked against.
    if (auto key = sys::checkTrustedPath(keyring, sys::FileKind::kRegularFile, uid_t{0}); !key) {
      LOG_ERROR_LINE << kLog << "checkSignature], refused: no trusted keyring " << keyring << ", " << key.reason;
      return false;
    }
    const std::string signature = package + sys::kUpdateSignatureSuffix;
    const auto r = env_.runner.run(sys::toolCommand("pkgutil", {"--keyring", keyring, signature, package}));
    if (!r.ok()) {
      LOG_ERROR_LINE << kLog << "checkSignature], refused: the signature does not verify with the pinned key, "
                     << "result = " << r.status;
      return false;
    }
    LOG_INFO_LINE << kLog << "checkSignature], the package is signed with the pinned key";
    return true;
  }

  // The room's package, and not older than the room it would replace: whatever the announcement said
  // (or left out), the package's own version is what gets installed.
  bool checkPackage(const std::string& package) {
    namespace sys = platform::sys;
    const std::optional<sys::PackageFields> fields = sys::readPackageFields(env_.runner, package);
    if (!fields || fields->name != sys::kRoomPackageName) {
      LOG_WARNING_LINE << kLog << "checkPackage], not a package of the room";
      return false;
    }
    if (!env_.installedVersion.empty() &&
        sys::isOlderPackageVersion(env_.runner, fields->version, env_.installedVersion)) {
      LOG_ERROR_LINE << kLog << "checkPackage], refused: " << platform::printableText(fields->version)
                     << " is older than the installed " << env_.installedVersion;
      return false;
    }
    return true;
  }

  // The swap renames inside the folder that holds the application, so this user must be able to
  // write there (a root-owned application is replaced only by the daemon).
  bool checkWritableTarget() {
    // A folder still to be made is made in the nearest one that exists.
    fs::path folder = fs::path(installed_).parent_path();
    std::error_code ec;
    while (!fs::exists(folder, ec) && folder.has_relative_path()) folder = folder.parent_path();
    if (::access(folder.c_str(), W_OK | X_OK) == 0) return true;
    LOG_ERROR_LINE << kLog << "checkWritableTarget], refused: " << folder.string() << " is not writable by "
                   << (env_.userName.empty() ? std::to_string(env_.uid) : env_.userName) << ", "
                   << std::strerror(errno);
    return false;
  }

  bool checkRelaunchTool() {
    const std::string tool = env_.toolsFolder + "/" + relaunchTool();
    if (!env_.toolsFolder.empty() && platform::Task::isExecutableFile(tool)) return true;
    LOG_ERROR_LINE << kLog << "checkRelaunchTool], refused: no " << relaunchTool() << " to start the room again in "
                   << (env_.toolsFolder.empty() ? std::string("(no tools folder)") : env_.toolsFolder);
    return false;
  }

  // The folders whose programs are the room's: the installed application's (the one being replaced)
  // and the one the room that started the updater runs from, when that is another.
  std::vector<std::string> programFolders() const {
    std::vector<std::string> folders = {installed_ + "/" + kApplicationExecutableFolder};
    if (!env_.roomProgramsFolder.empty() &&
        platform::sys::resolvedPath(env_.roomProgramsFolder) != platform::sys::resolvedPath(folders.front())) {
      folders.push_back(env_.roomProgramsFolder);
    }
    return folders;
  }

  // The running copies of one of the room's programs: this user's processes of one of the room's
  // executables (see programFolders) in the room's session, whatever they call themselves. The
  // screen-share receiver is not one of the room's programs and is known by its name.
  std::vector<pid_t> running(const char* name) {
    auto query = platform::sys::ProcessQuery::named(name, env_.uid);
    query.session = env_.session;
    if (std::string_view(name) == kScreenShareProcessName) return env_.processes.find(query);
    query.name.clear();
    std::vector<pid_t> ids;
    for (const std::string& folder : programFolders()) {
      query.executable = folder + "/" + name;
      const auto found = env_.processes.find(query);
      ids.insert(ids.end(), found.begin(), found.end());
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
  }

  void killRunningApplicationWithID(const char* name) {
    const auto ids = running(name);
    LOG_INFO_LINE << kLog << "removePreviousJPApp], bundleID = " << name;
    LOG_INFO_LINE << kLog << "removePreviousJPApp], app count = " << ids.size();
    for (pid_t pid : ids) {
      if (pid <= 0) continue;
      auto argv = platform::sys::toolCommand("kill", {"-9", std::to_string(pid)});
      LOG_INFO_LINE << kLog << "removePreviousJPApp], kill app, strCmd = " << platform::sys::describeCommand(argv);
      env_.runner.run(argv);
    }
  }

  void stopPreviousApp() {
    LOG_INFO_LINE << kLog << "removePreviousJPApp]";
    for (const std::string& folder : programFolders()) {
      LOG_INFO_LINE << kLog << "removePreviousJPApp], the room's programs in " << platform::printableText(folder);
    }
    killRunningApplicationWithID(kGuardProcessName);
    killRunningApplicationWithID(kScreenShareProcessName);
    killRunningApplicationWithID(kHostProcessName);
    for (int round = 0; round < kWaitRounds; ++round) {
      if (env_.sleep) env_.sleep(kWaitStep);
      const auto count = running(kHostProcessName).size();
      LOG_INFO_LINE << kLog << "removePreviousJPApp], jpCount = " << count;
      if (count == 0) break;
    }
  }

  void appendUpdateLog() {
    const std::string path = getUpgradeLogPath();
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream log(path, std::ios::app);
    if (!log) {
      LOG_WARNING_LINE << kLog << "installUpgradeFile], the update log cannot be written: " << path;
      return;
    }
    const std::time_t now = std::time(nullptr);
    char date[64] = {};
    std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Z %Y", std::localtime(&now));
    log << date << "\n";
    for (const auto& entry : fs::directory_iterator(fs::path(staging_) / kPackagedApplication / "..", ec)) {
      log << entry.path().filename().string() << "\n";
    }
    LOG_INFO_LINE << kLog << "installUpgradeFile], userName = " << env_.userName;
    LOG_INFO_LINE << kLog << "installUpgradeFile], logPath = " << path;
    if (!env_.userName.empty()) {
      log << "user " << env_.userName << (isAdministrator() ? " is" : " is not") << " a member of the group admin\n";
    }
  }

  // Administrators on this system are the members of "sudo" or "admin".
  bool isAdministrator() {
    for (const char* group : {"sudo", "admin"}) {
      const struct group* g = ::getgrnam(group);
      if (!g) continue;
      for (char** m = g->gr_mem; m && *m; ++m) {
        if (env_.userName == *m) return true;
      }
    }
    return false;
  }

  std::string getUpgradeLogPath() { return env_.paths.resolveInHome(env_.home, "~/Library/Logs/jr_update.log"); }

  int installUpgradeFile(const std::string& package) {
    LOG_INFO_LINE << kLog << "installUpgradeFile], daemon is ready in this version";
    if (env_.home.empty()) return 255;
    std::error_code ec;
    // The package is unpacked beside the installed application, so the swap is a rename. What an
    // earlier run left there must go first: unpacked over it, it would end up in the new application.
    fs::remove_all(staging_, ec);
    if (!ec) fs::create_directories(staging_, ec);
    if (!ec && !fs::is_empty(staging_, ec)) ec = std::make_error_code(std::errc::directory_not_empty);
    if (ec) {
      LOG_ERROR_LINE << kLog << "installUpgradeFile], staging folder failed, error = " << ec.message();
      return 255;
    }
    LOG_INFO_LINE << kLog << "installUpgradeFile], upgradeFile = " << package;
    const std::vector<std::string> unpack = {"dpkg-deb", "--extract", package, staging_};
    LOG_INFO_LINE << kLog << "installUpgradeFile], localInstall = " << platform::sys::describeCommand(unpack);
    const auto r = env_.runner.run(unpack);
    LOG_INFO_LINE << kLog << "installUpgradeFile], local instal finished! result = " << r.status;
    if (!r.ok()) {
      fs::remove_all(staging_, ec);
      return exitStatusOf(r);
    }
    appendUpdateLog();
    const std::string staged = staging_ + "/" + kPackagedApplication;
    LOG_INFO_LINE << kLog << "installUpgradeFile], srcPath = " << staged;
    LOG_INFO_LINE << kLog << "installUpgradeFile], destPath = " << installed_;
    const int swapped = swapIn(staged);
    fs::remove_all(staging_, ec);
    return swapped;
  }

  // Replaces the installed application by the staged one; the old one stays in place on any failure.
  int swapIn(const std::string& staged) {
    std::error_code ec;
    if (!fs::is_directory(staged, ec)) {
      LOG_ERROR_LINE << kLog << "installUpgradeFile], copy ViroDizazare failed, error = the package holds no "
                     << kApplicationFileName;
      return 255;
    }
    fs::remove_all(previous_, ec);
    const bool hadOld = fs::exists(fs::symlink_status(installed_, ec));
    if (hadOld) {
      fs::rename(installed_, previous_, ec);
      if (ec) {
        LOG_ERROR_LINE << kLog << "installUpgradeFile], copy ViroDizazare failed, error = " << ec.message();
        return 255;
      }
    }
    fs::rename(staged, installed_, ec);
    if (ec) {
      LOG_ERROR_LINE << kLog << "installUpgradeFile], copy ViroDizazare failed, error = " << ec.message();
      std::error_code back;
      if (hadOld) fs::rename(previous_, installed_, back);
      return 255;
    }
    fs::remove_all(previous_, ec);
    // A status, 0 when the old copy went: one left behind fails the run, the new application in place.
    const int removed = ec ? ec.value() : 0;
    LOG_INFO_LINE << kLog << "installUpgradeFile], remove local installation file after installation finished, "
                  << "result = " << removed;
    return removed;
  }

  int runViroDizazare() {
    LOG_INFO_LINE << kLog << "runViroDizazare]";
    // The host application's own executable, named: the application folder alone would leave the
    // choice among the folder's programs to the tool.
    const std::string host = installed_ + "/" + kApplicationExecutableFolder + "/" + kHostProcessName;
    return exitStatusOf(env_.runner.run(platform::sys::toolCommand("open", {"-a", host})));
  }

  UpdaterEnvironment& env_;
  bool checkOnly_ = false;
  std::string installed_;
  std::string staging_;
  std::string previous_;
};

}  // namespace

int runUpdate(UpdaterEnvironment& env) { return Updater(env).run(); }

std::string findToolsFolder(const std::string& programFolder, const platform::sys::PathResolver& paths) {
  const std::string beside = programFolder + "/tools";
  if (platform::Task::isExecutableFile(beside + "/" + relaunchTool())) return beside;
  // The copy the room starts from its data folder has no tools beside it.
  return paths.resolve(platform::sys::kPackagedToolsFolder);
}

const char* const kUsage =
    "usage: ZeduzadRoomsUpdater PACKAGE.deb\n"
    "       ZeduzadRoomsUpdater --check PACKAGE.deb\n"
    "       ZeduzadRoomsUpdater --help\n"
    "\n"
    "Installs an update package of the room when no daemon can. Before it ends anything it checks that\n"
    "PACKAGE.deb.sig verifies the package against the pinned keyring (/etc/zeduzad-rooms/update-keyring.gpg),\n"
    "that the package is zeduzad-rooms and not older than the room this updater came with, that this user\n"
    "can replace the installed application and that the tool that starts the room again is there.\n"
    "Then it ends the guard, the screen-share receiver and the room application, unpacks the package\n"
    "beside the installed application, swaps it in by rename (the old one stays on any failure) and\n"
    "starts the room application again.\n"
    "\n"
    "  --check   run the checks only; change and end nothing\n"
    "\n"
    "Exit status: 0 installed and started (or, with --check, the package would be installed); 255 refused\n"
    "by the checks (nothing ended or changed) or, after the room was ended, a package without the\n"
    "application or a swap that failed (the old application stays and is started again); another status\n"
    "when unpacking, removing the old application or the start failed.\n"
    "$ZEDUZAD_ROOMS_PATH_ROOT (a room started with --root sets it) places every folder below that root.\n";

}  // namespace updater
