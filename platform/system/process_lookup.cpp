#include "platform/system/process_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <limits>
#include <cstdlib>
#include <sstream>

namespace platform::sys {

namespace {

// /proc files report a size of 0, so read them with a plain bounded read (no stream: its buffer costs
// a call to ask the file's size at every file). A file the kernel makes whole at the first read (one
// record, as the stat file) is read once; others, as a command line, up to their end.
std::string readProcFile(const std::string& path, size_t max, bool oneRecord = false) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string out(max, '\0');
  size_t n = 0;
  while (n < max) {
    const ssize_t got = ::read(fd, out.data() + n, max - n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    n += static_cast<size_t>(got);
    if (oneRecord) break;
  }
  ::close(fd);
  out.resize(n);
  return out;
}

std::string readLink(const std::string& path) {
  char target[PATH_MAX];
  ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

bool isNumber(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The ids of every process with their folders' inode numbers, lowest first. Only the folder is read:
// no process's files are opened.
std::vector<ListedProcess> listProcesses(const std::string& procRoot) {
  std::vector<ListedProcess> listed;
  DIR* dir = ::opendir(procRoot.c_str());
  if (!dir) return listed;
  while (dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] < '1' || name[0] > '9') continue;
    char* end = nullptr;
    const long pid = std::strtol(name, &end, 10);
    if (*end != '\0' || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) continue;
    listed.push_back({static_cast<pid_t>(pid), static_cast<uint64_t>(entry->d_ino)});
  }
  ::closedir(dir);
  std::sort(listed.begin(), listed.end(), [](const ListedProcess& a, const ListedProcess& b) { return a.pid < b.pid; });
  return listed;
}

// The ids of every process, lowest first.
std::vector<pid_t> allProcesses(const std::string& procRoot) {
  std::vector<pid_t> ids;
  for (const auto& p : listProcesses(procRoot)) ids.push_back(p.pid);
  return ids;
}

bool nameMatches(const std::string& procDir, const std::string& name) {
  std::string cmdline = readProcFile(procDir + "/cmdline", 4096);
  if (!cmdline.empty()) {
    std::string first = cmdline.substr(0, cmdline.find('\0'));
    auto slash = first.rfind('/');
    std::string base = slash == std::string::npos ? first : first.substr(slash + 1);
    if (base == name) return true;
  }
  if (name.size() > 15) return false;
  std::string comm = readProcFile(procDir + "/comm", 64);
  while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\0')) comm.pop_back();
  return cmdline.empty() && comm == name;
}

// The first `count` fields of /proc/PID/stat after the command name (which may hold blanks and
// parentheses, so the fields start after its last ')'): state, parent, process group, session, ...,
// the start time (the 20th).
std::vector<std::string> statFields(pid_t pid, const std::string& procRoot, size_t count) {
  const std::string stat = readProcFile(procRoot + "/" + std::to_string(pid) + "/stat", 4096, true);
  const auto close = stat.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream rest(stat.substr(close + 1));
  for (std::string field; fields.size() < count && rest >> field;) fields.push_back(field);
  return fields;
}

std::optional<pid_t> statField(pid_t pid, size_t index, const std::string& procRoot) {
  const auto fields = statFields(pid, procRoot, index + 1);
  if (fields.size() <= index || !isNumber(fields[index])) return std::nullopt;
  return static_cast<pid_t>(std::stol(fields[index]));
}

constexpr size_t kStartTimeField = 19;

// Watches executable files for opens (every run of a program opens its file), on inotify. It hears a
// read of the file too (inotify tells no run from any other open): the hint of last resort.
class OpenedFilesHint final : public ExecutionHint {
 public:
  explicit OpenedFilesHint(std::vector<std::string> paths)
      : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), paths_(std::move(paths)), watches_(paths_.size(), -1) {
    placeWatches();
  }
  ~OpenedFilesHint() override {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenedFilesHint(const OpenedFilesHint&) = delete;
  OpenedFilesHint& operator=(const OpenedFilesHint&) = delete;

  bool executed() override {
    // Without inotify every look may have missed a run.
    if (fd_ < 0) return true;
    bool ran = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && errno != EAGAIN && errno != EINTR) ran = true;
        if (n < 0 && errno == EINTR) continue;
        break;
      }
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->mask & (IN_OPEN | IN_Q_OVERFLOW)) ran = true;
        // The file was replaced, moved or removed (an update): the path is watched anew below.
        if (event->mask & (IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED)) forget(event->wd);
      }
    }
    // A path watched anew may have been run before its watch was in place.
    if (placeWatches()) ran = true;
    return ran;
  }

 private:
  void forget(int wd) {
    for (int& watch : watches_) {
      if (watch != wd || wd < 0) continue;
      ::inotify_rm_watch(fd_, wd);
      watch = -1;
    }
  }
  // Watches every path not watched yet; whether one was watched that had been watched or tried before.
  bool placeWatches() {
    if (fd_ < 0) return false;
    bool renewed = false;
    for (size_t i = 0; i < paths_.size(); ++i) {
      if (watches_[i] >= 0 || paths_[i].empty()) continue;
      watches_[i] = ::inotify_add_watch(fd_, paths_[i].c_str(), IN_OPEN | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF);
      if (watches_[i] >= 0 && tried_) renewed = true;
    }
    tried_ = true;
    return renewed;
  }

  int fd_;
  std::vector<std::string> paths_;
  std::vector<int> watches_;
  bool tried_ = false;
};

// Watches executable files for runs alone, on fanotify: the kernel tells an open that executes the file
// (FAN_OPEN_EXEC) from every other, so an account that opens or reads the file as often as it likes
// wakes no look. Any user may have such a watch since Linux 5.13 (events that name the file by its
// handle, marks on files), which is all this needs. make() answers null where it cannot be had (an
// older kernel, a file system without file handles): the caller watches opens on inotify instead.
class ExecutedFilesHint final : public ExecutionHint {
 public:
  static std::unique_ptr<ExecutedFilesHint> make(std::vector<std::string> paths) {
    const int fd = ::fanotify_init(FAN_CLASS_NOTIF | FAN_CLOEXEC | FAN_NONBLOCK | FAN_REPORT_FID, O_RDONLY);
    if (fd < 0) return nullptr;
    std::unique_ptr<ExecutedFilesHint> hint(new ExecutedFilesHint(fd, std::move(paths)));
    hint->placeMarks();
    if (hint->broken_) return nullptr;
    return hint;
  }
  ~ExecutedFilesHint() override { ::close(fd_); }
  ExecutedFilesHint(const ExecutedFilesHint&) = delete;
  ExecutedFilesHint& operator=(const ExecutedFilesHint&) = delete;

  bool hearsRunsAlone() const override { return true; }

  bool executed() override {
    bool ran = false;
    bool replaced = false;
    alignas(fanotify_event_metadata) char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) ran = true;
        break;
      }
      ssize_t left = n;
      for (auto* event = reinterpret_cast<const fanotify_event_metadata*>(buffer); FAN_EVENT_OK(event, left);
           event = FAN_EVENT_NEXT(event, left)) {
        // An event of a layout this code does not know: whatever it said, a run may be among them.
        if (event->vers != FANOTIFY_METADATA_VERSION) {
          ran = true;
          continue;
        }
        if (event->mask & (FAN_OPEN_EXEC | FAN_Q_OVERFLOW)) ran = true;
        // The file was replaced, moved or removed (an update): every path is marked anew below (the
        // event names the file by its handle, not by the mark's path).
        if (event->mask & (FAN_ATTRIB | FAN_MOVE_SELF | FAN_DELETE_SELF)) replaced = true;
      }
    }
    if (replaced) {
      ::fanotify_mark(fd_, FAN_MARK_FLUSH, 0, AT_FDCWD, nullptr);
      std::fill(marked_.begin(), marked_.end(), false);
    }
    // A path marked anew may have been run before its mark was in place.
    if (placeMarks()) ran = true;
    // A mark that can no longer be placed: every look may miss a run from now on.
    return ran || broken_;
  }

 private:
  ExecutedFilesHint(int fd, std::vector<std::string> paths)
      : fd_(fd), paths_(std::move(paths)), marked_(paths_.size(), false) {}

  // Marks every path not marked yet; whether one was marked that had been marked or tried before. A
  // path that does not exist (yet) is tried again at the next call, and so is one refused for another
  // reason, which leaves the hint broken until it is marked.
  bool placeMarks() {
    bool renewed = false;
    broken_ = false;
    for (size_t i = 0; i < paths_.size(); ++i) {
      if (marked_[i] || paths_[i].empty()) continue;
      if (::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_EXEC | FAN_ATTRIB | FAN_MOVE_SELF | FAN_DELETE_SELF, AT_FDCWD,
                          paths_[i].c_str()) == 0) {
        marked_[i] = true;
        if (tried_) renewed = true;
      } else if (errno != ENOENT && errno != ENOTDIR) {
        broken_ = true;
      }
    }
    tried_ = true;
    return renewed;
  }

  int fd_;
  std::vector<std::string> paths_;
  std::vector<bool> marked_;
  bool tried_ = false;
  bool broken_ = false;
};

}  // namespace

std::optional<pid_t> processSession(pid_t pid, const std::string& procRoot) { return statField(pid, 3, procRoot); }

std::optional<pid_t> processParent(pid_t pid, const std::string& procRoot) { return statField(pid, 1, procRoot); }

std::vector<pid_t> parentOrChildren(const ProcessLookup& lookup, ProcessQuery query, pid_t self,
                                    const std::string& procRoot) {
  query.parent.reset();
  std::vector<pid_t> found;
  const auto parent = processParent(self, procRoot);
  for (pid_t pid : lookup.find(query)) {
    if ((parent && pid == *parent) || processParent(pid, procRoot) == self) found.push_back(pid);
  }
  return found;
}

std::string resolvedPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string out(real);
  std::free(real);
  return out;
}

std::string processExecutable(pid_t pid, const std::string& procRoot) {
  std::string exe = readLink(procRoot + "/" + std::to_string(pid) + "/exe");
  // An update may have replaced the file while the process runs; it is still that program.
  static constexpr std::string_view kDeleted = " (deleted)";
  if (exe.size() > kDeleted.size() && exe.compare(exe.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
    exe.resize(exe.size() - kDeleted.size());
  }
  return exe.empty() || exe.front() != '/' ? std::string() : exe;
}

std::vector<std::string> processArguments(pid_t pid, const std::string& procRoot) {
  // The kernel keeps the whole argument area; 1 MiB is far beyond any command line the room's
  // programs are started with.
  const std::string cmdline = readProcFile(procRoot + "/" + std::to_string(pid) + "/cmdline", 1 << 20);
  std::vector<std::string> args;
  size_t at = cmdline.find('\0');
  if (at == std::string::npos) return args;
  ++at;
  while (at < cmdline.size()) {
    const size_t end = cmdline.find('\0', at);
    if (end == std::string::npos) break;  // cut short: the last argument is not whole
    args.push_back(cmdline.substr(at, end - at));
    at = end + 1;
  }
  return args;
}

std::optional<uid_t> processUid(pid_t pid, const std::string& procRoot) {
  std::istringstream status(readProcFile(procRoot + "/" + std::to_string(pid) + "/status", 16384));
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Uid:", 0) != 0) continue;
    std::istringstream fields(line.substr(4));
    unsigned long real = 0;
    if (fields >> real) return static_cast<uid_t>(real);
    return std::nullopt;
  }
  return std::nullopt;
}

std::vector<pid_t> processDescendants(pid_t pid, const std::string& procRoot) {
  std::vector<std::pair<pid_t, pid_t>> parentOf;
  for (pid_t p : allProcesses(procRoot)) {
    if (const auto parent = processParent(p, procRoot)) parentOf.emplace_back(p, *parent);
  }
  std::vector<pid_t> found;
  std::vector<pid_t> frontier{pid};
  while (!frontier.empty()) {
    std::vector<pid_t> next;
    for (const auto& [child, parent] : parentOf) {
      if (std::find(frontier.begin(), frontier.end(), parent) != frontier.end() && child != pid &&
          std::find(found.begin(), found.end(), child) == found.end())
        next.push_back(child);
    }
    found.insert(found.end(), next.begin(), next.end());
    frontier = std::move(next);
  }
  return found;
}

namespace {

// Whether the process runs as `owner` or for root. The folder's owner is the process's effective
// uid; a process running as root for someone else (a setuid-root program) is that account's.
bool runsAsOwnerOrRoot(pid_t pid, uid_t owner, const std::string& procRoot) {
  struct stat folder {};
  if (::stat((procRoot + "/" + std::to_string(pid)).c_str(), &folder) != 0) return false;
  if (folder.st_uid != 0) return folder.st_uid == owner;
  const auto real = processUid(pid, procRoot);
  return real && (*real == owner || *real == 0);
}

}  // namespace

SocketHolderSearch searchSocketHolders(ino_t inode, uid_t owner, const std::string& procRoot) {
  SocketHolderSearch search;
  const std::string wanted = "socket:[" + std::to_string(inode) + "]";
  for (pid_t pid : allProcesses(procRoot)) {
    if (!runsAsOwnerOrRoot(pid, owner, procRoot)) continue;
    const std::string fdDir = procRoot + "/" + std::to_string(pid) + "/fd";
    DIR* dir = ::opendir(fdDir.c_str());
    if (!dir) continue;
    search.read.push_back(pid);
    bool holds = false;
    while (dirent* entry = ::readdir(dir)) {
      if (!isNumber(entry->d_name)) continue;
      ++search.descriptorsRead;
      if (readLink(fdDir + "/" + entry->d_name) == wanted) {
        holds = true;
        break;
      }
    }
    ::closedir(dir);
    if (holds) search.holders.push_back(pid);
  }
  return search;
}

std::vector<pid_t> processesHoldingSocket(ino_t inode, uid_t owner, const std::string& procRoot) {
  return searchSocketHolders(inode, owner, procRoot).holders;
}

std::vector<pid_t> ProcessLookup::holdingSocket(ino_t inode, uid_t owner) const {
  return processesHoldingSocket(inode, owner);
}

std::vector<pid_t> ProcProcessLookup::holdingSocket(ino_t inode, uid_t owner) const {
  return processesHoldingSocket(inode, owner, procRoot_);
}

std::vector<std::string> ProcProcessLookup::arguments(pid_t pid) const { return processArguments(pid, procRoot_); }

namespace {

// Whether one process runs as the query's user, in its session and below its parent. The session and
// the parent come from one read of the short stat file and rule out most processes first; the user is
// in the longer status file, which the kernel takes longer to make.
bool meetsOwner(pid_t pid, const ProcessQuery& query, const std::string& procRoot) {
  if (query.session || query.parent) {
    // After the command name: the state, the parent, the process group, the session.
    const auto fields = statFields(pid, procRoot, 4);
    if (fields.size() < 4) return false;
    const auto is = [](const std::string& field, pid_t wanted) {
      return isNumber(field) && field.size() < 12 && std::stoll(field) == wanted;
    };
    if (query.session && !is(fields[3], *query.session)) return false;
    if (query.parent && !is(fields[1], *query.parent)) return false;
  }
  if (query.uid && processUid(pid, procRoot) != query.uid) return false;
  return true;
}

// Whether one process matches a query whose executable is resolved already. The executable is one
// link to read and rules out all but the program's own processes: it goes first.
bool matchesResolved(pid_t pid, const ProcessQuery& query, const std::string& executable, const std::string& procRoot) {
  if (query.name.empty() && query.executable.empty()) return false;
  if (!executable.empty() && processExecutable(pid, procRoot) != executable) return false;
  if (!meetsOwner(pid, query, procRoot)) return false;
  if (!query.name.empty() && !nameMatches(procRoot + "/" + std::to_string(pid), query.name)) return false;
  return true;
}

}  // namespace

std::vector<pid_t> ProcProcessLookup::find(const ProcessQuery& query) const {
  std::vector<pid_t> ids;
  if (query.name.empty() && query.executable.empty()) return ids;
  const std::string executable = query.executable.empty() ? std::string() : resolvedPath(query.executable);
  for (pid_t pid : allProcesses(procRoot_)) {
    if (matchesResolved(pid, query, executable, procRoot_)) ids.push_back(pid);
  }
  return ids;
}

std::vector<ListedProcess> ProcProcessLookup::list() const { return listProcesses(procRoot_); }

bool ProcProcessLookup::matches(pid_t pid, const ProcessQuery& query) const {
  return matchesResolved(pid, query, query.executable, procRoot_);
}

bool ProcProcessLookup::mayBecome(pid_t pid, const ProcessQuery& query) const { return meetsOwner(pid, query, procRoot_); }

bool ProcProcessLookup::ended(pid_t pid) const {
  // The state is the first field after the command name: Z a zombie, X (x before Linux 3.14) dead.
  const auto fields = statFields(pid, procRoot_, 1);
  return fields.empty() || fields[0] == "Z" || fields[0] == "X" || fields[0] == "x";
}

std::string ProcProcessLookup::executable(pid_t pid) const { return processExecutable(pid, procRoot_); }

std::optional<uint64_t> ProcProcessLookup::startTime(pid_t pid) const {
  const auto fields = statFields(pid, procRoot_, kStartTimeField + 1);
  if (fields.size() <= kStartTimeField || !isNumber(fields[kStartTimeField])) return std::nullopt;
  return std::stoull(fields[kStartTimeField]);
}

std::unique_ptr<ExecutionHint> ProcProcessLookup::watchExecutions(const std::vector<std::string>& executables) const {
  if (auto runs = ExecutedFilesHint::make(executables)) return runs;
  return std::make_unique<OpenedFilesHint>(executables);
}

}  // namespace platform::sys
