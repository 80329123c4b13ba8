/*
 * Runs a window for editing a personal meeting's settings and its ID as a set of pages, one shown
 * at a time. Requests to the engine are answered later by notifications: saving or applying an ID
 * shows the loading page, and the matching sink method then chooses the next page. The text of the
 * ID field is the record of which meeting is being edited, so filling the fields and reading the
 * number back belong together. Page changes go through switchTabViewName, which also resizes the
 * window, runs or stops the loading animation and refreshes the buttons' state.
 */
#include "room/shell/edit_pmi_window_controller.h"

#include <cmath>
#include <limits>

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/room_time_zone.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/time_texts.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/shell_engine_access.h"
#include "room/shell/shell_texts.h"
#include "room/shell/shell_windows.h"

namespace {

using appkit::Rect;
using room::shell::localized;

constexpr double kWidth = 460;
constexpr double kMargin = 20;
constexpr double kRow = 24;
constexpr double kButtonWidth = 120;
constexpr double kButtonHeight = 32;
// The heights of the pages' boxes; the window is 16 points taller than the page it shows.
constexpr double kEditHeight = 292;
constexpr double kApplyHeight = 176;
constexpr double kUpgradeHeight = 150;
constexpr double kLoadingHeight = 110;
constexpr double kResultHeight = 130;
// Half of this lies under a box and half above it: layOut places the boxes at y 8, and the window
// for the edit page is 292 + 16 = 308 points tall.
constexpr double kPageMargin = 16;

using room::shell::meetings;

// The result and the meeting number of an engine answer.
int32_t resultOf(const platform::Notification& n) {
  return static_cast<int32_t>(platform::valueFor(n.userInfo, kParam_PT_Scheduler_Result).asInt());
}
int64_t numberOf(const platform::Notification& n) {
  return platform::valueFor(n.userInfo, kParam_PT_Scheduler_MeetingItem).asInt();
}

}  // namespace

JMEditPMIWindowController::JMEditPMIWindowController()
    : tabView_("tabView"),
      editPage_(kPageEdit),
      idTitle_("idTitle"),
      idField_("idField"),
      changeIDButton_("changeIDButton"),
      upgradeButton_("upgradeButton"),
      appliedText_("appliedText"),
      startTitle_("startTitle"),
      startOption_("startOptionMatrix", {localized("PMI_START_SHARE_ONLY", "Share screen only"),
                                         localized("PMI_START_VIDEO", "Video meeting")}),
      needPassword_("needPasswordButton"),
      passwordField_("passwordField"),
      joinBeforeHost_("joinBeforeHostButton"),
      cancelButton_("cancelButton"),
      saveButton_("saveButton"),
      applyPage_(kPageApplyID),
      newIDTitle_("newIDTitle"),
      newIDField_("newIDField"),
      applyFailureText_("applyFailureText"),
      cancelApplyButton_("cancelApplyButton"),
      applyButton_("applyButton"),
      upgradePage_(kPageUpgrade),
      upgradeText_("upgradeText"),
      cancelUpgradeButton_("cancelUpgradeButton"),
      upgradeNowButton_("upgradeNowButton"),
      loadingPage_(kPageLoading),
      loadingIndicator_("loadingIndicator"),
      loadingText_("loadingText"),
      succeededPage_(kPageSucceeded),
      succeededText_("succeededText"),
      succeededOKButton_("succeededOKButton"),
      failedPage_(kPageFailed),
      failureReason_("failureReasonText"),
      failedBackButton_("failedBackButton") {
  // The observers are registered under this object's address and capture it, so they have to be
  // gone before it is destroyed; cleanup removes them in one call. Registered here and not at
  // window load, they can also run while no window exists, which is why switchTabViewName tests
  // isWindowLoaded before it resizes.
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_PT_Personal_Meeting_ID_Updated,
                     [this](const platform::Notification& n) { sinkApplyingNewPMID(n); });
  center.addObserver(this, kNoti_PT_Personal_Meeting_Info_Updated,
                     [this](const platform::Notification& n) { sinkPMInfoUpdated(n); });
  center.addObserver(this, kNoti_Always_Use_PMI_Updated,
                     [this](const platform::Notification&) { sinkAlwaysUsePMIUpdated(); });

  idTitle_.setText(localized("PMI_ID_TITLE", "Personal Meeting ID:"));
  idField_.setFont(appkit::Font::boldSystem(15));
  changeIDButton_.setTitle(localized("PMI_CHANGE_ID", "Change ID"));
  upgradeButton_.setTitle(localized("PMI_UPGRADE", "Upgrade"));
  appliedText_.setText(localized("PMI_APPLY_ID_SUCCEEDED", "Your personal meeting ID is changed"));
  appliedText_.setHidden(true);
  startTitle_.setText(localized("PMI_START_TITLE", "Start the meeting as:"));
  needPassword_.setTitle(localized("PMI_NEED_PASSWORD", "Require meeting password"));
  joinBeforeHost_.setTitle(localized("PMI_JOIN_BEFORE_HOST", "Enable join before host"));
  cancelButton_.setTitle(localized("PMI_CANCEL", "Cancel"));
  saveButton_.setTitle(localized("PMI_SAVE", "Save"));
  newIDTitle_.setText(localized("PMI_NEW_ID_TITLE", "New personal meeting ID (10 digits):"));
  applyFailureText_.setTextColor(appkit::Color::rgb(0.85, 0.1, 0.1));
  applyFailureText_.setLineBreakMode(appkit::LineBreak::WordWrap);
  applyFailureText_.setHidden(true);
  cancelApplyButton_.setTitle(localized("PMI_CANCEL", "Cancel"));
  applyButton_.setTitle(localized("PMI_APPLY", "Apply"));
  upgradeText_.setText(localized("PMI_UPGRADE_PROMPT",
                                 "Changing the personal meeting ID needs a paid account. Upgrade the account now?"));
  upgradeText_.setLineBreakMode(appkit::LineBreak::WordWrap);
  cancelUpgradeButton_.setTitle(localized("PMI_CANCEL", "Cancel"));
  upgradeNowButton_.setTitle(localized("PMI_UPGRADE_NOW", "Upgrade Now"));
  loadingText_.setText(localized("PMI_LOADING", "Saving..."));
  loadingText_.setAlignment(appkit::TextAlignment::Center);
  succeededText_.setText(localized("PMI_UPDATE_SUCCEEDED", "Your personal meeting settings are saved."));
  succeededText_.setLineBreakMode(appkit::LineBreak::WordWrap);
  succeededOKButton_.setTitle(localized("PMI_OK", "OK"));
  failureReason_.setText(localized("PMI_UPDATE_FAILED", "Your personal meeting settings could not be saved."));
  failureReason_.setLineBreakMode(appkit::LineBreak::WordWrap);
  failedBackButton_.setTitle(localized("PMI_BACK", "Back"));
  for (JPKeyupTextField* field : {static_cast<JPKeyupTextField*>(&passwordField_), &newIDField_}) {
    field->setBackgroundColor(appkit::Color::whiteColor());
  }

  needPassword_.setAction([this](appkit::Button&) { clickNeedPasswordButton(); });
  saveButton_.setAction([this](appkit::Button&) { saveEditingPMInfo(); });
  cancelButton_.setAction([this](appkit::Button&) { cancelEditingPMInfo(); });
  // This button and the upgrade button run the same method, which decides by the account whether
  // the apply page or the upgrade page opens.
  changeIDButton_.setAction([this](appkit::Button&) { switch2ApplyIDUI(); });
  upgradeButton_.setAction([this](appkit::Button&) { switch2ApplyIDUI(); });
  applyButton_.setAction([this](appkit::Button&) { startApplyingNewID(); });
  cancelApplyButton_.setAction([this](appkit::Button&) { cancelApplyingNewID(); });
  upgradeNowButton_.setAction([this](appkit::Button&) { upgrade2ProAccount(); });
  cancelUpgradeButton_.setAction([this](appkit::Button&) { cancelUpgradingAccount(); });
  succeededOKButton_.setAction([this](appkit::Button&) { clickUpdateMeetingSuccessOK(); });
  failedBackButton_.setAction([this](appkit::Button&) { clickUpdateMeetingInfoBack(); });

  // The element type is spelled out because the controls have different classes, from which a
  // braced list cannot deduce one. The boxes get plain pointers: the controls stay members of this
  // controller.
  for (appkit::View* view : std::initializer_list<appkit::View*>{
           &idTitle_, &idField_, &changeIDButton_, &upgradeButton_, &startTitle_, &startOption_, &needPassword_,
           &passwordField_, &joinBeforeHost_, &cancelButton_, &saveButton_, &appliedText_}) {
    editPage_.box.addSubview(view);
  }
  for (appkit::View* view : std::initializer_list<appkit::View*>{&newIDTitle_, &newIDField_, &applyFailureText_,
                                                                 &cancelApplyButton_, &applyButton_}) {
    applyPage_.box.addSubview(view);
  }
  for (appkit::View* view :
       std::initializer_list<appkit::View*>{&upgradeText_, &cancelUpgradeButton_, &upgradeNowButton_}) {
    upgradePage_.box.addSubview(view);
  }
  loadingPage_.box.addSubview(&loadingIndicator_);
  loadingPage_.box.addSubview(&loadingText_);
  succeededPage_.box.addSubview(&succeededText_);
  succeededPage_.box.addSubview(&succeededOKButton_);
  failedPage_.box.addSubview(&failureReason_);
  failedPage_.box.addSubview(&failedBackButton_);
  // The view's name doubles as the tab's identifier, so switchTabViewName can use one string for
  // both pageNamed and the tab view.
  for (Page* page : {&editPage_, &applyPage_, &upgradePage_, &loadingPage_, &succeededPage_, &failedPage_}) {
    tabView_.addPage(page->view.name(), &page->view);
  }
  layOut();
}

JMEditPMIWindowController::~JMEditPMIWindowController() { cleanup(); }

JMEditPMIWindowController::Page* JMEditPMIWindowController::pageNamed(const std::string& identifier) {
  for (Page* page : {&editPage_, &applyPage_, &upgradePage_, &loadingPage_, &succeededPage_, &failedPage_}) {
    if (page->view.name() == identifier) return page;
  }
  return nullptr;
}

// The boxes have fixed heights; every control stands inside its box, top down.
void JMEditPMIWindowController::layOut() {
  // y is measured up from the bottom of a box, so it falls from row to row, and the buttons, at y
  // 10, stand lowest.
  const double inner = kWidth - 2 * kMargin;
  const double buttonsY = 10;
  auto buttonPair = [&](appkit::Button& left, appkit::Button& right) {
    right.setFrame(Rect::make(kWidth - kMargin - kButtonWidth, buttonsY, kButtonWidth, kButtonHeight));
    left.setFrame(Rect::make(kWidth - kMargin - 2 * kButtonWidth - 10, buttonsY, kButtonWidth, kButtonHeight));
  };

  editPage_.box.setFrame(Rect::make(0, kPageMargin / 2, kWidth, kEditHeight));
  // Rows go down from 292 - 10 - 24 = 258: the confirmation text at 224, the start title at 194,
  // the options at 146, the password row at 112 and the last check box at 80. The buttons' top
  // edge is at 42, so a change of row heights has to keep the last row above that.
  double y = kEditHeight - 10 - kRow;
  idTitle_.setFrame(Rect::make(kMargin, y, 150, kRow));
  idField_.setFrame(Rect::make(kMargin + 150, y - 2, 150, kRow + 2));
  changeIDButton_.setFrame(Rect::make(kWidth - kMargin - kButtonWidth, y - 4, kButtonWidth, kButtonHeight - 2));
  // The upgrade button stands right-aligned with the change-ID button, in its place.
  const Rect change = changeIDButton_.frame();
  upgradeButton_.setFrame(Rect::make(change.x() + change.width() - kButtonWidth, change.y(), kButtonWidth,
                                     change.height()));
  y -= kRow + 10;
  appliedText_.setFrame(Rect::make(kMargin, y, inner, kRow + 4));
  y -= kRow + 6;
  startTitle_.setFrame(Rect::make(kMargin, y, inner, kRow));
  y -= 2 * kRow;
  startOption_.setFrame(Rect::make(kMargin + 16, y, inner - 16, 2 * kRow));
  y -= kRow + 10;
  needPassword_.setFrame(Rect::make(kMargin, y, 220, kRow));
  passwordField_.setFrame(Rect::make(kMargin + 230, y, inner - 230, kRow));
  y -= kRow + 8;
  joinBeforeHost_.setFrame(Rect::make(kMargin, y, inner, kRow));
  buttonPair(cancelButton_, saveButton_);

  applyPage_.box.setFrame(Rect::make(0, kPageMargin / 2, kWidth, kApplyHeight));
  y = kApplyHeight - 10 - kRow;
  newIDTitle_.setFrame(Rect::make(kMargin, y, inner, kRow));
  y -= kRow + 6;
  newIDField_.setFrame(Rect::make(kMargin, y, inner, kRow));
  // The title stands at 142 and the field at 112, so the failure text lands at 58 and reaches up
  // to 106, room for two rows between the field and the buttons.
  y -= 2 * kRow + 6;
  applyFailureText_.setFrame(Rect::make(kMargin, y, inner, 2 * kRow));
  buttonPair(cancelApplyButton_, applyButton_);

  upgradePage_.box.setFrame(Rect::make(0, kPageMargin / 2, kWidth, kUpgradeHeight));
  upgradeText_.setFrame(Rect::make(kMargin, kUpgradeHeight - 10 - 3 * kRow, inner, 3 * kRow));
  buttonPair(cancelUpgradeButton_, upgradeNowButton_);

  loadingPage_.box.setFrame(Rect::make(0, kPageMargin / 2, kWidth, kLoadingHeight));
  loadingIndicator_.setFrame(Rect::make((kWidth - 32) / 2, kLoadingHeight - 20 - 32, 32, 32));
  loadingText_.setFrame(Rect::make(kMargin, 16, inner, kRow));

  for (Page* page : {&succeededPage_, &failedPage_}) {
    page->box.setFrame(Rect::make(0, kPageMargin / 2, kWidth, kResultHeight));
  }
  succeededText_.setFrame(Rect::make(kMargin, kResultHeight - 10 - 3 * kRow, inner, 3 * kRow));
  succeededOKButton_.setFrame(Rect::make(kWidth - kMargin - kButtonWidth, buttonsY, kButtonWidth, kButtonHeight));
  failureReason_.setFrame(Rect::make(kMargin, kResultHeight - 10 - 3 * kRow, inner, 3 * kRow));
  failedBackButton_.setFrame(Rect::make(kWidth - kMargin - kButtonWidth, buttonsY, kButtonWidth, kButtonHeight));
}

std::unique_ptr<appkit::Window> JMEditPMIWindowController::loadWindow() {
  // The window starts at the edit page's size, and switchTabViewName resizes it later. The tab
  // view is a member of this controller, so the window gets a plain pointer and does not own the
  // pages.
  auto window = std::make_unique<appkit::Window>("JMEditPMIWindowController",
                                                 Rect::make(0, 0, kWidth, kEditHeight + kPageMargin));
  window->contentView().addSubview(&tabView_);
  tabView_.setFrame(Rect::make(0, 0, kWidth, kEditHeight + kPageMargin));
  return window;
}

void JMEditPMIWindowController::windowDidLoad() {
  needPassword_.setOn(false);
  passwordField_.setTextChangeAction([this](JPKeyupTextField& field) {
    // The password keeps the characters a meeting password may hold, at most ten of them.
    std::string text = JPPasswordFormatter::filtered(field.text());
    // Filtering comes before the limit, so characters that are dropped do not use up the ten
    // places.
    text = room::shell::limitCharacters(text, kPasswordLimit);
    if (text != field.text()) field.setText(text);
    updateSaveButton();
  });
  newIDField_.setTextChangeAction([this](JPKeyupTextField&) { updateApplyButton(); });
  onMyAccountUpdated();
}

// ---- Opening ----

void JMEditPMIWindowController::startEditingPMI(int64_t meetingNumber) {
  LOG_INFO_LINE << "[JMEditPMIWindowController startEditingPMI:], meetingNumber = " << meetingNumber;
  // The window has to exist before the next lines, which dereference it and size it to the page. A
  // window left on another page by an earlier use goes back to the edit page here.
  showWindow();
  room::shell::placeAtHalfScreenDifference(*window());
  switchTabViewName(kPageEdit);
  fillFromMeetingNumber(meetingNumber);
  JPPTUtilHelper::sharedHelper()->retrieveAccountInfo();
  onMyAccountUpdated();
  updatePMITypeSelector();
}

void JMEditPMIWindowController::fillFromMeetingNumber(int64_t meetingNumber) {
  JPMeetingHelperAdapter* helper = meetings();
  std::shared_ptr<JPMeetingItemAdapter> item = helper ? helper->getMeetingItemByNO(meetingNumber) : nullptr;
  // An unknown number, no helper or an adapter without an item leaves the fields as they are.
  if (!item || !item->getMeetingItem()) return;
  idField_.setText(std::to_string(item->getMeetingNumber()));
  joinBeforeHost_.setOn(item->canJoinBeforeHost());
  // Row 0 is screen sharing and row 1 video, the order in which the constructor listed them;
  // saveEditingPMInfo relies on the same rows.
  startOption_.selectCellAtRow(item->isSharingOnlyMeeting() ? 0 : 1);
  const bool hasPassword = item->hasPassword();
  needPassword_.setOn(hasPassword);
  passwordField_.setEnabled(hasPassword);
  // The password may be absent although the meeting needs one; the field is then empty, and Save
  // stays disabled until one is typed or the box is switched off.
  passwordField_.setText(hasPassword ? item->getMeetingPassword().value_or("") : "");
  updateSaveButton();
}

void JMEditPMIWindowController::onMyAccountUpdated() {
  if (!isWindowLoaded()) return;
  const bool paid = JPPTUtilHelper::sharedHelper()->isCurrentPaidUser();
  // The two buttons share one place, so exactly one of them may be visible: Change ID for a paid
  // account, Upgrade for any other.
  upgradeButton_.setHidden(paid);
  changeIDButton_.setHidden(!paid);
}

void JMEditPMIWindowController::updatePMITypeSelector() {
  // The enabled state doubles as a flag: saveEditingPMInfo writes the start option just when this
  // control is enabled.
  startOption_.setEnabled(!JPPTUtilHelper::sharedHelper()->shouldAlwaysUsePMI4Meeting());
}

void JMEditPMIWindowController::sinkAlwaysUsePMIUpdated() {
  LOG_INFO_LINE << "[JMEditPMIWindowController sinkAlwaysUsePMIUpdated:]";
  updatePMITypeSelector();
}

// ---- Buttons' state ----

void JMEditPMIWindowController::updateSaveButton() {
  // A required password must hold more than blanks: three spaces count as empty and disable Save.
  // When no password is required, the field's text does not matter.
  saveButton_.setEnabled(!needPassword_.isOn() || !room::shell::trimmed(passwordField_.text()).empty());
}

void JMEditPMIWindowController::updateApplyButton() { applyButton_.setEnabled(isValidNewIDText(newIDField_.text())); }

bool JMEditPMIWindowController::isValidNewIDText(const std::string& text) {
  // Characters other than digits are skipped, not refused, so 123-456-7890 counts ten digits, as
  // the field's title asks, and 123 456 789 just nine. numberFromDigits skips the same characters,
  // so an accepted text and the number sent agree.
  size_t digits = 0;
  for (char c : room::shell::trimmed(text)) {
    if (c >= '0' && c <= '9') ++digits;
  }
  return digits == kIDDigits;
}

int64_t JMEditPMIWindowController::numberFromDigits(const std::string& text) {
  int64_t number = 0;
  bool any = false;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    const int digit = c - '0';
    // The test comes before the multiplication because signed overflow is undefined. The largest
    // value, 9223372036854775807, still passes. With a last digit of 8 the limit is
    // 922337203685477579, the number so far is one greater, and the result is 0, the same as for a
    // text without digits.
    if (number > (std::numeric_limits<int64_t>::max() - digit) / 10) return 0;
    number = number * 10 + digit;
    any = true;
  }
  return any ? number : 0;
}

// The number comes from the displayed text, so fillFromMeetingNumber has to refresh the field
// after a change of ID, or later saves would use the old number.
int64_t JMEditPMIWindowController::currentMeetingNumber() const { return numberFromDigits(idField_.text()); }

void JMEditPMIWindowController::clickNeedPasswordButton() {
  // Switching the box off disables the field but keeps its text, which is used again when the box
  // is switched back on.
  passwordField_.setEnabled(needPassword_.isOn());
  updateSaveButton();
}

// ---- Saving the settings ----

void JMEditPMIWindowController::saveEditingPMInfo() {
  const int64_t number = currentMeetingNumber();
  LOG_INFO_LINE << "[JMEditPMIWindowController saveEditingPMInfo:], meetingNumber = " << number;
  JPMeetingHelperAdapter* helper = meetings();
  std::shared_ptr<JPMeetingItemAdapter> item =
      helper && number != 0 ? helper->getMeetingItemByNO(number) : std::make_shared<JPMeetingItemAdapter>();
  if (needPassword_.isOn()) {
    item->setHasPassword(true);
    item->setMeetingPassword(passwordField_.text());
  } else {
    // An empty password, not no value: the item adapter leaves the old password for no value, and
    // the meeting would keep it.
    item->setHasPassword(false);
    item->setMeetingPassword(std::string());
  }
  item->setCanJoinBeforeHost(joinBeforeHost_.isOn());
  // While the account always uses its personal meeting ID, its start option is not this window's.
  if (startOption_.isEnabled()) item->setSharingOnlyMeeting(startOption_.selectedRow() == 0);
  // An empty or unknown ID still asks the engine, and the window waits for its answer.
  if (helper) helper->updateMeeting(item.get(), room::adapters::roomTimeZoneName());
  switchTabViewName(kPageLoading);
}

void JMEditPMIWindowController::sinkPMInfoUpdated(const platform::Notification& notification) {
  const int32_t result = resultOf(notification);
  LOG_INFO_LINE << "[JMEditPMIWindowController sinkPMInfoUpdated:], result = " << result;
  switchTabViewName(result == 0 ? kPageSucceeded : kPageFailed);
}

// The edit page's controls are not refilled, so the user's entries are still there to correct and
// save again.
void JMEditPMIWindowController::clickUpdateMeetingInfoBack() { switchTabViewName(kPageEdit); }

void JMEditPMIWindowController::clickUpdateMeetingSuccessOK() { close(); }

void JMEditPMIWindowController::cancelEditingPMInfo() { close(); }

// ---- Changing the ID ----

void JMEditPMIWindowController::switch2ApplyIDUI() {
  // The account is checked at the click, not inferred from which button was visible, since it may
  // have changed after the buttons were set.
  if (JPPTUtilHelper::sharedHelper()->isCurrentPaidUser()) {
    newIDField_.setText(idField_.text());
    applyFailureText_.setHidden(true);
    switchTabViewName(kPageApplyID);
  } else {
    switchTabViewName(kPageUpgrade);
  }
}

void JMEditPMIWindowController::startApplyingNewID() {
  const int64_t oldID = currentMeetingNumber();
  const int64_t newID = numberFromDigits(newIDField_.text());
  LOG_INFO_LINE << "[JMEditPMIWindowController startApplyingNewID:], old = " << oldID << ", new = " << newID;
  applyFailureText_.setHidden(true);
  JPMeetingHelperAdapter* helper = meetings();
  // A refusal here is immediate, so the page stays and shows a general message; otherwise the
  // loading page stands until sinkApplyingNewPMID gets the engine's result.
  if (!helper || !helper->modifyPersonalMeetingID(oldID, newID)) {
    applyFailureText_.setText(localized("PMI_APPLY_ID_UNKNOWN", "The personal meeting ID could not be changed."));
    applyFailureText_.setHidden(false);
    return;
  }
  switchTabViewName(kPageLoading);
}

std::string JMEditPMIWindowController::applyIDFailureText(int32_t result) {
  switch (result) {
    case 3015:
    case 3016:
      return localized("PMI_APPLY_ID_OCCUPYED", "This personal meeting ID is already taken.");
    case 3002:
      return localized("PMI_APPLY_ID_IN_PROGRESS", "A change of the personal meeting ID is already in progress.");
    case 5003:
      return localized("PMI_APPLY_ID_TIMEOUT", "The service did not answer in time. Please try again.");
    default:
      // A code without a text of its own is shown by number: with the fallback text, result 42
      // ends in (error 42).
      return room::util::replacePlaceholder(
          localized("PMI_APPLY_ID_ERRORCODE", "The personal meeting ID could not be changed (error %d)."), "%d",
          std::to_string(result));
  }
}

void JMEditPMIWindowController::sinkApplyingNewPMID(const platform::Notification& notification) {
  const int32_t result = resultOf(notification);
  const int64_t number = numberOf(notification);
  LOG_INFO_LINE << "[JMEditPMIWindowController sinkApplyingNewPMID:], result = " << result
                << ", meetingNumber = " << number;
  if (result == 0) {
    // The fields are filled from the number in the answer before the edit page returns, so that
    // currentMeetingNumber gives the new ID to the next save.
    fillFromMeetingNumber(number);
    switchTabViewName(kPageEdit);
    appliedText_.showInfoText();
    return;
  }
  switchTabViewName(kPageApplyID);
  applyFailureText_.setText(applyIDFailureText(result));
  applyFailureText_.setHidden(false);
}

void JMEditPMIWindowController::cancelApplyingNewID() { switchTabViewName(kPageEdit); }

void JMEditPMIWindowController::upgrade2ProAccount() {
  // The window closes without waiting for an outcome; the next startEditingPMI reads the account
  // state again.
  JPPTUtilHelper::sharedHelper()->upgrade2PaidUser();
  close();
}

void JMEditPMIWindowController::cancelUpgradingAccount() { switchTabViewName(kPageEdit); }

// ---- Pages ----

void JMEditPMIWindowController::switchTabViewName(const std::string& identifier) {
  Page* page = pageNamed(identifier);
  if (!page) return;
  tabView_.selectTabViewItemWithIdentifier(identifier);
  if (isWindowLoaded()) {
    // The window takes the height of the page's box and keeps its top edge and width.
    appkit::Window* w = window();
    const Rect frame = w->frame();
    const double height = std::floor(page->box.frame().height() + kPageMargin);
    // y is the bottom edge, so a new height needs a new y to hold the top still. Going from the
    // edit page to the apply page, a window at y 400 and 308 tall has its top at 708; the new
    // height is 176 + 16 = 192, and y becomes 516.
    w->setFrame(Rect::make(frame.x(), frame.maxY() - height, frame.width(), height));
    tabView_.setFrame(Rect::make(0, 0, frame.width(), height));
  }
  // Any way out of the loading page stops the animation, because this controller changes pages
  // through this method.
  if (identifier == kPageLoading) {
    loadingIndicator_.startAnimation();
  } else {
    loadingIndicator_.stopAnimation();
  }
  // Code may have filled the text fields since the page was last shown, so the button's state is
  // worked out again on entry.
  if (identifier == kPageEdit) updateSaveButton();
  if (identifier == kPageApplyID) updateApplyButton();
}

void JMEditPMIWindowController::cleanup() {
  // The observers go first, so that no engine answer can switch pages while the rest is taken
  // down. The destructor calls this too, so the steps have to bear being run twice.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  loadingIndicator_.stopAnimation();
  appliedText_.cleanup();
  passwordField_.cleanUp();
  newIDField_.cleanUp();
  close();
}
