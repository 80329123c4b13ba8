// Digital signage driven by the web portal in the whole room: the portal's settings, playlist and
// schedule amendments configure the room's signage, the operation hours switch it off and on, the
// engine's signage-token notice reaches it, and the weekly refresh keeps in the content cache only
// what a list names. Each test fails when the amendment's handler, the hub's forwarding or the
// signage manager's own step is cut. The room's downloads beside its service: content that trickles
// holds no place for long, content that keeps just above the rate floor leaves a place for content
// that has not had its turn, an hour pulls a bounded number of bytes whatever fails, and pictures
// behind items too large for the engine play from the next hour on.

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "room/module/hub/room_control_helper.h"
#include "room/operations/digital_signage_content_downloader.h"
#include "room/operations/digital_signage_content_item.h"
#include "room/operations/digital_signage_manager.h"
#include "room/operations/operation_time_helper.h"
#include "tests/room/operations/portal_whole_room_fixture.h"
#include "tests/support/local_https_server.h"
#include "tests/support/real_time_wait.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

// A signage option as an amendment's option item: the option's JSON text as a JSON string.
std::string option(const std::string& key, const std::string& valueJson) {
  std::string escaped;
  for (char c : valueJson) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return R"({"key": ")" + key + R"(", "value": ")" + escaped + R"("})";
}

std::string amendment(const std::string& at, const std::string& options) {
  return R"({"at": ")" + at + R"(", "type": "portalSettings", "amendment": {"userProfile": {"options": [)" + options +
         "]}}}";
}

// "yyyy-MM-dd HH:mm:ss" in the room's zone (UTC here).
std::string roomText(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm parts {};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

class PortalSignageWholeRoomTest : public PortalWholeRoomFixture {
 protected:
  void SetUp() override {
    PortalWholeRoomFixture::SetUp();
    clock().setTimeZone("UTC");
  }
  JRDigitalSignageManager* signage() { return hub().digitalSignageManager(); }
  // On Tuesday 5 January 2027 at 10:00 UTC, signage on in the web settings, the room starts; the
  // portal amends its operation hours to run from `startMs` to `endMs` after now at 00:10, and
  // `moreEvents` (a JSON list's items, each after a comma) follow.
  void startWithPortalHours(int64_t startMs, int64_t endMs, const std::string& moreEvents = "") {
    clock().setWallNow(platform::WallTime(std::chrono::seconds(1799143200)));
    engine::sim::Scenario s = withEvents("");
    const int64_t sinceMidnightMs = (nowSeconds() % 86400) * 1000;
    s.webSettings["digital_signage_settings"] = R"({"ai": 3600, "bmst": 60, "do": 1})";
    s.webSettings["digital_signage_playlist"] =
        R"([{"contentId": "p1", "contentUrl": "https://signage.example.com/a", "type": 2, "duration": 10}])";
    const std::string start = std::to_string(sinceMidnightMs + startMs);
    const std::string end = std::to_string(sinceMidnightMs + endMs);
    s.events = withEvents(R"({"at": "00:10", "type": "portalSettings", "amendment": {"userProfile": {"operationTime":
                            {"start": )" +
                          start + R"(, "end": )" + end + R"(, "options": 3, "days": 127}}}})" + moreEvents)
                   .events;
    engine_.loadScenario(s);
    startRoom();
  }
};

// The portal's settings switch signage on with their delays, its playlist names what plays, an active
// schedule's own list takes its place, and withdrawing the settings switches signage off. An option
// item without a key is passed over.
TEST_F(PortalSignageWholeRoomTest, ThePortalsAmendmentsConfigureTheRoomsSignage) {
  const int64_t now = nowSeconds();
  const std::string schedules =
      R"([{"digital_signage_settings": {"schedule": {"type": 1, "priority": 2, "startDate": ")" +
      roomText(now - 86400) + R"(", "endDate": ")" + roomText(now + 86400) + R"(", "createTime": ")" +
      roomText(now - 90000) + R"("}}, "digital_signage_playlist": [
           {"contentId": "s1", "contentUrl": "https://signage.example.com/launch", "type": 2, "duration": 7}]}])";
  engine_.loadScenario(withEvents(
      amendment("00:05", R"({"key": "", "value": "ignored"}, )" +
                             option("digital_signage_settings", R"({"ai": 3600, "bmst": 120, "do": 3})")) +
      "," +
      amendment("00:08", option("digital_signage_playlist",
                                R"([{"contentId": "p1", "contentUrl": "https://signage.example.com/a", "type": 2, "duration": 10},
                                    {"contentId": "p2", "contentUrl": "https://signage.example.com/b", "type": 2, "duration": 20}])")) +
      "," + amendment("00:11", option("digital_signage_schedules", schedules)) + "," +
      R"({"at": "00:14", "type": "portalSettings", "amendment": {"userProfile": {"options": [
            {"key": "digital_signage_settings", "operation": 1}]}}})"));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn() && signage() != nullptr; }, 20s));
  ASSERT_FALSE(signage()->enabled());

  ASSERT_TRUE(advanceUntil([&] { return signage()->enabled(); }, 10s));
  EXPECT_EQ(signage()->delayToStart(), 3600);
  EXPECT_EQ(signage()->stopBeforeMeeting(), 120);
  EXPECT_TRUE(signage()->playList().empty());

  ASSERT_TRUE(advanceUntil([&] { return signage()->playList().size() == 2; }, 10s));
  // A web page shows 2 s longer for its loading.
  EXPECT_EQ(signage()->totalDuration(), 34);
  EXPECT_TRUE(signage()->enabled());

  ASSERT_TRUE(advanceUntil([&] { return signage()->scheduleList().size() == 1; }, 10s));
  advance(500ms);
  ASSERT_EQ(signage()->playList().size(), 1u);
  EXPECT_EQ(signage()->playList()[0].contentID(), "s1");
  // At least 10 s for a web page.
  EXPECT_EQ(signage()->totalDuration(), 10);

  ASSERT_TRUE(advanceUntil([&] { return !signage()->enabled(); }, 10s));
  EXPECT_FALSE(signage()->isPlaying());
}

// Signage on in the web settings: operation hours that begin two minutes from now switch it off at
// once (the room is outside them) and on again when they begin.
TEST_F(PortalSignageWholeRoomTest, OperationHoursSwitchSignageOffOutsideThemAndOnWhenTheyBegin) {
  startWithPortalHours(120000, 1800000);
  ASSERT_TRUE(advanceUntil([&] { return signage() != nullptr && signage()->enabled(); }, 20s));
  ASSERT_TRUE(advanceUntil([&] { return !signage()->enabled(); }, 20s));
  EXPECT_TRUE(hub().operationTimeHelper()->isOutOfScheduledOperationTime());
  EXPECT_TRUE(advanceUntil([&] { return signage()->enabled(); }, 150s, 1s));
  EXPECT_FALSE(hub().operationTimeHelper()->isOutOfScheduledOperationTime());
}

// The service keeps the hours the portal amended: a later settings change (the signage settings here)
// reads them back, so the room stays outside them and signage stays off.
TEST_F(PortalSignageWholeRoomTest, OperationHoursThePortalSetHoldThroughALaterSettingsChange) {
  startWithPortalHours(3600000, 7200000, R"(, {"at": "00:30", "type": "settingsChange",
      "webSettings": {"digital_signage_settings": "{\"ai\": 3000, \"bmst\": 60, \"do\": 1}"}})");
  ASSERT_TRUE(advanceUntil([&] { return signage() != nullptr && signage()->enabled(); }, 20s));
  ASSERT_TRUE(advanceUntil([&] { return !signage()->enabled(); }, 20s));
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("\"ai\": 3000"); }, 30s));
  advance(10s);
  EXPECT_TRUE(hub().operationTimeHelper()->isOutOfScheduledOperationTime());
  EXPECT_FALSE(signage()->enabled());
}

// Sunday at two the room refreshes its signage content: whatever no list names leaves the cache,
// what a list names stays. The engine's signage-token notice reaches the signage as well.
TEST_F(PortalSignageWholeRoomTest, TheWeeklyRefreshKeepsOnlyListedContentAndTheTokenNoticeArrives) {
  // Sunday 3 January 2027, 01:58 UTC.
  clock().setWallNow(platform::WallTime(std::chrono::seconds(1798941480)));
  engine::sim::Scenario s = withEvents(R"({"at": "00:20", "type": "appEvent", "code": 73, "result": 0})");
  const std::string kept = "https://signage.example.com/kept.png";
  s.webSettings["digital_signage_settings"] = R"({"ai": 3600, "bmst": 60, "do": 1})";
  s.webSettings["digital_signage_playlist"] =
      R"([{"contentId": "k1", "contentUrl": ")" + kept + R"(", "type": 0, "duration": 10}])";
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return signage() != nullptr && signage()->enabled(); }, 20s));
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("onJakChanged"); }, 30s));

  // The cache after sign-in: the listed picture and something no list names.
  const std::string folder = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  ASSERT_FALSE(folder.empty());
  const std::string listed = folder + "/" + JRDigitalSignageContentCache::getCacheNameOfURL(kept) + ".png";
  const std::string stray = folder + "/0123456789abcdef0123456789abcdef.png";
  std::ofstream(listed) << "png";
  std::ofstream(stray) << "png";
  // 01:59:50: nothing yet.
  ASSERT_TRUE(advanceUntil([&] { return nowSeconds() >= 1798941480 + 110; }, 120s, 1s));
  ASSERT_TRUE(std::filesystem::exists(stray));
  EXPECT_TRUE(advanceUntil([&] { return !std::filesystem::exists(stray); }, 20s, 1s));
  EXPECT_TRUE(std::filesystem::exists(listed));
}

TEST_F(PortalSignageWholeRoomTest, TheWeeklyRefreshLeavesTheCacheAloneWhileThePlaylistIsUnknown) {
  // Sunday 3 January 2027, 01:58 UTC; the portal has switched signage on but sent no playlist yet.
  clock().setWallNow(platform::WallTime(std::chrono::seconds(1798941480)));
  engine::sim::Scenario s = withEvents("");
  s.webSettings["digital_signage_settings"] = R"({"ai": 3600, "bmst": 60, "do": 1})";
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("onDovaBoxLoginFinshed"); }, 30s));

  const std::string folder = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  ASSERT_FALSE(folder.empty());
  std::filesystem::create_directories(folder);
  const std::string cached = folder + "/0123456789abcdef0123456789abcdef.png";
  std::ofstream(cached) << "png";
  // Past 02:00 and the hour's evaluation: a list that is not there names nothing, and the content
  // the room played before stays for when the list comes back.
  ASSERT_TRUE(advanceUntil([&] { return nowSeconds() >= 1798941480 + 180; }, 240s, 1s));
  EXPECT_TRUE(log_.contains("onScheduleListUpdatedTimer"));
  EXPECT_TRUE(std::filesystem::exists(cached));
}

// The playlist names a picture the room's service does not have: the engine fetches it, the service
// answers 404 and the engine reports the failure. The room does not ask for it again at the list's next
// passes, only once its wait is over, and after a second failure it waits twice as long.
TEST_F(PortalSignageWholeRoomTest, ContentThatFailsIsAskedForAgainOnlyAfterAWaitThatGrows) {
  LocalHttpsServer server(folder_ + "/service");
  if (!server.running()) GTEST_SKIP() << "no openssl or python3 for the local HTTPS server";
  engine::sim::Scenario s = withEvents("");
  s.domain = server.origin();
  s.serviceCAFile = server.caFile();
  const std::string url = server.url("/signage/missing.png");
  s.webSettings["digital_signage_settings"] = R"({"ai": 3600, "bmst": 60, "do": 1})";
  s.webSettings["digital_signage_playlist"] =
      R"([{"contentId": "m1", "contentUrl": ")" + url + R"(", "type": 0, "duration": 10}])";
  engine_.loadScenario(s);
  startRoom();
  // Each step lets the engine's fetch end in real time; its report reaches the room at the engine's next
  // idle turn.
  auto requests = [&] {
    platform::mainQueue().runUntil([&] { return engine_.record().downloads.empty(); },
                                   realTimeLimit(std::chrono::seconds(10)));
    return server.requests().size();
  };
  auto waiting = [&] { return signage() && signage()->downloader().isWaitingAfterFailure(url); };
  ASSERT_TRUE(advanceUntil([&] { return requests() == 1 && waiting(); }, 30s, 200ms));
  // The failed download holds no place meanwhile.
  EXPECT_TRUE(signage()->downloader().downloadingURLs().empty());
  const auto wait = signage()->downloader().limits().firstRetryWait;
  // The list's passes (every 10 s) within the wait ask for nothing.
  EXPECT_FALSE(advanceUntil([&] { return requests() > 1; }, wait - 2s, 1s));
  ASSERT_TRUE(advanceUntil([&] { return requests() == 2 && waiting(); }, 10s, 200ms));
  EXPECT_FALSE(advanceUntil([&] { return requests() > 2; }, 2 * wait - 3s, 1s));
  EXPECT_TRUE(advanceUntil([&] { return requests() == 3; }, 10s, 200ms));
}

// The room's signage downloads beside the room's service on loopback, which the test reads from the
// outside (what it was asked for and what it sent).
class SignageDownloadsWholeRoomTest : public PortalSignageWholeRoomTest {
 protected:
  void SetUp() override {
    PortalSignageWholeRoomTest::SetUp();
    server_.emplace(folder_ + "/service");
    if (!server_->running()) GTEST_SKIP() << "no openssl or python3 for the local HTTPS server";
  }
  // A picture of `bytes` bytes on the service, and its address by the road `road` ("signage", "trickle").
  std::string picture(const std::string& name, size_t bytes, const std::string& road = "signage") {
    std::string data("\xff\xd8\xff\xe0", 4);
    data.resize(bytes, 'p');
    std::ofstream(server_->files() + "/" + name, std::ios::binary) << data;
    return server_->url("/" + road + "/" + name);
  }
  // `count` items the service sends without a length and without end, then five pictures of
  // `pictureBytes`: the playlist, and each part of it.
  std::vector<std::string> largeThenPictures(int count, size_t pictureBytes, std::vector<std::string>& large,
                                             std::vector<std::string>& pictures) {
    for (int i = 1; i <= count; ++i) large.push_back(picture("large-" + std::to_string(i) + ".jpg", 16384, "endless"));
    for (int i = 1; i <= 5; ++i) pictures.push_back(picture("pic-" + std::to_string(i) + ".jpg", pictureBytes));
    std::vector<std::string> list = large;
    list.insert(list.end(), pictures.begin(), pictures.end());
    return list;
  }
  static std::string playlist(const std::vector<std::string>& urls) {
    std::string json = "[";
    for (size_t i = 0; i < urls.size(); ++i) {
      json += std::string(i ? ", " : "") + R"({"contentId": "c)" + std::to_string(i) + R"(", "contentUrl": ")" +
              urls[i] + R"(", "type": 0, "duration": 10})";
    }
    return json + "]";
  }
  engine::sim::Scenario serviceScenario(const std::string& events, const std::vector<std::string>& urls) {
    engine::sim::Scenario s = withEvents(events);
    s.domain = server_->origin();
    s.serviceCAFile = server_->caFile();
    s.webSettings["digital_signage_settings"] = R"({"ai": 3600, "bmst": 60, "do": 1})";
    s.webSettings["digital_signage_playlist"] = playlist(urls);
    return s;
  }
  JRDigitalSignageContentDownloader& downloader() { return signage()->downloader(); }
  bool cached(const std::string& url) {
    return downloader().cachedFiles().contains(JRDigitalSignageContentCache::getCacheNameOfURL(url));
  }
  bool allCached(const std::vector<std::string>& urls) {
    return std::all_of(urls.begin(), urls.end(), [&](const std::string& url) { return cached(url); });
  }
  size_t requestsFor(const std::string& road) {
    size_t n = 0;
    for (const auto& line : server_->requests()) n += line.rfind("GET /" + road + "/", 0) == 0;
    return n;
  }
  // Lets every transfer the engine runs end in real time, but those on the road `holding` (which run for
  // as long as the room keeps them): the manual clock does not move while content arrives.
  void settle(const std::string& holding = "") {
    platform::mainQueue().runUntil(
        [&] {
          size_t held = 0;
          if (signage() && !holding.empty()) {
            for (const auto& url : downloader().downloadingURLs())
              held += url.find("/" + holding + "/") != std::string::npos;
          }
          return engine_.record().downloads.size() <= held;
        },
        realTimeLimit(std::chrono::seconds(10)));
  }
  platform::Duration now() { return clock().monotonic(); }
  static double secondsOf(platform::Duration d) { return std::chrono::duration<double>(d).count(); }
  size_t requestsNaming(const std::string& name) {
    size_t n = 0;
    for (const auto& line : server_->requests()) n += line.find("/" + name) != std::string::npos;
    return n;
  }
  // The partial file of a download under way; nullopt when there is none.
  static std::optional<uint64_t> partialBytes(const std::string& url) {
    std::error_code ec;
    const auto bytes =
        std::filesystem::file_size(JRDigitalSignageContentCache::getDigitalSignageDirPath() + "/" +
                                       JRDigitalSignageContentCache::getCacheNameOfURL(url) + ".jmdownload",
                                   ec);
    return ec ? std::nullopt : std::optional<uint64_t>(bytes);
  }
  // Tells the service's metered bodies the test's clock, and lets every one under way send what it may by
  // now and the engine write it, before the clock moves on; then the other transfers end as in settle.
  void keepPace(const std::vector<std::string>& metered) {
    const double clockNow = secondsOf(now());
    server_->setClock(clockNow);
    ASSERT_TRUE(waitInRealTime(
        [&] {
          const auto running = downloader().downloadingURLs();
          for (const auto& url : metered) {
            if (std::find(running.begin(), running.end(), url) == running.end()) continue;
            const std::string name = url.substr(url.rfind('/') + 1);
            const auto pace = server_->pace(name, static_cast<int>(requestsNaming(name)));
            if (!pace || std::fabs(pace->first - clockNow) > 1e-3) return false;
            const auto written = partialBytes(url);
            if (written && *written < pace->second) return false;
          }
          return true;
        },
        std::chrono::seconds(10)));
    settle("metered");
  }

  std::optional<LocalHttpsServer> server_;
};

// Three items whose service answers 2.5 bytes a second stand first in the playlist and take the three
// places; five ordinary pictures of 108 KB behind them arrive once the trickling items fall below the
// rate floor, not an hour later. When the portal then sends a list with five new pictures, the
// trickling items (which failed before) wait behind them: the new pictures arrive at once.
TEST_F(SignageDownloadsWholeRoomTest, TricklingItemsHoldNoPlaceOrdinaryPicturesWaitFor) {
  std::vector<std::string> trickling, first, second;
  for (int i = 1; i <= 3; ++i) trickling.push_back(picture("slow-" + std::to_string(i) + ".jpg", 2000, "trickle"));
  for (int i = 1; i <= 5; ++i) first.push_back(picture("a-" + std::to_string(i) + ".jpg", 108000));
  for (int i = 1; i <= 5; ++i) second.push_back(picture("b-" + std::to_string(i) + ".jpg", 108000));
  std::vector<std::string> listA = trickling, listB = trickling;
  listA.insert(listA.end(), first.begin(), first.end());
  listB.insert(listB.end(), second.begin(), second.end());
  engine_.loadScenario(serviceScenario(amendment("01:00", option("digital_signage_playlist", playlist(listB))), listA));
  startRoom();
  auto all = [&](const std::vector<std::string>& urls) {
    return std::all_of(urls.begin(), urls.end(), [&](const std::string& url) { return cached(url); });
  };

  ASSERT_TRUE(advanceUntil([&] { return signage() && downloader().downloadingURLs() == trickling; }, 30s, 200ms));
  const platform::Duration asked = now();
  ASSERT_TRUE(waitInRealTime([&] { return requestsFor("trickle") == 3; }, 10s));
  const auto floor = downloader().limits();
  ASSERT_TRUE(advanceUntil(
      [&] {
        settle("trickle");
        return all(first);
      },
      floor.rateGrace + floor.rateCheckEvery + 10s, 1s))
      << requestsFor("signage") << " of the ordinary pictures were asked for";
  const auto took = std::chrono::duration_cast<std::chrono::seconds>(now() - asked);
  std::cout << "[ figures  ] 5 pictures of 108 KB behind 3 trickling items arrived " << took.count()
            << " s after the trickling items were asked for\n";
  for (const auto& url : trickling) EXPECT_TRUE(downloader().isWaitingAfterFailure(url)) << url;

  // The new list: the trickling items come first in it but failed before.
  ASSERT_TRUE(advanceUntil(
      [&] {
        settle("trickle");
        return signage()->playList().size() == listB.size() && signage()->playList()[3].contentPath() == second[0];
      },
      120s, 1s));
  const platform::Duration changed = now();
  EXPECT_TRUE(advanceUntil(
      [&] {
        settle("trickle");
        return all(second);
      },
      5s, 200ms))
      << "the new pictures waited behind items that failed before";
  std::cout << "[ figures  ] 5 new pictures beside 3 trickling items that failed before arrived "
            << std::chrono::duration_cast<std::chrono::milliseconds>(now() - changed).count() << " ms after the list\n";
  // Nothing new waits: the trickling items are tried again, in all but one of the places.
  auto tricklingRunning = [&] {
    const auto running = downloader().downloadingURLs();
    return std::all_of(running.begin(), running.end(),
                       [](const std::string& url) { return url.find("/trickle/") != std::string::npos; })
               ? running.size()
               : 0;
  };
  ASSERT_TRUE(advanceUntil(
      [&] {
        settle("trickle");
        return tricklingRunning() >= 2;
      },
      5s, 200ms));
  advance(2s);
  EXPECT_EQ(tricklingRunning(), 2u);
}

// The most a TCP receive buffer grows to by itself (the largest of net.ipv4.tcp_rmem); 64 MiB when it
// cannot be read.
uint64_t largestReceiveBuffer() {
  std::ifstream in("/proc/sys/net/ipv4/tcp_rmem");
  uint64_t least = 0, initial = 0, largest = 0;
  return in >> least >> initial >> largest && largest > 0 ? largest : uint64_t{64} << 20;
}

// Thirty items whose service sends a body without end (no length), beside the engine's cap of 1 MiB and
// an hour's budget of 4 MiB: the room's first pass and every try within the hour read at most four caps,
// whatever the list holds; the next hour pulls again. The service counts more than the room read: a
// body without end fills the room's receive buffer while the engine reads, and what it holds when the
// engine lets go at the cap was sent but never read. How much that is follows the load (a slow reader's
// buffer fills, and the kernel lets it grow to its largest); what the service counts is bounded by what
// the room read and that much a connection.
TEST_F(SignageDownloadsWholeRoomTest, TheBytesTheRoomPullsInAnHourAreBoundedWhateverFails) {
  constexpr uint64_t kCap = 1 << 20;
  constexpr uint64_t kHour = 4 << 20;
  // What one connection may hold beyond what the engine read when it lets go: the room's receive buffer
  // at its largest, the service's send buffer (32 KB asked, which the kernel doubles) and the bodies'
  // pieces on their way through the TLS layers and curl on either side.
  const uint64_t inFlight = largestReceiveBuffer() + 2 * 32768 + 4 * 16384;
  std::vector<std::string> large;
  for (int i = 1; i <= 30; ++i) large.push_back(picture("large-" + std::to_string(i) + ".jpg", 16384, "endless"));
  engine::sim::Scenario s = serviceScenario("", large);
  s.signageMaxBytes = kCap;
  s.signageBytesPerHour = kHour;
  engine_.loadScenario(s);
  startRoom();

  // The first pass: what the hour allows fetched (and failed at the cap), then the engine's refusal for
  // the hour, after which nothing starts for a while.
  ASSERT_TRUE(advanceUntil(
      [&] {
        settle();
        return signage() && downloader().waitsForTheHour() && downloader().downloadingURLs().empty();
      },
      60s, 200ms));
  const size_t firstPass = requestsFor("endless");
  const uint64_t firstPassBytes = server_->bytesSent();
  const uint64_t firstPassRead = engine_.signageBytesTakenIn();
  std::cout << "[ figures  ] first pass over 30 failing items: " << firstPass << " fetched, " << firstPassRead
            << " bytes read, " << firstPassBytes << " bytes sent\n";
  EXPECT_LE(firstPass, kHour / kCap);
  EXPECT_LE(firstPassRead, kHour) << "the room read more than its hour";
  EXPECT_GE(firstPassRead, kHour - kCap) << "the first pass did not read what the hour allows";
  EXPECT_LE(firstPassBytes, firstPassRead + firstPass * inFlight);

  // The items are tried again every minute (those that failed after 1, 2, 4 ... minutes); within the
  // hour nothing more is pulled.
  const platform::Duration start = now();
  advanceUntil(
      [&] {
        settle();
        return now() - start >= 55min;
      },
      56min, 5s);
  const uint64_t hourRead = engine_.signageBytesTakenIn();
  std::cout << "[ figures  ] within the hour: " << requestsFor("endless") << " fetched, " << hourRead << " bytes read, "
            << server_->bytesSent() << " bytes sent\n";
  EXPECT_LE(requestsFor("endless"), kHour / kCap);
  EXPECT_LE(hourRead, kHour) << "the room read more than its hour";
  EXPECT_LE(server_->bytesSent(), hourRead + requestsFor("endless") * inFlight);
  // A new hour, a new budget.
  EXPECT_TRUE(advanceUntil(
      [&] {
        settle();
        return requestsFor("endless") > firstPass;
      },
      40min, 5s));
}

// Thirty items sent without a length in an hour of four caps and 600 KB: four spend the caps, the other
// twenty-six find less than a cap left and are set aside, and five pictures of 108 KB behind them still
// come at once. What waits aside then costs the service about one connection a minute in all (each
// such connection the engine ends unkept, after the service has sent what the connection held), not
// one an item.
TEST_F(SignageDownloadsWholeRoomTest, ItemsSetAsideCostTheServiceAboutOneConnectionAMinute) {
  constexpr uint64_t kCap = 1 << 20;
  std::vector<std::string> large, pictures;
  engine::sim::Scenario s = serviceScenario("", largeThenPictures(30, 108000, large, pictures));
  s.signageMaxBytes = kCap;
  s.signageBytesPerHour = 4 * kCap + 600000;
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil(
      [&] {
        settle();
        return signage() && allCached(pictures);
      },
      // Each refusal reaches the room at one of the engine's idle turns: a step of the clock each.
      90s, 1s));
  EXPECT_EQ(requestsFor("endless"), 30u) << "each item asked for once in the first pass";
  EXPECT_GE(downloader().setAsideForTheHour().size(), 20u);
  const size_t firstPass = requestsFor("endless");
  const platform::Duration from = now();
  advanceUntil(
      [&] {
        settle();
        return now() - from >= 5min;
      },
      6min, 1s);
  const size_t later = requestsFor("endless") - firstPass;
  std::cout << "[ figures  ] 26 items set aside beside 4 failed ones: " << later
            << " connections for them in the 5 minutes after the pictures came\n";
  // One a minute for what waits aside, and the four that failed each asked for once more after its
  // failure's wait (they then wait aside as well).
  EXPECT_LE(later, 5u + 4u + 1u);
}

// Two items sent without a length spend two caps of an hour of two caps and 600 KB while a third,
// whose service answers only 20 s later, is under way; meanwhile the list changes to a picture, with or
// without the third. Its answer then needs more of the hour than is left. The new list's picture comes
// either way; a third the new list still names waits aside and is asked for again within the next
// minutes, one it dropped is let go of.
class SignageListChangeWholeRoomTest : public SignageDownloadsWholeRoomTest,
                                       public ::testing::WithParamInterface<bool> {};

TEST_P(SignageListChangeWholeRoomTest, ADownloadUnderWayIsAskedForAgainOnlyWhileTheListNamesIt) {
  constexpr uint64_t kCap = 1 << 20;
  const bool stillListed = GetParam();
  std::vector<std::string> list;
  for (int i = 1; i <= 2; ++i) list.push_back(picture("large-" + std::to_string(i) + ".jpg", 16384, "endless"));
  const std::string late = picture("late.jpg", 16384, "late/20");
  list.push_back(late);
  const std::string pic = picture("pic.jpg", 108000);
  std::vector<std::string> next{pic};
  if (stillListed) next.push_back(late);
  server_->setClock(secondsOf(now()));
  engine::sim::Scenario s = serviceScenario(amendment("00:10", option("digital_signage_playlist", playlist(next))), list);
  s.signageMaxBytes = kCap;
  s.signageBytesPerHour = 2 * kCap + 600000;
  engine_.loadScenario(s);
  startRoom();
  const platform::Duration from = now();
  // Once its first answer is due, the late item's end is waited for in real time: the room would
  // otherwise weigh it below the rate floor before the service's answer came.
  auto step = [&] {
    server_->setClock(secondsOf(now()));
    const bool answerDue = now() - from > 21s && now() - from < 26s;
    settle(answerDue ? "" : "late");
  };
  EXPECT_TRUE(advanceUntil(
      [&] {
        step();
        return signage() && cached(pic);
      },
      60s, 1s));
  advanceUntil(
      [&] {
        step();
        return now() - from >= 150s;
      },
      160s, 1s);
  const size_t asked = requestsNaming("late.jpg");
  std::cout << "[ figures  ] " << (stillListed ? "still listed" : "dropped") << ": the late item was asked for "
            << asked << " times in 150 s\n";
  if (stillListed) {
    EXPECT_GE(asked, 2u) << "an item the new list names was not asked for again";
  } else {
    EXPECT_EQ(asked, 1u) << "an item the new list dropped was asked for again";
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, SignageListChangeWholeRoomTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "StillNamed" : "Dropped");
                         });

// Three items that the service sends as declared bodies of 100 MB, and five ordinary pictures of 110 KB
// behind them in the playlist. The service paces the three on the test's clock: steadily 5% above the
// room's rate floor, or a burst of 15 MB and then a byte a second. Either way the pictures are asked
// for and arrive within two minutes: a body just above the floor gives its place up after a minute
// (the two others keep theirs, and it is taken up again once the pictures are in), a burst that
// trickles falls below the floor within about half a minute.
struct MeteredCase {
  const char* name;
  uint64_t burst;
  double bytesPerSecond;
  bool aboveTheFloor;
  // By when the pictures have arrived, in seconds after the items were asked for.
  double arrivedWithin;
};
void PrintTo(const MeteredCase& c, std::ostream* out) { *out << c.name; }

class SignagePlacesWholeRoomTest : public SignageDownloadsWholeRoomTest,
                                   public ::testing::WithParamInterface<MeteredCase> {};

TEST_P(SignagePlacesWholeRoomTest, ContentThatHasNotHadItsTurnStartsWithinTwoMinutes) {
  const MeteredCase c = GetParam();
  char road[96];
  std::snprintf(road, sizeof road, "metered/100000000/%llu/%.0f", static_cast<unsigned long long>(c.burst),
                c.bytesPerSecond);
  std::vector<std::string> metered, pictures;
  for (int i = 1; i <= 3; ++i) metered.push_back(picture("big-" + std::to_string(i) + ".jpg", 64, road));
  for (int i = 1; i <= 5; ++i) pictures.push_back(picture("pic-" + std::to_string(i) + ".jpg", 110000));
  std::vector<std::string> list = metered;
  list.insert(list.end(), pictures.begin(), pictures.end());
  server_->setClock(secondsOf(now()));
  engine_.loadScenario(serviceScenario("", list));
  startRoom();

  ASSERT_TRUE(advanceUntil([&] { return signage() && downloader().downloadingURLs() == metered; }, 30s, 200ms));
  const platform::Duration asked = now();
  std::optional<platform::Duration> allAsked;
  // One second at a time: the room weighs the downloads on the same clock the service paces them on.
  while (now() - asked < 150s && !allCached(pictures)) {
    keepPace(metered);
    if (!allAsked && requestsFor("signage") >= pictures.size()) allAsked = now() - asked;
    advance(1s);
  }
  keepPace(metered);
  const double arrived = secondsOf(now() - asked);
  std::cout << "[ figures  ] " << c.name << ": 5 pictures of 110 KB behind 3 items of 100 MB were all asked for "
            << (allAsked ? secondsOf(*allAsked) : -1) << " s and had arrived " << arrived
            << " s after the items were asked for\n";
  ASSERT_TRUE(allCached(pictures)) << requestsFor("signage") << " of the pictures were asked for";
  EXPECT_LE(arrived, c.arrivedWithin);

  if (c.aboveTheFloor) {
    // Two of the three never stopped; the one that gave its place up is taken up again, without a wait.
    size_t stillFirst = 0;
    for (const auto& url : metered) stillFirst += requestsNaming(url.substr(url.rfind('/') + 1)) == 1;
    EXPECT_EQ(stillFirst, 2u);
    const platform::Duration done = now();
    while (now() - done < 10s && downloader().downloadingURLs().size() < 3) {
      keepPace(metered);
      advance(1s);
    }
    EXPECT_EQ(downloader().downloadingURLs().size(), 3u);
    for (const auto& url : metered) EXPECT_FALSE(downloader().isWaitingAfterFailure(url)) << url;
  } else {
    for (const auto& url : metered) EXPECT_TRUE(downloader().isWaitingAfterFailure(url)) << url;
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, SignagePlacesWholeRoomTest,
                         // A minute's run, then a weighing and the pictures' turns; the floor's span of
                         // 30 s after the burst, then the same.
                         ::testing::Values(MeteredCase{"4300 bytes a second", 0, 4300, true, 90},
                                           MeteredCase{"15 MB then a byte a second", 15000000, 1, false, 50}),
                         [](const ::testing::TestParamInfo<MeteredCase>& info) {
                           return info.param.aboveTheFloor ? std::string("JustAboveTheFloor")
                                                           : std::string("BurstThenTrickle");
                         });

// Four items whose service sends a body without end, beside the engine's cap of 1 MiB and an hour of
// 4 MiB, stand first in the playlist; five ordinary pictures of 110 KB stand behind them. The four spend
// the hour's bytes at once. The engine's refusals of the pictures for the hour are no failure of
// theirs: they are asked for again, ahead of the four, and arrive at the latest a minute or two into
// the next hour, before any of the four is fetched again.
TEST_F(SignageDownloadsWholeRoomTest, PicturesBehindItemsTooLargeForTheEnginePlayFromTheNextHourOn) {
  constexpr uint64_t kCap = 1 << 20;
  std::vector<std::string> large, pictures;
  engine::sim::Scenario s = serviceScenario("", largeThenPictures(4, 110000, large, pictures));
  s.signageMaxBytes = kCap;
  s.signageBytesPerHour = 4 * kCap;
  engine_.loadScenario(s);
  startRoom();
  // The large items fail at the cap within a step of the clock: what the service was asked for counts.
  ASSERT_TRUE(advanceUntil(
      [&] { return signage() && (!downloader().downloadingURLs().empty() || requestsFor("endless") > 0); }, 30s,
      200ms));
  const platform::Duration first = now();
  auto cachedCount = [&] {
    return std::count_if(pictures.begin(), pictures.end(), [&](const std::string& url) { return cached(url); });
  };
  long inTheFirstHour = -1;
  int pictureFailures = 0;
  while (cachedCount() < 5 && now() - first < 70min) {
    settle();
    for (const auto& url : pictures) pictureFailures += downloader().isWaitingAfterFailure(url);
    if (inTheFirstHour < 0 && now() - first >= 59min) inTheFirstHour = cachedCount();
    advance(5s);
  }
  settle();
  const double arrived = secondsOf(now() - first);
  std::cout << "[ figures  ] beside 4 items too large for the engine: " << inTheFirstHour
            << " of 5 pictures within the first hour, all 5 " << arrived / 60 << " min after the first download; "
            << requestsFor("endless") << " fetches of the large items by then\n";
  EXPECT_EQ(pictureFailures, 0) << "a refusal for the hour counted as a picture's failure";
  ASSERT_EQ(cachedCount(), 5);
  EXPECT_LE(arrived, 62 * 60);
  // The large items (fetched once each in the first hour) were not asked for again before the last
  // picture was: the engine's own lines tell the order it started its fetches in (the service's log
  // tells only the order their connections came up in).
  const auto lines = log_.texts();
  size_t lastPicture = 0, fifthLarge = lines.size(), largeSeen = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("[SimEngine] signage download download-", 0) != 0) continue;
    if (lines[i].find(" of https://") == std::string::npos) continue;
    if (lines[i].find("/signage/pic-") != std::string::npos) lastPicture = i;
    if (lines[i].find("/endless/") != std::string::npos && ++largeSeen == 5) fifthLarge = i;
  }
  EXPECT_LT(lastPicture, fifthLarge);
}

// The engine's hour beside the content behind it, with a cap of 1 MiB and an hour of four caps: each
// case's items stand ahead of five pictures of 108 KB (or, for a list changed within the hour, spend
// most of the hour before a list of only the pictures comes). A running download holds only what it
// declared, and a picture the engine refused starts as soon as what the others hold lets it: every
// picture has arrived within seconds, not after a minute's pause per refusal, and the service sent no
// more than the hour's bytes. With four items without a length beside a declared one, the fourth finds
// less than a cap left: it waits aside while the pictures, which fit in what is left, go on.
struct BudgetCase {
  const char* id;
  const char* name;
  int declared;     // items of 400 KB declared, sent at 4300 bytes a second for as long as the test runs
  int withoutLength;  // items sent without a length and without end (they fail at the cap)
  bool listChanges;   // the pictures come in a second list, once the items have failed
};
void PrintTo(const BudgetCase& c, std::ostream* out) { *out << c.name; }

class SignageBudgetWholeRoomTest : public SignageDownloadsWholeRoomTest,
                                   public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(SignageBudgetWholeRoomTest, PicturesStartAsSoonAsTheHourHasRoomForThem) {
  const BudgetCase c = GetParam();
  constexpr uint64_t kCap = 1 << 20;
  // What a connection may have in flight when the engine lets go of it at the cap.
  constexpr uint64_t kSlack = 1 << 20;
  std::vector<std::string> metered, ahead, pictures;
  for (int i = 1; i <= c.declared; ++i) {
    metered.push_back(picture("declared-" + std::to_string(i) + ".jpg", 64, "metered/400000/0/4300"));
  }
  ahead = metered;
  for (int i = 1; i <= c.withoutLength; ++i) {
    ahead.push_back(picture("large-" + std::to_string(i) + ".jpg", 16384, "endless"));
  }
  for (int i = 1; i <= 5; ++i) pictures.push_back(picture("pic-" + std::to_string(i) + ".jpg", 108000));
  std::vector<std::string> list = ahead;
  if (!c.listChanges) list.insert(list.end(), pictures.begin(), pictures.end());
  server_->setClock(secondsOf(now()));
  engine::sim::Scenario s = serviceScenario(
      c.listChanges ? amendment("01:00", option("digital_signage_playlist", playlist(pictures))) : "", list);
  s.signageMaxBytes = kCap;
  s.signageBytesPerHour = 4 * kCap;
  engine_.loadScenario(s);
  startRoom();

  // The first fetch has begun: items sent without a length may already have failed at the cap (on
  // loopback within a step of the clock), so what the service was asked for counts as well.
  ASSERT_TRUE(advanceUntil(
      [&] {
        return signage() && (!downloader().downloadingURLs().empty() || requestsFor("metered") > 0 ||
                             requestsFor("endless") > 0);
      },
      30s, 200ms));
  platform::Duration from = now();
  size_t endlessAtChange = 0;
  if (c.listChanges) {
    ASSERT_TRUE(advanceUntil(
        [&] {
          // The declared items keep their pace while the list stays.
          keepPace(metered);
          const auto& list = signage()->playList();
          return !list.empty() && list.front().contentPath() == pictures.front();
        },
        120s, 1s));
    from = now();
    endlessAtChange = requestsFor("endless");
  }
  // One second at a time: the room weighs the downloads on the same clock the service paces them on.
  while (now() - from < 150s && !allCached(pictures)) {
    keepPace(metered);
    advance(1s);
  }
  keepPace(metered);
  const double arrived = secondsOf(now() - from);
  // A changed list lets go of what waited for the old one, set aside or queued.
  if (c.listChanges) {
    EXPECT_EQ(requestsFor("endless"), endlessAtChange) << "an item the new list dropped was fetched";
  }
  std::cout << "[ figures  ] " << c.name << ": 5 pictures of 108 KB had arrived " << arrived << " s after "
            << (c.listChanges ? "their list came" : "the first download") << "; the service sent "
            << server_->bytesSent() << " bytes of ended bodies\n";
  ASSERT_TRUE(allCached(pictures)) << requestsFor("signage") << " of the pictures were asked for";
  EXPECT_LE(arrived, 20);
  EXPECT_LE(server_->bytesSent(), 4 * kCap + static_cast<uint64_t>(c.withoutLength) * kSlack);
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, SignageBudgetWholeRoomTest,
    ::testing::Values(
        BudgetCase{"SlowDeclaredItemsAndOneWithoutALength", "two slow declared items and one without a length", 2,
                   1, false},
        BudgetCase{"TwoItemsWithoutALength", "two items without a length", 0, 2, false},
        BudgetCase{"AListChangedWithinTheHour", "a list changed after three items without a length", 0, 3, true},
        BudgetCase{"OneItemWithoutALengthNeedsMoreThanIsLeft",
                   "a slow declared item and four without a length, the fourth finding less than a cap left", 1, 4,
                   false},
        BudgetCase{"AListChangedAfterOneNeededMoreThanWasLeft",
                   "a list changed after a slow declared item and four without a length", 1, 4, true}),
    [](const ::testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace room::test
