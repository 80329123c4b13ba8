// The daemon under load from outside, as it runs: the real ZeduzadRoomsDaemon (found beside this
// program) on a free loopback port with a temporary root and --dry-run, and clients over loopback
// TCP built from the project's schema.
//
// 1. Connections from another account: a child running as `nobody` opens and closes CONNECTS
//    connections as fast as it can while the room (a client as root here) connects and verifies
//    again every 200 ms.
//    Printed: how many of the room's verifications succeeded (goal: all), the slowest one, the
//    daemon log's growth and whether its first lines are still in it (goal: the history is kept).
// 2. The dry run's memory: REQUESTS answered requests that each record a command; printed: the
//    growth of the daemon's resident set (goal: within 1 MiB).
//
//   bench_daemon [CONNECTS=10000] [REQUESTS=100000]     (as root: the daemon and `nobody` need it)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pwd.h>
#include <signal.h>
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
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "jovoroom_daemon.pb.h"
#include "platform/netio/pkg_framing.h"
#include "platform/system/daemon_paths.h"

namespace {

namespace pb = us::dova::jovoroom::daemon;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "bench_daemon: %s\n", what);
  std::exit(1);
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A blocking loopback client of the daemon protocol.
class Client {
 public:
  explicit Client(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval timeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~Client() { ::close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }
  bool send(const pb::DovaRoomDeamonMessage& envelope) {
    const std::string bytes = envelope.SerializeAsString();
    const auto frame = mvx::pkg_encode_message(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return ::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
  }
  // The next answer; nullopt on a close or after 5 s.
  std::optional<pb::DovaRoomDeamonMessage> receive() {
    while (inbox_.empty()) {
      uint8_t buffer[65536];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return std::nullopt;
      decoder_.feed(buffer, static_cast<size_t>(n), [&](mvx::pkg_event& e) {
        if (e.kind == mvx::kPkgKindMessage) inbox_.emplace_back(e.payload.begin(), e.payload.end());
      });
    }
    pb::DovaRoomDeamonMessage envelope;
    const bool parsed = envelope.ParseFromString(inbox_.front());
    inbox_.erase(inbox_.begin());
    if (!parsed) return std::nullopt;
    return envelope;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  mvx::pkg_decoder decoder_;
  std::vector<std::string> inbox_;
};

pb::DovaRoomDeamonMessage request(pb::JRRequestProto_JREvent code) {
  pb::DovaRoomDeamonMessage envelope;
  envelope.set_messagetype(pb::DovaRoomDeamonMessage::JR_REQUEST);
  envelope.mutable_jrrequest()->set_eventtype(code);
  return envelope;
}

// Connects and verifies as root, as the room's daemon client would; true when the answer is 0.
bool verify(Client& client) {
  auto init = request(pb::JRRequestProto::JR_INIT_CONNECT);
  init.mutable_jrrequest()->mutable_initconnect()->set_loginuser("root");
  init.mutable_jrrequest()->mutable_initconnect()->set_processid(static_cast<int32_t>(::getpid()));
  if (!client.connected() || !client.send(init)) return false;
  // Notifications may come first; the answer is the response.
  for (int i = 0; i < 8; ++i) {
    auto answer = client.receive();
    if (!answer) return false;
    if (answer->has_jrresponse()) return answer->jrresponse().commonres().result() == 0;
  }
  return false;
}

size_t residentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return static_cast<size_t>(std::strtoull(line.c_str() + 6, nullptr, 10));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int connects = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  const int requests = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;
  if (::geteuid() != 0) fail("run as root: the daemon needs it, and so does a peer of another account");
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) fail("no user nobody");

  char folderTemplate[] = "/tmp/bench_daemon.XXXXXX";
  if (!::mkdtemp(folderTemplate)) fail("mkdtemp");
  const std::string root = folderTemplate;
  const std::string daemon = (fs::read_symlink("/proc/self/exe").parent_path() / DAEMON_EXECUTABLE_NAME).string();
  const pid_t daemonPid = ::fork();
  if (daemonPid == 0) {
    std::vector<std::string> args = {daemon, "--port", "0", "--root", root, "--dry-run"};
    std::vector<char*> argv2;
    for (auto& a : args) argv2.push_back(a.data());
    argv2.push_back(nullptr);
    ::execv(argv2[0], argv2.data());
    ::_exit(101);
  }
  uint16_t port = 0;
  for (auto end = Clock::now() + 10s; port == 0 && Clock::now() < end; std::this_thread::sleep_for(20ms)) {
    const std::string text = readAll(root + platform::sys::kDaemonPortFile);
    if (!text.empty()) port = static_cast<uint16_t>(std::atoi(text.c_str()));
  }
  if (port == 0) fail("the daemon did not write its port");
  const std::string log = root + platform::sys::kDaemonLogFile;
  const std::string oldLog = root + platform::sys::kDaemonOldLogFile;

  // 1. Another account's connections beside the room's verifications.
  {
    Client first(port);
    if (!verify(first)) fail("the first verification failed");
  }
  const std::string firstLine = readAll(log).substr(0, readAll(log).find('\n'));
  const uintmax_t logBefore = fs::file_size(log);
  const pid_t stranger = ::fork();
  if (stranger == 0) {
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(100);
    for (int i = 0; i < connects; ++i) Client c(port);
    ::_exit(0);
  }
  int verifications = 0;
  int verified = 0;
  double slowest = 0;
  const auto floodStart = Clock::now();
  for (int status = 0; ::waitpid(stranger, &status, WNOHANG) != stranger;) {
    const auto start = Clock::now();
    Client room(port);
    ++verifications;
    verified += verify(room);
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    // The room reconnects now and then, not in a loop of its own.
    std::this_thread::sleep_until(start + 200ms);
  }
  const double floodSeconds = std::chrono::duration<double>(Clock::now() - floodStart).count();
  const uintmax_t grown = fs::file_size(log) - logBefore;
  const bool rotated = fs::exists(oldLog);
  const bool historyKept = !rotated && readAll(log).rfind(firstLine, 0) == 0;
  std::printf(
      "%d connections from nobody (%.1f s): the room verified %d of %d times (goal: all), slowest %.1f ms; "
      "daemon log grew by %.1f KiB%s, its first lines %s (goal: kept)\n",
      connects, floodSeconds, verified, verifications, slowest, static_cast<double>(grown) / 1024.0,
      rotated ? " (rotated)" : "", historyKept ? "kept" : "rotated away");

  // 2. The dry run's memory over answered requests, each recording a command.
  {
    Client room(port);
    if (!verify(room)) fail("the verification before the requests failed");
    auto kill = request(pb::JRRequestProto::JR_KILL_JR_HELPER);
    kill.mutable_jrrequest()->mutable_killjrhelper()->set_reason("bench");
    for (int i = 0; i < 1000; ++i) {  // warm-up
      if (!room.send(kill) || !room.receive()) fail("no answer");
    }
    const size_t before = residentKiB(daemonPid);
    const auto start = Clock::now();
    for (int i = 0; i < requests; ++i) {
      if (!room.send(kill) || !room.receive()) fail("no answer");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const size_t after = residentKiB(daemonPid);
    std::printf("%d dry-run requests (%.1f s): daemon resident %+ld KiB (goal within 1024 KiB)\n", requests, seconds,
                static_cast<long>(after) - static_cast<long>(before));
  }

  ::kill(daemonPid, SIGTERM);
  ::waitpid(daemonPid, nullptr, 0);
  fs::remove_all(root);
  return 0;
}
