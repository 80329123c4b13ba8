#pragma once

#include <sstream>
#include <string>
#include <string_view>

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

// Sends every line to <folder>/<name>.log (created 0700/0600), and to standard error as well when
// foreground is true. Returns false when the file cannot be opened (standard error still works).
bool InitProcessLog(const std::string& folder, const std::string& name, bool foreground);
// The file the process logs to ("" when none).
std::string ProcessLogPath();
// Closes the process log.
void CloseProcessLog();

// A line being written. Stream the text into stream(); the destructor hands the line to the sinks.
// The caller checks GetMinLogLevel() first (the LOG macros do).
class LogMessage {
 public:
  LogMessage(const char* file, int line, int severity);
  ~LogMessage();
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;
  std::ostream& stream() { return stream_; }

 private:
  const char* file_;
  int line_;
  int severity_;
  std::ostringstream stream_;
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
