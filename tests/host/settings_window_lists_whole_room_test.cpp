// The settings window's lists and its volume slider as a person uses them, in the whole room: the
// real hub on the simulated engine with the host's meeting window and the host's stand-in for a
// person, on the manual clock. The window opens on the host's openSettings notice; a scenario's
// "pointer" click on a list with an "item" opens the list and picks that item, one with a point on
// the slider moves its knob there, as a person's mouse does. Each case checks what the room did with
// it: the engine's devices and volume, the stored meeting options, the window's own state.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_recording.h"
#include "engine/sim/sim_video.h"
#include "host/person_input.h"
#include "platform/appkit/application.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/events.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/application_context.h"
#include "platform/commonkit/property_store.h"
#include "room/core/util/pt_util_helper.h"
#include "room/module/loader.h"
#include "room/module/whole_room_fixture.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "support/log_capture.h"
#include "tests/host/person_room_fixture.h"

namespace room::test {
namespace {

class SettingsWindowListsTest : public SettingsRoomFixture {
 protected:
  // The signed-in demo room with two of each device and the events (a JSON list).
  void start(const std::string& events, const std::string& extra = R"("autoLogin": true)") {
    SettingsRoomFixture::start(events, extra,
                               R"("audio": { "microphones": [ { "id": "sim-mic-1", "name": "Room Microphone" },
                                  { "id": "mic-usb", "name": "USB Microphone" } ],
                 "speakers": [ { "id": "sim-speaker-1", "name": "Room Speaker" },
                               { "id": "speaker-hdmi", "name": "Display Speaker" } ] },
      "video": { "cameras": [ { "id": "sim-camera-1", "name": "Room Camera" },
                              { "id": "camera-doc", "name": "Document Camera" } ] },
      )");
  }
  // Whether the person's pick of the item in the view's list reached it and was taken.
  bool picked(const std::string& view, const std::string& item) const {
    return log_.contains("click on \"" + view + "\", item \"" + item + "\" on display") &&
           log_.contains("view \"" + view + "\", acted");
  }

  LogCapture log_;
};

// The audio tab's lists pick the engine's microphone (its test moves with it) and speaker (a speaker
// test running stops); an item the list does not hold picks nothing. The volume slider, clicked on
// its track, sets the engine's microphone volume to the knob's place.
TEST_F(SettingsWindowListsTest, TheAudioTabsListsPickTheEnginesDevicesAndItsSliderSetsTheVolume) {
  // The slider's track runs 7 points in from either end of its 390 points: 20 % is 82.2 in.
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 1 },
             { "at": 3.6, "type": "pointer", "action": "click", "view": "agcBox" },
             { "at": 4, "type": "pointer", "action": "click", "view": "microphonePopUp", "item": "USB Microphone" },
             { "at": 5, "type": "pointer", "action": "click", "view": "speakerTestButton" },
             { "at": 6, "type": "pointer", "action": "click", "view": "speakerPopUp", "item": "Display Speaker" },
             { "at": 7, "type": "pointer", "action": "click", "view": "volumeSlider", "x": 82.2, "y": 10 },
             { "at": 7.5, "type": "pointer", "action": "click", "view": "volumeSlider", "x": 500, "y": 10 },
             { "at": 8, "type": "pointer", "action": "click", "view": "microphonePopUp", "item": "Gone Microphone" } ])");
  runUntil(3.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->selectedIdentifier(), "audio");
  EXPECT_EQ(window->microphonePopUp().titleOfSelectedItem(), "Room Microphone");
  EXPECT_EQ(window->speakerPopUp().itemTitles().size(), 2u);
  EXPECT_EQ(engine_.audio().selectedMicrophoneId(), "sim-mic-1");
  // The gain is on at first, and the slider is the engine's: the person turns the gain off.
  ASSERT_TRUE(engine_.audio().agcEnabled());
  EXPECT_FALSE(window->volumeSlider().isEnabled());
  runUntil(3.8);
  ASSERT_FALSE(engine_.audio().agcEnabled());
  ASSERT_TRUE(window->volumeSlider().isEnabled());

  runUntil(4.5);
  EXPECT_TRUE(picked("microphonePopUp", "USB Microphone"));
  EXPECT_EQ(engine_.audio().selectedMicrophoneId(), "mic-usb");
  EXPECT_EQ(window->microphonePopUp().titleOfSelectedItem(), "USB Microphone");
  EXPECT_TRUE(engine_.audio().micTestRunning()) << "the microphone test goes on with the new microphone";

  runUntil(5.5);
  ASSERT_TRUE(window->isSpeakerTesting());
  runUntil(6.5);
  EXPECT_TRUE(picked("speakerPopUp", "Display Speaker"));
  EXPECT_EQ(engine_.audio().selectedSpeakerId(), "speaker-hdmi");
  EXPECT_FALSE(window->isSpeakerTesting()) << "another speaker ends the test";
  EXPECT_EQ(window->speakerTestButton().title(), "Test Speaker");

  runUntil(7.3);
  EXPECT_TRUE(log_.contains("click on \"volumeSlider\" on display"));
  EXPECT_NEAR(window->volumeSlider().doubleValue(), 20, 0.01);
  EXPECT_NEAR(engine_.audio().microphoneVolume(), 51, 0.01) << "20 % of the engine's 255";

  runUntil(7.9);
  EXPECT_TRUE(log_.contains("click refused: {500, 10} lies outside view \"volumeSlider\" {390, 28}"));
  EXPECT_NEAR(engine_.audio().microphoneVolume(), 51, 0.01);

  runUntil(8.5);
  EXPECT_TRUE(log_.contains("click on \"microphonePopUp\", item \"Gone Microphone\" on display"));
  EXPECT_TRUE(log_.contains("view \"microphonePopUp\", did not act"));
  EXPECT_EQ(engine_.audio().selectedMicrophoneId(), "mic-usb") << "no such item, nothing picked";
}

// The video tab's camera list: another camera is picked in the engine and previewed with its name;
// picking the camera already shown leaves the preview running as it was.
TEST_F(SettingsWindowListsTest, TheVideoTabsCameraListPicksTheEnginesCameraAndPreviewsIt) {
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 2 },
             { "at": 4, "type": "pointer", "action": "click", "view": "cameraPopUp", "item": "Document Camera" },
             { "at": 5, "type": "pointer", "action": "click", "view": "cameraPopUp", "item": "Document Camera" } ])");
  runUntil(3.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->selectedIdentifier(), "video");
  EXPECT_EQ(engine_.video().selectedCameraId(), "sim-camera-1");
  EXPECT_EQ(window->cameraPopUp().itemTitles().size(), 2u);
  ASSERT_TRUE(window->isPreviewing());

  runUntil(4.5);
  EXPECT_TRUE(picked("cameraPopUp", "Document Camera"));
  EXPECT_EQ(engine_.video().selectedCameraId(), "camera-doc");
  EXPECT_TRUE(window->isPreviewing());
  EXPECT_EQ(engine_.video().previewView(), &window->previewView());
  EXPECT_EQ(engine_.video().previewCameraId(), "camera-doc") << "the preview shows the camera picked";
  // Under the engine's picture the preview names the camera it shows.
  appkit::Canvas canvas(window->window()->frame().size);
  window->window()->drawInto(canvas);
  const appkit::Rect preview = window->previewView().convertRectToRoot(window->previewView().bounds());
  bool named = false;
  for (const appkit::DrawCommand& c : canvas.commands()) {
    named = named || (c.kind == appkit::DrawKind::Text && c.text.plainText() == "Document Camera" &&
                      preview.contains(appkit::Point{c.rect.x() + 1, c.rect.y() + 1}));
  }
  EXPECT_TRUE(named) << "the preview's caption";
  const int previews = engine_.video().previewStarts();

  runUntil(5.5);
  EXPECT_EQ(engine_.video().selectedCameraId(), "camera-doc");
  EXPECT_TRUE(window->isPreviewing());
  EXPECT_EQ(engine_.video().previewStarts(), previews) << "the camera shown already is not started again";
}

// A room signed in with Google: the general tab's meeting options that live in the application
// context go there when a person clicks them, and come back off with a second click.
TEST_F(SettingsWindowListsTest, TheGeneralTabsMeetingOptionsAreStoredInTheApplicationContext) {
  // The Google button is in the middle of the sign-in page: the stored Google token signs in.
  start(R"([ { "at": 2, "type": "pointer", "action": "click", "display": 1, "x": 960, "y": 540 },
             { "at": 8, "type": "hostNotice", "notice": "openSettings", "value": 0 },
             { "at": 9, "type": "pointer", "action": "click", "view": "fullscreenStartingVideo" },
             { "at": 10, "type": "pointer", "action": "click", "view": "copyInvitationURL" },
             { "at": 11, "type": "pointer", "action": "click", "view": "dualMonitor" },
             { "at": 12, "type": "pointer", "action": "click", "view": "fullscreenStartingVideo" },
             { "at": 13, "type": "pointer", "action": "click", "view": "copyInvitationURL" },
             { "at": 14, "type": "pointer", "action": "click", "view": "dualMonitor" } ])",
        R"("autoLogin": false, "account": { "googleRefreshToken": "sim-google-refresh" })");
  runUntil(8.5);
  ASSERT_EQ(engine_.record().loginType, 2);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->selectedIdentifier(), "general");
  JPPTUtilHelper& util = *JPPTUtilHelper::sharedHelper();
  const bool dualAllowed = window->checkBox("dualMonitor")->isEnabled();
  struct Step {
    double at;
    const char* view;
    const char* key;
    bool on;
  };
  const Step steps[] = {{9.5, "fullscreenStartingVideo", "AutoFullscreenWhenStartingVideo", true},
                        {10.5, "copyInvitationURL", "AutoCopyInvitationURL", true},
                        {11.5, "dualMonitor", "JMEnableDualMonitor", dualAllowed},
                        {12.5, "fullscreenStartingVideo", "AutoFullscreenWhenStartingVideo", false},
                        {13.5, "copyInvitationURL", "AutoCopyInvitationURL", false},
                        {14.5, "dualMonitor", "JMEnableDualMonitor", false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.view) + " clicked by " + std::to_string(step.at));
    runUntil(step.at);
    EXPECT_EQ(window->checkBox(step.view)->isOn(), step.on);
    EXPECT_EQ(util.getSettingsItemValueForKey(step.key), step.on);
  }
  EXPECT_TRUE(dualAllowed) << "the simulated computer is fast enough for two displays";
}

// The record tab's folder list: its "Choose..." item brings up the folder chooser on the window; the
// person types a folder that is no folder (refused, the chooser stays), then one that is and confirms:
// it becomes the engine's recording folder and the list's, with its free space shown. Opened again,
// escape cancels and the folder stays.
TEST_F(SettingsWindowListsTest, TheRecordTabsFolderIsChosenInTheFolderChooser) {
  const std::string recordings = folder_ + "/Recordings";
  std::filesystem::create_directories(recordings);
  const std::string notAFolder = folder_ + "/app_context.json";
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 4 },
             { "at": 4, "type": "pointer", "action": "click", "view": "recordPathPopUp", "item": "Choose..." },
             { "at": 5, "type": "keys", "text": ")" + notAFolder + R"(", "key": "return" },
             { "at": 6, "type": "keys", "key": "escape" },
             { "at": 7, "type": "pointer", "action": "click", "view": "recordPathPopUp", "item": "Choose..." },
             { "at": 8, "type": "keys", "text": ")" + recordings + R"(", "key": "return" },
             { "at": 9, "type": "pointer", "action": "click", "view": "recordPathPopUp", "item": "Choose..." },
             { "at": 10, "type": "keys", "text": "/tmp", "key": "escape" } ])");
  runUntil(3.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->selectedIdentifier(), "record");
  ASSERT_EQ(engine_.recording().GetRecordRootPath(), "") << "the engine has no recording folder yet";
  EXPECT_FALSE(window->folderChooser().isVisible());

  runUntil(4.5);
  EXPECT_TRUE(picked("recordPathPopUp", "Choose..."));
  EXPECT_TRUE(log_.contains("[JPSettingWindowController changeRecordPath]"));
  EXPECT_TRUE(window->folderChooser().isVisible());
  EXPECT_EQ(window->folderChooser().sheetParent(), window->window());

  runUntil(5.5);
  EXPECT_TRUE(window->folderChooser().isVisible()) << "a file is no folder to record in";
  EXPECT_EQ(engine_.recording().GetRecordRootPath(), "");
  runUntil(6.5);
  EXPECT_FALSE(window->folderChooser().isVisible());
  EXPECT_EQ(engine_.recording().GetRecordRootPath(), "");

  runUntil(8.5);
  EXPECT_FALSE(window->folderChooser().isVisible());
  const std::string chosen = std::filesystem::canonical(recordings).string();
  EXPECT_EQ(engine_.recording().GetRecordRootPath(), chosen);
  EXPECT_EQ(window->recordPathPopUp().titleOfSelectedItem(), chosen);
  EXPECT_EQ(window->recordPathPopUp().itemTitles().size(), 2u);
  EXPECT_NE(window->diskSpaceField().text().find("free space"), std::string::npos) << window->diskSpaceField().text();

  runUntil(10.5);
  EXPECT_FALSE(window->folderChooser().isVisible());
  EXPECT_EQ(engine_.recording().GetRecordRootPath(), chosen) << "cancelled, the folder stays";
  EXPECT_EQ(window->recordPathPopUp().titleOfSelectedItem(), chosen);
}

// Devices plugged in and taken away while the window is open reach its lists as they come: the
// engine's device notices rebuild the microphone and speaker lists on the audio tab (the microphone
// test going on), and on the video tab the
// camera list, where the preview moves to the camera the engine chose once the one shown is gone.
TEST_F(SettingsWindowListsTest, TheListsFollowTheDevicesPluggedInAndTakenAwayWhileOpen) {
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 1 },
             { "at": 4, "type": "microphoneAdded", "id": "mic-headset", "name": "Headset Microphone" },
             { "at": 5, "type": "speakerAdded", "id": "speaker-usb", "name": "USB Speaker" },
             { "at": 6, "type": "microphoneRemoved", "id": "mic-usb" },
             { "at": 7, "type": "pointer", "action": "click", "view": "video" },
             { "at": 8, "type": "cameraAdded", "id": "camera-usb", "name": "USB Camera" },
             { "at": 9, "type": "cameraRemoved", "id": "sim-camera-1" } ])");
  runUntil(3.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->selectedIdentifier(), "audio");
  using Titles = std::vector<std::string>;
  EXPECT_EQ(window->microphonePopUp().itemTitles(), (Titles{"Room Microphone", "USB Microphone"}));

  runUntil(4.5);
  EXPECT_EQ(window->microphonePopUp().itemTitles(),
            (Titles{"Room Microphone", "USB Microphone", "Headset Microphone"}));
  EXPECT_EQ(window->microphonePopUp().titleOfSelectedItem(), "Room Microphone");
  EXPECT_TRUE(engine_.audio().micTestRunning());

  runUntil(5.5);
  EXPECT_EQ(window->speakerPopUp().itemTitles(), (Titles{"Room Speaker", "Display Speaker", "USB Speaker"}));

  runUntil(6.5);
  EXPECT_EQ(window->microphonePopUp().itemTitles(), (Titles{"Room Microphone", "Headset Microphone"}));
  EXPECT_EQ(window->microphonePopUp().titleOfSelectedItem(), "Room Microphone");
  EXPECT_TRUE(engine_.audio().micTestRunning());

  runUntil(7.5);
  ASSERT_EQ(window->selectedIdentifier(), "video");
  EXPECT_EQ(engine_.video().previewCameraId(), "sim-camera-1");
  runUntil(8.5);
  EXPECT_EQ(window->cameraPopUp().itemTitles(), (Titles{"Room Camera", "Document Camera", "USB Camera"}));
  EXPECT_EQ(engine_.video().previewCameraId(), "sim-camera-1") << "a camera plugged in leaves the preview";

  runUntil(9.5);
  EXPECT_EQ(window->cameraPopUp().itemTitles(), (Titles{"Document Camera", "USB Camera"}));
  EXPECT_TRUE(window->isPreviewing());
  EXPECT_EQ(engine_.video().selectedCameraId(), "camera-doc");
  EXPECT_EQ(engine_.video().previewCameraId(), "camera-doc") << "the preview moved to the camera left";
  EXPECT_EQ(window->cameraPopUp().titleOfSelectedItem(), "Document Camera");
}


// The feedback tab's support link opens the account's support page in the browser; the account's
// update, which the service reports while the window is open, refreshes the account tab.
TEST_F(SettingsWindowListsTest, TheSupportLinkOpensTheSupportPageAndAnAccountUpdateRefreshesTheAccountTab) {
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 3 },
             { "at": 4, "type": "pointer", "action": "click", "view": "supportButton" },
             { "at": 5, "type": "pointer", "action": "click", "view": "account" },
             { "at": 6, "type": "appEvent", "code": 50, "result": 0 } ])",
        R"("autoLogin": true, "account": { "userName": "Aurora Meeting Room" })");
  runUntil(3.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->selectedIdentifier(), "feedback");
  auto browsed = [&] {
    std::vector<std::string> pages;
    for (const std::string& c : engine_.record().uiCommands) {
      if (c.rfind("browser:", 0) == 0) pages.push_back(c.substr(8));
    }
    return pages;
  };
  const size_t before = browsed().size();
  runUntil(4.5);
  EXPECT_TRUE(log_.contains("view \"supportButton\", acted"));
  const std::vector<std::string> pages = browsed();
  ASSERT_EQ(pages.size(), before + 1);
  EXPECT_EQ(pages.back().rfind("https://", 0), 0u) << pages.back();
  EXPECT_EQ(pages.back().substr(pages.back().size() - 8), "/support") << pages.back();

  runUntil(5.5);
  ASSERT_EQ(window->selectedIdentifier(), "account");
  EXPECT_EQ(window->accountNameField().text(), "Aurora Meeting Room");
  EXPECT_FALSE(log_.contains("[JPSettingWindowController onMyAccountUpdated]"));
  runUntil(6.5);
  EXPECT_TRUE(log_.contains("[JPSettingWindowController onMyAccountUpdated]"));
  EXPECT_EQ(window->accountNameField().text(), "Aurora Meeting Room");
}


// Feedback the service fails to take: the window says so in place of the form and keeps the text, so
// the person may send it again once the form is back.
TEST_F(SettingsWindowListsTest, FeedbackTheServiceFailsToTakeIsKeptToSendAgain) {
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 3 },
             { "at": 4, "type": "pointer", "action": "click", "view": "feedbackText" },
             { "at": 4.5, "type": "keys", "text": "No sound from the display" },
             { "at": 5, "type": "pointer", "action": "click", "view": "sendButton" } ])",
        R"("autoLogin": true, "service": { "feedbackResult": 1 })");
  runUntil(3.5);
  JPSettingWindowController* window = settings();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->selectedIdentifier(), "feedback");
  runUntil(5.5);
  EXPECT_TRUE(log_.inOrder(
      {"[JPSettingWindowController sendFeedback]", "[JPSettingWindowController onSendFeedback:], result = 1"}));
  EXPECT_TRUE(window->feedbackBox().isHidden());
  EXPECT_FALSE(window->feedbackResult().isHidden());
  EXPECT_EQ(window->feedbackResult().text(), "Your feedback could not be sent. Please try again.");
  EXPECT_EQ(window->feedbackText().text(), "No sound from the display") << "kept to send again";
  EXPECT_TRUE(window->isFeedbackEditable());
  runUntil(15.5);
  EXPECT_FALSE(window->feedbackBox().isHidden()) << "the form comes back after ten seconds";
  EXPECT_EQ(window->feedbackText().text(), "No sound from the display");
}

}  // namespace
}  // namespace room::test
