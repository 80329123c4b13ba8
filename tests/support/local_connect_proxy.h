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
#include "support/loopback_script.h"
#include "support/real_time_wait.h"

namespace room::test {

class LocalConnectProxy {
 public:
  LocalConnectProxy(const std::string& folder, const std::string& user, const std::string& password) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    port_ = startLoopbackScript(supportScript("connect_proxy.py"), {folder_, user, password}, pid_);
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
  std::vector<std::string> requests() const { return logLines(folder_ + "/connects.log"); }

 private:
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
