// What the idle guard costs beside the idle host it guards, as the machine's process count grows:
// runs the real host with the room module and the real guard watching it (no daemon, as in a room
// where the guard keeps running), makes the machine's process count up to about 100 and about 1,000
// with sleeping children of the bench's own, and reads from the kernel the clock ticks (utime + stime
// of /proc/PID/stat) each program took over the same window. The window is shorter than a minute; the
// figures are scaled to a minute (and the ticks actually counted are printed beside them). The guard
// should cost no more than the host, at any count. With --opens the bench opens and reads the host's
// executable once a second meanwhile, as any account on the machine may (a guard that cannot tell a
// run from another open takes each for a possible run of the room application). With --churn the
// machine starts RATE processes a second meanwhile (20 by default), each living 10 s: about 200 at a
// time come and go, as a test suite's do, each in a session of its own.
//
//   bench_guard_idle [SECONDS] [--guard EXECUTABLE] [--opens] [--churn [RATE]]
//       each window SECONDS long (20 by default); the guard measured is the build's unless named
//
// The host and the guard run in a session of their own, as scripts/run-room starts a room (the bench
// leaves its starter's session first, where a test suite may be running too). The host keeps its files
// below a temporary folder and dials a daemon port of the bench's own; the guard has no session bus.
// Every child is ended by its pid.
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_process.h"

extern char** environ;

namespace {

using bench::besideThisProgram;
using bench::readText;
using bench::reservePort;
using bench::spawn;
using bench::waitUntil;
using namespace std::chrono_literals;

// utime + stime of a process (all its threads), in clock ticks; nullopt when it is gone.
std::optional<long long> ticksOf(pid_t pid) {
  const std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long long utime = 0;
  long long stime = 0;
  // After the command name: state is field 3, utime 14, stime 15.
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 14) utime = std::atoll(field.c_str());
    if (index == 15) stime = std::atoll(field.c_str());
  }
  return utime + stime;
}

size_t processCount() {
  size_t count = 0;
  DIR* dir = ::opendir("/proc");
  if (!dir) return 0;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9') ++count;
  }
  ::closedir(dir);
  return count;
}

void end(pid_t pid, int signal) {
  if (pid <= 0) return;
  ::kill(pid, signal);
  ::waitpid(pid, nullptr, 0);
}

// Sleeping children that make up the machine's process count. Each runs in a session of its own, as the
// machine's other programs do: the room's own session holds only the room's processes, which the guard
// follows more closely (a receiver may be exec'd from any of them).
class Sleepers {
 public:
  ~Sleepers() { resize(0); }
  void resize(size_t count) {
    while (pids_.size() > count) {
      end(pids_.back(), SIGKILL);
      pids_.pop_back();
    }
    while (pids_.size() < count) {
      const pid_t pid = spawn({"/usr/bin/setsid", "/bin/sleep", "3600"});
      if (pid <= 0) break;
      pids_.push_back(pid);
    }
  }
  size_t size() const { return pids_.size(); }

 private:
  std::vector<pid_t> pids_;
};

const char* const kUsage = "usage: bench_guard_idle [SECONDS] [--guard EXECUTABLE] [--opens] [--churn [RATE]]\n";

// Starts `rate` processes a second that live 10 s each, each in a session of its own, while it lives;
// reaps them as they end and ends those still running by their pids when it goes.
class Churn {
 public:
  explicit Churn(double rate) : rate_(rate), thread_([this] { run(); }) {}
  ~Churn() {
    stop_ = true;
    thread_.join();
  }
  Churn(const Churn&) = delete;
  Churn& operator=(const Churn&) = delete;
  size_t started() const { return started_; }

 private:
  void run() {
    std::vector<pid_t> running;
    const auto from = std::chrono::steady_clock::now();
    while (!stop_) {
      const double due = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count() * rate_;
      while (static_cast<double>(started_) < due && !stop_) {
        const pid_t pid = spawn({"/usr/bin/setsid", "/bin/sleep", "10"});
        if (pid > 0) running.push_back(pid);
        ++started_;
      }
      std::erase_if(running, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == pid; });
      std::this_thread::sleep_for(10ms);
    }
    for (pid_t pid : running) end(pid, SIGKILL);
  }
  double rate_;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> started_{0};
  std::thread thread_;
};

// Opens and reads the start of a file once a second while it lives.
class Opener {
 public:
  explicit Opener(std::string path) : path_(std::move(path)), thread_([this] { run(); }) {}
  ~Opener() {
    stop_ = true;
    thread_.join();
  }
  Opener(const Opener&) = delete;
  Opener& operator=(const Opener&) = delete;

 private:
  void run() {
    char buffer[4096];
    while (!stop_) {
      std::ifstream(path_, std::ios::binary).read(buffer, sizeof buffer);
      for (int i = 0; i < 10 && !stop_; ++i) std::this_thread::sleep_for(100ms);
    }
  }
  std::string path_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Runs the rest of the bench in a session of its own: in a child when this process leads its group
// (as a shell starts it), which the parent waits for and passes its signals to.
pid_t benchChild = 0;
void passOn(int signal) {
  if (benchChild > 0) ::kill(benchChild, signal);
}
std::optional<int> leaveTheStartersSession() {
  if (::setsid() >= 0) return std::nullopt;
  benchChild = ::fork();
  if (benchChild < 0) return 1;
  if (benchChild == 0) {
    ::setsid();
    return std::nullopt;
  }
  std::signal(SIGINT, passOn);
  std::signal(SIGTERM, passOn);
  int status = 0;
  while (::waitpid(benchChild, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 20;
  std::string guard = besideThisProgram("guard/" GUARD_EXECUTABLE_NAME);
  bool opens = false;
  double churn = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::printf("%s", kUsage);
      return 0;
    }
    if (arg == "--guard" && i + 1 < argc) {
      guard = argv[++i];
    } else if (arg == "--opens") {
      opens = true;
    } else if (arg == "--churn") {
      churn = 20;
      if (i + 1 < argc && std::atof(argv[i + 1]) > 0) churn = std::atof(argv[++i]);
    } else {
      seconds = std::atof(argv[i]);
      if (!(seconds > 0)) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
      }
    }
  }

  if (const auto status = leaveTheStartersSession()) return *status;
  bench::RoomFolder folder("/tmp/room-guard-bench");
  if (!folder.ok()) return 1;
  int portFd = -1;
  const int daemonPort = reservePort(&portFd);
  if (daemonPort == 0) return 1;
  ::setenv("ROOM_LOG_DIR", (folder.path() + "/logs").c_str(), 1);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);

  const std::string hostExecutable = besideThisProgram(HOST_EXECUTABLE_NAME);
  const pid_t host = spawn({hostExecutable, "--log-dir", folder.path() + "/logs", "--root", folder.path() + "/root",
                            "--daemon-port", std::to_string(daemonPort)});
  const std::string hostLog = folder.path() + "/logs/ViroDizazare.log";
  pid_t guardPid = -1;
  int result = 1;
  Sleepers sleepers;
  if (host > 0 &&
      waitUntil([&] { return readText(hostLog).find("create source timer success") != std::string::npos; }, 60s)) {
    guardPid = spawn({guard, "--host", hostExecutable, "--room-pid", std::to_string(host)});
    const std::string guardLog = folder.path() + "/logs/ZeduzadRoomsHelper.log";
    if (guardPid > 0 &&
        waitUntil([&] { return readText(guardLog).find("startGuarding") != std::string::npos; }, 30s)) {
      std::printf(
          "idle clock ticks in a minute (each window %.0f s, scaled; ticks counted in brackets), %ld ticks/s%s%s:\n",
          seconds, ::sysconf(_SC_CLK_TCK), opens ? ", the host's file opened once a second" : "",
          churn > 0
              ? (", " + std::to_string(static_cast<int>(churn)) + " processes of 10 s started a second").c_str()
              : "");
      result = 0;
      std::optional<Opener> opener;
      if (opens) opener.emplace(hostExecutable);
      std::optional<Churn> churning;
      if (churn > 0) churning.emplace(churn);
      for (size_t target : {size_t{100}, size_t{1000}}) {
        const size_t others = processCount() - sleepers.size();
        sleepers.resize(target > others ? target - others : 0);
        std::this_thread::sleep_for(3s);  // the guard reads the new processes once
        const size_t count = processCount();
        const auto hostBefore = ticksOf(host);
        const auto guardBefore = ticksOf(guardPid);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const auto hostAfter = ticksOf(host);
        const auto guardAfter = ticksOf(guardPid);
        if (!hostBefore || !guardBefore || !hostAfter || !guardAfter) {
          std::fprintf(stderr, "bench_guard_idle: the host or the guard ended\n");
          result = 1;
          break;
        }
        const long long hostTicks = *hostAfter - *hostBefore;
        const long long guardTicks = *guardAfter - *guardBefore;
        // The machine may run more than the count aimed at: the row says what it ran.
        std::printf("  at %5zu processes%s: guard %6.1f (%lld)   host %6.1f (%lld)\n", count,
                    sleepers.size() == 0 ? " (the machine's own)" : "",
                    static_cast<double>(guardTicks) * 60 / seconds, guardTicks,
                    static_cast<double>(hostTicks) * 60 / seconds, hostTicks);
      }
    } else {
      std::fprintf(stderr, "bench_guard_idle: the guard %s did not start guarding\n", guard.c_str());
    }
  } else {
    std::fprintf(stderr, "bench_guard_idle: the host did not start\n");
  }
  sleepers.resize(0);
  // As the daemon ends a guard (no clean-up: the host is left alone), then the host.
  end(guardPid, SIGKILL);
  end(host, SIGTERM);
  ::close(portFd);
  return result;
}
