// The room's updater against a local HTTPS server on a port of its own, with a certificate the test
// makes: what is fetched, from where, under which name, and what is handed on (to the daemon, or to
// a copy of the updater) or refused. The transfer runs in real time on its worker thread; the hand-off
// and the 0.2 s before the room quits run on the manual clock.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/process_activity.h"
#include "room/daemonlink/auto_update_helper.h"
#include "room/daemonlink/daemon_msg_handler.h"
#include "room/daemonlink/update_transfer.h"
#include "room/notifications/room_app_notifications.h"
#include "support/fake_auto_update_host.h"
#include "support/local_connect_proxy.h"
#include "support/local_https_server.h"
#include "support/log_capture.h"
#include "support/manual_time.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"
#include "tests/support/text_file.h"

namespace room {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string readFile(const std::string& path) { return platform::readSmallFile(path, 1 << 24).value_or("<none>"); }

// ---- Rules that need no server ----

struct AddressCase {
  const char* url;
  const char* service;
  bool accepted;
  const char* reasonPart;
};

TEST(UpdateAddress, OnlyHttpsAddressesInTheServiceDomainAreFetched) {
  const AddressCase cases[] = {
      {"https://download.example.com/rooms/5.18.pkg", "https://rooms.example.com", true, ""},
      {"https://example.com/rooms.pkg", "https://rooms.example.com", true, ""},
      {"https://localhost:4443/pkg.deb", "https://localhost:4443", true, ""},
      {"https://LOCALHOST:9/pkg.deb", "https://localhost", true, ""},
      {"http://download.example.com/rooms.pkg", "https://rooms.example.com", false, "only https"},
      {"ftp://download.example.com/rooms.pkg", "https://rooms.example.com", false, "only https"},
      {"https://download.example.org/rooms.pkg", "https://rooms.example.com", false, "not in the service domain"},
      {"https://evilexample.com/rooms.pkg", "https://rooms.example.com", false, "not in the service domain"},
      {"https://example.com.evil.net/rooms.pkg", "https://rooms.example.com", false, "not in the service domain"},
      {"https://127.0.0.1/pkg.deb", "https://localhost", false, "not in the service domain"},
      {"https://user:secret@example.com/rooms.pkg", "https://rooms.example.com", false, "user name"},
      {"https://example.com/a/%2e%2e/%2e%2e/etc/passwd", "https://rooms.example.com", false, "climbs"},
      {"https://example.com/rooms.pkg", "", false, "no service address"},
      {"not an address", "https://rooms.example.com", false, "cannot be read"},
  };
  for (const auto& c : cases) {
    const std::string reason = refuseUpdateAddress(c.url, c.service);
    if (c.accepted) {
      EXPECT_EQ(reason, "") << c.url;
    } else {
      EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << c.url << " -> " << reason;
    }
  }
}

TEST(UpdateAddress, TheServiceDomainDropsOnlyTheFirstLabelOfALongHost) {
  EXPECT_EQ(updateServiceDomain("https://rooms.example.com"), "example.com");
  EXPECT_EQ(updateServiceDomain("https://a.b.example.com:8443/x"), "b.example.com");
  EXPECT_EQ(updateServiceDomain("https://example.com"), "example.com");
  EXPECT_EQ(updateServiceDomain("https://localhost:4443"), "localhost");
  EXPECT_EQ(updateServiceDomain("https://10.1.2.3"), "10.1.2.3");
}

TEST(UpdateSizes, ByteCountsReadAsKilobytesAndMegabytes) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "0 KB"},          {1, "1 KB"},          {1024, "1 KB"},          {1025, "1 KB"},
      {2048, "2 KB"},       {1048575, "1023 KB"}, {1048576, "1.00 MB"},    {3 * 1048576 / 2, "1.50 MB"},
      {4294967295u, "4096.00 MB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(JRUpdateDownloadHelper::formattedSizeString(bytes), text) << bytes;
}

TEST(UpdateVersions, OnlyANewerVersionCountsAsNewer) {
  struct Case {
    const char* announced;
    const char* running;
    bool newer;
  } cases[] = {
      {"5.18.0", "5.17.0.4210", true},      {"5.17.0.4211", "5.17.0.4210", true}, {"5.17.0.4210", "5.17.0.4210", false},
      {"5.17.0", "5.17.0.4210", false},     {"5.9.0", "5.17.0.4210", false},      {"10.0", "9.99.99", true},
      {"5.17.0.4210.1", "5.17.0.4210", true}, {"", "5.17.0.4210", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JRAutoUpdateHelper::isNewerVersion(c.announced, c.running), c.newer) << c.announced << " vs " << c.running;
  }
}

// ---- Against the local server ----

class AutoUpdateTest : public test::ManualTimeTest {
 protected:
  void SetUp() override {
    test::ManualTimeTest::SetUp();
    folder_.emplace("auto-update");
    server_.emplace(folder_->root() + "/server");
    if (!server_->running()) GTEST_SKIP() << "no openssl or python3 for the local HTTPS server";
    host_.service = server_->origin();
    host_.caFile = server_->caFile();
    host_.temporary = folder_->root() + "/tmp";
    host_.support = folder_->root() + "/support";
    host_.frameworks = folder_->root() + "/frameworks";
    test::writeTextFile(server_->files() + "/pkg.deb", package_);
    test::writeTextFile(server_->files() + "/pkg.deb.sig", signature_);
  }
  void TearDown() override {
    if (helper_) helper_->cleanup();
    helper_.reset();
    server_.reset();
    folder_.reset();
    test::ManualTimeTest::TearDown();
  }

  JRAutoUpdateHelper& helper() {
    if (!helper_) helper_ = std::make_unique<JRAutoUpdateHelper>(host_);
    return *helper_;
  }

  void announce(const std::string& url, const std::string& version = "5.18.0") {
    platform::Dictionary info;
    if (!url.empty()) info[kParam_ReleaseNoteForPackageURL] = url;
    if (!version.empty()) info[kParam_ReleaseNoteForLatestVersion] = version;
    helper();
    platform::NotificationCenter::defaultCenter().post(kNoti_ReleaseNoteForLatestVersion, nullptr, info);
  }

  // Runs what the transfer posts until done() holds.
  bool waitFor(const std::function<bool()>& done) {
    return test::waitInRealTime(
        [&] {
          platform::mainQueue().poll();
          return done();
        },
        20s);
  }

  // The daemon's answer to the hand-off, as the daemon client posts it.
  void daemonAnswers(int result) {
    platform::Dictionary info;
    info[kParam_DaemonUpdateJrResult] = platform::Value(static_cast<int64_t>(result));
    platform::NotificationCenter::defaultCenter().post(kNoti_DaemonUpdateJrAnswer, nullptr, info);
  }

  // An updater program in the application's folder that writes each command line it gets to a
  // record, and answers its checks ("--check") with `checkStatus`.
  std::string installUpdater(int checkStatus) {
    const std::string record = folder_->root() + "/updater-ran";
    test::writeTextFile(host_.frameworks + "/ZeduzadRoomsUpdater",
                        "#!/bin/sh\necho \"$#:$*\" >> '" + record + "'\n[ \"$1\" = --check ] && exit " +
                            std::to_string(checkStatus) + "\nexit 0\n");
    fs::permissions(host_.frameworks + "/ZeduzadRoomsUpdater", fs::perms::owner_all);
    return record;
  }

  bool downloadEnded(const test::LogCapture& log) {
    return log.contains("[JRUpdateDownloadHelper downloadDidFinish]") ||
           log.contains("[JRUpdateDownloadHelper didFailWithError]");
  }

  std::optional<test::TempFolder> folder_;
  std::optional<test::LocalHttpsServer> server_;
  test::FakeAutoUpdateHost host_;
  std::unique_ptr<JRAutoUpdateHelper> helper_;
  const std::string package_ = std::string(300000, 'p') + "end";
  const std::string signature_ = "detached signature bytes";
};

TEST_F(AutoUpdateTest, ANewerVersionIsFetchedWithItsSignatureAndHandedToTheDaemonThenTheRoomQuits) {
  test::LogCapture log;
  announce(server_->url("/pkg.deb"));
  ASSERT_TRUE(waitFor([&] { return !host_.handedToDaemon.empty(); })) << "nothing handed to the daemon";
  const std::string staged = host_.handedToDaemon[0];
  EXPECT_EQ(fs::path(staged).filename(), "ZeduzadRoomsUpdate.deb");
  EXPECT_EQ(readFile(staged), package_);
  EXPECT_EQ(readFile(staged + ".sig"), signature_);
  // The package lies in a folder of its own that only this user can open.
  struct stat st {};
  ASSERT_EQ(::stat(fs::path(staged).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(fs::path(staged).parent_path().parent_path(), host_.temporary);
  EXPECT_EQ(host_.updateStarts, std::vector<bool>{true});
  EXPECT_TRUE(log.contains("[JRUpdateDownloadHelper didReceiveResponse], statusCode = 200"));
  EXPECT_TRUE(log.contains("isDemonAlive = 1"));
  // The room waits for the daemon's answer; once the daemon has taken the package the computer is
  // kept awake by a hold that outlives the room, and the room quits 0.2 s later.
  advance(1s);
  EXPECT_EQ(host_.terminateCalls, 0);
  EXPECT_TRUE(host_.detached.empty());
  daemonAnswers(0);
  EXPECT_EQ(platform::ProcessActivity::lastOptions(), platform::ProcessActivity::kIdleSystemSleepDisabled);
  ASSERT_EQ(host_.detached.size(), 1u);
  EXPECT_EQ(host_.detached[0], JRUpdateInstallHelper::stayAwakeCommand());
  EXPECT_EQ(host_.detached[0].front(), "systemd-inhibit");
  EXPECT_EQ(std::vector<std::string>(host_.detached[0].end() - 2, host_.detached[0].end()),
            (std::vector<std::string>{"sleep", "600"}));
  // Started is all the room knows of the hold: it says so, and does not claim the computer is awake.
  EXPECT_TRUE(log.contains(
      "[JRUpdateInstallHelper stayAwake], started systemd-inhibit (pid = 4242) to keep the computer awake for 600 s"));
  EXPECT_FALSE(log.contains("kept awake for"));
  advance(199ms);
  EXPECT_EQ(host_.terminateCalls, 0);
  advance(1ms);
  EXPECT_EQ(host_.terminateCalls, 1);
  EXPECT_EQ(server_->requests(), (std::vector<std::string>{"GET /pkg.deb", "GET /pkg.deb.sig"}));
}

// A package the daemon refuses leaves the room running, not kept awake; a late or repeated answer
// changes nothing.
TEST_F(AutoUpdateTest, APackageTheDaemonRefusesKeepsTheRoomRunning) {
  test::LogCapture log;
  announce(server_->url("/pkg.deb"));
  ASSERT_TRUE(waitFor([&] { return !host_.handedToDaemon.empty(); }));
  daemonAnswers(-1);
  daemonAnswers(0);
  advance(1s);
  EXPECT_EQ(host_.terminateCalls, 0);
  EXPECT_TRUE(host_.detached.empty());
  EXPECT_TRUE(log.contains("the daemon refused the package; the room keeps running"));
}

// A hand-off the daemon never answers (its link went) keeps the room running; after the time limit
// the room stops waiting, so a later answer changes nothing and the next announcement is handed on.
TEST_F(AutoUpdateTest, AnUnansweredHandOffKeepsTheRoomRunningAndTheNextOneGoesOn) {
  test::LogCapture log;
  announce(server_->url("/pkg.deb"));
  ASSERT_TRUE(waitFor([&] { return host_.handedToDaemon.size() == 1; }));
  advance(JRUpdateInstallHelper::kAnswerTimeLimit - 1s);
  EXPECT_FALSE(log.contains("no answer to the hand-off"));
  advance(1s);
  EXPECT_TRUE(log.contains("no answer to the hand-off; the room keeps running"));
  daemonAnswers(0);
  advance(1s);
  EXPECT_EQ(host_.terminateCalls, 0);
  announce(server_->url("/pkg.deb"), "5.19.0");
  ASSERT_TRUE(waitFor([&] { return host_.handedToDaemon.size() == 2; }));
  daemonAnswers(0);
  advance(JRUpdateInstallHelper::kQuitDelay);
  EXPECT_EQ(host_.terminateCalls, 1);
}

TEST_F(AutoUpdateTest, RefusedAddressesAndVersionsFetchNothing) {
  struct Case {
    std::string url;
    std::string version;
    std::string logged;
  } cases[] = {
      {"http://localhost:" + std::to_string(server_->port()) + "/pkg.deb", "5.18.0", "only https"},
      {"https://127.0.0.1:" + std::to_string(server_->port()) + "/pkg.deb", "5.18.0", "not in the service domain"},
      {server_->url("/a/%2e%2e/%2e%2e/pkg.deb"), "5.18.0", "climbs"},
      {server_->url("/pkg.deb"), "5.17.0.4210", "is not newer than the running 5.17.0.4210"},
      {server_->url("/pkg.deb"), "5.16.9", "is not newer than the running"},
  };
  for (const auto& c : cases) {
    test::LogCapture log;
    announce(c.url, c.version);
    EXPECT_TRUE(log.contains(c.logged)) << c.url;
    EXPECT_FALSE(helper().downloadHelper()->downloading()) << c.url;
  }
  // A later good announcement goes through, so nothing above was merely slow.
  announce(server_->url("/pkg.deb"));
  ASSERT_TRUE(waitFor([&] { return !host_.handedToDaemon.empty(); }));
  EXPECT_EQ(server_->requests(), (std::vector<std::string>{"GET /pkg.deb", "GET /pkg.deb.sig"}));
}

TEST_F(AutoUpdateTest, FailedDownloadsHandNothingOnAndLeaveNoPartialFile) {
  test::writeTextFile(server_->files() + "/nosig.deb", package_);
  struct Case {
    std::string path;
    std::string logged;
  } cases[] = {
      {"/status-404/pkg.deb", "domain:http, reason:the server answered 404, not 200"},
      {"/status-302/pkg.deb", "domain:http, reason:the server answered 302, not 200"},
      {"/status-500/pkg.deb", "domain:http, reason:the server answered 500, not 200"},
      {"/nosig.deb", "reason:signature: the server answered 404, not 200"},
  };
  for (const auto& c : cases) {
    test::LogCapture log;
    announce(server_->url(c.path));
    ASSERT_TRUE(waitFor([&] { return downloadEnded(log); })) << c.path;
    EXPECT_TRUE(log.contains(c.logged)) << c.path;
    EXPECT_TRUE(host_.handedToDaemon.empty()) << c.path;
    for (const auto& entry : fs::directory_iterator(helper().downloadHelper()->stagingFolder())) {
      ADD_FAILURE() << c.path << " left " << entry.path();
    }
  }
}

TEST_F(AutoUpdateTest, AServerThatIsNotTrustedIsRefused) {
  host_.caFile.clear();  // only the system's authorities, which never signed the test's certificate
  test::LogCapture log;
  announce(server_->url("/pkg.deb"));
  ASSERT_TRUE(waitFor([&] { return downloadEnded(log); }));
  EXPECT_TRUE(log.contains("domain:transfer"));
  EXPECT_TRUE(host_.handedToDaemon.empty());
}

TEST_F(AutoUpdateTest, TheServersSuggestedNameIsNeverUsed) {
  announce(server_->url("/named/pkg.deb"));
  ASSERT_TRUE(waitFor([&] { return !host_.handedToDaemon.empty(); }));
  EXPECT_EQ(fs::path(host_.handedToDaemon[0]).filename(), "ZeduzadRoomsUpdate.deb");
  EXPECT_FALSE(fs::exists(host_.temporary + "/../escaped.deb"));
  EXPECT_FALSE(fs::exists(folder_->root() + "/escaped.deb"));
  EXPECT_FALSE(fs::exists(fs::path(host_.handedToDaemon[0]).parent_path() / "escaped.deb"));
}

TEST_F(AutoUpdateTest, AnOversizedPackageIsCutOffAndRemoved) {
  std::vector<UpdateTransferReport> reports;
  UpdateTransfer transfer([&](const UpdateTransferReport& r) { reports.push_back(r); });
  UpdateTransferRules rules;
  rules.serviceAddress = server_->origin();
  rules.caFile = server_->caFile();
  rules.maxPackageBytes = 1000;
  const std::string staging = folder_->root() + "/staging";
  fs::create_directories(staging);
  transfer.start(server_->url("/pkg.deb"), staging, rules);
  ASSERT_TRUE(waitFor([&] { return !reports.empty() && reports.back().kind == UpdateTransferReport::Kind::kFailed; }));
  EXPECT_EQ(reports.back().errorDomain, "size");
  EXPECT_TRUE(fs::is_empty(staging));
}

TEST_F(AutoUpdateTest, ADownloadThatEndsDuringAMeetingInstallsNothing) {
  host_.inMeeting = true;
  test::LogCapture log;
  announce(server_->url("/pkg.deb"));
  ASSERT_TRUE(waitFor([&] { return downloadEnded(log); }));
  EXPECT_TRUE(log.contains("[JRUpdateDownloadHelper downloadDidFinish], in a meeting: not installed"));
  host_.inMeeting = false;
  advance(1s);
  EXPECT_TRUE(host_.handedToDaemon.empty());
  EXPECT_EQ(host_.terminateCalls, 0);
  EXPECT_EQ(readFile(helper().downloadHelper()->savePath()), package_) << "the package stays where it is";
}

TEST_F(AutoUpdateTest, ASecondAnnouncementStopsTheRunningDownloadAndStartsOver) {
  test::writeTextFile(server_->files() + "/other.deb", "the other package");
  test::writeTextFile(server_->files() + "/other.deb.sig", "the other signature");
  test::LogCapture log;
  announce(server_->url("/slow/pkg.deb"));
  ASSERT_TRUE(waitFor([&] { return log.contains("statusCode = 200"); }));
  announce(server_->url("/other.deb"));
  ASSERT_TRUE(waitFor([&] { return !host_.handedToDaemon.empty(); }));
  EXPECT_EQ(readFile(host_.handedToDaemon[0]), "the other package");
  EXPECT_EQ(host_.handedToDaemon.size(), 1u);
}

TEST_F(AutoUpdateTest, ARefusedHandOffKeepsTheRoomRunning) {
  host_.daemonAccepts = false;
  test::LogCapture log;
  announce(server_->url("/pkg.deb"));
  ASSERT_TRUE(waitFor([&] { return !host_.handedToDaemon.empty(); }));
  EXPECT_TRUE(log.contains("[JRUpdateInstallHelper startInstallation], startInstallAction failed!"));
  advance(1s);
  EXPECT_EQ(host_.terminateCalls, 0);
}

// Without a verified daemon link the updater is copied out of the application into a fresh folder;
// the copy first checks the package ("--check"), and only when it would install it is it started with
// the package path as its only argument, and the room quits.
TEST_F(AutoUpdateTest, WithoutTheDaemonTheUpdaterCopyChecksThenInstallsThePackage) {
  host_.daemonVerified = false;
  const std::string record = installUpdater(0);
  const std::string updaterFolder = host_.support + "/Zeduzad Rooms.app/upgrade/bin";
  test::writeTextFile(updaterFolder + "/stale-file", "left from before");
  test::LogCapture log;
  announce(server_->url("/pkg.deb"));
  ASSERT_TRUE(waitFor([&] {
    const std::string ran = readFile(record);
    return std::count(ran.begin(), ran.end(), '\n') == 2;
  }));
  ASSERT_TRUE(log.contains("launchPath = " + updaterFolder + "/ZeduzadRoomsUpdater"));
  const std::string package = helper().downloadHelper()->savePath();
  EXPECT_EQ(readFile(record), "2:--check " + package + "\n1:" + package + "\n");
  EXPECT_FALSE(fs::exists(updaterFolder + "/stale-file")) << "the updater folder is made afresh";
  EXPECT_EQ(host_.updateStarts, std::vector<bool>{false});
  EXPECT_TRUE(host_.handedToDaemon.empty());
  EXPECT_EQ(host_.detached.size(), 1u);
  advance(200ms);
  EXPECT_EQ(host_.terminateCalls, 1);
}

// The updater refuses a package (unsigned, of another name, no way to install or restart) before it
// ends anything: the room keeps running and is not started to install.
TEST_F(AutoUpdateTest, APackageTheUpdaterRefusesKeepsTheRoomRunning) {
  host_.daemonVerified = false;
  const std::string record = installUpdater(255);
  test::LogCapture log;
  announce(server_->url("/pkg.deb"));
  ASSERT_TRUE(waitFor([&] { return log.contains("[JRUpdateInstallHelper onUpdaterCheckEnded], status = 255"); }));
  EXPECT_EQ(readFile(record), "2:--check " + helper().downloadHelper()->savePath() + "\n");
  advance(1s);
  EXPECT_EQ(host_.terminateCalls, 0);
  EXPECT_TRUE(host_.detached.empty());
  EXPECT_TRUE(log.contains("the updater refused the package; the room keeps running"));
}

TEST_F(AutoUpdateTest, WithoutTheDaemonOrAnUpdaterTheRoomKeepsRunning) {
  host_.daemonVerified = false;
  test::LogCapture log;
  announce(server_->url("/pkg.deb"));
  ASSERT_TRUE(waitFor([&] { return log.contains("prepareUpdater failed!"); }));
  EXPECT_TRUE(log.contains("[JRUpdateInstallHelper startInstallation], prepareUpdater failed!"));
  advance(1s);
  EXPECT_EQ(host_.terminateCalls, 0);
  EXPECT_TRUE(host_.updateStarts.empty());
}

TEST_F(AutoUpdateTest, AnAnnouncementWithoutAnAddressStartsNothingAndCleanupStopsListening) {
  test::LogCapture log;
  announce("");
  EXPECT_FALSE(helper().downloadHelper()->downloading());
  helper().cleanup();
  announce(server_->url("/pkg.deb"));
  EXPECT_FALSE(log.contains("packageURL = " + server_->url("/pkg.deb")));
  EXPECT_TRUE(server_->requests().empty());
}

// The package's way goes through a proxy that asks for credentials: the challenge is logged once for
// the download (package and signature both challenged) and never with the credentials. With the
// room's proxy credentials for the address it is answered and the package arrives; without them the
// download fails with the proxy's refusal.
TEST_F(AutoUpdateTest, AProxysChallengeIsLoggedOnceAndAnsweredWithTheRoomsProxyCredentials) {
  struct Case {
    bool credentials;
    std::vector<std::string> connects;  // the target is filled in below
    const char* ended;
  } cases[] = {
      {true, {"none", "right", "none", "right"}, "[JRUpdateDownloadHelper downloadDidFinish]"},
      {false, {"none"}, "reason:CONNECT tunnel failed, response 407"},
  };
  const std::string user = "proxyuser";
  const std::string password = "proxy-pass-7Qw";
  // What a client sends for them ("proxyuser:proxy-pass-7Qw" in base 64).
  const std::string encoded = "cHJveHl1c2VyOnByb3h5LXBhc3MtN1F3";
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.credentials ? "with credentials" : "without credentials");
    test::LocalConnectProxy proxy(folder_->root() + "/proxy" + std::to_string(round++), user, password);
    ASSERT_TRUE(proxy.running()) << "the local proxy did not start";
    test::ProxyEnvironment environment(proxy.address());
    host_.proxy.reset();
    if (c.credentials) host_.proxy.emplace(user, Kit::CSensitiveString(password));
    const size_t handedBefore = host_.handedToDaemon.size();
    test::LogCapture log;
    announce(server_->url("/pkg.deb"));
    ASSERT_TRUE(waitFor([&] { return downloadEnded(log); }));
    const auto texts = log.texts();
    std::string all;
    for (const auto& text : texts) all += text + "\n";
    EXPECT_TRUE(log.contains(c.ended)) << all;
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         std::string("[download:(NSURLDownload *)download didReceiveAuthenticationChallenge]")),
              1);
    for (const auto& text : texts) {
      EXPECT_EQ(text.find(password), std::string::npos) << text;
      EXPECT_EQ(text.find(encoded), std::string::npos) << text;
    }
    std::vector<std::string> connects;
    for (const auto& how : c.connects)
      connects.push_back("CONNECT localhost:" + std::to_string(server_->port()) + " " + how);
    EXPECT_EQ(proxy.requests(), connects);
    if (c.credentials) {
      ASSERT_EQ(host_.handedToDaemon.size(), handedBefore + 1);
      EXPECT_EQ(readFile(host_.handedToDaemon.back()), package_);
      EXPECT_EQ(readFile(host_.handedToDaemon.back() + ".sig"), signature_);
    } else {
      EXPECT_EQ(host_.handedToDaemon.size(), handedBefore);
    }
    daemonAnswers(-1);
  }
}

}  // namespace
}  // namespace room
