#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/loopback_address.h"

namespace room::test {

// A web server on a loopback port that takes connections and never says a word: a page, or a
// service, that never answers.
class SilentLoopbackServer {
 public:
  SilentLoopbackServer() {
    uint16_t port = 0;
    listener_ = listenOnLoopback(16, port);
    if (listener_ < 0) return;
    port_ = port;
  }
  ~SilentLoopbackServer() {
    for (int fd : accepted_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
  }
  SilentLoopbackServer(const SilentLoopbackServer&) = delete;
  SilentLoopbackServer& operator=(const SilentLoopbackServer&) = delete;

  bool listening() const { return port_ != 0; }
  // Waits up to `limit` for a client to connect and keeps its connection open, silent: true once one
  // has (its request is then under way and waits for an answer that never comes).
  bool waitForConnection(std::chrono::milliseconds limit) {
    pollfd p{listener_, POLLIN, 0};
    if (listener_ < 0 || ::poll(&p, 1, static_cast<int>(limit.count())) != 1) return false;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    accepted_.push_back(fd);
    return true;
  }
  // "http" for a page the engine loads, "https" for a service the player fetches from.
  std::string origin(const std::string& scheme) const { return scheme + "://127.0.0.1:" + std::to_string(port_); }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> accepted_;
};

}  // namespace room::test
