/*
 * Runs the touch panel: a top bar and toolbar on the left, and a tab view with the pages on the
 * right. The content manager owns the pages and the meeting helper, answers the pages' and
 * toolbar's requests, and follows call and sign-in events by changing page or spinner. To move the
 * toolbar it goes back through the panel, so each holds a pointer to the other, and the panel owns
 * the manager. That makes teardown order matter: the toolbar goes first, then the manager, which
 * takes its pages out of the tab view before destroying them.
 */
#include "room/screens/touch/touch_panel.h"

#include "platform/appkit/image.h"
#include "platform/commonkit/logging.h"
#include "room/core/adapters/conf_utils_helper.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/screen_texts.h"
#include "room/screens/touch/touch_host.h"
#include "room/screens/touch/touch_warning.h"
#include "room/screens/touch/touch_window_controller.h"

// Both macros leave the bracket open, so each use supplies the method name and the closing
// bracket: CONTENTS_LOG << "cleanup]" logs "[JMRoomPTContentsMgr cleanup]".
#define CONTENTS_LOG LOG_INFO_LINE << "[JMRoomPTContentsMgr "
#define PANEL_LOG LOG_INFO_LINE << "[JMPTMainViewController "

namespace {

// The toolbar takes 200 x 400 at the bottom left, the top bar the 200 x 80 above it, and the pages
// the remaining 600 x 480 on the right.
constexpr double kWidth = 800;
constexpr double kHeight = 480;
constexpr double kToolbarWidth = 200;
constexpr double kToolbarHeight = 400;

}  // namespace

// ---- Content manager ----

JMRoomPTContentsMgr::JMRoomPTContentsMgr(JMPTMainViewController* mainViewMgr, JMTouchWindowHost& host,
                                         JMTouchWindowController* touchWindow)
    : mainViewMgr_(mainViewMgr), host_(host), touchWindow_(touchWindow) {
  CONTENTS_LOG << "initWithMgr:]";
  auto& center = platform::NotificationCenter::defaultCenter();
  // All four observers are registered under this, so the single removeObserver(this) in cleanup
  // takes them all away. Their lambdas hold the raw pointer and must not outlive the manager.
  center.addObserver(this, kNoti_IPC_CallStatusChange,
                     [this](const platform::Notification& n) { onCallStatusChangedNotification(n); });
  center.addObserver(this, kNoti_Host_Not_Join, [this](const platform::Notification& n) {
    CONTENTS_LOG << "onConfJBHNotification:], notification = " << n.name << ", keys = " << n.userInfo.size();
    // The warning controller is looked up on each notification instead of being kept, because the
    // touch window may be null or have none at that moment; the event is then only logged.
    if (JMPTWarningViewController* warning = touchWindow_ ? touchWindow_->warningController() : nullptr) {
      warning->showJBHViewWithInfo(n.userInfo);
    }
  });
  center.addObserver(this, kNoti_Host_Join, [this](const platform::Notification& n) {
    CONTENTS_LOG << "onConfJBHHostJoinNotification:], notification = " << n.name;
    if (JMPTWarningViewController* warning = touchWindow_ ? touchWindow_->warningController() : nullptr) {
      warning->hideJBHView();
    }
  });
  center.addObserver(this, kNoti_Meeting_Request_Password, [this](const platform::Notification& n) {
    CONTENTS_LOG << "onConfRequestPasswordNotification:], notification = " << n.name;
    if (JMPTWarningViewController* warning = touchWindow_ ? touchWindow_->warningController() : nullptr) {
      warning->showPasswordView();
    }
  });
  // The pages that send requests get this as their action manager. All five must exist before
  // initPTContents, which takes the address of each one's view without checking.
  meetNowViewController_ = std::make_unique<JMRoomMeetNowViewController>(this);
  joinMeetingViewController_ = std::make_unique<JMJoinMeetingViewController>(this);
  reconnectViewController_ = std::make_unique<JMRPTMainReconnectViewController>(this);
  connectingPTViewController_ = std::make_unique<JMRPTMainConnectingViewController>();
  connectingMeetingController_ = std::make_unique<JMConnectMeetingViewController>();
  ptConfUtilHelper_ = std::make_unique<JMRoomPTConfUtilsHelper>();
}

JMRoomPTContentsMgr::~JMRoomPTContentsMgr() { cleanup(); }

void JMRoomPTContentsMgr::initPTContents(JMTouchTabView* tabView) {
  CONTENTS_LOG << "initPTContents:]";
  // The tab view is borrowed from the panel. It is stored even when null, and selectContentTab
  // then does nothing.
  ptContentTab_ = tabView;
  if (!tabView) return;
  tabView->addTabViewItem({kMeetNow, "Meet Now", "Meet Now", &meetNowViewController_->view()});
  tabView->addTabViewItem({kJoinMeeting, "Join Meeting", "Join Meeting", &joinMeetingViewController_->view()});
  tabView->addTabViewItem({kReconnect, "ReconnectPT", "Reconnect PT", &reconnectViewController_->view()});
  tabView->addTabViewItem({kSigningIn, "PTConnecting", "PT Connecting", &connectingPTViewController_->view()});
  tabView->addTabViewItem(
      {kMeetingConnecting, "Connecting Meeting", "Connecting Meeting", &connectingMeetingController_->view()});
}

// Every page change of this manager comes through here. An identifier without a page is logged and
// leaves the shown page in place, except that asking again for the page already shown first moves
// to the meet-now page.
void JMRoomPTContentsMgr::selectContentTab(const std::string& identifier) {
  if (!ptContentTab_) return;
  const std::string selected = ptContentTab_->selectedIdentifier();
  CONTENTS_LOG << "selectContentTab], identifier = " << identifier << ", selected = " << selected;
  // Selecting the shown page again passes through the first page, so the page is entered afresh.
  if (selected == identifier) ptContentTab_->selectTabViewItemWithIdentifier(kMeetNow);
  if (!ptContentTab_->selectTabViewItemWithIdentifier(identifier)) {
    CONTENTS_LOG << "selectContentTab], no page " << identifier;
  }
  // Runs even when no page was found, so the panel's refresh button follows the identifier asked
  // for, not the page that is shown.
  if (mainViewMgr_) mainViewMgr_->onShowMeetingList(identifier == "Meeting List");
}

void JMRoomPTContentsMgr::showMeetNowView() {
  if (meetNowViewController_) selectContentTab(kMeetNow);
}

void JMRoomPTContentsMgr::showJoinMeetingView() { selectContentTab(kJoinMeeting); }

void JMRoomPTContentsMgr::showReconnectPTView() { selectContentTab(kReconnect); }

void JMRoomPTContentsMgr::showConnectingPTView() { selectContentTab(kSigningIn); }

// The panel has no settings page: the selection finds nothing and the shown page stays.
void JMRoomPTContentsMgr::showSettingsView() { selectContentTab(kSettings); }

void JMRoomPTContentsMgr::showMeetingListView() { CONTENTS_LOG << "showMeetingListView]"; }

void JMRoomPTContentsMgr::showMeetingConnectingView() {
  CONTENTS_LOG << "showMeetingConnectingView]";
  // The page is brought up before its text and spinner are set. The number comes from the helper,
  // not from the notification, and 0 there gives the text without a number.
  selectContentTab(kMeetingConnecting);
  if (connectingMeetingController_ && ptConfUtilHelper_) {
    connectingMeetingController_->onStartConnecting(ptConfUtilHelper_->connectingMeetingNumber());
  }
}

void JMRoomPTContentsMgr::onMeetingConnectingStopped() {
  CONTENTS_LOG << "onMeetingConnectingStopped]";
  if (connectingMeetingController_) connectingMeetingController_->onStopConnecting();
}

// The manager does not know the toolbar: the request goes to the panel, which passes it on. After
// cleanup the panel pointer is null and the request ends here.
void JMRoomPTContentsMgr::switchToTab(int32_t type) {
  CONTENTS_LOG << "switchToTab], type = " << type;
  if (mainViewMgr_) mainViewMgr_->switchToolbarItem(type);
}

void JMRoomPTContentsMgr::postLoginAction() {
  CONTENTS_LOG << "postLoginAction]";
  switchToTab(JMPTControllerToolbar::kItemMeetingList);
}

void JMRoomPTContentsMgr::onBackFromIdle() { switchToTab(JMPTControllerToolbar::kItemMeetingList); }

void JMRoomPTContentsMgr::reconnectRoom() {
  CONTENTS_LOG << "reconnectRoom]";
  // The host is asked first, then the signing-in page is shown and its spinner started. The
  // spinner runs until one of the login handlers below stops it.
  host_.reconnectRoom();
  showConnectingPTView();
  if (connectingPTViewController_) connectingPTViewController_->onStartLogin();
}

bool JMRoomPTContentsMgr::startInstanceMeeting() {
  CONTENTS_LOG << "startInstanceMeeting]";
  // Here and in the start and join methods below, a helper that is gone reads as false, the same
  // answer as a refused start.
  return ptConfUtilHelper_ && ptConfUtilHelper_->startInstanceMeeting();
}

bool JMRoomPTContentsMgr::startMeeting(int64_t meetingNumber) {
  CONTENTS_LOG << "startMeeting], meetingNumber = " << meetingNumber;
  return ptConfUtilHelper_ && ptConfUtilHelper_->startMeeting(meetingNumber);
}

bool JMRoomPTContentsMgr::joinMeetingByNumber(int64_t meetingNumber, const std::string& userName) {
  CONTENTS_LOG << "joinMeetingByNumber], meetingNumber = " << meetingNumber;
  return ptConfUtilHelper_ && ptConfUtilHelper_->joinMeetingByNumber(meetingNumber, userName);
}

bool JMRoomPTContentsMgr::joinMeetingByDovaID(const std::string& dovaID, const std::string& userName, bool noAudio,
                                              bool notTurnOnVideo, const std::string& meetingPassword) {
  CONTENTS_LOG << "joinMeetingByDovaID]";
  return ptConfUtilHelper_ &&
         ptConfUtilHelper_->joinMeetingByDovaID(dovaID, userName, noAudio, notTurnOnVideo, meetingPassword);
}

// This three-argument form starts nothing and returns false every time; the name and password are
// neither used nor logged.
bool JMRoomPTContentsMgr::joinMeetingByNumber(int64_t meetingNumber, const std::string&, const std::string&) {
  CONTENTS_LOG << "joinMeetingByNumber:userName:meetingPassword:], not offered, meetingNumber = " << meetingNumber;
  return false;
}

void JMRoomPTContentsMgr::refreshMeetingList() { CONTENTS_LOG << "refreshMeetingList]"; }
void JMRoomPTContentsMgr::onAttachMeetingController() { CONTENTS_LOG << "onAttachMeetingController]"; }
void JMRoomPTContentsMgr::onDetachMeetingController() { CONTENTS_LOG << "onDetachMeetingController]"; }

void JMRoomPTContentsMgr::onCallStatusChangedNotification(const platform::Notification& notification) {
  const int64_t status = JPPTSinkEventHandler::parseNotify(notification).asInt();
  CONTENTS_LOG << "onCallStatusChangedNotification], status = " << status;
  // 1 opens the connecting page, and 0 and 2 both stop its spinner. Only 0 also moves the toolbar
  // to the meeting list, so a call going 1, 2, 0 changes the toolbar item once, at the end. Other
  // values are logged and ignored.
  if (status == 1) {
    showMeetingConnectingView();
  } else if (status == 0 || status == 2) {
    onMeetingConnectingStopped();
    if (status == 0) switchToTab(JMPTControllerToolbar::kItemMeetingList);
  }
}

void JMRoomPTContentsMgr::onDovaBoxLoginFinshed() {
  CONTENTS_LOG << "onDovaBoxLoginFinshed]";
  if (meetNowViewController_) meetNowViewController_->onDovaBoxLoginFinshed();
  // The toolbar switch is delayed, so it runs after the panel's own sign-in handler has added and
  // shown the toolbar. The returned entry is kept because the lambda captures this, and cleanup
  // clears the list before the pages go.
  postLoginActions_.push_back(platform::mainQueue().scheduleAfter(kPostLoginDelay, [this] { postLoginAction(); }));
  if (connectingPTViewController_) connectingPTViewController_->onStopLogin();
  // The host receives the manager as an untyped pointer. The registration is repeated at each
  // sign-in and taken back in onDovaBoxLogoutFinshed.
  host_.regLoginDelegate(this);
}

void JMRoomPTContentsMgr::onDovaBoxLogoutFinshed() {
  CONTENTS_LOG << "onDovaBoxLogoutFinshed]";
  host_.unregLoginDelegate();
}

void JMRoomPTContentsMgr::onLoginIMFailed(const std::string& reason) {
  CONTENTS_LOG << "onLoginIMFailed], reason = " << reason;
  // The spinner is stopped before the page is left; the reconnect page then offers the retry that
  // leads back to reconnectRoom.
  if (connectingPTViewController_) connectingPTViewController_->onStopLogin();
  showReconnectPTView();
}

// Ends the spinner only. Refreshing the room's details, switching the toolbar and registering the
// delegate belong to onDovaBoxLoginFinshed.
void JMRoomPTContentsMgr::onDovaLoginFinished() {
  CONTENTS_LOG << "onDovaLoginFinished]";
  if (connectingPTViewController_) connectingPTViewController_->onStopLogin();
}

// May run more than once: the panel calls it and then destroys the manager, whose destructor calls
// it again. Each step checks its pointer, so the second pass finds nothing to do.
void JMRoomPTContentsMgr::cleanup() {
  // The destructor cleans up again after the owner did: the line names the first clean-up only.
  if (mainViewMgr_) {
    CONTENTS_LOG << "cleanup]";
  }
  // Observers and delayed actions go first, so neither can reach a page while it is being taken
  // down.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  postLoginActions_.clear();
  if (meetNowViewController_) meetNowViewController_->cleanup();
  if (joinMeetingViewController_) joinMeetingViewController_->cleanUp();
  if (reconnectViewController_) reconnectViewController_->cleanup();
  if (connectingPTViewController_) connectingPTViewController_->cleanup();
  if (connectingMeetingController_) connectingMeetingController_->cleanup();
  if (ptConfUtilHelper_) ptConfUtilHelper_->cleanup();
  // The pages leave the tab view before they go.
  for (appkit::View* page : {meetNowViewController_ ? &meetNowViewController_->view() : nullptr,
                             joinMeetingViewController_ ? &joinMeetingViewController_->view() : nullptr,
                             reconnectViewController_ ? &reconnectViewController_->view() : nullptr,
                             connectingPTViewController_ ? &connectingPTViewController_->view() : nullptr,
                             connectingMeetingController_ ? &connectingMeetingController_->view() : nullptr}) {
    if (page) page->removeFromSuperview();
  }
  // The pages own the views the tab view was given by address, so they may be destroyed only after
  // the loop above has detached them.
  meetNowViewController_.reset();
  joinMeetingViewController_.reset();
  reconnectViewController_.reset();
  connectingPTViewController_.reset();
  connectingMeetingController_.reset();
  ptConfUtilHelper_.reset();
  ptContentTab_ = nullptr;
  // Clearing this marks the clean-up as done: it silences the log line of a second pass and stops
  // further calls to the panel.
  mainViewMgr_ = nullptr;
}

// ---- Panel ----

JMPTMainViewController::JMPTMainViewController(JMTouchWindowHost& host, JMTouchWindowController* touchWindow)
    : view_("JMPTMainView", appkit::Rect::make(0, 0, kWidth, kHeight)),
      topBar_("JMPTMainWindowTopBar", appkit::Rect::make(0, kToolbarHeight, kToolbarWidth, kHeight - kToolbarHeight)),
      roomTitleTextField_("Room title", appkit::Rect::make(10, 20, 130, 40)),
      ptContentView_("Touch pages", appkit::Rect::make(kToolbarWidth, 0, kWidth - kToolbarWidth, kHeight)),
      buttonRefreshList_("Refresh list", appkit::Rect::make(150, 20, 40, 40)) {
  PANEL_LOG << "init]";
  // The manager is made before the toolbar because the toolbar's constructor takes a raw pointer
  // to it. It also receives this while the panel is still being built, so its constructor may only
  // store that pointer.
  ptViewController_ = std::make_unique<JMRoomPTContentsMgr>(this, host, touchWindow);
  toolbarViewController_ = std::make_unique<JMPTControllerToolbar>(ptViewController_.get(), host);
  view_.addSubview(&topBar_);
  roomTitleTextField_.setText(room::screens::localized("Dova"));
  topBar_.addSubview(&roomTitleTextField_);
  buttonRefreshList_.setImage(appkit::Image::named("icon_refresh_normal"));
  buttonRefreshList_.setAlternateImage(appkit::Image::named("icon_refresh_pressed"));
  buttonRefreshList_.setAction([this](appkit::Button&) { onRefreshMeetingList(); });
  topBar_.addSubview(&buttonRefreshList_);
  view_.addSubview(&ptContentView_);
  // The panel's views are laid out here, where a loaded panel would be woken from its file.
  PANEL_LOG << "awakeFromNib]";
  // The pages join the tab view last, once it is part of the panel. The toolbar is not added here;
  // that waits for the first sign-in.
  ptViewController_->initPTContents(&ptContentView_);
}

JMPTMainViewController::~JMPTMainViewController() { cleanup(); }

void JMPTMainViewController::onDovaBoxLoginFinshed() {
  LOG_INFO_LINE << "[JMPTMainViewController onDovaBoxLoginFinshed]";
  // The content manager goes first and schedules its toolbar switch; the toolbar is added and
  // shown below before that delayed switch can run on the main thread.
  if (ptViewController_) ptViewController_->onDovaBoxLoginFinshed();
  addBottomItems();
  showToolbarView();
  // The helper may be missing, in which case the setting is left as it is.
  if (JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper()) util->enableAlwaysUsePMI4Meeting(false);
}

void JMPTMainViewController::onDovaBoxLogoutFinshed() {
  PANEL_LOG << "onDovaBoxLogoutFinshed]";
  if (ptViewController_) ptViewController_->onDovaBoxLogoutFinshed();
}

void JMPTMainViewController::addBottomItems() {
  PANEL_LOG << "addBottomItems]";
  if (!toolbarViewController_) return;
  appkit::View& toolbar = toolbarViewController_->toolbarView();
  // The toolbar view belongs to its controller and is only lent to the panel, so cleanup has to
  // remove it before the controller is destroyed.
  view_.addSubview(&toolbar);
  toolbar.setFrame(appkit::Rect::make(0, 0, kToolbarWidth, kToolbarHeight));
}

void JMPTMainViewController::showToolbarView() {
  PANEL_LOG << "showToolbarView]";
  if (toolbarViewController_) toolbarViewController_->showToolbarView();
}

void JMPTMainViewController::hideToolbarView() {
  PANEL_LOG << "hideToolbarView]";
  if (toolbarViewController_) toolbarViewController_->hideToolbarView();
}

// Middle step of the path from the content manager to the toolbar; it does nothing once the
// toolbar is gone.
void JMPTMainViewController::switchToolbarItem(int32_t type) {
  PANEL_LOG << "switchToolbarItem:], type = " << type;
  if (toolbarViewController_) toolbarViewController_->switchToolbarItem(type);
}

void JMPTMainViewController::onRefreshMeetingList() {
  PANEL_LOG << "onRefreshMeetingList]";
  if (ptViewController_) ptViewController_->refreshMeetingList();
}

void JMPTMainViewController::onShowMeetingList(bool show) {
  PANEL_LOG << "onShowMeetingList:], show = " << show;
  // The refresh button is only of use with the meeting list, so it is hidden for any other page
  // asked for.
  buttonRefreshList_.setHidden(!show);
}

void JMPTMainViewController::onAttachMeetingController() {
  PANEL_LOG << "onAttachMeetingController]";
  if (ptViewController_) ptViewController_->onAttachMeetingController();
}

void JMPTMainViewController::onDetachMeetingController() {
  PANEL_LOG << "onDetachMeetingController]";
  if (ptViewController_) ptViewController_->onDetachMeetingController();
}

JMRoomPTConfUtilsHelper* JMPTMainViewController::getPTConfUtil() const {
  PANEL_LOG << "getPTConfUtil]";
  // Either the manager or its helper may be gone, so both are checked and the caller gets null.
  // The result is what the helper itself returns, not the helper.
  JMRoomPTConfUtilsHelper* util = ptViewController_ ? ptViewController_->ptConfUtilHelper() : nullptr;
  return util ? util->getPTConfUtil() : nullptr;
}

// Safe to repeat: the destructor calls it after the owner may have done so, and with both
// controllers gone it neither logs nor does anything.
void JMPTMainViewController::cleanup() {
  if (toolbarViewController_ || ptViewController_) {
    PANEL_LOG << "cleanup]";
  }
  if (toolbarViewController_) {
    // The toolbar holds a raw pointer to the content manager, so it must be gone before the
    // manager is.
    toolbarViewController_->cleanup();
    toolbarViewController_->toolbarView().removeFromSuperview();
    toolbarViewController_.reset();
  }
  if (ptViewController_) {
    // Done while the tab view, a member of the panel, still exists, because the pages have to be
    // taken out of it.
    ptViewController_->cleanup();
    ptViewController_.reset();
  }
}
