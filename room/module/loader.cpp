/*
 * Makes the application's long-lived objects, runs the engine's idle pump, and takes everything
 * down in a fixed order. initPTLoader makes the single loader, whose constructor builds the
 * objects; initModule then starts the hub, the pump and the process activity; cleanUp reverses
 * this and also runs from the destructor. Between those, the loader answers questions about the
 * meeting and the main window by asking the objects it owns, with false or null once they are
 * gone. It also keeps the spinner windows shown on the room's screens.
 */
#include "room/module/loader.h"

#include <chrono>

#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/process_activity.h"
#include "platform/jcommonui/tick_sources.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/devices/device_access_authorization_helper.h"
#include "room/meetings/conference_status.h"
#include "room/meetings/mx_pt_ui_helper.h"
#include "room/messaging/favorite_helper.h"
#include "room/module/app_objects/module_interaction_pt.h"
#include "room/module/app_objects/pt_events_helper.h"
#include "room/module/app_objects/pt_main_menu_mgr.h"
#include "room/module/app_objects/pt_system_helper.h"
#include "room/module/hub/room_conference_events_host.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/hub/room_meetings_host.h"
#include "room/operations/auto_launch_controller.h"
#include "room/operations/operations_objects.h"
#include "room/screens/progress_spinner_window_controller.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/touch/touch_window_controller.h"
#include "room/module/app_objects/room_shell_host.h"
#include "room/shell/desktop_navigator.h"
#include "room/shell/desktop_workspace.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "room/shell/meeting_list_helper.h"
#include "room/shell/main_window_controller.h"
#include "room/signin/new_setup_helper.h"

namespace {

// Owned through this raw pointer and deleted in resetForTesting().
JPLoader* g_loader = nullptr;

// A tick every 100 ms is about ten engine idle calls a second; the leeway is 1 ms.
constexpr auto kIdleInterval = std::chrono::milliseconds(100);
constexpr auto kIdleLeeway = std::chrono::milliseconds(1);
constexpr uint64_t kActivityOptions = platform::ProcessActivity::kIdleSystemSleepDisabled |
                                      platform::ProcessActivity::kSuddenTerminationDisabled |
                                      platform::ProcessActivity::kAutomaticTerminationDisabled;

}  // namespace

void JPLoader::initPTLoader() {
  LOG_INFO_LINE << "[JPLoader initPTLoader]";
  // A second call keeps the existing loader, so pointers already handed out stay valid.
  if (!g_loader) g_loader = new JPLoader();
}

JPLoader* JPLoader::sharedInstance() { return g_loader; }

void JPLoader::resetForTesting() {
  // The pointer is cleared after the delete, so objects being cleaned up can still reach the
  // loader through sharedInstance().
  delete g_loader;
  g_loader = nullptr;
}

// g_loader is assigned when this constructor returns, so sharedInstance() is still null for
// whatever is built here. Objects that need the loader's state get a callback instead.
JPLoader::JPLoader() {
  LOG_INFO_LINE << "[JPLoader init], ZavoDiv";
  // Creation order: login window controller, room control hub, module interaction object, main-menu
  // manager, conference status indicator, system object, UI support object, join-conference object,
  // conference window follower, engine events object, meeting list, favourites, navigator, launch at
  // login.
  loginController_ = std::make_unique<JPLoginWindowController>(JPRoomShellHost::shared());
  roomControlHelper_ = std::make_unique<JMRoomControlHelper>();
  moduleInteraction_ = std::make_unique<JPModuleInteractionPT>();
  ptMainMenuMgr_ = std::make_unique<JPPTMainMenuMgr>();
  confStatus_ = std::make_unique<JPConferenceStatusIndicator>(JMRoomMeetingsHost::shared());
  systemHelper_ = std::make_unique<JPPTSystemHelper>();
  ptMXUIHelper_ = std::make_unique<JPMXPTUIHelper>(JMRoomConferenceEventsHost::shared());
  joinConfHelper_ = std::make_unique<JPJoinConfHelper>(JMRoomMeetingsHost::shared());
  confWindowFollower_ = std::make_unique<JPConfWindowFollower>();
  ptEventsHelper_ = std::make_unique<JPPTEventsHelper>();
  meetingListController_ =
      std::make_unique<JPMeetingListHelper>(JPRoomShellHost::shared(), room::JRDesktopWorkspace::system());
  // A changed favourite list refreshes the shell's main window while there is one.
  favoriteHelper_ = std::make_unique<JMFavoriteHelper>([this]() -> JMFavoriteDisplayController* {
    // Looked up at each call, since the main window controller may not exist yet or may have
    // changed.
    return loginController_ ? loginController_->mainWindowController() : nullptr;
  });
  navigatorHelper_ = std::make_unique<JMPTNavigatorHelper>(
      [this]() -> JRNavigatorMainWindow* { return loginController_ ? loginController_->mainWindowController() : nullptr; });
  // The login controller borrows this pointer; cleanUp() takes it back before the navigator is
  // destroyed.
  loginController_->setNavigatorHelper(navigatorHelper_.get());
  autoLaunchController_ = std::make_unique<JMRoomAutoLaunchController>();
  autoLaunchController_->setLaunchAtLogin(true);

  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  util->resetFileHandleCount();
  util->disableJMPRestartAutoReopen();
  util->runJMPGuardianProcess();

  isPTStartQuiting_ = false;
  waitingPromoteWindowList_.clear();

  JRSecondBasedTimerHelper::initJRSecondBasedTimerHelper();
  JRMinuteClockTimerHelper::initJRMinuteClockTimerHelper();
  // A watch that cannot start is logged and the loader carries on without it.
  if (!systemClockWatch_.start()) {
    LOG_WARNING_LINE << "[JPLoader] the system's clock and time zone cannot be watched";
  }
  if (!systemPowerWatch_.start()) {
    LOG_INFO_LINE << "[JPLoader] no system bus: the computer's power-off is not heard";
  }
  // The device access authorization object comes last; it reaches the room through the hub's host.
  deviceAccessAuthorizationHelper_ = std::make_unique<JRDeviceAccessAuthorizationHelper>(
      [this] { return roomControlHelper_ ? roomControlHelper_->peripheralsHost() : nullptr; });
}

JPLoader::~JPLoader() { cleanUp(); }

void JPLoader::initModule() {
  // Read for the log line alone; the start below does not depend on it. The engine's application
  // helper must already exist.
  bool needAutoLogin = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()->needDoAutoLogin();
  LOG_INFO_LINE << "JPLoader initModule, needAutoLogin = " << (needAutoLogin ? 1 : 0);
  // A later after-init binds the engine again and restarts the pump and the activity; the hub starts
  // once, as a second start would sign in, dial the daemon and start the log assistant a second time.
  if (moduleInitialised_) {
    LOG_WARNING_LINE << "[JPLoader initModule], the room is initialised already";
  } else {
    // Set before the hub starts, so a call that comes back here during that start cannot start it
    // again.
    moduleInitialised_ = true;
    if (roomControlHelper_) roomControlHelper_->initModule();
  }
  startIdleMessageProcessing();
  startProcessActivity();
}

void JPLoader::startIdleMessageProcessing() {
  if (JPPTUtilHelper::sharedHelper()->isMacOSMavericksOrLater()) {
    LOG_INFO_LINE << "[JPLoader startIdleMessageProcessing], create source timer";
    // Cancels a timer left by an earlier initModule, so that two pumps never run together.
    stopIdleMessageProcessing();
    idleTimer_ = platform::mainQueue().scheduleRepeating(kIdleInterval, kIdleInterval, kIdleLeeway,
                                                         [this] { processIdleMessages(); });
    LOG_INFO_LINE << "[JPLoader startIdleMessageProcessing], create source timer success";
  } else {
    // Older systems use a plain repeating run-loop timer; on the main queue both are the same.
    LOG_INFO_LINE << "[JPLoader startIdleMessageProcessing], NSTimer";
    stopIdleMessageProcessing();
    idleTimer_ = platform::mainQueue().scheduleRepeating(kIdleInterval, kIdleInterval, kIdleLeeway,
                                                         [this] { processIdleMessages(); });
  }
}

void JPLoader::stopIdleMessageProcessing() {
  if (JPPTUtilHelper::sharedHelper()->isMacOSMavericksOrLater()) {
    LOG_INFO_LINE << "[JPLoader stopIdleMessageProcessing], destroy timer source";
  } else {
    LOG_INFO_LINE << "[JPLoader stopIdleMessageProcessing]";
  }
  // Also reached before a first timer exists, because starting the pump always stops it first.
  idleTimer_.cancel();
}

void JPLoader::processIdleMessages() { JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()->energizeIdleProcess(); }

void JPLoader::startProcessActivity() {
  platform::ProcessActivity::systemLog("[JPLoader startProcessActivity], disable app nap");
  dovaActivity_ = platform::ProcessActivity::begin(kActivityOptions, "receiving OSC messages");
}

void JPLoader::stopProcessActivity() {
  LOG_INFO_LINE << "[JPLoader stopProcessActivity]";
  // 0 stands for no activity. Resetting it below keeps a repeated cleanUp() from ending the same
  // activity twice.
  if (dovaActivity_) {
    platform::ProcessActivity::end(dovaActivity_);
    dovaActivity_ = 0;
  }
}

bool JPLoader::canJoinByIDNow() const { return confStatus_ && confStatus_->canJoinByIDNow(); }

bool JPLoader::isInMeeting() const { return roomControlHelper_ && roomControlHelper_->isEnteringOrEnteredMeeting(); }

bool JPLoader::isEnteringMeeting() const { return roomControlHelper_ && roomControlHelper_->isEnteringMeeting(); }

bool JPLoader::isMeetingInProgress() const { return roomControlHelper_ && roomControlHelper_->isMeetingInProgress(); }

bool JPLoader::needsConfirmWhenClosingPT() const {
  // A system shutdown goes ahead without a question, even during a meeting.
  if (systemHelper_ && systemHelper_->isSystemShuttingDown()) return false;
  return isInMeeting();
}

room::JPAudioSettingSinkProtocol* JPLoader::getAudioSettingSink() const {
  return loginController_ ? loginController_->settingWindowController() : nullptr;
}

// The void pointer carries mainWindowController()'s own return type, and a caller must cast back
// to exactly that type. The constructor's callbacks show that the controller also converts to base
// types, and a cast from void straight to a base could give a wrong address. The same holds for
// getFavoriteDisplayController().
void* JPLoader::getMeetingListEditController() const {
  return loginController_ ? loginController_->mainWindowController() : nullptr;
}

void* JPLoader::getFavoriteDisplayController() const {
  return loginController_ ? loginController_->mainWindowController() : nullptr;
}

bool JPLoader::isPTMainWindowAvailable() const { return loginController_ && loginController_->isMainWindowLoaded(); }

void JPLoader::cleanBeforeShuttingDown() {
  if (loginController_) loginController_->cleanBeforeShuttingDown();
}

void JPLoader::showNormalInfoWindowWithString(const std::string& text) {
  LOG_INFO_LINE << "[JPLoader showNormalInfoWindowWithString]";
  // Set at the start of cleanUp(), while the UI helper still exists; without this check a late
  // message could open a view during teardown.
  if (isPTStartQuiting_) return;
  if (ptMXUIHelper_) ptMXUIHelper_->showMeetingErrorViewWithString(text);
}

void JPLoader::showUpdateWindow() {
  LOG_INFO_LINE << "[JPLoader showUpdateWindow]";
  if (roomControlHelper_ && roomControlHelper_->touchController()) {
    roomControlHelper_->touchController()->showUpgradeView();
  }
}

void JPLoader::showPTUI(int32_t showFlag, int32_t uiType) {
  LOG_INFO_LINE << "JPLoader showPTUI, showFlag = " << showFlag << ", uiType = " << uiType;
}

// Can be called ahead of the destructor, which calls it again: the owned objects are null by then
// and are skipped. The login window controller is not dropped here; it goes with the loader's
// members, so the code below can still use it.
void JPLoader::cleanUp() {
  LOG_INFO_LINE << "JPLoader cleanUp";
  isPTStartQuiting_ = true;
  stopProcessActivity();

  // Objects with a clean-up of their own, in this order.
  if (ptEventsHelper_) {
    // Clean-up runs while the member is still set, so the object can be reached through the loader
    // until reset() clears it. The same two steps are used for the objects below.
    ptEventsHelper_->cleanup();
    ptEventsHelper_.reset();
  }
  if (meetingListController_) {
    meetingListController_->cleanup();
    meetingListController_.reset();
  }
  if (favoriteHelper_) {
    favoriteHelper_->cleanup();
    favoriteHelper_.reset();
  }
  if (navigatorHelper_) {
    // The login controller outlives the navigator, so its borrowed pointer is cleared first.
    if (loginController_) loginController_->setNavigatorHelper(nullptr);
    navigatorHelper_->cleanup();
    navigatorHelper_.reset();
  }
  if (roomControlHelper_) {
    roomControlHelper_->cleanup();
    // From here on isInMeeting() and its relatives answer false, and the callback held by the
    // device access object returns null.
    roomControlHelper_.reset();
  }
  moduleInteraction_.reset();

  // The timer's callback holds a plain pointer to this loader, so it must be cancelled before the
  // loader goes.
  stopIdleMessageProcessing();

  // These clean up when released.
  ptMainMenuMgr_.reset();
  confStatus_.reset();
  systemHelper_.reset();
  ptMXUIHelper_.reset();

  if (joinConfHelper_) {
    joinConfHelper_->cleanup();
    joinConfHelper_.reset();
  }
  if (confWindowFollower_) {
    confWindowFollower_->cleanup();
    confWindowFollower_.reset();
  }
  if (autoLaunchController_) {
    autoLaunchController_->cleanUp();
    autoLaunchController_.reset();
  }
  // Spinner windows are closed before they are dropped, so none is left on a screen.
  for (auto& spinner : waitingPromoteWindowList_) spinner->close();
  waitingPromoteWindowList_.clear();
  if (deviceAccessAuthorizationHelper_) {
    deviceAccessAuthorizationHelper_->cleanup();
    deviceAccessAuthorizationHelper_.reset();
  }

  // The tick helpers are undone in the reverse of the constructor's order, after the objects above
  // have been dropped.
  JRMinuteClockTimerHelper::unInitJRMinuteClockTimerHelper();
  JRSecondBasedTimerHelper::unInitJRSecondBasedTimerHelper();
  systemClockWatch_.stop();
  systemPowerWatch_.stop();
}

// Centres a window on the conference window when there is one, otherwise on the main screen.
appkit::Rect JPLoader::calcWindowInitialRect(const appkit::Window* window) const {
  appkit::Rect base;
  if (confWindowFollower_ && confWindowFollower_->confWindow()) {
    base = confWindowFollower_->confWindow()->frame();
  } else if (auto main = appkit::Screen::mainScreen()) {
    base = main->frame();
  }
  // Without a window the size is empty, and the result is a point at the middle of the base.
  const appkit::Size size = window ? window->frame().size : appkit::Size{};
  // Half of the spare room goes on each side: a 400 x 300 window on a 1920 x 1080 base at (0, 0)
  // lands at (760, 390). A window larger than the base gets an origin outside it.
  return appkit::Rect{{base.x() + (base.width() - size.width) / 2, base.y() + (base.height() - size.height) / 2}, size};
}

void JPLoader::showWaitingPromoteWindow(bool promote) {
  LOG_INFO_LINE << "[JPLoader showWaitingPromoteWindow], bPromote = " << (promote ? 1 : 0);
  // Windows of an earlier change that was never closed are closed now, not left on the screens.
  for (auto& spinner : waitingPromoteWindowList_) spinner->close();
  waitingPromoteWindowList_.clear();
  for (const auto& screen : JMRoomUtilHelper::sharedUtilHelper()->getAllSupportedScreens()) {
    auto spinner = std::make_unique<ProgressSpinnerWindowController>(screen);
    LOG_INFO_LINE << "[JPLoader showWaitingPromoteWindow], screen.frame = " << appkit::toString(screen.frame());
    // The flag is inverted: a promotion passes false and the opposite change passes true.
    spinner->startAnimation(!promote);
    waitingPromoteWindowList_.push_back(std::move(spinner));
  }
}

void JPLoader::closeWaitingPromoteWindow() {
  LOG_INFO_LINE << "[JPLoader closeWaitingPromoteWindow]";
  for (auto& spinner : waitingPromoteWindowList_) spinner->close();
  waitingPromoteWindowList_.clear();
}

void JPLoader::relayoutWaitingPromoteWindows() {
  LOG_INFO_LINE << "-[JPLoader relayoutWaitingPromoteWindows], self.waitingPromoteWindowList.count="
                << waitingPromoteWindowList_.size();
  auto screens = JMRoomUtilHelper::sharedUtilHelper()->getSortedScreens();
  // With no screen there is nothing to lay out on, and front() below needs at least one; the
  // windows stay as they are.
  if (screens.empty()) return;
  for (size_t i = 0; i < waitingPromoteWindowList_.size(); ++i) {
    // Windows are matched to sorted screens by position, and those left over go to the first
    // screen. With three windows and two screens, the third joins the first on screen 0. No window
    // is added for an extra screen.
    waitingPromoteWindowList_[i]->relayoutWithScreen(i < screens.size() ? screens[i] : screens.front());
  }
}
