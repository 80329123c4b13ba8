// A signage playlist of ITEMS pictures against the real host: the host plays the room's service on this
// computer (service.local) with a content folder of the bench's own holding one picture of SIZE_KIB; every
// item names it under an address of its own (a query of its own), so each is a download of its own into
// the room's content cache. Signage waits an hour of idleness before it plays, so only the downloads run.
//
// Meanwhile a touch controller at 127.0.0.2 pairs again and again (connect, verify, wait at most 3 s for
// the answer, close, 200 ms pause), and every second the host's threads, open descriptors and resident
// memory are read from /proc.
//
//   bench_signage_downloads [ITEMS=3000] [SECONDS=60] [SIZE_KIB=256]
//
// Printed: the pairings that succeeded, over the run and in the worst 10 s (goal: at least 90% in
// every 10 s), the longest verify round trip, the most threads and descriptors the host held and its
// resident memory, and what the content cache holds at the end.
//
// The host keeps its files below a temporary folder and dials a daemon port where nobody listens.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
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

constexpr const char* kControllerToken = "bench-signage-controller-token";

struct ProcessSample {
  long threads = 0;
  long descriptors = 0;
  long residentKiB = 0;
};

ProcessSample sample(pid_t pid) {
  ProcessSample s;
  const std::string status = readText("/proc/" + std::to_string(pid) + "/status");
  s.threads = static_cast<long>(bench::statusField(status, "Threads"));
  s.residentKiB = static_cast<long>(bench::statusField(status, "VmRSS"));
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end; !ec && it != end;
       it.increment(ec)) {
    ++s.descriptors;
  }
  return s;
}

// The folder the room keeps its signage content in, below the bench's folder; empty until the room made it.
std::string findCache(const std::string& folder) {
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename() == "DigitalSignageContens" && it->is_directory(ec)) return it->path().string();
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf("usage: bench_signage_downloads [ITEMS=3000] [SECONDS=60] [SIZE_KIB=256]\n");
    return 0;
  }
  const int items = argc > 1 ? std::atoi(argv[1]) : 3000;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 60.0;
  const int sizeKiB = argc > 3 ? std::atoi(argv[3]) : 256;
  if (items < 1 || items > 100000 || !(seconds > 0) || seconds > 1200 || sizeKiB < 1 || sizeKiB > 16384) {
    std::fprintf(stderr, "usage: bench_signage_downloads [ITEMS<=100000] [SECONDS<=1200] [SIZE_KIB<=16384]\n");
    return 2;
  }
  const bench::RoomFolder roomFolder("/tmp/room-signage-bench");
  if (!roomFolder.ok()) return 1;
  const std::string& folder = roomFolder.path();
  const std::string content = folder + "/content";
  std::filesystem::create_directories(content);
  {
    std::vector<char> bytes(static_cast<size_t>(sizeKiB) * 1024);
    std::mt19937 random(7);
    for (char& b : bytes) b = static_cast<char>(random());
    std::ofstream(content + "/poster.png", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string playlist;
  for (int i = 0; i < items; ++i) {
    playlist += std::string(i ? "," : "") + R"({"contentId": "item-)" + std::to_string(i) +
                R"(", "contentUrl": "https://rooms.example.com/signage/poster.png?n=)" + std::to_string(i) +
                R"(", "type": 0, "duration": 10})";
  }
  const std::string scenario = folder + "/scenario.json";
  std::ofstream(scenario) << R"({"autoLogin": true, "room": {"controllerToken": ")" << kControllerToken
                          << R"("}, "service": {"local": true, "content": ")" << content
                          << R"("}, "webSettings": {"digital_signage_settings": {"ai": 3600, "bmst": 5, "do": 1},
                              "digital_signage_playlist": [)"
                          << playlist << "]}}";
  room::test::HeldLoopbackPort daemonPort;
  if (daemonPort.port() == 0) return 1;
  const std::string logs = roomFolder.logs();
  const pid_t host = bench::spawn(
      roomFolder.hostArguments(besideThisProgram(HOST_EXECUTABLE_NAME), daemonPort.port(), {"--scenario", scenario}));
  if (host < 0) return 1;

  const uint16_t port = bench::controllerPortFromLog(logs + "/ViroDizazare.log");
  int result = 1;
  if (port == 0) {
    std::fprintf(stderr, "bench_signage_downloads: the room did not listen\n");
  } else {
    const ProcessSample first = sample(host);
    ProcessSample most = first;
    auto nextSample = Clock::now();
    const auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    int tried = 0;
    int paired = 0;
    double longest = 0;
    // Pairings per 10 s: tried and succeeded.
    std::vector<std::pair<int, int>> windows(static_cast<size_t>(seconds / 10) + 1);
    while (elapsed() < seconds) {
      if (Clock::now() >= nextSample) {
        const ProcessSample now = sample(host);
        most.threads = std::max(most.threads, now.threads);
        most.descriptors = std::max(most.descriptors, now.descriptors);
        most.residentKiB = std::max(most.residentKiB, now.residentKiB);
        nextSample += 1s;
      }
      const size_t window = std::min(windows.size() - 1, static_cast<size_t>(elapsed() / 10));
      ++tried;
      ++windows[window].first;
      const auto sent = Clock::now();
      room::test::ControllerTestClient controller;
      bool ok = false;
      if (controller.connect(port, 3s, "127.0.0.2") &&
          controller.sendVerify(kControllerToken, 1, "bench-signage-controller")) {
        const auto answer = controller.receive(3s);
        ok = answer && answer->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
             answer->ptresponse().eventtype() == pb::PTRequestProto::PT_VERIFY_CONNECT &&
             answer->ptresponse().commonres().result() == 0;
      }
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
      if (ok) {
        ++paired;
        ++windows[window].second;
        longest = std::max(longest, ms);
      }
      controller.closeWithNotice(0, 0ms);
      std::this_thread::sleep_for(200ms);
    }
    double worst = 100;
    for (const auto& [t, p] : windows) {
      if (t > 0) worst = std::min(worst, 100.0 * p / t);
    }
    uintmax_t files = 0;
    uintmax_t bytes = 0;
    const std::string cache = findCache(folder);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(cache, ec), end; !cache.empty() && !ec && it != end; it.increment(ec)) {
      ++files;
      bytes += it->file_size(ec);
    }
    std::printf("a signage playlist of %d pictures of %d KiB on the room's service, %.0f s:\n", items, sizeKiB,
                seconds);
    std::printf(
        "  pairings: %d of %d succeeded (%.0f%%), %.0f%% in the worst 10 s (goal >= 90%%), the longest "
        "verify round trip %.0f ms\n",
        paired, tried, tried ? 100.0 * paired / tried : 0.0, worst, longest);
    std::printf(
        "  host: threads %ld at start, at most %ld; descriptors %ld at start, at most %ld; resident %.0f MB "
        "at start, at most %.0f MB\n",
        first.threads, most.threads, first.descriptors, most.descriptors, first.residentKiB / 1024.0,
        most.residentKiB / 1024.0);
    std::printf("  content cache at the end: %ju files, %.1f MB\n", files, static_cast<double>(bytes) / 1e6);
    result = 0;
  }
  roomFolder.endHost(host);
  return result;
}
