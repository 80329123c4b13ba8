/*
 * Runs one auxiliary television window, found by its geographic position. The content view fills
 * the window and carries the meeting video view while one is attached; banners and the black
 * screen belong to two helper controllers. Most events are passed on to one of these three
 * objects, guarded by a null test because the helpers are gone after cleanup. The display is
 * looked up again by position when something is shown or resized, so the controller keeps no
 * screen of its own.
 */
#include "room/screens/television/aux_video_controller.h"

#include <string>

#include "platform/commonkit/logging.h"
#include "room/screens/alerts/center_alert_window_controller.h"
#include "room/screens/overlays/black_screen_window_controller.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screens_host.h"
#include "room/screens/television/video_content_view.h"
#include "room/screens/television/video_window.h"

namespace {

// Empty when no display stands at the position; callers either pass that on or handle it
// themselves.
std::optional<appkit::Screen> screenOf(int32_t position) {
  return JMRoomUtilHelper::sharedUtilHelper()->getVideoScreenForGeographicalPostion(position);
}

}  // namespace

JMRoomAuxVideoController::JMRoomAuxVideoController(JMRoomScreensHost& host, int32_t screenGeographicalPosition)
    : host_(host), position_(screenGeographicalPosition) {
  LOG_INFO_LINE << "[JMRoomAuxVideoController initWithScreenGeographicalPosition], position = " << position_;
  // The result is dropped: the call is there to have loadWindow and windowDidLoad build the
  // window, its content view and the two helpers before the constructor returns.
  window();
}

JMRoomAuxVideoController::~JMRoomAuxVideoController() {
  // cleanup resets both helpers, so finding either one still set means it has not run yet. This
  // keeps an explicit cleanup from being repeated on destruction.
  if (nextMeetingAlert_ || blackScreenWindowController_) cleanup();
}

std::unique_ptr<appkit::Window> JMRoomAuxVideoController::loadWindow() {
  auto screen = screenOf(position_);
  // Without a display the window starts with an empty frame; adjustVideoWindow gives it the real
  // one once the position has a display.
  auto w = std::make_unique<JMRoomVideoWindow>("Television " + std::to_string(position_),
                                               screen ? screen->frame() : appkit::Rect{}, kWindowLevel);
  w->setBackgroundColor(appkit::Color::black());
  return w;
}

void JMRoomAuxVideoController::windowDidLoad() {
  appkit::Window* w = window();
  mainView_ = std::make_unique<JMRoomAuxVideoContentView>(host_);
  mainView_->setFrame(w->contentView().bounds());
  w->contentView().addSubview(mainView_.get());
  mainView_->awakeFromNib();
  w->setLevel(kWindowLevel);
  // The cast holds because loadWindow creates a JMRoomVideoWindow and nothing else.
  static_cast<JMRoomVideoWindow*>(w)->setIsControlWindow(false);
  const auto screen = screenOf(position_);
  nextMeetingAlert_ = std::make_unique<JRCenterAlertWindowController>(host_, screen);
  blackScreenWindowController_ = std::make_unique<JRBlackScreenWindowController>(screen);
}

void JMRoomAuxVideoController::showVideoWindow() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController showVideoWindow], position = " << position_;
  // The frame is brought up to date before the window comes to the front, since the display may
  // have changed since loading. With no display the window still comes forward, in the frame it
  // had.
  adjustVideoWindow();
  window()->orderFront();
}

void JMRoomAuxVideoController::adjustVideoWindow() {
  auto screen = screenOf(position_);
  if (!screen) return;
  // The order matters: the window's frame determines the content view's bounds, these size the
  // main view, and the main view's bounds in turn size the video view.
  window()->setFrame(screen->frame());
  if (mainView_) {
    mainView_->setFrame(window()->contentView().bounds());
    mainView_->updateViewInfo();
  }
  if (videoView_ && mainView_) videoView_->setFrame(mainView_->bounds());
}

void JMRoomAuxVideoController::cleanup() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController cleanup], position = " << position_;
  // The helpers go first, so the hide calls that detachVideoView makes further down find no alert
  // controller and do nothing. The video view is taken out before the main view is cleaned up.
  // mainView_ itself is not reset here and lives until the controller is destroyed.
  if (nextMeetingAlert_) nextMeetingAlert_->cleanup();
  nextMeetingAlert_.reset();
  if (blackScreenWindowController_) blackScreenWindowController_->cleanup();
  blackScreenWindowController_.reset();
  detachVideoView();
  if (mainView_) mainView_->cleanup();
  close();
}

// Puts the view over the whole main view, replacing an earlier one. A null view is ignored and
// does not detach the current one; detachVideoView is the call for that. The controller does not
// own the view, so its owner must keep it alive until it is detached, as detaching calls into it.
void JMRoomAuxVideoController::attachVideoView(appkit::View* view) {
  if (!view || !mainView_) return;
  LOG_INFO_LINE << "[JMRoomAuxVideoController attachVideoView], position = " << position_;
  // When a view was attached, this also hides the banners listed in detachVideoView; on a first
  // attach it returns at once and leaves them alone.
  detachVideoView();
  videoView_ = view;
  mainView_->addSubview(view);
  view->setFrame(mainView_->bounds());
}

void JMRoomAuxVideoController::detachVideoView() {
  // With nothing attached the banners are not touched either, so repeated calls have no effect.
  if (!videoView_) return;
  LOG_INFO_LINE << "[JMRoomAuxVideoController detachVideoView], position = " << position_;
  videoView_->removeFromSuperview();
  videoView_ = nullptr;
  // These three banners go away with the video. The one for the ending event is not among them; it
  // has its own hide call and is otherwise left to notifyOnConfLeave.
  hideUpcomingMeetingTime();
  hideRoomWillBeOccupied();
  hideConfAudioOnHoldAlert();
}

void JMRoomAuxVideoController::showPTViewInJoinMeetingOnlyMode() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController showPTViewInJoinMeetingOnlyMode]";
  if (mainView_) mainView_->showDefaultLoggedInBackground();
}

void JMRoomAuxVideoController::hidePTViewInJoinMeetingOnlyMode() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController hidePTViewInJoinMeetingOnlyMode]";
  if (mainView_) mainView_->hideDefaultLoggedInBackground();
}

bool JMRoomAuxVideoController::isShowingJoinOnlyBackground() const {
  // Answers from the content view's own condition, not from the last show or hide call made here.
  return mainView_ && mainView_->shouldShowDefaultLoggedInBackground();
}

void JMRoomAuxVideoController::onDovaBoxLoginFinshed() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController onDovaBoxLoginFinshed]";
  if (mainView_) mainView_->onDovaBoxLoginFinshed();
}

void JMRoomAuxVideoController::onDovaBoxLogoutFinshed() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController onDovaBoxLogoutFinshed]";
  if (mainView_) mainView_->onDovaBoxLogoutFinshed();
}

void JMRoomAuxVideoController::onUserOptionUpdated() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController onUserOptionUpdated]";
  // Options are not copied here; the view is only asked to draw itself again.
  if (mainView_) mainView_->setNeedsDisplay();
}

void JMRoomAuxVideoController::notifyOnConfReady() { LOG_INFO_LINE << "[JMRoomAuxVideoController notifyOnConfReady]"; }

void JMRoomAuxVideoController::notifyOnConfLeave() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController notifyOnConfLeave]";
  // Clears the conference alerts but leaves the video view attached; removing that is a separate
  // detachVideoView call.
  if (nextMeetingAlert_) nextMeetingAlert_->hideAllConfALert();
}

void JMRoomAuxVideoController::wantsToShowPTInfo(bool show) {
  LOG_INFO_LINE << "[JMRoomAuxVideoController wantsToShowPTInfo], show = " << (show ? 1 : 0);
}

void JMRoomAuxVideoController::onRoomUIAvailabilityUpdated() {
  const bool importantUI = host_.isShowingImportantRoomUI();
  const bool inMeeting = host_.isMeetingInProgress();
  const bool inCall = host_.isInSIPCall();
  LOG_INFO_LINE << "[JMRoomAuxVideoController onRoomUIAvailabilityUpdated], isShowingImportantRoomUI = " << importantUI
                << ", isMeetingInProgress = " << inMeeting << ", isInSIPCall = " << inCall;
  // The banner is hidden only when all three states are off. If the room is in a phone call but
  // not in a meeting, for example, it stays.
  if (!importantUI && !inMeeting && !inCall) hideRoomWillBeOccupied();
}

void JMRoomAuxVideoController::showUpcomingMeetingTime(int32_t minutes) {
  LOG_INFO_LINE << "[JMRoomAuxVideoController showUpcomingMeetingTime], minutes = " << minutes;
  // The display is passed on every show because the one given to the alert controller in
  // windowDidLoad may be out of date by now.
  if (nextMeetingAlert_) nextMeetingAlert_->showUpcomingMeetingTime(minutes, screenOf(position_));
}

void JMRoomAuxVideoController::hideUpcomingMeetingTime() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController hideUpcomingMeetingTime]";
  if (nextMeetingAlert_) nextMeetingAlert_->hideUpcomingMeetingTime();
}

void JMRoomAuxVideoController::showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) {
  LOG_INFO_LINE << "[JMRoomAuxVideoController showEndingCurrentEventTime], minutes = " << minutes
                << ", isAutoEndingMeeting = " << (isAutoEndingMeeting ? 1 : 0);
  if (nextMeetingAlert_)
    nextMeetingAlert_->showEndingCurrentEventTime(minutes, isAutoEndingMeeting, screenOf(position_));
}

void JMRoomAuxVideoController::hideEndingCurrentEventTime() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController hideEndingCurrentEventTime]";
  if (nextMeetingAlert_) nextMeetingAlert_->hideEndingCurrentEventTime();
}

void JMRoomAuxVideoController::showRoomWillBeOccupied() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController showRoomWillBeOccupied]";
  if (nextMeetingAlert_) nextMeetingAlert_->showRoomWillBeOccupied(screenOf(position_));
}

void JMRoomAuxVideoController::hideRoomWillBeOccupied() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController hideRoomWillBeOccupied]";
  if (nextMeetingAlert_) nextMeetingAlert_->hideRoomWillBeOccupied();
}

void JMRoomAuxVideoController::showConfAudioOnHoldAlert() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController showConfAudioOnHoldAlert]";
  if (nextMeetingAlert_) nextMeetingAlert_->showConfAudioOnHoldAlert(screenOf(position_));
}

void JMRoomAuxVideoController::hideConfAudioOnHoldAlert() {
  LOG_INFO_LINE << "[JMRoomAuxVideoController hideConfAudioOnHoldAlert]";
  if (nextMeetingAlert_) nextMeetingAlert_->hideConfAudioOnHoldAlert();
}

void JMRoomAuxVideoController::drawBlackScreen() {
  // As with the banners, the display is looked up at the moment of drawing, not taken from when
  // the helper was created.
  if (blackScreenWindowController_) blackScreenWindowController_->drawBlackScreenAtScreen(screenOf(position_));
}

void JMRoomAuxVideoController::dismissBlackScreen() {
  if (blackScreenWindowController_) blackScreenWindowController_->dismissBlackScreen();
}
