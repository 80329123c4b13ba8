/*
 * Builds, holds and tears down the room's feature objects, and relays room events between them.
 * The constructor fills slots in a fixed order and shows the television windows; initModule then
 * starts the parts that wait for a running graph, and cleanup empties the slots again. Between
 * those, an event such as sign-in, conference start or a screen change enters through one method
 * and is fanned out in written order to the slots that are filled. A slot may be empty at any
 * time, so event methods test it before use and state queries answer no, an empty string or null.
 * The main television window has its own slot; the other screens share one vector, which is null
 * after cleanup.
 */
#include "room/core/hub/room_control_helper.h"

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/conf_data/pt_data_helper.h"
#include "room/core/hub/pending_calls.h"
#include "room/core/hub/room_util_helper.h"
#include "room/core/hub/windows/aux_video_controller.h"
#include "room/core/hub/windows/call_out_waiting_window_controller.h"
#include "room/core/hub/windows/front_info_window_controller.h"
#include "room/core/hub/windows/main_video_controller.h"
#include "room/core/hub/windows/touch_window_controller.h"
#include "room/core/loader.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"

namespace {

// The argument is streamed between the opening text and the closing bracket, so HUB_LOG("init")
// logs "[JMRoomControlHelper init]". The macro ends without a semicolon, which the caller
// supplies.
#define HUB_LOG(text) LOG_INFO_LINE << "[JMRoomControlHelper " << text << "]"

// Calls the object's clean-up operation when it is present, then drops it.
template <typename T>
void cleanUpSlot(std::unique_ptr<T>& slot, void (T::*cleanupOperation)()) {
  // An empty slot is skipped, so cleaning the same slot twice runs the operation once.
  if (!slot) return;
  ((*slot).*cleanupOperation)();
  // Dropped after its clean-up operation has returned: a call back into the hub during that
  // operation still finds this object in its slot, while slots cleaned earlier already read as
  // null.
  slot.reset();
}

// For the usual case, where the operation is called cleanup(). T must declare a void, non-const
// cleanup() itself: were it merely inherited, &T::cleanup would name the base class, T would be
// deduced as two different types and the call would not compile. Classes whose operation has
// another name use the two-argument form.
template <typename T>
void cleanUpSlot(std::unique_ptr<T>& slot) {
  // Passing two arguments selects the overload above, so this does not call itself.
  cleanUpSlot(slot, &T::cleanup);
}

// Both accessors fetch the shared instance again at each call instead of keeping a pointer, and
// their callers test the result for null before using it.
JPPTAppHelperAdapter* roomFacade() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }
// Null here makes the profile queries fall back, as in initModule, where a missing profile counts
// as having no background image.
JPUserProfileAdapter* userProfile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }

}  // namespace

// Runs fn on the extra television windows in the order they were added; the main window is not
// among them and is called separately. fn must not add or delete an extra window, because changing
// the vector would invalidate the running loop. The template is defined in this source file, so
// other source files cannot instantiate it from the declaration alone.
template <typename Fn>
void JMRoomControlHelper::forEachAuxWindow(Fn fn) const {
  // The vector is null once cleanup has run, and late events then reach no extra window.
  if (!auxVideoControllers_) return;
  for (const auto& aux : *auxVideoControllers_) fn(*aux);
}

// ---- Building the graph ----
//
// Creation steps of objects whose subsystems are not built yet log their name and leave the slot
// empty; the subsystem that builds one fills its step.

JMRoomControlHelper::JMRoomControlHelper() {
  HUB_LOG("init");
  // Must exist before createAuxVideoControllers, which pushes into it without a null test. An
  // empty vector means no extra windows yet, while null means the hub has been cleaned up.
  auxVideoControllers_ = std::make_unique<std::vector<std::unique_ptr<JMRoomAuxVideoController>>>();
  createRoomIdleStatusHelper();
  // Registered before the windows exist. The handlers test each slot, so a notification arriving
  // during the build reaches just the objects created so far.
  registerNotifications();
  createTouchController();
  // Used without a null test because the step just before it always fills the slot; the main
  // window below relies on the same. Should either creation step become conditional, these calls
  // need a test.
  touchController_->showTouchWindow();
  createMainVideoController();
  mainVideoController_->showVideoWindow();
  createIMDataMgr();
  // The extra windows come after the main one and show themselves as they are created.
  createAuxVideoControllers();
  createRemoteController();
  createIdleView();
  createPasscodeWarning();
  createRoomWarningsHelper();
  createMouseEventHellper();
  createDisplayHelper();
  // The creation step may leave the slot empty, so the display set-up is skipped when there is no
  // display helper.
  if (displayHelper_) displayHelper_->initDisplaySetting();
  createH323Helper();
  createIncomingCallItems();
  // The extra windows were shown after the main one, so the main window is ordered to the front
  // again and made key once they are all up.
  if (mainVideoController_) mainVideoController_->window()->makeKeyAndOrderFront();
  createMeetingScheduler();
  createPSTNCallOutHelper();
  createAutoUpdateHelper();
  createRecyclingHelper();
  createDovaScreensHelper();
  createHealthReportHelper();
  createExtentionHelper();
  createPTDataHelper();
  createCalendarUtilHelper();
  createAudioSpecialProcess();
  createRoomDelegate();
  createDaemonHelper();
  createSIPCallHelper();
  createMeetingStatusHelper();
  createRemoteManagementHelper();
  createHdmiPluginHelper();
  createOperationTimeHelper();
  createMeetingAlertHelper();
  createMeetingAutoLauncher();
  createDigitalSignageManager();
  createJRJAAPIHelper();
  createSystemInfoHelper();
  createSetupHelper();
  createIMUIHelper();
  createCheckInHelper();
  createJRGDPRHelper();
  createMeetingWaitingHelper();
  createUserMutedAlertHelper();
  createMeetingTopBannerHelper();
  createFaceCountHelper();
  createLogAssistHelper();
  createRoomsProfilesHelper();
}

// The loader cleans the hub up before it drops it; a hub dropped without that still leaves no
// observer behind. Its objects go with it.
JMRoomControlHelper::~JMRoomControlHelper() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// The callbacks capture the raw hub pointer, so the registration must not outlive the hub. cleanup
// removes it first thing and the destructor removes it again for a hub that was never cleaned up.
// Both removals go by the observer, so a notification added here needs no extra line there.
void JMRoomControlHelper::registerNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_RoomMeetingViewsStatusUpdate,
                     [this](const platform::Notification& n) { onNotificationConfViewUpdated(n.userInfo); });
  center.addObserver(this, kNoti_UserOption_Updated,
                     [this](const platform::Notification&) { onNotificationUserOptionUpdated(); });
}

void JMRoomControlHelper::createRoomIdleStatusHelper() { HUB_LOG("createRoomIdleStatusHelper"); }

// Fills the slot without showing the window; the constructor does that in a separate call.
void JMRoomControlHelper::createTouchController() {
  HUB_LOG("createTouchController");
  touchController_ = std::make_unique<JMTouchWindowController>();
}

void JMRoomControlHelper::createMainVideoController() {
  HUB_LOG("createMainVideoController");
  mainVideoController_ = std::make_unique<JMRoomMainVideoController>();
}

void JMRoomControlHelper::createIMDataMgr() { HUB_LOG("createIMDataMgr"); }

// Creates one window for each screen besides the main one, in ascending position order.
// addMeetingTouchView depends on that order, since it stops at the first window whose position has
// no view. With 2 screens the result is a window at position 1; with 4 screens, windows at 1, 3
// and 4.
void JMRoomControlHelper::createAuxVideoControllers() {
  HUB_LOG("createAuxVideoControllers");
  const int32_t n = JMRoomUtilHelper::sharedUtilHelper()->getCountOfCurrentScreens();
  LOG_INFO_LINE << "[JMRoomControlHelper createAuxVideoControllers], screen count = " << n;
  // A single screen is taken by the main window, so the vector stays empty.
  if (n < 2) return;
  // Position 2 belongs to the main television window.
  for (int32_t position = 1; position <= n; ++position) {
    // Skipped rather than renumbered, so each window keeps the real position of its screen: the
    // windows for 3 screens carry 1 and 3, not 1 and 2.
    if (position == 2) continue;
    auto aux = std::make_unique<JMRoomAuxVideoController>(position);
    aux->showVideoWindow();
    // The vector takes ownership. The index is not the screen position: with 3 screens, index 1
    // holds position 3.
    auxVideoControllers_->push_back(std::move(aux));
  }
}

void JMRoomControlHelper::createRemoteController() { HUB_LOG("createRemoteController"); }
void JMRoomControlHelper::createIdleView() { HUB_LOG("createIdleView"); }
void JMRoomControlHelper::createPasscodeWarning() { HUB_LOG("createPasscodeWarning"); }
void JMRoomControlHelper::createRoomWarningsHelper() { HUB_LOG("createRoomWarningsHelper"); }
// The mouse movement monitor is created with the hub as its sink.
void JMRoomControlHelper::createMouseEventHellper() { HUB_LOG("createMouseEventHellper"); }
void JMRoomControlHelper::createDisplayHelper() { HUB_LOG("createDisplayHelper"); }
void JMRoomControlHelper::createH323Helper() { HUB_LOG("createH323Helper"); }

// Creates the window objects without showing them.
void JMRoomControlHelper::createIncomingCallItems() {
  HUB_LOG("createIncomingCallItems");
  incomingCallWindow_ = std::make_unique<JRFrontInfoWindowController>();
  // The incoming-call view controller belongs to telephony; its slot stays empty until then.
  callOutWaitingController_ = std::make_unique<JRCallOutWaitingWindowController>();
}

void JMRoomControlHelper::createMeetingScheduler() {}
void JMRoomControlHelper::createPSTNCallOutHelper() { HUB_LOG("createPSTNCallOutHelper"); }
void JMRoomControlHelper::createAutoUpdateHelper() { HUB_LOG("createAutoUpdateHelper"); }
void JMRoomControlHelper::createRecyclingHelper() { HUB_LOG("createRecyclingHelper"); }
void JMRoomControlHelper::createDovaScreensHelper() { HUB_LOG("createDovaScreensHelper"); }
void JMRoomControlHelper::createHealthReportHelper() { HUB_LOG("createHealthReportHelper"); }
void JMRoomControlHelper::createExtentionHelper() { HUB_LOG("createExtentionHelper"); }

void JMRoomControlHelper::createPTDataHelper() {
  HUB_LOG("createPTDataHelper");
  ptDataHelper_ = std::make_unique<JMPTDataHelper>();
}

void JMRoomControlHelper::createCalendarUtilHelper() { HUB_LOG("createCalendarUtilHelper"); }
void JMRoomControlHelper::createAudioSpecialProcess() { HUB_LOG("createAudioSpecialProcess"); }
void JMRoomControlHelper::createRoomDelegate() { HUB_LOG("createRoomDelegate"); }
// Unlike the other helpers created here, this one is given the hub itself. Creating it does not
// yet connect to the daemon; initModule does that once the whole graph stands.
void JMRoomControlHelper::createDaemonHelper() {
  HUB_LOG("createDaemonHelper");
  daemonHelper_ = std::make_unique<JRDaemonHelper>(*this);
}

// Daemon connection changes are passed to the health report. Nothing is remembered here, so a
// change that comes while the slot is empty is not delivered later.
void JMRoomControlHelper::onDaemonConnected() {
  if (healthReportHelper_) healthReportHelper_->onDaemonConnected();
}

void JMRoomControlHelper::onDaemonDisconnected() {
  if (healthReportHelper_) healthReportHelper_->onDaemonDisconnected();
}

// The result code goes on unchanged to the remote management helper and is dropped when there is
// none. The reply to disabling auto login takes the same path.
void JMRoomControlHelper::onSetOSAutoLoginResponse(int32_t result) {
  if (remoteManagementHelper_) remoteManagementHelper_->onSetOSAutoLoginResponse(result);
}

void JMRoomControlHelper::onDisableOSAutoLoginResponse(int32_t result) {
  if (remoteManagementHelper_) remoteManagementHelper_->onDisableOSAutoLoginResponse(result);
}

// Goes to a shared action instead of a slot, so it runs whichever helpers are present.
void JMRoomControlHelper::onInstallAudioDeviceResult(int32_t result) {
  room::pending::commonActionOnInstallAudioDeviceResult(result);
}
void JMRoomControlHelper::createSIPCallHelper() { HUB_LOG("createSIPCallHelper"); }
void JMRoomControlHelper::createMeetingStatusHelper() { HUB_LOG("createMeetingStatusHelper"); }
void JMRoomControlHelper::createRemoteManagementHelper() { HUB_LOG("createRemoteManagementHelper"); }
void JMRoomControlHelper::createHdmiPluginHelper() { HUB_LOG("createHdmiPluginHelper"); }
void JMRoomControlHelper::createOperationTimeHelper() { HUB_LOG("createOperationTimeHelper"); }
void JMRoomControlHelper::createMeetingAlertHelper() { HUB_LOG("createMeetingAlertHelper"); }
void JMRoomControlHelper::createMeetingAutoLauncher() { HUB_LOG("createMeetingAutoLauncher"); }
void JMRoomControlHelper::createDigitalSignageManager() { HUB_LOG("createDigitalSignageManager"); }
void JMRoomControlHelper::createJRJAAPIHelper() { HUB_LOG("createJRJAAPIHelper"); }
void JMRoomControlHelper::createSystemInfoHelper() { HUB_LOG("createSystemInfoHelper"); }
void JMRoomControlHelper::createSetupHelper() { HUB_LOG("createSetupHelper"); }
void JMRoomControlHelper::createIMUIHelper() { HUB_LOG("createIMUIHelper"); }
void JMRoomControlHelper::createCheckInHelper() { HUB_LOG("createCheckInHelper"); }
void JMRoomControlHelper::createJRGDPRHelper() { HUB_LOG("createJRGDPRHelper"); }
void JMRoomControlHelper::createMeetingWaitingHelper() { HUB_LOG("createMeetingWaitingHelper"); }
void JMRoomControlHelper::createUserMutedAlertHelper() { HUB_LOG("createUserMutedAlertHelper"); }
void JMRoomControlHelper::createMeetingTopBannerHelper() { HUB_LOG("createMeetingTopBannerHelper"); }
void JMRoomControlHelper::createFaceCountHelper() { HUB_LOG("createFaceCountHelper"); }
void JMRoomControlHelper::createLogAssistHelper() { HUB_LOG("createLogAssistHelper"); }
void JMRoomControlHelper::createRoomsProfilesHelper() { HUB_LOG("createRoomsProfilesHelper"); }

// ---- Starting the module ----

void JMRoomControlHelper::initModule() {
  // The language is refreshed before the main window and the other helpers run their own
  // initModule.
  if (roomFacade()) roomFacade()->updateSystemLanguage();
  const bool needAutoLogin = roomFacade() && roomFacade()->needDoAutoLogin();
  LOG_INFO_LINE << "[JMRoomControlHelper initModule], needAutoLogin = " << (needAutoLogin ? 1 : 0);
  // The update record is cleared before the connection is opened, so nothing that follows from
  // connecting can meet the old record.
  if (daemonHelper_) {
    daemonHelper_->clearUpdateRecord();
    daemonHelper_->connectDaemon();
  }
  if (mainVideoController_) mainVideoController_->initModule();
  // Three cases end as the empty string: no user profile, a profile without an image path, and an
  // empty path. None of them posts the notification below.
  const std::string background = userProfile() ? userProfile()->getBackGroundImageLocalPath().value_or("") : "";
  if (!background.empty()) {
    // Posted after the main window's initModule, so an observer registered there would already
    // hear it. The path travels under the key "param", and no sender is given.
    platform::NotificationCenter::defaultCenter().post(kNoti_BGImage_Updated, nullptr,
                                                       {{"param", platform::Value(background)}});
  }
  if (recyclingHelper_) recyclingHelper_->initModule();
  if (logAssistHelper_) logAssistHelper_->initModule();
}

// ---- Tearing the graph down ----

void JMRoomControlHelper::cleanup() {
  HUB_LOG("cleanup");
  // Unregistering comes first, so no notification handler runs against a graph that is half taken
  // down.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // From here slots empty one at a time, and the order decides what a helper can still ask the hub
  // while it cleans up. For example, the room delegate goes before the meeting status helper, so
  // isMeetingInProgress can still answer for it; after the status helper is gone the answer is no.
  // Check such queries before moving a line.
  cleanUpSlot(digitalSignageManager_);
  cleanUpSlot(mouseEventHelper_);
  cleanUpSlot(displayHelper_);
  cleanUpSlot(incomingCallController_);
  cleanUpSlot(callOutWaitingController_);
  cleanUpSlot(incomingCallWindow_);
  cleanUpSlot(touchController_);
  cleanUpSlot(roomWarningsHelper_);
  cleanUpSlot(mainVideoController_);
  // The windows clean themselves up while the vector still owns them; the reset then destroys them
  // and leaves the pointer null. That differs from an empty vector: addAuxVideoController refuses
  // to create a window when the pointer is null, so none can appear after clean-up.
  if (auxVideoControllers_) {
    for (auto& aux : *auxVideoControllers_) aux->cleanup();
    auxVideoControllers_.reset();
  }
  cleanUpSlot(idleViewController_);
  cleanUpSlot(remoteControlHelper_);
  cleanUpSlot(passcodeWarning_);
  // This class names its operation cleanUp, so it has to be passed explicitly; the face count and
  // log helpers below are further cases.
  cleanUpSlot(dovaIMDataMgr_, &JMDovaIMDataMgr::cleanUp);
  cleanUpSlot(h323CallHelper_);
  // The meeting scheduler is cleaned up but kept: it answers until the hub itself goes.
  if (meetingScheduler_) meetingScheduler_->cleanup();
  // Dropped without a clean-up call, so whatever it must release has to be released by its
  // destructor.
  pstnCallOutHelper_.reset();
  cleanUpSlot(autoUpdateHelper_);
  cleanUpSlot(recyclingHelper_);
  cleanUpSlot(dovaScreensHelper_);
  cleanUpSlot(healthReportHelper_);
  cleanUpSlot(extentionHelper_);
  // By now the windows are gone and the controller link has been dropped, while the room delegate
  // and the meeting status helper are still in their slots.
  cleanUpSlot(ptDataHelper_);
  cleanUpSlot(calendarUtilHelper_);
  cleanUpSlot(audioSpecialProcess_);
  cleanUpSlot(roomDelegate_);
  // The health report went earlier, so a daemon connection change reported during this step ends
  // in the empty-slot test of onDaemonConnected or onDaemonDisconnected.
  cleanUpSlot(daemonHelper_);
  cleanUpSlot(sipCallHelper_);
  cleanUpSlot(meetingStatusHelper_);
  cleanUpSlot(remoteManagementHelper_);
  cleanUpSlot(hdmiPluginHelper_);
  cleanUpSlot(operationTimeHelper_);
  cleanUpSlot(meetingAlertHelper_);
  cleanUpSlot(roomIdleStatusHelper_);
  cleanUpSlot(systemInfoHelper_);
  cleanUpSlot(meetingAutoLauncher_);
  cleanUpSlot(jaapiHelper_);
  cleanUpSlot(setupHelper_);
  cleanUpSlot(imUIHelper_);
  cleanUpSlot(checkInHelper_);
  cleanUpSlot(gdprHelper_);
  cleanUpSlot(meetingWaitingHelpler_);
  cleanUpSlot(userMutedAlertHelper_);
  cleanUpSlot(meetingTopBannerHelpler_);
  cleanUpSlot(faceCountHelper_, &JRFaceCountHelper::cleanUp);
  cleanUpSlot(logAssistHelper_, &jLogAssistantHelper::uninitModule);
  cleanUpSlot(roomsProfilesHelper_);
}

// ---- Extra television windows ----

void JMRoomControlHelper::addAuxVideoController() {
  // Adds at most one window per call, so a caller that gained two screens has to call twice. The
  // screen is chosen by counting the windows that already exist.
  HUB_LOG("addAuxVideoController");
  auto* screens = JMRoomUtilHelper::sharedUtilHelper();
  const int32_t n = screens->getCountOfCurrentScreens();
  // One screen belongs to the main window, so n screens need n - 1 extra windows. With 3 screens
  // and 2 windows, 2 >= 2 and nothing is added; with 1 window a second one follows. The size is
  // cast to a signed type so that n = 0 compares as 0 >= -1 and also stops here.
  if (!auxVideoControllers_ || static_cast<int32_t>(auxVideoControllers_->size()) >= n - 1) {
    LOG_INFO_LINE << "[JMRoomControlHelper addAuxVideoController] Aux Window is enough";
    return;
  }
  // Lists the positions not used by the main window, in ascending order. The main position is
  // asked from the screen utility at each call.
  std::vector<int32_t> positions;
  for (int32_t p = 1; p <= n; ++p) {
    if (p != screens->getMainVideoScreenGeographicalPos()) positions.push_back(p);
  }
  // The window count serves as the index of the next free position. With 3 screens, the main
  // window at 2 and one extra window, the list is {1, 3}, next is 1 and the new window gets
  // position 3. This holds as long as windows are added in ascending order and removed from the
  // end.
  const size_t next = auxVideoControllers_->size();
  if (next >= positions.size()) return;
  auto aux = std::make_unique<JMRoomAuxVideoController>(positions[next]);
  aux->showVideoWindow();
  // A window added late missed the moment the main window switched to its join-only background, so
  // it is brought to the same view here.
  if (mainVideoController_ && mainVideoController_->isShowingDefaultBackgroundForJoinMeetingOnlyMode()) {
    aux->showPTViewInJoinMeetingOnlyMode();
  }
  auxVideoControllers_->push_back(std::move(aux));
}

// Removes the window added last, the reverse of addAuxVideoController, so the remaining windows
// still match the start of its position list. The caller decides when a window is surplus; the
// screen count is not consulted.
void JMRoomControlHelper::deleteAuxVideoController() {
  HUB_LOG("deleteAuxVideoController");
  // Covers a hub already cleaned up as well as an empty vector, on which back() would be
  // undefined.
  if (!auxVideoControllers_ || auxVideoControllers_->empty()) {
    LOG_INFO_LINE << "[JMRoomControlHelper deleteAuxVideoController] Aux Window had been deleted";
    return;
  }
  // The window is cleaned up while the vector still owns it; pop_back then destroys it.
  auxVideoControllers_->back()->cleanup();
  auxVideoControllers_->pop_back();
}

// ---- Sign-in, sign-out and the conference ----

void JMRoomControlHelper::onDovaBoxLoginFinshed() {
  HUB_LOG("onDovaBoxLoginFinshed");
  // The controller listener opens before any object hears of the sign-in.
  if (remoteControlHelper_) remoteControlHelper_->startListen();
  // The remaining calls tell the helpers one after another, each in the same call, so a later
  // helper can already see what an earlier one changed. The main television window is not told
  // from here.
  if (roomIdleStatusHelper_) roomIdleStatusHelper_->onDovaBoxLoginFinshed();
  if (touchController_) touchController_->onDovaBoxLoginFinshed();
  if (remoteControlHelper_) remoteControlHelper_->onDovaBoxLoginFinshed();
  if (healthReportHelper_) healthReportHelper_->onDovaBoxLoginFinshed();
  if (recyclingHelper_) recyclingHelper_->onDovaBoxLoginFinshed();
  if (audioSpecialProcess_) audioSpecialProcess_->onDovaBoxLoginFinshed();
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.onDovaBoxLoginFinshed(); });
  // Two settings are applied through the delegate in place of a sign-in call. The hide-my-screen
  // update passes true here, whereas the one made when web options change passes false.
  if (roomDelegate_) {
    roomDelegate_->disableOptimizeVideoSharing();
    roomDelegate_->updateHideMyScreenVideoOption(true);
  }
  if (sipCallHelper_) sipCallHelper_->onDovaBoxLoginFinshed();
  if (operationTimeHelper_) operationTimeHelper_->onDovaBoxLoginFinshed();
  if (meetingAutoLauncher_) meetingAutoLauncher_->onDovaBoxLoginFinshed();
  if (digitalSignageManager_) digitalSignageManager_->onDovaBoxLoginFinshed();
  // The media object is a shared instance and not a slot of the hub, so it is fetched when needed
  // and may be null.
  if (auto* media = JPPTMediaHelper::sharedMediaHelper()) media->onDovaBoxLoginFinshed();
  if (gdprHelper_) gdprHelper_->onDovaBoxLoginFinshed();
  if (calendarUtilHelper_) calendarUtilHelper_->onDovaBoxLoginFinshed();
  if (meetingTopBannerHelpler_) meetingTopBannerHelpler_->onDovaBoxLoginFinshed();
  // The mirror state is worked out at sign-in and again whenever the web options change.
  if (displayHelper_) displayHelper_->updateScreensMirrorState();
  if (faceCountHelper_) faceCountHelper_->onDovaBoxLoginFinshed();
  if (roomsProfilesHelper_) roomsProfilesHelper_->onDovaBoxLoginFinshed();
}

// Not an exact mirror of sign-in: the order differs, and some helpers hear just one of the two.
// The Dova screens, JAAPI, setup and IM helpers are told of signing out but not of signing in, so
// add a new helper to both lists deliberately.
void JMRoomControlHelper::onDovaBoxLogoutFinshed() {
  HUB_LOG("onDovaBoxLogoutFinshed");
  if (dovaScreensHelper_) dovaScreensHelper_->onDovaBoxLogoutFinshed();
  if (auto* media = JPPTMediaHelper::sharedMediaHelper()) media->onDovaBoxLogoutFinshed();
  if (roomIdleStatusHelper_) roomIdleStatusHelper_->onDovaBoxLogoutFinshed();
  if (touchController_) touchController_->onDovaBoxLogoutFinshed();
  // A controller paired without sign-in keeps its connection.
  if (!isJoinOnlyMode() && remoteControlHelper_) remoteControlHelper_->stopListen();
  // Told in both modes, and after the listener has been stopped where it has to be.
  if (remoteControlHelper_) remoteControlHelper_->onDovaBoxLogoutFinshed();
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.onDovaBoxLogoutFinshed(); });
  // The calendar engine is told directly; the helper is just the way to reach it.
  if (calendarUtilHelper_) calendarUtilHelper_->calendarEngine()->onLogoutFinished();
  if (sipCallHelper_) sipCallHelper_->onDovaBoxLogoutFinshed();
  if (operationTimeHelper_) operationTimeHelper_->onDovaBoxLogoutFinshed();
  if (meetingAutoLauncher_) meetingAutoLauncher_->onDovaBoxLogoutFinshed();
  if (digitalSignageManager_) digitalSignageManager_->onDovaBoxLogoutFinshed();
  if (jaapiHelper_) jaapiHelper_->onDovaBoxLogoutFinshed();
  // isJoinOnlyMode reads this helper, so its sign-out comes after the listener decision above.
  // Moved ahead of that decision, a change of mode at sign-out could alter whether the controllers
  // stay connected.
  if (setupHelper_) setupHelper_->onDovaBoxLogoutFinshed();
  if (imUIHelper_) imUIHelper_->onDovaBoxLogoutFinshed();
  if (displayHelper_) displayHelper_->onDovaBoxLogoutFinshed();
  if (faceCountHelper_) faceCountHelper_->onDovaBoxLogoutFinished();
  if (meetingTopBannerHelpler_) meetingTopBannerHelpler_->onDovaBoxLogoutFinshed();
  if (roomsProfilesHelper_) roomsProfilesHelper_->onDovaBoxLogoutFinshed();
}

// Two routes are used: the recycling helper is taken from the hub the loader holds at this moment,
// the system info helper from this object. With no loader, or no hub in it, the first call is
// skipped and the second still runs.
void JMRoomControlHelper::onDovaBoxLoginFinshedAfterDealy() {
  JPLoader* loader = JPLoader::sharedInstance();
  JMRoomControlHelper* hub = loader ? loader->roomControlHelper() : nullptr;
  if (hub && hub->recyclingHelper()) hub->recyclingHelper()->onDovaBoxLoginFinshedAfterDealy();
  if (systemInfoHelper_) systemInfoHelper_->onDovaBoxLoginFinshedAfterDealy();
}

// Tells the helpers that a conference has begun. The meeting status helper hears it before the
// television windows do, so a window that asks the hub for the meeting state gets the answer of a
// helper already informed. notifyOnConfLeave keeps that order.
void JMRoomControlHelper::notifyOnConfReady() {
  HUB_LOG("notifyOnConfReady");
  // Fetched once and used twice below, first to report the conference and then, after the windows
  // have been told, to reset its device event state.
  auto* media = JPPTMediaHelper::sharedMediaHelper();
  if (meetingTopBannerHelpler_) meetingTopBannerHelpler_->notifyOnConfReady();
  if (digitalSignageManager_) digitalSignageManager_->notifyOnConfReady();
  if (media) media->notifyOnConfReady();
  if (dovaScreensHelper_) dovaScreensHelper_->notifyOnConfReady();
  if (meetingStatusHelper_) meetingStatusHelper_->notifyOnConfReady();
  if (mainVideoController_) mainVideoController_->notifyOnConfReady();
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.notifyOnConfReady(); });
  if (media) media->resetHandleEventDeviceNoCallback();
  if (pstnCallOutHelper_) pstnCallOutHelper_->notifyOnConfReady();
  if (recyclingHelper_) recyclingHelper_->notifyOnConfReady();
  if (roomDelegate_) roomDelegate_->notifyOnConfReady();
  if (sipCallHelper_) sipCallHelper_->notifyOnConfReady();
  if (remoteManagementHelper_) remoteManagementHelper_->notifyOnConfReady();
  if (auto* usage = JRUsageEventCenter::shareInstance()) usage->notifyOnConfReady();
  if (setupHelper_) setupHelper_->notifyOnConfReady();
  if (meetingWaitingHelpler_) meetingWaitingHelpler_->notifyOnConfReady();
  if (faceCountHelper_) faceCountHelper_->notifyOnConfReady();
  if (roomsProfilesHelper_) roomsProfilesHelper_->notifyOnConfReady();
  if (hdmiPluginHelper_) hdmiPluginHelper_->notifyOnConfReady();
}

// The list is not the same as for notifyOnConfReady. The H.323 and muted-alert helpers hear just
// the end, while signage, the Dova screens, the phone dial-out, the waiting and the HDMI helpers
// hear just the start.
void JMRoomControlHelper::notifyOnConfLeave() {
  HUB_LOG("notifyOnConfLeave");
  if (meetingStatusHelper_) meetingStatusHelper_->notifyOnConfLeave();
  if (mainVideoController_) mainVideoController_->notifyOnConfLeave();
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.notifyOnConfLeave(); });
  // The same reset as at the start of a conference, so it is done on both edges of a meeting.
  if (auto* media = JPPTMediaHelper::sharedMediaHelper()) media->resetHandleEventDeviceNoCallback();
  if (recyclingHelper_) recyclingHelper_->notifyOnConfLeave();
  if (roomDelegate_) roomDelegate_->notifyOnConfLeave();
  if (sipCallHelper_) sipCallHelper_->notifyOnConfLeave();
  if (remoteManagementHelper_) remoteManagementHelper_->notifyOnConfLeave();
  if (auto* usage = JRUsageEventCenter::shareInstance()) usage->notifyOnConfLeave();
  if (setupHelper_) setupHelper_->notifyOnConfLeave();
  if (h323CallHelper_) h323CallHelper_->onConfLeave();
  if (userMutedAlertHelper_) userMutedAlertHelper_->notifyOnConfLeave();
  if (meetingTopBannerHelpler_) meetingTopBannerHelpler_->notifyOnConfLeave();
  if (faceCountHelper_) faceCountHelper_->notifyOnConfLeave();
  if (roomsProfilesHelper_) roomsProfilesHelper_->notifyOnConfLeave();
}

void JMRoomControlHelper::notifyOnConfPreReconnecting() {
  HUB_LOG("notifyOnConfPreReconnecting");
  if (meetingStatusHelper_) meetingStatusHelper_->notifyOnConfPreReconnecting();
}

// The shared interface adjustment always runs, and before the screens are handled; the second step
// needs the Dova screens helper.
void JMRoomControlHelper::notifyOnEnteringMeeting() {
  HUB_LOG("notifyOnEnteringMeeting");
  room::pending::commonActionAdjustUIOnGoingToBeMeeting();
  if (dovaScreensHelper_) dovaScreensHelper_->handleRoomScreens(3, 0, 0, 0);
}

void JMRoomControlHelper::goingToMeetingWithInfo(const std::string& info) {
  LOG_INFO_LINE << "[JMRoomControlHelper goingToMeetingWithInfo], info = " << info;
  if (mainVideoController_) mainVideoController_->goingToMeetingWithInfo(info);
}

void JMRoomControlHelper::notifyHasAutoReconnectingMeeting(bool has) {
  if (roomDelegate_) roomDelegate_->notifyHasAutoReconnectingMeeting(has);
}

// Only the main window is told of an established call. When the call ends, the display helper is
// told as well, and before the window.
void JMRoomControlHelper::notifyOnSipCallEstablished() {
  if (mainVideoController_) mainVideoController_->notifyOnSipCallEstablished();
}

void JMRoomControlHelper::notifyOnSipCallTerminated() {
  if (displayHelper_) displayHelper_->notifyOnSipCallTerminated();
  if (mainVideoController_) mainVideoController_->notifyOnSipCallTerminated();
}

// ---- Controllers and manual operations ----

void JMRoomControlHelper::onControllerConnected() {
  HUB_LOG("onControllerConnected");
  if (mainVideoController_) mainVideoController_->onControllerConnected();
  if (healthReportHelper_) healthReportHelper_->onControllerConnected();
  if (recyclingHelper_) recyclingHelper_->onControllerConnected();
  if (meetingAutoLauncher_) meetingAutoLauncher_->onControllerConnected();
  if (setupHelper_) setupHelper_->onControllerConnected();
  // The number tells the usage events which kind of device is meant: 1 here and in
  // onControllerDisconnected, 2 for the event board, 3 for the automation controller. Connect and
  // disconnect must use the same number to belong together.
  if (auto* usage = JRUsageEventCenter::shareInstance()) usage->transpondDeviceConnectEvent(1);
  if (dovaScreensHelper_) dovaScreensHelper_->onControllerConnected();
}

void JMRoomControlHelper::onControllerDisconnected() {
  HUB_LOG("onControllerDisconnected");
  if (healthReportHelper_) healthReportHelper_->onControllerDisconnected();
  if (recyclingHelper_) recyclingHelper_->onControllerDisconnected();
  // The alert helper hears of a lost controller but not of a connected one.
  if (meetingAlertHelper_) meetingAlertHelper_->onControllerDisconnected();
  if (auto* usage = JRUsageEventCenter::shareInstance()) usage->transpondDeviceDisconnectEvent(1);
  if (setupHelper_) setupHelper_->onControllerDisconnected();
  // These last two steps do not depend on a hub slot: the shared action always runs, and the web
  // server version is looked up whenever the room facade exists.
  room::pending::commonActionOnControllerDisconnected();
  if (roomFacade()) roomFacade()->peekWebServerVersion();
}

void JMRoomControlHelper::onEventBoardConnected() {
  HUB_LOG("onEventBoardConnected");
  if (healthReportHelper_) healthReportHelper_->onEventBoardConnected();
  if (auto* usage = JRUsageEventCenter::shareInstance()) usage->transpondDeviceConnectEvent(2);
}

void JMRoomControlHelper::onEventBoardDisconnected() {
  HUB_LOG("onEventBoardDisconnected");
  if (healthReportHelper_) healthReportHelper_->onEventBoardDisconnected();
  if (auto* usage = JRUsageEventCenter::shareInstance()) usage->transpondDeviceDisconnectEvent(2);
}

// Sends no usage event. The connect event with number 3 is sent by onAutomationControllerOnline,
// when the controller reports itself online.
void JMRoomControlHelper::onAutomationControllerConnected() {
  HUB_LOG("onAutomationControllerConnected");
  if (healthReportHelper_) healthReportHelper_->onAutomationControllerConnected();
}

void JMRoomControlHelper::onAutomationControllerDisconnected() {
  HUB_LOG("onAutomationControllerDisconnected");
  if (healthReportHelper_) healthReportHelper_->onAutomationControllerDisconnected();
  if (auto* usage = JRUsageEventCenter::shareInstance()) usage->transpondDeviceDisconnectEvent(3);
}

void JMRoomControlHelper::onAutomationControllerOnline() {
  HUB_LOG("onAutomationControllerOnline");
  if (healthReportHelper_) healthReportHelper_->onAutomationControllerOnline();
  // Coming online also refreshes the contact list, which the plain connected event does not do.
  if (dovaIMDataMgr_) dovaIMDataMgr_->contactUpdateHelper()->notifyRefreshContactList();
  if (auto* usage = JRUsageEventCenter::shareInstance()) usage->transpondDeviceConnectEvent(3);
}

void JMRoomControlHelper::onAutomationControllerRegisterDevice(const std::string& appVersion,
                                                               const std::string& deviceOS) {
  LOG_INFO_LINE << "[JMRoomControlHelper onAutomationControllerRegisterDevice appVersion = " << appVersion
                << ", deviceOS = " << deviceOS << "]";
  if (healthReportHelper_) healthReportHelper_->onAutomationControllerRegisterDevice(appVersion, deviceOS);
}

void JMRoomControlHelper::notifyOnControllerDeviceUpdated() {
  if (mainVideoController_) mainVideoController_->notifyOnControllerDeviceUpdated();
}

// A controller command is reported to the idle status helper, as the start of a mouse movement is
// below. The end of a movement goes to the main window alone.
void JMRoomControlHelper::onJRCCommandReceived() {
  if (roomIdleStatusHelper_) roomIdleStatusHelper_->onCommandReceived();
  if (remoteControlHelper_ && remoteControlHelper_->utilHelper())
    remoteControlHelper_->utilHelper()->onCommandReceived();
}

void JMRoomControlHelper::onMouseStartMoving() {
  if (roomIdleStatusHelper_) roomIdleStatusHelper_->onMouseStartMoving();
  if (mainVideoController_) mainVideoController_->onMouseStartMoving();
}

void JMRoomControlHelper::onMouseStopMoving() {
  if (mainVideoController_) mainVideoController_->onMouseStopMoving();
}

// ---- Screens and windows ----

void JMRoomControlHelper::onScreenConfigurationChanged() {
  HUB_LOG("onScreenConfigurationChanged");
  // A change during a meeting is not passed on and not stored, so nothing is sent afterwards from
  // here. Without a meeting status helper the test is false and the change goes through.
  if (isMeetingInProgress()) return;
  if (remoteControlHelper_) remoteControlHelper_->onScreenConfigurationChanged();
}

void JMRoomControlHelper::adjust1stScreenWindow() {
  HUB_LOG("adjust1stScreenWindow");
  auto* screens = JMRoomUtilHelper::sharedUtilHelper();
  // With no screen attached there is nowhere to place the window, so it keeps its frame.
  if (screens->getCountOfCurrentScreens() < 1) return;
  // The screen is looked up for the log line alone; the window works out its own place in
  // adjustVideoWindow.
  if (auto main = screens->getMainVideoScreen()) {
    LOG_INFO_LINE << "[JMRoomControlHelper adjust1stScreenWindow], mainFrame = " << appkit::toString(main->frame());
  }
  if (!mainVideoController_) return;
  // The window is placed first and brought to the front afterwards, so it comes forward in its new
  // place.
  mainVideoController_->adjustVideoWindow();
  mainVideoController_->window()->makeKeyAndOrderFront();
}

void JMRoomControlHelper::adjustAuxScreenWindows() {
  const int32_t n = JMRoomUtilHelper::sharedUtilHelper()->getCountOfCurrentScreens();
  LOG_INFO_LINE << "[JMRoomControlHelper adjustAuxScreenWindows], screen count = " << n;
  if (n < 2 || !auxVideoControllers_) return;
  // Bounded twice: by the n - 1 extra screens and by the windows that exist. With 3 screens,
  // indexes 0 and 1 are adjusted; if there is just one window, index 0 alone. Windows beyond the
  // screen count are left untouched until deleteAuxVideoController removes them.
  for (int32_t i = 0; i <= n - 2 && i < static_cast<int32_t>(auxVideoControllers_->size()); ++i) {
    (*auxVideoControllers_)[static_cast<size_t>(i)]->adjustVideoWindow();
  }
}

void JMRoomControlHelper::reveal2ndScreenWindow() {
  HUB_LOG("reveal2ndScreenWindow");
  auto* screens = JMRoomUtilHelper::sharedUtilHelper();
  const int32_t n = screens->getCountOfCurrentScreens();
  // The utility has to confirm a second screen in addition to the count, and either one saying no
  // stops the method.
  if (!screens->exists2ndScreen() || n < 2 || !auxVideoControllers_) return;
  for (int32_t i = 0; i <= n - 2 && i < static_cast<int32_t>(auxVideoControllers_->size()); ++i) {
    auto& aux = (*auxVideoControllers_)[static_cast<size_t>(i)];
    aux->showVideoWindow();
    // Each window takes key status from the one before, so the last window revealed ends up as the
    // key window.
    aux->window()->makeKeyAndOrderFront();
  }
}

// Lays out again what lies on or beside the television windows after the screens change: signage,
// warnings, alerts, banner and call windows. It does not move the extra windows, which
// adjustAuxScreenWindows does. The main window's frame is set by adjust1stScreenWindow, and here
// it receives just its own relayout call.
void JMRoomControlHelper::relayoutOtherWindows() {
  HUB_LOG("relayoutOtherWindows");
  if (auto* media = JPPTMediaHelper::sharedMediaHelper()) media->relayoutForScreenChange();
  if (digitalSignageManager_) digitalSignageManager_->onScreenSettingUpdated();
  room::pending::commonActionRelayoutOtherWindows();
  // The waiting and promote windows belong to the loader, so they are reached through it and
  // skipped when there is none.
  if (JPLoader* loader = JPLoader::sharedInstance()) loader->relayoutWaitingPromoteWindows();
  if (roomWarningsHelper_) roomWarningsHelper_->relayoutForScreenChange();
  if (meetingAlertHelper_) meetingAlertHelper_->relayoutForScreenChange();
  if (meetingWaitingHelpler_) meetingWaitingHelpler_->relayoutForScreenChange();
  if (meetingTopBannerHelpler_) meetingTopBannerHelpler_->relayoutForScreenChange();
  if (sipCallHelper_) sipCallHelper_->relayoutForScreenChange();
  if (callOutWaitingController_) callOutWaitingController_->relayoutWithScreen();
  if (mainVideoController_) mainVideoController_->relayoutForScreenChange();
  if (operationTimeHelper_) operationTimeHelper_->relayoutForScreenChange();
  if (userMutedAlertHelper_) userMutedAlertHelper_->relayoutForScreenChange();
}

void JMRoomControlHelper::displayScreenChangedOnPT() {
  HUB_LOG("displayScreenChangedOnPT");
  if (roomWarningsHelper_) roomWarningsHelper_->displayScreenChangedOnPT();
  room::pending::commonActionDisplayScreenChangedOnPT();
  // The warnings and the shared action are handled before the Dova screens helper learns of the
  // new screen count.
  if (dovaScreensHelper_) dovaScreensHelper_->onDisplayScreenCountsChange();
}

// Informs the objects that share the main screen with the buttons; the extra windows are not told.
void JMRoomControlHelper::onMainScreenButtonsVisibilityChanged() {
  if (auto* media = JPPTMediaHelper::sharedMediaHelper()) media->onMainScreenButtonsVisibilityChanged();
  if (roomWarningsHelper_) roomWarningsHelper_->onMainScreenButtonsVisibilityChanged();
  if (meetingAlertHelper_) meetingAlertHelper_->onMainScreenButtonsVisibilityChanged();
  if (meetingWaitingHelpler_) meetingWaitingHelpler_->onMainScreenButtonsVisibilityChanged();
}

void JMRoomControlHelper::onRoomUIAvailabilityUpdated() {
  if (roomWarningsHelper_) roomWarningsHelper_->onRoomUIAvailabilityUpdated();
  if (mainVideoController_) mainVideoController_->onRoomUIAvailabilityUpdated();
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.onRoomUIAvailabilityUpdated(); });
}

// ---- Alerts on every television window ----

void JMRoomControlHelper::showUpcomingMeetingTime(int32_t minutes) {
  LOG_INFO_LINE << "[JMRoomControlHelper showUpcomingMeetingTime], minutes = " << minutes;
  // Main window first, then the extra ones. The show and hide pairs in this section go to the same
  // set of windows, so an alert disappears everywhere it appeared; a new alert has to keep that
  // pairing.
  if (mainVideoController_) mainVideoController_->showUpcomingMeetingTime(minutes);
  forEachAuxWindow([minutes](JMRoomAuxVideoController& aux) { aux.showUpcomingMeetingTime(minutes); });
}

void JMRoomControlHelper::hideUpcomingMeetingTime() {
  HUB_LOG("hideUpcomingMeetingTime");
  if (mainVideoController_) mainVideoController_->hideUpcomingMeetingTime();
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.hideUpcomingMeetingTime(); });
}

void JMRoomControlHelper::showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) {
  LOG_INFO_LINE << "[JMRoomControlHelper showEndingCurrentEventTime], minutes = " << minutes
                << ", isAutoEndingMeeting = " << (isAutoEndingMeeting ? 1 : 0);
  if (mainVideoController_) mainVideoController_->showEndingCurrentEventTime(minutes, isAutoEndingMeeting);
  // Capturing by reference is fine because forEachAuxWindow finishes with the lambda before this
  // method returns.
  forEachAuxWindow(
      [&](JMRoomAuxVideoController& aux) { aux.showEndingCurrentEventTime(minutes, isAutoEndingMeeting); });
}

void JMRoomControlHelper::hideEndingCurrentEventTime() {
  HUB_LOG("hideEndingCurrentEventTime");
  if (mainVideoController_) mainVideoController_->hideEndingCurrentEventTime();
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.hideEndingCurrentEventTime(); });
}

void JMRoomControlHelper::showRoomWillBeOccupied() {
  HUB_LOG("showRoomWillBeOccupied");
  if (mainVideoController_) mainVideoController_->showRoomWillBeOccupied();
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.showRoomWillBeOccupied(); });
}

void JMRoomControlHelper::hideRoomWillBeOccupied() {
  HUB_LOG("hideRoomWillBeOccupied");
  if (mainVideoController_) mainVideoController_->hideRoomWillBeOccupied();
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.hideRoomWillBeOccupied(); });
}

void JMRoomControlHelper::showConfAudioOnHoldAlert() {
  HUB_LOG("showConfAudioOnHoldAlert");
  if (mainVideoController_) mainVideoController_->showConfAudioOnHoldAlert();
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.showConfAudioOnHoldAlert(); });
}

void JMRoomControlHelper::hideConfAudioOnHoldAlert() {
  HUB_LOG("hideConfAudioOnHoldAlert");
  if (mainVideoController_) mainVideoController_->hideConfAudioOnHoldAlert();
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.hideConfAudioOnHoldAlert(); });
}

// One flag serves both showing and hiding, so there is no separate hide method for this
// information.
void JMRoomControlHelper::wantsToShowPTInfo(bool show) {
  LOG_INFO_LINE << "[JMRoomControlHelper wantsToShowPTInfo], show = " << (show ? 1 : 0);
  if (mainVideoController_) mainVideoController_->wantsToShowPTInfo(show);
  forEachAuxWindow([show](JMRoomAuxVideoController& aux) { aux.wantsToShowPTInfo(show); });
}

// Unlike the alerts above, check-in is shown on the main window only, and hideCheckInAlert matches
// that.
void JMRoomControlHelper::showCheckInAlert() {
  HUB_LOG("showCheckInAlert");
  if (mainVideoController_) mainVideoController_->showCheckInAlert();
}

void JMRoomControlHelper::hideCheckInAlert() {
  HUB_LOG("hideCheckInAlert");
  if (mainVideoController_) mainVideoController_->hideCheckInAlert();
}

// ---- Meeting views and the idle view ----

void JMRoomControlHelper::onNotificationConfViewUpdated(const platform::Dictionary& userInfo) {
  const platform::Value& list = platform::valueFor(userInfo, kParam_RoomMeetingContentViews);
  const bool isAdd = platform::valueFor(userInfo, kParam_RoomMeetingViewsOperationAdd).asBool();
  LOG_INFO_LINE << "[JMRoomControlHelper onNotificationConfViewUpdated], isAdd = " << (isAdd ? 1 : 0);
  // Tested before the list is looked at, so removing works without any views in the notification.
  if (!isAdd) {
    removeMeetingTouchAndVideoView();
    return;
  }
  // An add without a proper list is ignored entirely: nothing is attached and the waiting window
  // stays open.
  if (!list.isList()) return;
  std::vector<appkit::View*> views;
  for (const auto& item : list.asList()) {
    // The payload stores a view pointer, so asObject returns a pointer to that pointer, or null
    // when the item holds something else.
    auto* const* view = item.asObject<appkit::View*>();
    // An unusable item keeps its place as null instead of being skipped. The index stands for the
    // screen position, so dropping the first of three items would put every later view on the
    // wrong screen.
    views.push_back(view ? *view : nullptr);
  }
  addMeetingTouchView(views);
  // The waiting window closes after the views have been handed to the television windows, so it
  // goes away once the meeting is in place. An empty list closes it as well.
  if (JPLoader* loader = JPLoader::sharedInstance()) loader->closeWaitingPromoteWindow();
}

// Hands out the views by screen position, counted from 1: position p receives views[p - 1]. With
// three views and the main window at 2, the main window gets views[1], and the extra windows at 1
// and 3 get views[0] and views[2].
void JMRoomControlHelper::addMeetingTouchView(const std::vector<appkit::View*>& views) {
  const int32_t m = static_cast<int32_t>(views.size());
  LOG_INFO_LINE << "[JMRoomControlHelper addMeetingTouchView], count = " << m;
  if (m == 0) return;
  const int32_t mainPosition = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreenGeographicalPos();
  // Fewer views than the main position leaves the main window as it is: one view with the main
  // window at 2 goes to the extra window at position 1 alone.
  if (m >= mainPosition && mainVideoController_) {
    mainVideoController_->attachVideoView(views[static_cast<size_t>(mainPosition - 1)]);
  }
  if (!auxVideoControllers_) return;
  for (auto& aux : *auxVideoControllers_) {
    const int32_t position = aux->getScreenGeographicalPostion();
    // Stops instead of skipping, because the extra windows are held in ascending position order
    // and no later one can have a view either. With two views, the window at position 3 ends the
    // loop.
    if (position > m) break;
    // The lower bound keeps position - 1 from going negative, which would turn into a huge index
    // once cast to size_t.
    if (position >= 1) aux->attachVideoView(views[static_cast<size_t>(position - 1)]);
  }
}

// Takes the meeting views off the touch window as well as every television window, without
// checking which of them had received one.
void JMRoomControlHelper::removeMeetingTouchAndVideoView() {
  HUB_LOG("removeMeetingTouchAndVideoView");
  if (touchController_) touchController_->detachMeetingView();
  if (mainVideoController_) mainVideoController_->detachVideoView();
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.detachVideoView(); });
}

// When there is no idle view controller the touch window is handed null, so its attachIdleView has
// to cope with that.
void JMRoomControlHelper::attachIdleView() {
  if (touchController_)
    touchController_->attachIdleView(idleViewController_ ? idleViewController_->getIdleView() : nullptr);
}

void JMRoomControlHelper::detachIdleView() {
  if (touchController_) touchController_->detachIdleView();
}

// ---- Web options, calendars and signage ----

void JMRoomControlHelper::onNotificationUserOptionUpdated() {
  // Runs for each update of the web options and passes them to the helpers that depend on them.
  // Those with a special rule are handled apart from the plain calls.
  HUB_LOG("onNotificationUserOptionUpdated");
  if (mainVideoController_) mainVideoController_->onUserOptionUpdated();
  // During a meeting the hide-my-screen option and the top banner stay as the meeting began.
  if (!isEnteringOrEnteredMeeting()) {
    if (roomDelegate_) roomDelegate_->updateHideMyScreenVideoOption(false);
    if (meetingTopBannerHelpler_) meetingTopBannerHelpler_->onUserOptionUpdated();
  }
  forEachAuxWindow([](JMRoomAuxVideoController& aux) { aux.onUserOptionUpdated(); });
  // Both the controller link and its room data are tested, since the link can exist before its
  // data object does.
  if (remoteControlHelper_ && remoteControlHelper_->roomDataHelpler()) {
    remoteControlHelper_->roomDataHelpler()->updateTokenIfChanged();
  }
  if (sipCallHelper_) sipCallHelper_->onUserOptionUpdated();
  if (operationTimeHelper_) operationTimeHelper_->onUserOptionUpdated();
  if (meetingAutoLauncher_) meetingAutoLauncher_->onUserOptionUpdated();
  if (digitalSignageManager_) digitalSignageManager_->onUserOptionUpdated();
  if (displayHelper_) displayHelper_->updateScreensMirrorState();
  if (faceCountHelper_) faceCountHelper_->onUserOptionUpdated();
}

// The window's meeting list is refreshed before the auto launcher is told that it changed.
void JMRoomControlHelper::updateMeetingList() {
  HUB_LOG("updateMeetingList");
  if (mainVideoController_) mainVideoController_->updateMeetingList();
  if (meetingAutoLauncher_) meetingAutoLauncher_->onMeetingListUpdated();
}

// The passcode is displayed in three places: on the main window, in the signage and in the top
// banner. The last two go through their own methods, which can also be called alone when other
// room information changes.
void JMRoomControlHelper::updateDirectPresentationPasscode() {
  HUB_LOG("updateDirectPresentationPasscode");
  if (mainVideoController_) mainVideoController_->updateDirectPresentationPasscode();
  updateDigitalSignageRoomInfo();
  updateTopBannerInfo();
}

void JMRoomControlHelper::updateDigitalSignageRoomInfo() {
  HUB_LOG("updateDigitalSignageRoomInfo");
  if (digitalSignageManager_) digitalSignageManager_->onRoomInfoUpdated();
}

void JMRoomControlHelper::updateTopBannerInfo() {
  HUB_LOG("updateTopBannerInfo");
  if (meetingTopBannerHelpler_) meetingTopBannerHelpler_->onMeetingTopBannerInfoUpdated();
}

// Settings, playlist and schedules arrive as separate generic values and are passed on unread, so
// checking and interpreting them is up to the signage manager.
void JMRoomControlHelper::onDigitalSignageOptionUpdatedWithSettings(const platform::Value& settings) {
  HUB_LOG("onDigitalSignageOptionUpdatedWithSettings");
  if (digitalSignageManager_) digitalSignageManager_->onDigitalSignageOptionUpdatedWithSettings(settings);
}

void JMRoomControlHelper::onDigitalSignageOptionUpdatedWithPlaylist(const platform::Value& playlist) {
  HUB_LOG("onDigitalSignageOptionUpdatedWithPlaylist");
  if (digitalSignageManager_) digitalSignageManager_->onDigitalSignageOptionUpdatedWithPlaylist(playlist);
}

void JMRoomControlHelper::onDigitalSignageOptionUpdatedWithSchedulelist(const platform::Value& schedules) {
  HUB_LOG("onDigitalSignageOptionUpdatedWithSchedulelist");
  if (digitalSignageManager_) digitalSignageManager_->onDigitalSignageOptionUpdatedWithSchedulelist(schedules);
}

// The start and end of the operation hours go to the signage alone. Entering or leaving the idle
// state outside those hours is a separate pair of events below, which run shared actions instead.
void JMRoomControlHelper::onOperationTimeStartTime() {
  if (digitalSignageManager_) digitalSignageManager_->onOperationTimeStartTime();
}

void JMRoomControlHelper::onOperationTimeEndTime() {
  if (digitalSignageManager_) digitalSignageManager_->onOperationTimeEndTime();
}

void JMRoomControlHelper::notifyEnteringIdleStatusOutofOperationTime() {
  HUB_LOG("notifyEnteringIdleStatusOutofOperationTime");
  room::pending::commonActionNotifyEnteringIdleStatusOutofOperationTime();
}

void JMRoomControlHelper::notifyLeavingIdleStatusOutofOperationTime() {
  HUB_LOG("notifyLeavingIdleStatusOutofOperationTime");
  room::pending::commonActionNotifyLeavingIdleStatusOutofOperationTime();
}

// The templates are passed on as they come; without a profiles helper the update is lost, not
// queued.
void JMRoomControlHelper::onUpdateRoomProfile(const platform::Value& templates) {
  if (roomsProfilesHelper_) roomsProfilesHelper_->onRoomProfileUpdate(templates);
}

void JMRoomControlHelper::onNetworkAddrUpdated() {
  if (mainVideoController_) mainVideoController_->onNetworkAddrUpdated();
}

// ---- Room state ----

bool JMRoomControlHelper::isMeetingInProgress() const {
  // The state queries here keep no copy: each asks the helper in charge at the moment of the call.
  // A missing helper means no, so during construction and after cleanup the room counts as not in
  // a meeting.
  return meetingStatusHelper_ && meetingStatusHelper_->isMeetingInProgress();
}

bool JMRoomControlHelper::isEnteringMeeting() const {
  return meetingStatusHelper_ && meetingStatusHelper_->isEnteringMeeting();
}

// Used to hold back option changes, and so covers the entering phase too, where
// isMeetingInProgress alone is the test for passing on a screen change.
bool JMRoomControlHelper::isEnteringOrEnteredMeeting() const {
  return meetingStatusHelper_ && meetingStatusHelper_->isEnteringOrEnteredMeeting();
}

bool JMRoomControlHelper::hasAutoReconnectingMeetingInProgress() const {
  return roomDelegate_ && roomDelegate_->hasAutoReconnectingMeetingInProgress();
}

// Signed in is taken to mean that the room may use the Dova web service; there is no flag in the
// hub that sign-in sets.
bool JMRoomControlHelper::isRoomLoggedOn() const { return roomFacade() && roomFacade()->canAccessDovaWebservice(); }

// Without a setup helper this is false, so signing out then stops the controller listener.
bool JMRoomControlHelper::isJoinOnlyMode() const { return setupHelper_ && setupHelper_->isJoinOnlyMode(); }

bool JMRoomControlHelper::isDigitalSignageEnabled() const {
  return digitalSignageManager_ && digitalSignageManager_->enabled();
}

// Comes from the user profile and not from the signage manager, so it can differ from
// isDigitalSignageEnabled and does not need the manager to exist.
bool JMRoomControlHelper::isJRDigitalSignageOnly() const {
  return userProfile() && userProfile()->isJRDigitalSignageOnly();
}

bool JMRoomControlHelper::isShowingNetworkDiagnostic() const {
  return mainVideoController_ && mainVideoController_->isShowingNetworkDiagnostic();
}

// Returns the name that the main window shows, not the one from the room data, and an empty string
// when there is no main window.
std::string JMRoomControlHelper::getDisplayingRoomName() const {
  return mainVideoController_ ? mainVideoController_->getDisplayingRoomName() : "";
}

// The three sign-in queries depend on the main window, so they all answer no once cleanup has
// dropped it.
bool JMRoomControlHelper::isLoggedInWithGoogle() const {
  return mainVideoController_ && mainVideoController_->isLoggedInWithGoogle();
}

bool JMRoomControlHelper::isLoggedInWithOutlook() const {
  return mainVideoController_ && mainVideoController_->isLoggedInWithOutlook();
}

bool JMRoomControlHelper::isLoggedInWithVoduzo() const {
  return mainVideoController_ && mainVideoController_->isLoggedInWithVoduzo();
}

bool JMRoomControlHelper::didScreensSleep() const { return displayHelper_ && displayHelper_->didScreensSleep(); }

// Returns a raw pointer obtained from the touch window, so callers test it for null and should ask
// again instead of keeping it: cleanup drops the touch window.
JMRoomPTConfUtilsHelper* JMRoomControlHelper::getPTConfUtil() const {
  return touchController_ ? touchController_->getPTConfUtil() : nullptr;
}

std::string JMRoomControlHelper::getDisplayingSharingCode() const {
  // Validity is checked before formatting, so an invalid code comes back as an empty string and is
  // never shown.
  if (!room::pending::commonActionIsCurrentDirectPresentationCodeValid()) return "";
  return room::pending::commonActionFormattedDirectPresentationCode();
}

bool JMRoomControlHelper::dovaHasGoogleCalendar() const {
  // The room data hangs off the controller link, and either may be missing; both cases end as a
  // null pointer and the answer no.
  auto* data = remoteControlHelper_ ? remoteControlHelper_->roomDataHelpler() : nullptr;
  return data && data->voduzoCanAccessGoogleCalendar();
}

bool JMRoomControlHelper::dovaHasOutlookCalendar() const {
  auto* data = remoteControlHelper_ ? remoteControlHelper_->roomDataHelpler() : nullptr;
  return data && data->voduzoCanAccessOutlookCalendar();
}

// Either calendar is enough; Outlook is asked only when Google has answered no.
bool JMRoomControlHelper::hasDovaCalendar() const { return dovaHasGoogleCalendar() || dovaHasOutlookCalendar(); }
