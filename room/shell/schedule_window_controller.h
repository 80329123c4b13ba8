#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/appkit/choice_controls.h"
#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"
#include "room/meetings/date_picker.h"
#include "platform/appkit/progress_indicator.h"
#include "room/screens/controls/text_fields.h"

namespace platform {
struct Notification;
}
namespace room {
class JRShellHost;
class JRDesktopWorkspace;
}  // namespace room
class JMEditPMIWindowController;

// The window that schedules a meeting or edits a scheduled one: topic, start, duration, time zone,
// recurrence, video or share-only start, password, join before host, the alternative host it is
// scheduled for, and what follows success (the meeting added to the calendar application or to
// the Google calendar, or the invitation shown to copy). A personal meeting ID is edited in the
// personal-meeting-ID window, which this window owns.
//
//   schedule.scheduleDovaMeeting();  schedule.showWindow();   // a new meeting
//   schedule.editMeetingItem(111222333);                      // an existing one
//
// Requests go to the engine's meeting helper; the answers come back as "Noti_PT_Schedule_Meeting"
// and "Noti_PT_Update_Meeting". Pages: "main" -> "loading" -> ("copy", "error" or closed). Main
// thread only.
class JPScheduleWindowController final : public appkit::WindowController {
 public:
  static constexpr int kDurationMaxHour = 12;
  static constexpr int kDurationOffset = 15;
  static constexpr double kScheduleForItemOffset = 40;
  static constexpr double kScheduleForItemGap = 5;
  static constexpr int32_t kTopicLimit = 128;
  static constexpr int32_t kPasswordLimit = 10;
  static constexpr int32_t kRecurringScheduleType = 3;
  static constexpr int32_t kNormalScheduleType = 2;
  static constexpr int32_t kResultTimeout = 5003;
  static constexpr const char* kMeetingTypeUserKey = "JPScheduleMeetingTypeUserKey";
  static constexpr const char* kMeetingTypeVideo = "VideoMeeting";
  static constexpr const char* kMeetingTypeWeb = "WebMeeting";
  static constexpr const char* kLastCalendarTypeUserKey = "LastSelectedCalendarType";

  // The calendar options, in their order on the window.
  enum class CalendarOption { None, ICal, Google, Email, Url };

  JPScheduleWindowController(room::JRShellHost& host, room::JRDesktopWorkspace& desktop);
  ~JPScheduleWindowController() override;

  void scheduleDovaMeeting();
  void editMeetingItem(int64_t meetingNumber);
  void onMyAccountUpdated();
  void cleanUp();

  // ---- Actions ----
  void clickScheduleButton();
  void clickNeedPasswordButton();
  void click2SelectTimeZone();
  void clickOptionButton(CalendarOption option);
  void clickRecurringButton();
  void clickStartOptionMatrix();
  void clickCopyToClipboardButton();
  void clickErrorOKButton();

  // The error page's text for a result other than 0.
  static std::string errorText(int32_t result);
  // The copy page's title after success.
  static std::string resultTitle(bool editing, bool recurring);
  // The option a stored calendar type selects ("" stored: Google for a Google sign-in, else iCal).
  static CalendarOption optionForStoredCalendarType(const std::string& stored, bool googleSignIn);

  int64_t meetingNumberForEdit() const { return meetingNumberForEdit_; }
  bool isScheduleForEnabled() const { return scheduleForEnabled_; }
  bool isDatePickerInitialized() const { return datePickerInitialized_; }
  std::string selectedPage() const { return tabView_.selectedIdentifier(); }
  CalendarOption selectedOption() const;
  JMEditPMIWindowController* pmiEditController() const { return pmiEditController_.get(); }

  JPKeyupTextField& topicField() { return topicField_; }
  JPKeyupSecureTextField& passwordField() { return passwordField_; }
  appkit::CheckBox& needPasswordButton() { return needPassword_; }
  appkit::CheckBox& joinBeforeHostButton() { return joinBeforeHost_; }
  appkit::CheckBox& recurringButton() { return recurring_; }
  appkit::RadioMatrix& startOptionMatrix() { return startOption_; }
  JMDatePicker& startDatePicker() { return startDatePicker_; }
  appkit::PopUpButton& durationHours() { return durationHours_; }
  appkit::PopUpButton& durationMinutes() { return durationMinutes_; }
  appkit::PopUpButton& timeZonePopUp() { return timeZone_; }
  appkit::PopUpButton& scheduleForPopUp() { return scheduleForPopUp_; }
  appkit::TextField& scheduleForLabel() { return scheduleForLabel_; }
  appkit::TextField& editingScheduleForLabel() { return editingScheduleForLabel_; }
  appkit::View& scheduleForBox() { return scheduleForBox_; }
  appkit::View& meetingTypeBox() { return meetingTypeBox_; }
  appkit::View& meetingOptionsBox() { return meetingOptionsBox_; }
  appkit::View& calendarBox() { return calendarBox_; }
  appkit::View& dateBox() { return dateBox_; }
  appkit::View& recurringTipBox() { return recurringTipBox_; }
  appkit::View& whenBox() { return whenBox_; }
  appkit::CheckBox& optionButton(CalendarOption option);
  appkit::Button& scheduleButton() { return scheduleButton_; }
  appkit::Button& addToICalButton() { return addToICalButton_; }
  appkit::Button& addToGoogleButton() { return addToGoogleButton_; }
  appkit::Button& sendEmailButton() { return sendEmailButton_; }
  ProgressIndicatorNotRead& loadingIndicator() { return loadingIndicator_; }
  appkit::TextField& errorTextField() { return errorText_; }
  appkit::TextField& copyTitle() { return copyTitle_; }
  appkit::TextField& copyText() { return copyText_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void initFields();
  void initInitialItems();
  void editNormalMeetingItem(int64_t meetingNumber);
  void initByMeetingNumber(int64_t meetingNumber);
  void updateMeetingItem(const class JPMeetingItemAdapter& item);
  void scheduleMeetingSuccessNotification(const platform::Notification& notification);
  // Shows the error page for the result.
  void scheduleMeetingFailed(int32_t result);
  void updateButtonStatus();
  void resetStatus();
  void updateOptionPositions();
  void updateRecurringLayout();
  void relayoutWindowForScheduleFor(bool enable);
  void switchTabViewName(const std::string& identifier);
  void layOut();

  room::JRShellHost& host_;
  room::JRDesktopWorkspace& desktop_;
  std::unique_ptr<JMEditPMIWindowController> pmiEditController_;
  bool datePickerInitialized_ = false;
  int64_t meetingNumberForEdit_ = 0;
  bool scheduleForEnabled_ = false;

  appkit::TabView tabView_;
  // "main"
  appkit::View mainPage_;
  appkit::View mainBox_;
  appkit::TextField topicLabel_;
  JPKeyupTextField topicField_;
  appkit::View whenBox_;
  appkit::TextField whenLabel_;
  appkit::View dateBox_;
  appkit::TextField startLabel_;
  JMDatePicker startDatePicker_;
  appkit::TextField durationLabel_;
  appkit::PopUpButton durationHours_;
  appkit::TextField hoursLabel_;
  appkit::PopUpButton durationMinutes_;
  appkit::TextField minutesLabel_;
  appkit::TextField timeZoneLabel_;
  appkit::PopUpButton timeZone_;
  appkit::View recurringTipBox_;
  appkit::ImageView recurringTipImage_;
  appkit::TextField recurringTipText_;
  appkit::CheckBox recurring_;
  appkit::View scheduleForBox_;
  appkit::TextField scheduleForLabel_;
  appkit::PopUpButton scheduleForPopUp_;
  appkit::TextField editingScheduleForLabel_;
  appkit::View meetingTypeBox_;
  appkit::TextField meetingTypeLabel_;
  appkit::RadioMatrix startOption_;
  appkit::View meetingOptionsBox_;
  appkit::CheckBox needPassword_;
  JPKeyupSecureTextField passwordField_;
  appkit::CheckBox joinBeforeHost_;
  appkit::View calendarBox_;
  appkit::TextField calendarLabel_;
  appkit::CheckBox iCalOption_;
  appkit::CheckBox googleOption_;
  appkit::CheckBox emailOption_;
  appkit::CheckBox urlOption_;
  appkit::TextField iCalTip_;
  appkit::TextField googleTip_;
  appkit::TextField startingText_;
  appkit::TextField errorMessage_;
  appkit::Button addToICalButton_;
  appkit::Button addToGoogleButton_;
  appkit::Button sendEmailButton_;
  appkit::Button scheduleButton_;
  // "loading"
  appkit::View loadingPage_;
  appkit::View loadingBox_;
  ProgressIndicatorNotRead loadingIndicator_;
  appkit::TextField loadingText_;
  // "error"
  appkit::View errorPage_;
  appkit::View errorBox_;
  appkit::TextField errorText_;
  appkit::Button errorOKButton_;
  // "copy"
  appkit::View copyPage_;
  appkit::View copyBox_;
  appkit::TextField copyTitle_;
  appkit::TextField copyText_;
  appkit::Button copyButton_;
  appkit::Button closeButton_;
};
