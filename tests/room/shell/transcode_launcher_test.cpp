// The recording transcoder launcher against the simulated engine, in the room module as the host
// runs it: where it finds the transcoder, the argument vector it starts it with, a transcoder that
// runs already, the audio file it plays, and the engine's conversion request reaching it through the
// room.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "platform/commonkit/application_context.h"
#include "room/core/util/pt_util_helper.h"
#include "room/shell/transcode_launcher.h"
#include "support/recording_desktop_workspace.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;
using Args = std::vector<std::string>;

void touch(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "x";
}

class TranscodeLauncherTest : public room::test::AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
    PTTranscodeLauncher::setWorkspaceForTesting(&desktop_);
    touch(transcoder());
    Kit::SetAppContext(&context_);
    JPPTUtilHelper::sharedHelper()->setEnableShareRecordFile(false);
  }
  void TearDown() override {
    Kit::SetAppContext(nullptr);
    PTTranscodeLauncher::setWorkspaceForTesting(nullptr);
    AdapterTest::TearDown();
  }
  std::string transcoder() const { return files_.path("Transcode"); }

  room::test::TempFolder files_{"transcode"};
  room::test::RecordingDesktopWorkspace desktop_{files_.root()};
  Kit::CKitAppContext context_{files_.path("app_context.json")};
};

TEST_F(TranscodeLauncherTest, ArgumentsCarryTheFlagsTheIdentifierAndThePathsInOrder) {
  struct Case {
    bool webService;
    bool play;
    uint64_t id;
    bool share;
    Args paths;
    Args expected;
  };
  const Case cases[] = {
      {false, true, 0, false, {"/r/a.mp4"}, {"0", "1", "0", "0", "0", "/r/a.mp4"}},
      {true, false, 42, true, {"/r/a.mp4", "/r/b.mp4"}, {"1", "0", "1", "42", "1", "/r/a.mp4", "/r/b.mp4"}},
      {true, true, 18446744073709551615ull, false, {"/r/with space.mp4"},
       {"1", "1", "0", "18446744073709551615", "0", "/r/with space.mp4"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PTTranscodeLauncher::transcodeArguments(c.webService, c.play, c.id, c.share, c.paths), c.expected);
  }
}

TEST_F(TranscodeLauncherTest, OneFileWithPlayingOnStartsTheTranscoderWithSixArguments) {
  PTTranscodeLauncher::launchTranscodeAppWithFileName("/rec/meeting.mp4", true);
  ASSERT_EQ(desktop_.launches.size(), 1u);
  EXPECT_EQ(desktop_.launches[0].executable, transcoder());
  EXPECT_EQ(desktop_.launches[0].args, (Args{"0", "1", "0", "0", "0", "/rec/meeting.mp4"}))
      << "not signed in: the engine cannot reach the web service";
}

TEST_F(TranscodeLauncherTest, SeveralFilesCarryTheIdentifierTheWebServiceAndTheShareSetting) {
  signIn();
  JPPTUtilHelper::sharedHelper()->setEnableShareRecordFile(true);
  LogCapture capture;
  PTTranscodeLauncher::launchTranscodeAppWithFilesArray({"/rec/1.mp4", "/rec/2.mp4"}, 42, false);
  ASSERT_EQ(desktop_.launches.size(), 1u);
  EXPECT_EQ(desktop_.launches[0].args, (Args{"1", "0", "1", "42", "1", "/rec/1.mp4", "/rec/2.mp4"}));
  EXPECT_TRUE(capture.inOrder({"file = /rec/1.mp4", "file = /rec/2.mp4"}));
}

TEST_F(TranscodeLauncherTest, NothingStartsWhileTheTranscoderRunsOrWithoutFiles) {
  desktop_.running.insert(transcoder());
  EXPECT_TRUE(PTTranscodeLauncher::isTranscodeAppRunning());
  PTTranscodeLauncher::launchTranscodeAppWithFileName("/rec/a.mp4", true);
  PTTranscodeLauncher::launchTranscodeAppWithFilesArray({"/rec/a.mp4"}, 1, false);
  EXPECT_TRUE(desktop_.launches.empty()) << "no second instance and no queued request";

  desktop_.running.clear();
  EXPECT_FALSE(PTTranscodeLauncher::isTranscodeAppRunning());
  PTTranscodeLauncher::launchTranscodeAppWithFilesArray({}, 1, false);
  EXPECT_TRUE(desktop_.launches.empty());
}

TEST_F(TranscodeLauncherTest, AMissingTranscoderIsLoggedAndNothingStarts) {
  std::filesystem::remove(transcoder());
  LogCapture capture;
  PTTranscodeLauncher::launchTranscodeAppWithFileName("/rec/a.mp4", false);
  EXPECT_TRUE(desktop_.launches.empty());
  EXPECT_TRUE(capture.contains(
      "[PTTranscodeLauncher launchTranscodeAppWithFileName:shouldPlay:], transcode application does not exist"));
}

TEST_F(TranscodeLauncherTest, AFailedLaunchIsLogged) {
  desktop_.launchError = "Permission denied";
  LogCapture capture;
  PTTranscodeLauncher::launchTranscodeAppWithFileName("/rec/a.mp4", false);
  EXPECT_TRUE(capture.contains("launch transcode application failed"));
}

TEST_F(TranscodeLauncherTest, PlayingAudioOpensTheLowerCaseM4aFileOnly) {
  const std::string folder = files_.path("recording");
  touch(folder + "/a.M4A");
  touch(folder + "/notes.txt");
  PTTranscodeLauncher::playAudioWithFile(folder);
  EXPECT_TRUE(desktop_.opened.empty()) << "the extension test is case-sensitive";

  touch(folder + "/b.m4a");
  PTTranscodeLauncher::playAudioWithFile(folder);
  EXPECT_EQ(desktop_.opened, (Args{folder + "/b.m4a"}));

  PTTranscodeLauncher::playAudioWithFile("");
  PTTranscodeLauncher::playAudioWithFile(files_.path("gone"));
  EXPECT_EQ(desktop_.opened.size(), 1u);
}

TEST_F(TranscodeLauncherTest, TheEngineConversionRequestStartsTheTranscoderForTheRecordingsThatExist) {
  const std::string one = files_.path("rec/one.mp4");
  const std::string two = files_.path("rec/two.mp4");
  touch(one);
  touch(two);
  recording_.requestRecordingConversion(one + ";" + files_.path("rec/gone.mp4") + ";" + two, 7);
  advance(100ms);
  ASSERT_EQ(desktop_.launches.size(), 1u);
  EXPECT_EQ(desktop_.launches[0].args, (Args{"0", "0", "1", "7", "0", one, two}));
}

}  // namespace
