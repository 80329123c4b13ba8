#pragma once

// Runs the real host executable (which loads the real room module) in a temporary folder of its own
// and reads its log. HOST_EXECUTABLE_NAME, defined by the test target, names the host, which the
// build puts beside the test.
//
// The host is kept away from the machine's own services: its log, settings and home folder, and the
// root below which the room keeps its system files (--root), lie in the test's folder, and its daemon
// port (--daemon-port) is one of the test's own, held bound but not listening for the whole test, so
// a connect to it is refused at once and nothing else can take the port meanwhile.

#include <gtest/gtest.h>
#include <json/json.h>
#include <netinet/in.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/files.h"
#include "support/real_time_wait.h"
#include "support/reserved_port.h"
#include "support/temp_folder.h"

namespace room::test {

// The path of a file the build puts beside the running program.
inline std::string besideThisProgram(const std::string& name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

class HostProcessFixture : public ::testing::Test {
 protected:
  // Starts the host with its log, settings, home, path root and daemon port the test's own and its
  // controller listener on a port the system chooses, extra arguments and environment variables added
  // (they win); its standard output goes to a pipe when out is given (with its standard error when
  // outputTakesErrors_).
  pid_t start(std::vector<std::string> extra, int* out = nullptr,
              std::vector<std::pair<std::string, std::string>> environment = {}) {
    std::vector<std::string> args = {hostExecutable_.empty() ? besideThisProgram(HOST_EXECUTABLE_NAME) : hostExecutable_,
                                     "--log-dir",
                                     folder_ + "/logs",
                                     "--root",
                                     rootFolder(),
                                     "--daemon-port",
                                     std::to_string(daemonPort_.port())};
    args.insert(args.end(), extra.begin(), extra.end());
    environment.insert(environment.begin(), {{"ROOM_DEFAULTS_DIR", folder_ + "/defaults"},
                                             {"HOME", folder_ + "/home"},
                                             {"XDG_DATA_HOME", folder_ + "/home/.local/share"},
                                             {"XDG_CONFIG_HOME", folder_ + "/home/.config"},
                                             {"XDG_STATE_HOME", folder_ + "/home/.local/state"}});
    int fds[2] = {-1, -1};
    if (out && ::pipe(fds) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
      if (newSession_) ::setsid();
      // The room's controller listener takes a port the system chooses, never the machine's 9091.
      ::setenv("ROOM_CONTROLLER_PORT", "0", 1);
      for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
      if (out) {
        ::dup2(fds[1], STDOUT_FILENO);
        if (outputTakesErrors_) ::dup2(fds[1], STDERR_FILENO);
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
    if (pid > 0) running_.push_back(pid);
    return pid;
  }

  // A host the test did not wait for (a failed assertion returned early) is ended here, so it never
  // outlives the test and keeps its output pipe open.
  void TearDown() override {
    for (pid_t pid : running_) {
      if (::waitpid(pid, nullptr, WNOHANG) != 0) continue;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    running_.clear();
  }

  // Waits for the process to end (killing it after the limit, answering -1) and answers its exit
  // code, or 128 + the signal that ended it.
  int wait(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(60)) {
    int status = 0;
    std::erase(running_, pid);
    if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) != 0; }, limit)) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // What a child writes to fd until it closes its end, or until the load-scaled bound of a wait on
  // another process passes (what came until then); closes fd.
  static std::string readAll(int fd, std::chrono::seconds limit = std::chrono::seconds(60)) {
    std::string text;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    waitUntil(
        [&] {
          char buffer[4096];
          for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
              text.append(buffer, static_cast<size_t>(n));
            } else if (n == 0) {
              return true;
            } else if (errno != EINTR) {
              return errno != EAGAIN && errno != EWOULDBLOCK;
            }
          }
        },
        limit);
    ::close(fd);
    return text;
  }

  std::string log() { return logText(); }

  // How often a host has started with this test's log folder: the first start, and each the guard or
  // the daemon made after it.
  size_t hostStarts() {
    const std::string text = log();
    const std::string started = "[ViroDizazare] starting";
    size_t count = 0;
    for (size_t at = text.find(started); at != std::string::npos; at = text.find(started, at + 1)) ++count;
    return count;
  }

#ifdef HOST_DEMO_SCENARIO_NAME
  // What the demo room's signage does in a scenario from demoScenarioWith. The demo plays it 5 s into
  // every idle moment, which starts the signage player and its web engine (most of an idle demo
  // room's work, two thirds of some tests') and lays the player's pictures over the displays' own:
  // unless a test is about signage, it waits an hour, which no test lasts.
  enum class DemoSignage { kWaits, kPlays };

  // A scenario's host notice (docs/simulated-engine.md): `notice` with `value`, `at` seconds or "mm:ss"
  // after the room starts; e.g. the settings window opened on its tab 1 by the meeting window's button.
  static Json::Value hostNoticeAt(const Json::Value& at, const char* notice, int value) {
    Json::Value event;
    event["at"] = at;
    event["type"] = "hostNotice";
    event["notice"] = notice;
    event["value"] = value;
    return event;
  }

  // The demo scenario (HOST_DEMO_SCENARIO_NAME, beside the tests that copy it there) with `edit` applied, written to the
  // test's folder as `name`; its path.
  std::string demoScenarioWith(const std::function<void(Json::Value&)>& edit, const std::string& name = "scenario.json",
                               DemoSignage signage = DemoSignage::kWaits) {
    std::ifstream in(besideThisProgram(HOST_DEMO_SCENARIO_NAME));
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, &errors)) << errors;
    if (signage == DemoSignage::kWaits) root["webSettings"]["digital_signage_settings"]["ai"] = 3600;
    edit(root);
    const std::string path = folder_ + "/" + name;
    std::ofstream(path) << Json::writeString(Json::StreamWriterBuilder(), root);
    return path;
  }
#endif

  // When a scenario event meant `idleSeconds` after the host starts on an idle machine fires in this
  // test. A scenario's events fire at fixed times while the test's own steps before them (pairing a
  // controller, choosing a device, joining) take longer in a slower build or on a busy machine, so the
  // timeline stretches with the build and, up to twice, with the machine's load: an idle step of a few
  // seconds still fits on a machine many times over-committed, and a busy machine does not make every
  // scenario minutes long. It is measured once, so the events keep their order.
  double scenarioAt(double idleSeconds) const { return idleSeconds * scenarioPace_; }
  std::string scenarioSeconds(double idleSeconds) const { return std::to_string(scenarioAt(idleSeconds)); }
  // A scenario event of `type` for the device `id`, `idleSeconds` in (scenarioAt).
  Json::Value deviceEvent(double idleSeconds, const char* type, const char* id) const {
    Json::Value e;
    e["at"] = scenarioAt(idleSeconds);
    e["type"] = type;
    e["id"] = id;
    return e;
  }

  // The folder the host's --root names: the room's system files (/tmp, /Library, ...) lie below it.
  std::string rootFolder() const { return folder_ + "/root"; }
  int daemonPort() const { return daemonPort_.port(); }

  // Polls until done() holds or the limit passes (the host runs in real time); answers done().
  static bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    return waitInRealTime(done, limit);
  }

  // Polls the log until the text appears or the limit passes.
  bool waitForLog(const std::string& text, std::chrono::seconds limit) {
    // Each look searches only what came since the last (with the text's length less one before it).
    size_t from = 0;
    size_t seen = 0;
    return waitUntil(
        [&] {
          const std::string& all = logText();
          if (all.size() < seen) from = 0;  // a new file since the last look
          seen = all.size();
          if (all.find(text, from) != std::string::npos) return true;
          from = all.size() >= text.size() ? all.size() - text.size() + 1 : 0;
          return false;
        },
        limit);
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

 private:
  // The host's log as it stands. A log only grows, or is started afresh (a new file, or one cut
  // short), so a look reads only what was added since the last: tests look many times a second for
  // minutes, and reading a whole log of a few megabytes each time kept a core busy. Up to 64 MiB.
  const std::string& logText() {
    const std::string path = folder_ + "/logs/ViroDizazare.log";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      if (fd >= 0) ::close(fd);
      logSeen_.clear();
      logFile_ = {0, 0};
      return logSeen_;
    }
    if (std::pair<dev_t, ino_t>{st.st_dev, st.st_ino} != logFile_ || static_cast<size_t>(st.st_size) < logSeen_.size()) {
      logSeen_.clear();
      logFile_ = {st.st_dev, st.st_ino};
    }
    constexpr size_t kLimit = 64 << 20;
    char buffer[65536];
    while (logSeen_.size() < kLimit) {
      const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(logSeen_.size()));
      if (n <= 0) break;
      logSeen_.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return logSeen_;
  }
  std::string logSeen_;
  std::pair<dev_t, ino_t> logFile_{0, 0};

  std::vector<pid_t> running_;
  const double scenarioPace_ = kSlowBuildFactor * std::min(machineLoadFactor(), 2.0);
  TempFolder temp_{"room-host"};
  ReservedPort daemonPort_;

 protected:
  const std::string folder_ = temp_.root();
  // The host executable start() runs; empty: the one the build puts beside the test. A test whose
  // room must not be confused with other tests' rooms (a guard watching it by its executable) runs
  // a copy of its own.
  std::string hostExecutable_;
  // Whether start() runs each host in a POSIX session of its own, as scripts/run-room does.
  bool newSession_ = false;
  // Whether the pipe start() gives for the standard output takes the standard error as well (what a
  // host that cannot start says to the person who started it).
  bool outputTakesErrors_ = false;
};

}  // namespace room::test
