#pragma once

#include "platform/appkit/controls.h"
#include "platform/appkit/view.h"

// One row of the meeting list on the room's television: the meeting's time, its title and a
// separator line. The television's meeting list makes and fills the rows; the row lays its labels
// out in its frame, the time in a column as wide as the list's widest time.
class MeetingListTableCellView : public appkit::View {
 public:
  static constexpr const char* kIdentifier = "Meeting List Table Cell View";

  explicit MeetingListTableCellView(appkit::Rect frame = {});
  appkit::TextField& labelTime() { return labelTime_; }
  appkit::TextField& labelMeetingTitle() { return labelMeetingTitle_; }
  appkit::Box& seperateLine() { return seperateLine_; }
  void setFrame(const appkit::Rect& frame) override;

  // Where the time column ends and the title begins.
  void setTimeColumnWidth(double width);

 private:
  void layout();

  appkit::TextField labelTime_;
  appkit::TextField labelMeetingTitle_;
  appkit::Box seperateLine_;
  double timeColumnWidth_ = 0;
};
