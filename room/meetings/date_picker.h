#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window_controller.h"
#include "platform/foundation/clock.h"
// The meeting list row of the television is the screens' own; its users find it here as well.
#include "room/screens/television/meeting_list_table_cell_view.h"

class JMCalendarWindowController;

// A date field with a date part and a time part. A click on the date part (the left 48 percent of
// the field, full height) opens a pop-up calendar that hangs from the field's lower left corner;
// picking a day there changes only the day of the field's value and keeps its time of day (seconds
// become 0). The desktop-style schedule window uses it for its start date. Main thread only.
class JMDatePicker : public appkit::View {
 public:
  explicit JMDatePicker(appkit::Rect frame = {});
  ~JMDatePicker() override;

  platform::WallTime dateValue() const { return dateValue_; }
  void setDateValue(platform::WallTime date) { dateValue_ = date; }
  const std::optional<platform::WallTime>& minDate() const { return minDate_; }
  void setMinDate(std::optional<platform::WallTime> date) { minDate_ = date; }

  // A click on an inactive window acts at once.
  bool acceptsFirstMouse() const { return true; }
  // A press at the point, in the picker's own coordinates: on the date part it opens the pop-up
  // calendar. The picker takes every press on it.
  bool mouseDown(const appkit::Point& local) override;
  // Closes and releases the pop-up when there is one.
  void cleanUp();
  void draw(appkit::Canvas& canvas) override;

  JMCalendarWindowController* calendarWindowController() const { return _calendarWindowController.get(); }

 private:
  appkit::Point originInWindow() const;

  platform::WallTime dateValue_{};
  std::optional<platform::WallTime> minDate_;
  std::unique_ptr<JMCalendarWindowController> _calendarWindowController;
};

// The pop-up calendar of a JMDatePicker: a window with a graphical calendar picker (myDatePicker)
// set to midnight of the field's day. Picking a day writes it, at the field's remembered hour and
// minute, into the field; the pop-up closes as soon as it stops being the key window.
class JMCalendarWindowController : public appkit::WindowController {
 public:
  static constexpr double kWindowWidth = 276;
  static constexpr double kWindowHeight = 196;

  explicit JMCalendarWindowController(JMDatePicker* targetDatePicker);

  // The graphical calendar picker's proposed day; the proposed value itself is accepted unchanged.
  platform::WallTime datePickerCellValidateProposedDateValue(const appkit::View* cell, platform::WallTime proposed);
  void windowDidResignKey();

  appkit::View* myDatePicker() const { return myDatePicker_.get(); }
  platform::WallTime myDatePickerValue() const { return myDatePickerValue_; }
  std::optional<platform::WallTime> myDatePickerMinDate() const { return myDatePickerMinDate_; }
  JMDatePicker* targetDatePicker() const { return targetDatePicker_; }
  int64_t dateHour() const { return dateHour_; }
  int64_t dateMin() const { return dateMin_; }
  bool pickerInited() const { return pickerInited_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  JMDatePicker* targetDatePicker_;
  std::unique_ptr<appkit::View> myDatePicker_;
  platform::WallTime myDatePickerValue_{};
  std::optional<platform::WallTime> myDatePickerMinDate_;
  int64_t dateHour_ = 0;
  int64_t dateMin_ = 0;
  bool pickerInited_ = false;
};
