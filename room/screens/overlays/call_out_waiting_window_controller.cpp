#include "room/screens/overlays/call_out_waiting_window_controller.h"

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screen_texts.h"

namespace {

using room::screens::localized;

// The window's size before it first covers the main television.
constexpr double kWidth = 480;
constexpr double kHeight = 120;
constexpr double kAvatarSide = 180;

appkit::Rect centredOnMainScreen() {
  auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  auto f = screen ? screen->frame() : appkit::Rect::make(0, 0, kWidth, kHeight);
  return appkit::Rect::make(f.x() + (f.width() - kWidth) / 2, f.y() + (f.height() - kHeight) / 2, kWidth, kHeight);
}

appkit::TextStyle centred(double size, double weight, const appkit::Color& color) {
  return room::screens::textStyle(appkit::Font::system(size, weight), color, appkit::TextAlignment::Center,
                                  appkit::LineBreak::TruncateTail);
}

}  // namespace

// ---- The view ----

JRCallOutWaitingView::JRCallOutWaitingView()
    : View("callOutWaiting"), avatar_("avatar"), name_("name"), number_("number"), info_("info") {
  setBackgroundColor(appkit::Color::rgb255(12, 18, 30, 0.92));
  avatar_.setImageScaling(appkit::ImageScaling::ProportionallyUpOrDown);
  name_.setStyle(centred(60, 0.23, appkit::Color::whiteColor()));
  number_.setStyle(centred(40, 0, appkit::Color::white(1.0, 0.7)));
  info_.setStyle(centred(36, 0, appkit::Color::white(1.0, 0.7)));
  addSubview(&avatar_);
  addSubview(&name_);
  addSubview(&number_);
  addSubview(&info_);
}

void JRCallOutWaitingView::setFrame(const appkit::Rect& frame) {
  View::setFrame(frame);
  const auto b = bounds();
  double y = b.height() / 2 + 40;
  avatar_.setFrame(appkit::Rect::make((b.width() - kAvatarSide) / 2, y, kAvatarSide, kAvatarSide));
  for (appkit::TextField* field : {&name_, &number_, &info_}) {
    const double height = field->fittingSize().height;
    y -= height + 16;
    field->setFrame(appkit::Rect::make(b.width() * 0.1, y, b.width() * 0.8, height));
  }
}

void JRCallOutWaitingView::showWaittingInfo(const JRCallOutWaitingItem& item) {
  const bool unknownName = item.displayName.empty() || item.displayName == localized("CALL_UNKNOWN");
  name_.setText(unknownName ? item.phoneNumber : item.displayName);
  number_.setText(item.phoneNumber);
  info_.setText(localized("JMBOX_CALL_OUT_INFO"));
  appkit::Image picture;
  if (item.isSIPCall && !item.avatarPath.empty()) picture = appkit::Image::fromFile(item.avatarPath);
  avatar_.setImage(picture.isValid() ? picture : appkit::Image::named("avatar_sip_call_default"));
  setFrame(frame());
  setNeedsDisplay();
}

void JRCallOutWaitingView::cleanup() {
  name_.setText("");
  number_.setText("");
  avatar_.setImage({});
}

// ---- The window ----

JRCallOutWaitingWindowController::JRCallOutWaitingWindowController()
    : callOutView_(std::make_unique<JRCallOutWaitingView>()) {
  LOG_INFO_LINE << "[JRCallOutWaitingWindowController init]";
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
  if (!isShowing_) return;
  close();
  coverMainScreen();
  callOutView_->setNeedsDisplay();
  window()->orderFront();
}

void JRCallOutWaitingWindowController::cleanup() {
  LOG_INFO_LINE << "[JRCallOutWaitingWindowController cleanup]";
  close();
  isShowing_ = false;
}
