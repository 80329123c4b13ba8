// Feeds bytes to the controller link of the room running in process (signed in on the simulated
// engine, encrypted connections on): the transport's framing, the receive rule's decryption, the
// parser and the dispatch, and the answers the room composes. Each input is one connection that ends
// when the input does; the room must take it in, serve or refuse it, and let it go, with nothing of it
// left in the registry.
//
// The connection is one end of a socket pair handed to the room's listening socket, which takes it
// exactly as a connection it accepted (same transport socket, same server sink, same registry): only
// the TCP handshake and the accept are left out, which cost more than most inputs. The peer's
// address is the one the input chooses.
//
// Input: the first byte chooses how the rest is sent.
//   bit 0  the peer is 127.0.0.2 (another device) instead of 127.0.0.1 (the room itself)
//   bit 1  the rest is payloads, each a 2-byte big-endian length and that many bytes, each sent as
//          one framed message (else the rest goes to the socket as it is, framing and all)
//   bit 2  with bit 1: each payload is encrypted with the room's key and sent in an encrypted envelope
//
// The room lives for the whole process; nothing of one input is kept for the next (the connection's
// state goes with it, the capability lists are cleared), and no log line is kept.
//
// Seeds: fuzz/corpus/controller_link, written by make_seeds.py beside this file.

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/sim/aes_cipher.h"
#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"
#include "platform/netio/async_socket.h"
#include "platform/netio/pkg_framing.h"
#include "platform/netio/socket_ctx.h"
#include "room/controller/connections_helper.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/remote_listener.h"
#include "tests/support/in_process_room.h"

namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

constexpr const char* kKey = "fuzz-aes-key-text";
constexpr const char* kIV = "fuzz-aes-iv-text";

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "controller_link fuzz: %s\n", what);
  std::abort();
}

room::test::InProcessRoom& theRoom() {
  static room::test::InProcessRoom* instance = [] {
    logging::SetMinLogLevel(logging::LOG_INFO);  // formatted, then dropped: no file and no sink
    // To read what the room did with an input: CONTROLLER_LINK_FUZZ_LOG=1 (lines go to standard
    // error, none is kept).
    if (std::getenv("CONTROLLER_LINK_FUZZ_LOG")) logging::InitProcessLog("/dev/null/none", "fuzz", true);
    engine::sim::Scenario s;
    s.autoLogin = true;
    s.roomToken = "fuzz-room-token-0123456789";
    s.encryptionEnabled = true;
    s.encryptionKey = kKey;
    s.encryptionIV = kIV;
    // Lives for the process; its folder goes at exit.
    static room::test::InProcessRoom room(std::move(s));
    return &room;
  }();
  return *instance;
}

// The peer's end as the listener would have seen it: 127.0.0.1 is the room itself, 127.0.0.2 another
// device on the network.
mvx::socket_ctx_t* peerContext(bool remote) {
  static mvx::socket_ctx_t* const contexts[2] = {
      mvx::socket_ctx_t::new_instance("127.0.0.1", 40001, mvx::kCtxFlagTcp | mvx::kCtxFlagPkg, mvx::kCtxRoleConnect,
                                      mvx::kCtxNoLimit, nullptr),
      mvx::socket_ctx_t::new_instance("127.0.0.2", 40002, mvx::kCtxFlagTcp | mvx::kCtxFlagPkg, mvx::kCtxRoleConnect,
                                      mvx::kCtxNoLimit, nullptr)};
  if (!contexts[0] || !contexts[1]) fail("peer context");
  return contexts[remote ? 1 : 0];
}

// Hands the room's listener a new connection and answers the peer's end of it.
int connectTo(mvx::async_socket_it* listener, bool remote) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) fail("socketpair");
  if (listener->adopt_connection(ends[1], peerContext(remote)) != mvx::kOk) fail("the listener refused a connection");
  return ends[0];
}

// The bytes that go to the socket for this input.
std::vector<uint8_t> wireBytes(uint8_t flags, const uint8_t* data, size_t size) {
  if (!(flags & 2)) return std::vector<uint8_t>(data, data + size);
  std::vector<uint8_t> wire;
  size_t at = 0;
  while (at + 2 <= size) {
    const size_t length = std::min<size_t>((size_t{data[at]} << 8) | data[at + 1], size - at - 2);
    std::string payload(reinterpret_cast<const char*>(data + at + 2), length);
    at += 2 + length;
    if (flags & 4) {
      auto cipher = engine::sim::aes256CbcEncrypt(payload, kKey, kIV);
      if (!cipher) fail("encrypt");
      pb::ViroDizazareMessage wrapper;
      wrapper.set_messagetype(pb::ViroDizazareMessage::ENCRYPTED_MESSAGE);
      wrapper.mutable_encryptedmessage()->set_algorithm(pb::EncryptedMessage::AES);
      wrapper.mutable_encryptedmessage()->set_data(*cipher);
      payload = wrapper.SerializeAsString();
    }
    const auto frame = mvx::pkg_encode_message(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
    wire.insert(wire.end(), frame.begin(), frame.end());
  }
  return wire;
}

}  // namespace

// libFuzzer reads its options after this; two of its defaults cost this target most of its speed,
// and each is off unless the command line chooses:
// - the whole room is instrumented and each input touches a great many of its features, which the
//   entropic scheduler's per-feature bookkeeping makes about eight times slower;
// - the room lives across inputs and keeps some of what an input leaves (log lines, cached answers),
//   so nearly every input allocates more than it frees and the per-input leak check then scans the
//   whole room's heap (about five times slower). What an input must not keep is checked directly: the
//   connection leaves the registry, and the capability lists are cleared.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args;
  static char entropicOff[] = "-entropic=0";
  static char leakCheckOff[] = "-detect_leaks=0";
  args.assign(*argv, *argv + *argc);
  for (char* defaultOption : {entropicOff, leakCheckOff}) {
    const std::string name = std::string(defaultOption).substr(0, std::string(defaultOption).find('=') + 1);
    bool chosen = false;
    for (char* a : args) chosen = chosen || std::string(a).rfind(name, 0) == 0;
    if (!chosen) args.insert(args.begin() + 1, defaultOption);
  }
  *argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  room::test::InProcessRoom& r = theRoom();
  JRCConnectionsHelper* registry = r.registry();
  if (!registry) fail("no registry");
  const uint64_t accepted = registry->acceptedCount();
  const std::vector<uint8_t> wire = wireBytes(data[0], data + 1, size - 1);

  mvx::async_socket_it* listener = r.link()->jpListener()->listeningSocket();
  if (!listener) fail("no listener");
  const int fd = connectTo(listener, data[0] & 1);
  auto& queue = platform::mainQueue();
  if (registry->acceptedCount() <= accepted) fail("the room did not take the connection");
  // Write while the room runs (it reads, answers and may close); read and drop what it sends.
  size_t sent = 0;
  bool open = true;
  uint8_t sink[16384];
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (open && sent < wire.size()) {
    const ssize_t n = ::send(fd, wire.data() + sent, wire.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) sent += static_cast<size_t>(n);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) open = false;  // the room closed it
    while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
    queue.poll();
    if (std::chrono::steady_clock::now() > end) fail("the room stopped reading");
  }
  ::shutdown(fd, SHUT_WR);
  // The room reads to the end and lets the connection go; nothing of it stays.
  const bool released = queue.runUntil(
      [&] {
        while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
        }
        return registry->pendingConnection() == nullptr && !registry->hasControllerConnected() &&
               !registry->hasEventBoardConnected() && !registry->hasAutomationControllerConnected();
      },
      20s);
  ::close(fd);
  if (!released) fail("a connection stayed in the registry after its peer left");
  r.link()->jrcFeatureListHelper()->cleanup();
  r.link()->jraFeatureListHelper()->cleanup();
  return 0;
}
