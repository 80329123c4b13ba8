/*
 * Lays out one row of the meeting list by hand: a time label, a title label and a thin separator
 * line. The constructor, a new frame and a new time column width all end in layout(). Setting a
 * label's text does not lay the row out again, so the owner measures the times and passes the
 * widest to setTimeColumnWidth().
 */
#include "room/screens/television/meeting_list_table_cell_view.h"

#include <algorithm>

#include "room/screens/screen_texts.h"

namespace {

using room::screens::textStyle;

constexpr double kTimeFontSize = 44;
constexpr double kTitleFontSize = 36;
constexpr double kCellInset = 40;
constexpr double kTitleGap = 60;
const appkit::Color kTimeColor = appkit::Color::rgb255(22, 40, 72);
const appkit::Color kTitleColor = appkit::Color::rgb255(58, 64, 80);
const appkit::Color kSeparatorColor = appkit::Color::rgb255(22, 40, 72, 0.15);

}  // namespace

MeetingListTableCellView::MeetingListTableCellView(appkit::Rect frame)
    : View(kIdentifier, frame),
      labelTime_("labelTime"),
      labelMeetingTitle_("labelMeetingTitle"),
      seperateLine_("seperateLine") {
  labelTime_.setStyle(textStyle(appkit::Font::system(kTimeFontSize, 0.2), kTimeColor, appkit::TextAlignment::Left,
                                appkit::LineBreak::Clip));
  labelMeetingTitle_.setStyle(textStyle(appkit::Font::system(kTitleFontSize), kTitleColor, appkit::TextAlignment::Left,
                                        appkit::LineBreak::TruncateTail));
  seperateLine_.setFillColor(kSeparatorColor);
  addSubview(&labelTime_);
  addSubview(&labelMeetingTitle_);
  addSubview(&seperateLine_);
  layout();
}

void MeetingListTableCellView::setFrame(const appkit::Rect& frame) {
  View::setFrame(frame);
  layout();
}

void MeetingListTableCellView::setTimeColumnWidth(double width) {
  timeColumnWidth_ = width;
  layout();
}

void MeetingListTableCellView::layout() {
  const auto b = bounds();
  const double timeHeight = labelTime_.fittingSize().height;
  const double titleHeight = labelMeetingTitle_.fittingSize().height;
  // The column width is that of the bare text, so the field's inset is added on both sides;
  // without it the widest time would be clipped.
  const double timeWidth = timeColumnWidth_ + 2 * appkit::TextField::kHorizontalInset;
  labelTime_.setFrame(appkit::Rect::make(kCellInset, (b.height() - timeHeight) / 2, timeWidth, timeHeight));
  const double titleX = kCellInset + timeWidth + kTitleGap;
  // In a row 1280 wide, a time field of 300 puts the title at 40 + 300 + 60 = 400 and leaves it
  // 840. A row too narrow gives zero, not a negative width.
  labelMeetingTitle_.setFrame(appkit::Rect::make(titleX, (b.height() - titleHeight) / 2,
                                                 std::max(b.width() - titleX - kCellInset, 0.0), titleHeight));
  seperateLine_.setFrame(appkit::Rect::make(kCellInset, 0, std::max(b.width() - 2 * kCellInset, 0.0), 1));
}
