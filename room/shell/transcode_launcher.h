#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace room {
class JRDesktopWorkspace;
}

// Starts the outside recording transcoder "Transcode.app" for recordings of meetings, and plays the
// audio track of a recording. It keeps no state: every operation is a class operation. The engine's
// request to convert recordings starts it with playing off; the desktop meeting list starts it with
// playing on and plays audio recordings.
//
//   PTTranscodeLauncher::launchTranscodeAppWithFilesArray({"/rec/a.mp4", "/rec/b.mp4"}, 42, false);
//
// The transcoder gets its command line as an argument vector, never through a shell: the
// web-service flag, the play flag, its opposite, the file identifier, the share-recordings flag and
// then the file paths. A launch while the transcoder runs does nothing. Main thread only.
//
// The engine's conversion request (launchTranscodeAppWithFilesArray) names files as the service gave
// them: each is taken below the engine's recordings folder when relative, its links followed, and
// handed over only when it is a file inside that folder; any other is refused and logged.
class PTTranscodeLauncher {
 public:
  // The transcoder's bundle and the identifier its packaging gives it.
  static constexpr const char* kTranscodeBundleName = "/Transcode.app";
  static constexpr const char* kTranscodeBundleIdentifier = "com.zeduzad.rooms.transcode";

  // The launcher the hub's slot forwards the engine's conversion requests to.
  static PTTranscodeLauncher* sharedLauncher();

  static bool isTranscodeAppRunning();
  static void launchTranscodeAppWithFileName(const std::string& path, bool shouldPlay);
  static void launchTranscodeAppWithFilesArray(const std::vector<std::string>& paths, uint64_t fileID,
                                               bool shouldPlay);
  // Opens the first "m4a" file of the folder (the extension compared exactly) with the default
  // application.
  static void playAudioWithFile(const std::string& folder);

  // The transcoder's arguments, in order.
  static std::vector<std::string> transcodeArguments(bool canAccessWebService, bool shouldPlay, uint64_t fileID,
                                                     bool shareRecordFile, const std::vector<std::string>& paths);

  // The desktop the launcher starts programs on (null: the system's). Tests only.
  static void setWorkspaceForTesting(room::JRDesktopWorkspace* workspace);

 private:
  static void launch(const char* operation, const std::vector<std::string>& paths, uint64_t fileID, bool shouldPlay);
};
