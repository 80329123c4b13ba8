/*
 * Runs the main television's window: it stacks the background, the sign-in pages, the meeting
 * list, the code corner and the joining cover, and switches between them as the room signs in,
 * pairs without signing in, or enters and leaves a meeting. The constructor makes the controllers
 * behind those views; the views and buttons over the background come with the window, and only
 * then are the pages attached. Later events arrive as method calls or notifications, and are
 * handed to the child controllers and the host while visibility and frames are settled here.
 * Cleanup drops the children, so methods test their pointers before use.
 */
#include "room/screens/television/main_video_controller.h"

#include <chrono>

#include "platform/appkit/application.h"
#include "platform/appkit/events.h"
#include "platform/appkit/progress_indicator.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/alerts/center_alert_window_controller.h"
#include "room/screens/alerts/check_in_reminder.h"
#include "room/screens/controls/drawn_buttons.h"
#include "room/screens/controls/image_color_cube.h"
#include "room/screens/overlays/black_screen_window_controller.h"
#include "room/screens/overlays/conf_notification_bar.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screen_texts.h"
#include "room/screens/screens_host.h"
#include "room/screens/television/aux_video_controller.h"
#include "room/screens/television/code_views.h"
#include "room/screens/television/meeting_list_view_controller.h"
#include "room/screens/television/room_alert_sheet.h"
#include "room/screens/television/video_content_view.h"
#include "room/screens/television/video_window.h"
#include "room/signin/login_main_view_controller.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"
#include "room/signin/rooms_login_button.h"
#include "room/signin/zeduzad_background_view.h"
#include "room/usage/usage_event_center.h"

namespace {

using room::screens::localized;

// Names under which this object files its delayed calls. Cancelling with a name drops the waiting
// calls of that name; cancelling without one, as cleanup does, drops them all.
constexpr const char* kHideCursor = "hideCursorBeforeMoving";
constexpr const char* kAfterSignIn = "onDovaBoxLoginFinshedWillDealy";
constexpr const char* kHideCheckInAlert = "hideCheckInAlert";

// The layout of the window's items (points, on its content).
constexpr double kNameMargin = 56;
// Half of the roughly 460 points of the widest clock text is 230, which leaves a gap of 10 points.
constexpr double kWidestClockHalfWidth = 240;  // half the big clock's widest text and a gap
constexpr double kCheckInReminderGap = 16;     // between the room's name and the check-in reminder
constexpr double kButtonWidth = 220;
constexpr double kButtonHeight = 64;
constexpr double kButtonMargin = 40;
constexpr double kPartnerButtonWidth = 300;
constexpr double kPartnerButtonHeight = 72;
constexpr double kVersionWidth = 600;
constexpr double kConnectingWidth = 360;
constexpr double kConnectingHeight = 240;

// Lets the delays be written in fractional seconds. The cast cuts off, without rounding, whatever
// is finer than a tick of the platform's duration.
platform::Duration seconds(double s) {
  return std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(s));
}

}  // namespace

// The views and buttons of the window are still null after this; awakeFromNib creates them. The
// notifications subscribed to here can arrive before that, so their handlers lead to methods that
// test for a missing item.
JMRoomMainVideoController::JMRoomMainVideoController(JMRoomScreensHost& host) : host_(host) {
  LOG_INFO_LINE << "[JMRoomMainVideoController init]";
  loginMainController_ = std::make_unique<JMLoginMainViewController>(this, host_.signInHost());
  meetingListViewController_ = std::make_unique<MeetingListViewController>(host_);
  directPresentationPasscodeViewController_ = std::make_unique<DirectPresentationPasscodeViewController>(host_);
  goingToMeetingViewController_ = std::make_unique<GoingToMeetingViewController>();
  ptNotificationCenterWindowController_ = std::make_unique<JRPTNotificationCenterWindowController>(host_);
  // A borrowed pointer: null means that no video is attached. attachVideoView sets it, and
  // detachVideoView takes the view out and forgets it without deleting it.
  videoView_ = nullptr;
  auto& center = platform::NotificationCenter::defaultCenter();
  // A new background can change the bands beside a fitted picture, and with them the inset of the
  // room's name, so the items are laid out again before the name's colour is chosen. Other content
  // views post the same notification; they cause no layout here, and updateRoomNameColor turns
  // them away itself.
  center.addObserver(this, kVideoContentViewBgDidRedraw, [this](const platform::Notification& n) {
    const platform::Value& image = platform::valueFor(n.userInfo, "newBgImage");
    if (JMRoomVideoContentView::isMainContentViewNotification(n.object)) layoutItems();
    updateRoomNameColor(n.object, image.asObject<appkit::Image>());
  });
  center.addObserver(this, kActivateMainVideoWindow, [this](const platform::Notification&) {
    appkit::Application::shared().activateIgnoringOtherApps();
    window()->makeKeyAndOrderFront();
  });
  // This and the next notification queue the same delayed call. When it is due,
  // hideCursorBeforeMoving also brings the application back to the front if its window is visible
  // and another application is active.
  center.addObserver(this, kNoti_ActiveConferenceDueToPTActivated,
                     [this](const platform::Notification&) { delayHidingCursorBeforeMoving(); });
  center.addObserver(this, kNoti_DovaApplicationWillResignActive,
                     [this](const platform::Notification&) { delayHidingCursorBeforeMoving(); });
  initPSO();
}

// The owner may have run cleanup already. Its first test then finds both the main view and the
// sign-in controller gone and returns.
JMRoomMainVideoController::~JMRoomMainVideoController() { cleanup(); }

// ---- Set-up ----

std::unique_ptr<appkit::Window> JMRoomMainVideoController::loadWindow() {
  // Without a main screen the window still gets a frame, 1920 by 1080 points at the origin.
  // adjustVideoWindow puts the real frame in place once a screen can be found.
  auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  auto frame = screen ? screen->frame() : appkit::Rect::make(0, 0, 1920, 1080);
  // The window must stay a JMRoomVideoWindow: awakeFromNib and the methods that enable and disable
  // it cast to that type without a check.
  auto w = std::make_unique<JMRoomVideoWindow>("Main television", frame, kWindowLevel);
  w->setBackgroundColor(appkit::Color::black());
  return w;
}

// Creates the items that belong to this controller. They are owned by its members, while the views
// that contain them are handed plain pointers.
void JMRoomMainVideoController::awakeFromNib() {
  // The interface file's content: the background view and the items over it.
  appkit::Window* w = window();
  mainView_ = std::make_unique<JMRoomMainVideoContentView>(host_);
  mainView_->setFrame(w->contentView().bounds());
  w->contentView().addSubview(mainView_.get());
  mainView_->awakeFromNib();
  roomName_ = std::make_unique<appkit::TextField>("roomName");
  signOutViroDizazare_ = std::make_unique<JMRoomsLoginButton>("signOutViroDizazare");
  exitViroDizazare_ = std::make_unique<JMRoomsLoginButton>("exitViroDizazare");
  backButton_ = std::make_unique<JRTabSwitchButton>("backButton");
  hvSignInButton_ = std::make_unique<JMRoomsLoginButton>("hvSignInButton");
  hvVersionField_ = std::make_unique<appkit::TextField>("hvVersionField");
  hvConnectingView_ = std::make_unique<JPZeduzadBackgroundView>("hvConnectingView");
  hvIndicator_ = std::make_unique<ProgressIndicatorNotRead>("hvIndicator");
  hvLabel_ = std::make_unique<JPZeduzadBusyLabel>("hvLabel");
  // The sign-out button also serves as the sign-in and the cancel button. Its action stays the
  // same, and onSignOutViroDizazare tells the roles apart by the title.
  signOutViroDizazare_->setAction([this](appkit::Button&) { onSignOutViroDizazare(); });
  exitViroDizazare_->setAction([this](appkit::Button&) { onExitViroDizazare(); });
  backButton_->setAction([this](appkit::Button&) { onBackButtonClicked(); });
  hvSignInButton_->setAction([this](appkit::Button&) { onSignInHVRooms(); });
  // As children of the connecting view, the spinner and the label appear and disappear with it,
  // and layoutItems gives their frames in its coordinates.
  hvConnectingView_->addSubview(hvIndicator_.get());
  hvConnectingView_->addSubview(hvLabel_.get());
  // The casts give the braced list one element type, without which the loop would not compile. A
  // view added later stands above those added before it, so the connecting view, being last,
  // covers the buttons in this list.
  for (appkit::View* item :
       {static_cast<appkit::View*>(roomName_.get()), static_cast<appkit::View*>(hvSignInButton_.get()),
        static_cast<appkit::View*>(hvVersionField_.get()), static_cast<appkit::View*>(backButton_.get()),
        static_cast<appkit::View*>(signOutViroDizazare_.get()), static_cast<appkit::View*>(exitViroDizazare_.get()),
        static_cast<appkit::View*>(hvConnectingView_.get())}) {
    mainView_->addSubview(item);
  }
  static_cast<JMRoomVideoWindow*>(w)->setIsControlWindow(true);
  backButton_->setHidden(true);
  initPSOUI();
}

// awakeFromNib has to come first, because the attach calls need the main view and the styling
// below needs the items. The attached views belong to controllers that have existed since the
// constructor.
void JMRoomMainVideoController::windowDidLoad() {
  awakeFromNib();
  mainView_->attachLoginView(loginMainController_->view());
  mainView_->attachMeetingListView(meetingListViewController_->view());
  mainView_->attachDirectPresentationPasscodeView(directPresentationPasscodeViewController_->view());
  mainView_->attachGoingToMeetingView(goingToMeetingViewController_->view());
  // Only the colour is carried over from the present style. Cutting the tail matters because
  // layoutItems limits the width of the name, and a long name has to end within it.
  appkit::TextStyle nameStyle;
  nameStyle.font = appkit::Font::system(32, 0);
  nameStyle.color = roomName_->style().color;
  nameStyle.alignment = appkit::TextAlignment::Left;
  nameStyle.lineBreak = appkit::LineBreak::TruncateTail;
  roomName_->setStyle(nameStyle);
  // An empty text means that no name has been shown yet. updateRoomName relies on this to avoid
  // reporting the first name as a change.
  roomName_->setText("");
  signOutViroDizazare_->setTitle(localized("JMBOX_PROMPT_SIGNOUT"));
  exitViroDizazare_->setTitle(localized("JMBOX_PROMPT_EXIT"));
  const auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  // These three windows exist only once the main window has loaded, unlike the controllers made in
  // the constructor. A banner or black screen asked for earlier is therefore dropped, not kept for
  // later.
  nextMeetingAlert_ = std::make_unique<JRCenterAlertWindowController>(host_, screen);
  blackScreenWindowController_ = std::make_unique<JRBlackScreenWindowController>(screen);
  confNotiBarWindowController_ = std::make_unique<JRConfNotificationBarWindowController>();
  window()->setLevel(kWindowLevel);
  // The button appears when the mouse moves, when a sign-in page asks for it, or at sign-in and
  // after a meeting while a screen reader is running.
  signOutViroDizazare_->setHidden(true);
  // A screen reader user needs the exit button without a mouse.
  exitViroDizazare_->setHidden(!isVoiceOverRunning());
  // The frames must be set before the redraw that follows, since each text takes its colour from
  // the part of the picture it covers.
  layoutItems();
  // Text colours adapt to the background at once, from what stands behind each text where it is
  // laid out.
  mainView_->backgroundDidRedraw();
}

void JMRoomMainVideoController::initPSO() {
  // The partner's pages show the partner sign-in button with the welcome page and hide it with the
  // form. Every 0.2 s the field being edited has its underline highlighted on the partner card.
  editingTimer_ =
      platform::mainQueue().scheduleRepeating(std::chrono::milliseconds(200), std::chrono::milliseconds(200),
                                              std::chrono::milliseconds(50), [this] { onTimer(); });
  // The three handlers below also record whether the welcome page is up. The notification may come
  // before the buttons exist, and adjustBottomItems2FitSmallWindowPSO later decides from the flag
  // alone.
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kZeduzadBackgroundImageWelcome, [this](const platform::Notification&) {
    showsPartnerWelcome_ = true;
    setPartnerItemsHidden(false);
  });
  center.addObserver(this, kZeduzadBackgroundImageLogin, [this](const platform::Notification&) {
    showsPartnerWelcome_ = false;
    // The card behind a hidden sign-in view (a single sign-on page that timed out after the person
    // cancelled to the join-only content) takes no button from the join-only content.
    if (!showsJoinOnlyContent_) setPartnerItemsHidden(true);
  });
  // Ends the partner's sign-in display as a whole: stopPSOConnectView also enables the window
  // again, which startPSOConnectView had disabled.
  center.addObserver(this, kZeduzadHideSignInButton, [this](const platform::Notification&) {
    showsPartnerWelcome_ = false;
    setPartnerItemsHidden(true);
    stopPSOConnectView();
  });
}

// A tick does nothing before the window has loaded, after cleanup has dropped the sign-in
// controller, or while no partner page exists. The cast also covers the case of no focused view,
// because casting a null pointer gives null.
void JMRoomMainVideoController::onTimer() {
  if (!isWindowLoaded() || !loginMainController_) return;
  const appkit::View* editing = window()->firstResponder();
  if (!dynamic_cast<const appkit::TextField*>(editing)) return;
  if (JMZeduzadLoginViewCtr* page = loginMainController_->zeduzadLoginController())
    page->startDrawTextfieldLine(editing);
}

// Gives the partner's items their fixed looks and starts them all hidden. The version's text and
// the frames of the button and the version come later, from adjustBottomItems2FitSmallWindowPSO.
void JMRoomMainVideoController::initPSOUI() {
  hvSignInButton_->setHidden(true);
  hvSignInButton_->setTitle(localized("Sign In"));
  hvVersionField_->setHidden(true);
  hvConnectingView_->setHidden(true);
  hvConnectingView_->setHasFillet(true);
  hvConnectingView_->setColor(appkit::Color::black().withAlpha(static_cast<float>(0.8)));
  appkit::TextStyle label;
  label.font = appkit::Font::system(28);
  label.color = appkit::Color::whiteColor();
  label.alignment = appkit::TextAlignment::Center;
  hvLabel_->setStyle(label);
  hvLabel_->setText(localized("Please wait..."));
  hvIndicator_->setColor(appkit::Color::whiteColor());
  appkit::TextStyle version;
  version.font = appkit::Font::system(20);
  // A light grey of about 0.82. The decimal point in 208.0 is needed: as whole numbers, 208 / 255
  // would give 0, which is black.
  version.color = appkit::Color::white(208.0 / 255);
  version.alignment = appkit::TextAlignment::Center;
  hvVersionField_->setStyle(version);
}

// The partner's button and the version text are shown and hidden together. Testing the button is
// enough for both, since awakeFromNib creates them in one go. Before that the call has no effect.
void JMRoomMainVideoController::setPartnerItemsHidden(bool hidden) {
  if (!hvSignInButton_) return;
  hvSignInButton_->setHidden(hidden);
  hvVersionField_->setHidden(hidden);
}

bool JMRoomMainVideoController::isVoiceOverRunning() const {
  return JPPTUtilHelper::sharedHelper()->isVoiceOverRunning();
}

void JMRoomMainVideoController::showVideoWindow() {
  LOG_INFO_LINE << "[JMRoomMainVideoController showVideoWindow]";
  window()->orderFront();
  adjustVideoWindow();
}

// Works from the outside in: the window's frame determines the content bounds, those determine the
// main view, and that determines the video. layoutItems must precede the bottom row's adjustment,
// which keeps the x and width it finds and changes only the height above the edge. Without a
// screen everything stays as it is.
void JMRoomMainVideoController::adjustVideoWindow() {
  auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  if (!screen) return;
  window()->setFrame(screen->frame());
  mainView_->setFrame(window()->contentView().bounds());
  if (videoView_) videoView_->setFrame(mainView_->bounds());
  layoutItems();
  adjustBottomItems2FitSmallWindow();
}

// Places the items from the current bounds and can be called at any time and as often as needed;
// before the window's content exists it does nothing. The origin is at the bottom left, so
// distances from the top are subtracted from the height.
void JMRoomMainVideoController::layoutItems() {
  if (!mainView_) return;
  const auto b = mainView_->bounds();
  // At least 40 points, so the name's frame keeps a usable height however small its text measures.
  const double nameHeight = std::max(roomName_->fittingSize().height, 40.0);
  // The name keeps to the left third, and on a narrow display stops short of the big clock centred
  // beside it (its widest text, "12:59 PM" at 96 points, is about 460 points wide) and, while it
  // is up, of the check-in reminder that stands in the clock's place.
  double centreHalfWidth = kWidestClockHalfWidth;
  // The reminder counts only while it is up, so this method has to run again whenever it appears
  // or goes; followCheckInReminder sees to that.
  if (ptNotificationCenterWindowController_ && ptNotificationCenterWindowController_->isPTNotificationShowing() &&
      ptNotificationCenterWindowController_->checkInReminder()) {
    // A reminder 600 points wide gives 300 + 16 = 316, which replaces the clock's 240. A narrower
    // one, say 400 points, gives 216 and leaves the 240 in force.
    centreHalfWidth = std::max(
        centreHalfWidth, ptNotificationCenterWindowController_->checkInReminder()->checkInView().frame().width() / 2 +
                             kCheckInReminderGap);
  }
  // Over a picture fitted with bands beside it, the name keeps to the picture's corner.
  const double inset = mainView_->cornerTextInset();
  // With no inset, a 1920-point display gives min(640, 960 - 240) - 56 = 584 points, so the left
  // third decides. At 1280 points it is min(426.7, 640 - 240) - 56 = 344, and the clock decides.
  // The two limits meet at a width of 1440.
  const double nameWidth = std::min(b.width() / 3, b.width() / 2 - centreHalfWidth) - kNameMargin - inset;
  roomName_->setFrame(
      appkit::Rect::make(kNameMargin + inset, b.height() - kNameMargin - nameHeight, nameWidth, nameHeight));
  // The height of the bottom row is not decided here: it is read back from the sign-out button and
  // given to both buttons. adjustBottomItems2FitSmallWindow is the method that sets it.
  const double y = signOutViroDizazare_->frame().y();
  signOutViroDizazare_->setFrame(appkit::Rect::make(kButtonMargin, y, kButtonWidth, kButtonHeight));
  exitViroDizazare_->setFrame(
      appkit::Rect::make(b.width() - kButtonMargin - kButtonWidth, y, kButtonWidth, kButtonHeight));
  // The upper edge lies 120 - 56 = 64 points below the top of the view.
  backButton_->setFrame(appkit::Rect::make(kButtonMargin, b.height() - 120, 260, 56));
  hvConnectingView_->setFrame(appkit::Rect::make((b.width() - kConnectingWidth) * 0.5,
                                                 (b.height() - kConnectingHeight) * 0.5, kConnectingWidth,
                                                 kConnectingHeight));
  // Centred in the 360-point panel: (360 - 72) / 2 = 144 points from its left edge. It reaches
  // from 110 to 182 points of the panel's 240, with the label starting below it at 40.
  hvIndicator_->setFrame(appkit::Rect::make((kConnectingWidth - 72) / 2, 110, 72, 72));
  hvLabel_->setFrame(appkit::Rect::make(0, 40, kConnectingWidth, hvLabel_->fittingSize().height));
}

// Only the child controllers are told here. The frames of this window and its items follow from
// adjustVideoWindow, which is a separate call.
void JMRoomMainVideoController::relayoutForScreenChange() {
  LOG_INFO_LINE << "[JMRoomMainVideoController relayoutForScreenChange]";
  if (loginMainController_) loginMainController_->relayoutForScreenChange();
  // The check-in reminder stands at the top of the main screen, which may be another one now.
  if (ptNotificationCenterWindowController_) ptNotificationCenterWindowController_->relayoutForScreenChange();
}

// Sets the partner's items and then the height of the two bottom buttons. A window at least
// kBigWindowHeight tall leaves 16 points below them, a smaller one 2, where space is short. Their
// x and size are kept as layoutItems left them.
void JMRoomMainVideoController::adjustBottomItems2FitSmallWindow() {
  adjustBottomItems2FitSmallWindowPSO();
  if (!isWindowLoaded()) return;
  const double y = window()->frame().height() >= kBigWindowHeight ? 16 : 2;
  for (JMRoomsLoginButton* button : {exitViroDizazare_.get(), signOutViroDizazare_.get()}) {
    const auto& f = button->frame();
    button->setFrame(appkit::Rect::make(f.x(), y, f.width(), f.height()));
  }
}

// Decides whether the partner's items show, and then places them. A signed-in room hides them and
// returns before any placing, so their frames are brought up to date at the next call made while
// signed out.
void JMRoomMainVideoController::adjustBottomItems2FitSmallWindowPSO() {
  if (!isWindowLoaded() || !hvSignInButton_) return;
  if (host_.isRoomLoggedOn()) {
    setPartnerItemsHidden(true);
    return;
  }
  // Shown with the welcome background (over the sign-in card they would stand on its buttons) and
  // always with the join-only content, whose way to sign in the button is.
  setPartnerItemsHidden(!showsPartnerWelcome_ && !showsJoinOnlyContent_);
  const auto& w = window()->frame();
  // On a window 1920 points wide the button starts at (1920 - 300) / 2 = 810 and covers the
  // heights from 110 to 182. The version text begins at 60, below it.
  hvSignInButton_->setFrame(
      appkit::Rect::make((w.width() - kPartnerButtonWidth) * 0.5, 110, kPartnerButtonWidth, kPartnerButtonHeight));
  // The same centring as in layoutItems, measured on the window instead of the main view. A change
  // to one has to be made to the other, or the panel will jump between two places.
  hvConnectingView_->setFrame(appkit::Rect::make((w.width() - kConnectingWidth) * 0.5,
                                                 (w.height() - kConnectingHeight) * 0.5, kConnectingWidth,
                                                 kConnectingHeight));
  hvVersionField_->setTextColor(appkit::Color::white(208.0 / 255));
  // An unknown version number leaves the placeholder's place empty. The text has to be set before
  // its height is measured below.
  hvVersionField_->setText(room::screens::fillFirst(
      localized("Version %@"), JPPTUtilHelper::sharedHelper()->getDovaVersionNumber().value_or("")));
  const double height = hvVersionField_->fittingSize().height;
  hvVersionField_->setFrame(appkit::Rect::make((w.width() - kVersionWidth) * 0.5, 60, kVersionWidth, height));
}

// Takes the controller down in an order that keeps each view's surroundings alive until it has
// been taken out. It runs even if the window never loaded, since the sign-in controller exists
// from the constructor on.
void JMRoomMainVideoController::cleanup() {
  if (!mainView_ && !loginMainController_) return;
  LOG_INFO_LINE << "[JMRoomMainVideoController cleanup]";
  // Notifications and delayed calls hold a plain pointer to this object, so they are stopped
  // before anything they could reach is dropped.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::DelayedCalls::shared().cancelPrevious(this);
  // The pattern for each page that follows: the main view lets go of the page's view first, and
  // then the controller that owns that view is cleaned up and destroyed. The other way round, the
  // main view would be left pointing to a deleted view.
  if (mainView_) mainView_->detachLoginView();
  if (loginMainController_) loginMainController_->cleanup();
  loginMainController_.reset();
  if (nextMeetingAlert_) nextMeetingAlert_->cleanup();
  nextMeetingAlert_.reset();
  if (mainView_) mainView_->detachMeetingListView();
  if (meetingListViewController_) meetingListViewController_->cleanup();
  meetingListViewController_.reset();
  if (mainView_) mainView_->detachDirectPresentationPasscodeView();
  if (directPresentationPasscodeViewController_) directPresentationPasscodeViewController_->cleanup();
  directPresentationPasscodeViewController_.reset();
  if (mainView_) mainView_->detachGoingToMeetingView();
  if (goingToMeetingViewController_) goingToMeetingViewController_->cleanup();
  goingToMeetingViewController_.reset();
  if (ptNotificationCenterWindowController_) ptNotificationCenterWindowController_->cleanup();
  ptNotificationCenterWindowController_.reset();
  if (confNotiBarWindowController_) confNotiBarWindowController_->cleanup();
  confNotiBarWindowController_.reset();
  if (blackScreenWindowController_) blackScreenWindowController_->cleanup();
  blackScreenWindowController_.reset();
  invalidRoomAccountAlert_.reset();
  // Must come while the main view still exists, because the video view is removed from it. The
  // banner calls inside find the alert controller already gone and do nothing but write to the
  // log.
  detachVideoView();
  if (mainView_) mainView_->cleanup();
  close();
  // The main view goes last, after the window that holds it has been closed.
  mainView_.reset();
}

// ---- Passed to the sign-in view ----

void JMRoomMainVideoController::initModule() {
  LOG_INFO_LINE << "[JMRoomMainVideoController initModule]";
  // This and the calls that follow are passed on only while the sign-in controller exists. After
  // cleanup they do nothing, and the questions among them answer false.
  if (loginMainController_) loginMainController_->initModule();
}
void JMRoomMainVideoController::onStartLogin() {
  if (loginMainController_) loginMainController_->onStartLogin();
}
void JMRoomMainVideoController::reconnectRoom() {
  if (loginMainController_) loginMainController_->onReconnect();
}
void JMRoomMainVideoController::regLoginDelegate(const void* delegate) {
  if (loginMainController_) loginMainController_->regLoginDelegate(delegate);
}
void JMRoomMainVideoController::unregLoginDelegate() {
  if (loginMainController_) loginMainController_->unregLoginDelegate();
}
void JMRoomMainVideoController::startAutoLoginFromController(int64_t number) {
  if (loginMainController_) loginMainController_->startAutoLoginFromController(number);
}
bool JMRoomMainVideoController::isLoggedInWithGoogle() const {
  return loginMainController_ && loginMainController_->isLoggedInWithGoogle();
}
bool JMRoomMainVideoController::isLoggedInWithOutlook() const {
  return loginMainController_ && loginMainController_->isLoggedInWithOutlook();
}
bool JMRoomMainVideoController::isLoggedInWithVoduzo() const {
  return loginMainController_ && loginMainController_->isLoggedInWithVoduzo();
}
void JMRoomMainVideoController::onNetworkAddrUpdated() {
  if (loginMainController_) loginMainController_->onNetworkAddrUpdated();
}
void JMRoomMainVideoController::onIMDisconnected() {
  if (loginMainController_) loginMainController_->onIMDisconnected();
}
// The sign-in pages hear of it first. The usage event is then sent even without them, with false
// and a reason, whereas a sign-out asked for at the button sends true and an empty reason.
void JMRoomMainVideoController::onIMKickOutByOtherLogin() {
  if (loginMainController_) loginMainController_->onIMKickOutByOtherLogin();
  room::JRUsageEventCenter::shareInstance()->transpondJRLogOut(false, "kick out by other device");
}
// Being paired without a sign-in is what the sign-in controller knows as join-only mode, so
// pairing enters that mode and unpairing leaves it.
void JMRoomMainVideoController::notifyJRCPairedWithoutLogin() {
  if (loginMainController_) loginMainController_->onEnterJoinMeetingOnlyMode();
}
void JMRoomMainVideoController::notifyJRCUnpairedWithoutLogin() {
  if (loginMainController_) loginMainController_->onLeaveJoinMeetingOnlyMode();
}
void JMRoomMainVideoController::notifyJRCUnpairedByUnavailableNetwork() {
  if (loginMainController_) loginMainController_->onNetworkUnavailableInJoinOnlyMode();
}
// The code has two displays, the corner view and the sign-in pages. Both get each new code,
// whichever of them is on screen.
void JMRoomMainVideoController::onPairingCodeUpdated(const std::string& code) {
  if (directPresentationPasscodeViewController_) directPresentationPasscodeViewController_->onPairingCodeUpdated(code);
  if (loginMainController_) loginMainController_->onPairingCodeUpdate(code);
}

// ---- Questions ----

std::string JMRoomMainVideoController::getDisplayingRoomName() const {
  // Answers with what can be seen, not with what is stored: a name that is hidden, or that stands
  // in a hidden view, gives an empty string although its text is kept.
  if (!roomName_ || roomName_->isHiddenOrHasHiddenAncestor()) return "";
  return roomName_->text();
}

// A button that does not exist counts as hidden, and the frame questions below answer with an
// empty rectangle for it. Callers need no test of whether the window has loaded.
bool JMRoomMainVideoController::isExitViroDizazareHidden() const {
  return !exitViroDizazare_ || exitViroDizazare_->isHidden();
}

bool JMRoomMainVideoController::isSignOutViroDizazareHidden() const {
  return !signOutViroDizazare_ || signOutViroDizazare_->isHidden();
}

// The frame is in the main view's coordinates, as layoutItems set it, and is returned even while
// the button is hidden.
appkit::Rect JMRoomMainVideoController::frameOfExitButton() const {
  return exitViroDizazare_ ? exitViroDizazare_->frame() : appkit::Rect{};
}

appkit::Rect JMRoomMainVideoController::frameOfSignOutButton() const {
  return signOutViroDizazare_ ? signOutViroDizazare_->frame() : appkit::Rect{};
}

bool JMRoomMainVideoController::isUsingCustomizeLogo() const { return mainView_ && mainView_->isUsingCustomizeLogo(); }

// The check's page stays the sign-in's selected page after the network came back and the room signed
// in: the television (its meeting list, signage) gives way to the check only while it is on screen.
bool JMRoomMainVideoController::isShowingNetworkDiagnostic() const {
  return loginMainController_ && loginMainController_->isNetworkCheckOnScreen();
}

// The cover's own visibility serves as the state; no separate flag has to be kept in step with it.
bool JMRoomMainVideoController::isShowingEnteringMeetingUI() const {
  return goingToMeetingViewController_ && !goingToMeetingViewController_->view()->isHidden();
}

bool JMRoomMainVideoController::isShowingDefaultBackgroundForJoinMeetingOnlyMode() const {
  return mainView_ && mainView_->shouldShowDefaultLoggedInBackground();
}

bool JMRoomMainVideoController::isSignINJoinMeetingOnlyMode() const {
  return loginMainController_ && loginMainController_->isSignINJoinMeetingOnlyMode();
}

// ---- Meeting banners ----

void JMRoomMainVideoController::showUpcomingMeetingTime(int32_t minutes) {
  LOG_INFO_LINE << "[JMRoomMainVideoController showUpcomingMeetingTime], minutes = " << minutes;
  if (!nextMeetingAlert_) return;
  // The main screen is looked up at each call, since it can change while the application runs. The
  // other banners do the same.
  nextMeetingAlert_->showUpcomingMeetingTime(minutes, JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen());
  // Speaks the minutes for people who cannot see the banner. Without an alert controller the
  // method has already returned, so nothing is spoken that is not shown.
  room::screens::speak(nextMeetingAlert_->getUpcomingMeetingTime(minutes));
}

void JMRoomMainVideoController::hideUpcomingMeetingTime() {
  LOG_INFO_LINE << "[JMRoomMainVideoController hideUpcomingMeetingTime]";
  if (nextMeetingAlert_) nextMeetingAlert_->hideUpcomingMeetingTime();
}

void JMRoomMainVideoController::showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) {
  LOG_INFO_LINE << "[JMRoomMainVideoController showEndingCurrentEventTime], minutes = " << minutes
                << ", isAutoEndingMeeting = " << (isAutoEndingMeeting ? 1 : 0);
  if (!nextMeetingAlert_) return;
  nextMeetingAlert_->showEndingCurrentEventTime(minutes, isAutoEndingMeeting,
                                                JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen());
  room::screens::speak(nextMeetingAlert_->getUpcomingMeetingTime(minutes));
}

void JMRoomMainVideoController::hideEndingCurrentEventTime() {
  LOG_INFO_LINE << "[JMRoomMainVideoController hideEndingCurrentEventTime]";
  if (nextMeetingAlert_) nextMeetingAlert_->hideEndingCurrentEventTime();
}

// Besides the call that hides it, this banner goes when the video view is detached, and when the
// room's state is checked again with no meeting, call or important window in the way.
void JMRoomMainVideoController::showRoomWillBeOccupied() {
  LOG_INFO_LINE << "[JMRoomMainVideoController showRoomWillBeOccupied]";
  if (!nextMeetingAlert_) return;
  nextMeetingAlert_->showRoomWillBeOccupied(JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen());
  room::screens::speak(localized("DOVA_ROOM_CHECK_IN_ROOM_WILL_OCCUPIED"));
}

void JMRoomMainVideoController::hideRoomWillBeOccupied() {
  LOG_INFO_LINE << "[JMRoomMainVideoController hideRoomWillBeOccupied]";
  if (nextMeetingAlert_) nextMeetingAlert_->hideRoomWillBeOccupied();
}

void JMRoomMainVideoController::showConfAudioOnHoldAlert() {
  LOG_INFO_LINE << "[JMRoomMainVideoController showConfAudioOnHoldAlert]";
  if (!nextMeetingAlert_) return;
  nextMeetingAlert_->showConfAudioOnHoldAlert(JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen());
  room::screens::speak(localized("CONF_BIN_AUDIO_ON_HOLD"));
}

void JMRoomMainVideoController::hideConfAudioOnHoldAlert() {
  LOG_INFO_LINE << "[JMRoomMainVideoController hideConfAudioOnHoldAlert]";
  if (nextMeetingAlert_) nextMeetingAlert_->hideConfAudioOnHoldAlert();
}

void JMRoomMainVideoController::showCheckInAlert() {
  LOG_INFO_LINE << "[JMRoomMainVideoController showCheckInAlert]";
  if (ptNotificationCenterWindowController_) ptNotificationCenterWindowController_->showCheckInAlertView();
  // Has to follow the call above, because it asks the notification controller whether a reminder
  // is up now.
  followCheckInReminder();
}

// Also called when no reminder is up, for instance at the start of each meeting. The clock and the
// layout are then set again to the state they already have.
void JMRoomMainVideoController::hideCheckInAlert() {
  LOG_INFO_LINE << "[JMRoomMainVideoController hideCheckInAlert]";
  if (ptNotificationCenterWindowController_) ptNotificationCenterWindowController_->hideCheckInAlertView();
  followCheckInReminder();
}

// The reminder stands in the place of the big clock. While it is up the list is told that its
// clock is covered, and the name is laid out against the reminder's width; once it is gone, both
// return to normal.
void JMRoomMainVideoController::followCheckInReminder() {
  const bool up =
      ptNotificationCenterWindowController_ && ptNotificationCenterWindowController_->isPTNotificationShowing();
  if (meetingListViewController_) meetingListViewController_->setClockCovered(up);
  layoutItems();
}

void JMRoomMainVideoController::drawBlackScreen() {
  if (blackScreenWindowController_) {
    blackScreenWindowController_->drawBlackScreenAtScreen(JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen());
  }
}

void JMRoomMainVideoController::dismissBlackScreen() {
  if (blackScreenWindowController_) blackScreenWindowController_->dismissBlackScreen();
}

// ---- Content switching ----

void JMRoomMainVideoController::bothCodeAndListWantToShow(bool show) {
  // Passes on one wish to the meeting list and the code corner, so that a change of the room's
  // state cannot reach one and miss the other.
  if (meetingListViewController_) meetingListViewController_->wantsToShow(show);
  if (directPresentationPasscodeViewController_) directPresentationPasscodeViewController_->wantsToShow(show);
}

void JMRoomMainVideoController::updateMeetingList() {
  LOG_INFO_LINE << "[JMRoomMainVideoController updateMeetingList]";
  // The web option holds back new content for the list only. Whether the list is shown is asked
  // separately, through wantsToShow.
  if (host_.webOptions().displayMeetingList && meetingListViewController_) {
    meetingListViewController_->onMeetingListUpdated();
  }
}

void JMRoomMainVideoController::updateDirectPresentationPasscode() {
  LOG_INFO_LINE << "[JMRoomMainVideoController updateDirectPresentationPasscode]";
  if (directPresentationPasscodeViewController_) {
    directPresentationPasscodeViewController_->onDirectPresentationPasscodeUpdated();
  }
}

void JMRoomMainVideoController::wantsToShowPTInfo(bool show) {
  LOG_INFO_LINE << "[JMRoomMainVideoController wantsToShowPTInfo], show = " << (show ? 1 : 0);
  bothCodeAndListWantToShow(show);
}

// Puts up the cover with its text and spinner. It stays until notifyOnConfReady, or until
// notifyOnConfLeave finds that the room is no longer entering a meeting.
void JMRoomMainVideoController::goingToMeetingWithInfo(const std::string& info) {
  LOG_INFO_LINE << "[JMRoomMainVideoController goingToMeetingWithInfo], info = " << info;
  if (goingToMeetingViewController_) goingToMeetingViewController_->goingToMeeting(true, info);
  wantsToShowPTInfo(true);
}

void JMRoomMainVideoController::notifyOnControllerDeviceUpdated() {
  LOG_INFO_LINE << "[JMRoomMainVideoController notifyOnControllerDeviceUpdated]";
  if (meetingListViewController_) meetingListViewController_->onControllerDeviceUpdated();
}

void JMRoomMainVideoController::onRoomWarningsUpdated() {
  if (meetingListViewController_) meetingListViewController_->wantsToShow(true);
}

// Start and end of a SIP call send the list the same request. The true is a wish to be shown and
// says nothing about the call.
void JMRoomMainVideoController::notifyOnSipCallEstablished() {
  LOG_INFO_LINE << "[JMRoomMainVideoController notifyOnSipCallEstablished]";
  if (meetingListViewController_) meetingListViewController_->wantsToShow(true);
}

void JMRoomMainVideoController::notifyOnSipCallTerminated() {
  LOG_INFO_LINE << "[JMRoomMainVideoController notifyOnSipCallTerminated]";
  if (meetingListViewController_) meetingListViewController_->wantsToShow(true);
}

// Any option may have changed, so the name, the background, the list's visibility, the list's
// content and the warnings are all refreshed without asking which one it was.
void JMRoomMainVideoController::onUserOptionUpdated() {
  LOG_INFO_LINE << "[JMRoomMainVideoController onUserOptionUpdated]";
  updateRoomName();
  if (mainView_) mainView_->setNeedsDisplay();
  if (meetingListViewController_) meetingListViewController_->wantsToShow(true);
  updateMeetingList();
  host_.refreshWarningsUiOnPageOptionUpdated();
}

// Shows the room's name when the room is signed in or in join-only mode, and empties it otherwise.
// The host is then told to refresh the signage and the top banner, in the emptied case too.
void JMRoomMainVideoController::updateRoomName() {
  if (!roomName_) return;
  // The sign-in view's answer is the engine's: whether it can reach the web service.
  const bool signedIn = host_.isRoomLoggedOn();
  if (!signedIn && !host_.isJoinOnlyMode()) {
    LOG_INFO_LINE << "[JMRoomMainVideoController updateRoomName], empty room name";
    roomName_->setText("");
  } else {
    const std::string name = host_.roomAbbreviatedName().value_or("");
    // A name that is not known yet leaves the old text standing, and the host is not asked to
    // refresh anything.
    if (name.empty()) return;
    // Compared before the text is replaced. Going from an empty text to "A" is no change, from "A"
    // to "B" is reported once, and "A" again is not reported.
    if (!roomName_->text().empty() && roomName_->text() != name) host_.onRoomNameChanged();
    roomName_->setText(name);
    roomName_->setHidden(false);
  }
  host_.updateDigitalSignageRoomInfo();
  host_.updateTopBannerInfo();
}

// The image comes as an untyped pointer and is cast back without a check, so callers must pass an
// appkit::Image. A missing image leaves the present colour as it is.
void JMRoomMainVideoController::updateRoomNameColor(const void* object, const void* image) {
  if (!roomName_ || !JMRoomVideoContentView::isMainContentViewNotification(object) || !image) return;
  // The name stands in the top left corner of the picture: the left block of the top row of a 3 x 8
  // grid says how dark it is there. A picture too small for the grid says nothing: black.
  JMRoomImageColorCube cube;
  const auto shares = cube.extractColorBrightnessRatioFromImage(*static_cast<const appkit::Image*>(image), 0, 0, 3, 8);
  // The first share is the dark one and the second the bright one. Without a result both are 0,
  // which leads to black below.
  const double dark = shares ? (*shares)[0] : 0;
  const double bright = shares ? (*shares)[1] : 0;
  LOG_INFO_LINE << "[JMRoomMainVideoController updateRoomNameColor], dark = " << dark << ", bright = " << bright;
  // Shares of 0.7 dark and 0.2 bright give white text; equal shares give black, because the dark
  // one has to be strictly larger. The opacity is 0.8 either way.
  roomName_->setTextColor(appkit::Color::white(dark > bright ? 1.0 : 0.0, 0.8));
}

// ---- Sign-in and sign-out ----

void JMRoomMainVideoController::onDovaBoxLoginFinshed() {
  LOG_INFO_LINE << "[JMRoomMainVideoController onDovaBoxLoginFinshed]";
  host_.setupHelperOnDovaBoxLoginFinshed();
  // The sign-in pages may have left "sign in" or "cancel" on this button. Since the title decides
  // what a click does, it has to be set back here.
  if (signOutViroDizazare_) signOutViroDizazare_->setTitle(localized("JMBOX_PROMPT_SIGNOUT"));
  // A room signed in while the join-only content showed (the portal entered the pairing code) has left
  // that content: the partner's button goes with it, also at the next sign-out and whenever the web
  // service cannot be reached.
  showsJoinOnlyContent_ = false;
  bothCodeAndListWantToShow(true);
  if (mainView_) mainView_->onDovaBoxLoginFinshed();
  updateRoomName();
  // Comes after the join-only flag has been cleared, because that flag alone is enough to keep the
  // partner's button on screen if the host does not report the room as signed in.
  adjustBottomItems2FitSmallWindowPSO();
  host_.onDovaBoxLoginFinshed();
  host_.deviceAccessOnDovaBoxLoginFinshed();
  host_.reshowUnhandledWarnings();
  delayHidingCursorBeforeMoving();
  hideBackButton();
  auto& delayed = platform::DelayedCalls::shared();
  // Sign-in can be reported again while the delayed step is still waiting. Cancelling first leaves
  // one call in the queue, counted from the latest report.
  delayed.cancelPrevious(this, kAfterSignIn);
  delayed.perform(this, kAfterSignIn, seconds(kAfterSignInDelaySeconds), [this] { onDovaBoxLoginFinshedWillDealy(); });
  // Someone using a screen reader may never move the mouse, which is what otherwise brings these
  // buttons up, so they are shown at once.
  if (isVoiceOverRunning()) {
    showSignOutButton();
    showExitViroDizazareButton();
  }
}

void JMRoomMainVideoController::onDovaBoxLoginFinshedWillDealy() { host_.onDovaBoxLoginFinshedAfterDealy(); }

void JMRoomMainVideoController::onDovaBoxLogoutFinshed() {
  LOG_INFO_LINE << "[JMRoomMainVideoController onDovaBoxLogoutFinshed]";
  // A sign-out within the delay must stop the waiting step, or the host would be told of a
  // finished sign-in after the room had signed out.
  platform::DelayedCalls::shared().cancelPrevious(this, kAfterSignIn);
  host_.clearAllWarningsNow(true);
  bothCodeAndListWantToShow(false);
  if (mainView_) mainView_->onDovaBoxLogoutFinshed();
  hideSignOutButton();
  // Only hidden, the text is kept. If it is still there when the room signs in under another name,
  // updateRoomName reports a change.
  if (roomName_) roomName_->setHidden(true);
  adjustBottomItems2FitSmallWindowPSO();
  host_.onDovaBoxLogoutFinshed();
  if (ptNotificationCenterWindowController_) ptNotificationCenterWindowController_->hideCheckInAlertView();
  // The reminder was hidden directly on the line above, so the clock and the layout have to be
  // brought into step here.
  followCheckInReminder();
}

// Shows the content of a signed-in room to one that is only paired: the list, the code, the name
// and the default background, here and on the other televisions. The name appears only if the host
// already reports join-only mode; otherwise updateRoomName empties it.
void JMRoomMainVideoController::showPTViewInJoinMeetingOnlyMode() {
  LOG_INFO_LINE << "[JMRoomMainVideoController showPTViewInJoinMeetingOnlyMode]";
  bothCodeAndListWantToShow(true);
  updateRoomName();
  hideExitViroDizazareButton();
  delayHidingCursorBeforeMoving();
  hideBackButton();
  hideSignOutButton();
  // Keeps the partner's sign-in button available whatever page the sign-in is on; both the login
  // notification and adjustBottomItems2FitSmallWindowPSO read this flag.
  showsJoinOnlyContent_ = true;
  if (mainView_) mainView_->showDefaultLoggedInBackground();
  for (JMRoomAuxVideoController* aux : host_.auxVideoControllers()) aux->showPTViewInJoinMeetingOnlyMode();
}

// Undoes showPTViewInJoinMeetingOnlyMode on all the televisions and clears the warnings. The
// bottom buttons are left as they are.
void JMRoomMainVideoController::hidePTViewInJoinMeetingOnlyMode() {
  LOG_INFO_LINE << "[JMRoomMainVideoController hidePTViewInJoinMeetingOnlyMode]";
  host_.clearAllWarningsNow(true);
  bothCodeAndListWantToShow(false);
  if (roomName_) roomName_->setHidden(true);
  // The sign-in pages decide the partner's button again: hidden when they are left on the card.
  showsJoinOnlyContent_ = false;
  if (!showsPartnerWelcome_) setPartnerItemsHidden(true);
  if (mainView_) mainView_->hideDefaultLoggedInBackground();
  for (JMRoomAuxVideoController* aux : host_.auxVideoControllers()) aux->hidePTViewInJoinMeetingOnlyMode();
}

// ---- The meeting ----

void JMRoomMainVideoController::notifyOnConfReady() {
  // The room is now in the meeting, so the cover, the warnings and the check-in reminder go. The
  // list and the code are still sent the wish to show, as in the other changes of state.
  LOG_INFO_LINE << "[JMRoomMainVideoController notifyOnConfReady]";
  if (goingToMeetingViewController_) goingToMeetingViewController_->goingToMeeting(false, std::nullopt);
  bothCodeAndListWantToShow(true);
  host_.clearAllWarningsNow(false);
  hideCursorBeforeMoving();
  if (loginMainController_) loginMainController_->notifyOnConfReady();
  hideCheckInAlert();
}

void JMRoomMainVideoController::notifyOnConfLeave() {
  LOG_INFO_LINE << "[JMRoomMainVideoController notifyOnConfLeave]";
  // A conference that dropped to reconnect by itself has just shown the room joining again (the
  // meeting status hears the leave first): that view stays until the rejoin is ready or fails.
  if (goingToMeetingViewController_ && !host_.isEnteringOrEnteredMeeting()) {
    goingToMeetingViewController_->goingToMeeting(false, std::nullopt);
  }
  hideCursorBeforeMoving();
  auto listAndCode = [this] {
    // The second argument says outright that the meeting is over. The one-argument form used
    // elsewhere leaves the controllers without that statement.
    if (meetingListViewController_) meetingListViewController_->wantsToShow(true, false);
    if (directPresentationPasscodeViewController_) directPresentationPasscodeViewController_->wantsToShow(true, false);
  };
  // Three cases: a signed-in room gets the list, the code and the warnings held back during the
  // meeting; a paired room gets the list and the code; any other room loses its name, which
  // attaching and detaching the video had made visible.
  if (host_.isRoomLoggedOn()) {
    listAndCode();
    host_.reshowUnhandledWarnings();
  } else if (host_.isJoinOnlyMode()) {
    listAndCode();
  } else if (roomName_) {
    roomName_->setHidden(true);
  }
  if (loginMainController_) loginMainController_->notifyOnConfLeave();
  // attachVideoView hid both buttons for the meeting. Without a mouse movement nothing else would
  // bring them back for a screen reader user.
  if (isVoiceOverRunning()) {
    showSignOutButton();
    showExitViroDizazareButton();
  }
  if (nextMeetingAlert_) nextMeetingAlert_->hideAllConfALert();
  if (confNotiBarWindowController_) confNotiBarWindowController_->notifyOnConfLeave();
}

// The view stays the caller's property and must live until detachVideoView has run. It is added
// last, so it stands above what the main view already holds, and adjustVideoWindow keeps it at
// full size from then on.
void JMRoomMainVideoController::attachVideoView(appkit::View* view) {
  LOG_INFO_LINE << "[JMRoomMainVideoController attachVideoView]";
  if (!view || !mainView_) return;
  if (videoView_) {
    LOG_INFO_LINE << "[JMRoomMainVideoController attachVideoView], remove previous subview";
    // Detaching also hides the upcoming-meeting, room-occupied and audio-on-hold banners, so
    // replacing one view by another during a meeting takes those down as well.
    detachVideoView();
  }
  videoView_ = view;
  mainView_->addSubview(view);
  view->setFrame(mainView_->bounds());
  if (roomName_) roomName_->setHidden(false);
  // The two buttons go without regard to a screen reader; notifyOnConfLeave brings them back for
  // it.
  hideSignOutButton();
  hideExitViroDizazareButton();
  host_.closePasscodeWarningWindow();
}

void JMRoomMainVideoController::detachVideoView() {
  // With no video attached nothing happens at all, so the banners and the name are left alone.
  if (!videoView_) return;
  LOG_INFO_LINE << "[JMRoomMainVideoController detachVideoView]";
  videoView_->removeFromSuperview();
  videoView_ = nullptr;
  hideUpcomingMeetingTime();
  hideRoomWillBeOccupied();
  hideConfAudioOnHoldAlert();
  if (roomName_) roomName_->setHidden(false);
}

// ---- Buttons ----

void JMRoomMainVideoController::onExitViroDizazare() {
  const bool isLoggedOn = host_.isRoomLoggedOn();
  const bool hasPasscode = host_.hasPasscode();
  const bool passcodeDisabled = host_.webOptions().disablePasscodeToExitApp;
  LOG_INFO_LINE << "[JMRoomMainVideoController onExitViroDizazare], isLoggedOn = " << isLoggedOn
                << ", hasPasscode = " << hasPasscode << ", isDisablePasscodeToExitApp = " << passcodeDisabled;
  // The passcode guards the exit whenever the room holds one: a room signed in that cannot reach the
  // web service for a while (a cable pulled) still knows it, and must not quit for anyone who asks.
  if (hasPasscode && !passcodeDisabled) {
    host_.showTerminateAppWarning();
    return;
  }
  // The host's two calls must come before terminate, since the application ends there and later
  // lines cannot be counted on to run.
  host_.killJRByDaemon();
  host_.cleanupJAAPIHelper();
  appkit::Application::shared().terminate(this);
}

// One button with three roles, told apart by its present title. The comparison works only if
// titles are set from the same three text keys used here; any other title makes the click do
// nothing.
void JMRoomMainVideoController::onSignOutViroDizazare() {
  if (!signOutViroDizazare_) return;
  const std::string title = signOutViroDizazare_->title();
  if (title == localized("JMBOX_PROMPT_SIGNOUT")) {
    const bool isLoggedOn = host_.isRoomLoggedOn();
    const bool hasPasscode = host_.hasPasscode();
    LOG_INFO_LINE << "[JMRoomMainVideoController onSignOutViroDizazare], isLoggedOn = " << isLoggedOn
                  << ", hasPasscode = " << hasPasscode;
    if (isLoggedOn) {
      // With a passcode the host opens its warning and the sign-out waits for that. Without one,
      // the sign-out notification is sent at once.
      if (hasPasscode) {
        host_.showSignOutWarning();
      } else {
        JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
      }
    }
    room::JRUsageEventCenter::shareInstance()->transpondJRLogOut(true, "");
  } else if (title == localized("login_DovaRoom_sign_in")) {
    if (loginMainController_) loginMainController_->onSignInButtonClicked();
  } else if (title == localized("CANCEL")) {
    if (loginMainController_) loginMainController_->onCancelButtonClicked();
  }
}

void JMRoomMainVideoController::onBackButtonClicked() {
  if (loginMainController_) loginMainController_->onBackButtonClicked();
}

void JMRoomMainVideoController::onSignInHVRooms() {
  // Hidden before the sign-in starts, so that a notification sent by a page during the call below
  // has the last word on whether the button shows.
  setPartnerItemsHidden(true);
  if (loginMainController_) loginMainController_->onPartnerSignInButtonClicked();
  if (auto* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()) facade->requestHVCountryInfo();
}

void JMRoomMainVideoController::showInvalidRoomAccountWarning() {
  const bool canAccessWeb = host_.isRoomLoggedOn();
  LOG_INFO_LINE << "[JMRoomMainVideoController showInvalidRoomAccountWarning], canAccessWeb = " << canAccessWeb;
  // The notice is for a room that is signed in; otherwise it is not shown, and an earlier one
  // stays in place.
  if (!canAccessWeb) return;
  // Kept in a member because the sheet stays open after this method returns. A second call
  // replaces the first sheet, and cleanup drops it.
  invalidRoomAccountAlert_ = std::make_unique<JMRoomAlertSheet>(
      localized("JMBOX_ROOM_INVALD_ACCOUNT"), "",
      std::vector<std::string>{localized("JMBOX_PROMPT_SWITCH_ACCOUNT"), localized("JMBOX_PROMPT_EXIT")});
  invalidRoomAccountAlert_->beginSheetModalForWindow(window(), [this](int response) {
    // Responses count up in the order of the button titles given above: the first is switching the
    // account, the next is exit. Reordering the titles means changing these tests.
    if (response == JMRoomAlertSheet::kFirstButtonReturn) {
      JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
    } else if (response == JMRoomAlertSheet::kFirstButtonReturn + 1) {
      // The account page is opened only if the host has an address for it. The application ends in
      // both cases.
      if (const auto url = host_.roomAccountURL(); url && !url->empty()) appkit::Application::shared().openURL(*url);
      appkit::Application::shared().terminate(this);
    }
  });
}

void JMRoomMainVideoController::showSignOutButton() {
  // The sign-in controller has the last word on whether the button may show, as it knows which
  // page is up.
  if (!signOutViroDizazare_ || !loginMainController_ || !loginMainController_->shouldShowSignOutButton()) return;
  // The host hears of it only when the button really appears, so repeated mouse movements do not
  // send it repeated notices.
  if (!signOutViroDizazare_->isHidden()) return;
  signOutViroDizazare_->setHidden(false);
  host_.onMainScreenButtonsVisibilityChanged();
}

void JMRoomMainVideoController::showExitViroDizazareButton() {
  if (!exitViroDizazare_ || !exitViroDizazare_->isHidden()) return;
  exitViroDizazare_->setHidden(false);
  host_.onMainScreenButtonsVisibilityChanged();
}

// Unlike the showing methods, this tells the host at each call, even if the button was hidden
// already or does not exist yet. The same goes for the exit button below.
void JMRoomMainVideoController::hideSignOutButton() {
  if (signOutViroDizazare_) signOutViroDizazare_->setHidden(true);
  host_.onMainScreenButtonsVisibilityChanged();
}

void JMRoomMainVideoController::hideExitViroDizazareButton() {
  if (exitViroDizazare_) exitViroDizazare_->setHidden(true);
  host_.onMainScreenButtonsVisibilityChanged();
}

void JMRoomMainVideoController::hideBackButton() {
  if (backButton_) backButton_->setHidden(true);
}

void JMRoomMainVideoController::showTabSwitchButtonWithTitle(const std::string& title, bool withImage) {
  if (backButton_) backButton_->showTabSwitchButtonWithTitle(title, withImage);
}

// The title changes even when show is false, and with it the meaning of the next click. False does
// not hide the button; it only leaves its visibility alone.
void JMRoomMainVideoController::setSignInButton(bool show) {
  if (!signOutViroDizazare_) return;
  signOutViroDizazare_->setTitle(localized("login_DovaRoom_sign_in"));
  if (show) signOutViroDizazare_->setHidden(false);
}

// Works like setSignInButton: the new title turns the button into the cancel button, and
// onSignOutViroDizazare then passes the click to the sign-in controller.
void JMRoomMainVideoController::setCancelButton(bool show) {
  if (!signOutViroDizazare_) return;
  signOutViroDizazare_->setTitle(localized("CANCEL"));
  if (show) signOutViroDizazare_->setHidden(false);
}

// ---- The mouse and the cursor ----

void JMRoomMainVideoController::onMouseStartMoving() {
  // During a meeting, and while one is being entered, moving the mouse must not bring the buttons
  // up over the video.
  if (host_.isEnteringOrEnteredMeeting()) return;
  showSignOutButton();
  showExitViroDizazareButton();
}

// Hides the buttons and the cursor again, except where they are still needed: with a screen
// reader, while the passcode window is open, and on the sign-in pages.
void JMRoomMainVideoController::onMouseStopMoving() {
  if (isVoiceOverRunning()) return;
  if (host_.isPasscodeWarningWindowOpen()) return;
  // The sign-in pages keep their buttons.
  if (!host_.isJoinOnlyMode() && !host_.isRoomLoggedOn()) return;
  hideSignOutButton();
  hideExitViroDizazareButton();
  hideCursorBeforeMoving();
}

// Can take the focus from another application: if this window is visible and the application is
// not active, it is brought forward first. The cursor then stays hidden until the mouse moves.
void JMRoomMainVideoController::hideCursorBeforeMoving() {
  auto& app = appkit::Application::shared();
  if (isWindowLoaded() && window()->isVisible() && !app.isActive()) app.activateIgnoringOtherApps();
  appkit::Cursor::setHiddenUntilMouseMoves(true);
}

// Several requests may be waiting at once. Each hides the cursor when it is due, which changes
// nothing if it is still hidden.
void JMRoomMainVideoController::delayHidingCursorBeforeMoving() {
  // Earlier requests stay; clean-up cancels them all.
  platform::DelayedCalls::shared().perform(this, kHideCursor, seconds(kCursorHidingDelaySeconds),
                                           [this] { hideCursorBeforeMoving(); });
}

void JMRoomMainVideoController::onControllerConnected() {
  LOG_INFO_LINE << "[JMRoomMainVideoController onControllerConnected]";
  hideCursorBeforeMoving();
}

void JMRoomMainVideoController::onRoomUIAvailabilityUpdated() {
  const bool importantUI = host_.isShowingImportantRoomUI();
  const bool inMeeting = host_.isMeetingInProgress();
  const bool inCall = host_.isInSIPCall();
  LOG_INFO_LINE << "[JMRoomMainVideoController onRoomUIAvailabilityUpdated], isShowingImportantRoomUI = " << importantUI
                << ", isMeetingInProgress = " << inMeeting << ", isInSIPCall = " << inCall;
  // Any one of the three is enough to take the check-in reminder down. The method then returns, so
  // the banner about the room being occupied is left as it is.
  if (importantUI || inMeeting || inCall) {
    hideCheckInAlert();
    return;
  }
  if (host_.isShouldShowCheckInAlertForCurrentMeeting()) {
    showCheckInAlert();
    // The reminder is taken down after kCheckInReminderSeconds even if the room's state does not
    // change in the meantime.
    platform::DelayedCalls::shared().perform(this, kHideCheckInAlert, seconds(kCheckInReminderSeconds),
                                             [this] { hideCheckInAlert(); });
  }
  hideRoomWillBeOccupied();
}

// ---- Partner edition ----

void JMRoomMainVideoController::enablePSOMainWindow() {
  // The cast relies on loadWindow creating a JMRoomVideoWindow. Before the window has loaded there
  // is nothing to enable, and the call is ignored.
  if (isWindowLoaded()) static_cast<JMRoomVideoWindow*>(window())->setEnabled(true);
}

void JMRoomMainVideoController::disalbePSOMainWindow() {
  if (isWindowLoaded()) static_cast<JMRoomVideoWindow*>(window())->setEnabled(false);
}

// Shows the "please wait" panel and disables the window. Each start needs a matching
// stopPSOConnectView, or the window stays disabled; the notification that hides the partner's
// sign-in button also leads there.
void JMRoomMainVideoController::startPSOConnectView() {
  if (hvConnectingView_) hvConnectingView_->setHidden(false);
  LOG_INFO_LINE << "[JMRoomMainVideoController startConnectHVView]";
  disalbePSOMainWindow();
}

void JMRoomMainVideoController::stopPSOConnectView() {
  if (hvConnectingView_) hvConnectingView_->setHidden(true);
  LOG_INFO_LINE << "[JMRoomMainVideoController stopConnectHVView]";
  enablePSOMainWindow();
}

void JMRoomMainVideoController::disalbeSignInButtonPSO() {
  if (hvSignInButton_) hvSignInButton_->setEnabled(false);
}

void JMRoomMainVideoController::enableSignInButtonPSO() {
  if (hvSignInButton_) hvSignInButton_->setEnabled(true);
}

void JMRoomMainVideoController::updateLoginButton(bool inAlert) {
  for (JMRoomsLoginButton* button : {signOutViroDizazare_.get(), exitViroDizazare_.get()}) {
    // Either button may be missing before the window has loaded, so each is tested on its own.
    if (!button) continue;
    button->setIsInAlert(inAlert);
    // The new state affects how the button is drawn, so a redraw is asked for along with it.
    button->setNeedsDisplay();
  }
}
