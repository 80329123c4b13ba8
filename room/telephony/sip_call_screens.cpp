/*
 * Draws the connected-call screen and keeps one window of it on each display. The helper builds
 * the windows from a call's name, number and picture path; each window hands these to its view,
 * which keeps the two texts and lays itself out from them whenever its frame changes. So a display
 * change needs only new frames, not the call. Showing starts by closing the previous windows, and
 * the muted alert is touched only while no meeting is in progress.
 */
#include "room/telephony/sip_call_screens.h"

#include <algorithm>
#include <cmath>

#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/overlays/call_screen_layout.h"
#include "room/telephony/call_items.h"
#include "room/telephony/telephony_access.h"
#include "room/telephony/telephony_host.h"

namespace {

using room::telephony::localized;

// An empty path is not tried as a file, and a file that gives no valid picture falls back to the
// same default image.
appkit::Image avatarAt(const std::string& path) {
  appkit::Image picture = path.empty() ? appkit::Image() : appkit::Image::fromFile(path);
  return picture.isValid() ? picture : appkit::Image::named("avatar_sip_call_default");
}

}  // namespace

// ---- The view ----

JRSIPCallMainView::JRSIPCallMainView()
    : View("sipCallMain"), avatar_("avatar"), first_("firstLine"), second_("secondLine"), connected_("connected") {
  setBackgroundColor(room::screens::callScreenBackground());
  avatar_.setImageScaling(appkit::ImageScaling::ProportionallyUpOrDown);
  avatar_.setImage(appkit::Image::named("avatar_sip_call_default"));
  for (appkit::View* v : {static_cast<appkit::View*>(&avatar_), static_cast<appkit::View*>(&first_),
                          static_cast<appkit::View*>(&second_), static_cast<appkit::View*>(&connected_)})
    addSubview(v);
}

// Two lines need a known name that differs from the number: name "Lobby" with number "100" gives
// two, name "100" with number "100" gives one.
bool JRSIPCallMainView::isDrawSecondLine() const {
  return !displayName_.empty() && displayName_ != localized("CALL_UNKNOWN") && displayName_ != phoneNumber_;
}

// The texts are stored before setFrame runs on the unchanged frame, because setFrame chooses the
// lines' contents, positions and visibility from them.
void JRSIPCallMainView::show(const std::string& displayName, const std::string& phoneNumber, appkit::Image avatar) {
  displayName_ = displayName;
  phoneNumber_ = phoneNumber;
  avatar_.setImage(std::move(avatar));
  setFrame(frame());
  setNeedsDisplay();
}

void JRSIPCallMainView::setFrame(const appkit::Rect& frame) {
  View::setFrame(frame);
  const auto b = bounds();
  // Sizes scale with height: a view 2160 high gives s = 2, so the first line's size is 140, the
  // second's 60 and the connected line's 50.
  const double s = b.height() / 1080;
  const bool two = isDrawSecondLine();
  first_.setStyle(room::screens::callScreenLineStyle(70 * s));
  second_.setStyle(room::screens::callScreenLineStyle(30 * s));
  connected_.setStyle(room::screens::callScreenLineStyle(25 * s));
  first_.setText(two ? displayName_ : phoneNumber_);
  second_.setText(two ? phoneNumber_ : "");
  second_.setHidden(!two);
  connected_.setText(localized("Connected"));
  avatar_.setFrame(room::screens::callScreenAvatarSquare(b));
  // The picture shows inside the circle inscribed in its square.
  avatar_.setMaskPath(appkit::Path::oval(avatar_.bounds()));
  room::screens::placeCallScreenLine(first_, b, 320);
  if (two) room::screens::placeCallScreenLine(second_, b, 277);
  // With the second line hidden, the connected line takes its place at 277 and leaves no gap.
  room::screens::placeCallScreenLine(connected_, b, two ? 216 : 277);
}

void JRSIPCallMainView::cleanup() {
  displayName_.clear();
  phoneNumber_.clear();
  avatar_.setImage({});
}

// ---- One window ----

JRSIPCallMainWindowController::JRSIPCallMainWindowController(int64_t level)
    : window_("SIP call", appkit::Rect::make(0, 0, 1920, 1080), level) {
  window_.setOpaque(false);
  window_.setBackgroundColor(appkit::Color::clear());
  window_.contentView().addSubview(&view_);
}

void JRSIPCallMainWindowController::show(const appkit::Rect& screen, const JRCallItemProtocol& call) {
  window_.setFrame(screen);
  // The view is positioned inside the window, so it has the screen's size but starts at 0, 0 even
  // on a display whose own origin lies elsewhere.
  view_.setFrame(appkit::Rect{{0, 0}, screen.size});
  view_.show(call.getCallDisplayName(), call.getCallPhoneNumber(), avatarAt(call.getAvatarPath()));
  window_.orderFront();
}

void JRSIPCallMainWindowController::relayoutWithScreen(const appkit::Rect& screen) {
  window_.orderOut();
  window_.setFrame(screen);
  view_.setFrame(appkit::Rect{{0, 0}, screen.size});
  window_.orderFront();
}

void JRSIPCallMainWindowController::cleanup() {
  window_.close();
  view_.cleanup();
}

// ---- The windows ----

void JRSIPCallUIHelper::showSipCallMainView(const JRCallItemProtocol& call) {
  // The old windows close before the number is checked, so a call without a usable number leaves
  // no window on screen.
  removeAllView();
  const std::string number = call.getCallPhoneNumber();
  if (number.empty() || number == localized("CALL_UNKNOWN_NUMBER")) {
    LOG_INFO_LINE << "-[JRSIPCallUIHelper showSipCallMainView:] phone number is invalid";
    return;
  }
  for (const appkit::Rect& screen : host_.sortedScreenFrames()) {
    auto window =
        std::make_unique<JRSIPCallMainWindowController>(JPPTUtilHelper::sharedHelper()->getPopUpWindowLevel());
    window->show(screen, call);
    windows_.push_back(std::move(window));
  }
  // The screen reader says who the room is talking to.
  const std::string name = call.getCallDisplayName();
  const std::string who = name.empty() || name == localized("CALL_UNKNOWN") ? number : name;
  JPPTUtilHelper::sharedHelper()->accessibilityReadString(who + " " + localized("Connected"));
}

void JRSIPCallUIHelper::hideSipCallMainView() {
  removeAllView();
  // Outside a meeting the muted alert belongs to the call and goes with its windows.
  if (!host_.isMeetingInProgress()) host_.showMuteAlert(false, false);
}

void JRSIPCallUIHelper::mute(bool muted) {
  // In a meeting the meeting's own mute state owns the alert.
  if (!host_.isMeetingInProgress()) host_.showMuteAlert(muted, true);
}

void JRSIPCallUIHelper::relayoutSipCallMainView() {
  const std::vector<appkit::Rect> screens = host_.sortedScreenFrames();
  if (windows_.empty() || screens.empty()) return;
  // Windows are neither added nor removed: with three windows and two screens, the third window
  // moves to screens[0], which the check above guarantees exists.
  for (size_t i = 0; i < windows_.size(); ++i)
    windows_[i]->relayoutWithScreen(i < screens.size() ? screens[i] : screens[0]);
}

void JRSIPCallUIHelper::removeAllView() {
  for (auto& window : windows_) window->cleanup();
  windows_.clear();
}
