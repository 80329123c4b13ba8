/*
 * Runs the settings window: it builds one page per tab in code, fills the controls from the
 * engine, the utility object and the user defaults, and writes a person's changes back as they are
 * made. A tab change goes through selectToolbarItemWithIdentifier, which resizes the window, stops
 * the running media, starts what the new tab needs and refreshes its controls.
 * openToolbarItemIndex first settles which tabs the account gets, then shows the window. Device
 * events come in through onDeviceStatusChanged and rebuild a list only while the window is
 * visible. Engine interfaces are fetched at each use and may be null. Closing must turn the media
 * off and stop the volume timer, and cleanUp must also drop the observers and timers that hold
 * this object.
 */
#include "room/shell/setting_window_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/api/conf_api.h"
#include "engine/api/record_api.h"
#include "engine/api/video_api.h"
#include "platform/appkit/application.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/adapters/log_ui_command_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/time_texts.h"
#include "room/devices/audio_setting_notice.h"
#include "room/devices/device_status_helper.h"
#include "room/messaging/avatar_loader.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/settings_speaker_indicator.h"
#include "room/shell/shell_engine_access.h"
#include "room/shell/shell_host.h"
#include "room/shell/shell_texts.h"

namespace {

using appkit::Rect;
using room::shell::localized;

constexpr double kWidth = 560;
constexpr double kToolbarHeight = 56;
// The position here is the index openToolbarItemIndex takes: 0 is general, 5 is account.
// buildPages makes a page for each name, so a tab has its page even while the toolbar shows no
// button for it.
const char* const kToolbarOrder[] = {"general", "audio", "video", "feedback", "record", "account"};
// The toolbar as the window lays it out; the account decides which tabs stay (openToolbarItemIndex).
const std::vector<std::string> kLayoutToolbar = {"audio", "general", "video"};
// The volume slider follows the engine by polling at this interval, from showSettings until the
// window closes.
constexpr auto kVolumeRefresh = std::chrono::seconds(1);
constexpr auto kFeedbackResultShown = std::chrono::seconds(10);
// The quit runs from the main queue once the handler of the restart command has returned, not from
// inside it.
constexpr auto kTerminateDelay = std::chrono::milliseconds(10);
// Microphone statuses that only say something about the meeting, not about the list.
constexpr int32_t kMicStatusUnmuteRequest = 9;
constexpr int32_t kMicStatusFeedbackLoop = 10;
const appkit::Color kShortSpaceColor = appkit::Color::rgb(1, 0, 0);

// Each tab's content size; the window takes the size of the tab it shows.
struct TabLayout {
  const char* identifier;
  // Content only, without the toolbar and the title bar. The window for the audio tab is therefore
  // 330 + 56 + the title bar's height.
  double height;
};
constexpr TabLayout kTabLayouts[] = {{"general", 330},  {"audio", 330},  {"video", 380},
                                     {"feedback", 300}, {"record", 170}, {"account", 170}};

double tabHeight(const std::string& identifier) {
  for (const TabLayout& t : kTabLayouts) {
    if (identifier == t.identifier) return t.height;
  }
  // An unknown name gets the height the tab view is constructed with.
  return 330;
}

// A frame measured from the top of a content of that height.
Rect fromTop(double contentHeight, double x, double top, double width, double height) {
  // Frames count y from the bottom, so the distance from the top is turned round: in a content 330
  // high, top 16 and height 28 give y = 330 - 16 - 28 = 286.
  return Rect::make(x, contentHeight - top - height, width, height);
}

// The pointer is not kept anywhere: the conference object can go while this window exists
// (kNoti_ConferenceObjectWillDestroy), so each use asks again and checks for null.
IKitConfMgrAPI* conference() { return JPPTUtilHelper::sharedHelper()->getConfAPI(); }

// Null both without a conference interface and without an audio one, so callers need a single
// test.
IKitAudioAPI* audio() {
  IKitConfMgrAPI* conf = conference();
  return conf ? conf->GetAudioAPI() : nullptr;
}

IKitVideoAPI* video() {
  IKitConfMgrAPI* conf = conference();
  return conf ? conf->GetVideoAPI() : nullptr;
}

using room::shell::facade;

void reportUICommand(int32_t code, const std::string& text = {}) {
  if (JPLogUICommandAdapter* log = JPPTAppInterfaceAdapter::sharedUICommandInstance()) log->settingDlg(code, text);
}

// Also false when there is no application helper; the general tab and the chat options are then
// left out.
bool socialSignIn() {
  JPPTAppHelperAdapter* app = facade();
  return app && (app->isLoginGoogle() || app->isLoginFacebook());
}

// An empty result means there is no such tab. selectToolbarItemWithIdentifier relies on this to
// tell known identifiers from unknown ones.
std::string tabTitle(const std::string& identifier) {
  struct Title {
    const char* identifier;
    const char* key;
    const char* fallback;
  };
  static constexpr Title kTitles[] = {
      {"general", "SETTING_GENERAL", "General"},    {"audio", "SETTING_AUDIO", "Audio"},
      {"feedback", "SETTING_FEEDBACK", "Feedback"}, {"record", "SETTING_RECORD", "Recording"},
      {"account", "SETTING_ACCOUNT", "Account"},    {"video", "SETTING_VIDEO", "Video"}};
  for (const Title& t : kTitles) {
    if (identifier == t.identifier) return localized(t.key, t.fallback);
  }
  return {};
}

struct OptionTitle {
  // Must equal the name of an entry in optionBoxes, which is also the check box's view name.
  const char* name;
  const char* key;
  const char* fallback;
};
constexpr OptionTitle kOptionTitles[] = {
    {"onlineReminder", "SETTING_ONLINE_REMINDER", "Notify me when a contact comes online"},
    {"offlineReminder", "SETTING_OFFLINE_REMINDER", "Notify me when a contact goes offline"},
    {"chatMessageReminder", "SETTING_CHATMESSAGE_REMINDER", "Notify me of new chat messages"},
    {"showOnlyOnlineUser", "SETTING_SHOW_ONLY_ONLINE", "Show only contacts who are online"},
    {"fullscreenViewingShare", "SETTING_FULLSCREEN_VIEWING_SHARE", "Enter full screen when a participant shares"},
    {"fullscreenStartingVideo", "SETTING_FULLSCREEN_STARTING_VIDEO", "Enter full screen when starting a video meeting"},
    {"dualMonitor", "SETTING_DUAL_MONITOR", "Use dual monitors"},
    {"muteOnEntry", "SETTING_MUTE_ON_ENTRY", "Mute my microphone when joining a meeting"},
    {"fitWindowViewingShare", "SETTING_FIT_WINDOW_VIEWING_SHARE", "Fit a shared screen to the window"},
    {"copyInvitationURL", "SETTING_COPY_INVITATION", "Copy the invitation link when the meeting starts"},
    {"shareRecordFile", "SETTING_SHARE_RECORD_FILE", "Share recording files with the meeting's participants"},
    {"showUserName", "SETTING_SHOW_USER_NAME", "Always show participants' names on their video"},
    {"postToTimeline", "SETTING_POST_TO_TIMELINE", "Post to my timeline"},
};

std::string optionTitle(const std::string& name) {
  for (const OptionTitle& t : kOptionTitles) {
    if (name == t.name) return localized(t.key, t.fallback);
  }
  // An option without an entry in the table shows its raw name as its title.
  return name;
}

using UtilSetter = void (JPPTUtilHelper::*)(bool);
// The utility object's setter of each application-context value (mute on entry also writes the
// host's general settings).
UtilSetter utilSetter(const std::string& key) {
  // The keys must match the storeKey of the options that are not kept in the user defaults. For a
  // key missing here the result is null, and clickOptionBox then stores nothing.
  static const std::map<std::string, UtilSetter> kSetters = {
      {"AutoFullscreenWhenStartingVideo", &JPPTUtilHelper::setAutoFullscreenWhenStartingConferenceVideo},
      {"JMEnableDualMonitor", &JPPTUtilHelper::setEnableDualMonitorMode},
      {"JMMicSpeakerMuteOnEntry", &JPPTUtilHelper::setEnableMuteOnEntry4MicAndSpeaker},
      {"AutoFitWindow4ViewingSharing", &JPPTUtilHelper::setFitWindow4ViewingSharing},
      {"AutoCopyInvitationURL", &JPPTUtilHelper::setEnableAutoCopyInviteURL},
      {"JMEnableShareRecordFile", &JPPTUtilHelper::setEnableShareRecordFile},
      {"JMEnableShowUserName", &JPPTUtilHelper::setEnableShowUserName},
  };
  const auto it = kSetters.find(key);
  return it == kSetters.end() ? nullptr : it->second;
}

}  // namespace

// A horizontal meter of a level from 0 to 100.
class JPSettingWindowController::LevelMeter final : public appkit::View {
 public:
  LevelMeter(std::string name, Rect frame) : View(std::move(name), frame) {}
  // The level is kept as given and clamped only when drawn: 130 fills the bar, -5 leaves it empty.
  void setLevel(double level) {
    level_ = level;
    setNeedsDisplay();
  }
  void draw(appkit::Canvas& canvas) override {
    const Rect b = bounds();
    canvas.fillRect(b, appkit::Color::white(0.85));
    // Level 40 in a bar 390 wide fills 390 * 40 / 100 = 156.
    const double filled = b.width() * std::clamp(level_, 0.0, 100.0) / 100.0;
    canvas.fillRect(Rect::make(0, 0, filled, b.height()), appkit::Color::rgb255(52, 168, 83));
  }

 private:
  double level_ = 0;
};

// Where the engine draws the camera preview; the view itself only paints the dark ground under it
// and a line saying which camera is shown (or that none is).
class JPSettingWindowController::PreviewView final : public appkit::View {
 public:
  PreviewView(std::string name, Rect frame) : View(std::move(name), frame) {}
  void setCaption(std::string caption) {
    caption_ = std::move(caption);
    setNeedsDisplay();
  }
  const std::string& caption() const { return caption_; }
  void draw(appkit::Canvas& canvas) override {
    const Rect b = bounds();
    canvas.fillRect(b, appkit::Color::white(0.12));
    appkit::TextStyle style;
    style.font = appkit::Font::system(12);
    style.color = appkit::Color::white(0.85);
    style.alignment = appkit::TextAlignment::Center;
    style.lineBreak = appkit::LineBreak::TruncateMiddle;
    const appkit::AttributedText text(caption_, style);
    // Measuring and drawing must use the same width, here the view's less 8 on either side (304 of
    // 320), or the height would not fit the text drawn.
    const double height = appkit::measureText(text, b.width() - 16).height;
    canvas.drawText(text, Rect::make(8, 8, b.width() - 16, height), true);
  }

 private:
  std::string caption_;
};

// The tick marks are only drawn; the value does not snap to them.
JPSettingWindowController::Slider::Slider(std::string name, Rect frame, int tickMarks)
    : View(std::move(name), frame), ticks_(tickMarks) {}

// Moves the knob without calling the action. refreshMicVolume depends on this: it shows the
// engine's volume every second and must not write it back.
void JPSettingWindowController::Slider::setDoubleValue(double value) {
  value_ = std::clamp(value, 0.0, 100.0);
  setNeedsDisplay();
}

// The path of a person's move, and the one that calls the action. A disabled or hidden slider
// refuses and returns false. The action runs after the value is set, so it reads the clamped
// value.
bool JPSettingWindowController::Slider::moveTo(double value) {
  if (!enabled_ || isHiddenOrHasHiddenAncestor()) return false;
  setDoubleValue(value);
  if (action_) action_(*this);
  return true;
}

namespace {
// The slider's knob; the track runs between the knob's centres at either end.
constexpr double kSliderKnob = 14;
}  // namespace

// Maps the press onto the knob's travel, not the full width. A slider 390 wide has 376 of travel,
// from x = 7 to x = 383, so x = 195 gives 188 / 376 * 100 = 50. A press on the outer 7 at either
// end gives a value outside 0 to 100, which setDoubleValue clamps.
bool JPSettingWindowController::Slider::mouseDown(const appkit::Point& local) {
  const double width = bounds().width() - kSliderKnob;
  // A slider no wider than its knob has no travel, and the division below would be by zero or by a
  // negative width.
  if (width <= 0) return false;
  return moveTo((local.x - kSliderKnob / 2) / width * 100.0);
}

void JPSettingWindowController::Slider::draw(appkit::Canvas& canvas) {
  const Rect b = bounds();
  const double knob = kSliderKnob;
  // In a slider 28 high the track's centre lies at y = 17, so the knob spans 10 to 24 and stays
  // clear of the tick marks, which take 0 to 6.
  const double track = b.height() - 11;
  const double left = knob / 2;
  const double width = b.width() - knob;
  const appkit::Color ink = enabled_ ? appkit::Color::white(0.35) : appkit::Color::white(0.7);
  canvas.fillPath(appkit::Path::capsule(Rect::make(left, track - 2, width, 4)), appkit::Color::white(0.75));
  for (int i = 0; i < ticks_; ++i) {
    // Ten marks stand at 0/9 to 9/9 of the track, so the first and last line up with the knob's
    // end positions. The max keeps a single mark from dividing by zero.
    const double x = left + width * i / std::max(1, ticks_ - 1);
    canvas.strokeLine({x, 0}, {x, 6}, ink);
  }
  const double x = left + width * value_ / 100.0;
  const Rect knobRect = Rect::make(x - knob / 2, track - knob / 2, knob, knob);
  canvas.fillPath(appkit::Path::oval(knobRect), appkit::Color::whiteColor());
  canvas.strokePath(appkit::Path::oval(knobRect), ink);
}

// The one table describing the option check boxes: view name, storage key, whether the user
// defaults (true) or the utility object (false) keep the value, the codes reported for on and off
// (-1 for no report), and the notification posted after a click, if any. The click actions made in
// buildPages hold references to its entries, so it has to stay unchanged once built.
const std::vector<JPSettingWindowController::OptionBox>& JPSettingWindowController::optionBoxes() {
  static const std::vector<OptionBox> kBoxes = {
      {"onlineReminder", "OnlineReminder", true, 2, 3, nullptr},
      {"offlineReminder", "OfflineReminder", true, 4, 5, nullptr},
      {"chatMessageReminder", "ChatMessageReminder", true, 9, 11, nullptr},
      {"showOnlyOnlineUser", "ShowOnlyOnlineUser", true, 6, 7, kJPSettingShowOnlyOnlineUserNotification},
      {"postToTimeline", "PostToTimeLine", true, 12, 13, nullptr},
      {"fullscreenViewingShare", "AutoEnterFullscreenWhenViewingShare", true, 9, 11, nullptr},
      {"fullscreenStartingVideo", "AutoFullscreenWhenStartingVideo", false, -1, -1, nullptr},
      {"dualMonitor", "JMEnableDualMonitor", false, -1, -1, nullptr},
      {"muteOnEntry", "JMMicSpeakerMuteOnEntry", false, -1, -1, nullptr},
      {"fitWindowViewingShare", "AutoFitWindow4ViewingSharing", false, -1, -1, kNoti_PT_Checked_Fit2Window_Button},
      {"copyInvitationURL", "AutoCopyInvitationURL", false, -1, -1, nullptr},
      {"shareRecordFile", "JMEnableShareRecordFile", false, -1, -1, nullptr},
      {"showUserName", "JMEnableShowUserName", false, -1, -1, kNoti_Always_Show_User_Name},
  };
  return kBoxes;
}

// Makes the views at once but not the window, which loadWindow creates later. The observers are
// registered under this object, so cleanUp can remove them with a single call.
JPSettingWindowController::JPSettingWindowController(room::JRShellHost& host, room::JRDesktopWorkspace& desktop)
    : host_(host),
      desktop_(desktop),
      toolbar_("toolbar", Rect::make(0, 330, kWidth, kToolbarHeight)),
      tabView_("tabView", Rect::make(0, 0, kWidth, 330)),
      micIcon_("microphoneIcon"),
      speakerIcon_("speakerIcon"),
      micPopUp_("microphonePopUp"),
      speakerPopUp_("speakerPopUp"),
      speakerTestButton_("speakerTestButton"),
      agcBox_("agcBox"),
      joinAudioBox_("joinAudioBox"),
      cameraPopUp_("cameraPopUp"),
      mirrorBox_("mirrorBox"),
      recordPathPopUp_("recordPathPopUp"),
      recordPathField_("recordPathField"),
      openRecordButton_("openRecordButton"),
      diskSpace_("diskSpace"),
      feedbackBox_("feedbackBox"),
      feedbackFrame_("feedbackFrame"),
      feedbackText_("feedbackText"),
      sendButton_("sendButton"),
      feedbackResult_("feedbackResult"),
      supportLink_("supportLink"),
      supportButton_("supportButton"),
      chatOptions_("generalChatOptions"),
      contentOptions_("generalContentOptions"),
      avatar_("accountAvatar"),
      accountName_("accountName"),
      accountKind_("accountKind"),
      upgradeButton_("upgradeButton") {
  LOG_INFO_LINE << "[JPSettingWindowController init]";
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_PT_OnSendFeedback, [this](const platform::Notification& n) {
    onSendFeedbackResult(platform::valueFor(n.userInfo, "param").asInt());
  });
  // The microphone test, the camera preview and the speaker test run on this object's interfaces,
  // so the window stops them and closes when it is about to go.
  center.addObserver(this, kNoti_ConferenceObjectWillDestroy,
                     [this](const platform::Notification&) { closeSettingsWindow(); });
  center.addObserver(this, kNoti_Auto_Join_Audio, [this](const platform::Notification&) { refreshJoinAudioBox(); });
  center.addObserver(this, appkit::kApplicationDidChangeScreenParametersNotification,
                     [this](const platform::Notification&) { followDisplays(); });
  // Both helpers get a function that fetches the audio interface when called. A pointer taken now
  // could be null, or be left over after the conference object has gone.
  deviceStatus_ = std::make_unique<room::JPDeviceStatusHelper>([] { return audio(); });
  speakerTest_ = std::make_unique<room::JPSpeakerSettingTestHelper>(this, [] { return audio(); });
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // First-run defaults, written only where nothing is stored, so a choice of off survives the next
  // start. They must be in place before windowDidLoad reads them.
  for (const char* key : {"AutoEnterFullscreenWhenViewingShare", "EnableMirrorEffect"}) {
    if (!defaults.has(key)) defaults.set(key, true);
  }
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  // The same first-run default for a value the utility object keeps.
  if (!util->existsSettingsItemValueForKey("AutoFitWindow4ViewingSharing")) util->setFitWindow4ViewingSharing(true);
  buildPages();
  // Only names so far; rebuildToolbar turns them into buttons when the window loads.
  toolbarItems_ = kLayoutToolbar;
}

// If the quit flow has already called cleanUp, this second run finds the helpers reset and skips
// them.
JPSettingWindowController::~JPSettingWindowController() { cleanUp(); }

// Usable from construction on, since buildPages makes the view and nothing here resets it.
appkit::View& JPSettingWindowController::previewView() { return *previewView_; }

// Three boxes are members and are matched by name first; the others are looked up among those
// buildPages made from the option table. An unknown name gives null.
appkit::CheckBox* JPSettingWindowController::checkBox(const std::string& name) {
  if (name == "mirrorBox") return &mirrorBox_;
  if (name == "agcBox") return &agcBox_;
  if (name == "joinAudioBox") return &joinAudioBox_;
  for (auto& box : optionBoxes_) {
    if (box->name() == name) return box.get();
  }
  return nullptr;
}

// A page holds one content view, its first subview, whose frame is the size resizeWindowToTab aims
// for. Null when there is no such page.
appkit::View* JPSettingWindowController::tabContent(const std::string& identifier) {
  appkit::View* page = tabView_.page(identifier);
  return page && !page->subviews().empty() ? page->subviews().front() : nullptr;
}

// The window's views, as the window's layout file would make them: one page per tab, each holding
// one content view of the tab's size.
void JPSettingWindowController::buildPages() {
  std::map<std::string, appkit::View*> content;
  for (const char* identifier : kToolbarOrder) {
    auto page = std::make_unique<appkit::View>(identifier, tabView_.bounds());
    auto box = std::make_unique<appkit::View>(std::string(identifier) + "Content",
                                              Rect::make(0, 0, kWidth, tabHeight(identifier)));
    // Parents get raw pointers. The owners are pages_ and contents_, which must keep the views as
    // long as they are on show.
    page->addSubview(box.get());
    content[identifier] = box.get();
    tabView_.addPage(identifier, page.get());
    pages_.push_back(std::move(page));
    contents_.push_back(std::move(box));
  }
  auto label = [this](appkit::View* parent, const char* name, const std::string& text, Rect frame) {
    auto field = std::make_unique<appkit::TextField>(name, frame);
    field->setText(text);
    field->setLineBreakMode(appkit::LineBreak::TruncateTail);
    parent->addSubview(field.get());
    labels_.push_back(std::move(field));
  };
  auto option = [this](appkit::View* parent, const OptionBox& o, Rect frame) {
    auto box = std::make_unique<appkit::CheckBox>(o.name, frame);
    box->setTitle(optionTitle(o.name));
    appkit::CheckBox* raw = box.get();
    // The action refers to the table entry and to the box for as long as the box lives. That holds
    // because the table is static and because optionBoxes_ moves its smart pointers when it grows,
    // not the boxes themselves.
    box->setAction([this, &o, raw](appkit::Button&) { clickOptionBox(o, *raw); });
    parent->addSubview(box.get());
    optionBoxes_.push_back(std::move(box));
  };
  auto optionNamed = [](const char* name) -> const OptionBox& {
    for (const OptionBox& o : optionBoxes()) {
      if (std::string(o.name) == name) return o;
    }
    // Callers must pass a name from the table: an unmatched one gives the first entry, and the
    // layout would show a second onlineReminder box.
    return optionBoxes().front();
  };

  // Audio: the speaker row with its picture, test and hint, the levels, the microphone row with its
  // picture, its volume and gain, and joining a meeting's audio. The texts stand right of the
  // pictures' column.
  {
    appkit::View* c = content["audio"];
    const double h = tabHeight("audio");
    speakerIcon_.setFrame(fromTop(h, 16, 18, 24, 24));
    c->addSubview(&speakerIcon_);
    label(c, "speakerLabel", localized("SETTING_SPEAKER", "Speaker:"), fromTop(h, 46, 20, 100, 20));
    speakerTestButton_.setFrame(fromTop(h, 150, 16, 120, 28));
    speakerTestButton_.setAction([this](appkit::Button&) { clickSpeakerTest(); });
    c->addSubview(&speakerTestButton_);
    speakerPopUp_.setFrame(fromTop(h, 280, 16, 260, 28));
    speakerPopUp_.setAction([this](appkit::PopUpButton&) { onSpeakerItemSelected(); });
    c->addSubview(&speakerPopUp_);
    // The hint's notch points at the test button while no test runs and at the speaker list while
    // one runs.
    speakerIndicator_ = std::make_unique<JMSettingsSpeakerIndicator>("speakerIndicator", fromTop(h, 147, 46, 306, 44));
    c->addSubview(speakerIndicator_.get());
    label(c, "outputLevelLabel", localized("SETTING_OUTPUT_LEVEL", "Output level:"), fromTop(h, 46, 98, 100, 20));
    speakerMeter_ = std::make_unique<LevelMeter>("speakerLevel", fromTop(h, 150, 102, 390, 12));
    c->addSubview(speakerMeter_.get());
    micIcon_.setFrame(fromTop(h, 16, 138, 24, 24));
    c->addSubview(&micIcon_);
    label(c, "microphoneLabel", localized("SETTING_MICROPHONE", "Microphone:"), fromTop(h, 46, 140, 100, 20));
    micPopUp_.setFrame(fromTop(h, 150, 136, 390, 28));
    micPopUp_.setAction([this](appkit::PopUpButton&) { onMicrophoneItemSelected(); });
    c->addSubview(&micPopUp_);
    label(c, "inputLevelLabel", localized("SETTING_INPUT_LEVEL", "Input level:"), fromTop(h, 46, 178, 100, 20));
    micMeter_ = std::make_unique<LevelMeter>("micLevel", fromTop(h, 150, 182, 390, 12));
    c->addSubview(micMeter_.get());
    label(c, "inputVolumeLabel", localized("SETTING_INPUT_VOLUME", "Input volume:"), fromTop(h, 46, 210, 100, 20));
    volumeSlider_ = std::make_unique<Slider>("volumeSlider", fromTop(h, 150, 206, 390, 28), 10);
    // Reached only through moveTo, that is by a person's move, so the polled updates do not send
    // the volume back to the engine.
    volumeSlider_->setAction([](Slider& slider) {
      if (IKitAudioAPI* a = audio()) a->SetMicrophoneVolume(volumeForSliderValue(slider.doubleValue()));
    });
    c->addSubview(volumeSlider_.get());
    agcBox_.setFrame(fromTop(h, 150, 242, 390, 22));
    agcBox_.setTitle(localized("SETTING_AUTO_ADJUST_MIC", "Automatically adjust microphone volume"));
    agcBox_.setAction([this](appkit::Button&) { clickAgcBox(); });
    c->addSubview(&agcBox_);
    joinAudioBox_.setFrame(fromTop(h, 20, 290, 520, 22));
    joinAudioBox_.setTitle(localized("SETTING_AUTO_JOIN_AUDIO", "Join audio by computer when joining a meeting"));
    joinAudioBox_.setAction([this](appkit::Button&) { clickJoinAudioBox(); });
    c->addSubview(&joinAudioBox_);
  }

  // Video: the camera list, the preview, the mirror effect and showing names.
  {
    appkit::View* c = content["video"];
    const double h = tabHeight("video");
    label(c, "cameraLabel", localized("SETTING_CAMERA", "Camera:"), fromTop(h, 20, 20, 124, 20));
    cameraPopUp_.setFrame(fromTop(h, 150, 16, 390, 28));
    cameraPopUp_.setAction([this](appkit::PopUpButton&) { onCameraItemSelected(); });
    c->addSubview(&cameraPopUp_);
    previewView_ = std::make_unique<PreviewView>("previewView", fromTop(h, 150, 56, 320, 180));
    c->addSubview(previewView_.get());
    mirrorBox_.setFrame(fromTop(h, 150, 248, 390, 22));
    mirrorBox_.setTitle(localized("SETTING_MIRROR_VIDEO", "Mirror my video"));
    mirrorBox_.setAction([this](appkit::Button& box) {
      platform::UserDefaults& defaults = platform::UserDefaults::standard();
      // Stored first, because applyMirrorEffect reads the choice back from the defaults.
      defaults.set("EnableMirrorEffect", box.state() == 1);
      applyMirrorEffect();
    });
    c->addSubview(&mirrorBox_);
    option(c, optionNamed("showUserName"), fromTop(h, 20, 300, 520, 22));
  }

  // General: the chat options (shown for Google and Facebook accounts), then the meeting options.
  {
    appkit::View* c = content["general"];
    const double h = tabHeight("general");
    // The two groups share the tab's 330: 130 for the chat options and 200 for the meeting options
    // below them. refreshChatOptions moves the second group up when the first is hidden.
    chatOptions_.setFrame(fromTop(h, 0, 0, kWidth, 130));
    c->addSubview(&chatOptions_);
    const char* chat[] = {"onlineReminder", "offlineReminder", "chatMessageReminder", "showOnlyOnlineUser",
                          "postToTimeline"};
    double top = 16;
    for (const char* name : chat) {
      option(&chatOptions_, optionNamed(name), fromTop(130, 20, top, 520, 22));
      // The tops run 16, 44, 72, 100, and postToTimeline, which is hidden, shares 100 with
      // showOnlyOnlineUser. Without the exception its row would start at 128 and run out of the
      // group, which is 130 high.
      if (std::string(name) != "showOnlyOnlineUser") top += 28;
    }
    // Nothing on this system posts to a timeline: the box stays hidden, as it always has.
    checkBox("postToTimeline")->setHidden(true);
    contentOptions_.setFrame(fromTop(h, 0, 130, kWidth, 200));
    c->addSubview(&contentOptions_);
    const char* meeting[] = {"fullscreenViewingShare", "fullscreenStartingVideo", "dualMonitor", "muteOnEntry",
                             "fitWindowViewingShare",  "copyInvitationURL"};
    top = 8;
    for (const char* name : meeting) {
      option(&contentOptions_, optionNamed(name), fromTop(200, 20, top, 520, 22));
      // Six rows start at 8, 38 and so on up to 158; the last ends at 180, inside the group's 200.
      top += 30;
    }
  }

  // Feedback: the text, its send button and the support link; the result replaces them for a while.
  {
    appkit::View* c = content["feedback"];
    const double h = tabHeight("feedback");
    // Everything on the tab except the result text sits inside this box, so onSendFeedbackResult
    // can swap the form and the result by hiding one view and showing the other.
    feedbackBox_.setFrame(Rect::make(0, 0, kWidth, h));
    c->addSubview(&feedbackBox_);
    label(&feedbackBox_, "feedbackPrompt",
          localized("FEEDBACK_PROMPT", "Tell us what you think of the room's meetings:"), fromTop(h, 20, 16, 520, 20));
    feedbackFrame_.setFrame(fromTop(h, 20, 44, 520, 180));
    feedbackFrame_.setFillColor(appkit::Color::whiteColor());
    feedbackFrame_.setBorderColor(appkit::Color::white(0.6));
    feedbackFrame_.setBorderWidth(1);
    feedbackBox_.addSubview(&feedbackFrame_);
    feedbackText_.setFrame(Rect::make(6, 6, 508, 168));
    feedbackText_.setLineBreakMode(appkit::LineBreak::WordWrap);
    // The person types the feedback here: a press makes it the field the keys go to.
    feedbackText_.setEditable(true);
    feedbackFrame_.addSubview(&feedbackText_);
    supportLink_.setFrame(fromTop(h, 20, 244, 380, 20));
    feedbackBox_.addSubview(&supportLink_);
    // The borderless button covers the link text and takes the click. It reads supportURL_ when
    // pressed, so refreshFeedbackTab may change the address later, and an empty one opens nothing.
    supportButton_.setFrame(supportLink_.frame());
    supportButton_.setBordered(false);
    supportButton_.setAction([this](appkit::Button&) {
      if (JPPTAppHelperAdapter* app = facade(); app && !supportURL_.empty()) {
        app->navWebWithDefaultBrowser(5, supportURL_);
      }
    });
    feedbackBox_.addSubview(&supportButton_);
    sendButton_.setFrame(fromTop(h, 420, 238, 120, 30));
    sendButton_.setTitle(localized("FEEDBACK_SEND", "Send"));
    sendButton_.setAction([this](appkit::Button&) { sendFeedback(); });
    feedbackBox_.addSubview(&sendButton_);
    feedbackResult_.setFrame(fromTop(h, 20, 130, 520, 40));
    feedbackResult_.setAlignment(appkit::TextAlignment::Center);
    feedbackResult_.setFont(appkit::Font::system(15));
    feedbackResult_.setHidden(true);
    c->addSubview(&feedbackResult_);
  }

  // Record: the folder (its pop-up's first item), open, the free space and sharing the files.
  {
    appkit::View* c = content["record"];
    const double h = tabHeight("record");
    label(c, "recordPathLabel", localized("SETTING_RECORD_PATH", "Store recordings in:"), fromTop(h, 20, 20, 136, 20));
    recordPathPopUp_.setFrame(fromTop(h, 160, 16, 280, 28));
    // Item 0 stands for the current folder and item 1 opens the chooser. setRecordPath writes to
    // item 0 and needs both to be there.
    recordPathPopUp_.addItemsWithTitles({"", localized("SETTING_RECORD_CHANGE", "Choose...")});
    recordPathPopUp_.selectItemAtIndex(0);
    recordPathPopUp_.setAction([this](appkit::PopUpButton& popUp) {
      // Picking the folder's own item changes nothing; changeRecordPath puts the selection back on
      // it after item 1.
      if (popUp.indexOfSelectedItem() == 1) changeRecordPath();
    });
    c->addSubview(&recordPathPopUp_);
    openRecordButton_.setFrame(fromTop(h, 450, 16, 90, 28));
    openRecordButton_.setTitle(localized("SETTING_RECORD_OPEN", "Open"));
    openRecordButton_.setAction([this](appkit::Button&) { openRecordPath(); });
    c->addSubview(&openRecordButton_);
    recordPathField_.setLineBreakMode(appkit::LineBreak::TruncateMiddle);
    diskSpace_.setFrame(fromTop(h, 160, 52, 380, 20));
    diskSpace_.setLineBreakMode(appkit::LineBreak::TruncateTail);
    c->addSubview(&diskSpace_);
    option(c, optionNamed("shareRecordFile"), fromTop(h, 20, 100, 520, 22));
  }

  // Account: the picture, the name, the kind of account and the plan button.
  {
    appkit::View* c = content["account"];
    const double h = tabHeight("account");
    avatar_.setFrame(fromTop(h, 20, 20, 80, 80));
    avatar_.setImageScaling(appkit::ImageScaling::ProportionallyUpOrDown);
    c->addSubview(&avatar_);
    accountName_.setFrame(fromTop(h, 116, 24, 424, 24));
    accountName_.setFont(appkit::Font::boldSystem(15));
    accountName_.setLineBreakMode(appkit::LineBreak::TruncateTail);
    c->addSubview(&accountName_);
    accountKind_.setFrame(fromTop(h, 116, 56, 424, 20));
    accountKind_.setLineBreakMode(appkit::LineBreak::TruncateTail);
    c->addSubview(&accountKind_);
    upgradeButton_.setFrame(fromTop(h, 116, 100, 200, 32));
    upgradeButton_.setAction([this](appkit::Button&) { clickUpgradeButton(); });
    c->addSubview(&upgradeButton_);
  }
}

// The first size is that of the audio tab, which windowDidLoad selects, so the tab view starts at
// the height it was constructed with.
std::unique_ptr<appkit::Window> JPSettingWindowController::loadWindow() {
  auto window = std::make_unique<appkit::Window>(
      "SettingWindow", Rect::make(0, 0, kWidth, tabHeight("audio") + kToolbarHeight + appkit::Window::kTitleBarHeight));
  appkit::View& content = window->contentView();
  content.addSubview(&toolbar_);
  content.addSubview(&tabView_);
  return window;
}

void JPSettingWindowController::windowDidLoad() {
  window()->setLevel(kWindowLevel);
  // Another application brought to the front takes the person's attention: the window steps aside.
  window()->setHidesOnDeactivate(true);
  // A window a person opens, a person closes: its title bar's close button, or Escape once a click
  // has made it the key window.
  window()->setTitleBar([this] { windowWillClose(); });
  window()->setCancelOperationHandler([this] { windowWillClose(); });
  speakerIndicator_->awakeFromNib();
  // Each picture fills its view, stretched on either axis as the view is.
  for (auto [icon, image] : {std::pair{&micIcon_, "settingMicphone"}, std::pair{&speakerIcon_, "settingAudio"}}) {
    icon->setImage(appkit::Image::named(image));
    icon->setImageScaling(appkit::ImageScaling::AxesIndependently);
  }
  // The gain box and the volume slider start from the engine (the slider only while the gain is off).
  refreshAudioTab();
  checkBox("postToTimeline")->setHidden(true);
  refreshGeneralTab();
  // Has to come before refreshRecordTab, which measures the free space at the folder read here.
  readRecordPath();
  refreshAccountTab();
  refreshRecordTab();
  refreshFeedbackTab();
  refreshVideoTab();

  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  for (const OptionBox& o : optionBoxes()) {
    // The other options keep their value in the utility object, so the user defaults do not decide
    // their state.
    if (!o.userDefault) continue;
    if (appkit::CheckBox* box = checkBox(o.name)) box->setOn(defaults.boolFor(o.storeKey));
  }
  mirrorBox_.setOn(defaults.boolFor("EnableMirrorEffect"));
  // The buttons must exist before a tab is selected, because selecting only changes the highlight
  // of buttons already made.
  rebuildToolbar();
  // This also fills the device lists and, if there is a microphone, starts its level test as soon
  // as the window loads.
  selectToolbarItemWithIdentifier("audio");
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  // These four come from the utility object. refreshGeneralTab has run by now and has written
  // false for dual monitors where the computer or the conference rules them out, so the box is not
  // switched on again here from an older choice.
  for (const char* name : {"fullscreenStartingVideo", "fitWindowViewingShare", "dualMonitor", "copyInvitationURL"}) {
    for (const OptionBox& o : optionBoxes()) {
      if (std::string(o.name) == name) checkBox(name)->setOn(util->getSettingsItemValueForKey(o.storeKey));
    }
  }
}

// ---- The audio-setting sink ----

void JPSettingWindowController::onVolumeChange(int32_t volume, bool isMic) {
  if (!isWindowLoaded()) return;
  // Only logged: the slider gets the volume from the timer in refreshMicVolume.
  LOG_INFO_LINE << "[JPSettingWindowController onVolumeChange:isMic:], volume = " << volume << ", isMic = " << isMic;
}

void JPSettingWindowController::onMicLevelChanged(int32_t level) {
  if (!isWindowLoaded()) return;
  micLevel_ = level;
  micMeter_->setLevel(level);
}

void JPSettingWindowController::onSpeakerLevelChanged(int32_t level) {
  // The output meter belongs to this window's speaker test. Levels that arrive while no test runs
  // are ignored.
  if (!isWindowLoaded() || !isSpeakerTesting()) return;
  speakerLevel_ = level;
  speakerMeter_->setLevel(level);
}

void JPSettingWindowController::onDeviceStatusChanged(int32_t command, int32_t param, int32_t handle) {
  LOG_INFO_LINE << "[JPSettingWindowController onDeviceStatusChanged:param:handle:], command = " << command
                << ", param = " << param;
  // Rebuilding a list also starts the microphone test or opens the camera, which must not happen
  // for a window nobody sees.
  const bool shown = isWindowLoaded() && window()->isVisible();
  switch (command) {
    case kCommandAudioChanged:
      // The helpers are null after cleanUp, hence the check here and in the cases below.
      if (deviceStatus_) deviceStatus_->onAudioChanged(static_cast<uint32_t>(param), static_cast<uint32_t>(handle));
      if (!shown && isSpeakerTesting()) {
        // The window went (hidden with the application, say) while its test played: nobody can press
        // its Stop any more, so the test ends with this sound instead of repeating unseen.
        LOG_INFO_LINE
            << "[JPSettingWindowController onDeviceStatusChanged:param:handle:], window hidden: speaker test ends";
        endSpeakerTest();
        return;
      }
      if (speakerTest_) speakerTest_->onAudioChanged(static_cast<uint32_t>(param), static_cast<uint32_t>(handle));
      return;
    // The room's media events announce a device's coming, going or failing whether or not this
    // window is open, and each status reaches the window's device status object too (of its
    // reactions only the broken camera's has an effect). The window rebuilds the list it shows.
    case kCommandMicrophoneStatus:
      if (deviceStatus_) deviceStatus_->onMicStatusChanged(param);
      if (shown) rebuildMicrophoneList();
      if (param == kMicStatusFeedbackLoop) {
        LOG_INFO_LINE << "[JPSettingWindowController onDeviceStatusChanged:param:handle:], feedback loop detected";
      } else if (param == kMicStatusUnmuteRequest) {
        LOG_INFO_LINE << "[JPSettingWindowController onDeviceStatusChanged:param:handle:], unmute requested";
      }
      return;
    case kCommandSpeakerStatus:
      if (deviceStatus_) deviceStatus_->onSpeakerStatusChanged(param);
      if (shown) rebuildSpeakerList();
      return;
    case kCommandCameraStatus:
      if (deviceStatus_) deviceStatus_->onCameraStatusChanged(param);
      if (shown) {
        // Read before the rebuild, which throws the pop-up's items away.
        const std::string previous = cameraPopUp_.titleOfSelectedItem();
        // The preview has to be off first: previewVideo(true) does nothing while one is running,
        // so rebuildCameraList could not start it again for the present camera.
        previewVideo(false);
        rebuildCameraList();
        // The camera shown before went away: the one the engine now marks selected is chosen again.
        if (!getDeviceIDByName(previous, kDeviceCamera)) onCameraItemSelected();
      }
      return;
    case kCommandRestart:
      platform::NotificationCenter::defaultCenter().post(kNoti_RestartViroDizazareApp);
      // The timer is held in a member so that cleanUp can cancel it; its block uses this object.
      terminateTimer_ = platform::mainQueue().scheduleAfter(kTerminateDelay,
                                                            [this] { appkit::Application::shared().terminate(this); });
      return;
    default:
      return;
  }
}

bool JPSettingWindowController::isSpeakerTesting() const { return speakerTest_ && speakerTest_->isInTesting(); }

// ---- Showing and tabs ----

void JPSettingWindowController::showSettings() {
  LOG_INFO_LINE << "[JPSettingWindowController showSettings]";
  appkit::Window* w = window();
  // The host decides only the position. The size stays that of the tab last shown.
  w->setFrame(Rect{host_.calcWindowInitialRect(w).origin, w->frame().size});
  showWindow();
  // Both ways of closing and cleanUp cancel this timer; its block reads the volume through this
  // object.
  volumeTimer_ = platform::mainQueue().scheduleRepeating(kVolumeRefresh, kVolumeRefresh, std::chrono::milliseconds(100),
                                                         [this] { refreshMicVolume(); });
  // The sign-in may have changed since the window was last open, and it decides whether the chat
  // options show.
  refreshChatOptions();
}

std::string JPSettingWindowController::identifierForIndex(int32_t index) {
  // An index outside 0 to 5 gives an empty identifier. openToolbarItemIndex then still shows the
  // window, on the tab it had before.
  if (index < 0 || index >= static_cast<int32_t>(std::size(kToolbarOrder))) return {};
  return kToolbarOrder[index];
}

void JPSettingWindowController::openToolbarItemIndex(int32_t index) {
  LOG_INFO_LINE << "[JPSettingWindowController openToolbarItemIndex:], index = " << index;
  std::string identifier = identifierForIndex(index);
  // The general tab, second in the toolbar, is only for Google and Facebook sign-ins. It is found by
  // its name, not by the toolbar's length: once the account tab has been added, a toolbar of three
  // may well have no general tab to lose.
  const bool social = socialSignIn();
  const auto general = std::find(toolbarItems_.begin(), toolbarItems_.end(), "general");
  if (!social) {
    if (general != toolbarItems_.end()) toolbarItems_.erase(general);
    // A request for the tab just ruled out lands on audio.
    if (identifier == "general") identifier = "audio";
  } else if (general == toolbarItems_.end()) {
    // With {audio, video} the result is {audio, general, video}. The min keeps the position valid
    // for an empty toolbar.
    toolbarItems_.insert(toolbarItems_.begin() + std::min<size_t>(1, toolbarItems_.size()), "general");
  }
  JPPTAppHelperAdapter* app = facade();
  const bool webService = app && app->canAccessDovaWebservice();
  // Looked up only now, because the erase or insert above invalidates iterators taken earlier.
  const auto account = std::find(toolbarItems_.begin(), toolbarItems_.end(), "account");
  if (!webService && account != toolbarItems_.end()) toolbarItems_.erase(account);
  if (webService && account == toolbarItems_.end()) toolbarItems_.push_back("account");
  // The order counts. Showing may load the window for the first time, which builds a toolbar and
  // selects audio; the toolbar is then made again from the current list, and the tab asked for is
  // selected last so that it wins.
  showSettings();
  rebuildToolbar();
  selectToolbarItemWithIdentifier(identifier);
}

void JPSettingWindowController::selectToolbarItemWithIdentifier(const std::string& identifier) {
  LOG_INFO_LINE << "[JPSettingWindowController selectToolbarItemWithIdentifier:], identifier = " << identifier;
  const std::string title = tabTitle(identifier);
  // An identifier without a tab changes nothing in the window: the tab shown keeps its media.
  if (!title.empty()) {
    // Loads the window if needed. Loading selects the audio tab through this same method, so it
    // must be over before selected_ is set, or it would replace the tab asked for.
    window();
    selected_ = identifier;
    tabView_.selectTabViewItemWithIdentifier(identifier);
    // A tab without a toolbar button, such as record, can be shown too; no button is highlighted
    // then.
    for (auto& button : toolbarButtons_) button->setHighlighted(button->name() == identifier);
    window()->setTitle(title);
    resizeWindowToTab(identifier);
    // Runs for the tab already shown as well, so pressing its button again restarts its media and
    // reads the device lists anew.
    switchMediaForTab(identifier);
    refreshTab(identifier);
  }
  // Reported for an unknown identifier too, although the window stays as it was.
  reportUICommand(kUICommandTabSelected, identifier);
}

void JPSettingWindowController::resizeWindowToTab(const std::string& identifier) {
  appkit::View* content = tabContent(identifier);
  appkit::Window* w = window();
  if (!content || !w) return;
  const Rect frame = w->frame();
  // Only the difference between the wanted content and the present tab view is applied, so the
  // toolbar and the title bar keep their share: audio to video adds 380 - 330 = 50, audio to
  // record takes off 160.
  const float dw = static_cast<float>(content->frame().width() - tabView_.frame().width());
  const float dh = static_cast<float>(content->frame().height() - tabView_.frame().height());
  const double width = frame.width() + dw;
  const double height = frame.height() + dh;
  // The left and top edges stay where they are, unless a taller tab would then reach below the screen
  // the window is on: it moves up as far as it needs and the screen allows.
  double y = frame.maxY() - height;
  for (const appkit::Screen& screen : appkit::Screen::screens()) {
    const Rect s = screen.frame();
    // The screen is found by the window's top left corner, one below its top edge, since a window
    // touching the top of the screen has a maxY equal to the screen's. If no screen holds the
    // corner, y stays as computed.
    if (!s.contains(appkit::Point{frame.x(), frame.maxY() - 1})) continue;
    // On a screen from 0 to 800, a window 466 high with y = -30 moves to min(0, 334) = 0. One 900
    // high gets min(0, -100) = -100: its top meets the screen's top and the rest runs off below,
    // so the title bar stays in reach.
    if (y < s.y()) y = std::min(s.y(), s.maxY() - height);
    break;
  }
  w->setFrame(Rect::make(frame.x(), y, width, height));
  // Must follow setFrame, because the layout is worked out from the window's new content size.
  layoutWindow();
}

void JPSettingWindowController::followDisplays() {
  if (!isWindowLoaded()) return;
  appkit::Window* w = window();
  // A window that is neither on screen nor waiting to come back needs no move: showSettings places
  // it when it next opens.
  if (!w->isVisible() && !w->waitsForUnhide()) return;
  // A window that still lies whole on a display stays where the person has it; one the change left
  // on no display, or cut by a display's new edge, is placed again as it is when it opens.
  const Rect frame = w->frame();
  for (const appkit::Screen& screen : appkit::Screen::screens()) {
    const Rect s = screen.frame();
    // The window must fit inside a single display. One that spans two is whole on neither and is
    // placed again.
    if (frame.x() >= s.x() && frame.y() >= s.y() && frame.maxX() <= s.maxX() && frame.maxY() <= s.maxY()) return;
  }
  w->setFrame(Rect{host_.calcWindowInitialRect(w).origin, frame.size});
  LOG_INFO_LINE << "[JPSettingWindowController followDisplays], from " << appkit::toString(frame) << " to "
                << appkit::toString(w->frame());
}

void JPSettingWindowController::layoutWindow() {
  // Below the title bar.
  const appkit::Size size = window()->contentLayoutRect().size;
  // The toolbar keeps its 56 at the top and the tab view takes the rest: 386 leaves 330. The max
  // keeps the height from going negative in a window lower than the toolbar.
  const double tabHeightNow = std::max(0.0, size.height - kToolbarHeight);
  tabView_.setFrame(Rect::make(0, 0, size.width, tabHeightNow));
  toolbar_.setFrame(Rect::make(0, tabHeightNow, size.width, kToolbarHeight));
}

void JPSettingWindowController::refreshTab(const std::string& identifier) {
  if (identifier == "account") refreshAccountTab();
  if (identifier == "record") refreshRecordTab();
  if (identifier == "feedback") refreshFeedbackTab();
  if (identifier == "general") refreshGeneralTab();
  if (identifier == "video") refreshVideoTab();
  if (identifier == "audio") refreshAudioTab();
}

void JPSettingWindowController::rebuildToolbar() {
  // The toolbar was given raw pointers, so the buttons must leave it before the vector destroys
  // them.
  for (auto& button : toolbarButtons_) button->removeFromSuperview();
  toolbarButtons_.clear();
  double x = 16;
  for (const std::string& identifier : toolbarItems_) {
    auto button = std::make_unique<appkit::Button>(identifier, Rect::make(x, 12, 96, 32));
    button->setTitle(tabTitle(identifier));
    button->setHighlighted(identifier == selected_);
    // The name is copied, as the loop's reference would not outlive later changes to
    // toolbarItems_. The action runs inside its button, so what it calls must not rebuild the
    // toolbar, which would destroy that button during the call; selecting a tab only changes
    // highlights.
    button->setAction([this, identifier](appkit::Button&) { selectToolbarItemWithIdentifier(identifier); });
    toolbar_.addSubview(button.get());
    toolbarButtons_.push_back(std::move(button));
    // A button is 96 wide with a gap of 8, so they start at 16, 120, 224 and so on.
    x += 104;
  }
}

// Null for a tab that has no button. The pointer is good only until the next rebuildToolbar.
appkit::Button* JPSettingWindowController::toolbarButton(const std::string& identifier) {
  for (auto& button : toolbarButtons_) {
    if (button->name() == identifier) return button.get();
  }
  return nullptr;
}

// ---- Account ----

const char* JPSettingWindowController::accountKindKey(int32_t loginType) {
  switch (loginType) {
    case 2:
      return "SETTING_GOOGLE_ACCOUNT";
    case 0:
      return "SETTING_FACEBOOK_ACCOUNT";
    case 101:
      return "SETTING_SSO_ACCOUNT";
    // A login type not listed above is shown as a work e-mail account.
    default:
      return "SETTING_WORKEMAIL";
  }
}

void JPSettingWindowController::refreshAccountTab() {
  JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  if (!app) return;
  const bool paid = JPPTUtilHelper::sharedHelper()->isCurrentPaidUser();
  // Set before the profile is looked at, so the button is right even when no profile is there.
  upgradeButton_.setTitle(paid ? localized("SETTING_CHANGEPLAN", "Change Plan")
                               : localized("SETTING_UPGRADETOPRO", "Upgrade to Pro"));
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  // Without a profile the picture, name and kind keep what they last showed.
  if (!profile || !profile->getUserProfile()) return;
  // The name comes from the account's own profile: drawn as plain characters.
  accountName_.setText(profile->getUserName().value_or(""));
  avatar_.setImage(JPAvatarLoader::normalImage(profile->getPictureLocalPath().value_or("")));
  static const std::map<std::string, std::string> kKindTexts = {{"SETTING_GOOGLE_ACCOUNT", "Google account"},
                                                                {"SETTING_FACEBOOK_ACCOUNT", "Facebook account"},
                                                                {"SETTING_SSO_ACCOUNT", "Single sign-on account"},
                                                                {"SETTING_WORKEMAIL", "Work e-mail"}};
  const std::string key = accountKindKey(profile->getLoginType());
  // at throws for a key that is not in the map, so a new key in accountKindKey needs a text here
  // as well.
  accountKind_.setText(localized(key.c_str(), kKindTexts.at(key).c_str()));
}

void JPSettingWindowController::clickUpgradeButton() {
  JPPTUtilHelper::sharedHelper()->upgrade2PaidUser();
  closeSettingsWindow();
}

void JPSettingWindowController::onMyAccountUpdated() {
  LOG_INFO_LINE << "[JPSettingWindowController onMyAccountUpdated]";
  // A window not yet loaded needs nothing now; windowDidLoad reads the account itself.
  if (isWindowLoaded()) refreshAccountTab();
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
  // If one of the steps above gives up, recordPath_ keeps its earlier value. While that is empty,
  // openRecordPath does nothing.
  setRecordPath(path);
}

// Changes only what the window shows and remembers. Telling the engine is left to
// changeRecordPath, since readRecordPath comes here with a path the engine already has.
void JPSettingWindowController::setRecordPath(const std::string& path) {
  recordPath_ = path;
  recordPathField_.setText(path);
  std::vector<std::string> items = recordPathPopUp_.itemTitles();
  // Item 0 exists because buildPages adds two items. The list is then put back with the new title,
  // and item 0 is selected again because removing the items drops the selection.
  items[0] = path;
  recordPathPopUp_.removeAllItems();
  recordPathPopUp_.addItemsWithTitles(items);
  recordPathPopUp_.selectItemAtIndex(0);
}

void JPSettingWindowController::changeRecordPath() {
  LOG_INFO_LINE << "[JPSettingWindowController changeRecordPath]";
  platform::NotificationCenter::defaultCenter().post(kNoti_PTRequestConfExitFullScreen);
  // Goes back to the folder at once, so cancelling the chooser leaves the path showing and not the
  // Choose item.
  recordPathPopUp_.selectItemAtIndex(0);
  folderChooser_.setCanChooseDirectories(true);
  folderChooser_.setCanChooseFiles(false);
  folderChooser_.setCanCreateDirectories(true);
  folderChooser_.setResolvesAliases(true);
  folderChooser_.setAllowsMultipleSelection(false);
  folderChooser_.setTitle(localized("SETTING_RECORD_CHOOSE_TITLE", "Choose a new location"));
  folderChooser_.setPrompt(localized("SETTING_RECORD_CHOOSE_BUTTON", "Choose"));
  // The block runs when the person answers, possibly much later. Closing the window or cleanUp
  // takes the chooser off the screen.
  folderChooser_.beginSheetModalForWindow(window(), [this](bool confirmed, const std::string& path) {
    if (confirmed && !path.empty()) {
      // The path must be set before refreshRecordTab, which measures the free space of the folder
      // in recordPath_.
      setRecordPath(path);
      IKitConfMgrAPI* conf = conference();
      if (IKitRecordAPI* record = conf ? conf->GetRecordAPI() : nullptr) record->SetRecordRootPath(path);
      refreshRecordTab();
    }
    folderChooser_.orderOut();
  });
}

void JPSettingWindowController::openRecordPath() {
  if (recordPath_.empty()) return;
  desktop_.revealInFileViewer(recordPath_);
}

int64_t JPSettingWindowController::freeDiskSpaceMB(const std::string& path) {
  if (path.empty()) return -1;
  std::error_code ec;
  // The form with an error code does not throw, so a folder that is missing or cannot be read ends
  // in -1, like an empty path.
  const std::filesystem::space_info space = std::filesystem::space(path, ec);
  if (ec) return -1;
  // Uses the space open to ordinary processes, not all that is free, in whole megabytes of 1048576
  // bytes rounded down.
  return static_cast<int64_t>(space.available / 1048576);
}

// The limit itself counts as small. Above it the size is divided by 1024 and shown with one
// decimal: 5000 MB is 4.88, shown as 4.9. The flag tells the caller to use the warning colour.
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
  // Set in both cases, so the red goes away once a folder with more room is chosen.
  diskSpace_.setTextColor(text.small ? kShortSpaceColor : appkit::Color::black());
  if (appkit::CheckBox* box = checkBox("shareRecordFile")) {
    box->setOn(JPPTUtilHelper::sharedHelper()->isEnableShareRecordFile());
  }
}

// ---- Feedback ----

void JPSettingWindowController::refreshFeedbackTab() {
  const std::string domain = JPPTUtilHelper::sharedHelper()->getProductDomain().value_or("");
  // The stored domain carries its scheme (the built-in one and the administrator's alike); one
  // written without it is taken as https rather than doubled.
  if (domain.empty()) {
    // With no address the support button does nothing when pressed.
    supportURL_.clear();
  } else {
    supportURL_ = (domain.find("://") == std::string::npos ? "https://" + domain : domain) + "/support";
  }
  // If no link can be made, the text shown before stays.
  if (auto link = JPPTUtilHelper::hyperlinkFromString(localized("FEEDBACK_SUPPORT_LINK", "Visit the support center"),
                                                      supportURL_)) {
    supportLink_.setAttributedText(link->text);
  }
}

void JPSettingWindowController::sendFeedback() {
  const std::string text = feedbackText_.text();
  if (text.empty()) return;
  LOG_INFO_LINE << "[JPSettingWindowController sendFeedback]";
  if (JPPTAppHelperAdapter* app = facade()) app->sendFeedback(text);
  reportUICommand(kUICommandFeedbackSent, text);
  // The button and the text stay locked until onSendFeedbackResult, so a second press cannot send
  // the same text again and the text cannot change while it is on its way.
  sendButton_.setEnabled(false);
  sendButton_.setTitle(localized("FEEDBACK_SENDING", "Sending..."));
  feedbackEditable_ = false;
  feedbackText_.setEnabled(false);
}

void JPSettingWindowController::onSendFeedbackResult(int64_t result) {
  LOG_INFO_LINE << "[JPSettingWindowController onSendFeedback:], result = " << result;
  sendButton_.setEnabled(true);
  sendButton_.setTitle(localized("FEEDBACK_SEND", "Send"));
  feedbackEditable_ = true;
  feedbackText_.setEnabled(true);
  feedbackBox_.setHidden(true);
  feedbackResult_.setHidden(false);
  if (result != 0) {
    feedbackResult_.setText(localized("FEEDBACK_SENDFAIL", "Your feedback could not be sent. Please try again."));
  } else {
    feedbackResult_.setText(localized("FEEDBACK_SENDOK", "Thank you for your feedback."));
    // Cleared only after success; a text that could not be sent is still there for another try
    // when the form returns.
    feedbackText_.setText("");
  }
  // The form comes back after ten seconds. cleanUp cancels the timer, as its block uses this
  // object's views.
  feedbackResultTimer_ = platform::mainQueue().scheduleAfter(kFeedbackResultShown, [this] {
    feedbackBox_.setHidden(false);
    feedbackResult_.setHidden(true);
  });
}

// ---- General ----

void JPSettingWindowController::refreshGeneralTab() {
  refreshChatOptions();
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  const bool performance = util->hasEnoughPerformanceForDualMonitor();
  IKitConfMgrAPI* conf = conference();
  // Without a conference interface nothing counts as blocked, and performance alone decides.
  const bool blocked = conf && conf->IsDualMonitorBlocked();
  appkit::CheckBox* dual = checkBox("dualMonitor");
  const bool enabled = performance && !blocked;
  dual->setEnabled(enabled);
  // Off is stored as well as shown, so the mode does not stay on where it cannot be used. The
  // earlier choice is lost: when the box becomes available again it starts unticked.
  if (!enabled) {
    dual->setOn(false);
    util->setEnableDualMonitorMode(false);
  }
  // The tip explains weak performance only. When the conference blocks the mode on a computer that
  // is fast enough, the box is disabled and the tip stays empty.
  dualMonitorToolTip_ = enabled || performance
                            ? std::string()
                            : localized("CONF_SETTING_DUALMONITOR_DISABLED_TIP",
                                        "Performance of this computer is not good enough for dual stream.");
}

void JPSettingWindowController::refreshChatOptions() {
  const bool social = socialSignIn();
  chatOptions_.setHidden(!social);
  // Without the chat options the meeting options move up to the top of the tab.
  const double h = tabHeight("general");
  // With the chat options the group sits at y = 330 - 130 - 200 = 0; without them at y = 330 - 0 -
  // 200 = 130, flush with the top.
  contentOptions_.setFrame(fromTop(h, 0, social ? 130 : 0, kWidth, 200));
}

void JPSettingWindowController::clickOptionBox(const OptionBox& option, appkit::CheckBox& box) {
  // The box has already changed when its action runs, so this is the new choice. It is stored
  // before anything is posted below, so an observer that reads the setting finds the new value.
  const bool on = box.state() == 1;
  LOG_INFO_LINE << "[JPSettingWindowController clickOptionBox:], " << option.name << " = " << on;
  if (option.userDefault) {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.set(option.storeKey, on);
    const int32_t command = on ? option.uiCommandOn : option.uiCommandOff;
    // onlineReminder, for instance, reports 2 when switched on and 3 when switched off. A negative
    // code reports nothing.
    if (command >= 0) reportUICommand(command);
  } else if (UtilSetter setter = utilSetter(option.storeKey)) {
    (JPPTUtilHelper::sharedHelper()->*setter)(on);
  }
  if (!option.posts) return;
  // The names are compared as text, not as pointers. This notification carries the controller as
  // its sender and no value; the others carry no sender but the new state under kNoti_Conf_Param.
  if (std::strcmp(option.posts, kJPSettingShowOnlyOnlineUserNotification) == 0) {
    platform::NotificationCenter::defaultCenter().post(option.posts, this);
  } else {
    platform::NotificationCenter::defaultCenter().post(option.posts, nullptr,
                                                       platform::Dictionary{{kNoti_Conf_Param, platform::Value(on)}});
  }
}

void JPSettingWindowController::clickJoinAudioBox() {
  const bool on = joinAudioBox_.state() == 1;
  // The engine must have the value before the post below, because this window observes that
  // notification too and refreshJoinAudioBox sets the box from what the engine then holds.
  if (IKitAudioAPI* a = audio()) a->SetAutoJoinAudio(on);
  platform::NotificationCenter::defaultCenter().post(kNoti_Auto_Join_Audio, nullptr,
                                                     platform::Dictionary{{kNoti_Conf_Param, platform::Value(on)}});
}

void JPSettingWindowController::refreshJoinAudioBox() {
  if (IKitAudioAPI* a = audio()) joinAudioBox_.setOn(a->GetAutoJoinAudio());
}

// ---- Media ----

std::vector<MediaDevice> JPSettingWindowController::engineDevices(int32_t type) {
  // The engine is asked at each call and nothing is cached, so names and identifiers are current.
  // The list is empty when the interface is missing or the type is none of the three.
  std::vector<MediaDevice> devices;
  if (type == kDeviceCamera) {
    if (IKitVideoAPI* v = video()) v->GetCameraList(devices);
  } else if (IKitAudioAPI* a = audio()) {
    if (type == kDeviceSpeaker) a->GetSpeakerList(devices);
    if (type == kDeviceMicrophone) a->GetMicrophoneList(devices);
  }
  return devices;
}

// The first device of that name decides, so two devices with one name cannot be told apart here. A
// device without an identifier gives the same empty result as one that is not in the list.
std::optional<std::string> JPSettingWindowController::getDeviceIDByName(const std::string& name, int32_t type) {
  for (const MediaDevice& device : engineDevices(type)) {
    if (device.deviceName == name) {
      if (device.deviceId.empty()) return std::nullopt;
      return device.deviceId;
    }
  }
  return std::nullopt;
}

void JPSettingWindowController::fillDevicePopUp(appkit::PopUpButton& popUp, const std::vector<MediaDevice>& devices) {
  popUp.setEnabled(true);
  popUp.removeAllItems();
  std::vector<std::string> titles;
  int selected = -1;
  for (const MediaDevice& device : devices) {
    if (device.deviceName.empty()) continue;
    // The position is counted in the titles, not in the devices, since nameless devices are
    // skipped: with A, a nameless one and a selected B, B is at 1, not 2.
    if (device.isSelected) selected = static_cast<int>(titles.size());
    titles.push_back(device.deviceName);
  }
  popUp.addItemsWithTitles(titles);
  if (selected >= 0) popUp.selectItemAtIndex(selected);
}

void JPSettingWindowController::rebuildMicrophoneList() {
  // The test is stopped before the list changes and is started again only if a named microphone is
  // left.
  stopMicRecording();
  fillDevicePopUp(micPopUp_, engineDevices(kDeviceMicrophone));
  if (!micPopUp_.itemTitles().empty()) startMicRecording();
}

void JPSettingWindowController::rebuildSpeakerList() {
  // The list may lose the speaker under test, so the test ends first and its button returns to the
  // start title.
  endSpeakerTest();
  fillDevicePopUp(speakerPopUp_, engineDevices(kDeviceSpeaker));
}

void JPSettingWindowController::rebuildCameraList() {
  const std::vector<MediaDevice> cameras = engineDevices(kDeviceCamera);
  fillDevicePopUp(cameraPopUp_, cameras);
  IKitVideoAPI* v = video();
  for (const MediaDevice& camera : cameras) {
    // The engine's own choice is handed back to it before the preview starts below.
    if (camera.isSelected && v) v->SelectCamera(camera.deviceId, 1, camera.deviceName, camera.deviceAliasName, 1);
  }
  if (!cameraPopUp_.itemTitles().empty()) {
    previewVideo(true);
    applyMirrorEffect();
  }
  // isPreviewing_ tells whether the preview did start, so the camera's name appears only over a
  // running picture.
  previewView_->setCaption(isPreviewing_ ? cameraPopUp_.titleOfSelectedItem()
                                         : localized("SETTING_NO_CAMERA_PREVIEW", "No camera preview"));
}

// The engine tells nobody of every change made here (a speaker chosen, the gain control switched), so
// the room is told: its controllers and the SIP line's audio configuration follow the engine, as they
// do after a controller's change.
void JPSettingWindowController::tellAudioSettingChanged() {
  platform::NotificationCenter::defaultCenter().post(room::kNotiAudioSettingChangedByPerson, this);
}

void JPSettingWindowController::onMicrophoneItemSelected() {
  const std::string name = micPopUp_.titleOfSelectedItem();
  const std::optional<std::string> id = getDeviceIDByName(name, kDeviceMicrophone);
  // A microphone unplugged since the list was made has no identifier; the engine is asked anyway
  // and refuses.
  if (IKitAudioAPI* a = audio()) a->SelectMicrophone(id.value_or(""), name, 1);
  // Comes after the selection, because startMicRecording tests whichever microphone the engine
  // marks as selected.
  startMicRecording();
  tellAudioSettingChanged();
}

void JPSettingWindowController::onSpeakerItemSelected() {
  const std::string name = speakerPopUp_.titleOfSelectedItem();
  const std::optional<std::string> id = getDeviceIDByName(name, kDeviceSpeaker);
  if (IKitAudioAPI* a = audio()) a->SelectSpeaker(id.value_or(""), name, 1);
  // A running test was started with the speaker chosen before, so it ends here; the person presses
  // the button again to hear the new one.
  endSpeakerTest();
  tellAudioSettingChanged();
}

void JPSettingWindowController::onCameraItemSelected() {
  const std::string name = cameraPopUp_.titleOfSelectedItem();
  const std::optional<std::string> id = getDeviceIDByName(name, kDeviceCamera);
  std::string current;
  for (const MediaDevice& camera : engineDevices(kDeviceCamera)) {
    if (camera.isSelected) current = camera.deviceId;
  }
  // Choosing the camera already in use leaves the running preview alone and spares it a restart.
  if (id.value_or("") == current) return;
  // The preview is stopped before the switch and started after it; left running, it would make
  // previewVideo(true) return without doing anything.
  previewVideo(false);
  if (IKitVideoAPI* v = video()) v->SelectCamera(id.value_or(""), 1, name, "", 1);
  previewVideo(true);
  previewView_->setCaption(isPreviewing_ ? name : localized("SETTING_NO_CAMERA_PREVIEW", "No camera preview"));
}

void JPSettingWindowController::startMicRecording() {
  // A test already running is ended first, so each start has its own stop and the new one takes
  // the microphone selected now.
  stopMicRecording();
  IKitAudioAPI* a = audio();
  if (!a) return;
  std::string selected;
  std::vector<MediaDevice> microphones;
  a->GetMicrophoneList(microphones);
  for (const MediaDevice& microphone : microphones) {
    if (microphone.isSelected) selected = microphone.deviceId;
  }
  // If the engine marks no microphone as selected, an empty identifier is passed.
  a->StartMicTest(selected, 1);
  isRecordingMic_ = true;
}

void JPSettingWindowController::stopMicRecording() {
  if (!isRecordingMic_) return;
  if (IKitAudioAPI* a = audio()) a->StopMicTest();
  // Cleared even when the audio interface has gone, so that a later stop does not reach a new
  // interface that runs no test of ours.
  isRecordingMic_ = false;
}

// Returns whether the engine did start or stop the preview. Asking for the state it is already in
// changes nothing and returns false, so a restart takes an off and then an on.
bool JPSettingWindowController::previewVideo(bool on) {
  if (isPreviewing_ == on) return false;
  // Set before the engine is asked, so switching off counts as done even when there is no video
  // interface.
  isPreviewing_ = on;
  IKitVideoAPI* v = video();
  // The view's address names the preview to the engine, so starting, stopping and removing must
  // pass the same one.
  const void* view = previewView_.get();
  if (on) {
    isPreviewing_ = v && v->StartPreview(view);
    if (!isPreviewing_) {
      // A failed start is still followed by a stop for this view, and the flag has already gone
      // back to off, so the next attempt is a full one.
      if (v) v->StopPreview(view);
      return false;
    }
    return true;
  }
  if (!v) return false;
  const bool stopped = v->StopPreview(view);
  // The viewport is removed only after the preview drawing into it has been stopped.
  v->DestroyPreviewViewport(view);
  return stopped;
}

void JPSettingWindowController::applyMirrorEffect() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // A missing value counts as mirrored, in line with the default written in the constructor.
  const bool mirror = !defaults.has("EnableMirrorEffect") || defaults.boolFor("EnableMirrorEffect");
  if (IKitVideoAPI* v = video()) v->SetPreviewVideoEffect(previewView_.get(), mirror ? 0 : 3);
}

void JPSettingWindowController::clickSpeakerTest() {
  if (!speakerTest_) return;
  std::optional<std::string> id;
  const std::vector<MediaDevice> speakers = engineDevices(kDeviceSpeaker);
  const int index = speakerPopUp_.indexOfSelectedItem();
  // The selected index is -1 when the list is empty, and the speakers are read anew and may be
  // fewer than the list shows. Either way an empty identifier goes to the test.
  if (index >= 0 && index < static_cast<int>(speakers.size())) id = speakers[index].deviceId;
  speakerTest_->onTest(id.value_or(""));
  // One button both starts and stops the test, so its title is taken afterwards from whether a
  // test is running.
  updateSpeakerTestButton();
}

void JPSettingWindowController::endSpeakerTest() {
  // The button is updated even without a helper or a running test, so it cannot be left showing
  // Stop.
  if (speakerTest_) speakerTest_->endTesting();
  updateSpeakerTestButton();
}

void JPSettingWindowController::updateSpeakerTestButton() {
  const bool testing = isSpeakerTesting();
  speakerTestButton_.setTitle(testing ? localized("SETTING_SPEAKER_TEST_STOP", "Stop")
                                      : localized("SETTING_SPEAKER_TEST_START", "Test Speaker"));
  speakerIndicator_->setIsTesting(testing);
}

// The engine's scale ends at 255 and the slider's at 100: 127.5 gives 50 and 255 gives 100. A
// negative volume counts by its size.
double JPSettingWindowController::sliderValueForVolume(float volume) { return std::fabs(volume) / 255.0 * 100.0; }

// The reverse of sliderValueForVolume, without rounding: 50 gives 127.5 and 100 gives 255.
float JPSettingWindowController::volumeForSliderValue(double value) { return static_cast<float>(value * 2.55); }

void JPSettingWindowController::refreshMicVolume() {
  IKitAudioAPI* a = audio();
  if (!a) return;
  volumeSlider_->setDoubleValue(sliderValueForVolume(a->GetMicrophoneVolume(0)));
}

void JPSettingWindowController::refreshAudioTab() {
  IKitAudioAPI* a = audio();
  if (!a) return;
  bool gain = false;
  // When the gain state cannot be read, the box and the slider keep their present state and are
  // not shown as off.
  if (a->GetAGC(gain)) {
    agcBox_.setOn(gain);
    volumeSlider_->setEnabled(!gain);
  }
  refreshMicVolume();
  refreshJoinAudioBox();
}

void JPSettingWindowController::clickAgcBox() {
  IKitAudioAPI* a = audio();
  const int state = agcBox_.state();
  if (a) a->EnableAGC(state == 1, 0);
  // The test helper is told as well as the engine, so a change made while a speaker test runs
  // reaches it too.
  if (speakerTest_) speakerTest_->onEnableAGC(state == 1);
  // On: the engine adjusts the volume; off: the person does; the mixed state lets neither.
  volumeSlider_->setEnabled(state == 0);
  tellAudioSettingChanged();
}

void JPSettingWindowController::refreshVideoTab() {
  if (appkit::CheckBox* box = checkBox("showUserName")) {
    box->setOn(JPPTUtilHelper::sharedHelper()->isEnableShowUserName());
  }
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  mirrorBox_.setOn(!defaults.has("EnableMirrorEffect") || defaults.boolFor("EnableMirrorEffect"));
}

void JPSettingWindowController::switchMediaForTab(const std::string& identifier) {
  // Everything stops first, whatever the new tab is, so a tab without devices leaves neither the
  // microphone nor the camera on.
  turnOffMedia();
  if (identifier == "audio") {
    // All three lists are emptied, and only those of the tab being shown are filled again.
    micPopUp_.removeAllItems();
    speakerPopUp_.removeAllItems();
    cameraPopUp_.removeAllItems();
    rebuildMicrophoneList();
    rebuildSpeakerList();
  } else if (identifier == "video") {
    micPopUp_.removeAllItems();
    speakerPopUp_.removeAllItems();
    cameraPopUp_.removeAllItems();
    rebuildCameraList();
  }
}

// May be called in any state: the preview and the microphone test check their own flags, and
// endSpeakerTest accepts a missing helper.
void JPSettingWindowController::turnOffMedia() {
  previewVideo(false);
  stopMicRecording();
  endSpeakerTest();
}

void JPSettingWindowController::closeSettingsWindow() {
  LOG_INFO_LINE << "[JPSettingWindowController closeSettingsWindow]";
  // The conference object can go before the window was ever opened, and then there are no media to
  // turn off.
  if (isWindowLoaded()) turnOffMedia();
  volumeTimer_.cancel();
  folderChooser_.orderOut();
  close();
}

void JPSettingWindowController::windowWillClose() {
  LOG_INFO_LINE << "[JPSettingWindowController windowWillClose:]";
  // Called by the window's own close button and cancel key, so the window is loaded and needs no
  // check.
  turnOffMedia();
  volumeTimer_.cancel();
  folderChooser_.orderOut();
  close();
}

void JPSettingWindowController::cleanUp() {
  // The quit flow closes the window here, not through closeSettingsWindow: say so, with what was on.
  LOG_INFO_LINE << "[JPSettingWindowController cleanUp], visible = "
                << (isWindowLoaded() && window()->isVisible() ? 1 : 0)
                << ", speaker test = " << (isSpeakerTesting() ? 1 : 0);
  // The blocks of these timers use this object, so none may fire after it has gone.
  feedbackResultTimer_.cancel();
  terminateTimer_.cancel();
  // The observers' blocks use this object too. Without them no notification can reach it while it
  // is being taken apart.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // Must come before the helpers are reset, because the speaker test is ended through
  // speakerTest_.
  if (isWindowLoaded()) turnOffMedia();
  if (deviceStatus_) {
    deviceStatus_->cleanup();
    deviceStatus_.reset();
  }
  if (speakerTest_) {
    speakerTest_->cleanup();
    // From here on isSpeakerTesting is false and a press on the test button does nothing, since
    // both check this pointer.
    speakerTest_.reset();
  }
  // Cleaned up but not reset: updateSpeakerTestButton uses the indicator without a check and can
  // still be reached through turnOffMedia.
  if (speakerIndicator_) speakerIndicator_->cleanup();
  volumeTimer_.cancel();
  folderChooser_.orderOut();
  close();
}
