#pragma once

// The library's trace sink. A trace line goes to the process-wide observer when its level and module
// are in the masks; the library's own observer appends it to jjhost.log in the user's log folder.
// None of the library's operations writes trace lines today, so the file is not written in use.

#include <cstdint>
#include <mutex>
#include <string>

namespace JJ {

// Trace levels.
inline constexpr unsigned long kTraceDebug = 1;
inline constexpr unsigned long kTraceInfo = 2;
inline constexpr unsigned long kTraceWarning = 4;
inline constexpr unsigned long kTraceError = 8;

class IJJTraceObserver {
 public:
  virtual ~IJJTraceObserver() = default;
  virtual void OnTrace(unsigned long module, unsigned long level, const char* text, int length) = 0;
};

// Appends "time<TAB>level<TAB>text\n" to ~/Library/Logs/jjhost.log (through the path resolver), the
// home folder taken from HOME, the time as "%Y-%m-%d %I:%M:%S".
class CLocalTrace final : public IJJTraceObserver {
 public:
  void OnTrace(unsigned long module, unsigned long level, const char* text, int length) override;

  // The file lines go to; empty when HOME is not set.
  static std::string LogFilePath();
  // The level's word: "[DEBUG]", "[INFO]", "[WARNING]", "[ERROR]", or a single blank.
  static const char* LevelWord(unsigned long level);

 private:
  std::mutex mutex_;
};

extern IJJTraceObserver* g_pExternalTraceObserver;
extern unsigned long g_ulTraceLevel;
extern unsigned long g_ulTraceModule;

}  // namespace JJ
