#pragma once

// Finding running processes: by name, by executable and by user.
//
// A name matches a process when it equals the base name of the process's first argument
// (/proc/PID/cmdline), so names longer than the kernel's 15-character command name and names with
// blanks ("Zeduzad Rooms") work; a process whose command line cannot be read (a kernel thread, a
// zombie) matches on its command name (/proc/PID/comm) when the name is at most 15 characters.
//
// A name is only a claim: any user can start a program of any name. Where it matters who a process
// is (the room application the daemon watches, kills and samples), the query names the executable
// file (/proc/PID/exe, which the process cannot change) and the user it runs as:
//
//   platform::sys::ProcessQuery app;
//   app.executable = "/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS/ViroDizazare";
//   app.uid = roomUser.uid;
//   pid_t pid = lookup.findFirst(app);
//
// Two rooms may run from one installation as one user: what tells them apart is the POSIX session
// each runs in (scripts/run-room and zeduzad-open start a room in a session of its own, and its
// companions stay in it) and the parent of a process (the room starts its guard, the guard starts the
// room again). A query names them where a program must reach only its own room's processes.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::sys {

// Which processes to find. Every criterion given must match; at least a name or an executable must
// be given (a query with neither finds nothing).
struct ProcessQuery {
  ProcessQuery() = default;
  // Every process of that name, whoever runs it.
  ProcessQuery(std::string processName) : name(std::move(processName)) {}
  ProcessQuery(const char* processName) : name(processName) {}
  static ProcessQuery named(std::string name, std::optional<uid_t> uid = std::nullopt) {
    ProcessQuery q(std::move(name));
    q.uid = uid;
    return q;
  }

  std::string name;          // the process name, as above
  std::string executable;    // the executable file, as an absolute path (compared after resolving links)
  std::optional<uid_t> uid;  // the user the process runs as (its real uid)
  std::optional<pid_t> session;  // the POSIX session the process belongs to (getsid)
  std::optional<pid_t> parent;   // its parent process
};

// One process id in a look at the process table, with a number that changes when the id passes to
// a new process. It may also change while the process lives on (the kernel forgot and remade its
// entry): who tells the two apart compares the start time (ProcessLookup::startTime).
struct ListedProcess {
  pid_t pid = 0;
  uint64_t identity = 0;
};

// Tells a watch that a process may have become one of the named programs since it was last looked
// at (it ran one of their executables), so that a watch that reads each process once does not
// keep the program a process ran before its exec.
class ExecutionHint {
 public:
  virtual ~ExecutionHint() = default;
  // Whether one of the executables was run (or may have been: also when the hint cannot be kept)
  // since the last call.
  virtual bool executed() = 0;
  // Whether the hint hears runs alone; otherwise it hears every open of the files too (a read of one
  // is taken for a run).
  virtual bool hearsRunsAlone() const { return false; }
};

class ProcessLookup {
 public:
  virtual ~ProcessLookup() = default;
  // The ids of the matching processes, lowest first.
  virtual std::vector<pid_t> find(const ProcessQuery& query) const = 0;
  // The first of them, or 0.
  pid_t findFirst(const ProcessQuery& query) const {
    auto ids = find(query);
    return ids.empty() ? 0 : ids.front();
  }
  // The arguments the process was started with, without the program itself (processArguments
  // below); empty when it is gone.
  virtual std::vector<std::string> arguments(pid_t pid) const = 0;

  // For a watch that reads each process once (a watch of launches and ends whose idle cost must not
  // grow with the machine): the ids of every process, lowest first, without reading any process's
  // files; whether one process matches a query (as find() would have it, but with the query's
  // executable taken as given: the watch resolves it once, with resolvedPath, not at every process);
  // whether a process meets a query's other criteria (user, session, parent: it would match once it
  // ran that program); when a process started (nullopt when it is gone); whether it has ended (it is
  // gone, or a zombie: ended but not yet reaped by its parent, so /proc keeps its entry); the program
  // it runs now (processExecutable, which a process's exec changes); and a hint of runs of
  // executables.
  virtual std::vector<ListedProcess> list() const = 0;
  virtual bool matches(pid_t pid, const ProcessQuery& query) const = 0;
  virtual bool mayBecome(pid_t pid, const ProcessQuery& query) const = 0;
  virtual std::optional<uint64_t> startTime(pid_t pid) const = 0;
  virtual bool ended(pid_t pid) const = 0;
  virtual std::string executable(pid_t pid) const = 0;
  virtual std::unique_ptr<ExecutionHint> watchExecutions(const std::vector<std::string>& executables) const = 0;

  // The processes holding the socket with this inode number, of those of `owner` and root
  // (processesHoldingSocket below). It may be called from any thread, and it reads the real /proc
  // unless the lookup says otherwise.
  virtual std::vector<pid_t> holdingSocket(ino_t inode, uid_t owner) const;
};

// Reads /proc.
class ProcProcessLookup final : public ProcessLookup {
 public:
  explicit ProcProcessLookup(std::string procRoot = "/proc") : procRoot_(std::move(procRoot)) {}
  std::vector<pid_t> find(const ProcessQuery& query) const override;
  std::vector<std::string> arguments(pid_t pid) const override;
  // The identity is the inode number the kernel gives the process's folder (a new process gets a new
  // one); the start time and the state (a zombie's is Z) are from /proc/PID/stat. The hint watches
  // the executables' files for the opens that run them (fanotify), or, where the kernel or the file
  // system cannot tell those apart for this user, for every open (inotify).
  std::vector<ListedProcess> list() const override;
  bool matches(pid_t pid, const ProcessQuery& query) const override;
  bool mayBecome(pid_t pid, const ProcessQuery& query) const override;
  std::optional<uint64_t> startTime(pid_t pid) const override;
  bool ended(pid_t pid) const override;
  std::string executable(pid_t pid) const override;
  std::unique_ptr<ExecutionHint> watchExecutions(const std::vector<std::string>& executables) const override;
  std::vector<pid_t> holdingSocket(ino_t inode, uid_t owner) const override;

 private:
  std::string procRoot_;
};

// The executable file of a process (/proc/PID/exe), as an absolute path; a file replaced or deleted
// since the process started (" (deleted)") still counts as that path. "" when it cannot be read
// (a kernel thread, a process that is gone, or one this process may not look at).
std::string processExecutable(pid_t pid, const std::string& procRoot = "/proc");

// The arguments a process was started with (/proc/PID/cmdline), without the program itself; empty
// when there are none or the command line cannot be read (a process that is gone, a zombie).
std::vector<std::string> processArguments(pid_t pid, const std::string& procRoot = "/proc");

// The real uid of a process, or nullopt when it is gone.
std::optional<uid_t> processUid(pid_t pid, const std::string& procRoot = "/proc");

// The POSIX session and the parent of a process (/proc/PID/stat), or nullopt when it is gone.
std::optional<pid_t> processSession(pid_t pid, const std::string& procRoot = "/proc");
std::optional<pid_t> processParent(pid_t pid, const std::string& procRoot = "/proc");

// The processes matching `query` that are the parent or a child of `self`: the companion a program
// started, or the one that started it. A program that looks for its own guard this way never takes
// another room's guard of the same installation and user for its own.
std::vector<pid_t> parentOrChildren(const ProcessLookup& lookup, ProcessQuery query, pid_t self,
                                    const std::string& procRoot = "/proc");

// The processes that hold the socket with this inode number open (any of their descriptors is
// "socket:[inode]"), lowest first, among those of the socket's owner and root: the kernel's socket
// table names the owner, and what the other accounts of the machine hold is not read (an account
// holding millions of descriptors would otherwise make every look last minutes). A process's folder
// names its effective user without opening a file; one that shows root is root's only when it runs
// for root (its real uid, from its status): a setuid-root program another account runs, with the
// descriptors it inherited, is that account's. A process of another account that was handed the
// socket is not found: it could only have it from the owner or root.
struct SocketHolderSearch {
  std::vector<pid_t> holders;
  std::vector<pid_t> read;     // the processes whose descriptors were read, lowest first
  size_t descriptorsRead = 0;  // the descriptors read
};
SocketHolderSearch searchSocketHolders(ino_t inode, uid_t owner, const std::string& procRoot = "/proc");
std::vector<pid_t> processesHoldingSocket(ino_t inode, uid_t owner, const std::string& procRoot = "/proc");

// The processes below a process: its children, theirs, and so on (each process's parent from
// /proc/PID/stat), parents before their children. Zombies count: they are gone but not yet reaped.
std::vector<pid_t> processDescendants(pid_t pid, const std::string& procRoot = "/proc");

// The path with every symbolic link resolved, or the path itself when it does not exist.
std::string resolvedPath(const std::string& path);

}  // namespace platform::sys
