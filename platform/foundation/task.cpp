/*
 * Starts other programs with posix_spawn, either in the background or while the caller waits, and
 * turns their wait status into an ExitStatus. The three launch methods meet in spawnChild, which
 * readies the child's descriptors, signals and environment and then hands its id to ChildReaper
 * with the caller's callback. The reaper turns SIGCHLD into work on the main queue, collects the
 * watched children that have ended and runs their callbacks there, so that queue must run for
 * callbacks to come. runSync stays apart from this: it waits for its own child on the calling
 * thread.
 */
#include "platform/foundation/task.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>

#include "platform/foundation/main_queue.h"

extern char** environ;

namespace platform {

// Only one field is filled: exit(3) gives code 3, an end by SIGTERM gives signal 15, and the other
// field keeps its default. A status that is neither leaves both at their defaults.
ExitStatus exitStatusFromWait(int status) {
  ExitStatus s;
  if (WIFEXITED(status)) {
    s.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    s.signal = WTERMSIG(status);
  }
  return s;
}

namespace {

// The pointers point into `storage`, which the caller must keep alive and unchanged until the
// spawn. They are taken only once it is full, since growing the vector would move the strings.
std::vector<char*> makeArgv(const std::string& path, const std::vector<std::string>& args,
                            std::vector<std::string>& storage) {
  storage.clear();
  storage.push_back(path);
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  return argv;
}

// Every descriptor but standard input, output and error is closed in the child, whatever its
// close-on-exec flag says: a descriptor opened by another thread, or by a library that does not ask
// for close-on-exec, must not outlive the exec.
void closeAllButStandardStreams(posix_spawn_file_actions_t* actions) {
  // File actions run in the order they were added, so a pipe end must be put on a standard
  // descriptor before this closes everything from 3 up.
  posix_spawn_file_actions_addclosefrom_np(actions, STDERR_FILENO + 1);
}

constexpr std::string_view kLauncherVariable = "ROOM_LAUNCHER_PID";

}  // namespace

void Task::endWithLauncher() {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Read after the death signal is set: a launcher that died earlier sends none, but then the
  // parent's id no longer matches the variable. With "4200" in it and a parent of 1, the process
  // ends itself; without the variable the check is skipped.
  const char* launcher = std::getenv(std::string(kLauncherVariable).c_str());
  if (launcher && std::to_string(::getppid()) != launcher) ::kill(::getpid(), SIGTERM);
}

pid_t Task::launcherPid() {
  const char* launcher = std::getenv(std::string(kLauncherVariable).c_str());
  if (!launcher || !*launcher) return 0;
  char* end = nullptr;
  const long pid = std::strtol(launcher, &end, 10);
  // The whole text must be a positive number that fits a pid_t: "4200" gives 4200, while "42x",
  // "0" and "-5" give 0.
  return end && *end == '\0' && pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

namespace {

// Starts the child; `inputFd`, when not negative, becomes its standard input.
std::optional<pid_t> spawnChild(const std::string& path, const std::vector<std::string>& args, int inputFd,
                                Task::ExitCallback onExit, bool ownGroup = false);

}  // namespace

std::optional<pid_t> Task::launch(const std::string& path, const std::vector<std::string>& args, ExitCallback onExit) {
  return spawnChild(path, args, -1, std::move(onExit));
}

std::optional<pid_t> Task::launchInOwnGroup(const std::string& path, const std::vector<std::string>& args,
                                            ExitCallback onExit) {
  // The child leads a new group whose id is its own pid, so a signal sent to the group also
  // reaches descendants that stayed in it.
  return spawnChild(path, args, -1, std::move(onExit), true);
}

std::optional<pid_t> Task::launchWithInput(const std::string& path, const std::vector<std::string>& args,
                                           std::string_view input, ExitCallback onExit) {
  // Refused before the pipe is made: nobody reads yet, so a write beyond the pipe's capacity would
  // block this thread.
  if (input.size() > kMaxInputBytes) {
    errno = E2BIG;
    return std::nullopt;
  }
  int fds[2] = {-1, -1};
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  // The whole text fits the pipe's buffer, so it is written before the child starts and the write
  // end closed: the child reads the text and then its end, and nothing here waits on the child.
  size_t written = 0;
  while (written < input.size()) {
    ssize_t n = ::write(fds[1], input.data() + written, input.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = errno;
      ::close(fds[0]);
      ::close(fds[1]);
      errno = error;
      return std::nullopt;
    }
    written += static_cast<size_t>(n);
  }
  ::close(fds[1]);
  auto pid = spawnChild(path, args, fds[0], std::move(onExit));
  // Closing may change errno, and the caller needs the one the failed start left.
  const int error = errno;
  ::close(fds[0]);
  errno = error;
  return pid;
}

namespace {

std::optional<pid_t> spawnChild(const std::string& path, const std::vector<std::string>& args, int inputFd,
                                Task::ExitCallback onExit, bool ownGroup) {
  std::vector<std::string> storage;
  auto argv = makeArgv(path, args, storage);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default signal handling and an empty mask, whatever the parent blocked.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (ownGroup) {
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (inputFd >= 0) posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
  closeAllButStandardStreams(&actions);
  pid_t pid = 0;
  // Reaper first, so a child that ends at once is still reaped.
  ChildReaper::shared().start();
  // The child's environment names this process, so that endWithLauncher() can tell whether it was
  // orphaned before it asked to end with its launcher.
  std::vector<std::string> environment;
  for (char** e = environ; e && *e; ++e) {
    // An inherited entry is dropped, or the child could find the id of this process's own launcher
    // first. Comparing the "=" too (18 characters) keeps variables whose names merely begin the
    // same way.
    if (std::string_view(*e).substr(0, kLauncherVariable.size() + 1) != std::string(kLauncherVariable) + "=") {
      environment.emplace_back(*e);
    }
  }
  environment.push_back(std::string(kLauncherVariable) + "=" + std::to_string(::getpid()));
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  int rc = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    // posix_spawn returns its error instead of setting errno, where callers look for it.
    errno = rc;
    return std::nullopt;
  }
  ChildReaper::shared().watch(pid, std::move(onExit));
  return pid;
}

}  // namespace

// The child is not given to ChildReaper, which waits only for ids it watches, so the two never
// compete for a status. A failed pipe or spawn gives a default ExitStatus.
ExitStatus Task::runSync(const std::string& path, const std::vector<std::string>& args, std::string* output,
                         size_t maxOutput, std::optional<Duration> limit) {
  std::vector<std::string> storage;
  auto argv = makeArgv(path, args, storage);
  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return {};
    }
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  }
  closeAllButStandardStreams(&actions);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, the read below would never see the end of the output.
  if (output) ::close(pipeFds[1]);
  if (rc != 0) {
    if (output) ::close(pipeFds[0]);
    errno = rc;
    return {};
  }
  // Real time on purpose: the limit guards against a program that never ends, whatever clock the
  // rest of the process runs on.
  const auto deadline = std::chrono::steady_clock::now() + limit.value_or(Duration::zero());
  auto remainingMs = [&]() -> int {
    if (!limit) return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Waits are cut into slices of at most 10 ms: 3000 ms left gives 10, 4 gives 4, and a passed
    // deadline gives 0.
    return static_cast<int>(std::clamp<int64_t>(left.count(), 0, 10));
  };
  bool expired = false;
  if (output) {
    output->clear();
    char buf[4096];
    for (;;) {
      if (limit) {
        // Checked before every read, so a child that writes without pause still meets the limit.
        if (std::chrono::steady_clock::now() >= deadline) {
          expired = true;
          break;
        }
        pollfd wait{pipeFds[0], POLLIN, 0};
        int ready = ::poll(&wait, 1, remainingMs());
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
      }
      ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // Output past the maximum is read and dropped, so the child does not block on a full pipe.
      // With a maximum of 5000 and 4096 held, 904 more bytes are kept.
      size_t room = maxOutput > output->size() ? maxOutput - output->size() : 0;
      output->append(buf, std::min(room, static_cast<size_t>(n)));
    }
    ::close(pipeFds[0]);
  }
  int status = 0;
  if (limit) {
    for (;;) {
      // Closed output does not mean the child has ended, so its exit is polled until the same
      // deadline. If reading already ran out of time, this goes straight to the kill.
      pid_t done = expired ? 0 : ::waitpid(pid, &status, WNOHANG);
      if (done == pid) return exitStatusFromWait(status);
      if (done < 0 && errno != EINTR) return {};
      if (expired || std::chrono::steady_clock::now() >= deadline) break;
      ::usleep(10'000);
    }
    ::kill(pid, SIGKILL);
    expired = true;
  }
  // Collects the killed child so no zombie stays; without a limit this is the only wait.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ExitStatus ended = exitStatusFromWait(status);
  ended.timedOut = expired;
  return ended;
}

bool Task::isExecutableFile(const std::string& path) {
  struct stat st {};
  // Folders often carry the execute bit too, hence the test for a regular file.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string Task::findExecutable(const std::string& name, const std::string& searchPath) {
  if (name.empty()) return {};
  // A name with a slash is taken as a path and not searched for.
  if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : "";
  std::string folders = searchPath;
  if (folders.empty()) {
    const char* path = std::getenv("PATH");
    folders = path && *path ? path : "/usr/bin:/bin";
  }
  std::stringstream dirs(folders);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // Empty entries, which a shell would read as the current folder, are skipped.
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + name;
    if (isExecutableFile(candidate)) return candidate;
  }
  return {};
}

ChildReaper& ChildReaper::shared() {
  static ChildReaper* instance = new ChildReaper();
  return *instance;
}

void ChildReaper::start() {
  if (installed_) return;
  installed_ = true;
  // Asio's signal set turns SIGCHLD into work on the main queue; the handler itself only wakes it.
  auto signals = std::make_shared<asio::signal_set>(MainQueue::main().io(), SIGCHLD);
  // The closure holds only a weak pointer to itself, as a strong one would be a cycle. Each
  // async_wait answers once, so the handler has to call the closure again.
  auto wait = std::make_shared<std::function<void()>>();
  *wait = [this, signals, weakWait = std::weak_ptr<std::function<void()>>(wait)] {
    signals->async_wait([this, weakWait](const asio::error_code& ec, int) {
      if (ec) return;
      reapNow();
      if (auto again = weakWait.lock()) (*again)();
    });
  };
  (*wait)();
  // Keep the re-arming closure alive for the process's lifetime.
  static std::shared_ptr<std::function<void()>> keep;
  keep = wait;
}

void ChildReaper::watch(pid_t pid, Task::ExitCallback onExit) {
  start();
  if (pid > 0) watched_[pid] = std::move(onExit);
}

void ChildReaper::reapNow() {
  for (auto it = watched_.begin(); it != watched_.end();) {
    int status = 0;
    // Several ends may arrive as one SIGCHLD, so every watched child is asked. Asking by id leaves
    // children started elsewhere to their own waiters.
    pid_t r = ::waitpid(it->first, &status, WNOHANG);
    // ECHILD means there is no such child left to collect; its callback still runs, with a default
    // status.
    if (r == it->first || (r < 0 && errno == ECHILD)) {
      auto cb = std::move(it->second);
      pid_t pid = it->first;
      // Removed before the callback runs, so a child launched there under the same, reused id
      // keeps its new entry.
      it = watched_.erase(it);
      if (cb) cb(pid, r == pid ? exitStatusFromWait(status) : ExitStatus{});
    } else {
      ++it;
    }
  }
}

}  // namespace platform
