#pragma once

// Waiting on a child program the test started: its end within the same load-scaled bound as every
// other wait on another process (real_time_wait.h), so a child that takes many seconds on a busy
// machine still passes, and one that has gone wrong still ends the test (killed and reaped).
//
//   const platform::ExitStatus ended = runChildProgram("/usr/bin/dpkg-deb", {"--contents", deb}, &listing);
//   ...
//   endChild(pid);                  // SIGTERM, then SIGKILL once the bound has passed

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/task.h"
#include "support/real_time_wait.h"

extern char** environ;

namespace room::test {

// Waits until the child `pid` has ended, within realTimeLimit(limit) as waitInRealTime widens it; its
// wait status. When the bound passes the child is killed (SIGKILL) and reaped, and the answer is
// nullopt; so it is when pid is no child of this process.
inline std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  if (pid <= 0) return std::nullopt;
  int status = 0;
  bool gone = false;
  const bool ended = waitInRealTime(
      [&] {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r < 0 && errno == EINTR) return false;
        gone = r < 0;
        return r == pid || gone;
      },
      limit);
  if (ended) return gone ? std::nullopt : std::optional<int>(status);
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return std::nullopt;
}

// Sends the child `signal` and waits for it to end (waitForChild): its wait status, or nullopt when
// it had to be killed.
inline std::optional<int> endChild(pid_t pid, int signal = SIGTERM,
                                   std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  if (pid <= 0) return std::nullopt;
  ::kill(pid, signal);
  return waitForChild(pid, limit);
}

// Runs the program at `path` with args (its own name is not among them) to its end, as
// platform::Task::runSync does: only standard input, output and error reach it, its standard output
// is collected into *output when given (at most maxOutput bytes kept). It gets the load-scaled bound
// of waitForChild for the `limit` written for an idle machine; one still running then is killed
// (SIGKILL) and reported so, with timedOut set. A program that cannot be started answers code -1.
inline platform::ExitStatus runChildProgram(const std::string& path, const std::vector<std::string>& args,
                                            std::string* output = nullptr,
                                            std::chrono::milliseconds limit = std::chrono::seconds(30),
                                            size_t maxOutput = 1 << 20) {
  std::vector<std::string> storage = {path};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) {
    output->clear();
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return {};
    }
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output) ::close(pipeFds[1]);
  if (rc != 0) {
    if (output) ::close(pipeFds[0]);
    errno = rc;
    return {};
  }
  // The output is read as it comes, so a child that writes more than a pipe holds is never stalled
  // on it; the child has ended once it has exited and its output has reached its end.
  bool outputEnded = output == nullptr;
  if (output) ::fcntl(pipeFds[0], F_SETFL, ::fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
  auto readOutput = [&] {
    char buffer[65536];
    while (!outputEnded) {
      const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return;  // nothing more just now
      if (n == 0) {
        outputEnded = true;
        return;
      }
      const size_t room = maxOutput > output->size() ? maxOutput - output->size() : 0;
      output->append(buffer, std::min(room, static_cast<size_t>(n)));
    }
  };
  int status = 0;
  bool exited = false;
  bool lost = false;  // not this process's child any more (reaped elsewhere)
  const bool ended = waitInRealTime(
      [&] {
        readOutput();
        if (!exited) {
          const pid_t r = ::waitpid(pid, &status, WNOHANG);
          lost = r < 0 && errno != EINTR;
          exited = r == pid || lost;
        }
        return exited && outputEnded;
      },
      limit);
  if (output) ::close(pipeFds[0]);
  if (!ended && !exited) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (lost) return {};
  platform::ExitStatus result = platform::exitStatusFromWait(status);
  result.timedOut = !ended;
  return result;
}

}  // namespace room::test
