#pragma once

// JROsResUsageLog: the resource-usage log the room writes when the meeting reports a high processor
// load: the user's home folder followed by "/Library/Logs/mac_os_res_usage.txt" (through the path
// resolver). Each record is the current meeting's id, the displays and the processes that use the
// most processor time. While the file is below 512000 bytes a record is appended; from then on the
// process table replaces the whole file.
//
// The file is written with file calls (opened without following a symbolic link, 0600) and the one
// tool it runs (the process table) is run with an argument vector through the command runner, never
// through a shell; nothing a peer or the engine sends reaches a command line. The work runs on a
// worker thread, off the main thread; one record is written at a time and a request that comes while
// one is being written is skipped.
//
//   JROsResUsageLog log(runner, JROsResUsageLog::defaultPath());
//   log.update("81234567890", [](bool ok) { ... });   // `done` runs on the main queue

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace platform::sys {
class CommandRunner;
}

class JROsResUsageLog {
 public:
  static constexpr uint64_t kReplaceFromSize = 512000;
  // Processes kept from each round of the process table.
  static constexpr int kProcessesPerRound = 10;

  JROsResUsageLog(platform::sys::CommandRunner* runner, std::string path);
  // Waits for a record still being written.
  ~JROsResUsageLog();
  JROsResUsageLog(const JROsResUsageLog&) = delete;
  JROsResUsageLog& operator=(const JROsResUsageLog&) = delete;

  // Starts one record for the meeting (empty: not in a meeting). False when it could not start (no
  // path, or a record still being written). `done` gets whether the last step succeeded.
  bool update(const std::string& meetingNumber, std::function<void(bool)> done = {});
  void waitForWorker();
  const std::string& path() const { return path_; }

  static std::string defaultPath();
  // 0 for an empty path, a missing file or one whose attributes cannot be read.
  static uint64_t getFileSize(const std::string& path);
  // The process table as kept: each round's summary and column lines and its first processes.
  static std::string trimProcessTable(const std::string& output, int processesPerRound);
  // The displays as the kernel's graphics devices report them.
  static std::string displayReport(const std::string& drmFolder = "/sys/class/drm");

 private:
  bool writeRecord(const std::string& meetingNumber);

  platform::sys::CommandRunner* runner_;
  std::string path_;
  std::thread worker_;
  std::atomic<bool> busy_{false};
};
