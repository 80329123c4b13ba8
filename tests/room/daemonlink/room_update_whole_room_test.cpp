// The room's update in the whole room where the room's own state decides: the real hub on the
// simulated engine with the host's meeting window, on the manual clock. The portal's announcement and
// the engine's forced-update notice come from the scenario; the package is fetched over https from a
// local server whose certificate the test made. A package that arrives during a meeting stays where it
// is; a proxy on the way that asks for credentials is answered with the engine's, and its asking is
// logged once; the forced-update notice reaches a controller a second later, once however often it comes; a
// join the service refuses for an old room, or for a reason the room has no text for, is explained.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "jovobox_control.pb.h"
#include "platform/appkit/application.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "support/local_connect_proxy.h"
#include "support/local_https_server.h"
#include "support/log_capture.h"
#include "support/real_time_wait.h"
#include "tests/room/controller/room_listener_controller.h"
#include "tests/room/daemonlink/room_beside_daemon_fixture.h"
#include "tests/support/controller_test_client.h"

namespace room::test {
namespace {

namespace fs = std::filesystem;
namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

constexpr int64_t kUpdateRoomMeeting = 81234567890;

class RoomUpdateWholeRoomTest : public RoomInRealTimeFixture {
 protected:
  void TearDown() override {
    RoomInRealTimeFixture::TearDown();
    proxyEnvironment_.reset();
    proxy_.reset();
    server_.reset();
    ::unsetenv("ROOM_UPDATE_CA_FILE");
    appkit::Application::shared().setTerminateHandler(nullptr);
  }

  // The signed-in room with one meeting, and the events written as a scenario file would.
  static engine::sim::Scenario withEvents(const std::string& eventsJson) {
    engine::sim::Scenario parsed;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario("{\"events\": [" + eventsJson + "]}", parsed, &error)) << error;
    engine::sim::Scenario s = signedInWithMeeting(kUpdateRoomMeeting);
    s.events = parsed.events;
    return s;
  }

  // Adds the texts of the meeting-error notifications the controller has received to `errors`.
  static void readMeetingErrors(ControllerTestClient& controller, std::vector<std::string>& errors) {
    while (auto envelope = controller.tryReceive()) {
      if (envelope->has_ptnotification() &&
          envelope->ptnotification().eventtype() == pb::PTRequestProto::PT_CONNECT_MEETING_ERROR) {
        errors.push_back(envelope->ptnotification().meetingerror().errorinfo().errorinfo());
      }
    }
  }

  // The room's lines that hold `word`, for a failure message.
  static std::string linesWith(const LogCapture& capture, const std::string& word) {
    std::string lines;
    for (const auto& text : capture.texts()) {
      if (text.find(word) != std::string::npos) lines += text + "\n";
    }
    return lines;
  }

  // The local server serves a package of `size` bytes of `fill` and its signature (checked by whoever
  // installs; here nothing does); the package's bytes.
  std::string servePackage(size_t size, char fill) {
    const std::string bytes(size, fill);
    std::ofstream(server_->files() + "/zeduzad-rooms.deb", std::ios::binary) << bytes;
    std::ofstream(server_->files() + "/zeduzad-rooms.deb.sig", std::ios::binary) << "signature";
    return bytes;
  }

  // The portal joins a meeting at 5 s and announces the server's package at 30 s, in the meeting, so
  // that what arrives is kept and nothing is installed.
  engine::sim::Scenario packageAnnouncedInAMeeting() {
    engine::sim::Scenario s = withEvents(
        R"({"at": "00:05", "type": "portalCommand",
            "request": {"id": "portal-join", "answer": true, "join": {"meetingNumber": 81234567890}}},
           {"at": "00:30", "type": "newVersion", "version": "5.99.0", "releaseNote": "Faster sign-in",
            "packageURL": ")" +
        server_->url("/zeduzad-rooms.deb") + R"("})");
    s.domain = server_->origin();
    return s;
  }

  std::optional<LocalHttpsServer> server_;
  std::optional<LocalConnectProxy> proxy_;
  std::optional<ProxyEnvironment> proxyEnvironment_;
};

// The portal announces a newer version while the room is in a meeting: the package is fetched (the
// answer's size known, the progress logged against it) and then kept where it landed: neither the
// daemon nor the updater is asked, and the room goes on with its meeting.
TEST_F(RoomUpdateWholeRoomTest, APackageThatArrivesDuringAMeetingIsKeptAndNotInstalled) {
  server_.emplace(folder_ + "/server");
  ASSERT_TRUE(server_->running()) << "the local HTTPS server did not start";
  ::setenv("ROOM_UPDATE_CA_FILE", server_->caFile().c_str(), 1);
  const std::string bytes = servePackage(300 * 1024, 'p');
  engine::sim::Scenario s = packageAnnouncedInAMeeting();
  int terminations = 0;
  appkit::Application::shared().setTerminateHandler([&](const void*) { ++terminations; });
  LogCapture capture;
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running(); }, 30s));
  ASSERT_TRUE(runUntil([&] { return capture.contains("[JRUpdateDownloadHelper downloadDidFinish]"); }))
      << linesWith(capture, "Update");
  advance(2s);

  EXPECT_TRUE(capture.contains("[JRAutoUpdateHelper onNotificationNewVersionAvailable], packageURL = " +
                               server_->url("/zeduzad-rooms.deb")));
  EXPECT_TRUE(capture.contains("[JRUpdateDownloadHelper didReceiveResponse], statusCode = 200"));
  // Progress is logged against the size the answer announced.
  EXPECT_TRUE(capture.contains(" KB / 300 KB")) << linesWith(capture, "didReceiveDataOfLength");
  EXPECT_TRUE(capture.contains("downloadDidFinish], in a meeting: not installed"));
  // Nothing was handed on, and the room neither quits nor leaves its meeting.
  EXPECT_FALSE(capture.contains("startInstallation"));
  EXPECT_FALSE(capture.contains("onPackageDownloadFinished"));
  EXPECT_EQ(terminations, 0);
  EXPECT_TRUE(window_.meeting().running());
  EXPECT_EQ(server_->requests(), (std::vector<std::string>{"GET /zeduzad-rooms.deb", "GET /zeduzad-rooms.deb.sig"}));
  // The whole package is kept under its fixed name in a private folder below the room's temporary
  // folder.
  std::vector<fs::path> kept;
  for (const auto& entry : fs::recursive_directory_iterator(folder_ + "/root/tmp")) {
    if (entry.path().filename() == "ZeduzadRoomsUpdate.deb") kept.push_back(entry.path());
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(fs::file_size(kept.front()), bytes.size());
  EXPECT_EQ(fs::status(kept.front().parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

// The package's way goes through the network's proxy (named by the environment), which asks for
// credentials: the room logs the challenge once for the download and answers it with the proxy
// credentials the engine holds for the package's address (the scenario's network.proxy); the package
// and its signature arrive, and no line names the credentials.
TEST_F(RoomUpdateWholeRoomTest, AProxysChallengeOnTheWayToThePackageIsLoggedAndAnsweredWithTheEnginesCredentials) {
  const std::string user = "proxyuser";
  const std::string password = "proxy-pass-5Rt";
  const std::string encoded = "cHJveHl1c2VyOnByb3h5LXBhc3MtNVJ0";  // user:password in base 64
  server_.emplace(folder_ + "/server");
  ASSERT_TRUE(server_->running()) << "the local HTTPS server did not start";
  proxy_.emplace(folder_ + "/proxy", user, password);
  ASSERT_TRUE(proxy_->running()) << "the local proxy did not start";
  proxyEnvironment_.emplace(proxy_->address());
  ::setenv("ROOM_UPDATE_CA_FILE", server_->caFile().c_str(), 1);
  const std::string bytes = servePackage(100 * 1024, 'q');
  engine::sim::Scenario s = packageAnnouncedInAMeeting();
  s.proxyUserName = user;
  s.proxyPassword = password;
  int terminations = 0;
  appkit::Application::shared().setTerminateHandler([&](const void*) { ++terminations; });
  LogCapture capture;
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running(); }, 30s));
  ASSERT_TRUE(runUntil([&] {
    return capture.contains("[JRUpdateDownloadHelper downloadDidFinish]") || capture.contains("didFailWithError]");
  })) << linesWith(capture, "Update");
  advance(2s);

  EXPECT_TRUE(capture.contains("downloadDidFinish], in a meeting: not installed")) << linesWith(capture, "Update");
  const auto texts = capture.texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(),
                       std::string("[download:(NSURLDownload *)download didReceiveAuthenticationChallenge]")),
            1)
      << linesWith(capture, "download");
  for (const auto& text : texts) {
    EXPECT_EQ(text.find(password), std::string::npos) << text;
    EXPECT_EQ(text.find(encoded), std::string::npos) << text;
  }
  // Package and signature each asked through the proxy: refused without credentials, then tunnelled
  // with the right ones.
  const std::string target = "CONNECT localhost:" + std::to_string(server_->port());
  EXPECT_EQ(proxy_->requests(),
            (std::vector<std::string>{target + " none", target + " right", target + " none", target + " right"}));
  EXPECT_EQ(server_->requests(), (std::vector<std::string>{"GET /zeduzad-rooms.deb", "GET /zeduzad-rooms.deb.sig"}));
  std::vector<fs::path> kept;
  for (const auto& entry : fs::recursive_directory_iterator(folder_ + "/root/tmp")) {
    if (entry.path().filename() == "ZeduzadRoomsUpdate.deb") kept.push_back(entry.path());
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(fs::file_size(kept.front()), bytes.size());
  EXPECT_EQ(terminations, 0);
}

// The engine says the room must be updated (application event 74): a second later a controller is
// told so as a meeting error. The notice coming again within that second restarts the wait and
// still tells the controller once.
TEST_F(RoomUpdateWholeRoomTest, TheEnginesForcedUpdateNoticeReachesAControllerOnceASecondLater) {
  engine_.loadScenario(withEvents(R"({"at": 20, "type": "appEvent", "code": 74, "result": 0},
                                     {"at": 20.6, "type": "appEvent", "code": 74, "result": 0})"));
  LogCapture capture;
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 15s));
  auto controller = connectVerifiedController(hub(), engine_.scenario());
  ASSERT_TRUE(controller);

  std::vector<std::string> errors;
  const auto hear = [&] {
    platform::mainQueue().poll();
    readMeetingErrors(*controller, errors);
  };
  const auto notices = [&] {
    size_t n = 0;
    for (const auto& text : capture.texts()) n += text.find("onForceUpdateJRNotification:]") != std::string::npos;
    return n;
  };
  // The second notice (0.6 s after the first) has come: nothing yet.
  ASSERT_TRUE(advanceUntil([&] { return notices() == 2; }, 30s));
  hear();
  EXPECT_TRUE(errors.empty());
  // A second after the first notice has passed, but the second one restarted the wait.
  advance(800ms);
  hear();
  EXPECT_TRUE(errors.empty());
  advance(300ms);
  hear();
  advance(3s);
  hear();
  EXPECT_EQ(errors, std::vector<std::string>{"This room must be updated to the latest version."});
}

// The service refuses the join itself: as too old a room (failure 10, the room must be updated first),
// or with a failure the room has no text of its own for (its code is shown). Either way a controller
// is told why, as a meeting error.
TEST_F(RoomUpdateWholeRoomTest, AJoinRefusedForAnOldRoomOrForAnUnknownReasonTellsAControllerWhy) {
  struct Case {
    int32_t code;
    const char* told;
  } cases[] = {{10, "This room must be updated before it can join this meeting."},
               {4242, "The meeting could not be joined (error 4242)."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    TearDown();
    SetUp();
    engine::sim::Scenario s = withEvents(R"({"at": "00:20", "type": "portalCommand",
        "request": {"id": "portal-join", "join": {"meetingNumber": 81234567890}}})");
    s.meetings.front().joinFailure = engine::sim::ScenarioMeeting::JoinFailure{c.code, 0, 0};
    engine_.loadScenario(std::move(s));
    startRoom();
    ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 15s));
    auto controller = connectVerifiedController(hub(), engine_.scenario());
    ASSERT_TRUE(controller);
    std::vector<std::string> errors;
    ASSERT_TRUE(advanceUntil(
        [&] {
          readMeetingErrors(*controller, errors);
          return !errors.empty();
        },
        60s));
    EXPECT_EQ(errors, std::vector<std::string>{c.told});
  }
}

}  // namespace
}  // namespace room::test
