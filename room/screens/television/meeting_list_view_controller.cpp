/*
 * Runs the television's idle content: a clock and, outside join-only mode, at most one of the
 * meeting list, the tap-to-start guide and the next-meeting alert. wantsToShow() decides whether
 * the content is visible and registers for the minute timer. Each tick goes through
 * onMeetingListUpdated(), which takes a fresh list from the host, chooses again what shows,
 * rebuilds the rows and resizes the panel. The panel is a stack of picture, blur and rows sharing
 * one frame. New pictures arrive by notification and also decide the clock's colour.
 */
#include "room/screens/television/meeting_list_view_controller.h"

#include <algorithm>
#include <cctype>

#include "platform/appkit/canvas.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/alerts/meeting_alert.h"
#include "room/screens/controls/image_color_cube.h"
#include "room/screens/screen_texts.h"
#include "room/screens/screen_time.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/television/video_content_view.h"

namespace {

using room::screens::localized;
using room::screens::textStyle;

// The layout of the television's idle content (points, on the window's content).
constexpr double kClockTop = 48;
// A least height: viewFrameDidChange() gives a clock text that needs more its full height.
constexpr double kClockHeight = 120;
constexpr double kClockFontSize = 96;
constexpr double kGuideFontSize = 44;
// Shared by the picture, the blur and the tint, so that their rounded edges coincide.
constexpr double kPanelRadius = 4;
// The limits for getNewTableWidth(); the lower one also wins on a display too narrow for it.
constexpr double kMinTableWidth = 1000;
constexpr double kMaxTableWidth = 1280;
// The widest time text plus 200, plus 60, plus 600: the time column, the gap and the title column.
constexpr double kTableWidthBeyondTime = 200 + 60 + 600;

// The list keeps at least this distance from the display's sides, as the room's name does.
constexpr double kSideMargin = 56;

}  // namespace

// ---- The panel ----

MeetingListBackground::MeetingListBackground(std::string name, appkit::Rect frame) : View(std::move(name), frame) {}

// A null image is accepted and makes draw() fall back to plain white.
void MeetingListBackground::updateBackground(const appkit::Image& image) {
  backgroundImage_ = image;
  setNeedsDisplay();
}

void MeetingListBackground::draw(appkit::Canvas& canvas) {
  canvas.save();
  appkit::Shadow shadow;
  shadow.color = appkit::Color::white(0.2, 0.6);
  shadow.offset = {0, -2};
  shadow.blurRadius = 6;
  canvas.setShadow(shadow);
  const auto b = bounds();
  const auto rounded = appkit::Path::roundedRect(b, kPanelRadius, kPanelRadius);
  if (backgroundImage_.isNull()) {
    canvas.fillPath(rounded, appkit::Color::whiteColor());
    canvas.restore();
    return;
  }
  // The picture fitted to the whole window, centred on the panel: the panel shows the part of the
  // picture that lies behind it.
  const appkit::Size area = superview() ? superview()->bounds().size : b.size;
  const appkit::Size size = backgroundImage_.size();
  double width = area.width;
  double height = area.height;
  // Without a width on either side there is no ratio to compare, and the picture takes the area's
  // size as it is.
  if (size.width > 0 && area.width > 0) {
    const float imageRatio = static_cast<float>(size.height) / static_cast<float>(size.width);
    const float areaRatio = static_cast<float>(area.height) / static_cast<float>(area.width);
    // The picture is fitted whole, not cropped: 1600 x 900 in an area of 1920 x 1200 has a ratio
    // of 0.5625 against 0.625, so it takes the full width and becomes 1920 x 1080.
    if (imageRatio >= areaRatio) {
      height = area.height;
      width = area.height / imageRatio;
    } else {
      width = area.width;
      height = area.width * imageRatio;
    }
  }
  canvas.clipToPath(rounded);
  // The origin goes negative when the picture is larger than the panel: 1920 x 1080 on a panel of
  // 1000 x 400 starts at -460, -340, and the clip cuts off the rest. The part shown matches the
  // window only while the panel is centred in its superview, which layoutPanel() sees to.
  canvas.drawImage(backgroundImage_,
                   appkit::Rect::make((b.width() - width) * 0.5, (b.height() - height) * 0.5, width, height));
  canvas.restore();
}

MeetingListBlurView::MeetingListBlurView(std::string name, appkit::Rect frame) : View(std::move(name), frame) {}

void MeetingListBlurView::setTintColor(const std::optional<appkit::Color>& color) {
  // No colour means no change: the present tint stays.
  if (!color) return;
  tintColor_ = *color;
  setNeedsDisplay();
}

void MeetingListBlurView::setBlurRadius(float radius) {
  blurRadius_ = radius;
  setNeedsDisplay();
}

void MeetingListBlurView::draw(appkit::Canvas& canvas) {
  const auto rounded = appkit::Path::roundedRect(bounds(), kPanelRadius, kPanelRadius);
  // The blur works on what is already drawn behind the view, so it has to come before the
  // translucent tint that is laid over it.
  canvas.blurBehind(rounded, blurRadius_);
  canvas.fillPath(rounded, tintColor_);
}

// ---- A row ----

// ---- The controller ----

MeetingListViewController::MeetingListViewController(JMRoomScreensHost& host)
    : host_(host),
      view_(std::make_unique<appkit::LayoutView>("meetingList", [this] { viewFrameDidChange(); })),
      currentTime_("currentTime"),
      userGuide_("userGuide"),
      noMeeting_("noMeeting"),
      backgroundImageView_("meetingListBackground"),
      blurView_("meetingListBlur"),
      panel_("meetingListPanel"),
      tableView_("meetingListTable") {
  currentTime_.setStyle(textStyle(appkit::Font::system(kClockFontSize, -0.2),
                                  appkit::Color::whiteColor().withAlpha(0.8), appkit::TextAlignment::Center,
                                  appkit::LineBreak::Clip));
  userGuide_.setStyle(textStyle(appkit::Font::system(kGuideFontSize), appkit::Color::whiteColor().withAlpha(0.85),
                                appkit::TextAlignment::Center, appkit::LineBreak::WordWrap));
  userGuide_.setText(localized("TAP_IPAD_TO_START"));
  noMeeting_.setStyle(userGuide_.style());
  noMeeting_.setText(localized("NO_MEETING_ITEMS_RPMPT_TITLE"));
  noMeeting_.setHidden(true);
  blurView_.setTintColor(appkit::Color::white(1.0, 0.8));
  blurView_.setBlurRadius(24);
  // The order of adding is the stacking order: the picture lies under the blur, and the blur under
  // the rows. The three are siblings, not nested, so hideMeetingListView() and layoutPanel() must
  // treat them alike.
  view_->addSubview(&backgroundImageView_);
  view_->addSubview(&blurView_);
  panel_.addSubview(&tableView_);
  view_->addSubview(&panel_);
  view_->addSubview(&currentTime_);
  view_->addSubview(&userGuide_);
  view_->addSubview(&noMeeting_);
  // Stays hidden until wantsToShow() finds a mode that allows it.
  view_->setHidden(true);
  // The callback captures this, so the registration must not outlive the controller; cleanup()
  // removes it. A notification without a picture reaches bgDidRedraw() as a null pointer.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kVideoContentViewBgDidRedraw, [this](const platform::Notification& n) {
        bgDidRedraw(n.object, platform::valueFor(n.userInfo, "newBgImage").asObject<appkit::Image>());
      });
}

MeetingListViewController::~MeetingListViewController() { cleanup(); }

// Cuts the ties through which others can call back into this object, the notification and the
// minute timer, before the list is dropped. It can run again from the destructor: stopTimer()
// returns when nothing is registered, and clearing an empty list does nothing.
void MeetingListViewController::cleanup() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  stopTimer();
  std::lock_guard<std::recursive_mutex> guard(lock_);
  displayedMeetingList_.clear();
}

// Takes the meeting state from the host; the other overload lets the caller state it.
void MeetingListViewController::wantsToShow(bool show) { wantsToShow(show, host_.isEnteringOrEnteredMeeting()); }

// Showing needs a request, no meeting content covering the main video, and either a signed-in room
// or join-only mode without a sign-in going on there. A meeting alone does not hide the view: it
// must also have content to show. Without a main window no such sign-in is assumed.
void MeetingListViewController::wantsToShow(bool show, bool inMeeting) {
  const bool covered = inMeeting && host_.hasContentToShowInMainVideo();
  const bool normalShow = show && !covered && host_.isRoomLoggedOn();
  JMRoomMainVideoController* main = host_.mainVideoController();
  const bool signingInFromJoinOnly = main && main->isSignINJoinMeetingOnlyMode();
  const bool joinOnlyShow = show && !covered && host_.isJoinOnlyMode() && !signingInFromJoinOnly;
  LOG_INFO_LINE << "[MeetingListViewController] wants to show: " << show << ", in meeting: " << inMeeting
                << ", hasContentToShowInMainVideo: " << covered << ", shouldShowViewInJoinOnlyMode = " << joinOnlyShow;
  // Hiding also gives up the timer and the alert, which would otherwise go on without the view.
  if (!normalShow && !joinOnlyShow) {
    view_->setHidden(true);
    stopTimer();
    showMeetingAlert(false);
    return;
  }
  // Join-only mode wins even if the room is signed in, and leaves just the clock. The refresh in
  // onTimerFired() does not bring the guide or list back, because relayoutViews() returns early in
  // this mode.
  if (joinOnlyShow) {
    view_->setHidden(false);
    userGuide_.setHidden(true);
    hideMeetingListView(true);
    reStartTimer();
    onTimerFired(0);
    return;
  }
  // The guide names the device of a controller that told its platform while the room was in
  // join-only mode, when the guide was left alone.
  onControllerDeviceUpdated();
  const Flags flags = checkShouldShowUserGuide();
  LOG_INFO_LINE << "[MeetingListViewController] shouldShowUserGuide: " << flags.showUserGuide
                << ", shouldShowMeetingListView: " << flags.showMeetingListView
                << ", shouldShowJRCNextMeetingAlert: " << flags.showNextMeetingAlert;
  userGuide_.setHidden(!flags.showUserGuide);
  hideMeetingListView(!flags.showMeetingListView);
  reStartTimer();
  // Fills in the clock and the rows at once instead of waiting for the next minute. The flags
  // above may rest on an old list, but this call fetches the new one and relayoutViews() corrects
  // the guide and the list. The alert flag does not depend on the list, so it is still good below.
  onTimerFired(0);
  view_->setHidden(false);
  showMeetingAlert(flags.showNextMeetingAlert);
}

void MeetingListViewController::showMeetingAlert(bool show) {
  JRMeetingAlertHelper* alert = host_.meetingAlertHelper();
  if (!alert) return;
  if (show) {
    alert->showMeetingAlert();
  } else {
    alert->hideMeetingAlert();
  }
}

// Picks by priority and sets at most one flag. Warnings, the network diagnostic and the
// entering-meeting view suppress everything; then comes the next-meeting alert, then the guide,
// then the list. A custom logo or signage-only room with no meetings gets none of them.
MeetingListViewController::Flags MeetingListViewController::checkShouldShowUserGuide() {
  Flags flags;
  JMRoomMainVideoController* main = host_.mainVideoController();
  if (host_.isShowingUnavailableWarnings() || (main && main->isShowingNetworkDiagnostic()) ||
      (main && main->isShowingEnteringMeetingUI())) {
    return flags;
  }
  if (needToShowJRCNextMeetingAlert()) {
    flags.showNextMeetingAlert = true;
    return flags;
  }
  const bool listOption = host_.webOptions().displayMeetingList;
  const bool usingLogo = main && main->isUsingCustomizeLogo();
  if (!usingLogo && (!listOption || displayedMeetingList_.empty()) && !host_.isJRDigitalSignageOnly()) {
    flags.showUserGuide = true;
    return flags;
  }
  // Reached with an empty list or the option off when a logo or signage-only mode has ruled out
  // the guide, so both are tested again.
  flags.showMeetingListView = !host_.isEnteringOrEnteredMeeting() && listOption && !displayedMeetingList_.empty();
  return flags;
}

bool MeetingListViewController::needToShowJRCNextMeetingAlert() const {
  if (host_.isEnteringOrEnteredMeeting() || host_.isInSIPCall() || host_.isAirPlayClientConnected()) return false;
  const JMRoomWebOptions options = host_.webOptions();
  const bool alertAllowed = !options.disableUpcomingMeetingAlertOnTV && !options.disableUpcomingMeetingAlert;
  // Automatic start overrides the two switches: with the alert disabled but
  // enableAutoStartScheduleMeet on, the helper is still asked.
  if (!alertAllowed && !options.enableAutoStartScheduleMeet) return false;
  JRMeetingAlertHelper* alert = host_.meetingAlertHelper();
  return alert && alert->shouldShowMeetingAlert();
}

std::vector<JMRoomMeetingListItem> MeetingListViewController::meetingListForDisplay() const {
  std::vector<JMRoomMeetingListItem> list = host_.todayMeetingsNotFinishedYet();
  // Cuts from the end, so the meetings the host lists first are kept.
  if (list.size() > kMaxDisplayedMeetings) list.resize(kMaxDisplayedMeetings);
  return list;
}

// The lock is held through the whole refresh, so the rows are built from the same list that was
// just stored. The mutex is recursive, which lets the same thread enter again.
void MeetingListViewController::onMeetingListUpdated() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  displayedMeetingList_ = meetingListForDisplay();
  LOG_INFO_LINE << "[MeetingListViewController onMeetingListUpdated], count = " << displayedMeetingList_.size();
  refreshMeetingList();
}

// Expects displayedMeetingList_ to be up to date, since the visibility, the rows and the size are
// all derived from it.
void MeetingListViewController::refreshMeetingList() {
  relayoutViews();
  reloadRows();
  const double width = getNewTableWidth();
  // An empty list still counts as one row, so the panel never gets a height of zero here.
  const double height =
      (kRowHeight + kIntercellSpacing) * static_cast<double>(std::max<size_t>(displayedMeetingList_.size(), 1));
  // Nothing is left to do for an unchanged size: reloadRows() has already placed the new rows in
  // it.
  if (width == tableWidth_ && height == tableHeight_) return;
  // The height is animated on a screen; the headless layer takes the end at once.
  tableWidth_ = width;
  tableHeight_ = height;
  layoutPanel();
  backgroundImageView_.setNeedsDisplay();
}

void MeetingListViewController::reloadRows() {
  // The table was given plain pointers, so the cells leave it before clear() destroys them.
  for (auto& cell : cells_) cell->removeFromSuperview();
  cells_.clear();
  for (size_t row = 0; row < displayedMeetingList_.size(); ++row) tableViewViewForRow(row);
  layoutPanel();
}

// Creates the cells up to this row if needed and fills this one from its meeting. Calling it again
// for an existing row just refills it, which getNewTableWidth() relies on. The pointer belongs to
// cells_ and ends with the next reloadRows(); a row past the list gives null.
MeetingListTableCellView* MeetingListViewController::tableViewViewForRow(size_t row) {
  if (row >= displayedMeetingList_.size()) return nullptr;
  while (cells_.size() <= row) {
    cells_.push_back(std::make_unique<MeetingListTableCellView>());
    tableView_.addSubview(cells_.back().get());
  }
  const JMRoomMeetingListItem& item = displayedMeetingList_[row];
  // A missing date is logged, but the row is still filled.
  if (!item.start) {
    LOG_INFO_LINE << "[MeetingListViewController] meeting #" << row << " -> no startDate";
  }
  if (!item.end) {
    LOG_INFO_LINE << "[MeetingListViewController] meeting #" << row << " -> no endDate";
  }
  MeetingListTableCellView& cell = *cells_[row];
  const std::string title = getDisplayingTitleByCalendarItem(item);
  cell.labelTime().setText(timeTextOf(item));
  cell.labelMeetingTitle().setText(title.empty() ? "-" : title);
  // The last row has nothing below it to be separated from.
  cell.seperateLine().setHidden(row + 1 == displayedMeetingList_.size());
  return &cell;
}

// Centres the panel at the current table size and gives the picture, the blur and the rows the
// same area. It does not compute the size; callers set tableWidth_ and tableHeight_ first.
void MeetingListViewController::layoutPanel() {
  const auto b = view_->bounds();
  const appkit::Rect panel =
      appkit::Rect::make((b.width() - tableWidth_) / 2, (b.height() - tableHeight_) / 2, tableWidth_, tableHeight_);
  panel_.setFrame(panel);
  backgroundImageView_.setFrame(panel);
  blurView_.setFrame(panel);
  tableView_.setFrame(appkit::Rect{{0, 0}, panel.size});
  // All rows get the widest time as their column, so the titles start on one line.
  double timeWidth = 0;
  for (const auto& cell : cells_)
    timeWidth = std::max(timeWidth, appkit::measureText(cell->labelTime().attributedText(), 1000).width);
  for (size_t i = 0; i < cells_.size(); ++i) {
    // Coordinates grow upwards, so the first row is at the top, with half a spacing above it and
    // half below the last. If rows were 100 high with a spacing of 10, two rows would make a table
    // of 220 with tops at 215 and 105.
    const double top = tableHeight_ - static_cast<double>(i) * (kRowHeight + kIntercellSpacing) - kIntercellSpacing / 2;
    cells_[i]->setFrame(appkit::Rect::make(0, top - kRowHeight, tableWidth_, kRowHeight));
    cells_[i]->setTimeColumnWidth(timeWidth);
  }
}

// Refills each row before measuring it, so the width fits the texts now due. The result is the
// widest time plus 860, held within the limits: a time of 300 gives 1160, one of 100 gives the
// minimum of 1000.
double MeetingListViewController::getNewTableWidth() {
  if (displayedMeetingList_.empty()) return kMinTableWidth;
  double widest = 0;
  for (size_t row = 0; row < displayedMeetingList_.size(); ++row) {
    MeetingListTableCellView* cell = tableViewViewForRow(row);
    widest = std::max(widest, appkit::measureText(cell->labelTime().attributedText(), 1000).width);
  }
  // On a narrow display the list keeps the side margins of the wide one's header, never going
  // below its least width.
  const double room = view_->bounds().width() - 2 * kSideMargin;
  // std::clamp needs its upper bound to be no less than the lower one, hence the outer max. A view
  // 1366 wide allows 1254; one 800 wide has room for 688 but still gets 1000.
  const double widestAllowed = std::max(kMinTableWidth, std::min(kMaxTableWidth, room));
  return std::clamp(widest + kTableWidthBeyondTime, kMinTableWidth, widestAllowed);
}

std::string MeetingListViewController::timeTextOf(const JMRoomMeetingListItem& item) const {
  bool allDay = !item.start && !item.end;
  if (item.start && item.end) {
    const platform::WallTime midnight = room::screens::startOfDay(platform::clock().wallNow());
    // Only an event filling exactly today counts: one from today's midnight that lasts two days is
    // shown with its times.
    allDay = *item.start == midnight && *item.end == midnight + std::chrono::seconds(86400);
  }
  if (allDay) return localized("MEETINGLIST_ON_TV_ALL_DAY", "All day");
  auto* util = JPPTUtilHelper::sharedHelper();
  return util->formattedStringOfMeetingDate(item.start) + " - " + util->formattedStringOfMeetingDate(item.end);
}

// Prefers the summary, then the creator's name, then the part of the email before the '@', then a
// fixed text. A private meeting, or any meeting while the option forces privacy, skips the
// summary; if host details are hidden too, it gets the fixed private title.
std::string MeetingListViewController::getDisplayingTitleByCalendarItem(const JMRoomMeetingListItem& item) const {
  constexpr const char* kMethod = "-[MeetingListViewController getDisplayingTitleByCalendarItem:]";
  const JMRoomWebOptions options = host_.webOptions();
  const bool isPrivate = item.isPrivate || options.forcePrivateMeeting;
  LOG_INFO_LINE << kMethod << " isForcePriveteMeetingEnabled = " << options.forcePrivateMeeting
                << ", shouldHideHostInfo4PrivateMeeting = " << options.hideHostInfo4PrivateMeeting
                << ", isRealPrivateMeeting = " << isPrivate;
  const std::string privateTitle = localized("Private Meeting", "Private Meeting");
  if (isPrivate && options.hideHostInfo4PrivateMeeting) return privateTitle;
  if (!isPrivate && !item.summary.empty()) return item.summary;
  std::string title = getTitleFromName(item.creatorName);
  // An address without '@' is used whole, because find() then returns npos.
  if (title.empty()) title = getTitleFromName(item.creatorEmail.substr(0, item.creatorEmail.find('@')));
  if (title.empty()) {
    title = isPrivate ? privateTitle : localized("No Subject", "No Subject");
    LOG_INFO_LINE << kMethod << " title1=[" << platform::printableText(item.summary) << "] title2=[" << title << "]";
  }
  return title;
}

// Returns an empty string for an empty name, which tells the caller to try its next source. If the
// usual ending has no text in the current language, the name stands alone.
std::string MeetingListViewController::getTitleFromName(const std::string& name) {
  if (name.empty()) return "";
  if (localized("'s meeting APPENDIX_NORMAL").empty()) return name;
  // "James" takes the ending without an s, "Anna" the normal one. Only a lower-case s is
  // recognised.
  const bool endsInS = name.back() == 's';
  return room::screens::fillFirst(localized(endsInS ? "'s meeting APPENDIX_NO_S" : "'s meeting APPENDIX_NORMAL"), name);
}

void MeetingListViewController::onControllerDeviceUpdated() {
  if (host_.isJoinOnlyMode()) return;
  // A platform never reported names the iPad; a reported one, an empty name included, names it only
  // when it is "iOS".
  const std::optional<std::string> platformName = host_.controllerDevicePlatform();
  std::string lower = platformName.value_or("ios");
  // tolower() is undefined for negative values, so the characters go in as unsigned. "iOS" becomes
  // "ios" and selects the iPad text; "Android" selects the tablet text.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  userGuide_.setText(localized(lower == "ios" ? "TAP_IPAD_TO_START" : "TAP_TABLET_TO_START"));
}

// Refreshing the list with the clock lets finished meetings drop out without a separate update.
// The argument is not used.
void MeetingListViewController::onTimerFired(int64_t) {
  currentTime_.setText(JPPTUtilHelper::sharedHelper()->formattedStringOfClockTime(platform::clock().wallNow()));
  onMeetingListUpdated();
}

void MeetingListViewController::reStartTimer() {
  // Keeps a registration that is already there, so repeated wantsToShow() calls do not add the
  // sink twice and a single stopTimer() is enough.
  if (timerRegistered_) return;
  timerRegistered_ = true;
  JRMinuteClockTimerHelper::sharedInstance()->addSink(this);
}

void MeetingListViewController::stopTimer() {
  if (!timerRegistered_) return;
  timerRegistered_ = false;
  JRMinuteClockTimerHelper::sharedInstance()->removeSink(this);
}

void MeetingListViewController::hideMeetingListView(bool hide) {
  backgroundImageView_.setHidden(hide);
  blurView_.setHidden(hide);
  panel_.setHidden(hide);
}

void MeetingListViewController::relayoutViews() {
  // Join-only mode has its visibility set by wantsToShow(), and a list refresh must not undo it.
  if (host_.isJoinOnlyMode()) return;
  const Flags flags = checkShouldShowUserGuide();
  userGuide_.setHidden(!flags.showUserGuide);
  hideMeetingListView(!flags.showMeetingListView);
  // Updates can arrive while the view is hidden, and must not bring up the alert then.
  if (!view_->isHidden()) showMeetingAlert(flags.showNextMeetingAlert);
}

void MeetingListViewController::viewFrameDidChange() {
  const auto b = view_->bounds();
  const double clockHeight = currentTime_.fittingSize().height;
  // With a height of 120, a view 1080 high puts the clock at 1080 - 48 - 120 = 912.
  currentTime_.setFrame(appkit::Rect::make(0, b.height() - kClockTop - std::max(clockHeight, kClockHeight), b.width(),
                                           std::max(clockHeight, kClockHeight)));
  // The guide wraps, so its height is measured at the width it will get, 80 % of the view.
  const double guideHeight = userGuide_.fittingSize(b.width() * 0.8).height;
  userGuide_.setFrame(
      appkit::Rect::make(b.width() * 0.1, (b.height() - guideHeight) / 2, b.width() * 0.8, guideHeight));
  noMeeting_.setFrame(userGuide_.frame());
  // The side margins depend on the view's width, so the table's width is worked out again; its
  // height depends only on the number of rows.
  if (!cells_.empty()) tableWidth_ = getNewTableWidth();
  layoutPanel();
  backgroundImageView_.setNeedsDisplay();
}

void MeetingListViewController::bgDidRedraw(const void* object, const appkit::Image* image) {
  // Other content views post the same notification; only the main one's picture lies behind this
  // panel.
  if (!JMRoomVideoContentView::isMainContentViewNotification(object)) return;
  backgroundImageView_.updateBackground(image ? *image : appkit::Image());
  // Without a picture there is nothing to measure, and the clock keeps its colour.
  if (!image) return;
  relayoutViews();
  // The clock stands in the middle of the top of the picture: the middle block of the top row of a
  // 3 x 8 grid says how dark it is there. A picture too small for the grid says nothing: black.
  JMRoomImageColorCube cube;
  const auto shares = cube.extractColorBrightnessRatioFromImage(*image, 1, 0, 3, 8);
  // The first share is the dark one: 0.7 against 0.3 gives a white clock, while a tie gives a
  // black one.
  const bool dark = shares && (*shares)[0] > (*shares)[1];
  currentTime_.setTextColor(appkit::Color::white(dark ? 1.0 : 0.0, 0.8));
}
