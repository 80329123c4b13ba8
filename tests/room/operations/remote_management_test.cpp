// The web portal's remote-management commands on the manual clock: when the room refuses a command
// as busy, what each command does, and which answer (code, text, error code) reaches the portal
// through the simulated engine, once.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/adapters/objects/remote_meeting_request.h"
#include "room/notifications/conference_notifications.h"
#include "support/log_capture.h"
#include "tests/room/operations/remote_management_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class RemoteManagementTest : public RemoteManagementFixture {
 protected:
  void confFailed(int32_t code) {
    platform::NotificationCenter::defaultCenter().post(kNoti_Conf_Fail, nullptr, {{kNoti_Conf_Param, code}});
  }
  void confUIDidCreate() { platform::NotificationCenter::defaultCenter().post(kNoti_ConferenceUIDidCreate); }
  // The room starts again: its settings are read anew from their file and a new object made.
  void restartTheRoom() {
    helper_.reset();
    platform::UserDefaults::setStandardPath(platform::UserDefaults::standard().path());
    helper_ = std::make_unique<JRRemoteManagementHelper>(remote_);
  }

  static std::unique_ptr<JRRemoteMeetingRequest> meeting(const std::string& name, int64_t start, int32_t duration) {
    auto request = std::make_unique<JRRemoteMeetingRequest>();
    request->meetingName = name;
    request->startTime = start;
    request->duration = duration;
    return request;
  }
};

// ---- Join ----

struct BusyCase {
  const char* name;
  bool inMeeting;
  bool sharing;
  bool sipCall;
  bool forceAccept;
  int32_t code;  // 0: no answer yet, the join went ahead
  const char* text;
};

class JoinBusyTest : public RemoteManagementTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(JoinBusyTest, AnswersTheFirstBusyReasonOrJoins) {
  const BusyCase& c = GetParam();
  remote_.enteringOrInMeeting = c.inMeeting;
  remote_.screenShareClient = c.sharing;
  remote_.sipCalling = c.sipCall;
  helper_->requestJoinMeeting(81234567890, Kit::CSensitiveString("pw"), c.forceAccept, "join-1");
  if (c.code == 0) {
    EXPECT_TRUE(remote_.called("joinMeetingWithNumber 81234567890 pw"));
    EXPECT_EQ(answerCount("join-1"), 0u);
    return;
  }
  EXPECT_FALSE(remote_.called("joinMeetingWithNumber 81234567890 pw"));
  const auto answer = answerFor("join-1");
  EXPECT_EQ(answer.resultCode, c.code);
  EXPECT_EQ(answer.message, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, JoinBusyTest,
    ::testing::Values(BusyCase{"MeetingWinsOverShareAndPhone", true, true, true, false, 486, "jr is in a meeting"},
                      BusyCase{"ShareWinsOverPhone", false, true, true, false, 486, "jr is in a share"},
                      BusyCase{"PhoneCallOnly", false, false, true, false, 486, "jr is in a sip call"},
                      BusyCase{"PhoneCallForced", false, false, true, true, 0, ""},
                      BusyCase{"Idle", false, false, false, false, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteManagementTest, InstantMeetingIsAnsweredOnceWithItsNumberWhenReady) {
  helper_->requestJoinMeeting(0, Kit::CSensitiveString(), false, "join-2");
  EXPECT_TRUE(remote_.called("startInstantMeeting"));
  EXPECT_TRUE(remote_.called("goingToBeNormalMeetingAndSwitchUI 111"));
  EXPECT_EQ(answerCount("join-2"), 0u);
  remote_.inMeeting = true;
  remote_.windowMeetingNumber = "5550001";
  helper_->notifyOnConfReady();
  const auto answer = answerFor("join-2");
  EXPECT_EQ(answer.resultCode, 200);
  EXPECT_EQ(answer.message, "success");
  EXPECT_EQ(answer.meetingNumber, "5550001");
  // The id was used: a later end or leave sends nothing more.
  confFailed(7);
  helper_->notifyOnConfLeave();
  EXPECT_EQ(answerCount("join-2"), 1u);
}

TEST_F(RemoteManagementTest, FailedJoinAndFailedConferenceAnswerFiveHundred) {
  remote_.joinSucceeds = false;
  helper_->requestJoinMeeting(42, Kit::CSensitiveString(), false, "join-3");
  EXPECT_EQ(answerFor("join-3").message, "join meeting failed");
  remote_.joinSucceeds = true;
  helper_->requestJoinMeeting(43, Kit::CSensitiveString(), false, "join-4");
  confFailed(3001);
  const auto answer = answerFor("join-4");
  EXPECT_EQ(answer.resultCode, 500);
  EXPECT_EQ(answer.message, "conference failed");
  EXPECT_EQ(answer.errorCode, 3001);
}

TEST_F(RemoteManagementTest, ForcedJoinLeavesFirstAndJoinsAfterTheNewConferenceWindow) {
  remote_.enteringOrInMeeting = true;
  remote_.inMeeting = true;
  helper_->requestJoinMeeting(77, Kit::CSensitiveString(), true, "join-5");
  EXPECT_TRUE(remote_.called("forceLeavingCurrentConference"));
  EXPECT_FALSE(remote_.called("joinMeetingWithNumber 77 "));
  EXPECT_TRUE(helper_->needJoin());
  // Leaving to join another meeting sends nothing.
  helper_->notifyOnConfLeave();
  EXPECT_EQ(answerCount("join-5"), 0u);
  confUIDidCreate();
  advance(99ms);
  EXPECT_FALSE(remote_.called("joinMeetingWithNumber 77 "));
  advance(1ms);
  EXPECT_TRUE(remote_.called("joinMeetingWithNumber 77 "));
  EXPECT_FALSE(helper_->needJoin());
}

TEST_F(RemoteManagementTest, ACommandWithoutRequestIdIsCarriedOutAndNeverAnswered) {
  remote_.enteringOrInMeeting = true;
  helper_->requestJoinMeeting(42, Kit::CSensitiveString(), false, "");
  helper_->requestInviteContact({}, "");
  EXPECT_TRUE(answers().empty());
}

// ---- Invite ----

TEST_F(RemoteManagementTest, InviteAnswers) {
  helper_->requestInviteContact({}, "inv-1");
  EXPECT_EQ(answerFor("inv-1").message, "please send at least one contact");

  remote_.meetingInProgress = true;
  helper_->requestInviteContact({"a@x", "", "b@x"}, "inv-2");
  EXPECT_TRUE(remote_.called("startVideoWithUserById a@x"));
  EXPECT_TRUE(remote_.called("startVideoWithUserById b@x"));
  EXPECT_FALSE(remote_.called("startVideoWithUserById "));
  EXPECT_EQ(answerFor("inv-2").resultCode, 200);
}

TEST_F(RemoteManagementTest, InviteWhileIdleWaitsForTheConferenceAndFailsWithIt) {
  helper_->requestInviteContact({"a@x"}, "inv-3");
  EXPECT_TRUE(remote_.called("startInstantMeetingForInvitation"));
  EXPECT_TRUE(helper_->needInvite());
  helper_->notifyOnConfReady();
  advance(100ms);
  EXPECT_TRUE(remote_.called("startVideoWithUserById a@x"));
  EXPECT_EQ(answerFor("inv-3").resultCode, 200);

  helper_->requestInviteContact({"c@x"}, "inv-4");
  confFailed(9);
  EXPECT_FALSE(remote_.called("startVideoWithUserById c@x"));
  EXPECT_EQ(answerFor("inv-4").message, "start meeting failed");
}

// ---- Schedule and cancel ----

TEST_F(RemoteManagementTest, InvalidMeetingRequestsAreRefused) {
  struct Row {
    const char* name;
    int64_t start;
    int32_t duration;
  };
  const Row rows[] = {{"", 100, 30}, {"Sync", 0, 30}, {"Sync", 100, 0}, {"Sync", -5, 30}};
  int n = 0;
  for (const Row& r : rows) {
    const std::string id = "sch-" + std::to_string(++n);
    helper_->requestScheduleDovaMeeting(meeting(r.name, r.start, r.duration), id);
    const auto answer = answerFor(id);
    EXPECT_EQ(answer.resultCode, 500) << id;
    EXPECT_EQ(answer.message, "input parameter is invalid") << id;
  }
  EXPECT_EQ(helper_->lastRemoteMeetingRequest(), nullptr);
  EXPECT_TRUE(remote_.calls.empty());
}

TEST_F(RemoteManagementTest, ScheduleAnswersWithTheMeetingNumberOnSuccess) {
  helper_->requestScheduleDovaMeeting(meeting("Sync", 1800000000, 30), "sch-ok");
  EXPECT_TRUE(remote_.called("schedule Sync 1800000000 30  0"));
  helper_->onScheduleMeetingNumberReady("9998887776");
  helper_->onScheduleMeetingResult(0);
  const auto answer = answerFor("sch-ok");
  EXPECT_EQ(answer.resultCode, 200);
  EXPECT_EQ(answer.meetingNumber, "9998887776");
  EXPECT_EQ(answer.meetingName, "Sync");
  EXPECT_EQ(answer.startTime, 1800000000);
  EXPECT_EQ(helper_->lastRemoteMeetingRequest(), nullptr);

  helper_->requestScheduleDovaMeeting(meeting("Sync", 1800000000, 30), "sch-bad");
  helper_->onScheduleMeetingNumberReady("1");
  helper_->onScheduleMeetingResult(5015);
  const auto failed = answerFor("sch-bad");
  EXPECT_EQ(failed.message, "schedule meeting failed");
  EXPECT_EQ(failed.errorCode, 5015);
  EXPECT_FALSE(failed.has_meetingNumber);
}

TEST_F(RemoteManagementTest, AWaitingRequestBlocksOthersForNineHundredSecondsOfUptime) {
  helper_->requestScheduleDovaMeeting(meeting("First", 1800000000, 30), "first");
  // A cancel while the schedule waits is busy; the schedule's answer is still sent later.
  helper_->requestCancelMeeting(meeting("Other", 1800000000, 30), "cancel-busy");
  EXPECT_EQ(answerFor("cancel-busy").message, "JR is busy");
  // A second schedule takes the schedule's id slot and uses it for its refusal.
  helper_->requestScheduleDovaMeeting(meeting("Second", 1800000000, 30), "second");
  EXPECT_EQ(answerFor("second").resultCode, 486);
  advance(900s);
  helper_->requestScheduleDovaMeeting(meeting("Third", 1800000000, 30), "third");
  EXPECT_EQ(answerCount("third"), 1u) << "still busy at exactly 900 s";
  advance(1s);
  helper_->requestScheduleDovaMeeting(meeting("Fourth", 1800000000, 30), "fourth");
  EXPECT_EQ(answerCount("fourth"), 0u);
  helper_->onScheduleMeetingResult(0);
  EXPECT_EQ(answerFor("fourth").resultCode, 200);
  EXPECT_EQ(answerCount("first"), 0u);
}

TEST_F(RemoteManagementTest, CancelRefusedWhileTheCalendarIsBusyAndMismatchedResultsDropTheRequest) {
  remote_.calendarBusy = true;
  helper_->requestCancelMeeting(meeting("Sync", 1800000000, 30), "c-1");
  EXPECT_EQ(answerFor("c-1").message, "JR calendar is busy");
  remote_.calendarBusy = false;
  helper_->requestCancelMeeting(meeting("Sync", 1800000000, 30), "c-2");
  helper_->onScheduleMeetingResult(0);  // not the waiting kind: dropped, unanswered
  EXPECT_EQ(helper_->lastRemoteMeetingRequest(), nullptr);
  EXPECT_EQ(answerCount("c-2"), 0u);
  helper_->requestCancelMeeting(meeting("Sync", 1800000000, 30), "c-3");
  helper_->onCancelMeetingResult(5017);
  EXPECT_EQ(answerFor("c-3").errorCode, 5017);
}

// ---- Automatic login ----

TEST_F(RemoteManagementTest, EnablingAutomaticLoginChecksLinkThenDiskThenPassword) {
  struct Row {
    const char* id;
    bool verified;
    bool encrypted;
    const char* password;
    int32_t code;
    const char* text;
  };
  const Row rows[] = {
      {"l-1", false, true, "right", 1003, "not privelege, suggest re-install Dova Room"},
      {"l-2", true, true, "right", 1002, "disk FileVault have turned on"},
      {"l-3", true, false, "wrong", 1001, "username password not correct"},
  };
  for (const Row& r : rows) {
    remote_.daemonVerified = r.verified;
    remote_.diskEncrypted = r.encrypted;
    helper_->requestSetOSAutoLogin("room", Kit::CSensitiveString(r.password), nullptr, r.id);
    ASSERT_TRUE(settlePasswordCheck());
    const auto answer = answerFor(r.id);
    EXPECT_EQ(answer.resultCode, r.code) << r.id;
    EXPECT_EQ(answer.message, r.text) << r.id;
  }
  EXPECT_FALSE(remote_.called("enableAutoLoginByDaemon room"));
}

// A request that comes while the daemon is still verifying the room's link (seconds on a busy machine
// after every start) waits for the verdict and then goes on as it would have; a second one meanwhile is
// busy; a verdict that never comes ends the wait after 30 s with the unverified link's answer.
TEST_F(RemoteManagementTest, ALoginThatComesWhileTheDaemonVerifiesTheLinkWaitsForItsVerdict) {
  struct Row {
    const char* id;
    std::optional<bool> verdict;  // the daemon's verdict a second on; none: it never comes
    bool checked;                 // the password was checked and the daemon asked
    int32_t code;                 // the answer then; 0: none yet (the daemon's own answer is ahead)
  };
  const Row rows[] = {
      {"v-1", true, true, 0},
      {"v-2", false, false, 1003},
      {"v-3", std::nullopt, false, 1003},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    remote_.calls.clear();
    remote_.daemonVerified = false;
    remote_.daemonVerifying = true;
    helper_->requestSetOSAutoLogin("room", Kit::CSensitiveString("right"), nullptr, r.id);
    EXPECT_TRUE(helper_->isWaitingForDaemonVerdict());
    helper_->requestSetOSAutoLogin("room", Kit::CSensitiveString("right"), nullptr, std::string(r.id) + "-again");
    EXPECT_EQ(answerFor(std::string(r.id) + "-again").resultCode, JRRemoteManagementHelper::kResultBusy);
    advance(1s);
    EXPECT_EQ(answerCount(r.id), 0u);
    if (r.verdict) {
      remote_.daemonVerifying = false;
      remote_.daemonVerified = *r.verdict;
      advance(JRRemoteManagementHelper::kDaemonVerdictLook);
    } else {
      advance(JRRemoteManagementHelper::kDaemonVerdictWait - 1s - JRRemoteManagementHelper::kDaemonVerdictLook);
      EXPECT_EQ(answerCount(r.id), 0u) << "answered before the wait was over";
      advance(JRRemoteManagementHelper::kDaemonVerdictLook);
    }
    ASSERT_TRUE(settlePasswordCheck());
    EXPECT_FALSE(helper_->isWaitingForDaemonVerdict());
    EXPECT_EQ(remote_.called("machinePasswordCheck room"), r.checked);
    EXPECT_EQ(remote_.called("enableAutoLoginByDaemon room"), r.checked);
    EXPECT_EQ(answerCount(r.id), r.code == 0 ? 0u : 1u);
    if (r.code != 0) {
      EXPECT_EQ(answerFor(r.id).resultCode, r.code);
    }
  }
  remote_.daemonVerifying = false;
  remote_.daemonVerified = true;
}

TEST_F(RemoteManagementTest, PasswordFileIsWrittenPrivatelyAndRemovedAfterAWrongPassword) {
  const std::string folder = temp_->root() + "/support";
  std::filesystem::create_directories(folder + "/data");
  remote_.supportFolder = folder;
  const std::string bytes("\x1f\x00\x7e\xff", 4);
  helper_->requestSetOSAutoLogin("room", Kit::CSensitiveString("right"), &bytes, "l-4");
  ASSERT_TRUE(settlePasswordCheck());
  const std::string path = folder + "/data/kcpassword";
  ASSERT_EQ(remote_.lastPasswordFilePath, path);
  std::ifstream in(path, std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  EXPECT_EQ(read.str(), bytes);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(answerCount("l-4"), 0u);
  helper_->onSetOSAutoLoginResponse(0);
  EXPECT_EQ(answerFor("l-4").resultCode, 200);

  helper_->requestSetOSAutoLogin("room", Kit::CSensitiveString("wrong"), nullptr, "l-5");
  ASSERT_TRUE(settlePasswordCheck());
  EXPECT_EQ(answerFor("l-5").resultCode, 1001);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RemoteManagementTest, WithoutTheDataFolderNoFileIsWrittenAndTheDaemonBuildsItself) {
  remote_.supportFolder = temp_->root() + "/no-data";
  std::filesystem::create_directories(*remote_.supportFolder);
  const std::string bytes = "abc";
  helper_->requestSetOSAutoLogin("room", Kit::CSensitiveString("right"), &bytes, "l-6");
  ASSERT_TRUE(settlePasswordCheck());
  EXPECT_TRUE(remote_.called("enableAutoLoginByDaemon room"));
  EXPECT_EQ(remote_.lastPasswordFilePath, std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(*remote_.supportFolder + "/data"));
  helper_->onSetOSAutoLoginResponse(-2);
  const auto answer = answerFor("l-6");
  EXPECT_EQ(answer.message, "enable auto login fail");
  EXPECT_EQ(answer.errorCode, -2);
}

// Guessing the room account's password through the portal goes slowly: after each wrong password the
// next check waits, twice as long after each further wrong one in a row (2 s, 4 s, ... up to 64 s); a
// request within the wait is refused without a check; a right password ends the waits.
TEST_F(RemoteManagementTest, EachWrongPasswordInARowMakesTheNextCheckWaitLonger) {
  auto checks = [&] {
    return std::count(remote_.calls.begin(), remote_.calls.end(), std::string("machinePasswordCheck room"));
  };
  int n = 0;
  auto guess = [&](const char* password) {
    const std::string id = "g-" + std::to_string(++n);
    helper_->requestSetOSAutoLogin("room", Kit::CSensitiveString(password), nullptr, id);
    EXPECT_TRUE(settlePasswordCheck());
    return answerCount(id) == 1 ? answerFor(id) : MX_webservice::RemoteControlResponse_s{};
  };
  const int waits[] = {2, 4, 8, 16, 32, 64, 64};
  for (int wait : waits) {
    const auto checked = checks();
    EXPECT_EQ(guess("wrong").resultCode, JRRemoteManagementHelper::kResultPasswordWrong) << wait;
    EXPECT_EQ(checks(), checked + 1);
    advance(std::chrono::seconds(wait) - 100ms);
    const auto early = guess("wrong");
    EXPECT_EQ(early.resultCode, JRRemoteManagementHelper::kResultBusy) << wait;
    EXPECT_EQ(std::string(early.message), "too many wrong passwords, try again later");
    EXPECT_EQ(checks(), checked + 1) << "a request within the wait is not checked";
    advance(100ms);
  }
  // The right one is checked once the wait is over and goes on to the daemon; after it a wrong password
  // waits the first wait again.
  guess("right");
  EXPECT_TRUE(remote_.called("enableAutoLoginByDaemon room"));
  EXPECT_EQ(guess("wrong").resultCode, JRRemoteManagementHelper::kResultPasswordWrong);
  advance(2s);
  EXPECT_EQ(guess("wrong").resultCode, JRRemoteManagementHelper::kResultPasswordWrong);
}

// The wrong passwords in a row and their wait outlast the room: after four wrong ones the room starts
// again (a new object reading the settings anew from their file), the wait the fourth earned still
// holds, and the next wrong password counts as the fifth in a row and waits the fifth wait.
TEST_F(RemoteManagementTest, TheWrongPasswordsInARowAndTheirWaitOutlastARestartOfTheRoom) {
  LogCapture log;
  auto checks = [&] {
    return std::count(remote_.calls.begin(), remote_.calls.end(), std::string("machinePasswordCheck room"));
  };
  int n = 0;
  auto guess = [&](const char* password) {
    const std::string id = "r-" + std::to_string(++n);
    helper_->requestSetOSAutoLogin("room", Kit::CSensitiveString(password), nullptr, id);
    EXPECT_TRUE(settlePasswordCheck());
    return answerCount(id) == 1 ? answerFor(id).resultCode : 0;
  };
  for (int wait : {2, 4, 8}) {
    EXPECT_EQ(guess("wrong"), JRRemoteManagementHelper::kResultPasswordWrong);
    advance(std::chrono::seconds(wait));
  }
  EXPECT_EQ(guess("wrong"), JRRemoteManagementHelper::kResultPasswordWrong);
  EXPECT_TRUE(log.contains("Password not correct! 4 in a row, the next check in 16 s"));
  advance(10s);
  restartTheRoom();
  const auto checked = checks();
  EXPECT_EQ(guess("wrong"), JRRemoteManagementHelper::kResultBusy);
  EXPECT_EQ(checks(), checked) << "the wait of the fourth still holds";
  EXPECT_TRUE(log.contains("4 wrong passwords in a row, the next check in 6 s"));
  advance(6s);
  EXPECT_EQ(guess("wrong"), JRRemoteManagementHelper::kResultPasswordWrong);
  EXPECT_EQ(checks(), checked + 1);
  EXPECT_TRUE(log.contains("Password not correct! 5 in a row, the next check in 32 s"));
  // That wait outlasts a start too; a right password after it clears what was kept.
  restartTheRoom();
  advance(32s - 100ms);
  EXPECT_EQ(guess("right"), JRRemoteManagementHelper::kResultBusy);
  advance(100ms);
  guess("right");
  EXPECT_TRUE(remote_.called("enableAutoLoginByDaemon room"));
  restartTheRoom();
  EXPECT_EQ(guess("wrong"), JRRemoteManagementHelper::kResultPasswordWrong);
  EXPECT_TRUE(log.contains("Password not correct! 1 in a row, the next check in 2 s"));
}

// What the settings hold is read safely: a value of the wrong kind or out of range reads as no wrong
// passwords and no wait, and a kept wait never lasts longer than the longest one, whatever the file
// says or however far the clock was set back.
TEST_F(RemoteManagementTest, TheKeptWrongPasswordsAndWaitAreReadSafely) {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(clock().wallNow().time_since_epoch()).count();
  struct Case {
    std::string settings;        // the file's text
    int64_t waitSeconds;         // 0: a guess is checked at once
    const char* afterAWrongOne;  // what the next wrong password logs
  };
  const Case cases[] = {
      {R"({"PortalWrongPasswords": 3, "PortalPasswordCheckWaitEnd": )" + std::to_string(now + 7000) + "}", 7,
       "4 in a row, the next check in 16 s"},
      {R"({"PortalWrongPasswords": 1e300, "PortalPasswordCheckWaitEnd": 1e300})", 64,
       "1000 in a row, the next check in 64 s"},
      {R"({"PortalWrongPasswords": 2, "PortalPasswordCheckWaitEnd": )" + std::to_string(now + 86'400'000) + "}", 64,
       "3 in a row, the next check in 8 s"},
      {R"({"PortalWrongPasswords": "many", "PortalPasswordCheckWaitEnd": "soon"})", 0,
       "1 in a row, the next check in 2 s"},
      {R"({"PortalWrongPasswords": -3, "PortalPasswordCheckWaitEnd": -5})", 0, "1 in a row, the next check in 2 s"},
      {R"({"PortalWrongPasswords": [3], "PortalPasswordCheckWaitEnd": {"at": 1}})", 0,
       "1 in a row, the next check in 2 s"},
      {R"({"PortalWrongPasswords": 5, "PortalPasswordCheckWaitEnd": )" + std::to_string(now - 1000) + "}", 0,
       "6 in a row, the next check in 64 s"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    LogCapture log;
    std::ofstream(platform::UserDefaults::standard().path(), std::ios::trunc) << c.settings;
    restartTheRoom();
    const std::string early = "s-" + std::to_string(++n);
    if (c.waitSeconds > 0) {
      advance(std::chrono::seconds(c.waitSeconds) - 100ms);
      helper_->requestSetOSAutoLogin("room", Kit::CSensitiveString("wrong"), nullptr, early);
      ASSERT_TRUE(settlePasswordCheck());
      EXPECT_EQ(answerFor(early).resultCode, JRRemoteManagementHelper::kResultBusy);
      advance(100ms);
    }
    const std::string id = "s-" + std::to_string(++n);
    helper_->requestSetOSAutoLogin("room", Kit::CSensitiveString("wrong"), nullptr, id);
    ASSERT_TRUE(settlePasswordCheck());
    EXPECT_EQ(answerFor(id).resultCode, JRRemoteManagementHelper::kResultPasswordWrong);
    EXPECT_TRUE(log.contains(c.afterAWrongOne));
    // The next case starts from the file alone.
    advance(64s);
  }
}

// The system's check runs on a thread of its own, one at a time: while it is under way the room goes on,
// and a second request is refused at once under its own ID; the first one's answer comes when the check
// does.
TEST_F(RemoteManagementTest, APasswordCheckRunsOffTheMainQueueOneAtATime) {
  std::promise<void> release;
  remote_.passwordCheckGate = release.get_future().share();
  helper_->requestSetOSAutoLogin("room", Kit::CSensitiveString("right"), nullptr, "first");
  EXPECT_TRUE(helper_->isCheckingPassword());
  helper_->requestSetOSAutoLogin("room", Kit::CSensitiveString("right"), nullptr, "second");
  const auto refused = answerFor("second");
  EXPECT_EQ(refused.resultCode, JRRemoteManagementHelper::kResultBusy);
  EXPECT_EQ(std::string(refused.message), "a password check is under way");
  EXPECT_EQ(answerCount("first"), 0u);
  EXPECT_FALSE(remote_.called("enableAutoLoginByDaemon room"));
  release.set_value();
  ASSERT_TRUE(settlePasswordCheck());
  EXPECT_TRUE(remote_.called("enableAutoLoginByDaemon room"));
  helper_->onSetOSAutoLoginResponse(0);
  EXPECT_EQ(answerFor("first").resultCode, JRRemoteManagementHelper::kResultSuccess);
}

TEST_F(RemoteManagementTest, DisablingWithoutALinkIsAFailureNeverThousandThree) {
  remote_.daemonVerified = false;
  remote_.daemonTakesRequests = false;
  helper_->requestDisableOSAutoLogin("d-1");
  const auto answer = answerFor("d-1");
  EXPECT_EQ(answer.resultCode, 500);
  EXPECT_EQ(answer.message, "disable auto login fail");
  remote_.daemonTakesRequests = true;
  helper_->requestDisableOSAutoLogin("d-2");
  helper_->onDisableOSAutoLoginResponse(0);
  EXPECT_EQ(answerFor("d-2").resultCode, 200);
}

// ---- Restarts ----

TEST_F(RemoteManagementTest, RestartDelayIsBoundedAndRunsOnTheClock) {
  helper_->restartJR(601);
  helper_->restartJR(-1);
  EXPECT_EQ(helper_->pendingRestartCount(), 0u);
  helper_->restartJR(600);
  advance(599s);
  EXPECT_FALSE(remote_.called("restartJrByDaemon"));
  advance(1s);
  EXPECT_TRUE(remote_.called("restartJrByDaemon"));
  EXPECT_FALSE(remote_.called("terminateApplication"));
}

TEST_F(RemoteManagementTest, RestartWithoutTheDaemonRecoversFastThroughTheGuard) {
  remote_.daemonVerified = false;
  int restartPosts = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, kNoti_RestartViroDizazareApp,
                                                            [&](const platform::Notification&) { ++restartPosts; });
  helper_->restartJR(0);
  EXPECT_TRUE(remote_.called("setNeedRestartJR 1"));
  EXPECT_TRUE(remote_.called("postFastRecovery"));
  EXPECT_EQ(restartPosts, 1);
  EXPECT_FALSE(remote_.called("terminateApplication"));
  advance(10ms);
  EXPECT_TRUE(remote_.called("terminateApplication"));
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(RemoteManagementTest, CleanupCancelsDelayedRestartsAndDeferredCalls) {
  helper_->restartJR(5);
  helper_->requestInviteContact({"a@x"}, "inv-c");
  helper_->notifyOnConfReady();
  helper_->cleanup();
  advance(10s);
  EXPECT_FALSE(remote_.called("restartJrByDaemon"));
  EXPECT_FALSE(remote_.called("startVideoWithUserById a@x"));
  EXPECT_EQ(answerCount("inv-c"), 0u);
}

// The portal's remote-control requests write against a share of the log of their own: a service that
// sends long requests in a loop (ten a second, each with texts of 4 KB) keeps the log within the share's
// burst and rate, whatever the requests set off (a problem report, a calendar reload, a meeting
// schedule the engine answers later), and the next request once the share has room says how many lines
// were left out.
TEST_F(RemoteManagementTest, LongRequestsInALoopWriteWithinThePortalsShareAndCountWhatIsLeftOut) {
  LogCapture capture;
  MX_webservice::RemoteControlRequest_s r;
  r.requestId = std::string(4000, 'i');
  r.has_answerOptions = true;
  r.answerOptions = 2;
  r.has_problemReport = true;
  r.has_reportSubject = true;
  r.reportSubject = std::string(4000, 's');
  r.has_reportBody = true;
  r.reportBody = std::string(4000, 'b');
  r.has_calendarEvent = true;
  r.has_scheduleMeeting = true;
  r.scheduleMeeting.has_name = true;
  r.scheduleMeeting.name = std::string(4000, 'n');
  r.scheduleMeeting.has_startTime = true;
  r.scheduleMeeting.startTime = 1'900'000'000'000;
  r.scheduleMeeting.has_duration = true;
  r.scheduleMeeting.duration = 30;
  constexpr int kSeconds = 120;
  for (int second = 0; second < kSeconds; ++second) {
    for (int i = 0; i < 10; ++i) helper_->onWebRemoteControlRequest("", r);
    advance(1s);
  }
  // Every line written meanwhile, as the share counts it (its text and 64 bytes for its prefix).
  uint64_t bytes = 0;
  for (const auto& record : capture.records()) bytes += record.text.size() + 64;
  constexpr uint64_t kShare = JRRemoteManagementHelper::kPortalLogBurstBytes +
                              JRRemoteManagementHelper::kPortalLogBytesPerSecond * kSeconds;
  // The last line written as the share runs out is paid back from what it earns next; one line of a
  // request is at most its 4 KB texts three times over.
  EXPECT_LE(bytes, kShare + 3 * 4096 + 512) << "the share holds " << kShare;
  EXPECT_GE(bytes, JRRemoteManagementHelper::kPortalLogBurstBytes) << "the share was not spent";
  // Once the share has room again, the next request says how many of their lines were left out (as a
  // request did each time the share had earned a line's room during the loop).
  const size_t afterTheLoop = capture.records().size();
  advance(1min);
  r.has_scheduleMeeting = false;
  r.has_problemReport = false;
  helper_->onWebRemoteControlRequest("", r);
  const auto lines = capture.texts();
  constexpr std::string_view kLeftOut = " lines that the portal's requests set off not logged";
  uint64_t leftOut = 0;
  bool saidAtTheEnd = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t at = lines[i].find(kLeftOut);
    if (at == std::string::npos) continue;
    const size_t number = lines[i].rfind(' ', at - 1) + 1;
    leftOut += std::stoull(lines[i].substr(number, at - number));
    saidAtTheEnd = saidAtTheEnd || i >= afterTheLoop;
  }
  EXPECT_TRUE(saidAtTheEnd) << "no line counts what was left out last";
  // Ten requests a second for two minutes set off far more lines than the share holds.
  EXPECT_GT(leftOut, 5000u);
  EXPECT_TRUE(capture.contains("[JRRemoteManagementHelper onPageCalendarEventCome]")) << "the request is logged again";
}

}  // namespace
}  // namespace room::test
