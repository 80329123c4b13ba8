// The room's side of the automation-API program against the real ZeduzadRoomsAutomation (and a
// recording stand-in that writes down what it was started with), on the manual clock: what reaches
// the program and how, restarts after exits, the token and option events, sign-out, clean-up and the
// automation controller's status.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/task.h"
#include "room/daemonlink/jaapi_helper.h"
#include "room/daemonlink/jaapi_process_input.h"
#include "tests/support/built_paths.h"
#include "tests/support/child_program.h"
#include "tests/support/fake_jaapi_host.h"
#include "tests/support/log_capture.h"
#include "tests/support/manual_time.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kToken = "room-token-0123456789abcdef";
constexpr const char* kPasscode = "pass-4711-secret";

// Runs a real child process while the room's timers follow the manual clock, so tests wait in real
// time for the process and call advance() for delays. Tests change host_ after the helper exists
// and expect the next start or event to see the change.
class JAAPITest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    ::setenv("ROOM_LOG_DIR", folder_.path("logs").c_str(), 1);
    // A stand-in that writes down its arguments and its standard input, then runs until ended.
    recorder_ = folder_.path("recording-automation");
    // The shell's own process id ($$) names the files, which is how recorded() finds those of one
    // start. cat returns only at the end of the input, so the done file also shows that the room
    // closed the pipe. With no arguments printf still writes one empty line, hence "\n" as the
    // expected text for an empty command line.
    std::ofstream(recorder_) << "#!/bin/sh\n"
                             << "dir='" << folder_.root() << "'\n"
                             << "printf '%s\\n' \"$@\" > \"$dir/args.$$\"\n"
                             << "cat > \"$dir/input.$$\"\n"
                             << ": > \"$dir/done.$$\"\n"
                             // Runs until ended, or until the test that started it is gone.
                             << "while kill -0 \"$PPID\" 2>/dev/null; do sleep 0.2; done\n";
    ::chmod(recorder_.c_str(), 0700);
    // The defaults allow a start of the real program; tests that look at what was passed switch
    // executable to recorder_.
    host_.executable = AUTOMATION_EXECUTABLE;
    host_.option.token = kToken;
    host_.option.enableJaapi = true;
    host_.option.passcode = Kit::CSensitiveString(kPasscode);
  }
  void TearDown() override {
    // The helper goes first, while the log folder variable and the base fixture's clock are still
    // in place.
    helper_.reset();
    ::unsetenv("ROOM_LOG_DIR");
    ManualTimeTest::TearDown();
  }

  // Built on first use, so a test can still adjust host_ before the helper exists.
  JRJAAPIHelper& helper() {
    if (!helper_) helper_ = std::make_unique<JRJAAPIHelper>(host_);
    return *helper_;
  }
  // Must not be called after helper().cleanup(), which leaves processHelper() null; pid() goes
  // through here and has the same limit.
  JRJAAPIProcessHelper& process() { return *helper().processHelper(); }
  int32_t pid() { return process().processIdentifier(); }

  // Waits on the real process while the main queue hands over what it reports.
  static bool waitFor(const std::function<bool()>& done) { return waitPumpingMainQueue(done, 10000ms); }

  // Kills the running process from outside and waits until the room has seen it end.
  void killFromOutside() {
    const int32_t running = pid();
    // The process id is 0 when nothing runs, and kill() with 0 would signal the test's own process
    // group.
    ASSERT_GT(running, 0);
    ASSERT_EQ(::kill(running, SIGKILL), 0);
    // The wait matters for timing: the room must have noticed the exit before the test advances
    // the clock, or the restart delay would not yet be counting.
    ASSERT_TRUE(waitFor([&] { return pid() == 0; }));
  }

  // What the recording stand-in with this process id was started with.
  struct Recorded {
    std::string args;
    std::string input;
  };
  // Waits for the done file, which the script creates last, so neither of the other two files is
  // read half written.
  Recorded recorded(int32_t processId) {
    const std::string id = std::to_string(processId);
    EXPECT_TRUE(waitInRealTime([&] { return ::access(folder_.path("done." + id).c_str(), F_OK) == 0; }, 10000ms));
    return {readTextFile(folder_.path("args." + id)), readTextFile(folder_.path("input." + id))};
  }

  // Reads the log afresh on each call, so it can be polled while the program is still writing.
  std::string programLog() const { return readTextFile(Kit::CFileName::AutomationLogSet().currentFile(folder_.path("logs"))); }

  TempFolder folder_{"jaapi"};
  std::string recorder_;
  FakeJAAPIHost host_;
  std::unique_ptr<JRJAAPIHelper> helper_;
};

// ---- What reaches the program ----

struct OptionRow {
  const char* name;
  bool ssh;
  const char* passcode;  // null: none set
  const char* args;
};

// GoogleTest finds this by its name and signature and prints the row's name in place of its raw
// bytes.
void PrintTo(const OptionRow& row, std::ostream* os) { *os << row.name; }

class JAAPIOptionTest : public JAAPITest, public ::testing::WithParamInterface<OptionRow> {};

TEST_P(JAAPIOptionTest, TheCommandLineCarriesOnlyTheSSHSwitchAndTheSecretsArriveOnStandardInput) {
  const OptionRow& row = GetParam();
  host_.executable = recorder_;
  host_.option.enableSSH = row.ssh;
  // No passcode is passed as an empty optional, not as an empty string; the program's side is
  // expected to read it as an empty text either way.
  host_.option.passcode = row.passcode ? std::optional<Kit::CSensitiveString>(row.passcode) : std::nullopt;
  LogCapture capture;
  ASSERT_TRUE(process().startJAAPIProcess());
  // The recorder's files are found by the id of the process just started, so an earlier start
  // cannot be mistaken for this one.
  const Recorded r = recorded(pid());
  EXPECT_EQ(r.args, row.args);
  std::string error;
  const auto secrets = automation::parseProcessInput(r.input, &error);
  ASSERT_TRUE(secrets) << error;
  EXPECT_EQ(secrets->token.view(), kToken);
  EXPECT_EQ(secrets->passcode.view(), row.passcode ? row.passcode : "");
  // The room's log names the token by its first fifth and never shows the passcode.
  EXPECT_TRUE(capture.contains("token = " + logging::MaskToken(kToken)));
  EXPECT_FALSE(capture.contains(kToken));
  if (row.passcode) {
    EXPECT_FALSE(capture.contains(row.passcode));
  }
}

// The second row's "\n" is the recorder's output for no arguments at all, not an empty argument
// that was passed.
INSTANTIATE_TEST_SUITE_P(Options, JAAPIOptionTest,
                         ::testing::Values(OptionRow{"SSHWithoutPasscode", true, nullptr, "-ssh\n"},
                                           OptionRow{"NoSSHWithPasscode", false, kPasscode, "\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JAAPITest, TheRealProgramKeepsTheSecretsOutOfItsCommandLineEnvironmentAndLog) {
  host_.option.enableSSH = true;
  ASSERT_TRUE(process().startJAAPIProcess());
  // The line waited for carries the masked token, so the program has taken in its secrets by then
  // and /proc shows it as it runs on.
  ASSERT_TRUE(waitFor([&] { return programLog().find("started") != std::string::npos; }));
  const std::string proc = "/proc/" + std::to_string(pid());
  for (const char* file : {"/cmdline", "/environ"}) {
    const std::string text = readTextFile(proc + file);
    // Without this, a file that could not be read would pass the two searches below with nothing
    // in it.
    EXPECT_FALSE(text.empty()) << file;
    EXPECT_EQ(text.find(kToken), std::string::npos) << file;
    EXPECT_EQ(text.find(kPasscode), std::string::npos) << file;
  }
  const std::string log = programLog();
  EXPECT_NE(log.find("started, ssh = 1, token = " + logging::MaskToken(kToken) + ", passcode = ******"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find(kToken), std::string::npos);
  EXPECT_EQ(log.find(kPasscode), std::string::npos);
  // Told to stop, it ends with status 0 and says so.
  EXPECT_TRUE(process().stopJAAPIProcess());
  // The program's own log is asked because a signal that ended it outright would also make it
  // disappear, but without this line.
  EXPECT_TRUE(waitFor([&] { return programLog().find("ends on SIGTERM") != std::string::npos; }));
}

// ---- The program on its own ----

struct ProgramRow {
  // A run of the program without the room's helper: a shell pipes input into it. The input is
  // placed between single quotes, so it must not contain one itself.
  const char* name;
  const char* args;   // appended to the program's path in the shell line
  const char* input;  // its standard input
  int status;
  const char* logged;  // in its log, or null when it writes none
};

void PrintTo(const ProgramRow& row, std::ostream* os) { *os << row.name; }

class JAAPIProgramTest : public JAAPITest, public ::testing::WithParamInterface<ProgramRow> {};

TEST_P(JAAPIProgramTest, BadArgumentsOrInputEndItWithStatusTwo) {
  const ProgramRow& row = GetParam();
  // printf '%s' passes the input on exactly, with no newline added, and the shell reports the
  // status of the last command in the pipe, which is the program's. NotJSON, for example, pipes
  // token=abc into the program without arguments.
  const std::string line = std::string("printf '%s' '") + row.input + "' | '" + AUTOMATION_EXECUTABLE + "' " + row.args;
  std::string out;
  const platform::ExitStatus ended = room::test::runChildProgram("/bin/sh", {"-c", line}, &out, 10s, 1 << 16);
  EXPECT_FALSE(ended.timedOut);
  EXPECT_EQ(ended.code, row.status);
  // Help is the row with no log text; its usage message is looked for in the captured output
  // instead.
  if (row.logged) {
    EXPECT_NE(programLog().find(row.logged), std::string::npos) << programLog();
  } else {
    EXPECT_NE(out.find("Usage: ZeduzadRoomsAutomation [-ssh]"), std::string::npos) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, JAAPIProgramTest,
    ::testing::Values(ProgramRow{"Help", "--help", "", 0, nullptr},
                      ProgramRow{"UnknownArgument", "-p", "{\"token\": \"abc\"}", 2, ""},
                      ProgramRow{"NotJSON", "", "token=abc", 2, "refused to start: the input is not a JSON object"},
                      ProgramRow{"EmptyToken", "-ssh", "{\"token\": \"\"}", 2, "refused to start: the input holds no token"},
                      ProgramRow{"PasscodeNotText", "", "{\"token\": \"abc\", \"passcode\": 5}", 2,
                                 "refused to start: the passcode is not a text"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Starting, stopping and the exit watch ----

TEST_F(JAAPITest, AProgramKilledFromOutsideIsStartedAgainTwiceFiveSecondsLaterThenLeftDown) {
  ASSERT_TRUE(process().startJAAPIProcess());
  // Exits 1 and 2 each bring a new process after five seconds. Exit 3 raises the count to 3 and
  // starts nothing, so the loop ends with no process.
  for (int exit = 1; exit <= 3; ++exit) {
    const int32_t before = pid();
    killFromOutside();
    advance(4999ms);
    EXPECT_EQ(pid(), 0) << "exit " << exit;
    // The count is still the old one at 4999 ms: an exit is counted when the delay runs out, not
    // when it is noticed.
    EXPECT_EQ(process().processCrashCount(), exit - 1);
    advance(1ms);
    EXPECT_EQ(process().processCrashCount(), exit);
    if (exit < 3) {
      EXPECT_GT(pid(), 0) << "exit " << exit;
      EXPECT_NE(pid(), before);
    }
  }
  EXPECT_EQ(pid(), 0);
  // Twelve times the restart delay, so a late restart would have shown itself.
  advance(60s);
  EXPECT_EQ(pid(), 0);
  EXPECT_FALSE(process().exitReportPending());
}

TEST_F(JAAPITest, AStopIsNotCountedAsAnExit) {
  ASSERT_TRUE(process().startJAAPIProcess());
  const int32_t stopped = pid();
  EXPECT_TRUE(process().stopJAAPIProcess());
  EXPECT_EQ(pid(), 0);
  // The stopped process is gone for good (reaped), and nothing follows its end.
  ASSERT_TRUE(waitFor([&] { return ::kill(stopped, 0) != 0; }));
  // Long enough for the five-second restart that an uncounted stop must not set off.
  advance(30s);
  EXPECT_EQ(pid(), 0);
  EXPECT_EQ(process().processCrashCount(), 0);
  // A second stop finds nothing to end, and says so rather than naming a signal to process 0.
  LogCapture capture;
  EXPECT_FALSE(process().stopJAAPIProcess());
  EXPECT_TRUE(capture.contains("[JRJAAPIProcessHelper stopJAAPIProcess], no process to stop"));
  // Signal 15 to process 0 would go to the caller's whole process group, so even a log line
  // claiming it would mislead.
  EXPECT_FALSE(capture.contains("kill -15 0"));
}

TEST_F(JAAPITest, StartingAgainEndsThePreviousProcessWithoutCountingIt) {
  ASSERT_TRUE(process().startJAAPIProcess());
  const int32_t first = pid();
  ASSERT_TRUE(process().startJAAPIProcess());
  EXPECT_NE(pid(), first);
  // Signal 0 delivers nothing and just asks whether the process exists. An ended child that was
  // not yet reaped still exists, so a failure here means the first process was both ended and
  // collected.
  ASSERT_TRUE(waitFor([&] { return ::kill(first, 0) != 0; }));
  advance(30s);
  // The end of the first process is reported while the second runs; it must neither count as an
  // exit nor disturb the new process.
  EXPECT_EQ(process().processCrashCount(), 0);
  EXPECT_GT(pid(), 0);
}

// A change to the host that makes the next start impossible. The string handed to change is the
// test's temporary root, from which a path to a missing program is built.
struct RefusalRow {
  const char* name;
  std::function<void(FakeJAAPIHost&, const std::string&)> change;
  int32_t countAfter;  // the exit count after the refused start (it was 1)
};

void PrintTo(const RefusalRow& row, std::ostream* os) { *os << row.name; }

class JAAPIRefusalTest : public JAAPITest, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(JAAPIRefusalTest, NothingIsStartedAndOnlyTheAPISwitchResetsTheExitCount) {
  ASSERT_TRUE(process().startJAAPIProcess());
  killFromOutside();
  advance(5s);
  // The count is brought to 1 first, since from 0 a reset could not be told from a count left
  // alone.
  ASSERT_EQ(process().processCrashCount(), 1);
  ASSERT_GT(pid(), 0);
  GetParam().change(host_, folder_.root());
  EXPECT_FALSE(process().startJAAPIProcess());
  // A process was running before the refused start, so the refusal must also have ended it, not
  // merely declined to start another.
  EXPECT_EQ(pid(), 0);
  EXPECT_FALSE(process().isJAAPIProcessAlive());
  EXPECT_EQ(process().processCrashCount(), GetParam().countAfter);
  advance(30s);
  EXPECT_EQ(pid(), 0);
}

// Switching the API off is the one refusal that returns the count to 0; a missing token, path or
// program leaves it at 1.
INSTANTIATE_TEST_SUITE_P(
    Refusals, JAAPIRefusalTest,
    ::testing::Values(
        RefusalRow{"NoToken", [](FakeJAAPIHost& h, const std::string&) { h.option.token = ""; }, 1},
        RefusalRow{"APIOff", [](FakeJAAPIHost& h, const std::string&) { h.option.enableJaapi = false; }, 0},
        RefusalRow{"NoPath", [](FakeJAAPIHost& h, const std::string&) { h.executable = ""; }, 1},
        RefusalRow{"MissingProgram",
                   [](FakeJAAPIHost& h, const std::string& dir) { h.executable = dir + "/missing/program"; }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The room token ----

struct TokenReadyRow {
  const char* name;
  bool controller;
  std::chrono::milliseconds delay;
};

void PrintTo(const TokenReadyRow& row, std::ostream* os) { *os << row.name; }

class JAAPITokenReadyTest : public JAAPITest, public ::testing::WithParamInterface<TokenReadyRow> {};

// Without a controller the second token arrives at 3 s, so nothing runs at 7.999 s, although the
// first start was due at 5 s, and the process appears at 8 s. With a controller the second token
// comes at 8 s and the start at 18 s.
TEST_P(JAAPITokenReadyTest, TheProcessStartsAfterTheDelayAndASecondTokenReplacesThePendingStart) {
  host_.controllerConnected = GetParam().controller;
  helper().onJRTokenReady();
  advance(GetParam().delay - 2s);
  // A second token before the start: the pending start is replaced, counted from now.
  helper().onJRTokenReady();
  advance(GetParam().delay - 1ms);
  EXPECT_EQ(pid(), 0);
  advance(1ms);
  EXPECT_GT(pid(), 0);
  ASSERT_TRUE(helper().cacheToken());
  EXPECT_EQ(helper().cacheToken()->view(), kToken);
  EXPECT_FALSE(helper().delayedStartPending());
  EXPECT_EQ(host_.count("notifyJAAPIOptionUpdate"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Delays, JAAPITokenReadyTest,
                         ::testing::Values(TokenReadyRow{"NoController", false, 5000ms},
                                           TokenReadyRow{"ControllerConnected", true, 10000ms}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JAAPITest, ANewTokenRestartsTheProcessWithIt) {
  host_.executable = recorder_;
  helper().onJRTokenReady();
  advance(5s);
  const int32_t first = pid();
  ASSERT_GT(first, 0);
  host_.option.token = "second-room-token-9876543210";
  helper().onJRTokenChange();
  // The clock has not moved since the token changed, so the restart happens inside the call,
  // without the delay of the first start.
  ASSERT_GT(pid(), 0);
  EXPECT_NE(pid(), first);
  const auto secrets = automation::parseProcessInput(recorded(pid()).input, nullptr);
  ASSERT_TRUE(secrets);
  EXPECT_EQ(secrets->token.view(), "second-room-token-9876543210");
  EXPECT_EQ(helper().cacheToken()->view(), "second-room-token-9876543210");
  // Gives a queued notice time to run before the check that there is none.
  advance(1s);
  EXPECT_EQ(host_.count("notifyJAAPIOptionUpdate"), 0u);
}

TEST_F(JAAPITest, WhileTheAutomationControllerUsesTheProcessANewTokenIsOnlyAnnouncedOnce) {
  helper().onJRTokenReady();
  advance(5s);
  const int32_t running = pid();
  ASSERT_GT(running, 0);
  // From here on the automation controller depends on the running process, so a new token must not
  // replace it. Without this flag the same call restarts the process.
  host_.automationConnected = true;
  host_.option.token = "second-room-token-9876543210";
  helper().onJRTokenChange();
  EXPECT_EQ(pid(), running);
  // This notice is sent within the call, with no advance needed, unlike the one for a changed
  // passcode.
  EXPECT_EQ(host_.count("notifyJAAPIOptionUpdate"), 1u);
  EXPECT_EQ(helper().cacheToken()->view(), "second-room-token-9876543210");
  // The same token again: the controllers know it already.
  helper().onJRTokenChange();
  EXPECT_EQ(host_.count("notifyJAAPIOptionUpdate"), 1u);
  EXPECT_EQ(pid(), running);
}

// ---- The portal's options ----

TEST_F(JAAPITest, APasscodeChangeWhileTheAutomationControllerIsConnectedOnlyNotifiesIt) {
  helper().onJRTokenReady();
  advance(5s);
  const int32_t running = pid();
  ASSERT_GT(running, 0);
  host_.automationConnected = true;
  host_.option.passcode = Kit::CSensitiveString("new-passcode");
  helper().onWebOptionJaapiPasscodeChange();
  // The notice is queued on the main thread, not sent from inside the settings call.
  EXPECT_EQ(host_.count("notifyJAAPIOptionUpdate"), 0u);
  // One millisecond is enough to let the queued notice run.
  advance(1ms);
  EXPECT_EQ(host_.count("notifyJAAPIOptionUpdate"), 1u);
  EXPECT_EQ(pid(), running);
}

TEST_F(JAAPITest, APasscodeChangeWithoutTheAutomationControllerRestartsTheProcessWithIt) {
  host_.executable = recorder_;
  helper().onJRTokenReady();
  advance(5s);
  const int32_t first = pid();
  ASSERT_GT(first, 0);
  host_.option.passcode = Kit::CSensitiveString("new-passcode");
  helper().onWebOptionJaapiPasscodeChange();
  // As with a new token, the old process is replaced at once when no automation controller is
  // using it.
  ASSERT_GT(pid(), 0);
  EXPECT_NE(pid(), first);
  const auto secrets = automation::parseProcessInput(recorded(pid()).input, nullptr);
  ASSERT_TRUE(secrets);
  EXPECT_EQ(secrets->passcode.view(), "new-passcode");
  advance(1s);
  EXPECT_EQ(host_.count("notifyJAAPIOptionUpdate"), 0u);
}

TEST_F(JAAPITest, TheSSHSwitchRestartsTheProcessWithTheNewCommandLine) {
  host_.executable = recorder_;
  helper().onJRTokenReady();
  advance(5s);
  ASSERT_GT(pid(), 0);
  // Records the command line before the switch, so the "-ssh" further down is known to come from
  // the change.
  EXPECT_EQ(recorded(pid()).args, "\n");
  host_.option.enableSSH = true;
  helper().onWebOptionEnableSSHChange();
  ASSERT_GT(pid(), 0);
  EXPECT_EQ(recorded(pid()).args, "-ssh\n");
}

TEST_F(JAAPITest, TheAPISwitchedOnStartsTheProcessOnTheNextTurnAndOffStopsIt) {
  host_.option.enableJaapi = false;
  helper().onJRTokenReady();
  advance(5s);
  // The delayed start came due at 5 s but was refused because the API is off, so the process seen
  // later is due to the switch alone.
  EXPECT_EQ(pid(), 0);
  host_.option.enableJaapi = true;
  helper().onWebOptionEnableJaapiChange(true);
  // Switching on queues the start, so nothing runs until the clock advances; switching off, below,
  // stops the process inside the call.
  EXPECT_EQ(pid(), 0);
  advance(1ms);
  EXPECT_GT(pid(), 0);
  EXPECT_EQ(host_.count("notifyJAAPIOptionUpdate"), 0u);
  // Switched off: the process goes, and the controllers hear of the new options.
  const int32_t running = pid();
  // The host's option is changed before the helper is told, as the helper also reads it from there
  // when it starts the process.
  host_.option.enableJaapi = false;
  helper().onWebOptionEnableJaapiChange(false);
  EXPECT_EQ(pid(), 0);
  ASSERT_TRUE(waitFor([&] { return ::kill(running, 0) != 0; }));
  advance(1ms);
  EXPECT_EQ(host_.count("notifyJAAPIOptionUpdate"), 1u);
  // Covers the restart delay: an end caused by the switch must not bring the process back.
  advance(30s);
  EXPECT_EQ(pid(), 0);
}

// ---- Sign-out and clean-up ----

TEST_F(JAAPITest, SignOutStopsTheProcessAndForgetsTheToken) {
  helper().onJRTokenReady();
  advance(5s);
  const int32_t running = pid();
  ASSERT_GT(running, 0);
  helper().onDovaBoxLogoutFinshed();
  EXPECT_EQ(pid(), 0);
  // The token is dropped together with the process, so nothing of the signed-out room is left to
  // start with.
  EXPECT_FALSE(helper().cacheToken());
  ASSERT_TRUE(waitFor([&] { return ::kill(running, 0) != 0; }));
  advance(30s);
  EXPECT_EQ(pid(), 0);
}

TEST_F(JAAPITest, SignOutWithoutARunningProcessKeepsTheToken) {
  helper().onJRTokenReady();
  advance(5s);
  ASSERT_GT(pid(), 0);
  // Stopping by hand leaves the helper holding a token but no process. Sign-out forgets the token
  // only when it has a running process to stop, so here it stays.
  ASSERT_TRUE(helper().processHelper()->stopJAAPIProcess());
  helper().onDovaBoxLogoutFinshed();
  ASSERT_TRUE(helper().cacheToken());
  EXPECT_EQ(helper().cacheToken()->view(), kToken);
}

TEST_F(JAAPITest, CleanupCancelsAPendingStart) {
  helper().onJRTokenReady();
  ASSERT_TRUE(helper().delayedStartPending());
  LogCapture capture;
  helper().cleanup();
  EXPECT_FALSE(helper().delayedStartPending());
  advance(30s);
  // After cleanup() there is no process helper to ask for a process id, so the log is searched for
  // a trace of the delayed start.
  EXPECT_FALSE(capture.contains("startJAAPIProcessFiveSecondsLater"));
}

TEST_F(JAAPITest, CleanupStopsTheProcessAndForgetsTheTokenAndTheOnlineMark) {
  helper().onJRTokenReady();
  advance(5s);
  // Taken before cleanup(), since pid() cannot be used afterwards.
  const int32_t running = pid();
  ASSERT_GT(running, 0);
  helper().requestUpdateJAAPIConnectStatus(true, "2.1", "Linux");
  helper().cleanup();
  EXPECT_EQ(helper().processHelper(), nullptr);
  EXPECT_FALSE(helper().cacheToken());
  EXPECT_FALSE(helper().isAutomationControllerOnline());
  EXPECT_TRUE(waitFor([&] { return ::kill(running, 0) != 0; }));
}

// ---- The automation controller ----

TEST_F(JAAPITest, TheAutomationControllerOnlineTakesOverFromTheTouchControllers) {
  host_.controllerConnected = true;
  helper().onAutomationControllerConnected();
  // The connection alone does not count as online; the mark is set by the status report that
  // follows.
  EXPECT_FALSE(helper().isAutomationControllerOnline());
  helper().requestUpdateJAAPIConnectStatus(true, "2.1", "Linux");
  EXPECT_TRUE(helper().isAutomationControllerOnline());
  const std::vector<std::string> expected = {
      "onAutomationControllerConnected",       "copyAutomationControllerFeatures",
      "onAutomationControllerRegisterDevice 2.1 Linux", "onAutomationControllerOnline",
      "notifyOtherDeviceLogin 3 1",            "clearConnectedConnections 1",
  };
  // Compares the calls from both steps as one ordered list, so a missing, extra or moved call
  // fails. The last two appear because a controller was connected.
  EXPECT_EQ(host_.calls, expected);
  // A failed external connection takes the mark back and tells the room.
  host_.calls.clear();
  helper().requestUpdateJAAPIConnectStatus(false, "", "");
  EXPECT_FALSE(helper().isAutomationControllerOnline());
  EXPECT_EQ(host_.calls, std::vector<std::string>{"onAutomationControllerDisconnected"});
}

TEST_F(JAAPITest, WithoutTouchControllersTheOnlineReportDisconnectsNobody) {
  helper().requestUpdateJAAPIConnectStatus(true, "2.1", "Linux");
  EXPECT_TRUE(helper().isAutomationControllerOnline());
  EXPECT_EQ(host_.count("clearConnectedConnections 1"), 0u);
  EXPECT_EQ(host_.count("notifyOtherDeviceLogin 3 1"), 0u);
  // A second way to lose the online mark: the disconnect event clears it without a failed status
  // report.
  helper().onAutomationControllerDisconnected();
  EXPECT_FALSE(helper().isAutomationControllerOnline());
}

}  // namespace
}  // namespace room::test
