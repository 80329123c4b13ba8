/*
 * Adds or removes the application's entry among the user's login items under one fixed item name.
 * Each constructor ends in the three-argument one, which sets the three paths the later calls
 * read. setLaunchAtLogin() asks isValidInstallationFolder() first and leaves the entry alone when
 * that refuses.
 */
#include "room/operations/auto_launch_controller.h"

#include <filesystem>

#include "platform/commonkit/logging.h"
#include "platform/desktop/login_item.h"
#include "platform/system/path_resolver.h"

namespace {

constexpr const char* kItemName = "ViroDizazare";

// A link that cannot be read gives an empty string, not an exception, and
// isValidInstallationFolder() refuses an empty path.
std::string runningExecutable() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

}  // namespace

JMRoomAutoLaunchController::JMRoomAutoLaunchController()
    : JMRoomAutoLaunchController(runningExecutable(), platform::LoginItems::defaultFolder()) {}

// The installation is the machine's: a resolver without the shared one's root names its folder.
JMRoomAutoLaunchController::JMRoomAutoLaunchController(std::string executable, std::string autostartFolder)
    : JMRoomAutoLaunchController(std::move(executable), platform::sys::PathResolver().resolve("/Applications/"),
                                 std::move(autostartFolder)) {}

JMRoomAutoLaunchController::JMRoomAutoLaunchController(std::string executable, std::string applicationsFolder,
                                                       std::string autostartFolder)
    : executable_(std::move(executable)),
      applicationsFolder_(std::move(applicationsFolder)),
      autostartFolder_(std::move(autostartFolder)) {
  // The closing slash ends the prefix test at a folder boundary: without it "/Applications" would
  // also accept "/ApplicationsOld/app".
  if (!applicationsFolder_.empty() && applicationsFolder_.back() != '/') applicationsFolder_ += '/';
}

bool JMRoomAutoLaunchController::isValidInstallationFolder() const {
  // A folder of "/" alone would match any absolute path. The test compares text, hence the refusal
  // of "/../": "/Applications/../tmp/app" has the right prefix but leads elsewhere.
  const bool valid = !executable_.empty() && applicationsFolder_.size() > 1 &&
                     executable_.compare(0, applicationsFolder_.size(), applicationsFolder_) == 0 &&
                     executable_.find("/../") == std::string::npos;
  LOG_INFO_LINE << "-[JMRoomAutoLaunchController isValidInstallationFolder] path = " << executable_
                << ", valid = " << valid;
  return valid;
}

bool JMRoomAutoLaunchController::launchAtLogin() const {
  return platform::LoginItems(autostartFolder_).contains(kItemName);
}

void JMRoomAutoLaunchController::setLaunchAtLogin(bool enable) {
  const bool valid = isValidInstallationFolder();
  LOG_INFO_LINE << "-[JMRoomAutoLaunchController setLaunchAtLogin:] isValidInstallationFolder = " << valid
                << ", inbEnable = " << enable;
  // A refused copy neither adds nor removes, so switching off from it leaves an existing entry in
  // place.
  if (!valid) return;
  platform::LoginItems items(autostartFolder_);
  if (enable && !items.contains(kItemName)) {
    items.add(kItemName, executable_);
  } else if (!enable && items.contains(kItemName)) {
    items.remove(kItemName);
  }
}
