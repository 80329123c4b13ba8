/*
 * Turns requests to convert recordings into a start of the transcoder application, and opens a
 * folder's audio file with the default application. A request with a list of files passes each
 * path through recordingBelow and keeps those that resolve inside the recordings folder; a
 * single-file request hands its path on as given. Both meet in launch, which checks for a running
 * transcoder, finds the executable, gathers the flags and starts it. Failures end in the log, as
 * the launch operations return nothing.
 */
#include "room/shell/transcode_launcher.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/api/conf_api.h"
#include "engine/api/record_api.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/process_activity.h"
#include "platform/foundation/workspace.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/shell/desktop_workspace.h"

namespace {

room::JRDesktopWorkspace* g_workspaceForTesting = nullptr;

// Resolved anew on each call, so a workspace installed by a test takes effect at once and null
// brings the system's back.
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
  // With an error code the check answers false for a path it cannot examine instead of throwing,
  // so that case is handled like a missing file.
  std::error_code ec;
  if (!std::filesystem::exists(executable, ec)) {
    LOG_INFO_LINE << "[PTTranscodeLauncher " << operation << "], transcode application does not exist";
    return {};
  }
  return executable;
}

const char* flag(bool on) { return on ? "1" : "0"; }

// The folder the engine keeps the recordings in ("" when it has none).
std::string recordingsFolder() {
  IKitConfMgrAPI* conf = JPPTUtilHelper::sharedHelper()->getConfAPI();
  // Either interface may be null; the empty string that results makes recordingBelow refuse every
  // path.
  IKitRecordAPI* record = conf ? conf->GetRecordAPI() : nullptr;
  return record ? std::string(record->GetRecordRootPath()) : std::string();
}

// A recording's file as the service names it, taken below the recordings folder when relative, with
// its links followed: the file it names, or nullopt with *why when that is not a file inside the
// recordings folder ("..", a path elsewhere, a link that leads out).
std::optional<std::string> recordingBelow(const std::string& folder, const std::string& path, std::string* why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (folder.empty()) {
    *why = "the engine keeps no recordings folder";
    return std::nullopt;
  }
  // The root is resolved too because the file is: if the folder were reached through a link, its
  // unresolved names would not match those of the resolved file.
  const fs::path root = fs::canonical(folder, ec);
  if (ec) {
    *why = "the recordings folder cannot be read";
    return std::nullopt;
  }
  const fs::path named = fs::path(path).is_relative() ? fs::path(folder) / path : fs::path(path);
  // This fails for a file that does not exist, and it resolves ".." as well as links: below /rec,
  // "../x.mp4" becomes /x.mp4 and fails the comparison that follows.
  const fs::path real = fs::canonical(named, ec);
  if (ec) {
    *why = "no such file";
    return std::nullopt;
  }
  // Compared name by name, so a folder beside it whose name starts alike does not count as inside.
  const auto [inRoot, inReal] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  // The path is inside when all names of the root matched and at least one name is left over. For
  // the root /rec, /rec/a.mp4 leaves a.mp4 and passes, /recs/a.mp4 differs at the first folder
  // name, and /rec itself leaves nothing.
  if (inRoot != root.end() || inReal == real.end()) {
    *why = "it lies outside the recordings folder";
    return std::nullopt;
  }
  // A subfolder gets through the comparison above, so it is turned away here.
  if (!fs::is_regular_file(real, ec)) {
    *why = "it is not a file";
    return std::nullopt;
  }
  // The resolved path is returned, not the one given, so the transcoder receives the very path
  // that was compared.
  return real.string();
}

}  // namespace

PTTranscodeLauncher* PTTranscodeLauncher::sharedLauncher() {
  static PTTranscodeLauncher launcher;
  return &launcher;
}

void PTTranscodeLauncher::setWorkspaceForTesting(room::JRDesktopWorkspace* workspace) {
  // The pointer is not owned: the workspace must live until it is replaced or set to null.
  g_workspaceForTesting = workspace;
}

bool PTTranscodeLauncher::isTranscodeAppRunning() {
  // The transcoder is known by its executable file and its user, not by a name any process can take.
  const std::string bundle = desktop().privateFrameworksPath() + kTranscodeBundleName;
  const std::string executable = platform::Workspace::bundleExecutable(bundle);
  // Without an executable the answer is "not running", so launch goes on to transcodeExecutable,
  // which logs why it cannot start.
  return !executable.empty() && desktop().isApplicationRunning(executable);
}

std::vector<std::string> PTTranscodeLauncher::transcodeArguments(bool canAccessWebService, bool shouldPlay,
                                                                 uint64_t fileID, bool shareRecordFile,
                                                                 const std::vector<std::string>& paths) {
  // The order is fixed and the paths start at index 5. With the web service on, play off, file 42,
  // sharing off and /rec/a.mp4 the list is 1, 0, 1, 42, 0, /rec/a.mp4.
  std::vector<std::string> args{flag(canAccessWebService), flag(shouldPlay), flag(!shouldPlay),
                                std::to_string(fileID), flag(shareRecordFile)};
  args.insert(args.end(), paths.begin(), paths.end());
  return args;
}

void PTTranscodeLauncher::launchTranscodeAppWithFileName(const std::string& path, bool shouldPlay) {
  // A single file carries no identifier from its caller, so 0 is passed.
  launch("launchTranscodeAppWithFileName:shouldPlay:", {path}, 0, shouldPlay);
}

void PTTranscodeLauncher::launchTranscodeAppWithFilesArray(const std::vector<std::string>& paths, uint64_t fileID,
                                                           bool shouldPlay) {
  constexpr const char* kOperation = "launchTranscodeAppWithFilesArray:fileID:shouldPlay:";
  // The service names the files: the transcoder gets only those inside the recordings folder, a
  // relative one taken below it.
  const std::string folder = recordingsFolder();
  std::vector<std::string> files;
  // A refused path does not stop the others: the accepted ones keep the order of the request.
  for (const std::string& path : paths) {
    std::string why;
    if (auto file = recordingBelow(folder, path, &why)) {
      files.push_back(std::move(*file));
    } else {
      LOG_WARNING_LINE << "[PTTranscodeLauncher " << kOperation << "], refused file = " << platform::printableText(path)
                       << ", " << why;
    }
  }
  // Without this check a request whose files were all refused would still start the transcoder,
  // with flags and no path.
  if (files.empty()) {
    LOG_INFO_LINE << "[PTTranscodeLauncher " << kOperation << "], no file";
    return;
  }
  launch(kOperation, files, fileID, shouldPlay);
}

void PTTranscodeLauncher::launch(const char* operation, const std::vector<std::string>& paths, uint64_t fileID,
                                 bool shouldPlay) {
  // The request is dropped, not queued, so a caller that still wants the conversion has to ask
  // again.
  if (isTranscodeAppRunning()) {
    LOG_INFO_LINE << "[PTTranscodeLauncher " << operation << "], transcode application is running";
    return;
  }
  const std::string executable = transcodeExecutable(operation);
  if (executable.empty()) return;
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // Without the facade the web-service flag is sent as 0 and the launch still goes ahead.
  const bool webService = facade && facade->canAccessDovaWebservice();
  const bool share = JPPTUtilHelper::sharedHelper()->isEnableShareRecordFile();
  for (const std::string& path : paths) {
    LOG_INFO_LINE << "[PTTranscodeLauncher " << operation << "], file = " << platform::printableText(path);
  }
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
  // If the folder cannot be opened, the iterator starts at its end, so the loop is skipped and "no
  // audio file" is logged.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    // The extension includes the dot and its case counts, so b.M4A is passed over. Directory order
    // is unspecified, so among several matches the one opened is not fixed.
    if (entry.path().extension() != ".m4a") continue;
    LOG_INFO_LINE << "[PTTranscodeLauncher playAudioWithFile:], play " << entry.path().string();
    if (!desktop().openWithDefaultApplication(entry.path().string())) {
      LOG_INFO_LINE << "[PTTranscodeLauncher playAudioWithFile:], open failed";
    }
    // The search ends at the first match even when opening it failed; no second file is tried.
    return;
  }
  LOG_INFO_LINE << "[PTTranscodeLauncher playAudioWithFile:], no audio file";
}
