// The controller link's cost, with the room module running in this process on the simulated engine
// (signed in, encrypted connections on) and a controller on loopback from 127.0.0.2:
//
// 1. Round trip: a verified scheduling panel's encrypted verify request and the room's encrypted
//    answer, through the whole path (framing, decryption, parse, dispatch, compose, encryption),
//    beside a bare framed echo (the same transport, the same bytes, sent straight back) measured in
//    the same run, alternating in batches; printed as their ratio (goal: at most 1.5x). Measured with
//    the room's log at INFO in a file, as deployed, and again with the log at WARNING.
//    Then a room-level request answered at once (the controller information report) the same way.
//    The log bytes written per request at INFO are printed beside it: per request logged in full (a
//    verified controller's first requests each minute), past that budget, and what a minute at full
//    speed writes a second, with how long the log's history lasts at that rate.
// 2. Memory and log: the growth of the heap in use, of the resident set (goal: under 1 MiB) and of
//    the room's log (goal: under the log's rotation size, 24 MiB) over N connect, verify and close
//    cycles after a warm-up.
// 3. A flood from a peer that never verifies: the log's growth over FLOOD refused requests (goal:
//    under 100 KB for 100,000).
// 4. A verified controller that loops over one request kind as fast as the room takes it, for each of
//    a set of kinds, each on a fresh connection for LOOP_SECONDS (61 covers a whole minute of the
//    connection's log budgets; 0 leaves this part out): the log's bytes a second, the rest of the room
//    included, and how long the room's log history (its current file and the copies its rotation
//    keeps) lasts at that rate (goal: at least 24 hours). Among the kinds: requests that set off a
//    warning each (a usage report with hundreds of keys that are no tag numbers, one whose extra tags
//    do not decode, a battery level out of range), and a controller that reconnects every 20 s and
//    loops on each connection. The controller's share of the log is its address's, so the kinds after
//    the first start with what the ones before left of it.
//
// 5. (alone, "sources" as the first argument) A verified touch controller that moves from one address
//    to the next: it connects from each of SOURCES addresses in turn (127.0.2.1 onwards), verifies and
//    sends warning-producing requests (usage reports with SOURCES_REQUEST=usage in the environment) for
//    a second, then closes and goes on from the next address, for
//    SECONDS: the log's bytes a second over the whole run and over its last minute (goal: at most
//    10,000), and whether the controller still verifies at the end. A scheduling panel at 127.0.3.1,
//    verified before, sends a usage report every 3 s meanwhile: how many of them reach the log (goal:
//    all, its own share has room).
//
//   bench_controller_link [CYCLES=10000] [ROUNDS=5000] [FLOOD=100000] [LOOP_SECONDS=61]
//   (LOOP_KIND=N in the environment: only the N-th request kind of part 4)
//   bench_controller_link sources [SOURCES=70] [SECONDS=150]
//
// One thread: the client's sockets are non-blocking and the room's main queue is run between them.

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sim/aes_cipher.h"
#include "jovobox_control.pb.h"
#include "platform/baseutil/msg_db.h"
#include "platform/baseutil/ref_count.h"
#include "platform/commonkit/log_pacing.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"
#include "platform/netio/async_socket.h"
#include "platform/netio/pkg_framing.h"
#include "platform/netio/socket_ctx.h"
#include "room/controller/connections_helper.h"
#include "platform/commonkit/file_name.h"
#include "room/controller/control_data_sink.h"
#include "tests/support/controller_requests.h"
#include "tests/support/in_process_room.h"

namespace {

namespace pb = us::dova::virodizazare;
using Clock = std::chrono::steady_clock;

constexpr const char* kToken = "bench-room-token-0123456789";
constexpr const char* kKey = "bench-aes-key-text";
constexpr const char* kIV = "bench-aes-iv-text";

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "bench_controller_link: %s\n", what);
  std::exit(1);
}

// ---- The bare framed echo: every message back to its sender, on the same transport ----

class EchoConnection final : public mvx::async_socket_sink_it, public mvx::ref_count_t<mvx::null_lock> {
 public:
  long add_ref() override { return increment(); }
  long release() override { return decrement(); }
  long ref_count() const override { return get_count(); }
  void* query_interface(uint64_t iid) override {
    if (iid == mvx::kIidAsyncSocketSink) return static_cast<mvx::async_socket_sink_it*>(this);
    if (iid == mvx::kIidRefCount) return static_cast<mvx::ref_count_t<mvx::null_lock>*>(this);
    return nullptr;
  }
  void on_connect(int, mvx::async_socket_it*, mvx::thread_wrapper_t*) override {}
  int on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it* socket, mvx::socket_ctx_t*) override {
    return socket ? socket->send(msg) : mvx::kErrFailed;
  }
  void on_send(int, mvx::async_socket_it*) override {}
  void on_close(int, mvx::async_socket_it*) override { socket_.reset(); }
  void attach(mvx::async_socket_it* socket) {
    socket_ = mvx::ref_ptr<mvx::async_socket_it>(socket);
    socket_->set_sink(this);
  }

 private:
  ~EchoConnection() override = default;
  mvx::ref_ptr<mvx::async_socket_it> socket_;
};

class EchoServer final : public mvx::async_socket_sink_it, public mvx::ref_count_t<mvx::null_lock> {
 public:
  long add_ref() override { return increment(); }
  long release() override { return decrement(); }
  long ref_count() const override { return get_count(); }
  void* query_interface(uint64_t iid) override {
    if (iid == mvx::kIidAsyncSocketSink) return static_cast<mvx::async_socket_sink_it*>(this);
    if (iid == mvx::kIidRefCount) return static_cast<mvx::ref_count_t<mvx::null_lock>*>(this);
    return nullptr;
  }
  bool listen() {
    auto ctx = mvx::ref_ptr<mvx::socket_ctx_t>::adopt(
        mvx::socket_ctx_t::new_instance("tcp|pkg|rlb://127.0.0.1:0", mvx::kCtxRoleListen, mvx::kCtxNoLimit, nullptr));
    if (!ctx) return false;
    socket_ = mvx::ref_ptr<mvx::async_socket_it>::adopt(mvx::async_socket_it::new_instance(ctx.get(), nullptr));
    return socket_ && socket_->open(this, 100) == mvx::kOk;
  }
  uint16_t port() const { return socket_ && socket_->local_ctx() ? socket_->local_ctx()->port() : 0; }
  void on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t*) override {
    if (reason != mvx::kOk || !socket) return;
    auto connection = mvx::ref_ptr<EchoConnection>::adopt(new EchoConnection());
    connection->attach(socket);
    connections_.push_back(connection);
  }
  int on_data_indicate(mvx::msg_db_t*, mvx::async_socket_it*, mvx::socket_ctx_t*) override { return 0; }
  void on_send(int, mvx::async_socket_it*) override {}
  void on_close(int, mvx::async_socket_it*) override {}

 private:
  ~EchoServer() override = default;
  mvx::ref_ptr<mvx::async_socket_it> socket_;
  std::vector<mvx::ref_ptr<EchoConnection>> connections_;
};

// ---- The client: a non-blocking loopback socket, the room's queue run while it waits ----

class Client {
 public:
  explicit Client(uint16_t port, uint32_t source = 0x7f000002) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(source);  // another device than the room itself
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) fail("bind the source address");
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) fail("connect");
  }
  ~Client() { ::close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void send(const std::vector<uint8_t>& frame) {
    size_t sent = 0;
    while (sent < frame.size()) {
      const ssize_t n = ::send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
      } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN) {
        fail("send");
      } else {
        platform::mainQueue().poll();
      }
    }
  }
  // The next received message's payload (the room's queue runs meanwhile).
  std::string receive() {
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (inbox_.empty()) {
      platform::mainQueue().poll();
      uint8_t buffer[65536];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n > 0) {
        decoder_.feed(buffer, static_cast<size_t>(n), [&](mvx::pkg_event& e) {
          if (e.kind == mvx::kPkgKindMessage) inbox_.emplace_back(e.payload.begin(), e.payload.end());
        });
      } else if (n == 0) {
        fail("the peer closed the connection");
      }
      if (Clock::now() > end) fail("no answer");
    }
    std::string payload = std::move(inbox_.front());
    inbox_.erase(inbox_.begin());
    return payload;
  }
  // Waits for a message of that size and drops the others.
  void receiveOfSize(size_t size) {
    while (receive().size() != size) {
    }
  }
  // Drops what has arrived, without waiting.
  void drain() {
    platform::mainQueue().poll();
    uint8_t buffer[65536];
    for (ssize_t n; (n = ::recv(fd_, buffer, sizeof buffer, 0)) > 0;) {
      decoder_.feed(buffer, static_cast<size_t>(n), [](mvx::pkg_event&) {});
    }
    inbox_.clear();
  }
  // Drops whatever arrives within `d`.
  void drainFor(std::chrono::milliseconds d) {
    const auto end = Clock::now() + d;
    while (Clock::now() < end) {
      platform::mainQueue().poll();
      uint8_t buffer[65536];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n > 0) decoder_.feed(buffer, static_cast<size_t>(n), [](mvx::pkg_event&) {});
    }
    inbox_.clear();
  }

 private:
  int fd_ = -1;
  mvx::pkg_decoder decoder_;
  std::vector<std::string> inbox_;
};

// One request, encrypted with the room's key and framed as the controllers send it.
std::vector<uint8_t> encryptedFrame(const pb::ViroDizazareMessage& request) {
  const auto cipher = engine::sim::aes256CbcEncrypt(request.SerializeAsString(), kKey, kIV);
  if (!cipher) fail("encrypt");
  pb::ViroDizazareMessage wrapper;
  wrapper.set_messagetype(pb::ViroDizazareMessage::ENCRYPTED_MESSAGE);
  wrapper.mutable_encryptedmessage()->set_algorithm(pb::EncryptedMessage::AES);
  wrapper.mutable_encryptedmessage()->set_data(*cipher);
  const std::string bytes = wrapper.SerializeAsString();
  return mvx::pkg_encode_message(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<uint8_t> encryptedVerifyFrame(
    pb::VerifyConnectREQ::JRCConnectionType type = pb::VerifyConnectREQ::JRC_AS_JR_PANEL) {
  pb::ViroDizazareMessage request;
  request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_VERIFY_CONNECT);
  auto* verify = request.mutable_ptrequest()->mutable_verifyconnect();
  verify->set_token(kToken);
  verify->set_type(type);
  verify->set_udid(type == pb::VerifyConnectREQ::JRC_AS_JR_PANEL ? "bench-panel" : "bench-controller");
  return encryptedFrame(request);
}

// A room-level request the room answers at once: the controller's information report.
std::vector<uint8_t> encryptedControllerInfoFrame() {
  pb::ViroDizazareMessage request;
  request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_CONTROLLER_INFO);
  request.mutable_ptrequest()->mutable_controllerinfo();
  return encryptedFrame(request);
}

// Microseconds per round trip of `rounds` requests on the client.
double roundTrips(Client& client, const std::vector<uint8_t>& frame, size_t answerSize, int rounds) {
  const auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    client.send(frame);
    client.receiveOfSize(answerSize);
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / rounds;
}

struct RoundTrip {
  double room = 0;
  double echo = 0;
};

// Alternates batches of room and echo round trips; answers the median batch of each.
RoundTrip measure(Client& room, size_t answerSize, Client& echo, const std::vector<uint8_t>& frame, int rounds) {
  constexpr int kBatches = 10;
  std::vector<double> roomTimes;
  std::vector<double> echoTimes;
  for (int b = 0; b < kBatches; ++b) {
    echoTimes.push_back(roundTrips(echo, frame, frame.size() - mvx::kPkgHeaderSize, rounds / kBatches));
    roomTimes.push_back(roundTrips(room, frame, answerSize, rounds / kBatches));
  }
  std::sort(roomTimes.begin(), roomTimes.end());
  std::sort(echoTimes.begin(), echoTimes.end());
  return {roomTimes[kBatches / 2], echoTimes[kBatches / 2]};
}

size_t heapInUse() { return mallinfo2().uordblks; }

size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

uintmax_t logBytes() {
  logging::FlushProcessLog();
  std::error_code ec;
  const auto size = std::filesystem::file_size(logging::ProcessLogPath(), ec);
  return ec ? 0 : size;
}

// What the log's bytes from `from` to `to` are made of, per `count` (requests or cycles): lines,
// prefix and text bytes, and the places that write the most, by file:line with a sample of their text.
void printLogBreakdown(uintmax_t from, uintmax_t to, double count, const char* per) {
  const std::string path = logging::ProcessLogPath();
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || to <= from || to > size || count <= 0) return;
  const uintmax_t bytes = to - from;
  in.seekg(static_cast<std::streamoff>(from));
  struct Place {
    size_t bytes = 0;
    size_t lines = 0;
    std::string sample;
  };
  std::map<std::string, Place> places;
  size_t lines = 0;
  size_t prefixBytes = 0;
  std::string line;
  for (uintmax_t read = 0; read < bytes && std::getline(in, line);) {
    read += line.size() + 1;
    // date, time, process id, severity, file:line, then the text.
    size_t at = 0;
    for (int field = 0; field < 5 && at != std::string::npos; ++field) {
      at = line.find(' ', at);
      if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) continue;
    const size_t placeStart = line.rfind(' ', at - 2) + 1;
    Place& place = places[line.substr(placeStart, at - 1 - placeStart)];
    place.bytes += line.size() + 1;
    ++place.lines;
    if (place.sample.empty()) place.sample = line.substr(at, 70);
    ++lines;
    prefixBytes += at;
  }
  std::vector<std::pair<std::string, Place>> sorted(places.begin(), places.end());
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second.bytes > b.second.bytes; });
  std::printf("    %.1f lines a %s, %.0f bytes of prefix and %.0f of text; the largest writers (bytes, lines a %s):\n",
              static_cast<double>(lines) / count, per, static_cast<double>(prefixBytes) / count,
              static_cast<double>(bytes - prefixBytes - lines) / count, per);
  for (size_t i = 0; i < sorted.size() && i < 12; ++i) {
    std::printf("    %6.0f %5.2f  %s  %s\n", static_cast<double>(sorted[i].second.bytes) / count,
                static_cast<double>(sorted[i].second.lines) / count, sorted[i].first.c_str(),
                sorted[i].second.sample.c_str());
  }
}

// One connect, verify and close; waits until the room has let the connection go.
void cycle(room::test::InProcessRoom& room, const std::vector<uint8_t>& frame, size_t answerSize) {
  JRCConnectionsHelper* registry = room.registry();
  {
    Client client(room.port());
    client.send(frame);
    client.receiveOfSize(answerSize);
  }
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (registry->pendingConnection() || registry->hasEventBoardConnected()) {
    platform::mainQueue().poll();
    if (Clock::now() > end) fail("the room kept a closed connection");
  }
}

// A verified panel that sends one request kind again and again for `seconds`, the room's queue run
// between requests; prints the log's growth a second and the history it leaves. With `reconnectEvery`
// (seconds) the panel closes and connects and verifies again that often, as a controller that hopes
// for a new share of the log with each connection would.
void requestLoop(room::test::InProcessRoom& room, const char* name, const pb::ViroDizazareMessage& request,
                 const std::vector<uint8_t>& verifyFrame, double seconds, double reconnectEvery = 0) {
  auto connect = [&] {
    auto panel = std::make_unique<Client>(room.port());
    panel->send(verifyFrame);
    panel->receive();
    panel->drainFor(std::chrono::milliseconds(300));
    return panel;
  };
  auto panel = connect();
  const std::vector<uint8_t> frame = encryptedFrame(request);
  const uintmax_t before = logBytes();
  const auto start = Clock::now();
  uint64_t sent = 0;
  uint64_t connections = 1;
  uintmax_t halfway = 0;
  double halfwayAt = 0;
  double connectedAt = 0;
  for (double elapsed = 0; elapsed < seconds; elapsed = std::chrono::duration<double>(Clock::now() - start).count()) {
    if (halfway == 0 && elapsed >= seconds / 2) {
      halfway = logBytes();
      halfwayAt = elapsed;
    }
    if (reconnectEvery > 0 && elapsed - connectedAt >= reconnectEvery) {
      panel.reset();
      panel = connect();
      connectedAt = elapsed;
      ++connections;
    }
    panel->send(frame);
    ++sent;
    panel->drainFor(std::chrono::milliseconds(2));
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const uintmax_t after = logBytes();
  // The whole run includes the controller's burst (the first kind's run spends it; the address keeps its
  // share across connections); its second half shows the rate a loop keeps up.
  const double perSecond = static_cast<double>(after - before) / wall;
  const double steady = halfway ? static_cast<double>(after - halfway) / (wall - halfwayAt) : perSecond;
  const Kit::LogFileSet set = Kit::CFileName::RoomLogSet();
  const double history = static_cast<double>(set.fileCount()) * static_cast<double>(set.fileLimit);
  std::printf(
      "  %-34s %5.0f requests/s, log %6.0f bytes/s over the run, %6.0f in its second half: history %7.1f hours "
      "(goal >= 24)",
      name, static_cast<double>(sent) / wall, perSecond, steady, steady > 0 ? history / steady / 3600 : 1e9);
  if (reconnectEvery > 0) std::printf(", %llu connections", static_cast<unsigned long long>(connections));
  std::printf("\n");
}

// A usage report whose extra tags hold `badKeys` keys that are no tag numbers, within the 4,096 bytes the
// room decodes (585 fit).
pb::ViroDizazareMessage usageReportWithBadKeys(int badKeys) {
  std::string json = R"({"1":"first")";
  int keys = 0;
  for (char a = 'a'; a <= 'z' && keys < badKeys; ++a, ++keys) json += std::string(",\"") + a + "\":0";
  for (char a = 'a'; a <= 'z' && keys < badKeys; ++a) {
    for (char b = 'a'; b <= 'z' && keys < badKeys; ++b, ++keys) json += std::string(",\"") + a + b + "\":0";
  }
  json += "}";
  using R = pb::PTRequestProto;
  return room::test::ptRequest(R::PT_USAGE_TRACKING, [&](R& r) {
    r.mutable_usagetracking()->set_logtype(1);
    r.mutable_usagetracking()->set_eventtype("tap");
    r.mutable_usagetracking()->set_extjson(json);
  });
}

void requestLoops(room::test::InProcessRoom& room, const std::vector<uint8_t>& verifyFrame, double seconds) {
  using R = pb::PTRequestProto;
  using room::test::ptRequest;
  const auto batteryOutOfRange = ptRequest(R::PT_CONTROLLER_INFO, [](R& r) {
    r.mutable_controllerinfo()->set_ischarging(true);
    r.mutable_controllerinfo()->set_batterylevel(250);
  });
  struct Kind {
    const char* name;
    pb::ViroDizazareMessage request;
    double reconnectEvery = 0;
  };
  const std::vector<Kind> kinds = {
      {"list meetings", ptRequest(R::PT_LIST_MEETING, [](R& r) { r.mutable_listmeeting(); })},
      {"controller information", ptRequest(R::PT_CONTROLLER_INFO, [](R& r) { r.mutable_controllerinfo(); })},
      {"contact list", ptRequest(R::PT_JM_IM_DYNAMIC_CONTACT_LIST, [](R& r) { r.mutable_dynamicimlist(); })},
      {"set device", ptRequest(R::PT_SET_DEVICE, [](R& r) { r.mutable_setmedia(); })},
      {"switch controller tab", ptRequest(R::PT_SWITCH_CONTROLLER_TAB, [](R& r) { r.mutable_switchtab(); })},
      {"upcoming meeting alert", ptRequest(R::PT_UPCOMING_MEETING_ALERT, [](R& r) { r.mutable_meetingalert(); })},
      {"television control", ptRequest(R::PT_HDMI_CEC, [](R& r) { r.mutable_hdmicec(); })},
      {"usage tracking", ptRequest(R::PT_USAGE_TRACKING, [](R& r) { r.mutable_usagetracking(); })},
      {"usage tracking, 585 bad keys", usageReportWithBadKeys(585)},
      {"usage tracking, bad JSON", ptRequest(R::PT_USAGE_TRACKING,
                                             [](R& r) {
                                               r.mutable_usagetracking()->set_logtype(1);
                                               r.mutable_usagetracking()->set_eventtype("tap");
                                               r.mutable_usagetracking()->set_extjson("{\"1\": ");
                                             })},
      {"battery level out of range", batteryOutOfRange},
      // A controller that reconnects every 20 s and loops its requests on each connection.
      {"reconnecting, 585 bad keys", usageReportWithBadKeys(585), 20},
      // A usage report the room hands on, each one a record of the usage service.
      {"usage tracking, a tap", ptRequest(R::PT_USAGE_TRACKING,
                                          [](R& r) {
                                            r.mutable_usagetracking()->set_logtype(1);
                                            r.mutable_usagetracking()->set_eventtype("tap");
                                          })},
  };
  std::printf("a verified controller looping over one request kind, %.0f s each (room log at INFO):\n", seconds);
  // LOOP_KIND=N runs only the N-th kind (from 0), so kinds can be measured side by side in separate runs.
  const char* only = std::getenv("LOOP_KIND");
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (only && std::to_string(i) != only) continue;
    requestLoop(room, kinds[i].name, kinds[i].request, verifyFrame, seconds, kinds[i].reconnectEvery);
  }
}

// How often `text` occurs in the room's log from byte `from` to byte `to`.
size_t countInLog(uintmax_t from, uintmax_t to, const std::string& text) {
  std::ifstream in(logging::ProcessLogPath(), std::ios::binary);
  if (to <= from) return 0;
  in.seekg(static_cast<std::streamoff>(from));
  std::string bytes(static_cast<size_t>(to - from), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  size_t n = 0;
  for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + text.size())) ++n;
  return n;
}

// Part 5: one controller, many addresses, a second of warnings from each in turn; a scheduling panel at
// an address of its own sends a usage report every 3 s meanwhile.
void manySources(room::test::InProcessRoom& room, const std::vector<uint8_t>& panelVerifyFrame, int sources,
                 double seconds) {
  using R = pb::PTRequestProto;
  const std::vector<uint8_t> verifyFrame = encryptedVerifyFrame(pb::VerifyConnectREQ::JRC_AS_JR_CONTROLLER);
  const std::vector<uint8_t> warns = encryptedFrame(room::test::ptRequest(R::PT_CONTROLLER_INFO, [](R& r) {
    r.mutable_controllerinfo()->set_ischarging(true);
    r.mutable_controllerinfo()->set_batterylevel(250);
  }));
  const std::vector<uint8_t> usage = encryptedFrame(room::test::ptRequest(R::PT_USAGE_TRACKING, [](R& r) {
    r.mutable_usagetracking()->set_logtype(1);
    r.mutable_usagetracking()->set_eventtype("tap");
  }));
  // SOURCES_REQUEST=usage: the controller loops usage reports, each of which the usage service records,
  // instead of warnings.
  const char* request = std::getenv("SOURCES_REQUEST");
  const bool loopsUsage = request && std::string_view(request) == "usage";
  const std::vector<uint8_t>& looped = loopsUsage ? usage : warns;
  Client panel(room.port(), 0x7f000301u);
  panel.send(panelVerifyFrame);
  panel.receive();
  panel.drainFor(std::chrono::milliseconds(300));
  const double lastMinute = std::min(60.0, seconds);
  const uintmax_t before = logBytes();
  uintmax_t minuteBefore = before;
  double minuteStart = 0;
  uint64_t sent = 0;
  uint64_t connections = 0;
  int reports = 0;
  double nextReport = 3;
  const auto start = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  for (int next = 0; elapsed() < seconds; next = (next + 1) % sources) {
    if (minuteStart == 0 && elapsed() >= seconds - lastMinute) {
      minuteBefore = logBytes();
      minuteStart = elapsed();
    }
    Client holder(room.port(), 0x7f000201u + static_cast<uint32_t>(next));
    holder.send(verifyFrame);
    holder.receive();
    ++connections;
    const double until = std::min(seconds, elapsed() + 1.0);
    while (elapsed() < until) {
      holder.send(looped);
      ++sent;
      holder.drainFor(std::chrono::milliseconds(2));
      panel.drain();
      if (elapsed() >= nextReport) {
        panel.send(usage);
        ++reports;
        nextReport += 3;
      }
    }
  }
  const double wall = elapsed();
  panel.drainFor(std::chrono::milliseconds(300));
  const uintmax_t after = logBytes();
  const size_t reportsLogged = countInLog(before, after, "JPMessageParser::parsePTRequestUsageTracking()");
  // Whether a controller still verifies after all that.
  bool verifies = false;
  {
    Client controller(room.port(), 0x7f000201u + static_cast<uint32_t>(sources));
    controller.send(verifyFrame);
    pb::ViroDizazareMessage wrapper;
    pb::ViroDizazareMessage answer;
    std::optional<std::string> plain;
    if (wrapper.ParseFromString(controller.receive()) && wrapper.has_encryptedmessage()) {
      plain = engine::sim::aes256CbcDecrypt(wrapper.encryptedmessage().data(), kKey, kIV);
    }
    verifies = plain && answer.ParseFromString(*plain) && answer.has_ptresponse() &&
               answer.ptresponse().eventtype() == pb::PTRequestProto::PT_VERIFY_CONNECT &&
               answer.ptresponse().commonres().result() == 0;
  }
  const double minute = wall - minuteStart;
  std::printf("a verified touch controller from %d addresses in turn, a second of %s from each, %.1f s:\n", sources,
              loopsUsage ? "usage reports" : "warnings", wall);
  std::printf("  %llu connections, %.0f requests/s; room log %.0f bytes/s over the run, %.0f over the last %.0f s "
              "(goal <= 10000); a controller verifies afterwards: %s\n",
              static_cast<unsigned long long>(connections), static_cast<double>(sent) / wall,
              static_cast<double>(after - before) / wall, static_cast<double>(after - minuteBefore) / minute, minute,
              verifies ? "yes" : "no");
  std::printf("  a scheduling panel's usage reports meanwhile: %zu of %d in the log (goal: all%s)\n", reportsLogged,
              reports, loopsUsage ? "; the controller's own reports counted too" : "");
  printLogBreakdown(minuteBefore, after, minute, "second");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::printf("usage: bench_controller_link [CONNECTIONS [ROUNDS [FLOOD [LOOP_SECONDS]]]]   (default 10000, 5000, "
                "100000 and 61)\n       bench_controller_link sources [SOURCES [SECONDS]]   (default 70 and 150)\n");
    return 0;
  }
  const bool sourcesMode = argc > 1 && std::string_view(argv[1]) == "sources";
  if (sourcesMode) argv += 1, argc -= 1;
  const int sources = sourcesMode && argc > 1 ? std::min(250, std::max(1, std::atoi(argv[1]))) : 70;
  const double sourceSeconds = sourcesMode && argc > 2 ? std::min(600.0, std::max(1.0, std::atof(argv[2]))) : 150.0;
  const int cycles = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int rounds = argc > 2 ? std::max(10, std::atoi(argv[2])) : 5000;
  const int flood = argc > 3 ? std::max(1, std::atoi(argv[3])) : 100000;
  const double loopSeconds = argc > 4 ? std::min(600.0, std::max(0.0, std::atof(argv[4]))) : 61.0;

  engine::sim::Scenario scenario;
  scenario.autoLogin = true;
  scenario.roomToken = kToken;
  scenario.encryptionEnabled = true;
  scenario.encryptionKey = kKey;
  scenario.encryptionIV = kIV;
  logging::SetMinLogLevel(logging::LOG_WARNING);
  room::test::InProcessRoom room(std::move(scenario));
  // As deployed: the room logs at INFO to its file.
  logging::InitProcessLog(room.folder() + "/logs", "controller_link_bench", false);
  logging::PaceTurnWrites(true);
  logging::SetMinLogLevel(logging::LOG_INFO);

  auto echoServer = mvx::ref_ptr<EchoServer>::adopt(new EchoServer());
  if (!echoServer->listen()) fail("the echo server did not listen");
  const std::vector<uint8_t> frame = encryptedVerifyFrame();
  if (sourcesMode) {
    manySources(room, frame, sources, sourceSeconds);
    logging::CloseProcessLog();
    return 0;
  }

  size_t answerSize = 0;
  {
    Client panel(room.port());
    panel.send(frame);
    answerSize = panel.receive().size();
    panel.drainFor(std::chrono::milliseconds(300));  // what follows a new panel's verification
    // What a room-level request costs the log while the panel is within its budget of requests logged
    // in full (measured first: the round trips below take from the same budget).
    const std::vector<uint8_t> info = encryptedControllerInfoFrame();
    panel.send(info);
    const size_t infoAnswerSize = panel.receive().size();
    constexpr int kLoggedRequests = JPControlDataSinkMgr::kRequestsLoggedPerMinute / 2;
    const uintmax_t loggedBefore = logBytes();
    roundTrips(panel, info, infoAnswerSize, kLoggedRequests);
    const uintmax_t loggedAfter = logBytes();
    Client echo(echoServer->port());

    roundTrips(panel, frame, answerSize, rounds / 10);  // warm-up
    roundTrips(echo, frame, frame.size() - mvx::kPkgHeaderSize, rounds / 10);
    // For a profiler: only one kind of round trip, ROUNDS times, then stop.
    if (const char* only = std::getenv("BENCH_ONLY")) {
      const std::string_view kind(only);
      if (kind == "warning") logging::SetMinLogLevel(logging::LOG_WARNING);
      const double us = kind == "echo" ? roundTrips(echo, frame, frame.size() - mvx::kPkgHeaderSize, rounds)
                                       : roundTrips(panel, frame, answerSize, rounds);
      std::printf("%s: %.1f us a round trip\n", only, us);
      logging::CloseProcessLog();
      return 0;
    }
    const uintmax_t logBefore = logBytes();
    const RoundTrip logged = measure(panel, answerSize, echo, frame, rounds);
    const uintmax_t logAfter = logBytes();
    const double logPerRequest = static_cast<double>(logAfter - logBefore) / static_cast<double>(rounds / 10 * 10);
    logging::SetMinLogLevel(logging::LOG_WARNING);
    const RoundTrip quiet = measure(panel, answerSize, echo, frame, rounds);
    logging::SetMinLogLevel(logging::LOG_INFO);
    std::printf("controller round trip (encrypted verify, %zu-byte request, %zu-byte answer), median of 10 batches:\n",
                frame.size(), answerSize + mvx::kPkgHeaderSize);
    std::printf(
        "  room log at INFO:    room %.1f us, bare framed echo %.1f us, ratio %.2fx (goal <= 1.5x), log %.0f bytes "
        "per request\n",
        logged.room, logged.echo, logged.room / logged.echo, logPerRequest);
    printLogBreakdown(logBefore, logAfter, rounds / 10 * 10, "request");
    std::printf("  room log at WARNING: room %.1f us, bare framed echo %.1f us, ratio %.2fx (goal <= 1.2x)\n",
                quiet.room, quiet.echo, quiet.room / quiet.echo);

    // A room-level request answered at once, on the same verified panel.
    roundTrips(panel, info, infoAnswerSize, rounds / 10);  // warm-up
    const uintmax_t requestLogBefore = logBytes();
    const RoundTrip request = measure(panel, infoAnswerSize, echo, info, rounds);
    const uintmax_t requestLogAfter = logBytes();
    std::printf(
        "room-level request (encrypted controller information, %zu-byte request, %zu-byte answer), "
        "room log at INFO:\n",
        info.size(), infoAnswerSize + mvx::kPkgHeaderSize);
    std::printf("  room %.1f us, bare framed echo %.1f us, ratio %.2fx\n", request.room, request.echo,
                request.room / request.echo);
    // A verified controller asking as fast as the room answers: its first requests each minute are
    // logged in full, the rest not (one count a minute); how long the log's history (264 MiB, the
    // current file and its rotated copies) lasts at that rate.
    const double perLogged = static_cast<double>(loggedAfter - loggedBefore) / kLoggedRequests;
    const double requests = static_cast<double>(rounds / 10 * 10);
    const double perRequest = static_cast<double>(requestLogAfter - requestLogBefore) / requests;
    const double perSecond = (perLogged * JPControlDataSinkMgr::kRequestsLoggedPerMinute + 200.0) / 60.0;
    std::printf(
        "  log %.0f bytes per request logged in full; past the budget the log grew %.0f bytes over %.0f requests (the\n"
        "  rest of the room's lines included); a minute at full speed writes about %.0f bytes a second: the history\n"
        "  lasts %.1f days (goal >= 1)\n",
        perLogged, perRequest * requests, requests, perSecond, 264.0 * 1024 * 1024 / perSecond / 86400);
    printLogBreakdown(loggedBefore, loggedAfter, kLoggedRequests, "request logged in full");
  }  // the panel and the echo client close

  // Memory: a warm-up, then the cycles.
  const int warmUp = std::min(500, cycles);
  for (int i = 0; i < warmUp; ++i) cycle(room, frame, answerSize);
  malloc_trim(0);
  const size_t heapBefore = heapInUse();
  const size_t rssBefore = residentBytes();
  const uintmax_t cyclesLogBefore = logBytes();
  const auto start = Clock::now();
  for (int i = 0; i < cycles; ++i) cycle(room, frame, answerSize);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const uintmax_t cyclesLog = logBytes() - cyclesLogBefore;
  malloc_trim(0);
  const auto growth = [](size_t before, size_t after) {
    return (static_cast<double>(after) - static_cast<double>(before)) / 1024.0;
  };
  std::printf(
      "memory over %d connect/verify/close cycles (after %d warm-up, %.1f s): heap in use %+.1f KiB, "
      "resident %+.1f KiB (goal < 1024 KiB)\n",
      cycles, warmUp, seconds, growth(heapBefore, heapInUse()), growth(rssBefore, residentBytes()));
  std::printf("  room log grew by %.1f KiB, %.0f bytes a cycle (goal < 24 MiB, the rotation size)\n",
              static_cast<double>(cyclesLog) / 1024.0, static_cast<double>(cyclesLog) / std::max(cycles, 1));
  printLogBreakdown(cyclesLogBefore, cyclesLogBefore + cyclesLog, std::max(cycles, 1), "cycle");

  // A peer that never verifies floods the room with requests it may not send; a verify request at
  // the end, answered after all of them, shows that they have been read.
  {
    Client stranger(room.port());
    const std::vector<uint8_t> refused = encryptedControllerInfoFrame();
    const uintmax_t before = logBytes();
    const auto floodStart = Clock::now();
    for (int i = 0; i < flood; ++i) stranger.send(refused);
    stranger.send(frame);
    stranger.receiveOfSize(answerSize);
    const double floodSeconds = std::chrono::duration<double>(Clock::now() - floodStart).count();
    const uintmax_t grown = logBytes() - before;
    std::printf(
        "flood of %d refused requests from an unverified peer (%zu bytes each, %.1f s): room log grew by %.1f KB, "
        "%.3f bytes a request (goal < 100 KB for 100,000)\n",
        flood, refused.size(), floodSeconds, static_cast<double>(grown) / 1000.0,
        static_cast<double>(grown) / flood);
  }
  if (loopSeconds > 0) requestLoops(room, frame, loopSeconds);
  logging::CloseProcessLog();
  return 0;
}
