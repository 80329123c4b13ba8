// What the whole-process benchmarks share: finding the programs the build puts beside them, starting one,
// reading a file whole, and waiting for the room's controller listener to say its port.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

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

// The port the room's controller listener took, read from the room's log; 0 when it did not listen in time.
inline uint16_t controllerPortFromLog(const std::string& logFile,
                                      std::chrono::seconds limit = std::chrono::seconds(60)) {
  static const std::regex listening(R"(\[JMRemoteListener startListen\], ret = 0, port = (\d+))");
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::smatch m;
    const std::string text = readText(logFile);
    if (std::regex_search(text, m, listening)) return static_cast<uint16_t>(std::stoi(m[1]));
    if (std::chrono::steady_clock::now() >= end) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace bench
