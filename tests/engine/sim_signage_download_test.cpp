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

// What the hour may pull is taken by the first download (its cap is the whole hour): the next is not
// fetched but reported under its own id with the result that says the hour is spent, so the room can
// tell it from a fault of the content. Once the hour has passed, the same content is fetched.
TEST_F(SimSignageDownloadTest, ADownloadBeyondTheHoursBytesIsReportedAsTheHourSpent) {
  scenario_.signageMaxBytes = 1 << 20;
  scenario_.signageBytesPerHour = 1 << 20;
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

}  // namespace
}  // namespace engine::test
