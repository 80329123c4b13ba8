// The web portal guessing the room account's password, against the real host: the room signs in by itself,
// its daemon link is verified by a daemon stand-in of the bench's own (on a loopback port the bench holds,
// never the machine's daemon), and from 20 s on the scenario sends GUESSES automatic-login requests with a
// wrong password, EVERY_MS apart. Each one is checked by the system's password check (the room account's
// PAM service, with the system's failure delay after a wrong password).
//
// Meanwhile:
// - a touch controller on loopback (127.0.0.2) asks for the controller information every 100 ms and
//   times each answer (a request left unanswered for 5 s counts as 5 s and the controller reconnects);
// - the daemon stand-in notes when each heartbeat arrives (the room sends one every 10 s).
//
//   bench_portal_guesses [GUESSES=40] [EVERY_MS=250] [SECONDS=120]
//
// Printed: the controller's round trips from the first guess to the end of the run (how many took over a
// second, median, 99th percentile, longest; goal: longest under 100 ms), the longest time between two heartbeats (goal:
// at most the 10 s period and a little), and how the room answered the guesses (checked and refused as wrong, or
// refused as too early, from its log).
//
// The host keeps its files below a temporary folder.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_process.h"
#include "jovobox_control.pb.h"
#include "jovoroom_daemon.pb.h"
#include "platform/netio/pkg_framing.h"
#include "tests/support/controller_test_client.h"

extern char** environ;

namespace {

using bench::besideThisProgram;
using bench::readText;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace pb = us::dova::virodizazare;
namespace daemon_pb = us::dova::jovoroom::daemon;

constexpr const char* kControllerToken = "bench-guesses-controller-token";
constexpr double kFirstGuessAt = 20;

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The daemon's side of the link, enough for the room to verify it and send its heartbeats: answers the
// init-connect request with 0 and notes when each heartbeat arrives. One connection at a time.
class DaemonStandIn {
 public:
  DaemonStandIn() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~DaemonStandIn() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  uint16_t port() const { return port_; }
  std::vector<Clock::time_point> heartbeats() const {
    std::lock_guard lock(mutex_);
    return heartbeats_;
  }
  bool verified() const { return verified_; }

 private:
  void run() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      serve(fd);
      ::close(fd);
    }
  }
  void serve(int fd) {
    mvx::pkg_decoder decoder;
    uint8_t buffer[65536];
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      decoder.feed(buffer, static_cast<size_t>(n), [&](mvx::pkg_event& e) {
        if (e.kind != mvx::kPkgKindMessage) return;
        daemon_pb::DovaRoomDeamonMessage message;
        if (!message.ParseFromArray(e.payload.data(), static_cast<int>(e.payload.size()))) return;
        const auto event = message.jrrequest().eventtype();
        if (event == daemon_pb::JRRequestProto::JR_HEARTBEAT) {
          std::lock_guard lock(mutex_);
          heartbeats_.push_back(Clock::now());
        }
        if (event != daemon_pb::JRRequestProto::JR_INIT_CONNECT) return;
        daemon_pb::DovaRoomDeamonMessage answer;
        answer.set_messagetype(daemon_pb::DovaRoomDeamonMessage::JR_RESPONSE);
        answer.mutable_jrresponse()->set_eventtype(event);
        answer.mutable_jrresponse()->mutable_commonres()->set_result(0);
        const std::string bytes = answer.SerializeAsString();
        const auto frame = mvx::pkg_encode_message(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size()))
          verified_ = true;
      });
    }
  }

  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> verified_{false};
  mutable std::mutex mutex_;
  std::vector<Clock::time_point> heartbeats_;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf("usage: bench_portal_guesses [GUESSES=40] [EVERY_MS=250] [SECONDS=120]\n");
    return 0;
  }
  const int guesses = argc > 1 ? std::atoi(argv[1]) : 40;
  const int everyMs = argc > 2 ? std::atoi(argv[2]) : 250;
  const double seconds = argc > 3 ? std::atof(argv[3]) : 120.0;
  if (guesses < 1 || guesses > 1000 || everyMs < 1 || everyMs > 60000 || !(seconds > kFirstGuessAt) || seconds > 1200) {
    std::fprintf(stderr, "usage: bench_portal_guesses [GUESSES<=1000] [EVERY_MS] [SECONDS<=1200]\n");
    return 2;
  }
  const bench::RoomFolder roomFolder("/tmp/room-guesses");
  if (!roomFolder.ok()) return 1;
  const std::string& folder = roomFolder.path();
  DaemonStandIn daemon;
  if (daemon.port() == 0) return 1;

  // The room signs in by itself; the portal's guesses follow once it has, its daemon link verified.
  std::string events;
  for (int i = 0; i < guesses; ++i) {
    char at[32];
    std::snprintf(at, sizeof at, "%.3f", kFirstGuessAt + i * everyMs / 1000.0);
    events += std::string(i ? "," : "") + R"({"at": )" + at +
              R"(, "type": "portalCommand", "request": {"id": "guess-)" + std::to_string(i) +
              R"(", "answer": true, "autoLogin": {"password": "not-the-password-)" + std::to_string(i) + R"("}}})";
  }
  const std::string scenario = folder + "/scenario.json";
  std::ofstream(scenario) << R"({"autoLogin": true, "room": {"controllerToken": ")" << kControllerToken
                          << R"("}, "events": [)" << events << "]}";
  const std::string logs = roomFolder.logs();
  const auto started = Clock::now();
  const pid_t host = bench::spawn(
      roomFolder.hostArguments(besideThisProgram(HOST_EXECUTABLE_NAME), daemon.port(), {"--scenario", scenario}));
  if (host < 0) return 1;
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };

  const uint16_t port = bench::controllerPortFromLog(logs + "/ViroDizazare.log");
  int result = 1;
  if (port == 0) {
    std::fprintf(stderr, "bench_portal_guesses: the room did not listen\n");
  } else {
    std::vector<double> roundTrips;  // milliseconds, from the first guess to the end of the run
    double longest = 0;
    // A room-level request the room answers at once: the controller's information report.
    room::test::ControllerTestClient::Envelope info;
    info.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    info.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_CONTROLLER_INFO);
    info.mutable_ptrequest()->mutable_controllerinfo();
    auto controller = std::make_unique<room::test::ControllerTestClient>();
    auto pair = [&] {
      controller = std::make_unique<room::test::ControllerTestClient>();
      if (!controller->connect(port, 5s, "127.0.0.2")) return false;
      if (!controller->sendVerify(kControllerToken, 1, "bench-guesses-controller")) return false;
      const auto answer = controller->receive(5s);
      return answer && answer->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE;
    };
    bool paired = pair();
    while (elapsed() < seconds) {
      const auto sent = Clock::now();
      bool answered = false;
      if (paired && controller->send(info)) {
        for (auto end = sent + 5s; !answered && Clock::now() < end;) {
          const auto envelope =
              controller->receive(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
          if (!envelope) break;
          answered = envelope->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
                     envelope->ptresponse().eventtype() == pb::PTRequestProto::PT_CONTROLLER_INFO;
        }
      }
      const double ms = answered ? std::chrono::duration<double, std::milli>(Clock::now() - sent).count() : 5000.0;
      const double at = elapsed();
      if (at >= kFirstGuessAt) {
        roundTrips.push_back(ms);
        longest = std::max(longest, ms);
      }
      if (!answered) paired = pair();
      std::this_thread::sleep_for(100ms);
    }
    // Heartbeats from the daemon link's verification on.
    const auto beats = daemon.heartbeats();
    double longestGap = 0;
    for (size_t i = 1; i < beats.size(); ++i) {
      longestGap = std::max(longestGap, std::chrono::duration<double>(beats[i] - beats[i - 1]).count());
    }
    const double sinceLast = beats.empty() ? 0 : std::chrono::duration<double>(Clock::now() - beats.back()).count();
    const std::string log = readText(logs + "/ViroDizazare.log");
    std::printf("%d wrong automatic-login passwords %d ms apart from %.0f s on, %.0f s in all (daemon link %s):\n",
                guesses, everyMs, kFirstGuessAt, seconds, daemon.verified() ? "verified" : "NOT verified");
    std::printf(
        "  controller round trips from the first guess on: %zu, %zu of them over 1 s; median %.1f ms, 99th "
        "percentile %.1f ms, longest %.1f ms (goal < 100)\n",
        roundTrips.size(),
        static_cast<size_t>(std::count_if(roundTrips.begin(), roundTrips.end(), [](double ms) { return ms > 1000; })),
        percentile(roundTrips, 0.5), percentile(roundTrips, 0.99), longest);
    std::printf("  heartbeats: %zu, the longest time between two %.1f s, %.1f s since the last (goal <= 11)\n",
                beats.size(), longestGap, sinceLast);
    std::printf(
        "  the room's answers: %zu checked and wrong, %zu refused while a check ran, %zu refused as too early\n",
        occurrences(log, "Fail, Password not correct!"), occurrences(log, "refused, a password check is under way"),
        occurrences(log, "wrong passwords in a row, the next check in"));
    result = 0;
  }
  roomFolder.endHost(host);
  return result;
}
