// The engine's signage downloads against a local HTTPS server standing in for the room's service: the
// content lands in the file the room named, with the extension of what it is, and the room hears of
// it from the idle processing; what is refused never reaches the network, and a failed or cancelled
// download leaves nothing in the cache. The transfers run in real time; the engine on the manual clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/sim/sim_signage_downloads.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "sim_engine_fixture.h"
#include "support/local_https_server.h"
#include "support/log_capture.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of a picture";

class SimSignageDownloadTest : public SimEngineTest {
 protected:
  void SetUp() override {
    SimEngineTest::SetUp();
    server_.emplace(folder_.root() + "/server");
    if (!server_->running()) GTEST_SKIP() << "no openssl or python3 for the local HTTPS server";
    std::ofstream(server_->files() + "/welcome", std::ios::binary) << kPng;
    std::ofstream(server_->files() + "/also", std::ios::binary) << kPng;
    cache_ = folder_.root() + "/cache";
    fs::create_directories(cache_);
    scenario_.domain = server_->origin();
    scenario_.serviceCAFile = server_->caFile();
    scenario_.signageJak = "jak-0123456789";
    engine_.loadScenario(scenario_);
    signIn();
  }

  std::string download(const std::string& url, const std::string& localPath) {
    MX_webservice::FS_DownloadFromFileServerParams_s params;
    params.url = url;
    params.localPath = localPath;
    params.addSuffix = 1;
    params.addJAK = 1;
    Kit::CString id;
    const bool started = engine_.DownloadFromFileServer(id, params);
    EXPECT_EQ(started, !id.empty());
    return id;
  }
  // Starts a download of `road` into the cache's "holder" and waits until its first 1000 bytes have arrived
  // and the engine has heard its response: "" when it did not start or they did not come.
  std::string startHolder(const std::string& road) {
    const std::string id = download(server_->url(road), cache_ + "/holder");
    if (id.empty()) return id;
    const bool arrived = room::test::waitInRealTime(
        [&] {
          platform::mainQueue().poll();
          std::error_code ec;
          return fs::file_size(cache_ + "/holder.jmdownload", ec) >= 1000 && !ec;
        },
        20s);
    platform::mainQueue().poll();
    return arrived ? id : std::string();
  }
  // Runs the engine until it reports the download (the worker's report reaches it on the main queue).
  std::optional<std::string> reportOf(const std::string& id) {
    std::optional<std::string> found;
    room::test::waitInRealTime(
        [&] {
          platform::mainQueue().poll();
          run(100ms);
          for (const auto& call : sink_.calls) {
            if (call.rfind("download " + id + " ", 0) == 0) found = call;
          }
          return found.has_value();
        },
        20s);
    return found;
  }

  room::test::TempFolder folder_{"sim-signage-download"};
  room::test::LogCapture log_;
  std::optional<room::test::LocalHttpsServer> server_;
  Scenario scenario_;
  std::string cache_;
};

TEST_F(SimSignageDownloadTest, ContentLandsUnderTheRoomsNameWithTheExtensionOfWhatItIs) {
  const std::string id = download(server_->url("/signage/welcome"), cache_ + "/900150983cd24fb0d6963f7d28e17f72");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(engine_.record().downloads, std::vector<std::string>{id});
  const auto report = reportOf(id);
  ASSERT_TRUE(report);
  const std::string file = cache_ + "/900150983cd24fb0d6963f7d28e17f72.png";
  EXPECT_EQ(*report, "download " + id + " 0 " + file);
  EXPECT_EQ(platform::readSmallFile(file).value_or(""), kPng);
  EXPECT_EQ(std::distance(fs::directory_iterator(cache_), fs::directory_iterator()), 1) << "no partial file stays";
  EXPECT_TRUE(engine_.record().downloads.empty());
  EXPECT_EQ(sink_.callsOutsideIdle, 0);
  // The content is on the service's own host: the token goes with the request.
  EXPECT_EQ(server_->requests(), std::vector<std::string>{"GET /signage/welcome dsJak=jak-0123456789"});
}

TEST_F(SimSignageDownloadTest, WhatIsRefusedNeverReachesTheNetwork) {
  const std::string origin = server_->origin();
  const struct {
    std::string url, localPath;
  } cases[] = {
      {"http" + origin.substr(5) + "/signage/welcome", cache_ + "/a"},       // not https
      {"https://127.0.0.1:" + std::to_string(server_->port()) + "/signage/welcome", cache_ + "/a"},  // another host
      {"https://user@" + origin.substr(8) + "/signage/welcome", cache_ + "/a"},  // a user name
      {server_->url("/signage/welcome"), "relative/a"},
      {server_->url("/signage/welcome"), cache_ + "/missing/a"},
      {server_->url("/signage/welcome"), cache_ + "/.hidden"},
  };
  for (const auto& c : cases) EXPECT_EQ(download(c.url, c.localPath), "") << c.url << " -> " << c.localPath;
  fs::create_symlink(cache_, folder_.root() + "/link");
  EXPECT_EQ(download(server_->url("/signage/welcome"), folder_.root() + "/link/a"), "") << "a linked folder";
  EXPECT_TRUE(server_->requests().empty());
  EXPECT_TRUE(fs::is_empty(cache_));
  EXPECT_TRUE(engine_.record().downloads.empty());
}

TEST_F(SimSignageDownloadTest, AFailedDownloadIsReportedAndLeavesNothing) {
  scenario_.signageMaxBytes = 10;
  engine_.loadScenario(scenario_);
  signIn();
  for (const char* path : {"/status-404/welcome", "/signage/welcome"}) {  // an error answer; too large
    const std::string id = download(server_->url(path), cache_ + "/a");
    ASSERT_FALSE(id.empty());
    const auto report = reportOf(id);
    ASSERT_TRUE(report) << path;
    EXPECT_EQ(*report, "download " + id + " 1 ") << path;
    EXPECT_TRUE(fs::is_empty(cache_)) << path;
  }
}

// What the hour may pull is taken by the first download (a picture as large as the hour): the next is
// not fetched but reported under its own id with the result that says the hour is spent, so the room
// can tell it from a fault of the content. Once the hour has passed, the same content is fetched.
TEST_F(SimSignageDownloadTest, ADownloadBeyondTheHoursBytesIsReportedAsTheHourSpent) {
  scenario_.signageMaxBytes = 1 << 20;
  scenario_.signageBytesPerHour = kPng.size();
  engine_.loadScenario(scenario_);
  signIn();
  const std::string first = download(server_->url("/signage/welcome"), cache_ + "/a");
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(reportOf(first));
  const std::string refused = download(server_->url("/signage/welcome"), cache_ + "/b");
  ASSERT_FALSE(refused.empty());
  EXPECT_TRUE(engine_.record().downloads.empty()) << "nothing runs for it";
  const auto report = reportOf(refused);
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, "download " + refused + " " + std::to_string(MX_webservice::kSignageDownloadHourSpent) + " ");
  EXPECT_EQ(server_->requests().size(), 1u);
  EXPECT_FALSE(fs::exists(cache_ + "/b.png"));
  run(3600s);
  const std::string later = download(server_->url("/signage/welcome"), cache_ + "/b");
  const auto fetched = reportOf(later);
  ASSERT_TRUE(fetched);
  EXPECT_EQ(*fetched, "download " + later + " 0 " + cache_ + "/b.png");
}

// A download that runs on (its service sends 1000 bytes and then nothing) beside a picture of 25 bytes,
// each case in an hour of its own. Without a declared length it holds its whole cap: in an hour of one
// cap the picture is refused at once, with a line that tells what is pulled and what is held; in an
// hour of a cap and 10 bytes the picture starts on those 10 and is refused once its 25 bytes are
// declared, keeping nothing (a result of its own: smaller content would still fit), its line telling
// what it needs and what is left once its own hold is back. Either way, once the running download
// ends the room hears under the refused id (once) that a start fits again, and the picture is then
// fetched. With a declared length of 100000 it holds only those, and a picture that needs a whole cap
// at its start starts beside it.
TEST_F(SimSignageDownloadTest, ARunningDownloadHoldsWhatItCanStillTake) {
  constexpr uint64_t kCap = 1 << 20;
  const struct {
    const char* road;
    uint64_t hour;
    uint32_t pictureResult;
    const char* line;  // what the refusal's line says
  } cases[] = {
      {"/metered/0/1000/0/welcome", kCap, MX_webservice::kSignageDownloadHourSpent,
       "the hour's 1048576 bytes of signage content are taken (1000 pulled, 1047576 held by running downloads)"},
      {"/metered/0/1000/0/welcome", kCap + 10, MX_webservice::kSignageDownloadNeedsMore,
       "it needs 25 bytes, and of the hour's 1048586 bytes of signage content 10 are left (1000 pulled, 1047576 "
       "held by running downloads)"},
      {"/metered/100000/1000/0/welcome", kCap + 200000, MX_webservice::kSignageDownloadDone, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.road) + " in an hour of " + std::to_string(c.hour));
    run(3601s);
    scenario_.signageMaxBytes = kCap;
    scenario_.signageBytesPerHour = c.hour;
    engine_.loadScenario(scenario_);
    signIn();
    fs::remove_all(cache_);
    fs::create_directories(cache_);
    take();
    log_.clear();
    const std::string holder = startHolder(c.road);
    ASSERT_FALSE(holder.empty());
    const std::string picture = download(server_->url("/signage/welcome"), cache_ + "/picture");
    ASSERT_FALSE(picture.empty());
    const auto report = reportOf(picture);
    ASSERT_TRUE(report);
    if (c.pictureResult == MX_webservice::kSignageDownloadDone) {
      EXPECT_EQ(*report, "download " + picture + " 0 " + cache_ + "/picture.png");
      engine_.CancelDownloadFromFileServer(holder);
      continue;
    }
    EXPECT_EQ(*report, "download " + picture + " " + std::to_string(c.pictureResult) + " ");
    if (c.line) {
      EXPECT_TRUE(log_.contains(c.line)) << ::testing::PrintToString(log_.texts());
    }
    EXPECT_FALSE(fs::exists(cache_ + "/picture.png"));
    EXPECT_FALSE(fs::exists(cache_ + "/picture.jmdownload"));
    // Another refused for its length waits beside it: each is told of.
    std::vector<std::string> refused{picture};
    if (c.pictureResult == MX_webservice::kSignageDownloadNeedsMore) {
      refused.push_back(download(server_->url("/signage/also"), cache_ + "/second"));
      const auto second = reportOf(refused.back());
      ASSERT_TRUE(second);
      EXPECT_EQ(*second, "download " + refused.back() + " " + std::to_string(c.pictureResult) + " ");
    }
    run(5s);
    auto toldOf = [&](const std::string& id) {
      const std::string fits = "download " + id + " " + std::to_string(MX_webservice::kSignageDownloadStartsFit);
      return std::count_if(sink_.calls.begin(), sink_.calls.end(),
                           [&](const std::string& call) { return call.rfind(fits, 0) == 0; });
    };
    for (const auto& id : refused) EXPECT_EQ(toldOf(id), 0) << "told while nothing came back";
    engine_.CancelDownloadFromFileServer(holder);
    for (const auto& id : refused) {
      ASSERT_TRUE(reportOf(id + " " + std::to_string(MX_webservice::kSignageDownloadStartsFit)));
    }
    run(1s);
    for (const auto& id : refused) EXPECT_EQ(toldOf(id), 1) << id;
    const std::string again = download(server_->url("/signage/welcome"), cache_ + "/picture");
    const auto fetched = reportOf(again);
    ASSERT_TRUE(fetched);
    EXPECT_EQ(*fetched, "download " + again + " 0 " + cache_ + "/picture.png");
  }
}

TEST_F(SimSignageDownloadTest, ACancelledDownloadReportsNothingAndLeavesNothing) {
  const std::string id = download(server_->url("/slow/welcome"), cache_ + "/a");
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(room::test::waitInRealTime([&] { return !server_->requests().empty(); }, 20s));
  engine_.CancelDownloadFromFileServer(id);
  EXPECT_TRUE(engine_.record().downloads.empty());
  platform::mainQueue().poll();
  run(1s);
  for (const auto& call : sink_.calls) EXPECT_NE(call.rfind("download ", 0), 0u) << call;
  EXPECT_TRUE(fs::is_empty(cache_));
}

TEST(SimSignageDownloadNames, TheExtensionComesFromTheBytesThenFromTheAddress) {
  using engine::sim::SimSignageDownloads;
  const struct {
    std::string bytes, url, extension;
  } cases[] = {
      {kPng, "https://h/x.jpg", "png"},
      {"\xff\xd8\xff\xe0 jfif", "https://h/x", "jpg"},
      {"GIF89a....", "https://h/x", "gif"},
      {std::string("\0\0\0\x18" "ftypmp42", 12), "https://h/x", "mp4"},
      {"\x1a\x45\xdf\xa3....", "https://h/x", "webm"},
      {"unknown", "https://h/clip.MOV?v=2", "mov"},
      {"unknown", "https://h/a.b/page", "dat"},
      {"unknown", "https://h/x.exe", "dat"},
  };
  for (const auto& c : cases) EXPECT_EQ(SimSignageDownloads::extensionFor(c.bytes, c.url), c.extension) << c.url;
}

// A long list behind an hour that has too little left for any of its items: each is refused once its
// length is known, a warning each. The engine writes them within its signage share of the log, and
// says once how many it left out, so a list of thousands cannot push the rest of the log out.
TEST_F(SimSignageDownloadTest, ALongListRefusedForTheHoursBytesWritesWithinItsShareOfTheLog) {
  constexpr uint64_t kCap = 1 << 20;
  scenario_.signageMaxBytes = kCap;
  scenario_.signageBytesPerHour = kCap + 10;  // beside the download that holds a cap, each 25-byte picture
  engine_.loadScenario(scenario_);            // starts on the 10 left and needs more
  signIn();
  const std::string holder = startHolder("/metered/0/1000/0/welcome");
  ASSERT_FALSE(holder.empty());
  const platform::Duration start = platform::clock().monotonic();
  constexpr int kItems = 300;
  for (int i = 0; i < kItems; ++i) {
    const std::string id = download(server_->url("/signage/welcome"), cache_ + "/item" + std::to_string(i));
    ASSERT_FALSE(id.empty());
    const auto report = reportOf(id);
    ASSERT_TRUE(report) << i;
    ASSERT_EQ(*report, "download " + id + " " + std::to_string(MX_webservice::kSignageDownloadNeedsMore) + " ");
  }
  run(1s);  // a report's line comes with the engine's next look
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(platform::clock().monotonic() - start);
  // What the share was charged: the refusals and the counts of what it left out, each line's text and 64
  // bytes for its prefix. (The test starts the downloads itself, outside any share: their start lines,
  // which a room writes against its downloader's share, are not the engine's share's business.)
  uint64_t bytes = 0;
  int refusals = 0;
  for (const std::string& line : log_.texts()) {
    const bool refusal = line.find("refused once its length was known") != std::string::npos;
    if (!refusal && line.find(" lines of the signage downloads not logged") == std::string::npos) continue;
    bytes += line.size() + 64;
    refusals += refusal;
  }
  EXPECT_GT(refusals, 0);
  EXPECT_LT(refusals, kItems) << "every refusal was written";
  // The share's burst, what it earned meanwhile, and the one line it let in last, paid back later.
  EXPECT_LE(bytes, SimEngine::kSignageLogBurstBytes +
                       SimEngine::kSignageLogBytesPerSecond * static_cast<uint64_t>(seconds.count() + 1) + 1024);
  EXPECT_TRUE(log_.contains("lines of the signage downloads not logged (")) << "the lines left out are told";
  engine_.CancelDownloadFromFileServer(holder);
}

}  // namespace
}  // namespace engine::test
