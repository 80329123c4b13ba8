#pragma once

// The troubleshooting log: one file that gathers, from every log file the log service writes, the
// lines worth a first look when something went wrong (warnings and worse unless its settings say
// otherwise), each after the name of the log it came from. The log assistant feeds it from the hook
// on the service's file writer (mvx_ipc::logger_hook_file_operators).
//
//   jtroubleshoot::InitWithConfig("dummy_config.txt");   // settings file in the log folder, if any
//   jtroubleshoot::FeedLogLine(path, data, length);       // for every block written to a log file
//   jtroubleshoot::EndToDumpLog(path);                    // when that file is closed
//   jtroubleshoot::UninitAll();
//
// The settings file (optional; at most 4 KiB is read) holds "key=value" lines:
//   level=I|W|E   the least severity kept (default W)
// The file is kept within kFileLimit bytes with one old copy (ZeduzadRoomsTroubleshoot.1.log).

#include <cstddef>
#include <cstdint>
#include <string>

namespace jtroubleshoot {

inline constexpr const char* kFilePrefix = "ZeduzadRoomsTroubleshoot";
inline constexpr int64_t kFileLimit = 1 << 20;

// Opens the troubleshooting log in `folder` (empty: the room's log folder), reading the settings file
// `configName` there. False when the file cannot be opened.
bool InitWithConfig(const std::string& configName, const std::string& folder = {});
// One block of whole lines written to the log file `file`. Answers the number of lines kept.
int FeedLogLine(const char* file, const char* data, size_t length);
// The log file `file` was closed: what the troubleshooting log holds is forced to disk. Answers 0.
int EndToDumpLog(const char* file);
// Closes the troubleshooting log; later feeds keep nothing.
void UninitAll();
// The file written to ("" when not open).
std::string CurrentPath();

}  // namespace jtroubleshoot
