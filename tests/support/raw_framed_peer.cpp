/*
 * Runs a framed TCP connection by hand over a non-blocking socket, with poll() doing the waiting.
 * Reading goes through pump(), which takes one chunk, keeps its raw bytes and feeds the decoder,
 * whose events become payloads in inbox_ or a reason in close_; the receive and wait methods loop
 * over it with different stopping rules. A descriptor of -1 means not connected, and pump() brings
 * that about itself when the stream ends, while payloads already queued stay readable. connect()
 * clears this state first, so one object can serve several connections in turn.
 */
#include "tests/support/raw_framed_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace room::test {

using Clock = std::chrono::steady_clock;

RawFramedPeer::~RawFramedPeer() {
  // A peer that goes away at the end of a test closes in order, so the other side does not take it
  // for a crashed process; tests that want a crash say so with closeAbruptly().
  if (fd_ >= 0) closeWithNotice(0, std::chrono::milliseconds(200));
}

bool RawFramedPeer::connect(uint16_t port, std::chrono::milliseconds timeout, int receiveBuffer) {
  closeAbruptly();
  close_ = {};
  decoder_ = mvx::pkg_decoder();
  inbox_.clear();
  raw_.clear();
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return false;
  if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  if (rc != 0 && errno != EINPROGRESS) {
    closeAbruptly();
    return false;
  }
  pollfd p{fd_, POLLOUT, 0};
  if (::poll(&p, 1, static_cast<int>(timeout.count())) != 1) {
    closeAbruptly();
    return false;
  }
  // A finished attempt makes the socket writable whether it succeeded or not; SO_ERROR tells
  // which, such as ECONNREFUSED for a port nobody listens on.
  int error = 0;
  socklen_t length = sizeof error;
  ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
  if (error != 0) {
    closeAbruptly();
    return false;
  }
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return true;
}

uint16_t RawFramedPeer::localPort() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

bool sendAllOnSocket(int fd, const std::vector<uint8_t>& bytes) {
  if (fd < 0) return false;
  size_t done = 0;
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (done < bytes.size()) {
    // Without MSG_NOSIGNAL, a write to a connection the other side has ended could raise SIGPIPE
    // and by default end the test process.
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR) && Clock::now() < end) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 50);
      continue;
    }
    return false;
  }
  return true;
}

bool RawFramedPeer::sendRaw(const std::vector<uint8_t>& bytes) { return sendAllOnSocket(fd_, bytes); }

bool RawFramedPeer::sendPayload(const std::vector<uint8_t>& payload) {
  auto frame = mvx::pkg_encode_message(payload.data(), payload.size());
  // An empty frame counts as a failure here because sendRaw() would report success for it on an
  // open socket.
  return !frame.empty() && sendRaw(frame);
}

RawFramedPeer::Pumped RawFramedPeer::pump(std::chrono::milliseconds timeout) {
  if (fd_ < 0) return Pumped::kEnded;
  pollfd p{fd_, POLLIN, 0};
  int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
  if (ready <= 0) return Pumped::kNothing;
  uint8_t buffer[64 * 1024];
  ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return Pumped::kNothing;
  // Zero is the other side's orderly end, a negative value a failure such as a reset; both count
  // as closed.
  if (n <= 0) {
    close_.closed = true;
    closeAbruptly();
    return Pumped::kEnded;
  }
  raw_.insert(raw_.end(), buffer, buffer + n);
  auto status = decoder_.feed(buffer, static_cast<size_t>(n), [&](mvx::pkg_event& e) {
    if (e.kind == mvx::kPkgKindCloseNotice) {
      // The notice alone does not set closed; that waits for the stream to end.
      close_.noticeReason = e.reason;
    } else {
      inbox_.push_back(std::move(e.payload));
    }
  });
  if (status != mvx::pkg_decoder::status::ok) {
    close_.closed = true;
    closeAbruptly();
    return Pumped::kEnded;
  }
  return Pumped::kBytes;
}

std::optional<std::vector<uint8_t>> RawFramedPeer::tryReceive() {
  // One read may bring only part of a frame, so reading goes on until a message is whole or
  // nothing more is there.
  while (inbox_.empty() && pump(std::chrono::milliseconds(0)) == Pumped::kBytes) {
  }
  if (inbox_.empty()) return std::nullopt;
  auto payload = std::move(inbox_.front());
  inbox_.erase(inbox_.begin());
  return payload;
}

std::optional<std::vector<uint8_t>> RawFramedPeer::receivePayload(std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (inbox_.empty()) {
    // Waits in slices of at most 50 ms: a silent 120 ms wait polls for about 50, 50 and 20. A
    // timeout of 0 reads nothing and can only return a message already queued.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0 || pump(std::min(left, std::chrono::milliseconds(50))) == Pumped::kEnded) break;
  }
  if (inbox_.empty()) return std::nullopt;
  auto payload = std::move(inbox_.front());
  inbox_.erase(inbox_.begin());
  return payload;
}

RawFramedPeer::CloseSeen RawFramedPeer::waitForClose(std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  // At least one look, also with no time to wait: every byte already there is read.
  for (;;) {
    const Pumped pumped = pump(timeout.count() == 0 ? std::chrono::milliseconds(0) : std::chrono::milliseconds(50));
    if (pumped == Pumped::kEnded) break;
    // Time is checked only after a look that found nothing, so bytes still coming in extend the
    // wait.
    if (pumped == Pumped::kNothing && Clock::now() >= end) break;
  }
  return close_;
}

void RawFramedPeer::closeWithNotice(uint32_t reason, std::chrono::milliseconds linger) {
  if (fd_ < 0) return;
  sendRaw(mvx::pkg_encode_close_notice(reason));
  ::shutdown(fd_, SHUT_WR);
  // Read until the other side closes too: closing with unread bytes would reset the connection and
  // could throw the notice away before it is read.
  const auto end = Clock::now() + linger;
  while (fd_ >= 0 && Clock::now() < end) {
    if (pump(std::chrono::milliseconds(50)) == Pumped::kEnded) break;
  }
  closeAbruptly();
}

// Leaves close_, inbox_ and raw_ as they were, so what was received can still be read; a second
// call does nothing.
void RawFramedPeer::closeAbruptly() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace room::test
