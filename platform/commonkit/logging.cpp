#include "platform/commonkit/logging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/foundation/process_activity.h"

namespace logging {

namespace {

struct LogState {
  std::mutex mutex;  // lines may come from helper threads (HID writers, IPC channels)
  int minLevel = LOG_INFO;
  std::vector<LogSink*> sinks;
  FILE* file = nullptr;
  std::string filePath;
  bool foreground = false;
};

LogState& state() {
  static LogState* s = new LogState();  // outlives every static destructor that may still log
  return *s;
}

const char* severityName(int severity) {
  switch (severity) {
    case LOG_INFO:
      return "INFO";
    case LOG_WARNING:
      return "WARNING";
    case LOG_ERROR:
      return "ERROR";
    case LOG_FATAL_ASSERT:
      return "ASSERT";
    default:
      return "LOG";
  }
}

// Source paths are logged relative to the project, never as build-machine paths.
std::string shortFile(const char* file) {
  std::string_view f(file ? file : "");
  for (const char* root : {"/platform/", "/room/", "/engine/", "/host/", "/daemon/", "/assistant/", "/signage/",
                           "/logassistant/", "/guard/", "/updater/", "/tests/"}) {
    auto pos = f.rfind(root);
    if (pos != std::string_view::npos) return std::string(f.substr(pos + 1));
  }
  auto slash = f.rfind('/');
  return std::string(slash == std::string_view::npos ? f : f.substr(slash + 1));
}

std::string formatLine(const LogRecord& r) {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  char prefix[96];
  std::snprintf(prefix, sizeof prefix, "%s.%03lld [%d] %s ", stamp, static_cast<long long>(ms),
                static_cast<int>(::getpid()), severityName(r.severity));
  return std::string(prefix) + r.file + ":" + std::to_string(r.line) + " " + r.text + "\n";
}

}  // namespace

int GetMinLogLevel() {
  std::lock_guard lock(state().mutex);
  return state().minLevel;
}

void SetMinLogLevel(int level) {
  std::lock_guard lock(state().mutex);
  state().minLevel = level;
}

void AddLogSink(LogSink* sink) {
  std::lock_guard lock(state().mutex);
  state().sinks.push_back(sink);
}

void RemoveLogSink(LogSink* sink) {
  std::lock_guard lock(state().mutex);
  std::erase(state().sinks, sink);
}

bool InitProcessLog(const std::string& folder, const std::string& name, bool foreground) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.foreground = foreground;
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  ::chmod(folder.c_str(), 0700);
  s.filePath = folder + "/" + name + ".log";
  int fd = ::open(s.filePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    s.filePath.clear();
    return false;
  }
  s.file = ::fdopen(fd, "a");
  return s.file != nullptr;
}

std::string ProcessLogPath() {
  std::lock_guard lock(state().mutex);
  return state().filePath;
}

void CloseProcessLog() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.filePath.clear();
}

LogMessage::LogMessage(const char* file, int line, int severity) : file_(file), line_(line), severity_(severity) {}

LogMessage::~LogMessage() {
  LogRecord record{severity_, shortFile(file_), line_, stream_.str()};
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file || s.foreground) {
    std::string line = formatLine(record);
    if (s.file) {
      std::fputs(line.c_str(), s.file);
      std::fflush(s.file);
    }
    if (s.foreground) std::fputs(line.c_str(), stderr);
  }
  for (LogSink* sink : s.sinks) sink->write(record);
}

namespace {

void writeSystemLogLine(const char* file, int line, const std::string& text) {
  if (GetMinLogLevel() > LOG_INFO) return;
  LogMessage(file, line, LOG_INFO).stream() << text;
}

// The process-activity lines (the system log of the platform below) join the process log as soon
// as this library is loaded.
[[maybe_unused]] const bool kSystemLogJoined = [] {
  platform::ProcessActivity::setLineWriter(&writeSystemLogLine);
  return true;
}();

}  // namespace

std::string MaskToken(std::string_view secret) { return std::string(secret.substr(0, secret.size() / 5)) + "..."; }

}  // namespace logging
