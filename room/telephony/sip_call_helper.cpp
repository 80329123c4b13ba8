#include "room/telephony/sip_call_helper.h"

#include <filesystem>
#include <utility>

#include "engine/api/sip_call_api.h"
#include "platform/commonkit/logging.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/sip_call_wrapper.h"
#include "room/telephony/telephony_access.h"
#include "room/telephony/telephony_host.h"
#include "room/usage/usage_tracking_helper.h"
#include "room/usage/usage_value_texts.h"

namespace {

constexpr int32_t kServiceRinging = 10;
constexpr int32_t kServiceCallingOut = 20;
constexpr int32_t kServiceInCall = 50;

// Controller call statuses.
constexpr int32_t kStatusInit = 0;
constexpr int32_t kStatusCallOutFailed = 5;
constexpr int32_t kStatusIncoming = 15;
constexpr int32_t kStatusRinging = 20;
constexpr int32_t kStatusAccepted = 26;
constexpr int32_t kStatusInCall = 28;

constexpr int32_t kGenerateIncoming = 0;
constexpr int32_t kGenerateOutgoing = 1;
constexpr int32_t kReasonEndedLocally = 1;

using room::telephony::sipApi;

room::JRUsageTrackingHelper* usage() { return room::JRUsageTrackingHelper::sharedInstance(); }

#define PHONE_LOG(op) LOG_INFO_LINE << "-[JRSIPCallHelper " << op << "]"

// The file name part and tone code of a touch-tone key; none for any other key.
std::optional<std::pair<std::string, int32_t>> dtmfTone(const std::string& key) {
  if (key.size() != 1) return std::nullopt;
  const char c = key[0];
  if (c >= '0' && c <= '9') return std::make_pair(key, 14 + (c - '0'));
  if (c == '*') return std::make_pair(std::string("star"), 24);
  if (c == '#') return std::make_pair(std::string("#"), 25);
  return std::nullopt;
}

// The sixteen keys a telephone line carries as touch tones: the twelve of a keypad, which the room
// also plays, and the letters A to D, which it only sends.
bool isTouchToneKey(const std::string& key) {
  return dtmfTone(key).has_value() || (key.size() == 1 && key[0] >= 'A' && key[0] <= 'D');
}

}  // namespace

JRSIPCallHelper::JRSIPCallHelper(room::JRTelephonyHost& host)
    : host_(host),
      activeCallItem_(std::make_shared<JRSIPCallItem>()),
      sipCallUIHelper_(std::make_unique<JRSIPCallUIHelper>(host)),
      sipRegisteHelper_(std::make_unique<JRSIPRegisterMgr>(*this)) {
  PHONE_LOG("init");
  activeCallItem_->setActions(this);
  // The process-wide listener: it attaches to the engine's SIP line now, or once the line appears.
  DovaSIPCallWrapper::getInstance();
}

JRSIPCallHelper::~JRSIPCallHelper() { cleanup(); }

void JRSIPCallHelper::cleanup() {
  if (activeCallItem_) activeCallItem_->setActions(nullptr);
  activeCallItem_ = std::make_shared<JRSIPCallItem>();
  if (sipCallUIHelper_) sipCallUIHelper_->cleanup();
  sipCallUIHelper_.reset();
  sipRegisteHelper_.reset();
}

// ---- Queries ----

bool JRSIPCallHelper::isCloudPbxEnable() const {
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  if (!facade) {
    PHONE_LOG("isCloudPbxEnable") << " no room application API";
    return false;
  }
  return facade->isCloudPBXEnable();
}

bool JRSIPCallHelper::isSIPPhoneEnable() const {
  if (isCloudPbxEnable()) return false;
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  if (!facade) return false;
  if (facade->isSipPhoneEnable()) return true;
  // Without the option the web SIP account decides.
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  const auto web = profile ? profile->getWebSIPConfiguration() : nullptr;
  return web && web->isSIPCallEnabled();
}

std::shared_ptr<JRSIPConfiguration> JRSIPCallHelper::sipConfiguration() const {
  return sipRegisteHelper_ ? sipRegisteHelper_->sipConfig() : nullptr;
}

bool JRSIPCallHelper::isInSIPCall() const {
  const auto config = sipConfiguration();
  return config && config->status == kServiceInCall;
}

bool JRSIPCallHelper::isCallingOrInCall() const {
  const auto config = sipConfiguration();
  if (!config) return false;
  return config->status == kServiceInCall || config->status == kServiceCallingOut || config->status == kServiceRinging;
}

std::string JRSIPCallHelper::getFirstCallerID() const {
  const auto config = sipConfiguration();
  if (!config || !config->cloudPbxInfo || config->cloudPbxInfo->callerId.empty()) return {};
  const auto& first = config->cloudPbxInfo->callerId.front();
  return first ? first->number.value_or("") : std::string();
}

// ---- Call control ----

bool JRSIPCallHelper::callPeer(const std::string& peer, const std::string& /*callerName*/,
                               const std::string& callerNumber) {
  isNeedHangup_ = false;
  PHONE_LOG("callPeer:callerName:callerNumber:") << " peer = " << peer;
  if (peer.empty()) {
    PHONE_LOG("callPeer:callerName:callerNumber:") << " invalid peerURI";
    return false;
  }
  ISIPCallAPI* api = sipApi();
  if (!api) return false;
  KitSIPCallParams params;
  params.peerNumber = peer;
  params.countryCode = 1;
  if (isCloudPbxEnable()) {
    params.callerNumber = callerNumber.empty() ? getFirstCallerID() : callerNumber;
    const auto config = sipConfiguration();
    const std::string code =
        config && config->cloudPbxInfo ? config->cloudPbxInfo->countryCode.value_or("") : std::string();
    int32_t value = 0;
    try {
      value = code.empty() ? 0 : std::stoi(code);
    } catch (...) {
      value = 0;
    }
    if (value != 0) params.countryCode = value;
  } else {
    params.callerNumber = peer;
  }
  const bool ok = api->MakeCall(params) != 0;
  // A call the line refuses is told of as the call asked for (the number the room dialled, placed by
  // the room). The line also refuses one while another call is on it (one ringing in, say): that call
  // keeps its own status and direction.
  const bool anotherCall = !ok && !activeCallItem_->callID.value_or("").empty();
  if (!anotherCall) activeCallItem_->isIncomingCall = false;
  if (ok) {
    if (auto* u = usage()) u->LogSIPCallCallOut(peer);
  } else {
    if (!anotherCall) activeCallItem_->callStatus = kStatusCallOutFailed;
    host_.notifySIPCallStatus(*JRSIPCallItem::make(kStatusCallOutFailed, "", peer, peer, "", "", false));
  }
  return ok;
}

bool JRSIPCallHelper::responseCall(const std::string& callId, int32_t action) {
  if (action < kActionAccept || action > kActionHangUp) {
    PHONE_LOG("responseCall:action:") << " Invalid call action, " << action;
    return false;
  }
  return responseCallWithReason(callId, (action - kActionAccept) * 3 + 1, 0);
}

bool JRSIPCallHelper::responseCallWithReason(const std::optional<std::string>& requested, int32_t engineAction,
                                             int32_t reason) {
  return respond(requested, engineAction, reason, false);
}

bool JRSIPCallHelper::respond(const std::optional<std::string>& requested, int32_t engineAction, int32_t reason,
                              bool byRoom) {
  if (!requested) {
    PHONE_LOG("responseCallWithReason:action:reason:") << " invalid callID";
    return false;
  }
  std::string callId = *requested;
  if (engineAction == kEngineHangUp && callId.empty()) {
    if (activeCallItem_->getCallID().empty()) {
      // The call is still being placed: it is hung up as soon as the engine reports it.
      isNeedHangup_ = true;
      return true;
    }
    callId = activeCallItem_->getCallID();
  }
  if (engineAction == kEngineAccept && callId == activeCallItem_->getCallID()) {
    if (auto* cards = host_.incomingCallController()) cards->onReceivedCall(activeCallItem_);
  }
  if (auto* u = usage()) {
    if (byRoom && engineAction == kEngineDecline) {
      u->LogSIPCallDeclinedByRoom(activeCallItem_->getCallPhoneNumber(), callId);
    } else {
      u->LogSIPCallSIPCallEventWithAction((engineAction - 1) / 3 + kActionAccept, activeCallItem_->getCallPhoneNumber(),
                                          callId);
    }
  }
  ISIPCallAPI* api = sipApi();
  return api && api->RespondCall(callId, engineAction, reason) != 0;
}

bool JRSIPCallHelper::hangupActiveCall() {
  if (!isCallingOrInCall()) {
    PHONE_LOG("hangupActiveCall") << " not calling or in a sip call";
    return false;
  }
  if (activeCallItem_->getCallID().empty()) {
    PHONE_LOG("hangupActiveCall") << " no active call";
    return false;
  }
  return responseCall(activeCallItem_->getCallID(), kActionHangUp);
}

bool JRSIPCallHelper::muteCall(const std::string& requested, bool mute) {
  const std::string callId = requested.empty() ? activeCallItem_->getCallID() : requested;
  if (callId.empty()) {
    PHONE_LOG("muteCall:mute:") << " no active call";
    return false;
  }
  ISIPCallAPI* api = sipApi();
  if (!api) return false;
  const bool ok = api->MuteCall(mute) != 0;
  if (auto* u = usage()) u->LogSIPCallMute(activeCallItem_->getCallID(), mute);
  return ok;
}

bool JRSIPCallHelper::sendDTMF(const std::optional<std::string>& callId, const std::string& key) {
  if (!callId) {
    PHONE_LOG("sendDTMF:key:") << " invalid callID";
    return false;
  }
  // Only a key the line carries as a touch tone reaches the engine.
  if (!isTouchToneKey(key)) {
    PHONE_LOG("sendDTMF:key:") << " error input key = " << room::escapedForLog(key);
    return false;
  }
  ISIPCallAPI* api = sipApi();
  if (!api) return false;
  const bool ok = api->SendDTMF(*callId, key) != 0;
  // A letter key has no tone of its own in the room: it is sent, not played.
  if (ok && dtmfTone(key)) playDtmfSound(key);
  if (auto* u = usage()) u->LogSIPCallDTMF(activeCallItem_->getCallID(), key);
  return ok;
}

bool JRSIPCallHelper::playDtmfSound(const std::string& key) {
  ISIPCallAPI* api = sipApi();
  if (!api) {
    PHONE_LOG("playDtmfSound:") << " sipApi is null";
    return false;
  }
  const auto tone = dtmfTone(key);
  if (!tone) {
    PHONE_LOG("playDtmfSound:") << " error input key = " << room::escapedForLog(key);
    return false;
  }
  const std::string path = host_.soundResourceFolder() + "/dtmf_" + tone->first + ".wav";
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    PHONE_LOG("playDtmfSound:") << " no sound file found at path " << path;
    return false;
  }
  return api->PlaySoundFile(path, tone->second, 1) != 0;
}

bool JRSIPCallHelper::unRegistrar() {
  ISIPCallAPI* api = sipApi();
  if (!api) return false;
  if (isCallingOrInCall()) api->RespondCall(activeCallItem_->getCallID(), kEngineHangUp, kReasonEndedLocally);
  return api->Unregister() != 0;
}

// ---- Room events ----

void JRSIPCallHelper::onDovaBoxLoginFinshed() {
  if (sipRegisteHelper_) sipRegisteHelper_->onDovaBoxLoginFinshed();
}

void JRSIPCallHelper::onDovaBoxLogoutFinshed() {
  if (sipRegisteHelper_) sipRegisteHelper_->onDovaBoxLogoutFinshed();
  resetCurrentCall();
}

void JRSIPCallHelper::onUserOptionUpdated() {
  if (sipRegisteHelper_) sipRegisteHelper_->onUserOptionUpdated();
}

void JRSIPCallHelper::onPhoneIntegrationUpdated() {
  if (sipRegisteHelper_) sipRegisteHelper_->onPhoneIntegrationUpdated();
}

void JRSIPCallHelper::onPbxWebConfigurationUpdated(const std::shared_ptr<JRSIPConfiguration>& config) {
  if (sipRegisteHelper_) sipRegisteHelper_->onPbxWebConfigurationUpdated(config);
}

void JRSIPCallHelper::notifyOnConfReady() {
  if (isInSIPCall() && sipCallUIHelper_) sipCallUIHelper_->hideSipCallMainView();
}

void JRSIPCallHelper::notifyOnConfLeave() {
  if (isInSIPCall() && sipCallUIHelper_) sipCallUIHelper_->showSipCallMainView(*activeCallItem_);
}

void JRSIPCallHelper::onConfAudioReady() {
  if (isInSIPCall()) leaveConfAudioWhenSipCallReady();
}

void JRSIPCallHelper::relayoutForScreenChange() {
  if (isInSIPCall() && sipCallUIHelper_) sipCallUIHelper_->relayoutSipCallMainView();
}

void JRSIPCallHelper::onShareMeetingUpgradedToVideoMeeting() {
  if (isInSIPCall()) host_.showConfAudioOnHoldAlert(true);
}

void JRSIPCallHelper::notifySipStatus() {
  if (!isCallingOrInCall()) return;
  PHONE_LOG("notifySipStatus") << " notify active sip call information";
  host_.notifySIPCallStatus(*activeCallItem_);
  if (isInSIPCall()) {
    PHONE_LOG("notifySipStatus") << " notify active sip call mute status";
    host_.notifySIPMuteStatus(isMuted_);
  }
}

void JRSIPCallHelper::resetCurrentCall() {
  if (isCallingOrInCall()) endOfCall(kReasonEndedLocally);
  isMuted_ = false;
  activeCallItem_->reset();
}

// ---- The SIP listener's events ----

void JRSIPCallHelper::onSipCallServiceStarted() {
  if (sipRegisteHelper_) sipRegisteHelper_->onSipCallServiceStarted();
}

void JRSIPCallHelper::onSipCallServiceStoped(bool result) {
  resetCurrentCall();
  if (sipRegisteHelper_) sipRegisteHelper_->onSipCallServiceStoped(result);
}

void JRSIPCallHelper::onSIPServiceStatusChanged(int32_t status) {
  const bool wasInCall = isInSIPCall();
  // The registrar stores the status first, so the established handling sees the room in a call.
  if (sipRegisteHelper_) sipRegisteHelper_->onSipServiceStatusChanged(status);
  if (status == kServiceInCall) {
    onCallEstablished();
  } else if (wasInCall && !isInSIPCall()) {
    // The service reports an answered call's end before its line leaves the call, so what the room
    // read at the end still found it in the call: the display-sleep hold was kept, and its warnings
    // and the check-in reminder stayed away. Read again now that the line is free.
    host_.enableScreenSaver();
    host_.onRoomUIAvailabilityUpdated();
  }
}

void JRSIPCallHelper::onRegisterResult(bool registered, int32_t code, const std::string& text) {
  if (sipRegisteHelper_) sipRegisteHelper_->onRegisterResult(registered, code, text);
}

void JRSIPCallHelper::onUnloadSIPService(int32_t result) {
  if (sipRegisteHelper_) sipRegisteHelper_->onUnloadSIPService(result);
}

void JRSIPCallHelper::onRequestDoneForQueryPBXUserInfo(bool ok) {
  if (sipRegisteHelper_) sipRegisteHelper_->onRequestDoneForQueryPBXUserInfo(ok);
}

void JRSIPCallHelper::onSipServiceNeedRegiste(bool need, int32_t delay) {
  if (sipRegisteHelper_) sipRegisteHelper_->onSipServiceNeedRegiste(need, delay);
}

void JRSIPCallHelper::onNewCallGenerate(const std::string& callId, int32_t generateType) {
  if (generateType == kGenerateIncoming) {
    dealOnSIPCallIncoming(callId);
  } else if (generateType == kGenerateOutgoing) {
    dealOnSIPCallPeer(callId);
  }
}

void JRSIPCallHelper::dealOnSIPCallIncoming(const std::string& callId) {
  const auto item = getCallItemByCallID(callId, kStatusIncoming);
  if (!item) return;
  if (isMultiCallReceived(callId)) {
    // One call at a time: the engine is told at once, without touching the active call, and the usage
    // log records the decline of this call (its own caller, not the active call's party) as the
    // room's own, not a controller's.
    if (auto* u = usage()) u->LogSIPCallDeclinedByRoom(item->getCallPhoneNumber(), callId);
    if (ISIPCallAPI* api = sipApi()) api->RespondCall(callId, kEngineDecline, 0);
    return;
  }
  if (autoDeclineIncomingCall(callId)) return;
  setActive(*item);
  if (auto* cards = host_.incomingCallController()) cards->incomesACall(activeCallItem_);
  refreshContactOfPeer(activeCallItem_->peerNumber.value_or(""));
}

// The caller or callee among the room's contacts (by the cloud PBX number while that is on) gets a
// fresh contact card and presence, so the screens show their current name and picture.
void JRSIPCallHelper::refreshContactOfPeer(const std::string& number) {
  JMMessengerAdapter* messenger = JPPTAppInterfaceAdapter::sharedMessengerAdapter();
  if (!messenger || number.empty()) return;
  const auto buddy =
      isCloudPbxEnable() ? messenger->getBuddyByPbxNumber(number) : messenger->getBuddyByPhoneNumber(number);
  const std::string jid = buddy ? buddy->getJid().value_or("") : "";
  if (jid.empty()) return;
  PHONE_LOG("refreshContactOfPeer") << " refresh the contact of the peer";
  messenger->refreshBuddyVCards({jid}, true);
  messenger->getBuddiesPresence({jid}, false, true);
}

bool JRSIPCallHelper::autoDeclineIncomingCall(const std::string& callId) {
  const char* op = "autoDeclineIncomingCall:";
  int32_t reason = 0;
  if (host_.hasPendingPSTNCallOutWhileEntering()) {
    PHONE_LOG(op) << " connect to meeting, has pending pstn call";
  } else if (host_.isPSTNCalloutMeeting()) {
    PHONE_LOG(op) << " in PSTN meeting";
  } else if (host_.isScheduleForLaptopShare() && (host_.hasPendingPSTNCallOut() || host_.existsPureCallInUsers())) {
    PHONE_LOG(op) << " in a share meeting with pstn call";
  } else if (!host_.canAnswerSipCalls()) {
    PHONE_LOG(op) << " hasControllerConnected:" << host_.hasControllerConnected()
                  << ", isControllerSupportAnswerSipCall:0";
    reason = 1;
  } else {
    return false;
  }
  PHONE_LOG(op) << " incoming call is declined";
  if (ISIPCallAPI* api = sipApi()) api->RespondCall(callId, kEngineDecline, reason);
  return true;
}

void JRSIPCallHelper::dealOnSIPCallPeer(const std::string& callId) {
  const auto item = getCallItemByCallID(callId, kStatusInit);
  if (!item) return;
  setActive(*item);
  if (isNeedHangup_) {
    isNeedHangup_ = false;
    responseCall(callId, kActionHangUp);
  }
  refreshContactOfPeer(activeCallItem_->peerNumber.value_or(""));
}

void JRSIPCallHelper::onCallTerminate(const std::string& callId, int32_t terminateReason) {
  const int32_t reason = convertTerminateReason(terminateReason);
  if (isMultiCallReceived(callId)) return;
  if (const auto item = getCallItemByCallID(callId, kStatusIncoming)) {
    setActive(*item);
  } else if (activeCallItem_->getCallID() != callId) {
    return;
  }
  // The engine may have forgotten the call already: the active item still ends it.
  endOfCall(reason);
}

void JRSIPCallHelper::endOfCall(int32_t reason) {
  host_.notifySIPCallTerminated(*activeCallItem_, reason);
  if (auto* cards = host_.incomingCallController()) cards->onDeclinedCall(activeCallItem_);
  host_.updateSpeakerVolumeSetting();
  rejoinConfAudioWhenSipCallEnded();
  if (!host_.isMeetingInProgress()) resetAudioDevice();
  isMuted_ = false;
  host_.notifyOnSipCallTerminated();
  if (sipCallUIHelper_) sipCallUIHelper_->hideSipCallMainView();
  host_.hideCallOutWaitingView();
  host_.enableScreenSaver();
  host_.onRoomUIAvailabilityUpdated();
  if (auto* u = usage()) u->LogSIPCallCallEnd(reason, activeCallItem_->getCallID());
  activeCallItem_->reset();
}

void JRSIPCallHelper::onCallStatusUpdate(const std::string& callId, int32_t engineStatus) {
  if (isMultiCallReceived(callId)) return;
  const int32_t status = convertStatusToOldStatus(engineStatus);
  const auto item = getCallItemByCallID(callId, status);
  if (!item) return;
  setActive(*item);
  host_.notifySIPCallStatus(*activeCallItem_);
  switch (status) {
    case kStatusCallOutFailed:
      host_.updateSpeakerVolumeSetting();
      droppedCall(engineStatus);
      break;
    case kStatusRinging:
      host_.startPSTNRinging();
      host_.showCallOutWaitingView(*activeCallItem_);
      break;
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
      droppedCall(engineStatus);
      break;
    case kStatusAccepted:
    case kStatusInCall:
      if (auto* cards = host_.incomingCallController()) cards->onReceivedCall(activeCallItem_);
      host_.stopRinging();
      break;
    case 27:
    case 29:
    case 33:
      host_.stopRinging();
      break;
    default:
      break;
  }
}

void JRSIPCallHelper::droppedCall(int32_t engineStatus) {
  host_.hideCallOutWaitingView();
  if (auto* cards = host_.incomingCallController()) cards->onDeclinedCall(activeCallItem_);
  host_.stopRinging();
  if (auto* u = usage()) u->LogSIPCallDropped(engineStatus, activeCallItem_->getCallID());
}

void JRSIPCallHelper::onMuteCallResult(bool muted) {
  isMuted_ = muted;
  if (sipCallUIHelper_) sipCallUIHelper_->mute(muted);
  host_.onMuteAudio(muted);
  host_.notifySIPMuteStatus(muted);
}

void JRSIPCallHelper::onCallRecordingResult(const std::string& callId, int32_t recordAction, int32_t resultCode) {
  PHONE_LOG("onCallRecordingResult:recordAction:resultCode:")
      << " callID = " << callId << ", action = " << recordAction << ", result = " << resultCode;
}

void JRSIPCallHelper::onCallRecordingStatusUpdate(const std::string& callId, int32_t recordingStatus) {
  PHONE_LOG("onCallRecordingStatusUpdate:recordingStatus:")
      << " callID = " << callId << ", status = " << recordingStatus;
}

void JRSIPCallHelper::onCallActionResult(const std::string& callId, int32_t actionType, bool isOK) {
  PHONE_LOG("onCallActionResult:actionType:isOK:")
      << " callID = " << callId << ", action = " << actionType << ", isOK = " << isOK;
}

void JRSIPCallHelper::onCallRemoteOperationFail(const std::string& callId, int32_t failReason) {
  PHONE_LOG("onCallRemoteOperationFail:failReason:") << " callID = " << callId << ", reason = " << failReason;
}

void JRSIPCallHelper::onCallTransferResult(const std::string& callId, int32_t transferResult) {
  PHONE_LOG("onCallTransferResult:transferResult:") << " callID = " << callId << ", result = " << transferResult;
}

void JRSIPCallHelper::onSendDTMFResult(const std::string& callId, const std::string& key, bool isOK) {
  PHONE_LOG("onSendDTMFResult:key:isOK:") << " callID = " << callId << ", key = " << key << ", isOK = " << isOK;
}

void JRSIPCallHelper::onHangupAllCallResult(bool ok) { PHONE_LOG("onHangupAllCallResult:") << " isOK = " << ok; }

void JRSIPCallHelper::onCheckPhoneNumberFailed(const std::string& number) {
  PHONE_LOG("onCheckPhoneNumberFailed:") << " number = " << number;
}

void JRSIPCallHelper::onSetSpeakerVolumeResult(float volume, bool isOK) {
  PHONE_LOG("onSetSpeakerVolumeResult:isOK:") << " volume = " << volume << ", isOK = " << isOK;
}

void JRSIPCallHelper::onSpeakerVolumeChanged(float volume) {
  PHONE_LOG("onSpeakerVolumeChanged:") << " volume = " << volume;
}

void JRSIPCallHelper::onMuteSpeakerResult(bool muted, bool isOK) {
  PHONE_LOG("onMuteSpeakerResult:isOK:") << " muted = " << muted << ", isOK = " << isOK;
}

void JRSIPCallHelper::onSpeakerMuteStatusChanged(bool muted) {
  PHONE_LOG("onSpeakerMuteStatusChanged:") << " muted = " << muted;
}

void JRSIPCallHelper::onTalkingStatusChanged(bool talking) {
  PHONE_LOG("onTalkingStatusChanged:") << " talking = " << talking;
}

void JRSIPCallHelper::onAudioDeviceFailed(int32_t failReason) {
  PHONE_LOG("onAudioDeviceFailed:") << " reason = " << failReason;
}

void JRSIPCallHelper::onCallEstablished() {
  leaveConfAudioWhenSipCallReady();
  host_.hideCallOutWaitingView();
  if (!host_.isMeetingInProgress()) {
    if (sipCallUIHelper_) sipCallUIHelper_->showSipCallMainView(*activeCallItem_);
    host_.setDeviceCallState(1);
  }
  host_.notifyOnSipCallEstablished();
  host_.onMuteAudio(false);
  host_.disableScreenSaver();
  host_.onRoomUIAvailabilityUpdated();
  if (auto* u = usage()) u->LogSIPCallCallReady(activeCallItem_->getCallID());
}

void JRSIPCallHelper::leaveConfAudioWhenSipCallReady() {
  if (!host_.isMeetingInProgress()) return;
  host_.leaveConfAudio();
  if (!host_.isScheduleForLaptopShare()) host_.showConfAudioOnHoldAlert(true);
}

void JRSIPCallHelper::rejoinConfAudioWhenSipCallEnded() {
  if (!host_.isMeetingInProgress()) return;
  PHONE_LOG("rejoinConfAudioWhenSipCallEnded") << " rejoin conf audio";
  host_.rejoinConfAudio();
  host_.showConfAudioOnHoldAlert(false);
}

void JRSIPCallHelper::resetAudioDevice() {
  host_.onMuteAudio(false);
  host_.setDeviceCallState(2);
}

// ---- For the registrars ----

void JRSIPCallHelper::notifySIPServiceStatus() { host_.notifySIPServiceStatus(); }

std::string JRSIPCallHelper::serialNumber() const { return host_.serialNumber(); }

std::optional<JRSIPAudioDevices> JRSIPCallHelper::selectedAudioDevices() const { return host_.selectedAudioDevices(); }

// ---- Accept and decline from the cards ----

void JRSIPCallHelper::acceptSIPCallItem(JRSIPCallItem& call) {
  host_.notifyTreatedSIPCall(call, true);
  acceptCall(call.getCallID());
}

void JRSIPCallHelper::declineSIPCallItem(JRSIPCallItem& call) {
  host_.notifyTreatedSIPCall(call, false);
  declineCall(call.getCallID());
}

void JRSIPCallHelper::declineSIPCallItemByRoom(JRSIPCallItem& call) {
  host_.notifyTreatedSIPCall(call, false);
  respond(call.getCallID(), kEngineDecline, 0, true);
}

// ---- Helpers ----

int32_t JRSIPCallHelper::convertStatusToOldStatus(int32_t status) {
  if (status == 0 || status == 5 || status == 15 || (status >= 20 && status <= 29) || status == 33) return status;
  if (status == 30 || status == 31) return 27;
  if (status == 32) return 24;
  PHONE_LOG("convertStatusToOldStatus:") << " err status, st = " << status;
  return 0;
}

int32_t JRSIPCallHelper::convertTerminateReason(int32_t reason) { return reason >= 0 && reason <= 4 ? reason : 0; }

std::shared_ptr<JRSIPCallItem> JRSIPCallHelper::getCallItemByCallID(const std::string& callId, int32_t status) const {
  if (callId.empty()) {
    PHONE_LOG("getCallItemByCallID:status:") << " error, no callId find";
    return nullptr;
  }
  ISIPCallAPI* api = sipApi();
  KitSIPCallItem engineItem;
  if (!api || !api->GetCallItem(callId, engineItem)) {
    PHONE_LOG("getCallItemByCallID:status:") << " error, get call item failed";
    return nullptr;
  }
  PHONE_LOG("getCallItemByCallID:status:")
      << " callID is " << callId << ", peerUri is " << engineItem.peerUri << ", peerNumber is " << engineItem.peerNumber
      << ", peerDisplayName is " << engineItem.peerDisplayName << ", call status is " << status;
  const bool incoming = engineItem.direction == 0;
  auto item = JRSIPCallItem::make(status, callId, engineItem.peerUri, engineItem.peerNumber,
                                  engineItem.peerFormattedNumber, engineItem.peerDisplayName, incoming);
  if (JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper()) {
    item->avatarImagePath = util->getAvatarImagePathByPhoneNumber(engineItem.peerNumber).value_or("");
    if (!incoming) {
      const std::string name = util->getDisplayNameByPhoneNumber(engineItem.peerNumber).value_or("");
      if (!name.empty()) item->peerDisplayName = name;
    }
  }
  return item;
}

bool JRSIPCallHelper::isMultiCallReceived(const std::string& callId) const {
  if (callId.empty()) {
    PHONE_LOG("isMultiCallReceived:") << " error, no callId find";
    return false;
  }
  const std::string active = activeCallItem_->getCallID();
  if (isCallingOrInCall() && !active.empty() && active != callId) {
    PHONE_LOG("isMultiCallReceived:") << " warning: not support multicall";
    return true;
  }
  return false;
}

void JRSIPCallHelper::setActive(const JRSIPCallItem& item) {
  activeCallItem_->updateCallWithItem(&item);
  activeCallItem_->cloudPbx = isCloudPbxEnable();
}
