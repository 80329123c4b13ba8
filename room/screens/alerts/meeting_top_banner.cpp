/*
 * Draws a strip along the top of the main television during a meeting, carrying the room name, the
 * clock and the sharing code, and decides when it is up. The helper keeps the wished state, the
 * enabled parts and their texts, and pushes them into a window controller that it builds when the
 * conference is ready and drops when it ends. A part's text has to arrive before the strip is made
 * visible, because that step speaks the stored texts and showing the strip lays it out from the
 * fields that are not hidden. While it is up, a minute timer refreshes the clock.
 */
#include "room/screens/alerts/meeting_top_banner.h"

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screen_texts.h"
#include "room/screens/screens_host.h"
#include "room/screens/television/main_video_controller.h"

namespace {

// The text margin is larger than the box padding, so a box at either side ends 28 - 18 = 10 points
// short of the screen's edge.
constexpr double kSideMargin = 28;
constexpr double kBoxPaddingX = 18;
constexpr double kBoxPaddingY = 8;
constexpr double kPartGap = 40;

// Text is clipped rather than wrapped, which keeps each part on one line; layoutParts gives every
// field its fitting size.
appkit::TextStyle stripStyle(double size, double weight, const appkit::Color& color) {
  return room::screens::textStyle(appkit::Font::system(size, weight), color, appkit::TextAlignment::Left,
                                  appkit::LineBreak::Clip);
}

void styleBox(appkit::Box& box, double radius) {
  box.setFillColor(appkit::Color::black().withAlpha(0.6));
  box.setCornerRadius(radius);
}

}  // namespace

// ---- The strip ----

JRMeetingTopBannerController::JRMeetingTopBannerController()
    : bannerBg_("bannerBg"),
      roomNameBg_("roomNameBg"),
      currentTimeBg_("currentTimeBg"),
      sharingCodeBg_("sharingCodeBg"),
      infoView_("infoView"),
      roomName_("roomName"),
      currentTime_("currentTime"),
      sharingTip_("sharingTip"),
      sharingCode_("sharingCode") {
  // Asking for the window here gets it loaded, and windowDidLoad hands the member boxes and fields
  // to it. They are already constructed when this body runs. The window then stays off the screen
  // until setShowPosition orders it front.
  window()->orderOut();
}

JRMeetingTopBannerController::~JRMeetingTopBannerController() = default;

std::unique_ptr<appkit::Window> JRMeetingTopBannerController::loadWindow() {
  return std::make_unique<appkit::Window>("Top banner", appkit::Rect::make(0, 0, 1920, kHeight));
}

void JRMeetingTopBannerController::windowDidLoad() {
  appkit::Window* w = window();
  // The window itself is clear, so the television shows through wherever no box is drawn.
  w->setOpaque(false);
  w->setBackgroundColor(appkit::Color::clear());
  w->setLevel(JPPTUtilHelper::sharedHelper()->getOverDirazarLevel() + 1);
  styleBox(bannerBg_, 0);
  styleBox(roomNameBg_, 12);
  styleBox(currentTimeBg_, 12);
  styleBox(sharingCodeBg_, 12);
  roomName_.setStyle(stripStyle(28, 0.23, appkit::Color::whiteColor()));
  currentTime_.setStyle(stripStyle(28, 0, appkit::Color::whiteColor()));
  sharingTip_.setStyle(stripStyle(24, 0, appkit::Color::white(1.0, 0.7)));
  sharingCode_.setStyle(stripStyle(28, 0.23, appkit::Color::whiteColor()));
  // The tip is kept as a string too, because the spoken text repeats it in front of the code.
  sharingTipStr_ = room::screens::localized("share_laptop_direct_presentation_passcode");
  sharingTip_.setText(sharingTipStr_);
  auto& content = w->contentView();
  for (appkit::Box* box : {&bannerBg_, &roomNameBg_, &currentTimeBg_, &sharingCodeBg_}) {
    // The boxes start hidden; setShowPosition reveals one according to how many parts are visible.
    box->setHidden(true);
    content.addSubview(box);
  }
  infoView_.addSubview(&roomName_);
  infoView_.addSubview(&currentTime_);
  infoView_.addSubview(&sharingTip_);
  infoView_.addSubview(&sharingCode_);
  // The text layer is added after the boxes so that it lies over them.
  content.addSubview(&infoView_);
}

void JRMeetingTopBannerController::updateSharingCodeVisibility() {
  // An enabled sharing code with no text hides its tip as well, so the tip never stands there
  // without a code.
  const bool hidden = !showSharingCode_ || sharingCodeStr_.empty();
  sharingCode_.setHidden(hidden);
  sharingTip_.setHidden(hidden);
}

// Sets which parts are visible and speaks them; it neither places the window nor orders it front,
// which is left to showBanner. Clock ticks and text updates do not come through here, so they are
// not spoken.
void JRMeetingTopBannerController::onMeetingTopBannerVisibleUpdatedIsShowRoomName(bool showRoomName,
                                                                                  bool showCurrentTime,
                                                                                  bool showSharingCode) {
  showRoomName_ = showRoomName;
  showCurrentTime_ = showCurrentTime;
  showSharingCode_ = showSharingCode;
  roomName_.setHidden(!showRoomName);
  currentTime_.setHidden(!showCurrentTime);
  updateSharingCodeVisibility();
  // This goes by the requested parts, not by the texts: with just an empty sharing code requested,
  // the layer stays unhidden although no field in it is visible. With no part requested the method
  // ends here, so taking the strip down says nothing.
  infoView_.setHidden(!showRoomName && !showCurrentTime && !showSharingCode);
  if (infoView_.isHidden()) return;
  if (showRoomName) roomName_.setText(roomNameStr_);
  if (showCurrentTime) currentTime_.setText(currentTimeStr_);
  if (showSharingCode) sharingCode_.setText(sharingCodeStr_);
  // Read back from the fields instead of the arguments, because updateSharingCodeVisibility may
  // have hidden a requested code that is empty.
  const bool roomNameShows = !roomName_.isHidden();
  const bool clockShows = !currentTime_.isHidden();
  const bool sharingShows = !sharingCode_.isHidden();
  if (roomNameShows) {
    // Without a visible clock beside the name, the clock is untied from it, and layoutParts will
    // centre the clock when it is shown.
    if (!clockShows) roomNameAndCurrentTimeConstraints_ = false;
    if (!sharingShows) roomNameAndSharingCodeConstraints_ = false;
  } else if (sharingShows && !clockShows) {
    roomNameAndSharingCodeConstraints_ = false;
  }
  std::string spoken;
  if (roomNameShows) spoken = roomNameStr_;
  // The separating space is added just when something precedes the part: a name "Room A" and a
  // clock "10:30" give "Room A 10:30", the clock alone gives "10:30".
  if (clockShows) spoken += (spoken.empty() ? "" : " ") + currentTimeStr_;
  if (sharingShows) spoken += (spoken.empty() ? "" : " ") + sharingTipStr_ + sharingCodeStr_;
  room::screens::speak(spoken);
}

void JRMeetingTopBannerController::onMeetingTopBannerUpdatedRoomName(const std::optional<std::string>& roomName) {
  roomNameStr_ = roomName.value_or("");
  roomName_.setText(roomNameStr_);
  // A new text has a new width, so the frames are computed again. Before showBanner this does
  // nothing, which lets the helper fill in texts early.
  relayoutForScreenChange();
}

void JRMeetingTopBannerController::onMeetingTopBannerUpdatedCurrentTime(const std::optional<std::string>& currentTime) {
  currentTimeStr_ = currentTime.value_or("");
  currentTime_.setText(currentTimeStr_);
  relayoutForScreenChange();
}

void JRMeetingTopBannerController::onMeetingTopBannerUpdatedSharingCode(const std::optional<std::string>& sharingCode) {
  sharingCodeStr_ = sharingCode.value_or("");
  sharingCode_.setText(sharingCodeStr_);
  // Has to precede the layout, which counts the visible parts: a code that becomes empty drops
  // out, and one that arrives comes back if it is enabled.
  updateSharingCodeVisibility();
  relayoutForScreenChange();
}

void JRMeetingTopBannerController::showBanner() {
  // Set before the layout call, since both relayoutForScreenChange and setShowPosition do nothing
  // while it is false.
  bShowing_ = true;
  infoView_.setNeedsDisplay();
  relayoutForScreenChange();
}

void JRMeetingTopBannerController::relayoutForScreenChange() {
  if (bShowing_) setShowPosition(JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen());
}

// Places the texts and the box behind each of them in window coordinates, for a strip of the given
// width. Frames are computed for hidden parts too; setShowPosition decides which box is seen.
void JRMeetingTopBannerController::layoutParts(double width) {
  auto fit = [](appkit::TextField& field) { return field.fittingSize(); };
  const appkit::Size name = fit(roomName_);
  const appkit::Size clock = fit(currentTime_);
  const appkit::Size tip = fit(sharingTip_);
  const appkit::Size code = fit(sharingCode_);
  auto middle = [](const appkit::Size& s) { return (kHeight - s.height) / 2; };
  roomName_.setFrame(appkit::Rect::make(kSideMargin, middle(name), name.width, name.height));
  // Tied to the room name the clock follows it; on its own it stands in the middle.
  const bool clockAfterName = roomNameAndCurrentTimeConstraints_ && !roomName_.isHidden();
  // With a name 300 points wide the tied clock starts at 28 + 300 + 40 = 368. On its own, a clock
  // 120 points wide on a 1920-point strip starts at (1920 - 120) / 2 = 900.
  const double clockX = clockAfterName ? roomName_.frame().maxX() + kPartGap : (width - clock.width) / 2;
  currentTime_.setFrame(appkit::Rect::make(clockX, middle(clock), clock.width, clock.height));
  // The code is placed from the right edge and the tip to its left, 8 points away. On 1920 points,
  // a code 100 wide starts at 1792 and a tip 200 wide at 1584.
  const double codeX = width - kSideMargin - code.width;
  sharingCode_.setFrame(appkit::Rect::make(codeX, middle(code), code.width, code.height));
  sharingTip_.setFrame(appkit::Rect::make(codeX - 8 - tip.width, middle(tip), tip.width, tip.height));
  infoView_.setFrame(appkit::Rect::make(0, 0, width, kHeight));
  // Spans both rectangles plus the padding on either side. For the tip at 1584 and the code ending
  // at 1892 the box runs from 1566 to 1910. Passing the same rectangle twice pads a single text.
  auto around = [](const appkit::Rect& a, const appkit::Rect& b) {
    const double x0 = std::min(a.x(), b.x()) - kBoxPaddingX;
    const double x1 = std::max(a.maxX(), b.maxX()) + kBoxPaddingX;
    return appkit::Rect::make(x0, kBoxPaddingY, x1 - x0, kHeight - 2 * kBoxPaddingY);
  };
  roomNameBg_.setFrame(around(roomName_.frame(), roomName_.frame()));
  currentTimeBg_.setFrame(around(currentTime_.frame(), currentTime_.frame()));
  sharingCodeBg_.setFrame(around(sharingTip_.frame(), sharingCode_.frame()));
}

void JRMeetingTopBannerController::setShowPosition(const std::optional<appkit::Screen>& screen) {
  // Without a main screen the strip keeps its last frame.
  if (!screen || !bShowing_) return;
  const auto& s = screen->frame();
  // The y axis points up, so the strip's bottom edge is the screen's top edge less the strip's
  // height. The screen's own origin is included, as a television need not start at 0, 0.
  const appkit::Rect frame = appkit::Rect::make(s.x(), s.y() + s.height() - kHeight, s.width(), kHeight);
  const bool parts[3] = {!roomName_.isHidden(), !currentTime_.isHidden(), !sharingCode_.isHidden()};
  const int shown = parts[0] + parts[1] + parts[2];
  // Nothing to show (only the sharing key was on, and the service withdrew the code): no empty box
  // stays on the television; the banner comes back with its next part.
  if (shown == 0) {
    // bShowing_ stays true here, so the next text update runs this method again and can bring the
    // strip back.
    window()->orderOut();
    return;
  }
  // The single boxes get their frames here, so this has to run before one of them is revealed.
  layoutParts(s.width());
  // All are hidden first, or the box of the previous arrangement would stay when the number of
  // parts changes.
  for (appkit::Box* box : {&bannerBg_, &roomNameBg_, &currentTimeBg_, &sharingCodeBg_}) box->setHidden(true);
  if (shown == 1) {
    // One part alone gets its own rounded box; two or more share a square-cornered bar across the
    // full width.
    appkit::Box& box = parts[0] ? roomNameBg_ : parts[1] ? currentTimeBg_ : sharingCodeBg_;
    box.setCornerRadius(12);
    box.setHidden(false);
  } else {
    bannerBg_.setCornerRadius(0);
    bannerBg_.setFrame(appkit::Rect::make(0, 0, s.width(), kHeight));
    bannerBg_.setHidden(false);
  }
  window()->setFrame(frame);
  window()->orderFront();
}

void JRMeetingTopBannerController::hideBanner() {
  if (!bShowing_) return;
  bShowing_ = false;
  window()->orderOut();
  // The next show goes through onMeetingTopBannerVisibleUpdatedIsShowRoomName first, which unhides
  // this layer again.
  infoView_.setHidden(true);
}

void JRMeetingTopBannerController::cleanup() {
  roomNameStr_.clear();
  currentTimeStr_.clear();
  sharingCodeStr_.clear();
  close();
}

// ---- The helper ----

JRMeetingTopBannerHelper::JRMeetingTopBannerHelper(JMRoomScreensHost& host) : host_(host) {
  // The callback captures this helper, so cleanup, which the destructor runs, has to remove the
  // observer.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_PT_SilentMode_Changed, [this](const platform::Notification&) { notifySilentModeChanged(); });
}

JRMeetingTopBannerHelper::~JRMeetingTopBannerHelper() { cleanup(); }

// Takes the web options over into the flags without touching a strip that is up. The part options
// are worded as "disable", hence the negations.
void JRMeetingTopBannerHelper::onUserOptionUpdated() {
  const JMRoomWebOptions options = host_.webOptions();
  isShowTopBanner_ = options.showTopBanner;
  isShowRoomName_ = !options.disableTopBannerRoomName;
  isShowCurrentTime_ = !options.disableTopBannerCurrentTime;
  isShowSharingCode_ = !options.disableTopBannerSharingCode;
}

void JRMeetingTopBannerHelper::initWindow() {
  if (topBannerWindow_) topBannerWindow_->cleanup();
  topBannerWindow_ = std::make_unique<JRMeetingTopBannerController>();
  // The texts go in before the strip is made visible, because that step reads them for the fields
  // and the speech. In a meeting that is not a normal video meeting the strip stays down, filled
  // and ready, until onTransferToNormalMeeting.
  updateTopBannerRoomName();
  updateTopBannerSharingCode();
  onCurrentTimeUpdate();
  if (host_.isNormalVideoMeeting()) updateTopBannerVisible(isShowTopBanner_);
}

void JRMeetingTopBannerHelper::notifyOnConfReady() { initWindow(); }

void JRMeetingTopBannerHelper::notifyOnConfLeave() {
  // Reading the options again also restores the sharing-code flag, which updateTopBannerVisible
  // turns off in a view-only webinar.
  onUserOptionUpdated();
  resetTopBanner();
}

void JRMeetingTopBannerHelper::onTransferToNormalMeeting() {
  updateTopBannerVisible(host_.isNormalVideoMeeting() && isShowTopBanner_);
}

void JRMeetingTopBannerHelper::onDovaBoxLogoutFinshed() {
  roomName_ = std::string();
  currentTime_ = std::string();
  sharingCode_ = std::string();
  // After a logout nothing of the previous room remains: the texts are empty, the strip is not
  // wanted, and each part is back to enabled.
  isShowTopBanner_ = false;
  isShowRoomName_ = true;
  isShowCurrentTime_ = true;
  isShowSharingCode_ = true;
  resetTopBanner();
}

void JRMeetingTopBannerHelper::onTopBannerVisibleChanged(bool visible) {
  // The wish is stored before it is applied, so it survives when there is no window yet or the
  // waiting room holds the strip down. The host is told the requested value, not whether the strip
  // really came up.
  isShowTopBanner_ = visible;
  updateTopBannerVisible(visible);
  host_.notifyShowTopBanner(visible);
}

void JRMeetingTopBannerHelper::notifySilentModeChanged() {
  updateTopBannerVisible(host_.isInSilentMode() ? false : isShowTopBanner_);
}

void JRMeetingTopBannerHelper::updateTopBannerVisible(bool visible) {
  if (!topBannerWindow_) return;
  // The waiting room keeps the strip down, whoever asks for it meanwhile (a controller, an upgrade to
  // a normal meeting): what is wanted is kept and shows once the room is let in.
  if (visible && host_.isInSilentMode()) visible = false;
  // The order matters: the clock is refreshed at once, not at the next tick, then the parts are
  // made visible and spoken with that time, and showBanner lays them out last.
  if (visible) {
    registerTimer();
    onCurrentTimeUpdate();
    // The flag stays off after this call, so later sharing codes are not pushed to the strip until
    // the options are read again.
    if (host_.isWebinarMeeting() && host_.isViewOnlyMeeting()) isShowSharingCode_ = false;
    topBannerWindow_->onMeetingTopBannerVisibleUpdatedIsShowRoomName(isShowRoomName_, isShowCurrentTime_,
                                                                     isShowSharingCode_);
    topBannerWindow_->showBanner();
  } else {
    topBannerWindow_->onMeetingTopBannerVisibleUpdatedIsShowRoomName(false, false, false);
    topBannerWindow_->hideBanner();
    unRegisterTimer();
  }
  // Carries the effective state: a request to show during the waiting room is announced as false.
  JPPTSinkEventHandler::notifyObject(kNoti_Switch_Topbanner_in_meeting, platform::Value(visible));
}

void JRMeetingTopBannerHelper::onMeetingTopBannerInfoUpdated() {
  JMRoomMainVideoController* main = host_.mainVideoController();
  // Without a main television controller the name is empty.
  roomName_ = main ? main->getDisplayingRoomName() : std::string();
  sharingCode_ = host_.getDisplayingSharingCode();
  LOG_INFO_LINE << "[JRMeetingTopBannerHelper onMeetingTopBannerInfoUpdated] _roomName:" << roomName_.value_or("")
                << ",_sharingCode:" << sharingCode_.value_or("");
  updateTopBannerRoomName();
  updateTopBannerSharingCode();
}

void JRMeetingTopBannerHelper::onCurrentTimeUpdate() {
  currentTime_ = JPPTUtilHelper::sharedHelper()->formattedStringOfClockTime(platform::clock().wallNow());
  updateTopBannerCurrentTime();
}

void JRMeetingTopBannerHelper::updateTopBannerRoomName() {
  // A disabled part is not pushed; the helper still keeps its latest text.
  if (topBannerWindow_ && isShowRoomName_) topBannerWindow_->onMeetingTopBannerUpdatedRoomName(roomName_);
}

void JRMeetingTopBannerHelper::updateTopBannerCurrentTime() {
  if (topBannerWindow_ && isShowCurrentTime_) topBannerWindow_->onMeetingTopBannerUpdatedCurrentTime(currentTime_);
}

void JRMeetingTopBannerHelper::updateTopBannerSharingCode() {
  if (topBannerWindow_ && isShowSharingCode_) topBannerWindow_->onMeetingTopBannerUpdatedSharingCode(sharingCode_);
}

// The tick's argument is not used; the time is read from the clock.
void JRMeetingTopBannerHelper::onTimerFired(int64_t) { onCurrentTimeUpdate(); }

void JRMeetingTopBannerHelper::registerTimer() {
  // The strip can be asked to show repeatedly, so the flag keeps this helper from being added as a
  // sink twice.
  if (timerRegistered_) return;
  timerRegistered_ = true;
  JRMinuteClockTimerHelper::sharedInstance()->addSink(this);
}

void JRMeetingTopBannerHelper::unRegisterTimer() {
  if (!timerRegistered_) return;
  timerRegistered_ = false;
  JRMinuteClockTimerHelper::sharedInstance()->removeSink(this);
}

void JRMeetingTopBannerHelper::relayoutForScreenChange() {
  // This tests the wish; the controller tests for itself whether the strip is up, so nothing moves
  // while the waiting room holds it down.
  if (!topBannerWindow_ || !isShowTopBanner_) return;
  LOG_INFO_LINE << "[JRMeetingTopBannerHelper relayoutForScreenChange]";
  topBannerWindow_->relayoutForScreenChange();
}

void JRMeetingTopBannerHelper::resetTopBanner() {
  // Comes before the window check so that the timer is released even when there is no window.
  unRegisterTimer();
  if (!topBannerWindow_) return;
  topBannerWindow_->hideBanner();
  topBannerWindow_->cleanup();
  topBannerWindow_.reset();
}

void JRMeetingTopBannerHelper::cleanup() {
  resetTopBanner();
  roomName_.reset();
  currentTime_.reset();
  sharingCode_.reset();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Counts the enabled parts, 0 to 3, not the visible ones: an enabled sharing code counts even
// while its text is empty.
int JRMeetingTopBannerHelper::getTopBannerShowSliceNumber() const {
  return static_cast<int>(isShowRoomName_) + static_cast<int>(isShowCurrentTime_) +
         static_cast<int>(isShowSharingCode_);
}

// Tells from the current web options, not from the stored flags, whether the strip could have any
// part. In a view-only webinar the sharing code does not count, so with it as the one enabled part
// the answer is false.
bool JRMeetingTopBannerHelper::isDisplayTopBannerOption() const {
  const JMRoomWebOptions options = host_.webOptions();
  const bool name = !options.disableTopBannerRoomName;
  const bool clock = !options.disableTopBannerCurrentTime;
  const bool code = !options.disableTopBannerSharingCode;
  if (host_.isViewOnlyMeeting() && host_.isWebinarMeeting()) return name || clock;
  return name || clock || code;
}

std::optional<appkit::Rect> JRMeetingTopBannerHelper::shownFrame() const {
  // No strip gives no value rather than an empty rectangle. Otherwise the frame is in screen
  // coordinates, as setShowPosition set it.
  if (!topBannerWindow_ || !topBannerWindow_->isShowing()) return std::nullopt;
  return topBannerWindow_->window()->frame();
}

// Asked when the meeting window lays out its video views, not per frame: one line each time.
float JRMeetingTopBannerHelper::getOffsetBlowTopBannerLeft() const {
  float offset = 0.0f;
  // The offset is the strip's height when the room name or at least two parts are enabled, and 0
  // for the clock or the sharing code alone. It follows the wish and the flags and does not ask
  // whether the window is on the screen.
  if (isShowTopBanner_ && (getTopBannerShowSliceNumber() > 1 || isShowRoomName_) && topBannerWindow_ &&
      topBannerWindow_->isWindowLoaded()) {
    offset = static_cast<float>(topBannerWindow_->window()->frame().height());
  }
  LOG_INFO_LINE << "[JRMeetingTopBannerHelper getOffsetBlowTopBannerLeft] offset = " << offset;
  return offset;
}
