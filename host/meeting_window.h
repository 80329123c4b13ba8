#pragma once

// The host's meeting window as the room module meets it through the shared bridge
// (room/controller/meeting_window_bridge.h): the common-action, in-meeting action and meeting data
// objects, over a simulated meeting (host/meeting_model.h). It follows the simulated engine's
// conference: the meeting starts when the conference is ready and ends when it is left. Every
// request the room makes acts on the meeting; every change of the meeting, whoever made it, reaches
// the room through its in-meeting notification object on the bridge, as the real window reports
// it. A device at the screen-share receiver is a scenario's "shareReceiver" event (connect, share,
// stop sharing, disconnect, or present directly with the room's sharing code, which is fixed); the
// window tells the room's conference data of each, and of the room's camera share and layout
// changes, as the real window does.
//
//   host::MeetingWindow window;
//   window.follow(engine);          // or conferenceReady()/conferenceLeft() by hand, in tests
//   window.registerWithBridge();    // before the room module starts
//   ...
//   window.unregisterFromBridge();  // after it has ended
//
// The meeting password and host keys are compared, never logged.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "host/meeting_model.h"
#include "host/meeting_video_view.h"
#include "platform/appkit/geometry.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/meeting_window_bridge.h"

class JRScreenRenderAllOptions;
class JMPPTDataProtocol;

namespace engine::sim {
class SimEngine;
}

namespace host {

class MeetingWindow final : public JMRCCommonActionProtocol, public JMPRCConfActionProtocol, public JMPMTDataProtocol {
 public:
  MeetingWindow();
  ~MeetingWindow() override;
  MeetingWindow(const MeetingWindow&) = delete;
  MeetingWindow& operator=(const MeetingWindow&) = delete;

  // The window's common actions and meeting data go on the bridge at once; its in-meeting actions only
  // while a meeting is ready in it (the room finds none while a meeting is still joining).
  void registerWithBridge();
  void unregisterFromBridge();

  // Follows the engine's conference (until the window is destroyed) and leaves through it, also
  // when the room posts its force-leave notification, and watches the engine's HDMI capture card.
  void follow(engine::sim::SimEngine& engine);
  // The capture card's input became ready (a laptop was plugged in) or went: the room's conference
  // data hears of it and, while no meeting runs, may start a local presentation; an input that
  // keeps flapping is no longer watched.
  void captureCardDataChanged(bool ready);
  // A capture card was plugged in before the start: its input is ready as the window begins watching.
  void captureCardThereAtStart();
  bool isWatchingCaptureCard() const { return watchingCaptureCard_; }
  // The conference became ready (meeting: the scenario's entry, or null) or was left; endReason is
  // why the meeting service ended it (the engine's end reason, 0 when the room left by itself).
  void conferenceReady(const engine::sim::ScenarioMeeting* meeting, int64_t number, const std::string& roomName);
  void conferenceLeft(int32_t endReason = 0);

  // --- The conference's life, as the host application tells the room of it ---
  // A conference that closes (left, ended, or a join that failed) tells the shell why it left
  // ("Noti_ConfLeavingReasonForPT") and that its object goes ("Noti_ConferenceObjectWillDestroy");
  // the host makes the next conference's object at once ("Noti_ConferenceObjectDidCreate") and,
  // kPreloadDelay later, its window ("Noti_ConferenceUIDidCreate"), which is what the room waits for
  // before a deferred join or the next automatic start. Asked to leave
  // before the host quits ("Noti_PTAskConfToLeaveBeforeTerm"), the conference leaves with the quit
  // reason; once the room stops preloading ("Noti_StopPreLoadingConference") no fresh conference
  // follows. While waiting for the host or for the meeting password, the window tells the touch
  // screen ("Noti_Host_Not_Join", "Noti_Host_Join", "Noti_Meeting_Request_Password").
  static constexpr platform::Duration kPreloadDelay = std::chrono::seconds(1);
  // Called when the followed conference closes; tests driving the window by hand call it too.
  void conferenceClosed();
  // The followed conference closes before it became ready (its join failed, or the room stopped
  // joining): as a real conference window, this one tells the room that its meeting is over, so
  // the room is no longer entering a meeting.
  void joiningConferenceClosed();
  bool preloadsConferences() const { return preloading_; }

  MeetingModel& meeting() { return model_; }
  const MeetingModel& meeting() const { return model_; }
  bool controllerConnected() const { return controllerConnected_; }
  // Whether a controller has been asked for the meeting password and may type it.
  bool controllerAskedForPassword() const { return passwordAsked_; }

  // JMRCCommonActionProtocol
  void onControllerConnected() override;
  void onControllerDisconnected() override;
  bool isInJBHWaitingStatus() override { return model_.waitingForHost(); }
  bool isInSilentModeStatus() override { return model_.inWaitingRoom(); }
  bool checkAndTriggerRecordingConsent() override { return model_.recordingConsentShown(); }
  // The screen-share receiver while it runs: the name it announces (the room's), the wireless
  // network it tells devices to join (the scenario's network.wifiName) and the code a device types
  // to connect, drawn afresh each time the receiver starts and after each device leaves.
  std::optional<std::string> getDiraZarName() override;
  std::optional<std::string> getDiraZarWifiName() override;
  std::optional<std::string> getDiraZarPassword() override;
  bool isAirPlayClientConnectedAsApple() override {
    return receiverClient_ && receiverClientKind_ == kReceiverMirroring;
  }
  bool isBlackMagicConnected() override { return captureCardDataReady_; }
  int32_t getRemoteShareInstructionType() override { return shareInstruction_; }
  bool isBlackMagicDataAvailable() override { return captureCardDataReady_; }
  bool isSharingBlackMagic() override { return sharingCaptureCard_; }
  bool isAirPlayClientConnectedAsDirectPresentation() override {
    return receiverClient_ && receiverClientKind_ == kReceiverDirect;
  }
  std::optional<std::string> getDirectPresentationCode() override {
    if (directPresentationCode_.empty()) return std::nullopt;
    return directPresentationCode_;
  }
  std::optional<std::string> getFormattedDirectPresentationCode() override;
  // The service hands a sharing code only to a signed-in room (the room says whether it is); a window
  // without the room's data that follows no engine (tests driving it by hand) always has one.
  bool isCurrentDirectPresentationCodeValid() override;
  void updateDirectPresentationCode() override;
  // A scenario's "sharingCode" event: the service hands the receiver a new sharing code, or, with an
  // empty one, holds no valid code for the room.
  void takeNewDirectPresentationCode(const std::string& code);
  void exitMeetingBeforeMeetingReady() override;
  bool onRemoteRequestShowShareDesc(bool show, bool isLaptopInstruction) override;
  // The controllers' answer closes the prompt; the room tells them itself that it closed.
  void consentRecording(bool agreed) override;
  // A camera the computer does not have is refused, logged, and nothing is shared.
  void startShareCamera(const std::string& deviceId) override { shareRoomCamera(deviceId); }
  void switchShareCameraTo(const std::string& deviceId) override { shareRoomCamera(deviceId); }
  void stopShareCamera() override { model_.shareCamera(false, {}); }
  void pinVideoUserID(int32_t userId, bool toControlCamera) override;
  void silentModeAction(bool putOut, const std::vector<int32_t>& userIds) override {
    model_.waitingRoomAction(putOut, userIds);
  }
  // Everyone admitted at once reaches the room as one batch of changes
  // (host/meeting_window_notices.cpp).
  void silentModeAdmitAll() override;
  void setMeetingType(int32_t meetingType) override;
  bool isShowingSharingInstructionOnJR() override { return shareInstruction_ != 0; }
  bool isAirPlayClientConnected() override { return receiverClient_; }
  void enableDiraZar(bool enable) override;
  void publishAirPlay(bool publish) override;
  void stopAirPlay() override;
  void onDovaLogoutFinished() override;
  void leaveAudioSession() override;
  void joinAudioSession() override;
  void refreshAvatarView() override {}
  // A controller confirmed a new order of the room's screens: the meeting's views go to the displays
  // of their positions in it (host/meeting_window_room_screens.cpp).
  void handleAdjustScreenConfirm() override;
  // How many confirmed screen orders the window heard.
  int screenOrderConfirmations() const { return screenOrderConfirmations_; }
  // A webinar changes the room's role (1 promoted to panelist, 2 made an attendee, 0 the change is
  // done; other values change nothing): while the meeting is rejoined in the new role, the room shows
  // its waiting windows until the change is done, and the meeting's views, which would end them, are
  // not handed over again for a display change or a new screen order; they follow the displays once
  // the change is done (host/meeting_window_room_state.cpp).
  void webinarRoleChanged(int32_t result);
  bool rejoiningInNewRole() const { return rejoiningInNewRole_; }
  // A phone the room called out to joined the meeting: it comes in as a telephone-only participant
  // named by the number (host/meeting_window_room_screens.cpp).
  void phoneJoined(const std::string& number);
  // The meeting's audio is on hold while the room phone has a call.
  bool conferenceAudioOnHold() const { return audioOnHold_; }
  // --- What the room tells the window of its own state (host/meeting_window_room_state.cpp) ---
  struct RoomState {
    int comingForward = 0;   // meetings the room went into (adjustUIOnGoingToBeMeeting)
    int relayouts = 0;       // the room's windows moved after a display change
    int32_t legalScreens = 0;  // the displays the room counted at its last display change
    bool restingOutOfHours = false;
    int callsToAccept = 0;
    bool readyForDirectPresentation = false;
    int32_t presetShareInstruction = 0;  // shown when the meeting is ready; 0 none
    std::map<std::string, bool> mirroredCameraShares;  // by camera id
    bool importantRoomUI = false;  // what the room last heard of the window's prompts
    // The prompt is closing with a controller's answer.
    bool consentAnsweredByController = false;
  };
  const RoomState& roomState() const { return roomState_; }
  // --- What the window asks the room's conference data at the moments of its own life ---
  // Where the window sits: on the room's main video screen from the meeting's start (that
  // screen's frame then), nowhere while no meeting runs.
  const std::optional<appkit::Rect>& windowFrame() const { return windowFrame_; }
  // The window shows "joining" while the room enters a meeting it came forward for, its idle
  // look otherwise (and its meeting once the meeting runs).
  bool showsJoining() const { return joining_ && !model_.running(); }
  // The meeting's invite and settings controls: hidden while the room is in join-only mode (paired
  // with a controller but signed out: nobody's account to invite from or to set).
  bool showsInviteAndSettings() const { return inviteAndSettings_; }
  // The window's camera preview: asleep while the room rests outside its operation hours, and not
  // woken by a device coming to the screen-share receiver then.
  bool previewAwake() const { return previewAwake_; }
  // The room was told to hide its information area on the televisions while the meeting covers them.
  bool coversRoomInfo() const { return coversRoomInfo_; }
  void adjustUIOnGoingToBeMeeting() override;
  void relayoutOtherWindows() override;
  void displayScreenChangedOnPT() override;
  void notifyEnteringIdleStatusOutofOperationTime() override;
  void notifyLeavingIdleStatusOutofOperationTime() override;
  void notifyPTWillAcceptCall() override;
  void readyToJoinDirectPresentationMeeting() override;
  void onRemoteRequestPresetShareInstructionType(bool supported, int32_t type) override;
  void mirrorMySharingVideo(bool mirror, const std::string& deviceId) override;
  bool isSharingCameraMirrored(const std::string& deviceId) const;
  // The recording-consent prompt is the window's own prompt that the room's people are to answer.
  bool isShowingImportantRoomUI() override { return model_.recordingConsentShown(); }
  // The screen-share receiver: running, and announced on the network.
  bool screenShareReceiverEnabled() const { return receiverEnabled_; }
  bool screenShareReceiverPublished() const { return receiverEnabled_ && receiverPublished_; }
  // A scenario's "shareReceiver" event: what a device does at the screen-share receiver. Refused
  // (logged) while the room keeps the receiver off, or when the action does not fit (a share
  // without a connected device); a device sharing directly cannot connect to a receiver the room
  // gave no sharing token, nor an unencrypted one while the room's direct-share encryption is on.
  bool shareReceiverEvent(const engine::sim::ScenarioEvent& event);
  bool shareReceiverClientConnected() const { return receiverClient_; }
  // The kind of the device's share through the receiver (1 direct, 2 screen mirroring), 0 for none.
  int32_t shareReceiverSharing() const { return receiverShareKind_; }
  // The web portal's share settings, as the room passes them on: direct-share encryption switched (a
  // running receiver takes the new rule at once, as a real one restarts its service with it), the text
  // on the HDMI cable changed (read again from the room's settings for the share instructions), and
  // the share security key set (kept for the receiver; never logged or shown).
  void onDirectShareEncryptWebOptionChanged(bool encrypt) override;
  void updateCustomHdmi() override;
  void updateSecurityKey(const Kit::CSensitiveString& code, const Kit::CSensitiveString& chars) override;
  bool screenShareReceiverEncrypts() const { return receiverEnabled_ && receiverEncryptsShares_; }
  // How often the portal set the share security key, and whether the last key had both parts.
  int securityKeyUpdates() const { return securityKeyUpdates_; }
  bool hasSecurityKey() const { return !securityKeyCode_.empty() && !securityKeyCharacters_.empty(); }
  // The room started the meeting for a device presenting directly.
  bool meetingStartedByDirectPresentationSeen() const { return startedByDirectPresentation_; }
  void meetingStartedByDirectPresentation() override;
  // Reads the room's screen-render options again while the meeting runs (the room applied a profile).
  void notifyUpdateScreenPolicy() override;
  // The room's screen-render options, as the window read them when the meeting became ready or the
  // room last applied a profile during it.
  const std::shared_ptr<JRScreenRenderAllOptions>& renderOptions() const { return renderOptions_; }

  // JMPRCConfActionProtocol
  void onResetJRCMeetingPassword() override;
  void onRequestJRCMeetingPassword(bool open) override;
  bool onRemoteRequestInputConfPassword(const Kit::CSensitiveString& password, const std::string& screenName,
                                        bool isCancel) override;
  bool onRemoteRequestUpdateMyAudio(int32_t type, int32_t status, int32_t source) override;
  bool onRemoteRequestUpdateMyVideo(int32_t state) override { return model_.updateMyVideo(state); }
  bool onRemoteRequestLeaveMeeting(bool endForAll) override;
  bool onRemoteRequestCancelJBHWaiting() override { return model_.cancelWaitingForHost(); }
  bool onRemoteRequestUpdateWallView(std::optional<bool> isWallView, std::optional<bool> isFloatingVideoStrip,
                                     std::optional<bool> isShowShareContentOnly) override {
    return model_.updateWallView(isWallView, isFloatingVideoStrip, isShowShareContentOnly);
  }
  bool onRemoteRequestSwitchFloatingShare(bool floating) override { return model_.switchFloatingShare(floating); }
  bool onRemoteRequestPagination(bool isForward, bool isFloating) override {
    return model_.pageVideos(isForward, isFloating);
  }
  bool onRemoteRequestAdjustFloatingVideoPosition(int32_t position, int32_t size) override {
    return model_.adjustFloatingVideo(position, size);
  }
  bool onRemoteRequestPinUserActionWithUserID(int32_t userId, int32_t screenId, bool isPinned) override;
  bool onRemoteRequestShowPinInstruction(bool show) override;
  bool onRemoteRequestPinShareSourceActionWithSourceID(int32_t sourceId, int32_t screenId, bool isPinned,
                                                       bool confirmed) override;
  bool onRemoteRequestSetSpotlightActionWithUserID(int32_t userId, bool shouldSpotlight) override {
    return model_.setSpotlight(userId, shouldSpotlight);
  }
  bool onRemoteRequestShowAudioParticipants(bool show) override { return model_.showAudioParticipants(show); }
  bool onRemoteRequestHideConfSelfVideo(bool hide) override;
  bool onRemoteRequestEnableOptimizeVideoSharing(bool enable) override;
  bool onRemoteRequestLockMeeting(bool lock) override { return model_.lockMeeting(lock); }
  bool onRemoteRequestMuteUserAudio(int32_t userId, bool isMute) override {
    return model_.muteUserAudio(userId, isMute);
  }
  bool onRemoteRequestMuteAllAudio(bool isMute) override { return model_.muteAllAudio(isMute); }
  bool onRemoteRequestMuteUserVideo(int32_t userId, bool isMute) override {
    return model_.muteUserVideo(userId, isMute);
  }
  bool onRemoteRequestMakeUserHost(int32_t userId) override { return model_.makeUserHost(userId); }
  bool onRemoteRequestAllowRecording(int32_t userId, bool allow) override {
    return model_.allowRecording(userId, allow);
  }
  bool onRemoteRequestExpelMeetingUser(int32_t userId) override { return model_.expelUser(userId); }
  bool onRemoteRequestMuteOnEntry(bool mute) override { return model_.setMuteOnEntry(mute); }
  bool onRemoteRequestRaiseHand(int32_t userId, bool isRaiseHand) override {
    return model_.raiseHand(userId, isRaiseHand);
  }
  bool onRemoteRequestAssignCohost(int32_t userId, bool isAssign) override {
    return model_.assignCohost(userId, isAssign);
  }
  bool onRemoteRequestAssignClosedCaption(int32_t userId, bool isAssign) override {
    return model_.assignClosedCaption(userId, isAssign);
  }
  bool onRemoteRequestSharingAction(bool isSending) override { return model_.shareFromRoom(isSending); }
  bool onRemoteRequestSetMeetingShareSettingType(bool isMultiShare) override {
    return model_.setMultiShare(isMultiShare);
  }
  // Shares the capture card's input into the meeting (while it has input), or stops that share.
  bool onRemoteRequestShareBlackMagic(bool start) override;
  bool onRequestControlCamera(int32_t controlCode, int32_t directionBits, int32_t userId,
                              const std::string& deviceId) override;
  bool onRequestSetCameraMovingSpeed(int32_t speedPercentage, const std::string& deviceId) override;
  bool onRemoteRequestSwitchCameraForVideoWithDeviceID(const std::string& deviceId, const std::string& deviceName,
                                                       const std::string& deviceAliasName) override;
  bool onRemoteRequestSwitchUserCamera(int32_t userId) override;
  // The camera a controller chose for the meeting's video; empty until one did.
  const std::string& videoCamera() const { return currentCamera_; }
  bool onRemoteRequestConfRecording(bool isCloud, bool isStart) override;
  bool onRemoteRequestUpdateClosedCaption(bool visible, int32_t fontSize) override {
    return model_.updateClosedCaption(visible, fontSize);
  }
  bool onRemoteRequestChatMessageFromIndex(int32_t startIndex, int32_t count) override {
    return model_.reportChatMessages(startIndex, count);
  }
  bool onRemoteRequestChatDisplaySettingsShowChatListOnJR(bool show) override { return model_.setShowChatList(show); }
  bool onRemoteRequestChatDisplaySettingsShowChatNotificationOnJR(bool show) override {
    return model_.setShowChatNotification(show);
  }
  bool onRemoteRequestTroubleshootingInMeeting(bool start) override { return model_.setTroubleshooting(start); }
  bool onRemoteRequestUpgradeShareMeetingToNormal() override;
  bool onRemoteRequestUpgradePSTNMeetingToNormal() override;

  // JMPMTDataProtocol
  bool isVideoSharingOptimizationSupported() override { return true; }
  // The meeting's video fills the main television while its views are with the room.
  // While the room waits for the host or in the waiting room the meeting shows nothing on the main
  // television: the waiting prompt stands in for it.
  bool hasContentToShowInMainVideo() override {
    return videoViews_.posted() && !model_.waitingForHost() && !model_.inWaitingRoom();
  }
  const MeetingVideoViews& videoViews() const { return videoViews_; }
  bool isPSTNCalloutMeeting() override { return model_.running() && meetingType_ == kPSTNMeeting; }
  bool isScheduleForLaptopShare() override { return model_.running() && meetingType_ == kLaptopShareMeeting; }
  bool isThisMyUserID(int32_t userId) override { return userId == MeetingModel::kRoomUserId; }
  int32_t participantCount() override;
  bool isViewOnlyMeeting() override { return model_.running() && model_.isViewOnly(); }
  bool existsPureCallInUsers() override;
  bool isWebinarMeeting() override { return model_.running() && model_.isWebinar(); }
  bool isNormalVideoMeeting() override { return model_.running() && meetingType_ == 0; }
  void removeScheduleForLaptopShare() override;
  void removeScheduleForPSTNCalloutMeeting() override;
  std::optional<JMPMeetingUser> getMyUserInfo() override { return getUserInfoForID(MeetingModel::kRoomUserId); }
  std::optional<JMPMeetingUser> getUserInfoForID(int32_t userId) override;
  std::vector<JMPMeetingUser> getParticipantsArray() override;
  std::vector<JMPMeetingUser> getCachedParticipantsArray() override;
  void createCachedParticipantsArray() override { model_.createSnapshot(); }
  void deleteCachedParticipantsArray() override { model_.deleteSnapshot(); }
  int32_t getMyUserID() override { return model_.running() ? MeetingModel::kRoomUserId : 0; }
  int32_t getParticipantID() override { return model_.running() ? kParticipantId : 0; }
  bool isOriginalHost() override { return model_.running() && model_.wasOriginalHost(); }
  int32_t getHostUserType() override {
    if (!model_.running()) return 0;
    return model_.hostUserType().value_or(model_.amIHost() ? 1 : 0);
  }
  std::optional<std::string> getMeetingNumber() override;
  std::optional<std::string> getMeetingID() override;
  std::optional<std::string> getDialInNumber() override;
  // Where people find the meeting's international call-in numbers, and where they share to it, on
  // the account's web service.
  std::optional<std::string> getInternationalNumberURL() override;
  std::optional<std::string> getShareURL() override;
  bool isBlackMagicDeviceReady() override { return captureCardDataReady_; }
  // The countries the meeting calls out to (it calls anywhere: the service's list of countries).
  std::vector<JMPCountryInfo> getCallOutCountryArray() override;
  std::vector<JMPCountryInfo> getTollFreeCallInNumberList() override;
  std::optional<std::string> getDefaultCallInCountry() override;
  JMPTspInfo getCallInTspInfoDic() override;
  int64_t getScheduleOptions() override { return model_.running() ? model_.scheduleOptions() : 0; }
  int64_t getScheduleOptions2() override { return model_.running() ? model_.scheduleOptions2() : 0; }
  int64_t getScheduleOptions3() override { return model_.running() ? model_.scheduleOptions3() : 0; }
  bool isThirdPartyAudioOn() override { return model_.running() && !model_.thirdPartyAudio().empty(); }
  std::optional<std::string> getThirdPartyAudioInfo() override;
  bool isIdentifyGuestParticipants() override { return model_.running() && model_.identifiesGuests(); }
  // The scenario's call-in numbers in the service's form (without "+", the toll-free one marked
  // "(toll-free)"); call-out goes anywhere.
  std::vector<JMPCountryInfo> getCallInCountryList() override;
  int32_t getCalloutType() override { return model_.running() ? model_.calloutType() : 0; }
  std::optional<Kit::CSensitiveString> getRawMeetingPassword() override;
  bool isSupportSilentMode() override { return model_.running(); }
  bool isSupportWaitingRoom() override { return model_.running(); }
  bool isMeetingLocked() override { return model_.isLocked(); }
  bool isMuteOnEntryOn() override { return model_.isMuteOnEntry(); }
  bool isAllowRaiseHandForAttendee() override { return model_.running(); }
  bool isShowAudioParticipants() override { return model_.showsAudioParticipants(); }
  bool canAttendeesUnmuteThemSelves() override { return model_.running() && model_.attendeesMayUnmute(); }
  bool isEnableWaitingRoomOnEntry() override { return model_.running() && model_.isWaitingRoomOnEntry(); }
  bool isLeadMode() override { return model_.isLeadMode(); }
  int32_t getSpotlightVideoUserID() override { return model_.spotlightUserId(); }
  bool supportsSwitchWallViewMode() override { return true; }
  bool isAble2SwitchWallViewMode() override { return model_.running(); }
  bool isInWallViewMode() override { return model_.isInWallView(); }
  bool canSwitchToSpeakerView() override { return model_.isInWallView(); }
  bool isAdjustedToFloatingVideoStripType() override { return model_.isFloatingStrip(); }
  bool canAdjustSingleFloatingVideo() override { return model_.running() && !model_.isInWallView(); }
  bool canShowFloatingShareContent() override { return model_.isReceivingShare(); }
  bool isShowingFloatingShareContent() override { return model_.isShowingFloatingShare(); }
  bool canShowShareContentOnly() override { return model_.isReceivingShare(); }
  bool isShowingShareContentOnly() override { return model_.isShowingShareContentOnly(); }
  bool isFloatingVideoSupported() override { return model_.offersFloatingVideo(); }
  bool isFirstPageOfGalleryView() override { return model_.isFirstGalleryPage(); }
  bool isLastPageOfGalleryView() override { return model_.isLastGalleryPage(); }
  bool isFirstPageOfFloatingVideoStrip() override { return model_.isFirstStripPage(); }
  bool isLastPageOfFloatingVideoStrip() override { return model_.isLastStripPage(); }
  int32_t getVideoUserCountInCurrentPageOfFloatingStrip() override { return model_.videosOnStripPage(); }
  int32_t getFloatingVideoPosition() override { return model_.floatingPosition(); }
  int32_t getFloatingVideoSize() override { return model_.floatingSize(); }
  int32_t getSharingStatus() override;
  bool isBothSendingAndReceivingShare() override { return model_.amISharing() && model_.isReceivingShare(); }
  bool isMultiShareMode() override { return model_.isMultiShare(); }
  std::vector<int32_t> getAllShareSourceUserIDs() override { return model_.shareSources(); }
  std::vector<JMPScreenPinStatus> getMeetingScreenStatusForPin() override;
  bool getWarningForSelfSharePinnedToViewerShare() override { return model_.selfSharePinnedOverReceivedShare(); }
  bool isSharingCamera() override { return model_.isSharingCamera(); }
  std::optional<std::string> getSharingCameraID() override;
  bool canControlMyCamera(const std::optional<std::string>&) override { return model_.running(); }
  bool isCamraSupportSetMovingSpeed(const std::optional<std::string>&) override { return model_.running(); }
  int32_t getStoredCamMovingSpeedPercentage(const std::optional<std::string>& deviceId) override;
  bool isRemoteCameraControllingByMe(int32_t userId) override {
    return userId != 0 && model_.controlledCameraUserId() == userId;
  }
  bool canRequestRemoteCameraControl(int32_t userId) override;
  bool canMoveSelectedCamera(int32_t userId) override { return isRemoteCameraControllingByMe(userId); }
  bool canDoduSelectedCamera(int32_t userId) override { return isRemoteCameraControllingByMe(userId); }
  bool getRecordingInfo(JMPRecordingInfo& info) override;
  bool getClosedCaptionInfo(JMPClosedCaptionInfo& info) override;
  int32_t getChatMessageCount() override { return static_cast<int32_t>(model_.chat().size()); }
  bool isShowChatListOnJR() override { return model_.showsChatList(); }
  bool isShowChatNotificationOnJR() override { return model_.showsChatNotification(); }
  bool isAudioTroubleshootingRunning() override { return model_.troubleshootingRunning(); }
  int32_t getAudioTroubleshootingDuration() override {
    return model_.troubleshootingRunning() ? static_cast<int32_t>(MeetingModel::kTroubleshootingSeconds) : 0;
  }
  int32_t getAudioTroubleshootingLeftTime() override { return model_.troubleshootingLeftSeconds(); }

 private:
  static constexpr int32_t kLaptopShareMeeting = 1;
  static constexpr int32_t kPSTNMeeting = 3;
  static constexpr int32_t kParticipantId = 1001;
  // The kinds of a device at the screen-share receiver (as the kinds of its share).
  static constexpr int32_t kReceiverDirect = 1;
  static constexpr int32_t kReceiverMirroring = 2;

  // The room's state in the window (host/meeting_window_room_state.cpp).
  void noteRoomState(const MeetingEvent& event);
  void applyPresetShareInstruction();
  // The presentation meeting the room started for a laptop at the HDMI capture card.
  void shareLaptopIntoItsOwnMeeting();
  void endLaptopsOwnMeeting();
  void keepLaptopsMeetingAsNormal();
  RoomState roomState_;
  // The meeting's views to hand over again to the room's displays after the role change, or now.
  void viewsFollowDisplays(const char* why);
  bool rejoiningInNewRole_ = false;
  bool viewsBehindDisplays_ = false;  // the displays changed while the role change ran
  // What the window asks the room as a meeting begins and ends (host/meeting_window_room_state.cpp).
  void placeOnMainVideoScreen();
  // Posts the meeting's views, as many as the scenario lets the host hand (one per display otherwise).
  void postVideoViews();
  void showMeetingControls();
  void holdAudioForRoomPhone();
  void coverRoomInfo(bool cover);
  void meetingOverOnRoom();
  void wakePreview(const char* why);
  std::optional<appkit::Rect> windowFrame_;
  bool joining_ = false;
  bool inviteAndSettings_ = true;
  bool previewAwake_ = true;
  bool coversRoomInfo_ = false;

  // The conference's life (see conferenceClosed()).
  void observeConferenceLife();
  void noteLifeOfMeeting(const MeetingEvent& event);
  void preloadConference();
  void leaveBeforeHostQuits(bool needConfirm);

  // Reports one change of the meeting to the room.
  void report(const MeetingEvent& event);
  void reportConfReady(JMPRemoteControlMTNotifyProtocol& notify);
  void askForVirtualAudioDevice();
  // Puts the window's in-meeting actions on the bridge (a ready meeting) or takes them off.
  void offerMeetingActions(bool offer);
  bool registered_ = false;
  void showOnRoomScreens(const MeetingEvent& event);
  void readScreenRenderOptions(JMPPTDataProtocol& data);
  void leaveThroughEngine();
  void comeToTheFront();
  // The main television shows the share instructions the window holds now, and the room hears of a
  // change of them with the receiver's and capture card's state.
  void showShareInstructionsOnScreens();
  void reportShareInstructionChange();
  // Tells the room's conference data of the room's camera share and of a new layout, once each.
  void reportSharingAndLayout(const MeetingEvent& event);
  int32_t wallViewStyle() const;
  void endReportedShares();
  void dropReceiverClient();
  // Shares the camera into the meeting when the engine followed has it (any camera without one).
  void shareRoomCamera(const std::string& deviceId);
  void drawReceiverCode();
  // The capture card's share ended by itself (its input went, the room's share ended).
  void captureCardShareEnded();

  // The window's own notices to the room that go with a change of the meeting or of its devices
  // (host/meeting_window_notices.cpp).
  void reportWindowNotices(const MeetingEvent& event, JMPRemoteControlMTNotifyProtocol& notify);
  // While everyone is admitted at once, a participant's change is kept for the batch: true then.
  bool collectUserChange(const MeetingEvent& event);
  // A device came to or left the screen-share receiver or the capture card, or its share changed.
  void receiverOrCaptureCardChanged();
  // The meeting is over: the window lets go of the room's speaker.
  void releaseAudioDevices();
  // As a meeting begins: the minutes until the room's next booking.
  void reportAvailableRoomTime();
  // The displays the room has, 1 to the meeting's screen count.
  int32_t roomDisplayCount() const;
  // The start (seconds since 1970) of the room's first booking after `now`, if any.
  std::optional<int64_t> nextBookingStart(int64_t now) const;
  void reportExtension(const MeetingEvent& event, JMPRemoteControlMTNotifyProtocol& notify);
  // As a meeting begins, the room's own choices for it: whether people without video are shown.
  void applyRoomPreferences();

  MeetingModel model_;
  MeetingVideoViews videoViews_{model_};
  engine::sim::SimEngine* engine_ = nullptr;
  std::string meetingId_;
  std::string dialIn_;
  std::string tollFree_;
  std::vector<engine::sim::ScenarioCallInCountry> callInCountries_;
  bool controllerConnected_ = false;
  bool passwordAsked_ = false;
  int32_t shareInstruction_ = 0;
  // The instructions the room last heard of.
  int32_t reportedShareInstruction_ = 0;
  int32_t meetingType_ = 0;
  int32_t cameraSpeed_ = 50;
  // The speeds set for each camera by its device id (the selected one for an empty id).
  std::map<std::string, int32_t> cameraSpeeds_;
  std::string currentCamera_;
  bool hideSelfVideo_ = false;
  bool optimizeVideoSharing_ = false;

 public:
  bool optimizesVideoSharing() const { return optimizeVideoSharing_; }
  bool hidesSelfVideo() const { return hideSelfVideo_; }
  // The instructions for pinning a video, shown at a controller's request.
  bool showsPinInstruction() const { return pinInstruction_; }

 private:
  bool captureCardDataReady_ = false;
  bool audioOnHold_ = false;
  bool receiverEnabled_ = false;
  bool receiverPublished_ = false;
  bool receiverHasShareToken_ = true;    // as the room gave it when the receiver started
  bool receiverEncryptsShares_ = false;  // the room's direct-share encryption option then
  int securityKeyUpdates_ = 0;
  Kit::CSensitiveString securityKeyCode_;
  Kit::CSensitiveString securityKeyCharacters_;
  bool watchingCaptureCard_ = true;
  bool pinInstruction_ = false;
  std::string directPresentationCode_ = "834216";
  // What the window told the room's conference data (see reportSharingAndLayout()).
  bool receiverClient_ = false;
  int32_t receiverClientKind_ = 0;
  std::string receiverCode_;
  uint32_t receiverCodeSeed_ = 0;
  int32_t receiverShareKind_ = 0;
  bool sharingCaptureCard_ = false;
  bool cameraShareReported_ = false;
  int32_t wallViewStyleReported_ = -1;
  bool startedByDirectPresentation_ = false;
  std::shared_ptr<JRScreenRenderAllOptions> renderOptions_;
  // The conference's life.
  int64_t leaveReason_ = 0;  // the bits of the next "Noti_ConfLeavingReasonForPT"; 0: the usual end
  // The bits the scenario's meeting gives for its leave, whatever ends it (its "leaveReason").
  std::optional<uint32_t> scriptedLeaveReason_;
  int32_t forcedLeaveSeconds_ = 0;  // the scenario meeting's "forcedLeaveSeconds"
  platform::TimerHandle forcedLeave_;  // a leave the room asked for, while the window says goodbye
  bool quitting_ = false;
  bool preloading_ = true;
  bool conferenceWasReady_ = false;  // the followed conference became ready (it is not only joining)
  // The conference dropped and rejoins by itself; the room was told so and waits to hear how it ends.
  bool rejoiningAfterDrop_ = false;
  platform::TimerHandle preload_;
  int screenOrderConfirmations_ = 0;
  // The window's own notices (host/meeting_window_notices.cpp).
  std::optional<std::vector<MeetingEvent>> admittedBatch_;  // while everyone is admitted at once
  bool expirationReported_ = false;
  bool spotlightUnmutePrompt_ = false;
  bool receiverClientSeen_ = false;   // the displays were woken for the device at the receiver
  bool screenSaverHeldOff_ = false;  // while a device is at the receiver
  // The room's consent to a recording its controller cannot be asked about (see noteRoomState()).
  platform::TimerHandle consentForTheRoom_;
};

}  // namespace host
