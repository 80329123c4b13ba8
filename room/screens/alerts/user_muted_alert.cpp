/*
 * Shows the muted alert as one small window per display. The helper takes the show and hide
 * requests, matches the number of alerts to the number of displays, shows each at full width and
 * queues one delayed call that shrinks them all. Each alert asks its panel view for a size and
 * turns that into a frame in the display's corner. The helper also remembers the last request, so
 * an alert hidden or held back by silent mode can be brought up when that mode ends.
 */
#include "room/screens/alerts/user_muted_alert.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/panel_outline.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screen_texts.h"
#include "room/screens/screens_host.h"

namespace {

// These names identify the delayed calls to cancel: kClose is used by each alert for itself,
// kStartAnimation by the helper.
constexpr const char* kClose = "close";
constexpr const char* kStartAnimation = "startAnimation";

}  // namespace

// ---- The panel ----

JRUserMutedMainView::JRUserMutedMainView()
    : View("userMutedMainView"),
      voipMutedImage_(appkit::Image::named("room_meeting_audio_mute_alert")),
      text_(room::screens::localized("CONF_BIN_SELF_MUTED")) {
  attributes_.font = appkit::Font::system(20).plain();
  attributes_.color = appkit::Color::whiteColor();
  attributes_.alignment = appkit::TextAlignment::Left;
  attributes_.lineBreak = appkit::LineBreak::Clip;
  setText(text_);
}

appkit::Size JRUserMutedMainView::calcViewSize(appkit::Size maximum) const {
  // From left to right: 19 margin, picture, 11 gap, text, 26 margin. A picture 64 wide with text
  // 200 wide gives 320. draw() subtracts the same numbers to find the room left for the text, so
  // the two must change together.
  const double iw = voipMutedImage_.size().width;
  const double tw = appkit::measureText(text_, attributes_).width;
  return {std::min(iw + 19 + 11 + tw + 26, maximum.width), maximum.height};
}

appkit::Size JRUserMutedMainView::calcViewSmallSize(appkit::Size maximum) const {
  // 38 is the 19 margin on both sides of the picture, so a picture 64 wide gives a panel 102 wide.
  // Only the height of the maximum is used.
  return {voipMutedImage_.size().width + 38, maximum.height};
}

void JRUserMutedMainView::draw(appkit::Canvas& canvas) {
  // Without the picture nothing is drawn, not even the box.
  if (voipMutedImage_.isNull()) return;
  const auto b = bounds();
  canvas.fillPath(appkit::Path::roundedRect(b, 20, 20), appkit::Color::black().withAlpha(0.4));
  room::screens::outlineDarkPanel(canvas, b, 20);
  const appkit::Size image = voipMutedImage_.size();
  canvas.drawImage(voipMutedImage_, appkit::Rect::make(19, 19, image.width, image.height));
  const double width = b.width() - 11 - image.width - 26 - 19;
  // This is how the small size loses its text: its width is the picture plus 38, and taking away
  // the picture and 56 leaves -18 whatever the picture's width. At the full size of 320 with a
  // picture of 64 the result is 200, just the text's width.
  if (width <= 0) return;
  const double height = appkit::measureText(text_, attributes_).height;
  canvas.drawText(appkit::AttributedText(text_, attributes_),
                  appkit::Rect::make(std::trunc(image.width + 19 + 11), 26, width, height));
}

// ---- One display's window ----

JRUserMutedAlert::JRUserMutedAlert() : mainView_(std::make_unique<JRUserMutedMainView>()) {}

// A queued close captures this, and cleanup() cancels it.
JRUserMutedAlert::~JRUserMutedAlert() { cleanup(); }

std::unique_ptr<appkit::Window> JRUserMutedAlert::loadWindow() {
  return std::make_unique<appkit::Window>("Muted", appkit::Rect::make(0, 0, 400, kHeight));
}

void JRUserMutedAlert::windowDidLoad() {
  appkit::Window* w = window();
  w->setLevel(JPPTUtilHelper::sharedHelper()->getOverDirazarLevel() + 1);
  w->setOpaque(false);
  w->setBackgroundColor(appkit::Color::clear());
  w->contentView().addSubview(mainView_.get());
}

appkit::Rect JRUserMutedAlert::frameOfSize(appkit::Size size, const appkit::Rect& s) const {
  // The right edge stays 4 points inside the display at either size, so the panel shrinks towards
  // the right. On a 1920-wide display at origin 0, a width of 320 starts at x 1596 and a width of
  // 102 at x 1814. Adding the display's own origin makes this work for displays placed elsewhere
  // on the desktop.
  return appkit::Rect::make(s.x() + s.width() - size.width - 4, s.y() + kBottomMargin, size.width, size.height);
}

appkit::Rect JRUserMutedAlert::calculateAlertFrame(const appkit::Rect& screen) {
  return frameOfSize(mainView_->calcViewSize({screen.width() * 0.5, kHeight}), screen);
}

appkit::Rect JRUserMutedAlert::calculateAlertSmallFrame(const appkit::Rect& screen) {
  return frameOfSize(mainView_->calcViewSmallSize({screen.width(), kHeight}), screen);
}

void JRUserMutedAlert::showMuteAlertWithType(bool audioType, const std::optional<appkit::Screen>& screen) {
  // A repeated show is ignored, so a panel that has already shrunk doesn't widen again.
  if (!screen || isShowingMuteAlert_) return;
  // A hide just before this may have left its close queued; without the cancel it would close the
  // window shown here.
  platform::DelayedCalls::shared().cancelPrevious(this, kClose);
  isShowingMuteAlert_ = true;
  LOG_INFO_LINE << "[JRUserMutedAlert showMuteAlertWithType], isVoip = " << audioType;
  const appkit::Rect frame = calculateAlertFrame(screen->frame());
  appkit::Window* w = window();
  if (w->frame() != frame) w->setFrame(frame);
  mainView_->setFrame(appkit::Rect{{0, 0}, frame.size});
  w->orderFront();
}

void JRUserMutedAlert::hideMuteAlert() {
  if (!isShowingMuteAlert_) return;
  // The flag drops at once while the close is only queued, so the helper already counts this alert
  // as hidden and a new show can still cancel the close.
  isShowingMuteAlert_ = false;
  platform::DelayedCalls::shared().perform(this, kClose, platform::Duration::zero(), [this] { close(); });
}

void JRUserMutedAlert::relayoutWithScreen(const std::optional<appkit::Screen>& screen) {
  if (!screen || !isShowingMuteAlert_) return;
  // A display change goes straight to the small size, even if the delayed shrink hasn't run yet.
  const appkit::Rect frame = calculateAlertSmallFrame(screen->frame());
  window()->setFrame(frame);
  mainView_->setFrame(appkit::Rect{{0, 0}, frame.size});
}

void JRUserMutedAlert::startAnimation(const std::optional<appkit::Screen>& screen) {
  // Hiding doesn't cancel the helper's delayed shrink, so this may run for a hidden panel. It then
  // only changes frames and doesn't bring the window forward. The loaded check keeps it from
  // touching window() for an alert that was never shown.
  if (!screen || !isWindowLoaded()) return;
  const appkit::Rect frame = calculateAlertSmallFrame(screen->frame());
  window()->setFrame(frame);
  mainView_->setFrame(appkit::Rect{{0, 0}, frame.size});
}

void JRUserMutedAlert::cleanup() {
  platform::DelayedCalls::shared().cancelPrevious(this, kClose);
  isShowingMuteAlert_ = false;
  close();
}

// ---- The helper ----

JRUserMutedAlertHelper::JRUserMutedAlertHelper(JMRoomScreensHost& host) : host_(host) {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_PT_SilentMode_Changed, [this](const platform::Notification&) { notifySilentModeChanged(); });
  rebuildAlerts();
}

JRUserMutedAlertHelper::~JRUserMutedAlertHelper() { cleanup(); }

size_t JRUserMutedAlertHelper::screenCount() const {
  // At least one alert is kept even when no display is reported; screenFor then has no screen to
  // give and showing does nothing.
  return static_cast<size_t>(std::max(JMRoomUtilHelper::sharedUtilHelper()->getCountOfCurrentScreens(), 1));
}

void JRUserMutedAlertHelper::rebuildAlerts() {
  for (auto& alert : selfMutedPrompt_) alert->cleanup();
  selfMutedPrompt_.clear();
  for (size_t i = 0; i < screenCount(); ++i) selfMutedPrompt_.push_back(std::make_unique<JRUserMutedAlert>());
}

std::optional<appkit::Screen> JRUserMutedAlertHelper::screenFor(size_t index) const {
  const auto sorted = JMRoomUtilHelper::sharedUtilHelper()->getSortedScreens();
  if (sorted.empty()) return std::nullopt;
  // An alert beyond the last display falls back to the first: with three alerts and two displays,
  // index 2 gets sorted[0].
  return index < sorted.size() ? sorted[index] : sorted.front();
}

bool JRUserMutedAlertHelper::isShowingSelfMutedAlert() const {
  return std::any_of(selfMutedPrompt_.begin(), selfMutedPrompt_.end(),
                     [](const auto& alert) { return alert->isShowingMuteAlert(); });
}

void JRUserMutedAlertHelper::showMuteAlert(bool show, bool audioType) {
  // The request is stored before any early return, so a hide that arrives during silent mode also
  // stops the alert from coming back afterwards.
  isNeedToShow_ = show;
  isVoip_ = audioType;
  LOG_INFO_LINE << "[JRUserMutedAlertHelper showMuteAlert:audioType:] show = " << show << ", isVoip = " << audioType
                << ", screenCount = " << screenCount() << ", alertsCount = " << selfMutedPrompt_.size();
  // Rebuilt alerts all start hidden. If a display is added while the alert is up, a repeated show
  // request therefore gets past the next check and shows it on every display.
  if (selfMutedPrompt_.size() != screenCount()) rebuildAlerts();
  if (isShowingSelfMutedAlert() == show) return;
  // The request is kept: the alert comes up once the waiting room is left.
  if (show && host_.isInSilentMode()) return;
  auto& delayed = platform::DelayedCalls::shared();
  for (size_t i = 0; i < selfMutedPrompt_.size(); ++i) {
    if (show) {
      selfMutedPrompt_[i]->showMuteAlertWithType(audioType, screenFor(i));
    } else {
      selfMutedPrompt_[i]->hideMuteAlert();
    }
  }
  if (show) {
    // A shrink left over from an earlier show would cut the new one short; restarting it gives the
    // full delay.
    delayed.cancelPrevious(this, kStartAnimation);
    delayed.perform(this, kStartAnimation,
                    std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(kShrinkAfterSeconds)),
                    [this] { startAnimation(); });
    room::screens::speak(room::screens::localized("CONF_BIN_SELF_MUTED"));
  } else if (audioType) {
    // Unmuting is announced only when audioType is true.
    room::screens::speak(room::screens::localized("CONF_BIN_SELF_UNMUTED"));
  }
}

void JRUserMutedAlertHelper::startAnimation() {
  for (size_t i = 0; i < selfMutedPrompt_.size(); ++i) selfMutedPrompt_[i]->startAnimation(screenFor(i));
}

void JRUserMutedAlertHelper::relayoutForScreenChange() {
  for (size_t i = 0; i < selfMutedPrompt_.size(); ++i) selfMutedPrompt_[i]->relayoutWithScreen(screenFor(i));
}

// After the meeting the alert depends on the phone call alone: it is wanted only if a call is up
// and muted. Passing false for audioType keeps the hide from being announced as an unmute.
void JRUserMutedAlertHelper::notifyOnConfLeave() { showMuteAlert(host_.isInSIPCall() && host_.isSIPMuted(), false); }

void JRUserMutedAlertHelper::notifySilentModeChanged() {
  if (host_.isInSilentMode()) {
    // The windows are hidden directly and not through showMuteAlert(false, ...), which would clear
    // isNeedToShow_ and lose the request replayed below.
    for (auto& alert : selfMutedPrompt_) alert->hideMuteAlert();
    return;
  }
  if (isNeedToShow_) showMuteAlert(true, isVoip_);
}

void JRUserMutedAlertHelper::cleanup() {
  // Both the observer and the delayed shrink capture this, so both are removed before the alerts
  // are dropped.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::DelayedCalls::shared().cancelPrevious(this);
  for (auto& alert : selfMutedPrompt_) alert->cleanup();
  selfMutedPrompt_.clear();
}
