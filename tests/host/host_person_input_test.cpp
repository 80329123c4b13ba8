// The real host with the real room module and a person at its displays: a scenario's pointer event
// and the live input a person at the machine writes to with scripts/room-input.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "platform/foundation/task.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

TEST(HostInputOptionTest, InputNamesTheFifo) {
  std::string error;
  const auto options = host::parseHostOptions({"--input", "/run/user/1000/room-input"}, &error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->inputPath, "/run/user/1000/room-input");
  EXPECT_FALSE(host::parseHostOptions({"--input"}, &error));
  EXPECT_FALSE(host::parseHostOptions({"--input", ""}, &error));
  EXPECT_EQ(error, "--input takes the path of a FIFO");
}

class HostPersonInputTest : public room::test::DemoRoomFixture {
 protected:
  // Runs scripts/room-input (copied beside the test) with the arguments; its exit code.
  static int roomInput(const std::vector<std::string>& args) {
    return platform::Task::runSync(room::test::besideThisProgram("room-input"), args, nullptr, 1 << 20, 30s).code;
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
  for (const char* name : {"Alder", "Birch", "Cedar", "Dogwood", "Elm", "Fir", "Ginkgo", "Hazel", "Ironwood",
                           "Juniper", "Kauri", "Larch"}) {
    if (!rooms.empty()) rooms += ", ";
    rooms += std::string(R"({ "name": ")") + name + R"( Room", "email": ")" + name + R"(@rooms.example.com" })";
  }
  const std::string scenario = folder_ + "/picker.json";
  std::ofstream(scenario) << R"({ "autoLogin": false, "events": [ { "at": 1, "type": "roomList", "rooms": [ )" +
                                 rooms + R"( ] }, { "at": 3, "type": "keys", "text": "ced", "key": "return" } ] })";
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
// room quits. A line that is no event is refused in the log, and an input path that is not a FIFO
// keeps the host from starting.
TEST_F(HostPersonInputTest, TheLiveInputTakesAPersonsClicksAndKeys) {
  const std::string input = folder_ + "/input";
  // The demo room without its calendar: no booking starts a meeting, which would keep the buttons down.
  const std::string scenario =
      demoScenarioWith([](Json::Value& root) { root["calendar"] = Json::Value(Json::arrayValue); });
  pid_t pid = start({"--scenario", scenario, "--input", input, "--run-seconds", "120"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  struct stat st {};
  ASSERT_EQ(::lstat(input.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The demo room has a passcode: the exit button asks for it.
  EXPECT_EQ(roomInput({"--input", input, "click-view", "exitViroDizazare"}), 0);
  ASSERT_TRUE(waitForLog("[JMPPasscodeWarning showTerminateAppWarning]", 30s)) << log();
  std::ofstream(input) << "{\"type\": \"pointer\", \"action\": \"wave\"}\nnot an event\n";
  ASSERT_TRUE(waitForLog("[ViroDizazare input] line refused: \"action\" must be \"move\" or \"click\"", 30s)) << log();
  EXPECT_TRUE(waitForLog("[ViroDizazare input] line refused: an event is one JSON object", 30s)) << log();
  EXPECT_EQ(roomInput({"--input", input, "type", "2468"}), 0);
  EXPECT_EQ(roomInput({"--input", input, "key", "return"}), 0);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(inOrder({"[ViroDizazare input] keys 4 characters: window \"Passcode\", field \"passcode\"",
                       "[JMPPasscodeWarning responseExitingApp]", "[ViroDizazare] shutting down"}));
  EXPECT_EQ(log().find("2468"), std::string::npos);
  // The host made the FIFO and takes it away again.
  EXPECT_FALSE(std::filesystem::exists(input));
  // Nothing reads the input now: the script says so and does not wait for ever.
  EXPECT_EQ(roomInput({"--input", input, "key", "return"}), 2);

  // A path that is no FIFO keeps the host from starting, and its log says why.
  std::ofstream(folder_ + "/file") << "a file";
  EXPECT_EQ(wait(start({"--input", folder_ + "/file"})), 2);
  EXPECT_NE(log().find("[ViroDizazare] cannot read a person's input: " + folder_ + "/file is there and is not a FIFO"),
            std::string::npos)
      << log();
}

// Each writer of the live input is read by itself: a writer that ends in the middle of a line loses
// that line (it is not glued to the next writer's), and a line holds one event and nothing after it.
// The window dump gives the pointer as a move takes it: a display and the point on it.
TEST_F(HostPersonInputTest, EachWriterOfTheLiveInputIsReadByItself) {
  const std::string input = folder_ + "/input";
  const std::string scenario =
      demoScenarioWith([](Json::Value& root) { root["calendar"] = Json::Value(Json::arrayValue); });
  std::filesystem::create_directories(folder_ + "/live");
  pid_t pid = start({"--scenario", scenario, "--input", input, "--screens", folder_ + "/live", "--run-seconds", "120"},
                    nullptr, {{"ROOM_SCREENS", "1920x1080,1280x800"}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();

  const std::string click = R"({"type": "pointer", "action": "click", "view": "exitViroDizazare")";
  std::ofstream(input) << click;
  ASSERT_TRUE(waitForLog("[ViroDizazare input] line refused: its writer ended before the line's end (" +
                             std::to_string(click.size()) + " bytes)",
                         30s))
      << log();
  std::ofstream(input) << "}\n";
  std::ofstream(input) << click << "} and more\n" << click << "}" << click << "}\n";
  // A later event that is carried out shows the lines before it were read.
  EXPECT_EQ(roomInput({"--input", input, "move", "100", "200", "2"}), 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare input] move on display 2 at {100, 200}: ", 30s)) << log();
  EXPECT_EQ(occurrences(log(), "[ViroDizazare input] line refused: an event is one JSON object"), 3u) << log();
  EXPECT_EQ(log().find("[JMPPasscodeWarning showTerminateAppWarning]"), std::string::npos) << log();

  // Two writers one right after the other, faster than the host reads: the unfinished line is still
  // refused, whether the host saw the first writer end or found both texts in one read.
  for (int i = 0; i < 5; ++i) {
    std::ofstream(input) << click;
    std::ofstream(input) << "}\n";
  }
  EXPECT_EQ(roomInput({"--input", input, "move", "300", "400", "2"}), 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare input] move on display 2 at {300, 400}: ", 30s)) << log();
  EXPECT_EQ(log().find("[JMPPasscodeWarning showTerminateAppWarning]"), std::string::npos) << log();
  EXPECT_EQ(log().find("[ViroDizazare input] click on \"exitViroDizazare\""), std::string::npos) << log();
  EXPECT_EQ(roomInput({"--input", input, "move", "100", "200", "2"}), 0);
  ASSERT_TRUE(waitUntil([&] { return occurrences(log(), "[ViroDizazare input] move on display 2 at {100, 200}: ") == 2; },
                        30s))
      << log();

  const std::string windows = dumpWindows(pid);
  EXPECT_NE(windows.find("Pointer on display 2 at {100, 200} shown\n"), std::string::npos) << windows;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

}  // namespace
