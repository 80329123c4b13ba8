/*
 * Walks the view tree from the window's content view down, switching text fields and buttons on or
 * off and running the spinners while they are off.
 */
#include "room/screens/television/video_window.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/progress_indicator.h"

void JMRoomVideoWindow::setEnabled(bool enabled) { setEnabled(enabled, contentView()); }

void JMRoomVideoWindow::setEnabled(bool enabled, appkit::View& view) {
  // Tests the container alone, so a spinner that an earlier enabling hid is still reached and
  // shown again.
  if (view.isHidden()) return;
  for (appkit::View* subview : view.subviews()) {
    if (auto* spinner = dynamic_cast<ProgressIndicatorNotRead*>(subview)) {
      spinner->setHidden(enabled);
      if (enabled) {
        spinner->stopAnimation();
      } else {
        spinner->startAnimation();
      }
    } else if (auto* field = dynamic_cast<appkit::TextField*>(subview)) {
      field->setEnabled(enabled);
    } else if (auto* button = dynamic_cast<appkit::Button*>(subview)) {
      button->setEnabled(enabled);
    } else if (!subview->subviews().empty()) {
      setEnabled(enabled, *subview);
    }
  }
}
