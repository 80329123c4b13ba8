/*
 * Drives the window that schedules a new meeting or edits an existing one through the engine's
 * meeting helper. The window has four pages, "main", "loading", "error" and "copy", and
 * switchTabViewName resizes it to the chosen one. A click on a schedule button copies the controls
 * into a meeting item, sends it and leaves "loading" up until a notification brings the result;
 * the ticked calendar option then decides what follows. meetingNumberForEdit_ separates the two
 * uses: 0 creates a meeting, another number updates that one. initFields prepares a new meeting,
 * while editNormalMeetingItem resets the controls and fills them from the stored item.
 */
#include "room/shell/schedule_window_controller.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/appkit/pasteboard.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/room_time_zone.h"
#include "room/core/util/time_texts.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/desktop_workspace.h"
#include "room/shell/edit_pmi_window_controller.h"
#include "room/shell/meeting_schedule_helper.h"
#include "room/shell/shell_engine_access.h"
#include "room/shell/shell_host.h"
#include "room/shell/shell_texts.h"

namespace {

using appkit::Rect;
using room::shell::localized;
using Option = JPScheduleWindowController::CalendarOption;

constexpr double kWidth = 560;
constexpr double kMargin = 20;
// The usable width between the side margins: 560 - 2 * 20 = 520.
constexpr double kInner = kWidth - 2 * kMargin;
constexpr double kRow = 24;
constexpr double kLabelWidth = 110;
constexpr double kButtonHeight = 32;
// The boxes of the main page, top down, and the gaps between them.
constexpr double kTopicTop = 16;
constexpr double kWhenHeight = 150;
constexpr double kScheduleForHeight = 35;
constexpr double kMeetingTypeHeight = 70;
constexpr double kOptionsHeight = 64;
constexpr double kCalendarHeight = 110;
constexpr double kBoxGap = 10;
constexpr double kStatusHeight = 22;
// The button strip at the bottom: 12 points below the buttons, 32 for the buttons and 8 above
// them, 52 in all.
constexpr double kButtonsRow = 12 + kButtonHeight + 8;
// The sum is 528 without the schedule-for row, which relayoutWindowForScheduleFor adds when
// needed. layOut subtracts the same heights and gaps from the top, and the 52 points left at the
// end are the button strip, so a box added here must be added there too.
constexpr double kMainHeight = kTopicTop + kRow + kBoxGap + kWhenHeight + kBoxGap + kMeetingTypeHeight +
                               kOptionsHeight + kCalendarHeight + kStatusHeight + kButtonsRow;
// Heights of the other three pages. switchTabViewName reads them back from the frames of the page
// boxes and sizes the window to match.
constexpr double kLoadingHeight = 120;
constexpr double kErrorHeight = 140;
constexpr double kCopyHeight = 300;

using room::shell::meetings;

void storeDefault(const char* key, const std::string& value) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.set(key, platform::Value(value));
}

// Reads a duration pop-up back as a number, since its titles are plain numbers. An empty title
// counts as 0, so a pop-up with no selection adds nothing to the duration.
int titleNumber(const appkit::PopUpButton& popUp) {
  const std::string title = popUp.titleOfSelectedItem();
  return title.empty() ? 0 : std::atoi(title.c_str());
}

// Moves a view without resizing it. A positive dy moves it up, because y is measured from the
// bottom.
void moveBy(appkit::View& view, double dy) {
  Rect frame = view.frame();
  frame.origin.y += dy;
  view.setFrame(frame);
}

}  // namespace

JPScheduleWindowController::JPScheduleWindowController(room::JRShellHost& host, room::JRDesktopWorkspace& desktop)
    : host_(host),
      desktop_(desktop),
      tabView_("tabView"),
      mainPage_("main"),
      mainBox_("mainBox"),
      topicLabel_("topicLabel"),
      topicField_("topicField"),
      whenBox_("whenBox"),
      whenLabel_("whenLabel"),
      dateBox_("dateBox"),
      startLabel_("startLabel"),
      durationLabel_("durationLabel"),
      durationHours_("durationHours"),
      hoursLabel_("hoursLabel"),
      durationMinutes_("durationMinutes"),
      minutesLabel_("minutesLabel"),
      timeZoneLabel_("timeZoneLabel"),
      timeZone_("timeZonePopUp"),
      recurringTipBox_("recurringTipBox"),
      recurringTipImage_("recurringTipImage"),
      recurringTipText_("recurringTipText"),
      recurring_("recurringButton"),
      scheduleForBox_("scheduleForBox"),
      scheduleForLabel_("scheduleForLabel"),
      scheduleForPopUp_("scheduleForPopUp"),
      editingScheduleForLabel_("editingScheduleForLabel"),
      meetingTypeBox_("meetingTypeBox"),
      meetingTypeLabel_("meetingTypeLabel"),
      startOption_("startOptionMatrix", {localized("SCHEDULE_START_SHARE_ONLY", "Share screen only"),
                                         localized("SCHEDULE_START_VIDEO", "Video meeting")}),
      meetingOptionsBox_("meetingOptionsBox"),
      needPassword_("needPasswordButton"),
      passwordField_("passwordField"),
      joinBeforeHost_("joinBeforeHostButton"),
      calendarBox_("calendarBox"),
      calendarLabel_("calendarLabel"),
      iCalOption_("iCalOption"),
      googleOption_("googleOption"),
      emailOption_("emailOption"),
      urlOption_("urlOption"),
      iCalTip_("iCalTip"),
      googleTip_("googleTip"),
      startingText_("startingText"),
      errorMessage_("errorMessage"),
      addToICalButton_("addToICalButton"),
      addToGoogleButton_("addToGoogleButton"),
      sendEmailButton_("sendEmailButton"),
      scheduleButton_("scheduleButton"),
      loadingPage_("loading"),
      loadingBox_("loadingBox"),
      loadingIndicator_("loadingIndicator"),
      loadingText_("loadingText"),
      errorPage_("error"),
      errorBox_("errorBox"),
      errorText_("errorText"),
      errorOKButton_("errorOKButton"),
      copyPage_("copy"),
      copyBox_("copyBox"),
      copyTitle_("copyTitle"),
      copyText_("copyText"),
      copyButton_("copyToClipboardButton"),
      closeButton_("closeButton") {
  LOG_INFO_LINE << "[JPScheduleWindowController initWithMainController:]";
  pmiEditController_ = std::make_unique<JMEditPMIWindowController>();
  auto& center = platform::NotificationCenter::defaultCenter();
  // New and updated meetings are answered under two names but handled alike. The handlers capture
  // this object, so cleanUp has to remove them before it goes away.
  for (const char* name : {kNoti_PT_Schedule_Meeting, kNoti_PT_Update_Meeting}) {
    center.addObserver(this, name, [this](const platform::Notification& n) { scheduleMeetingSuccessNotification(n); });
  }

  topicLabel_.setText(localized("SCHEDULE_TOPIC", "Topic:"));
  whenLabel_.setText(localized("SCHEDULE_WHEN", "When"));
  whenLabel_.setFont(appkit::Font::boldSystem(13));
  startLabel_.setText(localized("SCHEDULE_START", "Start:"));
  durationLabel_.setText(localized("SCHEDULE_DURATION", "Duration:"));
  timeZoneLabel_.setText(localized("SCHEDULE_TIME_ZONE", "Time zone:"));
  hoursLabel_.setText(localized("SCHEDULE_HOURS", "hours"));
  minutesLabel_.setText(localized("SCHEDULE_MINUTES", "minutes"));
  recurringTipText_.setText(localized("SCHEDULE_RECURRING_TIP",
                                      "A recurring meeting has no fixed time: it can be started at any time, and "
                                      "its meeting ID stays the same for every occurrence."));
  recurringTipText_.setLineBreakMode(appkit::LineBreak::WordWrap);
  recurring_.setTitle(localized("SCHEDULE_RECURRING", "Recurring meeting"));
  scheduleForLabel_.setText(localized("SCHEDULE_FOR", "Schedule for:"));
  meetingTypeLabel_.setText(localized("SCHEDULE_MEETING_TYPE", "Start the meeting as:"));
  meetingTypeLabel_.setFont(appkit::Font::boldSystem(13));
  needPassword_.setTitle(localized("SCHEDULE_NEED_PASSWORD", "Require meeting password"));
  joinBeforeHost_.setTitle(localized("SCHEDULE_JOIN_BEFORE_HOST", "Enable join before host"));
  calendarLabel_.setText(localized("SCHEDULE_CALENDAR", "Add to"));
  calendarLabel_.setFont(appkit::Font::boldSystem(13));
  iCalOption_.setTitle(localized("SCHEDULE_OPTION_ICAL", "Calendar application"));
  googleOption_.setTitle(localized("SCHEDULE_OPTION_GOOGLE", "Google Calendar"));
  emailOption_.setTitle(localized("SCHEDULE_OPTION_EMAIL", "E-mail"));
  urlOption_.setTitle(localized("SCHEDULE_OPTION_OTHER", "Other calendars"));
  iCalTip_.setText(localized("SCHEDULE_ICAL_TIP", "The meeting opens in the calendar application."));
  googleTip_.setText(localized("SCHEDULE_GOOGLE_TIP", "The meeting is added to the Google calendar."));
  startingText_.setText(localized("SCHEDULE_STARTING", "Starting..."));
  errorMessage_.setTextColor(appkit::Color::rgb(0.85, 0.1, 0.1));
  addToICalButton_.setTitle(localized("SCHEDULE_ADD_TO_ICAL", "Add to Calendar"));
  addToGoogleButton_.setTitle(localized("SCHEDULE_ADD_TO_GOOGLE", "Add to Google"));
  sendEmailButton_.setTitle(localized("SCHEDULE_SEND_EMAIL", "Invitation"));
  scheduleButton_.setTitle(localized("SCHEDULE_BUTTON_SCHEDULE", "Schedule"));
  loadingText_.setText(localized("SCHEDULE_LOADING", "Scheduling..."));
  loadingText_.setAlignment(appkit::TextAlignment::Center);
  errorText_.setLineBreakMode(appkit::LineBreak::WordWrap);
  errorOKButton_.setTitle(localized("SCHEDULE_OK", "OK"));
  copyTitle_.setFont(appkit::Font::boldSystem(15));
  copyTitle_.setLineBreakMode(appkit::LineBreak::WordWrap);
  copyText_.setLineBreakMode(appkit::LineBreak::WordWrap);
  copyText_.setBackgroundColor(appkit::Color::whiteColor());
  copyButton_.setTitle(localized("SCHEDULE_COPY", "Copy to Clipboard"));
  closeButton_.setTitle(localized("SCHEDULE_CLOSE", "Close"));
  // The cast gives both list entries one pointer type, as the password field's class differs from
  // the topic field's.
  for (JPKeyupTextField* field : {&topicField_, static_cast<JPKeyupTextField*>(&passwordField_)}) {
    field->setBackgroundColor(appkit::Color::whiteColor());
    field->setLineBreakMode(appkit::LineBreak::TruncateHead);
  }
  // The e-mail option is kept with the others but has no place of its own on the window.
  emailOption_.setHidden(true);

  needPassword_.setAction([this](appkit::Button&) { clickNeedPasswordButton(); });
  recurring_.setAction([this](appkit::Button&) { clickRecurringButton(); });
  startOption_.setAction([this](appkit::RadioMatrix&) { clickStartOptionMatrix(); });
  timeZone_.setAction([this](appkit::PopUpButton&) { click2SelectTimeZone(); });
  iCalOption_.setAction([this](appkit::Button&) { clickOptionButton(Option::ICal); });
  googleOption_.setAction([this](appkit::Button&) { clickOptionButton(Option::Google); });
  emailOption_.setAction([this](appkit::Button&) { clickOptionButton(Option::Email); });
  urlOption_.setAction([this](appkit::Button&) { clickOptionButton(Option::Url); });
  scheduleButton_.setAction([this](appkit::Button&) { clickScheduleButton(); });
  // The three shortcuts choose what follows success and schedule at once.
  addToICalButton_.setAction([this](appkit::Button&) {
    clickOptionButton(Option::ICal);
    clickScheduleButton();
  });
  // The option is ticked first because scheduleMeetingSuccessNotification reads the tick only when
  // the answer arrives. The shortcut therefore also changes the choice shown in the calendar box.
  addToGoogleButton_.setAction([this](appkit::Button&) {
    clickOptionButton(Option::Google);
    clickScheduleButton();
  });
  // This shortcut uses the "other calendars" option, so success ends on the copy page with the
  // invitation text; no mail is sent from here.
  sendEmailButton_.setAction([this](appkit::Button&) {
    clickOptionButton(Option::Url);
    clickScheduleButton();
  });
  errorOKButton_.setAction([this](appkit::Button&) { clickErrorOKButton(); });
  copyButton_.setAction([this](appkit::Button&) { clickCopyToClipboardButton(); });
  closeButton_.setAction([this](appkit::Button&) { close(); });

  // Each page holds a single box as its first subview. switchTabViewName takes the window size
  // from that first subview, so another view must not be added to a page ahead of it.
  mainPage_.addSubview(&mainBox_);
  for (appkit::View* view : std::initializer_list<appkit::View*>{
           &topicLabel_, &topicField_, &whenBox_, &scheduleForBox_, &meetingTypeBox_, &meetingOptionsBox_,
           &calendarBox_, &startingText_, &errorMessage_, &addToICalButton_, &addToGoogleButton_, &sendEmailButton_,
           &scheduleButton_}) {
    mainBox_.addSubview(view);
  }
  // The date controls and the recurring tip are separate boxes inside the "when" box, so
  // updateRecurringLayout can swap them by hiding one and showing the other.
  for (appkit::View* view : std::initializer_list<appkit::View*>{&whenLabel_, &dateBox_, &recurringTipBox_, &recurring_}) {
    whenBox_.addSubview(view);
  }
  for (appkit::View* view : std::initializer_list<appkit::View*>{
           &startLabel_, &startDatePicker_, &durationLabel_, &durationHours_, &hoursLabel_, &durationMinutes_,
           &minutesLabel_, &timeZoneLabel_, &timeZone_}) {
    dateBox_.addSubview(view);
  }
  recurringTipBox_.addSubview(&recurringTipImage_);
  recurringTipBox_.addSubview(&recurringTipText_);
  for (appkit::View* view :
       std::initializer_list<appkit::View*>{&scheduleForLabel_, &scheduleForPopUp_, &editingScheduleForLabel_}) {
    scheduleForBox_.addSubview(view);
  }
  meetingTypeBox_.addSubview(&meetingTypeLabel_);
  meetingTypeBox_.addSubview(&startOption_);
  for (appkit::View* view : std::initializer_list<appkit::View*>{&needPassword_, &passwordField_, &joinBeforeHost_}) {
    meetingOptionsBox_.addSubview(view);
  }
  for (appkit::View* view : std::initializer_list<appkit::View*>{&calendarLabel_, &iCalOption_, &googleOption_,
                                                                 &emailOption_, &urlOption_, &iCalTip_, &googleTip_}) {
    calendarBox_.addSubview(view);
  }
  loadingPage_.addSubview(&loadingBox_);
  loadingBox_.addSubview(&loadingIndicator_);
  loadingBox_.addSubview(&loadingText_);
  errorPage_.addSubview(&errorBox_);
  errorBox_.addSubview(&errorText_);
  errorBox_.addSubview(&errorOKButton_);
  copyPage_.addSubview(&copyBox_);
  for (appkit::View* view : std::initializer_list<appkit::View*>{&copyTitle_, &copyText_, &copyButton_, &closeButton_}) {
    copyBox_.addSubview(view);
  }
  // The pages are registered under their view names, which must stay equal to the identifiers
  // given to switchTabViewName.
  for (appkit::View* page : {&mainPage_, &loadingPage_, &errorPage_, &copyPage_}) tabView_.addPage(page->name(), page);
  tabView_.selectTabViewItemWithIdentifier("main");
  // The row starts out of sight, and layOut below reserves no room for it.
  scheduleForBox_.setHidden(true);
  layOut();
}

JPScheduleWindowController::~JPScheduleWindowController() { cleanUp(); }

// Every box is laid out from the top of the main box down; the schedule-for row takes no room until
// it is enabled.
void JPScheduleWindowController::layOut() {
  // These frames describe the window without the schedule-for row. Calling this again while the
  // row is shown would undo the shifts that relayoutWindowForScheduleFor has applied but leave its
  // flag set.
  mainBox_.setFrame(Rect::make(0, 0, kWidth, kMainHeight));
  double top = kMainHeight - kTopicTop;
  topicLabel_.setFrame(Rect::make(kMargin, top - kRow + 3, kLabelWidth, kRow - 3));
  topicField_.setFrame(Rect::make(kMargin + kLabelWidth, top - kRow, kInner - kLabelWidth, kRow));
  top -= kRow + kBoxGap;
  whenBox_.setFrame(Rect::make(kMargin, top - kWhenHeight, kInner, kWhenHeight));
  top -= kWhenHeight + kBoxGap;
  meetingTypeBox_.setFrame(Rect::make(kMargin, top - kMeetingTypeHeight, kInner, kMeetingTypeHeight));
  // This overlaps the top of the meeting-type box, and top is not advanced for it. That does no
  // harm while the row is hidden, and its y is worked out again when it is enabled.
  scheduleForBox_.setFrame(Rect::make(kMargin, top - kScheduleForHeight, kInner, kScheduleForHeight));
  top -= kMeetingTypeHeight;
  meetingOptionsBox_.setFrame(Rect::make(kMargin, top - kOptionsHeight, kInner, kOptionsHeight));
  top -= kOptionsHeight;
  calendarBox_.setFrame(Rect::make(kMargin, top - kCalendarHeight, kInner, kCalendarHeight));
  top -= kCalendarHeight;
  startingText_.setFrame(Rect::make(kMargin, top - kStatusHeight, kInner / 2, kStatusHeight));
  errorMessage_.setFrame(Rect::make(kMargin + kInner / 2, top - kStatusHeight, kInner / 2, kStatusHeight));
  // Four equal buttons with three gaps of 8 fill the inner width: (520 - 24) / 4 = 124, so they
  // start at 20, 152, 284 and 416, and the last ends at 540, on the right margin.
  const double buttonWidth = (kInner - 3 * 8) / 4;
  appkit::Button* buttons[] = {&addToICalButton_, &addToGoogleButton_, &sendEmailButton_, &scheduleButton_};
  for (int i = 0; i < 4; ++i) {
    buttons[i]->setFrame(Rect::make(kMargin + i * (buttonWidth + 8), 12, buttonWidth, kButtonHeight));
  }

  // Inside the "when" box.
  whenLabel_.setFrame(Rect::make(0, kWhenHeight - 20, kInner, 20));
  // The date box covers 38 to 126 of the 150 points, leaving the recurring check box its place at
  // 10 below and the heading its place at 130 above.
  dateBox_.setFrame(Rect::make(0, 38, kInner, 88));
  startLabel_.setFrame(Rect::make(0, 64, kLabelWidth, kRow - 3));
  startDatePicker_.setFrame(Rect::make(kLabelWidth, 62, 260, kRow));
  timeZoneLabel_.setFrame(Rect::make(0, 3, kLabelWidth, kRow - 3));
  durationLabel_.setFrame(Rect::make(0, 34, kLabelWidth, kRow - 3));
  durationHours_.setFrame(Rect::make(kLabelWidth, 31, 70, kRow + 2));
  hoursLabel_.setFrame(Rect::make(kLabelWidth + 76, 34, 60, kRow - 3));
  durationMinutes_.setFrame(Rect::make(kLabelWidth + 140, 31, 70, kRow + 2));
  minutesLabel_.setFrame(Rect::make(kLabelWidth + 216, 34, 70, kRow - 3));
  timeZone_.setFrame(Rect::make(kLabelWidth, 0, kInner - kLabelWidth, kRow + 2));
  // The tip reaches up to 100. When the meeting is recurring, updateRecurringLayout lifts the
  // check box to 104, just above it.
  recurringTipBox_.setFrame(Rect::make(0, 4, kInner, 96));
  recurringTipImage_.setFrame(Rect::make(0, 64, 24, 24));
  recurringTipText_.setFrame(Rect::make(32, 0, kInner - 32, 90));
  recurring_.setFrame(Rect::make(0, 10, 260, kRow));

  scheduleForLabel_.setFrame(Rect::make(0, 8, kLabelWidth, kRow - 3));
  scheduleForPopUp_.setFrame(Rect::make(kLabelWidth, 5, 260, kRow + 2));
  editingScheduleForLabel_.setFrame(Rect::make(0, 8, kInner, kRow - 3));

  meetingTypeLabel_.setFrame(Rect::make(0, kMeetingTypeHeight - 20, kInner, 20));
  startOption_.setFrame(Rect::make(16, 2, kInner - 16, 2 * kRow));

  needPassword_.setFrame(Rect::make(0, 36, 220, kRow));
  passwordField_.setFrame(Rect::make(230, 36, kInner - 230, kRow));
  joinBeforeHost_.setFrame(Rect::make(0, 6, kInner, kRow));

  calendarLabel_.setFrame(Rect::make(0, kCalendarHeight - 20, kInner, 20));
  iCalOption_.setFrame(Rect::make(16, kCalendarHeight - 20 - 4 - 22, 240, 22));
  // The hidden e-mail option shares the calendar option's frame, so it leaves no gap in the
  // column.
  emailOption_.setFrame(iCalOption_.frame());
  iCalTip_.setFrame(Rect::make(262, iCalOption_.frame().y(), kInner - 262, 22));
  googleTip_.setFrame(Rect::make(262, iCalOption_.frame().y() - 25, kInner - 262, 22));
  // This must come after the calendar option's frame is set, because the options below it are
  // placed from that frame.
  updateOptionPositions();

  loadingBox_.setFrame(Rect::make(0, 0, kWidth, kLoadingHeight));
  loadingIndicator_.setFrame(Rect::make((kWidth - 32) / 2, kLoadingHeight - 30 - 32, 32, 32));
  loadingText_.setFrame(Rect::make(kMargin, 20, kInner, kRow));
  errorBox_.setFrame(Rect::make(0, 0, kWidth, kErrorHeight));
  errorText_.setFrame(Rect::make(kMargin, kErrorHeight - 20 - 3 * kRow, kInner, 3 * kRow));
  errorOKButton_.setFrame(Rect::make(kWidth - kMargin - 120, 12, 120, kButtonHeight));
  copyBox_.setFrame(Rect::make(0, 0, kWidth, kCopyHeight));
  copyTitle_.setFrame(Rect::make(kMargin, kCopyHeight - 16 - 2 * kRow, kInner, 2 * kRow));
  // The text fills what is left between the buttons and the title: 300 - 16 - 48 - 8 - 56 = 172
  // points, ending 8 points under the title.
  copyText_.setFrame(Rect::make(kMargin, 56, kInner, kCopyHeight - 16 - 2 * kRow - 8 - 56));
  copyButton_.setFrame(Rect::make(kWidth - kMargin - 2 * 150 - 10, 12, 150, kButtonHeight));
  closeButton_.setFrame(Rect::make(kWidth - kMargin - 150, 12, 150, kButtonHeight));
}

// The window opens at the height of the main page. The tab view and everything in it are members
// of this controller, so the window holds pointers only and must not outlive it.
std::unique_ptr<appkit::Window> JPScheduleWindowController::loadWindow() {
  auto window = std::make_unique<appkit::Window>("ScheduleWindow", Rect::make(0, 0, kWidth, kMainHeight));
  window->contentView().addSubview(&tabView_);
  tabView_.setFrame(Rect::make(0, 0, kWidth, kMainHeight));
  return window;
}

void JPScheduleWindowController::windowDidLoad() {
  // Text over the limit is cut back in the field itself, and only when it differs, so text within
  // the limit is not written again. The button check comes last to judge the text that was kept.
  topicField_.setTextChangeAction([this](JPKeyupTextField& field) {
    const std::string limited = room::shell::limitCharacters(field.text(), kTopicLimit);
    if (limited != field.text()) field.setText(limited);
    updateButtonStatus();
  });
  // Characters the formatter rejects are dropped before the length is limited, so they use up none
  // of the allowed length.
  passwordField_.setTextChangeAction([this](JPKeyupTextField& field) {
    const std::string limited =
        room::shell::limitCharacters(JPPasswordFormatter::filtered(field.text()), kPasswordLimit);
    if (limited != field.text()) field.setText(limited);
    updateButtonStatus();
  });
  recurringTipImage_.setImage(appkit::Image::named("HintBk"));
  // The pop-ups are filled here, on loading, so every later step that selects a title in them
  // needs a loaded window.
  initFields();
  // The position is asked for after initFields, because the schedule-for row may have changed the
  // height. Only the origin of the answer is used; the window keeps its own size.
  const Rect placed = host_.calcWindowInitialRect(window());
  window()->setFrame(Rect{placed.origin, window()->frame().size});
}

// ---- Resetting ----

void JPScheduleWindowController::scheduleDovaMeeting() {
  LOG_INFO_LINE << "[JPScheduleWindowController scheduleDovaMeeting]";
  // The first use loads the window, which resets the fields itself.
  if (!isWindowLoaded()) {
    window();
    return;
  }
  // A window used before may still hold an edited meeting. Resetting it sets the edit number to 0,
  // so the next click on Schedule creates a meeting instead of updating that one.
  initFields();
}

// Prepares the controls for a new meeting: the common reset first, then the pop-ups, the
// remembered start option and the row for alternative hosts. The start option has to follow
// initInitialItems, which selects row 0.
void JPScheduleWindowController::initFields() {
  meetingNumberForEdit_ = 0;
  initInitialItems();
  datePickerInitialized_ = true;

  durationHours_.removeAllItems();
  // Both ends are included, so the hours run from 0 to the maximum. The titles are the values
  // themselves: titleNumber reads them back and initByMeetingNumber selects by them.
  for (int hour = 0; hour <= kDurationMaxHour; ++hour) durationHours_.addItemsWithTitles({std::to_string(hour)});
  durationHours_.selectItemWithTitle("1");
  durationMinutes_.removeAllItems();
  // The minutes stop before 60, since a full hour belongs to the other pop-up. Together with the
  // selections "1" and "0", a new meeting lasts 60 minutes.
  for (int minute = 0; minute < 60; minute += kDurationOffset) {
    durationMinutes_.addItemsWithTitles({std::to_string(minute)});
  }
  durationMinutes_.selectItemWithTitle("0");

  timeZone_.removeAllItems();
  std::vector<std::string> zones = room::util::knownTimeZoneNames();
  const std::string zone = room::adapters::roomTimeZoneName();
  // The room's own zone may be one that names no place ("UTC"); it is offered first then.
  if (!zone.empty() && std::find(zones.begin(), zones.end(), zone) == zones.end()) zones.insert(zones.begin(), zone);
  timeZone_.addItemsWithTitles(zones);
  if (!zone.empty()) timeZone_.selectItemWithTitle(zone);

  const std::string stored = platform::UserDefaults::standard().stringFor(kMeetingTypeUserKey);
  // Row 0 is screen sharing only and row 1 is video. Any stored value other than the web type,
  // including none at all, selects video.
  startOption_.selectCellAtRow(stored == kMeetingTypeWeb ? 0 : 1);

  // These three lines undo what editNormalMeetingItem does to the row: a new meeting offers a
  // choice of host, an edited one only names its host.
  scheduleForLabel_.setHidden(false);
  scheduleForPopUp_.setHidden(false);
  editingScheduleForLabel_.setHidden(true);
  const JMMeetingScheduleHelper& helper = JMMeetingScheduleHelper::sharedScheduleHelper();
  const bool hasHosts = helper.shouldShowScheduleForScheduling();
  relayoutWindowForScheduleFor(hasHosts);
  if (hasHosts) {
    // The host list may be absent or empty, and the pop-up then keeps its items. Its order
    // matters, because clickScheduleButton looks the host ID up by the selected index.
    const auto hosts = helper.getAlternativeHosts();
    if (hosts && !hosts->empty()) {
      scheduleForPopUp_.removeAllItems();
      scheduleForPopUp_.addItemsWithTitles(*hosts);
    }
  }
}

// Resets what new and edited meetings have in common. It does not touch the edit number, the
// duration or the time zone; initFields and initByMeetingNumber see to those. The order inside
// counts: layout and button checks come after the values they read.
void JPScheduleWindowController::initInitialItems() {
  datePickerInitialized_ = false;
  switchTabViewName("main");
  const platform::WallTime now = platform::clock().wallNow();
  startDatePicker_.setDateValue(room::util::startOfNextHour(now, room::adapters::roomTimeZoneName()));
  startDatePicker_.setMinDate(now);

  const std::string topic = JMMeetingScheduleHelper::sharedScheduleHelper().getMeetingTitle4Schedule();
  // An empty topic would leave the schedule buttons disabled, so a fixed one stands in.
  topicField_.setText(topic.empty() ? "My meeting" : topic);

  recurring_.setOn(false);
  joinBeforeHost_.setOn(false);
  startOption_.selectCellAtRow(0);
  needPassword_.setOn(false);
  passwordField_.setEnabled(false);
  passwordField_.setText("");
  updateRecurringLayout();
  resetStatus();
  updateButtonStatus();
  updateOptionPositions();
  // All four are cleared first, so at most the one chosen below is ticked and selectedOption has a
  // single answer.
  for (appkit::CheckBox* option : {&iCalOption_, &googleOption_, &emailOption_, &urlOption_}) option->setOn(false);

  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // Without an engine adapter the sign-in counts as not Google, and the calendar application
  // becomes the default when no choice is stored.
  const bool google = facade && facade->GetPTLoginType() == JPPTAppHelperAdapter::kLoginTypeGoogle;
  const Option option =
      optionForStoredCalendarType(platform::UserDefaults::standard().stringFor(kLastCalendarTypeUserKey), google);
  if (option != Option::None) optionButton(option).setOn(true);

  // Editing renames this button, so the title is put back on each reset.
  scheduleButton_.setTitle(localized("SCHEDULE_BUTTON_SCHEDULE", "Schedule"));
}

// Turns the remembered text back into an option. The three words are the ones
// scheduleMeetingSuccessNotification stores and must stay the same in both places. With nothing
// stored, a Google sign-in gives Google and any other the calendar application; an unknown word
// gives None, which leaves all the boxes clear.
Option JPScheduleWindowController::optionForStoredCalendarType(const std::string& stored, bool googleSignIn) {
  if (stored.empty()) return googleSignIn ? Option::Google : Option::ICal;
  if (stored == "ical") return Option::ICal;
  if (stored == "google") return Option::Google;
  if (stored == "other") return Option::Url;
  return Option::None;
}

// ---- Editing ----

void JPScheduleWindowController::editMeetingItem(int64_t meetingNumber) {
  LOG_INFO_LINE << "[JPScheduleWindowController editMeetingItem:], meetingNumber = " << meetingNumber;
  JPMeetingHelperAdapter* helper = meetings();
  std::shared_ptr<JPMeetingItemAdapter> item = helper ? helper->getMeetingItemByNO(meetingNumber) : nullptr;
  // The adapter and the engine item behind it must both be there. If either is missing, no window
  // opens.
  if (!item || !item->getMeetingItem()) return;
  // A personal meeting ID is edited in a window of its own, and this one stays as it was. After
  // cleanUp that editor is gone and the request has no effect.
  if (item->isPersonalMeetingID()) {
    if (pmiEditController_) pmiEditController_->startEditingPMI(meetingNumber);
    return;
  }
  editNormalMeetingItem(meetingNumber);
}

// The order matters: showWindow loads the window and so fills the pop-ups, initInitialItems clears
// what the last use left, and only then are the meeting's own values put in.
void JPScheduleWindowController::editNormalMeetingItem(int64_t meetingNumber) {
  showWindow();
  initInitialItems();
  initByMeetingNumber(meetingNumber);
  datePickerInitialized_ = true;
  // The host of an existing meeting can't be changed here. The pop-up gives way to a label with
  // the name, and the update request carries no host.
  scheduleForLabel_.setHidden(true);
  scheduleForPopUp_.setHidden(true);
  editingScheduleForLabel_.setHidden(false);
  const JMMeetingScheduleHelper& helper = JMMeetingScheduleHelper::sharedScheduleHelper();
  const bool forOther = helper.shouldShowScheduleForEditing(meetingNumber);
  relayoutWindowForScheduleFor(forOther);
  if (forOther) {
    editingScheduleForLabel_.setText(
        room::util::replacePlaceholder(localized("SCHEDULE_FOR_EDIT_PROMPT", "Scheduled for %@"), "%@",
                                       helper.getScheduleForHostNameByMeetingItem(meetingNumber).value_or("")));
  }
}

// Copies the stored meeting into the controls and turns the window to editing by keeping its
// number. It relies on initInitialItems having run before: values the item lacks, such as a start
// time, keep what was set there or earlier.
void JPScheduleWindowController::initByMeetingNumber(int64_t meetingNumber) {
  JPMeetingHelperAdapter* helper = meetings();
  std::shared_ptr<JPMeetingItemAdapter> item = helper ? helper->getMeetingItemByNO(meetingNumber) : nullptr;
  if (!item || !item->getMeetingItem()) return;
  meetingNumberForEdit_ = meetingNumber;
  topicField_.setText(item->getMeetingTopic().value_or(""));
  if (const auto start = item->getStartTime()) startDatePicker_.setDateValue(*start);
  const uint32_t minutes = item->getDurationInMinutes();
  // A title the pop-up does not have (more than 12 hours) keeps the previous selection.
  durationHours_.selectItemWithTitle(std::to_string(minutes / 60));
  // The minutes are rounded down to a step the pop-up offers, because other titles do not exist
  // there. If the step were 15, a meeting of 110 minutes would show 1 hour and 45 minutes.
  durationMinutes_.selectItemWithTitle(std::to_string((minutes % 60) / kDurationOffset * kDurationOffset));
  if (const auto zone = item->getTimeZone()) timeZone_.selectItemWithTitle(*zone);
  recurring_.setOn(item->getScheduleType() == kRecurringScheduleType);
  joinBeforeHost_.setOn(item->canJoinBeforeHost());
  startOption_.selectCellAtRow(item->isSharingOnlyMeeting() ? 0 : 1);
  // This has to follow the recurring check box, whose state decides whether the date controls or
  // the tip are visible.
  updateRecurringLayout();
  // No branch is needed for a meeting without a password, as the reset has already cleared the
  // check box and disabled the field.
  if (item->hasPassword()) {
    needPassword_.setOn(true);
    passwordField_.setEnabled(true);
    passwordField_.setText(item->getMeetingPassword().value_or(""));
  }
  updateButtonStatus();
  scheduleButton_.setTitle(localized("SCHEDULE_BUTTON_EDIT", "Edit Meeting"));
}

// ---- Scheduling ----

void JPScheduleWindowController::updateMeetingItem(const JPMeetingItemAdapter& item) {
  // Writes the controls into the given item, for new and edited meetings alike. The time zone is
  // not among them; clickScheduleButton passes it beside the item.
  item.setMeetingTopic(topicField_.text());
  if (needPassword_.isOn()) {
    item.setHasPassword(true);
    item.setMeetingPassword(passwordField_.text());
  } else {
    // An empty password, not no value: the item adapter leaves the old password for no value.
    item.setHasPassword(false);
    item.setMeetingPassword(std::string());
  }
  item.setCanJoinBeforeHost(joinBeforeHost_.isOn());
  item.setScheduleType(recurring_.isOn() ? kRecurringScheduleType : kNormalScheduleType);
  item.setSharingOnlyMeeting(startOption_.selectedRow() == 0);
  item.setStartTime(startDatePicker_.dateValue());
  // The two pop-ups are joined into minutes: "1" and "30" give 1 * 60 + 30 = 90.
  item.setDurationInMinutes(static_cast<uint32_t>(titleNumber(durationHours_) * 60 + titleNumber(durationMinutes_)));
}

// Sends the request and returns without waiting for the result, which comes as a notification. A
// false return from the helper means that the request was not sent, and the error page is shown at
// once with code 1.
void JPScheduleWindowController::clickScheduleButton() {
  JPMeetingHelperAdapter* helper = meetings();
  if (!helper) return;
  if (meetingNumberForEdit_ != 0) {
    // The item is fetched again by number, since the meeting may have gone while the window was
    // open. In that case nothing is sent and the main page stays.
    std::shared_ptr<JPMeetingItemAdapter> item = helper->getMeetingItemByNO(meetingNumberForEdit_);
    if (!item || !item->getMeetingItem()) return;
    LOG_INFO_LINE << "[JPScheduleWindowController clickScheduleButton:], update " << meetingNumberForEdit_;
    // The loading page must be selected before the request goes out:
    // scheduleMeetingSuccessNotification ignores answers that arrive on any other page.
    switchTabViewName("loading");
    updateMeetingItem(*item);
    if (!helper->updateMeeting(item.get(), timeZone_.titleOfSelectedItem())) {
      scheduleMeetingFailed(1);
    }
    return;
  }
  LOG_INFO_LINE << "[JPScheduleWindowController clickScheduleButton:], schedule";
  switchTabViewName("loading");
  // Unlike the item of an edited meeting, this one is created for the request, so every path that
  // got one has to hand it back through destroyMeetingItem.
  std::shared_ptr<JPMeetingItemAdapter> item = helper->createMeetingItem();
  if (!item || !item->getMeetingItem()) {
    scheduleMeetingFailed(1);
    return;
  }
  updateMeetingItem(*item);
  // The host comes from the selected position in the pop-up. If there is no ID for that position,
  // an empty string is sent.
  const auto host =
      JMMeetingScheduleHelper::sharedScheduleHelper().getAlternativeHostIDAtIndex(scheduleForPopUp_.indexOfSelectedItem());
  const bool sent = helper->scheduleMeeting(item.get(), timeZone_.titleOfSelectedItem(), host.value_or(""));
  // The engine copies the request; the empty item it lent is given back.
  helper->destroyMeetingItem(item.get());
  // The error page is shown only after the item has been given back, so a failed send releases it
  // as well.
  if (!sent) scheduleMeetingFailed(1);
}

// A timeout has its own wording; any other code is put into the general message. With the English
// default, 1 gives "The meeting could not be scheduled (error 1)."
std::string JPScheduleWindowController::errorText(int32_t result) {
  if (result == kResultTimeout) {
    return localized("SCHEDULE_ERROR_TIMEOUT", "The service did not answer in time. Please try again.");
  }
  return room::util::replacePlaceholder(
      localized("SCHEDULE_ERROR_UNKNOWN", "The meeting could not be scheduled (error %d)."), "%d",
      std::to_string(result));
}

std::string JPScheduleWindowController::resultTitle(bool editing, bool recurring) {
  if (editing) {
    return recurring ? localized("SCHEDULE_EDIT_RESULT_TITLE_RECURRING", "Your recurring meetings are updated.")
                     : localized("SCHEDULE_EDIT_RESULT_TITLE", "Your meeting is updated.");
  }
  return recurring ? localized("SCHEDULE_RESULT_TITLE_RECURRING", "Your recurring meetings are scheduled.")
                   : localized("SCHEDULE_RESULT_TITLE", "Your meeting is scheduled.");
}

// Used both for requests that could not be sent and for failed answers. Leaving the loading page
// also means that a late answer is ignored.
void JPScheduleWindowController::scheduleMeetingFailed(int32_t result) {
  loadingIndicator_.stopAnimation();
  errorText_.setText(errorText(result));
  switchTabViewName("error");
}

void JPScheduleWindowController::scheduleMeetingSuccessNotification(const platform::Notification& notification) {
  // Only an answer to this window's own request: the room's scheduling panel and the meeting list
  // schedule and update meetings through the same engine.
  if (selectedPage() != "loading") return;
  const auto result =
      static_cast<int32_t>(platform::valueFor(notification.userInfo, kParam_PT_Scheduler_Result).asInt());
  const int64_t number = platform::valueFor(notification.userInfo, kParam_PT_Scheduler_MeetingItem).asInt();
  LOG_INFO_LINE << "[JPScheduleWindowController scheduleMeetingSuccessNotification:], result = " << result
                << ", meetingNumber = " << number;
  loadingIndicator_.stopAnimation();
  if (result != 0) {
    scheduleMeetingFailed(result);
    return;
  }
  // The item is looked up by the number in the answer, which for a new meeting is the first number
  // this window learns. It may be missing, so each use below checks for it.
  JPMeetingHelperAdapter* helper = meetings();
  std::shared_ptr<JPMeetingItemAdapter> item = helper ? helper->getMeetingItemByNO(number) : nullptr;
  switch (selectedOption()) {
    case Option::ICal: {
      // The choice is remembered only after success, and optionForStoredCalendarType ticks it
      // again on the next reset.
      storeDefault(kLastCalendarTypeUserKey, "ical");
      close();
      const std::optional<std::string> path = helper && item ? helper->createIcsFileFromMeeting(item.get()) : std::nullopt;
      std::error_code error;
      // The file is opened only if it really exists. The overload with an error code reports a
      // failed check as false instead of throwing.
      if (path && !path->empty() && std::filesystem::exists(*path, error)) desktop_.openWithDefaultApplication(*path);
      break;
    }
    case Option::Google:
      storeDefault(kLastCalendarTypeUserKey, "google");
      close();
      if (helper && item) helper->addToGoogleCalendar(item.get());
      break;
    case Option::Url:
      storeDefault(kLastCalendarTypeUserKey, "other");
      // The title depends on whether this was an edit and on the schedule type held by the item
      // itself, not on the check box. Without an item the meeting counts as not recurring and the
      // text is empty.
      copyTitle_.setText(resultTitle(meetingNumberForEdit_ != 0,
                                     item && item->getScheduleType() == kRecurringScheduleType));
      copyText_.setText(item ? item->getInviteEmailContentWithTime().value_or("") : "");
      switchTabViewName("copy");
      break;
    case Option::Email:
    case Option::None:
      break;
  }
}

// ---- Controls ----

appkit::CheckBox& JPScheduleWindowController::optionButton(CalendarOption option) {
  switch (option) {
    case Option::Google:
      return googleOption_;
    case Option::Email:
      return emailOption_;
    case Option::Url:
      return urlOption_;
    case Option::ICal:
    case Option::None:
      break;
  }
  return iCalOption_;
}

// The fixed order would settle a tie, but clickOptionButton and the reset leave at most one box
// ticked.
Option JPScheduleWindowController::selectedOption() const {
  if (iCalOption_.isOn()) return Option::ICal;
  if (googleOption_.isOn()) return Option::Google;
  if (emailOption_.isOn()) return Option::Email;
  if (urlOption_.isOn()) return Option::Url;
  return Option::None;
}

// The buttons need a topic and, if a password is required, a password too. Both are trimmed for
// the check, so a topic of blanks alone disables all four. Code that changes one of these values
// has to call this afterwards.
void JPScheduleWindowController::updateButtonStatus() {
  const bool enabled = !room::shell::trimmed(topicField_.text()).empty() &&
                       (!needPassword_.isOn() || !room::shell::trimmed(passwordField_.text()).empty());
  for (appkit::Button* button : {&addToICalButton_, &addToGoogleButton_, &sendEmailButton_, &scheduleButton_}) {
    button->setEnabled(enabled);
  }
}

// The typed password stays in the disabled field, so ticking the box again brings it back.
// updateMeetingItem ignores it while the box is off.
void JPScheduleWindowController::clickNeedPasswordButton() {
  passwordField_.setEnabled(needPassword_.isOn());
  updateButtonStatus();
}

// Nothing is stored here, because clickScheduleButton reads the selected title when it sends the
// request.
void JPScheduleWindowController::click2SelectTimeZone() {
  // The date picker shows the time in the room's zone; the selected zone travels with the request.
  LOG_INFO_LINE << "[JPScheduleWindowController click2SelectTimeZone:], " << timeZone_.titleOfSelectedItem();
}

// Makes the check boxes act as a group with one choice. The state is set outright, so clicking a
// ticked box leaves it ticked.
void JPScheduleWindowController::clickOptionButton(CalendarOption option) {
  for (appkit::CheckBox* box : {&iCalOption_, &googleOption_, &emailOption_, &urlOption_}) box->setOn(false);
  if (option != Option::None) optionButton(option).setOn(true);
  updateOptionPositions();
}

// Stacks the Google and "other" options under the calendar option, 3 points apart. With that
// option at y 64 and 22 high, the step is 25, and the others land at 39 and 14. Both tips are
// hidden whichever option is chosen.
void JPScheduleWindowController::updateOptionPositions() {
  const Rect ical = iCalOption_.frame();
  const double step = ical.height() + 3;
  googleOption_.setFrame(Rect{{ical.x(), ical.y() - step}, ical.size});
  urlOption_.setFrame(Rect{{ical.x(), ical.y() - 2 * step}, ical.size});
  iCalTip_.setHidden(true);
  googleTip_.setHidden(true);
}

void JPScheduleWindowController::clickRecurringButton() {
  updateOptionPositions();
  updateRecurringLayout();
}

// A recurring meeting shows the tip in place of the date controls, and the check box moves above
// it: 150 - 46 = 104 instead of 10. The positions are absolute, so repeated calls change nothing
// more.
void JPScheduleWindowController::updateRecurringLayout() {
  const bool on = recurring_.isOn();
  dateBox_.setHidden(on);
  recurringTipBox_.setHidden(!on);
  Rect frame = recurring_.frame();
  frame.origin.y = on ? whenBox_.frame().height() - 46 : 10;
  recurring_.setFrame(frame);
}

// Remembers the choice for the next new meeting; initFields reads it back. Row 1 is video, row 0
// the web type.
void JPScheduleWindowController::clickStartOptionMatrix() {
  storeDefault(kMeetingTypeUserKey, startOption_.selectedRow() == 1 ? kMeetingTypeVideo : kMeetingTypeWeb);
}

// Replaces the clipboard content with the text shown on the copy page. The window stays open, so
// it can be copied again.
void JPScheduleWindowController::clickCopyToClipboardButton() {
  appkit::Pasteboard& board = appkit::Pasteboard::general();
  board.declareTypes({appkit::Pasteboard::kStringType});
  board.clearContents();
  board.setString(copyText_.text(), appkit::Pasteboard::kStringType);
}

// Goes back to the main page with the fields untouched, so the person can correct them and try
// again. The edit number is kept too, and a second attempt still updates the same meeting.
void JPScheduleWindowController::clickErrorOKButton() { switchTabViewName("main"); }

// Hides the status texts and shows the three shortcuts. It also switches the password requirement
// off, so it must run before a stored meeting's password is put in.
void JPScheduleWindowController::resetStatus() {
  startingText_.setHidden(true);
  for (appkit::Button* button : {&addToICalButton_, &addToGoogleButton_, &sendEmailButton_}) button->setHidden(false);
  errorMessage_.setHidden(true);
  needPassword_.setOn(false);
  passwordField_.setEnabled(false);
}

// The schedule-for row goes in above the meeting-type box, 40 points high: the boxes from there
// down move 40 points down against the boxes above. The window grows by as much at the top, so the
// boxes above move up and the lower ones keep their place over the buttons.
void JPScheduleWindowController::relayoutWindowForScheduleFor(bool enable) {
  // The moves below are relative, so applying the same state twice would shift the boxes twice.
  // The flag makes a repeated call do nothing.
  if (enable == scheduleForEnabled_) return;
  scheduleForEnabled_ = enable;
  const double shift = enable ? kScheduleForItemOffset : -kScheduleForItemOffset;
  if (enable) {
    const Rect type = meetingTypeBox_.frame();
    Rect row = scheduleForBox_.frame();
    // Lines the top of the row up with the top of the meeting-type box plus the gap; the common
    // shift below then lifts it clear. With the box at 248, 70 high, and a row of 35, that is 283
    // plus the gap before the shift.
    row.origin.y = type.y() + type.height() - row.height() + kScheduleForItemGap;
    scheduleForBox_.setFrame(row);
  }
  Rect main = mainBox_.frame();
  main.size.height += shift;
  mainBox_.setFrame(main);
  // Only what stands above the meeting-type box moves. The boxes below it are measured from the
  // bottom and need no change when the main box grows.
  for (appkit::View* view : {static_cast<appkit::View*>(&topicLabel_), static_cast<appkit::View*>(&topicField_),
                             &whenBox_, &scheduleForBox_}) {
    moveBy(*view, shift);
  }
  scheduleForBox_.setHidden(!enable);
  // Selecting the page again resizes the window to the new height of the main box. If another page
  // is up, this happens when the main page is next selected.
  if (selectedPage() == "main") switchTabViewName("main");
}

// ---- Pages ----

void JPScheduleWindowController::switchTabViewName(const std::string& identifier) {
  // The page is selected first, because the sizes below are read from the selected page.
  tabView_.selectTabViewItemWithIdentifier(identifier);
  if (identifier == "loading") {
    loadingIndicator_.startAnimation();
  }
  appkit::View* page = tabView_.selectedPage();
  // Before the window is loaded only the selection changes, as there is no frame to adjust.
  if (!page || page->subviews().empty() || !isWindowLoaded()) return;
  // The window takes the size of the page's first subview, keeping its top edge.
  const appkit::View& first = *page->subviews().front();
  // The window changes by the difference between the box and its page, which keeps whatever it has
  // around the page. Going from a 528-point page to the 120-point loading box gives dh = -408.
  const double dw = first.frame().width() - page->frame().width();
  const double dh = first.frame().height() - page->frame().height();
  appkit::Window* w = window();
  const Rect frame = w->frame();
  // Lowering the origin by dh while the height grows by dh leaves the top edge in place; a
  // negative dh raises the bottom edge instead.
  w->setFrame(Rect::make(frame.x(), frame.y() - dh, frame.width() + dw, frame.height() + dh));
  tabView_.setFrame(Rect{{0, 0}, w->frame().size});
  // After the resize the box is put back on the bottom edge of its page. Its x and size stay as
  // they are.
  for (appkit::View* other : page->subviews()) {
    Rect f = other->frame();
    f.origin.y = 0;
    other->setFrame(f);
  }
}

// Only the personal meeting ID editor needs the news, and it no longer exists once cleanUp has
// run.
void JPScheduleWindowController::onMyAccountUpdated() {
  if (pmiEditController_) pmiEditController_->onMyAccountUpdated();
}

// Can run more than once, as the destructor calls it again after an explicit call. The observers
// go first, so no answer reaches a window that is being taken down, and the editor is released
// only if it is still there.
void JPScheduleWindowController::cleanUp() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  loadingIndicator_.stopAnimation();
  startDatePicker_.cleanUp();
  if (pmiEditController_) {
    pmiEditController_->cleanup();
    pmiEditController_.reset();
  }
  close();
}
