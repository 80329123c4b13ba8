/*
 * Draws a two-part date field and runs the pop-up calendar that changes its day. A press on the
 * date part creates a controller, places its window under the field and makes it key. Once the
 * window has loaded, the controller copies the field's value, and each day proposed in the
 * calendar is written straight back into the field. The field owns the controller, while the
 * controller holds only a plain pointer to the field, so the pop-up has to go before the field
 * does.
 */
#include "room/meetings/date_picker.h"

#include <chrono>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/core/util/time_texts.h"
#include "room/meetings/calendar_time.h"

namespace {

// The share of the field's width that shows the date; the rest shows the time.
constexpr double kDatePartShare = 0.48;

// Drops the fraction of a second: 12.9 s after the epoch gives 12.
int64_t secondsOf(platform::WallTime t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace

// ---- JMDatePicker ----

JMDatePicker::JMDatePicker(appkit::Rect frame) : appkit::View("JMDatePicker", frame) {}

// The pop-up's controller points back at this field, so it is closed and released while the field
// still exists.
JMDatePicker::~JMDatePicker() { cleanUp(); }

// A framed field: the day in its date part, the time of day in the rest, in the clock's zone.
void JMDatePicker::draw(appkit::Canvas& canvas) {
  // The one-unit outline is centred on its path; the half-unit inset keeps all of it inside the
  // bounds.
  const appkit::Rect b = bounds().insetBy(0.5, 0.5);
  canvas.fillPath(appkit::Path::roundedRect(b, 4), appkit::Color::whiteColor());
  canvas.strokePath(appkit::Path::roundedRect(b, 4), appkit::Color::white(0.7), 1);
  // For a field 201 wide the inset width is 200, so the divider stands at 0.5 + 96 = 96.5.
  const double split = b.x() + b.width() * kDatePartShare;
  canvas.strokeLine({split, b.y() + 4}, {split, b.y() + b.height() - 4}, appkit::Color::white(0.8), 1);
  appkit::TextStyle style;
  style.font = appkit::Font::system(13);
  style.lineBreak = appkit::LineBreak::TruncateTail;
  const std::string zone = platform::clock().timeZone();
  const appkit::AttributedText day(room::util::formatDate(dateValue_, "yyyy-MM-dd", "", zone), style);
  const appkit::AttributedText time(room::util::formatDate(dateValue_, "HH:mm", "", zone), style);
  // Both texts share one style, so the day's height centres the time as well and the two stay
  // level.
  const double h = appkit::measureText(day).height;
  const double y = b.y() + (b.height() - h) / 2;
  canvas.drawText(day, appkit::Rect::make(b.x() + 6, y, split - b.x() - 10, h), true);
  canvas.drawText(time, appkit::Rect::make(split + 6, y, b.x() + b.width() - split - 10, h), true);
}

// Sums the frame origins from the field up to its topmost ancestor: a field at (20, 100) in a
// panel at (10, 30) under a content view at (0, 0) gives (30, 130).
appkit::Point JMDatePicker::originInWindow() const {
  appkit::Point origin = frame().origin;
  for (const appkit::View* view = superview(); view; view = view->superview()) {
    origin.x += view->frame().origin.x;
    origin.y += view->frame().origin.y;
  }
  return origin;
}

bool JMDatePicker::mouseDown(const appkit::Point& local) {
  LOG_INFO_LINE << "[JMDatePicker mouseDown]";
  appkit::Rect datePart = bounds();
  datePart.size.width *= kDatePartShare;
  // The right edge is exclusive: with a width of 200, x = 95.9 opens the calendar and x = 96
  // already belongs to the time part.
  if (!(local.x >= datePart.origin.x && local.x < datePart.origin.x + datePart.size.width &&
        local.y >= datePart.origin.y && local.y < datePart.origin.y + datePart.size.height)) {
    return true;
  }
  LOG_INFO_LINE << "[JMDatePicker showCalendarDate]";
  // Closing an earlier pop-up first keeps a field to one calendar at a time.
  cleanUp();
  _calendarWindowController = std::make_unique<JMCalendarWindowController>(this);
  // The pop-up hangs from the field's lower left corner, in screen coordinates.
  appkit::Point corner = originInWindow();
  // The topmost ancestor identifies the window: the loop below looks for the one whose content
  // view is this very object.
  const appkit::View* content = this;
  while (content->superview()) content = content->superview();
  for (appkit::Window* window : appkit::Window::windows()) {
    if (&window->contentView() != content) continue;
    corner.x += window->frame().origin.x;
    corner.y += window->frame().origin.y;
    break;
  }
  appkit::Window* popUp = _calendarWindowController->window();
  appkit::Rect placed = popUp->frame();
  // The y axis points up and a frame's origin is its lower left, so a corner at y = 500 and a
  // height of 196 give y = 304, with the top edge touching the field.
  placed.origin = {corner.x, corner.y - placed.size.height};
  popUp->setFrame(placed);
  _calendarWindowController->showWindow();
  // The pop-up has to become key, because losing that state is what closes it.
  popUp->makeKeyAndOrderFront();
  return true;
}

void JMDatePicker::cleanUp() {
  if (!_calendarWindowController) return;
  _calendarWindowController->close();
  _calendarWindowController.reset();
}

// ---- JMCalendarWindowController ----

JMCalendarWindowController::JMCalendarWindowController(JMDatePicker* targetDatePicker)
    : targetDatePicker_(targetDatePicker) {
  LOG_INFO_LINE << "[JMCalendarWindowController init success]";
}

std::unique_ptr<appkit::Window> JMCalendarWindowController::loadWindow() {
  auto window = std::make_unique<appkit::Window>("JMCalendarWindowController",
                                                 appkit::Rect::make(0, 0, kWindowWidth, kWindowHeight));
  myDatePicker_ = std::make_unique<appkit::View>("myDatePicker", appkit::Rect::make(0, 0, kWindowWidth, kWindowHeight));
  window->contentView().addSubview(myDatePicker_.get());
  return window;
}

// Splits the field's value: 14:35:20 leaves hour 14 and minute 35 here, and the calendar gets
// 00:00 of the same day in the room's local time.
void JMCalendarWindowController::windowDidLoad() {
  if (!targetDatePicker_) return;
  room::meetings::LocalTime day = room::meetings::roomLocalTime(secondsOf(targetDatePicker_->dateValue()));
  dateHour_ = day.hour;
  dateMin_ = day.minute;
  day.hour = day.minute = day.second = 0;
  const int64_t midnight = room::meetings::fromRoomLocalTime(day).value_or(secondsOf(targetDatePicker_->dateValue()));
  LOG_INFO_LINE << "[JMCalendarWindowController windowDidLoad date=] " << midnight;
  myDatePickerMinDate_ = targetDatePicker_->minDate();
  myDatePickerValue_ = platform::wallTimeFromSeconds(midnight);
  // Set last: until then proposals pass through untouched and cannot write hour 0 and minute 0
  // into the field.
  pickerInited_ = true;
}

platform::WallTime JMCalendarWindowController::datePickerCellValidateProposedDateValue(const appkit::View* cell,
                                                                                       platform::WallTime proposed) {
  if (cell != myDatePicker_.get() || !pickerInited_ || !targetDatePicker_) return proposed;
  LOG_INFO_LINE << "[JMCalendarWindowController datePickerCell validateProposedDateValue]";
  room::meetings::LocalTime day = room::meetings::roomLocalTime(secondsOf(proposed));
  LOG_INFO_LINE << "[JMCalendarWindowController validateProposedDateValue myDatePicker.dateValue=] " << day.year << "-"
                << day.month << "-" << day.day;
  day.hour = static_cast<int32_t>(dateHour_);
  day.minute = static_cast<int32_t>(dateMin_);
  day.second = 0;
  // With 14:35 remembered, picking the 12th stores 14:35:00 on the 12th. If that local time cannot
  // be converted, the field keeps its old value while the calendar still moves to the proposed
  // day.
  if (const auto chosen = room::meetings::fromRoomLocalTime(day)) {
    LOG_INFO_LINE << "[JMCalendarWindowController validateProposedDateValue date=] " << *chosen;
    targetDatePicker_->setDateValue(platform::wallTimeFromSeconds(*chosen));
  }
  myDatePickerValue_ = proposed;
  return proposed;
}

// Closes the window only; the controller stays with the field until the next press on the date
// part or cleanUp().
void JMCalendarWindowController::windowDidResignKey() {
  LOG_INFO_LINE << "[JMCalendarWindowController windowDidResignKey]";
  close();
}
