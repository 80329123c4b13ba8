// The application-level shell controller and its settings window: on the manual clock with a room
// the test answers for (the leave-reason table driving the quit flow, the host's termination
// question, the settings window as the audio-setting sink, its toolbar and free-space text), and in
// the room module on the simulated engine (the web join, the settings requests of the conference,
// the levels reaching the sink, the sign-out refill with the masked password).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "engine/api/pt_app_sink.h"
#include "platform/appkit/window.h"
#include "platform/jcommonui/bundle_helper.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/module/app_objects/pt_main_menu_mgr.h"
#include "room/module/loader.h"
#include "room/shell/about_window_controller.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "room/shell/web_join_confirm_window_controller.h"
#include "tests/room/shell/scenario_meeting.h"
#include "support/fake_shell_host.h"
#include "support/log_capture.h"
#include "support/manual_time.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;
using Calls = std::vector<std::string>;

// Counts the posts of one notification and keeps the last user info.
class Listener {
 public:
  explicit Listener(const char* name) {
    platform::NotificationCenter::defaultCenter().addObserver(this, name, [this](const platform::Notification& n) {
      ++count;
      object = n.object;
      userInfo = n.userInfo;
    });
  }
  ~Listener() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  int count = 0;
  const void* object = nullptr;
  platform::Dictionary userInfo;
};

void postLeaveReason(int64_t reason) {
  platform::NotificationCenter::defaultCenter().post(
      kNoti_ConfLeavingReasonForPT, nullptr,
      platform::Dictionary{{JPLoginWindowController::kLeaveReasonKey, platform::Value(reason)}});
}

// The controller alone, with a room the test answers for and no engine.
class ShellControllerTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::UserDefaults::setStandardPath(folder_.path("defaults.json"));
    shell_ = std::make_unique<JPLoginWindowController>(host_);
  }
  void TearDown() override {
    shell_.reset();
    ManualTimeTest::TearDown();
  }

  room::test::TempFolder folder_{"shell-controller"};
  room::test::FakeShellHost host_;
  std::unique_ptr<JPLoginWindowController> shell_;
};

TEST_F(ShellControllerTest, TheLeaveReasonDecidesBetweenQuittingUpdatingAndWarning) {
  struct Case {
    int64_t reason;
    bool quits;
    const char* warning;  // null: none
  };
  const Case cases[] = {
      {0x03, true, nullptr},   {0x06, false, nullptr},
      {0x84, false, "DIALOG_MEETING_END_BY_HOST"}, {0x80, false, "CONF_END_CAUSE_NO_ATTENDEE"},
      {0x28, false, "DIALOG_EXPELLED_FROM_MEETING"}, {0x50, false, "DIALOG_MEETING_END_NO_HOST"},
      {0x60, false, "DIALOG_FREE_MEETINT_END"},      {0x40, false, "CONF_END_START_ANOTHER_MEETING"},
      {0x100, false, nullptr}, {0, false, nullptr},
  };
  for (const Case& c : cases) {
    shell_.reset();
    host_.calls.clear();
    shell_ = std::make_unique<JPLoginWindowController>(host_);
    Listener confirmed(kNoti_ConfirmPTProcessShouldTerminate);
    postLeaveReason(c.reason);
    Calls expected;
    if (c.quits) expected.push_back("quitting 1");
    if (c.warning) expected.push_back(std::string("info ") + JPBundleHelper::sharedInstance()->localizedString(c.warning));
    EXPECT_EQ(host_.calls, expected) << c.reason;
    EXPECT_EQ(shell_->settingWindowController() == nullptr, c.quits) << c.reason;
    advance(100ms);
    EXPECT_EQ(confirmed.count, c.quits ? 1 : 0) << c.reason;
  }
}

TEST_F(ShellControllerTest, TheQuitFlowConfirmsTheTerminationOneTenthOfASecondLaterAndIgnoresCallStatusMeanwhile) {
  Listener confirmed(kNoti_ConfirmPTProcessShouldTerminate);
  Listener stopPreloading(kNoti_StopPreLoadingConference);
  shell_->startQuittingPT();
  EXPECT_TRUE(shell_->inTerminateProcess());
  EXPECT_EQ(stopPreloading.count, 1);
  EXPECT_EQ(shell_->settingWindowController(), nullptr) << "no audio-setting sink from now on";

  LogCapture capture;
  JPPTSinkEventHandler::notifyObject(kNoti_IPC_CallStatusChange, platform::Value(0));
  EXPECT_TRUE(capture.contains("[JPLoginWindowController callStatusChangeNotification:], terminating, status = 0"));

  advance(99ms);
  EXPECT_EQ(confirmed.count, 0);
  advance(1ms);
  EXPECT_EQ(confirmed.count, 1);
  EXPECT_EQ(confirmed.object, shell_.get());
  EXPECT_FALSE(shell_->inTerminateProcess());
}

TEST_F(ShellControllerTest, TheConferencesUpdateRequestShowsTheUpdateViewAndLogOnlyNoticesDoNothing) {
  for (const char* name : {kNoti_PT_Download_Progress_Updated, kNoti_PT_AutoUpdate_CheckFailed, kNoti_PT_No_NewVersion,
                           kNoti_Conf_Close_Invite, kNoti_InviteBuddyFromConference, kNoti_Login_MX,
                           kNoti_IMLogin_Connecting}) {
    platform::NotificationCenter::defaultCenter().post(name);
  }
  EXPECT_TRUE(host_.calls.empty());
  platform::NotificationCenter::defaultCenter().post(kNoti_ConfNotifyUpdateWindow);
  EXPECT_EQ(host_.calls, Calls{"showUpdateWindow"});
}

TEST_F(ShellControllerTest, TheHostsTerminationQuestionIsPassedToTheConferenceWithTheConfirmFlag) {
  Listener asked(kNoti_PTAskConfToLeaveBeforeTerm);
  for (bool confirm : {false, true}) {
    host_.needsConfirm = confirm;
    platform::NotificationCenter::defaultCenter().post(kNoti_PTProcessShouldTerminate);
    EXPECT_EQ(platform::valueFor(asked.userInfo, kParam_PTAskConfForLeaveNeedConfirm).asBool(), confirm);
  }
  EXPECT_EQ(asked.count, 2);
}

TEST_F(ShellControllerTest, TheAudioSinkNeverLoadsTheWindow) {
  JPSettingWindowController& settings = *shell_->settingWindowController();
  settings.onMicLevelChanged(40);
  settings.onSpeakerLevelChanged(30);
  settings.onVolumeChange(100, true);
  EXPECT_FALSE(settings.isWindowLoaded());
  EXPECT_EQ(settings.micLevel(), 0);

  settings.showSettings();
  EXPECT_TRUE(settings.isTimerRunning());
  settings.onMicLevelChanged(40);
  settings.onSpeakerLevelChanged(30);
  EXPECT_EQ(settings.micLevel(), 40);
  EXPECT_EQ(settings.speakerLevel(), 0) << "no speaker test runs: the speaker meter keeps its value";
  settings.closeSettingsWindow();
  EXPECT_FALSE(settings.isTimerRunning());
}

TEST_F(ShellControllerTest, TheToolbarIndexMapsToItsTab) {
  const std::pair<int32_t, const char*> cases[] = {{0, "general"}, {1, "audio"},  {2, "video"}, {3, "feedback"},
                                                   {4, "record"},  {5, "account"}, {6, ""},     {-1, ""}};
  for (const auto& [index, identifier] : cases) {
    EXPECT_EQ(JPSettingWindowController::identifierForIndex(index), identifier) << index;
  }
}

TEST_F(ShellControllerTest, TheFreeSpaceIsShortUpToOneGigabyte) {
  const auto small = JPSettingWindowController::diskSpaceText(1024);
  EXPECT_TRUE(small.small);
  EXPECT_EQ(small.text, "Less than 1 GB of free space is left");
  const auto enough = JPSettingWindowController::diskSpaceText(1025);
  EXPECT_FALSE(enough.small);
  EXPECT_EQ(enough.text, "1.0 GB of free space");
  EXPECT_EQ(JPSettingWindowController::diskSpaceText(10 * 1024 + 512).text, "10.5 GB of free space");
  EXPECT_TRUE(JPSettingWindowController::diskSpaceText(-1).small) << "a path the system cannot measure";
  EXPECT_EQ(JPSettingWindowController::freeDiskSpaceMB(""), -1);
  EXPECT_GE(JPSettingWindowController::freeDiskSpaceMB(folder_.root()), 0);
}

// ---- In the room ----

using room::test::meetingInAnHour;

class RoomShellTest : public room::test::AdapterTest {
 protected:
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    s.meetings = {meetingInAnHour(444555666, "All hands")};
    s.recordingFolder = files_.root();
    return s;
  }
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
  }
  JPLoginWindowController& shell() { return *JPLoader::sharedInstance()->loginController(); }

  room::test::TempFolder files_{"room-shell"};
};

TEST_F(RoomShellTest, AWebJoinFromTheEngineIsConfirmedAndJoined) {
  signIn();
  ASSERT_TRUE(recording_.requestWebJoin(444555666));
  advance(100ms);
  JPWebJoinConfirmWindowController* dialog = shell().webJoinController();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->window()->isVisible());
  ASSERT_TRUE(dialog->okButton().performClick());
  advance(100ms);
  EXPECT_EQ(recording_.record().webJoinAnswers, (std::vector<std::pair<int64_t, bool>>{{444555666, true}}));
  EXPECT_EQ(recording_.record().activeMeetingNumber, 444555666);
}

TEST_F(RoomShellTest, TheConferencesSettingsRequestsOpenTheSettingsWindow) {
  platform::NotificationCenter::defaultCenter().post(
      kNoti_ConfNotifyPTOpenSetting, nullptr, platform::Dictionary{{kParam_ConfNotifyPTOpenSetting, platform::Value(0)}});
  JPSettingWindowController& settings = *shell().settingWindowController();
  ASSERT_TRUE(settings.isWindowLoaded());
  EXPECT_TRUE(settings.window()->isVisible());
  EXPECT_EQ(settings.selectedIdentifier(), "audio") << "a room signed in with its own account has no general tab";
  EXPECT_EQ(settings.toolbarItems(), (std::vector<std::string>{"audio", "video"})) << "no web service: no account tab";

  signIn();
  platform::NotificationCenter::defaultCenter().post(kNoti_OpenRecord_Setting);
  EXPECT_EQ(settings.selectedIdentifier(), "record");
  EXPECT_EQ(settings.recordPath(), files_.root());
  EXPECT_FALSE(settings.diskSpaceField().text().empty());

  const std::string title = settings.window()->title();
  settings.openToolbarItemIndex(7);
  EXPECT_EQ(settings.selectedIdentifier(), "record");
  EXPECT_EQ(settings.window()->title(), title) << "an unknown index changes nothing";
  EXPECT_EQ(settings.toolbarItems(), (std::vector<std::string>{"audio", "video", "account"}));
  EXPECT_EQ(recording_.record().uiCommands.back(), "settingDlg:26");
}

TEST_F(RoomShellTest, MicrophoneLevelsFromTheEngineReachTheOpenSettingsWindow) {
  JPSettingWindowController& settings = *shell().settingWindowController();
  ASSERT_EQ(JPLoader::sharedInstance()->getAudioSettingSink(), &settings);
  settings.showSettings();
  ASSERT_NE(recording_.deviceUISink(), nullptr);
  recording_.deviceUISink()->ShowMyAudioLevel(55, 0, 1);
  EXPECT_EQ(settings.micLevel(), 55);

  postLeaveReason(JPLoginWindowController::kLeaveQuit);
  EXPECT_EQ(JPLoader::sharedInstance()->getAudioSettingSink(), nullptr) << "the quit flow drops the sink";
  EXPECT_TRUE(JPLoader::sharedInstance()->isPTStartQuiting());
}

TEST_F(RoomShellTest, FeedbackFromTheConferencesLeaveDialogIsSentThroughTheEngine) {
  signIn();
  Listener answer(kNoti_PT_OnSendFeedback);
  platform::NotificationCenter::defaultCenter().post(
      kNoti_ConfNotifyPTSendFeedback, nullptr,
      platform::Dictionary{{kParam_ConfNotifyPTSendFeedback, platform::Value(std::string("The sound was great"))}});
  advance(100ms);
  EXPECT_EQ(answer.count, 1) << "the engine answers the feedback it was sent";
  platform::NotificationCenter::defaultCenter().post(kNoti_ConfNotifyPTSendFeedback);
  advance(100ms);
  EXPECT_EQ(answer.count, 1) << "an empty text sends nothing";
}

TEST_F(RoomShellTest, TheAccountTabShowsTheAccountAndItsUpgradeLeavesTheSettings) {
  signIn();
  JPSettingWindowController& settings = *shell().settingWindowController();
  settings.openToolbarItemIndex(5);
  ASSERT_EQ(settings.selectedIdentifier(), "account");
  EXPECT_FALSE(settings.accountNameField().text().empty());
  EXPECT_EQ(settings.accountKindField().text(), "Work e-mail") << "a room signed in with its own account";
  EXPECT_EQ(settings.upgradeButton().title(), "Upgrade to Pro") << "a free account";
  struct Case {
    int32_t loginType;
    const char* key;
  };
  for (const Case& c : {Case{2, "SETTING_GOOGLE_ACCOUNT"}, Case{0, "SETTING_FACEBOOK_ACCOUNT"},
                        Case{101, "SETTING_SSO_ACCOUNT"}, Case{100, "SETTING_WORKEMAIL"}, Case{98, "SETTING_WORKEMAIL"}}) {
    EXPECT_STREQ(JPSettingWindowController::accountKindKey(c.loginType), c.key) << c.loginType;
  }

  ASSERT_TRUE(settings.upgradeButton().performClick());
  EXPECT_EQ(recording_.record().upgradeRequests, 1);
  EXPECT_FALSE(settings.window()->isVisible()) << "the upgrade page replaces the settings";
}

TEST_F(RoomShellTest, TheMainMenusAboutItemShowsTheAboutWindow) {
  ASSERT_EQ(shell().aboutWindowController(), nullptr) << "made on the first request";
  ASSERT_TRUE(JPLoader::sharedInstance()->ptMainMenuMgr()->performAction("about:"));
  ASSERT_NE(shell().aboutWindowController(), nullptr);
  EXPECT_TRUE(shell().aboutWindowController()->window()->isVisible());
}

TEST_F(RoomShellTest, SigningOutToSwitchAccountsRefillsTheAccountBehindAMaskedPassword) {
  ASSERT_EQ(facade()->LoginDovaWithEmail(recording_.scenario().email,
                                         Kit::CSensitiveString(recording_.scenario().password), true),
            0);
  advance(200ms);
  ASSERT_TRUE(recording_.record().signedIn);

  JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(true));
  JPLoginWindowController& login = shell();
  EXPECT_EQ(login.userNameField().text(), recording_.scenario().email);
  EXPECT_EQ(login.passwordField().text(), "******");
  EXPECT_EQ(login.selectedTab(), "login");

  // Signing in without touching the field uses the saved password (the room's sign-out has signed
  // the engine out).
  advance(200ms);
  ASSERT_FALSE(recording_.record().signedIn);
  const int attempts = recording_.record().signInAttempts;
  login.loginVoduzo(false);
  advance(200ms);
  EXPECT_EQ(recording_.record().signInAttempts, attempts + 1);
  EXPECT_TRUE(recording_.record().signedIn);

  // Typing in the field replaces it: the typed text is what the engine gets.
  JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(true));
  advance(200ms);
  ASSERT_FALSE(recording_.record().signedIn);
  EXPECT_EQ(login.passwordField().text(), "******");
  login.passwordField().setText("typed-password");
  login.passwordField().textDidChange();
  login.loginVoduzo(false);
  advance(200ms);
  EXPECT_FALSE(recording_.record().signedIn) << "the typed password is wrong";
}

}  // namespace
