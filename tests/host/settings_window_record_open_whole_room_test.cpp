// The settings window's record tab "Open" button as a person uses it, in the whole room: the real hub
// on the simulated engine with the host's meeting window and the host's stand-in for a person, on
// the manual clock. The button hands the recording folder to the desktop's opener (found on the
// PATH, here a stand-in that writes down what it was given), which shows the folder where it lies.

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
             { "at": 6, "type": "keys", "text": ")" + recordings + R"(", "key": "return" },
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

}  // namespace
}  // namespace room::test
