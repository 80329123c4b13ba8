/*
 * Creates, holds and releases the room's telephony objects, and carries requests between them and
 * the rest of the room. The H323, SIP and PSTN helpers and the incoming-call controller are
 * constructed with the assembler itself. The forwarding functions look their target up anew on
 * each call, through the room context, the controllers' link, the meeting window or a shared
 * adapter, so they follow objects that come and go. Where they find the target missing, they do
 * nothing or give a default answer. The SIP and PSTN helpers are also entered in the room's event
 * lists, so their release functions have to run before the assembler goes away.
 */
#include "room/module/hub/room_telephony_assembler.h"
#include "room/module/hub/controller_link_parts.h"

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
#include "room/module/hub/room_event_lists.h"
#include "room/module/loader.h"
#include "room/operations/dova_screens_helper.h"
#include "room/screens/alerts/meeting_top_banner.h"
#include "room/screens/alerts/user_muted_alert.h"
#include "room/screens/overlays/call_out_waiting_window_controller.h"
#include "room/screens/overlays/front_info_window_controller.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/television/main_video_controller.h"
#include "room/signin/rooms_login_button.h"
#include "room/telephony/h323_call_helper.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/pstn_call_out_helper.h"
#include "room/telephony/telephony_objects.h"

// The context is kept by reference, so it has to outlive the assembler.
JMRoomTelephonyAssembler::JMRoomTelephonyAssembler(JMRoomTelephonyContext& room) : room_(room) {}

// Defined here, where the includes give the full types of the objects held. It does not touch the
// room's event lists; only releasePSTNCallOutHelper and releaseSIPCallHelper take their helpers
// off them.
JMRoomTelephonyAssembler::~JMRoomTelephonyAssembler() = default;

void JMRoomTelephonyAssembler::createH323CallHelper() { room::hub::makeOnce(h323CallHelper_, *this); }

// The window is made before the controller, so it is already there if the controller calls
// showIncomingCallView. The window and the call-out waiting controller are not given the
// assembler; they are only driven from here.
void JMRoomTelephonyAssembler::createIncomingCallItems() {
  room::hub::makeOnce(incomingCallWindow_);
  room::hub::makeOnce(incomingCallController_, *this);
  room::hub::makeOnce(callOutWaitingController_);
}

// The helper must exist before it is added, because the event lists are given its plain pointer.
// releasePSTNCallOutHelper is the counterpart that removes it.
void JMRoomTelephonyAssembler::createPSTNCallOutHelper() {
  room::hub::makeOnce(pstnCallOutHelper_, *this);
  room_.roomEvents().add(JMRoomMember::pstnCallOutHelper, pstnCallOutHelper_.get());
}

void JMRoomTelephonyAssembler::createSIPCallHelper() {
  room::hub::makeOnce(sipCallHelper_, *this);
  room_.roomEvents().add(JMRoomMember::sipCallHelper, sipCallHelper_.get());
}

// Each object has its own release function, so the caller decides the order of the tear-down. The
// H323 helper and the three incoming-call items were never added to the event lists here, so
// dropping the pointer is all they need.
void JMRoomTelephonyAssembler::releaseH323CallHelper() { h323CallHelper_.reset(); }
void JMRoomTelephonyAssembler::releaseIncomingCallWindow() { incomingCallWindow_.reset(); }
void JMRoomTelephonyAssembler::releaseIncomingCallController() { incomingCallController_.reset(); }
void JMRoomTelephonyAssembler::releaseCallOutWaitingController() { callOutWaitingController_.reset(); }
// The helper leaves the event lists before it is destroyed. In the other order get() would already
// return null, the entry would not be found, and the lists would keep a pointer to a dead object.
void JMRoomTelephonyAssembler::releasePSTNCallOutHelper() {
  room_.roomEvents().remove(pstnCallOutHelper_.get());
  pstnCallOutHelper_.reset();
}
// Same order as for the PSTN helper: off the event lists first, then destroyed.
void JMRoomTelephonyAssembler::releaseSIPCallHelper() {
  room_.roomEvents().remove(sipCallHelper_.get());
  sipCallHelper_.reset();
}

// Null before createSIPCallHelper and after releaseSIPCallHelper. The assembler keeps ownership.
JRSIPCallHelper* JMRoomTelephonyAssembler::sipCallHelper() const { return sipCallHelper_.get(); }

bool JMRoomTelephonyAssembler::isMeetingInProgress() const { return room_.isMeetingInProgress(); }

// The loader's conference status indicator does not publish its status yet; it mirrors the
// engine's call status (0 not in a meeting, 1 connecting, 2 in a meeting), which answers meanwhile.
int32_t JMRoomTelephonyAssembler::conferenceStatus() const {
  // Without the adapter the answer is 0, the same as not being in a meeting, so a caller cannot
  // tell the two apart.
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  return facade ? static_cast<int32_t>(facade->getCallStatus()) : 0;
}

// ---- The room-system call-out ----

void JMRoomTelephonyAssembler::notifyStart3rdPartyCallByController() {
  if (JRMeetingAutoLauncher* launcher = room_.meetingAutoLauncher()) launcher->notifyStart3rdPartyCallByController();
}

namespace {

// The way to the controllers for the notify functions below. It gives null when there is no remote
// control helper or when that helper has no composer; the message is then dropped, not kept for
// later.
JPComposeCmdHelper* composer(JMRoomTelephonyContext& room) {
  return room.remoteControlHelper() ? room.remoteControlHelper()->cmdComposer() : nullptr;
}

}  // namespace

void JMRoomTelephonyAssembler::notifyH323CalloutStatus(int32_t status) {
  if (auto* c = composer(room_)) c->notifyH323CalloutStatus(status);
}

// User ids are the engine's 32-bit conference ids; the controllers' field is signed.
void JMRoomTelephonyAssembler::notifyH323CalloutUserInfo(uint32_t userId, const std::string& userName) {
  // The cast keeps the 32 bits and changes only how they read: id 3000000000 goes out as
  // -1294967296, and converting that back to unsigned gives 3000000000 again.
  if (auto* c = composer(room_)) c->notifyH323CalloutUserInfo(static_cast<int32_t>(userId), userName);
}

// ---- The room phone and the incoming-call cards ----

void JMRoomTelephonyAssembler::notifySIPServiceStatus() {
  if (auto* c = composer(room_)) c->notifySIPServiceStatus();
}

void JMRoomTelephonyAssembler::notifySIPCallStatus(const JRSIPCallItem& call) {
  // The composer takes a pointer, and the reference parameter guarantees that it is not null. The
  // call item belongs to the caller.
  if (auto* c = composer(room_)) c->notifySIPCallStatus(&call);
}

void JMRoomTelephonyAssembler::notifySIPCallIncoming(const JRSIPCallItem& call, const IJPControlDataSink* to) {
  // The receiver pointer is handed on unchanged, null included; no default is chosen here.
  if (auto* c = composer(room_)) c->notifySIPCallIncoming(&call, to);
}

void JMRoomTelephonyAssembler::notifySIPCallTerminated(const JRSIPCallItem& call, int32_t reason) {
  if (auto* c = composer(room_)) c->notifySIPCallTerminated(&call, reason);
}

void JMRoomTelephonyAssembler::notifySIPMuteStatus(bool muted) {
  if (auto* c = composer(room_)) c->notifySIPMuteStatus(muted);
}

void JMRoomTelephonyAssembler::notifyTreatedSIPCall(const JRSIPCallItem& call, bool accepted) {
  if (auto* c = composer(room_)) c->notifyTreatedSIPCall(&call, accepted);
}

void JMRoomTelephonyAssembler::notifyIncomingCall(const JMIncomingCallItem& call, const IJPControlDataSink* to) {
  if (auto* c = composer(room_)) c->notifyIncomingCall(&call, to);
}

void JMRoomTelephonyAssembler::notifyTreatedCall(const JMIncomingCallItem& call, bool accepted) {
  if (auto* c = composer(room_)) c->notifyTreatedCall(&call, accepted);
}

// Two independent ways lead to yes: a connected controller whose feature list supports answering
// SIP calls, or an automation controller that is online. A connected controller without that
// feature still gives true when an automation controller is online.
bool JMRoomTelephonyAssembler::canAnswerSipCalls() const {
  auto* link = room_.remoteControlHelper();
  const JRCFeatureListHelper* features = link ? link->jrcFeatureListHelper() : nullptr;
  // The order of the tests matters, since link and features may both be null. With no link,
  // features is null too and supports is false without either being used.
  const bool supports = link && link->hasControllerConnected() && features && features->supportAnswerSipCall();
  return supports || JPPTUtilHelper::sharedHelper()->hasAutomationControllerOnlineConnection();
}

// Looks at the controllers' link only. The automation controller that canAnswerSipCalls also
// accepts does not count here.
bool JMRoomTelephonyAssembler::hasControllerConnected() const {
  return room_.remoteControlHelper() && room_.remoteControlHelper()->hasControllerConnected();
}

void JMRoomTelephonyAssembler::dismissScreenSaver() {
  if (auto* link = room_.remoteControlHelper()) link->dismissScreenSaver();
}

// Nothing in the assembler turns the screen saver back on, so whoever disables it has to call
// enableScreenSaver later. If the link is missing at that moment, the request is lost.
void JMRoomTelephonyAssembler::disableScreenSaver() {
  if (auto* link = room_.remoteControlHelper()) link->disableScreenSaver();
}

void JMRoomTelephonyAssembler::enableScreenSaver() {
  if (auto* link = room_.remoteControlHelper()) link->enableScreenSaver();
}

void JMRoomTelephonyAssembler::cancelScreensArrangement() {
  // Goes straight to the helper rather than through its slot, so a missing helper is passed over
  // without the log entry that a refused slot operation makes.
  if (JRDovaScreensHelper* screens = room_.dovaScreensHelper()) screens->handleRoomScreens(3, 0, 0, 0);
}

JMIncomingCallViewController* JMRoomTelephonyAssembler::incomingCallController() const {
  return incomingCallController_.get();
}

bool JMRoomTelephonyAssembler::isDigitalSignageOnly() const { return room_.isJRDigitalSignageOnly(); }

bool JMRoomTelephonyAssembler::isValidIncomingCall(const JMIncomingCallItem* invitation) const {
  auto* link = room_.remoteControlHelper();
  JPRoomDataHelper* data = room::hub::roomDataOf(link);
  // The room data helper decides when there is one, and it is then given a null invitation too.
  // Without it any invitation that is not null counts as valid, so calls are not turned away
  // merely because the helper does not exist.
  return data ? data->isValidIncomingCall(invitation) : invitation != nullptr;
}

// With no user profile the answer is no, so a call is not reported as one to answer automatically.
// isAutoUnmuteOn follows the same rule.
bool JMRoomTelephonyAssembler::isAutoAnswerOn() const {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile && profile->isJPAutoAnswerOn();
}

bool JMRoomTelephonyAssembler::isAutoUnmuteOn() const {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile && profile->isJPAutoUnmute();
}

// With no IM data manager nobody is taken as a known inviter, which is the cautious answer.
bool JMRoomTelephonyAssembler::isTrustedInviter(const std::string& jid) const {
  const JMDovaIMDataMgr* im = room_.dovaIMDataMgr();
  return im && im->isTrustedInviter(jid);
}

bool JMRoomTelephonyAssembler::hasPendingPSTNCallOut() const {
  // True only while the helper exists and says it is calling; before its creation and after its
  // release the answer is no.
  return pstnCallOutHelper_ && pstnCallOutHelper_->isCalling();
}

// Returns false when the loader or its join helper does not exist as well as when the helper
// refuses, so false means only that the call was not accepted.
bool JMRoomTelephonyAssembler::acceptVideoCall(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) {
  JPJoinConfHelper* join = JPLoader::sharedInstance() ? JPLoader::sharedInstance()->joinConfHelper() : nullptr;
  return join && join->acceptVideoCall(invitation);
}

// The adapter receives a plain pointer, so the caller's shared pointer keeps the invitation alive
// during the call. Unlike acceptVideoCall this reports nothing back, not even when the adapter is
// missing.
void JMRoomTelephonyAssembler::declineVideoCall(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) {
  if (JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()) {
    facade->declineVideoCall(invitation.get(), "");
  }
}

// Ringing is the media hub's ring-tone player; before the hub exists (early start-up, late
// tear-down) a ring request is logged and goes no further.
void JMRoomTelephonyAssembler::startRinging() {
  // The return leaves the function once the hub has been called, so the log line below runs only
  // when there is no hub. The PSTN and stop functions are built the same way.
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) return media->startRinging();
  LOG_INFO_LINE << "[JMRoomTelephonyAssembler startRinging] no media hub";
}

void JMRoomTelephonyAssembler::startPSTNRinging() {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) return media->startPSTNRinging();
  LOG_INFO_LINE << "[JMRoomTelephonyAssembler startPSTNRinging] no media hub";
}

void JMRoomTelephonyAssembler::stopRinging() {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) return media->stopRinging();
  LOG_INFO_LINE << "[JMRoomTelephonyAssembler stopRinging] no media hub";
}

void JMRoomTelephonyAssembler::showCallOutWaitingView(const JRSIPCallItem& call) {
  // The controller is checked before the item is filled, so nothing is read from the call when
  // there is nowhere to show it.
  JRCallOutWaitingWindowController* waiting = callOutWaitingController_.get();
  if (!waiting) return;
  JRCallOutWaitingItem item;
  item.phoneNumber = call.getCallPhoneNumber();
  item.displayName = call.getCallDisplayName();
  item.avatarPath = call.getAvatarPath();
  // Fixed to true because the parameter is always a SIP call item.
  item.isSIPCall = true;
  // The item is a local variable passed by address, so the pointer is good only until this call
  // returns.
  waiting->showCallOutWaitingView(&item);
}

void JMRoomTelephonyAssembler::hideCallOutWaitingView() {
  if (JRCallOutWaitingWindowController* waiting = callOutWaitingController_.get()) waiting->hideCallOutWaitingView();
}

// Keeps the order getSortedScreens gives, so index 0 is the first sorted screen. The list is empty
// when there are no screens.
std::vector<appkit::Rect> JMRoomTelephonyAssembler::sortedScreenFrames() const {
  std::vector<appkit::Rect> frames;
  for (const auto& screen : JMRoomUtilHelper::sharedUtilHelper()->getSortedScreens()) frames.push_back(screen.frame());
  return frames;
}

// ---- The peripheral bridge ----

void JMRoomTelephonyAssembler::setDeviceCallState(int32_t state) {
  if (auto* bridge = room_.extentionHelper()) bridge->setDeviceCallState(state);
}

void JMRoomTelephonyAssembler::onMuteAudio(bool muted) {
  if (auto* bridge = room_.extentionHelper()) bridge->onMuteAudio(muted);
}

// ---- The room ----

std::string JMRoomTelephonyAssembler::serialNumber() const {
  return room_.systemInfoHelper() ? room_.systemInfoHelper()->getSerialNumber() : "";
}

namespace {

// Looks the device manager up through the current controllers' link on every call. Both users
// below check the result for null.
JPRoomDeviceHelper* deviceHelper(JMRoomTelephonyContext& room) {
  return room::hub::deviceManagerOf(room.remoteControlHelper());
}

}  // namespace

// The room's selected speaker and microphone with the microphone's processing, for the phone line;
// none while the device manager does not exist or either device is unknown.
std::optional<JRSIPAudioDevices> JMRoomTelephonyAssembler::selectedAudioDevices() const {
  JPRoomDeviceHelper* devices = deviceHelper(room_);
  if (!devices) return std::nullopt;
  const auto speaker = devices->getSelectedSpeakerIDAndName();
  const auto microphone = devices->getSelectedMicrophoneID();
  // Speaker and microphone are required together: a known speaker with no selected microphone
  // gives no value at all, not a half-filled one. A missing microphone name, in contrast, is
  // accepted and becomes an empty text.
  if (!speaker || !microphone) return std::nullopt;
  JRSIPAudioDevices selected;
  selected.speakerId = speaker->id;
  selected.speakerName = speaker->name;
  selected.microphoneId = *microphone;
  selected.microphoneName = devices->getSelectedMicrophoneName().value_or("");
  selected.agc = devices->isMicrophoneAGCEnabled();
  // This flag runs opposite to its neighbours. For a microphone with all its processing on, agc,
  // ns, highPass and hrr are true while aecDisabled is false.
  selected.aecDisabled = devices->isMicrophoneAECDisabled();
  selected.ns = devices->isMicrophoneNSEnabled();
  selected.highPass = devices->isMicrophoneHighPassEnabled();
  selected.hrr = devices->isMicrophoneHRREnabled();
  return selected;
}

void JMRoomTelephonyAssembler::updateSpeakerVolumeSetting() {
  if (JPRoomDeviceHelper* devices = deviceHelper(room_)) devices->updateSpeakerVolumeSetting();
}

void JMRoomTelephonyAssembler::notifyOnSipCallEstablished() { room_.notifyOnSipCallEstablished(); }

void JMRoomTelephonyAssembler::notifyOnSipCallTerminated() { room_.notifyOnSipCallTerminated(); }

void JMRoomTelephonyAssembler::onRoomUIAvailabilityUpdated() { room_.onRoomUIAvailabilityUpdated(); }

std::string JMRoomTelephonyAssembler::soundResourceFolder() const { return Kit::CFileName::GetDovaResourcePath(); }

// ---- The meeting, through the host's meeting window ----

bool JMRoomTelephonyAssembler::hasPendingPSTNCallOutWhileEntering() const {
  // Covers only the time of entering. Once the meeting is entered this turns false even if the
  // PSTN call is still being made, while hasPendingPSTNCallOut stays true.
  return room_.isEnteringMeeting() && hasPendingPSTNCallOut();
}

bool JMRoomTelephonyAssembler::isPSTNCalloutMeeting() const { return room::hub::meetingIsPSTNCallout(); }

bool JMRoomTelephonyAssembler::isScheduleForLaptopShare() const {
  return room::hub::meetingIsScheduledForLaptopShare();
}

// False both when no user is a pure call and when there is no meeting data to ask.
bool JMRoomTelephonyAssembler::existsPureCallInUsers() const {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  return meeting && meeting->existsPureCallInUsers();
}

bool JMRoomTelephonyAssembler::isAirPlayClientConnected() const { return room::hub::windowHasScreenShareClient(); }

bool JMRoomTelephonyAssembler::isSharingBlackMagic() const {
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  return common && common->isSharingBlackMagic();
}

// Counterpart of rejoinConfAudio. The two look the meeting window up separately, so if it closes
// in between, the rejoin does nothing.
void JMRoomTelephonyAssembler::leaveConfAudio() {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->leaveAudioSession();
}

void JMRoomTelephonyAssembler::rejoinConfAudio() {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->joinAudioSession();
}

// One flag picks between two separate functions of the room, so a caller has to send false to take
// the alert down again.
void JMRoomTelephonyAssembler::showConfAudioOnHoldAlert(bool show) {
  if (show) {
    room_.showConfAudioOnHoldAlert();
  } else {
    room_.hideConfAudioOnHoldAlert();
  }
}

void JMRoomTelephonyAssembler::refreshAvatarView() {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->refreshAvatarView();
}

// Counts entering a meeting as being in it, unlike isEnteringMeeting, which
// hasPendingPSTNCallOutWhileEntering uses for the first stage alone.
bool JMRoomTelephonyAssembler::isInMeeting() const { return room_.isEnteringOrEnteredMeeting(); }

void JMRoomTelephonyAssembler::goingToBeNormalMeeting() {
  JPPTUtilHelper::sharedHelper()->goingToBeNormalMeetingAndSwitchUI(false, true, false);
}

void JMRoomTelephonyAssembler::cancelAudioDiagTest() {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) media->cancelAudioDiagTest();
}

bool JMRoomTelephonyAssembler::isMuteOnEntryOn() const {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  return meeting && meeting->isMuteOnEntryOn();
}

// The room's own VoIP audio, set by the room itself (source 0).
void JMRoomTelephonyAssembler::updateMyAudio(int32_t status) {
  if (JMPRCConfActionProtocol* window = JRMeetingWindowBridge::confAction()) {
    window->onRemoteRequestUpdateMyAudio(0, status, 0);
  }
}

// The main television window's content; before that window exists, the main video screen's size.
appkit::Rect JMRoomTelephonyAssembler::mainVideoContentBounds() const {
  // Both the controller and its window are needed; a controller whose window is not made yet falls
  // through to the screen.
  if (JMRoomMainVideoController* main = room_.mainVideoController(); main && main->window())
    return main->window()->contentView().bounds();
  // Only the screen's size is used, with the origin set to zero, because the result stands for
  // bounds and not for a place on the desktop. A 1920 by 1080 screen that starts at x 1920 gives
  // {0, 0, 1920, 1080}; with no screen the rectangle is empty.
  const auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  return screen ? appkit::Rect{{0, 0}, screen->frame().size} : appkit::Rect{};
}

// How far the meeting's top banner reaches down from the main television's top edge while it shows.
double JMRoomTelephonyAssembler::topBannerInset() const {
  const JRMeetingTopBannerHelper* banner = room_.meetingTopBannerHelpler();
  const std::optional<appkit::Rect> strip = banner ? banner->shownFrame() : std::nullopt;
  const auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  // A banner that is not shown, or that lies wholly on another screen, takes nothing from the main
  // screen.
  if (!strip || !screen || !strip->intersects(screen->frame())) return 0;
  // The y axis points up, so strip->y() is the banner's lower edge. With a screen top at 1080 and
  // a banner 80 high at y 980 the inset is 100, which includes the 20 above the banner. The max
  // keeps the result from going negative.
  return std::max(0.0, screen->frame().maxY() - strip->y());
}

std::vector<appkit::Path> JMRoomTelephonyAssembler::mainScreenButtonShapes(const appkit::View& cards) const {
  std::vector<appkit::Path> shapes;
  JMRoomMainVideoController* main = room_.mainVideoController();
  const appkit::Window* television = main ? main->window() : nullptr;
  const appkit::Window* window = cards.window();
  // Both views must be in windows, as the conversion goes through the windows' frames. Otherwise
  // the list is empty, the same as when both buttons are hidden.
  if (!television || !window) return shapes;
  // From the television's content to the cards' view, through the screen.
  const appkit::Point origin = cards.convertPointToRoot({0, 0});
  // A pure shift, with each window's frame origin standing for its content's origin. With the
  // television at x 0, the cards' window at 100 and the cards 20 inside it, dx is -120, so a
  // button at x 300 on the television lies at 180 in the cards' view. Sizes are left as they are.
  const double dx = television->frame().x() - window->frame().x() - origin.x;
  const double dy = television->frame().y() - window->frame().y() - origin.y;
  const auto add = [&](const appkit::Rect& frame) {
    shapes.push_back(
        JMRoomsLoginButton::shape(appkit::Rect::make(frame.x() + dx, frame.y() + dy, frame.width(), frame.height())));
  };
  // A hidden button adds no shape, so the list holds zero to two. Position does not tell which
  // button it is: with the exit button hidden, the first shape is the sign-out button's.
  if (!main->isExitViroDizazareHidden()) add(main->frameOfExitButton());
  if (!main->isSignOutViroDizazareHidden()) add(main->frameOfSignOutButton());
  return shapes;
}

// The view is passed by address and stays the caller's, so it has to live until
// hideIncomingCallView takes it off. Without the window nothing is shown.
void JMRoomTelephonyAssembler::showIncomingCallView(appkit::View& view) {
  if (JRFrontInfoWindowController* window = incomingCallWindow_.get())
    window->showInfoWindowsOnScreen(JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen(), &view);
}

void JMRoomTelephonyAssembler::hideIncomingCallView(appkit::View& view) {
  // The view is detached first and in every case, so it comes off even after
  // releaseIncomingCallWindow. The window is then hidden without checking that this view was the
  // one it showed.
  view.removeFromSuperview();
  if (JRFrontInfoWindowController* window = incomingCallWindow_.get()) window->hideInfoWindow();
}

void JMRoomTelephonyAssembler::showMuteAlert(bool show, bool audioType) {
  // The alert belongs to the room, not to the assembler, so it is looked up for each request and
  // one made while it does not exist is dropped.
  if (JRUserMutedAlertHelper* alert = room_.userMutedAlertHelper()) alert->showMuteAlert(show, audioType);
}
