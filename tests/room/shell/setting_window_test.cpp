// The settings window in the room module on the simulated engine, on the manual clock: its tabs and
// the toolbar index, the device lists and the preview, the microphone volume and automatic gain, the
// speaker test with its hint, the record folder and its free space, feedback, the option boxes and
// what each stores, and the pictures it draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_recording.h"
#include "engine/sim/sim_video.h"
#include "platform/appkit/application.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/application_context.h"
#include "platform/commonkit/property_store.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/util/pt_util_helper.h"
#include "room/module/loader.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "room/shell/settings_speaker_indicator.h"
#include "support/fake_shell_host.h"
#include "support/recording_desktop_workspace.h"
#include "support/temp_folder.h"
#include "tests/support/log_capture.h"

namespace {

using namespace std::chrono_literals;

// Operates the settings window that the module's login controller owns and checks each action on
// both sides: in the window's controls and in the simulated audio, video and recording engine. A
// test opens a tab by its toolbar index or identifier, acts on the controls as a person would, and
// advances the manual clock where levels, answers or timers are due. Engine changes made behind
// the window's back are followed by the command, the notice or the wait that tells it. The fixture
// supplies two devices of each sort and the two settings stores, whose global pointers it clears
// again at the end.
const char* const kLongMicrophone =
    "Ceiling Microphone Array of the Aurora Conference Room (USB Audio Class 2.0, Front Left Section)";
const char* const kLongSpeaker = "Soundbar Speaker of the Aurora Conference Room Television (HDMI Audio Output 2)";
const char* const kLongCamera = "Pan Tilt Zoom Conference Camera of the Aurora Room with Automatic Framing (USB)";

// Counts the posts of one notification and keeps the last one's object and user info.
class PostCounter {
 public:
  // Registers with its own address both as the observer and in the callback, so a counter must
  // stay where it was constructed. Code that needs one for a limited time builds it in place and
  // lets the destructor unregister it.
  explicit PostCounter(const char* name) {
    platform::NotificationCenter::defaultCenter().addObserver(this, name, [this](const platform::Notification& n) {
      ++count;
      object = n.object;
      userInfo = n.userInfo;
    });
  }
  ~PostCounter() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  int count = 0;
  // Kept for comparing addresses; it is not dereferenced here.
  const void* object = nullptr;
  platform::Dictionary userInfo;
};

// Binds the module but does not sign in. Tests that need an account, such as those for sending
// feedback or for the account tab, call signIn themselves before they open the window.
class SettingWindowTest : public room::test::AdapterTest {
 protected:
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    // The second device of each sort has a very long name. It serves both as the other choice in
    // the device tests and as the hard case in the drawing test.
    s.audio.microphones = {{"mic-1", "Room Microphone"}, {"mic-2", kLongMicrophone}};
    s.audio.speakers = {{"speaker-1", "Room Speaker"}, {"speaker-2", kLongSpeaker}};
    s.video.cameras = {{"camera-1", "Room Camera", "", "", 4, true, false},
                       {"camera-2", kLongCamera, "", "", 4, true, false}};
    // Recordings go to the test's temporary folder, so the record tab measures and shows a folder
    // that exists.
    s.recordingFolder = files_.root();
    return s;
  }
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
    // The host's two settings stores, which the meeting options write.
    Kit::SetAppContext(&context_);
    Kit::SetDovaAppPropData(&props_);
  }
  void TearDown() override {
    // Cleared before the base tears the module down and before the members are destroyed, so the
    // kit is not left pointing at stores that no longer exist.
    Kit::SetAppContext(nullptr);
    Kit::SetDovaAppPropData(nullptr);
    AdapterTest::TearDown();
  }
  // The window comes from the module and stays the same within a test, so its selected tab and its
  // control states carry over from one call to the next.
  JPSettingWindowController& settings() {
    return *JPLoader::sharedInstance()->loginController()->settingWindowController();
  }
  engine::sim::SimAudio& audio() { return recording_.audio(); }
  engine::sim::SimVideo& video() { return recording_.video(); }
  // Shows the tab a view lies on, so a person can reach the view.
  void showTabOf(JPSettingWindowController& window, const appkit::View& view) {
    for (const char* tab : {"general", "audio", "video", "feedback", "record", "account"}) {
      // Climbs from the view to its ancestors and compares each with the tab's content view, so a
      // box nested several levels deep is still found.
      for (const appkit::View* v = &view; v; v = v->superview()) {
        if (v == window.tabContent(tab)) {
          window.selectToolbarItemWithIdentifier(tab);
          return;
        }
      }
    }
    // FAIL records the failure and returns from this helper only; the calling test runs on.
    FAIL() << view.name() << " lies on no tab";
  }

  room::test::TempFolder files_{"setting-window"};
  // This store and the next take their paths from files_, which therefore has to be declared
  // first.
  Kit::CKitAppContext context_{files_.path("app_context.json")};
  Kit::CDovaAppPropData props_{files_.path("app_prop_data.json")};
};

// ---- Tabs ----

TEST_F(SettingWindowTest, TheToolbarIndexSelectsItsTabOrNothing) {
  struct Case {
    int32_t index;
    const char* selected;  // for a room signed in with its own account
    const char* title;     // "": unchanged
    const char* reported;  // the text of UI command 26
  };
  // The order of the rows matters. The two indexes without a tab, 7 and -1, come right after the
  // record tab and must leave it selected, with its title unchanged. Index 0 leads to the audio
  // tab, as 1 does.
  const Case cases[] = {{0, "audio", "Audio", "audio"},
                        {1, "audio", "Audio", "audio"},
                        {2, "video", "Video", "video"},
                        {3, "feedback", "Feedback", "feedback"},
                        {5, "account", "Account", "account"},
                        {4, "record", "Recording", "record"},
                        {7, "record", "", ""},
                        {-1, "record", "", ""}};
  signIn();
  JPSettingWindowController& window = settings();
  for (const Case& c : cases) {
    const std::string before = window.window()->title();
    const size_t commands = recording_.record().settingDialogCommands.size();
    window.openToolbarItemIndex(c.index);
    EXPECT_EQ(window.selectedIdentifier(), c.selected) << c.index;
    EXPECT_EQ(window.window()->title(), *c.title ? std::string(c.title) : before) << c.index;
    // The report is sent for an index without a tab too, with an empty text, so the number of
    // commands has to grow in every round.
    ASSERT_GT(recording_.record().settingDialogCommands.size(), commands) << c.index;
    EXPECT_EQ(recording_.record().settingDialogCommands.back(),
              (std::pair<int32_t, std::string>{JPSettingWindowController::kUICommandTabSelected, c.reported}))
        << c.index;
    EXPECT_EQ(window.toolbarItems(), (std::vector<std::string>{"audio", "video", "account"}))
        << "every opening keeps the video tab; the web service adds the account tab once";
  }
}

TEST_F(SettingWindowTest, TheWindowTakesTheSizeOfEachTabKeepingItsTopLeftCorner) {
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(1);
  const appkit::Rect audioFrame = window.window()->frame();
  for (const char* tab : {"video", "record", "feedback", "audio"}) {
    window.selectToolbarItemWithIdentifier(tab);
    const appkit::Rect frame = window.window()->frame();
    EXPECT_EQ(frame.x(), audioFrame.x()) << tab;
    // With y growing upwards, maxY is the upper edge. Keeping it together with x fixes the top
    // left corner, so a taller tab extends the window downwards.
    EXPECT_EQ(frame.maxY(), audioFrame.maxY()) << tab;
    // Compares differences rather than heights, because the window is taller than its content by
    // the title and toolbar, which are the same for both tabs.
    EXPECT_EQ(frame.height() - audioFrame.height(),
              window.tabContent(tab)->frame().height() - window.tabContent("audio")->frame().height())
        << tab;
  }
  EXPECT_NE(window.tabContent("video")->frame().height(), window.tabContent("record")->frame().height())
      << "the tabs differ in height, so the sizes above say something";
}

// ---- Devices ----

TEST_F(SettingWindowTest, TheAudioTabListsTheEnginesDevicesAndRecordsTheSelectedMicrophoneForItsMeter) {
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(1);
  EXPECT_EQ(window.microphonePopUp().itemTitles(), (std::vector<std::string>{"Room Microphone", kLongMicrophone}));
  EXPECT_EQ(window.speakerPopUp().itemTitles(), (std::vector<std::string>{"Room Speaker", kLongSpeaker}));
  EXPECT_EQ(window.microphonePopUp().titleOfSelectedItem(), "Room Microphone");
  EXPECT_TRUE(window.cameraPopUp().itemTitles().empty()) << "cameras belong to the video tab";
  EXPECT_TRUE(window.isRecordingMic());
  EXPECT_TRUE(audio().micTestRunning());

  ASSERT_TRUE(window.microphonePopUp().chooseItemAtIndex(1));
  EXPECT_EQ(audio().selectedMicrophoneId(), "mic-2") << "chosen by the identifier its name stands for";
  EXPECT_TRUE(audio().micTestRunning());
  EXPECT_EQ(audio().micTestDeviceId(), "mic-2") << "the meter follows the new microphone";
  // The engine delivers levels as the clock moves; without this step the meter would still show
  // its starting value.
  advance(200ms);
  EXPECT_GT(window.micLevel(), 0) << "the engine's levels reach the meter through the room";

  ASSERT_TRUE(window.speakerPopUp().chooseItemAtIndex(1));
  EXPECT_EQ(audio().selectedSpeakerId(), "speaker-2");

  // A device unplugged between listing and choosing has no identifier: the engine keeps its choice.
  audio().removeMicrophone("mic-1");
  ASSERT_TRUE(window.microphonePopUp().chooseItemAtIndex(0));
  EXPECT_EQ(window.getDeviceIDByName("Room Microphone", JPSettingWindowController::kDeviceMicrophone), std::nullopt);
  EXPECT_EQ(audio().selectedMicrophoneId(), "mic-2");

  window.selectToolbarItemWithIdentifier("record");
  EXPECT_FALSE(window.isRecordingMic()) << "another tab turns the microphone off";
  EXPECT_FALSE(audio().micTestRunning());
}

// The audio tab heads its microphone and speaker rows with their pictures, the images the room
// ships, each filling its view on both axes, left of the row's list.
TEST_F(SettingWindowTest, TheAudioTabsMicrophoneAndSpeakerRowsShowTheirPictures) {
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(1);
  ASSERT_EQ(window.selectedIdentifier(), "audio");
  appkit::Window& w = *window.window();
  // Draws the content into a recording canvas, so that the test can look at the image commands
  // themselves and not just at the views' properties.
  appkit::Canvas canvas(w.frame().size);
  w.contentView().drawHierarchy(canvas);
  struct Case {
    appkit::ImageView& icon;
    const char* image;
    appkit::View& list;
  };
  const Case cases[] = {{window.microphoneIcon(), "settingMicphone", window.microphonePopUp()},
                        {window.speakerIcon(), "settingAudio", window.speakerPopUp()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    EXPECT_EQ(c.icon.superview(), window.tabContent("audio"));
    EXPECT_FALSE(c.icon.isHiddenOrHasHiddenAncestor());
    EXPECT_EQ(c.icon.image().name(), c.image);
    EXPECT_TRUE(c.icon.image().isValid()) << "the room ships the picture";
    EXPECT_EQ(c.icon.imageScaling(), appkit::ImageScaling::AxesIndependently);
    // The icon and the list are converted to the root's coordinates, the same ones the recorded
    // commands use. Frames in different parents could not be compared directly.
    const appkit::Rect icon = c.icon.convertRectToRoot(c.icon.bounds());
    const appkit::Rect list = c.list.convertRectToRoot(c.list.bounds());
    EXPECT_LT(icon.maxX(), list.x()) << "left of its list";
    // The middle of the icon has to lie between the lower and the upper edge of the list, which
    // puts both on one row without demanding equal heights.
    EXPECT_GT(icon.y() + icon.height() / 2, list.y());
    EXPECT_LT(icon.y() + icon.height() / 2, list.maxY()) << "on its list's row";
    int drawn = 0;
    for (const appkit::DrawCommand& command : canvas.commands()) {
      if (command.kind != appkit::DrawKind::Image || command.image.name() != c.image) continue;
      ++drawn;
      EXPECT_TRUE(command.image.isValid());
      EXPECT_EQ(command.rect, icon) << "the picture fills its view";
    }
    // Without this count the loop above would pass even if the picture was not drawn at all.
    EXPECT_EQ(drawn, 1);
  }
}

// The lookup needs the name and the kind to fit together: the camera's name under the speaker kind
// finds nothing, and neither does an empty name or the type 0. A miss gives no value rather than
// an empty identifier.
TEST_F(SettingWindowTest, DevicesAreFoundByNameWithTheWindowsOwnKinds) {
  JPSettingWindowController& window = settings();
  struct Case {
    const char* name;
    int32_t type;
    std::optional<std::string> id;
  };
  const Case cases[] = {{"Room Camera", JPSettingWindowController::kDeviceCamera, "camera-1"},
                        {kLongSpeaker, JPSettingWindowController::kDeviceSpeaker, "speaker-2"},
                        {kLongMicrophone, JPSettingWindowController::kDeviceMicrophone, "mic-2"},
                        {"Room Camera", JPSettingWindowController::kDeviceSpeaker, std::nullopt},
                        {"Room Speaker", 0, std::nullopt},
                        {"", JPSettingWindowController::kDeviceMicrophone, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(window.getDeviceIDByName(c.name, c.type), c.id) << c.name << " " << c.type;
}

TEST_F(SettingWindowTest, TheVideoTabPreviewsTheSelectedCameraOnceAndStopsItWhenLeft) {
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(2);
  EXPECT_EQ(window.cameraPopUp().itemTitles(), (std::vector<std::string>{"Room Camera", kLongCamera}));
  EXPECT_TRUE(window.isPreviewing());
  EXPECT_EQ(video().previewView(), &window.previewView());
  EXPECT_EQ(video().previewEffect(), 0) << "mirrored unless the person said otherwise";
  // Counted after the tab has started the preview, so an equal count later proves that the second
  // request did not reach the engine.
  const int starts = video().previewStarts();
  EXPECT_FALSE(window.previewVideo(true)) << "a second start does nothing";
  EXPECT_EQ(video().previewStarts(), starts);

  // Choosing another camera while the preview runs changes both the engine's selected camera and
  // the one shown; the two are checked separately because they are separate states.
  ASSERT_TRUE(window.cameraPopUp().chooseItemAtIndex(1));
  EXPECT_EQ(video().selectedCameraId(), "camera-2");
  EXPECT_EQ(video().previewCameraId(), "camera-2") << "the preview restarts on the chosen camera";
  // The box starts on, so this click turns mirroring off: the effect goes from 0 to 3 and the
  // stored value becomes false.
  ASSERT_TRUE(window.mirrorBox().performClick());
  EXPECT_EQ(video().previewEffect(), 3);
  EXPECT_FALSE(platform::UserDefaults::standard().boolFor("EnableMirrorEffect"));

  // Leaving the tab has to release the view as well as stop the picture, otherwise the engine
  // would keep drawing into a view that is no longer shown.
  window.selectToolbarItemWithIdentifier("audio");
  EXPECT_FALSE(window.isPreviewing());
  EXPECT_EQ(video().previewView(), nullptr);
  EXPECT_EQ(video().previewViewports(), 0) << "the engine lets go of the view's viewport";
}

TEST_F(SettingWindowTest, AFailedPreviewStartLeavesNoPreview) {
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(1);
  // Only the next start fails, so it is armed while the audio tab is open and no preview is
  // running. Selecting the video tab then uses it up.
  video().failNextPreview();
  window.selectToolbarItemWithIdentifier("video");
  EXPECT_FALSE(window.isPreviewing());
  EXPECT_EQ(video().previewView(), nullptr);
  // A true result also shows that the failed start left the window's own state at \"not
  // previewing\"; otherwise the call would be taken for a second start and return false.
  EXPECT_TRUE(window.previewVideo(true)) << "the next start may succeed";
}

// ---- Volume, gain and the speaker test ----

TEST_F(SettingWindowTest, TheVolumeSliderShowsAndSetsTheEnginesMicrophoneVolume) {
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(1);
  ASSERT_TRUE(window.agcBox().isOn()) << "the engine starts with gain control on";
  EXPECT_FALSE(window.volumeSlider().isEnabled());
  // Gain control and the slider exclude each other. The box has to be off before the slider can be
  // moved, which the rest of this test needs.
  ASSERT_TRUE(window.agcBox().performClick());
  EXPECT_FALSE(audio().agcEnabled());
  EXPECT_TRUE(window.volumeSlider().isEnabled());

  ASSERT_TRUE(window.volumeSlider().moveTo(40));
  // The slider runs from 0 to 100 and the engine from 0 to 255: 40 * 255 / 100 = 102. In the other
  // direction 204 becomes 80.
  EXPECT_FLOAT_EQ(audio().microphoneVolume(), 102);

  // The engine's volume changes by itself: the slider follows within a second while shown.
  ASSERT_EQ(recording_.audio().SetMicrophoneVolume(204), 1);
  // The clock has not moved since the window opened, so the first refresh is due after exactly
  // 1000 ms. One millisecond before that the slider still shows the old 40.
  advance(999ms);
  EXPECT_DOUBLE_EQ(window.volumeSlider().doubleValue(), 40);
  advance(1ms);
  EXPECT_DOUBLE_EQ(window.volumeSlider().doubleValue(), 80);
  EXPECT_EQ(window.volumeSlider().numberOfTickMarks(), 10);

  ASSERT_TRUE(window.agcBox().performClick());
  EXPECT_TRUE(audio().agcEnabled());
  EXPECT_FALSE(window.volumeSlider().moveTo(10)) << "the engine adjusts the volume itself";

  window.closeSettingsWindow();
  // A volume of 51 would move the slider to 20 if the refresh still ran. Two seconds leave room
  // for two refreshes.
  recording_.audio().SetMicrophoneVolume(51);
  advance(2s);
  EXPECT_DOUBLE_EQ(window.volumeSlider().doubleValue(), 80) << "a closed window stops refreshing";
}

TEST_F(SettingWindowTest, VolumesTurnIntoSliderValuesAndBack) {
  // A negative volume counts by its size: 127.5 of 255 is one half, so the slider stands at 50
  // with either sign.
  const std::pair<float, double> cases[] = {{0, 0}, {255, 100}, {-127.5f, 50}, {25.5f, 10}};
  for (const auto& [volume, slider] : cases) {
    EXPECT_DOUBLE_EQ(JPSettingWindowController::sliderValueForVolume(volume), slider) << volume;
  }
  EXPECT_FLOAT_EQ(JPSettingWindowController::volumeForSliderValue(100), 255);
  EXPECT_FLOAT_EQ(JPSettingWindowController::volumeForSliderValue(40), 102);
}

TEST_F(SettingWindowTest, TheSpeakerTestPlaysOnTheChosenSpeakerAndItsLevelsReachTheMeter) {
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(1);
  // The speaker is chosen before the test starts.
  ASSERT_TRUE(window.speakerPopUp().chooseItemAtIndex(1));
  EXPECT_EQ(window.speakerTestButton().title(), "Test Speaker");
  EXPECT_FALSE(window.speakerIndicator().isTesting());

  ASSERT_TRUE(window.speakerTestButton().performClick());
  EXPECT_TRUE(window.isSpeakerTesting());
  EXPECT_EQ(window.speakerTestButton().title(), "Stop");
  EXPECT_TRUE(window.speakerIndicator().isTesting());
  ASSERT_FALSE(audio().sounds().empty());
  // The sound the engine plays is identified by its kind; pressing the button a second time must
  // remove it from the engine's running sounds.
  EXPECT_EQ(audio().sounds().begin()->second.kind, IKitAudioAPI::kPlaySpeakerTest);
  advance(200ms);
  EXPECT_GT(window.speakerLevel(), 0) << "levels of a running test reach the speaker meter";

  ASSERT_TRUE(window.speakerTestButton().performClick());
  EXPECT_FALSE(window.isSpeakerTesting());
  EXPECT_EQ(window.speakerTestButton().title(), "Test Speaker");
  EXPECT_TRUE(audio().sounds().empty());
  // The meter keeps the last level of the finished test. A late level of 77 must then change
  // nothing, since levels count only while a test runs.
  const double level = window.speakerLevel();
  window.onSpeakerLevelChanged(77);
  EXPECT_EQ(window.speakerLevel(), level) << "no test runs: the speaker meter keeps its value";
}

// The media are turned off on two paths: by closing the window and by the notice that the
// conference is about to go. The first is tried with the camera preview, the second with the
// microphone meter and a speaker test running together.
TEST_F(SettingWindowTest, ClosingTheWindowTurnsEveryMediaUseOff) {
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(2);
  ASSERT_TRUE(window.isPreviewing());
  window.closeSettingsWindow();
  EXPECT_FALSE(window.isPreviewing());
  EXPECT_EQ(video().previewView(), nullptr);

  // The window can be opened again after closing, and opening the audio tab starts the microphone
  // meter anew.
  window.openToolbarItemIndex(1);
  ASSERT_TRUE(window.speakerTestButton().performClick());
  ASSERT_TRUE(audio().micTestRunning());
  platform::NotificationCenter::defaultCenter().post(kNoti_ConferenceObjectWillDestroy);
  EXPECT_FALSE(window.window()->isVisible());
  EXPECT_FALSE(audio().micTestRunning());
  EXPECT_TRUE(audio().sounds().empty());
}

TEST_F(SettingWindowTest, DeviceCommandsRebuildTheShownListsAndRestartTheApplication) {
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(2);
  ASSERT_TRUE(window.cameraPopUp().chooseItemAtIndex(1));
  ASSERT_EQ(video().previewCameraId(), "camera-2");

  // The camera shown goes away: the list is rebuilt and the camera the engine now uses is previewed.
  video().removeCamera("camera-2");
  // The engine has to settle on its new default camera before the window hears of the change,
  // because the window then previews the camera the engine reports as selected.
  video().RecheckDefaultCamera();
  window.onDeviceStatusChanged(JPSettingWindowController::kCommandCameraStatus, 12, 0);
  EXPECT_EQ(window.cameraPopUp().itemTitles(), std::vector<std::string>{"Room Camera"});
  EXPECT_TRUE(window.isPreviewing());
  EXPECT_EQ(video().previewCameraId(), "camera-1");

  // A microphone arrives while the audio tab is shown: its list grows; a feedback loop changes nothing.
  window.selectToolbarItemWithIdentifier("audio");
  // The new device alone does not change the list; the status command after it makes the window
  // read the devices again.
  audio().addMicrophone({"mic-3", "Desk Microphone"});
  window.onDeviceStatusChanged(JPSettingWindowController::kCommandMicrophoneStatus, 1, 0);
  EXPECT_EQ(window.microphonePopUp().itemTitles().size(), 3u);
  EXPECT_TRUE(window.isRecordingMic());
  window.onDeviceStatusChanged(JPSettingWindowController::kCommandMicrophoneStatus, 10, 0);
  EXPECT_EQ(window.microphonePopUp().itemTitles().size(), 3u);

  // The window closed: lists stay as they were.
  window.closeSettingsWindow();
  // The engine now has three speakers while the list still shows two: a closed window takes the
  // command without rebuilding anything.
  audio().addSpeaker({"speaker-3", "Desk Speaker"});
  window.onDeviceStatusChanged(JPSettingWindowController::kCommandSpeakerStatus, 1, 0);
  EXPECT_EQ(window.speakerPopUp().itemTitles().size(), 2u);

  int terminations = 0;
  // The handler replaces the real end of the process and counts in a local variable by reference.
  // It is therefore removed at the end of the test, before that variable goes out of scope.
  appkit::Application::shared().setTerminateHandler([&](const void*) { ++terminations; });
  PostCounter restart(kNoti_RestartViroDizazareApp);
  window.onDeviceStatusChanged(JPSettingWindowController::kCommandRestart, 0, 0);
  // The notice is posted at once, before the clock moves; the end of the application follows 10 ms
  // later. Listeners have that time to react.
  EXPECT_EQ(restart.count, 1);
  advance(9ms);
  EXPECT_EQ(terminations, 0);
  advance(1ms);
  EXPECT_EQ(terminations, 1) << "the application ends a hundredth of a second later";
  window.onDeviceStatusChanged(99, 0, 0);
  advance(1s);
  EXPECT_EQ(terminations, 1) << "an unknown command does nothing";
  appkit::Application::shared().setTerminateHandler(nullptr);
}

TEST_F(SettingWindowTest, TheQuitFlowCleansTheWindowUpWithItsMediaAndObservers) {
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(1);
  ASSERT_TRUE(window.speakerTestButton().performClick());
  ASSERT_TRUE(audio().micTestRunning());
  // Starts capturing just before the call, so the line found below comes from the clean-up and not
  // from earlier steps.
  room::test::LogCapture capture;
  window.cleanUp();
  // The line reports a visible window and a running speaker test, so it has to be written before
  // either is turned off.
  EXPECT_TRUE(capture.contains("[JPSettingWindowController cleanUp], visible = 1, speaker test = 1"));
  EXPECT_FALSE(audio().micTestRunning());
  EXPECT_TRUE(audio().sounds().empty());
  EXPECT_FALSE(window.window()->isVisible());
  EXPECT_TRUE(window.speakerIndicator().testIndicatorString().empty());
  // Nothing reaches the window after its clean-up.
  window.feedbackText().setText("kept");
  platform::NotificationCenter::defaultCenter().post(kNoti_PT_OnSendFeedback, nullptr,
                                                     platform::Dictionary{{"param", platform::Value(int64_t{0})}});
  EXPECT_EQ(window.feedbackText().text(), "kept");
  // The speaker test was ended by the clean-up, so a late level finds no test and must not bring
  // one back.
  window.onSpeakerLevelChanged(50);
  EXPECT_FALSE(window.isSpeakerTesting());
}

// ---- The speaker-test hint ----

TEST(SpeakerIndicator, TheBubblesNotchPointsAtTheButtonOrTheListAndTheTextSitsInTheMiddle) {
  struct Case {
    double width;
    bool testing;
    double tip;
  };
  // The tip is a whole number: 8 + 55, or the truncated (width - 8 - 35).
  const Case cases[] = {{306, false, 63}, {306, true, 263}, {300.7, true, 257}, {300.7, false, 63}};
  // For a width of 300.7 the tip while testing is 300.7 - 8 - 35 = 257.7, cut to 257. The tip for
  // the resting state does not depend on the width, so it stays at 63 for both sizes.
  for (const Case& c : cases) {
    const appkit::Rect bounds = appkit::Rect::make(0, 0, c.width, 44);
    EXPECT_EQ(JMSettingsSpeakerIndicator::notchTipX(bounds, c.testing), c.tip) << c.width << c.testing;
    const appkit::Path path = JMSettingsSpeakerIndicator::bubblePath(bounds, c.testing);
    const double right = c.width - 8;
    // The bubble keeps 8 points from the left, right and lower edges and its body ends at 36. The
    // notch is 12 wide and rises from there to its tip at 42, two points under the upper edge of
    // the 44 point view.
    const std::vector<appkit::Point> expected = {{8, 8},          {8, 36},     {c.tip - 6, 36}, {c.tip, 42},
                                                 {c.tip + 6, 36}, {right, 36}, {right, 8}};
    // One element more than there are points: the path ends with a close, which draws the last
    // side and has no point in this list.
    ASSERT_EQ(path.elements().size(), expected.size() + 1) << c.width;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(path.elements()[i].op, i == 0 ? appkit::Path::Op::MoveTo : appkit::Path::Op::LineTo);
      EXPECT_DOUBLE_EQ(path.elements()[i].points[0].x, expected[i].x) << c.width << " point " << i;
      EXPECT_DOUBLE_EQ(path.elements()[i].points[0].y, expected[i].y) << c.width << " point " << i;
    }
    EXPECT_EQ(path.elements().back().op, appkit::Path::Op::Close);
  }

  JMSettingsSpeakerIndicator hint("hint", appkit::Rect::make(0, 0, 306, 44));
  // The view is made in code here, so the call that loading from a nib would bring is made by
  // hand.
  hint.awakeFromNib();
  for (bool testing : {false, true}) {
    hint.setIsTesting(testing);
    appkit::Canvas canvas({306, 44});
    hint.drawHierarchy(canvas);
    // Sorts the commands by kind, so the test can ask for exactly one fill, one outline and one
    // text without fixing the order in which they are drawn.
    std::vector<appkit::DrawCommand> fills, strokes, texts;
    for (const appkit::DrawCommand& command : canvas.commands()) {
      if (command.kind == appkit::DrawKind::Fill) fills.push_back(command);
      if (command.kind == appkit::DrawKind::Stroke) strokes.push_back(command);
      if (command.kind == appkit::DrawKind::Text) texts.push_back(command);
    }
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, appkit::Color::rgb(0.996, 0.984, 0.835));
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].color, appkit::Color::white(0.192));
    EXPECT_EQ(strokes[0].lineWidth, 1);
    ASSERT_EQ(texts.size(), 1u);
    // The strings pair with the states crosswise: while a test runs the hint shows the select
    // string, and at rest it shows the test string.
    EXPECT_EQ(texts[0].text.plainText(), testing ? hint.selectIndicatorString() : hint.testIndicatorString());
    EXPECT_EQ(texts[0].text.paragraphStyle().font.family, "Lucida Grande");
    EXPECT_EQ(texts[0].text.paragraphStyle().color, appkit::Color::white(0.2));
    const appkit::Rect& at = texts[0].rect;
    // The view is 306 by 44, so its middle is at 153 and 22. The text sits at 23 because the
    // bubble's body and its notch are not symmetrical about the middle.
    EXPECT_NEAR(at.x() + at.width() / 2, 153, 0.001) << "centred across";
    EXPECT_NEAR(at.y() + at.height() / 2, 22 + 1, 0.001) << "one point above the middle";
  }
  EXPECT_NE(hint.testIndicatorString(), hint.selectIndicatorString());
  hint.cleanup();
  EXPECT_TRUE(hint.testIndicatorString().empty());
  EXPECT_TRUE(hint.selectIndicatorString().empty());
}

// ---- Record folder ----

TEST_F(SettingWindowTest, TheFreeSpaceIsShortAndRedUpToExactlyOneGigabyte) {
  struct Case {
    int64_t megabytes;
    bool small;
  };
  // The limit itself still counts as short: 1024 MB is small and 1025 is not. The -1 stands for a
  // folder whose space could not be measured and falls on the same side.
  for (const Case& c : {Case{1024, true}, Case{1025, false}, Case{0, true}, Case{-1, true}}) {
    EXPECT_EQ(JPSettingWindowController::diskSpaceText(c.megabytes).small, c.small) << c.megabytes;
  }
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(4);
  EXPECT_EQ(window.recordPath(), files_.root());
  EXPECT_EQ(window.recordPathPopUp().itemTitles().front(), files_.root());
  // The real free space of the machine decides which colour is right, so the expectation is worked
  // out with the same function and limit rather than written down.
  const bool small = JPSettingWindowController::freeDiskSpaceMB(files_.root()) <= 1024;
  EXPECT_EQ(window.diskSpaceField().style().color, small ? appkit::Color::rgb(1, 0, 0) : appkit::Color::black());

  // A folder the system cannot measure counts as running short.
  recording_.recording().SetRecordRootPath(files_.path("gone/away"));
  room::test::FakeShellHost host;
  room::test::RecordingDesktopWorkspace desktop(files_.root());
  // A second controller with a host of its own reads the changed path from the same engine. It is
  // declared after the host and the workspace, so it is destroyed before them.
  JPSettingWindowController other(host, desktop);
  other.openToolbarItemIndex(4);
  EXPECT_EQ(other.diskSpaceField().text(), "Less than 1 GB of free space is left");
  EXPECT_EQ(other.diskSpaceField().style().color, appkit::Color::rgb(1, 0, 0));
}

TEST_F(SettingWindowTest, ANewRecordFolderIsChosenInASheetAndStoredInTheEngine) {
  room::test::FakeShellHost host;
  room::test::RecordingDesktopWorkspace desktop(files_.root());
  JPSettingWindowController window(host, desktop);
  window.openToolbarItemIndex(4);
  // Counts the request to leave full screen, which has to go out once when the folder is about to
  // be chosen, as the sheet hangs on the settings window.
  PostCounter exitFullScreen(kNoti_PTRequestConfExitFullScreen);
  const std::filesystem::path chosen = files_.path("recordings");
  std::filesystem::create_directories(chosen);
  // The link gives the chooser a path that differs from the real folder, so the test can tell a
  // resolved path from one stored as it was picked.
  std::filesystem::create_symlink(chosen, files_.path("link-to-recordings"));

  ASSERT_TRUE(window.recordPathPopUp().chooseItemAtIndex(1)) << "the pop-up's other item changes the folder";
  EXPECT_EQ(exitFullScreen.count, 1);
  // The second item is a command, not a folder, so the selection jumps back to the first item,
  // which names the current folder.
  EXPECT_EQ(window.recordPathPopUp().indexOfSelectedItem(), 0);
  appkit::OpenPanel& chooser = window.folderChooser();
  ASSERT_TRUE(chooser.isVisible());
  EXPECT_EQ(chooser.sheetParent(), window.window());
  EXPECT_TRUE(chooser.canChooseDirectories());
  EXPECT_FALSE(chooser.canChooseFiles());
  EXPECT_TRUE(chooser.canCreateDirectories());
  EXPECT_FALSE(chooser.allowsMultipleSelection());
  EXPECT_EQ(chooser.title(), "Choose a new location");
  EXPECT_EQ(chooser.prompt(), "Choose");

  std::ofstream(files_.path("file.txt")) << "x";
  // A refused choice leaves the chooser open, so the valid choice below can still be made in the
  // same sheet.
  EXPECT_FALSE(chooser.chooseURL(files_.path("file.txt"))) << "a file is no folder";
  EXPECT_FALSE(chooser.chooseURL(files_.path("missing"))) << "nor is a missing entry";
  ASSERT_TRUE(chooser.chooseURL(files_.path("link-to-recordings")));
  EXPECT_FALSE(chooser.isVisible());
  EXPECT_EQ(window.recordPath(), chosen.string()) << "the link is resolved";
  // The window's path, the engine's path and the first item of the pop-up have to agree after the
  // choice; the engine's copy is the one new recordings use.
  EXPECT_EQ(recording_.recording().GetRecordRootPath(), chosen.string());
  EXPECT_EQ(window.recordPathPopUp().titleOfSelectedItem(), chosen.string());

  // Opens the same chooser without going through the pop-up. Its cancel must not write anything,
  // so the folder of the earlier choice remains.
  window.changeRecordPath();
  chooser.cancel();
  EXPECT_FALSE(chooser.isVisible());
  EXPECT_EQ(window.recordPath(), chosen.string()) << "cancelling keeps the folder";

  ASSERT_TRUE(window.toolbarButton("audio") != nullptr);
  window.openRecordPath();
  // Opening the folder goes through the desktop workspace, which records the path instead of
  // showing it.
  EXPECT_EQ(desktop.revealed, std::vector<std::string>{chosen.string()});
  EXPECT_TRUE(desktop.launches.empty()) << "no program is started for it";
}

// ---- Feedback ----

TEST_F(SettingWindowTest, FeedbackIsSentThroughTheEngineAndItsAnswerShowsForTenSeconds) {
  signIn();
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(3);
  ASSERT_TRUE(window.sendButton().performClick());
  EXPECT_EQ(window.sendButton().title(), "Send") << "an empty text sends nothing";

  window.feedbackText().setText("The camera was great");
  ASSERT_TRUE(window.sendButton().performClick());
  // Between the click and the engine's answer the button and the text are locked, so the same
  // feedback cannot be sent twice. The clock has not moved yet, which keeps the window in this
  // state for the checks.
  EXPECT_FALSE(window.sendButton().isEnabled());
  EXPECT_EQ(window.sendButton().title(), "Sending...");
  EXPECT_FALSE(window.isFeedbackEditable());
  EXPECT_EQ(
      recording_.record().settingDialogCommands.back(),
      (std::pair<int32_t, std::string>{JPSettingWindowController::kUICommandFeedbackSent, "The camera was great"}));
  advance(100ms);
  EXPECT_TRUE(window.sendButton().isEnabled()) << "the engine's answer arrived";
  EXPECT_TRUE(window.isFeedbackEditable());
  // The result takes the place of the text box, so exactly one of the two is visible at a time.
  EXPECT_TRUE(window.feedbackBox().isHidden());
  EXPECT_EQ(window.feedbackResult().text(), "Thank you for your feedback.");
  EXPECT_EQ(window.feedbackText().text(), "");
  EXPECT_EQ(window.supportLinkField().attributedText().paragraphStyle().underline, true);
}

// The stored domain may come with or without a scheme. An existing one is kept, http included, and
// a bare host gets https, so the address never has two. An empty entry falls back to the built-in
// domain.
TEST_F(SettingWindowTest, TheSupportLinkOpensTheSupportPageOfTheProductDomainWithOneScheme) {
  signIn();
  struct Case {
    const char* stored;
    const char* opened;
  };
  for (const Case& c : {Case{"", "browser:https://meet.zeduzad.us/support"},
                        Case{"https://meet.example.test", "browser:https://meet.example.test/support"},
                        Case{"http://intranet.example.test", "browser:http://intranet.example.test/support"},
                        Case{"meet.example.test", "browser:https://meet.example.test/support"}}) {
    SCOPED_TRACE(c.stored);
    context_.WriteString("conf.webserver", c.stored, "ZeduzadChat");
    JPSettingWindowController& window = settings();
    // The window is the same in every round. Going to the audio tab and back makes it enter the
    // feedback tab again after the stored domain has changed.
    window.openToolbarItemIndex(0);
    window.openToolbarItemIndex(3);
    ASSERT_TRUE(window.supportButton().performClick());
    ASSERT_FALSE(recording_.record().uiCommands.empty());
    // The address is handed to the engine as a UI command with the prefix \"browser:\", so the
    // test reads it there and no browser is started.
    EXPECT_EQ(recording_.record().uiCommands.back(), c.opened);
  }
}

TEST_F(SettingWindowTest, TheFeedbackAnswerEmptiesTheTextOnlyOnSuccess) {
  struct Case {
    int64_t param;
    const char* result;
    const char* textAfter;
  };
  // Only 0 is success; a positive and a negative code are both failures. After a failure the text
  // stays, so the person can send it again without retyping.
  const Case cases[] = {{0, "Thank you for your feedback.", ""},
                        {1, "Your feedback could not be sent. Please try again.", "Please call me"},
                        {-5, "Your feedback could not be sent. Please try again.", "Please call me"}};
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(3);
  for (const Case& c : cases) {
    // Written anew in each round, because the successful first round empties it.
    window.feedbackText().setText("Please call me");
    platform::NotificationCenter::defaultCenter().post(kNoti_PT_OnSendFeedback, nullptr,
                                                       platform::Dictionary{{"param", platform::Value(c.param)}});
    EXPECT_EQ(window.feedbackResult().text(), c.result) << c.param;
    EXPECT_EQ(window.feedbackText().text(), c.textAfter) << c.param;
    EXPECT_FALSE(window.feedbackResult().isHidden());
    EXPECT_TRUE(window.feedbackBox().isHidden());
    // 9999 ms is the last moment at which the answer is still shown; the next millisecond
    // completes the ten seconds. Waiting the full time also brings the text box back before the
    // next round starts.
    advance(9999ms);
    EXPECT_TRUE(window.feedbackBox().isHidden()) << c.param;
    advance(1ms);
    EXPECT_FALSE(window.feedbackBox().isHidden()) << "ten seconds later the text is back";
    EXPECT_TRUE(window.feedbackResult().isHidden());
  }
}

// ---- Options ----

TEST_F(SettingWindowTest, EachOptionBoxStoresItsSettingReportsItsCommandAndPostsItsNotice) {
  struct Case {
    const char* box;
    const char* key;
    bool userDefault;   // else the host's application context
    int32_t commandOn;  // -1: none
    int32_t commandOff;
    const char* posts;  // null: nothing
  };
  // The boxes store in two places: the flag tells the user defaults from the host's application
  // context. The command numbers are not unique, as 9 and 11 belong to both the chat reminder and
  // full screen while viewing, so a command alone does not name its box.
  const Case cases[] = {
      {"onlineReminder", "OnlineReminder", true, 2, 3, nullptr},
      {"offlineReminder", "OfflineReminder", true, 4, 5, nullptr},
      {"chatMessageReminder", "ChatMessageReminder", true, 9, 11, nullptr},
      {"showOnlyOnlineUser", "ShowOnlyOnlineUser", true, 6, 7, "SettingShowOnlyOnlineUser"},
      {"postToTimeline", "PostToTimeLine", true, 12, 13, nullptr},
      {"fullscreenViewingShare", "AutoEnterFullscreenWhenViewingShare", true, 9, 11, nullptr},
      {"fullscreenStartingVideo", "AutoFullscreenWhenStartingVideo", false, -1, -1, nullptr},
      {"dualMonitor", "JMEnableDualMonitor", false, -1, -1, nullptr},
      {"muteOnEntry", "JMMicSpeakerMuteOnEntry", false, -1, -1, nullptr},
      {"fitWindowViewingShare", "AutoFitWindow4ViewingSharing", false, -1, -1, "Noti_PT_Checked_Fit2Window_Button"},
      {"copyInvitationURL", "AutoCopyInvitationURL", false, -1, -1, nullptr},
      {"shareRecordFile", "JMEnableShareRecordFile", false, -1, -1, nullptr},
      {"showUserName", "JMEnableShowUserName", false, -1, -1, "Noti_Alway_Show_User_Name"},
  };
  // Ties the table to the window: a box added there without a row here fails the test at once.
  ASSERT_EQ(JPSettingWindowController::optionBoxes().size(), std::size(cases)) << "every box is in the table";
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(1);
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  for (const Case& c : cases) {
    appkit::CheckBox* box = window.checkBox(c.box);
    ASSERT_NE(box, nullptr) << c.box;
    showTabOf(window, *box);
    // The chat options show for Google and Facebook accounts; the test reaches them in any room.
    window.chatOptionsBox().setHidden(false);
    window.checkBox("postToTimeline")->setHidden(false);
    // Both values are read before the first click. A box that is off is therefore clicked on and
    // then off, which tests both directions and leaves the setting as it was found.
    for (bool on : {!box->isOn(), box->isOn()}) {
      // A new counter is built in place for each click and removed at the end of the round, so a
      // count of 1 means one post for this very click.
      std::optional<PostCounter> posted;
      if (c.posts) posted.emplace(c.posts);
      const size_t commands = recording_.record().settingDialogCommands.size();
      ASSERT_TRUE(box->performClick()) << c.box;
      ASSERT_EQ(box->isOn(), on);
      // The user defaults are read back from their file: the box flushed them.
      const bool stored = c.userDefault
                              ? platform::UserDefaults(platform::UserDefaults::standard().path()).boolFor(c.key)
                              : util->getSettingsItemValueForKey(c.key);
      EXPECT_EQ(stored, on) << c.box << " stored under " << c.key;
      const int32_t command = on ? c.commandOn : c.commandOff;
      if (command >= 0) {
        // Exactly one command more, so a box that reports twice fails as well as one that reports
        // nothing.
        ASSERT_EQ(recording_.record().settingDialogCommands.size(), commands + 1) << c.box;
        EXPECT_EQ(recording_.record().settingDialogCommands.back().first, command) << c.box;
      } else {
        EXPECT_EQ(recording_.record().settingDialogCommands.size(), commands) << c.box;
      }
      if (!c.posts) continue;
      EXPECT_EQ(posted->count, 1) << c.box;
      // This notice names the window as its sender, and its listeners get no new value with it.
      // The other two notices carry the value in their user info.
      if (std::string(c.posts) == "SettingShowOnlyOnlineUser") {
        EXPECT_EQ(posted->object, &window);
      } else {
        EXPECT_EQ(platform::valueFor(posted->userInfo, kNoti_Conf_Param).asBool(), on) << c.box;
      }
    }
  }
}

TEST_F(SettingWindowTest, TheJoinAudioBoxSetsTheEnginesAutomaticJoinAndFollowsItsNotice) {
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(1);
  appkit::CheckBox& box = *window.checkBox("joinAudioBox");
  ASSERT_TRUE(box.isOn());
  PostCounter posted(kNoti_Auto_Join_Audio);
  ASSERT_TRUE(box.performClick());
  EXPECT_FALSE(audio().autoJoinAudio());
  EXPECT_EQ(posted.count, 1);
  EXPECT_FALSE(platform::valueFor(posted.userInfo, kNoti_Conf_Param).asBool());
  // Changes the engine behind the window's back. The box turns on only after the notice, when it
  // reads the state again from the engine.
  audio().SetAutoJoinAudio(true);
  platform::NotificationCenter::defaultCenter().post(kNoti_Auto_Join_Audio);
  EXPECT_TRUE(box.isOn()) << "the notice refreshes the box from the engine";
}

TEST_F(SettingWindowTest, DualMonitorModeNeedsPerformanceAndNoBlockFromTheConference) {
  JPSettingWindowController& window = settings();
  window.openToolbarItemIndex(1);
  // The mode is stored as on first. Otherwise the later check that a block from the conference
  // switches the stored setting off would prove nothing.
  JPPTUtilHelper::sharedHelper()->setEnableDualMonitorMode(true);
  window.selectToolbarItemWithIdentifier("general");
  appkit::CheckBox& box = *window.checkBox("dualMonitor");
  EXPECT_TRUE(box.isEnabled());
  EXPECT_EQ(window.dualMonitorToolTip(), "");

  video().setDualMonitorBlocked(true);
  // The block is noticed when the tab is selected, even if it is the tab already shown, so each
  // change of the engine's state here is followed by this call.
  window.selectToolbarItemWithIdentifier("general");
  EXPECT_FALSE(box.isEnabled());
  EXPECT_FALSE(box.isOn());
  // The block does more than disable the box: it also clears the stored setting.
  EXPECT_FALSE(JPPTUtilHelper::sharedHelper()->getSettingsItemValueForKey("JMEnableDualMonitor"));
  EXPECT_EQ(window.dualMonitorToolTip(), "") << "the performance suffices: no reason to give";

  video().setDualMonitorBlocked(false);
  // The block is lifted and the performance taken away, so the two causes are seen apart. Both
  // disable the box, but only missing performance gives a reason in the tool tip.
  video().setDualMonitor(false);
  window.selectToolbarItemWithIdentifier("general");
  EXPECT_FALSE(box.isEnabled());
  EXPECT_EQ(window.dualMonitorToolTip(), "Performance of this computer is not good enough for dual stream.");
}

// ---- Pictures ----

TEST_F(SettingWindowTest, EveryTabDrawsInsideTheWindowWithLongTextsOnEveryDisplaySize) {
  signIn();
  JPSettingWindowController& window = settings();
  for (const appkit::Rect& display : {appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(0, 0, 1280, 800),
                                      appkit::Rect::make(0, 0, 800, 600)}) {
    // The same window is kept for all three displays, so opening it again has to bring it inside
    // the new and smaller screen. 800 by 600 is the tightest case.
    appkit::Screen::setScreenFrames({display});
    window.openToolbarItemIndex(1);
    for (const char* tab : {"audio", "video", "general", "feedback", "record", "account"}) {
      window.selectToolbarItemWithIdentifier(tab);
      if (std::string(tab) == "audio") {
        ASSERT_TRUE(window.microphonePopUp().chooseItemAtIndex(1));
        ASSERT_TRUE(window.speakerPopUp().chooseItemAtIndex(1));
        // Starts the speaker test so that the picture shows the hint and the meter in their
        // running state. The same button is clicked again at the end of the round, before the next
        // tab is selected.
        window.speakerTestButton().performClick();
        advance(200ms);
      }
      if (std::string(tab) == "video") {
        ASSERT_TRUE(window.cameraPopUp().chooseItemAtIndex(1));
      }
      if (std::string(tab) == "feedback") {
        window.feedbackText().setText(
            "The room's camera framed everyone well, but the far end heard an echo whenever the television's "
            "speaker was loud; turning on automatic gain helped.");
      }
      if (std::string(tab) == "account") window.accountNameField().setText(kLongCamera);
      appkit::Window& w = *window.window();
      EXPECT_EQ(w.frame().intersection(display), w.frame()) << tab << " fits the screen " << display.width();
      appkit::Canvas canvas(w.frame().size);
      w.contentView().drawHierarchy(canvas);
      std::vector<std::pair<std::string, appkit::Rect>> texts;
      for (const appkit::DrawCommand& command : canvas.commands()) {
        if (command.kind != appkit::DrawKind::Text) continue;
        // A text that sticks out would lose its edge when cut to the content's bounds, so an
        // unchanged rectangle means that it fits.
        EXPECT_EQ(command.rect.intersection(w.contentView().bounds()), command.rect)
            << command.text.plainText() << " leaves the " << tab << " tab";
        // Compares the new text with those already seen and adds it afterwards, so each pair is
        // checked once and no text is compared with itself.
        for (const auto& [text, rect] : texts) {
          EXPECT_TRUE(rect.intersection(command.rect).isEmpty())
              << command.text.plainText() << " overlaps " << text << " on the " << tab << " tab";
        }
        texts.emplace_back(command.text.plainText(), command.rect);
      }
      // Guards the loop above, which would find nothing wrong in a tab that draws no text.
      EXPECT_GE(texts.size(), 3u) << tab;
      if (const char* folder = std::getenv("ROOM_SHELL_SCREENS")) {
        std::ofstream(
            std::string(folder) + "/settings-" + tab + "-" + std::to_string(static_cast<int>(display.width())) + ".png",
            std::ios::binary)
            << w.render().pngData();
      }
      if (std::string(tab) == "audio") window.speakerTestButton().performClick();
    }
  }
}

}  // namespace
