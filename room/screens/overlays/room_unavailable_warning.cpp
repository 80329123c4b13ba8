/*
 * Covers each display with a dark panel while the warnings source has security items or issues,
 * and on the main display adds the contact details and the list. The helper holds one controller
 * per display and passes refreshes and screen changes on to them; a controller owns one window and
 * one view and decides from the source whether to show or close. The view first measures its texts
 * to find a scale and a starting corner, then draws downward by moving that corner, so measuring
 * and drawing have to agree. The source is borrowed through raw pointers, which cleanup clears.
 */
#include "room/screens/overlays/room_unavailable_warning.h"

#include <unicode/locid.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/time_texts.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screen_texts.h"
#include "room/screens/screen_time.h"
#include "room/screens/screens_host.h"
#include "room/screens/television/main_video_controller.h"

namespace {

using room::screens::localized;

const appkit::Color kTextGrey = appkit::Color::rgb255(87, 87, 107);

appkit::TextStyle warningStyle(const appkit::Font& font, const appkit::Color& color, appkit::LineBreak lineBreak,
                               double lineHeight) {
  return room::screens::textStyle(font, color, appkit::TextAlignment::Left, lineBreak, lineHeight);
}

std::string lowercase(std::string text) {
  // The unsigned char parameter matters: tolower is undefined for most negative values, and bytes
  // of non-ASCII text are negative where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// ---- The view ----

JRRoomUnavailableWarningView::JRRoomUnavailableWarningView(JMRoomScreensHost& host)
    : View("roomUnavailableWarning"), host_(host) {
  awakeFromNib();
}

void JRRoomUnavailableWarningView::awakeFromNib() {
  warningImage_ = appkit::Image::named("jrNotAvailable");
  // This also sets scale_, which calculateStartPoint later compares with the scale it needs to
  // decide whether the styles must be rebuilt.
  makeAttributes(1);
  accessibilityString_.clear();
  startX_ = 0;
  startY_ = 0;
  maxTextWidth_ = 0;
  isMainWindowWarning_ = true;
}

// Fonts and line heights share one factor, and scale_ records the factor they were built with, so
// the two must change together. At 0.5 the headline font is 35 points and a 48-point line height
// becomes 24.
void JRRoomUnavailableWarningView::makeAttributes(double scale) {
  scale_ = scale;
  const auto font = [scale](double size, double weight = 0) { return appkit::Font::system(size * scale, weight); };
  headlineAttributes_ = warningStyle(font(70, 0.3), appkit::Color::whiteColor(), appkit::LineBreak::TruncateMiddle, 0);
  contactTitleAttributes_ = warningStyle(font(32), kTextGrey, appkit::LineBreak::TruncateMiddle, 48 * scale);
  emailAttributes_ = warningStyle(font(32), kTextGrey, appkit::LineBreak::CharWrap, 48 * scale);
  phoneAttributes_ = warningStyle(font(32, 0.3), kTextGrey, appkit::LineBreak::CharWrap, 48 * scale);
  issueAttributes_ = warningStyle(font(24), kTextGrey, appkit::LineBreak::WordWrap, 32 * scale);
}

// The counterpart of updateLoginButton(true) in draw, called when a controller closes its window.
// There may be no main controller, hence the check.
void JRRoomUnavailableWarningView::cleanLoginButtonStateInAlert() {
  if (JMRoomMainVideoController* main = host_.mainVideoController()) main->updateLoginButton(false);
}

// The data source is not owned, so it is only forgotten here; calculateStartPoint, listedTexts and
// draw check it for null before reading it.
void JRRoomUnavailableWarningView::cleanup() {
  warningImage_ = {};
  dataMgr_ = nullptr;
  accessibilityString_.clear();
}

// Security items are shown without a time, through the same template that formatedIssue uses for
// an issue that has none.
std::string JRRoomUnavailableWarningView::formatedItem(const JMRoomSecurityWarningWindowItem& item, bool) const {
  return room::screens::fillFirst(localized("ROOM_DEVICE_ISSUE_DETAILED_NO_TIME"), item.info);
}

std::string JRRoomUnavailableWarningView::formatedIssue(const JMRoomWarningWindowItem& item, bool) const {
  if (!item.time) return room::screens::fillFirst(localized("ROOM_DEVICE_ISSUE_DETAILED_NO_TIME"), item.info);
  const std::string zone = platform::clock().timeZone();
  const std::string currentLocale = icu::Locale::getDefault().getName();
  // The marker, date and time are formatted apart because each fills a placeholder of its own. The
  // time is on the 12-hour clock, so 15:05 becomes 3:05 and needs the marker to be clear.
  const std::string ampm = lowercase(room::util::formatDate(*item.time, "a", currentLocale, zone));
  const std::string date = room::util::formatDate(*item.time, "MMM d", currentLocale, zone);
  const std::string time = room::util::formatDate(*item.time, "h:mm", "", zone);
  // A count of 0 picks the today template, 1 the yesterday one, and any other the one whose date
  // is filled in below. An issue from three days ago therefore shows its date.
  const int days = room::screens::daysBefore(*item.time, platform::clock().wallNow());
  std::string format = localized(days == 0   ? "ROOM_DEVICE_ISSUE_DETAILED_TODAY"
                                 : days == 1 ? "ROOM_DEVICE_ISSUE_DETAILED_YESTERDAY"
                                             : "ROOM_DEVICE_ISSUE_DETAILED_OTHER_DAY");
  // The template's own placeholders first, the item's text last: a text that happens to hold
  // "@{TIME}" stays as it is.
  format = room::util::replacePlaceholder(format, "@{TIME}", time);
  format = room::util::replacePlaceholder(format, "@{AMPM}", ampm);
  if (days != 0 && days != 1) format = room::util::replacePlaceholder(format, "@{DATE}", date);
  return room::screens::fillFirst(format, item.info);
}

// Finds the scale, the text width and the top left corner of the block, from the same texts and
// styles that draw uses. The y axis points up, so startY_ is the top edge and draw counts it down.
// When a gap or a text changes in draw, the sums here need the same change, or the block is no
// longer centred.
void JRRoomUnavailableWarningView::calculateStartPoint() {
  const auto b = bounds();
  // Sizes are meant for 1920 by 1080. The tighter side sets the scale and larger displays stay at
  // 1: 1280 by 1080 gives about 0.67, 3840 by 2160 gives 1.
  const double scale = std::min({1.0, b.width() / 1920, b.height() / 1080});
  // The styles have to be rebuilt before the measuring below. The same bounds give the same
  // factor, so an exact comparison is enough to skip needless rebuilding.
  if (scale != scale_) makeAttributes(scale);
  const appkit::Size image{warningImage_.size().width * scale_, warningImage_.size().height * scale_};
  const appkit::Size headline = appkit::measureText(localized("ROOM_DEVICE_ISSUE_NOT_AVAILABLE"), headlineAttributes_);
  const appkit::Size contact = appkit::measureText(localized("ROOM_DEVICE_ISSUE_CONTACT_IT"), contactTitleAttributes_);
  // The wider of the two titles limits the contact details and the list as well, which wrap 49
  // scaled points short of it. The cast drops the fraction: 812.6 becomes 812.
  maxTextWidth_ = static_cast<int32_t>(std::max(headline.width, contact.width));
  const double blockWidth = image.width + 70 * scale_ + maxTextWidth_;
  double blockHeight = image.height + contact.height + 10 * scale_;
  if (dataMgr_ && !dataMgr_->contactEmailAddress().empty()) {
    blockHeight +=
        appkit::measureText(localized("ROOM_DEVICE_ISSUE_EMAIL"), contactTitleAttributes_).height + 10 * scale_;
  }
  if (dataMgr_ && !dataMgr_->contactPhoneNumber().empty()) {
    blockHeight += appkit::measureText(localized("ROOM_DEVICE_ISSUE_PHONE"), contactTitleAttributes_).height;
  }
  // The list counts as six lines, or as long as it truly is when longer (many issues, or wrapped ones).
  const double line = appkit::measureText(localized("ROOM_DEVICE_ISSUE_ISSUES_FOUND"), issueAttributes_).height;
  double listHeight = 0;
  // Width limit, style and gap are those of drawIssue in draw, so this is the height the list will
  // really take. The lower bound of 1 keeps the limit positive when the titles are narrow.
  for (const std::string& text : listedTexts()) {
    listHeight += appkit::measureText(appkit::AttributedText(text, issueAttributes_),
                                      std::max(maxTextWidth_ - 49.0 * scale_, 1.0))
                      .height +
                  6 * scale_;
  }
  blockHeight += 42 * scale_ + std::max(6 * line, line + 6 * scale_ + listHeight);
  // Centred a little to the left, but never past the display's left edge (a long localized headline);
  // a block taller than the display starts at its top, so the list runs on as far as it can be read.
  startX_ = std::max((b.width() - blockWidth) / 2 - 20 * scale_, 10.0);
  // At scale 1 on a display 1080 high, a block of 800 starts at 940, with 140 free above it. A
  // block of 1100 would start at 1090, beyond the top edge, and is held at 1070.
  startY_ = std::min(b.height() - (b.height() - blockHeight) / 2, b.height() - 10 * scale_);
}

// Both calculateStartPoint and draw take the list from here, so they see the same entries in the
// same order, security items before issues. A list that is absent counts as empty, and entries
// without text are left out.
std::vector<std::string> JRRoomUnavailableWarningView::listedTexts() const {
  std::vector<std::string> texts;
  if (!dataMgr_) return texts;
  const auto security = dataMgr_->securityList4Show().value_or(std::vector<JMRoomSecurityWarningWindowItem>{});
  for (size_t i = 0; i < security.size(); ++i) {
    if (!security[i].info.empty()) texts.push_back(formatedItem(security[i], i + 1 == security.size()));
  }
  const auto issues = dataMgr_->issuesList4Show().value_or(std::vector<JMRoomWarningWindowItem>{});
  for (size_t i = 0; i < issues.size(); ++i) {
    if (!issues[i].info.empty()) texts.push_back(formatedIssue(issues[i], i + 1 == issues.size()));
  }
  return texts;
}

void JRRoomUnavailableWarningView::draw(appkit::Canvas& canvas) {
  if (!warningImage_.isValid()) {
    LOG_INFO_LINE << "[JRRoomUnavailableWarningView drawRect:] no image";
    return;
  }
  const auto b = bounds();
  canvas.fillRect(b, appkit::Color::black().withAlpha(0.9));
  // The backing is painted before this check, so the other displays are darkened too but carry no
  // text.
  if (!isMainWindowWarning_) return;
  if (JMRoomMainVideoController* main = host_.mainVideoController()) {
    main->updateLoginButton(true);
    // The window is transparent, so clearing a rectangle out of the backing lets the button
    // beneath show through. This has to follow the fill, which would cover it again.
    if (!main->isExitViroDizazareHidden()) canvas.clearRect(main->frameOfExitButton());
    if (!main->isSignOutViroDizazareHidden()) canvas.clearRect(main->frameOfSignOutButton());
  }
  // Needed on each pass before anything is placed: the pass before left startX_ beside the image
  // and startY_ below the last entry.
  calculateStartPoint();
  accessibilityString_.clear();
  const appkit::Size image{warningImage_.size().width * scale_, warningImage_.size().height * scale_};
  // A rectangle is given by its lower left corner, so the image's height is taken off to hang it
  // from startY_.
  canvas.drawImage(warningImage_, appkit::Rect::make(startX_, startY_ - image.height, image.width, image.height));
  // The texts stand to the right of the image and begin a little below its top edge.
  startX_ += image.width + 70 * scale_;
  startY_ -= 33 * scale_;

  // Draws at the text's own size without a width limit and leaves startY_ at its lower edge, so
  // the caller adds only the gap. The text also joins the spoken string.
  auto drawNatural = [&](const std::string& text, const appkit::TextStyle& style) {
    const appkit::AttributedText attributed(text, style);
    const appkit::Size size = appkit::measureText(attributed);
    startY_ -= size.height;
    canvas.drawText(attributed, appkit::Rect{{startX_, startY_}, size});
    accessibilityString_ += text + " ";
  };
  // Leaves startY_ and the spoken string to the caller and returns the size instead, because the
  // phone number shares its row with a label and the row must be counted once.
  auto drawWrapped = [&](const std::string& text, const appkit::TextStyle& style, double x, double width) {
    const appkit::AttributedText attributed(text, style);
    const appkit::Size size = appkit::measureText(attributed, std::max(width, 1.0));
    canvas.drawText(attributed, appkit::Rect::make(x, startY_ - size.height, size.width, size.height));
    return size;
  };

  drawNatural(localized("ROOM_DEVICE_ISSUE_NOT_AVAILABLE"), headlineAttributes_);
  startY_ -= 28 * scale_;
  drawNatural(localized("ROOM_DEVICE_ISSUE_CONTACT_IT"), contactTitleAttributes_);
  startY_ -= 10 * scale_;
  const std::string phone = dataMgr_ ? dataMgr_->contactPhoneNumber() : "";
  if (!phone.empty()) {
    const std::string label = localized("ROOM_DEVICE_ISSUE_PHONE");
    const appkit::AttributedText labelText(label, contactTitleAttributes_);
    const appkit::Size labelSize = appkit::measureText(labelText);
    canvas.drawText(labelText, appkit::Rect{{startX_, startY_ - labelSize.height}, labelSize});
    // The number starts where its label ends and wraps in what is left of the width: at scale 1, a
    // limit of 600 and a label of 120 leave 600 - 120 - 49 = 431.
    const appkit::Size number =
        drawWrapped(phone, phoneAttributes_, startX_ + labelSize.width, maxTextWidth_ - labelSize.width - 49 * scale_);
    startY_ -= number.height + 10 * scale_;
    accessibilityString_ += label + phone + " ";
  }
  const std::string email = dataMgr_ ? dataMgr_->contactEmailAddress() : "";
  if (!email.empty()) {
    // Unlike the phone row, label and address form one text, so wrapped lines begin under the
    // label.
    const std::string line = localized("ROOM_DEVICE_ISSUE_EMAIL") + email;
    const appkit::Size size = drawWrapped(line, emailAttributes_, startX_, maxTextWidth_ - 49 * scale_);
    startY_ -= size.height + 10 * scale_;
    accessibilityString_ += line + " ";
  }
  startY_ -= 42 * scale_;
  drawNatural(localized("ROOM_DEVICE_ISSUE_ISSUES_FOUND"), issueAttributes_);
  startY_ -= 6 * scale_;
  auto drawIssue = [&](const std::string& text) {
    const appkit::AttributedText attributed(text, issueAttributes_);
    const appkit::Size size = appkit::measureText(attributed, std::max(maxTextWidth_ - 49.0 * scale_, 1.0));
    startY_ -= size.height;
    canvas.drawText(attributed, appkit::Rect{{startX_, startY_}, size});
    startY_ -= 6 * scale_;
    accessibilityString_ += text + " ";
  };
  for (const std::string& text : listedTexts()) drawIssue(text);
  // The string was gathered while drawing, so it is spoken in the order in which the texts appear,
  // from the headline to the last entry.
  room::screens::speak(accessibilityString_);
}

// ---- One display's window ----

JRRoomUnavailableWarningController::JRRoomUnavailableWarningController(JMRoomScreensHost& host,
                                                                       JRRoomWarningsListDataProtocol* mgr,
                                                                       std::optional<appkit::Screen> screen,
                                                                       bool isMainWindowWarning)
    : mgr_(mgr),
      screen_(std::move(screen)),
      isMainWindowWarning_(isMainWindowWarning),
      view_(std::make_unique<JRRoomUnavailableWarningView>(host)) {}

JRRoomUnavailableWarningController::~JRRoomUnavailableWarningController() { cleanup(); }

std::unique_ptr<appkit::Window> JRRoomUnavailableWarningController::loadWindow() {
  // The frame stays empty until refreshUI gives the window the display's frame.
  return std::make_unique<appkit::Window>("Room unavailable", appkit::Rect{});
}

void JRRoomUnavailableWarningController::windowDidLoad() {
  appkit::Window* w = window();
  w->setLevel(JPPTUtilHelper::sharedHelper()->getRoomUnavailableLevel());
  w->setOpaque(false);
  w->setBackgroundColor(appkit::Color::clear());
  // The content view gets a plain pointer; the controller goes on owning the view through view_.
  if (view_) w->contentView().addSubview(view_.get());
}

// Decides from the present state alone, so it can be called after any change. Showing needs a
// display and at least one entry of either kind; frame, main flag and source are handed to the
// view again before it is repainted.
void JRRoomUnavailableWarningController::refreshUI() {
  const bool hasItems =
      mgr_ && (!mgr_->issuesList4Show().value_or(std::vector<JMRoomWarningWindowItem>{}).empty() ||
               !mgr_->securityList4Show().value_or(std::vector<JMRoomSecurityWarningWindowItem>{}).empty());
  if (screen_ && hasItems && view_) {
    appkit::Window* w = window();
    w->setFrame(screen_->frame());
    view_->setFrame(appkit::Rect{{0, 0}, screen_->frame().size});
    view_->setIsMainWindowWarning(isMainWindowWarning_);
    view_->setDataMgr(mgr_);
    view_->setNeedsDisplay();
    w->orderFront();
    return;
  }
  close();
  if (view_) view_->cleanLoginButtonStateInAlert();
}

void JRRoomUnavailableWarningController::relayoutForScreenChange(std::optional<appkit::Screen> screen,
                                                                 bool isMainWindowWarning) {
  // The display may be absent after one was unplugged; refreshUI then closes the window, while the
  // controller stays and can be given a display later.
  screen_ = std::move(screen);
  isMainWindowWarning_ = isMainWindowWarning;
  refreshUI();
}

// Can run more than once: the helper calls it before dropping a controller, whose destructor calls
// it again. Afterwards refreshUI finds neither display nor source and can only close.
void JRRoomUnavailableWarningController::cleanup() {
  close();
  if (view_) view_->cleanup();
  screen_.reset();
  mgr_ = nullptr;
}

// ---- The set ----

JRRoomUnavailableWarningHelper::JRRoomUnavailableWarningHelper(JMRoomScreensHost& host,
                                                               JRRoomWarningsListDataProtocol* mgr)
    : host_(host), mgr_(mgr) {
  createWarningControllers();
}

JRRoomUnavailableWarningHelper::~JRRoomUnavailableWarningHelper() { cleanup(); }

// Appends one controller per display, so the vector has to be empty beforehand. The sorted order
// matters, as relayoutForScreenChange pairs controllers and displays by index.
void JRRoomUnavailableWarningHelper::createWarningControllers() {
  auto* util = JMRoomUtilHelper::sharedUtilHelper();
  const auto main = util->getMainVideoScreen();
  for (const auto& screen : util->getSortedScreens()) {
    warningControllers_.push_back(
        std::make_unique<JRRoomUnavailableWarningController>(host_, mgr_, screen, main && screen == *main));
  }
}

// Keeps the controllers and hands out the displays anew by position. With three controllers and
// two displays left, the third gets none and closes its window. The number of controllers does not
// change here; reinitWarningControllers builds the set again.
void JRRoomUnavailableWarningHelper::relayoutForScreenChange() {
  auto* util = JMRoomUtilHelper::sharedUtilHelper();
  const auto main = util->getMainVideoScreen();
  const auto sorted = util->getSortedScreens();
  for (size_t i = 0; i < warningControllers_.size(); ++i) {
    std::optional<appkit::Screen> screen;
    if (i < sorted.size()) screen = sorted[i];
    warningControllers_[i]->relayoutForScreenChange(screen, screen && main && *screen == *main);
  }
}

// Unlike cleanup this keeps mgr_, which the new controllers need in order to show anything.
void JRRoomUnavailableWarningHelper::reinitWarningControllers() {
  for (auto& controller : warningControllers_) controller->cleanup();
  warningControllers_.clear();
  createWarningControllers();
}

void JRRoomUnavailableWarningHelper::refreshUI() {
  for (auto& controller : warningControllers_) controller->refreshUI();
}

// With the vector empty, a later refreshUI does nothing, and a second call, such as the
// destructor's, is harmless.
void JRRoomUnavailableWarningHelper::cleanup() {
  for (auto& controller : warningControllers_) controller->cleanup();
  warningControllers_.clear();
  mgr_ = nullptr;
}
