#include "platform/foundation/process_activity.h"

#include <atomic>
#include <cstdio>
#include <set>

#include "platform/foundation/task.h"

namespace platform {

namespace {
struct State {
  uint64_t next = 1;
  std::set<uint64_t> active;
  uint64_t lastOptions = 0;
  std::string lastReason;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

uint64_t ProcessActivity::begin(uint64_t options, const std::string& reason) {
  auto& s = state();
  s.lastOptions = options;
  s.lastReason = reason;
  s.active.insert(s.next);
  return s.next++;
}

void ProcessActivity::end(uint64_t token) { state().active.erase(token); }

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
