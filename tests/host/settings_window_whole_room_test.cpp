// The settings window a person opens from the meeting window, in the whole room: the real hub on the
// simulated engine with the host's meeting window and the host's stand-in for a person, on the
// manual clock. The window opens on the host's openSettings notice, and every control is pressed by
// a scenario's "pointer" click (or typed into by its "keys") that the host hands to the window
// system stand-in; each case checks what the room did with it: the engine's audio and video state,
// the stored settings, the window's own texts.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_avatar.h"
#include "engine/sim/sim_video.h"
#include "host/default_browser.h"
#include "host/person_input.h"
#include "platform/appkit/application.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/display.h"
#include "platform/appkit/events.h"
#include "platform/appkit/layout_check.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/application_context.h"
#include "platform/commonkit/property_store.h"
#include "platform/foundation/files.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/util/pt_util_helper.h"
#include "room/module/loader.h"
#include "room/module/whole_room_fixture.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "room/shell/settings_speaker_indicator.h"
#include "support/log_capture.h"
#include "tests/host/person_room_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class SettingsWindowClicksTest : public SettingsRoomFixture {
 protected:
  // Whether the person's click on the view reached it and it acted.
  bool clicked(const std::string& view) const {
    return log_.contains("click on \"" + view + "\" on display") && log_.contains("view \"" + view + "\", acted");
  }

  LogCapture log_;
};

// The audio tab's boxes as a person clicks them: the automatic gain goes to the engine and decides
// whether the person may move the volume slider; joining audio by computer goes to the engine too.
// Meanwhile the tab's microphone test runs and its level reaches the window's meter.
TEST_F(SettingsWindowClicksTest, TheAudioTabsBoxesSetTheEngine) {
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 1 },
             { "at": 4, "type": "pointer", "action": "click", "view": "agcBox" },
             { "at": 5, "type": "pointer", "action": "click", "view": "joinAudioBox" },
             { "at": 6, "type": "pointer", "action": "click", "view": "agcBox" },
             { "at": 7, "type": "pointer", "action": "click", "view": "joinAudioBox" } ])");
  runUntil(3.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->window()->isVisible());
  ASSERT_EQ(window->selectedIdentifier(), "audio");
  const bool gain = engine_.audio().agcEnabled();
  const bool joinAudio = engine_.audio().autoJoinAudio();
  EXPECT_EQ(window->agcBox().isOn(), gain);
  EXPECT_EQ(window->volumeSlider().isEnabled(), !gain);
  EXPECT_TRUE(engine_.audio().micTestRunning()) << "the audio tab tests the microphone";

  struct Step {
    double at;
    const char* view;
    bool gainOn;
    bool joinAudioOn;
  };
  const Step steps[] = {{4.5, "agcBox", !gain, joinAudio},
                        {5.5, "joinAudioBox", !gain, !joinAudio},
                        {6.5, "agcBox", gain, !joinAudio},
                        {7.5, "joinAudioBox", gain, joinAudio}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.view) + " clicked by " + std::to_string(step.at));
    runUntil(step.at);
    EXPECT_TRUE(clicked(step.view));
    EXPECT_EQ(engine_.audio().agcEnabled(), step.gainOn);
    EXPECT_EQ(window->agcBox().isOn(), step.gainOn);
    EXPECT_EQ(window->volumeSlider().isEnabled(), !step.gainOn)
        << "the person adjusts the volume only without the gain";
    EXPECT_EQ(engine_.audio().autoJoinAudio(), step.joinAudioOn);
  }
  EXPECT_GT(window->micLevel(), 0) << "the engine's microphone level reaches the open window";
}

// What the audio tab draws, read from the window as drawn.
struct AudioTabDrawing {
  double speakerMeterFilled = -1;  // the width of the speaker meter's green, -1 when none is drawn
  std::string hint;                // the speaker hint's text
  double notchTipX = -1;           // where the hint's notch points (the highest point of its bubble)
};

AudioTabDrawing drawAudioTab(JPSettingWindowController& settings) {
  appkit::Window& window = *settings.window();
  appkit::Canvas canvas(window.frame().size);
  window.drawInto(canvas);
  AudioTabDrawing out;
  appkit::Rect speakerMeter;
  for (appkit::View* v : settings.tabContent("audio")->subviews()) {
    if (v->name() == "speakerLevel") speakerMeter = v->convertRectToRoot(v->bounds());
  }
  JMSettingsSpeakerIndicator& indicator = settings.speakerIndicator();
  const appkit::Rect hint = indicator.convertRectToRoot(indicator.bounds());
  for (const appkit::DrawCommand& c : canvas.commands()) {
    if (c.kind == appkit::DrawKind::Fill && c.color == appkit::Color::rgb255(52, 168, 83) &&
        c.rect.x() == speakerMeter.x() && c.rect.y() == speakerMeter.y()) {
      out.speakerMeterFilled = c.rect.width();
    }
    if (c.kind == appkit::DrawKind::Text && !hint.intersection(c.rect).isEmpty()) out.hint = c.text.plainText();
    if (c.kind == appkit::DrawKind::Fill && !c.path.isEmpty() &&
        hint.contains(appkit::Point{c.path.bounds().x() + c.path.bounds().width() / 2,
                                    c.path.bounds().y() + c.path.bounds().height() / 2})) {
      double top = -1e9;
      for (const appkit::Path::Element& e : c.path.elements()) {
        if (e.op == appkit::Path::Op::LineTo && e.points[0].y > top) {
          top = e.points[0].y;
          out.notchTipX = e.points[0].x;
        }
      }
    }
  }
  return out;
}

// The speaker test a person starts and stops on the audio tab: while it plays the engine's speaker
// level fills the tab's output meter and the hint's notch moves from the test button to the speaker
// list with its text; the test sound, each time the engine says it finished, plays again; the second
// click stops it and the hint points back at the button.
TEST_F(SettingsWindowClicksTest, TheSpeakerTestsLevelAndHintShowWhileItPlays) {
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 1 },
             { "at": 4, "type": "pointer", "action": "click", "view": "speakerTestButton" },
             { "at": 12, "type": "pointer", "action": "click", "view": "speakerTestButton" } ])");
  runUntil(3.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->selectedIdentifier(), "audio");
  auto testSounds = [&] {
    int plays = 0;
    for (const auto& played : engine_.audio().playHistory()) plays += played.first == IKitAudioAPI::kPlaySpeakerTest;
    return plays;
  };
  const int64_t soundMs = engine_.scenario().audio.speakerTestMs;
  ASSERT_EQ(soundMs, 3000);
  auto inRoot = [](appkit::View& v) { return v.convertRectToRoot(v.bounds()); };
  const appkit::Rect button = inRoot(window->speakerTestButton());
  const appkit::Rect list = inRoot(window->speakerPopUp());
  const std::string testHint = "Click Test Speaker to hear the test sound";
  const std::string selectHint = "No sound? Select another speaker";

  AudioTabDrawing idle = drawAudioTab(*window);
  EXPECT_EQ(window->speakerTestButton().title(), "Test Speaker");
  EXPECT_EQ(idle.hint, testHint);
  EXPECT_GE(idle.notchTipX, button.x());
  EXPECT_LE(idle.notchTipX, button.maxX());

  runUntil(4.5);
  ASSERT_TRUE(window->isSpeakerTesting());
  EXPECT_EQ(window->speakerTestButton().title(), "Stop");
  EXPECT_GT(window->speakerLevel(), 0) << "the engine's speaker level reaches the window while the test plays";
  AudioTabDrawing playing = drawAudioTab(*window);
  EXPECT_NEAR(playing.speakerMeterFilled, 390 * window->speakerLevel() / 100, 0.01);
  EXPECT_EQ(playing.hint, selectHint);
  EXPECT_GE(playing.notchTipX, list.x());
  EXPECT_LE(playing.notchTipX, list.maxX());

  EXPECT_EQ(testSounds(), 1);

  // The sound (3 s) started at 4 s, 7 s and 10 s.
  runUntil(11.5);
  EXPECT_EQ(testSounds(), 3) << "the test sound plays again each time it finishes";
  EXPECT_TRUE(window->isSpeakerTesting());
  EXPECT_EQ(window->speakerTestButton().title(), "Stop");

  runUntil(12.5);
  EXPECT_FALSE(window->isSpeakerTesting());
  EXPECT_EQ(window->speakerTestButton().title(), "Test Speaker");
  AudioTabDrawing stopped = drawAudioTab(*window);
  EXPECT_EQ(stopped.hint, testHint);
  EXPECT_EQ(stopped.notchTipX, idle.notchTipX);
  runUntil(20);
  EXPECT_EQ(testSounds(), 3) << "stopped, it plays no more";
}

// Another application comes to the front during the speaker test: the settings window hides with the
// room's application, and the test it can no longer stop ends with the sound playing, rather than
// repeating behind the hidden window.
TEST_F(SettingsWindowClicksTest, TheSpeakerTestEndsWhenItsWindowHidesWithTheApplication) {
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 1 },
             { "at": 4, "type": "pointer", "action": "click", "view": "speakerTestButton" },
             { "at": 5, "type": "hostNotice", "notice": "applicationResignsActive" } ])");
  runUntil(4.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isSpeakerTesting());
  auto testSounds = [&] {
    int plays = 0;
    for (const auto& played : engine_.audio().playHistory()) plays += played.first == IKitAudioAPI::kPlaySpeakerTest;
    return plays;
  };
  runUntil(5.5);
  ASSERT_FALSE(window->window()->isVisible());
  runUntil(20);
  EXPECT_EQ(testSounds(), 1) << "the test sound played again behind the hidden window";
  EXPECT_FALSE(window->isSpeakerTesting());
  EXPECT_EQ(window->speakerTestButton().title(), "Test Speaker");
}

// The toolbar as a person clicks it moves the media with the tab: the video tab previews the camera
// and stops the microphone test, its mirror box sets the preview's effect and the stored choice, its
// names box the engine's setting; back on the audio tab the preview stops and the microphone test
// runs again.
TEST_F(SettingsWindowClicksTest, TheToolbarMovesTheMediaWithTheTabAndTheVideoTabsBoxesApply) {
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 1 },
             { "at": 4, "type": "pointer", "action": "click", "view": "video" },
             { "at": 5, "type": "pointer", "action": "click", "view": "mirrorBox" },
             { "at": 6, "type": "pointer", "action": "click", "view": "showUserName" },
             { "at": 7, "type": "pointer", "action": "click", "view": "mirrorBox" },
             { "at": 8, "type": "pointer", "action": "click", "view": "audio" } ])");
  runUntil(3.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->selectedIdentifier(), "audio");
  EXPECT_TRUE(engine_.audio().micTestRunning());
  EXPECT_EQ(engine_.video().previewView(), nullptr);

  runUntil(4.5);
  EXPECT_TRUE(clicked("video"));
  EXPECT_EQ(window->selectedIdentifier(), "video");
  EXPECT_EQ(window->window()->title(), "Video");
  EXPECT_FALSE(engine_.audio().micTestRunning()) << "only the shown tab uses media";
  EXPECT_EQ(engine_.video().previewView(), &window->previewView());
  EXPECT_TRUE(window->isPreviewing());
  EXPECT_TRUE(window->mirrorBox().isOn());
  EXPECT_EQ(engine_.video().previewEffect(), 0) << "mirrored";

  const bool names = JPPTUtilHelper::sharedHelper()->isEnableShowUserName();
  struct Step {
    double at;
    const char* view;
    bool mirror;
    bool names;
  };
  const Step steps[] = {
      {5.5, "mirrorBox", false, names}, {6.5, "showUserName", false, !names}, {7.5, "mirrorBox", true, !names}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.view) + " clicked by " + std::to_string(step.at));
    runUntil(step.at);
    EXPECT_TRUE(clicked(step.view));
    EXPECT_EQ(window->mirrorBox().isOn(), step.mirror);
    EXPECT_EQ(platform::UserDefaults::standard().boolFor("EnableMirrorEffect"), step.mirror);
    EXPECT_EQ(engine_.video().previewEffect(), step.mirror ? 0 : 3);
    EXPECT_EQ(JPPTUtilHelper::sharedHelper()->isEnableShowUserName(), step.names);
  }

  runUntil(8.5);
  EXPECT_TRUE(clicked("audio"));
  EXPECT_EQ(window->selectedIdentifier(), "audio");
  EXPECT_EQ(engine_.video().previewView(), nullptr) << "the preview stops with its tab";
  EXPECT_FALSE(window->isPreviewing());
  EXPECT_TRUE(engine_.audio().micTestRunning());
}

// The meeting window's settings button names a tab by its index; the host hands the index on as it
// is. An index without a tab (below 0, above 5) opens the window where it stands and selects no tab:
// the engine hears the tab selection with no tab named.
TEST_F(SettingsWindowClicksTest, ASettingsTabIndexWithoutATabSelectsNoTab) {
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 9 },
             { "at": 4, "type": "hostNotice", "notice": "openSettings", "value": 4 },
             { "at": 5, "type": "hostNotice", "notice": "openSettings", "value": -1 },
             { "at": 6, "type": "hostNotice", "notice": "openSettings", "value": 6 } ])");
  struct Step {
    double at;
    const char* shown;  // the tab the window shows afterwards
    const char* named;  // the tab the engine hears selected
  };
  const Step steps[] = {{3.5, "audio", ""}, {4.5, "record", "record"}, {5.5, "record", ""}, {6.5, "record", ""}};
  for (const Step& step : steps) {
    SCOPED_TRACE("by " + std::to_string(step.at));
    runUntil(step.at);
    JPSettingWindowController* window = settings();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_EQ(window->selectedIdentifier(), step.shown);
    ASSERT_FALSE(engine_.record().settingDialogCommands.empty());
    EXPECT_EQ(engine_.record().settingDialogCommands.back(), (std::pair<int32_t, std::string>{26, step.named}));
  }
}

// The record tab's sharing box, clicked, stores the choice and takes it back.
TEST_F(SettingsWindowClicksTest, TheRecordTabsSharingBoxStoresTheChoice) {
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 4 },
             { "at": 4, "type": "pointer", "action": "click", "view": "shareRecordFile" },
             { "at": 5, "type": "pointer", "action": "click", "view": "shareRecordFile" } ])");
  runUntil(3.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->selectedIdentifier(), "record");
  const bool shared = JPPTUtilHelper::sharedHelper()->isEnableShareRecordFile();
  EXPECT_EQ(window->checkBox("shareRecordFile")->isOn(), shared);
  for (const auto& [at, on] : {std::pair{4.5, !shared}, std::pair{5.5, shared}}) {
    SCOPED_TRACE(at);
    runUntil(at);
    EXPECT_EQ(window->checkBox("shareRecordFile")->isOn(), on);
    EXPECT_EQ(JPPTUtilHelper::sharedHelper()->isEnableShareRecordFile(), on);
  }
  EXPECT_TRUE(log_.contains("[JPSettingWindowController clickOptionBox:], shareRecordFile = "));
}

// Feedback a person types on the feedback tab goes to the engine with the send button; the
// engine's answer thanks them in place of the form for ten seconds and empties the text. With
// nothing typed the button sends nothing.
TEST_F(SettingsWindowClicksTest, FeedbackTypedAndSentIsAnsweredInTheWindow) {
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 3 },
             { "at": 4, "type": "pointer", "action": "click", "view": "sendButton" },
             { "at": 5, "type": "pointer", "action": "click", "view": "feedbackText" },
             { "at": 5.5, "type": "keys", "text": "The camera was great" },
             { "at": 6, "type": "pointer", "action": "click", "view": "sendButton" } ])");
  runUntil(3.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->selectedIdentifier(), "feedback");
  runUntil(4.5);
  EXPECT_FALSE(log_.contains("[JPSettingWindowController sendFeedback]")) << "nothing typed, nothing sent";
  EXPECT_FALSE(window->feedbackBox().isHidden());

  runUntil(5.8);
  EXPECT_TRUE(log_.contains("keys 20 characters: window \"Feedback\", field \"feedbackText\""));
  EXPECT_EQ(window->feedbackText().text(), "The camera was great");

  runUntil(6.5);
  EXPECT_TRUE(log_.inOrder(
      {"[JPSettingWindowController sendFeedback]", "[JPSettingWindowController onSendFeedback:], result = 0"}));
  EXPECT_TRUE(window->feedbackBox().isHidden());
  EXPECT_FALSE(window->feedbackResult().isHidden());
  EXPECT_EQ(window->feedbackResult().text(), "Thank you for your feedback.");
  EXPECT_EQ(window->feedbackText().text(), "");
  EXPECT_TRUE(window->isFeedbackEditable());

  runUntil(16.5);
  EXPECT_FALSE(window->feedbackBox().isHidden()) << "the form comes back after ten seconds";
  EXPECT_TRUE(window->feedbackResult().isHidden());
}

// The feedback tab's support link, pressed, has the engine open the support page in the machine's
// default browser.
TEST_F(SettingsWindowClicksTest, TheSupportLinkOpensTheSupportPageInTheDefaultBrowser) {
  host::followDefaultBrowser(engine_);
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 3 },
             { "at": 4, "type": "pointer", "action": "click", "view": "supportButton" } ])");
  runUntil(4.5);
  host::stopFollowingDefaultBrowser();
  EXPECT_TRUE(log_.contains("view \"supportButton\", acted"));
  const auto& pages = engine_.record().browsedPages;
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages.front().ends_with("/support")) << pages.front();
  EXPECT_TRUE(log_.contains("[SimEngine] the default browser opens " + pages.front()));
}

// The account tab, which the toolbar offers while the engine reaches the web service: its plan
// button asks the engine for the upgrade and closes the window.
TEST_F(SettingsWindowClicksTest, TheAccountTabsPlanButtonAsksForTheUpgradeAndCloses) {
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 1 },
             { "at": 4, "type": "pointer", "action": "click", "view": "account" },
             { "at": 5, "type": "pointer", "action": "click", "view": "upgradeButton" } ])");
  runUntil(3.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->toolbarButton("account"), nullptr) << "the demo room reaches the web service";
  runUntil(4.5);
  EXPECT_EQ(window->selectedIdentifier(), "account");
  EXPECT_FALSE(window->upgradeButton().title().empty());
  EXPECT_EQ(engine_.record().upgradeRequests, 0);
  runUntil(5.5);
  EXPECT_TRUE(clicked("upgradeButton"));
  EXPECT_EQ(engine_.record().upgradeRequests, 1);
  EXPECT_FALSE(window->window()->isVisible());
  EXPECT_TRUE(log_.inOrder({"[JPPTUtilHelper upgrade2PaidUser]", "[JPSettingWindowController closeSettingsWindow]"}));
}

// The account tab shows the account's picture, which the engine downloaded from where the service
// keeps it; an account without one keeps the default avatar (96 pixels square).
TEST_F(SettingsWindowClicksTest, TheAccountTabShowsTheAccountsPicture) {
  const std::string picture = folder_ + "/account-picture.png";
  ASSERT_TRUE(engine::sim::writeAvatarPng(picture, 40, 0x3366cc));
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 1 },
             { "at": 4, "type": "pointer", "action": "click", "view": "account" } ])",
        R"("autoLogin": true, "account": { "picture": ")" + picture + R"(" })");
  runUntil(4.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->selectedIdentifier(), "account");
  const appkit::Image& shown = window->accountAvatar().image();
  ASSERT_TRUE(shown.isValid());
  EXPECT_EQ(shown.size().width, 40);
  EXPECT_EQ(shown.size().height, 40);
}

// A room signed in with Google has the general tab, chat options included: each box a person clicks
// is stored where it belongs (the user defaults, with the settings dialog's command reported to the
// engine, or the application context) and clicked again takes its choice back.
TEST_F(SettingsWindowClicksTest, TheGeneralTabOfAGoogleSignInStoresEachBoxClicked) {
  // The Google button is in the middle of the sign-in page: the stored Google token signs in.
  start(R"([ { "at": 2, "type": "pointer", "action": "click", "display": 1, "x": 960, "y": 540 },
             { "at": 8, "type": "hostNotice", "notice": "openSettings", "value": 0 },
             { "at": 9, "type": "pointer", "action": "click", "view": "onlineReminder" },
             { "at": 10, "type": "pointer", "action": "click", "view": "showOnlyOnlineUser" },
             { "at": 11, "type": "pointer", "action": "click", "view": "muteOnEntry" },
             { "at": 12, "type": "pointer", "action": "click", "view": "onlineReminder" },
             { "at": 13, "type": "pointer", "action": "click", "view": "muteOnEntry" } ])",
        R"("autoLogin": false, "account": { "googleRefreshToken": "sim-google-refresh" })");
  runUntil(8.5);
  ASSERT_EQ(engine_.record().loginType, 2);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->selectedIdentifier(), "general");
  EXPECT_NE(window->toolbarButton("general"), nullptr);
  EXPECT_FALSE(window->chatOptionsBox().isHiddenOrHasHiddenAncestor()) << "a Google account has the chat options";

  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  JPPTUtilHelper& util = *JPPTUtilHelper::sharedHelper();
  struct Step {
    double at;
    const char* view;
    bool on;
    int32_t command;  // the settings dialog's command the engine hears; -1 none
  };
  const Step steps[] = {{9.5, "onlineReminder", true, 2},
                        {10.5, "showOnlyOnlineUser", true, 6},
                        {11.5, "muteOnEntry", true, -1},
                        {12.5, "onlineReminder", false, 3},
                        {13.5, "muteOnEntry", false, -1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.view) + " clicked by " + std::to_string(step.at));
    const size_t heard = engine_.record().settingDialogCommands.size();
    runUntil(step.at);
    EXPECT_TRUE(clicked(step.view));
    EXPECT_EQ(window->checkBox(step.view)->isOn(), step.on);
    if (std::string(step.view) == "muteOnEntry") {
      EXPECT_EQ(util.getSettingsItemValueForKey("JMMicSpeakerMuteOnEntry"), step.on);
      EXPECT_EQ(engine_.record().settingDialogCommands.size(), heard);
      continue;
    }
    const char* key = std::string(step.view) == "onlineReminder" ? "OnlineReminder" : "ShowOnlyOnlineUser";
    EXPECT_EQ(defaults.boolFor(key), step.on);
    ASSERT_EQ(engine_.record().settingDialogCommands.size(), heard + 1);
    EXPECT_EQ(engine_.record().settingDialogCommands.back().first, step.command);
  }
  EXPECT_TRUE(log_.inOrder({"[JPPTUtilHelper setEnableMuteOnEntry4MicAndSpeaker], general settings = ",
                            "[JPPTUtilHelper setEnableMuteOnEntry4MicAndSpeaker], general settings = 0"}));
}

// ---- A person's way out of the window ----

struct SettingsDisplay {
  const char* name;
  double width, height, scale;
};

void PrintTo(const SettingsDisplay& d, std::ostream* os) { *os << d.name; }

class SettingsWindowTitleBarTest : public SettingsWindowClicksTest,
                                   public ::testing::WithParamInterface<SettingsDisplay> {};

// A window a person opens, a person closes. The settings window stands with a title bar across its top
// (its title in the middle, a close button at the left), the toolbar below it, all of it on the
// display and nothing drawn over anything else. A click anywhere in it (here on the bar) makes it the
// key window, so the Escape typed next reaches it rather than the television, and closes it; opened
// again on the video tab, its close button closes it. Each close turns the window's media off. Drawn on
// a 1280 x 800, a 1920 x 1080 and a 3840 x 2160 (scale 2) display; the pictures are kept in the test's
// output folder, settings-window/<display>.png.
TEST_P(SettingsWindowTitleBarTest, APersonClosesItByItsCloseButtonOrByEscapeOnceAClickMadeItKey) {
  const SettingsDisplay& d = GetParam();
  struct ResetDisplays {
    ~ResetDisplays() { appkit::Screen::resetToDefault(); }
  } resetDisplays;
  appkit::Screen::setScreenModes({{appkit::Rect::make(0, 0, d.width, d.height), d.scale}});
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 1 },
             { "at": 4, "type": "pointer", "action": "click", "view": "titleBar" },
             { "at": 5, "type": "keys", "key": "escape" },
             { "at": 6, "type": "hostNotice", "notice": "openSettings", "value": 2 },
             { "at": 7, "type": "pointer", "action": "click", "view": "closeButton" } ])");
  runUntil(3.5);
  JPSettingWindowController* controller = settings();
  ASSERT_NE(controller, nullptr);
  appkit::Window& window = *controller->window();
  ASSERT_TRUE(window.isVisible());
  ASSERT_TRUE(engine_.audio().micTestRunning()) << "the audio tab tests the microphone";

  // Laid out: the bar at the window's top, the close button in it, the toolbar under it, the window on
  // the display; and drawn without a text over another or cut off.
  appkit::View* bar = window.contentView().findViewNamed("titleBar");
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(window.closeButton(), nullptr);
  const appkit::Rect barFrame = bar->convertRectToRoot(bar->bounds());
  const appkit::Rect close = window.closeButton()->convertRectToRoot(window.closeButton()->bounds());
  appkit::View* toolbar = window.contentView().findViewNamed("toolbar");
  ASSERT_NE(toolbar, nullptr);
  const appkit::Rect toolbarFrame = toolbar->convertRectToRoot(toolbar->bounds());
  EXPECT_EQ(barFrame.maxY(), window.frame().height());
  EXPECT_EQ(barFrame.width(), window.frame().width());
  EXPECT_EQ(barFrame.intersection(close), close) << "the close button stands in the bar";
  EXPECT_LE(toolbarFrame.maxY(), barFrame.y()) << "the toolbar stands under the bar";
  const appkit::Rect screen = appkit::Screen::screens().at(0).frame();
  EXPECT_EQ(screen.intersection(window.frame()), window.frame()) << appkit::toString(window.frame());
  std::string problems;
  for (const std::string& p : appkit::checkWindow(window)) problems += p + "\n";
  EXPECT_EQ(problems, "");
  const auto to = std::filesystem::current_path() / "settings-window";
  std::filesystem::create_directories(to);
  platform::writeFileAtomically((to / (std::string(d.name) + ".png")).string(),
                                appkit::renderScreen(appkit::Screen::screens().at(0)).pngData(), 0644);

  runUntil(4.5);
  EXPECT_TRUE(log_.contains("click on \"titleBar\" on display "));
  EXPECT_TRUE(window.isKeyWindow()) << "a click on the window makes it the key window";
  runUntil(5.5);
  EXPECT_TRUE(log_.contains("keys escape: window \"Audio\", answered by the window"));
  EXPECT_FALSE(window.isVisible()) << "Escape closes the key settings window";
  EXPECT_TRUE(log_.contains("[JPSettingWindowController windowWillClose:]"));
  EXPECT_FALSE(engine_.audio().micTestRunning()) << "closed, the window tests no microphone";
  EXPECT_FALSE(controller->isTimerRunning());

  runUntil(6.5);
  ASSERT_TRUE(window.isVisible());
  ASSERT_EQ(controller->selectedIdentifier(), "video");
  ASSERT_TRUE(controller->isPreviewing());
  runUntil(7.5);
  EXPECT_TRUE(clicked("closeButton"));
  EXPECT_FALSE(window.isVisible()) << "its close button closes the window";
  EXPECT_FALSE(controller->isPreviewing()) << "closed, the window shows no camera";
}

INSTANTIATE_TEST_SUITE_P(Displays, SettingsWindowTitleBarTest,
                         ::testing::Values(SettingsDisplay{"1280x800", 1280, 800, 1},
                                           SettingsDisplay{"1920x1080", 1920, 1080, 1},
                                           SettingsDisplay{"3840x2160", 1920, 1080, 2}),
                         [](const ::testing::TestParamInfo<SettingsDisplay>& info) {
                           return "at" + std::string(info.param.name);
                         });

}  // namespace
}  // namespace room::test
