// The recording transcoder launcher against the simulated engine, in the room module as the host
// runs it: where it finds the transcoder, the argument vector it starts it with, a transcoder that
// runs already, the audio file it plays, and the engine's conversion request reaching it through the
// room.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "engine/api/conf_api.h"
#include "engine/api/record_api.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/application_context.h"
#include "room/core/util/pt_util_helper.h"
#include "room/shell/transcode_launcher.h"
#include "support/recording_desktop_workspace.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;
using Args = std::vector<std::string>;

// Makes a one-byte file together with its missing parent folders, so the tests can name nested
// paths freely. An existing file is overwritten. The path needs a folder part, since an empty
// parent cannot be created.
void touch(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "x";
}

// Fixture that puts a recording workspace in place of the desktop, so a launch is noted with its
// executable and arguments and no process starts. The temporary folder is declared first because
// the workspace and the application context are built from its path.
class TranscodeLauncherTest : public room::test::AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
    // The launcher and the kit are handed plain pointers to members of this fixture. TearDown has
    // to take both back before the members are destroyed, or the next user would follow a dangling
    // pointer.
    PTTranscodeLauncher::setWorkspaceForTesting(&desktop_);
    // Gives the launcher a transcoder to find. The test of the missing transcoder removes this
    // file again.
    touch(transcoder());
    Kit::SetAppContext(&context_);
    JPPTUtilHelper::sharedHelper()->setEnableShareRecordFile(false);
    // The engine keeps its recordings in the test's folder.
    IKitConfMgrAPI* conf = JPPTUtilHelper::sharedHelper()->getConfAPI();
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs with
    // recordings in an unknown place; TearDown still runs.
    ASSERT_NE(conf, nullptr);
    conf->GetRecordAPI()->SetRecordRootPath(recordings());
  }
  void TearDown() override {
    Kit::SetAppContext(nullptr);
    PTTranscodeLauncher::setWorkspaceForTesting(nullptr);
    AdapterTest::TearDown();
  }
  std::string transcoder() const { return files_.path("Transcode"); }
  std::string recordings() const { return files_.path("rec"); }

  room::test::TempFolder files_{"transcode"};
  room::test::RecordingDesktopWorkspace desktop_{files_.root()};
  Kit::CKitAppContext context_{files_.path("app_context.json")};
};

// Checks the argument order without launching anything. The first text is the web service flag,
// the second the play flag, the fourth the identifier and the fifth the share setting, with the
// paths last in the order given.
TEST_F(TranscodeLauncherTest, ArgumentsCarryTheFlagsTheIdentifierAndThePathsInOrder) {
  struct Case {
    bool webService;
    bool play;
    uint64_t id;
    bool share;
    Args paths;
    Args expected;
  };
  // The last row uses the largest unsigned 64-bit number: passed through a signed type it would
  // come out as -1. Its path holds a space and must still be one argument, as the list goes to the
  // transcoder without a shell splitting it.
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

// Signing in turns the first argument to "1" and the share setting turns the fifth to "1"; the
// test above shows both as "0". The files are created first, and the log has to name them in the
// order they are passed.
TEST_F(TranscodeLauncherTest, SeveralFilesCarryTheIdentifierTheWebServiceAndTheShareSetting) {
  signIn();
  JPPTUtilHelper::sharedHelper()->setEnableShareRecordFile(true);
  const std::string one = recordings() + "/1.mp4";
  const std::string two = recordings() + "/2.mp4";
  touch(one);
  touch(two);
  LogCapture capture;
  PTTranscodeLauncher::launchTranscodeAppWithFilesArray({one, two}, 42, false);
  ASSERT_EQ(desktop_.launches.size(), 1u);
  EXPECT_EQ(desktop_.launches[0].args, (Args{"1", "0", "1", "42", "1", one, two}));
  EXPECT_TRUE(capture.inOrder({"file = " + one, "file = " + two}));
}

// The two halves isolate the two reasons. First the files are good but the transcoder runs; then
// it no longer runs, nothing held back has started, and only the empty list is left to stop the
// launch.
TEST_F(TranscodeLauncherTest, NothingStartsWhileTheTranscoderRunsOrWithoutFiles) {
  const std::string recording = recordings() + "/a.mp4";
  touch(recording);
  desktop_.running.insert(transcoder());
  EXPECT_TRUE(PTTranscodeLauncher::isTranscodeAppRunning());
  PTTranscodeLauncher::launchTranscodeAppWithFileName(recording, true);
  PTTranscodeLauncher::launchTranscodeAppWithFilesArray({recording}, 1, false);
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

// The transcoder is present here, so the launcher gets as far as starting it, and the failure
// comes from the workspace.
TEST_F(TranscodeLauncherTest, AFailedLaunchIsLogged) {
  desktop_.launchError = "Permission denied";
  LogCapture capture;
  PTTranscodeLauncher::launchTranscodeAppWithFileName("/rec/a.mp4", false);
  EXPECT_TRUE(capture.contains("launch transcode application failed"));
}

// The launcher is given a folder and looks in it for the audio file. With "a.M4A" and "notes.txt"
// nothing opens; adding "b.m4a" opens just that one. An empty path and a folder that is not there
// leave the count at 1.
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

// The engine names the recordings in one text separated by semicolons. The missing middle file is
// dropped without stopping the rest, so the arguments end with the first and third. Both lie in
// the "rec" folder that SetUp made the recordings root.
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

// The service names the recordings to convert: a relative path is taken below the engine's
// recordings folder, and nothing outside that folder reaches the transcoder however it is named; each
// refusal is logged with the service's text escaped.
TEST_F(TranscodeLauncherTest, OnlyFilesInsideTheRecordingsFolderReachTheTranscoder) {
  namespace fs = std::filesystem;
  const std::string folder = files_.path("recordings");
  const std::string outside = files_.path("outside.mp4");
  touch(folder + "/a.mp4");
  touch(folder + "/sub/b.mp4");
  touch(outside);
  // This folder's name begins with the whole name of the recordings folder, so a comparison of
  // path texts by prefix alone would take it for being inside.
  touch(files_.path("recordings-beside/c.mp4"));
  // Both links have names inside the recordings folder but lead out of it: "link.mp4" is the
  // outside file itself, and "up" is the parent folder, through which "up/outside.mp4" reaches the
  // same file. Their rows pass only if links are followed before the place is judged.
  fs::create_symlink(outside, folder + "/link.mp4");
  fs::create_directory_symlink(files_.root(), folder + "/up");
  JPPTUtilHelper::sharedHelper()->getConfAPI()->GetRecordAPI()->SetRecordRootPath(folder);

  struct Case {
    std::string asked;
    std::optional<std::string> handed;  // what the transcoder gets; none: refused
  };
  // Accepted names arrive as full paths with the dots worked out: "sub/../a.mp4" goes into "sub",
  // back out, and is handed over as "a.mp4" below the folder. One ".." more, as in
  // "sub/../../outside.mp4", leaves the folder and is refused. The bare "sub" exists but is a
  // folder, not a recording.
  const Case cases[] = {
      {"a.mp4", folder + "/a.mp4"},
      {"sub/b.mp4", folder + "/sub/b.mp4"},
      {"sub/../a.mp4", folder + "/a.mp4"},
      {folder + "/sub/b.mp4", folder + "/sub/b.mp4"},
      {"../outside.mp4", std::nullopt},
      {"sub/../../outside.mp4", std::nullopt},
      {outside, std::nullopt},
      {"../recordings-beside/c.mp4", std::nullopt},
      {files_.path("recordings-beside/c.mp4"), std::nullopt},
      {"link.mp4", std::nullopt},
      {"up/outside.mp4", std::nullopt},
      {"sub", std::nullopt},
      {"../outside.mp4\n[forged] a line of the service's", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    // The workspace keeps its launches from row to row, so without this a refused row would find
    // the launch of an accepted one.
    desktop_.launches.clear();
    LogCapture capture;
    recording_.requestRecordingConversion(c.asked, 9);
    advance(100ms);
    if (c.handed) {
      EXPECT_EQ(desktop_.launches.size(), 1u);
      // A plain check in place of an assertion, so a row that starts nothing is reported and the
      // rows after it still run.
      if (!desktop_.launches.empty()) {
        EXPECT_EQ(desktop_.launches[0].args.back(), *c.handed);
      }
    } else {
      EXPECT_TRUE(desktop_.launches.empty());
      EXPECT_TRUE(capture.contains("], refused file = " + platform::printableText(c.asked) + ", "));
      // The last row's name has a line break in it. Written out raw it would start a log line of
      // its own, so no captured line may contain one.
      for (const std::string& line : capture.texts()) EXPECT_EQ(line.find("\n"), std::string::npos) << line;
    }
  }
}

}  // namespace
