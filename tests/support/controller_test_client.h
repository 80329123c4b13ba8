#pragma once

// A test controller, built from the project's own schema and written only from docs/protocols.md:
// it speaks the "pkg" framing over real TCP with plain blocking sockets, verifies and initialises
// its connection, and encrypts and decrypts envelopes the way the document describes
// (AES-256-CBC with PKCS#7 padding; key = SHA-256 of the key text, vector = the first 16 bytes of
// SHA-256 of the vector text). It needs no main queue, so it works against the room in another
// process and, through tryReceive(), against the room running in process on the main queue.
//
//   room::test::ControllerTestClient controller;
//   ASSERT_TRUE(controller.connect(port));                  // from 127.0.0.1
//   controller.useEncryption("key text", "vector text");    // while the room encrypts
//   controller.sendVerify("room token", 1, "device-1");
//   auto answer = controller.receive(std::chrono::seconds(5));
//   controller.sendInitConnect(ControllerTestClient::fullFeatureList());
//
// connect() can bind the client's end to another loopback address (127.0.0.2): the room then sees a
// peer other than 127.0.0.1, as it sees a controller on the network.

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/netio/pkg_framing.h"

namespace us::dova::virodizazare {
class ControllerFeatureListInfo;
class InitConnectREQ;
class ViroDizazareMessage;
}  // namespace us::dova::virodizazare

namespace room::test {

class ControllerTestClient {
 public:
  using Envelope = us::dova::virodizazare::ViroDizazareMessage;

  struct CloseSeen {
    bool closed = false;                   // the room ended the connection
    std::optional<uint32_t> noticeReason;  // the reason of its close notice, when it sent one
  };
  // One received envelope as it was read, and what it carried.
  struct Received {
    std::vector<uint8_t> payload;  // the frame's bytes
    bool wasEncrypted = false;     // it came as an encrypted envelope (type 6)
    bool decrypted = false;        // and the client's keys opened it
    std::string plain;             // the envelope's bytes: the opened inner envelope, or the frame
    // The envelope; nullopt when the bytes do not parse.
    std::optional<us::dova::virodizazare::ViroDizazareMessage> envelope() const;
  };

  ControllerTestClient();
  // Closes in order (a close notice with reason 0) when still connected.
  ~ControllerTestClient();
  ControllerTestClient(const ControllerTestClient&) = delete;
  ControllerTestClient& operator=(const ControllerTestClient&) = delete;

  // Connects to 127.0.0.1:port, with the client's end bound to `localAddress`.
  bool connect(uint16_t port, std::chrono::milliseconds timeout = std::chrono::seconds(5),
               const std::string& localAddress = "127.0.0.1");
  bool connected() const { return fd_ >= 0; }
  // The socket's descriptor (-1 when closed), for a test that sets its own socket options.
  int nativeHandle() const { return fd_; }

  // While set, envelopes are sent encrypted and encrypted envelopes received are opened.
  void useEncryption(const std::string& keyText, const std::string& ivText);
  void usePlain();

  bool sendRaw(const std::vector<uint8_t>& bytes);
  bool sendPayload(const std::vector<uint8_t>& payload);  // one kind-0 frame, as it is
  // Serializes the envelope, encrypting it when encryption is in use.
  bool send(const Envelope& envelope);
  bool sendVerify(const std::string& token, int32_t type, const std::string& udid = "test-controller");
  bool sendInitConnect(const us::dova::virodizazare::InitConnectREQ& request);
  bool sendInitConnect(const us::dova::virodizazare::ControllerFeatureListInfo& features);
  // A room-level request that carries only its command code and an empty body of that code.
  bool sendEmptyRequest(int32_t ptEventCode);

  // Every capability set (encrypted connections included).
  static us::dova::virodizazare::ControllerFeatureListInfo fullFeatureList();

  // The next envelope, opened when it came encrypted and the keys opened it; nullopt when none
  // arrives in time, or when it does not parse.
  std::optional<Envelope> receive(std::chrono::milliseconds timeout);
  std::optional<Received> receiveRaw(std::chrono::milliseconds timeout);
  // Without waiting.
  std::optional<Envelope> tryReceive();
  // What was received, in order, since the last call (a room in process delivers while its main
  // queue runs; pump the queue, then look).
  std::vector<Received> drain();
  const std::vector<Received>& history() const { return history_; }

  CloseSeen waitForClose(std::chrono::milliseconds timeout);
  // Reads what has arrived; false once the room has ended the connection.
  bool poll();
  const CloseSeen& closeSeen() const { return close_; }
  void closeWithNotice(uint32_t reason, std::chrono::milliseconds linger = std::chrono::milliseconds(200));
  void closeAbruptly();

  // The document's cipher.
  static std::optional<std::string> encrypt(const std::string& plain, const std::string& keyText,
                                            const std::string& ivText);
  static std::optional<std::string> decrypt(const std::string& cipher, const std::string& keyText,
                                            const std::string& ivText);

 private:
  bool pump(std::chrono::milliseconds timeout);
  Received take();
  Received classify(std::vector<uint8_t> payload) const;

  int fd_ = -1;
  mvx::pkg_decoder decoder_;
  std::vector<Received> inbox_;
  std::vector<Received> history_;
  size_t drained_ = 0;
  CloseSeen close_;
  std::optional<std::pair<std::string, std::string>> keys_;
};

// For a room running in process: runs its main queue until the room has nothing ready to do and
// nothing more reaches any of `clients` for a few rounds in a row, so everything the room has sent up
// to now has arrived (loopback delivers a write at once). True when that happened within `limit`.
// Timers on the manual clock do not fire by themselves, so they never keep it from settling.
bool settleRoomInProcess(std::initializer_list<ControllerTestClient*> clients,
                         std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

}  // namespace room::test
