// The signage manager and its player control with a fake room and a fake player, on the manual
// clock: the options become play commands, playback follows the room's state, meetings and
// schedules, and the player is relaunched and ended as the room needs.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>

#include "engine/api/engine_records.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/system_clock_watch.h"
#include "platform/jcommonui/tick_sources.h"
#include "platform/system/path_resolver.h"
#include "room/operations/digital_signage_content_downloader.h"
#include "room/operations/digital_signage_manager.h"
#include "room/operations/digital_signage_standalone_app_helper.h"
#include "support/fake_signage_host.h"
#include "support/fake_signage_player_link.h"
#include "support/log_capture.h"
#include "support/manual_time.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

// Wednesday 16 December 2026, 09:00:00 UTC.
constexpr int64_t kNine = 1797379200 + 9 * 3600;

// A schedule in force from 12:10 to 13:00 on the test's day with `priority`, playing one lunch page.
std::string lunchSchedule(int priority) {
  return R"([{"digital_signage_settings":{"schedule":{"type":1,"priority":)" + std::to_string(priority) +
         R"(,"startDate":"2026-12-16 12:10:00","endDate":"2026-12-16 13:00:00","createTime":"2026-01-01 00:00:00"}},)"
         R"("digital_signage_playlist":[{"contentId":"lunch","contentUrl":"https://rooms.example.com/l","type":2,"duration":20}]}])";
}

constexpr const char* kTwoItems =
    R"([{"contentId":"img-1","contentUrl":"https://cdn.example.com/a.png","type":0,"duration":15},
        {"contentId":"web-1","contentUrl":"https://rooms.example.com/board","type":2,"duration":5}])";

class SignageManagerTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    temp_.emplace("signage-manager");
    platform::sys::PathResolver::shared().setRoot(temp_->root());
    clock().setWallNow(platform::wallTimeFromSeconds(kNine));
    JRSecondBasedTimerHelper::initJRSecondBasedTimerHelper();
    host_.settings = R"({"ai":10,"do":1})";
    host_.playlist = kTwoItems;
  }
  void TearDown() override {
    if (manager_) manager_->cleanup();
    manager_.reset();
    JRSecondBasedTimerHelper::unInitJRSecondBasedTimerHelper();
    platform::sys::PathResolver::shared().setRoot("");
    temp_.reset();
    ManualTimeTest::TearDown();
  }

  void signIn() {
    manager_ = std::make_unique<JRDigitalSignageManager>(host_, player_);
    manager_->onDovaBoxLoginFinshed();
  }
  void seconds(double s) {
    advance(std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(s)));
  }
  // Signed in, the player ready and playing the list.
  void playing() {
    signIn();
    ASSERT_EQ(player_.launches.size(), 1u);
    player_.reportLaunched();
    seconds(1);
    // The list, then the room information for the new playback.
    const auto sent = player_.commands();
    ASSERT_GE(sent.size(), 2u);
    ASSERT_EQ(sent[sent.size() - 2], "p");
    ASSERT_TRUE(manager_->isPlaying());
  }
  const platform::Dictionary& lastPlay() const {
    for (auto it = player_.sent.rbegin(); it != player_.sent.rend(); ++it) {
      if (platform::valueFor(*it, "cmd").asString() == "p") return *it;
    }
    static const platform::Dictionary none;
    return none;
  }

  std::optional<TempFolder> temp_;
  FakeSignageHost host_;
  FakeSignagePlayerLink player_;
  std::unique_ptr<JRDigitalSignageManager> manager_;
};

TEST_F(SignageManagerTest, PlaysTheListOnceTheRoomHasBeenIdleLongerThanTheStartDelay) {
  signIn();
  ASSERT_EQ(player_.launches, std::vector<std::string>{"/bin/true"});
  player_.reportLaunched();
  // The room information goes out first, with the token for the service's own host.
  ASSERT_FALSE(player_.sent.empty());
  EXPECT_EQ(platform::valueFor(player_.sent[0], "cmd").asString(), "i");
  EXPECT_EQ(platform::valueFor(player_.sent[0], "rn").asString(), "Aurora");
  EXPECT_EQ(platform::valueFor(player_.sent[0], "sh").asString(), "https://rooms.example.com");

  host_.idleSeconds = 10;  // not longer than "ai" 10
  seconds(3);
  EXPECT_FALSE(manager_->isPlaying());
  host_.idleSeconds = 10.5;
  seconds(1);
  ASSERT_TRUE(manager_->isPlaying());
  const platform::Dictionary& play = lastPlay();
  const platform::List& items = platform::valueFor(play, "pl").asList();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(platform::valueFor(items[0].asDictionary(), "i").asString(), "img-1");
  EXPECT_EQ(platform::valueFor(items[0].asDictionary(), "t").asInt(), 1);
  // A web page shown for 5 s counts 10 s.
  EXPECT_EQ(platform::valueFor(items[1].asDictionary(), "t").asInt(), 2);
  EXPECT_DOUBLE_EQ(platform::valueFor(items[1].asDictionary(), "d").asDouble(), 10.0);
  const platform::Dictionary& ui = platform::valueFor(play, "ui").asDictionary();
  EXPECT_TRUE(platform::valueFor(ui, "showRoomName").asBool());
  EXPECT_FALSE(platform::valueFor(ui, "showCurrentTime").asBool());
  EXPECT_FALSE(platform::valueFor(ui, "mute").asBool());
  EXPECT_EQ(host_.screenSaverNotifications, std::vector<bool>{true});
  EXPECT_DOUBLE_EQ(manager_->totalDuration(), 25.0);
  // Signage with content keeps the system screen saver off.
  EXPECT_NE(std::find(host_.calls.begin(), host_.calls.end(), "disableScreenSaver"), host_.calls.end());
}

// The check that starts playback may run between the player's channel coming up and its ready
// report: the list goes out then, and the ready report does not make the room stop and play it again
// (which would take the signage off the displays until the player drew it anew). A player that was
// stopped before its report, or never got the list, is given it.
TEST_F(SignageManagerTest, APlayerThatGotTheListBeforeItsReadyReportKeepsPlayingIt) {
  struct Case {
    const char* name;
    bool stopBeforeReport;
    std::vector<std::string> expected;  // the commands, from the list sent on
  };
  for (const Case& c : {Case{"list before report", false, {"p", "i", "i"}},
                        Case{"stopped before report", true, {"p", "i", "s", "i", "p", "i"}}}) {
    SCOPED_TRACE(c.name);
    signIn();
    ASSERT_EQ(player_.launches.size(), 1u);
    player_.connect();
    host_.idleSeconds = 11;
    seconds(1);
    ASSERT_TRUE(manager_->isPlaying());
    ASSERT_FALSE(player_.sent.empty());
    ASSERT_EQ(platform::valueFor(player_.sent[0], "cmd").asString(), "p");
    if (c.stopBeforeReport) {
      host_.idle = false;
      seconds(1);
      ASSERT_FALSE(manager_->isPlaying());
      host_.idle = true;
    }
    player_.reportLaunched();
    seconds(3);
    EXPECT_TRUE(manager_->isPlaying());
    EXPECT_EQ(player_.commands(), c.expected);
    manager_->cleanup();
    manager_.reset();
    player_ = FakeSignagePlayerLink{};
  }
}

TEST_F(SignageManagerTest, EveryTestOfThePlayDecisionStopsPlayback) {
  const std::vector<std::pair<const char*, std::function<void(FakeSignageHost&)>>> cases = {
      {"room in use", [](FakeSignageHost& h) { h.idle = false; }},
      {"sharing instruction", [](FakeSignageHost& h) { h.sharingInstruction = true; }},
      {"audio test", [](FakeSignageHost& h) { h.audioTest = true; }},
      {"microphone test", [](FakeSignageHost& h) { h.microphoneTest = true; }},
      {"network check", [](FakeSignageHost& h) { h.networkDiagnostic = true; }},
      {"application hidden", [](FakeSignageHost& h) { h.hidden = true; }},
      {"outside operation hours", [](FakeSignageHost& h) { h.outOfOperationTime = true; }},
  };
  for (const auto& [name, breakIt] : cases) {
    SCOPED_TRACE(name);
    host_ = FakeSignageHost();
    host_.settings = R"({"ai":10,"do":1})";
    host_.playlist = kTwoItems;
    player_ = FakeSignagePlayerLink();
    playing();
    breakIt(host_);
    seconds(1);
    EXPECT_FALSE(manager_->isPlaying());
    EXPECT_EQ(player_.commands().back(), "s");
    EXPECT_EQ(host_.screenSaverNotifications, (std::vector<bool>{true, false}));
    manager_->cleanup();
    manager_.reset();
  }
}

TEST_F(SignageManagerTest, DelaysAndMarginsFallBackToTheirDefaults) {
  struct Case {
    const char* settings;
    bool enabled;
    double delayToStart, stopBeforeMeeting;
  };
  const Case cases[] = {
      {R"({})", true, 3.0, 5.0},
      {R"({"ai":0,"bmst":0})", true, 3.0, 5.0},
      {R"({"ai":-4,"bmst":-1})", true, 3.0, 5.0},
      {R"({"ai":60,"bmst":120})", true, 60.0, 120.0},
      {R"([1,2])", false, 3.0, 5.0},
      {R"("text")", false, 3.0, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    host_.settings = c.settings;
    player_ = FakeSignagePlayerLink();
    signIn();
    EXPECT_EQ(manager_->enabled(), c.enabled);
    EXPECT_DOUBLE_EQ(manager_->delayToStart(), c.delayToStart);
    EXPECT_DOUBLE_EQ(manager_->stopBeforeMeeting(), c.stopBeforeMeeting);
    EXPECT_EQ(player_.launches.size(), c.enabled ? 1u : 0u);
    manager_->cleanup();
    manager_.reset();
  }
}

TEST_F(SignageManagerTest, OverlayBitsApplyToEveryScreenOfEveryScreenSet) {
  const platform::Dictionary sets = room::operations::signage::screenSetsFromBits(5);
  ASSERT_EQ(sets.size(), 3u);
  for (const char* count : {"1", "2", "3"}) {
    const platform::Dictionary& positions = platform::valueFor(sets, count).asDictionary();
    ASSERT_EQ(positions.size(), static_cast<size_t>(count[0] - '0'));
    for (const auto& [position, flags] : positions) {
      SCOPED_TRACE(std::string(count) + "/" + position);
      EXPECT_TRUE(platform::valueFor(flags.asDictionary(), "showRoomName").asBool());
      EXPECT_FALSE(platform::valueFor(flags.asDictionary(), "showCurrentTime").asBool());
      EXPECT_TRUE(platform::valueFor(flags.asDictionary(), "showSharingCode").asBool());
    }
  }
}

TEST_F(SignageManagerTest, StopsBeforeACalendarMeetingAndResumesAfterItsEndMargin) {
  host_.settings = R"({"ai":60,"bmst":120,"do":1})";
  // A meeting from 10:00 to 11:00.
  host_.meetings = {{kNine + 3600, kNine + 7200}};
  clock().setWallNow(platform::wallTimeFromSeconds(kNine + 3600 - 125));
  playing();
  // The check at exact wall times.
  auto checkAt = [&](int64_t at) {
    clock().setWallNow(platform::wallTimeFromSeconds(at));
    manager_->checkTimerFired();
    return manager_->isPlaying();
  };
  EXPECT_TRUE(checkAt(kNine + 3600 - 121));   // 09:57:59
  EXPECT_FALSE(checkAt(kNine + 3600 - 120));  // 09:58:00
  EXPECT_FALSE(checkAt(kNine + 7200 + 60));   // 11:01:00
  EXPECT_TRUE(checkAt(kNine + 7200 + 61));    // 11:01:01
  EXPECT_EQ(host_.screenSaverNotifications, (std::vector<bool>{true, false, true}));
}

TEST_F(SignageManagerTest, TheActiveScheduleWithTheHighestPriorityAndLatestCreationPlays) {
  auto schedule = [](int type, int priority, const char* start, const char* end, const char* created,
                     const char* id) {
    return std::string(R"({"digital_signage_settings":{"schedule":{"type":)") + std::to_string(type) +
           R"(,"priority":)" + std::to_string(priority) + R"(,"startDate":")" + start + R"(","endDate":")" + end +
           R"(","createTime":")" + created + R"("}},"digital_signage_playlist":)" +
           (id[0] ? std::string(R"([{"contentId":")") + id +
                        R"(","contentUrl":"https://rooms.example.com/p","type":2,"duration":20}])"
                  : std::string("[]")) +
           "}";
  };
  struct Case {
    const char* name;
    std::vector<std::string> schedules;
    const char* expected;  // content ID, "" for nothing, "default" for the default playlist
  };
  const char* s = "2026-12-16 08:00:00";
  const char* e = "2026-12-16 10:00:00";
  const Case cases[] = {
      {"later creation wins", {schedule(1, 1, s, e, "2026-01-02 00:00:00", "b"), schedule(1, 1, s, e, "2026-01-01 00:00:00", "a")}, "b"},
      {"equal creation: the later in the list", {schedule(1, 1, s, e, "2026-01-01 00:00:00", "a"), schedule(1, 1, s, e, "2026-01-01 00:00:00", "b")}, "b"},
      {"higher priority wins", {schedule(1, 5, s, e, "2026-01-01 00:00:00", "a"), schedule(1, 1, s, e, "2026-01-09 00:00:00", "b")}, "a"},
      {"ended schedule is left", {schedule(1, 1, s, "2026-12-16 09:00:00", "2026-01-01 00:00:00", "a")}, "default"},
      {"type 2 is never chosen", {schedule(2, 1, s, e, "2026-01-01 00:00:00", "a")}, "default"},
      {"bad time is inactive", {schedule(1, 1, "soon", e, "2026-01-01 00:00:00", "a")}, "default"},
      {"active empty schedule plays nothing", {schedule(1, 1, s, e, "2026-01-01 00:00:00", "")}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string list = "[";
    for (size_t i = 0; i < c.schedules.size(); ++i) list += (i ? "," : "") + c.schedules[i];
    host_.schedules = list + "]";
    player_ = FakeSignagePlayerLink();
    signIn();
    const auto& playList = manager_->playList();
    if (std::string(c.expected) == "default") {
      ASSERT_EQ(playList.size(), 2u);
      EXPECT_EQ(playList[0].contentID(), "img-1");
    } else if (c.expected[0] == '\0') {
      EXPECT_TRUE(playList.empty());
      EXPECT_DOUBLE_EQ(manager_->totalDuration(), 0);
    } else {
      ASSERT_EQ(playList.size(), 1u);
      EXPECT_EQ(playList[0].contentID(), c.expected);
    }
    manager_->cleanup();
    manager_.reset();
  }
}

TEST_F(SignageManagerTest, ASetClockOrANewTimeZoneReevaluatesTheSchedulesAtOnceAndOnTheNewHour) {
  host_.schedules = lunchSchedule(1);
  signIn();
  ASSERT_EQ(manager_->playList().size(), 2u) << "at 09:00 the default list is in force";
  // The system's clock is set to 12:20: nothing notices until the system says so.
  clock().setWallNow(platform::wallTimeFromSeconds(kNine + 3 * 3600 + 20 * 60));
  seconds(1);
  ASSERT_EQ(manager_->playList().size(), 2u);
  platform::NotificationCenter::defaultCenter().post(platform::kSystemClockDidChangeNotification);
  ASSERT_EQ(manager_->playList().size(), 1u);
  EXPECT_EQ(manager_->playList()[0].contentID(), "lunch");
  // The next evaluation is at 13:00 on the new clock, when the schedule has ended.
  seconds(40 * 60 - 2);
  EXPECT_EQ(manager_->playList().size(), 1u);
  seconds(3);
  EXPECT_EQ(manager_->playList().size(), 2u);

  // A new time zone does the same; after sign-out nothing listens any more.
  host_.schedules = "[]";
  platform::NotificationCenter::defaultCenter().post(platform::kSystemTimeZoneDidChangeNotification);
  EXPECT_TRUE(manager_->scheduleList().empty());
  manager_->onDovaBoxLogoutFinshed();
  EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(platform::kSystemClockDidChangeNotification), 0u);
}

// A time daemon may step the machine's clock several times a second for minutes: the sets heard within a
// second make one evaluation, the option texts are written again only when they changed, and an
// evaluation that changes nothing does not repeat the settings. A set that does change something
// still takes effect within the second.
TEST_F(SignageManagerTest, AClockSetOftenIsEvaluatedAtMostOnceASecondAndLogsOnlyWhatChanged) {
  signIn();
  auto& center = platform::NotificationCenter::defaultCenter();
  LogCapture capture;
  auto logBytes = [&] {
    size_t bytes = 0;
    for (const auto& text : capture.texts()) bytes += text.size();
    return bytes;
  };
  // Ten seconds of sets, ten a second, the zone changing now and then.
  for (int set = 0; set < 100; ++set) {
    center.post(set % 7 == 3 ? platform::kSystemTimeZoneDidChangeNotification
                             : platform::kSystemClockDidChangeNotification);
    seconds(0.1);
  }
  seconds(1);
  const int evaluations = capture.count("onSystemClockChanged");
  EXPECT_GE(evaluations, 10);
  EXPECT_LE(evaluations, 11);
  EXPECT_EQ(capture.count("playlist = ["), 0) << "the unchanged playlist was written again";
  EXPECT_EQ(capture.count("settings = {"), 0);
  EXPECT_EQ(capture.count("configEnabled"), 0);
  std::cout << "[ figures  ] 100 clock sets in 10 s: " << evaluations << " evaluations, " << logBytes()
            << " bytes of log\n";
  EXPECT_LT(logBytes(), 3000u);

  // The portal's list changes meanwhile (it is read at the next evaluation): the next set writes the new
  // text once, and the list is in force within the second.
  capture.clear();
  host_.playlist = R"([{"contentId":"img-9","contentUrl":"https://cdn.example.com/z.png","type":0,"duration":15}])";
  for (int set = 0; set < 10; ++set) {
    center.post(platform::kSystemClockDidChangeNotification);
    seconds(0.1);
  }
  seconds(1);
  EXPECT_EQ(capture.count("playlist = ["), 1);
  ASSERT_EQ(manager_->playList().size(), 1u);
  EXPECT_EQ(manager_->playList()[0].contentID(), "img-9");
}

// A clock set that brings a schedule into force is an evaluation that changes what plays: the schedule
// that won, the chosen list and the weekday are written once; the sets after it that change nothing
// write none of them again.
TEST_F(SignageManagerTest, AClockSetThatChangesThePlaylistWritesTheScheduleLinesOnce) {
  host_.schedules = lunchSchedule(7);
  signIn();
  ASSERT_EQ(manager_->playList().size(), 2u);
  auto& center = platform::NotificationCenter::defaultCenter();
  LogCapture capture;
  struct Line {
    const char* text;
  };
  const Line lines[] = {{"schedule type = 1 startdate = 2026-12-16 12:10:00"},
                        {"priority = 7, createdate = 2026-01-01 00:00:00"},
                        {"schedulePlaylist count = 1"},
                        {"playlist count:1"},
                        {"onScheduleListUpdatedTimer] weekday = "}};
  // A set that changes nothing (still 09:00) writes none of them.
  center.post(platform::kSystemClockDidChangeNotification);
  seconds(2);
  for (const Line& line : lines) EXPECT_EQ(capture.count(line.text), 0) << line.text;
  // The clock set to 12:20 brings the schedule in.
  clock().setWallNow(platform::wallTimeFromSeconds(kNine + 3 * 3600 + 20 * 60));
  center.post(platform::kSystemClockDidChangeNotification);
  ASSERT_EQ(manager_->playList().size(), 1u);
  for (const Line& line : lines) EXPECT_EQ(capture.count(line.text), 1) << line.text;
  // Further sets within the schedule change nothing and add none.
  for (int set = 0; set < 30; ++set) {
    center.post(set % 5 == 2 ? platform::kSystemTimeZoneDidChangeNotification
                             : platform::kSystemClockDidChangeNotification);
    seconds(0.1);
  }
  seconds(1);
  EXPECT_GE(capture.count("onSystemClockChanged"), 3);
  for (const Line& line : lines) EXPECT_EQ(capture.count(line.text), 1) << line.text;
}

// A playlist text that is not a JSON array is no playlist: playback stops and nothing plays until a
// good list arrives, whether the text came with a full evaluation or alone.
TEST_F(SignageManagerTest, AMalformedPlaylistStopsSignageUntilAGoodOneArrives) {
  const struct {
    const char* name;
    std::function<void()> deliver;
  } roads[] = {
      {"full evaluation",
       [this] {
         host_.playlist = R"({"contentId": "not a list")";
         manager_->onUserOptionUpdated();
       }},
      {"the playlist alone",
       [this] {
         manager_->onDigitalSignageOptionUpdatedWithPlaylist(platform::Value("\"just text\""));
         seconds(0.1);
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    host_.playlist = kTwoItems;
    playing();
    road.deliver();
    EXPECT_TRUE(manager_->playList().empty());
    EXPECT_EQ(manager_->totalDuration(), 0);
    EXPECT_FALSE(manager_->isPlaying());
    EXPECT_EQ(player_.commands().back(), "s");
    seconds(30);
    EXPECT_FALSE(manager_->isPlaying());
    manager_->cleanup();
    manager_.reset();
    player_.sent.clear();
    player_.launches.clear();
  }

  // A good list plays again.
  playing();
  manager_->onDigitalSignageOptionUpdatedWithPlaylist(platform::Value("[1"));
  seconds(0.1);
  EXPECT_FALSE(manager_->isPlaying());
  manager_->onDigitalSignageOptionUpdatedWithPlaylist(platform::Value(
      R"([{"contentId":"web-2","contentUrl":"https://rooms.example.com/x","type":2,"duration":30}])"));
  seconds(12);
  ASSERT_EQ(manager_->playList().size(), 1u);
  EXPECT_TRUE(manager_->isPlaying());
  const platform::List& items = platform::valueFor(lastPlay(), "pl").asList();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(platform::valueFor(items[0].asDictionary(), "i").asString(), "web-2");
}

TEST_F(SignageManagerTest, OnlyWebAddressesArePlayed) {
  host_.playlist =
      R"json([{"contentId":"f","contentUrl":"file:///etc/passwd","type":0,"duration":10},
          {"contentId":"j","contentUrl":"javascript:alert(1)","type":2,"duration":10},
          {"contentId":"n","contentUrl":"https://rooms.example.com/n","type":null,"duration":10},
          {"contentId":"h","contentUrl":"HTTPS://rooms.example.com/h","type":4,"duration":10}])json";
  playing();
  // The null type is skipped, the two other schemes are kept but never sent.
  ASSERT_EQ(manager_->playList().size(), 3u);
  const platform::List& items = platform::valueFor(lastPlay(), "pl").asList();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(platform::valueFor(items[0].asDictionary(), "i").asString(), "h");
  EXPECT_TRUE(host_.downloads.empty());  // the file address was never handed to the engine
}

TEST_F(SignageManagerTest, MissingContentIsDownloadedIntoTheCacheUnderTheNameOfItsAddress) {
  signIn();
  const std::string folder = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  ASSERT_FALSE(folder.empty());
  ASSERT_EQ(host_.downloads.size(), 1u);
  EXPECT_EQ(host_.downloads[0].first, "https://cdn.example.com/a.png");
  EXPECT_EQ(host_.downloads[0].second,
            folder + "/" + JRDigitalSignageContentCache::getMD5OfString("https://cdn.example.com/a.png"));
  // Asked once while under way; a meeting cancels what is under way.
  manager_->onUserOptionUpdated();
  EXPECT_EQ(host_.downloads.size(), 1u);
  manager_->notifyOnConfReady();
  EXPECT_EQ(host_.cancelledDownloads, std::vector<std::string>{"download-1"});
  // Once the file is there, nothing more is asked for.
  std::ofstream(host_.downloads[0].second + ".png") << "x";
  host_.downloads.clear();
  manager_->onStandaloneAppLaunched();
  EXPECT_TRUE(host_.downloads.empty());
}

// Content the room finds in its cache is logged with the file's full path, each time a download pass
// finds it there.
TEST_F(SignageManagerTest, ContentFoundInTheCacheIsLoggedWithItsFullPath) {
  const std::string folder = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  ASSERT_FALSE(folder.empty());
  const std::string file =
      folder + "/" + JRDigitalSignageContentCache::getCacheNameOfURL("https://cdn.example.com/a.png") + ".png";
  std::ofstream(file) << "x";
  LogCapture log;
  signIn();
  EXPECT_TRUE(host_.downloads.empty());
  const std::string line = "-[JRDigitalSignageContentDownloader getCachedPathWithURL:contentID:] filePath = " + file;
  const int found = log.count(line);
  EXPECT_GE(found, 1) << "no line names the cached file";
  manager_->onStandaloneAppLaunched();
  EXPECT_GT(log.count(line), found) << "the next pass finds it again";
}

// Content in a sub-folder of the cache is found as content directly in it: the room asks for no
// download of it, and logs where it found it.
TEST_F(SignageManagerTest, ContentInASubFolderOfTheCacheIsFound) {
  signIn();
  ASSERT_EQ(host_.downloads.size(), 1u);
  manager_->notifyOnConfReady();  // cancels the download under way
  host_.downloads.clear();
  const std::string folder = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  std::filesystem::create_directories(folder + "/sub");
  const std::string file =
      folder + "/sub/" + JRDigitalSignageContentCache::getCacheNameOfURL("https://cdn.example.com/a.png") + ".png";
  std::ofstream(file) << "x";
  LogCapture log;
  manager_->onStandaloneAppLaunched();
  EXPECT_TRUE(host_.downloads.empty());
  EXPECT_TRUE(log.contains("getCachedPathWithURL:contentID:] filePath = " + file));
}

// Each kill of the player says what it signalled and how that went: the forced kill before a launch
// (no player runs yet), the idle kill (SIGTERM) and signing out (SIGKILL), whose player had already
// gone when it was signalled. Only the room's own player is signalled, by its process id.
TEST_F(SignageManagerTest, EachKillOfThePlayerLogsItsSignalItsTargetAndItsResult) {
  const std::string control = "-[JRDigitalSignageStandaloneAppHelper ";
  LogCapture log;
  host_.idle = false;  // nothing is played: the player is ended for idleness
  signIn();
  ASSERT_EQ(player_.launches.size(), 1u);
  EXPECT_TRUE(log.inOrder({control + "forceKillApp] cmd = SIGKILL, no player of this room runs: nothing signalled",
                           control + "launchApp] self.appTask.processIdentifier = 4001"}));
  seconds(60.5);
  ASSERT_EQ(player_.signals, std::vector<int>{SIGTERM});
  EXPECT_TRUE(log.contains(control + "killApp] cmd = SIGTERM to the player, pid = 4001, ret = 0"));
  host_.idle = true;
  seconds(1);
  ASSERT_EQ(player_.launches.size(), 2u);
  player_.killResult = ESRCH;
  manager_->onDovaBoxLogoutFinshed();
  ASSERT_EQ(player_.signals, (std::vector<int>{SIGTERM, SIGKILL}));
  const std::string gone = std::to_string(ESRCH) + " (" + std::strerror(ESRCH) + ")";
  EXPECT_TRUE(log.contains(control + "forceKillApp] cmd = SIGKILL to the player, pid = 4002, ret = " + gone));
}

// A playlist of `count` pictures, each shown for 10 s.
std::string pictures(int count, const std::string& prefix = "i") {
  std::string list = "[";
  for (int i = 0; i < count; ++i) {
    list += std::string(i ? "," : "") + R"({"contentId":")" + prefix + std::to_string(i) +
            R"(","contentUrl":"https://cdn.example.com/)" + prefix + std::to_string(i) +
            R"(.png","type":0,"duration":10})";
  }
  return list + "]";
}

// A long playlist is fetched a few pictures at a time: the rest wait in turn and each starts as one ends,
// so the engine never holds a connection, a thread and a partial file for every item at once.
TEST_F(SignageManagerTest, AFewDownloadsRunAtOnceAndTheRestFollowInTurn) {
  host_.playlist = pictures(10);
  signIn();
  JRDigitalSignageContentDownloader& downloader = manager_->downloader();
  const size_t atOnce = downloader.limits().downloadsAtOnce;
  ASSERT_LT(atOnce, 10u);
  ASSERT_EQ(host_.downloads.size(), atOnce);
  for (size_t done = 0; done < 10; ++done) {
    std::ofstream(host_.downloads[done].second + ".png") << "x";
    downloader.onDownloadDigitalSignage(host_.downloads[done].first, "download-" + std::to_string(done + 1), 0);
    EXPECT_EQ(host_.downloads.size(), std::min<size_t>(10, atOnce + done + 1)) << done;
    EXPECT_LE(downloader.downloadingURLs().size(), atOnce);
  }
  // Each picture was asked for once.
  std::set<std::string> urls;
  for (const auto& [url, path] : host_.downloads) urls.insert(url);
  EXPECT_EQ(urls.size(), 10u);
  EXPECT_TRUE(downloader.downloadingURLs().empty());
}

// A long list of long addresses whose every item needs more of the engine's hour than is left (each set
// aside as the engine reports it, the queue going on) writes within the content's share of the log
// however long the list is (each item writes a few lines of its address: 2 MB here without the share),
// and says once, when the share has room again, how many lines it left out.
TEST_F(SignageManagerTest, ALongListThatWaitsForTheEnginesHourWritesWithinItsShareOfTheLog) {
  constexpr size_t kItems = JRDigitalSignageManager::kMaxPlaylistItems;
  host_.playlist = pictures(static_cast<int>(kItems), std::string(1000, 'x'));
  LogCapture capture;
  signIn();
  JRDigitalSignageContentDownloader& downloader = manager_->downloader();
  for (size_t reported = 0; reported < host_.downloads.size(); ++reported) {
    downloader.onDownloadDigitalSignage(host_.downloads[reported].first, "download-" + std::to_string(reported + 1),
                                        static_cast<int32_t>(MX_webservice::kSignageDownloadNeedsMore));
  }
  EXPECT_EQ(host_.downloads.size(), kItems) << "each item asked for once";
  EXPECT_EQ(downloader.setAsideForTheHour().size(), kItems);
  size_t written = 0;
  for (const auto& text : capture.texts()) written += text.size() + 1;
  std::cout << "[ figures  ] a pass over " << kItems << " items set aside wrote " << written << " bytes\n";
  // A line written past the share is paid back later: one line beyond it at most.
  EXPECT_LE(written, JRDigitalSignageContentDownloader::kLogBurstBytes + 8192);

  const auto refilled = std::chrono::seconds(JRDigitalSignageContentDownloader::kLogBurstBytes /
                                             JRDigitalSignageContentDownloader::kLogBytesPerSecond);
  advance(refilled);
  downloader.logShare();
  EXPECT_EQ(capture.count("lines of the signage content's downloads not logged"), 1);
}

// A list keeps its first items and a schedule list its first schedules; the rest is refused with one
// line each.
TEST_F(SignageManagerTest, AListBeyondItsBoundIsCutWithOneLine) {
  LogCapture capture;
  std::string reason;
  const auto items = room::operations::signage::parsePlaylist(
      pictures(static_cast<int>(JRDigitalSignageManager::kMaxPlaylistItems) + 25), &reason);
  ASSERT_TRUE(items) << reason;
  EXPECT_EQ(items->size(), JRDigitalSignageManager::kMaxPlaylistItems);
  EXPECT_EQ(capture.count("25 elements refused"), 1);
  std::string schedules = "[";
  for (size_t i = 0; i < JRDigitalSignageManager::kMaxSchedules + 3; ++i) {
    schedules += std::string(i ? "," : "") +
                 R"({"digital_signage_settings":{"schedule":{"type":1}},"digital_signage_playlist":[]})";
  }
  const auto entries = room::operations::signage::parseSchedules(schedules + "]");
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), JRDigitalSignageManager::kMaxSchedules);
  EXPECT_EQ(capture.count("3 elements refused"), 1);
}

// The cache holds at most its bound: content that arrives and would take it past the bound is not kept,
// and while the cache is full nothing more is asked for (said once).
TEST_F(SignageManagerTest, TheCacheStaysWithinItsBound) {
  host_.playlist = pictures(2);
  manager_ = std::make_unique<JRDigitalSignageManager>(host_, player_);
  JRDigitalSignageContentDownloader& downloader = manager_->downloader();
  JRDigitalSignageContentDownloader::Limits limits = downloader.limits();
  limits.cacheBytes = 1000;
  downloader.setLimits(limits);
  LogCapture capture;
  manager_->onDovaBoxLoginFinshed();
  ASSERT_EQ(host_.downloads.size(), 2u);
  const std::string folder = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  auto folderBytes = [&] {
    uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) bytes += entry.file_size();
    return bytes;
  };
  for (size_t i = 0; i < 2; ++i) {
    std::ofstream(host_.downloads[i].second + ".png") << std::string(600, 'x');
    downloader.onDownloadDigitalSignage(host_.downloads[i].first, "download-" + std::to_string(i + 1), 0);
    EXPECT_LE(folderBytes(), 1000u) << i;
  }
  EXPECT_TRUE(std::filesystem::exists(host_.downloads[0].second + ".png"));
  EXPECT_FALSE(std::filesystem::exists(host_.downloads[1].second + ".png"));
  // The kept picture grows to the bound: a new list's pictures are not asked for.
  std::ofstream(host_.downloads[0].second + ".png") << std::string(1000, 'x');
  host_.playlist = pictures(3);
  manager_->onDigitalSignageOptionUpdatedWithPlaylist(platform::Value(pictures(3)));
  seconds(1);
  EXPECT_EQ(host_.downloads.size(), 2u);
  EXPECT_EQ(capture.count("no more content is downloaded"), 1);
}

// A download that failed is not asked for again at the next passes, only after a wait that doubles with
// each failure in a row; a new playlist tries it afresh.
TEST_F(SignageManagerTest, AFailedDownloadWaitsLongerEachTimeUntilThePlaylistChanges) {
  signIn();
  JRDigitalSignageContentDownloader& downloader = manager_->downloader();
  const std::string url = "https://cdn.example.com/a.png";
  ASSERT_EQ(host_.downloads.size(), 1u);
  const auto first = downloader.limits().firstRetryWait;
  for (int failure = 1; failure <= 3; ++failure) {
    downloader.onDownloadDigitalSignage(url, "download-" + std::to_string(failure), 1);
    const auto wait = first * (1 << (failure - 1));
    // The list's passes (every 25 s) come and go meanwhile.
    advance(wait - 1s);
    EXPECT_EQ(host_.downloads.size(), static_cast<size_t>(failure)) << failure;
    advance(1s);
    ASSERT_EQ(host_.downloads.size(), static_cast<size_t>(failure + 1)) << failure;
  }
  // A failure, then a changed list: the picture is asked for at once.
  downloader.onDownloadDigitalSignage(url, "download-4", 1);
  manager_->onDigitalSignageOptionUpdatedWithPlaylist(platform::Value(
      R"([{"contentId":"img-1","contentUrl":"https://cdn.example.com/a.png","type":0,"duration":15},
          {"contentId":"img-2","contentUrl":"https://cdn.example.com/b.png","type":0,"duration":15}])"));
  seconds(1);
  ASSERT_EQ(host_.downloads.size(), 6u);
  // It failed before: it comes after the picture that never failed.
  EXPECT_EQ(host_.downloads[4].first, "https://cdn.example.com/b.png");
  EXPECT_EQ(host_.downloads[5].first, url);
}

// A download that never ends (a body that comes just fast enough for ever) is given up after its time,
// counts as failed and frees its place.
TEST_F(SignageManagerTest, ADownloadThatNeverEndsIsGivenUp) {
  signIn();
  JRDigitalSignageContentDownloader& downloader = manager_->downloader();
  // The stand-in engine writes nothing: no floor on the rate here.
  JRDigitalSignageContentDownloader::Limits limits = downloader.limits();
  limits.leastBytesPerSecond = 0;
  downloader.setLimits(limits);
  ASSERT_EQ(host_.downloads.size(), 1u);
  advance(downloader.limits().longestDownload - 1s);
  EXPECT_TRUE(host_.cancelledDownloads.empty());
  advance(1s);
  EXPECT_EQ(host_.cancelledDownloads, std::vector<std::string>{"download-1"});
  EXPECT_TRUE(downloader.downloadingURLs().empty());
  EXPECT_TRUE(downloader.isWaitingAfterFailure("https://cdn.example.com/a.png"));
}

// Once a week, in the hour from Sunday 02:00 on the room's clock, the cache keeps only what a list
// (the default list or a schedule's) refers to: a picture the list names and the unfinished download
// of a schedule's video stay, a picture no list names any more goes. At any other hour nothing goes.
TEST_F(SignageManagerTest, TheWeeklyCleanUpDeletesOnlyContentNoListRefersTo) {
  host_.schedules =
      R"([{"digital_signage_settings":{"schedule":{"type":1,"priority":1,"startDate":"2026-12-27 12:00:00",)"
      R"("endDate":"2026-12-27 13:00:00","createTime":"2026-01-01 00:00:00"}},)"
      R"("digital_signage_playlist":[{"contentId":"v","contentUrl":"https://cdn.example.com/v.mp4","type":1,"duration":20}]}])";
  const std::string folder = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  ASSERT_FALSE(folder.empty());
  auto cached = [&](const std::string& url, const std::string& extension) {
    return folder + "/" + JRDigitalSignageContentCache::getMD5OfString(url) + extension;
  };
  const std::string referenced = cached("https://cdn.example.com/a.png", ".png");
  const std::string unreferenced = cached("https://cdn.example.com/old.png", ".png");
  const std::string downloading = cached("https://cdn.example.com/v.mp4", ".jmdownload");
  auto present = [&] {
    std::vector<bool> out;
    for (const auto& path : {referenced, unreferenced, downloading}) out.push_back(std::filesystem::exists(path));
    return out;
  };
  // Saturday 19 December 2026 02:10 and Sunday 20 December 01:59:50 (UTC, the fake room's clock).
  constexpr int64_t kSaturdayTwo = 1797379200 + 3 * 86400 + 2 * 3600 + 10 * 60;
  constexpr int64_t kSundayBeforeTwo = 1797379200 + 4 * 86400 + 2 * 3600 - 10;
  clock().setWallNow(platform::wallTimeFromSeconds(kSaturdayTwo));
  signIn();
  // Written after the sign-in, which cleans up too (see the next test).
  for (const auto& path : {referenced, unreferenced, downloading}) std::ofstream(path) << "content";
  platform::NotificationCenter::defaultCenter().post(platform::kSystemClockDidChangeNotification);
  EXPECT_EQ(present(), (std::vector<bool>{true, true, true})) << "not on a Saturday";
  clock().setWallNow(platform::wallTimeFromSeconds(kSundayBeforeTwo));
  platform::NotificationCenter::defaultCenter().post(platform::kSystemClockDidChangeNotification);
  seconds(9);
  EXPECT_EQ(present(), (std::vector<bool>{true, true, true})) << "not before 02:00";
  // The hourly evaluation at 02:00 cleans up.
  seconds(2);
  EXPECT_EQ(present(), (std::vector<bool>{true, false, true}));
}

// A start (the sign-in) leaves in the cache only what a list names, so content of lists the room
// plays no more does not pile up between weekly clean-ups; content a list names is kept. Without every
// list known (a playlist or schedules text missing or unreadable) the
// cache is left alone.
TEST_F(SignageManagerTest, ASignInRemovesCachedContentNoListNames) {
  const std::string folder = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  ASSERT_FALSE(folder.empty());
  auto cached = [&](const std::string& url) {
    return folder + "/" + JRDigitalSignageContentCache::getCacheNameOfURL(url) + ".png";
  };
  const std::string named = cached("https://cdn.example.com/a.png");
  // The same file from another server of the host is no content of the list.
  const std::string unnamed = cached("https://cdn.example.com:8443/a.png");
  const struct {
    const char* name;
    std::optional<std::string> playlist;
    std::optional<std::string> schedules;
    bool unnamedGoes;
  } cases[] = {
      {"every list known", kTwoItems, std::nullopt, true},
      {"schedules known too", kTwoItems, "[]", true},
      {"no playlist", std::nullopt, std::nullopt, false},
      {"an unreadable playlist", "{", std::nullopt, false},
      {"unreadable schedules", kTwoItems, "{", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& path : {named, unnamed}) std::ofstream(path) << "content";
    host_.playlist = c.playlist;
    host_.schedules = c.schedules;
    signIn();
    EXPECT_TRUE(std::filesystem::exists(named));
    EXPECT_EQ(std::filesystem::exists(unnamed), !c.unnamedGoes);
    manager_->cleanup();
    manager_.reset();
  }
}

TEST_F(SignageManagerTest, AnExitedPlayerIsStartedAgainFiveSecondsLaterUpToTheLimit) {
  signIn();
  player_.reportLaunched();
  seconds(1);
  ASSERT_EQ(player_.launches.size(), 1u);
  player_.reportExit();
  seconds(4.9);
  EXPECT_EQ(player_.launches.size(), 1u);
  seconds(0.2);
  EXPECT_EQ(player_.launches.size(), 2u);
  EXPECT_EQ(manager_->playerControl().appCrashCount(), 1);
  // The 301st exit is not followed by a relaunch.
  for (int i = 2; i <= 301; ++i) {
    player_.reportLaunched();
    player_.reportExit();
    seconds(5.1);
  }
  EXPECT_EQ(player_.launches.size(), 301u);
  seconds(60);
  EXPECT_EQ(player_.launches.size(), 301u);
}

TEST_F(SignageManagerTest, APlayerWithNothingToPlayIsEndedAfterSixtySeconds) {
  host_.idle = false;  // the room is busy: nothing is played
  signIn();
  ASSERT_EQ(player_.launches.size(), 1u);
  seconds(59);
  EXPECT_TRUE(player_.signals.empty());
  seconds(1.5);
  EXPECT_EQ(player_.signals, std::vector<int>{SIGTERM});
  // An exit the room caused is not counted and not followed by a relaunch.
  seconds(10);
  EXPECT_EQ(player_.launches.size(), 1u);
  EXPECT_EQ(manager_->playerControl().appCrashCount(), 0);
  // The room becomes idle: the next play starts the player again.
  host_.idle = true;
  seconds(1);
  EXPECT_EQ(player_.launches.size(), 2u);
}

// A player that has played keeps its list's pages for the next start of signage: a meeting of any
// length stops the playback without ending the player, and the room plays the list again in the same
// player once it is idle.
TEST_F(SignageManagerTest, AStoppedPlayerIsKeptForTheNextStart) {
  playing();
  host_.idle = false;  // a meeting
  seconds(1);
  ASSERT_FALSE(manager_->isPlaying());
  ASSERT_EQ(player_.commands().back(), "s");
  const size_t stoppedAt = player_.commands().size();
  seconds(45 * 60);
  EXPECT_TRUE(player_.signals.empty());
  host_.idle = true;
  seconds(11);
  EXPECT_TRUE(manager_->isPlaying());
  EXPECT_EQ(player_.launches.size(), 1u);
  const auto sent = player_.commands();
  EXPECT_NE(std::find(sent.begin() + static_cast<std::ptrdiff_t>(stoppedAt), sent.end(), "p"), sent.end());
}

TEST_F(SignageManagerTest, ARunningPlayerIsRelaunchedAtThreeInTheMorningAndAfterAScreenChange) {
  playing();
  player_.reportExit();  // counted
  seconds(5.1);
  ASSERT_EQ(player_.launches.size(), 2u);
  player_.reportLaunched();
  EXPECT_EQ(manager_->playerControl().appCrashCount(), 1);
  // 09:00 now: the daily relaunch is due at 03:00, 18 hours on.
  seconds(18 * 3600 - 10);
  EXPECT_EQ(player_.launches.size(), 2u);
  seconds(10);
  EXPECT_EQ(player_.signals, std::vector<int>{SIGTERM});
  EXPECT_EQ(manager_->playerControl().appCrashCount(), 0);
  seconds(5.1);
  EXPECT_EQ(player_.launches.size(), 3u);
  // A screen change stops the playback and relaunches the player.
  player_.reportLaunched();
  seconds(1);
  ASSERT_TRUE(manager_->isPlaying());
  host_.screens = 2;
  manager_->onScreenSettingUpdated();
  EXPECT_FALSE(manager_->isPlaying());
  EXPECT_EQ(player_.signals, (std::vector<int>{SIGTERM, SIGTERM}));
  seconds(5.1);
  EXPECT_EQ(player_.launches.size(), 4u);
  ASSERT_TRUE(manager_->currentScreenSet());
  EXPECT_EQ(manager_->currentScreenSet()->size(), 2u);
}

TEST_F(SignageManagerTest, SigningOutEndsThePlayerAndTheChecks) {
  playing();
  manager_->onDovaBoxLogoutFinshed();
  EXPECT_FALSE(manager_->enabled());
  EXPECT_FALSE(manager_->timerRegistered());
  EXPECT_EQ(player_.signals.back(), SIGKILL);
  EXPECT_EQ(host_.screenSaverNotifications, (std::vector<bool>{true, false}));
  seconds(120);
  EXPECT_EQ(player_.launches.size(), 1u);
}

}  // namespace
}  // namespace room::test
