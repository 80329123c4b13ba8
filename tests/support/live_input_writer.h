#pragma once

// A writer of a host's live input, as scripts/room-input is one: a connection of its own to the
// host's input socket, which the host reads by itself. Closing it ends the writer (its unfinished
// line with it).

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace room::test {

class LiveInputWriter {
 public:
  explicit LiveInputWriter(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) close();
  }
  ~LiveInputWriter() { close(); }
  LiveInputWriter(const LiveInputWriter&) = delete;
  LiveInputWriter& operator=(const LiveInputWriter&) = delete;

  bool connected() const { return fd_ >= 0; }
  // Writes all of text; false when the writer is not connected or the host went.
  bool send(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
      if (fd_ < 0) return false;
      const ssize_t n = ::send(fd_, text.data() + at, text.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<size_t>(n);
    }
    return fd_ >= 0;
  }
  // Whether the host has closed this writer's connection (looks without waiting).
  bool closedByHost() const {
    char c;
    return fd_ >= 0 && ::recv(fd_, &c, 1, MSG_DONTWAIT) == 0;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // One writer that sends text and ends.
  static bool sendOnce(const std::string& path, const std::string& text) { return LiveInputWriter(path).send(text); }

 private:
  int fd_ = -1;
};

}  // namespace room::test
