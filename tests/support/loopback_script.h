#pragma once

// The small loopback servers of the tests are python scripts in tests/support run under the
// system's python3: this starts one, reads the port it prints once it listens ("PORT N"), and reads
// the one-line-a-record logs they keep.

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/files.h"
#include "support/real_time_wait.h"

namespace room::test {

// A script of tests/support: in the source tree when the test names it, else copied beside the test
// (so a test's objects need no path of one checkout).
inline std::string supportScript(const std::string& name) {
#ifdef ROOM_TESTS_SOURCE_DIR
  return std::string(ROOM_TESTS_SOURCE_DIR) + "/support/" + name;
#else
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
#endif
}

// Starts the script with its arguments (pid set to the child's) and answers the port it listens on,
// 0 when it printed none within its time.
inline int startLoopbackScript(const std::string& script, const std::vector<std::string>& args, pid_t& pid) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return 0;
  std::vector<std::string> argv = {"/usr/bin/python3", script};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    // The full path as its name too: python finds its library from its name, and a bare "python3"
    // is looked up on PATH, where another python's library may come first.
    ::execv("/usr/bin/python3", pointers.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string line;
  const auto limit = std::chrono::steady_clock::now() + realTimeLimit(std::chrono::seconds(20));
  while (pid > 0 && line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limit) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    char buffer[64];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  return line.rfind("PORT ", 0) == 0 ? std::stoi(line.substr(5)) : 0;
}

// The lines of a script's log, in order.
inline std::vector<std::string> logLines(const std::string& file) {
  std::vector<std::string> lines;
  const auto text = platform::readSmallFile(file, 1 << 20).value_or("");
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

}  // namespace room::test
