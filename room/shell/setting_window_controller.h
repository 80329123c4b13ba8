#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"
#include "platform/foundation/main_queue.h"
#include "room/devices/audio_device_tests.h"

namespace room {
class JRShellHost;
}
namespace platform {
struct Notification;
}

// The desktop settings window, and the room's audio-setting sink. The shell controller creates it
// with itself and keeps it until the quit flow; the window loads on the first showSettings, while
// the sink receives the engine's levels from start-up on, window open or not.
//
//   settings.openToolbarItemIndex(4);   // shows the window on the record tab
//   settings.onMicLevelChanged(40);     // the microphone meter, when the window is loaded
//
// The toolbar offers the tabs the account can use: the general tab only for a Google or Facebook
// sign-in, the account tab only while the engine reaches the web service. Main thread only.
class JPSettingWindowController final : public appkit::WindowController, public room::JPAudioSettingSinkProtocol {
 public:
  // The window's own device kinds.
  static constexpr int32_t kDeviceCamera = 1;
  static constexpr int32_t kDeviceSpeaker = 2;
  static constexpr int32_t kDeviceMicrophone = 3;
  static constexpr int64_t kWindowLevel = 27;
  // Above this many megabytes the free space is shown in gigabytes; otherwise as running short.
  static constexpr int64_t kSmallDiskSpaceMB = 1024;
  static constexpr int32_t kUICommandTabSelected = 26;

  explicit JPSettingWindowController(room::JRShellHost& host);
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

  const std::vector<std::string>& toolbarItems() const { return toolbarItems_; }
  const std::string& selectedIdentifier() const { return selected_; }
  const std::string& recordPath() const { return recordPath_; }
  bool isTimerRunning() const { return volumeTimer_.active(); }
  double micLevel() const { return micLevel_; }
  double speakerLevel() const { return speakerLevel_; }
  bool isSpeakerTesting() const;
  appkit::TextField& diskSpaceField() { return diskSpace_; }
  appkit::TextField& recordPathField() { return recordPathField_; }
  appkit::Button* toolbarButton(const std::string& identifier);
  appkit::TextField& accountNameField() { return accountName_; }
  appkit::TextField& accountKindField() { return accountKind_; }
  appkit::Button& upgradeButton() { return upgradeButton_; }
  // The account-kind text key of an engine sign-in kind.
  static const char* accountKindKey(int32_t loginType);

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  class LevelMeter;
  void rebuildToolbar();
  void showTab(const std::string& identifier);
  void refreshRecordTab();
  void refreshAccountTab();
  void clickUpgradeButton();
  void readRecordPath();
  void refreshMicVolume();
  void turnOffMedia();

  room::JRShellHost& host_;
  std::unique_ptr<room::JPSpeakerSettingTestHelper> speakerTest_;
  std::vector<std::string> toolbarItems_;
  std::string selected_;
  std::string recordPath_;
  double micLevel_ = 0;
  double speakerLevel_ = 0;
  platform::TimerHandle volumeTimer_;

  appkit::View toolbar_;
  std::vector<std::unique_ptr<appkit::Button>> toolbarButtons_;
  appkit::View tabView_;
  std::vector<std::unique_ptr<appkit::View>> tabs_;
  std::unique_ptr<LevelMeter> micMeter_;
  std::unique_ptr<LevelMeter> speakerMeter_;
  appkit::TextField micLabel_;
  appkit::TextField speakerLabel_;
  appkit::TextField recordPathLabel_;
  appkit::TextField recordPathField_;
  appkit::TextField diskSpace_;
  appkit::TextField tabTitle_;
  appkit::TextField accountName_;
  appkit::TextField accountKind_;
  appkit::Button upgradeButton_;
};
