/*
 * Turns reports of microphone, speaker, camera and certificate trouble into the warnings the room
 * shows. A device report becomes an item in a live list, which timers may empty, and in a saved
 * list, from which warnings return once the room is free. After a change the live list is filtered
 * into a capped warning list and an uncapped issue list; then the window controllers are refreshed
 * and the host is told. The display mode decides which list is handed out: the floating one in
 * meetings, calls or important screens, otherwise the unavailable-room one if enabled. Certificate
 * warnings have their own list.
 */
#include "room/operations/room_warnings_helper.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <sstream>

#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/screens/overlays/room_unavailable_warning.h"

namespace {

// Leaves the log statement open, so a caller can append its values with further << operators.
#define WARNINGS_LOG(op) LOG_INFO_LINE << "[JRRoomWarningsHelper " << op << "]"

using Item = JRRoomWarningsHelper::Item;

// A localisation key with the English text that is handed to the bundle helper along with it.
struct Text {
  const char* key;
  const char* english;
};

// Indexed by device code: microphone, speaker, camera. An empty key stands for "no text".
using DeviceTexts = std::array<Text, 3>;

// The tables come in pairs: the Warning texts go into the floating list, while issueInfo picks the
// shorter Issue texts for the unavailable-room display.
constexpr DeviceTexts kNoDeviceWarning{{
    {"ROOM_DEVICE_WARNING_NO_DEVICE_MIC", "No microphone is detected. Please connect the microphone."},
    {"ROOM_DEVICE_WARNING_NO_DEVICE_SPEAKER", "No speaker is detected. Please connect the speaker."},
    {"ROOM_DEVICE_WARNING_NO_DEVICE_CAMERA", "No camera is detected. Please connect the camera."},
}};
constexpr DeviceTexts kNoDeviceIssue{{
    {"ROOM_DEVICE_ISSUE_NO_MIC", "No microphone is detected"},
    {"ROOM_DEVICE_ISSUE_NO_SPEAKER", "No speaker is detected"},
    {"ROOM_DEVICE_ISSUE_NO_CAMERA", "No camera is detected"},
}};
constexpr DeviceTexts kNotWorkingWarning{{
    {"ROOM_DEVICE_WARNING_NOT_WORK_MIC", "Preferred microphone is not working. Please reconnect or restart microphone."},
    {"ROOM_DEVICE_WARNING_NOT_WORK_SPEAKER", "Preferred speaker is not working. Please reconnect or restart speaker."},
    {"ROOM_DEVICE_WARNING_NOT_WORK_CAMERA", "Preferred camera is not working. Please reconnect or restart camera."},
}};
constexpr DeviceTexts kNotWorkingIssue{{
    {"ROOM_DEVICE_ISSUE_MIC_ERROR", "The microphone is not working"},
    {"ROOM_DEVICE_ISSUE_SPEAKER_ERROR", "The speaker is not working"},
    {"ROOM_DEVICE_ISSUE_CAMERA_ERROR", "The camera is not working"},
}};
// The "%@" in these texts is the place of the device name; format fills it in, so a translation
// has to keep the mark for the name to appear.
constexpr DeviceTexts kSelectedRemovedWarning{{
    {"ROOM_DEVICE_WARNING_SELECTED_REMOVED_MIC", "Preferred microphone is disconnected. Please reconnect %@."},
    {"ROOM_DEVICE_WARNING_SELECTED_REMOVED_SPEAKER", "Preferred speaker is disconnected. Please reconnect %@."},
    {"ROOM_DEVICE_WARNING_SELECTED_REMOVED_CAMERA", "Preferred camera is disconnected. Please reconnect %@."},
}};
constexpr DeviceTexts kSelectedRemovedIssue{{
    {"ROOM_DEVICE_ISSUE_MIC_LOST", "Preferred microphone: %@ is disconnected"},
    {"ROOM_DEVICE_ISSUE_SPEAKER_LOST", "Preferred speaker: %@ is disconnected"},
    {"ROOM_DEVICE_ISSUE_CAMERA_LOST", "Preferred camera: %@ is disconnected"},
}};
constexpr DeviceTexts kNoCallbackWarning{{
    {"ROOM_DEVICE_WARNING_NO_CALLBACK_MIC", "Preferred microphone is not working. Please restart microphone."},
    {"ROOM_DEVICE_WARNING_NO_CALLBACK_SPEAKER", "Preferred speaker is not working. Please restart speaker."},
    {"ROOM_DEVICE_WARNING_NO_CALLBACK_CAMERA", "Preferred camera is not working. Please restart camera."},
}};
constexpr DeviceTexts kBluetoothWarning{{
    {"ROOM_DEVICE_WARNING_BLUETOOTH_MICROPHONE",
     "Bluetooth microphone has long latency, and we do not recommend using it."},
    {"ROOM_DEVICE_WARNING_BLUETOOTH_SPEAKER", "Bluetooth speaker has long latency, and we do not recommend using it."},
    {"", ""},
}};
constexpr DeviceTexts kBluetoothIssue{{
    {"ROOM_DEVICE_ISSUE_BLUETOOTH_MICROPHONE",
     "Bluetooth microphone has long latency, and we do not recommend using it."},
    {"ROOM_DEVICE_ISSUE_BLUETOOTH_SPEAKER", "Bluetooth speaker has long latency, and we do not recommend using it."},
    {"", ""},
}};
// There is no speaker text here, in step with reportWarningUnauthorized, which turns away every
// device but 0 and 2. The same table also serves the issue list, as there is no shorter version.
constexpr DeviceTexts kUnauthorizedWarning{{
    {"ROOM_DEVICE_WARNING_UNAUTHORIZED_MIC",
     "Microphone access is disabled on this Mac. Contact your Dova Rooms admin to enable access in Security & "
     "Privacy under System Preferences."},
    {"", ""},
    {"ROOM_DEVICE_WARNING_UNAUTHORIZED_CAMERA",
     "Camera access is disabled on this Mac. Contact your Dova Rooms admin to enable access in Security & Privacy "
     "under System Preferences."},
}};
constexpr Text kAudioFailureWarning{"ROOM_DEVICE_WARNING_ROBOTIC_AUDIO_ISSUES",
                                    "Audio failure is detected. Please contact IT to restart this system."};
constexpr Text kAudioFailureIssue{"ROOM_DEVICE_ISSUE_ROBOTIC_AUDIO", "Audio failure is detected"};
constexpr Text kAudioDiagTestWarning{
    "ROOM_DEVICE_WARNING_AUDIO_DIAG_TEST_FAILED",
    "Auto test detected poor audio quality that will likely cause problems in this room."};
constexpr Text kAudioDiagTestIssue{
    "ROOM_DEVICE_ISSUE_AUDIO_DIAG_TEST_FAILED",
    "Auto test detected poor audio quality that will likely cause problems in this room."};
constexpr Text kUntrustedCertificateWarning{
    "ROOM_SECURITY_WARNING_UNTRUSTED_CERTIFICATE",
    "Security Warning: Untrusted Server Certificate. Dova Rooms cannot connect to an invalid vertificate. Check the "
    "Keychain Access on the Dova Rooms computing device."};

// While the floating list is in use a warning leaves after 10 s; otherwise it stays.
constexpr std::array<double, 2> kModeDelays{10.0, -1.0};
constexpr double kClearDelay = 10.0;
// A delay below zero means that no removal timer is set; code that schedules a removal tests for
// delay >= 0 first.
constexpr double kStay = -1.0;
constexpr auto kRecentScreenSaverDismissal = std::chrono::seconds(5);

std::string localized(const Text& text) {
  if (text.key[0] == '\0') return {};
  return JPBundleHelper::sharedInstance()->localizedString(text.key, text.english);
}

std::string deviceText(const DeviceTexts& texts, int32_t device) {
  // Device codes arrive from callers unchecked, so the range test has to come before the cast to
  // an array index: -1 would otherwise become a huge index.
  if (device < 0 || device > 2) return {};
  return localized(texts[static_cast<size_t>(device)]);
}

// The text with the first "%@" replaced by the argument.
std::string format(std::string text, const std::string& argument) {
  // Only the first mark is replaced, and a text without one comes back unchanged. A device name
  // that itself contains "%@" is not expanded again.
  if (const auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

// Decides which events may create a list entry. Events such as kEventHealthy are not listed, so
// pushing one adds nothing and only clears outdated warnings. A new kind of warning has to be
// added here or it will not get into the live or the saved list.
bool isDeviceWarningEvent(int64_t event) {
  switch (event) {
    case JRRoomWarningsHelper::kEventNoDevice:
    case JRRoomWarningsHelper::kEventNotWorking:
    case JRRoomWarningsHelper::kEventSelectedRemoved:
    case JRRoomWarningsHelper::kEventAudioFailure:
    case JRRoomWarningsHelper::kEventNoCallback:
    case JRRoomWarningsHelper::kEventBluetooth:
    case JRRoomWarningsHelper::kEventAudioDiagTestFailed:
    case JRRoomWarningsHelper::kEventUnauthorized:
      return true;
    default:
      return false;
  }
}

// Device and event together identify a warning. The result shares ownership with the list, so a
// change made through it changes the listed item, and it stays alive after being erased from the
// list.
Item find(const std::vector<Item>& list, int32_t device, int64_t event) {
  for (const Item& item : list) {
    if (item->device == device && item->event == event) return item;
  }
  return nullptr;
}

// The item's address makes the name unique among live items. scheduleRemoval and cancelRemoval
// must both build it here, or a cancel would miss its timer.
std::string removalSelector(const void* item) {
  std::ostringstream s;
  s << "popWarningItem:" << item;
  return s.str();
}

std::string describe(const JMRoomWarningWindowItem& item) {
  std::ostringstream s;
  s << "device = " << item.device << ", event = " << item.event << ", info = " << item.info
    << ", delay = " << item.delay;
  return s.str();
}

}  // namespace

JRRoomWarningsHelper::JRRoomWarningsHelper(JRRoomWarningsHost& host, JMRoomScreensHost& screens) : host_(host) {
  WARNINGS_LOG("init");
  warningListWindowController_ = std::make_unique<JMRoomWarningWindowController>(this);
  unavailableWindowHelper_ = std::make_unique<JRRoomUnavailableWarningHelper>(screens, this);
}

JRRoomWarningsHelper::~JRRoomWarningsHelper() { cleanup(); }

void JRRoomWarningsHelper::cleanup() {
  // The delayed calls capture this object's raw pointer, so they must be gone before it is
  // destroyed. This runs even when the controllers are already released; the rest of the method is
  // skipped in that case, which makes a second cleanup harmless.
  platform::DelayedCalls::shared().cancelPrevious(this);
  if (!warningListWindowController_ && !unavailableWindowHelper_) return;
  WARNINGS_LOG("cleanup");
  warningList_.clear();
  warningListForShow_.clear();
  issueListForShow_.clear();
  globalListForShow_.clear();
  unhandledWarningListForReshow_.clear();
  if (warningListWindowController_) warningListWindowController_->cleanup();
  warningListWindowController_.reset();
  if (unavailableWindowHelper_) unavailableWindowHelper_->cleanup();
  unavailableWindowHelper_.reset();
}

// ---- Display mode ----

bool JRRoomWarningsHelper::shouldUseWarningList() const {
  // A meeting, important room UI or a phone call forces the floating list even when the
  // unavailable-room display is enabled.
  if (host_.isMeetingInProgress() || host_.isShowingImportantRoomUI() || host_.isInSIPCall()) return true;
  return !unavailableRoomUI4WarningsEnabled_;
}

// The delay is fixed when the warning is pushed. A later change of mode does not alter it;
// clearAllWarningsNow and reshowUnhandledWarnings set new delays for that.
double JRRoomWarningsHelper::modeDelay() const { return kModeDelays[shouldUseWarningList() ? 0 : 1]; }

bool JRRoomWarningsHelper::noWarningToShow() const { return issueListForShow_.empty() && globalListForShow_.empty(); }

bool JRRoomWarningsHelper::isShowingUnavailableWarnings() const {
  return !shouldUseWarningList() && !noWarningToShow();
}

// No value means that the floating list does not apply, because of the other mode or because the
// room is signed out. An empty vector means that it applies but has nothing to show.
std::optional<std::vector<JMRoomWarningWindowItem>> JRRoomWarningsHelper::warningsList4Show() const {
  if (shouldUseWarningList() && host_.isRoomLoggedOn()) return warningListForShow_;
  return std::nullopt;
}

std::optional<std::vector<JMRoomWarningWindowItem>> JRRoomWarningsHelper::issuesList4Show() const {
  if (shouldUseWarningList() || !host_.isRoomLoggedOn()) return std::nullopt;
  for (const auto& issue : issueListForShow_) WARNINGS_LOG("issuesList4Show") << ", issue = " << issue.info;
  return issueListForShow_;
}

// Unlike the two device lists this one does not ask whether the room is signed in, so a
// certificate warning can be handed out before sign-in. The items are copied, so the receiver
// cannot change the stored ones.
std::optional<std::vector<JMRoomSecurityWarningWindowItem>> JRRoomWarningsHelper::securityList4Show() const {
  if (shouldUseWarningList()) return std::nullopt;
  std::vector<JMRoomSecurityWarningWindowItem> list;
  for (const auto& item : globalListForShow_) list.push_back(*item);
  return list;
}

std::string JRRoomWarningsHelper::contactEmailAddress() const { return host_.contactEmailAddress(); }
std::string JRRoomWarningsHelper::contactPhoneNumber() const { return host_.contactPhoneNumber(); }

// ---- Reports ----

void JRRoomWarningsHelper::reportDevice(int32_t device, bool notFound) {
  WARNINGS_LOG("reportDevice:notFound:") << ", device = " << device << ", notFound = " << notFound;
  if (notFound) {
    pushWarningOfDevice(device, kEventNoDevice, deviceText(kNoDeviceWarning, device), {}, modeDelay());
    return;
  }
  // The live list is cleared first, so that the refresh no longer shows the outdated warnings; the
  // second pass then drops them from the saved list, or reshowUnhandledWarnings would bring them
  // back.
  popInvalidWarnings(device, kEventHealthy, false);
  warningListDidUpdate();
  popInvalidWarnings(device, kEventHealthy, true);
}

void JRRoomWarningsHelper::reportDeviceSelectedRemoved(int32_t device, const std::string& deviceName) {
  WARNINGS_LOG("reportDevice:selectedRemoved:") << ", device = " << device << ", name = " << deviceName;
  // With device 0 and the name "Desk Mic" the English text ends in "Please reconnect Desk Mic." An
  // unknown device code has no text, so the bare name is used. The name is also passed on
  // separately, because issueInfo puts it into a different sentence.
  const std::string info =
      (device < 0 || device > 2) ? deviceName : format(deviceText(kSelectedRemovedWarning, device), deviceName);
  pushWarningOfDevice(device, kEventSelectedRemoved, info, deviceName, modeDelay());
}

// The event comes from the caller, but the text is that of a device that is not working, whichever
// event it is.
void JRRoomWarningsHelper::reportErrorOfDevice(int32_t device, int64_t event) {
  WARNINGS_LOG("reportErrorOfDevice:event:") << ", device = " << device << ", event = " << event;
  pushWarningOfDevice(device, event, deviceText(kNotWorkingWarning, device), {}, modeDelay());
}

void JRRoomWarningsHelper::reportNoCallbackOfDevice(int32_t device) {
  WARNINGS_LOG("reportNoCallbackOfDevice:") << ", device = " << device;
  // During a meeting a device that stays silent is not warned about again and again.
  if (host_.isEnteringOrEnteredMeeting() && savedListHolds(device, kEventNoCallback)) return;
  pushWarningOfDevice(device, kEventNoCallback, deviceText(kNoCallbackWarning, device), {}, modeDelay());
}

void JRRoomWarningsHelper::clearNoCallBackWarning(int32_t device) {
  WARNINGS_LOG("clearNoCallBackWarning:") << ", device = " << device;
  // Both lists have to be cleaned. popWarningOfDevice touches only the live list and returns early
  // when that is empty, while the saved entry would return with the next reshow.
  popWarningOfDevice(device, kEventNoCallback);
  cleanUnhandledNoCallbackForDevice(device);
}

void JRRoomWarningsHelper::reportRoboticAudioIssueOfDevice(int32_t device) {
  WARNINGS_LOG("reportRoboticAudioIssueOfDevice:") << ", device = " << device;
  // Stays in either display mode, unlike the warnings that take modeDelay. The device only tells
  // entries apart; the text is the same for each.
  pushWarningOfDevice(device, kEventAudioFailure, localized(kAudioFailureWarning), {}, kStay);
}

void JRRoomWarningsHelper::reportDeviceHasBluetoothIssue(int32_t device, bool hasIssue) {
  WARNINGS_LOG("reportDevice:hasBluetoothIssue:") << ", device = " << device << ", issue = " << hasIssue;
  if (!hasIssue) {
    // This removal does not refresh anything itself, so the update has to follow.
    popBluetoothAudioDeviceWarningForDevice(device);
    warningListDidUpdate();
    return;
  }
  if (host_.isEnteringOrEnteredMeeting() && savedListHolds(device, kEventBluetooth)) return;
  pushWarningOfDevice(device, kEventBluetooth, deviceText(kBluetoothWarning, device), {}, modeDelay());
}

void JRRoomWarningsHelper::reportAudioDiagTestStatus(bool passed) {
  WARNINGS_LOG("reportAudioDiagTestStatus:") << ", passed = " << passed;
  if (passed) {
    popAudioDiagTestWarning();
    warningListDidUpdate();
    return;
  }
  // The self-test is not tied to a reported device; it is filed under the speaker's code 1.
  // popAudioDiagTestWarning looks for the same code, so the two must change together.
  if (host_.isEnteringOrEnteredMeeting() && savedListHolds(1, kEventAudioDiagTestFailed)) return;
  pushWarningOfDevice(1, kEventAudioDiagTestFailed, localized(kAudioDiagTestWarning), {}, modeDelay());
}

void JRRoomWarningsHelper::reportWarningUnauthorized(int32_t device) {
  WARNINGS_LOG("reportWarningUnauthorized:") << ", device = " << device;
  if (device != 0 && device != 2) return;
  pushWarningOfDevice(device, kEventUnauthorized, deviceText(kUnauthorizedWarning, device), {}, modeDelay());
}

void JRRoomWarningsHelper::reportWarningUntrustedCertificate() {
  WARNINGS_LOG("reportWarningUntrustedCertificate");
  // Stays without a timer and carries no time. clearAllWarningsNow does not remove it, since that
  // method empties only the device list.
  pushGlobalWarning(kEventUntrustedCertificate, localized(kUntrustedCertificateWarning), kStay, std::nullopt);
}

// ---- The room's moments ----

void JRRoomWarningsHelper::clearAllWarningsNow(bool now) {
  WARNINGS_LOG("clearAllWarningsNow:") << ", now = " << now << ", count = " << warningList_.size();
  if (warningList_.empty()) return;
  // Drops the removal timers still running, so that an old one cannot take a warning away before
  // the new delay set below is over.
  platform::DelayedCalls::shared().cancelPrevious(this);
  if (!now) {
    // A warning that has just woken the screens stays long enough to be read. A room that never
    // dismissed its screen saver has nothing that was just woken.
    const auto dismissed = host_.lastDateToDismissScreenSaver();
    // Exactly five seconds still counts as recent: a dismissal 3 s ago keeps the warnings for now,
    // one 6 s ago lets them go at once.
    const bool recent = dismissed && platform::clock().wallNow() - *dismissed <= kRecentScreenSaverDismissal;
    WARNINGS_LOG("clearAllWarningsNow:") << ", screen saver dismissed more than 5 s ago = " << !recent;
    if (recent) {
      // The room may just have changed its display mode, so the windows are refreshed although the
      // lists are the same.
      refreshUI();
      for (const Item& item : warningList_) {
        switch (item->event) {
          case kEventAudioFailure:
            // Audio failure keeps its place through this grace period; the kinds below get ten
            // seconds, even if they were pushed to stay.
            item->delay = kStay;
            break;
          case kEventNoDevice:
          case kEventNotWorking:
          case kEventSelectedRemoved:
          case kEventNoCallback:
          case kEventBluetooth:
          case kEventAudioDiagTestFailed:
          case kEventUnauthorized:
            item->delay = kClearDelay;
            break;
          default:
            break;
        }
        if (item->delay >= 0) scheduleRemoval(item);
      }
      // The items are still listed here. Each one leaves later through popWarningItem, when its
      // own timer fires.
      return;
    }
  }
  // Only the live list is emptied. The saved list keeps its entries, which is what lets
  // reshowUnhandledWarnings restore them.
  warningList_.clear();
  warningListDidUpdate();
}

void JRRoomWarningsHelper::reshowUnhandledWarnings() {
  WARNINGS_LOG("reshowUnhandledWarnings") << ", count = " << unhandledWarningListForReshow_.size();
  if (unhandledWarningListForReshow_.empty()) return;
  // The saved items are often the same objects as the live ones, so a timer left running would
  // remove a warning that is now meant to stay.
  platform::DelayedCalls::shared().cancelPrevious(this);
  for (const Item& item : unhandledWarningListForReshow_) {
    item->delay = kStay;
    WARNINGS_LOG("reshowUnhandledWarnings") << ", device = " << item->device << ", event = " << item->event;
  }
  // Copies the pointers, not the items, so both lists share them afterwards. Warnings that are
  // only in the live list drop out here.
  warningList_ = unhandledWarningListForReshow_;
  warningListDidUpdate();
}

void JRRoomWarningsHelper::onRoomUIAvailabilityUpdated() {
  WARNINGS_LOG("onRoomUIAvailabilityUpdated");
  // A call or important UI clears the warnings, with the grace period for a freshly dismissed
  // screen saver. A free room gets its saved ones back. During a meeting with neither of the two,
  // nothing changes.
  if (host_.isInSIPCall() || host_.isShowingImportantRoomUI()) {
    clearAllWarningsNow(false);
  } else if (!host_.isMeetingInProgress()) {
    reshowUnhandledWarnings();
  }
}

void JRRoomWarningsHelper::onMainScreenButtonsVisibilityChanged() {
  // Only the unavailable-room windows are refreshed, and only when their display is enabled and
  // there is an issue or a global warning.
  if (unavailableRoomUI4WarningsEnabled_ && !noWarningToShow() && unavailableWindowHelper_) {
    unavailableWindowHelper_->refreshUI();
  }
}

void JRRoomWarningsHelper::refreshWarningsUiOnPageOptionUpdated() {
  WARNINGS_LOG("refreshWarningsUiOnPageOptionUpdated");
  warningListDidUpdate();
}

void JRRoomWarningsHelper::displayScreenChangedOnPT() {
  WARNINGS_LOG("displayScreenChangedOnPT");
  if (unavailableWindowHelper_) unavailableWindowHelper_->reinitWarningControllers();
}

void JRRoomWarningsHelper::relayoutForScreenChange() {
  if (warningListWindowController_) warningListWindowController_->relayoutForScreenChange();
  if (unavailableWindowHelper_) unavailableWindowHelper_->relayoutForScreenChange();
}

void JRRoomWarningsHelper::refreshUI() {
  // Both controllers are null after cleanup, hence the tests.
  if (warningListWindowController_) warningListWindowController_->refreshUI();
  if (unavailableWindowHelper_) unavailableWindowHelper_->refreshUI();
}

// ---- Pushing and removing ----

void JRRoomWarningsHelper::pushWarningOfDevice(int32_t device, int64_t event, const std::string& info,
                                               const std::string& deviceName, double delay) {
  WARNINGS_LOG("pushWarningOfDevice:event:info:deviceName:popAfterDelay:")
      << ", device = " << device << ", event = " << event << ", info = " << info << ", delay = " << delay;
  Item item = find(warningList_, device, event);
  if (item) {
    // Renewed: the newest text and delay, and the removal timer starts again.
    cancelRemoval(item);
    // A renewed warning keeps its position in the list, so it does not move ahead of warnings that
    // were first reported after it.
    item->info = info;
    item->deviceName = deviceName;
    item->delay = delay;
    item->time = platform::clock().wallNow();
    if (delay >= 0) scheduleRemoval(item);
  } else if (isDeviceWarningEvent(event)) {
    // Reached only for events that isDeviceWarningEvent accepts. For others the item stays null,
    // which saveUnhandledWarningItem has to cope with below.
    item = std::make_shared<JMRoomWarningWindowItem>();
    item->device = device;
    item->event = event;
    item->info = info;
    item->deviceName = deviceName;
    item->delay = delay;
    item->time = platform::clock().wallNow();
    warningList_.push_back(item);
    if (delay >= 0) scheduleRemoval(item);
  }
  // For an ordinary warning both popInvalidWarnings calls return at once. They matter when a
  // caller passes a found or healthy event: the live list is cleaned before the refresh, the saved
  // list after it.
  popInvalidWarnings(device, event, false);
  warningListDidUpdate();
  saveUnhandledWarningItem(item);
  popInvalidWarnings(device, event, true);
}

void JRRoomWarningsHelper::pushGlobalWarning(int64_t event, const std::string& info, double delay,
                                             std::optional<platform::WallTime> time) {
  WARNINGS_LOG("pushGlobalWarning:info:popAfterDelay:time:") << ", event = " << event << ", delay = " << delay;
  SecurityItem item;
  // There is at most one global warning for each event, so a repeated report renews the existing
  // entry instead of adding another.
  for (const SecurityItem& existing : globalListForShow_) {
    if (existing->event == event) item = existing;
  }
  // Built from the event number and not from the address, which is enough because an event has one
  // entry at most. The same name is used for cancelling and for scheduling.
  const std::string selector = "popGlobalWarningItem:" + std::to_string(event);
  if (item) {
    platform::DelayedCalls::shared().cancelPrevious(this, selector);
  } else {
    item = std::make_shared<JMRoomSecurityWarningWindowItem>();
    item->event = event;
    globalListForShow_.push_back(item);
  }
  item->info = info;
  item->delay = delay;
  item->time = time;
  if (delay >= 0) {
    platform::DelayedCalls::shared().perform(
        this, selector, std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(delay)),
        [this, item] { popGlobalWarningItem(item); });
  }
  warningListDidUpdate();
}

void JRRoomWarningsHelper::popGlobalWarningItem(const SecurityItem& item) {
  // Compares pointers, so exactly this object goes; if it has already left the list, only the
  // refresh remains.
  std::erase(globalListForShow_, item);
  warningListDidUpdate();
}

void JRRoomWarningsHelper::popWarningOfDevice(int32_t device, int64_t event) {
  if (warningList_.empty()) return;
  // The local copy keeps the item alive while popWarningItem erases it from the list.
  if (Item item = find(warningList_, device, event)) {
    cancelRemoval(item);
    popWarningItem(item);
  }
}

// The caller must pass a pointer of its own and not a reference into warningList_, because erasing
// shifts the elements and would change the argument midway. The shown callers pass local copies.
void JRRoomWarningsHelper::popWarningItem(const Item& item) {
  WARNINGS_LOG("popWarningItem:") << ", " << describe(*item);
  // The saved list keeps it: it shows again after the meeting.
  std::erase(warningList_, item);
  warningListDidUpdate();
}

// A device reported found (1) or healthy (3) makes its no-device warning invalid, its removed warning
// once a default device of the type exists again, and its not-working warning once the selected
// microphone or speaker works. Its saved no-data warnings go too.
void JRRoomWarningsHelper::popInvalidWarnings(int32_t device, int64_t event, bool fromSavedList) {
  // Other events say nothing about the device being well, so they leave both lists alone.
  if (event != kEventDeviceFound && event != kEventHealthy) return;
  // Works on the saved list in either pass. A warning about missing data that is still in the live
  // list is not removed by this method.
  cleanUnhandledNoCallbackForDevice(device);
  std::vector<Item>& list = fromSavedList ? unhandledWarningListForReshow_ : warningList_;
  std::vector<int64_t> events{kEventNoDevice};
  // The host is asked only if there is such a warning. For a found microphone with both a
  // no-device and a removed warning, the first goes in any case and the second only if a default
  // microphone exists.
  if (find(list, device, kEventSelectedRemoved) && host_.existsDefaultDeviceByType(device)) {
    events.push_back(kEventSelectedRemoved);
  }
  // Limited to the two audio devices, so a camera's not-working warning is not removed here. The
  // flag passed to the host selects the speaker when the device is 1.
  if ((device == 0 || device == 1) && find(list, device, kEventNotWorking) &&
      host_.isSelectedAudioDeviceHealthy(device == 1)) {
    events.push_back(kEventNotWorking);
  }
  std::erase_if(list, [&](const Item& item) {
    if (item->device != device || std::find(events.begin(), events.end(), item->event) == events.end()) return false;
    // Timers belong to the live list, so the pass over the saved list has none to cancel.
    if (!fromSavedList) cancelRemoval(item);
    WARNINGS_LOG("popInvalidWarning") << ", saved list = " << fromSavedList << ", " << describe(*item);
    return true;
  });
}

// Forgets a warning for good, where popWarningItem leaves the saved copy. It does not refresh the
// display; callers follow it with warningListDidUpdate.
void JRRoomWarningsHelper::removeFromBothLists(int32_t device, int64_t event) {
  std::erase_if(warningList_, [&](const Item& item) {
    if (item->device != device || item->event != event) return false;
    cancelRemoval(item);
    return true;
  });
  std::erase_if(unhandledWarningListForReshow_,
                [&](const Item& item) { return item->device == device && item->event == event; });
}

void JRRoomWarningsHelper::popAudioDiagTestWarning() { removeFromBothLists(1, kEventAudioDiagTestFailed); }

void JRRoomWarningsHelper::popBluetoothAudioDeviceWarningForDevice(int32_t device) {
  removeFromBothLists(device, kEventBluetooth);
}

void JRRoomWarningsHelper::cleanUnhandledNoCallbackForDevice(int32_t device) {
  std::erase_if(unhandledWarningListForReshow_,
                [&](const Item& item) { return item->device == device && item->event == kEventNoCallback; });
}

void JRRoomWarningsHelper::saveUnhandledWarningItem(const Item& item) {
  // The item is null when pushWarningOfDevice was given an event that may not create a warning.
  if (!item) {
    WARNINGS_LOG("saveUnhandledWarningItem:") << ", no item";
    return;
  }
  if (Item saved = find(unhandledWarningListForReshow_, item->device, item->event)) {
    // If the live item is the saved object itself, this changes nothing. If the live one expired
    // and was reported again as a new object, the older saved one takes over the new text.
    saved->info = item->info;
  } else if (isDeviceWarningEvent(item->event)) {
    // Stores the same object that the live list holds, so later changes to its text or delay show
    // in both.
    unhandledWarningListForReshow_.push_back(item);
  }
}

bool JRRoomWarningsHelper::savedListHolds(int32_t device, int64_t event) const {
  // Used as the test for having warned already during a meeting. An expired warning stays in the
  // saved list, so one that left the screen after ten seconds still counts.
  return find(unhandledWarningListForReshow_, device, event) != nullptr;
}

void JRRoomWarningsHelper::scheduleRemoval(const Item& item) {
  // The timer holds no ownership, so a waiting removal does not keep a discarded item alive; if
  // the item is gone when it fires, nothing happens.
  std::weak_ptr<JMRoomWarningWindowItem> weak = item;
  platform::DelayedCalls::shared().perform(
      this, removalSelector(item.get()),
      std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(item->delay)), [this, weak] {
        if (Item live = weak.lock()) popWarningItem(live);
      });
}

void JRRoomWarningsHelper::cancelRemoval(const Item& item) {
  platform::DelayedCalls::shared().cancelPrevious(this, removalSelector(item.get()));
}

// ---- What shows ----

void JRRoomWarningsHelper::warningListDidUpdate() {
  // The order matters: the window controllers and the host can read the filtered lists, so these
  // must be rebuilt before either hears of the change.
  filterWarningListForShow();
  refreshUI();
  host_.onRoomWarningsUpdated();
  // Tests the filtered list, so a warning whose alerts are switched off does not wake the screens.
  if (!warningListForShow_.empty() || !globalListForShow_.empty()) host_.dismissScreenSaver();
}

void JRRoomWarningsHelper::filterWarningListForShow() {
  warningListForShow_.clear();
  issueListForShow_.clear();
  // The kinds that matter most go last, so that the newest-first walk below meets them first:
  // not authorised, then audio failure, then Bluetooth, then a failed self-test.
  for (int64_t event : {kEventAudioDiagTestFailed, kEventBluetooth, kEventAudioFailure, kEventUnauthorized}) {
    // Each pass moves one kind to the end and keeps the order of the rest. From unauthorised, not
    // working, Bluetooth the result is not working, Bluetooth, unauthorised, and the walk below
    // then shows them in reverse. It reorders warningList_ itself, so the new order lasts.
    std::stable_partition(warningList_.begin(), warningList_.end(),
                          [event](const Item& item) { return item->event != event; });
  }

  // Filtering works on a copy. Hidden warnings stay in warningList_ and can show again at the next
  // update, for instance once their alert is switched back on.
  std::vector<Item> thinned = warningList_;
  // A device that is missing altogether needs no word about its removed preferred device.
  for (int32_t device = 0; device <= 2; ++device) {
    if (find(thinned, device, kEventNoDevice) && find(thinned, device, kEventSelectedRemoved)) {
      std::erase_if(thinned,
                    [device](const Item& i) { return i->device == device && i->event == kEventSelectedRemoved; });
    }
  }
  const JRDisabledWarningAlerts off = host_.disabledWarningAlerts();
  WARNINGS_LOG("filterWarningListForShow") << ", mic off = " << off.microphone << ", speaker off = " << off.speaker
                                           << ", camera off = " << off.camera
                                           << ", bluetooth mic off = " << off.bluetoothMicrophone
                                           << ", bluetooth speaker off = " << off.bluetoothSpeaker
                                           << ", audio test off = " << off.audioDiagTest;
  // A device switch hides every warning filed under that device. As the self-test is filed under
  // device 1, switching off the speaker alerts hides it as well as its own switch does.
  std::erase_if(thinned, [&off](const Item& i) {
    return (i->device == 0 && off.microphone) || (i->device == 1 && off.speaker) || (i->device == 2 && off.camera) ||
           (i->device == 0 && i->event == kEventBluetooth && off.bluetoothMicrophone) ||
           (i->device == 1 && i->event == kEventBluetooth && off.bluetoothSpeaker) ||
           (i->event == kEventAudioDiagTestFailed && off.audioDiagTest);
  });

  // Walks from the end, so when there are more than kMaxShownWarnings the ones at the front of the
  // list are left out.
  for (auto it = thinned.rbegin(); it != thinned.rend() && warningListForShow_.size() < kMaxShownWarnings; ++it) {
    warningListForShow_.push_back(**it);
  }
  // The issue list has no such limit and keeps the order of the thinned list, so it runs the
  // opposite way to the warnings.
  for (const Item& warning : thinned) {
    JMRoomWarningWindowItem issue;
    issue.device = warning->device;
    issue.event = warning->event;
    issue.deviceName = warning->deviceName;
    // A Bluetooth issue is a lasting property and not an incident, so it carries no time.
    issue.time = warning->event == kEventBluetooth ? std::nullopt : warning->time;
    issue.info = issueInfo(*warning);
    issueListForShow_.push_back(std::move(issue));
  }
}

std::string JRRoomWarningsHelper::issueInfo(const JMRoomWarningWindowItem& item) const {
  switch (item.event) {
    case kEventNoDevice:
      return deviceText(kNoDeviceIssue, item.device);
    // A device that does not work and one that delivers no data share one issue text, although
    // their warnings differ.
    case kEventNotWorking:
    case kEventNoCallback:
      return deviceText(kNotWorkingIssue, item.device);
    case kEventSelectedRemoved:
      return format(deviceText(kSelectedRemovedIssue, item.device), item.deviceName);
    case kEventAudioFailure:
      return localized(kAudioFailureIssue);
    case kEventBluetooth:
      return deviceText(kBluetoothIssue, item.device);
    case kEventAudioDiagTestFailed:
      return localized(kAudioDiagTestIssue);
    case kEventUnauthorized:
      return deviceText(kUnauthorizedWarning, item.device);
    default:
      return {};
  }
}
