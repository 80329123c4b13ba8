#include "room/shell/setting_window_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/api/conf_api.h"
#include "engine/api/record_api.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/log_ui_command_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/time_texts.h"
#include "room/notifications/conference_notifications.h"
#include "room/shell/shell_host.h"

namespace {

using appkit::Rect;

constexpr double kWidth = 600;
constexpr double kHeight = 400;
constexpr double kToolbarHeight = 56;
constexpr double kMargin = 24;
const char* const kToolbarOrder[] = {"general", "audio", "video", "feedback", "record", "account"};
// The toolbar as the window lays it out; the account decides which tabs stay (openToolbarItemIndex).
const std::vector<std::string> kLayoutToolbar = {"audio", "general", "video"};
constexpr auto kVolumeRefresh = std::chrono::seconds(1);

std::string localized(const std::string& key, const std::string& fallback) {
  return JPBundleHelper::sharedInstance()->localizedString(key, fallback);
}

IKitConfMgrAPI* conference() { return JPPTUtilHelper::sharedHelper()->getConfAPI(); }

IKitAudioAPI* audio() {
  IKitConfMgrAPI* conf = conference();
  return conf ? conf->GetAudioAPI() : nullptr;
}

JPPTAppHelperAdapter* facade() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }

bool socialSignIn() {
  JPPTAppHelperAdapter* app = facade();
  return app && (app->isLoginGoogle() || app->isLoginFacebook());
}

std::string tabTitle(const std::string& identifier) {
  struct Title {
    const char* identifier;
    const char* key;
    const char* fallback;
  };
  static constexpr Title kTitles[] = {{"general", "SETTING_GENERAL", "General"},
                                      {"audio", "SETTING_AUDIO", "Audio"},
                                      {"feedback", "SETTING_FEEDBACK", "Feedback"},
                                      {"record", "SETTING_RECORD", "Recording"},
                                      {"account", "SETTING_ACCOUNT", "Account"},
                                      {"video", "SETTING_VIDEO", "Video"}};
  for (const Title& t : kTitles) {
    if (identifier == t.identifier) return localized(t.key, t.fallback);
  }
  return {};
}

}  // namespace

// A horizontal meter of a level from 0 to 100.
class JPSettingWindowController::LevelMeter final : public appkit::View {
 public:
  LevelMeter(std::string name, Rect frame) : View(std::move(name), frame) {}
  void setLevel(double level) {
    level_ = level;
    setNeedsDisplay();
  }
  void draw(appkit::Canvas& canvas) override {
    const Rect b = bounds();
    canvas.fillRect(b, appkit::Color::white(0.85));
    const double filled = b.width() * std::clamp(level_, 0.0, 100.0) / 100.0;
    canvas.fillRect(Rect::make(0, 0, filled, b.height()), appkit::Color::rgb255(52, 168, 83));
  }

 private:
  double level_ = 0;
};

JPSettingWindowController::JPSettingWindowController(room::JRShellHost& host)
    : host_(host),
      toolbar_("toolbar", Rect::make(0, kHeight - kToolbarHeight, kWidth, kToolbarHeight)),
      tabView_("tabView", Rect::make(0, 0, kWidth, kHeight - kToolbarHeight)),
      micLabel_("micLabel", Rect::make(kMargin, 250, 160, 20)),
      speakerLabel_("speakerLabel", Rect::make(kMargin, 190, 160, 20)),
      recordPathLabel_("recordPathLabel", Rect::make(kMargin, 250, 150, 20)),
      recordPathField_("recordPathField", Rect::make(kMargin + 160, 250, kWidth - 2 * kMargin - 160, 20)),
      diskSpace_("diskSpace", Rect::make(kMargin + 160, 220, kWidth - 2 * kMargin - 160, 20)),
      tabTitle_("tabTitle", Rect::make(kMargin, 290, kWidth - 2 * kMargin, 30)),
      accountName_("accountName", Rect::make(kMargin, 240, kWidth - 2 * kMargin, 24)),
      accountKind_("accountKind", Rect::make(kMargin, 210, kWidth - 2 * kMargin, 20)),
      upgradeButton_("upgradeButton", Rect::make(kMargin, 160, 200, 32)) {
  LOG_INFO_LINE << "[JPSettingWindowController init]";
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_ConferenceObjectWillDestroy,
                     [this](const platform::Notification&) { closeSettingsWindow(); });
  speakerTest_ = std::make_unique<room::JPSpeakerSettingTestHelper>(this, [] { return audio(); });
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  for (const char* key : {"AutoEnterFullscreenWhenViewingShare", "EnableMirrorEffect"}) {
    if (!defaults.has(key)) defaults.set(key, true);
  }
  defaults.synchronize();
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  if (!util->existsSettingsItemValueForKey("AutoFitWindow4ViewingSharing")) util->setFitWindow4ViewingSharing(true);

  micLabel_.setText(localized("SETTING_MICROPHONE", "Microphone"));
  speakerLabel_.setText(localized("SETTING_SPEAKER", "Speaker"));
  recordPathLabel_.setText(localized("SETTING_RECORD_PATH", "Store recordings in:"));
  recordPathField_.setLineBreakMode(appkit::LineBreak::TruncateMiddle);
  accountName_.setFont(appkit::Font::boldSystem(15));
  accountName_.setLineBreakMode(appkit::LineBreak::TruncateTail);
  accountKind_.setLineBreakMode(appkit::LineBreak::TruncateTail);
  upgradeButton_.setAction([this](appkit::Button&) { clickUpgradeButton(); });
  tabTitle_.setFont(appkit::Font::boldSystem(18));
  micMeter_ = std::make_unique<LevelMeter>("micLevel", Rect::make(kMargin + 160, 254, 300, 12));
  speakerMeter_ = std::make_unique<LevelMeter>("speakerLevel", Rect::make(kMargin + 160, 194, 300, 12));
  for (const char* identifier : kToolbarOrder) {
    auto tab = std::make_unique<appkit::View>(identifier, tabView_.bounds());
    tabs_.push_back(std::move(tab));
  }
  toolbarItems_ = kLayoutToolbar;
}

JPSettingWindowController::~JPSettingWindowController() { cleanUp(); }

std::unique_ptr<appkit::Window> JPSettingWindowController::loadWindow() {
  auto window = std::make_unique<appkit::Window>("SettingWindow", Rect::make(0, 0, kWidth, kHeight));
  appkit::View& content = window->contentView();
  content.addSubview(&toolbar_);
  content.addSubview(&tabView_);
  for (auto& tab : tabs_) {
    tabView_.addSubview(tab.get());
    if (tab->name() == "audio") {
      for (appkit::View* v : std::initializer_list<appkit::View*>{&micLabel_, micMeter_.get(), &speakerLabel_,
                                                                  speakerMeter_.get()}) {
        tab->addSubview(v);
      }
    } else if (tab->name() == "account") {
      for (appkit::View* v : std::initializer_list<appkit::View*>{&accountName_, &accountKind_, &upgradeButton_}) {
        tab->addSubview(v);
      }
    } else if (tab->name() == "record") {
      for (appkit::View* v : std::initializer_list<appkit::View*>{&recordPathLabel_, &recordPathField_, &diskSpace_}) {
        tab->addSubview(v);
      }
    }
  }
  tabView_.addSubview(&tabTitle_);
  return window;
}

void JPSettingWindowController::windowDidLoad() {
  window()->setLevel(kWindowLevel);
  readRecordPath();
  rebuildToolbar();
  selectToolbarItemWithIdentifier("audio");
}

// ---- The audio-setting sink ----

void JPSettingWindowController::onVolumeChange(int32_t volume, bool isMic) {
  if (!isWindowLoaded()) return;
  LOG_INFO_LINE << "[JPSettingWindowController onVolumeChange:isMic:], volume = " << volume << ", isMic = " << isMic;
}

void JPSettingWindowController::onMicLevelChanged(int32_t level) {
  if (!isWindowLoaded()) return;
  micLevel_ = level;
  micMeter_->setLevel(level);
}

void JPSettingWindowController::onSpeakerLevelChanged(int32_t level) {
  if (!isWindowLoaded() || !isSpeakerTesting()) return;
  speakerLevel_ = level;
  speakerMeter_->setLevel(level);
}

void JPSettingWindowController::onDeviceStatusChanged(int32_t command, int32_t param, int32_t handle) {
  LOG_INFO_LINE << "[JPSettingWindowController onDeviceStatusChanged:param:handle:], command = " << command
                << ", param = " << param;
  if (command == 0 && speakerTest_) {
    speakerTest_->onAudioChanged(static_cast<uint32_t>(param), static_cast<uint32_t>(handle));
  }
}

bool JPSettingWindowController::isSpeakerTesting() const { return speakerTest_ && speakerTest_->isInTesting(); }

// ---- Showing and tabs ----

void JPSettingWindowController::showSettings() {
  LOG_INFO_LINE << "[JPSettingWindowController showSettings]";
  appkit::Window* w = window();
  w->setFrame(Rect{host_.calcWindowInitialRect(w).origin, w->frame().size});
  showWindow();
  volumeTimer_ = platform::mainQueue().scheduleRepeating(kVolumeRefresh, kVolumeRefresh, std::chrono::milliseconds(100),
                                                        [this] { refreshMicVolume(); });
}

std::string JPSettingWindowController::identifierForIndex(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(std::size(kToolbarOrder))) return {};
  return kToolbarOrder[index];
}

void JPSettingWindowController::openToolbarItemIndex(int32_t index) {
  LOG_INFO_LINE << "[JPSettingWindowController openToolbarItemIndex:], index = " << index;
  std::string identifier = identifierForIndex(index);
  const bool social = socialSignIn();
  if (!social) {
    if (toolbarItems_.size() == 3) toolbarItems_.erase(toolbarItems_.begin() + 1);
    if (identifier == "general") identifier = "audio";
  } else if (toolbarItems_.size() == 2) {
    toolbarItems_.insert(toolbarItems_.begin() + 1, "general");
  }
  JPPTAppHelperAdapter* app = facade();
  const bool webService = app && app->canAccessDovaWebservice();
  const auto account = std::find(toolbarItems_.begin(), toolbarItems_.end(), "account");
  if (!webService && account != toolbarItems_.end()) toolbarItems_.erase(account);
  if (webService && account == toolbarItems_.end()) toolbarItems_.push_back("account");
  showSettings();
  rebuildToolbar();
  selectToolbarItemWithIdentifier(identifier);
}

void JPSettingWindowController::selectToolbarItemWithIdentifier(const std::string& identifier) {
  LOG_INFO_LINE << "[JPSettingWindowController selectToolbarItemWithIdentifier:], identifier = " << identifier;
  const std::string title = tabTitle(identifier);
  if (!title.empty()) {
    selected_ = identifier;
    window()->setTitle(title);
    turnOffMedia();
    showTab(identifier);
    if (identifier == "record") refreshRecordTab();
    if (identifier == "account") refreshAccountTab();
  }
  if (JPLogUICommandAdapter* log = JPPTAppInterfaceAdapter::sharedUICommandInstance()) {
    log->settingDlg(kUICommandTabSelected, identifier);
  }
}

void JPSettingWindowController::rebuildToolbar() {
  for (auto& button : toolbarButtons_) button->removeFromSuperview();
  toolbarButtons_.clear();
  double x = kMargin;
  for (const std::string& identifier : toolbarItems_) {
    auto button = std::make_unique<appkit::Button>(identifier, Rect::make(x, 12, 90, 32));
    button->setTitle(tabTitle(identifier));
    button->setAction([this, identifier](appkit::Button&) { selectToolbarItemWithIdentifier(identifier); });
    toolbar_.addSubview(button.get());
    toolbarButtons_.push_back(std::move(button));
    x += 100;
  }
}

appkit::Button* JPSettingWindowController::toolbarButton(const std::string& identifier) {
  for (auto& button : toolbarButtons_) {
    if (button->name() == identifier) return button.get();
  }
  return nullptr;
}

const char* JPSettingWindowController::accountKindKey(int32_t loginType) {
  switch (loginType) {
    case 2:
      return "SETTING_GOOGLE_ACCOUNT";
    case 0:
      return "SETTING_FACEBOOK_ACCOUNT";
    case 101:
      return "SETTING_SSO_ACCOUNT";
    default:
      return "SETTING_WORKEMAIL";
  }
}

void JPSettingWindowController::refreshAccountTab() {
  JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  if (!app) return;
  const bool paid = JPPTUtilHelper::sharedHelper()->isCurrentPaidUser();
  upgradeButton_.setTitle(paid ? localized("SETTING_CHANGEPLAN", "Change Plan")
                               : localized("SETTING_UPGRADETOPRO", "Upgrade to Pro"));
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  if (!profile || !profile->getUserProfile()) return;
  // The name comes from the account's own profile: drawn as plain characters.
  accountName_.setText(profile->getUserName().value_or(""));
  static const std::map<std::string, std::string> kKindTexts = {{"SETTING_GOOGLE_ACCOUNT", "Google account"},
                                                                {"SETTING_FACEBOOK_ACCOUNT", "Facebook account"},
                                                                {"SETTING_SSO_ACCOUNT", "Single sign-on account"},
                                                                {"SETTING_WORKEMAIL", "Work e-mail"}};
  const std::string key = accountKindKey(profile->getLoginType());
  accountKind_.setText(localized(key.c_str(), kKindTexts.at(key).c_str()));
}

void JPSettingWindowController::clickUpgradeButton() {
  JPPTUtilHelper::sharedHelper()->upgrade2PaidUser();
  closeSettingsWindow();
}

void JPSettingWindowController::onMyAccountUpdated() {
  LOG_INFO_LINE << "[JPSettingWindowController onMyAccountUpdated]";
  if (isWindowLoaded()) refreshAccountTab();
}

void JPSettingWindowController::showTab(const std::string& identifier) {
  for (auto& tab : tabs_) tab->setHidden(tab->name() != identifier);
  for (auto& button : toolbarButtons_) button->setHighlighted(button->name() == identifier);
  tabTitle_.setText(tabTitle(identifier));
}

// ---- Recording folder ----

void JPSettingWindowController::readRecordPath() {
  IKitConfMgrAPI* conf = conference();
  if (!conf) {
    LOG_INFO_LINE << "[JPSettingWindowController readRecordPath], no conference interface";
    return;
  }
  IKitRecordAPI* record = conf->GetRecordAPI();
  if (!record) {
    LOG_INFO_LINE << "[JPSettingWindowController readRecordPath], no record interface";
    return;
  }
  const std::string path = record->GetRecordRootPath();
  if (path.empty()) {
    LOG_INFO_LINE << "[JPSettingWindowController readRecordPath], no record path";
    return;
  }
  recordPath_ = path;
  recordPathField_.setText(path);
}

int64_t JPSettingWindowController::freeDiskSpaceMB(const std::string& path) {
  if (path.empty()) return -1;
  std::error_code ec;
  const std::filesystem::space_info space = std::filesystem::space(path, ec);
  if (ec) return -1;
  return static_cast<int64_t>(space.available / 1048576);
}

JPSettingWindowController::DiskSpaceText JPSettingWindowController::diskSpaceText(int64_t freeMegabytes) {
  if (freeMegabytes > kSmallDiskSpaceMB) {
    char gigabytes[32];
    std::snprintf(gigabytes, sizeof gigabytes, "%.1f", static_cast<float>(freeMegabytes) / 1024.0f);
    return {room::util::replacePlaceholder(localized("SETTING_DISKSPACE_AVAILABLE", "%@ GB of free space"), "%@",
                                           gigabytes),
            false};
  }
  return {localized("SETTING_DISKSPACE_SMALL", "Less than 1 GB of free space is left"), true};
}

void JPSettingWindowController::refreshRecordTab() {
  const DiskSpaceText text = diskSpaceText(freeDiskSpaceMB(recordPath_));
  diskSpace_.setText(text.text);
  diskSpace_.setTextColor(text.small ? appkit::Color::rgb255(220, 40, 40) : appkit::Color::black());
}

// ---- Media ----

void JPSettingWindowController::refreshMicVolume() {
  IKitAudioAPI* a = audio();
  if (!a) return;
  LOG_INFO_LINE << "[JPSettingWindowController refreshMicVolume], volume = "
                << std::fabs(a->GetMicrophoneVolume(0)) / 255 * 100;
}

void JPSettingWindowController::turnOffMedia() {
  if (speakerTest_) speakerTest_->endTesting();
}

void JPSettingWindowController::closeSettingsWindow() {
  LOG_INFO_LINE << "[JPSettingWindowController closeSettingsWindow]";
  turnOffMedia();
  volumeTimer_.cancel();
  close();
}

void JPSettingWindowController::cleanUp() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (speakerTest_) {
    speakerTest_->cleanup();
    speakerTest_.reset();
  }
  volumeTimer_.cancel();
  close();
}
