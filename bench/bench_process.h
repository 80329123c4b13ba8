// What the whole-process benchmarks share: finding the programs the build puts beside them, starting one,
// reading a file whole, a folder of a room's own with the host's arguments for it, and waiting for the room's
// controller listener to say its port.
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

// The demo scenario's controller token and encryption key and vector, which the benches' controllers
// pair and speak with.
constexpr const char* kDemoControllerToken = "demo-controller-token-7d31b9";
constexpr const char* kDemoKey = "demo-aes-key-please-change";
constexpr const char* kDemoIV = "demo-aes-iv-please-change";


// A loopback port held bound but not listening (its descriptor in *fd), so a room's connects to it are
// refused at once; 0 when none could be had.
inline int reservePort(int* fd) {
  *fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (*fd < 0 || ::bind(*fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(*fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

// Polls `done` every 50 ms until it holds (true) or `limit` has passed (false).
inline bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The path of a file the build puts beside this program.
inline std::string besideThisProgram(const std::string& name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts args[0] with args; -1 when it could not be started.
inline pid_t spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// A folder below /tmp that a benchmark's room keeps its root, logs, settings and home in. Making it points
// HOME and the settings folder of every program this benchmark starts into it.
class RoomFolder {
 public:
  // prefix names the folder, e.g. "/tmp/room-flood"; ok() tells whether it could be made.
  explicit RoomFolder(const std::string& prefix) {
    std::string name = prefix + "-XXXXXX";
    if (!::mkdtemp(name.data())) return;
    path_ = name;
    ::setenv("ROOM_DEFAULTS_DIR", (path_ + "/defaults").c_str(), 1);
    ::setenv("HOME", (path_ + "/home").c_str(), 1);
  }

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string logs() const { return path_ + "/logs"; }

  // The host's command line for a room in this folder that reaches its daemon on daemonPort, lets the system
  // choose its controller port and starts no assistant; extra arguments follow.
  std::vector<std::string> hostArguments(const std::string& hostExecutable, uint16_t daemonPort,
                                         const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> args = {hostExecutable,
                                     "--log-dir",
                                     logs(),
                                     "--root",
                                     path_ + "/root",
                                     "--daemon-port",
                                     std::to_string(daemonPort),
                                     "--controller-port",
                                     "0",
                                     "--no-assistant"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // Ends the host and removes the folder, or keeps it and says where when BENCH_KEEP_LOGS is set.
  void endHost(pid_t host) const {
    ::kill(host, SIGTERM);
    int status = 0;
    ::waitpid(host, &status, 0);
    if (std::getenv("BENCH_KEEP_LOGS")) {
      std::printf("  logs kept in %s\n", logs().c_str());
    } else {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }

 private:
  std::string path_;
};

// The number after "NAME:" on its line of a /proc status text; 0 when the line is missing.
inline long long statusField(const std::string& statusText, const std::string& name) {
  std::istringstream in(statusText);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::atoll(line.c_str() + name.size() + 1);
  }
  return 0;
}

// The port the room's controller listener took, read from the room's log; 0 when it did not listen in time.
inline uint16_t controllerPortFromLog(const std::string& logFile,
                                      std::chrono::seconds limit = std::chrono::seconds(60)) {
  static const std::string listening = "[JMRemoteListener startListen], ret = 0, port = ";
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::string text = readText(logFile);
    if (const size_t at = text.find(listening); at != std::string::npos) {
      const long port = std::strtol(text.c_str() + at + listening.size(), nullptr, 10);
      if (port > 0 && port <= 65535) return static_cast<uint16_t>(port);
    }
    if (std::chrono::steady_clock::now() >= end) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace bench
