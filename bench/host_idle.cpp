// How much the idle room costs: runs the real host with the room module on the demo scenario and, in
// the same run and for the same time, a bare main queue with one 100 ms timer (the room's pump
// alone), and reads from the kernel what each process took once started: its share of one core and
// how often it woke up (voluntary context switches, summed over its threads). The room should cost no
// more than the bare loop plus its own work.
//
//   bench_host_idle [SECONDS]     measures each for SECONDS (10 by default)
//   bench_host_idle --bare-loop   the bare loop itself (started by the bench; ends on SIGTERM)
//
// The host keeps its files below a temporary folder and dials a daemon port of the bench's own, so
// the measurement never reaches the machine's own daemon or settings.
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio/signal_set.hpp>
#include <chrono>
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
#include "platform/foundation/main_queue.h"

extern char** environ;

namespace {

using bench::besideThisProgram;
using bench::readText;
using bench::reservePort;
using bench::spawn;
using bench::waitUntil;
using bench::statusField;

using namespace std::chrono_literals;

int runBareLoop() {
  auto& queue = platform::mainQueue();
  asio::signal_set signals(queue.io(), SIGTERM, SIGINT);
  signals.async_wait([&](const asio::error_code& ec, int) {
    if (!ec) queue.stop();
  });
  // The same timer as the room's idle pump: every 100 ms with 1 ms of leeway.
  auto pump = queue.scheduleRepeating(100ms, 100ms, 1ms, [] {});
  queue.run();
  return 0;
}

// What the kernel counts for a process, summed over its threads.
struct Usage {
  std::chrono::steady_clock::time_point at;
  double cpuSeconds = 0;      // time on a core (schedstat)
  long long wakeUps = 0;      // voluntary context switches: each is a sleep that ended
  long long residentKiB = 0;  // VmRSS of the process
};

std::optional<Usage> usageOf(pid_t pid) {
  Usage usage;
  usage.at = std::chrono::steady_clock::now();
  const std::string base = "/proc/" + std::to_string(pid);
  DIR* tasks = ::opendir((base + "/task").c_str());
  if (tasks == nullptr) return std::nullopt;
  while (dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = base + "/task/" + entry->d_name;
    usage.cpuSeconds += std::atof(readText(task + "/schedstat").c_str()) / 1e9;
    usage.wakeUps += statusField(readText(task + "/status"), "voluntary_ctxt_switches");
  }
  ::closedir(tasks);
  usage.residentKiB = statusField(readText(base + "/status"), "VmRSS");
  return usage;
}

struct Measured {
  double cpuPercent = 0;
  double wakeUpsPerSecond = 0;
  long long residentKiB = 0;
};

// Lets the started process settle, measures it for `seconds`, then ends it with SIGTERM; nullopt
// when it did not start or did not end cleanly.
std::optional<Measured> measure(pid_t pid, const std::function<bool()>& ready, double seconds) {
  if (pid <= 0) return std::nullopt;
  std::optional<Measured> result;
  if (waitUntil(ready, 60s)) {
    std::this_thread::sleep_for(1s);  // start-up's deferred work
    const auto first = usageOf(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const auto last = usageOf(pid);
    if (first && last) {
      const double wall = std::chrono::duration<double>(last->at - first->at).count();
      result = Measured{100.0 * (last->cpuSeconds - first->cpuSeconds) / wall,
                        static_cast<double>(last->wakeUps - first->wakeUps) / wall, last->residentKiB};
    }
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_host_idle: a measured process did not end cleanly (status %d)\n", status);
    return std::nullopt;
  }
  return result;
}

void print(const char* what, const Measured& m) {
  std::printf("  %-28s %7.3f%% of one core  %6.1f wake-ups/s  RSS %lld KiB\n", what, m.cpuPercent, m.wakeUpsPerSecond,
              m.residentKiB);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf("usage: bench_host_idle [SECONDS] | --bare-loop\n");
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "--bare-loop") return runBareLoop();
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (!(seconds > 0)) {
    std::fprintf(stderr, "usage: bench_host_idle [SECONDS] | --bare-loop\n");
    return 2;
  }

  char folderTemplate[] = "/tmp/room-bench-XXXXXX";
  if (!::mkdtemp(folderTemplate)) return 1;
  const std::string folder = folderTemplate;
  int portFd = -1;
  const int daemonPort = reservePort(&portFd);
  if (daemonPort == 0) return 1;
  ::setenv("ROOM_DEFAULTS_DIR", (folder + "/defaults").c_str(), 1);
  ::setenv("HOME", (folder + "/home").c_str(), 1);

  const auto bare = measure(
      spawn({"/proc/self/exe", "--bare-loop"}), [] { return true; }, seconds);
  const std::string log = folder + "/logs/ViroDizazare.log";
  const auto host = measure(
      spawn({besideThisProgram(HOST_EXECUTABLE_NAME), "--log-dir", folder + "/logs", "--root", folder + "/root",
             "--daemon-port", std::to_string(daemonPort)}),
      [&] { return readText(log).find("create source timer success") != std::string::npos; }, seconds);
  ::close(portFd);
  std::filesystem::remove_all(folder);
  if (!bare || !host) return 1;

  std::printf("idle cost, each measured for %.1f s after start-up:\n", seconds);
  print("bare 100 ms timer loop", *bare);
  print("idle host with the room", *host);
  std::printf("  %-28s %+7.3f%% of one core  %+6.1f wake-ups/s\n", "the room's own work",
              host->cpuPercent - bare->cpuPercent, host->wakeUpsPerSecond - bare->wakeUpsPerSecond);
  return 0;
}
