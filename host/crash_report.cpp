/*
 * Writes a text report when the process dies of a fatal signal. Arming does the work that needs
 * allocation or the C++ library ahead of time: it prepares the folder, thins out old reports, and
 * stores the report's path and a ready-made header in static buffers. The signal handler then only
 * reads those buffers, appends the signal, time and stack with plain writes, and passes the signal
 * on to whatever handled it before. The report file is created only at the crash, so a run that
 * ends normally leaves none.
 */
#include "host/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/commonkit/logging.h"
#include "platform/system/crash_report_names.h"

namespace host {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 64;

// Prepared when armed; the handler reads them only.
char reportPath[4096] = "";
char reportHeader[8192] = "";
size_t reportHeaderLength = 0;
// Indexed by signal number and filled on the first arming only; the handler restores its entry
// from here.
struct sigaction previousActions[NSIG] = {};
bool armed = false;

// A write may take only part of the text, so this loops over the rest. An error or a zero-length
// write ends it quietly, leaving the report cut short.
void writeAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}
void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

// Decimal digits without the C library's formatting (not async-signal-safe).
void writeNumber(int fd, long long value) {
  char digits[24];
  // Digits are filled in from the end of the buffer backwards: for -42 first '2', then '4', then
  // '-'. The do loop runs at least once, so zero prints as "0".
  size_t at = sizeof digits;
  const bool negative = value < 0;
  // Negating in unsigned arithmetic keeps the smallest long long from overflowing.
  unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  do {
    digits[--at] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 && at > 1);
  if (negative) digits[--at] = '-';
  writeAll(fd, digits + at, sizeof digits - at);
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGFPE: return "SIGFPE (arithmetic fault)";
    case SIGABRT: return "SIGABRT (aborted)";
    default: return "a fatal signal";
  }
}

// The signal stays blocked while its handler runs, so the one raised at the end is delivered after
// the return, when the previous action is already back in place. If the report cannot be opened,
// the signal is still passed on.
void onFatalSignal(int signal, siginfo_t* info, void*) {
  const int fd = ::open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    writeAll(fd, reportHeader, reportHeaderLength);
    writeText(fd, "Signal:      ");
    writeNumber(fd, signal);
    writeText(fd, " ");
    writeText(fd, signalName(signal));
    writeText(fd, "\n");
    if (info) {
      writeText(fd, "Sent by pid: ");
      // The sender's pid is filled in only for signals sent by a process (code zero or below); for
      // a kernel fault those bytes hold other data, so 0 is printed.
      writeNumber(fd, info->si_code <= 0 ? static_cast<long long>(info->si_pid) : 0);
      writeText(fd, info->si_code <= 0 ? " (another process)\n" : " (the kernel)\n");
    }
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    writeText(fd, "Crashed at:  ");
    writeNumber(fd, static_cast<long long>(now.tv_sec));
    writeText(fd, " (seconds since 1970, UTC)\n\nStack of the crashed thread:\n");
    // The frames live on the stack and their symbols go straight to the descriptor, since the heap
    // may be broken or locked at this point.
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
  }
  // What was there before (the log's last lines, a sanitizer's report, the default action) takes
  // the signal from here.
  ::sigaction(signal, &previousActions[signal], nullptr);
  ::raise(signal);
}

// Keeps the newest reports of the folder (their names start with the start time after the pid is
// not sortable, so the modification time decides); the rest are removed.
void pruneOldReports(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> reports;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    if (name.rfind(platform::sys::kCrashReportPrefix, 0) != 0) continue;
    if (!name.ends_with(platform::sys::kCrashReportSuffix)) continue;
    reports.emplace_back(entry.last_write_time(ec), entry.path());
  }
  // With a limit of 5, say, 4 reports are left alone, while 7 lose their 3 oldest and leave 4.
  if (reports.size() < kReportsKept) return;
  std::sort(reports.begin(), reports.end());
  // One place is left for this process's own report.
  for (size_t i = 0; i + kReportsKept - 1 < reports.size(); ++i) std::filesystem::remove(reports[i].second, ec);
}

}  // namespace

bool armCrashReport(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The status is taken without following links, so a folder that is itself a symbolic link is
  // refused.
  const auto status = std::filesystem::symlink_status(folder, ec);
  if (ec || !std::filesystem::is_directory(status)) {
    LOG_WARNING_LINE << "[ViroDizazare] no crash report: cannot make " << folder;
    return false;
  }
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
  pruneOldReports(folder);

  const std::time_t started = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&started, &local);
  char stamp[32] = "";
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  char startedText[64] = "";
  std::strftime(startedText, sizeof startedText, "%Y-%m-%d %H:%M:%S %z", &local);
  const std::string path = folder + "/" + platform::sys::kCrashReportPrefix + std::to_string(::getpid()) + "_" +
                           stamp + platform::sys::kCrashReportSuffix;
  // The path needs one byte more for its terminating zero, so an equal length is already too long.
  if (path.size() >= sizeof reportPath) {
    LOG_WARNING_LINE << "[ViroDizazare] no crash report: the folder's path is too long";
    return false;
  }
  std::error_code exeError;
  const std::string executable = std::filesystem::read_symlink("/proc/self/exe", exeError).string();
  struct utsname system {};
  ::uname(&system);
  const std::string header = std::string("ViroDizazare crash report\n") +
                             "Process id:  " + std::to_string(::getpid()) + "\n" +
                             "Executable:  " + executable + "\n" +
                             "Started:     " + startedText + "\n" +
                             "System:      " + system.sysname + " " + system.release + " " + system.machine + "\n";
  std::memcpy(reportPath, path.c_str(), path.size() + 1);
  // An overlong header is cut to the buffer; it needs no terminating zero because the handler
  // writes it by length.
  reportHeaderLength = std::min(header.size(), sizeof reportHeader);
  std::memcpy(reportHeader, header.data(), reportHeaderLength);

  // The first stack walk loads what it needs; the handler's must not.
  void* frames[4];
  ::backtrace(frames, 4);

  // Arming again renews only the path and header. Installing twice would save this handler as its
  // own predecessor, and the raised signal would come back to it endlessly.
  if (!armed) {
    armed = true;
    for (int signal : kFatalSignals) {
      struct sigaction action {};
      action.sa_sigaction = &onFatalSignal;
      action.sa_flags = SA_SIGINFO | SA_ONSTACK;
      sigemptyset(&action.sa_mask);
      ::sigaction(signal, &action, &previousActions[signal]);
    }
  }
  LOG_INFO_LINE << "[ViroDizazare] a crash would be reported in " << path;
  return true;
}

// Empty until arming has succeeded once; a path here does not mean that a report exists.
std::string crashReportPath() { return reportPath; }

}  // namespace host
