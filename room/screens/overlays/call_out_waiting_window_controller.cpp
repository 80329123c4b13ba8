/*
 * Covers the main television with the details of a call being placed. The controller builds its
 * view and its window at once and keeps the window hidden; showing a call sizes both to the
 * display, fills the view and brings the window to the front, and hiding empties the view and
 * closes the window. The view runs layout() after each change of size, text or picture, and that
 * one method decides which parts are visible and where they stand.
 */
#include "room/screens/overlays/call_out_waiting_window_controller.h"

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/overlays/call_screen_layout.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screen_texts.h"

namespace {

using room::screens::localized;

// The window's size before it first covers the main television.
constexpr double kWidth = 480;
constexpr double kHeight = 120;

// On a 1920 by 1080 display at the origin this gives x = (1920 - 480) / 2 = 720 and y = (1080 -
// 120) / 2 = 480. Without a display the rectangle sits at 0, 0.
appkit::Rect centredOnMainScreen() {
  auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  auto f = screen ? screen->frame() : appkit::Rect::make(0, 0, kWidth, kHeight);
  return appkit::Rect::make(f.x() + (f.width() - kWidth) / 2, f.y() + (f.height() - kHeight) / 2, kWidth, kHeight);
}

}  // namespace

// ---- The view ----

JRCallOutWaitingView::JRCallOutWaitingView()
    : View("callOutWaiting"), avatar_("avatar"), name_("name"), number_("number"), info_("info") {
  setBackgroundColor(room::screens::callScreenBackground());
  avatar_.setImageScaling(appkit::ImageScaling::AxesIndependently);
  avatar_.setImage(appkit::Image::named("avatar_sip_call_default"));
  info_.setText(localized("JMBOX_CALL_OUT_INFO"));
  addSubview(&avatar_);
  addSubview(&name_);
  addSubview(&number_);
  addSubview(&info_);
  layout();
}

void JRCallOutWaitingView::setFrame(const appkit::Rect& frame) {
  View::setFrame(frame);
  layout();
}

void JRCallOutWaitingView::layout() {
  const auto b = bounds();
  const double s = b.height() / 1080;
  // Nothing but the blue until there is a number and a picture to show.
  const bool drawn = !number_.text().empty() && avatar_.image().isValid();
  avatar_.setHidden(!drawn);
  name_.setHidden(!drawn);
  info_.setHidden(!drawn);
  // A callee without a name has the number in both fields, so the number is shown once and the
  // info line moves up from 216 to 277 into the free place.
  const bool numberLine = drawn && number_.text() != name_.text();
  number_.setHidden(!numberLine);
  if (!drawn) return;
  if (isDefaultAvatar_) {
    // The phone's own picture stands at its own size, uncut.
    const appkit::Size own = avatar_.image().size();
    avatar_.setFrame(appkit::Rect::make(b.width() / 2 - own.width * s / 2, b.height() * 565 / 1080, own.width * s,
                                        own.height * s));
    // The view is reused from call to call, so the round mask of an earlier picture has to go.
    avatar_.setMaskPath(std::nullopt);
  } else {
    avatar_.setFrame(room::screens::callScreenAvatarSquare(b));
    avatar_.setMaskPath(appkit::Path::oval(avatar_.bounds()));
  }
  // Styles come before placing, because placeCallScreenLine() measures the field with the font it
  // has.
  name_.setStyle(room::screens::callScreenLineStyle(70 * s));
  number_.setStyle(room::screens::callScreenLineStyle(44 * s));
  info_.setStyle(room::screens::callScreenLineStyle(30 * s));
  room::screens::placeCallScreenLine(name_, b, 320);
  if (numberLine) room::screens::placeCallScreenLine(number_, b, 277);
  room::screens::placeCallScreenLine(info_, b, numberLine ? 216 : 277);
}

void JRCallOutWaitingView::showWaittingInfo(const JRCallOutWaitingItem& item) {
  const bool unknownName = item.displayName.empty() || item.displayName == localized("CALL_UNKNOWN");
  name_.setText(unknownName ? item.phoneNumber : item.displayName);
  number_.setText(item.phoneNumber);
  info_.setText(localized("JMBOX_CALL_OUT_INFO"));
  appkit::Image picture;
  // A file that cannot be loaded leaves the picture invalid, which leads to the default avatar
  // just as a missing path does.
  if (item.isSIPCall && !item.avatarPath.empty()) picture = appkit::Image::fromFile(item.avatarPath);
  isDefaultAvatar_ = !picture.isValid();
  avatar_.setImage(isDefaultAvatar_ ? appkit::Image::named("avatar_sip_call_default") : picture);
  layout();
  setNeedsDisplay();
}

// Emptying the number is what hides everything: layout() then finds nothing to draw. The avatar
// image stays until the next call sets its own.
void JRCallOutWaitingView::cleanup() {
  name_.setText("");
  number_.setText("");
  layout();
}

// ---- The window ----

JRCallOutWaitingWindowController::JRCallOutWaitingWindowController()
    : callOutView_(std::make_unique<JRCallOutWaitingView>()) {
  LOG_INFO_LINE << "[JRCallOutWaitingWindowController init]";
  // Loads the window now, which runs windowDidLoad(); that needs callOutView_, so the view is made
  // in the initialiser list.
  window();
}

JRCallOutWaitingWindowController::~JRCallOutWaitingWindowController() = default;

std::unique_ptr<appkit::Window> JRCallOutWaitingWindowController::loadWindow() {
  return std::make_unique<appkit::Window>("Call-out waiting", centredOnMainScreen(),
                                          JPPTUtilHelper::sharedHelper()->getOverDirazarLevel());
}

void JRCallOutWaitingWindowController::windowDidLoad() {
  appkit::Window* w = window();
  w->setOpaque(false);
  w->setBackgroundColor(appkit::Color::clear());
  w->contentView().addSubview(callOutView_.get());
  callOutView_->setFrame(w->contentView().bounds());
  w->orderOut();
}

void JRCallOutWaitingWindowController::coverMainScreen() {
  auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  const appkit::Rect frame = screen ? screen->frame() : appkit::Rect{};
  window()->setFrame(frame);
  // The window's frame is in screen coordinates, the view's in the window's, hence the origin of
  // 0, 0.
  callOutView_->setFrame(appkit::Rect{{0, 0}, frame.size});
}

void JRCallOutWaitingWindowController::showCallOutWaitingView(const JRCallOutWaitingItem* item) {
  if (!item || item->phoneNumber == localized("CALL_UNKNOWN_NUMBER")) return;
  coverMainScreen();
  callOutView_->showWaittingInfo(*item);
  window()->orderFront();
  isShowing_ = true;
  room::screens::speak(item->phoneNumber + " " + localized("JMBOX_CALL_OUT_INFO"));
}

void JRCallOutWaitingWindowController::hideCallOutWaitingView() {
  isShowing_ = false;
  if (callOutView_) callOutView_->cleanup();
  close();
}

void JRCallOutWaitingWindowController::relayoutWithScreen() {
  LOG_INFO_LINE << "[JRCallOutWaitingWindowController relayoutWithScreen]";
  // Without this check a display change would bring up the blue screen with no call on it.
  if (!isShowing_) return;
  close();
  coverMainScreen();
  callOutView_->setNeedsDisplay();
  window()->orderFront();
}

// Unlike hideCallOutWaitingView(), this leaves the view's texts in place; the next
// showWaittingInfo() overwrites them.
void JRCallOutWaitingWindowController::cleanup() {
  LOG_INFO_LINE << "[JRCallOutWaitingWindowController cleanup]";
  close();
  isShowing_ = false;
}
