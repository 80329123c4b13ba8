/*
 * Runs the window that covers one display, picked by its geographical position, and hosts at most
 * one video view in it. showVideoWindow fits the window to the display and brings it forward,
 * while attachVideoView and detachVideoView swap the view inside. The view is held by plain
 * pointer and not deleted here, so it must stay alive until it is detached. The room and meeting
 * event handlers only write to the log.
 */
#include "room/screens/aux_video_controller.h"

#include <string>

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/screens/room_util_helper.h"

JMRoomAuxVideoController::JMRoomAuxVideoController(int32_t screenGeographicalPosition)
    : position_(screenGeographicalPosition) {
  LOG_INFO_LINE << "[JMRoomAuxVideoController initWithScreenGeographicalPosition], position = " << position_;
}

// Takes the view out of the window's content before the window goes, as the view isn't this
// object's to destroy.
JMRoomAuxVideoController::~JMRoomAuxVideoController() { detachVideoView(); }

std::unique_ptr<appkit::Window> JMRoomAuxVideoController::loadWindow() {
  auto screen = JMRoomUtilHelper::sharedUtilHelper()->getVideoScreenForGeographicalPostion(position_);
  // If no display has this position yet, the window starts with an empty frame, and
  // adjustVideoWindow sizes it once the display can be found.
  auto frame = screen ? screen->frame() : appkit::Rect{};
  return std::make_unique<appkit::Window>("Television " + std::to_string(position_), frame, kWindowLevel);
}

void JMRoomAuxVideoController::showVideoWindow() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController showVideoWindow], position = " << position_;
  // Fitting comes first, so the window is already on its display when it appears.
  adjustVideoWindow();
  window()->orderFront();
}

void JMRoomAuxVideoController::adjustVideoWindow() {
  auto screen = JMRoomUtilHelper::sharedUtilHelper()->getVideoScreenForGeographicalPostion(position_);
  // When the display is gone, the window and the view keep their last frames.
  if (!screen) return;
  window()->setFrame(screen->frame());
  // The view is sized after the window because it takes the content view's bounds, not the
  // screen's frame. For a 1920 x 1080 display whose origin is x 1920, the window goes to x 1920
  // while the view fills 1920 x 1080 from the content view's own origin.
  if (videoView_) videoView_->setFrame(window()->contentView().bounds());
}

void JMRoomAuxVideoController::cleanup() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController cleanup], position = " << position_;
  // Detaching before the close leaves the view free to be attached to another window.
  detachVideoView();
  close();
}

void JMRoomAuxVideoController::attachVideoView(appkit::View* view) {
  // Null is ignored and the current view stays; removing it takes detachVideoView.
  if (!view) return;
  LOG_INFO_LINE << "[JMRoomAuxVideoController attachVideoView], position = " << position_;
  // Removes the earlier view so that two never overlap. Attaching the same view again takes it out
  // and puts it back at the current size.
  detachVideoView();
  videoView_ = view;
  view->setFrame(window()->contentView().bounds());
  window()->contentView().addSubview(view);
}

void JMRoomAuxVideoController::detachVideoView() {
  // Lets this be called repeatedly, as happens when cleanup is followed by the destructor.
  if (!videoView_) return;
  LOG_INFO_LINE << "[JMRoomAuxVideoController detachVideoView], position = " << position_;
  videoView_->removeFromSuperview();
  videoView_ = nullptr;
}

void JMRoomAuxVideoController::showPTViewInJoinMeetingOnlyMode() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController showPTViewInJoinMeetingOnlyMode]";
  // Only records the mode; no view or window changes at this point.
  joinOnlyBackground_ = true;
}

// From here on the handlers log the event and leave the window, the video view and the stored
// state as they are.
void JMRoomAuxVideoController::onDovaBoxLoginFinshed() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController onDovaBoxLoginFinshed]";
}
void JMRoomAuxVideoController::onDovaBoxLogoutFinshed() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController onDovaBoxLogoutFinshed]";
}
void JMRoomAuxVideoController::onUserOptionUpdated() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController onUserOptionUpdated]";
}
void JMRoomAuxVideoController::notifyOnConfReady() { LOG_INFO_LINE << "[JMRoomAuxVideoController notifyOnConfReady]"; }
// The end of a conference doesn't remove the video view. It stays until it is detached, another
// view is attached, or cleanup or the destructor runs.
void JMRoomAuxVideoController::notifyOnConfLeave() { LOG_INFO_LINE << "[JMRoomAuxVideoController notifyOnConfLeave]"; }
void JMRoomAuxVideoController::wantsToShowPTInfo(bool show) {
  LOG_INFO_LINE << "[JMRoomAuxVideoController wantsToShowPTInfo], show = " << (show ? 1 : 0);
}
void JMRoomAuxVideoController::onRoomUIAvailabilityUpdated() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController onRoomUIAvailabilityUpdated]";
}
void JMRoomAuxVideoController::showUpcomingMeetingTime(int32_t minutes) {
  LOG_INFO_LINE << "[JMRoomAuxVideoController showUpcomingMeetingTime], minutes = " << minutes;
}
void JMRoomAuxVideoController::hideUpcomingMeetingTime() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController hideUpcomingMeetingTime]";
}
void JMRoomAuxVideoController::showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) {
  LOG_INFO_LINE << "[JMRoomAuxVideoController showEndingCurrentEventTime], minutes = " << minutes
                << ", isAutoEndingMeeting = " << (isAutoEndingMeeting ? 1 : 0);
}
void JMRoomAuxVideoController::hideEndingCurrentEventTime() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController hideEndingCurrentEventTime]";
}
void JMRoomAuxVideoController::showRoomWillBeOccupied() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController showRoomWillBeOccupied]";
}
void JMRoomAuxVideoController::hideRoomWillBeOccupied() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController hideRoomWillBeOccupied]";
}
void JMRoomAuxVideoController::showConfAudioOnHoldAlert() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController showConfAudioOnHoldAlert]";
}
void JMRoomAuxVideoController::hideConfAudioOnHoldAlert() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController hideConfAudioOnHoldAlert]";
}
