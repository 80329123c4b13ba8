// Strangers that flood the controller port beside a controller that pairs again and again, against the
// real host on the demo scenario (signed in, encrypted connections on) listening on a port the system
// chooses:
//
// - stranger loops (threads) connect, send one bad frame and wait for the room to close the
//   connection (at most a second), as fast as they can; each connection comes from a loopback
//   address bound before connect: 127.0.0.2 ("other"), the controller's own 127.0.0.1 ("own"), or
//   one of N addresses 127.0.x.y ("N");
// - a controller at 127.0.0.1 connects, sends its encrypted verify request and waits up to 3 s for
//   the answer, closes, and starts again 100 ms later;
// - the room's log folder is weighed when the flood has run for 2 s, 10 s later (the flood alone), when
//   the controller starts and when it has paired for SECONDS.
//
//   bench_controller_flood [SECONDS=20] [STRANGERS=other|own|N] [LOOPS=2] [FRAME=framing|garbage|slow]
//                          [PAUSE_MS=0]      (FRAME also wrongtoken or silent, below)
//
// FRAME: "framing" breaks the transport's framing (an unknown frame kind: the transport closes the
// connection at once); "garbage" is a whole frame that is no envelope (the room drops it, and the
// connection stays until the room lets it go or the stranger gives up after a second); "slow" is the
// first byte of a frame and nothing more, the connection kept until the room closes it. PAUSE_MS: how
// long each loop waits before it connects again. Slow strangers from N addresses: give LOOPS=N, so
// every address has its loop.
//
// FRAME "wrongtoken" is a verify request with a token the room does not know, encrypted with the demo
// key and vector (as a stranger who learnt them would send it): the room answers the verify and closes
// the connection; 300 loops from 5,000 addresses is the crowd that once found a fresh share of the log
// at every address. Goal for that run: at most 15,000 bytes a second, pairings as ever.
//
// FRAME "silent" is a silent crowd instead of loops: one thread holds N connections (STRANGERS=N; LOOPS
// is not used) and says nothing on them; each connection comes from the next of N addresses in turn
// (127.0.1.0 onwards), so an address comes round again only after all the others, and one the room
// closes is made again at once from the next address. The bench raises its own limit of open files to
// hold them.
//
// Printed: stranger connections a second, pairings that succeeded of those tried (and how the others
// ended: a close notice and its reason, a close without one, no answer; with BENCH_KEEP_LOGS also when,
// in seconds since the room listened, to be found in its log), and the log's growth in bytes a second
// during the flood. Goals: at least 90% of pairings, at most 3,000 bytes a second.
//
// The host keeps its files below a temporary folder and dials a daemon port of the bench's own, so
// the run never reaches the machine's own daemon, settings or controller port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_process.h"
#include "jovobox_control.pb.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/held_loopback_port.h"

extern char** environ;

namespace {

using bench::besideThisProgram;
using bench::readText;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace pb = us::dova::virodizazare;

constexpr const char* kControllerToken = bench::kDemoControllerToken;
constexpr const char* kKey = bench::kDemoKey;
constexpr const char* kIV = bench::kDemoIV;
// How long the flood runs alone before the controller starts pairing.
constexpr double kFloodAloneSeconds = 10;

// The bytes of every file in the log folder (the room's log and what rotation kept of it).
uintmax_t folderBytes(const std::string& folder) {
  uintmax_t total = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec)) total += entry.file_size(ec);
  }
  return total;
}

// A connection from `source` to the port, reset rather than lingering when closed, so a loop never runs
// out of ports; -1 when it failed. Without `wait`, the connect is only started.
int connectFrom(uint32_t source, uint16_t port, bool wait) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (wait ? 0 : SOCK_NONBLOCK), 0);
  if (fd < 0) return -1;
  const int one = 1;
  ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
  const linger reset{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(source);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && (wait || errno != EINPROGRESS))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One stranger connection from `source`: connect, send the bad frame, wait for the room to close (at
// most a second, or until `stop` when `untilClosed`), close.
bool strangerConnection(uint32_t source, uint16_t port, const std::vector<uint8_t>& frame, bool untilClosed,
                        const std::atomic<bool>& stop) {
  const int fd = connectFrom(source, port, true);
  const bool connected = fd >= 0;
  if (connected && ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size())) {
    const auto end = Clock::now() + 1s;
    char buffer[4096];
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (stop || (!untilClosed && left <= 0)) break;
      pollfd p{fd, POLLIN, 0};
      const int ready = ::poll(&p, 1, untilClosed ? 200 : static_cast<int>(left));
      if (ready == 0 && untilClosed) continue;
      if (ready <= 0) break;
      if (::recv(fd, buffer, sizeof buffer, 0) <= 0) break;  // closed (or reset) by the room
    }
  }
  if (connected) ::close(fd);
  return connected;
}

// The sources of the strangers' connections, as host-order IPv4 addresses.
std::vector<uint32_t> strangerSources(const std::string& which) {
  if (which == "other") return {0x7f000002};
  if (which == "own") return {0x7f000001};
  const int count = std::max(1, std::atoi(which.c_str()));
  std::vector<uint32_t> sources;
  // 127.0.1.0 onwards: never the controller's 127.0.0.1.
  for (int i = 0; i < count; ++i) sources.push_back(0x7f000100u + static_cast<uint32_t>(i));
  return sources;
}

// The silent crowd: as many connections as sources, held open and silent, each from the next source in
// turn; one the room closes (or that fails) is made again at once from the next source. Counts the connections made in
// `connections`.
void runSilentCrowd(const std::vector<uint32_t>& sources, uint16_t port, const std::atomic<bool>& stop,
                    std::atomic<uint64_t>& connections, std::atomic<uint64_t>& held) {
  const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
  if (epoll < 0) return;
  std::vector<int> fds(sources.size(), -1);
  std::vector<size_t> retry;
  size_t nextSource = 0;
  // The event carries the member and its descriptor, so an event of a descriptor already replaced is
  // told apart.
  auto watch = [&](size_t member) {
    const int fd = connectFrom(sources[nextSource++ % sources.size()], port, false);
    fds[member] = fd;
    if (fd < 0) {
      retry.push_back(member);
      return;
    }
    ++connections;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.u64 = (static_cast<uint64_t>(static_cast<uint32_t>(fd)) << 32) | member;
    ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
  };
  for (size_t member = 0; member < sources.size() && !stop; ++member) watch(member);
  std::vector<epoll_event> events(1024);
  char buffer[4096];
  while (!stop) {
    const int ready = ::epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 20);
    for (int i = 0; i < ready; ++i) {
      const size_t member = static_cast<size_t>(events[static_cast<size_t>(i)].data.u64 & 0xffffffffu);
      const int fd = static_cast<int>(events[static_cast<size_t>(i)].data.u64 >> 32);
      if (member >= fds.size() || fds[member] != fd) continue;
      // What the room sends (its close notice) is read; the end of the stream or an error ends the connection.
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) continue;
      ::close(fd);
      watch(member);
    }
    std::vector<size_t> again;
    again.swap(retry);
    for (size_t member : again) watch(member);
    size_t open = 0;
    for (int fd : fds) open += fd >= 0 ? 1 : 0;
    held = open;
  }
  for (int fd : fds) {
    if (fd >= 0) ::close(fd);
  }
  ::close(epoll);
}

// A framed verify request with a token the room does not know, encrypted with the demo key and vector.
std::vector<uint8_t> wrongTokenVerifyFrame() {
  pb::ViroDizazareMessage request;
  request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_VERIFY_CONNECT);
  auto* verify = request.mutable_ptrequest()->mutable_verifyconnect();
  verify->set_token("not-the-room-token-0000");
  verify->set_type(pb::VerifyConnectREQ::JRC_AS_JR_PANEL);
  verify->set_udid("flood-bench-stranger");
  const auto cipher = room::test::ControllerTestClient::encrypt(request.SerializeAsString(), kKey, kIV);
  if (!cipher) return {};
  pb::ViroDizazareMessage wrapper;
  wrapper.set_messagetype(pb::ViroDizazareMessage::ENCRYPTED_MESSAGE);
  wrapper.mutable_encryptedmessage()->set_algorithm(pb::EncryptedMessage::AES);
  wrapper.mutable_encryptedmessage()->set_data(*cipher);
  const std::string bytes = wrapper.SerializeAsString();
  std::vector<uint8_t> frame = {0x00, static_cast<uint8_t>(bytes.size() >> 24),
                                static_cast<uint8_t>(bytes.size() >> 16), static_cast<uint8_t>(bytes.size() >> 8),
                                static_cast<uint8_t>(bytes.size())};
  frame.insert(frame.end(), bytes.begin(), bytes.end());
  return frame;
}

// Lets this process hold as many descriptors as it may: the soft limit is raised to the hard one.
rlim_t raiseOpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  ::getrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_cur;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf(
        "usage: bench_controller_flood [SECONDS=20] [STRANGERS=other|own|N] [LOOPS=2] "
        "[FRAME=framing|garbage|slow|wrongtoken|silent] [PAUSE_MS=0]\n");
    return 0;
  }
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  const std::string strangers = argc > 2 ? argv[2] : "other";
  const int loops = argc > 3 ? std::max(0, std::atoi(argv[3])) : 2;
  const std::string frameKind = argc > 4 ? argv[4] : "framing";
  const int pauseMs = argc > 5 ? std::max(0, std::atoi(argv[5])) : 0;
  // Loopback only, and bounded: at most this many loops.
  constexpr int kMaxLoops = 1000;
  if (!(seconds > 0) || seconds > 600 || loops > kMaxLoops ||
      (frameKind != "framing" && frameKind != "garbage" && frameKind != "slow" && frameKind != "wrongtoken" &&
       frameKind != "silent")) {
    std::fprintf(stderr,
                 "usage: bench_controller_flood [SECONDS<=600] [STRANGERS=other|own|N] [LOOPS<=1000] "
                 "[FRAME=framing|garbage|slow|wrongtoken|silent] [PAUSE_MS]\n");
    return 2;
  }
  const bool crowd = frameKind == "silent";
  const bool slow = frameKind == "slow";
  // An unknown frame kind; a whole frame of kind 0 whose three bytes are no envelope; or the first byte of
  // a frame's header.
  const std::vector<uint8_t> frame = frameKind == "framing" ? std::vector<uint8_t>{0x07, 0x00, 0x00, 0x00, 0x01, 0x00}
                                     : frameKind == "wrongtoken" ? wrongTokenVerifyFrame()
                                     : slow                      ? std::vector<uint8_t>{0x00}
                                            : std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF};
  const std::vector<uint32_t> sources = strangerSources(strangers);
  // A crowd on 127.0.1.0 onwards stays below 127.1.0.0 and clear of the controller's 127.0.0.1.
  constexpr size_t kMaxCrowd = 65000;
  if (crowd && sources.size() > kMaxCrowd) {
    std::fprintf(stderr, "bench_controller_flood: at most %zu addresses in a crowd\n", kMaxCrowd);
    return 2;
  }
  if (crowd) {
    const rlim_t files = raiseOpenFileLimit();
    if (files < sources.size() + 256) {
      std::fprintf(stderr, "bench_controller_flood: %zu addresses need %zu open files, the limit is %llu\n",
                   sources.size(), sources.size() + 256, static_cast<unsigned long long>(files));
      return 2;
    }
  }

  const bench::RoomFolder roomFolder("/tmp/room-flood");
  if (!roomFolder.ok()) return 1;
  // A daemon port of the bench's own, held bound but not listening: the room's connects to it are
  // refused at once.
  room::test::HeldLoopbackPort daemonPort;
  if (daemonPort.port() == 0) return 1;
  const std::string logs = roomFolder.logs();
  const pid_t host = bench::spawn(roomFolder.hostArguments(besideThisProgram(HOST_EXECUTABLE_NAME), daemonPort.port()));
  if (host < 0) return 1;

  // The listener says where it listens.
  const uint16_t port = bench::controllerPortFromLog(logs + "/ViroDizazare.log");
  const auto listening = Clock::now();
  int result = 1;
  if (port == 0) {
    std::fprintf(stderr, "bench_controller_flood: the room did not listen\n");
  } else {
    std::this_thread::sleep_for(2s);  // start-up's deferred work
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> connections{0};
    std::atomic<uint64_t> held{0};
    std::vector<std::thread> threads;
    if (crowd) threads.emplace_back([&] { runSilentCrowd(sources, port, stop, connections, held); });
    for (int loop = 0; !crowd && loop < loops; ++loop) {
      threads.emplace_back([&, loop] {
        size_t next = static_cast<size_t>(loop);
        while (!stop) {
          if (strangerConnection(sources[next % sources.size()], port, frame, slow, stop)) ++connections;
          next += static_cast<size_t>(loops);
          for (int waited = 0; waited < pauseMs && !stop; waited += 50) std::this_thread::sleep_for(50ms);
        }
      });
    }
    std::this_thread::sleep_for(2s);  // the flood at full speed
    // The flood alone.
    const uintmax_t aloneBefore = folderBytes(logs);
    const auto aloneStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kFloodAloneSeconds));
    const double aloneWall = std::chrono::duration<double>(Clock::now() - aloneStart).count();
    const uintmax_t aloneAfter = folderBytes(logs);
    // The flood while the controller pairs again and again.
    const uintmax_t logBefore = folderBytes(logs);
    const uint64_t connectionsBefore = connections;
    const auto start = Clock::now();
    int tried = 0;
    int paired = 0;
    // How the attempts that did not pair ended, and when (seconds since the room started listening), so
    // each can be found in the room's log.
    std::map<std::string, int> failures;
    std::vector<std::string> failureTimes;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
      ++tried;
      room::test::ControllerTestClient controller;
      const auto attempt = Clock::now();
      std::string failure;
      if (controller.connect(port, 3s, "127.0.0.1")) {
        controller.useEncryption(kKey, kIV);
        if (controller.sendVerify(kControllerToken, 1, "flood-bench-controller")) {
          const auto answer = controller.receive(3s);
          if (answer && answer->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
              answer->ptresponse().eventtype() == pb::PTRequestProto::PT_VERIFY_CONNECT &&
              answer->ptresponse().commonres().result() == 0) {
            ++paired;
          } else if (answer) {
            failure = "another answer";
          } else if (controller.closeSeen().noticeReason) {
            failure = "closed with close notice " + std::to_string(*controller.closeSeen().noticeReason);
          } else if (controller.closeSeen().closed) {
            failure = "closed without a close notice";
          } else {
            failure = "no answer within 3 s";
          }
        } else {
          failure = "the verify request could not be sent";
        }
      } else {
        failure = "no connection within 3 s";
      }
      if (!failure.empty()) {
        ++failures[failure];
        char at[64];
        std::snprintf(at, sizeof at, "%.3f s (%.0f ms)", std::chrono::duration<double>(attempt - listening).count(),
                      std::chrono::duration<double, std::milli>(Clock::now() - attempt).count());
        failureTimes.push_back(failure + " at " + at);
      }
      controller.closeWithNotice(0, 0ms);
      std::this_thread::sleep_for(100ms);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const uintmax_t logAfter = folderBytes(logs);
    const uint64_t flood = connections - connectionsBefore;
    const uint64_t heldAtEnd = held;
    stop = true;
    for (auto& t : threads) t.join();
    if (crowd) {
      std::printf("strangers %s (%zu address%s), a silent crowd, %.1f s:\n", strangers.c_str(), sources.size(),
                  sources.size() == 1 ? "" : "es", wall);
      std::printf("  crowd connections open (accepted or waiting in the backlog) at the end: %llu\n",
                  static_cast<unsigned long long>(heldAtEnd));
    } else {
      std::printf("strangers %s (%zu address%s), %d loop%s, %s frames, %d ms pause, %.1f s:\n", strangers.c_str(),
                  sources.size(), sources.size() == 1 ? "" : "es", loops, loops == 1 ? "" : "s", frameKind.c_str(),
                  pauseMs, wall);
    }
    std::printf("  stranger connections: %.0f a second\n", static_cast<double>(flood) / wall);
    std::printf("  pairings: %d of %d succeeded (%.0f%%, goal >= 90%%)\n", paired, tried,
                tried ? 100.0 * paired / tried : 0.0);
    for (const auto& [how, count] : failures) std::printf("    %d %s\n", count, how.c_str());
    if (std::getenv("BENCH_KEEP_LOGS")) {
      for (const auto& each : failureTimes) std::printf("    attempt %s\n", each.c_str());
    }
    std::printf(
        "  room log: %.0f bytes a second under the flood alone (%.0f s), %.0f while the controller pairs "
        "(goal <= 3000)\n",
        static_cast<double>(aloneAfter - aloneBefore) / aloneWall, aloneWall,
        static_cast<double>(logAfter - logBefore) / wall);
    result = 0;
  }
  roomFolder.endHost(host);
  return result;
}
