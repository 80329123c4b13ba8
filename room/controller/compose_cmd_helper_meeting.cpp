// The in-meeting half of the command composer: the in-meeting responses and notifications.

#include "room/controller/compose_cmd_helper.h"

#include "platform/commonkit/logging.h"

#define JMP_DEFINE_PLAIN_RESPONSE(name, code)                                 \
  void JPComposeCmdHelper::name(bool success) {                               \
    LOG_INFO_LINE << "[JPComposeCmdHelper " #name "], success = " << success; \
  }
JMP_MT_PLAIN_RESPONSES(JMP_DEFINE_PLAIN_RESPONSE)
#undef JMP_DEFINE_PLAIN_RESPONSE

void JPComposeCmdHelper::responseMeetingRequest(bool /*success*/, int32_t /*meetingEvent*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper responseMeetingRequest]";
}

void JPComposeCmdHelper::responseListMeetingParticipantsFromIndex(int32_t /*startIndex*/, int32_t /*count*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper responseListMeetingParticipantsFromIndex]";
}

void JPComposeCmdHelper::responseGetAllMeetingInfos() {
  LOG_INFO_LINE << "[JPComposeCmdHelper responseGetAllMeetingInfos]";
}

void JPComposeCmdHelper::responseAdjustFloatingVideo() {
  LOG_INFO_LINE << "[JPComposeCmdHelper responseAdjustFloatingVideo]";
}

void JPComposeCmdHelper::responseGetMeetingParticipantsInfo(const std::vector<int32_t>& /*userIds*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper responseGetMeetingParticipantsInfo]";
}

void JPComposeCmdHelper::responseShareCamera(bool /*success*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper responseShareCamera]";
}

void JPComposeCmdHelper::notifyUpdateMyAudio() { LOG_INFO_LINE << "[JPComposeCmdHelper notifyUpdateMyAudio]"; }

void JPComposeCmdHelper::notifyUpdateMyVideo() { LOG_INFO_LINE << "[JPComposeCmdHelper notifyUpdateMyVideo]"; }

void JPComposeCmdHelper::notifyHostRequestUnmuteVideo(int32_t /*userId*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyHostRequestUnmuteVideo]";
}

void JPComposeCmdHelper::notifyHostRequestUnmuteAudio(int32_t /*unused*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyHostRequestUnmuteAudio]";
}

void JPComposeCmdHelper::notifyHostSpotlightUnmuteAudio(bool /*show*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyHostSpotlightUnmuteAudio]";
}

void JPComposeCmdHelper::notifyOpenVideoFailForHostStop() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyOpenVideoFailForHostStop]";
}

void JPComposeCmdHelper::notifyOnConfReady() { LOG_INFO_LINE << "[JPComposeCmdHelper notifyOnConfReady]"; }

void JPComposeCmdHelper::notifyExitMeeting(int32_t /*result*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyExitMeeting]";
}

void JPComposeCmdHelper::notifyNeedConfPassword(bool /*open*/, bool /*retry*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyNeedConfPassword]";
}

void JPComposeCmdHelper::notifyExpirationReason(const std::optional<std::string>& /*reason*/,
                                                int32_t /*durationMinutes*/, bool /*extendable*/,
                                                int32_t /*availableMinutes*/,
                                                const std::optional<std::string>& /*nextMeetingTime*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyExpirationReason]";
}

void JPComposeCmdHelper::notifyExtendConfResult(bool /*success*/, int32_t /*durationMinutes*/,
                                                int32_t /*availableMinutes*/,
                                                const std::optional<std::string>& /*nextMeetingTime*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyExtendConfResult]";
}

void JPComposeCmdHelper::notifyWallViewStatus() { LOG_INFO_LINE << "[JPComposeCmdHelper notifyWallViewStatus]"; }

void JPComposeCmdHelper::notifyWallViewStatusIfNeeded() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyWallViewStatusIfNeeded]";
}

void JPComposeCmdHelper::notifyPageUserVideos(bool /*isFirstPage*/, bool /*isLastPage*/, bool /*isFloatingVideo*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyPageUserVideos]";
}

void JPComposeCmdHelper::notifyMeetingScreenStatusForPin() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMeetingScreenStatusForPin]";
}

void JPComposeCmdHelper::notifySpotlightStatusIsLeadMode(bool /*isLeadMode*/, int32_t /*leadUserId*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifySpotlightStatusIsLeadMode]";
}

void JPComposeCmdHelper::notifyUserChanged(int32_t /*userId*/, const std::optional<std::string>& /*userName*/,
                                           int32_t /*userAction*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyUserChanged]";
}

void JPComposeCmdHelper::notifyBatchUserChanged(const std::vector<JMPUserChange>& /*changes*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyBatchUserChanged]";
}

void JPComposeCmdHelper::notifyHostChanged(int32_t /*hostId*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyHostChanged]";
}

void JPComposeCmdHelper::notifyMuteUserAudio(int32_t /*userId*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMuteUserAudio]";
}

void JPComposeCmdHelper::notifyMuteUserVideo(int32_t /*userId*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMuteUserVideo]";
}

void JPComposeCmdHelper::notifyLockMeeting(bool /*locked*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyLockMeeting]";
}

void JPComposeCmdHelper::notifyAllowRecordingStatus(int32_t /*userId*/, bool /*canRecord*/, bool /*isRecord*/,
                                                    bool /*recordDisabled*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyAllowRecordingStatus]";
}

void JPComposeCmdHelper::notifyMuteOnEntryUpdate(bool /*mute*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMuteOnEntryUpdate]";
}

void JPComposeCmdHelper::notifyVerifyConfHostkey(uint32_t /*verifyResult*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyVerifyConfHostkey]";
}

void JPComposeCmdHelper::notifyAllowRaiseHandForAttendee(bool /*allowed*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyAllowRaiseHandForAttendee]";
}

void JPComposeCmdHelper::notifyEnableWaitingRoomOnEntryChanged(bool /*enabled*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyEnableWaitingRoomOnEntryChanged]";
}

void JPComposeCmdHelper::notifyShowAudioParticipants(bool /*show*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyShowAudioParticipants]";
}

void JPComposeCmdHelper::notifyMeetingCanAllowAttendeesUnmuteThemselvs(bool /*allowed*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMeetingCanAllowAttendeesUnmuteThemselvs]";
}

void JPComposeCmdHelper::notifySharingStatus(bool /*isInSharing*/, bool /*isSending*/, bool /*isReceiving*/,
                                             bool /*isPaused*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifySharingStatus]";
}

void JPComposeCmdHelper::notifyAirPlayBlackMagicInfoUpdated() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyAirPlayBlackMagicInfoUpdated]";
}

void JPComposeCmdHelper::notifyMeetingShareSettingStatus() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMeetingShareSettingStatus]";
}

void JPComposeCmdHelper::notifyMeetingAllShareSources() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMeetingAllShareSources]";
}

void JPComposeCmdHelper::notifyShareCameraStatusUpdate() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyShareCameraStatusUpdate]";
}

void JPComposeCmdHelper::notifyRemoteCameraControl(int32_t /*userId*/, const std::optional<std::string>& /*userName*/,
                                                   int32_t /*type*/, bool /*remoteResponse*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyRemoteCameraControl]";
}

void JPComposeCmdHelper::notifyUpdateRemoteCameraControlStatus(int32_t /*userId*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyUpdateRemoteCameraControlStatus]";
}

void JPComposeCmdHelper::notifyPSTNCallOutStatus(int32_t /*callStatus*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyPSTNCallOutStatus]";
}

void JPComposeCmdHelper::notifyH323CalloutStatus(int32_t /*result*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyH323CalloutStatus]";
}

void JPComposeCmdHelper::notifyH323CalloutUserInfo(int32_t /*userId*/, const std::optional<std::string>& /*userName*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyH323CalloutUserInfo]";
}

void JPComposeCmdHelper::notifyConfRecordingStatus(bool /*isRecording*/, bool /*myStatus*/, bool /*cmrStatus*/,
                                                   bool /*cmrConnecting*/, bool /*privilege*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyConfRecordingStatus]";
}

void JPComposeCmdHelper::notifyConfRecordingError(int32_t /*errorCode*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyConfRecordingError]";
}

void JPComposeCmdHelper::notifyClosedCaptionUpdate() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyClosedCaptionUpdate]";
}

void JPComposeCmdHelper::notifyConfChatMessages(const std::vector<JMPChatMessage>& /*messages*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyConfChatMessages]";
}

void JPComposeCmdHelper::notifyConfChatDisplaySettingShowChatList(bool /*showChatList*/, bool /*showNotification*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyConfChatDisplaySettingShowChatList]";
}

void JPComposeCmdHelper::notifyConfAudioTroubleshooting(bool /*isRecording*/, int32_t /*duration*/,
                                                        int32_t /*leftTime*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyConfAudioTroubleshooting]";
}

void JPComposeCmdHelper::notifyOperationTimeStatusUpdated(bool /*shouldDimScreen*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyOperationTimeStatusUpdated]";
}

void JPComposeCmdHelper::notifyListMeetingParticipants() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyListMeetingParticipants]";
}

void JPComposeCmdHelper::notifyOnConfPreReconnecting() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyOnConfPreReconnecting]";
}

void JPComposeCmdHelper::notifyHasAutoReconnectingMeeting(bool /*reconnecting*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyHasAutoReconnectingMeeting]";
}

void JPComposeCmdHelper::notifyOnConfAudioReady() { LOG_INFO_LINE << "[JPComposeCmdHelper notifyOnConfAudioReady]"; }

bool JPComposeCmdHelper::notifyInstallAudioDeviceByDaemon() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyInstallAudioDeviceByDaemon]";
  return false;
}

void JPComposeCmdHelper::notifyCameraStatusUpdate() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyCameraStatusUpdate]";
}

void JPComposeCmdHelper::notifyConfH323DeviceReady() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyConfH323DeviceReady]";
}

void JPComposeCmdHelper::notifyStoppingAudioDeviceAfterUsing() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyStoppingAudioDeviceAfterUsing]";
}

void JPComposeCmdHelper::notifyInternetConnectionWarning(int32_t /*result*/) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyInternetConnectionWarning]";
}

void JPComposeCmdHelper::notifyHighCPUUsage() { LOG_INFO_LINE << "[JPComposeCmdHelper notifyHighCPUUsage]"; }
