// One verified controller floods the real host on the demo room with requests of one kind, kind after
// kind, while a second controller and the window dump are timed:
//
// - the flooder is a touch controller on the room's own computer (127.0.0.1, plain), verified and
//   initialised; for each request kind it writes COPIES copies of the request at once, then an init
//   request, whose answer marks the end of its flood (the room handles a connection's requests in order,
//   and answers an init to its sender alone, where most answers go to every controller), and reads
//   everything the room answers meanwhile;
// - the second controller, a scheduling panel at 127.0.0.3 (encrypted, as the demo requires), sends its
//   init request again and again while the flood lasts (the room's costliest request, answered to it
//   alone), each time waiting for the answer; between two of its requests the person asks for the window
//   dump (SIGUSR1) and waits for the log to say it was written;
// - every room-level kind the protocol names and every in-meeting kind, each with a body of every kind (so
//   whatever body the kind reads is there), in their order, except that the requests that end the room's
//   session (sign-out, restarting or shutting down the computer, its password, its firmware) come last.
//   The flood of PT_START_PMI starts a meeting, so the in-meeting kinds after it meet one.
//
//   bench_controller_request_flood [COPIES=2000] [KINDS=all|name,name,...] [LIMIT_S=120]
//
// Printed per kind: how long the flood took the room, the second controller's answers (how many, the
// median and the longest, in ms) and the window dumps' (how many, the longest), and how the flooder
// fared (its flood done, or closed by the room). Goal: no answer and no dump later than a second times
// the load per core, whatever the kind.
//
// The host keeps its files below a temporary folder and dials a daemon port of the bench's own, so the
// run never reaches the machine's own daemon, settings or controller port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_process.h"
#include "jovobox_control.pb.h"
#include "platform/netio/pkg_framing.h"
#include "tests/room/controller/request_flood.h"
#include "tests/support/controller_requests.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/held_loopback_port.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace pb = us::dova::virodizazare;

constexpr const char* kControllerToken = bench::kDemoControllerToken;
constexpr const char* kKey = bench::kDemoKey;
constexpr const char* kIV = bench::kDemoIV;

// `body` with an empty body of every kind the message has (fields 2 to `lastField`, all of them bodies)
// under the bodies it holds: whatever body a request kind reads is there.
template <class Body>
void addEveryBody(Body& body, int lastField) {
  std::string empties;
  for (int field = 2; field <= lastField; ++field) {
    // The field's key as a varint (length-delimited), then a length of 0.
    for (uint32_t key = static_cast<uint32_t>(field) << 3 | 2; key != 0; key >>= 7) {
      empties.push_back(static_cast<char>((key & 0x7f) | (key > 0x7f ? 0x80 : 0)));
      if (key <= 0x7f) break;
    }
    empties.push_back(0);
  }
  Body every;
  if (!every.ParseFromString(empties)) return;
  every.MergeFrom(body);
  body = every;
}

// The last body field of a room request and of an in-meeting request.
constexpr int kLastRoomBody = 40;
constexpr int kLastMeetingBody = 54;

struct Kind {
  std::string name;
  pb::ViroDizazareMessage request;
};

// The kinds in the order they run (see above).
std::vector<Kind> everyKind() {
  std::vector<Kind> first;
  std::vector<Kind> last;
  const std::set<int> endTheSession = {pb::PTRequestProto::PT_LOGOUT, pb::PTRequestProto::PT_RESTART_OPERATING_SYSTEM,
                                       pb::PTRequestProto::PT_SHUTDOWN_OS,
                                       pb::PTRequestProto::PT_CHANGE_WINDOWS_PASSWORD,
                                       pb::PTRequestProto::PT_UPGRADE_DEVICE_ROM};
  for (int code = 0; code < 128; ++code) {
    if (!pb::PTRequestProto::PtEvent_IsValid(code)) continue;
    pb::ViroDizazareMessage request;
    if (code == pb::PTRequestProto::PT_INIT_CONNECT) {
      request = room::test::initConnectRequest();
    } else {
      request = room::test::ptRequest(static_cast<pb::PTRequestProto::PtEvent>(code));
      if (code == pb::PTRequestProto::PT_VERIFY_CONNECT) {
        request.mutable_ptrequest()->mutable_verifyconnect()->set_token(kControllerToken);
        request.mutable_ptrequest()->mutable_verifyconnect()->set_type(pb::VerifyConnectREQ::JRC_AS_JR_CONTROLLER);
      }
    }
    addEveryBody(*request.mutable_ptrequest(), kLastRoomBody);
    const std::string name = pb::PTRequestProto::PtEvent_Name(static_cast<pb::PTRequestProto::PtEvent>(code));
    (endTheSession.count(code) ? last : first).push_back(Kind{name, request});
  }
  std::vector<Kind> meeting;
  for (int code = 0; code < 128; ++code) {
    if (!pb::MeetingRequestProto::MeetingEventEnum_IsValid(code)) continue;
    const auto event = static_cast<pb::MeetingRequestProto::MeetingEventEnum>(code);
    pb::ViroDizazareMessage request = room::test::meetingRequest(event);
    addEveryBody(*request.mutable_meetingrequest(), kLastMeetingBody);
    Kind kind{pb::MeetingRequestProto::MeetingEventEnum_Name(event), request};
    // Leaving the meeting last of them.
    if (code == pb::MeetingRequestProto::MT_EXIT_MEETING) {
      last.insert(last.begin(), kind);
    } else {
      meeting.push_back(kind);
    }
  }
  first.insert(first.end(), meeting.begin(), meeting.end());
  first.insert(first.end(), last.begin(), last.end());
  // The sign-out ends the run: it closes every controller.
  std::stable_partition(first.begin(), first.end(), [](const Kind& k) { return k.name != "PT_LOGOUT"; });
  return first;
}

// A plain controller on its own socket that counts the answers it reads, by kind.
class Flooder {
 public:
  ~Flooder() { close(); }
  bool connect(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Ends the connection while another thread may still be writing to it: its write fails.
  void shutdown() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    closed_ = true;
  }
  bool send(const std::vector<uint8_t>& bytes) const {
    size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<size_t>(n);
    }
    return true;
  }
  // Reads until `done` holds for the counts, the room closes, `stop` is set or `until` passes; answers
  // false once the connection is gone.
  bool readUntil(const std::function<bool()>& done, Clock::time_point until, const std::atomic<bool>* stop = nullptr) {
    uint8_t buffer[64 * 1024];
    while (!done() && Clock::now() < until && !(stop && *stop)) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed_ = true;
        return false;
      }
      const auto status = decoder_.feed(buffer, static_cast<size_t>(n), [&](mvx::pkg_event& e) {
        if (e.kind == mvx::kPkgKindCloseNotice) {
          closed_ = true;
          return;
        }
        pb::ViroDizazareMessage m;
        if (!m.ParseFromArray(e.payload.data(), static_cast<int>(e.payload.size()))) return;
        if (m.messagetype() == pb::ViroDizazareMessage::ENCRYPTED_MESSAGE) {
          auto plain = room::test::ControllerTestClient::decrypt(m.encryptedmessage().data(), kKey, kIV);
          if (!plain || !m.ParseFromString(*plain)) return;
        }
        if (m.messagetype() != pb::ViroDizazareMessage::PT_RESPONSE) return;
        ++answers_[m.ptresponse().eventtype()];
      });
      if (status != mvx::pkg_decoder::status::ok || closed_) {
        closed_ = true;
        return false;
      }
    }
    return !closed_;
  }
  size_t answers(int code) const {
    auto it = answers_.find(code);
    return it == answers_.end() ? 0 : it->second;
  }
  bool closed() const { return closed_; }

 private:
  int fd_ = -1;
  mvx::pkg_decoder decoder_;
  std::map<int, size_t> answers_;
  bool closed_ = false;
};

// The flooder verified and initialised; null when it could not be.
std::unique_ptr<Flooder> pairFlooder(uint16_t port) {
  auto flooder = std::make_unique<Flooder>();
  if (!flooder->connect(port)) return nullptr;
  pb::ViroDizazareMessage verify = room::test::ptRequest(pb::PTRequestProto::PT_VERIFY_CONNECT);
  verify.mutable_ptrequest()->mutable_verifyconnect()->set_token(kControllerToken);
  verify.mutable_ptrequest()->mutable_verifyconnect()->set_type(pb::VerifyConnectREQ::JRC_AS_JR_CONTROLLER);
  if (!flooder->send(room::test::floodOf(verify, 1)) ||
      !flooder->readUntil([&] { return flooder->answers(pb::PTRequestProto::PT_VERIFY_CONNECT) > 0; },
                          Clock::now() + 30s)) {
    return nullptr;
  }
  if (!flooder->send(room::test::floodOf(room::test::shortInitConnectRequest(), 1)) ||
      !flooder->readUntil([&] { return flooder->answers(pb::PTRequestProto::PT_INIT_CONNECT) > 0; },
                          Clock::now() + 30s)) {
    return nullptr;
  }
  return flooder;
}

// The encrypted scheduling panel, verified; null when it could not be.
std::unique_ptr<room::test::ControllerTestClient> pairPanel(uint16_t port) {
  auto panel = std::make_unique<room::test::ControllerTestClient>();
  if (!panel->connect(port, 5s, "127.0.0.3")) return nullptr;
  panel->useEncryption(kKey, kIV);
  if (!panel->sendVerify(kControllerToken, 2, "flood-bench-panel")) return nullptr;
  for (auto e = panel->receive(30s); e; e = panel->receive(30s)) {
    if (e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
        e->ptresponse().eventtype() == pb::PTRequestProto::PT_VERIFY_CONNECT) {
      return panel;
    }
  }
  return nullptr;
}

// How long the panel waited for its init answer; nullopt when none came by `limit`.
std::optional<double> panelRoundTrip(room::test::ControllerTestClient& panel, std::chrono::seconds limit) {
  const auto sent = Clock::now();
  if (!panel.send(room::test::shortInitConnectRequest())) return std::nullopt;
  while (Clock::now() < sent + limit) {
    auto e = panel.receive(50ms);
    if (e && e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
        e->ptresponse().eventtype() == pb::PTRequestProto::PT_INIT_CONNECT) {
      return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    }
    if (!panel.connected()) return std::nullopt;
  }
  return std::nullopt;
}

// The room's log read on from where the last look ended.
class LogTail {
 public:
  explicit LogTail(std::string path) : path_(std::move(path)) {}
  // Whether `text` was written since the last call that found it.
  bool saw(const std::string& text) {
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset_));
    std::string more((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Kept from the end: a line may be half written.
    pending_ += more;
    offset_ += more.size();
    const size_t at = pending_.find(text);
    if (at == std::string::npos) {
      if (pending_.size() > text.size()) pending_.erase(0, pending_.size() - text.size());
      return false;
    }
    pending_.erase(0, at + text.size());
    return true;
  }

 private:
  std::string path_;
  size_t offset_ = 0;
  std::string pending_;
};

// How long the window dump took to be written; nullopt when it was not by `limit`.
std::optional<double> dumpTime(pid_t host, LogTail& log, const std::string& written, std::chrono::seconds limit) {
  while (log.saw(written)) {
  }
  const auto asked = Clock::now();
  ::kill(host, SIGUSR1);
  while (Clock::now() < asked + limit) {
    if (log.saw(written)) return std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
    std::this_thread::sleep_for(5ms);
  }
  return std::nullopt;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double loadPerCore() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  return load / static_cast<double>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf("usage: bench_controller_request_flood [COPIES=2000] [KINDS=all|name,name,...] [LIMIT_S=120]\n");
    return 0;
  }
  const long copies = argc > 1 ? std::atol(argv[1]) : 2000;
  const std::string kindsArg = argc > 2 ? argv[2] : "all";
  const long limitSeconds = argc > 3 ? std::atol(argv[3]) : 120;
  // Bounded: the flood is one write of a few megabytes at most.
  if (copies < 1 || copies > 100000 || limitSeconds < 1 || limitSeconds > 3600) {
    std::fprintf(stderr, "usage: bench_controller_request_flood [COPIES<=100000] [KINDS] [LIMIT_S<=3600]\n");
    return 2;
  }
  std::vector<Kind> kinds = everyKind();
  if (kindsArg != "all") {
    std::set<std::string> wanted;
    std::stringstream list(kindsArg);
    for (std::string name; std::getline(list, name, ',');) wanted.insert(name);
    std::erase_if(kinds, [&](const Kind& k) { return !wanted.count(k.name); });
    if (kinds.empty()) {
      std::fprintf(stderr, "bench_controller_request_flood: no such kind in %s\n", kindsArg.c_str());
      return 2;
    }
  }

  const bench::RoomFolder roomFolder("/tmp/room-request-flood");
  if (!roomFolder.ok()) return 1;
  room::test::HeldLoopbackPort daemonPort;
  if (daemonPort.port() == 0) return 1;
  const std::string screens = roomFolder.path() + "/live";
  const std::string logFile = roomFolder.logs() + "/ViroDizazare.log";
  const pid_t host = bench::spawn(roomFolder.hostArguments(bench::besideThisProgram(HOST_EXECUTABLE_NAME),
                                                           daemonPort.port(), {"--screens", screens}));
  if (host < 0) return 1;
  int result = 1;
  const uint16_t port = bench::controllerPortFromLog(logFile);
  LogTail log(logFile);
  const std::string written = "[ViroDizazare] screens written to " + screens;
  auto flooder = port ? pairFlooder(port) : nullptr;
  auto panel = port ? pairPanel(port) : nullptr;
  if (!flooder || !panel) {
    std::fprintf(stderr, "bench_controller_request_flood: the controllers could not pair\n");
  } else {
    std::this_thread::sleep_for(2s);  // start-up's deferred work
    const auto idlePanel = panelRoundTrip(*panel, 30s);
    const auto idleDump = dumpTime(host, log, written, 30s);
    std::printf("%ld copies of each kind in one write, load %.1f a core at the start\n", copies, loadPerCore());
    std::printf("idle: panel answered in %.1f ms, window dump in %.1f ms\n", idlePanel.value_or(-1),
                idleDump.value_or(-1));
    std::printf("%-36s %9s  %20s  %16s  %s\n", "kind", "flood s", "panel init n/median/max", "dump n/max", "flooder");
    double worstPanel = 0;
    double worstDump = 0;
    std::string worstKind;
    for (const Kind& kind : kinds) {
      if (!flooder || flooder->closed()) flooder = pairFlooder(port);
      if (!flooder) {
        std::printf("%-36s the flooder could not pair again\n", kind.name.c_str());
        break;
      }
      std::vector<uint8_t> bytes = room::test::floodOf(kind.request, static_cast<size_t>(copies));
      const std::vector<uint8_t> barrier = room::test::floodOf(room::test::shortInitConnectRequest(), 1);
      bytes.insert(bytes.end(), barrier.begin(), barrier.end());
      const size_t target = flooder->answers(pb::PTRequestProto::PT_INIT_CONNECT) + 1 +
                            (kind.request.messagetype() == pb::ViroDizazareMessage::PT_REQUEST &&
                                     kind.request.ptrequest().eventtype() == pb::PTRequestProto::PT_INIT_CONNECT
                                 ? static_cast<size_t>(copies)
                                 : 0);
      std::atomic<bool> done{false};
      std::atomic<bool> stop{false};
      const auto start = Clock::now();
      std::thread writer([&] { flooder->send(bytes); });
      double floodSeconds = -1;
      std::thread reader([&] {
        flooder->readUntil([&] { return flooder->answers(pb::PTRequestProto::PT_INIT_CONNECT) >= target; },
                           start + std::chrono::seconds(limitSeconds), &stop);
        if (flooder->answers(pb::PTRequestProto::PT_INIT_CONNECT) >= target) {
          floodSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        done = true;
      });
      std::vector<double> panelTimes;
      std::vector<double> dumpTimes;
      int panelMissed = 0;
      int dumpMissed = 0;
      while (!done) {
        if (auto t = panelRoundTrip(*panel, std::chrono::seconds(limitSeconds))) {
          panelTimes.push_back(*t);
        } else {
          ++panelMissed;
        }
        if (done) break;
        if (auto t = dumpTime(host, log, written, std::chrono::seconds(limitSeconds))) {
          dumpTimes.push_back(*t);
        } else {
          ++dumpMissed;
        }
        std::this_thread::sleep_for(100ms);
      }
      stop = true;
      reader.join();
      // A flood not done in time (or closed by the room) ends here: the write fails, and the next kind
      // pairs a new flooder.
      if (floodSeconds < 0 || flooder->closed()) flooder->shutdown();
      writer.join();
      const double panelMax = panelTimes.empty() ? 0 : *std::max_element(panelTimes.begin(), panelTimes.end());
      const double dumpMax = dumpTimes.empty() ? 0 : *std::max_element(dumpTimes.begin(), dumpTimes.end());
      if (std::max(panelMax, dumpMax) > std::max(worstPanel, worstDump)) worstKind = kind.name;
      worstPanel = std::max(worstPanel, panelMax);
      worstDump = std::max(worstDump, dumpMax);
      char floodText[32];
      std::snprintf(floodText, sizeof floodText, floodSeconds < 0 ? "-" : "%.2f", floodSeconds);
      std::printf("%-36s %9s  %4zu%s / %6.1f / %7.1f  %4zu%s / %7.1f  %s\n", kind.name.c_str(), floodText,
                  panelTimes.size(), panelMissed ? "+" : " ", median(panelTimes), panelMax, dumpTimes.size(),
                  dumpMissed ? "+" : " ", dumpMax,
                  flooder->closed() ? "closed by the room" : (floodSeconds < 0 ? "not done in time" : "done"));
      std::fflush(stdout);
      if (!panel->connected()) {
        std::printf("the panel was closed\n");
        break;
      }
    }
    std::printf("longest: panel %.1f ms, window dump %.1f ms (%s); load %.1f a core at the end\n", worstPanel,
                worstDump, worstKind.c_str(), loadPerCore());
    std::printf("(a + after a count: some probes were not answered within %ld s)\n", limitSeconds);
    result = 0;
  }
  roomFolder.endHost(host);
  return result;
}
