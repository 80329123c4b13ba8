/*
 * Holds the process-wide observer pointer and masks, with a file-appending observer installed by
 * default. OnTrace does not consult the masks, so filtering is left to its caller. It opens and
 * closes the file for each line, and drops the line silently when there is no path or the file
 * cannot be opened.
 */
#include "room/devices/hid/jj_trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/foundation/clock.h"
#include "platform/system/path_resolver.h"

namespace JJ {

namespace {
CLocalTrace g_localTrace;
}  // namespace

IJJTraceObserver* g_pExternalTraceObserver = &g_localTrace;
// All bits set: every level and module passes until a mask is narrowed.
unsigned long g_ulTraceLevel = ~0UL;
unsigned long g_ulTraceModule = ~0UL;

std::string CLocalTrace::LogFilePath() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return platform::sys::PathResolver::shared().resolveInHome(home, "~/Library/Logs/jjhost.log");
}

const char* CLocalTrace::LevelWord(unsigned long level) {
  switch (level) {
    case kTraceDebug:
      return "[DEBUG]";
    case kTraceInfo:
      return "[INFO]";
    case kTraceWarning:
      return "[WARNING]";
    case kTraceError:
      return "[ERROR]";
    default:
      return " ";
  }
}

void CLocalTrace::OnTrace(unsigned long /*module*/, unsigned long level, const char* text, int length) {
  const std::string path = LogFilePath();
  if (path.empty()) return;
  // Copied by length because the text need not end in a null; a null text or non-positive length
  // logs an empty line.
  const std::string line = text && length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();

  const std::time_t now = std::chrono::system_clock::to_time_t(platform::clock().wallNow());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %I:%M:%S", &local);

  std::lock_guard guard(mutex_);
  std::error_code ec;
  // The error_code form does not throw on a filesystem error; a missing folder then shows up as a
  // failed fopen.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (FILE* file = std::fopen(path.c_str(), "ae")) {
    std::fprintf(file, "%s\t%s\t%s\n", stamp, LevelWord(level), line.c_str());
    std::fclose(file);
  }
}

}  // namespace JJ
