#pragma once

// A peer outside the transport: a plain blocking loopback TCP socket that speaks the "pkg" framing
// (platform/netio/pkg_framing.h) by hand. It needs no main queue, so it works beside a transport
// running in another process (or in a forked child running as another user), and, through its
// non-blocking tryReceive() and waitForClose(0ms), beside a transport running in this process on
// the main queue:
//
//   room::test::RawFramedPeer peer;
//   ASSERT_TRUE(peer.connect(port));
//   peer.sendPayload({0x08, 0x09});                              // one kind-0 frame
//   peer.sendRaw({7, 0, 0, 0, 1, 'x'});                         // or any bytes at all
//   auto payload = peer.receivePayload(std::chrono::seconds(5)); // the next message frame
//   ASSERT_TRUE(platform::mainQueue().runUntil([&] { return peer.waitForClose(0ms).closed; }, 5s));
//   peer.closeWithNotice(0);                                     // an orderly close
//
// Everything received is also kept as raw bytes (bytesReceived()), for tests of the framing itself.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/netio/pkg_framing.h"

namespace room::test {

// Writes all of `bytes` to a non-blocking socket, waiting while its send buffer is full, for at most
// five seconds. The framed test peers share it.
bool sendAllOnSocket(int fd, const std::vector<uint8_t>& bytes);

class RawFramedPeer {
 public:
  // What ended the connection, as seen by this peer.
  struct CloseSeen {
    bool closed = false;                   // the other side ended the connection
    std::optional<uint32_t> noticeReason;  // the reason of its close notice, when it sent one
  };

  RawFramedPeer() = default;
  // Closes in order (a close notice with reason 0) when still connected.
  virtual ~RawFramedPeer();
  RawFramedPeer(const RawFramedPeer&) = delete;
  RawFramedPeer& operator=(const RawFramedPeer&) = delete;

  // Connects to 127.0.0.1:port. `receiveBuffer`, when not 0, sets the socket's receive buffer
  // before connecting (a small one makes a peer that does not read fill up quickly).
  bool connect(uint16_t port, std::chrono::milliseconds timeout = std::chrono::seconds(5), int receiveBuffer = 0);
  bool connected() const { return fd_ >= 0; }
  // This end's port (the other side looks its owner up by it).
  uint16_t localPort() const;

  bool sendRaw(const std::vector<uint8_t>& bytes);
  bool sendPayload(const std::vector<uint8_t>& payload);  // one kind-0 frame

  // The payload of the next message frame, or nullopt when none arrives in time (or the connection
  // ended; see closeSeen()).
  std::optional<std::vector<uint8_t>> receivePayload(std::chrono::milliseconds timeout);
  // Without waiting: a message that has already arrived.
  std::optional<std::vector<uint8_t>> tryReceive();
  // Waits until the other side ends the connection; answers what was seen by then. With no time
  // to wait it takes one look.
  CloseSeen waitForClose(std::chrono::milliseconds timeout);
  const CloseSeen& closeSeen() const { return close_; }
  // Every byte received so far, as it came.
  const std::vector<uint8_t>& bytesReceived() const { return raw_; }

  // Sends a close notice with `reason` and closes, reading what still comes for at most `linger`
  // (a transport in the same process only answers while its main queue runs, so keep it short there).
  void closeWithNotice(uint32_t reason, std::chrono::milliseconds linger = std::chrono::seconds(2));
  // Closes without a notice, as a crashed process would.
  void closeAbruptly();

 private:
  enum class Pumped { kNothing, kBytes, kEnded };
  // Reads what is available, waiting at most `timeout`.
  Pumped pump(std::chrono::milliseconds timeout);

  int fd_ = -1;
  mvx::pkg_decoder decoder_;
  std::vector<std::vector<uint8_t>> inbox_;
  std::vector<uint8_t> raw_;
  CloseSeen close_;
};

}  // namespace room::test
