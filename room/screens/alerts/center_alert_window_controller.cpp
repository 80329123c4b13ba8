/*
 * Shows up to three banners, stacked in one transparent window at the top centre of a display. A
 * show call stores the display, moves the window there and stops if the banner is already in the
 * stripe view; otherwise the banner prepares its text and joins the stripe. Hiding takes it out
 * again, so membership of the stripe, not a view's hidden flag, decides what counts as shown. The
 * controller owns the banners while the stripe gets bare pointers, so cleanup has to empty the
 * stripe before it destroys them.
 */
#include "room/screens/alerts/center_alert_window_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/overlays/parallel_stripe_view.h"
#include "room/screens/screen_texts.h"
#include "room/screens/screens_host.h"

namespace {

using room::screens::localized;

constexpr double kBannerFontSize = 40;
const appkit::Color kBannerGrey = appkit::Color::rgb255(128, 128, 128);

appkit::TextStyle bannerStyle(const appkit::Color& color, appkit::TextAlignment alignment,
                              appkit::LineBreak lineBreak) {
  // Banner fonts are neither bold nor italic.
  return room::screens::textStyle(appkit::Font::system(kBannerFontSize).plain(), color, alignment, lineBreak);
}

// The text with its first "@{MIN}" replaced by `minutes` in the time style.
appkit::AttributedText withMinutes(const std::string& text, const appkit::TextStyle& content,
                                   const std::string& minutes, const appkit::TextStyle& time) {
  // With "Ends in @{MIN}." the token is found at 8: "Ends in " goes out in the content style, then
  // the minutes in the time style, then the "." from position 14, the token being 6 characters
  // long. A text without the token comes back whole, and the minutes are dropped.
  appkit::AttributedText out;
  const size_t at = text.find("@{MIN}");
  if (at == std::string::npos) {
    out.append(text, content);
    return out;
  }
  if (at > 0) out.append(text.substr(0, at), content);
  out.append(minutes, time);
  if (at + 6 < text.size()) out.append(text.substr(at + 6), content);
  return out;
}

}  // namespace

// ---- The banners' background ----

JRBannerBackground JRBannerBackground::load() {
  // The order must match the struct's fields: left, center, right.
  return {appkit::Image::named("jrInMeetingAlertBgLeft"), appkit::Image::named("jrInMeetingAlertBgCenter"),
          appkit::Image::named("jrInMeetingAlertBgRight")};
}

// The caps keep their own width and the centre fills the rest: for a width of 500.7 and caps of 60
// the centre gets 500 - 120 = 380. Cutting to whole points lets the pieces meet without a blurred
// seam. The heights are the pictures' own; the height of r is not used. r must be at least as wide
// as both caps together.
void JRBannerBackground::draw(appkit::Canvas& canvas, const appkit::Rect& r) const {
  if (!left.isValid() || !center.isValid() || !right.isValid()) return;
  const double lw = std::trunc(left.size().width);
  const double rw = std::trunc(right.size().width);
  const double x = std::trunc(r.x());
  const double y = std::trunc(r.y());
  canvas.drawImage(left, appkit::Rect::make(x, y, lw, std::trunc(left.size().height)));
  const double cx = std::trunc(r.x() + lw);
  const double cw = std::trunc(r.width()) - lw - rw;
  canvas.drawImage(center, appkit::Rect::make(cx, y, cw, std::trunc(center.size().height)));
  canvas.drawImage(right, appkit::Rect::make(std::trunc(cx + cw), y, rw, std::trunc(right.size().height)));
}

// ---- The countdown banner ----

JMPMeetingRemainTimeView::JMPMeetingRemainTimeView(JMRoomScreensHost& host, appkit::Rect frame)
    : View("meetingRemainTime", frame),
      host_(host),
      timeAttributes_(
          bannerStyle(appkit::Color::whiteColor(), appkit::TextAlignment::Left, appkit::LineBreak::TruncateTail)),
      contentAttributes_(bannerStyle(kBannerGrey, appkit::TextAlignment::Center, appkit::LineBreak::WordWrap)),
      background_(JRBannerBackground::load()) {}

JMPMeetingRemainTimeView::~JMPMeetingRemainTimeView() { cleanup(); }

// The show methods and hideEndingCurrentEventTime change the prompt through here, which keeps the
// drawn text and the view's plain text in step.
void JMPMeetingRemainTimeView::setPrompt(appkit::AttributedText prompt) {
  promptEndTimeString_ = std::move(prompt);
  // The text dump shows what the banner says.
  setText(promptEndTimeString_.plainText());
  setNeedsDisplay();
}

void JMPMeetingRemainTimeView::showUpcomingMeetingTime(int32_t minutes) {
  remainingMinutes_ = minutes;
  setHidden(false);
  std::string header = localized("JMBOX_CONF_UPCOMING_HEADER");
  const std::string plural = localized("JMBOX_CONF_UPCOMING_HEADERS", "");
  // 5 minutes take the plural header with the 5 filled in; 1, 0 or an empty plural text keep the
  // singular header, which gets no number.
  if (minutes >= 2 && !plural.empty()) header = room::screens::fillFirst(plural, static_cast<int64_t>(minutes));
  setPrompt(withMinutes(localized("JMBOX_CONF_UPCOMING_INFO"), contentAttributes_, header, timeAttributes_));
}

void JMPMeetingRemainTimeView::showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) {
  isAutoEndingMeeting_ = isAutoEndingMeeting;
  remainingMinutes_ = minutes;
  setHidden(false);
  // The order of the cases matters. Automatic ending wins over the room's state and has its
  // minutes filled in straight away. A running meeting comes next, worded as sharing or as a call
  // where it was set up for that, and only outside a meeting do sharing and phone calls count by
  // themselves.
  std::string base;
  if (isAutoEndingMeeting) {
    base = room::screens::fillFirst(localized("JMBOX_PROMPT_AUTOEND"), static_cast<int64_t>(minutes));
  } else if (host_.isMeetingInProgress()) {
    if (host_.isScheduleForLaptopShare()) {
      base = localized("JMBOX_PROMPT_AUTOEND_SHARE");
    } else if (host_.isPSTNCalloutMeeting()) {
      base = localized("JMBOX_PROMPT_AUTOEND_CALL");
    } else {
      base = localized("JMBOX_PROMPT_AUTOEND_MEETING");
    }
  } else if (host_.isAirPlayClientConnected() || host_.remoteShareInstructionType() == 2) {
    base = localized("JMBOX_PROMPT_AUTOEND_SHARE");
  } else if (host_.isSIPCallingOrInCall()) {
    base = localized("JMBOX_PROMPT_AUTOEND_CALL");
  }
  // When no case applied, the previous prompt stays. An auto-end text that has no "@{MIN}" passes
  // through withMinutes unchanged, in the content style.
  if (!base.empty()) {
    const std::string minuteText =
        room::screens::fillFirst(localized("JMBOX_PROMPT_AUTOEND_MIN"), static_cast<int64_t>(minutes));
    setPrompt(withMinutes(base, contentAttributes_, minuteText, timeAttributes_));
  }
  setNeedsDisplay();
}

// Returns whichever prompt was set last, so also one about the current event's end; the argument
// is not read.
std::string JMPMeetingRemainTimeView::getUpcomingMeetingTime(int32_t) const { return promptEndTimeString_.plainText(); }

// Unlike hideUpcomingMeetingTime, this also empties the prompt, so getUpcomingMeetingTime returns
// no text afterwards.
void JMPMeetingRemainTimeView::hideEndingCurrentEventTime() {
  setHidden(true);
  setPrompt({});
}

// Sets the fields directly, without asking for a redraw; with the prompt empty, a later draw stops
// after clearing.
void JMPMeetingRemainTimeView::cleanup() {
  promptEndTimeString_ = {};
  background_ = {};
}

void JMPMeetingRemainTimeView::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  canvas.clearRect(b);
  if (promptEndTimeString_.empty()) return;
  const appkit::Size text = appkit::measureText(promptEndTimeString_, b.width() - 20);
  // The background reaches up to 60 points past the text on both sides, less when the banner is
  // too narrow. In a 1086 point banner a text of 600 gets a margin of 60 and a background of 720
  // from x = 183; a text of 1000 gets 43 and fills the whole width.
  const double margin = std::min(60.0, (b.width() - text.width) * 0.5);
  const appkit::Rect backgroundRect =
      appkit::Rect::make((b.width() - text.width) * 0.5 - margin, b.y(), text.width + 2 * margin, b.height());
  background_.draw(canvas, backgroundRect);
  canvas.drawText(promptEndTimeString_,
                  appkit::Rect::make(backgroundRect.x() + margin, (backgroundRect.height() - text.height) * 0.5,
                                     text.width, text.height));
}

// ---- The check-in banner ----

JRRoomWillOccupiedView::JRRoomWillOccupiedView(appkit::Rect frame)
    : View("roomWillOccupied", frame),
      checkInInfo_(localized("DOVA_ROOM_CHECK_IN_ROOM_WILL_OCCUPIED")),
      infoAttributes_(bannerStyle(kBannerGrey, appkit::TextAlignment::Left, appkit::LineBreak::TruncateTail)),
      background_(JRBannerBackground::load()) {
  setText(checkInInfo_);
}

// The text is fixed at construction, so a show needs only to undo an earlier hide of the view and
// repaint.
void JRRoomWillOccupiedView::showRoomWillBeOccupied() {
  setHidden(false);
  setNeedsDisplay();
}

void JRRoomWillOccupiedView::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  canvas.clearRect(b);
  if (checkInInfo_.empty()) return;
  const appkit::AttributedText info(checkInInfo_, infoAttributes_);
  const appkit::Size natural = appkit::measureText(info);
  // The text is measured without a limit and then capped, so a long one is cut at its tail instead
  // of wrapping. A natural width of 1200 in a 1086 point banner gives 1066, a margin of 10 and a
  // background over the full width.
  const double tw = std::min(b.width() - 20, natural.width);
  const double margin = std::min(60.0, (b.width() - tw) * 0.5);
  const appkit::Rect backgroundRect =
      appkit::Rect::make((b.width() - tw) * 0.5 - margin, b.y(), tw + 2 * margin, b.height());
  background_.draw(canvas, backgroundRect);
  canvas.drawText(info, appkit::Rect::make(backgroundRect.x() + margin,
                                           (backgroundRect.height() - natural.height) * 0.5, tw, natural.height));
}

// ---- The audio-on-hold banner ----

JRConfAudioOnHoldMainView::JRConfAudioOnHoldMainView(appkit::Rect frame)
    : View("confAudioOnHold", frame),
      alertInfo_(localized("CONF_BIN_AUDIO_ON_HOLD")),
      attributes_(bannerStyle(kBannerGrey, appkit::TextAlignment::Left, appkit::LineBreak::TruncateTail)),
      audioPausedImage_(appkit::Image::named("room_meeting_audio_onhold_alert")),
      background_(JRBannerBackground::load()) {
  setText(alertInfo_);
}

void JRConfAudioOnHoldMainView::showConfAudioOnHoldAlert() {
  setHidden(false);
  setNeedsDisplay();
}

// Clearing the text also makes draw stop before it reaches the dropped picture.
void JRConfAudioOnHoldMainView::cleanup() {
  audioPausedImage_ = {};
  alertInfo_.clear();
  background_ = {};
}

void JRConfAudioOnHoldMainView::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  canvas.clearRect(b);
  if (alertInfo_.empty()) return;
  const appkit::AttributedText info(alertInfo_, attributes_);
  const appkit::Size text = appkit::measureText(info);
  const appkit::Size image = audioPausedImage_.size();
  // The 180 points beyond the text hold the 70 before the picture, the picture, the 25 after it
  // and what is left as the right margin. A text 400.4 wide gives a background of 580.4, starting
  // at x = 252, with the picture at 322.
  const double backgroundWidth = std::min(text.width + 180, b.width());
  const double backgroundX = std::trunc((b.width() - backgroundWidth) * 0.5);
  background_.draw(canvas, appkit::Rect::make(backgroundX, b.y(), backgroundWidth, b.height()));
  const double imageX = backgroundX + 70;
  canvas.drawImage(audioPausedImage_, appkit::Rect::make(imageX, std::trunc((b.height() - image.height) * 0.5),
                                                         image.width, image.height));
  // The text's box is its measured size rounded up to whole points: a box cut down to whole points
  // is a fraction narrower than the text, which then loses its last word to an ellipsis. Only a
  // banner too narrow for it cuts the text.
  const double wholeWidth = std::ceil(text.width);
  // In a 1086 point banner a text of 950 would need 1130, so its box is cut to 906.
  const double textWidth = b.width() < 180 + wholeWidth ? b.width() - 180 : wholeWidth;
  canvas.drawText(info, appkit::Rect::make(imageX + image.width + 25, std::trunc((b.height() - text.height) * 0.5),
                                           textWidth, std::ceil(text.height)));
}

// ---- The window ----

JRCenterAlertWindowController::JRCenterAlertWindowController(JMRoomScreensHost& host,
                                                             std::optional<appkit::Screen> screen)
    : host_(host), displayScreen_(std::move(screen)) {
  const appkit::Rect banner = appkit::Rect::make(0, 0, kBannerWidth, kBannerHeight);
  alertView_ = std::make_unique<JMPMeetingRemainTimeView>(host, banner);
  checkInAlertView_ = std::make_unique<JRRoomWillOccupiedView>(banner);
  audioOnHoldView_ = std::make_unique<JRConfAudioOnHoldMainView>(banner);
  // Asking for the window now gets it loaded, so the stripe exists before a show method adds a
  // banner to it.
  window();
}

// Defined here because the header only declares JRParallelStripeView, and destroying the
// unique_ptr to it needs the complete type.
JRCenterAlertWindowController::~JRCenterAlertWindowController() = default;

std::unique_ptr<appkit::Window> JRCenterAlertWindowController::loadWindow() {
  return std::make_unique<appkit::Window>("Meeting banners", appkit::Rect::make(0, 0, kBannerWidth, kWindowHeight));
}

void JRCenterAlertWindowController::windowDidLoad() {
  appkit::Window* w = window();
  w->setLevel(JPPTUtilHelper::sharedHelper()->getFrontInfoWindowLevel());
  w->setOpaque(false);
  w->setBackgroundColor(appkit::Color::clear());
  stripe_ = std::make_unique<JRParallelStripeView>("stripe", w->contentView().bounds());
  stripe_->setAlignment(1);
  stripe_->setLayout(1);
  // kWindowHeight counts on this gap: three banners of 158 and two gaps of 5 make 484. Change both
  // together.
  stripe_->setViewGap(5.0);
  w->contentView().addSubview(stripe_.get());
  // The placement reads the window's own size through window(), so it has to wait until the window
  // is loaded.
  const appkit::Point origin = calculateAlertBottomLeft();
  w->setFrame(appkit::Rect{origin, w->frame().size});
  // Starts off screen, as the stripe holds no banner yet.
  w->orderOut();
}

// Coordinates run upwards from the bottom left. On a 1920 by 1080 display at (0, 0) the 1086 by
// 484 window goes to (417, 596). If the top banner covers y = 1000 to 1080 there, the window drops
// to y = 516, its top edge on the banner's lower one. A top banner that doesn't overlap the
// window's usual place, such as one on another display, changes nothing.
appkit::Point JRCenterAlertWindowController::calculateAlertBottomLeft() {
  if (!displayScreen_) return {0, 0};
  const auto& s = displayScreen_->frame();
  const auto& w = window()->frame();
  const appkit::Point flush{s.x() + (s.width() - w.width()) * 0.5, s.y() + s.height() - w.height()};
  // During a meeting the top banner holds the top edge: the banners stand just below it instead of
  // across it, wherever the two would meet.
  const std::optional<appkit::Rect> strip = host_.shownTopBannerFrame();
  if (strip && strip->intersects(appkit::Rect{flush, w.size})) return {flush.x, strip->y() - w.height()};
  return flush;
}

// A null banner counts as not showing, which makes the hide methods harmless after cleanup has
// destroyed the banners.
bool JRCenterAlertWindowController::isShowing(const appkit::View* banner) const {
  return banner && stripe_ && banner->superview() == stripe_.get();
}

// The display must be stored before the origin is worked out from it. The window moves even when
// the banner is up, but the false result then stops the caller, so new minutes reach a countdown
// on show only after it has been hidden.
bool JRCenterAlertWindowController::placeFor(const appkit::View* banner, std::optional<appkit::Screen> screen) {
  displayScreen_ = std::move(screen);
  appkit::Window* w = window();
  w->setFrame(appkit::Rect{calculateAlertBottomLeft(), w->frame().size});
  LOG_INFO_LINE << "[JRCenterAlertWindowController], frame = " << appkit::toString(w->frame());
  return !isShowing(banner);
}

void JRCenterAlertWindowController::showUpcomingMeetingTime(int32_t minutes, std::optional<appkit::Screen> screen) {
  if (!alertView_ || !placeFor(alertView_.get(), std::move(screen))) return;
  // The text is set before the view joins the stripe, so the banner never enters with an old
  // prompt.
  alertView_->showUpcomingMeetingTime(minutes);
  stripe_->addSubview(alertView_.get());
}

std::string JRCenterAlertWindowController::getUpcomingMeetingTime(int32_t ignored) const {
  return alertView_ ? alertView_->getUpcomingMeetingTime(ignored) : "";
}

void JRCenterAlertWindowController::showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting,
                                                               std::optional<appkit::Screen> screen) {
  // Uses the same view as showUpcomingMeetingTime: while either countdown is up, a call for the
  // other only moves the window.
  if (!alertView_ || !placeFor(alertView_.get(), std::move(screen))) return;
  alertView_->showEndingCurrentEventTime(minutes, isAutoEndingMeeting);
  stripe_->addSubview(alertView_.get());
}

void JRCenterAlertWindowController::showRoomWillBeOccupied(std::optional<appkit::Screen> screen) {
  if (!checkInAlertView_ || !placeFor(checkInAlertView_.get(), std::move(screen))) return;
  checkInAlertView_->showRoomWillBeOccupied();
  stripe_->addSubview(checkInAlertView_.get());
}

void JRCenterAlertWindowController::showConfAudioOnHoldAlert(std::optional<appkit::Screen> screen) {
  if (!audioOnHoldView_ || !placeFor(audioOnHoldView_.get(), std::move(screen))) return;
  audioOnHoldView_->showConfAudioOnHoldAlert();
  stripe_->addSubview(audioOnHoldView_.get());
}

// Leaves the banner's text and hidden flag alone; the next show sets them as needed.
void JRCenterAlertWindowController::hide(appkit::View* banner) {
  if (isShowing(banner)) banner->removeFromSuperview();
}

void JRCenterAlertWindowController::hideUpcomingMeetingTime() { hide(alertView_.get()); }
// Takes the countdown down whichever of the two show methods put it up.
void JRCenterAlertWindowController::hideEndingCurrentEventTime() { hide(alertView_.get()); }
void JRCenterAlertWindowController::hideRoomWillBeOccupied() { hide(checkInAlertView_.get()); }
void JRCenterAlertWindowController::hideConfAudioOnHoldAlert() { hide(audioOnHoldView_.get()); }

void JRCenterAlertWindowController::hideAllConfALert() {
  if (!stripe_) return;
  // Walks a copy, because removing a banner changes the stripe's own list.
  const auto banners = stripe_->subviews();
  for (appkit::View* banner : banners) banner->removeFromSuperview();
}

// The banners leave the stripe before they are destroyed, so it keeps no dangling pointers.
// Afterwards the show methods return at their null checks and getUpcomingMeetingTime gives an
// empty text.
void JRCenterAlertWindowController::cleanup() {
  hideAllConfALert();
  displayScreen_.reset();
  alertView_.reset();
  checkInAlertView_.reset();
  audioOnHoldView_.reset();
  close();
}
