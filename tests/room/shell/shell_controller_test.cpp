// The application-level shell controller and its settings window: on the manual clock with a room
// the test answers for (the leave-reason table driving the quit flow, the host's termination
// question, the settings window as the audio-setting sink, its toolbar and free-space text), and in
// the room module on the simulated engine (the web join, the settings requests of the conference,
// the levels reaching the sink, the sign-out refill with the masked password).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "engine/api/pt_app_sink.h"
#include "platform/appkit/value_transformer.h"
#include "platform/appkit/window.h"
#include "platform/jcommonui/bundle_helper.h"
#include "platform/foundation/files.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/module/app_objects/pt_main_menu_mgr.h"
#include "room/module/loader.h"
#include "room/shell/about_window_controller.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/main_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "room/shell/web_join_confirm_window_controller.h"
#include "tests/room/shell/scenario_meeting.h"
#include "support/fake_shell_host.h"
#include "support/local_https_server.h"
#include "support/log_capture.h"
#include "support/manual_time.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;
using Calls = std::vector<std::string>;

// Counts the posts of one notification and keeps the last user info.
class Listener {
 public:
  // The object's own address is the observer key, and the handler captures it too. A Listener
  // therefore has to stay where it was built and must not be copied while it is registered.
  explicit Listener(const char* name) {
    platform::NotificationCenter::defaultCenter().addObserver(this, name, [this](const platform::Notification& n) {
      // Each post overwrites object and userInfo, so a test that posts several times has to check
      // them after each post. The count keeps adding up.
      ++count;
      object = n.object;
      userInfo = n.userInfo;
    });
  }
  // Removes the handler under the same key before the members go away. Without this, a later post
  // would run the handler on a destroyed Listener.
  ~Listener() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  int count = 0;
  // A plain pointer, used for comparing identity and not for reading what it points to.
  const void* object = nullptr;
  platform::Dictionary userInfo;
};

// Sends the reason under the controller's own key, unlike the notices that carry their value under
// "param". The tests read the effect right after this call, so the handler has to run before post
// returns.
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
    // The defaults file has to be in place before the controller is built, because the controller
    // registers its defaults and reads saved values such as LastLoginType from there. A folder per
    // test keeps one test's settings out of the next.
    platform::UserDefaults::setStandardPath(folder_.path("defaults.json"));
    shell_ = std::make_unique<JPLoginWindowController>(host_);
  }
  void TearDown() override {
    // The shell goes before the manual clock is torn down, since it can still have timed work on
    // that clock, such as the termination confirmation due 100 ms after a quit.
    shell_.reset();
    ManualTimeTest::TearDown();
  }

  room::test::TempFolder folder_{"shell-controller"};

 public:
  // Open to the table of notification cases, whose checks take the fixture.
  room::test::FakeShellHost host_;
  // Declared after host_ on purpose. The controller works on the host it was given, and tests
  // change host_.canJoin or host_.needsConfirm later and expect the shell to notice, so the host
  // must outlive it.
  std::unique_ptr<JPLoginWindowController> shell_;
};

// Each row posts one reason to a new controller and checks four things: the exact host calls, the
// warning text, whether the settings controller is gone, and whether the termination is confirmed.
// The reason is not a plain list of separate codes: 0x80 alone warns that no attendee came, while
// 0x84 warns that the host ended the meeting.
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
    // The old controller is destroyed first. Assigning a new one directly would build it while the
    // old one still observes, and a quit begun in the previous row could leak into this one.
    shell_.reset();
    host_.calls.clear();
    shell_ = std::make_unique<JPLoginWindowController>(host_);
    // Made anew for each row, so the count starts at zero, and registered before the post so that
    // no confirmation can be missed.
    Listener confirmed(kNoti_ConfirmPTProcessShouldTerminate);
    postLeaveReason(c.reason);
    // The whole call list is compared, so an unexpected extra call fails as well. No row both
    // quits and warns, which leaves at most one entry: reason 0x03 expects "quitting 1", reason
    // 0x06 expects an empty list.
    Calls expected;
    if (c.quits) expected.push_back("quitting 1");
    if (c.warning) expected.push_back(std::string("info ") + JPBundleHelper::sharedInstance()->localizedString(c.warning));
    EXPECT_EQ(host_.calls, expected) << c.reason;
    EXPECT_EQ(shell_->settingWindowController() == nullptr, c.quits) << c.reason;
    // Rows that do not quit wait the same 100 ms, so their zero count means that no confirmation
    // was sent, not that it was still pending.
    advance(100ms);
    EXPECT_EQ(confirmed.count, c.quits ? 1 : 0) << c.reason;
  }
}

// Quitting has an immediate part and a delayed part. The terminating flag, the stop of the
// preloading and the loss of the settings controller are visible as soon as startQuittingPT
// returns; the confirmation follows from a timer.
TEST_F(ShellControllerTest, TheQuitFlowConfirmsTheTerminationOneTenthOfASecondLaterAndIgnoresCallStatusMeanwhile) {
  Listener confirmed(kNoti_ConfirmPTProcessShouldTerminate);
  Listener stopPreloading(kNoti_StopPreLoadingConference);
  shell_->startQuittingPT();
  EXPECT_TRUE(shell_->inTerminateProcess());
  EXPECT_EQ(stopPreloading.count, 1);
  EXPECT_EQ(shell_->settingWindowController(), nullptr) << "no audio-setting sink from now on";

  LogCapture capture;
  // The call status still reaches the handler while quitting, but the handler just logs it. The
  // log line is the proof that the notice arrived and was turned away.
  JPPTSinkEventHandler::notifyObject(kNoti_IPC_CallStatusChange, platform::Value(0));
  EXPECT_TRUE(capture.contains("[JPLoginWindowController callStatusChangeNotification:], terminating, status = 0"));

  // The two steps pin the delay exactly: nothing after 99 ms, and one confirmation at 99 + 1 = 100
  // ms.
  advance(99ms);
  EXPECT_EQ(confirmed.count, 0);
  advance(1ms);
  EXPECT_EQ(confirmed.count, 1);
  // The confirmation names the controller as its sender, and the terminating flag is down again
  // once it has been posted.
  EXPECT_EQ(confirmed.object, shell_.get());
  EXPECT_FALSE(shell_->inTerminateProcess());
}

TEST_F(ShellControllerTest, TheConferencesUpdateRequestShowsTheUpdateViewAndLogOnlyNoticesDoNothing) {
  // No main window exists here. With one, kNoti_Login_MX and kNoti_IMLogin_Connecting do have an
  // effect on it, as the table of all notifications below checks; without one they must leave the
  // host alone.
  for (const char* name : {kNoti_PT_Download_Progress_Updated, kNoti_PT_AutoUpdate_CheckFailed, kNoti_PT_No_NewVersion,
                           kNoti_Conf_Close_Invite, kNoti_InviteBuddyFromConference, kNoti_Login_MX,
                           kNoti_IMLogin_Connecting}) {
    platform::NotificationCenter::defaultCenter().post(name);
  }
  EXPECT_TRUE(host_.calls.empty());
  platform::NotificationCenter::defaultCenter().post(kNoti_ConfNotifyUpdateWindow);
  EXPECT_EQ(host_.calls, Calls{"showUpdateWindow"});
}

// The shell asks the host at the moment of the question and does not remember the answer: the same
// controller passes on false first and then true. The flag is checked inside the loop because the
// Listener keeps just the last user info.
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
  // Levels that arrive before the window is loaded are dropped, not stored for later. The meter
  // still reads 0 after a level of 40, and none of the three calls may load the window as a side
  // effect.
  settings.onMicLevelChanged(40);
  settings.onSpeakerLevelChanged(30);
  settings.onVolumeChange(100, true);
  EXPECT_FALSE(settings.isWindowLoaded());
  EXPECT_EQ(settings.micLevel(), 0);

  // Showing the settings loads the window and starts its timer. From then on the same microphone
  // level of 40 is taken over, while a speaker level counts just during a speaker test. Closing
  // has to stop the timer again.
  settings.showSettings();
  EXPECT_TRUE(settings.isTimerRunning());
  settings.onMicLevelChanged(40);
  settings.onSpeakerLevelChanged(30);
  EXPECT_EQ(settings.micLevel(), 40);
  EXPECT_EQ(settings.speakerLevel(), 0) << "no speaker test runs: the speaker meter keeps its value";
  settings.closeSettingsWindow();
  EXPECT_FALSE(settings.isTimerRunning());
}

// An index outside 0 to 5 on either side gives an empty identifier, so callers can tell an unknown
// tab without a range check of their own.
TEST_F(ShellControllerTest, TheToolbarIndexMapsToItsTab) {
  const std::pair<int32_t, const char*> cases[] = {{0, "general"}, {1, "audio"},  {2, "video"}, {3, "feedback"},
                                                   {4, "record"},  {5, "account"}, {6, ""},     {-1, ""}};
  for (const auto& [index, identifier] : cases) {
    EXPECT_EQ(JPSettingWindowController::identifierForIndex(index), identifier) << index;
  }
}

// The amount is in megabytes and the limit itself still counts as short: 1024 is small, 1025 is
// not. Above it the text shows gigabytes with one decimal, so 1025 / 1024 = 1.0009 becomes "1.0"
// and 10752 / 1024 becomes "10.5".
TEST_F(ShellControllerTest, TheFreeSpaceIsShortUpToOneGigabyte) {
  const auto small = JPSettingWindowController::diskSpaceText(1024);
  EXPECT_TRUE(small.small);
  EXPECT_EQ(small.text, "Less than 1 GB of free space is left");
  const auto enough = JPSettingWindowController::diskSpaceText(1025);
  EXPECT_FALSE(enough.small);
  EXPECT_EQ(enough.text, "1.0 GB of free space");
  EXPECT_EQ(JPSettingWindowController::diskSpaceText(10 * 1024 + 512).text, "10.5 GB of free space");
  EXPECT_TRUE(JPSettingWindowController::diskSpaceText(-1).small) << "a path the system cannot measure";
  // A path that cannot be measured gives -1, which diskSpaceText then reports as short of space,
  // not as an error.
  EXPECT_EQ(JPSettingWindowController::freeDiskSpaceMB(""), -1);
  EXPECT_GE(JPSettingWindowController::freeDiskSpaceMB(folder_.root()), 0);
}

// Counts log entries, not occurrences: an entry that contains the part twice counts once. It
// serves where LogCapture::contains is too weak, because a handler must have run an exact number
// of times.
int linesContaining(const LogCapture& capture, const std::string& part) {
  const std::vector<std::string> texts = capture.texts();
  return static_cast<int>(
      std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; }));
}

// Looks the text up in the same bundle the shell uses, so the expectations follow the strings file
// and need no change when a wording does.
std::string text(const char* key) { return JPBundleHelper::sharedInstance()->localizedString(key); }

// Builds by hand the user info of notices that carry a single value, for posting through the
// notification center without JPPTSinkEventHandler.
platform::Dictionary param(platform::Value value) { return platform::Dictionary{{"param", std::move(value)}}; }

// Every name the shell controller observes, posted once to a new controller, with what must follow.
TEST_F(ShellControllerTest, EveryNotificationTheShellObservesHasItsEffect) {
  using Shell = JPLoginWindowController;
  struct Case {
    const char* name;
    platform::Dictionary userInfo;
    std::function<void(ShellControllerTest&)> before;  // may be empty
    std::function<bool(ShellControllerTest&, const LogCapture&)> effect;
  };
  // Gets a main window the way the shell does, by finishing a Facebook sign-in. The lambda has to
  // return void because ASSERT_NE returns from the function it stands in; a failure leaves this
  // lambda and not the whole test.
  auto withMainWindow = [](ShellControllerTest& t) {
    platform::NotificationCenter::defaultCenter().post(kNoti_Login_FB_Login_Finished);
    ASSERT_NE(t.shell_->mainWindowController(), nullptr);
  };
  // This helper and the next three return closures that keep the bare char pointer. That works
  // because they are called with string literals, which live for the whole program; a temporary
  // string's c_str() would dangle.
  auto lastLoginType = [](const char* kind) {
    return [kind](ShellControllerTest&) { platform::UserDefaults::standard().set("LastLoginType", kind); };
  };
  auto logged = [](const char* part) {
    return [part](ShellControllerTest&, const LogCapture& log) { return log.contains(part); };
  };
  auto tab = [](const char* identifier) {
    return [identifier](ShellControllerTest& t, const LogCapture&) { return t.shell_->selectedTab() == identifier; };
  };
  auto hostCalled = [](const char* call) {
    return [call](ShellControllerTest& t, const LogCapture&) {
      return std::find(t.host_.calls.begin(), t.host_.calls.end(), call) != t.host_.calls.end();
    };
  };
  // A row holds the name, the user info, an optional preparation and the check. The preparation
  // runs before the log capture is opened, so a log check can be met just by the notification
  // itself.
  const std::vector<Case> cases = {
      {JPSignOutNotification, param(true), {}, tab("login")},
      {kNoti_PT_Logout_With_Browser, param(7), {}, logged("ptLogoutWithBrowserNotification:], kind = 7")},
      {kNoti_Login_FB_Login_Finished, {}, {},
       [](ShellControllerTest& t, const LogCapture&) { return t.shell_->mainWindowController() != nullptr; }},
      {kNoti_PT_BringMainFrameFront, {}, withMainWindow, logged("[JPMainWindowController showWindow:]")},
      {kNoti_FB_RosterReady, {}, withMainWindow, logged("[JPMainWindowController showContactTabViewList]")},
      {kNoti_IMLogin_Connecting, {}, withMainWindow,
       [](ShellControllerTest&, const LogCapture& log) { return log.contains("Loading:], " + text("LOGIN_STATUS_CONN")); }},
      {kNoti_IMLogin_Authenticating, {}, withMainWindow,
       [](ShellControllerTest&, const LogCapture& log) { return log.contains("Loading:], " + text("LOGIN_STATUS_AUTH")); }},
      {kNoti_IMLogin_Negotiating, {}, withMainWindow,
       [](ShellControllerTest&, const LogCapture& log) { return log.contains("Loading:], " + text("LOGIN_STATUS_NEGO")); }},
      {kNoti_Login_IM, param(5), {}, tab("error")},
      {kNoti_PTProcessShouldTerminate, {}, {}, logged("processWillTerminateNotification:], needConfirm = 0")},
      {kNoti_LogOut, {{"wparam", platform::Value(1)}}, {},
       [](ShellControllerTest& t, const LogCapture&) {
         // The sign-out must make exactly one host call and also lead to the login tab. This
         // notice carries its value under "wparam", not "param".
         return t.host_.calls == Calls{"favorites signOut"} && t.shell_->selectedTab() == "login";
       }},
      // The conference's invite request has the same name: both handlers run.
      {kNoti_InviteBuddyFromConference,
       {{kParam_InviteBuddyMeetingNumber, platform::Value(42)}, {kParam_InviteBuddyWindowID, platform::Value(3)}},
       {},
       [](ShellControllerTest&, const LogCapture& log) {
         // Two handlers log the same line for this name, so the line is counted: contains alone
         // would still pass if one of them were lost.
         return linesContaining(log, "inviteBuddyFromConferenceNotification:], meetingNumber = 42") == 2 &&
                log.contains("openInviteNotification:");
       }},
      {kNoti_IPC_Web_Join, {}, {},
       [](ShellControllerTest& t, const LogCapture&) { return t.shell_->webJoinController() != nullptr; }},
      {kNoti_IPC_CallStatusChange, param(0), [](ShellControllerTest& t) { t.host_.canJoin = true; },
       [](ShellControllerTest& t, const LogCapture&) { return t.shell_->joinMeetingButton().isEnabled(); }},
      {kNoti_Login_MX, {}, withMainWindow, logged("updateHangoutButtonHereAndInChatWindowsByStatus:]")},
      {kNoti_PT_Download_Progress_Updated, {}, {}, logged("[JPLoginWindowController Noti_PT_Download_Progress_Updated]")},
      {kNoti_PT_AutoUpdate_CheckFailed, {}, {}, logged("[JPLoginWindowController Noti_PT_AutoUpdate_CheckFailed]")},
      {kNoti_PT_No_NewVersion, {}, {}, logged("[JPLoginWindowController Noti_PT_No_NewVersion]")},
      {kNoti_ConfLeavingReasonForPT, {{Shell::kLeaveReasonKey, platform::Value(0x08)}}, {},
       [](ShellControllerTest& t, const LogCapture&) {
         // Reason 0x08 gives the same warning here as 0x28 does in the table of leave reasons.
         return t.host_.calls == Calls{"info " + text("DIALOG_EXPELLED_FROM_MEETING")};
       }},
      {kNoti_IPC_Web_Start_No_Login, {}, lastLoginType("google"),
       [](ShellControllerTest& t, const LogCapture& log) {
         // A saved Google sign-in goes no further than a log line and the login tab; the Facebook
         // row below, by contrast, sets the current login type.
         return log.contains("[JPLoginWindowController loginGoogle]") && t.shell_->selectedTab() == "login";
       }},
      {kNoti_IPC_Web_Start_LaunchCall, {}, {}, logged("onIPCWebStartLaunchCall:], needDoWebStart = 0")},
      {kNoti_IPC_ClaimHost, param(0), {},
       [](ShellControllerTest& t, const LogCapture&) {
         return t.shell_->currentLoginType() == "facebook" && t.shell_->selectedTab() == "loading";
       }},
      {kNoti_ConfNotifyPTOpenSetting, {{kParam_ConfNotifyPTOpenSetting, platform::Value(1)}}, {},
       [](ShellControllerTest& t, const LogCapture&) {
         JPSettingWindowController* settings = t.shell_->settingWindowController();
         // isWindowLoaded is asked before window(), so that the check itself cannot be what loads
         // the window.
         return settings->isWindowLoaded() && settings->window()->isVisible();
       }},
      {kNoti_ConfNotifyPTSendFeedback, {{kParam_ConfNotifyPTSendFeedback, platform::Value("Loud")}}, {},
       logged("confSendFeedbackNotification:]")},
      {kNoti_ConfNotifyUpdateWindow, {}, {}, hostCalled("showUpdateWindow")},
      {kNoti_ConfStartLoginWindow, {}, lastLoginType("facebook"),
       [](ShellControllerTest& t, const LogCapture&) { return t.shell_->currentLoginType() == "facebook"; }},
      {kNoti_PT_OnGoogleWebAccessFail, {}, {},
       [](ShellControllerTest& t, const LogCapture&) {
         return t.shell_->selectedTab() == "error" && t.shell_->errorLabel().text() == text("LOGIN_GOOGLE_ERROR");
       }},
      {kNoti_OpenRecord_Setting, {}, {},
       [](ShellControllerTest& t, const LogCapture&) {
         return t.shell_->settingWindowController()->selectedIdentifier() == "record";
       }},
      {kNoti_Conf_Close_Invite, {}, {}, logged("[JPLoginWindowController Noti_Conf_Close_Invite]")},
  };
  // There are 29 rows, and the invite name stands for two observers, which makes 30. When the
  // shell observes another name, add a row and raise the number.
  EXPECT_EQ(cases.size() + 1, 30u) << "thirty names, one of them twice";
  for (const Case& c : cases) {
    // The order matters. The saved login kind is cleared before the new controller exists, the
    // preparation runs on that controller, and only then are the host calls emptied and the
    // capture opened, so that neither holds traces of the set-up.
    shell_.reset();
    host_.canJoin = false;
    platform::UserDefaults::standard().remove("LastLoginType");
    shell_ = std::make_unique<JPLoginWindowController>(host_);
    // Calling an empty std::function throws, so rows without a preparation are skipped here.
    if (c.before) c.before(*this);
    host_.calls.clear();
    LogCapture capture;
    platform::NotificationCenter::defaultCenter().post(c.name, nullptr, c.userInfo);
    EXPECT_TRUE(c.effect(*this, capture)) << c.name;
  }
}

// Registered defaults answer reads but are not stored: get and boolFor see them, while has reports
// only what was really written. This lets a later release change a default without old files
// holding on to the former value.
TEST_F(ShellControllerTest, TheShellsDefaultsAreRegisteredNotWritten) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const std::pair<const char*, bool> flags[] = {
      {"OnlineReminder", false}, {"OfflineReminder", false}, {"ChatMessageReminder", true},
      {"ShowOnlyOnlineUser", false}, {"PostToTimeLine", false}, {"FTEFirst", true},
      {"FTEAttendee", true}, {"ScheduleCalTip", true}, {"ScheduleGoogleTip", true},
  };
  for (const auto& [key, value] : flags) {
    // The type is checked as well as the value, so that a flag registered as false can be told
    // from a key that has no value at all.
    EXPECT_TRUE(defaults.get(key).isBool()) << key;
    EXPECT_EQ(defaults.boolFor(key), value) << key;
    EXPECT_FALSE(defaults.has(key)) << key << " is registered, not written";
  }
  EXPECT_TRUE(defaults.get("LastSelectedCalendarType").isString());
  EXPECT_EQ(defaults.stringFor("LastSelectedCalendarType"), "");

  // A value the user chose wins, survives a restart, and the defaults never reach the file.
  defaults.set("FTEFirst", false);
  // Plays a restart: the controller goes, the same file is opened again, and a new controller
  // registers its defaults over it. The user's false for FTEFirst must win over the registered
  // true.
  shell_.reset();
  platform::UserDefaults::setStandardPath(folder_.path("defaults.json"));
  shell_ = std::make_unique<JPLoginWindowController>(host_);
  EXPECT_FALSE(platform::UserDefaults::standard().boolFor("FTEFirst"));
  EXPECT_TRUE(platform::UserDefaults::standard().boolFor("ChatMessageReminder"));
  // A missing file reads as an empty text, which makes the next check fail instead of stopping the
  // test here. FTEFirst must be in the file because it was set; ChatMessageReminder must not,
  // because it was just registered.
  const std::string file = platform::readSmallFile(folder_.path("defaults.json")).value_or("");
  EXPECT_NE(file.find("FTEFirst"), std::string::npos);
  EXPECT_EQ(file.find("ChatMessageReminder"), std::string::npos) << file;
}

// The transformers are looked up by a string, so a renamed class would not break the build but
// would be missing at run time. A name without a class gives null.
TEST_F(ShellControllerTest, TheContactListTransformersAreRegisteredByTheirClassNames) {
  for (const char* name : {"JPFriendOnlineImageTransformer", "JPFriendTextColorTransformer",
                           "JPFriendOnlineTextTransformer", "JPFriendAvatarTransformer"}) {
    EXPECT_NE(appkit::ValueTransformer::valueTransformerForName(name), nullptr) << name;
  }
  for (const char* name : {"JPChatTitleTransformer", "JPChatTitleColorTransformer"}) {
    EXPECT_EQ(appkit::ValueTransformer::valueTransformerForName(name), nullptr) << name << " has no class";
  }
  const appkit::ValueTransformer* onlineText =
      appkit::ValueTransformer::valueTransformerForName("JPFriendOnlineTextTransformer");
  ASSERT_NE(onlineText, nullptr);
  EXPECT_EQ(onlineText->transformedValue(platform::Value(true)).asString(), "Online");
  EXPECT_EQ(onlineText->transformedValue(platform::Value(false)).asString(), "Offline");
  EXPECT_FALSE(onlineText->allowsReverseTransformation());
  const appkit::ValueTransformer* dot = appkit::ValueTransformer::valueTransformerForName("JPFriendOnlineImageTransformer");
  ASSERT_NE(dot, nullptr);
  // The value stays in a named variable while the image is used, because asObject hands out a
  // plain pointer and not a share in the object.
  const platform::Value shown = dot->transformedValue(platform::Value(true));
  const appkit::Image* image = shown.asObject<appkit::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->name(), "Status_Available");
  EXPECT_TRUE(dot->allowsReverseTransformation());
}

// Both the login kind and the result choose the place of the error. Result 2 for a voduzo sign-in
// stays on the login tab and shows the error line; for the other kinds it goes to the error tab.
// Results 3 and 9 go to the error tab for voduzo too. With no kind chosen, the error tab shows an
// empty label.
TEST_F(ShellControllerTest, AChatSignInResultShowsTheErrorOfTheLoginKindWhereItBelongs) {
  struct Case {
    const char* kind;  // how the last sign-in was started here
    int64_t result;
    const char* tab;   // the tab afterwards
    const char* error; // the error label's key, "" for an empty text, null when untouched
    bool errorLine;    // the login tab's error line shows
  };
  const Case cases[] = {
      {"voduzo", 0, "login", nullptr, false},
      {"voduzo", 2, "login", nullptr, true},
      {"facebook", 2, "error", "LOGIN_FACEBOOK_ERROR", false},
      {"none", 2, "error", "", false},
      {"facebook", 3, "error", "LOGIN_FACEBOOK_ERROR", false},
      {"voduzo", 3, "error", "LOGIN_VODUZO_ERROR", false},
      {"voduzo", 9, "error", "LOGIN_VODUZO_ERROR", false},
      {"none", 9, "error", "", false},
  };
  for (const Case& c : cases) {
    shell_.reset();
    shell_ = std::make_unique<JPLoginWindowController>(host_);
    // Without an engine the sign-ins go no further than choosing their kind and tab.
    if (std::string(c.kind) == "voduzo") shell_->loginVoduzo(false);
    if (std::string(c.kind) == "facebook") shell_->loginFB();
    // Leaves the login kind unset, which is the case of a chat result that arrives without a
    // sign-in started here.
    if (std::string(c.kind) == "none") shell_->switchToLoginTab();
    ASSERT_NE(shell_->selectedTab(), "error");
    // Starting a sign-in can move the shell to another tab. Going back to the login tab gives each
    // row the same starting point, so "login" afterwards means that the result did not move it.
    shell_->switchToLoginTab();
    JPPTSinkEventHandler::notifyObject(kNoti_Login_IM, platform::Value(c.result));
    EXPECT_EQ(shell_->selectedTab(), c.tab) << c.kind << " " << c.result;
    // Both null and the empty key expect an empty label. The controller is new in each row, so an
    // untouched label is still empty.
    const std::string error = c.error && *c.error ? text(c.error) : "";
    EXPECT_EQ(shell_->errorLabel().text(), error) << c.kind << " " << c.result;
    EXPECT_EQ(!shell_->signInErrorLine().isHidden(), c.errorLine) << c.kind << " " << c.result;
  }
}

// With a main window, result 2 is shown in its contact tab and the login window keeps its tab and
// its hidden error line. Result 3 is handled differently: it takes the main window away and ends
// the logged-in state.
TEST_F(ShellControllerTest, WithAMainWindowChatSignInFailuresGoToItsContactTabOrStartOver) {
  platform::NotificationCenter::defaultCenter().post(kNoti_Login_FB_Login_Finished);
  ASSERT_NE(shell_->mainWindowController(), nullptr);
  shell_->loginVoduzo(false);
  // The tab is remembered, not spelled out, because the check is that the failure leaves it alone,
  // whichever it is.
  const std::string tab = shell_->selectedTab();
  LogCapture capture;
  JPPTSinkEventHandler::notifyObject(kNoti_Login_IM, platform::Value(2));
  EXPECT_TRUE(capture.contains("showContactTabViewError:], " + text("LOGIN_VODUZO_ERROR")));
  EXPECT_EQ(shell_->selectedTab(), tab);
  EXPECT_TRUE(shell_->signInErrorLine().isHidden());

  // The access error reaches the contact tab only for a Facebook or Google account: not this one.
  capture.clear();
  platform::NotificationCenter::defaultCenter().post(kNoti_PT_OnGoogleWebAccessFail);
  EXPECT_FALSE(capture.contains("showContactTabViewError:]"));
  EXPECT_NE(shell_->selectedTab(), "error");

  // An expired local token starts over: the main window goes.
  JPPTSinkEventHandler::notifyObject(kNoti_Login_IM, platform::Value(3));
  EXPECT_EQ(shell_->mainWindowController(), nullptr);
  EXPECT_FALSE(shell_->logged());
}

// Kinds 0 and 100 set a login type and show the loading tab. Kind 2 only logs the Google sign-in,
// and an unknown kind such as 7 starts nothing; both still end on the login tab, without a login
// type.
TEST_F(ShellControllerTest, AClaimHostStartsTheSignInOfItsKindAndLeavesThePreLoginTab) {
  struct Case {
    int64_t kind;
    const char* loginType;
    const char* tab;
  };
  const Case cases[] = {{0, "facebook", "loading"}, {2, "", "login"}, {100, "voduzo", "loading"}, {7, "", "login"}};
  for (const Case& c : cases) {
    shell_.reset();
    shell_ = std::make_unique<JPLoginWindowController>(host_);
    ASSERT_EQ(shell_->selectedTab(), "prelogin");
    LogCapture capture;
    JPPTSinkEventHandler::notifyObject(kNoti_IPC_ClaimHost, platform::Value(c.kind));
    EXPECT_EQ(shell_->currentLoginType(), c.loginType) << c.kind;
    EXPECT_EQ(shell_->selectedTab(), c.tab) << c.kind;
    // Kinds 2 and 7 agree in login type and tab, so this log line is what tells them apart.
    EXPECT_EQ(capture.contains("[JPLoginWindowController loginGoogle]"), c.kind == 2) << c.kind;
  }
}

TEST_F(ShellControllerTest, TheJoinButtonFollowsWhetherAJoinIsPossibleAtEachCallStatus) {
  // The last pass is true for two reasons: it shows that a disabled button comes back, and it
  // leaves the button enabled for the quitting check below, where a handled status would switch it
  // off.
  for (bool canJoin : {true, false, true}) {
    host_.canJoin = canJoin;
    JPPTSinkEventHandler::notifyObject(kNoti_IPC_CallStatusChange, platform::Value(canJoin ? 0 : 2));
    EXPECT_EQ(shell_->joinMeetingButton().isEnabled(), canJoin);
  }
  shell_->startQuittingPT();
  host_.canJoin = false;
  JPPTSinkEventHandler::notifyObject(kNoti_IPC_CallStatusChange, platform::Value(2));
  EXPECT_TRUE(shell_->joinMeetingButton().isEnabled()) << "ignored while quitting";
}

TEST_F(ShellControllerTest, TheSignInFieldsTakeAtMostFiftyCharacters) {
  // The name is 45 letters, six accented ones and a domain. The limit counts characters, not
  // bytes: 45 + 5 = 50 characters remain, although each accented letter takes two bytes in UTF-8
  // and the result is 55 bytes long. Cutting by bytes would keep too little and could split a
  // letter.
  const std::string longName = std::string(45, 'a') + "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9@example.com";
  shell_->userNameField().setText(longName);
  // Setting the text and then reporting the change plays the part of the user typing.
  shell_->userNameField().textDidChange();
  EXPECT_EQ(shell_->userNameField().text(), std::string(45, 'a') + "\u00e9\u00e9\u00e9\u00e9\u00e9");
  shell_->passwordField().setText(std::string(60, 'p'));
  shell_->passwordField().textDidChange();
  EXPECT_EQ(shell_->passwordField().text(), std::string(50, 'p'));
}

// The controller keeps its tab, status text and progress state before any window exists. Loading
// the window runs the nib set-up, which puts them back to their starting state, so a tab chosen
// earlier does not survive the load.
TEST_F(ShellControllerTest, TheLoginWindowSetsItselfUpOnlyWhenLoaded) {
  LogCapture capture;
  shell_->close();
  EXPECT_FALSE(shell_->isWindowLoaded()) << "closing an unloaded window loads nothing";
  shell_->switchToLoadingTab();
  EXPECT_TRUE(shell_->progressAnimating());
  EXPECT_EQ(shell_->statusLabel().text(), text("LOGIN_STATUS_LOGIN"));
  // Asking for the window is what loads it, so the checks below see the state after the set-up.
  ASSERT_NE(shell_->window(), nullptr);
  EXPECT_EQ(shell_->selectedTab(), "prelogin") << "the nib set-up selects the pre-login tab";
  EXPECT_FALSE(shell_->progressAnimating());
  EXPECT_EQ(shell_->statusLabel().text(), "");
  EXPECT_TRUE(shell_->signInErrorLine().isHidden());
  // rfind with position 0 can match at the very start only, which makes this a test for the
  // prefix.
  EXPECT_EQ(shell_->versionField().text().rfind("Version ", 0), 0u) << shell_->versionField().text();
  EXPECT_FALSE(shell_->window()->isVisible()) << "never on screen";
}

// ---- In the room ----

using room::test::meetingInAnHour;

class RoomShellTest : public room::test::AdapterTest {
 protected:
  // Adds to the fixture's scenario one meeting, which the join tests refer to by its number, and a
  // recording folder of this test, which the record tab must show as its path.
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
  // Signs in with the account's e-mail and password, kept by the engine (its local token too).
  void signInRemembered() {
    // The final true asks the engine to remember the account; the tests of refilling and of
    // signing in again depend on it. A result of 0 means that the request was accepted, and the
    // sign-in itself completes as time advances. A failed ASSERT leaves this helper but not the
    // test that called it.
    ASSERT_EQ(facade()->LoginDovaWithEmail(recording_.scenario().email,
                                           Kit::CSensitiveString(recording_.scenario().password), true),
              0);
    advance(200ms);
    ASSERT_TRUE(recording_.record().signedIn);
  }
  // Signed in that way, then out again by the engine: its local token stays.
  void signedOutWithTheAccountKept() {
    signInRemembered();
    // Logs out at the engine directly, not through the shell's sign-out notice, so the shell does
    // not start an account switch or refill its fields.
    ASSERT_TRUE(recording_.Logout(0, 0));
    advance(200ms);
    ASSERT_FALSE(recording_.record().signedIn);
  }

  room::test::TempFolder files_{"room-shell"};
};

// Follows the request all the way: the engine asks, the shell shows its dialog, the click sends
// the answer back and the engine enters the meeting. The number has to be that of the scenario's
// meeting.
TEST_F(RoomShellTest, AWebJoinFromTheEngineIsConfirmedAndJoined) {
  signIn();
  ASSERT_TRUE(recording_.requestWebJoin(444555666));
  advance(100ms);
  JPWebJoinConfirmWindowController* dialog = shell().webJoinController();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->window()->isVisible());
  ASSERT_TRUE(dialog->okButton().performClick());
  advance(100ms);
  // The whole list is compared, so a second answer for the same request would fail too.
  EXPECT_EQ(recording_.record().webJoinAnswers, (std::vector<std::pair<int64_t, bool>>{{444555666, true}}));
  EXPECT_EQ(recording_.record().activeMeetingNumber, 444555666);
}

TEST_F(RoomShellTest, TheConferencesSettingsRequestsOpenTheSettingsWindow) {
  platform::NotificationCenter::defaultCenter().post(
      kNoti_ConfNotifyPTOpenSetting, nullptr, platform::Dictionary{{kParam_ConfNotifyPTOpenSetting, platform::Value(0)}});
  // The shell keeps one settings controller until it quits, so this reference stays valid across
  // the sign-in below.
  JPSettingWindowController& settings = *shell().settingWindowController();
  ASSERT_TRUE(settings.isWindowLoaded());
  EXPECT_TRUE(settings.window()->isVisible());
  EXPECT_EQ(settings.selectedIdentifier(), "audio") << "a room signed in with its own account has no general tab";
  EXPECT_EQ(settings.toolbarItems(), (std::vector<std::string>{"audio", "video"})) << "no web service: no account tab";

  signIn();
  platform::NotificationCenter::defaultCenter().post(kNoti_OpenRecord_Setting);
  // The record tab can be opened although the toolbar does not list it, as the toolbar check at
  // the end shows.
  EXPECT_EQ(settings.selectedIdentifier(), "record");
  EXPECT_EQ(settings.recordPath(), files_.root());
  EXPECT_FALSE(settings.diskSpaceField().text().empty());

  const std::string title = settings.window()->title();
  // Index 7 has no identifier. The selection, the title and so the whole window must stay on the
  // record tab instead of going blank.
  settings.openToolbarItemIndex(7);
  EXPECT_EQ(settings.selectedIdentifier(), "record");
  EXPECT_EQ(settings.window()->title(), title) << "an unknown index changes nothing";
  EXPECT_EQ(settings.toolbarItems(), (std::vector<std::string>{"audio", "video", "account"}));
  EXPECT_EQ(recording_.record().uiCommands.back(), "settingDlg:26");
}

TEST_F(RoomShellTest, MicrophoneLevelsFromTheEngineReachTheOpenSettingsWindow) {
  JPSettingWindowController& settings = *shell().settingWindowController();
  // The loader and the shell must hand out the same object, or the engine's levels would end up in
  // a sink that no window shows.
  ASSERT_EQ(JPLoader::sharedInstance()->getAudioSettingSink(), &settings);
  // The window has to be open first, since the sink drops levels as long as it is not loaded.
  settings.showSettings();
  ASSERT_NE(recording_.deviceUISink(), nullptr);
  recording_.deviceUISink()->ShowMyAudioLevel(55, 0, 1);
  EXPECT_EQ(settings.micLevel(), 55);

  // Quitting gives up the settings controller, so the reference taken above must not be used from
  // here on.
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
  // Posted without user info, so there is no feedback text. The count has to stay at 1 after the
  // same wait that was long enough for the first answer.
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
  // Kinds 98 and 100 both read as a work e-mail account. The numbers 0, 2 and 100 are the ones the
  // claim-host requests use for the same kinds.
  for (const Case& c : {Case{2, "SETTING_GOOGLE_ACCOUNT"}, Case{0, "SETTING_FACEBOOK_ACCOUNT"},
                        Case{101, "SETTING_SSO_ACCOUNT"}, Case{100, "SETTING_WORKEMAIL"}, Case{98, "SETTING_WORKEMAIL"}}) {
    // The function returns a C string, so EXPECT_STREQ compares the characters; EXPECT_EQ would
    // compare the addresses.
    EXPECT_STREQ(JPSettingWindowController::accountKindKey(c.loginType), c.key) << c.loginType;
  }

  ASSERT_TRUE(settings.upgradeButton().performClick());
  EXPECT_EQ(recording_.record().upgradeRequests, 1);
  EXPECT_FALSE(settings.window()->isVisible()) << "the upgrade page replaces the settings";
}

TEST_F(RoomShellTest, TheMainMenusAboutItemShowsTheAboutWindow) {
  ASSERT_EQ(shell().aboutWindowController(), nullptr) << "made on the first request";
  // Goes through the main menu's action name and not through a method of the shell, so the link
  // between the menu and the shell is tested as well.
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

  // True stands for signing out to switch accounts, which refills the fields; another test below
  // passes false for a plain sign-out. The fields are filled before any time passes.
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
  // The password field still holds the six stars. Had they been sent as the password, the sign-in
  // would fail as the typed one does further down, so the success shows that the saved password
  // was used.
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
  // Reports the edit to the field. After it the stars no longer stand for the saved password, and
  // what was typed goes to the engine, which turns it down.
  login.passwordField().textDidChange();
  login.loginVoduzo(false);
  advance(200ms);
  EXPECT_FALSE(recording_.record().signedIn) << "the typed password is wrong";
}

TEST_F(RoomShellTest, TheConferencesSignInRequestSignsInAgainWithTheSavedLoginKind) {
  signedOutWithTheAccountKept();

  platform::UserDefaults::standard().set("LastLoginType", "google");
  // Counted after the sign-out, so the comparisons below see just the attempts that the two
  // requests cause: none for Google, one for voduzo.
  int attempts = recording_.record().signInAttempts;
  platform::NotificationCenter::defaultCenter().post(kNoti_ConfStartLoginWindow);
  advance(200ms);
  EXPECT_EQ(recording_.record().signInAttempts, attempts) << "a Google sign-in from here only logs";

  platform::UserDefaults::standard().set("LastLoginType", "voduzo");
  platform::NotificationCenter::defaultCenter().post(kNoti_ConfStartLoginWindow);
  // Tab and login type are checked before time advances, because they change at the start of the
  // sign-in and not with its result.
  EXPECT_EQ(shell().selectedTab(), "loading");
  EXPECT_EQ(shell().currentLoginType(), "voduzo");
  advance(200ms);
  EXPECT_EQ(recording_.record().signInAttempts, attempts + 1);
  EXPECT_TRUE(recording_.record().signedIn) << "signed in again with the engine's local token";
}

TEST_F(RoomShellTest, AClaimHostFromTheWebSwitchesASignedInAccountAndSignsASignedOutRoomIn) {
  signInRemembered();
  // Emptied so that the e-mail found below must come from the refill and not from an earlier step.
  shell().userNameField().setText("");

  // Signed in: the room signs out to switch accounts, the saved account refilled behind "******".
  recording_.requestClaimHost(100);
  advance(200ms);
  EXPECT_FALSE(recording_.record().signedIn);
  EXPECT_EQ(shell().userNameField().text(), recording_.scenario().email);
  EXPECT_EQ(shell().passwordField().text(), "******");

  // Signed out: a Google claim starts nothing; the account's own signs in with the local token.
  int attempts = recording_.record().signInAttempts;
  // The kind decides, not the fact that an account is remembered: a Google claim must not fall
  // back on the saved token.
  recording_.requestClaimHost(2);
  advance(200ms);
  EXPECT_EQ(recording_.record().signInAttempts, attempts);
  recording_.requestClaimHost(100);
  advance(200ms);
  EXPECT_EQ(recording_.record().signInAttempts, attempts + 1);
  EXPECT_TRUE(recording_.record().signedIn);
}

// The request carries no login kind of its own, so the shell takes the saved one. The token that
// the engine kept makes the sign-in succeed without a password being typed.
TEST_F(RoomShellTest, AWebStartWithoutSignInSignsInWithTheSavedLoginKind) {
  signedOutWithTheAccountKept();
  platform::UserDefaults::standard().set("LastLoginType", "voduzo");
  recording_.requestWebStart();
  advance(200ms);
  EXPECT_TRUE(recording_.record().signedIn);
  EXPECT_EQ(shell().currentLoginType(), "voduzo");
}

TEST_F(RoomShellTest, TheRememberMeBoxDecidesWhetherTheEngineKeepsTheAccount) {
  // False comes first, while the engine has no saved account yet. In the other order the account
  // kept by the first pass could still be there when none is expected.
  for (bool remember : {false, true}) {
    JPLoginWindowController& login = shell();
    login.userNameField().setText(recording_.scenario().email);
    login.passwordField().setText(recording_.scenario().password);
    login.passwordField().textDidChange();
    login.rememberMeBox().setOn(remember);
    // Opened after the fields are filled, so it covers the sign-in call alone. The log must show
    // the stars and must not contain the password.
    LogCapture capture;
    login.loginVoduzo(false);
    EXPECT_FALSE(capture.contains(recording_.scenario().password)) << "the password is never logged";
    EXPECT_TRUE(capture.contains("password = ******"));
    advance(200ms);
    ASSERT_TRUE(recording_.record().signedIn);
    Kit::CSensitiveString password;
    Kit::CString user;
    recording_.GetSavedLoginInfo(password, user);
    // Compares two truths: the saved user equals the account's e-mail exactly when the box was on.
    EXPECT_EQ(user == recording_.scenario().email, remember);
    ASSERT_TRUE(recording_.Logout(0, 0));
    advance(200ms);
  }
}

TEST_F(RoomShellTest, TheJoinButtonIsEnabledOnlyWhileTheRoomIsInNoCall) {
  signIn();
  JPLoginWindowController& login = shell();
  ASSERT_TRUE(facade()->joinMeetingByNumber(444555666, "Aurora", ""));
  advance(500ms);
  // Makes sure that the room really is in a call; otherwise a disabled button would prove nothing.
  // The status must likewise be back at 0 before the button is expected to be enabled.
  ASSERT_NE(recording_.record().callStatus, 0u);
  EXPECT_FALSE(login.joinMeetingButton().isEnabled());
  recording_.leaveMeeting();
  advance(500ms);
  ASSERT_EQ(recording_.record().callStatus, 0u);
  EXPECT_TRUE(login.joinMeetingButton().isEnabled());
}

TEST_F(RoomShellTest, SigningInReportsTheLoginWindowsCommandsToTheEngine) {
  using Commands = std::vector<std::string>;
  // Picks the login window's entries out of all recorded commands. The record keeps growing, so
  // each call returns the full history and the second expectation repeats the first entry.
  auto loginCommands = [&] {
    Commands found;
    for (const std::string& c : recording_.record().uiCommands) {
      if (c.rfind("loginWindow:", 0) == 0) found.push_back(c);
    }
    return found;
  };
  signIn();
  EXPECT_EQ(loginCommands(), Commands{"loginWindow:2"}) << "an unloaded login window closes without a report";
  JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
  advance(200ms);
  ASSERT_FALSE(recording_.record().signedIn);
  ASSERT_EQ(shell().mainWindowController(), nullptr);
  // Loads the login window on purpose. The first sign-in closed a window that had never been
  // loaded and reported one command; now a loaded one is closed, and the history shows the added
  // reports.
  ASSERT_NE(shell().window(), nullptr);
  signIn();
  EXPECT_EQ(loginCommands(), (Commands{"loginWindow:2", "loginWindow:3", "loginWindow:2"}));
  EXPECT_TRUE(shell().window()->isClosed());
}

TEST_F(RoomShellTest, HelpAndProfileOpenTheEnginesPagesInTheBrowser) {
  shell().showHelp();
  shell().showMyProfile();
  // Both pages are searched in the whole list because the engine records other commands there too;
  // their order does not matter.
  const std::vector<std::string>& commands = recording_.record().uiCommands;
  const std::string domain = recording_.scenario().domain;
  EXPECT_NE(std::find(commands.begin(), commands.end(), "browser:" + domain + "/help"), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "browser:" + domain + "/profile"), commands.end());
}

// The engine's browser logout, served by a local HTTPS server that stands for the account's service.
class RoomBrowserLogoutTest : public RoomShellTest {
 protected:
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = RoomShellTest::scenario();
    // The server is started here because the engine needs its address as the domain before the
    // fixture is set up. The check keeps the same server if the scenario is asked for again. When
    // the server cannot run, the domain stays as it was and SetUp skips the test.
    if (!server_) server_.emplace(files_.root() + "/server");
    if (server_->running()) s.domain = server_->origin();
    s.ssoToken = "sso-token-for-the-room";
    return s;
  }
  void SetUp() override {
    RoomShellTest::SetUp();
    // Skipping in SetUp leaves out the test body, but TearDown still runs, so what it undoes may
    // not have been done.
    if (!server_->running()) GTEST_SKIP() << "no openssl or python3 for the local HTTPS server";
    ::setenv("ROOM_UPDATE_CA_FILE", server_->caFile().c_str(), 1);
    // A file is named after the last part of the address it answers: "google" serves
    // /signout/google, and "signout" serves /sso/signout.
    for (const char* page : {"google", "facebook", "signout"}) std::ofstream(server_->files() + "/" + page) << "signed out";
  }
  void TearDown() override {
    ::unsetenv("ROOM_UPDATE_CA_FILE");
    RoomShellTest::TearDown();
  }
  // The engine asks for the logout; true once the request has ended (and been dropped).
  bool logOut(int32_t kind) {
    recording_.requestBrowserLogout(kind);
    advance(100ms);
    // The manual clock cannot move a real HTTPS request, so this waits in real time for up to 20
    // seconds and gives false when it runs out. A kind that starts no request has nothing pending
    // and gives true at once.
    return room::test::waitPumpingMainQueue([&] { return !shell().logoutRequestPending(); }, 20s);
  }

  std::optional<room::test::LocalHttpsServer> server_;
};

TEST_F(RoomBrowserLogoutTest, TheLogoutAddressOfTheKindIsRequestedOverHttpsAndDropped) {
  signIn();
  LogCapture capture;
  ASSERT_TRUE(logOut(2));
  ASSERT_TRUE(logOut(0));
  ASSERT_TRUE(logOut(5)) << "neither social nor SSO: nothing to request";
  ASSERT_TRUE(logOut(2));
  // Four logouts leave three requests, because kind 5 has no address while the room is not signed
  // in through SSO. The second Google logout shows that an ended request does not block the next
  // one.
  EXPECT_EQ(server_->requests(),
            (std::vector<std::string>{"GET /signout/google", "GET /signout/facebook", "GET /signout/google"}));
  EXPECT_EQ(linesContaining(capture, "logout with browser succeeded"), 3);

  // Any other kind, for a room signed in through SSO: the engine's SSO logout address.
  ASSERT_TRUE(recording_.Logout(0, 0));
  advance(200ms);
  // The token has to be the one set in the scenario, or the engine would not sign the room in.
  ASSERT_EQ(facade()->loginWithSSOToken(Kit::CSensitiveString("sso-token-for-the-room")), 0);
  advance(200ms);
  ASSERT_TRUE(facade()->isLoginSSO());
  ASSERT_TRUE(logOut(5));
  EXPECT_EQ(server_->requests().back(), "GET /sso/signout");
  EXPECT_EQ(linesContaining(capture, "logout with browser succeeded"), 4);

  // A failed request is logged and dropped, nothing retried.
  std::filesystem::remove(server_->files() + "/google");
  ASSERT_TRUE(logOut(2));
  EXPECT_TRUE(capture.contains("didFailWithError:], http")) << "the 404 is logged";
  // Three social logouts, one through SSO and the failed one make five; a retry would show up as a
  // sixth.
  EXPECT_EQ(server_->requests().size(), 5u);
  // The capture has been open since before the first logout, so this covers the successful
  // requests as well as the failed one.
  EXPECT_FALSE(capture.contains("/signout")) << "the addresses, which may carry tokens, are not logged";
}

}  // namespace
