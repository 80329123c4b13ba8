/*
 * Answers telephony's questions about the room and carries its notices out to the room. Notices
 * for the controllers go through the composer, found anew for each call. Questions go to the hub,
 * the device helper, the meeting window bridge or the engine's shared adapters. Nearly every
 * lookup is tested for null, so with an object absent a notice is dropped and a question gets a
 * negative, zero or empty answer. The call helpers and call windows are held here from their
 * create step to their release step, and several are built with this host as their way back to the
 * room.
 */
#include "room/module/hub/room_telephony_host.h"

#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/daemonlink/system_info_helper.h"
#include "room/devices/extention_helper.h"
#include "room/devices/media_event_hub.h"
#include "room/devices/room_device_helper.h"
#include "room/meetings/conference_status.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/messaging/dova_im_data_mgr.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/meeting_window_answers.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/screens/alerts/user_muted_alert.h"
#include "room/screens/overlays/call_out_waiting_window_controller.h"
#include "room/screens/overlays/front_info_window_controller.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/television/main_video_controller.h"
#include "room/telephony/h323_call_helper.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/pstn_call_out_helper.h"
#include "room/telephony/telephony_objects.h"

// Only a reference to the hub is kept and almost every method goes through it, so the hub must
// outlive this host.
JMRoomTelephonyHost::JMRoomTelephonyHost(JMRoomControlHelper& hub) : hub_(hub) {}

JMRoomTelephonyHost::~JMRoomTelephonyHost() = default;

// The helper receives this host by reference and calls back through it, so it has to be released
// before the host goes away.
void JMRoomTelephonyHost::createH323CallHelper() { room::hub::makeOnce(h323CallHelper_, *this); }

// Only the cards' controller takes the host; the two windows around it need nothing from the room.
// The incoming-call window is made first because showIncomingCallView does nothing without it, so
// the controller never exists before the window its cards appear in.
void JMRoomTelephonyHost::createIncomingCallItems() {
  room::hub::makeOnce(incomingCallWindow_);
  room::hub::makeOnce(incomingCallController_, *this);
  room::hub::makeOnce(callOutWaitingController_);
}

// Until this runs, hasPendingPSTNCallOut answers false, and so does
// hasPendingPSTNCallOutWhileEntering, which builds on it.
void JMRoomTelephonyHost::createPSTNCallOutHelper() { room::hub::makeOnce(pstnCallOutHelper_, *this); }

void JMRoomTelephonyHost::createSIPCallHelper() { room::hub::makeOnce(sipCallHelper_, *this); }

// Each release destroys the object and leaves the pointer null, so a second release does nothing.
// Raw pointers handed out earlier dangle from then on.
void JMRoomTelephonyHost::releaseH323CallHelper() { h323CallHelper_.reset(); }
// Once the window is gone, showIncomingCallView does nothing, while hideIncomingCallView still
// detaches the view it is given.
void JMRoomTelephonyHost::releaseIncomingCallWindow() { incomingCallWindow_.reset(); }
void JMRoomTelephonyHost::releaseIncomingCallController() { incomingCallController_.reset(); }
// From here on, requests to show or hide the waiting view are ignored.
void JMRoomTelephonyHost::releaseCallOutWaitingController() { callOutWaitingController_.reset(); }
void JMRoomTelephonyHost::releasePSTNCallOutHelper() { pstnCallOutHelper_.reset(); }
void JMRoomTelephonyHost::releaseSIPCallHelper() { sipCallHelper_.reset(); }

// The caller borrows this pointer and does not own it. It is null outside the span between
// createSIPCallHelper and releaseSIPCallHelper, so ask again at each use instead of storing it.
JRSIPCallHelper* JMRoomTelephonyHost::sipCallHelper() const { return sipCallHelper_.get(); }

bool JMRoomTelephonyHost::isMeetingInProgress() const { return hub_.isMeetingInProgress(); }

// The loader's conference status indicator does not publish its status yet; it mirrors the
// engine's call status (0 not in a meeting, 1 connecting, 2 in a meeting), which answers meanwhile.
int32_t JMRoomTelephonyHost::conferenceStatus() const {
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // A missing facade gives 0, the same answer as not being in a meeting, so callers cannot tell
  // the two apart.
  return facade ? static_cast<int32_t>(facade->getCallStatus()) : 0;
}

// ---- The room-system call-out ----

void JMRoomTelephonyHost::notifyStart3rdPartyCallByController() {
  if (JRMeetingAutoLauncher* launcher = hub_.meetingAutoLauncher()) launcher->notifyStart3rdPartyCallByController();
}

namespace {

// Null when there is no controller link, or when the link has no composer. Each notify method
// below tests for that and drops the notice; nothing is queued for a controller that connects
// later.
JPComposeCmdHelper* composer(JMRoomControlHelper& hub) {
  return hub.remoteControlHelper() ? hub.remoteControlHelper()->cmdComposer() : nullptr;
}

}  // namespace

void JMRoomTelephonyHost::notifyH323CalloutStatus(int32_t status) {
  if (auto* c = composer(hub_)) c->notifyH323CalloutStatus(status);
}

// User ids are the engine's 32-bit conference ids; the controllers' field is signed.
void JMRoomTelephonyHost::notifyH323CalloutUserInfo(uint32_t userId, const std::string& userName) {
  // The cast keeps the 32 bits and changes only how they read: ids up to 2147483647 go out
  // unchanged, while 4294967295 goes out as -1. A receiver gets the original id back by casting to
  // unsigned.
  if (auto* c = composer(hub_)) c->notifyH323CalloutUserInfo(static_cast<int32_t>(userId), userName);
}

// ---- The room phone and the incoming-call cards ----

void JMRoomTelephonyHost::notifySIPServiceStatus() {
  if (auto* c = composer(hub_)) c->notifySIPServiceStatus();
}

void JMRoomTelephonyHost::notifySIPCallStatus(const JRSIPCallItem& call) {
  // The composer gets the address of the caller's own item, here and in the notices below. That
  // pointer is never null, but it is good only as long as the caller keeps the item alive.
  if (auto* c = composer(hub_)) c->notifySIPCallStatus(&call);
}

void JMRoomTelephonyHost::notifySIPCallIncoming(const JRSIPCallItem& call) {
  if (auto* c = composer(hub_)) c->notifySIPCallIncoming(&call);
}

void JMRoomTelephonyHost::notifySIPCallTerminated(const JRSIPCallItem& call, int32_t reason) {
  if (auto* c = composer(hub_)) c->notifySIPCallTerminated(&call, reason);
}

void JMRoomTelephonyHost::notifySIPMuteStatus(bool muted) {
  if (auto* c = composer(hub_)) c->notifySIPMuteStatus(muted);
}

void JMRoomTelephonyHost::notifyTreatedSIPCall(const JRSIPCallItem& call, bool accepted) {
  if (auto* c = composer(hub_)) c->notifyTreatedSIPCall(&call, accepted);
}

void JMRoomTelephonyHost::notifyIncomingCall(const JMIncomingCallItem& call) {
  if (auto* c = composer(hub_)) c->notifyIncomingCall(&call);
}

void JMRoomTelephonyHost::notifyTreatedCall(const JMIncomingCallItem& call, bool accepted) {
  if (auto* c = composer(hub_)) c->notifyTreatedCall(&call, accepted);
}

// There are two independent ways to a yes: a connected controller whose feature list includes
// answering phone calls, or an automation controller that is online. With a controller connected
// that lacks the feature, supports is false and the automation connection alone decides.
bool JMRoomTelephonyHost::canAnswerSipCalls() const {
  auto* link = hub_.remoteControlHelper();
  // The feature list hangs off the link, so it is null without one; the next line tests both
  // before using either.
  const JRCFeatureListHelper* features = link ? link->jrcFeatureListHelper() : nullptr;
  const bool supports = link && link->hasControllerConnected() && features && features->supportAnswerSipCall();
  return supports || JPPTUtilHelper::sharedHelper()->hasAutomationControllerOnlineConnection();
}

bool JMRoomTelephonyHost::hasControllerConnected() const {
  // An automation controller does not count here, so this can be false while canAnswerSipCalls is
  // true.
  return hub_.remoteControlHelper() && hub_.remoteControlHelper()->hasControllerConnected();
}

void JMRoomTelephonyHost::dismissScreenSaver() {
  if (auto* link = hub_.remoteControlHelper()) link->dismissScreenSaver();
}

void JMRoomTelephonyHost::disableScreenSaver() {
  if (auto* link = hub_.remoteControlHelper()) link->disableScreenSaver();
}

void JMRoomTelephonyHost::enableScreenSaver() {
  if (auto* link = hub_.remoteControlHelper()) link->enableScreenSaver();
}

JMIncomingCallViewController* JMRoomTelephonyHost::incomingCallController() const {
  return incomingCallController_.get();
}

bool JMRoomTelephonyHost::isDigitalSignageOnly() const { return hub_.isJRDigitalSignageOnly(); }

bool JMRoomTelephonyHost::isValidIncomingCall(const JMIncomingCallItem* invitation) const {
  auto* link = hub_.remoteControlHelper();
  JPRoomDataHelper* data = link ? link->roomDataHelpler() : nullptr;
  // Without the room data helper the only check left is that there is an invitation at all, so any
  // non-null item passes. With the helper, even a null invitation is handed on for it to judge.
  return data ? data->isValidIncomingCall(invitation) : invitation != nullptr;
}

bool JMRoomTelephonyHost::isAutoAnswerOn() const {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  // With no user profile, auto-answer reads as off. The profile is read at each call, so a changed
  // setting counts from the next question on.
  return profile && profile->isJPAutoAnswerOn();
}

bool JMRoomTelephonyHost::isAutoUnmuteOn() const {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile && profile->isJPAutoUnmute();
}

bool JMRoomTelephonyHost::isTrustedInviter(const std::string& jid) const {
  const JMDovaIMDataMgr* im = hub_.dovaIMDataMgr();
  // While the IM data manager is absent, every jid gets false.
  return im && im->isTrustedInviter(jid);
}

bool JMRoomTelephonyHost::hasPendingPSTNCallOut() const {
  // False both when no helper exists and when the helper exists but is not calling.
  return pstnCallOutHelper_ && pstnCallOutHelper_->isCalling();
}

bool JMRoomTelephonyHost::acceptVideoCall(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) {
  JPJoinConfHelper* join = JPLoader::sharedInstance() ? JPLoader::sharedInstance()->joinConfHelper() : nullptr;
  // False means either that no join helper was available or that it turned the call down; the
  // caller cannot tell which.
  return join && join->acceptVideoCall(invitation);
}

void JMRoomTelephonyHost::declineVideoCall(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) {
  if (JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()) {
    // Accepting passes the shared pointer along, but here the facade sees only the raw pointer.
    // The invitation is kept alive by the caller's shared pointer, and an empty one arrives as
    // null.
    facade->declineVideoCall(invitation.get(), "");
  }
}

// Ringing is the media hub's ring-tone player; before the hub exists (early start-up, late
// tear-down) a ring request is logged and goes no further.
void JMRoomTelephonyHost::startRinging() {
  // The return leaves the method once the hub has been asked to ring, so the log line is reached
  // only when there is no hub. The two methods below work the same way.
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) return media->startRinging();
  LOG_INFO_LINE << "[JMRoomTelephonyHost startRinging] no media hub";
}

void JMRoomTelephonyHost::startPSTNRinging() {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) return media->startPSTNRinging();
  LOG_INFO_LINE << "[JMRoomTelephonyHost startPSTNRinging] no media hub";
}

void JMRoomTelephonyHost::stopRinging() {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) return media->stopRinging();
  LOG_INFO_LINE << "[JMRoomTelephonyHost stopRinging] no media hub";
}

void JMRoomTelephonyHost::showCallOutWaitingView(const JRSIPCallItem& call) {
  JRCallOutWaitingWindowController* waiting = callOutWaitingController_.get();
  if (!waiting) return;
  // The item lives on this stack frame and is passed by address, so the pointer is valid only
  // until showCallOutWaitingView returns.
  JRCallOutWaitingItem item;
  item.phoneNumber = call.getCallPhoneNumber();
  item.displayName = call.getCallDisplayName();
  item.avatarPath = call.getAvatarPath();
  item.isSIPCall = true;
  waiting->showCallOutWaitingView(&item);
}

void JMRoomTelephonyHost::hideCallOutWaitingView() {
  if (JRCallOutWaitingWindowController* waiting = callOutWaitingController_.get()) waiting->hideCallOutWaitingView();
}

std::vector<appkit::Rect> JMRoomTelephonyHost::sortedScreenFrames() const {
  std::vector<appkit::Rect> frames;
  // The frames keep the order of getSortedScreens, so index 0 here is the first sorted screen. The
  // list is empty when there are no screens.
  for (const auto& screen : JMRoomUtilHelper::sharedUtilHelper()->getSortedScreens()) frames.push_back(screen.frame());
  return frames;
}

// ---- The peripheral bridge ----

void JMRoomTelephonyHost::setDeviceCallState(int32_t state) {
  if (auto* bridge = hub_.extentionHelper()) bridge->setDeviceCallState(state);
}

void JMRoomTelephonyHost::onMuteAudio(bool muted) {
  if (auto* bridge = hub_.extentionHelper()) bridge->onMuteAudio(muted);
}

// ---- The room ----

std::string JMRoomTelephonyHost::serialNumber() const {
  return hub_.systemInfoHelper() ? hub_.systemInfoHelper()->getSerialNumber() : "";
}

namespace {

// Walks from the link to its utility helper to the device helper and gives null at the first gap.
// Both audio methods below depend on it.
JPRoomDeviceHelper* deviceHelper(JMRoomControlHelper& hub) {
  JMRemoteControlHelper* link = hub.remoteControlHelper();
  JPRemoteControlUtilHelper* util = link ? link->utilHelper() : nullptr;
  return util ? util->deviceHelper() : nullptr;
}

}  // namespace

// The room's selected speaker and microphone with the microphone's processing, for the phone line;
// nothing until the device manager exists or while either device is unknown.
std::optional<JRSIPAudioDevices> JMRoomTelephonyHost::selectedAudioDevices() const {
  JPRoomDeviceHelper* devices = deviceHelper(hub_);
  if (!devices) return std::nullopt;
  const auto speaker = devices->getSelectedSpeakerIDAndName();
  const auto microphone = devices->getSelectedMicrophoneID();
  // Both ids are required: with a speaker but no microphone, the answer is nothing at all and not
  // a half-filled pair.
  if (!speaker || !microphone) return std::nullopt;
  JRSIPAudioDevices selected;
  selected.speakerId = speaker->id;
  selected.speakerName = speaker->name;
  selected.microphoneId = *microphone;
  // A missing microphone name does not void the result; the id found above is enough and the name
  // is left blank.
  selected.microphoneName = devices->getSelectedMicrophoneName().value_or("");
  selected.agc = devices->isMicrophoneAGCEnabled();
  // This flag runs opposite to the one above: with both kinds of processing on, agc is true and
  // aecDisabled is false.
  selected.aecDisabled = devices->isMicrophoneAECDisabled();
  return selected;
}

void JMRoomTelephonyHost::updateSpeakerVolumeSetting() {
  if (JPRoomDeviceHelper* devices = deviceHelper(hub_)) devices->updateSpeakerVolumeSetting();
}

void JMRoomTelephonyHost::notifyOnSipCallEstablished() { hub_.notifyOnSipCallEstablished(); }

void JMRoomTelephonyHost::notifyOnSipCallTerminated() { hub_.notifyOnSipCallTerminated(); }

void JMRoomTelephonyHost::onRoomUIAvailabilityUpdated() { hub_.onRoomUIAvailabilityUpdated(); }

std::string JMRoomTelephonyHost::soundResourceFolder() const { return Kit::CFileName::GetDovaResourcePath(); }

// ---- The meeting, through the host's meeting window ----

bool JMRoomTelephonyHost::hasPendingPSTNCallOutWhileEntering() const {
  // Both conditions must hold. A call-out still in progress after the room has finished entering,
  // or with no meeting being entered, gives false.
  return hub_.isEnteringMeeting() && hasPendingPSTNCallOut();
}

bool JMRoomTelephonyHost::isPSTNCalloutMeeting() const { return room::hub::meetingIsPSTNCallout(); }

bool JMRoomTelephonyHost::isScheduleForLaptopShare() const { return room::hub::meetingIsScheduledForLaptopShare(); }

bool JMRoomTelephonyHost::existsPureCallInUsers() const {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  return meeting && meeting->existsPureCallInUsers();
}

bool JMRoomTelephonyHost::isAirPlayClientConnected() const { return room::hub::windowHasScreenShareClient(); }

bool JMRoomTelephonyHost::isSharingBlackMagic() const {
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  return common && common->isSharingBlackMagic();
}

void JMRoomTelephonyHost::leaveConfAudio() {
  // Leaving and rejoining report nothing back. Without the window's common action the request is
  // lost, and the caller is not told.
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->leaveAudioSession();
}

void JMRoomTelephonyHost::rejoinConfAudio() {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->joinAudioSession();
}

void JMRoomTelephonyHost::showConfAudioOnHoldAlert(bool show) {
  if (show) {
    hub_.showConfAudioOnHoldAlert();
  } else {
    hub_.hideConfAudioOnHoldAlert();
  }
}

void JMRoomTelephonyHost::refreshAvatarView() {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->refreshAvatarView();
}

// Already true while the room is still entering, so it must not be read as proof that the meeting
// has been joined.
bool JMRoomTelephonyHost::isInMeeting() const { return hub_.isEnteringOrEnteredMeeting(); }

void JMRoomTelephonyHost::goingToBeNormalMeeting() {
  JPPTUtilHelper::sharedHelper()->goingToBeNormalMeetingAndSwitchUI(false, true, false);
}

void JMRoomTelephonyHost::cancelAudioDiagTest() {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) media->cancelAudioDiagTest();
}

bool JMRoomTelephonyHost::isMuteOnEntryOn() const {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  return meeting && meeting->isMuteOnEntryOn();
}

// The room's own VoIP audio, set by the room itself (source 0).
void JMRoomTelephonyHost::updateMyAudio(int32_t status) {
  // Without a meeting window the status is dropped, not remembered for a later one.
  if (JMPRCConfActionProtocol* window = JRMeetingWindowBridge::confAction()) {
    window->onRemoteRequestUpdateMyAudio(0, status, 0);
  }
}

// The main television window's content; before that window exists, the main video screen's size.
appkit::Rect JMRoomTelephonyHost::mainVideoContentBounds() const {
  // The controller can exist before its window does, so both are tested before the content bounds
  // are read.
  if (JMRoomMainVideoController* main = hub_.mainVideoController(); main && main->window())
    return main->window()->contentView().bounds();
  const auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  // The origin is set to zero because the result stands in for a view's own bounds, not a place on
  // the desktop. A 1920 by 1080 screen whose frame starts at x 1920 gives a rectangle at 0, 0 of
  // size 1920 by 1080. With no main video screen, a default rectangle is returned.
  return screen ? appkit::Rect{{0, 0}, screen->frame().size} : appkit::Rect{};
}

void JMRoomTelephonyHost::showIncomingCallView(appkit::View& view) {
  // The main video screen is looked up at each showing, so a changed screen layout is picked up
  // the next time. The view stays the caller's; only its address is passed.
  if (JRFrontInfoWindowController* window = incomingCallWindow_.get())
    window->showInfoWindowsOnScreen(JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen(), &view);
}

void JMRoomTelephonyHost::hideIncomingCallView(appkit::View& view) {
  // Detaching comes first and does not depend on the window, so the view leaves its parent even
  // after releaseIncomingCallWindow.
  view.removeFromSuperview();
  if (JRFrontInfoWindowController* window = incomingCallWindow_.get()) window->hideInfoWindow();
}

void JMRoomTelephonyHost::showMuteAlert(bool show, bool audioType) {
  // Both flags pass through unchanged; with no alert helper, neither showing nor hiding has any
  // effect.
  if (JRUserMutedAlertHelper* alert = hub_.userMutedAlertHelper()) alert->showMuteAlert(show, audioType);
}
