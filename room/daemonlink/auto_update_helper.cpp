/*
 * Fetches a newer package of the room application and has it installed. A release-note
 * notification reaches JRAutoUpdateHelper, which compares versions and starts
 * JRUpdateDownloadHelper; the finished package comes back through the sink interface and goes on
 * to JRUpdateInstallHelper. That class hands it to the daemon when the link is verified, and
 * otherwise to a freshly copied updater. Transfer, daemon answer and updater check all end in
 * later callbacks, so waiting_, the time limit and alive_ decide whether a callback still counts.
 */
#include "room/daemonlink/auto_update_helper.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/process_activity.h"
#include "platform/foundation/task.h"
#include "platform/system/program_libraries.h"
#include "platform/system/tool_table.h"
#include "room/daemonlink/daemon_msg_handler.h"
#include "room/notifications/room_app_notifications.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The updater program, kept beside the room application's own programs and copied out before use
// so that the installation may replace the original.
constexpr const char* kUpdaterName = "ZeduzadRoomsUpdater";

// Addresses, versions, package paths and error reasons pass through here on their way to the log,
// because their text comes from outside this code.
std::string shown(const std::string& text) { return platform::printableText(text); }

}  // namespace

// ---- JRAutoUpdateHelper ----

JRAutoUpdateHelper::JRAutoUpdateHelper(JRAutoUpdateHost& host) : host_(host) {
  LOG_INFO_LINE << "[JRAutoUpdateHelper init]";
  // The download helper reports back to this object. The observer is registered last, so an
  // announcement finds both helpers in place.
  downloadHelper_ = std::make_unique<JRUpdateDownloadHelper>(this, host);
  installationHelper_ = std::make_unique<JRUpdateInstallHelper>(host);
  initNotifications();
}

// The observer's callback captures this and has to be removed before the object goes.
JRAutoUpdateHelper::~JRAutoUpdateHelper() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void JRAutoUpdateHelper::initNotifications() {
  LOG_INFO_LINE << "[JRAutoUpdateHelper initNotifications]";
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_ReleaseNoteForLatestVersion,
      [this](const platform::Notification& n) { onNotificationNewVersionAvailable(n.userInfo); });
}

void JRAutoUpdateHelper::onNotificationNewVersionAvailable(const platform::Dictionary& userInfo) {
  const platform::Value& value = platform::valueFor(userInfo, kParam_ReleaseNoteForPackageURL);
  // A missing or non-text address becomes empty, and startDownload then starts nothing.
  const std::string packageURL = value.isString() ? value.asString() : std::string();
  LOG_INFO_LINE << "[JRAutoUpdateHelper onNotificationNewVersionAvailable], packageURL = " << shown(packageURL);
  // An announcement of the version that runs, or an older one, is never fetched: whoever can make
  // the portal's answer say so must not be able to take the room back to a version with known faults.
  // (An announcement may name no version: both installers also refuse a package whose own version is
  // older than the installed room.)
  const platform::Value& version = platform::valueFor(userInfo, kParam_ReleaseNoteForLatestVersion);
  if (version.isString() && !packageURL.empty()) {
    const std::string running = host_.runningVersion();
    if (!running.empty() && !isNewerVersion(version.asString(), running)) {
      LOG_WARNING_LINE << "[JRAutoUpdateHelper onNotificationNewVersionAvailable], refused: version = "
                       << shown(version.asString()) << " is not newer than the running " << running;
      return;
    }
  }
  if (downloadHelper_) downloadHelper_->startDownload(packageURL);
}

// Compares dot-separated parts from the left, and the first difference decides. "5.10.0" is newer
// than "5.9.3" because 10 > 9 as numbers, although "10" sorts before "9" as text. A missing part
// counts as 0, so "5.1" and "5.1.0" are equal and the answer is false.
bool JRAutoUpdateHelper::isNewerVersion(const std::string& announced, const std::string& running) {
  auto parts = [](const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    // With <=, text that is empty or ends in a dot still yields a last, empty part; "5." splits
    // into "5" and "".
    while (at <= text.size()) {
      const size_t dot = text.find('.', at);
      out.push_back(text.substr(at, dot == std::string::npos ? std::string::npos : dot - at));
      if (dot == std::string::npos) break;
      at = dot + 1;
    }
    return out;
  };
  auto isNumber = [](const std::string& p) {
    // At most 18 digits fit a long long in any case, so std::stoll below cannot overflow and
    // throw. Longer parts are compared as text.
    return !p.empty() && p.size() <= 18 && p.find_first_not_of("0123456789") == std::string::npos;
  };
  const auto a = parts(announced);
  const auto b = parts(running);
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "0";
    const std::string y = i < b.size() ? b[i] : "0";
    if (isNumber(x) && isNumber(y)) {
      const long long nx = std::stoll(x), ny = std::stoll(y);
      if (nx != ny) return nx > ny;
    } else if (x != y) {
      // If either part is not a plain number, both are compared as text: "2b" is newer than "2a",
      // and an empty part is older than any other.
      return x > y;
    }
  }
  return false;
}

void JRAutoUpdateHelper::onPackageDownloadFinished(bool success, const std::string& package) {
  LOG_INFO_LINE << "[JRAutoUpdateHelper onPackageDownloadFinished], success = " << success;
  // Called by the download helper through the sink interface. After cleanup the installer is gone
  // and the package is ignored.
  if (success && installationHelper_) installationHelper_->startInstallation(package);
}

void JRAutoUpdateHelper::cleanup() {
  LOG_INFO_LINE << "[JRAutoUpdateHelper cleanup]";
  // The observer goes first so that no announcement can start a download during the teardown. Both
  // helpers are then told to stop before they are destroyed, and their pointers stay null, which
  // is why the other methods test them.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (downloadHelper_) downloadHelper_->cleanup();
  if (installationHelper_) installationHelper_->cleanup();
  downloadHelper_.reset();
  installationHelper_.reset();
}

// ---- JRUpdateDownloadHelper ----

JRUpdateDownloadHelper::JRUpdateDownloadHelper(JRAutoUpdateDownloadSinkProtocol* sink, JRAutoUpdateHost& host)
    : downloadSink_(sink), host_(host) {
  LOG_INFO_LINE << "[JRUpdateDownloadHelper init]";
}

JRUpdateDownloadHelper::~JRUpdateDownloadHelper() {
  LOG_INFO_LINE << "[JRUpdateDownloadHelper dealloc]";
  download_.reset();
}

// Sizes from 1048576 bytes up show two decimals, so 1572864 gives "1.50 MB". Below that, whole
// kilobytes are rounded down: 2047 gives "1 KB" and 1048575 gives "1023 KB". Anything from 1 to
// 1024 bytes shows as "1 KB", so a small transfer does not look empty.
std::string JRUpdateDownloadHelper::formattedSizeString(uint32_t bytes) {
  char text[32];
  if (bytes >= 1048576u) {
    std::snprintf(text, sizeof text, "%.2f MB", bytes / 1048576.0);
  } else if (bytes >= 1025u) {
    std::snprintf(text, sizeof text, "%u KB", bytes / 1024u);
  } else {
    std::snprintf(text, sizeof text, "%s", bytes == 0 ? "0 KB" : "1 KB");
  }
  return text;
}

// Returns true with stagingFolder_ naming a folder that belongs to this process's user. An earlier
// folder is used again while it still qualifies; otherwise a new one is made.
bool JRUpdateDownloadHelper::makeStagingFolder() {
  if (!stagingFolder_.empty()) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link put in the folder's place fails the
    // directory test, as does a folder of another owner.
    if (::lstat(stagingFolder_.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) return true;
    stagingFolder_.clear();
  }
  const std::string parent = host_.temporaryFolder();
  if (parent.empty()) return false;
  std::error_code ec;
  // An error is not examined here: if the parent is still missing, mkdtemp fails and the method
  // returns false.
  fs::create_directories(parent, ec);
  // mkdtemp makes the folder 0700 under a name nobody can guess or claim first.
  std::string templ = parent + "/ZeduzadRoomsUpdate-XXXXXX";
  // mkdtemp writes the chosen name over the X characters, so it needs the string's own writable
  // buffer, and templ holds the real path afterwards.
  if (!::mkdtemp(templ.data())) return false;
  stagingFolder_ = templ;
  return true;
}

void JRUpdateDownloadHelper::startDownload(const std::string& urlString) {
  // Logged before the assignment below, so the line shows the address of the previous request.
  LOG_INFO_LINE << "[JRUpdateDownloadHelper startDownload], urlString:, self.packageURLPath = "
                << shown(packageURLPath_);
  packageURLPath_ = urlString;
  if (urlString.empty()) return;
  // The counters and the flag belong to a single download; a leftover size would let progress be
  // logged before the new response has arrived.
  fileSize_ = 0;
  downloadSize_ = 0;
  proxyChallengeLogged_ = false;
  // The result is the reason for a refusal, and an empty one means the address is accepted. The
  // check comes before a folder is made or a running transfer is cancelled.
  if (const std::string refused = room::refuseUpdateAddress(urlString, host_.serviceAddress()); !refused.empty()) {
    LOG_ERROR_LINE << "[JRUpdateDownloadHelper startDownload], failed for wrong url request., reason = " << refused;
    return;
  }
  // The new package gets the same name in the staging folder, so the earlier transfer has to stop
  // writing first.
  if (download_) download_->cancel();
  if (!makeStagingFolder()) {
    LOG_ERROR_LINE << "[JRUpdateDownloadHelper startDownload], no private folder for the package";
    return;
  }
  room::UpdateTransferRules rules;
  rules.serviceAddress = host_.serviceAddress();
  rules.caFile = host_.updateCAFile();
  // Looked up for this very address, as the proxy that applies can depend on it. The rules are
  // built anew for each start and moved into the transfer.
  rules.proxyCredentials = host_.proxyCredentials(urlString);
  // A cancelled transfer is used again; a failed or finished one was dropped in onTransferReport
  // and is made anew here.
  if (!download_) {
    download_ = std::make_unique<room::UpdateTransfer>(
        [this](const room::UpdateTransferReport& report) { onTransferReport(report); });
  }
  // Has to match the folder and name the transfer is given, because this path is what the
  // installer receives later.
  savePath_ = stagingFolder_ + "/" + room::UpdateTransfer::kPackageName;
  LOG_INFO_LINE << "[JRUpdateDownloadHelper downloadDidBegin]";
  LOG_INFO_LINE << "[JRUpdateDownloadHelper decideDestination], self.savePath = " << savePath_;
  download_->start(urlString, stagingFolder_, std::move(rules));
}

// Takes the transfer's reports. Response and progress just update the counters and the log, while
// a failure or the finish ends the transfer, and only the finish leads on to installation.
void JRUpdateDownloadHelper::onTransferReport(const room::UpdateTransferReport& report) {
  using Kind = room::UpdateTransferReport::Kind;
  switch (report.kind) {
    case Kind::kResponse:
      LOG_INFO_LINE << "[JRUpdateDownloadHelper didReceiveResponse], statusCode = " << report.httpStatus;
      fileSize_ = static_cast<double>(report.expectedBytes);
      break;
    case Kind::kProgress:
      // Until a response has given a size above zero there is no total to show, so progress is not
      // logged.
      if (fileSize_ > 0) {
        downloadSize_ = static_cast<double>(report.receivedBytes);
        // The formatter takes 32 bits, so larger counts are capped and not wrapped: 5 GB is shown
        // as "4096.00 MB", not as about 1 GB.
        const auto clamp = [](uint64_t n) { return static_cast<uint32_t>(std::min<uint64_t>(n, UINT32_MAX)); };
        LOG_INFO_LINE << "[JRUpdateDownloadHelper didReceiveDataOfLength], sizeString = "
                      << formattedSizeString(clamp(report.receivedBytes)) << " / "
                      << formattedSizeString(clamp(report.expectedBytes));
      }
      break;
    case Kind::kProxyChallenge:
      // The proxy's credentials for the package's address went with the transfer (startDownload) and
      // answer the challenge there; the line is written once for the download, package and signature
      // together, and never names them.
      if (!proxyChallengeLogged_) {
        proxyChallengeLogged_ = true;
        LOG_INFO_LINE << "[download:(NSURLDownload *)download didReceiveAuthenticationChallenge]";
      }
      break;
    case Kind::kFailed:
      LOG_ERROR_LINE << "[JRUpdateDownloadHelper download:(NSURLDownload *)download didFailWithError]";
      LOG_ERROR_LINE << "[JRUpdateDownloadHelper didFailWithError], errorString = domain:" << report.errorDomain
                     << ", reason:" << shown(report.errorReason);
      // The report is logged before the transfer is dropped, since it is held by reference. The
      // sink is not told of a failure, and the next startDownload makes a new transfer.
      download_.reset();
      break;
    case Kind::kFinished:
      LOG_INFO_LINE << "[JRUpdateDownloadHelper downloadDidFinish]";
      download_.reset();
      // During a meeting the package stays where it is and is not installed.
      if (host_.isInMeeting()) {
        LOG_INFO_LINE << "[JRUpdateDownloadHelper downloadDidFinish], in a meeting: not installed";
        return;
      }
      startUpgradingAfterDownloadingFinished();
      break;
  }
}

void JRUpdateDownloadHelper::startUpgradingAfterDownloadingFinished() {
  LOG_INFO_LINE << "[JRUpdateDownloadHelper startUpgradingAfterDownloadingFinished]";
  // The sink is null after cleanup, and the package is then left uninstalled. This is the sink's
  // one call, so it hears of successes alone.
  if (downloadSink_) downloadSink_->onPackageDownloadFinished(true, savePath_);
}

void JRUpdateDownloadHelper::stopDownload() {
  LOG_INFO_LINE << "[JRUpdateDownloadHelper stopDownload]";
  // Dropping the transfer ends this helper's hold on it; the staging folder is kept for the next
  // download.
  download_.reset();
  savePath_.clear();
  fileSize_ = 0;
}

void JRUpdateDownloadHelper::cleanup() {
  LOG_INFO_LINE << "[JRUpdateDownloadHelper cleanup]";
  stopDownload();
  // The sink is a plain pointer to the owner, which may be going away, so it is cleared once the
  // transfer is dropped.
  downloadSink_ = nullptr;
}

// ---- JRUpdateInstallHelper ----

JRUpdateInstallHelper::JRUpdateInstallHelper(JRAutoUpdateHost& host) : host_(host) {
  LOG_INFO_LINE << "[JRUpdateInstallHelper init]";
  // The daemon answers by notification, perhaps long after the hand-off. An answer without a
  // number is read as -1 and so counts as a refusal, because 0 alone means yes.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, room::kNoti_DaemonUpdateJrAnswer, [this](const platform::Notification& n) {
        const platform::Value& result = platform::valueFor(n.userInfo, room::kParam_DaemonUpdateJrResult);
        onDaemonUpdateAnswer(result.isNumber() ? result.asInt() : -1);
      });
}

// Turning the flag false disarms an updater check that ends later, since its callback holds just a
// weak pointer to it. The observer and the delayed calls capture this directly, so they are
// withdrawn here.
JRUpdateInstallHelper::~JRUpdateInstallHelper() {
  *alive_ = false;
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::DelayedCalls::shared().cancelPrevious(this);
}

std::string JRUpdateInstallHelper::getDovaRoomsUpdaterDirectory() {
  const std::string support = host_.applicationSupportFolder();
  // Without a support folder the result is empty, and callers must treat that as a failure and not
  // build a path from it.
  if (support.empty()) return "";
  return support + "/Zeduzad Rooms.app/upgrade/bin";
}

void JRUpdateInstallHelper::startInstallation(const std::string& packagePath) {
  const bool daemonAlive = host_.isConnecionVerified();
  LOG_INFO_LINE << "startInstallation packagePath = " << shown(packagePath) << ", isDemonAlive = " << daemonAlive;
  // The copied updater is needed only when the daemon cannot do the work. The folder is emptied
  // first and filled second; in the other order the fresh copy would be deleted.
  if (!daemonAlive) {
    if (!checkIfUpdaterReady()) {
      LOG_ERROR_LINE << "[JRUpdateInstallHelper startInstallation], checkIfUpdaterReady failed!";
      return;
    }
    if (!prepareUpdater()) {
      LOG_ERROR_LINE << "[JRUpdateInstallHelper startInstallation], prepareUpdater failed!";
      return;
    }
  }
  // The room quits only once the daemon or the updater has taken the package: quitting on the
  // hand-off alone left the room down for good whenever the package was then refused.
  if (!startInstallAction(packagePath)) {
    LOG_ERROR_LINE << "[JRUpdateInstallHelper startInstallation], startInstallAction failed!";
  }
}

// Leaves an empty updater folder behind, or returns false. Clearing it keeps programs and
// libraries of an earlier copy from lying beside the new one.
bool JRUpdateInstallHelper::checkIfUpdaterReady() {
  LOG_INFO_LINE << "[JRUpdateInstallHelper checkIfUpdaterReady]";
  const std::string folder = getDovaRoomsUpdaterDirectory();
  if (folder.empty()) return false;
  std::error_code ec;
  // The link itself is examined, not its target, so remove_all runs just on a real directory.
  // Anything else at this path is left alone and fails the final test.
  const auto status = fs::symlink_status(folder, ec);
  const bool exists = fs::exists(status);
  const bool isDir = fs::is_directory(status);
  LOG_INFO_LINE << "[JRUpdateInstallHelper checkIfUpdaterReady], existUpdater = " << exists << ", isDir = " << isDir;
  if (exists && isDir) {
    LOG_INFO_LINE << "[JRUpdateInstallHelper checkIfUpdaterReady], remove existing upgrade app!";
    fs::remove_all(folder, ec);
    if (ec) return false;
  }
  fs::create_directories(folder, ec);
  // create_directories may report no error when the path is a link to a folder, so the type is
  // tested once more.
  return !ec && fs::is_directory(fs::symlink_status(folder, ec));
}

// Expects the folder made by checkIfUpdaterReady and copies the updater into it. A missing source
// or folder returns false before anything is copied.
bool JRUpdateInstallHelper::prepareUpdater() {
  const std::string folder = getDovaRoomsUpdaterDirectory();
  const std::string mainPath = host_.privateFrameworksPath();
  if (folder.empty() || mainPath.empty()) return false;
  const std::string appPath = mainPath + "/" + kUpdaterName;
  std::error_code ec;
  if (!fs::is_regular_file(appPath, ec) || !fs::is_directory(fs::symlink_status(folder, ec))) return false;
  const std::string destination = folder + "/" + kUpdaterName;
  LOG_INFO_LINE << "[JRUpdateInstallHelper prepareUpdater], mainPath = " << mainPath << ", appPath = " << appPath
                << ", updaterPath = " << folder << ", updaterPath = " << destination;
  LOG_INFO_LINE << "[JRUpdateInstallHelper prepareUpdater], start copying...";
  // The updater finds its libraries beside itself: they go with it, so the copy runs wherever this
  // installation lies and never loads another installation's.
  std::string error;
  // The target is the folder, not the file; destination above serves the log line alone.
  const bool result = platform::sys::copyProgramWithLibraries(appPath, folder, &error);
  LOG_INFO_LINE << "[JRUpdateInstallHelper prepareUpdater], result = " << result
                << ", [error description] = " << (result ? std::string("(null)") : error);
  return result;
}

// The options take the form systemd-inhibit knows: it holds the lock while the command after them
// runs. That command is a sleep of kStayAwakeSeconds, so the hold needs no one to release it.
std::vector<std::string> JRUpdateInstallHelper::stayAwakeCommand() {
  return platform::sys::toolCommand("caffeinate", {"--what=idle:sleep", "--who=Zeduzad Rooms",
                                                   "--why=installing an update", "--mode=block", "sleep",
                                                   std::to_string(kStayAwakeSeconds)});
}

void JRUpdateInstallHelper::stayAwake() {
  // The computer must not idle to sleep while the package is installed and the room comes back. The
  // room quits in a moment, so the hold is a process of its own that outlives it and ends by itself.
  if (awakeHolder_) return;
  const auto argv = stayAwakeCommand();
  // This hold belongs to the room's own process, whereas the detached one below is meant to last
  // beyond it.
  platform::ProcessActivity::begin(platform::ProcessActivity::kIdleSystemSleepDisabled, "installing an update");
  awakeHolder_ = host_.launchDetached(argv);
  if (awakeHolder_) {
    // Started is all the room knows here: whether the hold took the system's inhibitor shows only
    // when it fails, which ends it early and is logged then ("ended early").
    LOG_INFO_LINE << "[JRUpdateInstallHelper stayAwake], started " << argv.front() << " (pid = " << *awakeHolder_
                  << ") to keep the computer awake for " << kStayAwakeSeconds << " s";
  } else {
    LOG_WARNING_LINE << "[JRUpdateInstallHelper stayAwake], the computer cannot be kept awake: " << argv.front()
                     << " could not be started; the update goes on";
  }
}

// Hands the package over and returns true once an answer is awaited; true does not mean the
// package was accepted. That is learned later, in onDaemonUpdateAnswer or onUpdaterCheckEnded.
bool JRUpdateInstallHelper::startInstallAction(const std::string& packagePath) {
  LOG_INFO_LINE << "[JRUpdateInstallHelper startInstallAction], packagePath = " << shown(packagePath);
  std::error_code ec;
  // The status is taken without following links, so a symbolic link to a package is refused like a
  // missing file.
  if (packagePath.empty() || !fs::is_regular_file(fs::symlink_status(packagePath, ec))) return false;
  // One hand-off at a time: waiting_ holds a single state, so the answer to a second package could
  // not be told from the answer to the first.
  if (waiting_ != Waiting::kNothing) {
    LOG_WARNING_LINE << "[JRUpdateInstallHelper startInstallAction], an earlier hand-off is still unanswered";
    return false;
  }
  if (host_.isConnecionVerified()) {
    host_.onUpdateStartedWithDaemon(true);
    // On a failed hand-off waiting_ stays kNothing, so a later package can still be tried.
    if (!host_.updateJrByDaemon(packagePath)) return false;
    awaitAnswer(Waiting::kDaemon);
    LOG_INFO_LINE << "[JRUpdateInstallHelper startInstallAction], waiting for the daemon's answer";
    return true;
  }
  const std::string folder = getDovaRoomsUpdaterDirectory();
  const std::string strApp = folder.empty() ? std::string() : folder + "/" + kUpdaterName;
  LOG_INFO_LINE << "[JRUpdateInstallHelper startInstallAction], strApp = " << strApp;
  // The copy is tested before the host is told that an update has started, so a missing updater
  // causes no such announcement.
  if (strApp.empty() || !platform::Task::isExecutableFile(strApp)) return false;
  host_.onUpdateStartedWithDaemon(false);
  LOG_INFO_LINE << "[JRUpdateInstallHelper startInstallAction], launchPath = " << strApp;
  // The updater first runs its checks alone; it is started to install only when they pass.
  std::weak_ptr<bool> alive = alive_;
  const auto launched =
      platform::Task::launch(strApp, {"--check", packagePath},
                             [this, alive, strApp, packagePath](pid_t, platform::ExitStatus status) {
                               // The check runs in a process of its own and may end after this
                               // object is gone. The weak pointer is tested first and the flag
                               // second, before any member is used.
                               if (auto still = alive.lock(); still && *still) {
                                 onUpdaterCheckEnded(strApp, packagePath, status.code);
                               }
                             });
  if (!launched) return false;
  awaitAnswer(Waiting::kUpdaterCheck);
  return true;
}

// Opens the wait for one answer and limits it to kAnswerTimeLimit. Without the limit, a daemon or
// check that stays silent would leave waiting_ set and block every later hand-off.
void JRUpdateInstallHelper::awaitAnswer(Waiting what) {
  waiting_ = what;
  platform::DelayedCalls::shared().perform(this, "answerTimeLimit", kAnswerTimeLimit, [this] {
    if (waiting_ == Waiting::kNothing) return;
    LOG_ERROR_LINE << "[JRUpdateInstallHelper startInstallAction], no answer to the hand-off; the room keeps running";
    // From here on a late answer finds waiting_ at kNothing and is dropped, so it cannot make the
    // room quit.
    waiting_ = Waiting::kNothing;
  });
}

void JRUpdateInstallHelper::onDaemonUpdateAnswer(int64_t result) {
  LOG_INFO_LINE << "[JRUpdateInstallHelper onDaemonUpdateAnswer], result = " << result;
  // Answers count only while the daemon is being waited for. One that comes after the time limit,
  // after cleanup or during an updater check is ignored.
  if (waiting_ != Waiting::kDaemon) return;
  // The wait is closed on a refusal too, which leaves the way open for the next package.
  waiting_ = Waiting::kNothing;
  platform::DelayedCalls::shared().cancelPrevious(this, "answerTimeLimit");
  if (result != 0) {
    LOG_ERROR_LINE << "[JRUpdateInstallHelper onDaemonUpdateAnswer], the daemon refused the package; the room keeps "
                      "running";
    return;
  }
  onPackageTaken();
}

// Second half of the path without the daemon: the check run has ended, and its exit status decides
// whether the updater is started again, this time to install.
void JRUpdateInstallHelper::onUpdaterCheckEnded(const std::string& updater, const std::string& packagePath,
                                               int status) {
  LOG_INFO_LINE << "[JRUpdateInstallHelper onUpdaterCheckEnded], status = " << status;
  // Cleanup and the time limit both reset waiting_, so a check that ends after either one starts
  // no installation.
  if (waiting_ != Waiting::kUpdaterCheck) return;
  waiting_ = Waiting::kNothing;
  platform::DelayedCalls::shared().cancelPrevious(this, "answerTimeLimit");
  if (status != 0) {
    LOG_ERROR_LINE << "[JRUpdateInstallHelper onUpdaterCheckEnded], the updater refused the package; the room keeps "
                      "running";
    return;
  }
  // Without "--check" the same program installs. If it cannot be started, the room must not quit,
  // as nothing would bring it back.
  if (!platform::Task::launch(updater, {packagePath})) {
    LOG_ERROR_LINE << "[JRUpdateInstallHelper onUpdaterCheckEnded], the updater could not be started; the room "
                      "keeps running";
    return;
  }
  onPackageTaken();
}

void JRUpdateInstallHelper::onPackageTaken() {
  LOG_INFO_LINE << "[JRUpdateInstallHelper onPackageTaken], the package was taken; the room quits";
  // The hold has to be started while the room still runs, hence before the quit is scheduled. Its
  // failure does not stop the update.
  stayAwake();
  // The quit is delayed by kQuitDelay and tied to this object, so cleanup or the destructor within
  // that time withdraws it.
  platform::DelayedCalls::shared().perform(this, "existDovaRoomsApp", kQuitDelay, [this] { existDovaRoomsApp(); });
}

void JRUpdateInstallHelper::existDovaRoomsApp() {
  LOG_INFO_LINE << "[JRUpdateInstallHelper existDovaRoomsApp]";
  // The host ends the application; this class just asks for it.
  host_.terminateApplication();
}

void JRUpdateInstallHelper::cleanup() {
  LOG_INFO_LINE << "[JRUpdateInstallHelper cleanup]";
  // Cuts off the daemon's answer and the delayed calls, among them a quit still pending. A running
  // updater check is not stopped; its callback finds waiting_ at kNothing and does nothing.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::DelayedCalls::shared().cancelPrevious(this);
  // The hold that keeps the computer awake is left to end by itself: the room quits while it holds.
  waiting_ = Waiting::kNothing;
}
