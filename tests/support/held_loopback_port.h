#pragma once

// A loopback TCP port the system chose, held bound and not listening while the object lives: a
// connect to it is refused at once, and nothing else can take the port meanwhile. For programs that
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

namespace room::test {

class HeldLoopbackPort {
 public:
  enum Mode { kBound, kListening };

  explicit HeldLoopbackPort(Mode mode = kBound) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (mode == kListening && ::listen(fd_, 4) != 0) ||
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
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace room::test
