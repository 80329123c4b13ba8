#pragma once

// A loopback TCP port, held bound and not listening while the object lives: a connect to it is
// refused at once, and nothing else can take the port meanwhile. The port lies below the system's
// range for outgoing connections where it can: a test that lets the port go for the room to take it
// must not find it taken meanwhile as the local end of another test's connection (one suite opens
// thousands of them). For programs that
// are not gtest tests too (the in-process room of the fuzz target and benchmark); tests use
// ReservedPort (reserved_port.h), which also records a failure to bind. Held listening, it stands
// for another program that has taken the port (connects to it succeed, and nobody answers).
//
//   HeldLoopbackPort squatter(HeldLoopbackPort::kListening);
//   ...
//   squatter.release();                    // the port is free again

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>

namespace room::test {

class HeldLoopbackPort {
 public:
  enum Mode { kBound, kListening };

  explicit HeldLoopbackPort(Mode mode = kBound) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!bindBelowOutgoingRange(address)) {
      address.sin_port = 0;  // the system's choice
      if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    }
    socklen_t length = sizeof address;
    if ((mode == kListening && ::listen(fd_, 4) != 0) ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~HeldLoopbackPort() { release(); }
  // Lets the port go (port() still names it).
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  HeldLoopbackPort(const HeldLoopbackPort&) = delete;
  HeldLoopbackPort& operator=(const HeldLoopbackPort&) = delete;

  // 0 when no port could be bound.
  int port() const { return port_; }

 private:
  // Binds a free port from 20000 up to below the range the system hands out for port 0 and for
  // outgoing connections; false when none was found (the range may start too low).
  bool bindBelowOutgoingRange(sockaddr_in& address) {
    int low = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low;
    const int first = 20000;
    if (low - 1 < first + 100) return false;
    std::random_device random;
    for (int attempt = 0; attempt < 64; ++attempt) {
      const int port = first + static_cast<int>(random() % static_cast<unsigned>(low - first));
      address.sin_port = htons(static_cast<uint16_t>(port));
      if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
    }
    return false;
  }

  int fd_ = -1;
  int port_ = 0;
};

}  // namespace room::test
