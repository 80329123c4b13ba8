#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kit {

// One program's log files in a log folder: the file it writes, "<prefix>.log", and the old copies
// its rotation keeps, "<prefix>.1.log" (the newest) to "<prefix>.<oldCopies>.log". The writer
// (logging::InitProcessLog with a set), its rotation, the problem report's collector and the nightly
// cleaning all take the names and bounds from here, so they cannot disagree.
struct LogFileSet {
  std::string prefix;
  // Old copies kept beside the current file.
  int32_t oldCopies = 0;
  // A file is rotated before it would grow past this many bytes; 0 lets it grow.
  int64_t fileLimit = 0;
  // What the nightly cleaning keeps of the set: at most this many bytes in at most fileCount() files.
  uint64_t folderBudget = 0;

  uint32_t fileCount() const { return static_cast<uint32_t>(oldCopies) + 1; }
  // "<folder>/<prefix>.log".
  std::string currentFile(const std::string& folder) const;
  // "<folder>/<prefix>.<n>.log", n from 1.
  std::string oldFile(const std::string& folder, int32_t n) const;
  // The old copies, newest first.
  std::vector<std::string> oldFiles(const std::string& folder) const;
  // The current file, then the old copies newest first.
  std::vector<std::string> files(const std::string& folder) const;
  // Whether a file name (no folder) is one of the set's: "<prefix>.log" or "<prefix>.<n>.log".
  bool holds(const std::string& fileName) const;
};

// Where the host application keeps its shipped files, and how the room's programs name their logs.
class CFileName {
 public:
  // The host's resource folder: $ROOM_RESOURCES_DIR when set, else the "resources" folder beside the
  // common framework's library, where the build puts the project's images (in "images") and sounds
  // (the touch tones "dtmf_<key>.wav").
  static std::string GetDovaResourcePath();

  // The folder the room's programs write their logs into ($ROOM_LOG_DIR, else the user's state
  // folder; see platform/foundation/log_folder.h).
  static std::string GetLogParentPath();
  // The subfolder of the log folder where the assistant's logs go when no log assistant writes them.
  static std::string GetDovaRoomsAssistantLogSubFolderName();
  static std::string GetDovaRoomsLogPrefixName();
  static std::string GetDovaAssistantLogPrefixName();
  static std::string GetAutomationLogPrefixName();

  // The room application's (the host's) log: eleven files of at most 24 MiB, within the 270 MiB the
  // folder's cleaning keeps of them.
  static LogFileSet RoomLogSet();
  // The assistant's log: eleven files of at most 2 MiB, within its 30 MiB.
  static LogFileSet AssistantLogSet();
  // The automation-API program's log: eleven files of at most 2 MiB, within its 30 MiB.
  static LogFileSet AutomationLogSet();
  // The recording transcoder's (a stand-in's): one file of at most 1 MiB and one old copy.
  static LogFileSet TranscodeLogSet();
  // The signage player's log: eleven files of at most 2 MiB, within its 30 MiB.
  static LogFileSet SignageLogSet();
  // The guard's, the log assistant's and the updater's logs: eleven files of at most 2 MiB each.
  static LogFileSet GuardLogSet();
  static LogFileSet LogAssistantLogSet();
  static LogFileSet UpdaterLogSet();
};

}  // namespace Kit
