/*
 * Drives the main window of a signed-in room: it builds the views, shows the account, keeps the
 * contact list and passes commands to the engine, the shell host and the login controller. Engine
 * notifications enter through observers registered in the constructor, change friends_ or
 * currentUser_, and reach the contact column when updateFriendsForList derives friendsForList_ and
 * its rows. Presence changes are counted and thinned out by refreshStep. Menu entries and buttons
 * end in the same handlers. resetDataSource fills the contacts and starts the refresh timer;
 * cleanUp stops timers and observers before the child controllers go.
 */
#include "room/shell/main_window_controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/debug_logging.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/buddy_helper_adapter.h"
#include "room/core/adapters/buddy_item_adapter.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/adapters/log_ui_command_adapter.h"
#include "room/core/adapters/im_subscription_adapter.h"
#include "room/core/adapters/objects/im_message_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/string_extensions.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/messaging/avatar_loader.h"
#include "room/screens/controls/avatar_button.h"
#include "room/screens/controls/text_fields.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/login_window_controller.h"
#include "room/usage/usage_value_texts.h"
#include "room/shell/meeting_list_helper.h"
#include "room/shell/schedule_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "room/shell/shell_engine_access.h"
#include "room/shell/shell_host.h"
#include "room/shell/shell_texts.h"

namespace {

using appkit::Rect;

// The engine answers 8 when the room's software must be updated before it may start that call.
constexpr int32_t kResultNeedsUpdate = 8;
// Unsigned to match the engine's getCallStatus; callStatusChanged receives a signed status and
// casts this value for its comparison.
constexpr uint32_t kCallStatusInMeeting = 2;

// Layout of the window (y grows upwards): the navigator row along the top, the contact column on the
// left below it, the meeting page on the right.
constexpr double kNavigatorHeight = 100;
// The step from one contact row to the next. A row itself is drawn 4 points lower than this, so 24
// gives 20 points of text and a 4-point gap.
constexpr double kRowHeight = 24;
// Both the height of a meeting button and its greatest width. It also decides the layout: four
// buttons in one row need a page at least 4 * 110 = 440 points wide.
constexpr double kButtonSize = 110;
constexpr double kMargin = 20;
constexpr double kAddContactSize = 24;
// Tied to the literal offset 76 in loadWindow: 52 for this button plus 24 for the search field
// puts the field directly under the button. Changing one without the other makes them overlap or
// leaves a gap.
constexpr double kAvatarButtonHeight = 52;
// The UI-command codes the main window reports for a meeting started (4) and for a return to the
// meeting in progress (8).
constexpr int32_t kUICommandStartMeeting = 4;
constexpr int32_t kUICommandReturnToMeeting = 8;

using room::shell::facade;

// Folds case byte by byte for the contact search. Taking unsigned char matters: std::tolower has
// undefined behaviour for a negative char, which a UTF-8 name would produce where char is signed.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The engine's buddy of a contact notification: under "param", or "wparam" for the picture and the
// received message.
std::shared_ptr<JPPTBuddyItemAdapter> buddyOf(const platform::Notification& n) {
  // A null pointer under "param" does not end the search, so "wparam" is still tried. The result
  // is a shared pointer and keeps the buddy alive while the handler works; callers must expect
  // null when neither key holds one.
  for (const char* key : {"param", "wparam"}) {
    const platform::Value value = platform::valueFor(n.userInfo, key);
    if (const auto* buddy = value.asObject<std::shared_ptr<JPPTBuddyItemAdapter>>(); buddy && *buddy) return *buddy;
  }
  return nullptr;
}

// Engine adapters answer with optional texts; in this file an absent one becomes "", so an absent
// JID and an empty JID look the same to the lookups.
std::string orEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

// The invitation text the engine sends with every meeting the main window starts.
std::string inviteTemplate() { return room::shell::localized("INVITE_MESSAGE", "Join my meeting"); }

// The menus: title key, fallback and action.
struct MenuEntry {
  // The key selects the translated title and the fallback stands in for it. The action is the menu
  // item's identity: initUI finds items by it and performAction dispatches on it, so a renamed
  // action must change in those places too.
  const char* key;
  const char* fallback;
  const char* action;
};
// The eight actions here are names in performAction's handler table. "myProfile:" is retitled
// later by updateMyProfileItem, and "sendFeedback:" is hidden by initUI, so an entry in this table
// is not necessarily visible.
constexpr MenuEntry kAvatarMenu[] = {
    {"PT_MY_PROFILE_MENU_PROFILE", "My Profile", "myProfile:"},
    {"MAIN_MENU_SEND_FEEDBACK", "Send Feedback", "sendFeedback:"},
    {"MAIN_SETTINGS", "Settings", "setting:"},
    {"MAIN_MENU_ABOUT", "About", "about:"},
    {"MAIN_MENU_CHECK_UPDATES", "Check for Updates", "check4Updates:"},
    {"MAIN_MENU_HELP", "Help", "help:"},
    {"MAIN_MENU_SWITCH_ACCOUNT", "Switch Account", "switchAccount:"},
    {"MAIN_MENU_SIGN_OUT", "Sign Out", "signout:"},
};
// These five actions work on the selected contact and are handled after the table lookup in
// performAction. initUI hides or retitles the last three by sign-in kind, and relies on finding
// them here.
constexpr MenuEntry kContactListMenu[] = {
    {"MAIN_MENU_START_VIDEO", "Meet with Video", "startDovaWithFriend:"},
    {"MAIN_MENU_SHARE_SCREEN", "Share Screen", "startScreenShareWithFriend:"},
    {"MAIN_MENU_VIEW_PROFILE", "View Profile", "viewProfile:"},
    {"MAIN_MENU_REMOVE_FRIEND", "Remove Contact", "removeFriend:"},
    {"MAIN_TELLOTHERS_GOOGLE", "Tell Others", "recommendToFriends:"},
};

}  // namespace

// The observers capture this object, so a constructed controller reacts to the engine before its
// window is loaded; the handlers therefore check for what may not exist yet. The menus are filled
// here, once, because initUI later looks up their items without a null check.
JPMainWindowController::JPMainWindowController(room::JRShellHost& host, room::JRDesktopWorkspace& desktop,
                                               JMPTNavigatorHelper* navigatorHelper)
    : host_(host),
      desktop_(desktop),
      navigatorHelper_(navigatorHelper),
      invitationCallMgr_(std::make_unique<JPCMDWindowManager>(host)),
      searchField_("searchField"),
      hangoutButton_("hangoutButton"),
      shareOnlyButton_("shareOnlyButton"),
      joinMeetingButton_("joinMeetingButton"),
      scheduleButton_("scheduleMeetingButton"),
      settingsButton_("settingsButton"),
      backgroundView_("mainBackground"),
      avatarButton_("avatarImageButton"),
      addContactButton_("addContactButton"),
      sendFeedbackButton_("sendFeedbackButton"),
      contactStatusText_("contactStatusText"),
      meetingListTypeControl_("meetingListTypeControl"),
      meetingListRefreshButton_("meetingListRefreshButton") {
  LOG_INFO_LINE << "[JPMainWindowController init]";
  observe(kNoti_Buddy_Presence, &JPMainWindowController::onBuddyPresence);
  observe(kNoti_MyInfoReady, &JPMainWindowController::onMyInfoReady);
  observe(kNoti_MyPicReady, &JPMainWindowController::onMyPicReady);
  observe(kNoti_IM_Received, &JPMainWindowController::onIMReceived);
  observe(kNoti_Buddy_Pic, &JPMainWindowController::onBuddyPic);
  observe(kNoti_IMCmd_Invitation, &JPMainWindowController::onInvitation);
  observe(kNoti_IMCmd_CallCancelled, &JPMainWindowController::onCallCancelled);
  observe(kNoti_IM_InputStateChange, &JPMainWindowController::onLogOnly);
  observe(kNoti_IPC_CallPListChange, &JPMainWindowController::onLogOnly);
  // Each contact edit is followed by the refresh step.
  observe(kNoti_Buddy_Add, &JPMainWindowController::addNewFriend);
  // The type of the member pointer picks the observe overload: a handler that takes a buddy goes
  // through onBuddyEdit, one that takes the notification is called directly. It also picks the
  // right updateFriend, which has a second form taking a contact and an unread count.
  observe(kNoti_Buddy_Remove, &JPMainWindowController::removeFriend);
  observe(kNoti_Buddy_Name, &JPMainWindowController::renameFriend);
  observe(kNoti_Buddy_Update, &JPMainWindowController::updateFriend);
  observe(kNoti_My_Account_Updated, &JPMainWindowController::onMyAccountUpdated);
  observe(kNoti_IM_SubscriptionRequst, &JPMainWindowController::onSubscriptionRequest);
  observe(kFriendRequestRemoveNotification, &JPMainWindowController::onFriendRequestRemoved);
  observe(kNoti_IM_SubscriptionUpdate, &JPMainWindowController::onLogOnly);
  observing_ = true;
  currentUser_.photoUrl = JPAvatarLoader::defaultAvatarPath();
  buildMenus();
}

void JPMainWindowController::buildMenus() {
  // Spans let two tables of different length (eight and five entries) share one loop. Items are
  // appended, so a second call would double both menus.
  for (const auto& [menu, entries] : {std::pair{avatarMenu_.get(), std::span<const MenuEntry>(kAvatarMenu)},
                                      std::pair{&contactListMenu_, std::span<const MenuEntry>(kContactListMenu)}}) {
    for (const MenuEntry& entry : entries) menu->addItem({room::shell::localized(entry.key, entry.fallback), entry.action});
  }
}

// Covers an owner that has not called cleanUp itself. Running it a second time is harmless to the
// children, since each one is tested for null and reset after its own clean-up.
JPMainWindowController::~JPMainWindowController() { cleanUp(); }

void JPMainWindowController::observe(const char* name,
                                     void (JPMainWindowController::*handler)(const platform::Notification&)) {
  // The callback holds a bare this pointer. It stays valid because cleanUp, which the destructor
  // also calls, removes the observers registered under this object.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, name, [this, handler](const platform::Notification& n) { (this->*handler)(n); });
}

void JPMainWindowController::observe(const char* name,
                                     void (JPMainWindowController::*edit)(const JPPTBuddyItemAdapter&)) {
  // Wraps a contact edit so that onBuddyEdit unpacks the buddy first. The edit methods can then
  // take a reference and need not deal with a notification that carries no buddy.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, name, [this, edit](const platform::Notification& n) { onBuddyEdit(n, edit); });
}

// The order matters. Delayed calls, the timer and the observers go first because they call back
// into this object; the child controllers, contacts and rows follow once nothing can reach them
// from there. The invitation manager and the observers are not set up again afterwards, so a new
// sign-in needs a new controller.
void JPMainWindowController::cleanUp() {
  LOG_INFO_LINE << "[JPMainWindowController cleanUp]";
  platform::DelayedCalls::shared().cancelPrevious(this);
  timer_.cancel();
  lastUIUpdateTime_.reset();
  cachedPresenceChangeUsers_.clear();
  buddyPresenceChangedCount_ = 0;
  dockBadgeNumber_ = 0;
  if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
  observing_ = false;
  // Child controllers get their own cleanUp before they are destroyed, and the pointer is then
  // emptied. Handlers such as onMyAccountUpdated and callStatusChanged test these pointers, so an
  // emptied one simply takes no further part.
  if (scheduleWindowController_) {
    scheduleWindowController_->cleanUp();
    scheduleWindowController_.reset();
  }
  if (invitationCallMgr_) {
    invitationCallMgr_->cleanUp();
    invitationCallMgr_.reset();
  }
  if (navigatorController_) {
    navigatorController_->cleanup();
    navigatorController_.reset();
  }
  currentUser_ = JPFriend();
  selectedContact_.reset();
  friends_.clear();
  friendsForList_.clear();
  chats_.clear();
  contactRows_.clear();
  dropMeetingListPage();
  close();
}

// ---- The window ----

Rect JPMainWindowController::frameOnMainScreen(appkit::Size size) {
  // Places a window of the given size at the top right of the main screen, kScreenMargin in from
  // the right edge. As y grows upwards, the top is reached by subtracting the height: on a
  // 1080-point screen with origin 0, a window 600 high gets y = 480 and so ends exactly at 1080.
  const auto main = appkit::Screen::mainScreen();
  const Rect screen = main ? main->frame() : Rect{};
  return Rect{{static_cast<float>(screen.x() + screen.width() - size.width - kScreenMargin),
               static_cast<float>(screen.y() + screen.height() - size.height)},
              size};
}

// Builds the window and places the views, most of them members of this controller that are added
// by address. Texts, images and most actions follow in windowDidLoad, which depends on the frames
// set here. Views added later lie in front, hence the background first.
std::unique_ptr<appkit::Window> JPMainWindowController::loadWindow() {
  const auto main = appkit::Screen::mainScreen();
  const double screenWidth = main ? main->frame().width() : kWindowWidth + 2 * kScreenMargin;
  const double screenHeight = main ? main->frame().height() : kWindowHeight;
  const double width = std::min(kWindowWidth, std::max(0.0, screenWidth - 2 * kScreenMargin));
  const double h = std::min(kWindowHeight, screenHeight);
  auto window = std::make_unique<appkit::Window>("MainWindow", Rect::make(0, 0, width, h));
  // A light grey background (249/255 in each channel) under everything.
  window->setBackgroundColor(appkit::Color::rgb(0.9764705896, 0.9764705896, 0.9764705896));
  appkit::View& content = window->contentView();
  backgroundView_.setFrame(content.bounds());
  content.addSubview(&backgroundView_);

  // The navigator along the top.
  navigatorController_ = std::make_unique<JMPTNavigatorController>(
      navigatorHelper_, Rect::make(0, h - kNavigatorHeight, width, kNavigatorHeight));
  content.addSubview(&navigatorController_->backgroundView());
  navigatorController_->awakeFromNib();

  // The contact column: the account, the search field, the status line and the rows.
  const double columnTop = h - kNavigatorHeight - kMargin;
  // The account button: the picture, the account line over the user name, the menu's arrow. It takes
  // the name's width (within its limits) once the account is known.
  avatarButton_.setFrame(
      Rect::make(kMargin, columnTop - kAvatarButtonHeight, kContactColumnWidth - 2 * kMargin, kAvatarButtonHeight));
  avatarButton_.setMenu(avatarMenu_);
  avatarButton_.setAction([this](appkit::Button&) { onAvatarImageButtonClicked(); });
  searchField_.setFrame(Rect::make(kMargin, columnTop - 76, kContactColumnWidth - 2 * kMargin, 24));
  searchField_.setTextChangeAction([this](JPKeyupTextField&) { searchFriend(); });
  addContactButton_.setFrame(Rect::make(kContactColumnWidth - kMargin - kAddContactSize, columnTop - 76,
                                        kAddContactSize, kAddContactSize));
  layoutSearchRow(true);
  contactStatusText_.setFrame(Rect::make(kMargin, columnTop - 104, kContactColumnWidth - 2 * kMargin, 20));
  contactStatusText_.setLineBreakMode(appkit::LineBreak::TruncateTail);
  for (appkit::View* view : std::initializer_list<appkit::View*>{&avatarButton_,
                                                                 &searchField_, &addContactButton_,
                                                                 &contactStatusText_}) {
    content.addSubview(view);
  }

  // The meeting page: four buttons in a row, the settings button under them, the meeting-list head
  // in the top right corner.
  const double pageX = kContactColumnWidth + kMargin;
  const double pageWidth = std::max(0.0, width - pageX - kMargin);
  // Four buttons in a row, or two rows of two where the page is too narrow for four titles.
  const int columns = pageWidth >= 4 * kButtonSize ? 4 : 2;
  const double buttonWidth = std::min(kButtonSize, pageWidth / columns);
  const double gap = std::max(0.0, (pageWidth - columns * buttonWidth) / (columns - 1));
  const double middleY = (h - kNavigatorHeight) / 2;
  const double rowStep = kButtonSize + kMargin;
  // Two rows are centred around the height that a single row would use. The row step is 110 + 20 =
  // 130, so with h = 600 a single row sits at y = 250 and two rows at 315 and 185.
  const double firstRowY = columns == 4 ? middleY : middleY + rowStep / 2;
  int index = 0;
  for (JPPTImageButton* button : meetingPageButtons()) {
    // The remainder picks the column and the integer quotient the row. With two columns, indexes 0
    // and 1 form the upper row and 2 and 3 the lower, since each further row is subtracted from y.
    button->setFrame(Rect::make(pageX + (index % columns) * (buttonWidth + gap), firstRowY - (index / columns) * rowStep,
                                buttonWidth, kButtonSize));
    content.addSubview(button);
    ++index;
  }
  settingsButton_.setFrame(Rect::make(pageX, kMargin, std::min(160.0, pageWidth), 32));
  content.addSubview(&settingsButton_);
  // The send-feedback link at the page's bottom right, beside the settings button; its width is set
  // to fit its title once that is known.
  sendFeedbackButton_.setFrame(Rect::make(width - kMargin, kMargin + 6, 0, 20));
  content.addSubview(&sendFeedbackButton_);
  meetingListTypeControl_.setFrame(Rect::make(pageX, columnTop - 28, std::min(200.0, pageWidth / 2), 24));
  meetingListRefreshButton_.setFrame(Rect::make(width - kMargin - 24, columnTop - 28, 24, 24));
  content.addSubview(&meetingListTypeControl_);
  content.addSubview(&meetingListRefreshButton_);
  // The page ends 8 points below the meeting-list controls. With h = 600 its height is 480 - 36 -
  // 20 = 424, from y = 20 to 444, while the type control and the refresh button start at 452.
  makeMeetingListPage(content, Rect::make(pageX, kMargin, pageWidth, std::max(0.0, columnTop - 36 - kMargin)));
  return window;
}

// Dresses the views that loadWindow has placed and connects the buttons to their handlers. The
// start-video button gets its title here, but its pictures come from initUI, which runs last and
// adjusts the menus and the search row to the sign-in kind.
void JPMainWindowController::windowDidLoad() {
  LOG_INFO_LINE << "[JPMainWindowController awakeFromNib]";
  joinMeetingButton_.setNormalImage(appkit::Image::named("btn_joinmeeting_normal"));
  joinMeetingButton_.setHighlightImage(appkit::Image::named("btn_joinmeeting_pressed"));
  joinMeetingButton_.setDisabledImage(appkit::Image::named("btn_joinmeeting_disabled"));
  joinMeetingButton_.setTitle(room::shell::localized("BTN_JOIN_MEETING", "Join"));
  shareOnlyButton_.setNormalImage(appkit::Image::named("startshare_btn_normal"));
  shareOnlyButton_.setHighlightImage(appkit::Image::named("startshare_btn_pressed"));
  shareOnlyButton_.setDisabledImage(appkit::Image::named("startshare_btn_disabled"));
  shareOnlyButton_.setTitle(room::shell::localized("BTN_START_SHARING", "Share Screen"));
  scheduleButton_.setNormalImage(appkit::Image::named("btn_schedule_normal"));
  scheduleButton_.setHighlightImage(appkit::Image::named("btn_schedule_pressed"));
  scheduleButton_.setDisabledImage(appkit::Image::named("btn_schedule_disabled"));
  scheduleButton_.setTitle(room::shell::localized("BTN_SCHEDULE_MEETING", "Schedule"));
  settingsButton_.setNormalImage(appkit::Image::named("ptNavigator_btn_setting_01"));
  settingsButton_.setHighlightImage(appkit::Image::named("ptNavigator_btn_setting_02"));
  // The page under the button is light: its title is drawn in the dark ink.
  settingsButton_.setIsDarkBackground(false);
  settingsButton_.setTitle(room::shell::localized("MAIN_SETTINGS", "Settings"));
  hangoutButton_.setTitle(room::shell::localized("BTN_START_VIDEO", "Start with Video"));
  meetingListRefreshButton_.setImage(appkit::Image::named("icon_refresh_normal"));
  meetingListRefreshButton_.setAlternateImage(appkit::Image::named("icon_refresh_pressed"));
  meetingListTypeControl_.setTitle(room::shell::localized("MAIN_MEETINGLIST_UPCOMING", "Upcoming Meetings"));
  addContactButton_.setImage(appkit::Image::named("addBuddyIcon"));
  addContactButton_.setImagePosition(appkit::ImagePosition::ImageOnly);
  addContactButton_.setImageScaling(appkit::ImageScaling::None);
  addContactButton_.setBordered(false);
  addContactButton_.setAction([this](appkit::Button&) { clickAddContact(); });
  // The send-feedback button reads as a link, sized to its title but never past the settings button.
  const appkit::AttributedText link = room::screens::hyperlinkFromString(
      room::shell::localized("MAIN_SEND_FEEDBACK", "Send Feedback"), sendFeedbackButton_.font());
  sendFeedbackButton_.setAttributedTitle(link);
  sendFeedbackButton_.setBordered(false);
  {
    const Rect settings = settingsButton_.frame();
    const Rect feedback = sendFeedbackButton_.frame();
    // Works only on the zero-width frame from loadWindow, whose x is the right edge; a second run
    // would take the moved x for that edge and shift the link left. For example, with the edge at
    // 880 and a title measuring 99.3, the width is 100 + 8 = 108 and the link starts at 772. A
    // smaller free space beside the settings button limits the width.
    const double right = feedback.x();
    const double room = std::max(0.0, right - (settings.x() + settings.width() + kMargin));
    const double fit = std::min(std::ceil(appkit::measureText(link).width) + 8, room);
    sendFeedbackButton_.setFrame(Rect::make(right - fit, feedback.y(), fit, feedback.height()));
  }
  sendFeedbackButton_.setAction([this](appkit::Button&) { sendFeedback(); });
  for (JPSingleImageButton* button : std::initializer_list<JPSingleImageButton*>{
           &joinMeetingButton_, &shareOnlyButton_, &scheduleButton_, &settingsButton_, &hangoutButton_}) {
    button->setStretchImage(false);
    button->awakeFromNib();
  }
  hangoutButton_.setAction([this](appkit::Button&) { hangout(); });
  shareOnlyButton_.setAction([this](appkit::Button&) { shareOnlyMeeting(); });
  joinMeetingButton_.setAction([this](appkit::Button&) { joinMeeting(); });
  scheduleButton_.setAction([this](appkit::Button&) { scheduleMeeting(); });
  settingsButton_.setAction([this](appkit::Button&) { setting(); });
  initUI();
}

// Replaces the inherited behaviour without calling it, so asking this controller to show its
// window writes a log line and puts nothing on screen.
void JPMainWindowController::showWindow() { LOG_INFO_LINE << "[JPMainWindowController showWindow:]"; }

// Returns the window to a fresh sign-in: a blank user with the default picture, then the menus and
// controls that the sign-in kind allows. The account details come back through
// setCurrentUserFromMyself. It does nothing before the window is loaded, and stops at the
// kind-dependent part while the engine is not there.
void JPMainWindowController::initUI() {
  LOG_INFO_LINE << "[JPMainWindowController initUI]";
  if (!isWindowLoaded()) return;
  hangoutButton_.setNormalImage(appkit::Image::named("btn_startvideo_normal_2"));
  hangoutButton_.setHighlightImage(appkit::Image::named("btn_startvideo_pressed_2"));
  hangoutButton_.setDisabledImage(appkit::Image::named("btn_startvideo_disabled_2"));
  updateScheduleButton();
  currentUser_ = JPFriend();
  currentUser_.photoUrl = JPAvatarLoader::defaultAvatarPath();
  showAccountPicture();
  // Dereferences the lookup without a test. That holds because buildMenus added the actions asked
  // for below; removing one of them from the tables would make this dereference null.
  auto item = [](appkit::Menu& menu, const char* action) -> appkit::MenuItem& {
    return *menu.itemWithAction(action);
  };
  item(*avatarMenu_, "myProfile:").hidden = false;
  item(*avatarMenu_, "sendFeedback:").hidden = true;
  JPPTAppHelperAdapter* app = facade();
  if (!app) return;
  appkit::MenuItem& viewProfile = item(contactListMenu_, "viewProfile:");
  appkit::MenuItem& removeFriend = item(contactListMenu_, "removeFriend:");
  appkit::MenuItem& recommend = item(contactListMenu_, "recommendToFriends:");
  // The first matching kind wins. Facebook contacts cannot be added or removed from here, so those
  // controls go and the search field takes the freed width; Google gets both controls back; the
  // account and SSO kinds share one branch and the navigator's own style.
  if (app->isLoginFacebook()) {
    removeFriend.hidden = true;
    addContactButton_.setHidden(true);
    viewProfile.hidden = false;
    layoutSearchRow(false);
    if (navigatorHelper_) navigatorHelper_->adjustToIMStyle(false);
    recommend.title = room::shell::localized("MAIN_TELLOTHERS_FACEBOOK", "Tell Friends");
  } else if (app->isLoginGoogle()) {
    viewProfile.hidden = true;
    addContactButton_.setHidden(false);
    removeFriend.hidden = false;
    layoutSearchRow(true);
    if (navigatorHelper_) navigatorHelper_->adjustToIMStyle(true);
    recommend.title = room::shell::localized("MAIN_TELLOTHERS_GOOGLE", "Tell Others");
  } else if (app->isLoginVoduzo() || app->isLoginSSO()) {
    viewProfile.hidden = true;
    addContactButton_.setHidden(false);
    if (navigatorHelper_) navigatorHelper_->adjustToVoduzoStyle();
    recommend.title = room::shell::localized("MAIN_TELLOTHERS_GOOGLE", "Tell Others");
  }
}

void JPMainWindowController::layoutSearchRow(bool withAddContact) {
  // The field spans the column less its margins, and less the add-contact button when that is shown.
  const Rect field = searchField_.frame();
  // field.x() counts twice, as the left margin and an equal right one. In a column 300 wide with
  // margins of 20, the field is 300 - 40 - 24 = 236 wide and ends at 256, where the add-contact
  // button begins; without the button it is 260 wide.
  const double width = kContactColumnWidth - 2 * field.x() - (withAddContact ? addContactButton_.frame().width() : 0);
  searchField_.setFrame(Rect::make(field.x(), field.y(), std::max(0.0, width), field.height()));
}

// The order is the reading order on the page, as loadWindow turns the position into column and
// row. selectTab uses the same array, so a button added to it is both placed and hidden with page
// 0.
std::array<JPPTImageButton*, 4> JPMainWindowController::meetingPageButtons() {
  return {&hangoutButton_, &shareOnlyButton_, &joinMeetingButton_, &scheduleButton_};
}

// One page shows at a time: the meeting buttons belong to page 0.
void JPMainWindowController::selectTab(int32_t index) {
  selectedTab_ = index;
  for (JPPTImageButton* button : meetingPageButtons()) button->setHidden(index != 0);
  if (meetingListPage_) meetingListPage_->view().setHidden(index != kMeetingListTab);
}

void JPMainWindowController::navigateToMeeting() {
  LOG_INFO_LINE << "[JPMainWindowController navigateToMeeting]";
  selectTab(0);
  avatarButton_.setHidden(false);
  meetingListTypeControl_.setHidden(true);
  meetingListRefreshButton_.setHidden(true);
}

// Swaps the account button for the meeting-list head and shows the page before telling the host,
// so the host's reaction finds this tab already selected.
void JPMainWindowController::navigateToMeetingList() {
  LOG_INFO_LINE << "[JPMainWindowController navigateToMeetingList]";
  avatarButton_.setHidden(true);
  meetingListTypeControl_.setHidden(false);
  meetingListRefreshButton_.setHidden(false);
  selectTab(kMeetingListTab);
  host_.meetingListTabSelected();
}

// The layout makes the meeting-list page and hands it to the meeting-list helper, which fills it and
// carries out its rows' actions; it shows while the meeting list is the selected tab.
void JPMainWindowController::makeMeetingListPage(appkit::View& content, const Rect& frame) {
  JPMeetingListHelper* helper = host_.meetingListHelper();
  // Without a helper there is nothing to fill the page, and an existing page is kept, so repeated
  // calls do not stack pages.
  if (!helper || meetingListPage_) return;
  LOG_INFO_LINE << "[JPMainWindowController makeMeetingListPage]";
  meetingListPage_ = std::make_unique<JPMeetingListMainController>(*helper);
  meetingListPage_->view().setFrame(frame);
  meetingListPage_->view().setHidden(selectedTab_ != kMeetingListTab);
  content.addSubview(&meetingListPage_->view());
  // The helper receives a plain pointer while this controller keeps ownership, so
  // dropMeetingListPage must take the pointer back before the page is destroyed. The callback lets
  // the helper have the page dropped from its side.
  helper->setMeetingListController(meetingListPage_.get());
  helper->setOnGoing([this] { dropMeetingListPage(); });
  // The refresh button belongs to the window and outlives the page, so the page is looked up at
  // each click instead of being captured.
  meetingListRefreshButton_.setAction([this](appkit::Button&) {
    if (meetingListPage_) meetingListPage_->onRefreshMeetList();
  });
}

// Undoes makeMeetingListPage in the order that leaves no dangling pointer: first the helper's
// callback and controller, then the parent view, and the page itself last. Calling it without a
// page does nothing.
void JPMainWindowController::dropMeetingListPage() {
  if (!meetingListPage_) return;
  JPMeetingListHelper* helper = host_.meetingListHelper();
  if (helper) helper->setOnGoing(nullptr);
  // The helper is cleared only if it still points at this page; a controller that someone else has
  // set since then stays in place.
  if (helper && helper->meetingListController() == meetingListPage_.get()) helper->setMeetingListController(nullptr);
  meetingListPage_->view().removeFromSuperview();
  meetingListPage_.reset();
}

void JPMainWindowController::navigateToBuddies() { LOG_INFO_LINE << "[JPMainWindowController navigateToBuddies]"; }

void JPMainWindowController::clickToolbarItem(const std::string& identifier) {
  LOG_INFO_LINE << "[JPMainWindowController clickToolbarItem:], " << identifier;
  // The position of the identifier in the table is the tab index, so reordering
  // kToolbarIdentifiers changes which page a toolbar item opens. An unknown identifier leaves both
  // the tab and the selected item as they were.
  for (size_t index = 0; index < std::size(kToolbarIdentifiers); ++index) {
    if (identifier != kToolbarIdentifiers[index]) continue;
    selectTab(static_cast<int32_t>(index));
    selectedToolbarItem_ = identifier;
    return;
  }
}

// ---- Shell controller calls ----

void JPMainWindowController::resetInvitationCallMgr() {
  if (invitationCallMgr_) invitationCallMgr_->resetManager();
}

void JPMainWindowController::updateScheduleButton() {
  JPPTAppHelperAdapter* app = facade();
  // With no engine the button is disabled, just as when the web service cannot be used.
  scheduleButton_.setEnabled(app && app->canAccessDovaWebservice());
}

void JPMainWindowController::callStatusChanged(int32_t callStatus) {
  LOG_INFO_LINE << "[JPMainWindowController callStatusChanged:], status = " << callStatus;
  // On entering a meeting, the engine's active number goes to the invitation manager, which
  // declines the matching invitation; 0 is passed when the engine reports no number. The meeting
  // list hears of the change whatever the status is.
  if (callStatus == static_cast<int32_t>(kCallStatusInMeeting)) {
    JPPTUtilHelper::sharedHelper()->notifyConferenceAboutPTProcessID();
    JPPTAppHelperAdapter* app = facade();
    const std::optional<int64_t> active = app ? app->GetActiveMeetingNo() : std::nullopt;
    if (invitationCallMgr_) invitationCallMgr_->declineControllerWithMeetingNumber(active.value_or(0));
  }
  host_.meetingListCallStatusChanged(callStatus);
}

void JPMainWindowController::updateHangoutButtonHereAndInChatWindowsByStatus(int32_t callStatus) {
  LOG_INFO_LINE << "[JPMainWindowController updateHangoutButtonHereAndInChatWindowsByStatus:], status = "
                << callStatus;
}

void JPMainWindowController::showContactTabViewLoading() {
  LOG_INFO_LINE << "[JPMainWindowController showContactTabViewLoading]";
}

void JPMainWindowController::updateContactTabViewLoading(const std::string& text) {
  LOG_INFO_LINE << "[JPMainWindowController updateContactTabViewLoading:], " << text;
}

void JPMainWindowController::showContactTabViewError(const std::string& text) {
  LOG_INFO_LINE << "[JPMainWindowController showContactTabViewError:], " << text;
}

void JPMainWindowController::showContactTabViewList() {
  LOG_INFO_LINE << "[JPMainWindowController showContactTabViewList]";
}

void JPMainWindowController::updateHangoutWindowTabs() {
  if (loginWindowController_) loginWindowController_->updateHangoutWindowTabs();
}

// ---- Account ----

void JPMainWindowController::setCurrentUserFromMyself(bool pictureFromProfile) {
  JPBuddyHelperAdapter* buddies = JPPTAppInterfaceAdapter::sharedBuddyHelperInstance();
  const std::shared_ptr<JPPTBuddyItemAdapter> myself = buddies ? buddies->getBuddyMyself() : nullptr;
  updateProfileTitle();
  if (!myself) return;
  currentUser_.JID = orEmpty(myself->getJid());
  // The room's friendId is its JID. invitationModel compares an invitation's sender with it to
  // recognise the room's own invitations.
  currentUser_.friendId = currentUser_.JID;
  currentUser_.friendName = orEmpty(myself->getScreenName());
  currentUser_.remotePhotoUrl = orEmpty(myself->getPictureUrl());
  if (pictureFromProfile) {
    JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
    currentUser_.photoUrl = profile ? orEmpty(profile->getPictureLocalPath()) : "";
  } else {
    currentUser_.photoUrl = orEmpty(myself->getLocalPicturePath());
  }
  LOG_INFO_LINE << "[JPMainWindowController setCurrentUser], " << room::escapedForLog(currentUser_.JID)
                << ", photo = " << room::escapedForLog(currentUser_.photoUrl)
                << (pictureFromProfile ? " (the profile's picture)" : " (the buddy's picture)");
  // The button reads the user name itself; a path without a picture gives the default avatar.
  showAccountPicture();
}

void JPMainWindowController::showAccountPicture() {
  avatarButton_.updateButtonWithImage(currentUser_.photoUrl);
  // The button takes the user name's width, up to 320 points; in this window it keeps to the
  // contact column, so that a long name never reaches the meeting page's buttons beside it.
  const Rect f = avatarButton_.frame();
  // The cap comes after updateButtonWithImage because that call sets the width from the name. In a
  // column 300 wide the limit is 260, so a button grown to 320 is cut back to 260 while a narrower
  // one keeps its width.
  const double widest = kContactColumnWidth - 2 * kMargin;
  if (f.width() > widest) avatarButton_.setFrame(Rect::make(f.x(), f.y(), widest, f.height()));
}

void JPMainWindowController::updateMyUserInfo() {
  setCurrentUserFromMyself(true);
  updateMyProfileItem();
}

void JPMainWindowController::updateProfileTitle() { avatarButton_.updateProfileTitle(); }

void JPMainWindowController::updateMyProfileItem() {
  appkit::MenuItem* item = avatarMenu_->itemWithAction("myProfile:");
  if (!item) return;
  // A paid account sees its profile and others an offer to upgrade. The action stays "myProfile:"
  // in both cases, so both titles lead to the same handler.
  item->title = JPPTUtilHelper::sharedHelper()->isCurrentPaidUser()
                    ? room::shell::localized("PT_MY_PROFILE_MENU_PROFILE", "My Profile")
                    : room::shell::localized("SETTING_UPGRADETOPRO", "Upgrade to Pro");
}

void JPMainWindowController::onMyInfoReady(const platform::Notification&) { setCurrentUserFromMyself(false); }

void JPMainWindowController::onMyPicReady(const platform::Notification&) { setCurrentUserFromMyself(true); }

void JPMainWindowController::onMyAccountUpdated(const platform::Notification&) {
  LOG_INFO_LINE << "[JPMainWindowController onMyAccountUpdated:]";
  updateProfileTitle();
  updateMyProfileItem();
  if (scheduleWindowController_) scheduleWindowController_->onMyAccountUpdated();
  // Both the login controller and its settings window may be absent, the latter for example after
  // the quit flow; the update then stops with this window's own controls.
  if (JPSettingWindowController* settings =
          loginWindowController_ ? loginWindowController_->settingWindowController() : nullptr) {
    settings->onMyAccountUpdated();
  }
}

void JPMainWindowController::onLogOnly(const platform::Notification& n) {
  LOG_INFO_LINE << "[JPMainWindowController " << n.name << "]";
}

// The engine's request is valid only during the notification: it is read here and not kept.
void JPMainWindowController::onSubscriptionRequest(const platform::Notification& n) {
  const platform::Value value = platform::valueFor(n.userInfo, "wparam");
  const auto* request = value.asObject<std::shared_ptr<JPIMSubscriptionAdapter>>();
  if (!request || !*request) {
    LOG_WARNING_LINE << "[JPMainWindowController onSubscriptionRequest:], no request";
    return;
  }
  LOG_INFO_LINE << "[JPMainWindowController onSubscriptionRequest:], jid = " << orEmpty((*request)->getJid())
                << ", name = " << orEmpty((*request)->getBuddySN());
}

void JPMainWindowController::onFriendRequestRemoved(const platform::Notification& n) {
  LOG_INFO_LINE << "[JPMainWindowController onFriendRequestRemoved:], JID = "
                << platform::valueFor(n.userInfo, "JID").asString();
}

// The engine's message is valid only during the notification: it is read here and not kept.
void JPMainWindowController::onIMReceived(const platform::Notification& n) {
  const platform::Value value = platform::valueFor(n.userInfo, "wparam");
  const auto* message = value.asObject<std::shared_ptr<JPIMMessageAdapter>>();
  if (!message || !*message) {
    LOG_WARNING_LINE << "[JPMainWindowController onIMReceived:], no message";
    return;
  }
  const std::string from = orEmpty((*message)->getFromScreenName());
  const std::string to = orEmpty((*message)->getToScreenName());
  LOG_INFO_LINE << "[JPMainWindowController onIMReceived:], from = " << nameForJid(from) << " <" << from
                << ">, to = " << nameForJid(to) << " <" << to << ">, offline = " << (*message)->isOfflineMessage()
                << ", message = " << orEmpty((*message)->getMessage());
}

// Gives log lines a readable name: the room's own, then the contact's, and finally the JID itself.
// The test for an empty JID keeps an absent sender from matching currentUser_ while that is still
// blank, since both would be "".
std::string JPMainWindowController::nameForJid(const std::string& jid) const {
  if (!jid.empty() && room::text::isEqualToStringIgnoreCase(currentUser_.JID, jid) &&
      !currentUser_.friendName.empty()) {
    return currentUser_.friendName;
  }
  const JPFriend* contact = friendWithJId(jid);
  return contact && !contact->friendName.empty() ? contact->friendName : jid;
}

// ---- Invitations ----

std::optional<JPCMDWindowModel> JPMainWindowController::invitationModel(const platform::Notification& n) const {
  const platform::Value param = JPPTSinkEventHandler::parseNotify(n);
  const auto* invitation = param.asObject<std::shared_ptr<JPInvitationItemAdapter>>();
  if (!invitation || !*invitation) {
    LOG_INFO_LINE << "[JPMainWindowController invitation], no invitation in " << n.name;
    return std::nullopt;
  }
  JPCMDWindowModel model = JPCMDWindowModel::fromInvitation(*invitation);
  model.photoUrl = JPPTUtilHelper::sharedHelper()->getAvatarImagePath(model.friendId)
                       .value_or(JPAvatarLoader::defaultAvatarPath());
  // The room's own invitation (sent from another of its sessions) is not a call to it.
  if (!currentUser_.friendId.empty() && room::text::isEqualToStringIgnoreCase(model.friendId, currentUser_.friendId)) {
    LOG_INFO_LINE << "[JPMainWindowController invitation], the room's own invitation in " << n.name;
    return std::nullopt;
  }
  return model;
}

void JPMainWindowController::onInvitation(const platform::Notification& n) {
  if (auto model = invitationModel(n); model && invitationCallMgr_) invitationCallMgr_->incomeaVideoCall(*model);
}

void JPMainWindowController::onCallCancelled(const platform::Notification& n) {
  if (auto model = invitationModel(n); model && invitationCallMgr_) invitationCallMgr_->cancelCall(*model);
}

// ---- Meeting buttons ----

void JPMainWindowController::showEngineResult(int32_t result) {
  // The start and invite calls hand their results to this one place. Only the update answer has a
  // visible effect; other results are dropped without a message.
  if (result == kResultNeedsUpdate) host_.showUpdateWindow();
}

void JPMainWindowController::logMainWindowCommand(int32_t code, const std::string& text) const {
  LOG_INFO_LINE << "[JPMainWindowController], UI command " << code << ", " << text;
  if (JPLogUICommandAdapter* ui = JPPTAppInterfaceAdapter::sharedUICommandInstance()) ui->MainWindow(code, text);
}

void JPMainWindowController::joinMeeting() {
  // Nothing is opened here: the request goes out as a notification and its observers carry out the
  // join. joinVideoCall leads to the same post.
  platform::NotificationCenter::defaultCenter().post(kNoti_PTDockMenuItemJoinByID, this);
}

void JPMainWindowController::joinVideoCall() { joinMeeting(); }

void JPMainWindowController::scheduleMeeting() {
  // The schedule controller is made on first use, kept until cleanUp and shared with
  // editMeetingItem. A kept one whose window is off screen gets scheduleDovaMeeting before it is
  // shown; a new one goes straight to showWindow.
  if (scheduleWindowController_) {
    appkit::Window* window = scheduleWindowController_->isWindowLoaded() ? scheduleWindowController_->window() : nullptr;
    // A window on screen keeps what it shows; the window layer has no miniaturised state.
    if (!window || !window->isVisible()) scheduleWindowController_->scheduleDovaMeeting();
  } else {
    scheduleWindowController_ = std::make_unique<JPScheduleWindowController>(host_, desktop_);
  }
  scheduleWindowController_->showWindow();
}

void JPMainWindowController::editMeetingItem(int64_t meetingNumber) {
  if (!scheduleWindowController_) {
    scheduleWindowController_ = std::make_unique<JPScheduleWindowController>(host_, desktop_);
  }
  scheduleWindowController_->editMeetingItem(meetingNumber);
}

void JPMainWindowController::hangout() {
  JPPTAppHelperAdapter* app = facade();
  if (!app) return;
  const std::string meetingId = orEmpty(app->getCurrentMeetingID());
  // During a meeting this button does not start another one; it asks for the conference window to
  // come forward and logs code 8. Otherwise code 4 is logged before the engine is asked, so the
  // command is recorded whatever the engine answers. The empty lists mean that nobody is invited
  // at the start.
  if (app->getCallStatus() == kCallStatusInMeeting) {
    JPPTUtilHelper::sharedHelper()->postMessage(kNoti_PTBringConfWindowFront, {});
    logMainWindowCommand(kUICommandReturnToMeeting, "mettingId:" + meetingId);
    return;
  }
  logMainWindowCommand(kUICommandStartMeeting, "mettingId:" + meetingId);
  showEngineResult(app->startGroupVideoCallByJIDs({}, {}, inviteTemplate()));
}

void JPMainWindowController::shareOnlyMeeting() {
  JPPTAppHelperAdapter* app = facade();
  // Unlike hangout, a click during a meeting does nothing at all, not even bring the conference
  // forward.
  if (!app || app->getCallStatus() == kCallStatusInMeeting) return;
  showEngineResult(app->startGroupShareCallByJIDs({}, {}, inviteTemplate()));
}

// Takes one of three paths: outside a meeting it starts one with the contact; in a meeting it
// invites the contact when probeUserStatus answers false, and brings the conference window forward
// when it answers true. A null contact, as performAction passes when nothing is selected, ends it
// at once.
void JPMainWindowController::startDovaWithFriend(const JPFriend* contact) {
  JPPTAppHelperAdapter* app = facade();
  if (!contact || !app) return;
  const std::string who = "friendId:" + contact->friendId + " friendName:" + contact->friendName;
  if (app->getCallStatus() != kCallStatusInMeeting) {
    showEngineResult(app->inviteToVideoCallByJID(contact->JID, inviteTemplate()));
    logMainWindowCommand(kUICommandStartMeeting, "Start new Dova " + who);
  } else if (!app->probeUserStatus(contact->friendId)) {
    showEngineResult(app->inviteBuddiesToConfByJIDs({contact->JID}, {}, "", 0, inviteTemplate()));
    LOG_INFO_LINE << "[JPMainWindowController startDovaWithFriend:], Invite to Dova " << who;
  } else {
    JPPTUtilHelper::sharedHelper()->postMessage(kNoti_PTBringConfWindowFront, {});
    LOG_INFO_LINE << "[JPMainWindowController startDovaWithFriend:], Return to Dova " << who;
  }
}

void JPMainWindowController::startScreenShareWithFriend(const JPFriend* contact) {
  JPPTAppHelperAdapter* app = facade();
  if (!contact || !app || app->getCallStatus() == kCallStatusInMeeting) return;
  showEngineResult(app->inviteToScreenShareByJID(contact->JID, inviteTemplate()));
  LOG_INFO_LINE << "[JPMainWindowController startScreenShareWithFriend:], Start new screen share with friendId:"
                << contact->friendId << " friendName:" << contact->friendName;
}

void JPMainWindowController::setting() {
  // Index 1 is the same one that navigateToSettings uses in the login controller. sendFeedback
  // opens the same window at index 3. Without a login controller the command has no effect.
  if (loginWindowController_) loginWindowController_->openSettingWindow(1);
}

void JPMainWindowController::sendFeedback() {
  if (loginWindowController_) loginWindowController_->openSettingWindow(3);
}

void JPMainWindowController::about() {
  if (loginWindowController_) loginWindowController_->showAboutDialog();
}

void JPMainWindowController::check4Updates() { about(); }

void JPMainWindowController::help() {
  if (loginWindowController_) loginWindowController_->showHelp();
}

void JPMainWindowController::myProfile() {
  if (loginWindowController_) loginWindowController_->showMyProfile();
}

void JPMainWindowController::meetWithFriend() { LOG_INFO_LINE << "[JPMainWindowController meetWithFriend:]"; }

void JPMainWindowController::onAvatarImageButtonClicked() {
  LOG_INFO_LINE << "[JPMainWindowController onAvatarImageButtonClicked:]";
}

bool JPMainWindowController::validateMenuItem(const appkit::MenuItem&) const { return true; }

void JPMainWindowController::selectContact(size_t row) {
  // A row past the end clears the selection. The row counts within friendsForList_, the filtered
  // list, not friends_; keeping the contact itself instead of its index lets the selection survive
  // a later sort or search.
  selectedContact_ = row < friendsForList_.size() ? friendsForList_[row] : nullptr;
}

// Runs a menu or button action by name and tells the caller whether the name is known. Actions
// without arguments come from the table; those on a contact take selectedContact_ and so need
// selectContact first.
bool JPMainWindowController::performAction(const std::string& action) {
  using Handler = void (JPMainWindowController::*)();
  static const std::pair<const char*, Handler> kActions[] = {
      {"joinMeeting:", &JPMainWindowController::joinMeeting},
      {"joinVideoCall:", &JPMainWindowController::joinVideoCall},
      {"scheduleMeeting:", &JPMainWindowController::scheduleMeeting},
      {"hangout:", &JPMainWindowController::hangout},
      {"shareOnlyMeeting:", &JPMainWindowController::shareOnlyMeeting},
      {"setting:", &JPMainWindowController::setting},
      {"sendFeedback:", &JPMainWindowController::sendFeedback},
      {"about:", &JPMainWindowController::about},
      {"check4Updates:", &JPMainWindowController::check4Updates},
      {"help:", &JPMainWindowController::help},
      {"myProfile:", &JPMainWindowController::myProfile},
      {"signout:", &JPMainWindowController::signout},
      {"switchAccount:", &JPMainWindowController::switchAccount},
      {"clickAddContact:", &JPMainWindowController::clickAddContact},
      {"searchFriend:", &JPMainWindowController::searchFriend},
      {"clickContactErrorRetryButton:", &JPMainWindowController::clickContactErrorRetryButton},
      {"meetWithFriend:", &JPMainWindowController::meetWithFriend},
      {"onAvatarImageButtonClicked:", &JPMainWindowController::onAvatarImageButtonClicked},
  };
  for (const auto& [name, handler] : kActions) {
    if (action != name) continue;
    (this->*handler)();
    return true;
  }
  if (action == "startDovaWithFriend:") {
    startDovaWithFriend(selectedContact_.get());
  } else if (action == "startScreenShareWithFriend:") {
    startScreenShareWithFriend(selectedContact_.get());
  } else if (action == "viewProfile:" || action == "removeFriend:" || action == "recommendToFriends:") {
    // The room keeps no contact profiles or recommendations of its own.
    LOG_INFO_LINE << "[JPMainWindowController " << action << "]";
  } else {
    LOG_WARNING_LINE << "[JPMainWindowController performAction:], no action " << action;
    return false;
  }
  return true;
}

void JPMainWindowController::signout() {
  // signout and switchAccount send the same notification and differ in its boolean alone: false
  // signs out, true asks for an account switch.
  JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
}

void JPMainWindowController::switchAccount() {
  JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(true));
}

void JPMainWindowController::clickContactErrorRetryButton() {
  if (loginWindowController_) loginWindowController_->fbIMReconnecting();
}

void JPMainWindowController::clickAddContact() {
  JPPTAppHelperAdapter* app = facade();
  // Matches resetDataSource: for the account and SSO kinds the contacts are the host's favourites,
  // so adding one is the host's task.
  if (app && (app->isLoginVoduzo() || app->isLoginSSO())) {
    host_.onAddFavorite();
  } else {
    LOG_INFO_LINE << "[JPMainWindowController clickAddContact:], not for this sign-in";
  }
}

void JPMainWindowController::searchFriend() {
  const std::string keyword = room::text::trimWhitespaceAndNewline(searchField_.text());
  JPLogUICommandAdapter* ui = JPPTAppInterfaceAdapter::sharedUICommandInstance();
  // An empty keyword is not reported to the engine, but the list is rebuilt either way, so
  // clearing the field brings the full list back.
  if (!keyword.empty() && ui) ui->buddyList(0, keyword);
  updateFriendsForList();
}

// ---- Contacts ----

void JPMainWindowController::resetDataSource() {
  LOG_INFO_LINE << "[JPMainWindowController resetDataSource]";
  buddyPresenceChangedCount_ = 0;
  cachedPresenceChangeUsers_.clear();
  timer_ = platform::mainQueue().scheduleRepeating(kUIUpdateInterval, kUIUpdateInterval, platform::Duration{},
                                                   [this] { refreshStep(); });
  chats_.clear();
  friends_.clear();
  friendsForList_.clear();
  JPPTAppHelperAdapter* app = facade();
  if (app && (app->isLoginVoduzo() || app->isLoginSSO())) {
    // The pointer the host returned is stored, not a copy, so renameFriend or updateFriend write
    // to that same object. Null favourites are skipped because the lookups and the sort
    // dereference each entry.
    for (const std::shared_ptr<JPFriend>& favorite : host_.favoriteContacts()) {
      if (!favorite) continue;
      // The indexing is there for its side effect: it creates an empty chat entry for an id that
      // has none and leaves an existing one alone.
      chats_[favorite->friendId];
      friends_.push_back(favorite);
    }
  } else if (JPBuddyHelperAdapter* buddies = JPPTAppInterfaceAdapter::sharedBuddyHelperInstance()) {
    const int32_t count = buddies->getBuddyItemAccount();
    for (int32_t i = 0; i < count; ++i) {
      if (auto buddy = buddies->getBuddyItemByIndex(static_cast<uint32_t>(i))) addNewFriend(*buddy);
    }
  }
  updateFriendsForList();
  updateDockBadgeNumber();
}

// A linear search that ignores case and returns the first match. The pointer is borrowed: friends_
// keeps the ownership, so a caller must not hold it across an edit that removes the contact.
JPFriend* JPMainWindowController::friendWithJId(const std::string& jid) const {
  for (const auto& contact : friends_) {
    if (room::text::isEqualToStringIgnoreCase(contact->JID, jid)) return contact.get();
  }
  return nullptr;
}

JPFriend* JPMainWindowController::friendWithFriendId(const std::string& friendId) const {
  for (const auto& contact : friends_) {
    if (room::text::isEqualToStringIgnoreCase(contact->friendId, friendId)) return contact.get();
  }
  return nullptr;
}

std::string JPMainWindowController::friendNameWithFriendId(const std::string& friendId) const {
  const JPFriend* contact = friendWithFriendId(friendId);
  return contact ? contact->friendName : std::string();
}

void JPMainWindowController::addNewFriend(const JPPTBuddyItemAdapter& buddy) {
  const std::string jid = orEmpty(buddy.getJid());
  // Keeps JIDs unique regardless of case: "Ann@x" after "ann@x" is refused. A buddy without a JID
  // counts as "", so a second one like that is refused as well. The existing contact is not
  // updated here; that is updateFriend's part.
  if (friendWithJId(jid)) {
    LOG_INFO_LINE << "[JPMainWindowController addNewFriend:], exists already: " << jid;
    return;
  }
  auto contact = std::make_shared<JPFriend>();
  contact->JID = jid;
  contact->friendId = jid;
  contact->friendName = orEmpty(buddy.getScreenName());
  contact->photoUrl = orEmpty(buddy.getPicture());
  contact->remotePhotoUrl = orEmpty(buddy.getPictureUrl());
  contact->profileUrl = orEmpty(buddy.getProfileUrl());
  contact->unread = 0;
  contact->isPending = buddy.isPending();
  contact->isAvailable = buddy.isAvailable();
  contact->isNoneFriend = buddy.isNoneFriend();
  contact->online = buddy.isOnline();
  chats_[contact->friendId];
  friends_.push_back(std::move(contact));
  LOG_INFO_LINE << "[JPMainWindowController addNewFriend:], " << jid << ", contacts = " << friends_.size();
}

void JPMainWindowController::removeFriend(const JPPTBuddyItemAdapter& buddy) {
  const std::string jid = orEmpty(buddy.getJid());
  auto found = std::find_if(friends_.begin(), friends_.end(),
                            [&](const std::shared_ptr<JPFriend>& c) { return room::text::isEqualToStringIgnoreCase(c->JID, jid); });
  if (found == friends_.end()) return;
  // The selection must be compared before the erase, because erasing invalidates the iterator.
  // Clearing it keeps later contact actions from reaching a contact that is gone from friends_.
  if (*found == selectedContact_) selectedContact_.reset();
  friends_.erase(found);
  LOG_INFO_LINE << "[JPMainWindowController removeFriend:], " << jid << ", contacts = " << friends_.size();
}

void JPMainWindowController::renameFriend(const JPPTBuddyItemAdapter& buddy) {
  JPFriend* contact = friendWithJId(orEmpty(buddy.getJid()));
  if (!contact) return;
  contact->friendName = orEmpty(buddy.getScreenName());
  LOG_INFO_LINE << "[JPMainWindowController renameFriend:], " << contact->JID << " is " << contact->friendName;
}

void JPMainWindowController::updateFriend(const JPPTBuddyItemAdapter& buddy) {
  JPFriend* contact = friendWithJId(orEmpty(buddy.getJid()));
  if (!contact) return;
  // Overwrites the details with the buddy's current ones, so a text the engine no longer has
  // becomes empty. The unread count is left alone, and an unknown JID is ignored rather than
  // added.
  contact->friendName = orEmpty(buddy.getScreenName());
  contact->photoUrl = orEmpty(buddy.getPicture());
  contact->remotePhotoUrl = orEmpty(buddy.getPictureUrl());
  contact->profileUrl = orEmpty(buddy.getProfileUrl());
  contact->isPending = buddy.isPending();
  contact->isAvailable = buddy.isAvailable();
  contact->isNoneFriend = buddy.isNoneFriend();
  LOG_INFO_LINE << "[JPMainWindowController updateFriend:], " << contact->JID << " is " << contact->friendName;
}

// Skips the throttling of refreshStep and rebuilds at once, since the unread count decides both
// the badge and the order: a contact with unread messages moves to the top.
void JPMainWindowController::updateFriend(JPFriend* contact, int32_t unread) {
  if (!contact) return;
  contact->unread = unread;
  updateDockBadgeNumber();
  updateFriendsForList();
}

void JPMainWindowController::onBuddyEdit(const platform::Notification& n,
                                         void (JPMainWindowController::*edit)(const JPPTBuddyItemAdapter&)) {
  if (auto buddy = buddyOf(n)) (this->*edit)(*buddy);
  refreshStep();
}

void JPMainWindowController::onBuddyPic(const platform::Notification& n) {
  const auto buddy = buddyOf(n);
  // A null buddy also gives a null contact, so the single test below covers both before buddy is
  // dereferenced.
  JPFriend* contact = buddy ? friendWithJId(orEmpty(buddy->getJid())) : nullptr;
  if (!contact) return;
  contact->photoUrl = orEmpty(buddy->getPicture());
  LOG_INFO_LINE << "[JPMainWindowController onBuddyPic:], " << contact->JID << ", picture = " << contact->photoUrl;
  // The notification's name is derived from the contact's JID, so views showing that one contact
  // can listen for just its picture. The contact list is not rebuilt, as its rows are plain text.
  platform::NotificationCenter::defaultCenter().post(JPAvatarLoader::notificationName(contact->JID), this,
                                                     {{"imagePath", platform::Value(contact->photoUrl)}});
}

void JPMainWindowController::onBuddyPresence(const platform::Notification& n) {
  const auto buddy = buddyOf(n);
  if (!buddy) return;
  // The map keeps the latest presence per JID while the counter counts notifications: three
  // changes of one contact leave one entry and a count of 3. It is the count that triggers a
  // rebuild.
  cachedPresenceChangeUsers_[orEmpty(buddy->getJid())] = buddy->getPresence();
  ++buddyPresenceChangedCount_;
  LOG_DEBUG_LINE << "[JPMainWindowController onBuddyPresence:], changes waiting = " << buddyPresenceChangedCount_;
  // Before the first rebuild a burst of changes rebuilds at once rather than waiting for the timer.
  if (!lastUIUpdateTime_ && buddyPresenceChangedCount_ > kMaxUserPresenceChangeCount) refreshStep();
}

void JPMainWindowController::refreshStep() {
  if (buddyPresenceChangedCount_ == 0) return;
  // Returning here keeps the count, so the change is not lost: a later timer step finds it and
  // rebuilds once more than kUIUpdateMaxInterval has passed since the last rebuild. Rebuilds made
  // for a search or an unread change restart that wait too.
  if (lastUIUpdateTime_ && platform::clock().monotonic() - *lastUIUpdateTime_ <= kUIUpdateMaxInterval) return;
  cachedPresenceChangeUsers_.clear();
  buddyPresenceChangedCount_ = 0;
  updateFriendsForList();
}

// Derives the visible list from friends_, the search text and the sign-in kind, then redraws the
// rows. The sort reorders friends_ itself, so positions in it mean nothing between calls.
void JPMainWindowController::updateFriendsForList() {
  const std::string keyword = lower(room::text::trimWhitespaceAndNewline(searchField_.text()));
  std::stable_sort(friends_.begin(), friends_.end(),
                   [](const std::shared_ptr<JPFriend>& a, const std::shared_ptr<JPFriend>& b) {
                     // Most unread first, then the lower customPresence value, then the name.
                     // Names compare by byte value, so "Zoe" comes before "adam". The sort is
                     // stable: contacts equal in all three keep their previous order and do not
                     // jump about.
                     if (a->unread != b->unread) return a->unread > b->unread;
                     if (a->customPresence != b->customPresence) return a->customPresence < b->customPresence;
                     return a->friendName < b->friendName;
                   });
  JPPTAppHelperAdapter* app = facade();
  const bool facebook = app && app->isLoginFacebook();
  std::vector<std::shared_ptr<JPFriend>> list;
  for (const auto& contact : friends_) {
    // The limit applies after the sort, so contacts with unread messages are the last to be cut.
    if (list.size() >= kMaxDisplayUserCount) break;
    // Without a keyword, a Facebook sign-in lists just the contacts that are online or have unread
    // messages. With one, the name alone decides, so offline friends can be found too: " Ann " is
    // trimmed and lowered to "ann" and finds "Joanna".
    const bool taken = keyword.empty() ? (!facebook || contact->online || contact->unread > 0)
                                       : lower(contact->friendName).find(keyword) != std::string::npos;
    if (taken) list.push_back(contact);
  }
  friendsForList_ = std::move(list);
  // Set on each rebuild, whatever caused it. refreshStep measures its wait from here, and once it
  // is set onBuddyPresence no longer forces a rebuild for a burst of changes.
  lastUIUpdateTime_ = platform::clock().monotonic();
  ++listRebuildCount_;
  LOG_INFO_LINE << "[JPMainWindowController updateFriendsForList], " << friendsForList_.size() << " of "
                << friends_.size() << " contacts listed";
  layoutContactRows();
}

void JPMainWindowController::layoutContactRows() {
  // The rows leave the content view before they are destroyed, because the view was given plain
  // pointers to them.
  for (auto& row : contactRows_) row->removeFromSuperview();
  contactRows_.clear();
  // The list is kept up to date even without a window; its rows appear with the first rebuild
  // after loading. The check also comes before window() is used.
  if (!isWindowLoaded()) return;
  appkit::View& content = window()->contentView();
  // The text also appears when a search finds nothing, as it looks at the filtered list and not at
  // friends_.
  contactStatusText_.setText(friendsForList_.empty() ? room::shell::localized("MAIN_NO_CONTACTS", "No contacts")
                                                     : "");
  // As many rows as fit between the status line and the bottom margin.
  double y = contactStatusText_.frame().y() - kRowHeight;
  for (const auto& contact : friendsForList_) {
    // With h = 600 the status line is at 376, so the rows start at 352 and go down in steps of 24
    // to 40; the next would be at 16, below the margin of 20. That makes 14 rows, and further
    // contacts stay in friendsForList_ without a row.
    if (y < kMargin) break;
    auto row = std::make_unique<appkit::TextField>("contactRow",
                                                   Rect::make(kMargin, y, kContactColumnWidth - 2 * kMargin, kRowHeight - 4));
    row->setLineBreakMode(appkit::LineBreak::TruncateTail);
    row->setText(contact->unread > 0 ? contact->friendName + " (" + std::to_string(contact->unread) + ")"
                                     : contact->friendName);
    content.addSubview(row.get());
    contactRows_.push_back(std::move(row));
    y -= kRowHeight;
  }
}

void JPMainWindowController::updateDockBadgeNumber() {
  int32_t sum = 0;
  // Sums over friends_ and not the visible list, so a search or the display limit does not change
  // the badge: unread counts of 2, 0 and 3 give 5. A sum below zero is stored as 0.
  for (const auto& contact : friends_) sum += contact->unread;
  dockBadgeNumber_ = sum > 0 ? sum : 0;
}
