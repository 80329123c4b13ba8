// The room's service played on this computer: a scenario pointed at it has its service address and
// its portal's signage content there, the engine's own signage download fetches that content from it
// under the room's rules (https, the service's certificate, the signage token), and it answers only
// for the content it holds and only a request that carries the room's token, if any. Peers that hold
// connections beyond its places, or stall, lose them, and a host out of descriptors does not make it
// turn without end.

#include "engine/sim/sim_service.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stop_token>

#include "engine/sim/scenario.h"
#include "platform/foundation/files.h"
#include "platform/http/https_fetch.h"
#include "sim_engine_fixture.h"
#include "support/log_capture.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;
using engine::sim::SimService;

const std::string kPoster = std::string("\x89PNG\r\n\x1a\n", 8) + "a poster";
constexpr const char* kServiceJak = "jak-0123456789";

// A loopback connection of the test's own, closed with the object.
class Connection {
 public:
  // A plain TCP connection to the port; `receiveBuffer` (bytes), when set, is fixed before connecting.
  Connection(uint16_t port, int receiveBuffer = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Connection() {
    if (ssl_) SSL_free(ssl_);
    if (tls_) SSL_CTX_free(tls_);
    ::close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool connected() const { return connected_; }
  // Whether the other end has closed the connection, looked at without waiting: what it sent before
  // (a TLS server's tickets) is read and dropped.
  bool closedByPeer() const {
    char bytes[4096];
    for (;;) {
      const ssize_t n = ::recv(fd_, bytes, sizeof bytes, MSG_DONTWAIT);
      if (n > 0) continue;
      return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    }
  }
  // Completes a TLS handshake (trusting anything: the test reads no answer) and sends `text`.
  bool handshakeAndSend(const std::string& text) {
    tls_ = SSL_CTX_new(TLS_client_method());
    ssl_ = SSL_new(tls_);
    SSL_set_fd(ssl_, fd_);
    if (SSL_connect(ssl_) != 1) return false;
    return SSL_write(ssl_, text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  SSL_CTX* tls_ = nullptr;
  SSL* ssl_ = nullptr;
};

class SimServiceTest : public SimEngineTest {
 protected:
  void SetUp() override {
    SimEngineTest::SetUp();
    content_ = folder_.path("content");
    fs::create_directories(content_);
    std::ofstream(content_ + "/poster.png", std::ios::binary) << kPoster;
    std::ofstream(content_ + "/.hidden") << "hidden";
    std::ofstream(folder_.path("outside.png")) << "outside";
    fs::create_symlink(folder_.path("outside.png"), content_ + "/linked.png");
    restart({});
  }

  void restart(const engine::sim::SimServiceLimits& limits) {
    service_.reset();
    std::string why;
    service_ = SimService::start({.contentFolder = content_, .signageJak = Kit::CSensitiveString(kServiceJak)}, &why,
                                 limits);
    ASSERT_NE(service_, nullptr) << why;
  }

  uint16_t port() const {
    return static_cast<uint16_t>(std::stoi(service_->origin().substr(service_->origin().rfind(':') + 1)));
  }

  // Fetches a path of the service into a file, trusting the service's certificate (or not).
  platform::http::FetchResult fetch(const std::string& path, const std::string& token = "", bool trust = true) {
    platform::http::FetchRules rules;
    rules.caFile = trust ? service_->caFile() : "";
    rules.timeoutSeconds = 20;
    if (!token.empty()) rules.headers.emplace_back("dsJak", Kit::CSensitiveString(token));
    std::stop_source stop;
    return platform::http::fetchToFile(service_->origin() + path, folder_.path("fetched"), rules, stop.get_token(),
                                       nullptr);
  }

  room::test::TempFolder folder_{"sim-service"};
  std::string content_;
  std::unique_ptr<SimService> service_;
};

TEST_F(SimServiceTest, AScenarioPointedAtItHasItsServiceAndItsSignageContentThere) {
  Scenario s;
  s.domain = "https://rooms.example.com";
  const auto playlist = [](const std::string& origin) {
    return "[{\"contentId\":\"a\",\"contentUrl\":\"" + origin + "/signage/poster.png\",\"type\":0,\"duration\":5}," +
           "{\"contentId\":\"b\",\"contentUrl\":\"https://elsewhere.example.org/page\",\"type\":2,\"duration\":5}]";
  };
  s.webSettings["digital_signage_playlist"] = playlist("https://rooms.example.com");
  s.webSettings["digital_signage_schedules"] =
      "[{\"digital_signage_settings\":{\"schedule\":{\"type\":1}},\"digital_signage_playlist\":" +
      playlist("https://rooms.example.com") + "},{\"digital_signage_settings\":{}}]";
  s.webSettings["jr_share_customized_hdmi_text"] = "https://rooms.example.com/signage/poster.png";
  engine::sim::ScenarioEvent change;
  change.type = "settingsChange";
  change.webSettings["digital_signage_playlist"] = playlist("https://rooms.example.com");
  s.events.push_back(change);

  service_->serve(s);
  EXPECT_EQ(s.domain, service_->origin());
  EXPECT_EQ(s.serviceCAFile, service_->caFile());
  auto parsed = [](const std::string& text) {
    Json::Value v;
    std::istringstream(text) >> v;
    return v;
  };
  const Json::Value moved = parsed(playlist(service_->origin()));
  EXPECT_EQ(parsed(s.webSettings["digital_signage_playlist"]), moved);
  const Json::Value schedules = parsed(s.webSettings["digital_signage_schedules"]);
  EXPECT_EQ(schedules[0]["digital_signage_playlist"], moved);
  EXPECT_FALSE(schedules[1].isMember("digital_signage_playlist"));
  EXPECT_EQ(parsed(s.events[0].webSettings["digital_signage_playlist"]), moved);
  // Only the signage content moves.
  EXPECT_EQ(s.webSettings["jr_share_customized_hdmi_text"], "https://rooms.example.com/signage/poster.png");
}

TEST_F(SimServiceTest, TheEngineDownloadsItsContentWithTheToken) {
  Scenario s;
  s.signageJak = kServiceJak;
  service_->serve(s);
  engine_.loadScenario(s);
  signIn();
  const std::string cache = folder_.path("cache");
  fs::create_directories(cache);
  MX_webservice::FS_DownloadFromFileServerParams_s params;
  params.url = service_->origin() + "/signage/poster.png";
  params.localPath = cache + "/a";
  params.addSuffix = 1;
  params.addJAK = 1;
  Kit::CString id;
  ASSERT_TRUE(engine_.DownloadFromFileServer(id, params));
  bool reported = false;
  ASSERT_TRUE(room::test::waitInRealTime(
      [&] {
        platform::mainQueue().poll();
        run(100ms);
        for (const auto& call : sink_.calls) reported = reported || call == "download " + id + " 0 " + cache + "/a.png";
        return reported;
      },
      20s));
  EXPECT_EQ(platform::readSmallFile(cache + "/a.png").value_or(""), kPoster);
  EXPECT_EQ(service_->requests(), 1u);
}

TEST_F(SimServiceTest, ItAnswersOnlyForItsContentAndOnlyWithTheRoomsToken) {
  const struct {
    const char* path;
    std::string token;
    long status;
  } cases[] = {
      {"/signage/poster.png", "", 200},
      {"/signage/poster.png?v=2", kServiceJak, 200},
      {"/signage/poster.png", "jak-wrong", 403},
      {"/signage/missing.png", "", 404},
      {"/signage/.hidden", "", 404},
      {"/signage/linked.png", "", 404},
      {"/signage/..%2foutside.png", "", 404},
      {"/signage/../outside.png", "", 404},
      {"/other/poster.png", "", 404},
      {"/", "", 404},
  };
  for (const auto& c : cases) {
    const auto result = fetch(c.path, c.token);
    EXPECT_EQ(result.httpStatus, c.status) << c.path << " " << result.errorReason;
    EXPECT_EQ(result.ok, c.status == 200) << c.path;
    if (result.ok) {
      EXPECT_EQ(platform::readSmallFile(folder_.path("fetched")).value_or(""), kPoster) << c.path;
    }
  }
  EXPECT_EQ(service_->requests(), std::size(cases));
  // Its certificate is its own: a client that trusts only the system's authorities refuses it.
  EXPECT_FALSE(fetch("/signage/poster.png", "", false).ok);
}

// Requests in a loop write the room's log only within the service's share of it; the rest are counted,
// and the count is said as the service stops.
TEST_F(SimServiceTest, ARequestLoopWritesTheLogOnlyWithinTheServicesShare) {
  restart({.logBurstBytes = 1024, .logBytesPerSecond = 0});
  room::test::LogCapture capture;
  constexpr int kRequests = 20;
  for (int i = 0; i < kRequests; ++i) EXPECT_TRUE(fetch("/signage/poster.png").ok) << i;
  const int logged = capture.count("[SimService] GET /signage/poster.png 200");
  // About a hundred bytes a line, its prefix counted.
  EXPECT_GE(logged, 5);
  EXPECT_LE(logged, 11);
  service_.reset();
  EXPECT_EQ(capture.count("[SimService] " + std::to_string(kRequests - logged) + " lines of its requests not logged"), 1);
}

TEST_F(SimServiceTest, ItsCertificateGoesWithIt) {
  const std::string ca = service_->caFile();
  EXPECT_TRUE(fs::is_regular_file(ca));
  service_.reset();
  EXPECT_FALSE(fs::exists(fs::path(ca).parent_path()));
}

TEST_F(SimServiceTest, APeerHoldingMoreConnectionsThanItsPlacesLosesTheOldestAndARequestIsStillServed) {
  // Only a newcomer closes a connection here: none stalls for long enough.
  restart({.connections = 8, .connectionsPerPeer = 4, .requestTime = 60s});
  // Every connection of this test comes from one account: one peer.
  std::vector<std::unique_ptr<Connection>> idle;
  for (int i = 0; i < 10; ++i) {
    idle.push_back(std::make_unique<Connection>(port()));
    ASSERT_TRUE(idle.back()->connected());
  }
  ASSERT_TRUE(room::test::waitInRealTime(
      [&] { return service_->turnedAway() == 6 && service_->connections() == 4; }, 10s))
      << service_->turnedAway() << " turned away, " << service_->connections() << " held";
  // The oldest went; the newest are held.
  for (size_t i = 0; i < idle.size(); ++i) {
    if (i < 6) {
      EXPECT_TRUE(room::test::waitInRealTime([&] { return idle[i]->closedByPeer(); }, 10s)) << i;
    } else {
      EXPECT_FALSE(idle[i]->closedByPeer()) << i;
    }
  }
  // A request takes the place of an idle connection and is answered.
  const auto result = fetch("/signage/poster.png");
  EXPECT_TRUE(result.ok) << result.errorReason;
  EXPECT_EQ(service_->requests(), 1u);
  EXPECT_LE(service_->connections(), 4u);
}

TEST_F(SimServiceTest, AConnectionBeingAnsweredKeepsItsPlaceAndANewcomerIsRefused) {
  restart({.connections = 8, .connectionsPerPeer = 2, .requestTime = 60s, .stallTime = 60s});
  std::ofstream(content_ + "/large.bin", std::ios::binary) << std::string(32 << 20, 'x');
  // Two connections that are answered but read nothing fill the peer's places.
  std::vector<std::unique_ptr<Connection>> answered;
  for (uint64_t i = 1; i <= 2; ++i) {
    answered.push_back(std::make_unique<Connection>(port(), 4096));
    ASSERT_TRUE(answered.back()->handshakeAndSend("GET /signage/large.bin HTTP/1.1\r\nHost: localhost\r\n\r\n"));
    ASSERT_TRUE(room::test::waitInRealTime([&] { return service_->requests() == i; }, 10s));
  }
  Connection newcomer(port());
  ASSERT_TRUE(newcomer.connected());
  EXPECT_TRUE(room::test::waitInRealTime([&] { return newcomer.closedByPeer(); }, 10s));
  EXPECT_EQ(service_->turnedAway(), 1u);
  EXPECT_EQ(service_->connections(), 2u);
}

TEST_F(SimServiceTest, AConnectionThatStallsIsClosed) {
  // An answer far larger than what the peer's small receive buffer and the server's send buffer hold.
  std::ofstream(content_ + "/large.bin", std::ios::binary) << std::string(32 << 20, 'x');
  const struct {
    const char* name;
    std::string sent;  // empty: no handshake either
    engine::sim::SimServiceLimits limits;
    bool answered;
  } cases[] = {
      {"says nothing", "", {.requestTime = 300ms, .stallTime = 60s}, false},
      {"sends half a request head", "GET /signage/poster.png HTTP/1.1\r\nHost: localhost\r\n",
       {.requestTime = 300ms, .stallTime = 60s}, false},
      {"reads no answer", "GET /signage/large.bin HTTP/1.1\r\nHost: localhost\r\n\r\n",
       {.requestTime = 60s, .stallTime = 300ms}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart(c.limits);
    Connection connection(port(), 4096);
    ASSERT_TRUE(connection.connected());
    if (!c.sent.empty()) {
      ASSERT_TRUE(connection.handshakeAndSend(c.sent));
    }
    if (c.answered) {
      ASSERT_TRUE(room::test::waitInRealTime([&] { return service_->requests() == 1; }, 10s));
    } else {
      EXPECT_TRUE(room::test::waitInRealTime([&] { return connection.closedByPeer(); }, 10s));
    }
    EXPECT_TRUE(room::test::waitInRealTime([&] { return service_->connections() == 0; }, 10s));
    EXPECT_EQ(service_->requests(), c.answered ? 1u : 0u);
    EXPECT_EQ(service_->turnedAway(), 0u);
  }
}

TEST_F(SimServiceTest, AHostOutOfDescriptorsRestsBetweenTriesAndTakesTheConnectionOnceOneIsFree) {
  constexpr auto kPause = 50ms;
  restart({.acceptPause = kPause});

  // This process (the server's too) gets no new descriptor once the limit stands at the lowest free
  // descriptor number, which is where the next one would go.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);  // to connect once the limit stands
  ASSERT_GE(fd, 0);
  const int lowestFree = ::dup(fd);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  struct Restore {
    rlimit limit;
    ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
  } restore{saved};
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);

  const uint64_t before = service_->listenerWakeups();
  const auto start = std::chrono::steady_clock::now();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Six wake-ups take at least five pauses; a server that watched the readable listener again at
  // once would wake thousands of times in that time.
  ASSERT_TRUE(room::test::waitInRealTime([&] { return service_->listenerWakeups() >= before + 6; }, 10s));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 4 * kPause);
  EXPECT_EQ(service_->connections(), 0u);

  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_TRUE(room::test::waitInRealTime([&] { return service_->connections() == 1; }, 10s));
  ::close(fd);
}

}  // namespace
}  // namespace engine::test
