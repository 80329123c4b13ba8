// The settings window's record tab "Open" button as a person uses it, in the whole room: the real hub
// on the simulated engine with the host's meeting window and the host's stand-in for a person, on
// the manual clock. The button hands the recording folder to the desktop's opener (found on the
// PATH, here a stand-in that writes down what it was given), which shows the folder where it lies;
// in the host, to the host's stand-in for the file manager, which logs what it shows.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/sim/sim_recording.h"
#include "host/file_viewer.h"
#include "room/shell/setting_window_controller.h"
#include "support/log_capture.h"
#include "support/real_time_wait.h"
#include "tests/host/person_room_fixture.h"

namespace room::test {
namespace {

class SettingsWindowRecordOpenTest : public SettingsRoomFixture {
 protected:
  void SetUp() override {
    SettingsRoomFixture::SetUp();
    // The desktop's opener: a stand-in first on the PATH that writes its arguments down.
    const std::string bin = folder_ + "/bin";
    std::filesystem::create_directories(bin);
    opened_ = folder_ + "/opened.txt";
    const std::string opener = bin + "/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << opened_ << "'\n";
    ::chmod(opener.c_str(), 0755);
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    ::setenv("PATH", (bin + ":" + savedPath_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", savedPath_.c_str(), 1);
    SettingsRoomFixture::TearDown();
  }

  // What the opener was given, a line per argument of each run, once `expected` is there (the opener
  // is a process of its own) or the wait's bound has passed.
  std::string openerArguments(const std::string& expected) const {
    std::string text;
    waitInRealTime(
        [&] {
          std::ifstream in(opened_);
          std::stringstream read;
          read << in.rdbuf();
          text = read.str();
          return text.find(expected) != std::string::npos;
        },
        std::chrono::seconds(30));
    return text;
  }

  std::string opened_;
  std::string savedPath_;
  LogCapture log_;
};

// Open before a folder is chosen opens nothing; once a folder is chosen in the folder chooser, Open
// hands the opener the folder that holds it, so the recordings' folder shows where it lies.
TEST_F(SettingsWindowRecordOpenTest, OpenShowsTheChosenRecordingFolderInTheDesktopsOpener) {
  const std::string recordings = folder_ + "/Recordings";
  std::filesystem::create_directories(recordings);
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 4 },
             { "at": 4, "type": "pointer", "action": "click", "view": "openRecordButton" },
             { "at": 5, "type": "pointer", "action": "click", "view": "recordPathPopUp", "item": "Choose..." },
             { "at": 6, "type": "keys", "text": ")" +
        recordings + R"(", "key": "return" },
             { "at": 7, "type": "pointer", "action": "click", "view": "openRecordButton" } ])");
  runUntil(3.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->selectedIdentifier(), "record");

  runUntil(4.5);
  EXPECT_TRUE(log_.contains("view \"openRecordButton\", acted"));

  runUntil(6.5);
  const std::string chosen = std::filesystem::canonical(recordings).string();
  ASSERT_EQ(engine_.recording().GetRecordRootPath(), chosen);

  runUntil(7.5);
  EXPECT_EQ(log_.count("view \"openRecordButton\", acted"), 2);
  // One run of the opener: the first click, without a folder, opened nothing.
  const std::string shown = std::filesystem::path(chosen).parent_path().string() + "\n";
  EXPECT_EQ(openerArguments(shown), shown);
}

// In the host, Open shows the recording folder in the host's stand-in for the file manager, which
// logs it: the folder the scenario sets at start, then one chosen in the folder chooser. The desktop's
// opener is not started. A folder that has gone away since it was chosen is refused by the file
// manager.
TEST_F(SettingsWindowRecordOpenTest, OpenShowsTheRecordingFolderInTheHostsFileManager) {
  const std::string first = folder_ + "/First recordings";
  const std::string second = folder_ + "/Second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  const size_t before = host::shownInFileViewer().size();
  host::standInForFileViewer();
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 4 },
             { "at": 4, "type": "pointer", "action": "click", "view": "openRecordButton" },
             { "at": 5, "type": "pointer", "action": "click", "view": "recordPathPopUp", "item": "Choose..." },
             { "at": 6, "type": "keys", "text": ")" +
            second + R"(", "key": "return" },
             { "at": 7, "type": "pointer", "action": "click", "view": "openRecordButton" },
             { "at": 9, "type": "pointer", "action": "click", "view": "openRecordButton" } ])",
        R"("autoLogin": true, "recordingFolder": ")" + first + R"(")");
  struct Step {
    double at;
    std::string shown;  // the path the file manager shows last
    size_t count;       // how many paths it has shown
  };
  const std::string chosen = std::filesystem::weakly_canonical(second).string();
  const Step steps[] = {{4.5, first, 1}, {7.5, chosen, 2}, {9.5, chosen, 2}};
  for (const Step& step : steps) {
    SCOPED_TRACE("by " + std::to_string(step.at));
    runUntil(step.at);
    const std::vector<std::string> shown(host::shownInFileViewer().begin() + static_cast<long>(before),
                                         host::shownInFileViewer().end());
    ASSERT_EQ(shown.size(), step.count);
    EXPECT_EQ(shown.back(), step.shown);
    EXPECT_TRUE(log_.contains("[ViroDizazare] the file viewer shows " +
                              std::filesystem::path(step.shown).parent_path().string() + " with " +
                              std::filesystem::path(step.shown).filename().string() + " selected"));
    if (step.at == 7.5) std::filesystem::remove(second);
  }
  EXPECT_EQ(log_.count("view \"openRecordButton\", acted"), 3);
  EXPECT_TRUE(log_.contains("[ViroDizazare] the file viewer finds nothing at " + chosen + ", shows nothing"));
  host::stopStandingInForFileViewer();
  std::ifstream opener(opened_);
  EXPECT_FALSE(opener.good()) << "the desktop's opener is not started";
}

}  // namespace
}  // namespace room::test
