// Measures how much of one core the idle host uses: runs the real host with the room module on the
// demo scenario for a fixed time and reads the child's CPU time from the kernel.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  char folder[] = "/tmp/room-bench-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  std::string logs = std::string(folder) + "/logs";
  std::string runFor = std::to_string(seconds);
  std::vector<std::string> args = {HOST_EXECUTABLE, "--log-dir", logs, "--run-seconds", runFor};
  std::vector<char*> argv2;
  for (auto& a : args) argv2.push_back(a.data());
  argv2.push_back(nullptr);
  ::setenv("ROOM_DEFAULTS_DIR", folder, 1);

  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, HOST_EXECUTABLE, nullptr, nullptr, argv2.data(), environ) != 0) {
    std::perror("posix_spawn");
    return 1;
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double cpu =
      usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  std::filesystem::remove_all(folder);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "host did not end cleanly (status %d)\n", status);
    return 1;
  }
  std::printf("host idle CPU: %.3f%% of one core over %.1f s (%.3f s CPU, max RSS %ld KiB)\n", 100.0 * cpu / wall, wall,
              cpu, usage.ru_maxrss);
  return 0;
}
