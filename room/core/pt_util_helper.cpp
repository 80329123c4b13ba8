/*
 * Applies start-up settings to the process and the host (open-file limit, window reopening),
 * starts the helper application, and reads the minor system version. The object behind
 * sharedHelper() has no fields, so the methods can be called in any order. Steps that cannot go
 * ahead return early or answer a number; they do not throw on purpose.
 */
#include "room/core/pt_util_helper.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/commonkit/logging.h"
#include "platform/foundation/task.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/workspace.h"
#include "room/core/log_helper.h"

const char* const kViroDizazareHelperApp = "/ZeduzadRoomsHelper.app";
const char* const kViroDizazareBundleIdentifier = "us.dova.ViroDizazare";

JPPTUtilHelper* JPPTUtilHelper::sharedHelper() {
  // Built on the first call and never deleted, so the pointer stays good until the process ends.
  static auto* instance = new JPPTUtilHelper();
  return instance;
}

int32_t JPPTUtilHelper::increaseOpenFileMax(uint32_t n) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
  LOG_INFO_LINE << "-[JPPTUtilHelper increaseOpenFileMax:] rlim_cur = " << static_cast<unsigned long long>(limit.rlim_cur)
                << ", rlim_max = " << static_cast<unsigned long long>(limit.rlim_max);
  // With n = 2048 a soft limit of 4096 stays as it is, while 256 goes on to be raised; the limit
  // is not lowered here.
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > n) return static_cast<int32_t>(n);
  limit.rlim_cur = n;
  // The soft limit may not exceed the hard one, so a smaller hard limit is raised too. The system
  // refuses that to an unprivileged process, and the answer is then -1.
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= n) limit.rlim_max = n;
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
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
  auto folder = std::filesystem::path(platform::UserDefaults::standard().path()).parent_path();
  // The domain names the file: us.dova.ViroDizazare.json, in the same folder as the standard
  // store's file.
  platform::UserDefaults hostDefaults((folder / (std::string(kViroDizazareBundleIdentifier) + ".json")).string());
  hostDefaults.set("NSQuitAlwaysKeepsWindows", false);
}

void JPPTUtilHelper::runJMPGuardianProcess() {
  JPLogHelperImp::infoLog("[JPPTUtilHelper runJMPGuardianProcess]");
  // Looked up by process name, so a helper started by someone else also counts as running.
  if (!platform::Workspace::processesNamed("ZeduzadRoomsHelper").empty()) return;
  std::string bundlePath = platform::Workspace::privateFrameworksPath() + kViroDizazareHelperApp;
  JPLogHelperImp::infoLogWithString("[JPPTUtilHelper runJMPGuardianProcess], path = ", bundlePath);
  std::string executable = platform::Workspace::bundleExecutable(bundlePath);
  if (executable.empty()) return;
  JPLogHelperImp::infoLogWithString("[JPPTUtilHelper runJMPGuardianProcess], executablePath = ", executable);
  // A bundle without an executable, or one this user may not run, ends the method without a
  // launch; only the log lines above show how far it came.
  if (::access(executable.c_str(), X_OK) != 0) return;
  JPLogHelperImp::infoLog("[JPPTUtilHelper runJMPGuardianProcess], launchedTaskWithLaunchPath");
  platform::Task::launch(executable, {""});
}

int32_t JPPTUtilHelper::getSystemVersion() {
  std::string version = platform::systemProductVersion();
  auto first = version.find('.');
  if (first == std::string::npos) return 0;
  auto second = version.find('.', first + 1);
  // For "10.15.7" the dots are at 2 and 5, so two characters from position 3 give "15"; with
  // "10.15" the rest of the text is taken.
  std::string minor = version.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  try {
    return static_cast<int32_t>(std::stol(minor));
  } catch (...) {
    // std::stol throws when the part does not start with a number, as in "10.", or is too large.
    return 0;
  }
}
