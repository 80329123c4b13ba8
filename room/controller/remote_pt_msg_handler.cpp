#include "room/controller/remote_pt_msg_handler.h"

#include "platform/commonkit/logging.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/control_data_wrapper.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/core/util/pt_util_helper.h"
#include "room/devices/devices_placeholders.h"

JPRemotePTMsgHandler::JPRemotePTMsgHandler(JRC_CONNECTION_TYPE connectionType, const IJPControlDataSink* connection,
                                           JMRemoteControlHelper* link)
    : connectionType_(connectionType), connection_(connection), link_(link) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler init]";
}

void JPRemotePTMsgHandler::verifyConnection(const std::optional<Kit::CSensitiveString>& token,
                                            JRC_CONNECTION_TYPE type) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler verifyConnection]";
  if (!link_ || !link_->roomDataHelpler()) return;
  const bool ok = link_->roomDataHelpler()->verifyToken(token);
  if (link_->sendWrapper()) link_->sendWrapper()->onVerifyResult(ok ? 1 : 0, type, connection_);
  if (!ok) {
    LOG_WARNING_LINE << "[JPRemotePTMsgHandler verifyConnection], the token does not verify, the connection is closed";
    return;
  }
  link_->host().onVerifyTokenSucc(token.value_or(Kit::CSensitiveString()), type);
  if (link_->cmdComposer()) link_->cmdComposer()->responseVerifyConnection(true);
}

void JPRemotePTMsgHandler::initControllerFeatureList(JRC_CONNECTION_TYPE type, const FeatureList& f) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler initControllerFeatureList], type = " << type
                << ", isAECOnJR = " << f.isAECOnJR << ", supportsPrivateMeeting = " << f.supportsPrivateMeeting
                << ", teleCapability = " << f.teleCapability
                << ", supportsDirectPresentation = " << f.supportsDirectPresentation
                << ", supportAnswerSipCall = " << f.supportAnswerSipCall
                << ", supportsClosedCaption = " << f.supportsClosedCaption
                << ", supportsWebSettingsPush = " << f.supportsWebSettingsPush
                << ", supportsMuteVideoByOther = " << f.supportsMuteVideoByOther
                << ", supportsBatchIMContactUpdate = " << f.supportsBatchIMContactUpdate
                << ", supportsMicrophoneSAP = " << f.supportsMicrophoneSAP
                << ", supportsAutoStartEndMeeting = " << f.supportsAutoStartEndMeeting
                << ", initiativeIMContactMode = " << f.initiativeIMContactMode
                << ", initiativeMtUserList = " << f.initiativeMtUserList
                << ", supportsDigitalSignage = " << f.supportsDigitalSignage
                << ", supportsAudioCheckup = " << f.supportsAudioCheckup
                << ", supportsVanityURL = " << f.supportsVanityURL << ", supportsMultiShare = " << f.supportsMultiShare
                << ", supportsEncryptedConnection = " << f.supportsEncryptedConnection
                << ", supportsSilentMode = " << f.supportsSilentMode
                << ", supportsRecordingConsent = " << f.supportsRecordingConsent
                << ", supportsMeetingViewChat = " << f.supportsMeetingViewChat
                << ", supportsMeetingAudioTroubleshooting = " << f.supportsMeetingAudioTroubleshooting;
  if (!link_) return;
  JRCFeatureListHelper* target = nullptr;
  if (type == kJRCConnectionController) target = link_->jrcFeatureListHelper();
  if (type == kJRCConnectionAutomation) target = link_->jraFeatureListHelper();
  if (target) {
    target->setIsAECSettingOnJR(f.isAECOnJR);
    target->setSupportsPrivateMeeting(f.supportsPrivateMeeting);
    target->setTeleCapability(f.teleCapability);
    target->setSupportsDirectPresentaion(f.supportsDirectPresentation);
    target->setSupportAnswerSipCall(f.supportAnswerSipCall);
    target->setSupportsClosedCaption(f.supportsClosedCaption);
    target->setSupportsWebSettingsPush(f.supportsWebSettingsPush);
    target->setSupportsMuteVideoByOther(f.supportsMuteVideoByOther);
    target->setSupportsBatchIMContactUpdate(f.supportsBatchIMContactUpdate);
    target->setSupportsMicrophoneSAP(f.supportsMicrophoneSAP);
    target->setSupportsAutoStartEndMeeting(f.supportsAutoStartEndMeeting);
    target->setInitiativeIMContactMode(f.initiativeIMContactMode);
    target->setInitiativeMeetingParticipantList(f.initiativeMtUserList);
    target->setSupportsDigitalSignage(f.supportsDigitalSignage);
    target->setSupportsAudioCheckup(f.supportsAudioCheckup);
    target->setSupportsVanityURL(f.supportsVanityURL);
    target->setSupportsMultiShare(f.supportsMultiShare);
    target->setSupportsEncryptedConnection(f.supportsEncryptedConnection);
    target->setSupportsSilentMode(f.supportsSilentMode);
    target->setSupportsRecordingConsent(f.supportsRecordingConsent);
    target->setSupportsMeetingViewChat(f.supportsMeetingViewChat);
    target->setSupportsMeetingAudioTroubleshooting(f.supportsMeetingAudioTroubleshooting);
  }
  link_->host().updateDirectPresentationPasscode();
}

void JPRemotePTMsgHandler::updateJRCSilentModeCapability() {
  JPPTUtilHelper::sharedHelper()->updateJRCSilentModeCapability();
}

void JPRemotePTMsgHandler::initConnection(const std::string&, bool, JRC_CONNECTION_TYPE connectionType) {
  if (!link_) return;
  JRRemoteControlHost& host = link_->host();
  JPComposeCmdHelper* composer = link_->cmdComposer();
  const bool imConnected = host.isMessengerConnectionGood();
  LOG_INFO_LINE << "[JPRemotePTMsgHandler initConnection], imConnected = " << imConnected;
  if (JPRoomDeviceHelper* devices = link_->utilHelper() ? link_->utilHelper()->deviceHelper() : nullptr) {
    devices->updateMicrophoneSettings2Device();
    devices->updateSpeakerVolumeSetting();
  }
  if (!composer || !composer->responseInitConnection()) {
    // No answer: the controller would wait for it forever. Closing makes it connect again.
    LOG_ERROR_LINE << "[JPRemotePTMsgHandler initConnection], the init-connect answer could not be built, close the "
                      "connection";
    if (link_->sendWrapper()) link_->sendWrapper()->closeConnection(connection_);
    return;
  }
  if (!host.isMeetingInProgress()) updateJRCSilentModeCapability();
  composer->notifyIMConnectResult(imConnected ? 0 : 2);
  host.notifyRefreshContactList();
  host.refreshCalendarList();
  host.incomingCallsOnControllerReconnected();
  host.operationTimeOnControllerReconnected();
  if (host.isRoomLoggedOn()) composer->notifyMyH323RoomInfos();
  if (!JPPTUtilHelper::sharedHelper()->getActiveMeetingNumber().empty()) composer->notifyCurrentH323RoomInfos();
  composer->notifyScreenInfoUpdate();
  host.notifySipStatus();
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  if (host.isMeetingInProgress() && common) common->onControllerConnected();
  if (common && common->isInJBHWaitingStatus()) composer->notifyJBHWaitingHost(true);
  if (common && common->isInSilentModeStatus()) composer->notifyInSilentMode(true);
  if (connectionType == kJRCConnectionAutomation) {
    composer->notifyJAAPIOptionUpdate(connection_);
    host.onAutomationControllerConnected();
  }
  composer->notifyAudioCheckupStatus();
  if (common && common->checkAndTriggerRecordingConsent()) composer->notifyConfRecordingConsent(true);
}
