#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace logging {

// Severities of the logging stream. A line of severity s is written only when the minimum level is
// at most s.
enum LogSeverity : int {
  LOG_INFO = 1,
  LOG_WARNING = 2,
  LOG_ERROR = 3,
  LOG_FATAL_ASSERT = 5,  // "Assert failed: " lines; they never stop processing
};

int GetMinLogLevel();
void SetMinLogLevel(int level);

// One finished log line, as handed to sinks.
struct LogRecord {
  int severity = LOG_INFO;
  std::string file;
  int line = 0;
  std::string text;
};

// Where lines go. The process log file and standard error are sinks; tests add a capturing one.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogRecord& record) = 0;
};
void AddLogSink(LogSink* sink);
void RemoveLogSink(LogSink* sink);

// How the process log is kept within its size while the process runs: once the file has reached
// `limit` bytes it becomes oldPaths[0], the older copies move one place down the list (the last one
// is dropped), and a new file is opened. A limit of 0 keeps the file growing.
struct LogRotation {
  int64_t limit = 0;
  std::vector<std::string> oldPaths;  // newest first
};

// Sends every line to <folder>/<name>.log (created 0700/0600), and to standard error as well when
// foreground is true. Returns false when the file cannot be opened (standard error still works).
//
// Lines are cheap: each is formatted with the process id read once and a date and time prefix
// remade once a second, and appended to a buffer in memory. The buffer is written in one call at
// the end of the main queue's turn, once it passes 64 KiB, when its oldest line is 100 ms old, and at
// once for a WARNING or worse. A line written outside a turn of the main queue (start-up, helper
// threads, tests) is written at once. The buffer is written on a normal exit and, as far as is
// async-signal-safe, when the process dies of a fatal signal.
bool InitProcessLog(const std::string& folder, const std::string& name, bool foreground,
                    LogRotation rotation = {});
// The file the process logs to ("" when none).
std::string ProcessLogPath();
// Writes what the buffer holds now.
void FlushProcessLog();
// Writes what the buffer holds and closes the process log.
void CloseProcessLog();

// Keeps one or more old copies of a log file: when `path` has reached `limit` bytes it becomes
// oldPaths[0] and each older copy moves one place down (the last one is dropped). Lines for the log
// ("log file size is N", "backup log file") are appended to *lines, to be written once the log is
// open. Answers whether the file was moved.
bool RotateLogFile(const std::string& path, int64_t limit, const std::vector<std::string>& oldPaths,
                   std::vector<std::string>* lines);


// A line being written. Stream the text into stream(); the destructor hands the line to the sinks.
// The caller checks GetMinLogLevel() first (the LOG macros do); `file` is a literal (__FILE__), whose
// address the log may keep. The stream is borrowed from a few kept by the thread, so a line does not
// pay for building a stream and its locale.
class LogMessage {
 public:
  LogMessage(const char* file, int line, int severity);
  ~LogMessage();
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;
  std::ostream& stream() { return *stream_; }

 private:
  const char* file_;
  int line_;
  int severity_;
  std::ostringstream* stream_;
};

// A token, key or initialisation vector as it may be logged: its first length/5 characters
// followed by "...".
std::string MaskToken(std::string_view secret);
// A password or passcode as it may be logged.
inline constexpr const char* kMaskedSecret = "******";

}  // namespace logging

// LOG(severity) << ...: writes a line when the minimum level allows it; the arguments are not
// evaluated otherwise.
#define KIT_LOG(severity)                         \
  if (::logging::GetMinLogLevel() > (severity)) { \
  } else                                          \
    ::logging::LogMessage(__FILE__, __LINE__, (severity)).stream()

#define LOG_INFO_LINE KIT_LOG(::logging::LOG_INFO)
#define LOG_WARNING_LINE KIT_LOG(::logging::LOG_WARNING)
#define LOG_ERROR_LINE KIT_LOG(::logging::LOG_ERROR)
// Logs "Assert failed: <expression>. " at severity 5 when the expression is false; never stops.
#define KIT_ASSERT(expr) \
  if (expr) {            \
  } else                 \
    KIT_LOG(::logging::LOG_FATAL_ASSERT) << "Assert failed: " #expr ". "
