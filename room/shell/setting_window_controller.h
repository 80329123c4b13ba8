#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/engine_records.h"
#include "platform/appkit/choice_controls.h"
#include "platform/appkit/controls.h"
#include "platform/appkit/open_panel.h"
#include "platform/appkit/window_controller.h"
#include "platform/foundation/main_queue.h"
#include "room/devices/audio_device_tests.h"
#include "room/shell/desktop_workspace.h"

namespace room {
class JRShellHost;
class JPDeviceStatusHelper;
}
class JMSettingsSpeakerIndicator;

// Posted (object: the settings window controller) when "show only online users" is switched.
inline constexpr const char* kJPSettingShowOnlyOnlineUserNotification = "SettingShowOnlyOnlineUser";

// The desktop settings window, and the room's audio-setting sink. The shell controller creates it
// with itself and keeps it until the quit flow; the window loads on the first showSettings, while
// the sink receives the engine's levels from start-up on, window open or not.
//
//   settings.openToolbarItemIndex(4);   // shows the window on the record tab
//   settings.onMicLevelChanged(40);     // the microphone meter, when the window is loaded
//
// Tabs: general (chat and meeting options), audio (microphone and speaker lists, levels, volume,
// automatic gain, the speaker test), video (camera list and preview), feedback, record (the folder
// recordings go to and its free space) and account. The toolbar offers the tabs the account can
// use: the general tab only for a Google or Facebook sign-in, the account tab only while the engine
// reaches the web service. Only the shown tab uses media: switching tabs or closing the window stops
// the preview, the microphone's level recording and the speaker test. Main thread only.
class JPSettingWindowController final : public appkit::WindowController, public room::JPAudioSettingSinkProtocol {
 public:
  // The window's own device kinds.
  static constexpr int32_t kDeviceCamera = 1;
  static constexpr int32_t kDeviceSpeaker = 2;
  static constexpr int32_t kDeviceMicrophone = 3;
  // A window a person opens comes above the room's televisions (103) and their meeting-start
  // countdown (105, the whole main television for up to ten minutes before a booking starts), at the
  // floating menu level as the About box and the prompts, so that what it shows can be pressed and it
  // can be put away at any time.
  static constexpr int64_t kWindowLevel = 106;
  // Above this many megabytes the free space is shown in gigabytes; otherwise as running short.
  static constexpr int64_t kSmallDiskSpaceMB = 1024;
  static constexpr int32_t kUICommandFeedbackSent = 25;
  static constexpr int32_t kUICommandTabSelected = 26;
  // Device commands of onDeviceStatusChanged.
  static constexpr int32_t kCommandAudioChanged = 0;
  static constexpr int32_t kCommandMicrophoneStatus = 1;
  static constexpr int32_t kCommandSpeakerStatus = 2;
  static constexpr int32_t kCommandCameraStatus = 3;
  static constexpr int32_t kCommandRestart = 4;

  // A horizontal slider from 0 to 100 with tick marks below it. A person's move is moveTo().
  class Slider final : public appkit::View {
   public:
    using Action = std::function<void(Slider&)>;
    Slider(std::string name, appkit::Rect frame, int tickMarks);
    double doubleValue() const { return value_; }
    void setDoubleValue(double value);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    int numberOfTickMarks() const { return ticks_; }
    void setAction(Action action) { action_ = std::move(action); }
    // A person drags the knob to the value: sets it and sends the action; false when disabled or
    // hidden.
    bool moveTo(double value);
    // A press on the track moves the knob there.
    bool mouseDown(const appkit::Point& local) override;
    void draw(appkit::Canvas& canvas) override;

   private:
    double value_ = 0;
    bool enabled_ = true;
    int ticks_;
    Action action_;
  };

  // A check box of the window and what it stores.
  struct OptionBox {
    const char* name;      // the box's view name
    const char* storeKey;  // the user default or application-context value it writes
    bool userDefault;      // written to the user defaults (else through the utility object)
    int32_t uiCommandOn;   // the settings-dialog command reported; -1 none
    int32_t uiCommandOff;
    const char* posts;  // the notification posted after storing; null none
  };
  // Every check box that stores a setting, in the window's order.
  static const std::vector<OptionBox>& optionBoxes();

  JPSettingWindowController(room::JRShellHost& host,
                            room::JRDesktopWorkspace& desktop = room::JRDesktopWorkspace::system());
  ~JPSettingWindowController() override;

  // ---- The audio-setting sink ----
  void onVolumeChange(int32_t volume, bool isMic) override;
  void onMicLevelChanged(int32_t level) override;
  void onSpeakerLevelChanged(int32_t level) override;
  void onDeviceStatusChanged(int32_t command, int32_t param, int32_t handle) override;

  void showSettings();
  // 0 general, 1 audio, 2 video, 3 feedback, 4 record, 5 account; any other index selects nothing.
  void openToolbarItemIndex(int32_t index);
  void selectToolbarItemWithIdentifier(const std::string& identifier);
  void closeSettingsWindow();
  void cleanUp();
  // The account changed (its plan or name): the account tab is filled again when the window is loaded.
  void onMyAccountUpdated();

  // ---- Devices ----
  // The identifier of the first device of the kind (kDeviceCamera, kDeviceSpeaker, kDeviceMicrophone)
  // in the engine's current list whose name is the text; none when no name matches or its identifier
  // is empty.
  std::optional<std::string> getDeviceIDByName(const std::string& name, int32_t type);
  // Starts (on) or stops the camera preview; false when it already was in that state, when the
  // engine could not start it, or when a stop failed.
  bool previewVideo(bool on);
  bool isPreviewing() const { return isPreviewing_; }
  bool isRecordingMic() const { return isRecordingMic_; }
  // The speaker-test button: starts the test on the chosen speaker, or stops a running one.
  void clickSpeakerTest();

  // ---- Record folder ----
  // The "Change" choice: asks for a new folder in a chooser on the window.
  void changeRecordPath();
  // The "Open" button: shows the folder in the file manager.
  void openRecordPath();

  // ---- Feedback ----
  void sendFeedback();

  // The tab an index opens, for a toolbar as the account allows it.
  static std::string identifierForIndex(int32_t index);
  // The free space of the record tab, and whether it is shown as running short (in red).
  struct DiskSpaceText {
    std::string text;
    bool small = false;
  };
  static DiskSpaceText diskSpaceText(int64_t freeMegabytes);
  // The free space of the file system holding the path, in megabytes; -1 for an empty path or one
  // the system cannot measure.
  static int64_t freeDiskSpaceMB(const std::string& path);
  // The engine's microphone volume (0 to 255) as the slider's 0 to 100, and back.
  static double sliderValueForVolume(float volume);
  static float volumeForSliderValue(double value);
  // The account-kind text key of an engine sign-in kind.
  static const char* accountKindKey(int32_t loginType);

  const std::vector<std::string>& toolbarItems() const { return toolbarItems_; }
  const std::string& selectedIdentifier() const { return selected_; }
  const std::string& recordPath() const { return recordPath_; }
  bool isTimerRunning() const { return volumeTimer_.active(); }
  double micLevel() const { return micLevel_; }
  double speakerLevel() const { return speakerLevel_; }
  bool isSpeakerTesting() const;
  bool isFeedbackEditable() const { return feedbackEditable_; }
  appkit::Button* toolbarButton(const std::string& identifier);
  appkit::TextField& diskSpaceField() { return diskSpace_; }
  appkit::PopUpButton& recordPathPopUp() { return recordPathPopUp_; }
  appkit::TextField& recordPathField() { return recordPathField_; }
  appkit::TextField& accountNameField() { return accountName_; }
  appkit::ImageView& accountAvatar() { return avatar_; }
  appkit::TextField& accountKindField() { return accountKind_; }
  appkit::Button& upgradeButton() { return upgradeButton_; }
  appkit::PopUpButton& microphonePopUp() { return micPopUp_; }
  // The pictures beside the microphone and speaker rows.
  appkit::ImageView& microphoneIcon() { return micIcon_; }
  appkit::ImageView& speakerIcon() { return speakerIcon_; }
  appkit::PopUpButton& speakerPopUp() { return speakerPopUp_; }
  appkit::PopUpButton& cameraPopUp() { return cameraPopUp_; }
  appkit::Button& speakerTestButton() { return speakerTestButton_; }
  appkit::CheckBox& agcBox() { return agcBox_; }
  appkit::CheckBox& mirrorBox() { return mirrorBox_; }
  Slider& volumeSlider() { return *volumeSlider_; }
  JMSettingsSpeakerIndicator& speakerIndicator() { return *speakerIndicator_; }
  appkit::View& previewView();
  appkit::TextField& feedbackText() { return feedbackText_; }
  appkit::Button& sendButton() { return sendButton_; }
  appkit::Button& supportButton() { return supportButton_; }
  appkit::TextField& feedbackResult() { return feedbackResult_; }
  appkit::View& feedbackBox() { return feedbackBox_; }
  appkit::TextField& supportLinkField() { return supportLink_; }
  appkit::View& chatOptionsBox() { return chatOptions_; }
  // The dual-monitor box's tool tip: why the box is disabled, empty when it is not.
  const std::string& dualMonitorToolTip() const { return dualMonitorToolTip_; }
  // A check box by its view name (OptionBox::name); null for another name.
  appkit::CheckBox* checkBox(const std::string& name);
  appkit::OpenPanel& folderChooser() { return folderChooser_; }
  // The page of a tab, and its content (the page's first subview, whose size the window takes).
  appkit::View* tabContent(const std::string& identifier);

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  class LevelMeter;
  class PreviewView;
  struct Page;
  void buildPages();
  void rebuildToolbar();
  void layoutWindow();
  // After a change of the displays: the open window is placed again when it no longer lies whole on one.
  void followDisplays();
  void resizeWindowToTab(const std::string& identifier);
  // A person closes the window (its close button, or Escape): media off, the volume timer stopped.
  void windowWillClose();
  void refreshTab(const std::string& identifier);
  void refreshRecordTab();
  void refreshAccountTab();
  void refreshAudioTab();
  void refreshVideoTab();
  void refreshFeedbackTab();
  void refreshGeneralTab();
  void refreshChatOptions();
  void refreshJoinAudioBox();
  void clickUpgradeButton();
  void readRecordPath();
  void setRecordPath(const std::string& path);
  void refreshMicVolume();
  void switchMediaForTab(const std::string& identifier);
  void turnOffMedia();
  // Rebuilding a device list (Algorithms of the audio and video tabs).
  void fillDevicePopUp(appkit::PopUpButton& popUp, const std::vector<MediaDevice>& devices);
  void rebuildMicrophoneList();
  void rebuildSpeakerList();
  void rebuildCameraList();
  void onMicrophoneItemSelected();
  void onSpeakerItemSelected();
  void onCameraItemSelected();
  void startMicRecording();
  void stopMicRecording();
  void applyMirrorEffect();
  void updateSpeakerTestButton();
  void endSpeakerTest();
  void clickAgcBox();
  // Tells the room that a person changed the engine's audio devices or processing here.
  void tellAudioSettingChanged();
  void clickOptionBox(const OptionBox& option, appkit::CheckBox& box);
  void clickJoinAudioBox();
  void onSendFeedbackResult(int64_t result);
  std::vector<MediaDevice> engineDevices(int32_t type);

  room::JRShellHost& host_;
  room::JRDesktopWorkspace& desktop_;
  std::unique_ptr<room::JPDeviceStatusHelper> deviceStatus_;
  std::unique_ptr<room::JPSpeakerSettingTestHelper> speakerTest_;
  std::vector<std::string> toolbarItems_;
  std::string selected_;
  std::string recordPath_;
  double micLevel_ = 0;
  double speakerLevel_ = 0;
  bool isPreviewing_ = false;
  bool isRecordingMic_ = false;
  bool feedbackEditable_ = true;
  platform::TimerHandle volumeTimer_;
  platform::TimerHandle feedbackResultTimer_;
  platform::TimerHandle terminateTimer_;
  appkit::OpenPanel folderChooser_;

  appkit::View toolbar_;
  std::vector<std::unique_ptr<appkit::Button>> toolbarButtons_;
  appkit::TabView tabView_;
  std::vector<std::unique_ptr<appkit::View>> pages_;
  std::vector<std::unique_ptr<appkit::View>> contents_;
  std::vector<std::unique_ptr<appkit::TextField>> labels_;
  std::vector<std::unique_ptr<appkit::CheckBox>> optionBoxes_;

  // Audio.
  appkit::ImageView micIcon_;
  appkit::ImageView speakerIcon_;
  appkit::PopUpButton micPopUp_;
  appkit::PopUpButton speakerPopUp_;
  appkit::Button speakerTestButton_;
  std::unique_ptr<JMSettingsSpeakerIndicator> speakerIndicator_;
  std::unique_ptr<LevelMeter> micMeter_;
  std::unique_ptr<LevelMeter> speakerMeter_;
  std::unique_ptr<Slider> volumeSlider_;
  appkit::CheckBox agcBox_;
  appkit::CheckBox joinAudioBox_;
  // Video.
  appkit::PopUpButton cameraPopUp_;
  std::unique_ptr<PreviewView> previewView_;
  appkit::CheckBox mirrorBox_;
  // Record.
  appkit::PopUpButton recordPathPopUp_;
  appkit::TextField recordPathField_;
  appkit::Button openRecordButton_;
  appkit::TextField diskSpace_;
  // Feedback.
  appkit::View feedbackBox_;
  appkit::Box feedbackFrame_;
  appkit::TextField feedbackText_;
  appkit::Button sendButton_;
  appkit::TextField feedbackResult_;
  appkit::TextField supportLink_;
  appkit::Button supportButton_;
  std::string supportURL_;
  std::string dualMonitorToolTip_;
  // General.
  appkit::View chatOptions_;
  appkit::View contentOptions_;
  // Account.
  appkit::ImageView avatar_;
  appkit::TextField accountName_;
  appkit::TextField accountKind_;
  appkit::Button upgradeButton_;
};
