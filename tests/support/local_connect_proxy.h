#pragma once

// A local proxy for tests (tests/support/connect_proxy.py under the system's python3) that asks for
// credentials: a CONNECT without the user name and password it was given is answered 407 with
// "Proxy-Authenticate: Basic", one with them is tunnelled to 127.0.0.1 at the port asked for. It
// listens on 127.0.0.1 and a port the system chose. Nothing leaves loopback.
//
//   room::test::LocalConnectProxy proxy(folder, "proxyuser", "proxypw");
//   room::test::ProxyEnvironment environment(proxy.address());   // https_proxy=http://127.0.0.1:PORT
//   proxy.requests();   // "CONNECT localhost:4443 none", "CONNECT localhost:4443 right" ... in order

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/files.h"
#include "support/built_paths.h"
#include "support/child_program.h"
#include "support/real_time_wait.h"

namespace room::test {

class LocalConnectProxy {
 public:
  LocalConnectProxy(const std::string& folder, const std::string& user, const std::string& password) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      const std::string script = proxyScript();
      ::execl("/usr/bin/python3", "/usr/bin/python3", script.c_str(), folder_.c_str(), user.c_str(), password.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // The proxy prints its port once it listens.
    std::string line;
    const auto limit = std::chrono::steady_clock::now() + realTimeLimit(std::chrono::seconds(20));
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limit) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      char buffer[64];
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    if (line.rfind("PORT ", 0) == 0) port_ = std::stoi(line.substr(5));
  }
  ~LocalConnectProxy() {
    if (pid_ > 0) endChild(pid_);
  }
  LocalConnectProxy(const LocalConnectProxy&) = delete;
  LocalConnectProxy& operator=(const LocalConnectProxy&) = delete;

  bool running() const { return port_ > 0; }
  // The proxy's address as the proxy variables of the environment name it.
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The requests taken so far, "METHOD TARGET none|right|wrong" each.
  std::vector<std::string> requests() const {
    std::vector<std::string> lines;
    const auto text = platform::readSmallFile(folder_ + "/connects.log", 1 << 20).value_or("");
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return lines;
  }

 private:
  static std::string proxyScript() {
#ifdef ROOM_TESTS_SOURCE_DIR
    return std::string(ROOM_TESTS_SOURCE_DIR) + "/support/connect_proxy.py";
#else
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "connect_proxy.py").string();
#endif
  }

  std::string folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// The proxy variables of the environment, where the room finds its proxy, set to name one proxy for
// a test's life and put back afterwards.
class ProxyEnvironment {
 public:
  explicit ProxyEnvironment(const std::string& proxy) {
    for (const char* name : kNames) {
      const char* value = ::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    ::setenv("https_proxy", proxy.c_str(), 1);
  }
  ~ProxyEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  ProxyEnvironment(const ProxyEnvironment&) = delete;
  ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

 private:
  static constexpr const char* kNames[] = {"https_proxy", "HTTPS_PROXY", "all_proxy",
                                           "ALL_PROXY",   "no_proxy",    "NO_PROXY"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace room::test
