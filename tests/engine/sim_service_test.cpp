// The room's service played on this computer: a scenario pointed at it has its service address and
// its portal's signage content there, the engine's own signage download fetches that content from it
// under the room's rules (https, the service's certificate, the signage token), and it answers only
// for the content it holds and only a request that carries the room's token, if any.

#include "engine/sim/sim_service.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <stop_token>

#include "engine/sim/scenario.h"
#include "platform/foundation/files.h"
#include "platform/http/https_fetch.h"
#include "sim_engine_fixture.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;
using engine::sim::SimService;

const std::string kPoster = std::string("\x89PNG\r\n\x1a\n", 8) + "a poster";
constexpr const char* kServiceJak = "jak-0123456789";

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
    std::string why;
    service_ = SimService::start({.contentFolder = content_, .signageJak = Kit::CSensitiveString(kServiceJak)}, &why);
    ASSERT_NE(service_, nullptr) << why;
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

TEST_F(SimServiceTest, ItsCertificateGoesWithIt) {
  const std::string ca = service_->caFile();
  EXPECT_TRUE(fs::is_regular_file(ca));
  service_.reset();
  EXPECT_FALSE(fs::exists(fs::path(ca).parent_path()));
}

}  // namespace
}  // namespace engine::test
