#pragma once

// The meeting-window bridge: how the room module and the host's meeting window reach each other in
// one process, through the shared bridge object JMUIInterfaceBridge (platform/jcommonui).
//
// The bridge holds plain pointers. Each side stores its objects as pointers to the protocol classes
// below, converted to void*, and every caller asks the bridge for the object at the moment of use and
// calls it synchronously on the main thread; nobody keeps a reference. A slot that holds nothing
// makes the call answer NO, 0 or nothing, which callers take as false, zero or no text.
//
//   The room's side (set by the command composer, compose_cmd_helper.h, and the conference data
//   object): the room-level and in-meeting response and notification objects
//   (remote_control_protocols.h), and jmPTData (room/core/conf_data/pt_data_protocol.h).
//   The host's side (set by the host's meeting window):
//     jmRCCommonAction  JMRCCommonActionProtocol  screen-share receiver, direct presentation, waiting
//                                                 states, share instructions, camera sharing, waiting
//                                                 room, recording consent, meeting kind, controller
//                                                 presence;
//     jmpRCConfAction   JMPRCConfActionProtocol   the in-meeting actions controllers ask for;
//     jmpMTData         JMPMTDataProtocol         facts of the running meeting: participants and
//                                                 their snapshot, views, sharing, recording,
//                                                 captions, chat settings.
//
//   host:  bridge->setJmRCCommonAction(static_cast<JMRCCommonActionProtocol*>(&commonAction));
//   room:  if (auto* common = JRMeetingWindowBridge::commonAction()) common->onControllerConnected();
//   host:  if (auto* notify = JRMeetingWindowBridge::meetingNotify()) notify->notifyLockMeeting(true);
//
// The host's operations that the first version of the link relied on are pure; every later one has
// a default body that answers like an empty slot (NO, 0, nothing), so a window that does not simulate
// an operation still links and the room treats it as refused. The host overrides what it simulates.
//
// The meeting window owns its values. Everything handed across is a copy: participant records, lists
// and texts are values, so no answer dangles when the meeting changes after the call.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/sensitive_string.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/controller/meeting_window_records.h"
#include "room/controller/remote_control_protocols.h"

// ---------------------------------------------------------------------------------------------------
// The host's objects.
// ---------------------------------------------------------------------------------------------------

// The host's common-action object.
class JMRCCommonActionProtocol {
 public:
  virtual ~JMRCCommonActionProtocol() = default;
  // A controller connected while a meeting runs, or the verified touch controller went.
  virtual void onControllerConnected() = 0;
  virtual void onControllerDisconnected() = 0;
  // The meeting window waits for the host to start or to admit the room (join before host), or the
  // room waits in the meeting's waiting room.
  virtual bool isInJBHWaitingStatus() = 0;
  virtual bool isInSilentModeStatus() = 0;
  // Raises the recording-consent prompt when the meeting records and asks for consent; YES when it did.
  virtual bool checkAndTriggerRecordingConsent() = 0;
  // The screen-share receiver, the capture card and direct presentation.
  virtual std::optional<std::string> getDiraZarName() = 0;
  virtual std::optional<std::string> getDiraZarWifiName() = 0;
  virtual std::optional<std::string> getDiraZarPassword() = 0;
  virtual bool isAirPlayClientConnectedAsApple() = 0;
  virtual bool isBlackMagicConnected() = 0;
  // 0 not displayed, 1 laptop instructions displayed, 2 phone instructions displayed.
  virtual int32_t getRemoteShareInstructionType() = 0;
  virtual bool isBlackMagicDataAvailable() = 0;
  virtual bool isSharingBlackMagic() = 0;
  virtual bool isAirPlayClientConnectedAsDirectPresentation() = 0;
  virtual std::optional<std::string> getDirectPresentationCode() = 0;
  virtual std::optional<std::string> getFormattedDirectPresentationCode() = 0;
  virtual bool isCurrentDirectPresentationCodeValid() = 0;
  // Refreshes the direct-presentation code (after the internet came back).
  virtual void updateDirectPresentationCode() = 0;

  // A controller asked to end the meeting for everyone before the window was ready: end the meeting
  // that is still starting.
  virtual void exitMeetingBeforeMeetingReady() {}
  // Shows or hides the share instructions on the room's screens (laptop or phone instructions).
  virtual bool onRemoteRequestShowShareDesc(bool /*show*/, bool /*isLaptopInstruction*/) { return false; }
  // The room's answer to the recording-consent prompt (YES agrees); closes the prompt.
  virtual void consentRecording(bool /*agreed*/) {}
  // Sharing a camera as content.
  virtual void startShareCamera(const std::string& /*deviceId*/) {}
  virtual void switchShareCameraTo(const std::string& /*deviceId*/) {}
  virtual void stopShareCamera() {}
  // Pins (or unpins) the far-end video whose camera the room steers.
  virtual void pinVideoUserID(int32_t /*userId*/, bool /*toControlCamera*/) {}
  // Puts participants into the waiting room (YES) or admits them (NO); admits everyone waiting.
  virtual void silentModeAction(bool /*putOut*/, const std::vector<int32_t>& /*userIds*/) {}
  virtual void silentModeAdmitAll() {}
  // The kind of meeting a controller started (0 normal, 1 laptop share, 3 phone call-out).
  virtual void setMeetingType(int32_t /*meetingType*/) {}
  // The share instructions are shown on the room's screens.
  virtual bool isShowingSharingInstructionOnJR() { return false; }
  // A screen-share client is connected to the room's receiver, in any role.
  virtual bool isAirPlayClientConnected() { return false; }
  // The window shows a prompt the people in the room are to answer (the recording consent): the room
  // keeps its own warnings and reminders off the screens meanwhile. The window tells the room's
  // conference data (onRoomUIAvailabilityUpdated) each time this changes.
  virtual bool isShowingImportantRoomUI() { return false; }
  // The room's screen-share receiver: turned on or off and announced on the network or not (after
  // sign-in), stopped for the client sharing now, and switched off when the room signs out.
  virtual void enableDiraZar(bool /*enable*/) {}
  virtual void publishAirPlay(bool /*publish*/) {}
  virtual void stopAirPlay() {}
  virtual void onDovaLogoutFinished() {}
  // The meeting's audio leaves the room's devices while the room phone has a call, and comes back
  // after it; the participants' pictures are redrawn after the incoming-call cards closed.
  virtual void leaveAudioSession() {}
  virtual void joinAudioSession() {}
  virtual void refreshAvatarView() {}
  // A room profile changed the room's devices during a meeting: the window reads its screen policy
  // again. The camera's status changed (the engine's camera event value).
  virtual void notifyUpdateScreenPolicy() {}
  virtual void onCameraChangedWithResult(int32_t /*status*/) {}

  // What the room tells the window of its own state, so the window's screens follow: a meeting is
  // about to start, the room's windows or displays changed, the daemon's answer to installing the
  // room's audio device, the room idles outside (or comes back into) its operation hours, the room
  // will take an incoming call, a meeting was started by or is ready for direct presentation, a
  // controller asked to preset the share instructions, and the room's mirroring of its own video.
  virtual void adjustUIOnGoingToBeMeeting() {}
  virtual void relayoutOtherWindows() {}
  virtual void displayScreenChangedOnPT() {}
  // A controller confirmed a new order of the room's screens (after the room re-laid its windows).
  virtual void handleAdjustScreenConfirm() {}
  virtual void onInstallAudioDeviceResult(int32_t /*result*/) {}
  virtual void notifyEnteringIdleStatusOutofOperationTime() {}
  virtual void notifyLeavingIdleStatusOutofOperationTime() {}
  virtual void notifyPTWillAcceptCall() {}
  virtual void meetingStartedByDirectPresentation() {}
  virtual void readyToJoinDirectPresentationMeeting() {}
  virtual void onRemoteRequestPresetShareInstructionType(bool /*supported*/, int32_t /*type*/) {}
  virtual void mirrorMySharingVideo(bool /*mirror*/, const std::string& /*deviceId*/) {}
  // The web portal changed the room's screen-share security key (its code and characters), the custom
  // text shown on the HDMI share input (the window reads it from the settings), or direct-share
  // encryption; or it started a direct-presentation meeting for the room.
  virtual void updateSecurityKey(const Kit::CSensitiveString& /*code*/, const Kit::CSensitiveString& /*chars*/) {}
  virtual void updateCustomHdmi() {}
  virtual void onDirectShareEncryptWebOptionChanged(bool /*encrypt*/) {}
  virtual void directPresentationStartedByWebNotification() {}
};

// The host's in-meeting action object. Each operation named after a controller request answers YES
// when the window carried it out; the room passes that on as the request's result unless the request
// always answers success.
class JMPRCConfActionProtocol {
 public:
  virtual ~JMPRCConfActionProtocol() = default;
  // Forgets a meeting password a controller was asked for (the controller changed or went).
  virtual void onResetJRCMeetingPassword() = 0;

  // The meeting asks for its password: a controller will type it (open), or it no longer needs to.
  virtual void onRequestJRCMeetingPassword(bool /*open*/) {}
  // The password a controller typed, with the room's name as the screen name; cancel gives up joining.
  virtual bool onRemoteRequestInputConfPassword(const Kit::CSensitiveString& /*password*/,
                                                const std::string& /*screenName*/, bool /*isCancel*/) {
    return false;
  }

  // The room's own microphone: type 0 VoIP, 1 telephone, 2 none; status 1 muted, 2 unmuted; source 1
  // a controller, 0 the room itself.
  virtual bool onRemoteRequestUpdateMyAudio(int32_t /*type*/, int32_t /*status*/, int32_t /*source*/) { return false; }
  // The room's own camera: 0 no source, 1 source not sending, 2 sending.
  virtual bool onRemoteRequestUpdateMyVideo(int32_t /*state*/) { return false; }
  // Leaves the meeting, or ends it for everyone.
  virtual bool onRemoteRequestLeaveMeeting(bool /*endForAll*/) { return false; }
  // Stops waiting for the host (join before host).
  virtual bool onRemoteRequestCancelJBHWaiting() { return false; }

  // Layout. Each of the three settings is absent when it is to stay as it is.
  virtual bool onRemoteRequestUpdateWallView(std::optional<bool> /*isWallView*/,
                                             std::optional<bool> /*isFloatingVideoStrip*/,
                                             std::optional<bool> /*isShowShareContentOnly*/) {
    return false;
  }
  virtual bool onRemoteRequestSwitchFloatingShare(bool /*floating*/) { return false; }
  // Next (forward) or previous page of the gallery or of the floating strip.
  virtual bool onRemoteRequestPagination(bool /*isForward*/, bool /*isFloating*/) { return false; }
  // Floating video: position and size values of the thumbnail record.
  virtual bool onRemoteRequestAdjustFloatingVideoPosition(int32_t /*position*/, int32_t /*size*/) { return false; }
  // Screens are numbered from 1; -1 means every screen.
  virtual bool onRemoteRequestPinUserActionWithUserID(int32_t /*userId*/, int32_t /*screenId*/, bool /*isPinned*/) {
    return false;
  }
  virtual bool onRemoteRequestShowPinInstruction(bool /*show*/) { return false; }
  virtual bool onRemoteRequestPinShareSourceActionWithSourceID(int32_t /*sourceId*/, int32_t /*screenId*/,
                                                               bool /*isPinned*/, bool /*confirmed*/) {
    return false;
  }
  virtual bool onRemoteRequestSetSpotlightActionWithUserID(int32_t /*userId*/, bool /*shouldSpotlight*/) {
    return false;
  }
  virtual bool onRemoteRequestShowAudioParticipants(bool /*show*/) { return false; }
  virtual bool onRemoteRequestHideConfSelfVideo(bool /*hide*/) { return false; }
  virtual bool onRemoteRequestEnableOptimizeVideoSharing(bool /*enable*/) { return false; }

  // Meeting and participants.
  virtual bool onRemoteRequestLockMeeting(bool /*lock*/) { return false; }
  virtual bool onRemoteRequestMuteUserAudio(int32_t /*userId*/, bool /*isMute*/) { return false; }
  virtual bool onRemoteRequestMuteAllAudio(bool /*isMute*/) { return false; }
  virtual bool onRemoteRequestMuteUserVideo(int32_t /*userId*/, bool /*isMute*/) { return false; }
  virtual bool onRemoteRequestMakeUserHost(int32_t /*userId*/) { return false; }
  virtual bool onRemoteRequestAllowRecording(int32_t /*userId*/, bool /*allow*/) { return false; }
  virtual bool onRemoteRequestExpelMeetingUser(int32_t /*userId*/) { return false; }
  virtual bool onRemoteRequestMuteOnEntry(bool /*mute*/) { return false; }
  virtual bool onRemoteRequestRaiseHand(int32_t /*userId*/, bool /*isRaiseHand*/) { return false; }
  virtual bool onRemoteRequestAssignCohost(int32_t /*userId*/, bool /*isAssign*/) { return false; }
  virtual bool onRemoteRequestAssignClosedCaption(int32_t /*userId*/, bool /*isAssign*/) { return false; }

  // Sharing.
  virtual bool onRemoteRequestSharingAction(bool /*isSending*/) { return false; }
  virtual bool onRemoteRequestSetMeetingShareSettingType(bool /*isMultiShare*/) { return false; }
  virtual bool onRemoteRequestShareBlackMagic(bool /*start*/) { return false; }

  // Cameras. Control codes: 11 request control of a far-end camera, 12 refuse and 13 accept a far
  // end's request, 14 give control back, 15 start moving, 16 keep moving, 17 stop. Direction bits:
  // 0x80 left, 0xC0 right, 0x30 up, 0x20 down, 0x0C zoom in, 0x08 zoom out.
  virtual bool onRequestControlCamera(int32_t /*controlCode*/, int32_t /*directionBits*/, int32_t /*userId*/,
                                      const std::string& /*deviceId*/) {
    return false;
  }
  virtual bool onRequestSetCameraMovingSpeed(int32_t /*speedPercentage*/, const std::string& /*deviceId*/) {
    return false;
  }
  virtual bool onRemoteRequestSwitchCameraForVideoWithDeviceID(const std::string& /*deviceId*/,
                                                               const std::string& /*deviceName*/,
                                                               const std::string& /*deviceAliasName*/) {
    return false;
  }
  virtual bool onRemoteRequestSwitchUserCamera(int32_t /*userId*/) { return false; }

  // Recording (cloud or local), captions (font size 1 small, 2 medium, 3 large), chat and the
  // in-meeting audio check.
  virtual bool onRemoteRequestConfRecording(bool /*isCloud*/, bool /*isStart*/) { return false; }
  virtual bool onRemoteRequestUpdateClosedCaption(bool /*visible*/, int32_t /*fontSize*/) { return false; }
  // Asks the window to report chat messages from an index on; it answers through notifyConfChatMessages.
  virtual bool onRemoteRequestChatMessageFromIndex(int32_t /*startIndex*/, int32_t /*count*/) { return false; }
  virtual bool onRemoteRequestChatDisplaySettingsShowChatListOnJR(bool /*show*/) { return false; }
  virtual bool onRemoteRequestChatDisplaySettingsShowChatNotificationOnJR(bool /*show*/) { return false; }
  virtual bool onRemoteRequestTroubleshootingInMeeting(bool /*start*/) { return false; }

  // A laptop-share or phone call-out meeting becomes a normal video meeting.
  virtual bool onRemoteRequestUpgradeShareMeetingToNormal() { return false; }
  virtual bool onRemoteRequestUpgradePSTNMeetingToNormal() { return false; }
};

// The host's meeting data object.
class JMPMTDataProtocol {
 public:
  virtual ~JMPMTDataProtocol() = default;
  virtual bool isVideoSharingOptimizationSupported() = 0;
  virtual bool isPSTNCalloutMeeting() = 0;
  virtual bool isScheduleForLaptopShare() = 0;
  virtual bool isThisMyUserID(int32_t userId) = 0;
  virtual int32_t participantCount() = 0;
  // Whether the window's meeting video (or shared content) fills the room's main television, so
  // that the room hides what it shows there between meetings.
  virtual bool hasContentToShowInMainVideo() { return false; }

  // Kind of meeting.
  virtual bool isViewOnlyMeeting() { return false; }
  // Someone in the meeting joined by telephone only.
  virtual bool existsPureCallInUsers() { return false; }
  virtual bool isWebinarMeeting() { return false; }
  virtual bool isNormalVideoMeeting() { return false; }
  virtual void removeScheduleForLaptopShare() {}
  virtual void removeScheduleForPSTNCalloutMeeting() {}

  // Participants. The snapshot is a copy of the list the window keeps between paged requests: created
  // on request, read, and deleted when the last page has been read.
  virtual std::optional<JMPMeetingUser> getMyUserInfo() { return std::nullopt; }
  virtual std::optional<JMPMeetingUser> getUserInfoForID(int32_t /*userId*/) { return std::nullopt; }
  virtual std::vector<JMPMeetingUser> getParticipantsArray() { return {}; }
  virtual std::vector<JMPMeetingUser> getCachedParticipantsArray() { return {}; }
  virtual void createCachedParticipantsArray() {}
  virtual void deleteCachedParticipantsArray() {}
  virtual int32_t getMyUserID() { return 0; }
  virtual int32_t getParticipantID() { return 0; }
  virtual bool isOriginalHost() { return false; }
  // 1, 2 or 3 name a kind of host account; anything else is unknown.
  virtual int32_t getHostUserType() { return 0; }

  // Meeting facts.
  virtual std::optional<std::string> getMeetingNumber() { return std::nullopt; }
  virtual std::optional<std::string> getMeetingID() { return std::nullopt; }
  virtual std::optional<std::string> getDialInNumber() { return std::nullopt; }
  virtual std::optional<std::string> getInternationalNumberURL() { return std::nullopt; }
  // The meeting's password as typed by people joining; never logged.
  virtual std::optional<Kit::CSensitiveString> getRawMeetingPassword() { return std::nullopt; }
  virtual std::optional<std::string> getShareURL() { return std::nullopt; }
  virtual bool isBlackMagicDeviceReady() { return false; }
  // 0 none, 1 within the country only, 2 international.
  virtual int32_t getCalloutType() { return 0; }
  virtual std::vector<JMPCountryInfo> getCallOutCountryArray() { return {}; }
  virtual std::vector<JMPCountryInfo> getTollFreeCallInNumberList() { return {}; }
  virtual std::vector<JMPCountryInfo> getCallInCountryList() { return {}; }
  virtual JMPTspInfo getCallInTspInfoDic() { return {}; }
  virtual std::optional<std::string> getDefaultCallInCountry() { return std::nullopt; }
  virtual int64_t getScheduleOptions() { return 0; }
  virtual int64_t getScheduleOptions2() { return 0; }
  virtual int64_t getScheduleOptions3() { return 0; }
  virtual bool isThirdPartyAudioOn() { return false; }
  virtual std::optional<std::string> getThirdPartyAudioInfo() { return std::nullopt; }
  virtual bool isSupportSilentMode() { return false; }
  virtual bool isSupportWaitingRoom() { return false; }
  virtual bool isIdentifyGuestParticipants() { return false; }

  // Meeting settings.
  virtual bool isMeetingLocked() { return false; }
  virtual bool isMuteOnEntryOn() { return false; }
  virtual bool isAllowRaiseHandForAttendee() { return false; }
  virtual bool isShowAudioParticipants() { return false; }
  virtual bool isEnableWaitingRoomOnEntry() { return false; }
  virtual bool canAttendeesUnmuteThemSelves() { return false; }
  virtual bool isLeadMode() { return false; }
  virtual int32_t getSpotlightVideoUserID() { return 0; }

  // Views: wall (gallery) view, speaker view, floating video strip, shared content.
  virtual bool supportsSwitchWallViewMode() { return false; }
  virtual bool isAble2SwitchWallViewMode() { return false; }
  virtual bool isInWallViewMode() { return false; }
  virtual bool canSwitchToSpeakerView() { return false; }
  virtual bool isAdjustedToFloatingVideoStripType() { return false; }
  virtual bool canAdjustSingleFloatingVideo() { return false; }
  virtual bool canShowFloatingShareContent() { return false; }
  virtual bool isShowingFloatingShareContent() { return false; }
  virtual bool canShowShareContentOnly() { return false; }
  virtual bool isShowingShareContentOnly() { return false; }
  virtual bool isFloatingVideoSupported() { return false; }
  virtual bool isFirstPageOfGalleryView() { return true; }
  virtual bool isLastPageOfGalleryView() { return true; }
  virtual bool isFirstPageOfFloatingVideoStrip() { return true; }
  virtual bool isLastPageOfFloatingVideoStrip() { return true; }
  virtual int32_t getVideoUserCountInCurrentPageOfFloatingStrip() { return 0; }
  // Position and size values of the floating thumbnail record.
  virtual int32_t getFloatingVideoPosition() { return 0; }
  virtual int32_t getFloatingVideoSize() { return 0; }

  // Sharing: status 0 none, 2 sending, 3 receiving.
  virtual int32_t getSharingStatus() { return 0; }
  virtual bool isBothSendingAndReceivingShare() { return false; }
  virtual bool isMultiShareMode() { return false; }
  virtual std::vector<int32_t> getAllShareSourceUserIDs() { return {}; }
  virtual std::vector<JMPScreenPinStatus> getMeetingScreenStatusForPin() { return {}; }
  virtual bool getWarningForSelfSharePinnedToViewerShare() { return false; }

  // Cameras: the room's own (an absent device id means the current one) and far-end ones.
  virtual bool isSharingCamera() { return false; }
  virtual std::optional<std::string> getSharingCameraID() { return std::nullopt; }
  virtual bool canControlMyCamera(const std::optional<std::string>& /*deviceId*/) { return false; }
  virtual bool isCamraSupportSetMovingSpeed(const std::optional<std::string>& /*deviceId*/) { return false; }
  virtual int32_t getStoredCamMovingSpeedPercentage(const std::optional<std::string>& /*deviceId*/) { return 0; }
  virtual bool isRemoteCameraControllingByMe(int32_t /*userId*/) { return false; }
  virtual bool canRequestRemoteCameraControl(int32_t /*userId*/) { return false; }
  virtual bool canMoveSelectedCamera(int32_t /*userId*/) { return false; }
  virtual bool canDoduSelectedCamera(int32_t /*userId*/) { return false; }

  // Recording and captions; NO when the window has no such facts.
  virtual bool getRecordingInfo(JMPRecordingInfo& /*info*/) { return false; }
  virtual bool getClosedCaptionInfo(JMPClosedCaptionInfo& /*info*/) { return false; }

  // Chat and the in-meeting audio check.
  virtual int32_t getChatMessageCount() { return 0; }
  virtual bool isShowChatListOnJR() { return false; }
  virtual bool isShowChatNotificationOnJR() { return false; }
  virtual bool isAudioTroubleshootingRunning() { return false; }
  virtual int32_t getAudioTroubleshootingDuration() { return 0; }
  virtual int32_t getAudioTroubleshootingLeftTime() { return 0; }
};

// Typed access to the bridge's slots.
struct JRMeetingWindowBridge {
  static JMRCCommonActionProtocol* commonAction() {
    return static_cast<JMRCCommonActionProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmRCCommonAction());
  }
  static JMPRCConfActionProtocol* confAction() {
    return static_cast<JMPRCConfActionProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpRCConfAction());
  }
  static JMPMTDataProtocol* meetingData() {
    return static_cast<JMPMTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpMTData());
  }
  // The room's four callback objects, as the host's window reaches them.
  static JMPRemoteControlPTResponseProtocol* roomResponse() {
    return static_cast<JMPRemoteControlPTResponseProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpRCPTResponse());
  }
  static JMPRemoteControlPTNotifyProtocol* roomNotify() {
    return static_cast<JMPRemoteControlPTNotifyProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpRCPTNotify());
  }
  static JMPRemoteControlMTResponseProtocol* meetingResponse() {
    return static_cast<JMPRemoteControlMTResponseProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpRCMTResponse());
  }
  static JMPRemoteControlMTNotifyProtocol* meetingNotify() {
    return static_cast<JMPRemoteControlMTNotifyProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpRCMTNotify());
  }
};
