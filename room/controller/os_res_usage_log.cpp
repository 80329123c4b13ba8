/*
 * Adds a record of the room computer's load to a text log: the meeting number, the connected
 * displays and the busiest processes. A call to update() claims the busy flag, joins the previous
 * thread and starts a new one, which runs writeRecord() and posts the result to the main queue.
 * Each part is written by opening and closing the file anew. The flag keeps two records from
 * mixing, and the destructor waits for the thread because it works on the object's members.
 */
#include "room/controller/os_res_usage_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "platform/system/command_runner.h"
#include "platform/system/path_resolver.h"

namespace {

// Writes text to the file, appending or replacing it; false on any failure. The file is opened as every
// log is (logging::OpenLogFile): whatever else stands in its place (a link, a hard link, a FIFO, another
// account's file) is replaced, and said, never written through.
bool writeFile(const std::string& path, const std::string& text, bool append) {
  logging::OpenedLogFile opened = logging::OpenLogFile(path, 0600, true);
  if (!opened.replaced.empty()) {
    LOG_WARNING_LINE << "updateOsResUsageFile " << opened.replaced;
  }
  const int fd = opened.fd;
  if (fd < 0) {
    LOG_WARNING_LINE << "updateOsResUsageFile cannot open " << path << ": " << opened.refused;
    return false;
  }
  bool ok = append || ::ftruncate(fd, 0) == 0;
  size_t done = 0;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal may interrupt the write before anything is written; that is retried, not counted as
    // a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // close() stands first so that the descriptor is released even after a failed write; its own
  // failure also makes the result false.
  return ::close(fd) == 0 && ok;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace

JROsResUsageLog::JROsResUsageLog(platform::sys::CommandRunner* runner, std::string path)
    : runner_(runner), path_(std::move(path)) {}

JROsResUsageLog::~JROsResUsageLog() { waitForWorker(); }

void JROsResUsageLog::waitForWorker() {
  if (worker_.joinable()) worker_.join();
}

std::string JROsResUsageLog::defaultPath() {
  return platform::sys::PathResolver::shared().resolveInHome(platform::homeFolder(),
                                                             "~/Library/Logs/mac_os_res_usage.txt");
}

uint64_t JROsResUsageLog::getFileSize(const std::string& path) {
  if (path.empty()) return 0;
  struct stat st {};
  // lstat looks at the entry itself, so a link counts as 0, just like a missing file.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<uint64_t>(st.st_size);
}

std::string JROsResUsageLog::trimProcessTable(const std::string& output, int processesPerRound) {
  std::string out;
  bool inProcesses = false;
  int kept = 0;
  for (const auto& line : lines(output)) {
    // Each round of top starts with this line, so the count begins anew. With a limit of 10, three
    // rounds keep up to 10 lines each, plus their headers.
    if (line.rfind("top -", 0) == 0) {
      inProcesses = false;
      kept = 0;
    }
    if (inProcesses) {
      if (kept >= processesPerRound) continue;
      ++kept;
    } else if (line.find("PID") != std::string::npos && line.find("COMMAND") != std::string::npos) {
      inProcesses = true;
    }
    out += line + "\n";
  }
  return out;
}

std::string JROsResUsageLog::displayReport(const std::string& drmFolder) {
  std::string out = "Graphics/Displays:\n";
  std::error_code ec;
  std::vector<std::filesystem::path> connectors;
  for (const auto& entry : std::filesystem::directory_iterator(drmFolder, ec)) {
    // Keeps connectors such as card0-HDMI-A-1 and leaves out the bare card0. They are sorted below
    // because directory order is unspecified.
    const std::string name = entry.path().filename().string();
    if (name.rfind("card", 0) == 0 && name.find('-') != std::string::npos) connectors.push_back(entry.path());
  }
  std::sort(connectors.begin(), connectors.end());
  for (const auto& connector : connectors) {
    auto status = platform::readSmallFile((connector / "status").string(), 4096).value_or("");
    auto modes = platform::readSmallFile((connector / "modes").string(), 64 * 1024).value_or("");
    status.erase(std::remove(status.begin(), status.end(), '\n'), status.end());
    const auto firstMode = lines(modes);
    out += "    " + connector.filename().string() + ": " + (status.empty() ? "unknown" : status);
    if (!firstMode.empty() && !firstMode.front().empty()) out += ", " + firstMode.front();
    out += "\n";
  }
  return out;
}

// False means nothing was started and done will not be called. True means only that the thread is
// running; the outcome arrives through done.
bool JROsResUsageLog::update(const std::string& meetingNumber, std::function<void(bool)> done) {
  if (path_.empty()) return false;
  bool expected = false;
  if (!busy_.compare_exchange_strong(expected, true)) {
    LOG_INFO_LINE << "updateOsResUsageFile a record is still being written, skipped";
    return false;
  }
  // The last thread may have finished but still be joinable, and assigning over a joinable
  // std::thread ends the program.
  waitForWorker();
  worker_ = std::thread([this, meetingNumber, done = std::move(done)]() mutable {
    const bool ok = writeRecord(meetingNumber);
    // Cleared before done is posted, so the callback can start the next record.
    busy_ = false;
    if (done) platform::mainQueue().post([done = std::move(done), ok] { done(ok); });
  });
  return true;
}

bool JROsResUsageLog::writeRecord(const std::string& meetingNumber) {
  const uint64_t size = getFileSize(path_);
  LOG_INFO_LINE << "updateOsResUsageFile Original fileSize = " << size << ", osResLogName = " << path_;
  const std::string line =
      "Meeting ID : " + (meetingNumber.empty() ? std::string("Not In Meeting") : meetingNumber) + "\n";
  bool ok = writeFile(path_, line, true);
  LOG_INFO_LINE << "updateOsResUsageFile cmdMeetingID return = " << (ok ? 0 : 1);
  ok = writeFile(path_, displayReport(), true);
  LOG_INFO_LINE << "updateOsResUsageFile systemProfile return = " << (ok ? 0 : 1);
  std::string table;
  int status = -1;
  if (runner_) {
    platform::sys::CommandOptions options;
    options.captureOutput = true;
    const auto result = runner_->run({"top", "-b", "-n", "3", "-d", "1", "-o", "%CPU", "-w", "512"}, options);
    status = result.status;
    table = trimProcessTable(result.output, kProcessesPerRound);
  }
  // size was taken before this round's first write. From kReplaceFromSize on, the table replaces
  // the file's contents instead of being appended, which keeps the log from growing without end.
  ok = status == 0 && writeFile(path_, table, size < kReplaceFromSize);
  // Logs 0 for success, 1 if the write failed, otherwise the status of top, or -1 without a
  // runner.
  LOG_INFO_LINE << "updateOsResUsageFile format return = " << (ok ? 0 : status == 0 ? 1 : status);
  return ok;
}
