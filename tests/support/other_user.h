#pragma once

// Processes of another user, for tests that run as root and need a peer or a process that is not
// root's (a forked child that drops to the user's uid and gid).
//
//   pid_t pid = room::test::startProgramAs("/bin/sleep", {"30"}, nobody->pw_uid, nobody->pw_gid);
//   ...
//   room::test::stopProgram(pid);
//
//   int status = room::test::runAs(uid, gid, [&] { ...; return 0; });   // the child's exit status

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "support/child_program.h"

namespace room::test {

// Starts `program` with `args` as uid/gid; the child exits 100 when it cannot become the user and
// 101 when the program cannot run.
inline pid_t startProgramAs(const std::string& program, const std::vector<std::string>& args, uid_t uid, gid_t gid) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(100);
    ::execv(argv[0], argv.data());
    ::_exit(101);
  }
  return pid;
}

// Kills and reaps a program started above.
inline void stopProgram(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Runs `body` in a forked child as uid/gid and answers the child's exit status (body's answer; 100
// when it could not become the user; -1 when it did not exit, or not within the load-scaled bound).
inline int runAs(uid_t uid, gid_t gid, const std::function<int()>& body) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(100);
    ::_exit(body());
  }
  const std::optional<int> ended = waitForChild(child);
  if (!ended) return -1;
  const int status = *ended;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace room::test
