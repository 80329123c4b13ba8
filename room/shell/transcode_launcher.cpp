#include "room/shell/transcode_launcher.h"

#include <filesystem>
#include <system_error>

#include "platform/commonkit/logging.h"
#include "platform/foundation/process_activity.h"
#include "platform/foundation/workspace.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/shell/desktop_workspace.h"

namespace {

room::JRDesktopWorkspace* g_workspaceForTesting = nullptr;

room::JRDesktopWorkspace& desktop() {
  return g_workspaceForTesting ? *g_workspaceForTesting : room::JRDesktopWorkspace::system();
}

// The transcoder's executable, or "" with the reason logged.
std::string transcodeExecutable(const char* operation) {
  const std::string bundle = desktop().privateFrameworksPath() + PTTranscodeLauncher::kTranscodeBundleName;
  const std::string executable = platform::Workspace::bundleExecutable(bundle);
  if (executable.empty()) {
    LOG_INFO_LINE << "[PTTranscodeLauncher " << operation << "], transcode application path is nil";
    return {};
  }
  std::error_code ec;
  if (!std::filesystem::exists(executable, ec)) {
    LOG_INFO_LINE << "[PTTranscodeLauncher " << operation << "], transcode application does not exist";
    return {};
  }
  return executable;
}

const char* flag(bool on) { return on ? "1" : "0"; }

}  // namespace

PTTranscodeLauncher* PTTranscodeLauncher::sharedLauncher() {
  static PTTranscodeLauncher launcher;
  return &launcher;
}

void PTTranscodeLauncher::setWorkspaceForTesting(room::JRDesktopWorkspace* workspace) {
  g_workspaceForTesting = workspace;
}

bool PTTranscodeLauncher::isTranscodeAppRunning() {
  // The transcoder is known by its executable file and its user, not by a name any process can take.
  const std::string bundle = desktop().privateFrameworksPath() + kTranscodeBundleName;
  const std::string executable = platform::Workspace::bundleExecutable(bundle);
  return !executable.empty() && desktop().isApplicationRunning(executable);
}

std::vector<std::string> PTTranscodeLauncher::transcodeArguments(bool canAccessWebService, bool shouldPlay,
                                                                 uint64_t fileID, bool shareRecordFile,
                                                                 const std::vector<std::string>& paths) {
  std::vector<std::string> args{flag(canAccessWebService), flag(shouldPlay), flag(!shouldPlay),
                                std::to_string(fileID), flag(shareRecordFile)};
  args.insert(args.end(), paths.begin(), paths.end());
  return args;
}

void PTTranscodeLauncher::launchTranscodeAppWithFileName(const std::string& path, bool shouldPlay) {
  launch("launchTranscodeAppWithFileName:shouldPlay:", {path}, 0, shouldPlay);
}

void PTTranscodeLauncher::launchTranscodeAppWithFilesArray(const std::vector<std::string>& paths, uint64_t fileID,
                                                           bool shouldPlay) {
  if (paths.empty()) {
    LOG_INFO_LINE << "[PTTranscodeLauncher launchTranscodeAppWithFilesArray:fileID:shouldPlay:], no file";
    return;
  }
  launch("launchTranscodeAppWithFilesArray:fileID:shouldPlay:", paths, fileID, shouldPlay);
}

void PTTranscodeLauncher::launch(const char* operation, const std::vector<std::string>& paths, uint64_t fileID,
                                 bool shouldPlay) {
  if (isTranscodeAppRunning()) {
    LOG_INFO_LINE << "[PTTranscodeLauncher " << operation << "], transcode application is running";
    return;
  }
  const std::string executable = transcodeExecutable(operation);
  if (executable.empty()) return;
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  const bool webService = facade && facade->canAccessDovaWebservice();
  const bool share = JPPTUtilHelper::sharedHelper()->isEnableShareRecordFile();
  for (const std::string& path : paths) LOG_INFO_LINE << "[PTTranscodeLauncher " << operation << "], file = " << path;
  std::string error;
  if (!desktop().launchApplication(executable, transcodeArguments(webService, shouldPlay, fileID, share, paths),
                                   &error)) {
    LOG_ERROR_LINE << "[PTTranscodeLauncher " << operation << "], launch transcode application failed";
    if (!error.empty()) platform::ProcessActivity::systemLog("PTTranscodeLauncher launch error: " + error);
  }
}

void PTTranscodeLauncher::playAudioWithFile(const std::string& folder) {
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
    LOG_INFO_LINE << "[PTTranscodeLauncher playAudioWithFile:], the folder does not exist";
    return;
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".m4a") continue;
    LOG_INFO_LINE << "[PTTranscodeLauncher playAudioWithFile:], play " << entry.path().string();
    if (!desktop().openWithDefaultApplication(entry.path().string())) {
      LOG_INFO_LINE << "[PTTranscodeLauncher playAudioWithFile:], open failed";
    }
    return;
  }
  LOG_INFO_LINE << "[PTTranscodeLauncher playAudioWithFile:], no audio file";
}
