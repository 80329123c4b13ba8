/*
 * Makes, owns and drops the windows and helpers shown on the room's televisions, and answers those
 * objects' questions about the room. Objects that observe the room are registered in the context's
 * event lists when made and taken out again before they are destroyed, so creation and release
 * have to stay paired. The screens call back through this object, which keeps almost no room
 * state: answers are read at each call from the context, from shared helper singletons or from the
 * meeting window bridge. An absent source is turned into a neutral default, so callers seldom need
 * null checks of their own. The context and the sign-in host are held by reference and must
 * outlive the assembler, whose destructor still uses the context.
 */
#include "room/module/hub/room_screens_assembler.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/check.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/daemonlink/jaapi_helper.h"
#include "room/devices/device_access_authorization_helper.h"
#include "room/meetings/calendar_engine.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/check_in_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/meeting_window_answers.h"
#include "room/module/hub/room_event_lists.h"
#include "room/module/loader.h"
#include "room/operations/operations_objects.h"
#include "room/screens/alerts/meeting_alert.h"
#include "room/screens/alerts/meeting_top_banner.h"
#include "room/screens/alerts/user_muted_alert.h"
#include "room/screens/controls/mouse_move_event_helper.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/television/aux_video_controller.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/touch/idle_view.h"
#include "room/signin/new_setup_helper.h"
#include "room/signin/rooms_login_button.h"
#include "room/telephony/telephony_objects.h"

namespace {

// The shared instance is looked up at each call rather than cached, and it can be null, so callers
// test it before reading a setting.
JPUserProfileAdapter* userProfile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }

}  // namespace

// ---- The objects this assembler makes ----

JMRoomScreensAssembler::JMRoomScreensAssembler(JMRoomScreensContext& room, JMSignInHost& signIn)
    : room_(room),
      signIn_(signIn),
      mouseMoves_(room),
      auxVideoControllers_(std::make_unique<std::vector<std::unique_ptr<JMRoomAuxVideoController>>>()) {}

// The members would free themselves, but only releaseAll takes the observers out of the room's
// lists; without it those lists would keep pointers to destroyed objects.
JMRoomScreensAssembler::~JMRoomScreensAssembler() { releaseAll(); }

// This also runs after the separate release calls, so each step has to work on an empty slot.
// Resetting an empty unique_ptr does nothing, but the event lists are then asked to remove a null
// pointer and must accept that.
void JMRoomScreensAssembler::releaseAll() {
  releaseMeetingTopBannerHelper();
  releaseUserMutedAlertHelper();
  releaseMeetingAlertHelper();
  releaseMouseEventHelper();
  releaseMainVideoController();
  releaseAuxVideoControllers();
}

void JMRoomScreensAssembler::createMainVideoController() {
  room::hub::makeOnce(mainVideoController_, *this);
  // The lists receive a raw pointer while ownership stays in mainVideoController_, so the entry is
  // good only until releaseMainVideoController.
  room_.roomEvents().add(JMRoomMember::mainVideoController, mainVideoController_.get());
}

void JMRoomScreensAssembler::releaseMainVideoController() {
  // The removal has to come before the reset: afterwards get() returns null, and the entry for the
  // destroyed controller could no longer be found.
  room_.roomEvents().remove(mainVideoController_.get());
  mainVideoController_.reset();
}

void JMRoomScreensAssembler::createAuxVideoControllers() {
  // Needs the empty list made by the constructor. The check does not hold when windows already
  // exist, nor after releaseAuxVideoControllers, because nothing else makes the list again.
  ROOM_CHECK(auxVideoControllers_ && auxVideoControllers_->empty());
  const int32_t n = JMRoomUtilHelper::sharedUtilHelper()->getCountOfCurrentScreens();
  LOG_INFO_LINE << "[JMRoomControlHelper createAuxVideoControllers], screen count = " << n;
  // A single display is taken by the main television, so the list stays empty but not null, and
  // addAuxVideoController can still fill it later.
  if (n < 2) return;
  // Position 2 belongs to the main television window.
  for (int32_t position = 1; position <= n; ++position) {
    // With two displays only position 1 gets an extra window; with three, positions 1 and 3 do, in
    // that order.
    if (position == 2) continue;
    auto aux = std::make_unique<JMRoomAuxVideoController>(*this, position);
    // The window is shown before it joins the list, so code that runs during this call does not
    // yet find it through auxVideoControllers().
    aux->showVideoWindow();
    auxVideoControllers_->push_back(std::move(aux));
  }
}

// Adds at most one window per call, so a caller that finds several new displays has to call once
// for each.
void JMRoomScreensAssembler::addAuxVideoController() {
  auto* screens = JMRoomUtilHelper::sharedUtilHelper();
  const int32_t n = screens->getCountOfCurrentScreens();
  // One display is kept for the main television, so n displays allow n - 1 extra windows: with
  // three displays and two windows the call stops here. The cast keeps the comparison signed, so a
  // count of 0 gives a limit of -1 and also stops, where an unsigned limit would wrap to a huge
  // number. A released list ends here too.
  if (!auxVideoControllers_ || static_cast<int32_t>(auxVideoControllers_->size()) >= n - 1) {
    LOG_INFO_LINE << "[JMRoomControlHelper addAuxVideoController] Aux Window is enough";
    return;
  }
  std::vector<int32_t> positions;
  // Collects the candidate positions in ascending order, leaving out the one the main television
  // reports now.
  for (int32_t p = 1; p <= n; ++p) {
    if (p != screens->getMainVideoScreenGeographicalPos()) positions.push_back(p);
  }
  // The number of existing windows serves as the index of the next free position. With three
  // displays, the main one at 2 and one extra window, positions is {1, 3} and next is 1, so the
  // new window goes to 3. This relies on windows being added and removed only at the end of the
  // list.
  const size_t next = auxVideoControllers_->size();
  // Keeps positions[next] below within bounds.
  if (next >= positions.size()) return;
  auto aux = std::make_unique<JMRoomAuxVideoController>(*this, positions[next]);
  aux->showVideoWindow();
  // A window added late has missed the switch to the join-only background, so it is brought to the
  // state the main television already shows. Without a main controller this step is skipped.
  if (mainVideoController_ && mainVideoController_->isShowingDefaultBackgroundForJoinMeetingOnlyMode()) {
    aux->showPTViewInJoinMeetingOnlyMode();
  }
  auxVideoControllers_->push_back(std::move(aux));
}

// Removes from the end, which undoes the latest addition: with windows at 1 and 3, the one at 3
// goes, and the next addition computes 3 again if the displays are unchanged.
void JMRoomScreensAssembler::deleteAuxVideoController() {
  if (!auxVideoControllers_ || auxVideoControllers_->empty()) {
    LOG_INFO_LINE << "[JMRoomControlHelper deleteAuxVideoController] Aux Window had been deleted";
    return;
  }
  // The cleanup has to run while the controller still exists; pop_back destroys it right after.
  auxVideoControllers_->back()->cleanup();
  auxVideoControllers_->pop_back();
}

// Drops the list itself, not just its windows. From then on auxVideoControllerList() gives null,
// and adding or deleting a window only logs and returns. cleanup() is not called here, unlike in
// deleteAuxVideoController, so it must have been run on each window beforehand.
void JMRoomScreensAssembler::releaseAuxVideoControllers() { auxVideoControllers_.reset(); }

// The monitor is given a pointer to the mouseMoves_ member. That member is declared before
// mouseEventHelper_, so it is destroyed after the monitor; keep that order in the class. The
// monitor is not entered in the room's event lists, so its release is a plain reset.
void JMRoomScreensAssembler::createMouseEventHelper() { room::hub::makeOnce(mouseEventHelper_, &mouseMoves_); }

void JMRoomScreensAssembler::releaseMouseEventHelper() { mouseEventHelper_.reset(); }

void JMRoomScreensAssembler::createMeetingAlertHelper() {
  room::hub::makeOnce(meetingAlertHelper_, *this);
  room_.roomEvents().add(JMRoomMember::meetingAlertHelper, meetingAlertHelper_.get());
}

void JMRoomScreensAssembler::releaseMeetingAlertHelper() {
  // Taken out of the lists while the pointer is still known, then destroyed; the other two alerts
  // follow the same order.
  room_.roomEvents().remove(meetingAlertHelper_.get());
  meetingAlertHelper_.reset();
}

void JMRoomScreensAssembler::createUserMutedAlertHelper() {
  room::hub::makeOnce(userMutedAlertHelper_, *this);
  room_.roomEvents().add(JMRoomMember::userMutedAlertHelper, userMutedAlertHelper_.get());
}

void JMRoomScreensAssembler::releaseUserMutedAlertHelper() {
  room_.roomEvents().remove(userMutedAlertHelper_.get());
  userMutedAlertHelper_.reset();
}

void JMRoomScreensAssembler::createMeetingTopBannerHelper() {
  room::hub::makeOnce(meetingTopBannerHelper_, *this);
  room_.roomEvents().add(JMRoomMember::meetingTopBannerHelpler, meetingTopBannerHelper_.get());
}

void JMRoomScreensAssembler::releaseMeetingTopBannerHelper() {
  room_.roomEvents().remove(meetingTopBannerHelper_.get());
  meetingTopBannerHelper_.reset();
}

// ---- Room state ----

bool JMRoomScreensAssembler::isRoomLoggedOn() const { return room_.isRoomLoggedOn(); }
bool JMRoomScreensAssembler::isJoinOnlyMode() const { return room_.isJoinOnlyMode(); }
// JRNewSetupHelper pairingCode.
std::string JMRoomScreensAssembler::pairingCode() const {
  const JRNewSetupHelper* setup = room_.setupHelper();
  // A missing setup helper and a helper without a code both give an empty string, so callers
  // cannot tell the two apart.
  return setup ? setup->pairingCode().value_or(std::string()) : std::string();
}
bool JMRoomScreensAssembler::isEnteringOrEnteredMeeting() const { return room_.isEnteringOrEnteredMeeting(); }
bool JMRoomScreensAssembler::isMeetingInProgress() const { return room_.isMeetingInProgress(); }
bool JMRoomScreensAssembler::isJRDigitalSignageOnly() const { return room_.isJRDigitalSignageOnly(); }

// Copies the profile's settings into a value at the time of the call; later profile changes show
// only in a new call.
JMRoomWebOptions JMRoomScreensAssembler::webOptions() const {
  JMRoomWebOptions options;
  const JPUserProfileAdapter* p = userProfile();
  // Without a profile the caller gets the defaults of JMRoomWebOptions, not an error.
  if (!p) return options;
  options.displayMeetingList = p->isDisplayMeetingListEnabled();
  options.forcePrivateMeeting = p->isForcePriveteMeetingEnabled();
  options.hideHostInfo4PrivateMeeting = p->shouldHideHostInfo4PrivateMeeting();
  options.disableUpcomingMeetingAlert = p->isDisableUpcomingMeetingAlert();
  options.disableUpcomingMeetingAlertOnTV = p->isDisableUpcomingMeetingAlertOnTV();
  options.enableAutoStartScheduleMeet = p->isEnableAutoStartScheduleMeet();
  options.disablePasscodeToExitApp = p->isDisablePasscodeToExitApp();
  options.showTopBanner = p->shouldShowTopBanner();
  options.disableTopBannerRoomName = p->isDisableTopBannerRoomName();
  options.disableTopBannerCurrentTime = p->isDisableTopBannerCurrentTime();
  options.disableTopBannerSharingCode = p->isDisableTopBannerSharingCode();
  return options;
}

std::optional<std::string> JMRoomScreensAssembler::controllerDevicePlatform() const {
  return JPPTUtilHelper::sharedHelper()->getControllerDevicePlatform();
}

std::string JMRoomScreensAssembler::getDisplayingSharingCode() const { return room_.getDisplayingSharingCode(); }

// JPRoomDataHelper getRoomAbbreviatedName: the name the profile gives the room, or the join-only
// default name the controllers see.
std::optional<std::string> JMRoomScreensAssembler::roomAbbreviatedName() const { return room_.roomAbbreviatedName(); }

// JPRoomDataHelper getJRAccountURL: the account page on the engine's current web domain, which need
// not be the product's built-in one.
std::optional<std::string> JMRoomScreensAssembler::roomAccountURL() const { return room_.roomAccountURL(); }

// JMRemoteControlHelper hasPasscode: the profile's room passcode is not empty.
bool JMRoomScreensAssembler::hasPasscode() const {
  const JPUserProfileAdapter* p = userProfile();
  if (!p) return false;
  const auto passcode = p->getRoomPasscode();
  // Three cases answer false: no profile, no passcode value, and a passcode that is present but
  // empty.
  return passcode && !passcode->empty();
}

// The idle-status object's answer; a room without it counts as idle.
bool JMRoomScreensAssembler::isJRIdleNow() const {
  // The default is the reverse of the phone and warning queries: a missing object answers true
  // here, so the test is a negated "or" instead of an "and".
  return !room_.roomIdleStatusHelper() || room_.roomIdleStatusHelper()->isJRIdleNow();
}

// ---- The room phone (JRSIPCallHelper) ----

bool JMRoomScreensAssembler::isInSIPCall() const {
  // The null test comes first and short-circuits, so a room without the phone object answers false
  // and nothing is called on it.
  return room_.sipCallHelper() && room_.sipCallHelper()->isInSIPCall();
}
bool JMRoomScreensAssembler::isSIPCallingOrInCall() const {
  return room_.sipCallHelper() && room_.sipCallHelper()->isCallingOrInCall();
}
bool JMRoomScreensAssembler::isSIPMuted() const { return room_.sipCallHelper() && room_.sipCallHelper()->isMuted(); }

// ---- The host's meeting window: jmpMTData and jmRCCommonAction of the shared UI bridge ----
// An empty slot answers as a room without the window: no screen-share client, no special meeting,
// no meeting content on the main television, no important prompt of its own.

bool JMRoomScreensAssembler::hasContentToShowInMainVideo() const {
  // The bridge slot is read anew at each call because the meeting window can come and go; the
  // pointer is used at once and not kept.
  JMPMTDataProtocol* data = JRMeetingWindowBridge::meetingData();
  return data && data->hasContentToShowInMainVideo();
}
bool JMRoomScreensAssembler::isAirPlayClientConnected() const { return room::hub::windowHasScreenShareClient(); }
bool JMRoomScreensAssembler::isShowingImportantRoomUI() const { return room::hub::windowShowsImportantRoomUI(); }
bool JMRoomScreensAssembler::isScheduleForLaptopShare() const { return room::hub::meetingIsScheduledForLaptopShare(); }
bool JMRoomScreensAssembler::isPSTNCalloutMeeting() const { return room::hub::meetingIsPSTNCallout(); }
int32_t JMRoomScreensAssembler::remoteShareInstructionType() const { return room::hub::windowShareInstructionType(); }
bool JMRoomScreensAssembler::isNormalVideoMeeting() const { return room::hub::meetingIsNormalVideo(); }
bool JMRoomScreensAssembler::isWebinarMeeting() const {
  JMPMTDataProtocol* data = JRMeetingWindowBridge::meetingData();
  return data && data->isWebinarMeeting();
}
bool JMRoomScreensAssembler::isViewOnlyMeeting() const {
  JMPMTDataProtocol* data = JRMeetingWindowBridge::meetingData();
  return data && data->isViewOnlyMeeting();
}
// The room's own conference data object always allows it.
bool JMRoomScreensAssembler::isDirectPresentationCodeAllowedToShow() const { return true; }
void JMRoomScreensAssembler::onRoomNameChanged() {  // jmRCCommonAction
  LOG_INFO_LINE << "[JMRoomScreensAssembler onRoomNameChanged]";
}
bool JMRoomScreensAssembler::isInSilentMode() const { return JPPTUtilHelper::sharedHelper()->isInSilentMode(); }
// The room's notify object on the bridge (the compose object) tells every controller.
void JMRoomScreensAssembler::notifyShowTopBanner(bool shown) {
  // With no notify object on the bridge the change is dropped; it is not stored or sent later.
  if (JMPRemoteControlPTNotifyProtocol* notify = JRMeetingWindowBridge::roomNotify())
    notify->notifyShowTopBanner(shown);
}

// ---- Calendars, check-in and automatic start ----

// JMCalendarEngine getTodayMeetingsNotFinishedYet: the television lists the engine's own today's items
// (from today's midnight to the next one, both included) that have not ended, in the engine's order.
std::vector<JMRoomMeetingListItem> JMRoomScreensAssembler::todayMeetingsNotFinishedYet() const {
  std::vector<JMRoomMeetingListItem> out;
  JMCalendarUtilHelper* calendars = room_.calendarUtilHelper();
  // Either the calendar helper or its engine may be absent, and both cases return an empty list,
  // the same as a day with no meetings left.
  JMCalendarEngine* engine = calendars ? calendars->calendarEngine() : nullptr;
  if (!engine) return out;
  for (const auto& event : engine->getTodayMeetingsNotFinishedYet()) {
    // Null entries are skipped, so the result can be shorter than the engine's list, and positions
    // in the two need not match.
    if (!event) continue;
    JMRoomMeetingListItem item;
    item.start = event->getStartDate();
    item.end = event->getEndDate();
    // Absent texts become empty strings, so the television can lay out an item without checking
    // for missing fields.
    item.summary = event->getSummary().value_or("");
    item.creatorName = event->getCreatorName().value_or("");
    item.creatorEmail = event->getCreatorEmail().value_or("");
    item.isPrivate = event->getCalendarItem()->_is_private != 0;
    out.push_back(std::move(item));
  }
  return out;
}

// JRCheckInHelper isShouldShowCheckInAlertForCurrentMeeting.
bool JMRoomScreensAssembler::isShouldShowCheckInAlertForCurrentMeeting() const {
  // Without the check-in object no alert is asked for.
  return room_.checkInHelper() && room_.checkInHelper()->isShouldShowCheckInAlertForCurrentMeeting();
}

// JRMeetingAutoLauncher willThisMeetingBeAutoStarted:.
bool JMRoomScreensAssembler::willThisMeetingBeAutoStarted(const std::string& title) const {
  // The title is the only thing passed on to identify the meeting; without a launcher the answer
  // is false.
  return room_.meetingAutoLauncher() && room_.meetingAutoLauncher()->willThisMeetingBeAutoStarted(title);
}

// ---- Room warnings (JRRoomWarningsHelper) and the passcode prompt (JMPPasscodeWarning) ----

std::optional<appkit::Rect> JMRoomScreensAssembler::shownTopBannerFrame() const {
  // No banner object gives nullopt, so callers have to treat the frame as optional and not assume
  // an empty rectangle.
  return meetingTopBannerHelper_ ? meetingTopBannerHelper_->shownFrame() : std::nullopt;
}
bool JMRoomScreensAssembler::isShowingUnavailableWarnings() const {
  return room_.roomWarningsHelper() && room_.roomWarningsHelper()->isShowingUnavailableWarnings();
}
void JMRoomScreensAssembler::clearAllWarningsNow(bool now) {
  // The helper is fetched once into a local, so the null test and the call use the same pointer;
  // the passcode prompt calls below do the same.
  if (auto* warnings = room_.roomWarningsHelper()) warnings->clearAllWarningsNow(now);
}
void JMRoomScreensAssembler::reshowUnhandledWarnings() {
  if (auto* warnings = room_.roomWarningsHelper()) warnings->reshowUnhandledWarnings();
}
void JMRoomScreensAssembler::refreshWarningsUiOnPageOptionUpdated() {
  if (auto* warnings = room_.roomWarningsHelper()) warnings->refreshWarningsUiOnPageOptionUpdated();
}
void JMRoomScreensAssembler::showTerminateAppWarning() {
  // Without a prompt object the request is silently dropped and the caller gets no result;
  // isPasscodeWarningWindowOpen() can be asked afterwards.
  if (auto* prompt = room_.passcodeWarning()) prompt->showTerminateAppWarning();
}
void JMRoomScreensAssembler::showSignOutWarning() {
  if (auto* prompt = room_.passcodeWarning()) prompt->showSignOutWarning();
}
void JMRoomScreensAssembler::closePasscodeWarningWindow() {
  if (auto* prompt = room_.passcodeWarning()) prompt->closeWarningWindow();
}
bool JMRoomScreensAssembler::isPasscodeWarningWindowOpen() const {
  return room_.passcodeWarning() && room_.passcodeWarning()->isWarningWindowOpen();
}

// ---- Leaving the room application ----

bool JMRoomScreensAssembler::killJRByDaemon() { return room_.daemonHelper() && room_.daemonHelper()->killJRByDaemon(); }

void JMRoomScreensAssembler::cleanupJAAPIHelper() {
  // Only tells the helper to clean up; the context still owns it, and later calls to jaapiHelper()
  // may still return it.
  if (room_.jaapiHelper()) room_.jaapiHelper()->cleanup();
}

// ---- The hub and its objects ----

void JMRoomScreensAssembler::onDovaBoxLoginFinshed() { room_.onDovaBoxLoginFinshed(); }
// These room-wide steps go straight to the context with no null test, since it is a reference and
// is present for the assembler's whole life.
void JMRoomScreensAssembler::onDovaBoxLogoutFinshed() { room_.onDovaBoxLogoutFinshed(); }
void JMRoomScreensAssembler::onDovaBoxLoginFinshedAfterDealy() { room_.onDovaBoxLoginFinshedAfterDealy(); }
void JMRoomScreensAssembler::onMainScreenButtonsVisibilityChanged() { room_.onMainScreenButtonsVisibilityChanged(); }
void JMRoomScreensAssembler::updateDigitalSignageRoomInfo() { room_.updateDigitalSignageRoomInfo(); }
void JMRoomScreensAssembler::updateTopBannerInfo() { room_.updateTopBannerInfo(); }
// JRNewSetupHelper onDovaBoxLoginFinshed.
void JMRoomScreensAssembler::setupHelperOnDovaBoxLoginFinshed() {
  // Reaches only the setup helper, separately from the room-wide onDovaBoxLoginFinshed above,
  // which goes to the context.
  if (auto* setup = room_.setupHelper()) setup->onDovaBoxLoginFinshed();
}

// The loader's JRDeviceAccessAuthorizationHelper onDovaBoxLoginFinshed.
void JMRoomScreensAssembler::deviceAccessOnDovaBoxLoginFinshed() {
  JPLoader* loader = JPLoader::sharedInstance();
  // The conditional covers a missing loader and the if covers a missing helper, so the call is
  // made only when both exist.
  if (auto* access = loader ? loader->deviceAccessAuthorizationHelper() : nullptr) access->onDovaBoxLoginFinshed();
}

// Ownership stays here: the pointer is null before creation and dangles after release, so callers
// should ask again instead of storing it.
JMRoomMainVideoController* JMRoomScreensAssembler::mainVideoController() const { return mainVideoController_.get(); }

// Returns a new vector of non-owning pointers in creation order, so windows added or deleted while
// a caller loops do not disturb its iteration. A deleted window's pointer in that copy is no
// longer valid, though. An empty list and a released one both give an empty result.
std::vector<JMRoomAuxVideoController*> JMRoomScreensAssembler::auxVideoControllers() const {
  std::vector<JMRoomAuxVideoController*> out;
  if (auxVideoControllers_) {
    for (const auto& aux : *auxVideoControllers_) out.push_back(aux.get());
  }
  return out;
}

JRMeetingAlertHelper* JMRoomScreensAssembler::meetingAlertHelper() const { return meetingAlertHelper_.get(); }
