#pragma once

// Runs the real host executable (which loads the real room module) in a temporary folder of its own
// and reads its log. HOST_EXECUTABLE is defined by the test target.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/files.h"

namespace room::test {

class HostProcessFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/room-host-XXXXXX";
    folder_ = ::mkdtemp(templ);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Starts the host with its log and settings in the test's folder and its controller listener on a
  // port the system chooses, extra arguments and environment variables added (they win); its
  // standard output goes to a pipe when out is given.
  pid_t start(std::vector<std::string> extra, int* out = nullptr,
              std::vector<std::pair<std::string, std::string>> environment = {}) {
    std::vector<std::string> args = {HOST_EXECUTABLE, "--log-dir", folder_ + "/logs"};
    args.insert(args.end(), extra.begin(), extra.end());
    int fds[2] = {-1, -1};
    if (out && ::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("ROOM_DEFAULTS_DIR", (folder_ + "/defaults").c_str(), 1);
      // The room's controller listener takes a port the system chooses, never the machine's 9091.
      ::setenv("ROOM_CONTROLLER_PORT", "0", 1);
      for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
      if (out) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
      }
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    if (out) {
      ::close(fds[1]);
      *out = fds[0];
    }
    return pid;
  }

  // Waits for the process to end (killing it after the limit, answering -1) and answers its exit
  // code, or 128 + the signal that ended it.
  int wait(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(60)) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  static std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return text;
  }

  std::string log() { return platform::readSmallFile(folder_ + "/logs/ViroDizazare.log", 64 << 20).value_or(""); }

  // Polls the log (the host runs in real time) until the text appears or the limit passes.
  bool waitForLog(const std::string& text, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // True when each part appears in text after the one before it; reports the first that does not.
  static bool inOrder(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const auto& p : parts) {
      at = text.find(p, at);
      if (at == std::string::npos) {
        ADD_FAILURE() << "missing or out of order: " << p;
        return false;
      }
      at += p.size();
    }
    return true;
  }
  bool inOrder(const std::vector<std::string>& parts) { return inOrder(log(), parts); }

  std::string folder_;
};

}  // namespace room::test
