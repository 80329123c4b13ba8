#pragma once

#include <charconv>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Kit {
struct LogFileSet;
}
namespace platform {
class Clock;
}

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

// How the process log is kept within its size while the process runs: before a write that would take
// the file past `limit` bytes (and once it has reached them) it becomes oldPaths[0], the older copies
// move one place down the list (the last one is dropped), and a new file is opened, so a file passes
// its limit only by a single write larger than the limit. A limit of 0 keeps the file growing.
struct LogRotation {
  int64_t limit = 0;
  std::vector<std::string> oldPaths;  // newest first
};

// Who may read the process log besides its writer: by default only the writer (folder 0700, files
// 0600). A folder mode with the set-group-id bit makes every file made there later, rotated copies
// too, take the folder's group.
struct LogAccess {
  unsigned folderMode = 0700;
  unsigned fileMode = 0600;
};

// Sends every line to <folder>/<name>.log (created with `access`'s modes), and to standard error as
// well when foreground is true. Returns false when the file cannot be opened (standard error still works).
// The folder and the file are reached as OpenLogFile reaches them: a log folder that is a link, or a
// link on its way that another account could have put there, takes no file and no mode; the folder's
// mode is set only when it is the process's own; and whatever else stands in the log's place (a link,
// a hard link, a FIFO, another account's file) is removed and the log made anew (said, with what was
// found, in its first lines), never appended to.
//
// Lines are cheap: each is formatted with the process id read once and a date and time prefix
// remade once a second, and appended to a buffer in memory. The buffer is written in one call at
// the end of the main queue's turn, once it passes 64 KiB, when its oldest line is 100 ms old, and at
// once for a WARNING or worse. A line written outside a turn of the main queue (start-up, helper
// threads, tests) is written at once. The buffer is written on a normal exit and, as far as is
// async-signal-safe, when the process dies of a fatal signal.
bool InitProcessLog(const std::string& folder, const std::string& name, bool foreground, LogRotation rotation = {},
                    LogAccess access = {});
// A program's log as its set names it (Kit::CFileName): <folder>/<prefix>.log, rotated over the
// set's old copies before it would pass the set's file limit.
bool InitProcessLog(const std::string& folder, const Kit::LogFileSet& set, bool foreground);
// The file the process logs to ("" when none).
std::string ProcessLogPath();
// Writes what the buffer holds now.
void FlushProcessLog();
// Writes what the buffer holds and closes the process log.
void CloseProcessLog();

// Where the process log's lines may go instead of its file: a log service of another process that
// writes them (see platform/commonkit/log_ipc.h). Blocks of whole lines, as they would be written to
// the file, are offered to it; what it does not take is written to the file as before. Lines it took
// but could not deliver (its peer went away) it hands back, and they are written to the file before
// anything newer, so no line is lost and the file keeps their order.
class LogOutputDiverter {
 public:
  virtual ~LogOutputDiverter() = default;
  // One block about to be written; true when the diverter takes it. Lines handed back go to
  // *earlier and are written first, whatever the answer. Called with the log's lock held: it must
  // neither log nor block.
  virtual bool take(std::string_view block, std::string* earlier) = 0;
  // Lines handed back now (with the log's lock held, as above).
  virtual void reclaim(std::string* earlier) = 0;
};
// Installs the diverter (null: none). It must outlive the process log or be removed first.
void SetLogOutputDiverter(LogOutputDiverter* diverter);
// Writes to the file whatever the diverter hands back now; CloseProcessLog does it too.
void WriteReclaimedLines();

// A log file opened for appending (OpenLogFile).
struct OpenedLogFile {
  int fd = -1;       // -1 when no file could be opened
  int64_t size = 0;  // the file's size as opened
  // What stood in the file's place and was replaced, for a warning in the log ("the log file P was not
  // this program's own (a FIFO): it was removed and made anew"); "" when the place held this program's
  // own file or nothing.
  std::string replaced;
  // Why no file was opened, when fd is -1.
  std::string refused;
};
// The one way every log file of the system is opened (the process log, the files the log service writes
// for other programs, the troubleshooting log), so that whoever else may write in the folders on its way
// cannot have this process append to what they chose:
// - the folder is reached one folder at a time from the root (or from the working folder, for a
//   relative path), following no link that anyone but this account or root could have put there: a link
//   above the log folder is followed only when it and the folder holding it belong to this account or
//   root and no one else may write that folder (a folder that only a sticky bit guards, such as /tmp, is
//   fine for a link of this account's or root's own); the log folder itself is never a link. Folders
//   that are missing are made when `makeFolders` is set;
// - in the folder, the file must be a regular file of this account with no other name. Anything else
//   in its place (a link, a second name of some other file, a FIFO, a socket or device, another
//   account's file) is removed, never opened for writing, and the file made anew; `replaced` says what
//   was found. A folder in its place is left alone and no file is opened.
// `mode` is the new file's mode.
OpenedLogFile OpenLogFile(const std::string& path, unsigned mode, bool makeFolders = false);
// Opens `folder` for reading as OpenLogFile reaches it (no untrusted link on its way); -1, with *why
// set, when it cannot. Folders that are missing are made (with mode 0777 less the umask) when
// `makeFolders` is set.
int OpenLogFolder(const std::string& folder, bool makeFolders, std::string* why);

// Keeps one or more old copies of a log file: when `path` has reached `limit` bytes it becomes
// oldPaths[0] and each older copy moves one place down (the last one is dropped). Lines for the log
// ("log file size is N", "backup log file") are appended to *lines, to be written once the log is
// open. Answers whether the file was moved.
bool RotateLogFile(const std::string& path, int64_t limit, const std::vector<std::string>& oldPaths,
                   std::vector<std::string>* lines);


// The text of one line while it is being formed. It is a std::ostream, so anything that can be
// streamed can be logged (manipulators and a type's own operator<< take the ostream path), but the
// pieces that make up nearly every line (literals, strings, integers, bools, characters) are copied
// straight into the line's buffer without the stream's sentry, locale and facets. The buffer is
// kept from line to line, so a line costs no allocation once the thread has written a long one.
class LogStream : public std::ostream {
 public:
  LogStream();
  LogStream(const LogStream&) = delete;
  LogStream& operator=(const LogStream&) = delete;

  void append(const char* data, size_t size) {
    if (buffer_.room() >= size) {
      buffer_.put(data, size);
    } else {
      buffer_.sputn(data, static_cast<std::streamsize>(size));
    }
  }
  template <std::integral T>
  void appendInteger(T value) {
    // 20 digits and a sign hold any 64-bit value.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    append(digits, static_cast<size_t>(end - digits));
  }
  std::string_view text() const { return buffer_.text(); }
  // Empties the line and puts the stream's state back as made.
  void reset();

 private:
  class Buffer final : public std::streambuf {
   public:
    Buffer();
    size_t room() const { return static_cast<size_t>(epptr() - pptr()); }
    void put(const char* data, size_t size) {
      std::memcpy(pptr(), data, size);
      pbump(static_cast<int>(size));
    }
    std::string_view text() const { return {pbase(), static_cast<size_t>(pptr() - pbase())}; }
    void clearText() { setp(storage_.data(), storage_.data() + storage_.size()); }

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;

   private:
    void grow(size_t needed);
    std::string storage_;
  };
  Buffer buffer_;
};

// The fast pieces. Each is an exact match for a LogStream, so it is preferred to the ostream's own
// overloads; the scalar ones are templates on the exact type so that other arithmetic types (double)
// go on to the ostream without ambiguity.
inline LogStream& operator<<(LogStream& out, const char* text) {
  // An absent text writes nothing (an ostream would drop the rest of the line).
  if (text) out.append(text, std::strlen(text));
  return out;
}
inline LogStream& operator<<(LogStream& out, std::string_view text) {
  out.append(text.data(), text.size());
  return out;
}
inline LogStream& operator<<(LogStream& out, const std::string& text) {
  out.append(text.data(), text.size());
  return out;
}
template <class T>
  requires std::same_as<T, char> || std::same_as<T, signed char> || std::same_as<T, unsigned char>
inline LogStream& operator<<(LogStream& out, T c) {
  const char ch = static_cast<char>(c);
  out.append(&ch, 1);
  return out;
}
template <class T>
  requires std::same_as<T, bool>
inline LogStream& operator<<(LogStream& out, T value) {
  out.append(value ? "1" : "0", 1);
  return out;
}
template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, signed char> &&
           !std::same_as<T, unsigned char> && !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
           !std::same_as<T, char16_t> && !std::same_as<T, char32_t>)
inline LogStream& operator<<(LogStream& out, T value) {
  out.appendInteger(value);
  return out;
}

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
  LogStream& stream() { return *stream_; }

 private:
  const char* file_;
  int line_;
  int severity_;
  LogStream* stream_;
};

// Lines below WARNING that the thread writes while a QuietScope lives on it are left out (not
// formatted, not written): the work a peer causes once it is over its logging budget costs the log
// nothing, while its warnings and errors are still written. Scopes nest.
class QuietScope {
 public:
  explicit QuietScope(bool quiet = true);
  ~QuietScope();
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  bool previous_;
};
// Whether the thread is inside a quiet QuietScope.
bool QuietThread();

// A share of the log that one outside party's work is charged against: every line written while it
// is the thread's account (ChargeScope) costs its bytes, whatever its level. The account holds up to
// `burstBytes` and earns `bytesPerSecond` back; while it is spent, every line charged to it is left out
// (not formatted, not written) and counted, warnings and errors too: a peer that can set off a warning
// at will must not fill the log with it. A peer's request sets off more than its own lines (the
// engine's answer, the views it refreshes, the calls it leaves on the main queue), so whatever carries
// that work on to later takes the account along and charges it there. An account of 0 bytes leaves
// out every line.
//
//   auto account = std::make_shared<logging::LogAccount>(256 * 1024, 1024);
//   { logging::ChargeScope charge(account); handle(request); }   // and what it sets off later
//   if (auto left = account->takeLeftOut(); left.lines) LOG_INFO_LINE << left.lines << " lines not logged";
class LogAccount {
 public:
  // `clock` is what the account earns by (the process clock when null): a thread other than the main
  // one keeps its accounts on a clock of its own, since a test's manual clock is the main thread's.
  LogAccount(uint64_t burstBytes, uint64_t bytesPerSecond, const platform::Clock* clock = nullptr);
  // An account that draws on `total` besides: every byte charged to it is charged to the total too,
  // and while either is spent its lines are left out (counted here). Many parties' accounts drawing on
  // one total keep all of them together within the total, each within its own share still.
  LogAccount(uint64_t burstBytes, uint64_t bytesPerSecond, std::shared_ptr<LogAccount> total,
             const platform::Clock* clock = nullptr);
  LogAccount(const LogAccount&) = delete;
  LogAccount& operator=(const LogAccount&) = delete;

  // An account that draws on `share` (its bytes, its lines left out) and leaves out, besides, every
  // line below WARNING: for the work of a request whose own lines are not logged in full, while its
  // warnings still count against the peer's one share.
  static std::shared_ptr<LogAccount> QuietBelowWarning(std::shared_ptr<LogAccount> share);
  // A part of a total kept for one kind of party: its own bytes first, and once they are spent the
  // bytes of `pool`, which every part shares. Used as the total of the parties of one kind, it keeps
  // them within the part and the pool together, while what the parties of another kind spend of the
  // pool never takes this part: a party of a kind whose part has room writes however much the others
  // wrote. The parts and the pool together are the bound for all of them.
  static std::shared_ptr<LogAccount> PartOf(uint64_t burstBytes, uint64_t bytesPerSecond,
                                            std::shared_ptr<LogAccount> pool);
  // An account that draws on `share` (its bytes, its lines left out) and on `total` besides, chosen
  // per use: one party's share, kept across everything it does, drawing on the total of what it is
  // doing now (its kind's part, PartOf). A quiet view of it (QuietBelowWarning) draws on both as well.
  static std::shared_ptr<LogAccount> Drawing(std::shared_ptr<LogAccount> share, std::shared_ptr<LogAccount> total);

  // Whether a line of `severity` is to be left out now; counts it when it is.
  bool leaveOut(int severity);
  // Whether a line of `severity` would be written now (the same answer as leaveOut's, negated), without
  // counting it.
  bool admits(int severity);
  void charge(uint64_t bytes);
  // Whether the account is spent now (or the total it draws on).
  bool spent();
  // Whether it holds all it can (nothing charged to it in the time it takes to earn its burst back);
  // its own share only, whatever the total holds.
  bool full();
  struct LeftOut {
    uint64_t lines = 0;
    uint64_t warnings = 0;  // of them, at WARNING or above
  };
  // The lines left out since the last call.
  LeftOut takeLeftOut();

 private:
  void earn();

  // Counts a line left out.
  void countLeftOut(int severity);

  // Set on a view (QuietBelowWarning, Drawing): the account it draws on.
  std::shared_ptr<LogAccount> share_;
  // A view that leaves out every line below WARNING.
  bool quiet_ = false;
  // The total that this account's bytes count against as well (see the constructor); on a view, the
  // total it draws on besides its share.
  std::shared_ptr<LogAccount> total_;
  // Set on a part (PartOf): what it draws on once its own bytes are spent.
  std::shared_ptr<LogAccount> pool_;
  const platform::Clock* clock_;
  int64_t burstBytes_;
  int64_t bytesPerSecond_;
  // What is left; a line written past it is owed and paid back from what is earned.
  int64_t left_;
  std::chrono::nanoseconds earnedAt_ = std::chrono::nanoseconds::min();
  LeftOut leftOut_;
};

// Makes the account the thread's current one while the scope lives; a null account leaves the
// current one in place. Scopes nest.
class ChargeScope {
 public:
  explicit ChargeScope(std::shared_ptr<LogAccount> account);
  ~ChargeScope();
  ChargeScope(const ChargeScope&) = delete;
  ChargeScope& operator=(const ChargeScope&) = delete;

 private:
  std::shared_ptr<LogAccount> previous_;
  bool set_ = false;
};
// The thread's current account (null when none), for work that carries it on to later. Calls left on
// the main queue (posted, or delayed once) carry it by themselves.
std::shared_ptr<LogAccount> CurrentLogAccount();

// A record the log must keep however much the party whose work set it off has written (the usage
// record of a meeting a controller joined or lost): while the scope lives, a line of `severity` that the
// thread's budget would leave out (a spent share, a quiet view, a quiet scope) is written against
// `records` instead, a share of the log kept for such records alone, which the party's other lines
// never spend. While the party's share has room the line is charged to it as any other, so a party that
// sets such records off in a loop spends its own share first, and then only what `records` earns. Past
// `records` too the line is left out and counted there; the first record of the scope's kind once it has
// room again says how many were ("N records not logged: their own share of the log was spent"). So
// nothing a party does takes more of the log than its share and the records' bounded share together.
// One line a scope; a null `records` changes nothing.
class KeptRecordScope {
 public:
  explicit KeptRecordScope(std::shared_ptr<LogAccount> records, int severity = LOG_INFO);
  ~KeptRecordScope();
  KeptRecordScope(const KeptRecordScope&) = delete;
  KeptRecordScope& operator=(const KeptRecordScope&) = delete;

 private:
  std::shared_ptr<LogAccount> account_;
  bool quiet_ = false;
  bool switched_ = false;
};
// Whether a line of `severity` is left out now: below WARNING inside a quiet QuietScope, at any level
// past the current account.
bool LeaveOutLine(int severity = LOG_INFO);

// What a line's text becomes in the log, for every line of every site: a peer's text reaches lines
// in many places (a name, an address, a search filter), and a line end, an escape sequence or a
// megabyte in any of them would forge lines, drive the terminal that shows the log or push out its
// history. So the line itself is made safe where it is written, and no site can forget it: every
// control character (bytes below 0x20, DEL, the C1 controls, the Unicode line and paragraph
// separators) becomes a C-style escape ("\n", "\x1b", "\u0085") and every byte that is not part of
// well-formed UTF-8 a "\xNN"; a text longer than kMaxLineTextBytes is cut between characters and
// ends in "... (N more bytes)". A line that needs neither comes back as it was, without a copy;
// otherwise the result is formed in `scratch`.
inline constexpr size_t kMaxLineTextBytes = 4096;
std::string_view SafeLineText(std::string_view text, std::string& scratch);

// A token, key or initialisation vector as it may be logged: its first length/5 characters
// followed by "...".
std::string MaskToken(std::string_view secret);
// A password or passcode as it may be logged.
inline constexpr const char* kMaskedSecret = "******";

}  // namespace logging

// LOG(severity) << ...: writes a line when the minimum level allows it and the line is not left out
// (LeaveOutLine); the arguments are not evaluated otherwise.
#define KIT_LOG(severity)                                                                             \
  if (::logging::GetMinLogLevel() > (severity) || ::logging::LeaveOutLine(severity)) {                \
  } else                                                                                              \
    ::logging::LogMessage(__FILE__, __LINE__, (severity)).stream()

#define LOG_INFO_LINE KIT_LOG(::logging::LOG_INFO)
#define LOG_WARNING_LINE KIT_LOG(::logging::LOG_WARNING)
#define LOG_ERROR_LINE KIT_LOG(::logging::LOG_ERROR)
// Logs "Assert failed: <expression>. " at severity 5 when the expression is false; never stops.
#define KIT_ASSERT(expr) \
  if (expr) {            \
  } else                 \
    KIT_LOG(::logging::LOG_FATAL_ASSERT) << "Assert failed: " #expr ". "
