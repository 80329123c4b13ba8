/*
 * Runs a window that fills the main video screen and holds a room name, a sign-out button, an exit
 * button and at most one video view lent by a caller. Loading the window creates the name and the
 * buttons, and adjustVideoWindow places them; showVideoWindow repeats the placing, so it follows
 * the screen's current frame. attachVideoView and detachVideoView swap the lent view in and out.
 * The room, call and meeting notifications are traced in the log.
 */
#include "room/screens/main_video_controller.h"

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/room_util_helper.h"

namespace {

constexpr double kButtonWidth = 200;
constexpr double kButtonHeight = 48;
constexpr double kMargin = 40;

}  // namespace

JMRoomMainVideoController::JMRoomMainVideoController() { LOG_INFO_LINE << "[JMRoomMainVideoController init]"; }

// The video view belongs to someone else, so it is taken out of the window before the window goes.
JMRoomMainVideoController::~JMRoomMainVideoController() { detachVideoView(); }

std::unique_ptr<appkit::Window> JMRoomMainVideoController::loadWindow() {
  auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  // Without a main video screen the window still gets a usable size, and adjustVideoWindow moves
  // it to the real frame once a screen is found.
  auto frame = screen ? screen->frame() : appkit::Rect::make(0, 0, 1920, 1080);
  return std::make_unique<appkit::Window>("Main television", frame, kWindowLevel);
}

void JMRoomMainVideoController::windowDidLoad() {
  auto* bundle = JPBundleHelper::sharedInstance();
  roomName_ = std::make_unique<appkit::View>("roomName");
  // Hidden from the start, so getDisplayingRoomName answers with an empty string until the name is
  // shown.
  roomName_->setHidden(true);
  signOutButton_ = std::make_unique<appkit::View>("signOutButton");
  signOutButton_->setText(bundle->localizedString("JMBOX_PROMPT_SIGNOUT"));
  signOutButton_->setHidden(true);
  exitButton_ = std::make_unique<appkit::View>("exitButton");
  exitButton_->setText(bundle->localizedString("JMBOX_PROMPT_EXIT"));
  // The exit button shows while a screen reader runs, so that it can be reached without a mouse.
  exitButton_->setHidden(!JPPTUtilHelper::sharedHelper()->isVoiceOverRunning());
  auto& content = window()->contentView();
  // The content view gets plain pointers; the unique_ptr members keep owning the three views and
  // must outlive their use in the window.
  content.addSubview(roomName_.get());
  content.addSubview(signOutButton_.get());
  content.addSubview(exitButton_.get());
  // Has to come after the three views are made, as adjustVideoWindow uses them without a null
  // check.
  adjustVideoWindow();
}

void JMRoomMainVideoController::showVideoWindow() {
  LOG_INFO_LINE << "[JMRoomMainVideoController showVideoWindow]";
  // Asking for window() first loads it if need be; before that adjustVideoWindow would return
  // without doing anything.
  window()->orderFront();
  adjustVideoWindow();
}

void JMRoomMainVideoController::adjustVideoWindow() {
  if (!isWindowLoaded()) return;
  auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  // With no screen the last frame and layout stay as they are.
  if (!screen) return;
  const auto& f = screen->frame();
  // The window is resized before anything is placed, because the video view takes its size from
  // the content view's bounds below.
  window()->setFrame(f);
  // The buttons sit at the bottom edge, the room name above them.
  roomName_->setFrame(appkit::Rect::make(kMargin, kMargin * 2 + kButtonHeight, f.width() - 2 * kMargin, 60));
  // Positions are relative to the content view, so only the screen's width enters, not its origin.
  // On a 1920 x 1080 screen sign-out starts at x = 40 and exit at 1920 - 40 - 200 = 1680, both at
  // y = 40; the room name starts at y = 2 * 40 + 48 = 128.
  signOutButton_->setFrame(appkit::Rect::make(kMargin, kMargin, kButtonWidth, kButtonHeight));
  exitButton_->setFrame(appkit::Rect::make(f.width() - kMargin - kButtonWidth, kMargin, kButtonWidth, kButtonHeight));
  if (videoView_) videoView_->setFrame(window()->contentView().bounds());
}

void JMRoomMainVideoController::relayoutForScreenChange() {
  LOG_INFO_LINE << "[JMRoomMainVideoController relayoutForScreenChange]";
}

void JMRoomMainVideoController::initModule() { LOG_INFO_LINE << "[JMRoomMainVideoController initModule]"; }

void JMRoomMainVideoController::cleanup() {
  LOG_INFO_LINE << "[JMRoomMainVideoController cleanup]";
  // Detached before closing, so the lent view is not left inside a closed window.
  detachVideoView();
  close();
}

// Shows a view without taking ownership: the caller must keep it alive until it is detached, since
// detachVideoView calls through the stored pointer. Null is ignored and leaves the present view in
// place.
void JMRoomMainVideoController::attachVideoView(appkit::View* view) {
  LOG_INFO_LINE << "[JMRoomMainVideoController attachVideoView]";
  if (!view) return;
  // Takes out the previous view first, so there is one video view at a time; attaching the same
  // view again removes and adds it anew.
  detachVideoView();
  videoView_ = view;
  view->setFrame(window()->contentView().bounds());
  window()->contentView().addSubview(view);
  if (exitButton_) exitButton_->setHidden(true);
  if (signOutButton_) signOutButton_->setHidden(true);
}

void JMRoomMainVideoController::detachVideoView() {
  // Returning early when nothing is attached lets attachVideoView, cleanup and the destructor call
  // this without checking.
  if (!videoView_) return;
  LOG_INFO_LINE << "[JMRoomMainVideoController detachVideoView]";
  videoView_->removeFromSuperview();
  videoView_ = nullptr;
}

std::string JMRoomMainVideoController::getDisplayingRoomName() const {
  // A null roomName_ means the window has not been loaded; the answer is then empty, and asking
  // does not load it. A hidden parent counts as well as the label's own flag.
  if (!roomName_ || roomName_->isHiddenOrHasHiddenAncestor()) return "";
  return roomName_->text();
}

// This and the notifications after it touch neither the window nor its views. None of them calls
// window(), so one that arrives early does not create the window.
void JMRoomMainVideoController::notifyOnConfReady() {
  LOG_INFO_LINE << "[JMRoomMainVideoController notifyOnConfReady]";
}
void JMRoomMainVideoController::notifyOnConfLeave() {
  LOG_INFO_LINE << "[JMRoomMainVideoController notifyOnConfLeave]";
}
void JMRoomMainVideoController::notifyOnSipCallEstablished() {
  LOG_INFO_LINE << "[JMRoomMainVideoController notifyOnSipCallEstablished]";
}
void JMRoomMainVideoController::notifyOnSipCallTerminated() {
  LOG_INFO_LINE << "[JMRoomMainVideoController notifyOnSipCallTerminated]";
}
void JMRoomMainVideoController::onControllerConnected() {
  LOG_INFO_LINE << "[JMRoomMainVideoController onControllerConnected]";
}
void JMRoomMainVideoController::notifyOnControllerDeviceUpdated() {
  LOG_INFO_LINE << "[JMRoomMainVideoController notifyOnControllerDeviceUpdated]";
}
void JMRoomMainVideoController::goingToMeetingWithInfo(const std::string& info) {
  LOG_INFO_LINE << "[JMRoomMainVideoController goingToMeetingWithInfo], info = " << info;
}
void JMRoomMainVideoController::onMouseStartMoving() {
  LOG_INFO_LINE << "[JMRoomMainVideoController onMouseStartMoving]";
}
void JMRoomMainVideoController::onMouseStopMoving() {
  LOG_INFO_LINE << "[JMRoomMainVideoController onMouseStopMoving]";
}
void JMRoomMainVideoController::onRoomUIAvailabilityUpdated() {
  LOG_INFO_LINE << "[JMRoomMainVideoController onRoomUIAvailabilityUpdated]";
}
void JMRoomMainVideoController::onUserOptionUpdated() {
  LOG_INFO_LINE << "[JMRoomMainVideoController onUserOptionUpdated]";
}
void JMRoomMainVideoController::updateMeetingList() {
  LOG_INFO_LINE << "[JMRoomMainVideoController updateMeetingList]";
}
void JMRoomMainVideoController::updateDirectPresentationPasscode() {
  LOG_INFO_LINE << "[JMRoomMainVideoController updateDirectPresentationPasscode]";
}
void JMRoomMainVideoController::onNetworkAddrUpdated() {
  LOG_INFO_LINE << "[JMRoomMainVideoController onNetworkAddrUpdated]";
}
void JMRoomMainVideoController::wantsToShowPTInfo(bool show) {
  // The flag is turned into a number, so the log reads 1 or 0 whatever the stream's bool format.
  LOG_INFO_LINE << "[JMRoomMainVideoController wantsToShowPTInfo], show = " << (show ? 1 : 0);
}
void JMRoomMainVideoController::showUpcomingMeetingTime(int32_t minutes) {
  LOG_INFO_LINE << "[JMRoomMainVideoController showUpcomingMeetingTime], minutes = " << minutes;
}
void JMRoomMainVideoController::hideUpcomingMeetingTime() {
  LOG_INFO_LINE << "[JMRoomMainVideoController hideUpcomingMeetingTime]";
}
void JMRoomMainVideoController::showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) {
  LOG_INFO_LINE << "[JMRoomMainVideoController showEndingCurrentEventTime], minutes = " << minutes
                << ", isAutoEndingMeeting = " << (isAutoEndingMeeting ? 1 : 0);
}
void JMRoomMainVideoController::hideEndingCurrentEventTime() {
  LOG_INFO_LINE << "[JMRoomMainVideoController hideEndingCurrentEventTime]";
}
void JMRoomMainVideoController::showRoomWillBeOccupied() {
  LOG_INFO_LINE << "[JMRoomMainVideoController showRoomWillBeOccupied]";
}
void JMRoomMainVideoController::hideRoomWillBeOccupied() {
  LOG_INFO_LINE << "[JMRoomMainVideoController hideRoomWillBeOccupied]";
}
void JMRoomMainVideoController::showConfAudioOnHoldAlert() {
  LOG_INFO_LINE << "[JMRoomMainVideoController showConfAudioOnHoldAlert]";
}
void JMRoomMainVideoController::hideConfAudioOnHoldAlert() {
  LOG_INFO_LINE << "[JMRoomMainVideoController hideConfAudioOnHoldAlert]";
}
void JMRoomMainVideoController::showCheckInAlert() { LOG_INFO_LINE << "[JMRoomMainVideoController showCheckInAlert]"; }
void JMRoomMainVideoController::hideCheckInAlert() { LOG_INFO_LINE << "[JMRoomMainVideoController hideCheckInAlert]"; }
