#include "platform/commonkit/troubleshoot_log.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"

namespace jtroubleshoot {

namespace {

struct State {
  std::mutex mutex;
  int fd = -1;
  std::string folder;
  std::string path;
  int64_t size = 0;
  int minRank = 2;  // W
  // What the last open found in the file's place instead of the file, for a warning once the lock is
  // let go (a line of the process log may come back here through the log service).
  std::string replaced;
};

State& state() {
  static auto* s = new State();
  return *s;
}

// The severity rank of a letter in a line's prefix; 0 for none known.
int rankOf(char letter) {
  switch (letter) {
    case 'D':
      return 0;
    case 'I':
      return 1;
    case 'W':
      return 2;
    case 'E':
      return 3;
    case 'A':
      return 4;
    default:
      return -1;
  }
}

// The severity letter of a process-log line: "YYYY-MM-DD HH:MM:SS.mmm <pid> <letter> ...".
char severityOf(std::string_view line) {
  constexpr size_t kStamp = 24;  // date, time, milliseconds and a space
  if (line.size() < kStamp + 3) return 0;
  size_t at = kStamp;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  if (at == kStamp || at + 2 >= line.size() || line[at] != ' ' || line[at + 2] != ' ') return 0;
  return line[at + 1];
}

std::string baseName(const char* file) {
  std::string_view name = file ? file : "";
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return std::string(name.substr(0, 128));
}

void readSettings(State& s, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  char buffer[4096];
  ssize_t n = 0;
  std::string text;
  while (text.size() < sizeof buffer && (n = ::read(fd, buffer, sizeof buffer - text.size())) > 0) {
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.starts_with("level=") && line.size() >= 7) {
      const int rank = rankOf(line[6]);
      if (rank >= 0) s.minRank = rank;
    }
  }
}

// Opened as every log is (logging::OpenLogFile): whatever else stands in its place is replaced, and
// said.
bool openLocked(State& s) {
  logging::OpenedLogFile opened = logging::OpenLogFile(s.path, 0600);
  s.fd = opened.fd;
  s.size = opened.size;
  if (!opened.replaced.empty()) s.replaced = std::move(opened.replaced);
  return s.fd >= 0;
}

// Says what the last open replaced, outside the lock.
void warnReplaced(State& s, std::unique_lock<std::mutex>& lock) {
  if (s.replaced.empty()) return;
  const std::string replaced = std::exchange(s.replaced, std::string());
  lock.unlock();
  LOG_WARNING_LINE << "[troubleshoot] " << replaced;
}

void writeLocked(State& s, const std::string& text) {
  if (s.fd < 0 || text.empty()) return;
  if (s.size > 0 && s.size + static_cast<int64_t>(text.size()) > kFileLimit) {
    ::close(s.fd);
    s.fd = -1;
    std::vector<std::string> notes;
    logging::RotateLogFile(s.path, 0, {s.folder + "/" + kFilePrefix + ".1.log"}, &notes);
    if (!openLocked(s)) return;
  }
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(s.fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    left -= static_cast<size_t>(n);
    s.size += n;
  }
}

}  // namespace

bool InitWithConfig(const std::string& configName, const std::string& folder) {
  State& s = state();
  std::unique_lock lock(s.mutex);
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  s.minRank = 2;
  s.folder = folder.empty() ? Kit::CFileName::GetLogParentPath() : folder;
  if (!configName.empty() && configName.find('/') == std::string::npos) readSettings(s, s.folder + "/" + configName);
  s.path = s.folder + "/" + kFilePrefix + ".log";
  const bool opened = openLocked(s);
  warnReplaced(s, lock);
  return opened;
}

int FeedLogLine(const char* file, const char* data, size_t length) {
  if (!data || length == 0) return 0;
  State& s = state();
  std::unique_lock lock(s.mutex);
  if (s.fd < 0) return 0;
  const std::string name = baseName(file);
  std::string kept;
  int lines = 0;
  std::string_view rest(data, length);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (rankOf(severityOf(line)) < s.minRank) continue;
    // The service wrote the line escaped already; it is kept as written.
    kept += name;
    kept += ": ";
    kept += line;
    kept += '\n';
    ++lines;
  }
  writeLocked(s, kept);
  warnReplaced(s, lock);
  return lines;
}

int EndToDumpLog(const char*) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.fd >= 0) ::fdatasync(s.fd);
  return 0;
}

void UninitAll() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  s.path.clear();
}

std::string CurrentPath() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.fd >= 0 ? s.path : std::string();
}

}  // namespace jtroubleshoot
