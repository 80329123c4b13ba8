#include "platform/commonkit/logging.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/commonkit/debug_logging.h"
#include "platform/commonkit/file_name.h"
#include "platform/commonkit/log_pacing.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/problem_report.h"
#include "platform/foundation/process_activity.h"
#include "platform/foundation/utf8.h"

namespace logging {

namespace {

// The buffer is written once it holds this much, so one turn's lines leave in a few large writes.
constexpr size_t kFlushBytes = 64 * 1024;
// Room for what a turn may add past kFlushBytes before the next flush; a longer line is written on
// its own.
constexpr size_t kBufferCapacity = 256 * 1024;
// A buffered line waits at most this long, even while one turn runs long.
constexpr platform::Duration kFlushAge = std::chrono::milliseconds(100);
// Paced turns wait only after this many quick writes in a row (see LogState::quickWrites).
constexpr int kBusyWrites = 2;

// The signals that end the process at once; the handler writes the buffer, then lets the signal do
// what it did before.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

struct LogState {
  std::mutex mutex;  // lines may come from helper threads (HID writers, IPC channels)
  std::atomic<int> minLevel{LOG_INFO};
  std::vector<LogSink*> sinks;
  // Read without the lock by the fatal-signal handler.
  std::atomic<int> fd{-1};
  std::atomic<bool> foreground{false};
  std::atomic<size_t> used{0};
  char buffer[kBufferCapacity];

  std::string filePath;
  LogRotation rotation;
  LogAccess access;
  int64_t fileSize = 0;
  platform::Duration oldestLine{};  // monotonic time of the oldest buffered line
  // Whether the process clock is the system clock, as of clock generation clockGeneration (see
  // lineAgeNowLocked).
  uint64_t clockGeneration = ~uint64_t{0};
  bool systemClock = false;
  char pidText[16] = "";
  std::time_t stampSecond = -1;
  char stamp[24] = "";
  // Paced turns (PaceTurnWrites): the end of a turn writes the buffer unless the last write is
  // younger than kFlushAge; what waits is written by the next turn that ends after that, or by an
  // alarm on the steady clock (never a test's manual clock) set only while lines wait. Both are
  // touched only on the main queue's turns.
  platform::Duration lastWrite{};  // monotonic time of the last write of the buffer
  bool wroteSinceOpen = false;
  // Writes in a row that each came less than kFlushAge after the one before: the loop is busy once
  // there are kBusyWrites of them, and only then do its turns wait (a few lines now and then, as an
  // idle room writes them, never set an alarm).
  int quickWrites = 0;
  bool coalesceTurns = false;
  std::unique_ptr<platform::Alarm> writeAlarm;
  bool writeAlarmSet = false;
  bool hooksInstalled = false;
  // What openFileLocked found in the file's place, for the log once the file is open.
  std::string openNote;
  // Where lines go instead of the file while it takes them (SetLogOutputDiverter).
  LogOutputDiverter* diverter = nullptr;
  struct sigaction previous[NSIG] = {};
};

LogState* stateInstance = nullptr;

LogState& state() {
  static LogState* s = [] {
    // Outlives every static destructor that may still log.
    auto* created = new LogState();
    std::snprintf(created->pidText, sizeof created->pidText, "%d", static_cast<int>(::getpid()));
    // A developer tracing a program asks for its debug lines with ROOM_LOG_LEVEL=debug; an
    // administrator who wants only the warnings and errors (or only the errors) asks for
    // ROOM_LOG_LEVEL=warning (error). Anything else keeps the info lines.
    if (const char* level = std::getenv("ROOM_LOG_LEVEL")) {
      if (std::strcmp(level, "debug") == 0) created->minLevel.store(kDebugSeverity, std::memory_order_relaxed);
      if (std::strcmp(level, "warning") == 0) created->minLevel.store(logging::LOG_WARNING, std::memory_order_relaxed);
      if (std::strcmp(level, "error") == 0) created->minLevel.store(logging::LOG_ERROR, std::memory_order_relaxed);
    }
    stateInstance = created;
    return created;
  }();
  return *s;
}

// What the foundation handles by itself but must tell (a damaged settings file moved aside, a settings
// write that failed) reaches the log of every program that loads this library, under the name of the
// code that came upon it.
[[maybe_unused]] const bool kFoundationProblemsLogged = [] {
  platform::setProblemReporter([](const std::string& text, const std::source_location& where) {
    if (logging::GetMinLogLevel() > logging::LOG_WARNING || logging::LeaveOutLine(logging::LOG_WARNING)) return;
    logging::LogMessage(where.file_name(), static_cast<int>(where.line()), logging::LOG_WARNING).stream() << text;
  });
  return true;
}();

// The monotonic time the age of the oldest buffered line is measured against, read at every line.
// On the system clock it is the kernel's coarse reading (behind by at most a tick, far inside the
// 100 ms bound), which costs a fraction of a precise one; a test's clock is read as it is.
platform::Duration lineAgeNowLocked(LogState& s) {
  if (const uint64_t generation = platform::clockGeneration(); generation != s.clockGeneration) {
    s.systemClock = dynamic_cast<platform::SystemClock*>(&platform::clock()) != nullptr;
    s.clockGeneration = generation;
  }
  if (!s.systemClock) return platform::clock().monotonic();
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return std::chrono::duration_cast<platform::Duration>(std::chrono::seconds(now.tv_sec) +
                                                        std::chrono::nanoseconds(now.tv_nsec));
}

// One letter a severity, in the line's prefix.
char severityLetter(int severity) {
  switch (severity) {
    case kDebugSeverity:
      return 'D';
    case LOG_INFO:
      return 'I';
    case LOG_WARNING:
      return 'W';
    case LOG_ERROR:
      return 'E';
    case LOG_FATAL_ASSERT:
      return 'A';
    default:
      return '?';
  }
}

// Source paths are logged relative to the project, never as build-machine paths. The compiler names
// a file from the checkout's root already ("room/x.cpp", the build maps the checkout away), and
// through the compiler cache relative to the build folder ("../../room/x.cpp").
std::string_view shortFileOf(std::string_view f) {
  static constexpr const char* kRoots[] = {"/platform/", "/room/",      "/engine/",  "/host/",
                                           "/daemon/",   "/assistant/", "/signage/", "/logassistant/",
                                           "/guard/",    "/updater/",   "/tests/"};
  for (const char* root : kRoots) {
    if (f.starts_with(root + 1)) return f;
  }
  for (const char* root : kRoots) {
    auto pos = f.rfind(root);
    if (pos != std::string_view::npos) return f.substr(pos + 1);
  }
  auto slash = f.rfind('/');
  return slash == std::string_view::npos ? f : f.substr(slash + 1);
}

// The names a line's prefix and the sinks give its source file, worked out once per file and
// thread: file names are literals, so the pointer names the file. A request runs through a dozen
// files in turn, so one remembered file would be missed at nearly every line.
struct FileNames {
  const char* file = nullptr;
  std::string_view project;  // relative to the project ("room/controller/x.cpp"), for the sinks
  std::string_view base;     // without its folder, at most 64 characters, for the line's prefix
};

// What a thread keeps between its lines, in one trivially made and destroyed block so that a line
// reaches all of it with one look-up of the thread's storage and no guard:
// - the streams its lines are written into (a line written while another is being formed, by a
//   value whose << logs, takes a second one);
// - the names of the files it logged from, two places a set, the one used last first (a file whose
//   set is full pushes out the older one).
constexpr size_t kFileSets = 128;
constexpr int kKeptStreams = 4;
struct ThreadLines {
  LogStream* streams[kKeptStreams];
  int keptStreams;
  // Set once the thread's kept streams are gone: lines written later on the thread (from static
  // destructors) make a stream of their own.
  bool gone;
  bool ownerMade;
  FileNames files[kFileSets][2];
};
thread_local ThreadLines threadLines{};

// Deletes the thread's kept streams as the thread ends; made by the first stream the thread keeps.
struct KeptStreamsOwner {
  ~KeptStreamsOwner() {
    ThreadLines& t = threadLines;
    for (int i = 0; i < t.keptStreams; ++i) delete t.streams[i];
    t.keptStreams = 0;
    t.gone = true;
  }
  void made() {}
};
thread_local KeptStreamsOwner keptStreamsOwner;

const FileNames& fileNames(ThreadLines& t, const char* file) {
  const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(file));
  FileNames* set = t.files[(address * 0x9E3779B97F4A7C15ull) >> 57];
  static_assert(kFileSets == 1u << (64 - 57));
  if (set[0].file == file && file != nullptr) return set[0];
  if (set[1].file == file && file != nullptr) {
    std::swap(set[0], set[1]);
    return set[0];
  }
  set[1] = set[0];
  FileNames& slot = set[0];
  slot.file = file;
  slot.project = shortFileOf(file ? file : "");
  std::string_view base = slot.project;
  if (const auto slash = base.rfind('/'); slash != std::string_view::npos) base.remove_prefix(slash + 1);
  slot.base = base.substr(0, 64);
  return slot;
}

// write() until all is written; safe in a signal handler.
void writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void rotateLocked(LogState& s, bool beforeWrite = false);

// Whether writing `incoming` bytes would take a file that already holds something past its limit.
bool wouldPassLimitLocked(const LogState& s, size_t incoming) {
  return s.rotation.limit > 0 && s.fd.load(std::memory_order_relaxed) >= 0 && s.fileSize > 0 &&
         s.fileSize + static_cast<int64_t>(incoming) > s.rotation.limit;
}

bool openFileLocked(LogState& s);

// While a diverter is installed the file is shared: the log service writes it too and moves it over
// its old copies when it is full. Before this process writes it again, a file moved away meanwhile is
// left to its copies and the current one opened, so lines land where the service's went. Only lines the
// service did not take come here, so the look costs nothing while it takes them.
void followSharedFileLocked(LogState& s) {
  const int fd = s.fd.load(std::memory_order_relaxed);
  if (!s.diverter || fd < 0 || s.filePath.empty()) return;
  struct stat open {
  }, named{};
  if (::fstat(fd, &open) != 0) return;
  if (::stat(s.filePath.c_str(), &named) == 0 && named.st_ino == open.st_ino && named.st_dev == open.st_dev) {
    s.fileSize = static_cast<int64_t>(named.st_size);
    return;
  }
  s.fd.store(-1, std::memory_order_relaxed);
  ::close(fd);
  openFileLocked(s);
}

void writeFile(LogState& s, const char* data, size_t size) {
  followSharedFileLocked(s);
  const int fd = s.fd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    writeAll(fd, data, size);
    s.fileSize += static_cast<int64_t>(size);
  }
}

void writeOut(LogState& s, const char* data, size_t size) {
  bool diverted = false;
  if (s.diverter) {
    std::string earlier;
    diverted = s.diverter->take(std::string_view(data, size), &earlier);
    if (!earlier.empty()) writeFile(s, earlier.data(), earlier.size());
  }
  if (!diverted) writeFile(s, data, size);
  if (s.foreground.load(std::memory_order_relaxed)) writeAll(STDERR_FILENO, data, size);
}

void reclaimLocked(LogState& s) {
  if (!s.diverter) return;
  std::string earlier;
  s.diverter->reclaim(&earlier);
  if (!earlier.empty()) writeFile(s, earlier.data(), earlier.size());
}

void flushLocked(LogState& s) {
  const size_t used = s.used.load(std::memory_order_relaxed);
  if (used == 0) return;
  if (wouldPassLimitLocked(s, used)) {
    // The rotation writes its own lines into the new file: the waiting ones step aside meanwhile and
    // follow them there.
    std::string waiting(s.buffer, used);
    s.used.store(0, std::memory_order_relaxed);
    rotateLocked(s, true);
    writeOut(s, waiting.data(), waiting.size());
  } else {
    writeOut(s, s.buffer, used);
    s.used.store(0, std::memory_order_relaxed);
  }
  const platform::Duration now = platform::clock().monotonic();
  const platform::Duration sinceWrite = now - s.lastWrite;
  s.quickWrites = s.wroteSinceOpen && sinceWrite >= platform::Duration::zero() && sinceWrite < kFlushAge
                      ? std::min(s.quickWrites + 1, kBusyWrites)
                      : 0;
  s.lastWrite = now;
  s.wroteSinceOpen = true;
  if (s.rotation.limit > 0 && s.fileSize >= s.rotation.limit) rotateLocked(s);
}

void appendLocked(LogState& s, std::string_view bytes) {
  if (s.used.load(std::memory_order_relaxed) + bytes.size() > kBufferCapacity) flushLocked(s);
  if (bytes.size() > kBufferCapacity) {
    if (wouldPassLimitLocked(s, bytes.size())) rotateLocked(s, true);
    writeOut(s, bytes.data(), bytes.size());
    return;
  }
  const size_t used = s.used.load(std::memory_order_relaxed);
  if (used == 0) s.oldestLine = platform::clock().monotonic();
  std::memcpy(s.buffer + used, bytes.data(), bytes.size());
  // Published after the bytes, so the signal handler never writes bytes not yet copied.
  s.used.store(used + bytes.size(), std::memory_order_release);
}

// Appends what a line is made of, piece by piece, at `out`; answers the end.
char* put(char* out, std::string_view piece) {
  std::memcpy(out, piece.data(), piece.size());
  return out + piece.size();
}

// "2026-12-13 08:31:05.123 4242 I file.cpp:line text\n" into the buffer, formatted in place: the
// date and time are remade once a second and the process id is kept as text. The prefix is kept
// short (a letter for the severity, the file's name without its folder) because a busy room writes
// tens of lines a request and the prefix would otherwise be most of the log.
void appendLineLocked(LogState& s, int severity, std::string_view file, int line, std::string_view text) {
  // `file` is the name as the prefix shows it (no folder, at most 64 characters).
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t second = system_clock::to_time_t(now);
  if (second != s.stampSecond) {
    std::tm tm{};
    ::localtime_r(&second, &tm);
    std::strftime(s.stamp, sizeof s.stamp, "%Y-%m-%d %H:%M:%S", &tm);
    s.stampSecond = second;
  }
  const auto ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  char number[16];
  const auto lineEnd = std::to_chars(number, number + sizeof number, line).ptr;
  const std::string_view stamp(s.stamp), pid(s.pidText);
  const std::string_view lineNumber(number, static_cast<size_t>(lineEnd - number));
  // stamp ".mmm " pid " " letter " " file ":" line " " text "\n"
  const size_t size = stamp.size() + 5 + pid.size() + 3 + file.size() + 1 + lineNumber.size() + 1 + text.size() + 1;
  const auto format = [&](char* out) {
    out = put(out, stamp);
    *out++ = '.';
    *out++ = static_cast<char>('0' + ms / 100);
    *out++ = static_cast<char>('0' + ms / 10 % 10);
    *out++ = static_cast<char>('0' + ms % 10);
    *out++ = ' ';
    out = put(out, pid);
    *out++ = ' ';
    *out++ = severityLetter(severity);
    *out++ = ' ';
    out = put(out, file);
    *out++ = ':';
    out = put(out, lineNumber);
    *out++ = ' ';
    out = put(out, text);
    *out++ = '\n';
    return out;
  };
  if (size > kBufferCapacity) {  // a very long line is written on its own
    std::string whole(size, '\0');
    format(whole.data());
    appendLocked(s, whole);
    return;
  }
  if (s.used.load(std::memory_order_relaxed) + size > kBufferCapacity) flushLocked(s);
  const size_t used = s.used.load(std::memory_order_relaxed);
  if (used == 0) s.oldestLine = platform::clock().monotonic();
  format(s.buffer + used);
  // Published after the bytes, so the signal handler never writes bytes not yet formatted.
  s.used.store(used + size, std::memory_order_release);
}

// Whether fd is a log this process may append to: a regular file of its own user with no other name.
bool isOwnLogFile(int fd, struct stat& st) {
  return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// Opens the log as OpenLogFile does (no untrusted link on its way, the file this process's own); what
// stood in the file's place instead is said by s.openNote once the new file is open.
bool openFileLocked(LogState& s) {
  OpenedLogFile opened = OpenLogFile(s.filePath, s.access.fileMode);
  if (opened.fd < 0) {
    std::fprintf(stderr, "the log file %s cannot be opened (%s): lines go to standard error only\n", s.filePath.c_str(),
                 opened.refused.c_str());
    return false;
  }
  s.openNote = std::move(opened.replaced);
  s.fileSize = opened.size;
  s.fd.store(opened.fd, std::memory_order_relaxed);
  return true;
}

// Says in the log what openFileLocked found in the file's place, once the file is open.
void writeOpenNoteLocked(LogState& s) {
  if (s.openNote.empty()) return;
  const std::string note = std::move(s.openNote);
  s.openNote.clear();
  appendLineLocked(s, LOG_WARNING, "logging.cpp", __LINE__, note);
}

void closeFileLocked(LogState& s) {
  const int fd = s.fd.exchange(-1);
  if (fd >= 0) ::close(fd);
}

// Moves the file over its old copies and opens a new one. Before a write the file is moved whatever
// its size (the write would take it past the limit); after one only once it has reached the limit.
void rotateLocked(LogState& s, bool beforeWrite) {
  std::vector<std::string> lines;
  if (!RotateLogFile(s.filePath, beforeWrite ? 0 : s.rotation.limit, s.rotation.oldPaths, &lines)) {
    // The file on disk is not what was counted (replaced or cut by someone else): count it again.
    struct stat st {};
    const int fd = s.fd.load(std::memory_order_relaxed);
    if (fd >= 0 && ::fstat(fd, &st) == 0) s.fileSize = static_cast<int64_t>(st.st_size);
    // Cannot be moved: try again after another limit.
    if (beforeWrite || s.fileSize >= s.rotation.limit) s.fileSize = 0;
    return;
  }
  closeFileLocked(s);
  if (!openFileLocked(s)) return;
  for (const auto& text : lines) appendLineLocked(s, LOG_INFO, "logging.cpp", __LINE__, text);
  writeOpenNoteLocked(s);
  flushLocked(s);
}

void writeWaitingLines() {
  LogState* s = stateInstance;
  if (!s) return;
  std::lock_guard lock(s->mutex);
  s->writeAlarmSet = false;
  flushLocked(*s);
}

// The end of a turn of the main queue: a busy loop writes its lines at most once per kFlushAge, an
// idle one at once (its first turn after a quiet spell writes, and then sets nothing).
void flushPending() {
  LogState* s = stateInstance;
  if (!s || s->used.load(std::memory_order_relaxed) == 0) return;
  std::lock_guard lock(s->mutex);
  if (s->used.load(std::memory_order_relaxed) == 0) return;
  const platform::Duration sinceWrite = platform::clock().monotonic() - s->lastWrite;
  if (!s->coalesceTurns || !s->wroteSinceOpen || s->quickWrites < kBusyWrites || sinceWrite >= kFlushAge ||
      sinceWrite < platform::Duration::zero()) {
    flushLocked(*s);
    // The alarm is only a backstop: a turn that wrote takes it back, so it never wakes the loop
    // for nothing.
    if (s->writeAlarmSet) {
      s->writeAlarmSet = false;
      s->writeAlarm->clear();
    }
    return;
  }
  if (s->writeAlarmSet) return;
  // The waiting lines go with the first turn that ends kFlushAge after the last write; a loop that
  // turns now and then (a room's own 100 ms pump) brings one within another kFlushAge, so the alarm
  // rings only for a loop that has fallen silent meanwhile.
  platform::SystemClock steady;
  if (!s->writeAlarm) s->writeAlarm = steady.createAlarm(platform::mainQueue().io(), &writeWaitingLines);
  s->writeAlarm->set(steady.monotonic() + (kFlushAge - sinceWrite) + kFlushAge);
  s->writeAlarmSet = true;
}

void flushAtExit() { FlushProcessLog(); }

void onFatalSignal(int signal, siginfo_t*, void*) {
  LogState* s = stateInstance;
  if (s) {
    const size_t used = s->used.exchange(0, std::memory_order_acquire);
    if (used > 0 && used <= kBufferCapacity) {
      const int fd = s->fd.load(std::memory_order_relaxed);
      if (fd >= 0) writeAll(fd, s->buffer, used);
      if (s->foreground.load(std::memory_order_relaxed)) writeAll(STDERR_FILENO, s->buffer, used);
    }
    // What was there before (the default action, a sanitizer's report) takes the signal from here.
    ::sigaction(signal, &s->previous[signal], nullptr);
  } else {
    ::signal(signal, SIG_DFL);
  }
  ::raise(signal);
}

void forkPrepare() { state().mutex.lock(); }
void forkParent() { state().mutex.unlock(); }
void forkChild() {
  LogState& s = state();
  // The child must not write its parent's lines a second time.
  s.used.store(0, std::memory_order_relaxed);
  // Nor lean on the parent's alarm: its turns write their lines as they end until it paces them.
  s.coalesceTurns = false;
  // The alarm belongs to the parent's main queue, so the child neither uses nor destroys it; it is
  // kept, reachable, among the alarms let go of (one per generation of forks, never freed), so a
  // leak check does not take it for a leak.
  if (s.writeAlarm) {
    static auto* const released = new std::vector<std::unique_ptr<platform::Alarm>>();
    released->push_back(std::move(s.writeAlarm));
  }
  s.writeAlarmSet = false;
  std::snprintf(s.pidText, sizeof s.pidText, "%d", static_cast<int>(::getpid()));
  s.mutex.unlock();
}

void installHooksLocked(LogState& s) {
  if (s.hooksInstalled) return;
  s.hooksInstalled = true;
  platform::setTurnEndHook(&flushPending);
  std::atexit(&flushAtExit);
  ::pthread_atfork(&forkPrepare, &forkParent, &forkChild);
  for (int signal : kFatalSignals) {
    struct sigaction action {};
    action.sa_sigaction = &onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, &s.previous[signal]);
  }
}

}  // namespace

int GetMinLogLevel() { return state().minLevel.load(std::memory_order_relaxed); }

void SetMinLogLevel(int level) { state().minLevel.store(level, std::memory_order_relaxed); }

void AddLogSink(LogSink* sink) {
  std::lock_guard lock(state().mutex);
  state().sinks.push_back(sink);
}

void RemoveLogSink(LogSink* sink) {
  std::lock_guard lock(state().mutex);
  std::erase(state().sinks, sink);
}

namespace {

// Whether a file or folder belongs to this account or root.
bool ownersOwn(const struct stat& st) { return st.st_uid == 0 || st.st_uid == ::geteuid(); }

// Whether a link found in the folder `holder` may be followed: no account but this one or root could
// have put it there or could put another in its place.
bool trustedLink(const struct stat& link, const struct stat& holder) {
  if (!ownersOwn(link) || !ownersOwn(holder)) return false;
  return (holder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (holder.st_mode & S_ISVTX) != 0;
}

// What stands in a log file's place when it is not this process's own file, for the warning; "" when
// it is.
std::string foreignKind(const struct stat& st) {
  const std::string owner =
      st.st_uid == ::geteuid() ? std::string() : ", owner " + std::to_string(static_cast<unsigned long>(st.st_uid));
  if (S_ISLNK(st.st_mode)) return "a link" + owner;
  if (S_ISFIFO(st.st_mode)) return "a FIFO" + owner;
  if (S_ISSOCK(st.st_mode)) return "a socket" + owner;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device" + owner;
  if (S_ISDIR(st.st_mode)) return "a folder" + owner;
  if (!S_ISREG(st.st_mode)) return "no regular file" + owner;
  if (st.st_nlink > 1) {
    return "a hard link, one of " + std::to_string(static_cast<unsigned long>(st.st_nlink)) + " names of a file" +
           owner;
  }
  if (!owner.empty()) return "another account's file" + owner;
  return {};
}

}  // namespace

int OpenLogFolder(const std::string& folder, bool makeFolders, std::string* why) {
  constexpr int kFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  const bool absolute = !folder.empty() && folder.front() == '/';
  int fd = ::open(absolute ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::string(absolute ? "/" : ".") + ": " + std::strerror(errno);
    return -1;
  }
  std::string walked = absolute ? "" : ".";
  for (size_t at = 0; at <= folder.size();) {
    size_t end = folder.find('/', at);
    if (end == std::string::npos) end = folder.size();
    const std::string name = folder.substr(at, end - at);
    at = end + 1;
    if (name.empty() || name == ".") continue;
    walked += "/" + name;
    int next = ::openat(fd, name.c_str(), kFolder);
    if (next < 0 && errno == ENOENT && makeFolders && (::mkdirat(fd, name.c_str(), 0777) == 0 || errno == EEXIST)) {
      next = ::openat(fd, name.c_str(), kFolder);
    }
    int error = errno;
    if (next < 0 && (error == ELOOP || error == ENOTDIR)) {
      struct stat link {
      }, holder{};
      if (::fstatat(fd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode)) {
        // The log folder itself is never a link: its files and its mode would land where the link leads.
        const bool last = folder.find_first_not_of('/', at > folder.size() ? folder.size() : at) == std::string::npos;
        if (last || ::fstat(fd, &holder) != 0 || !trustedLink(link, holder)) {
          *why = walked + " is a link" +
                 (last ? std::string()
                  : ownersOwn(link)
                      ? std::string(" in a folder another account may write")
                      : " of another account (owner " + std::to_string(static_cast<unsigned long>(link.st_uid)) + ")") +
                 ": not followed";
          ::close(fd);
          return -1;
        }
        // A link of this account's or root's own, where no one else could have put it.
        next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        error = errno;
      }
    }
    if (next < 0) {
      *why = walked + ": " + std::strerror(error);
      ::close(fd);
      return -1;
    }
    ::close(fd);
    fd = next;
  }
  return fd;
}

OpenedLogFile OpenLogFile(const std::string& path, unsigned mode, bool makeFolders) {
  OpenedLogFile out;
  const std::filesystem::path place(path);
  const std::string name = place.filename().string();
  const std::string parent = place.parent_path().empty() ? std::string(".") : place.parent_path().string();
  if (name.empty() || name == "." || name == "..") {
    out.refused = path + " names no file";
    return out;
  }
  std::string why;
  const int folder = OpenLogFolder(parent, makeFolders, &why);
  if (folder < 0) {
    out.refused = "its folder cannot be opened as a folder: " + why;
    return out;
  }
  // Non-blocking and without a terminal, so nothing put in the file's place can hold the open up or
  // take the process over; and only a regular file is ever opened, whatever the look found.
  constexpr int kAppend = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  struct stat found {
  }, st{};
  std::string what;
  if (::fstatat(folder, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0) what = foreignKind(found);
  int fd = -1;
  if (what.empty()) {
    fd = ::openat(folder, name.c_str(), kAppend | O_CREAT, mode);
    if (fd < 0 && errno != ELOOP && errno != ENXIO) {
      out.refused = std::strerror(errno);
    } else if (fd < 0 || !isOwnLogFile(fd, st)) {
      // Something else took the place between the look and the open: look again.
      if (fd >= 0) ::close(fd);
      fd = -1;
      what = ::fstatat(folder, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 ? foreignKind(found) : "";
      if (what.empty()) out.refused = "it changed while it was opened";
    }
  }
  if (fd < 0 && !what.empty()) {
    if (S_ISDIR(found.st_mode)) {
      out.refused = "a folder stands in its place";
    } else if (::unlinkat(folder, name.c_str(), 0) != 0) {
      out.refused = "it is not this program's own (" + what + ") and cannot be removed: " + std::strerror(errno);
    } else {
      fd = ::openat(folder, name.c_str(), kAppend | O_CREAT | O_EXCL, mode);
      if (fd >= 0 && !isOwnLogFile(fd, st)) {
        ::close(fd);
        fd = -1;
      }
      if (fd >= 0) {
        out.replaced =
            "the log file " + path + " was not this program's own (" + what + "): it was removed and made anew";
      } else {
        out.refused = "it was not this program's own (" + what + ") and cannot be made anew";
      }
    }
  }
  ::close(folder);
  if (fd < 0) return out;
  out.fd = fd;
  out.size = static_cast<int64_t>(st.st_size);
  return out;
}

bool InitProcessLog(const std::string& folder, const std::string& name, bool foreground, LogRotation rotation,
                    LogAccess access) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  flushLocked(s);
  s.foreground.store(foreground);
  closeFileLocked(s);
  installHooksLocked(s);
  // The folder is made as OpenLogFile reaches it, through no link another account could have put on its
  // way. Its mode is set only when it is this process's own: a folder of another account is not ours
  // to open up.
  std::string why;
  if (const int fd = OpenLogFolder(folder, true, &why); fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) != access.folderMode) {
      ::fchmod(fd, access.folderMode);
    }
    ::close(fd);
  }
  s.access = access;
  s.filePath = folder + "/" + name + ".log";
  s.wroteSinceOpen = false;  // the first turn's lines are written as it ends
  s.quickWrites = 0;
  s.rotation = std::move(rotation);
  if (!openFileLocked(s)) {
    s.filePath.clear();
    return false;
  }
  // A warning, written at once as every warning is.
  if (!s.openNote.empty()) {
    writeOpenNoteLocked(s);
    flushLocked(s);
  }
  return true;
}

bool InitProcessLog(const std::string& folder, const Kit::LogFileSet& set, bool foreground) {
  return InitProcessLog(folder, set.prefix, foreground, LogRotation{set.fileLimit, set.oldFiles(folder)});
}

void PaceTurnWrites(bool paced) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.coalesceTurns = paced;
}

std::string ProcessLogPath() {
  std::lock_guard lock(state().mutex);
  return state().filePath;
}

void FlushProcessLog() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  flushLocked(s);
}

void SetLogOutputDiverter(LogOutputDiverter* diverter) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  flushLocked(s);
  // Whatever the diverter held goes to the file before another takes over.
  reclaimLocked(s);
  s.diverter = diverter;
}

void WriteReclaimedLines() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  reclaimLocked(s);
}

void CloseProcessLog() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  flushLocked(s);
  reclaimLocked(s);
  closeFileLocked(s);
  s.filePath.clear();
  s.rotation = {};
}

bool RotateLogFile(const std::string& path, int64_t limit, const std::vector<std::string>& oldPaths,
                   std::vector<std::string>* lines) {
  struct stat st {
  }, folder{};
  // A folder that is a link leads elsewhere: what lies there is not moved.
  const std::string parent = std::filesystem::path(path).parent_path().string();
  if (oldPaths.empty() || ::lstat(parent.empty() ? "." : parent.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
      ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return false;
  }
  // 64-bit: a log past 2 GiB must still count as large, not wrap to a negative size.
  const int64_t size = static_cast<int64_t>(st.st_size);
  lines->push_back("log file size is " + std::to_string(size));
  if (size < limit) return false;
  lines->push_back("backup log file");
  ::unlink(oldPaths.back().c_str());
  for (size_t i = oldPaths.size() - 1; i > 0; --i) ::rename(oldPaths[i - 1].c_str(), oldPaths[i].c_str());
  if (::rename(path.c_str(), oldPaths.front().c_str()) != 0) {
    lines->push_back(std::string("backup log file failed: ") + std::strerror(errno));
    return false;
  }
  return true;
}

LogStream::Buffer::Buffer() : storage_(256, '\0') { clearText(); }

void LogStream::Buffer::grow(size_t needed) {
  const size_t used = static_cast<size_t>(pptr() - pbase());
  storage_.resize(std::max(storage_.size() * 2, used + needed));
  setp(storage_.data(), storage_.data() + storage_.size());
  // pbump takes an int; a line is far shorter than 2 GiB, but move in steps to be safe.
  for (size_t left = used; left > 0;) {
    const int step = static_cast<int>(std::min<size_t>(left, 1u << 30));
    pbump(step);
    left -= static_cast<size_t>(step);
  }
}

LogStream::Buffer::int_type LogStream::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (room() == 0) grow(1);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize LogStream::Buffer::xsputn(const char* data, std::streamsize size) {
  if (size <= 0) return 0;
  const auto n = static_cast<size_t>(size);
  if (room() < n) grow(n);
  put(data, n);
  return size;
}

LogStream::LogStream() : std::ostream(nullptr) { rdbuf(&buffer_); }

namespace {
// The state of a stream as made, restored before it is lent again.
constexpr std::ios_base::fmtflags kFreshFlags = std::ios_base::skipws | std::ios_base::dec;
}  // namespace

void LogStream::reset() {
  buffer_.clearText();
  // Only a line that used a manipulator changed these.
  if (rdstate() != std::ios_base::goodbit) clear();
  if (flags() != kFreshFlags) flags(kFreshFlags);
  if (width() != 0) width(0);
  if (precision() != 6) precision(6);
  if (fill() != ' ') fill(' ');
}

namespace {

// Whether the thread is inside a quiet QuietScope.
thread_local bool quietThread = false;

LogStream* borrowStream(ThreadLines& t) {
  if (t.keptStreams == 0) return new LogStream();
  return t.streams[--t.keptStreams];
}

void giveBack(ThreadLines& t, LogStream* stream) {
  if (t.gone || t.keptStreams >= kKeptStreams) {
    delete stream;
    return;
  }
  if (!t.ownerMade) {
    t.ownerMade = true;
    keptStreamsOwner.made();
  }
  stream->reset();
  t.streams[t.keptStreams++] = stream;
}

}  // namespace

QuietScope::QuietScope(bool quiet) : previous_(quietThread) { quietThread = previous_ || quiet; }

QuietScope::~QuietScope() { quietThread = previous_; }

bool QuietThread() { return quietThread; }

namespace {
// The thread's current account; the raw pointer keeps a line's check cheap.
thread_local std::shared_ptr<LogAccount> currentAccount;
thread_local LogAccount* currentAccountRaw = nullptr;
// A line's prefix (date, time, process, severity, file and line) and its line end, as charged.
constexpr uint64_t kChargedPrefixBytes = 64;
}  // namespace

LogAccount::LogAccount(uint64_t burstBytes, uint64_t bytesPerSecond, const platform::Clock* clock)
    : clock_(clock),
      burstBytes_(static_cast<int64_t>(std::min<uint64_t>(burstBytes, INT64_MAX / 2))),
      bytesPerSecond_(static_cast<int64_t>(std::min<uint64_t>(bytesPerSecond, 1u << 30))),
      left_(burstBytes_) {}

LogAccount::LogAccount(uint64_t burstBytes, uint64_t bytesPerSecond, std::shared_ptr<LogAccount> total,
                       const platform::Clock* clock)
    : LogAccount(burstBytes, bytesPerSecond, clock) {
  // A total of a view, or of an account with a total of its own, is the account underneath it.
  while (total && total->share_) total = total->share_;
  total_ = std::move(total);
}

std::shared_ptr<LogAccount> LogAccount::QuietBelowWarning(std::shared_ptr<LogAccount> share) {
  auto quiet = std::make_shared<LogAccount>(0, 0);
  quiet->quiet_ = true;
  // A view of a view draws on what the view draws on.
  if (share && share->share_) {
    quiet->total_ = share->total_;
    quiet->share_ = share->share_;
  } else {
    quiet->share_ = std::move(share);
  }
  return quiet;
}

std::shared_ptr<LogAccount> LogAccount::PartOf(uint64_t burstBytes, uint64_t bytesPerSecond,
                                               std::shared_ptr<LogAccount> pool) {
  auto part = std::make_shared<LogAccount>(burstBytes, bytesPerSecond);
  part->pool_ = std::move(pool);
  return part;
}

std::shared_ptr<LogAccount> LogAccount::Drawing(std::shared_ptr<LogAccount> share, std::shared_ptr<LogAccount> total) {
  auto view = std::make_shared<LogAccount>(0, 0);
  view->share_ = share && share->share_ ? share->share_ : std::move(share);
  while (total && total->share_) total = total->share_;
  view->total_ = std::move(total);
  return view;
}

void LogAccount::earn() {
  const std::chrono::nanoseconds now = (clock_ ? *clock_ : platform::clock()).monotonic();
  if (earnedAt_ == std::chrono::nanoseconds::min()) earnedAt_ = now;
  if (bytesPerSecond_ <= 0 || left_ >= burstBytes_) {
    earnedAt_ = now;
    return;
  }
  // Whole bytes earned since the last time; the rest of a byte's time carries over.
  const std::chrono::nanoseconds perByte = std::chrono::nanoseconds(std::chrono::seconds(1)) / bytesPerSecond_;
  const int64_t earned = perByte.count() > 0 ? (now - earnedAt_) / perByte : 0;
  if (earned <= 0) return;
  left_ = std::min(burstBytes_, left_ + earned);
  earnedAt_ = left_ == burstBytes_ ? now : earnedAt_ + earned * perByte;
}

bool LogAccount::spent() {
  if (share_) return share_->spent() || (total_ && total_->spent());
  earn();
  if (pool_) return left_ <= 0 && pool_->spent();
  return left_ <= 0 || (total_ && total_->spent());
}

bool LogAccount::full() {
  if (share_) return share_->full();
  earn();
  return left_ >= burstBytes_;
}

void LogAccount::countLeftOut(int severity) {
  ++leftOut_.lines;
  if (severity >= LOG_WARNING) ++leftOut_.warnings;
}

bool LogAccount::leaveOut(int severity) {
  if (share_) {
    // The lines below WARNING of a request not logged in full are the requests' own count's business.
    if (quiet_ && severity < LOG_WARNING) return true;
    if (total_ && total_->spent()) {
      share_->countLeftOut(severity);
      return true;
    }
    return share_->leaveOut(severity);
  }
  if (!spent()) return false;
  countLeftOut(severity);
  return true;
}

void LogAccount::charge(uint64_t bytes) {
  if (share_) {
    share_->charge(bytes);
    if (total_) total_->charge(bytes);
    return;
  }
  earn();
  // A part pays from its own bytes while it has any (a line may take it past its end, owed and earned
  // back), and from the pool after that.
  if (pool_ && left_ <= 0) return pool_->charge(bytes);
  left_ -= static_cast<int64_t>(std::min<uint64_t>(bytes, 1u << 30));
  if (total_) total_->charge(bytes);
}

bool LogAccount::admits(int severity) {
  if (share_) {
    if (quiet_ && severity < LOG_WARNING) return false;
    if (total_ && total_->spent()) return false;
    return share_->admits(severity);
  }
  return !spent();
}

LogAccount::LeftOut LogAccount::takeLeftOut() {
  if (share_) return share_->takeLeftOut();
  return std::exchange(leftOut_, LeftOut{});
}

ChargeScope::ChargeScope(std::shared_ptr<LogAccount> account) {
  if (!account) return;
  set_ = true;
  previous_ = std::move(currentAccount);
  currentAccount = std::move(account);
  currentAccountRaw = currentAccount.get();
}

ChargeScope::~ChargeScope() {
  if (!set_) return;
  currentAccount = std::move(previous_);
  currentAccountRaw = currentAccount.get();
}

std::shared_ptr<LogAccount> CurrentLogAccount() { return currentAccount; }

KeptRecordScope::KeptRecordScope(std::shared_ptr<LogAccount> records, int severity) {
  if (!records) return;
  const bool partyAdmits =
      !(quietThread && severity < LOG_WARNING) && (!currentAccountRaw || currentAccountRaw->admits(severity));
  if (!partyAdmits) {
    // The record goes on the records' share: the party's own stays as it is, charged nothing.
    switched_ = true;
    account_ = std::move(currentAccount);
    quiet_ = quietThread;
    currentAccount = records;
    currentAccountRaw = currentAccount.get();
    quietThread = false;
  }
  // Records left out earlier are said once the records' share has room again, against that share.
  if (records->spent()) return;
  const LogAccount::LeftOut left = records->takeLeftOut();
  if (left.lines == 0) return;
  const ChargeScope charge(records);
  KIT_LOG(left.warnings > 0 ? LOG_WARNING : LOG_INFO)
      << left.lines << " records not logged: their own share of the log was spent";
}

KeptRecordScope::~KeptRecordScope() {
  if (!switched_) return;
  currentAccount = std::move(account_);
  currentAccountRaw = currentAccount.get();
  quietThread = quiet_;
}

bool LeaveOutLine(int severity) {
  return (quietThread && severity < LOG_WARNING) || (currentAccountRaw && currentAccountRaw->leaveOut(severity));
}

namespace {

// A call left on the main queue while an account is the thread's current one runs charged to it: the
// lines of a delayed refresh or a posted answer are the request's as much as its own. An account is not
// locked: it is charged on one thread (the main queue's, or a server's own that posts nothing under it),
// and the work posted under it runs on the main queue's thread.
std::function<void()> carryAccount(std::function<void()>&& work) {
  if (!currentAccountRaw) return std::move(work);
  return [account = currentAccount, work = std::move(work)] {
    const ChargeScope charge(account);
    work();
  };
}

[[maybe_unused]] const bool kAccountsCarried = [] {
  platform::setWorkContextHook(&carryAccount);
  return true;
}();

}  // namespace

LogMessage::LogMessage(const char* file, int line, int severity)
    : file_(file), line_(line), severity_(severity), stream_(borrowStream(threadLines)) {}

LogMessage::~LogMessage() {
  ThreadLines& thread = threadLines;
  std::string escaped;
  const std::string_view text = SafeLineText(stream_->text(), escaped);
  auto& s = state();
  {
    std::lock_guard lock(s.mutex);
    const bool toFile = s.fd.load(std::memory_order_relaxed) >= 0 || s.foreground.load(std::memory_order_relaxed);
    // The file's names are only worked out for a line that goes somewhere.
    const FileNames* names = toFile || !s.sinks.empty() ? &fileNames(thread, file_) : nullptr;
    if (toFile) {
      const bool wasEmpty = s.used.load(std::memory_order_relaxed) == 0;
      appendLineLocked(s, severity_, names->base, line_, text);
      // Outside a turn of the main queue nobody would write the buffer soon: write it now.
      if (severity_ >= LOG_WARNING || !platform::insideQueueTurn() ||
          s.used.load(std::memory_order_relaxed) >= kFlushBytes ||
          (!wasEmpty && lineAgeNowLocked(s) - s.oldestLine >= kFlushAge)) {
        flushLocked(s);
      }
    }
    if (!s.sinks.empty()) {
      const LogRecord record{severity_, std::string(names->project), line_, std::string(text)};
      for (LogSink* sink : s.sinks) sink->write(record);
    }
  }
  if (currentAccountRaw) currentAccountRaw->charge(text.size() + kChargedPrefixBytes);
  giveBack(thread, stream_);
}

namespace {

void writeSystemLogLine(const char* file, int line, const std::string& text) {
  if (GetMinLogLevel() > LOG_INFO || LeaveOutLine(LOG_INFO)) return;
  LogMessage(file, line, LOG_INFO).stream() << text;
}

// The process-activity lines (the system log of the platform below) join the process log as soon
// as this library is loaded.
[[maybe_unused]] const bool kSystemLogJoined = [] {
  platform::ProcessActivity::setLineWriter(&writeSystemLogLine);
  return true;
}();

}  // namespace

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

std::string_view SafeLineText(std::string_view text, std::string& scratch) {
  // Nearly every line is printable ASCII within the limit: one scan and no copy.
  bool plain = text.size() <= kMaxLineTextBytes;
  for (size_t i = 0; plain && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    plain = c >= 0x20 && c < 0x7F;
  }
  if (plain) return text;

  scratch.clear();
  scratch.reserve(std::min(text.size(), kMaxLineTextBytes) + 32);
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Longest a piece can be: "\u2028" or a four-byte character, six bytes.
    if (scratch.size() + 6 > kMaxLineTextBytes) break;
    uint32_t cp = 0;
    if (c >= 0x20 && c < 0x7F) {
      scratch += static_cast<char>(c);
      ++i;
    } else if (c == '\n' || c == '\r' || c == '\t') {
      scratch += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
      ++i;
    } else if (c < 0x80) {  // the other C0 controls and DEL
      scratch += "\\x";
      scratch += kHexDigits[c >> 4];
      scratch += kHexDigits[c & 0x0F];
      ++i;
    } else if (const size_t length = platform::utf8CharacterAt(text, i, &cp); length == 0) {
      scratch += "\\x";
      scratch += kHexDigits[c >> 4];
      scratch += kHexDigits[c & 0x0F];
      ++i;
    } else if (cp <= 0x9F || cp == 0x2028 || cp == 0x2029) {  // C1 controls, line and paragraph separators
      scratch += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) scratch += kHexDigits[(cp >> shift) & 0x0F];
      i += length;
    } else {
      scratch.append(text.substr(i, length));
      i += length;
    }
  }
  if (i < text.size()) {
    scratch += "... (";
    scratch += std::to_string(text.size() - i);
    scratch += " more bytes)";
  }
  return scratch;
}

std::string MaskToken(std::string_view secret) { return std::string(secret.substr(0, secret.size() / 5)) + "..."; }

}  // namespace logging
