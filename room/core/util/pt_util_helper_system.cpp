// The utility object's window-side and system-side operations: accessibility, notices to the host's
// conference, the process actions run at start-up and the operating-system checks.
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/appkit/accessibility.h"
#include "platform/appkit/application.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/process_activity.h"
#include "platform/foundation/task.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/workspace.h"
#include "platform/system/application_support.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "platform/system/room_guard_lock.h"
#include "room/core/log_helper.h"
#include "room/core/util/process_environment.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/system_checks.h"
#include "room/notifications/conference_notifications.h"

namespace {

class SystemProcessEnvironment final : public room::util::ProcessEnvironment {
 public:
  bool readOpenFileLimit(rlimit& limit) override { return ::getrlimit(RLIMIT_NOFILE, &limit) == 0; }
  bool writeOpenFileLimit(const rlimit& limit) override { return ::setrlimit(RLIMIT_NOFILE, &limit) == 0; }
  bool isGuardRunning(const std::string& executable) override {
    platform::sys::ProcessQuery guard;
    guard.executable = executable;
    guard.uid = ::getuid();
    // This room's guard is the one it started or the one that started it, or the one that holds the
    // lock of this room (the copy of the room that started it may be another, started by hand with
    // the same root); another room's of the same installation does not guard this one.
    if (!platform::sys::parentOrChildren(platform::sys::ProcProcessLookup(), guard, ::getpid()).empty()) return true;
    const std::string root = platform::sys::roomRootOf(platform::sys::processArguments(::getpid()));
    return platform::sys::isRoomGuarded(root, ::getuid());
  }
  std::string privateFrameworksPath() override { return platform::Workspace::privateFrameworksPath(); }
  bool launch(const std::string& executable, const std::vector<std::string>& args) override {
    // A companion's end is told with how it ended (the daemon ends the guard with SIGKILL once its
    // link verifies; any other end leaves the room unguarded until the room starts again).
    const std::string name = std::filesystem::path(executable).filename().string();
    return platform::Task::launch(executable, args,
                                  [name](pid_t pid, platform::ExitStatus status) {
                                    LOG_INFO_LINE << "[JPPTUtilHelper] " << name << " (pid " << pid
                                                  << ") ended, code " << status.code << ", signal "
                                                  << status.signal;
                                  })
        .has_value();
  }
};

std::string currentUserName() {
  passwd entry{};
  passwd* found = nullptr;
  std::string buffer(16384, '\0');
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
  return {};
}

}  // namespace

room::util::ProcessEnvironment& room::util::ProcessEnvironment::system() {
  static SystemProcessEnvironment environment;
  return environment;
}

room::util::ProcessEnvironment& JPPTUtilHelper::processEnvironment() {
  return processEnvironment_ ? *processEnvironment_ : room::util::ProcessEnvironment::system();
}

// ---- Accessibility ----

bool JPPTUtilHelper::isVoiceOverRunning() { return appkit::isVoiceOverRunning(); }

void JPPTUtilHelper::accessibilityReadString(const std::string& text) {
  if (text.empty()) return;
  auto& app = appkit::Application::shared();
  if (!app.isActive() && isVoiceOverRunning()) app.activateIgnoringOtherApps();
  appkit::postAccessibilityAnnouncement(appkit::Window::keyWindow(), text);
}

// ---- Notices to the conference ----

void JPPTUtilHelper::postMessage(const std::string& name, const platform::Dictionary& userInfo) {
  platform::NotificationQueue::defaultQueue().enqueue(platform::Notification{name, nullptr, userInfo},
                                                      platform::NotificationQueue::Coalescing::OnName);
}

void JPPTUtilHelper::notifyConferenceAboutPTProcessID() {
  postMessage(kNoti_PTNotifyConferenceProcessID,
              {{kParam_PTNotifyConferenceProcessID, platform::Value(static_cast<int64_t>(::getpid()))}});
}

void JPPTUtilHelper::forceLeavingCurrentConference() {
  LOG_INFO_LINE << "[JPPTUtilHelper forceLeavingCurrentConference]";
  platform::NotificationCenter::defaultCenter().post(kNoti_PTForceToLeaveCurConf);
}

void JPPTUtilHelper::forceConferenceQuiteBeforePTQuitting() {
  platform::NotificationCenter::defaultCenter().post(kNoti_PTAskConfToLeaveBeforeTerm, nullptr,
                                                     {{kParam_PTAskConfForLeaveNeedConfirm, platform::Value(false)}});
}

void JPPTUtilHelper::notifyPTWillAcceptCall() {
  LOG_INFO_LINE << "[JPPTUtilHelper notifyPTWillAcceptCall]";
  if (host_) host_->notifyPTWillAcceptCall();
}

// ---- Process actions ----

int32_t JPPTUtilHelper::increaseOpenFileMax(uint32_t n) {
  rlimit limit{};
  if (!processEnvironment().readOpenFileLimit(limit)) return -1;
  LOG_INFO_LINE << "-[JPPTUtilHelper increaseOpenFileMax:] rlim_cur = "
                << static_cast<unsigned long long>(limit.rlim_cur)
                << ", rlim_max = " << static_cast<unsigned long long>(limit.rlim_max);
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > n) return static_cast<int32_t>(n);
  limit.rlim_cur = n;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= n) limit.rlim_max = n;
  if (!processEnvironment().writeOpenFileLimit(limit)) return -1;
  return static_cast<int32_t>(n);
}

void JPPTUtilHelper::resetFileHandleCount() {
  int32_t result = increaseOpenFileMax(2048);
  JPLogHelperImp::infoLogWithInt("[JPPTUtilHelper resetFileHandleCount], result = ", result);
}

void JPPTUtilHelper::disableJMPRestartAutoReopen() {
  JPLogHelperImp::infoLog("[JPPTUtilHelper disableJMPRestartAutoReopen]");
  // The host's preferences are a settings store of its own domain; the setting is written there
  // directly rather than through a command-line tool.
  // The store lives with the process, so a write the disk refuses now is made once it can be.
  platform::UserDefaults::domain(kViroDizazareBundleIdentifier).set("NSQuitAlwaysKeepsWindows", false);
}

bool JPPTUtilHelper::isJMPGuardianRunning() {
  auto& environment = processEnvironment();
  const std::string executable =
      platform::Workspace::bundleExecutable(environment.privateFrameworksPath() + kViroDizazareHelperApp);
  // The guard is known by its executable file and its user, not by a name any process can take.
  return !executable.empty() && environment.isGuardRunning(executable);
}

void JPPTUtilHelper::runJMPGuardianProcess() {
  JPLogHelperImp::infoLog("[JPPTUtilHelper runJMPGuardianProcess]");
  if (isJMPGuardianRunning()) {
    JPLogHelperImp::infoLog("[JPPTUtilHelper runJMPGuardianProcess], the room's guard runs already");
    return;
  }
  auto& environment = processEnvironment();
  std::string bundlePath = environment.privateFrameworksPath() + kViroDizazareHelperApp;
  std::string executable = platform::Workspace::bundleExecutable(bundlePath);
  JPLogHelperImp::infoLogWithString("[JPPTUtilHelper runJMPGuardianProcess], path = ", bundlePath);
  if (executable.empty()) return;
  JPLogHelperImp::infoLogWithString("[JPPTUtilHelper runJMPGuardianProcess], executablePath = ", executable);
  if (!platform::Task::isExecutableFile(executable)) return;
  JPLogHelperImp::infoLog("[JPPTUtilHelper runJMPGuardianProcess], launchedTaskWithLaunchPath");
  environment.launch(executable, {""});
}

// ---- Operating-system checks ----

int32_t JPPTUtilHelper::getSystemVersion() {
  std::string version = platform::systemProductVersion();
  auto first = version.find('.');
  if (first == std::string::npos) return 0;
  auto second = version.find('.', first + 1);
  std::string minor = version.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  try {
    return static_cast<int32_t>(std::stol(minor));
  } catch (...) {
    return 0;
  }
}

std::string JPPTUtilHelper::getOperatingSystemName() {
  // /etc/os-release is most often a link to /usr/lib/os-release, which the file reader, following no
  // links, refuses: the system's own copy is read then, as the file's convention says.
  std::optional<std::string> text = platform::readSmallFile("/etc/os-release", 64 << 10);
  if (!text) text = platform::readSmallFile("/usr/lib/os-release", 64 << 10);
  return room::util::operatingSystemName(text.value_or(""));
}

bool JPPTUtilHelper::isCurrentAdminUser() {
  const std::string user = currentUserName();
  const bool admin = room::util::isAdministrator(user);
  LOG_INFO_LINE << "[JPPTUtilHelper isCurrentAdminUser], user = " << user << ", admin = " << (admin ? 1 : 0);
  return admin;
}

std::function<bool()> JPPTUtilHelper::machinePasswordCheck(const std::string& userName,
                                                           const Kit::CSensitiveString& password) {
  // Every account, the guest account included, is checked by the system: an account that takes no
  // password is accepted there, and only there.
  return [service = room::util::passwordService(), userName, password] {
    if (userName.empty()) return false;
    std::string text = password.copyText();
    const bool accepted = room::util::verifyPasswordWithPam(service.service, userName, text, service.configFolder);
    Kit::detail::wipeBytes(text.data(), text.size());
    return accepted;
  };
}

bool JPPTUtilHelper::isDiskEncrypted() {
  static std::once_flag once;
  static bool encrypted = false;
  std::call_once(once, [this] { encrypted = isOSDiskEncrypted(); });
  return encrypted;
}

bool JPPTUtilHelper::isOSDiskEncrypted() {
  LOG_INFO_LINE << "[JPPTUtilHelper isOSDiskEncrypted]";
  // The system disk counts as encrypted when the root file system lives on a dm-crypt (LUKS)
  // mapping; anything that cannot be told reads as not encrypted.
  const bool encrypted = room::util::isFileSystemEncrypted("/");
  LOG_INFO_LINE << "[JPPTUtilHelper isOSDiskEncrypted], encrypted = " << (encrypted ? 1 : 0);
  return encrypted;
}

std::optional<std::string> JPPTUtilHelper::getJRApplicationSupportFolder() {
  // The daemon takes the automatic-login password file only from the data folder of this very folder,
  // so it is the shared definition, below the room's root when it has one.
  const std::string home = platform::homeFolder();
  if (home.empty()) return std::nullopt;
  std::string folder = platform::sys::applicationSupportFolder(platform::sys::PathResolver::shared(), home);
  platform::ProcessActivity::systemLog("[JPPTUtilHelper getJRApplicationSupportFolder], " + folder);
  return folder;
}
