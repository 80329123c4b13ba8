// How long a signage page takes from its turn to its first picture, with the real web engine: the
// player's playback in process (one 1280x720 display, the real clock) plays two pages of a local http
// server of the bench's own, each followed by a picture, for a number of rounds of the list.
//
//   bench_signage_page [ROUNDS] [--load N]   plays the list ROUNDS times (2 by default; a round takes
//                                            ~40 s) beside N busy threads (10 by default: a loaded room)
//
// It reports each page turn: the first page of the process (its engine is the process's first, as in a
// player started for the signage), the second page's first turn (its engine started ahead, while the
// picture before it showed), the later turns of both (their engines kept across the other items), and,
// ROUNDS times, the first page once signage stops and starts again in the running player, as the room
// does around a meeting, with the processor time the kept pages take while signage is stopped. The
// goal for later turns and for signage started again is under 2 s. The engine's page and network
// processes end with the bench.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/appkit/canvas.h"
#include "platform/appkit/image.h"
#include "platform/appkit/screen.h"
#include "platform/foundation/main_queue.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "room/operations/digital_signage_content_item.h"
#include "signage/signage_helper.h"
#include "signage/signage_web_page.h"
#include "signage/signage_window_controller.h"

namespace {

using namespace std::chrono_literals;
using Item = JRDigitalSignageContentItem;

// A loopback http server answering every request with one of two small pages, until it is ended.
class PageServer {
 public:
  PageServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~PageServer() {
    ending_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }

 private:
  void serve() {
    while (!ending_) {
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      std::string request;
      char buffer[2048];
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      const bool second = request.compare(0, 12, "GET /second ") == 0;
      // The first page moves, as a welcome page with some motion does; the second stands still.
      const std::string body =
          std::string("<!doctype html><style>@keyframes slide{from{margin-left:0}to{margin-left:60%}}"
                      "h1.moving{animation:slide 4s linear infinite alternate}</style><body style='background:") +
          (second ? "#26a'><h1>Second board" : "#2a6'><h1 class='moving'>Board") + "</h1></body>";
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
      (void)!::write(client, reply.data(), reply.size());
      ::close(client);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> ending_{false};
  std::thread thread_;
};

struct Turn {
  std::string what;
  std::chrono::milliseconds toFirstPicture;
};

void report(const char* label, const std::vector<std::chrono::milliseconds>& samples) {
  if (samples.empty()) {
    std::printf("%-50s no samples\n", label);
    return;
  }
  auto sorted = samples;
  std::sort(sorted.begin(), sorted.end());
  std::printf("%-50s n=%zu  min %6lld ms  median %6lld ms  max %6lld ms\n", label, sorted.size(),
              static_cast<long long>(sorted.front().count()), static_cast<long long>(sorted[sorted.size() / 2].count()),
              static_cast<long long>(sorted.back().count()));
}

// The processor time the web engine's processes below the bench have used so far, in seconds.
double webProcessorSeconds() {
  const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
  double total = 0;
  for (pid_t pid : platform::sys::processDescendants(::getpid())) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command's closing bracket: utime and stime are the 12th and 13th of them.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
      if (i >= 12) ticks += std::atof(field.c_str());
    }
    total += ticks / tick;
  }
  return total;
}

// Busy threads beside the bench, as the other work of a loaded machine: each keeps one core's worth of
// runnable work, so N of them add N to the load average.
class Load {
 public:
  explicit Load(int threads) {
    for (int i = 0; i < threads; ++i) {
      threads_.emplace_back([this] {
        volatile uint64_t n = 0;
        while (!ending_.load(std::memory_order_relaxed)) n = n + 1;
      });
    }
  }
  ~Load() {
    ending_ = true;
    for (auto& t : threads_) t.join();
  }

 private:
  std::atomic<bool> ending_{false};
  std::vector<std::thread> threads_;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 2;
  int load = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--load" && i + 1 < argc) {
      load = std::clamp(std::atoi(argv[++i]), 0, 256);
    } else {
      rounds = std::max(1, std::atoi(argv[i]));
    }
  }
  if (const std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) {
    std::printf("bench_signage_page: no web engine here: %s\n", why.c_str());
    return 0;
  }
  // As in the player: the engine's accessibility bridge stays off.
  ::setenv("NO_AT_BRIDGE", "1", 1);
  char folder[] = "/tmp/bench-signage-page-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  platform::sys::PathResolver::shared().setRoot(folder);
  appkit::Screen::setScreenFrames({{{0, 0}, {1280, 720}}});

  PageServer server;
  if (server.port() == 0) {
    std::printf("bench_signage_page: no loopback port\n");
    return 1;
  }
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  const std::string pictureURL = "https://cdn.example.com/bench.png";
  const std::string cache = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  const appkit::Image picture = appkit::Image::drawn({64, 48}, [](appkit::Canvas& canvas) {
    canvas.fillRect({{0, 0}, {64, 48}}, appkit::Color::rgb(0.1, 0.5, 0.9));
  });
  std::ofstream(cache + "/" + JRDigitalSignageContentCache::getCacheNameOfURL(pictureURL) + ".png")
      << picture.pngData();

  std::printf("busy threads beside the bench: %d\n", load);
  Load busy(load);
  auto& queue = platform::mainQueue();
  std::vector<Turn> turns;
  bool allSeen = true;
  // The share of a core the web engine's processes took while signage was stopped, per stop.
  std::vector<double> stoppedShare;
  {
    JRDigitalSignageHelper helper({.screensFolder = "", .renderWebPages = true, .serviceCAFile = ""});
    helper.setup();
    // Pages are shown 12 s (the least a page gets), the pictures 1 s.
    const std::vector<Item> list = {
        Item("page-1", Item::kTypeWebPage, origin + "/first", 10), Item("pic-1", Item::kTypeImage, pictureURL, 1),
        Item("page-2", Item::kTypeWebPage, origin + "/second", 10), Item("pic-2", Item::kTypeImage, pictureURL, 1)};
    platform::List commandList;
    for (const auto& item : list) commandList.push_back(item.toCommandDictionary());
    const platform::Dictionary play{
        {"cmd", "p"},
        {"pl", commandList},
        {"ui", platform::Dictionary{
                   {"showRoomName", false}, {"showCurrentTime", false}, {"showSharingCode", false}, {"mute", true}}}};
    std::map<std::string, int> seen;
    // Plays until `wanted` more page turns have drawn; `signageStart` names the first of them.
    auto measure = [&](size_t wanted, const char* signageStart) {
      helper.onJRSentCommand(play);
      auto& window = *helper.windows()[0];
      bool wasOnPage = false;
      bool turnNoted = false;
      const size_t until = turns.size() + wanted;
      const bool done = queue.runUntil(
          [&] {
            const bool onPage = window.showing() == "web";
            if (onPage && !wasOnPage) turnNoted = false;
            wasOnPage = onPage;
            if (onPage && !turnNoted && window.lastPageTurn() && window.webPage()) {
              turnNoted = true;
              const std::string url = window.webPage()->url();
              const std::string name = url.substr(url.rfind('/') + 1);
              const int n = seen[name]++;
              std::string what;
              if (signageStart && turns.size() + wanted == until) {
                what = signageStart;
              } else if (turns.empty()) {
                what = "first page of the process, first turn";
              } else if (n == 0) {
                what = std::string("another page, first turn (engine ") +
                       (window.lastPageTurn()->engineStartedForTurn ? "started at its turn)" : "started ahead)");
              } else {
                what = std::string("later turn (engine ") +
                       (window.lastPageTurn()->engineStartedForTurn ? "started at its turn)" : "started ahead)");
              }
              turns.push_back({what, window.lastPageTurn()->toFirstPicture});
              std::printf("%-12s %-50s %6lld ms\n", name.c_str(), what.c_str(),
                          static_cast<long long>(window.lastPageTurn()->toFirstPicture.count()));
              std::fflush(stdout);
            }
            return turns.size() >= until;
          },
          std::chrono::seconds(40 * static_cast<int>(wanted) + 90));
      allSeen = allSeen && done;
    };
    measure(static_cast<size_t>(rounds) * 2, nullptr);
    // The room stops signage (a meeting, a person at the displays) and plays it again a while later:
    // the player runs on, and the list's first page comes back.
    for (int again = 0; again < rounds && allSeen; ++again) {
      helper.onJRSentCommand({{"cmd", "s"}});
      const double before = webProcessorSeconds();
      queue.runUntil([] { return false; }, std::chrono::seconds(10));
      stoppedShare.push_back((webProcessorSeconds() - before) / 10);
      measure(1, "signage started again in the running player");
    }
    helper.cleanup();
  }
  JRSignageWebPage::waitForEndings(std::chrono::seconds(30));

  std::vector<std::chrono::milliseconds> first, ahead, later, restart;
  for (const Turn& turn : turns) {
    if (turn.what.rfind("first page", 0) == 0) {
      first.push_back(turn.toFirstPicture);
    } else if (turn.what.rfind("another", 0) == 0) {
      ahead.push_back(turn.toFirstPicture);
    } else if (turn.what.rfind("signage started", 0) == 0) {
      restart.push_back(turn.toFirstPicture);
    } else {
      later.push_back(turn.toFirstPicture);
    }
  }
  std::printf("\nturn to first picture (1280x720, local http page, %d busy threads):\n", load);
  report("first page of the process", first);
  report("another page's first turn", ahead);
  report("later turns", later);
  report("signage started again in the running player", restart);
  for (double share : stoppedShare) {
    std::printf("%-50s %5.1f %% of a core\n", "web engine while signage was stopped (10 s)", share * 100);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return allSeen ? 0 : 1;
}
