#include "platform/commonkit/logging.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "platform/commonkit/debug_logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/problem_report.h"
#include "platform/foundation/process_activity.h"

namespace logging {

namespace {

// The buffer is written once it holds this much, so one turn's lines leave in a few large writes.
constexpr size_t kFlushBytes = 64 * 1024;
// Room for what a turn may add past kFlushBytes before the next flush; a longer line is written on
// its own.
constexpr size_t kBufferCapacity = 256 * 1024;
// A buffered line waits at most this long, even while one turn runs long.
constexpr platform::Duration kFlushAge = std::chrono::milliseconds(100);

// The signals that end the process at once; the handler writes the buffer, then lets the signal do
// what it did before.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// A buffer's index and the bytes it holds, in one word so that the fatal-signal handler reads both
// at once: the top bit is the index of one of the two buffers, the rest the size.
constexpr uint64_t kIndexBit = uint64_t{1} << 63;
constexpr uint64_t pack(int index, size_t size) { return (index ? kIndexBit : 0) | size; }
constexpr int indexOf(uint64_t packed) { return (packed & kIndexBit) ? 1 : 0; }
constexpr size_t sizeOf(uint64_t packed) { return static_cast<size_t>(packed & ~kIndexBit); }

struct LogState {
  std::mutex mutex;  // lines may come from helper threads (HID writers, IPC channels)
  std::atomic<int> minLevel{LOG_INFO};
  std::vector<LogSink*> sinks;
  // Read without the lock by the fatal-signal handler.
  std::atomic<int> fd{-1};
  std::atomic<bool> foreground{false};
  // Two buffers: lines are appended to the filling one while the writer thread writes the other.
  // `filling` is the buffer lines go to and its size; `writing` the one the writer has taken (size 0
  // when it has none) and `written` how much of it has reached the file.
  std::atomic<uint64_t> filling{pack(0, 0)};
  std::atomic<uint64_t> writing{pack(1, 0)};
  std::atomic<size_t> written{0};
  char buffers[2][kBufferCapacity];

  // The writer thread, started by the first hand-over in this process. Pointers, because a child
  // made by fork() has no such thread and must not touch its parent's (it makes new ones).
  std::thread* writer = nullptr;
  std::condition_variable* wake = new std::condition_variable();  // the writer has work
  std::condition_variable* idle = new std::condition_variable();  // the writer's buffer is written
  bool handOver = false;      // a hand-over is asked of the writer
  bool writerStopped = false;  // stopped at exit: later lines are written by their own thread

  std::string filePath;
  LogRotation rotation;
  int64_t fileSize = 0;
  platform::Duration oldestLine{};  // monotonic time of the oldest buffered line
  char pidText[16] = "";
  std::time_t stampSecond = -1;
  char stamp[24] = "";
  bool hooksInstalled = false;
  struct sigaction previous[NSIG] = {};
};

LogState* stateInstance = nullptr;

LogState& state() {
  static LogState* s = [] {
    // Outlives every static destructor that may still log.
    auto* created = new LogState();
    std::snprintf(created->pidText, sizeof created->pidText, "%d", static_cast<int>(::getpid()));
    // A developer tracing a program asks for its debug lines with ROOM_LOG_LEVEL=debug.
    if (const char* level = std::getenv("ROOM_LOG_LEVEL"); level && std::strcmp(level, "debug") == 0) {
      created->minLevel.store(kDebugSeverity, std::memory_order_relaxed);
    }
    stateInstance = created;
    return created;
  }();
  return *s;
}

// What the foundation handles by itself but must tell (a damaged settings file moved aside) reaches
// the log of every program that loads this library.
[[maybe_unused]] const bool kFoundationProblemsLogged = [] {
  platform::setProblemReporter([](const std::string& text) { LOG_WARNING_LINE << text; });
  return true;
}();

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

// Source paths are logged relative to the project, never as build-machine paths.
std::string_view shortFileOf(std::string_view f) {
  for (const char* root : {"/platform/", "/room/", "/engine/", "/host/", "/daemon/", "/assistant/", "/signage/",
                           "/logassistant/", "/guard/", "/updater/", "/tests/"}) {
    auto pos = f.rfind(root);
    if (pos != std::string_view::npos) return f.substr(pos + 1);
  }
  auto slash = f.rfind('/');
  return slash == std::string_view::npos ? f : f.substr(slash + 1);
}

// A file's lines usually come in runs: the last answer is kept (file names are literals, so the
// pointer names the file).
std::string_view shortFile(const char* file) {
  thread_local const char* lastFile = nullptr;
  thread_local std::string_view lastShort;
  if (file != lastFile) {
    lastShort = shortFileOf(file ? file : "");
    lastFile = file;
  }
  return lastShort;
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

void writeOut(LogState& s, const char* data, size_t size) {
  const int fd = s.fd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    writeAll(fd, data, size);
    s.fileSize += static_cast<int64_t>(size);
  }
  if (s.foreground.load(std::memory_order_relaxed)) writeAll(STDERR_FILENO, data, size);
}

size_t fillingSize(const LogState& s) { return sizeOf(s.filling.load(std::memory_order_relaxed)); }

void rotateLocked(LogState& s, std::unique_lock<std::mutex>& lock);

// Writes the filling buffer on the calling thread, after what the writer thread has taken, so the
// lines keep their order. Used where a line must be on disk before the call returns (WARNING and
// worse, lines outside a turn, FlushProcessLog, exit) and when the filling buffer is full.
void flushLocked(LogState& s, std::unique_lock<std::mutex>& lock) {
  s.idle->wait(lock, [&] { return sizeOf(s.writing.load(std::memory_order_relaxed)) == 0; });
  const uint64_t filling = s.filling.load(std::memory_order_relaxed);
  if (sizeOf(filling) == 0) return;
  writeOut(s, s.buffers[indexOf(filling)], sizeOf(filling));
  s.filling.store(pack(indexOf(filling), 0), std::memory_order_relaxed);
  if (s.rotation.limit > 0 && s.fileSize >= s.rotation.limit) rotateLocked(s, lock);
}

void writerLoop(LogState* s);

// Asks the writer thread to take the filling buffer and write it; the caller goes on at once. The
// thread is started by the first hand-over of the process.
void handOverLocked(LogState& s, std::unique_lock<std::mutex>& lock) {
  if (fillingSize(s) == 0) return;
  if (s.writerStopped) {
    flushLocked(s, lock);
    return;
  }
  if (!s.writer) {
    // The writer takes no signal meant for the process (a stop request, a child's end): those stay
    // with the threads that wait for them.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    s.writer = new std::thread(&writerLoop, &s);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  s.handOver = true;
  s.wake->notify_one();
}

// The writer thread: takes the filling buffer in exchange for the empty one, writes it in one call
// without the lock, and rotates the file when it has grown past its limit.
void writerLoop(LogState* state) {
  LogState& s = *state;
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.wake->wait(lock, [&] { return s.handOver || s.writerStopped; });
    if (!s.handOver) {
      s.idle->notify_all();
      return;
    }
    s.handOver = false;
    const uint64_t filling = s.filling.load(std::memory_order_relaxed);
    const size_t size = sizeOf(filling);
    if (size == 0) {  // written meanwhile by a thread that could not wait
      s.idle->notify_all();
      continue;
    }
    const int index = indexOf(filling);
    s.written.store(0, std::memory_order_relaxed);
    // The taken buffer is published before the filling one is emptied: a fatal signal in between
    // sees the same buffer twice and writes it once.
    s.writing.store(pack(index, size), std::memory_order_release);
    s.filling.store(pack(1 - index, 0), std::memory_order_release);
    const int fd = s.fd.load(std::memory_order_relaxed);
    const bool foreground = s.foreground.load(std::memory_order_relaxed);
    lock.unlock();
    const char* data = s.buffers[index];
    for (size_t done = 0; fd >= 0 && done < size;) {
      const ssize_t n = ::write(fd, data + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
      s.written.store(done, std::memory_order_release);
    }
    if (foreground) writeAll(STDERR_FILENO, data, size);
    lock.lock();
    if (fd >= 0) s.fileSize += static_cast<int64_t>(size);
    s.writing.store(pack(index, 0), std::memory_order_release);
    s.idle->notify_all();
    if (s.rotation.limit > 0 && s.fileSize >= s.rotation.limit) {
      flushLocked(s, lock);  // the lines logged meanwhile still belong to this file
      if (s.fileSize >= s.rotation.limit) rotateLocked(s, lock);
    }
  }
}

void appendLocked(LogState& s, std::unique_lock<std::mutex>& lock, std::string_view bytes) {
  if (fillingSize(s) + bytes.size() > kBufferCapacity) flushLocked(s, lock);
  if (bytes.size() > kBufferCapacity) {
    writeOut(s, bytes.data(), bytes.size());
    return;
  }
  const uint64_t filling = s.filling.load(std::memory_order_relaxed);
  const size_t used = sizeOf(filling);
  if (used == 0) s.oldestLine = platform::clock().monotonic();
  std::memcpy(s.buffers[indexOf(filling)] + used, bytes.data(), bytes.size());
  // Published after the bytes, so the signal handler never writes bytes not yet copied.
  s.filling.store(pack(indexOf(filling), used + bytes.size()), std::memory_order_release);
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
void appendLineLocked(LogState& s, std::unique_lock<std::mutex>& lock, int severity, std::string_view file, int line, std::string_view text) {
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
  if (const auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  file = file.substr(0, 64);
  char number[16];
  const auto lineEnd = std::to_chars(number, number + sizeof number, line).ptr;
  const std::string_view stamp(s.stamp), pid(s.pidText);
  const std::string_view lineNumber(number, static_cast<size_t>(lineEnd - number));
  // stamp ".mmm " pid " " letter " " file ":" line " " text "\n"
  const size_t size =
      stamp.size() + 5 + pid.size() + 3 + file.size() + 1 + lineNumber.size() + 1 + text.size() + 1;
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
    appendLocked(s, lock, whole);
    return;
  }
  if (fillingSize(s) + size > kBufferCapacity) flushLocked(s, lock);
  const uint64_t filling = s.filling.load(std::memory_order_relaxed);
  const size_t used = sizeOf(filling);
  if (used == 0) s.oldestLine = platform::clock().monotonic();
  format(s.buffers[indexOf(filling)] + used);
  // Published after the bytes, so the signal handler never writes bytes not yet formatted.
  s.filling.store(pack(indexOf(filling), used + size), std::memory_order_release);
}

bool openFileLocked(LogState& s) {
  int fd = ::open(s.filePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st {};
  s.fileSize = ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
  s.fd.store(fd, std::memory_order_relaxed);
  return true;
}

void closeFileLocked(LogState& s) {
  const int fd = s.fd.exchange(-1);
  if (fd >= 0) ::close(fd);
}

void rotateLocked(LogState& s, std::unique_lock<std::mutex>& lock) {
  std::vector<std::string> lines;
  if (!RotateLogFile(s.filePath, s.rotation.limit, s.rotation.oldPaths, &lines)) {
    // The file on disk is not what was counted (replaced or cut by someone else): count it again.
    struct stat st {};
    const int fd = s.fd.load(std::memory_order_relaxed);
    if (fd >= 0 && ::fstat(fd, &st) == 0) s.fileSize = static_cast<int64_t>(st.st_size);
    if (s.fileSize >= s.rotation.limit) s.fileSize = 0;  // cannot be moved; try again after another limit
    return;
  }
  closeFileLocked(s);
  if (!openFileLocked(s)) return;
  for (const auto& text : lines) appendLineLocked(s, lock, LOG_INFO, "platform/commonkit/logging.cpp", __LINE__, text);
  flushLocked(s, lock);
}

// At the end of a turn of the main queue: the turn's lines go to the writer thread.
void flushPending() {
  LogState* s = stateInstance;
  if (!s || sizeOf(s->filling.load(std::memory_order_relaxed)) == 0) return;
  std::unique_lock lock(s->mutex);
  handOverLocked(*s, lock);
}

// On a normal exit the writer thread writes what it has and stops; the rest is written here.
void flushAtExit() {
  LogState* s = stateInstance;
  if (!s) return;
  std::unique_lock lock(s->mutex);
  s->writerStopped = true;
  s->wake->notify_one();
  std::thread* writer = std::exchange(s->writer, nullptr);
  if (writer) {
    lock.unlock();
    writer->join();
    delete writer;
    lock.lock();
  }
  flushLocked(*s, lock);
}

// Writes `size` bytes of buffer `index` to the log (and standard error); only write() and atomics,
// so it is safe in a signal handler.
void writeFromSignal(LogState& s, int index, size_t from, size_t size) {
  if (from >= size || size > kBufferCapacity) return;
  const int fd = s.fd.load(std::memory_order_relaxed);
  if (fd >= 0) writeAll(fd, s.buffers[index] + from, size - from);
  if (s.foreground.load(std::memory_order_relaxed)) writeAll(STDERR_FILENO, s.buffers[index] + from, size - from);
}

void onFatalSignal(int signal, siginfo_t*, void*) {
  LogState* s = stateInstance;
  if (s) {
    // First what the writer thread has taken and not yet written, then the lines after it.
    const uint64_t writing = s->writing.exchange(pack(0, 0), std::memory_order_acquire);
    if (sizeOf(writing) > 0) {
      writeFromSignal(*s, indexOf(writing), s->written.load(std::memory_order_acquire), sizeOf(writing));
    }
    const uint64_t filling = s->filling.exchange(pack(indexOf(s->filling.load()), 0), std::memory_order_acquire);
    if (sizeOf(filling) > 0 && !(sizeOf(writing) > 0 && indexOf(writing) == indexOf(filling))) {
      writeFromSignal(*s, indexOf(filling), 0, sizeOf(filling));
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
  s.filling.store(pack(0, 0), std::memory_order_relaxed);
  s.writing.store(pack(1, 0), std::memory_order_relaxed);
  // Only the thread that called fork() lives on in the child: the parent's writer thread and the
  // waits on it are not the child's (left as they are, never used again).
  s.writer = nullptr;
  s.wake = new std::condition_variable();
  s.idle = new std::condition_variable();
  s.handOver = false;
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

bool InitProcessLog(const std::string& folder, const std::string& name, bool foreground, LogRotation rotation) {
  auto& s = state();
  std::unique_lock lock(s.mutex);
  flushLocked(s, lock);
  s.foreground.store(foreground);
  closeFileLocked(s);
  installHooksLocked(s);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  ::chmod(folder.c_str(), 0700);
  s.filePath = folder + "/" + name + ".log";
  s.rotation = std::move(rotation);
  if (!openFileLocked(s)) {
    s.filePath.clear();
    return false;
  }
  return true;
}

std::string ProcessLogPath() {
  std::lock_guard lock(state().mutex);
  return state().filePath;
}

void FlushProcessLog() {
  auto& s = state();
  std::unique_lock lock(s.mutex);
  flushLocked(s, lock);
}

void WaitForLogWriter() {
  auto& s = state();
  std::unique_lock lock(s.mutex);
  // A hand-over asked and not yet taken counts as work still to do.
  s.idle->wait(lock, [&] { return !s.handOver && sizeOf(s.writing.load(std::memory_order_relaxed)) == 0; });
}

void CloseProcessLog() {
  auto& s = state();
  std::unique_lock lock(s.mutex);
  flushLocked(s, lock);
  closeFileLocked(s);
  s.filePath.clear();
  s.rotation = {};
}

bool RotateLogFile(const std::string& path, int64_t limit, const std::vector<std::string>& oldPaths,
                   std::vector<std::string>* lines) {
  struct stat st {};
  if (oldPaths.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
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

// The streams a thread's lines are written into, kept between lines. A line written while another
// is being formed (a value whose << logs) takes a second one.
struct StreamPool {
  std::vector<LogStream*> free;
  ~StreamPool();
};

// Set once the thread's pool is gone: lines written later on the thread (from static destructors)
// make a stream of their own.
thread_local bool poolGone = false;
thread_local StreamPool pool;
// Whether the thread is inside a quiet QuietScope.
thread_local bool quietThread = false;

StreamPool::~StreamPool() {
  for (auto* stream : free) delete stream;
  free.clear();
  poolGone = true;
}

LogStream* borrowStream() {
  if (poolGone || pool.free.empty()) return new LogStream();
  LogStream* stream = pool.free.back();
  pool.free.pop_back();
  return stream;
}

void giveBack(LogStream* stream) {
  if (poolGone || pool.free.size() >= 4) {
    delete stream;
    return;
  }
  stream->reset();
  pool.free.push_back(stream);
}

}  // namespace

QuietScope::QuietScope(bool quiet) : previous_(quietThread) { quietThread = previous_ || quiet; }

QuietScope::~QuietScope() { quietThread = previous_; }

bool QuietThread() { return quietThread; }

LogMessage::LogMessage(const char* file, int line, int severity)
    : file_(file), line_(line), severity_(severity), stream_(borrowStream()) {}

LogMessage::~LogMessage() {
  const std::string_view text = stream_->text();
  const std::string_view file = shortFile(file_);
  auto& s = state();
  {
    std::unique_lock lock(s.mutex);
    if (s.fd.load(std::memory_order_relaxed) >= 0 || s.foreground.load(std::memory_order_relaxed)) {
      const bool wasEmpty = fillingSize(s) == 0;
      appendLineLocked(s, lock, severity_, file, line_, text);
      // A warning is on disk before the call returns, as is a line outside a turn of the main queue
      // (nobody would write the buffer soon). Inside a turn, a full or old buffer goes to the writer.
      if (severity_ >= LOG_WARNING || !platform::insideQueueTurn()) {
        flushLocked(s, lock);
      } else if (fillingSize(s) >= kFlushBytes ||
                 (!wasEmpty && platform::clock().monotonic() - s.oldestLine >= kFlushAge)) {
        handOverLocked(s, lock);
      }
    }
    if (!s.sinks.empty()) {
      const LogRecord record{severity_, std::string(file), line_, std::string(text)};
      for (LogSink* sink : s.sinks) sink->write(record);
    }
  }
  giveBack(stream_);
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
