/*
 * Carries instant-messaging events from the messaging objects to the controllers, the television
 * and the room phone, and answers the questions those objects ask of the room. It owns the IM data
 * manager and the IM UI helper, which reach each other through callbacks. Connection and presence
 * results go through the controller link's command composer, while contact results go through the
 * shared UI bridge. Targets are looked up at the moment of each call, and an event whose target is
 * absent is dropped. The UI helper has to be created before it is registered with the room's
 * events and unregistered before it is destroyed.
 */
#include "room/module/hub/room_messaging_assembler.h"

#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_protocols.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/messaging/dova_im_data_mgr.h"
#include "room/messaging/im_ui_helper.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/room_event_lists.h"
#include "room/module/hub/room_meetings_host.h"
#include "room/operations/operations_objects.h"
#include "room/screens/television/main_video_controller.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/sip_call_helper.h"

namespace {

// Callers test the result for null and skip the notification when the bridge has no object to
// give.
JMPRemoteControlPTNotifyProtocol* composeObject() {
  return static_cast<JMPRemoteControlPTNotifyProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpRCPTNotify());
}

}  // namespace

#define MSG_HOST_LOG LOG_INFO_LINE << "[JMRoomMessagingAssembler "

JMRoomMessagingAssembler::JMRoomMessagingAssembler(JMRoomMessagingContext& room) : room_(room) {}

JMRoomMessagingAssembler::~JMRoomMessagingAssembler() = default;

void JMRoomMessagingAssembler::createIMDataMgr() {
  // The callback reads the member each time it runs, so the UI helper may be created later than
  // the data manager, and after its release the callback yields null instead of a stale pointer.
  room::hub::makeOnce(dovaIMDataMgr_, *this, [this] { return imUIHelper_.get(); });
}

void JMRoomMessagingAssembler::createIMUIHelper() {
  room::hub::makeOnce(imUIHelper_, *this, [this] { return dovaIMDataMgr_.get(); });
  // Registration follows creation because the list is given the raw pointer, which is null until
  // the object exists.
  room_.roomEvents().add(JMRoomMember::imUIHelper, imUIHelper_.get());
}

void JMRoomMessagingAssembler::releaseIMDataMgr() { dovaIMDataMgr_.reset(); }

// The order matters: after the reset, get() would return null, so the removal could no longer name
// the object and the list would keep a dangling pointer.
void JMRoomMessagingAssembler::releaseIMUIHelper() {
  room_.roomEvents().remove(imUIHelper_.get());
  imUIHelper_.reset();
}

// The three notifications below dereference both the link and its composer without further tests,
// relying on this check just before the call.
bool JMRoomMessagingAssembler::hasCmdComposer() const {
  return room_.remoteControlHelper() && room_.remoteControlHelper()->cmdComposer();
}

void JMRoomMessagingAssembler::notifyIMBeginConnect() {
  if (hasCmdComposer()) room_.remoteControlHelper()->cmdComposer()->notifyIMBeginConnect();
}

void JMRoomMessagingAssembler::notifyIMConnectResult(int32_t error) {
  if (hasCmdComposer()) room_.remoteControlHelper()->cmdComposer()->notifyIMConnectResult(error);
}

void JMRoomMessagingAssembler::notifyIMMyPresenceUpdate(int32_t presence, const std::optional<std::string>& message) {
  if (hasCmdComposer()) room_.remoteControlHelper()->cmdComposer()->notifyIMMyPresenceUpdate(presence, message);
}

void JMRoomMessagingAssembler::notifyIMContactUpdate(const Contacts& contacts) {
  if (auto* notify = composeObject()) notify->notifyIMContactUpdate(contacts);
}

void JMRoomMessagingAssembler::notifyInitiativeIMContactList(const std::optional<std::string>& filter, int32_t total,
                                                        bool onWeb, bool sipContactsOnly, int32_t index, int32_t count,
                                                        const Contacts& contacts) {
  if (auto* notify = composeObject()) {
    notify->notifyInitiativeIMContactList(filter, total, onWeb, sipContactsOnly, index, count, contacts);
  }
}

void JMRoomMessagingAssembler::notifyRefreshContactList() {
  if (auto* notify = composeObject()) notify->notifyRefreshContactList();
}

void JMRoomMessagingAssembler::notifyContactListUpdated(int32_t groups, int32_t contacts, int32_t rooms) {
  if (auto* notify = composeObject()) notify->notifyContactListUpdated(groups, contacts, rooms);
}

// Before any controller has announced its features the room serves the dynamic contact list.
bool JMRoomMessagingAssembler::controllersUseDynamicContactList() const {
  const JRCFeatureListHelper* list =
      room_.remoteControlHelper() ? room_.remoteControlHelper()->jrcFeatureListHelper() : nullptr;
  // A missing link or feature list counts as yes; once a list exists, its own mode decides.
  return !list || list->initiativeIMContactMode();
}

bool JMRoomMessagingAssembler::controllersSupportBatchContactUpdate() const {
  const JRCFeatureListHelper* list =
      room_.remoteControlHelper() ? room_.remoteControlHelper()->jrcFeatureListHelper() : nullptr;
  // The default is the reverse of the one above: without a feature list the answer is no, so batch
  // updates are reported as supported only when a list says so.
  return list && list->supportsBatchIMContactUpdate();
}

bool JMRoomMessagingAssembler::isMeetingInProgress() const { return room_.isMeetingInProgress(); }

// The health report comes with room operations.
void JMRoomMessagingAssembler::onXmppConnectionStatus(int32_t error) {
  if (auto* health = room_.healthReportHelper()) health->onXmppConnectionStatus(error);
}

// The main television window hands both events to its sign-in screen; a kick-out is also written
// to the usage log as a sign-out.
void JMRoomMessagingAssembler::onIMDisconnected() {
  MSG_HOST_LOG << "onIMDisconnected]";
  if (JMRoomMainVideoController* tv = room_.mainVideoController()) tv->onIMDisconnected();
}

void JMRoomMessagingAssembler::onIMKickOutByOtherLogin() {
  MSG_HOST_LOG << "onIMKickOutByOtherLogin]";
  if (JMRoomMainVideoController* tv = room_.mainVideoController()) tv->onIMKickOutByOtherLogin();
}

bool JMRoomMessagingAssembler::isInSIPCall() const { return JMRoomMeetingsHost::shared().isInSIPCall(); }

// ---- The room phone and the incoming-call cards ----

void JMRoomMessagingAssembler::declineAllCalls() {
  MSG_HOST_LOG << "declineAllCalls]";
  if (JMIncomingCallViewController* cards = room_.incomingCallController()) cards->declineAllCalls();
}

void JMRoomMessagingAssembler::hangupActiveCall() {
  MSG_HOST_LOG << "hangupActiveCall]";
  if (JRSIPCallHelper* phone = room_.sipCallHelper()) phone->hangupActiveCall();
}

// Walks from phone to configuration to PBX details, each step passing null on to the next. A
// missing link and an unset number both end as an empty string, so the caller can't tell them
// apart.
std::string JMRoomMessagingAssembler::mainCompanyNumber() const {
  const JRSIPCallHelper* phone = room_.sipCallHelper();
  const auto config = phone ? phone->sipConfiguration() : nullptr;
  const auto& pbx = config ? config->cloudPbxInfo : nullptr;
  return pbx ? pbx->mainCompanyNumber.value_or("") : std::string();
}

bool JMRoomMessagingAssembler::isAirPlayClientConnected() const {
  return JMRoomMeetingsHost::shared().isAirPlayClientConnected();
}

void JMRoomMessagingAssembler::stopAirPlay() { JMRoomMeetingsHost::shared().stopAirPlay(); }

// The first false hides the description; the second says it is not the laptop instruction.
void JMRoomMessagingAssembler::hideShareInstructions() { JMRoomMeetingsHost::shared().showShareDescription(false, false); }

bool JMRoomMessagingAssembler::startMeetingWithIMUsers(const std::vector<std::string>& jids, bool hasVideo) {
  JRMeetingStatusHelper* status = room_.meetingStatusHelper();
  // False here means that no meeting was requested, since there is no status object to start one.
  if (!status) return false;
  return hasVideo ? status->startVideoMeetingWithIMUsers(jids) : status->startSharingMeetingWithIMUsers(jids);
}
