// The real host with the real room module and a person at its displays: a scenario's pointer event
// and the live input a person at the machine writes to with scripts/room-input.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/host_options.h"
#include "platform/appkit/geometry.h"
#include "platform/foundation/task.h"
#include "tests/host/demo_room_fixture.h"
#include "tests/support/child_program.h"
#include "tests/support/controller_requests.h"
#include "tests/support/live_input_writer.h"

namespace {

using namespace std::chrono_literals;
using room::test::LiveInputWriter;

TEST(HostInputOptionTest, InputNamesTheSocketOrTakesTheRoomsOwn) {
  std::string error;
  auto options = host::parseHostOptions({"--input", "/run/user/1000/room-input"}, &error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->input);
  EXPECT_EQ(options->inputPath, "/run/user/1000/room-input");
  options = host::parseHostOptions({"--input", "--no-assistant"}, &error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->input);
  EXPECT_EQ(options->inputPath, "");
  EXPECT_FALSE(options->startAssistant);
  EXPECT_FALSE(host::parseHostOptions({"--input", "/" + std::string(107, 'x')}, &error));
  EXPECT_EQ(error, "--input takes a socket path of at most 107 bytes");
}

class HostPersonInputTest : public room::test::DemoRoomFixture {
 protected:
  // Runs scripts/room-input (copied beside the test) with the arguments; its exit code.
  static int roomInput(const std::vector<std::string>& args) {
    return room::test::runChildProgram(room::test::besideThisProgram("room-input"), args, nullptr, 30s).code;
  }
};

// A scenario's pointer movement reaches the running room: the mouse watcher reports the pause, the
// sign-in page keeps the exit button it brought up, and the window dump tells where the pointer is.
TEST_F(HostPersonInputTest, AScenariosPointerMovementReachesTheRunningRoom) {
  const std::string scenario = folder_ + "/pointer.json";
  std::ofstream(scenario) << R"({ "events": [ { "at": 1, "type": "pointer", "action": "move", "display": 1,
                                                "x": 960, "y": 540 } ] })";
  std::filesystem::create_directories(folder_ + "/live");
  pid_t pid = start({"--scenario", scenario, "--screens", folder_ + "/live", "--run-seconds", "120"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare input] move on display 1 at {960, 540}: window \"Main television\"", 30s))
      << log();
  ASSERT_TRUE(waitForLog("[JMPMouseMoveEvnentHelper onMousePaused]", 30s)) << log();
  const std::string windows = dumpWindows(pid);
  EXPECT_NE(windows.find("Pointer on display 1 at {960, 540} shown\n"), std::string::npos) << windows;
  EXPECT_NE(windows.find("exitViroDizazare {1660, 16, 220, 64} \"Exit\""), std::string::npos) << windows;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

// In the real host, keys typed while the room picker shows go to its search field without a click
// and narrow its list, Return chooses the room found, and the service answers the choice: a room it
// refuses brings the picker back, taking input. (The keys come 2 s after the list, so that a loaded
// machine's late engine tick cannot hand them over before the list; the in-process test types at once.)
TEST_F(HostPersonInputTest, TheRunningRoomsPickerTakesKeysAtOnceAndTheServiceAnswersTheChoice) {
  std::string rooms;
  for (const char* name : {"Alder", "Birch", "Cedar", "Dogwood", "Elm", "Fir", "Ginkgo", "Hazel", "Ironwood", "Juniper",
                           "Kauri", "Larch"}) {
    if (!rooms.empty()) rooms += ", ";
    rooms += std::string(R"({ "name": ")") + name + R"( Room", "email": ")" + name + R"(@rooms.example.com" })";
  }
  const std::string scenario = folder_ + "/picker.json";
  std::ofstream(scenario) << R"({ "autoLogin": false, "events": [ { "at": 1, "type": "roomList", "rooms": [ )" + rooms +
                                 R"( ] }, { "at": 3, "type": "keys", "text": "ced", "key": "return" } ] })";
  std::filesystem::create_directories(folder_ + "/live");
  pid_t pid = start({"--scenario", scenario, "--screens", folder_ + "/live", "--run-seconds", "120"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog(
      "[ViroDizazare input] keys 3 characters and return: window \"Main television\", field \"searchField\"", 30s))
      << log();
  ASSERT_TRUE(waitForLog("[SimEngine] the room chose Cedar@rooms.example.com: refused with partner error 2", 30s))
      << log();
  ASSERT_TRUE(waitForLog("[JMLoginMainViewController onDovaLoginFailed:], reason = 1006", 30s)) << log();
  const std::string windows = dumpWindows(pid);
  EXPECT_NE(windows.find("cancelButton"), std::string::npos) << windows;
  EXPECT_EQ(windows.find("Please wait..."), std::string::npos) << windows;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

// A person at the machine clicks the exit button and types the passcode through the live input: the
// room quits. A line that is no event is refused in the log, and an input path that is not a socket
// keeps the host from starting.
TEST_F(HostPersonInputTest, TheLiveInputTakesAPersonsClicksAndKeys) {
  static constexpr const char* kPasscode = "SesameQx47";
  const std::string input = folder_ + "/input";
  // The demo room without its calendar: no booking starts a meeting, which would keep the buttons down.
  // Its passcode is one that no pid, size or count in the log can spell by chance, so finding it
  // anywhere in the log means the typed text was logged.
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    root["calendar"] = Json::Value(Json::arrayValue);
    root["room"]["passcode"] = kPasscode;
  });
  pid_t pid = start({"--scenario", scenario, "--input", input, "--run-seconds", "120"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  struct stat st {};
  ASSERT_EQ(::lstat(input.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The demo room has a passcode: the exit button asks for it.
  EXPECT_EQ(roomInput({"--input", input, "click-view", "exitViroDizazare"}), 0);
  ASSERT_TRUE(waitForLog("[JMPPasscodeWarning showTerminateAppWarning]", 30s)) << log();
  EXPECT_TRUE(LiveInputWriter::sendOnce(input, "{\"type\": \"pointer\", \"action\": \"wave\"}\nnot an event\n"));
  ASSERT_TRUE(
      waitForLog("[ViroDizazare input] line refused: \"action\" must be \"move\", \"click\", \"rightClick\", "
                 "\"otherClick\", \"scroll\", \"press\" or \"release\"",
                 30s))
      << log();
  EXPECT_TRUE(waitForLog("[ViroDizazare input] line refused: an event is one JSON object", 30s)) << log();
  EXPECT_EQ(roomInput({"--input", input, "type", kPasscode}), 0);
  EXPECT_EQ(roomInput({"--input", input, "key", "return"}), 0);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(inOrder({"[ViroDizazare input] keys 10 characters: window \"Passcode\", field \"passcode\"",
                       "[JMPPasscodeWarning responseExitingApp]", "[ViroDizazare] shutting down"}));
  EXPECT_EQ(log().find(kPasscode), std::string::npos);
  // The host made the socket and takes it away again.
  EXPECT_FALSE(std::filesystem::exists(input));
  // Nothing reads the input now: the script says so and does not wait for ever.
  EXPECT_EQ(roomInput({"--input", input, "key", "return"}), 2);

  // A path that is no socket keeps the host from starting, and its log says why.
  std::ofstream(folder_ + "/file") << "a file";
  EXPECT_EQ(wait(start({"--input", folder_ + "/file"})), 2);
  EXPECT_NE(
      log().find("[ViroDizazare] cannot read a person's input: " + folder_ + "/file is there and is not a socket"),
      std::string::npos)
      << log();
}

// The windows a person opens and puts away, through the live input of the running room. The settings
// window that the meeting window's settings button opens stands with a title bar whose close button
// closes it. The menu's "Hide Dova" takes every window off the displays, so a click there goes to
// another application; a click on the application's icon in the dock brings them back, and the next
// click reaches the television again.
TEST_F(HostPersonInputTest, ThePersonClosesTheSettingsWindowAndComesBackFromHide) {
  const std::string input = folder_ + "/input";
  // The demo room without its calendar (no meeting starts over the windows) or its events.
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    root["calendar"] = Json::Value(Json::arrayValue);
    root["events"] = Json::Value(Json::arrayValue);
    root["events"].append(hostNoticeAt(2, "openSettings", 1));
  });
  pid_t pid = start({"--scenario", scenario, "--input", input, "--run-seconds", "120"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  ASSERT_TRUE(waitForLog("[JPSettingWindowController showSettings]", 30s)) << log();

  EXPECT_EQ(roomInput({"--input", input, "click-view", "closeButton"}), 0);
  ASSERT_TRUE(waitForLog("[JPSettingWindowController windowWillClose:]", 30s)) << log();
  // The click's line follows what it did.
  EXPECT_TRUE(inOrder({"[JPSettingWindowController windowWillClose:]", "[ViroDizazare input] click on \"closeButton\"",
                       "view \"closeButton\", acted"}));

  EXPECT_EQ(roomInput({"--input", input, "menu", "Hide Dova"}), 0);
  ASSERT_TRUE(waitForLog("[NSApplication hide:], windows = ", 30s)) << log();
  EXPECT_EQ(roomInput({"--input", input, "click", "960", "540"}), 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare input] click on display 1 at {960, 540}: another application", 30s)) << log();
  EXPECT_EQ(roomInput({"--input", input, "dock-click"}), 0);
  ASSERT_TRUE(waitForLog("[NSApplication unhide:], windows = ", 30s)) << log();
  EXPECT_EQ(roomInput({"--input", input, "click", "960", "540"}), 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare input] click on display 1 at {960, 540}: window \"Main television\"", 30s))
      << log();
  EXPECT_TRUE(inOrder({"[ViroDizazare input] click on the application's icon in the dock", "[NSApplication unhide:]",
                       "[ViroDizazare] host notice dockClick"}));
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

// A window a person opens stays within reach while the main television's meeting-start countdown
// covers it (the countdown stands there for up to ten minutes before a booking starts on its own):
// the settings window stands in front of it, and its close button, clicked through the live input,
// closes it.
TEST_F(HostPersonInputTest, TheSettingsWindowClosesWhileTheMeetingStartCountdownIsUp) {
  const std::string input = folder_ + "/input";
  // The stand-up alone, five minutes away: its countdown is up from the sign-in on.
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    Json::Value standUp = root["calendar"][0];
    standUp.removeMember("startsInSeconds");
    standUp["startsInMinutes"] = 5;
    root["calendar"] = Json::Value(Json::arrayValue);
    root["calendar"].append(standUp);
    root["events"] = Json::Value(Json::arrayValue);
    root["events"].append(hostNoticeAt(2, "openSettings", 1));
  });
  std::filesystem::create_directories(folder_ + "/live");
  pid_t pid = start({"--scenario", scenario, "--input", input, "--screens", folder_ + "/live", "--run-seconds", "200"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JPSettingWindowController showSettings]", 30s)) << log();
  ASSERT_TRUE(waitForLog("[JRMeetingAlertHelper handleAutoStartMeetingAlert], phase = 1", 30s)) << log();
  std::string dump;
  ASSERT_TRUE(waitUntil(
      [&] {
        dump = dumpWindows(pid);
        return windowIn(dump, "Meeting alert").find(" visible") != std::string::npos;
      },
      60s))
      << dump;
  EXPECT_NE(windowIn(dump, "Audio").find(" visible"), std::string::npos) << dump;

  EXPECT_EQ(roomInput({"--input", input, "click-view", "closeButton"}), 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare input] click on \"closeButton\"", 30s)) << log();
  // The click's line follows what it did.
  EXPECT_TRUE(inOrder({"[JPSettingWindowController windowWillClose:]", "[ViroDizazare input] click on \"closeButton\"",
                       "window \"Audio\", view \"closeButton\", acted"}))
      << log();
  // The countdown stays, as the booking still starts.
  dump = dumpWindows(pid);
  EXPECT_NE(windowIn(dump, "Meeting alert").find(" visible"), std::string::npos) << dump;
  EXPECT_EQ(windowIn(dump, "Audio").find(" visible"), std::string::npos) << dump;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

// "Hide Dova" holds for what comes up after it: a meeting a controller starts while the room is hidden
// puts none of the room's windows on the displays, and a click there still goes to another
// application; the click on the dock icon brings the room back with the meeting's windows.
TEST_F(HostPersonInputTest, AMeetingStartedWhileHiddenShowsWhenTheRoomDoes) {
  const std::string input = folder_ + "/input";
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    root["calendar"] = Json::Value(Json::arrayValue);
    root["events"] = Json::Value(Json::arrayValue);
  });
  std::filesystem::create_directories(folder_ + "/live");
  pid_t pid = start({"--scenario", scenario, "--input", input, "--screens", folder_ + "/live", "--run-seconds", "200"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onControllerConnected]", 30s)) << log();

  EXPECT_EQ(roomInput({"--input", input, "menu", "Hide Dova"}), 0);
  ASSERT_TRUE(waitForLog("[NSApplication hide:], windows = ", 30s)) << log();
  ASSERT_TRUE(touch->send(room::test::ptRequest(us::dova::virodizazare::PTRequestProto::PT_JOIN_MEETING, [](auto& r) {
    r.mutable_joinmeeting()->set_meetingnumber("81234567890");
  })));
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 30s)) << log();
  ASSERT_TRUE(waitForLog("[JRMeetingTopBannerHelper getOffsetBlowTopBannerLeft] offset = 60", 30s)) << log();
  const std::string hidden = dumpWindows(pid);
  ASSERT_NE(hidden.find("Window \"Top banner\""), std::string::npos) << hidden;
  std::istringstream lines(hidden);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Window ", 0) == 0) {
      EXPECT_EQ(line.find(" visible"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(roomInput({"--input", input, "click", "960", "1050"}), 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare input] click on display 1 at {960, 1050}: another application", 30s)) << log();

  EXPECT_EQ(roomInput({"--input", input, "dock-click"}), 0);
  ASSERT_TRUE(waitForLog("[NSApplication unhide:], windows = ", 30s)) << log();
  const std::string shown = dumpWindows(pid);
  EXPECT_NE(windowIn(shown, "Top banner").find(" visible"), std::string::npos) << shown;
  EXPECT_NE(windowIn(shown, "Main television").find(" visible"), std::string::npos) << shown;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

// An open settings window follows the displays: when the display it stands on is unplugged, it is
// placed again on the display left, centred, as it is when it opens, where a person can reach it.
TEST_F(HostPersonInputTest, TheSettingsWindowFollowsAnUnpluggedDisplay) {
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    root["calendar"] = Json::Value(Json::arrayValue);
    root["events"] = Json::Value(Json::arrayValue);
    root["events"].append(hostNoticeAt(2, "openSettings", 1));
    Json::Value unplug;
    unplug["at"] = 6;
    unplug["type"] = "displayRemoved";
    unplug["displayNumber"] = 1;
    root["events"].append(unplug);
  });
  std::filesystem::create_directories(folder_ + "/live");
  pid_t pid = start({"--scenario", scenario, "--screens", folder_ + "/live", "--run-seconds", "200"}, nullptr,
                    {{"ROOM_SCREENS", "1920x1080,1280x800"}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JPSettingWindowController showSettings]", 30s)) << log();
  ASSERT_TRUE(waitForLog("[SimEngine] displayRemoved number 1", 30s)) << log();
  const std::string dump = dumpWindows(pid);
  ASSERT_NE(dump.find("Screen 2 {1920, 0, 1280, 800}"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("Screen 1 "), std::string::npos) << dump;
  // 560 x 414 points, centred on the display left.
  EXPECT_NE(windowIn(dump, "Audio").find("frame {2280, 193, 560, 414} visible"), std::string::npos) << dump;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

// A controller pairs with a new room before sign-in (join-only mode: the meeting list and the pairing
// code on the television, and the partner's "Sign In" button in the middle). A person clicks that
// button through the live input: the sign-in card comes up over the put-away list, and the bottom
// button becomes Cancel, as the bottom button's own sign-in does.
TEST_F(HostPersonInputTest, TheMiddleSignInButtonOfJoinOnlyModeBringsUpTheCard) {
  const std::string input = folder_ + "/input";
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    root["autoLogin"] = false;
    root["pairing"].removeMember("pairAfterSeconds");
    root["calendar"] = Json::Value(Json::arrayValue);
  });
  std::filesystem::create_directories(folder_ + "/live");
  pid_t pid = start({"--scenario", scenario, "--input", input, "--screens", folder_ + "/live", "--controller-port", "0",
                     "--run-seconds", "180"});
  ASSERT_GT(pid, 0);
  const uint16_t port = listeningPort();
  ASSERT_NE(port, 0) << log();
  room::test::ControllerTestClient touch;
  ASSERT_TRUE(touch.connect(port, 5s, "127.0.0.2"));
  ASSERT_TRUE(touch.sendVerify("demo-pairing-token-5e83c1", 1, "join-only-controller"));
  ASSERT_TRUE(touch.sendInitConnect(room::test::ControllerTestClient::fullFeatureList()));
  ASSERT_TRUE(waitForLog("[JRNewSetupHelper onControllerConnected], join-only mode on", 30s)) << log();
  ASSERT_TRUE(waitForLog("[JMRoomMainVideoController showPTViewInJoinMeetingOnlyMode]", 30s)) << log();
  std::string television = windowIn(dumpWindows(pid), "Main television");
  ASSERT_NE(television.find("hvSignInButton"), std::string::npos) << television;
  EXPECT_EQ(television.find("phoneNumField"), std::string::npos) << television;

  // The person presses the button and holds it down: it shows pressed (its blue fill at 0.4 over the
  // background instead of solid) and acts only on the release inside it.
  // Solid blue pixels in the middle third of the television, where the button is (the exit and
  // sign-out buttons the press brings up sit in the corners).
  const auto solidBlue = [&] {
    const appkit::Bitmap bitmap = appkit::Image::fromFile(folder_ + "/live/display-1.png").bitmap();
    size_t n = 0;
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = bitmap.width / 3; x < 2 * bitmap.width / 3; ++x) {
        const uint8_t* p = &bitmap.rgba[(static_cast<size_t>(y) * static_cast<size_t>(bitmap.width) + x) * 4];
        if (p[0] == 6 && p[1] == 132 && p[2] == 189) ++n;
      }
    }
    return n;
  };
  const size_t normal = solidBlue();
  EXPECT_GT(normal, 5000u);
  EXPECT_EQ(roomInput({"--input", input, "press-view", "hvSignInButton"}), 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare input] press on \"hvSignInButton\"", 30s)) << log();
  EXPECT_TRUE(waitForLog("view \"hvSignInButton\", held down", 5s)) << log();
  television = windowIn(dumpWindows(pid), "Main television");
  EXPECT_EQ(television.find("phoneNumField"), std::string::npos) << television;
  EXPECT_LT(solidBlue(), normal / 4) << "the held button is drawn as it is when not pressed";
  EXPECT_EQ(roomInput({"--input", input, "release"}), 0);
  ASSERT_TRUE(waitForLog("view \"hvSignInButton\", acted", 30s)) << log();
  ASSERT_TRUE(waitForLog("[JMRoomMainVideoController hidePTViewInJoinMeetingOnlyMode]", 30s)) << log();
  // A release with no button held is refused in the log.
  EXPECT_EQ(roomInput({"--input", input, "release"}), 0);
  EXPECT_TRUE(waitForLog("release refused: no button is held down", 30s)) << log();
  television = windowIn(dumpWindows(pid), "Main television");
  EXPECT_NE(television.find("phoneNumField"), std::string::npos) << television;
  EXPECT_NE(television.find("\"Cancel\""), std::string::npos) << television;
  EXPECT_EQ(television.find("482915"), std::string::npos) << television;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

// Through the live input a person clicks the Google button and chooses items of the menu bar: Google's
// sign-in opens in the host's browser and comes back through the application's open-URL event to the
// sign-in view, Help opens the support page in that browser, and Quit ends the room.
TEST_F(HostPersonInputTest, TheRunningRoomsBrowserAndMenuBar) {
  const std::string input = folder_ + "/input";
  const std::string scenario = folder_ + "/google.json";
  std::ofstream(scenario) << R"({ "autoLogin": false, "account": { "googleAuthCode": "sim-google-code-9" } })";
  pid_t pid = start({"--scenario", scenario, "--input", input, "--run-seconds", "120"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMLoginMainViewController initLoginActions]", 30s)) << log();
  // The sign-in window comes up over the televisions a moment after its actions are set: a click before
  // that lands on the television, and the person clicks again once the button is there.
  const std::string clickLine = "[ViroDizazare input] click on \"loginButton\"";
  for (size_t clicks = 1; clicks <= 10; ++clicks) {
    EXPECT_EQ(roomInput({"--input", input, "click-view", "loginButton"}), 0);
    ASSERT_TRUE(waitUntil([&] { return occurrences(log(), clickLine) >= clicks; }, 30s)) << log();
    if (log().find("view \"loginButton\", acted") != std::string::npos) break;
    std::this_thread::sleep_for(500ms);
  }
  ASSERT_TRUE(waitForLog("[ViroDizazare] open-URL event vedire://google-auth", 30s)) << log();
  ASSERT_TRUE(waitForLog("[JMZeduzadLoginViewCtr onAuthFinishedNotification:], logged = 1, type = google", 30s))
      << log();
  EXPECT_EQ(roomInput({"--input", input, "menu", "Help"}), 0);
  ASSERT_TRUE(waitForLog("[SimEngine] the default browser opens https://support.zeduzad.us", 30s)) << log();
  EXPECT_EQ(roomInput({"--input", input, "menu", "Quit Dova", "Dova"}), 0);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(inOrder({"[ViroDizazare input] menu \"Dova\", item \"Quit Dova\": action terminate:, acted",
                       "[ViroDizazare] shutting down"}));
  EXPECT_EQ(log().find("sim-google-code-9"), std::string::npos);
}

// Each writer of the live input is read by itself. Forty writers connected at once, each sending half
// of its line and then, after all the others' halves, the rest: all forty lines arrive, none merged
// with another. A writer that closes in the middle of a line loses that line only, while another
// writer's lines go on around it; a line holds one event and nothing after it.
TEST_F(HostPersonInputTest, EachWriterOfTheLiveInputIsReadByItself) {
  const std::string input = folder_ + "/input";
  const std::string scenario =
      demoScenarioWith([](Json::Value& root) { root["calendar"] = Json::Value(Json::arrayValue); });
  std::filesystem::create_directories(folder_ + "/live");
  pid_t pid = start({"--scenario", scenario, "--input", input, "--screens", folder_ + "/live", "--run-seconds", "120"},
                    nullptr, {{"ROOM_SCREENS", "1920x1080,1280x800"}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();

  std::vector<std::unique_ptr<LiveInputWriter>> writers;
  auto line = [](int i) {
    return R"({"type": "pointer", "action": "move", "display": 2, "x": )" + std::to_string(10 + i) + R"(, "y": 7})";
  };
  for (int i = 0; i < 40; ++i) {
    writers.push_back(std::make_unique<LiveInputWriter>(input));
    ASSERT_TRUE(writers.back()->connected()) << i;
  }
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(writers[i]->send(line(i).substr(0, 30))) << i;
  // A later writer's whole line: once it is carried out, the halves before it have been read.
  ASSERT_TRUE(LiveInputWriter::sendOnce(input, line(990) + "\n"));
  ASSERT_TRUE(waitForLog("[ViroDizazare input] move on display 2 at {1000, 7}: ", 30s)) << log();
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(writers[i]->send(line(i).substr(30) + "\n")) << i;
    writers[i]->close();
  }
  ASSERT_TRUE(waitUntil([&] { return occurrences(log(), "[ViroDizazare input] move on display 2 at {") == 41; }, 30s))
      << log();
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(occurrences(log(), "move on display 2 at {" + std::to_string(10 + i) + ", 7}: "), 1u) << i;
  }
  EXPECT_EQ(log().find("[ViroDizazare input] line refused"), std::string::npos) << log();

  // One writer leaves half a click of the exit button; another writes before and after its end.
  const std::string click = R"({"type": "pointer", "action": "click", "view": "exitViroDizazare")";
  LiveInputWriter unfinished(input);
  LiveInputWriter other(input);
  ASSERT_TRUE(unfinished.send(click));
  ASSERT_TRUE(other.send(R"({"type": "pointer", "action": "move", "display": 2, "x": 100, "y": 200)"));
  unfinished.close();
  ASSERT_TRUE(waitForLog("[ViroDizazare input] line refused: its writer ended before the line's end (" +
                             std::to_string(click.size()) + " bytes)",
                         30s))
      << log();
  ASSERT_TRUE(other.send("}\n" + click + "} and more\n"));
  other.close();
  EXPECT_EQ(roomInput({"--input", input, "move", "300", "400", "2"}), 0);
  const std::string lastMove = "[ViroDizazare input] move on display 2 at {300, 400}: ";
  ASSERT_TRUE(waitForLog(lastMove, 30s)) << log();
  // The signed-in room hides the pointer once it has stood still a while, whenever that falls on a
  // loaded machine: the window dump is read once the mouse watcher has reported the pause after the
  // last move, when what it draws no longer changes.
  ASSERT_TRUE(waitUntil(
      [&] {
        const std::string text = log();
        const size_t moved = text.find(lastMove);
        return moved != std::string::npos &&
               text.find("[JMPMouseMoveEvnentHelper onMousePaused]", moved) != std::string::npos;
      },
      30s))
      << log();
  EXPECT_TRUE(inOrder({"[ViroDizazare input] line refused: its writer ended before the line's end",
                       "[ViroDizazare input] move on display 2 at {100, 200}: ",
                       "[ViroDizazare input] line refused: an event is one JSON object",
                       "[ViroDizazare input] move on display 2 at {300, 400}: "}));
  EXPECT_EQ(log().find("[JMPPasscodeWarning showTerminateAppWarning]"), std::string::npos) << log();
  EXPECT_EQ(log().find("[ViroDizazare input] click on \"exitViroDizazare\""), std::string::npos) << log();

  const std::string windows = dumpWindows(pid);
  EXPECT_NE(windows.find("Pointer on display 2 at {300, 400} hidden until the mouse moves\n"), std::string::npos)
      << windows;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

// Two rooms of one session, each with its own root, each read their own input: the room's own socket
// (--input without a path) follows its root, and room-input sends to the one it is given.
TEST_F(HostPersonInputTest, TwoRoomsKeepTheirOwnInputs) {
  const std::string otherRoot = folder_ + "/other-root";
  const std::vector<std::string> other = {"--root", otherRoot, "--log-dir", folder_ + "/other-logs"};
  auto inputPathOf = [&](std::vector<std::string> args) {
    int out = -1;
    args.push_back("--input-path");
    const pid_t asked = start(args, &out);
    std::string path = readAll(out);
    EXPECT_EQ(wait(asked), 0);
    if (!path.empty() && path.back() == '\n') path.pop_back();
    return path;
  };
  const std::string first = inputPathOf({});
  const std::string second = inputPathOf(other);
  ASSERT_NE(first, second);
  auto withOther = other;
  withOther.insert(withOther.end(), {"--input", "--run-seconds", "120"});
  const pid_t one = start({"--input", "--run-seconds", "120"});
  const pid_t two = start(withOther);
  ASSERT_GT(one, 0);
  ASSERT_GT(two, 0);
  auto otherLog = [&] {
    return platform::readSmallFile(folder_ + "/other-logs/ViroDizazare.log", 64 << 20).value_or("");
  };
  ASSERT_TRUE(waitForLog("[ViroDizazare input] reading a person's input from " + first, 30s)) << log();
  ASSERT_TRUE(waitUntil(
      [&] {
        return otherLog().find("[ViroDizazare input] reading a person's input from " + second) != std::string::npos;
      },
      30s))
      << otherLog();
  EXPECT_EQ(roomInput({"--input", first, "move", "11", "22"}), 0);
  EXPECT_EQ(roomInput({"--input", second, "move", "33", "44"}), 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare input] move on display 1 at {11, 22}", 30s)) << log();
  ASSERT_TRUE(waitUntil(
      [&] { return otherLog().find("[ViroDizazare input] move on display 1 at {33, 44}") != std::string::npos; }, 30s))
      << otherLog();
  EXPECT_EQ(log().find("{33, 44}"), std::string::npos);
  EXPECT_EQ(otherLog().find("{11, 22}"), std::string::npos);
  // Without --input and without a runtime folder, room-input finds the room's own socket as the
  // host derives it (here from the channel folder the room hands its companions).
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = runtime ? runtime : "";
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("ZEDUZAD_ROOMS_IPC_DIR", (rootFolder() + "/run/zeduzad-rooms-ipc").c_str(), 1);
  EXPECT_EQ(roomInput({"move", "55", "66"}), 0);
  ::unsetenv("ZEDUZAD_ROOMS_IPC_DIR");
  if (runtime) ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  EXPECT_TRUE(waitForLog("[ViroDizazare input] move on display 1 at {55, 66}", 30s)) << log();
  // A second room for the same socket leaves it to the room that reads it.
  EXPECT_EQ(wait(start({"--input", first, "--log-dir", folder_ + "/third-logs"})), 2);
  EXPECT_NE(platform::readSmallFile(folder_ + "/third-logs/ViroDizazare.log", 1 << 20)
                .value_or("")
                .find("another program reads its input at " + first),
            std::string::npos);
  ::kill(one, SIGTERM);
  ::kill(two, SIGTERM);
  EXPECT_EQ(wait(one), 0);
  EXPECT_EQ(wait(two), 0);
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
}

// The input socket removed while the room runs is said in the log; what stands at its path at the end
// (here another program's socket) is left alone.
TEST_F(HostPersonInputTest, RemovingTheInputSocketIsLoggedAndTheHostRemovesOnlyItsOwn) {
  const std::string input = folder_ + "/input";
  const pid_t pid = start({"--input", input, "--run-seconds", "120"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare input] reading a person's input from " + input, 30s)) << log();
  ASSERT_EQ(::unlink(input.c_str()), 0);
  ASSERT_TRUE(waitForLog(
      "[ViroDizazare input] the input socket " + input + " went away: the room takes no more live input", 30s))
      << log();
  // Another program's socket at the same path.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, input.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(std::filesystem::exists(input));
  ::close(fd);
}

// A paired controller signs the demo room out and pairs again with the room's new pairing code, as a
// controller does (join-only mode), while a person at the television signs the room in through the
// live input, clicking where the window dump puts the partner card's fields: the phone number, then
// the password. The controller's pairing leaves the card in front of the person: the click on the
// password field takes the keys (the password lands there, in dots, and the phone number stays as
// typed), and the card signs the room in.
TEST_F(HostPersonInputTest, AControllerPairingAfterItsSignOutLeavesThePartnerCardToThePerson) {
  const std::string input = folder_ + "/input";
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    root["calendar"] = Json::Value(Json::arrayValue);
    root["pairing"].removeMember("pairAfterSeconds");
  });
  std::filesystem::create_directories(folder_ + "/live");
  pid_t pid = start({"--scenario", scenario, "--input", input, "--screens", folder_ + "/live", "--controller-port", "0",
                     "--run-seconds", "180"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  auto touch = pairTouchController();
  ASSERT_TRUE(touch);
  ASSERT_TRUE(touch->send(room::test::ptRequest(us::dova::virodizazare::PTRequestProto::PT_LOGOUT,
                                                [](auto& r) { r.mutable_logoutout(); })));
  ASSERT_TRUE(waitForLog("[JMLoginMainViewController onDovaLogoutFinished]", 30s)) << log();

  // The point of a view on display 1 as a person reads it off the dump: its frame's middle, each
  // frame within the one above it (these views' parents are not flipped).
  const auto pointOf = [](const std::string& dump, const std::string& name) {
    std::vector<std::pair<size_t, appkit::Point>> path;  // indent and origin of each ancestor
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
      const size_t indent = line.find_first_not_of(' ');
      if (indent == std::string::npos || line.compare(indent, 7, "Window ") == 0) continue;
      const size_t brace = line.find(" {", indent);
      double x = 0, y = 0, w = 0, h = 0;
      if (brace == std::string::npos || std::sscanf(line.c_str() + brace, " {%lf, %lf, %lf, %lf}", &x, &y, &w, &h) != 4)
        continue;
      while (!path.empty() && path.back().first >= indent) path.pop_back();
      const appkit::Point base = path.empty() ? appkit::Point{} : path.back().second;
      const appkit::Point origin{base.x + x, base.y + y};
      if (line.substr(indent, brace - indent) == name) return appkit::Point{origin.x + w / 2, origin.y + h / 2};
      path.emplace_back(indent, origin);
    }
    return appkit::Point{-1, -1};
  };
  const auto clickAt = [&](const appkit::Point& p) {
    return roomInput(
        {"--input", input, "click", std::to_string(static_cast<int>(p.x)), std::to_string(static_cast<int>(p.y))});
  };
  std::string television = windowIn(dumpWindows(pid), "Main television");
  const appkit::Point number = pointOf(television, "phoneNumField");
  const appkit::Point password = pointOf(television, "phonePasswordField");
  ASSERT_GT(number.x, 0) << television;
  ASSERT_GT(password.x, 0) << television;
  EXPECT_EQ(roomInput({"--input", input, "move", "900", "500"}), 0);
  EXPECT_EQ(clickAt(number), 0);
  ASSERT_TRUE(waitForLog("view \"phoneNumField\", acted", 30s)) << log();
  EXPECT_EQ(roomInput({"--input", input, "type", "4155550142"}), 0);
  ASSERT_TRUE(
      waitForLog("[ViroDizazare input] keys 10 characters: window \"Main television\", field \"phoneNumField\"", 30s))
      << log();

  // The controller pairs again, on the room's listener of the signed-out room, with the new code.
  static constexpr std::string_view kListening = "[JMRemoteListener startListen], ret = 0, port = ";
  ASSERT_TRUE(waitForLog("[JMRemoteListener stopListenServer]", 30s)) << log();
  int port = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        const std::string text = log();
        const size_t at = text.find(kListening, text.find("[JMRemoteListener stopListenServer]"));
        port = at == std::string::npos ? 0 : std::atoi(text.c_str() + at + kListening.size());
        return port > 0;
      },
      30s))
      << log();
  room::test::ControllerTestClient again;
  ASSERT_TRUE(again.connect(static_cast<uint16_t>(port), 5s, "127.0.0.2"));
  ASSERT_TRUE(again.sendVerify("demo-pairing-token-5e83c1", 1, "join-only-controller"));
  ASSERT_TRUE(again.sendInitConnect(room::test::ControllerTestClient::fullFeatureList()));
  ASSERT_TRUE(waitForLog("[JRNewSetupHelper onControllerConnected], join-only mode on", 30s)) << log();

  EXPECT_EQ(clickAt(password), 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare input] click on display 1 at {" + std::to_string(static_cast<int>(password.x)) +
                             ", " + std::to_string(static_cast<int>(password.y)) + "}",
                         30s))
      << log();
  EXPECT_TRUE(log().find("view \"phonePasswordField\", acted") != std::string::npos) << log();
  EXPECT_EQ(roomInput({"--input", input, "type", "demo-password"}), 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare input] keys 13 characters", 30s)) << log();
  EXPECT_TRUE(log().find("keys 13 characters: window \"Main television\", field \"phonePasswordField\"") !=
              std::string::npos)
      << log();
  television = windowIn(dumpWindows(pid), "Main television");
  EXPECT_NE(television.find("phoneNumField {170, 146, 270, 30} \"4155550142\""), std::string::npos) << television;
  EXPECT_NE(television.find("phonePasswordField {40, 18, 400, 30} "
                            "\"\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\""),
            std::string::npos)
      << television;
  // In join-only mode the bottom buttons hide once the pointer has rested for a few seconds, which on
  // a loaded machine can pass between the last click and any dump: the person moves the pointer, as
  // one does to bring the buttons up, and reads the dump taken while they show.
  const std::string moved = "[ViroDizazare input] move on display 1 at {900, 500}";
  for (size_t moves = 1; moves <= 10 && television.find("signOutViroDizazare {") == std::string::npos; ++moves) {
    EXPECT_EQ(roomInput({"--input", input, "move", "900", "500"}), 0);
    ASSERT_TRUE(waitUntil([&] { return occurrences(log(), moved) >= moves + 1; }, 30s)) << log();
    television = windowIn(dumpWindows(pid), "Main television");
  }
  EXPECT_NE(television.find("signOutViroDizazare {40, 16, 220, 64} \"Cancel\""), std::string::npos) << television;
  EXPECT_EQ(television.find("demo-password"), std::string::npos);

  EXPECT_EQ(roomInput({"--input", input, "click-view", "loginInButton"}), 0);
  ASSERT_TRUE(waitUntil([&] { return occurrences(log(), "[JMRoomControlHelper onDovaBoxLoginFinshed]") >= 2; }, 30s))
      << log();
  EXPECT_EQ(log().find("demo-password"), std::string::npos);
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

}  // namespace
