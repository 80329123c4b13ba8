#include "platform/foundation/process_activity.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "platform/foundation/task.h"

namespace platform {

namespace {
struct State {
  uint64_t next = 1;
  std::set<uint64_t> active;
  std::map<uint64_t, int> sleepLocks;  // token -> the login manager's inhibitor descriptor
  uint64_t lastOptions = 0;
  std::string lastReason;
};
State& state() {
  static State s;
  return s;
}

// The login manager's idle and sleep inhibitor, taken in blocking mode: a descriptor whose lock lasts
// until it is closed, by end() or by the kernel when the process ends (it is close-on-exec, so no
// child keeps the computer awake after the room). -1 (logged) where the system has no login manager.
int takeSleepLock(const std::string& reason) {
  sd_bus* bus = nullptr;
  int r = sd_bus_open_system(&bus);
  if (r < 0) {
    ProcessActivity::systemLog("[ProcessActivity] no system bus, the computer may idle to sleep: " +
                               std::string(std::strerror(-r)));
    return -1;
  }
  sd_bus_set_method_call_timeout(bus, std::chrono::microseconds(ProcessActivity::kLoginManagerTimeout).count());
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  r = sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                         "Inhibit", &error, &reply, "ssss", "idle:sleep", ProcessActivity::kInhibitorWho,
                         reason.c_str(), "block");
  int fd = -1;
  int held = -1;
  if (r >= 0 && sd_bus_message_read(reply, "h", &held) > 0) fd = ::fcntl(held, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) {
    const std::string why = r < 0 ? (error.message ? error.message : std::strerror(-r)) : "no inhibitor in the answer";
    ProcessActivity::systemLog(
        "[ProcessActivity] the login manager keeps no inhibitor, the computer may idle to sleep: " + why);
  }
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  sd_bus_flush_close_unref(bus);
  return fd;
}

}  // namespace

uint64_t ProcessActivity::begin(uint64_t options, const std::string& reason) {
  auto& s = state();
  s.lastOptions = options;
  s.lastReason = reason;
  s.active.insert(s.next);
  if (options & kIdleSystemSleepDisabled) {
    if (const int fd = takeSleepLock(reason); fd >= 0) s.sleepLocks[s.next] = fd;
  }
  return s.next++;
}

void ProcessActivity::end(uint64_t token) {
  auto& s = state();
  s.active.erase(token);
  if (auto lock = s.sleepLocks.find(token); lock != s.sleepLocks.end()) {
    ::close(lock->second);
    s.sleepLocks.erase(lock);
  }
}

bool ProcessActivity::active(uint64_t token) { return state().active.count(token) != 0; }

uint64_t ProcessActivity::lastOptions() { return state().lastOptions; }

std::string ProcessActivity::lastReason() { return state().lastReason; }

std::optional<pid_t> ProcessActivity::holdBeyondProcess(const std::string& program,
                                                        const std::vector<std::string>& args) {
  if (program.empty() || program.front() != '/') return std::nullopt;
  // setsid(1) makes the holder the leader of a new session (a child of this process never leads its
  // own group, so setsid does not fork and the id answered is the holder's).
  const std::string setsid = Task::findExecutable("setsid", "/usr/bin:/bin");
  std::string path = program;
  std::vector<std::string> argv;
  if (!setsid.empty()) {
    path = setsid;
    argv = {"--", program};
  }
  argv.insert(argv.end(), args.begin(), args.end());
  return Task::launch(path, argv, [program](pid_t pid, ExitStatus status) {
    if (status.ok()) return;
    systemLog("ProcessActivity holdBeyondProcess, " + program + " (pid " + std::to_string(pid) +
              ") ended early, status = " + std::to_string(status.code) + ", signal = " + std::to_string(status.signal));
  });
}

namespace {
std::atomic<ProcessActivity::LineWriter> g_lineWriter{nullptr};
}  // namespace

void ProcessActivity::systemLog(const std::string& line, const char* file, int lineNumber) {
  if (LineWriter writer = g_lineWriter.load()) {
    writer(file, lineNumber, line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void ProcessActivity::setLineWriter(LineWriter writer) { g_lineWriter.store(writer); }

}  // namespace platform
