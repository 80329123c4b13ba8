#pragma once

// A test client of the daemon protocol, built from the project's own schema and speaking the "pkg"
// framing over real loopback TCP with plain blocking sockets. It needs no main queue, so it works
// beside a daemon running in another process (or in a forked child running as another user) and,
// through its non-blocking tryReceive(), beside a daemon running in process on the main queue.
//
//   room::test::DaemonTestClient client;
//   ASSERT_TRUE(client.connect(port));
//   client.sendInitConnect("root", getpid(), "/root");
//   auto answer = client.receivePayload(std::chrono::seconds(5));   // the bytes of one frame
//   auto envelope = client.receive(std::chrono::seconds(5));        // or the parsed envelope
//   client.closeWithNotice(0);                                       // an orderly close

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/netio/pkg_framing.h"

namespace us::dova::jovoroom::daemon {
class DovaRoomDeamonMessage;
}

namespace room::test {

class DaemonTestClient {
 public:
  // What ended the connection, as seen by the client.
  struct CloseSeen {
    bool closed = false;                   // the daemon ended the connection
    std::optional<uint32_t> noticeReason;  // the reason of its close notice, when it sent one
  };

  DaemonTestClient();
  // Closes in order (a close notice with reason 0) when still connected.
  ~DaemonTestClient();
  DaemonTestClient(const DaemonTestClient&) = delete;
  DaemonTestClient& operator=(const DaemonTestClient&) = delete;

  bool connect(uint16_t port, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool connected() const { return fd_ >= 0; }
  // The client's own port (the daemon looks its owner up by it).
  uint16_t localPort() const;

  bool sendRaw(const std::vector<uint8_t>& bytes);
  bool sendPayload(const std::vector<uint8_t>& payload);  // one kind-0 frame
  bool send(const us::dova::jovoroom::daemon::DovaRoomDeamonMessage& envelope);

  bool sendInitConnect(const std::string& loginUser, int32_t processId, const std::string& homePath);
  bool sendHeartbeat(double uptime);
  bool sendKillJr();
  bool sendRestartJr();
  bool sendKillJrHelper();
  bool sendUpdateJr(const std::string& packagePath);
  bool sendRestartOS();
  bool sendDisableAutoLogin();

  // The payload of the next message frame, or nullopt when none arrives in time (or the connection
  // ended; see closeSeen()).
  std::optional<std::vector<uint8_t>> receivePayload(std::chrono::milliseconds timeout);
  std::optional<us::dova::jovoroom::daemon::DovaRoomDeamonMessage> receive(std::chrono::milliseconds timeout);
  // Without waiting: a message that has already arrived.
  std::optional<std::vector<uint8_t>> tryReceive();
  // Waits until the daemon ends the connection; answers what was seen by then.
  CloseSeen waitForClose(std::chrono::milliseconds timeout);
  const CloseSeen& closeSeen() const { return close_; }

  // Sends a close notice with `reason` and closes, reading what still comes for at most `linger`
  // (a daemon in the same process only answers while its main queue runs, so keep it short there).
  void closeWithNotice(uint32_t reason, std::chrono::milliseconds linger = std::chrono::seconds(2));
  // Closes without a notice, as a crashed process would.
  void closeAbruptly();

 private:
  // Reads what is available, waiting at most `timeout`; false when the connection ended.
  bool pump(std::chrono::milliseconds timeout);

  int fd_ = -1;
  mvx::pkg_decoder decoder_;
  std::vector<std::vector<uint8_t>> inbox_;
  CloseSeen close_;
};

// The serialized request envelopes of the daemon protocol, as the room module builds them.
std::vector<uint8_t> serializeDaemonEnvelope(const us::dova::jovoroom::daemon::DovaRoomDeamonMessage& envelope);

}  // namespace room::test
