// The room's reactions to the conference events the host's meeting window reports through the
// controller link's command composer: the calendar facade first, then the hub's fan-out to its
// feature objects.

#include "room/controller/remote_control_helper.h"
#include "room/module/hub/controller_link_parts.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/devices/device_access_authorization_helper.h"
#include "room/devices/extention_helper.h"
#include "room/devices/media_event_hub.h"
#include "room/devices/room_device_helper.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/messaging/dova_im_data_mgr.h"
#include "room/module/hub/room_controller_link_assembler.h"
#include "room/module/loader.h"
#include "room/operations/operations_objects.h"
#include "room/screens/alerts/meeting_top_banner.h"
#include "room/telephony/h323_call_helper.h"
#include "room/telephony/h323_manual_callout_item.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/pstn_call_out_helper.h"
#include "room/telephony/sip_call_helper.h"
#include "room/telephony/telephony_objects.h"

// The helper is looked up in the context at each event and not kept here. An event that finds no
// helper does nothing, and it is not stored to be replayed later. The other void forwarders in
// this class that test a pointer first behave the same way.
void JMRoomControllerLinkAssembler::calendarNotifyOnConfReady() {
  if (auto* calendar = context_.calendarUtilHelper()) calendar->notifyOnConfReady();
}

void JMRoomControllerLinkAssembler::calendarNotifyOnConfLeave() {
  if (auto* calendar = context_.calendarUtilHelper()) calendar->notifyOnConfLeave();
}

// The calendar call above and this fan-out are separate entry points, and neither runs the other.
// The caller has to make both, the calendar one first, or part of the room misses the event.
void JMRoomControllerLinkAssembler::hubNotifyOnConfReady() { context_.notifyOnConfReady(); }

void JMRoomControllerLinkAssembler::hubNotifyOnConfLeave() { context_.notifyOnConfLeave(); }

void JMRoomControllerLinkAssembler::hubNotifyOnConfPreReconnecting() { context_.notifyOnConfPreReconnecting(); }

void JMRoomControllerLinkAssembler::hubNotifyHasAutoReconnectingMeeting(bool reconnecting) {
  context_.notifyHasAutoReconnectingMeeting(reconnecting);
}

// False covers both an idle phone and a room with no phone object, so it cannot be read as proof
// that a phone exists.
bool JMRoomControllerLinkAssembler::isInSIPCall() const {
  return context_.sipCallHelper() && context_.sipCallHelper()->isInSIPCall();
}

// ---- The speakerphone and the camera ----

void JMRoomControllerLinkAssembler::extensionMuteAudio(bool mute) {
  if (auto* peripheral = context_.extentionHelper()) peripheral->onMuteAudio(mute);
}

// Uses the same object as extensionMuteAudio but another entry point, which keeps a mute asked for
// at a controller apart from the other kind. Sending both through one of them would lose that
// difference.
void JMRoomControllerLinkAssembler::controllerMuteAudio(bool mute) {
  if (auto* peripheral = context_.extentionHelper()) peripheral->onControllerMuteAudio(mute);
}

// The room device object of the controller link's utility.
std::optional<std::string> JMRoomControllerLinkAssembler::defaultCameraID() const {
  JMRemoteControlHelper* link = remoteControlHelper();
  JPRoomDeviceHelper* devices = room::hub::deviceManagerOf(link);
  return devices ? devices->getDefaultCameraID() : std::nullopt;
}

// ---- The in-meeting top banner ----

bool JMRoomControllerLinkAssembler::isDisplayTopBannerOption() const {
  return context_.meetingTopBannerHelpler() && context_.meetingTopBannerHelpler()->isDisplayTopBannerOption();
}

bool JMRoomControllerLinkAssembler::isShowTopBanner() const {
  return context_.meetingTopBannerHelpler() && context_.meetingTopBannerHelpler()->isShowTopBanner();
}

void JMRoomControllerLinkAssembler::onTopBannerVisibleChanged(bool show) {
  if (auto* banner = context_.meetingTopBannerHelpler()) banner->onTopBannerVisibleChanged(show);
}

// A share or phone call-out meeting became a normal video meeting: the room phone shows the
// audio-on-hold alert while it has a call, then the top banner and the face counter follow.
void JMRoomControllerLinkAssembler::onMeetingUpgradedToNormal(bool) {
  // The unnamed flag is not read, so the same three steps run for true and for false. Each object
  // is tested on its own: a room without a phone object still updates its banner and its face
  // counter.
  if (auto* phone = context_.sipCallHelper()) phone->onShareMeetingUpgradedToVideoMeeting();
  if (auto* banner = context_.meetingTopBannerHelpler()) banner->onTransferToNormalMeeting();
  if (auto* faces = context_.faceCountHelper()) faces->onTransferToNormalMeeting();
}

bool JMRoomControllerLinkAssembler::isMessengerStreamConflict() const {
  const JMMessengerAdapter* messenger = JPPTAppInterfaceAdapter::sharedMessengerAdapter();
  return messenger && messenger->isStreamConflict();
}

void JMRoomControllerLinkAssembler::reSubCachedBuddiesPresence() {
  if (JMMessengerAdapter* messenger = JPPTAppInterfaceAdapter::sharedMessengerAdapter()) {
    messenger->reSubCachedBuddiesPresence();
  }
}

// With no messenger object this answers false, and so does isMessengerStreamConflict. The absence
// of a conflict therefore does not imply a working connection; the two have to be asked
// separately.
bool JMRoomControllerLinkAssembler::isMessengerConnectionGood() const {
  const JMMessengerAdapter* messenger = JPPTAppInterfaceAdapter::sharedMessengerAdapter();
  return messenger && messenger->isConnectionGood();
}

void JMRoomControllerLinkAssembler::inviteContactToMeeting(const std::string& contactId) {
  if (JMDovaIMDataMgr* im = context_.dovaIMDataMgr()) im->startVideoWithUserById(contactId);
}

// ---- The meeting's audio and room-system link ----

// The incoming-call cards, the speakerphone and the room phone, in this order: a phone call in
// progress takes the room's audio out of the meeting again.
void JMRoomControllerLinkAssembler::onConfAudioReady() {
  if (auto* cards = context_.incomingCallController()) cards->onConfAudioReady();
  if (auto* peripheral = context_.extentionHelper()) peripheral->onAudioReady();
  if (auto* phone = context_.sipCallHelper()) phone->onConfAudioReady();
}

void JMRoomControllerLinkAssembler::onConfH323DeviceReady() {
  if (auto* rooms = context_.h323CallHelper()) rooms->onConfReady();
}

// True has two meanings. With a verified daemon link it is the result of the install call; with a
// registered but unverified link it only means that the request was flagged for later. False comes
// at once when there is no daemon or it has not registered, and then nothing is flagged.
bool JMRoomControllerLinkAssembler::installAudioDeviceByDaemon() {
  room::JRDaemonHelper* daemon = context_.daemonHelper();
  if (!daemon || !daemon->isDaemonRegistered()) return false;
  if (daemon->isConnecionVerified()) return daemon->installAudioDeviceByDaemon();
  // The daemon link installs it as soon as it is verified.
  daemon->setNeedInstallAudioDevice(true);
  return true;
}

void JMRoomControllerLinkAssembler::reportNetworkStatus(int32_t result) {
  if (auto* health = context_.healthReportHelper()) health->reportNetworkStatus(result);
}

void JMRoomControllerLinkAssembler::reportHighCPUUsage() {
  if (auto* health = context_.healthReportHelper()) health->ReportHighCPUUsage();
}

void JMRoomControllerLinkAssembler::showFreeMeetingRemainTime(int32_t seconds) {
  if (auto* launcher = context_.meetingAutoLauncher()) launcher->showFreeMeetingAutoEndRemainTime(seconds);
}

// ---- The camera ----

void JMRoomControllerLinkAssembler::enableCameraIntelligentDodu(bool enable) {
  // The setting is passed on or dropped, not remembered here, so a caller that runs before the
  // device object exists has to send it again.
  if (JPRoomDeviceHelper* devices = room::hub::deviceManagerOf(remoteControlHelper())) {
    devices->enableCameraIntelligentDova(enable);
  }
}

// Without the access checker nothing has refused the camera.
bool JMRoomControllerLinkAssembler::isCameraAccessAuthorized() const {
  // The default is the reverse of the other yes-or-no methods here, which answer false when their
  // object is missing. A missing loader and a missing checker both give true; only a checker that
  // reports the video status as false closes the camera.
  JPLoader* loader = JPLoader::sharedInstance();
  const JRDeviceAccessAuthorizationHelper* access = loader ? loader->deviceAccessAuthorizationHelper() : nullptr;
  return !access || access->videoAuthorizeStatus();
}

// ---- Phone call-out: the queue, the engine's call-out and the ring tone ----

void JMRoomControllerLinkAssembler::removeCallingNumber() {
  // No number is passed, so the call-out helper's own state settles which entry goes.
  // removeCallOutNumber is the one that names a number and a user.
  if (auto* callOut = context_.pstnCallOutHelper()) callOut->removeCallingNumber();
}

void JMRoomControllerLinkAssembler::startPSTNRinging() {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) media->startPSTNRinging();
}

void JMRoomControllerLinkAssembler::stopRinging() {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) media->stopRinging();
}

// Asks only the engine to end the call-out. The ring tone is handled by the media helper and the
// queued number by the call-out helper, so stopRinging and removeCallingNumber are separate calls
// for the caller to make.
bool JMRoomControllerLinkAssembler::cancelCallOut() {
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  return facade && facade->cancelCallOut();
}

void JMRoomControllerLinkAssembler::removeCallOutNumber(const std::string& number, const std::string& userName) {
  if (auto* callOut = context_.pstnCallOutHelper()) callOut->removeCallOutNumber(number, userName);
}

// The name comes first here, while removeCallOutNumber and addToCallOutNumber take the number
// first. Both are plain strings, so swapped arguments still compile and would send the name as the
// number to dial.
bool JMRoomControllerLinkAssembler::inviteCallOutUser(const std::string& userName, const std::string& number,
                                                      bool withoutDialTone) {
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  return facade && facade->inviteCallOutUserWithName(userName, number, withoutDialTone);
}

void JMRoomControllerLinkAssembler::addCallingNumber(const std::string& number) {
  if (auto* callOut = context_.pstnCallOutHelper()) callOut->addCallingNumber(number);
}

void JMRoomControllerLinkAssembler::addToCallOutNumber(const std::string& number, const std::string& userName) {
  if (auto* callOut = context_.pstnCallOutHelper()) callOut->addToCallOutNumber(number, userName);
}

void JMRoomControllerLinkAssembler::setRingInPSTNCall(bool ring) {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) media->setRingInPSTNCall(ring);
}

bool JMRoomControllerLinkAssembler::startPlayDTMF() {
  JMRemoteControlHelper* link = remoteControlHelper();
  JPRoomDeviceHelper* devices = room::hub::deviceManagerOf(link);
  return devices && devices->startPlayDTMF();
}

// A negative user id is no participant's: refused, as the engine's ids are unsigned.
bool JMRoomControllerLinkAssembler::sendDTMFCallRequest(const std::string& key, int32_t userId) {
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // The test has to come before the cast: -1 would turn into 4294967295 and pass as an unsigned
  // id. Zero is let through.
  if (!facade || userId < 0) return false;
  return facade->sendDTMFCallRequest(key, static_cast<uint32_t>(userId));
}

// ---- Room systems typed in on a controller ----

bool JMRoomControllerLinkAssembler::inviteManualH323Rooms(const std::vector<JRManualRoomSystem>& rooms, bool isCancel) {
  JMPH323CallHelper* h323 = context_.h323CallHelper();
  if (!h323) return false;
  // Each typed room becomes one call-out item, in the same order, with duplicates kept. An empty
  // list is not stopped here: the helper is then called with no items.
  std::vector<JMRH323ManualCalloutItem> items;
  items.reserve(rooms.size());
  for (const auto& room : rooms) {
    JMRH323ManualCalloutItem item;
    item.manualName = room.address;
    item.type = room.type;
    items.push_back(std::move(item));
  }
  // Inviting and cancelling share this list and this call; isCancel alone tells them apart.
  return h323->onInviteManualH323Rooms(items, isCancel);
}
