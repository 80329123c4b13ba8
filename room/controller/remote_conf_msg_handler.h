#pragma once

// JPRemoteConfMsgHandler: carries out the in-meeting requests of a paired controller. The meeting
// itself runs in the host's meeting window, so most operations hand the request to the window
// through the meeting-window bridge (its in-meeting action object, for a few its common action
// object) and answer the controllers with the window's result; a few go to the engine's conference
// API, and two are the room's own (its microphone outside a meeting, its camera's intelligent
// framing when someone steers the camera by hand).
//
// The request parser makes one handler per message and calls one operation; the handler keeps no
// state. Numbers arrive range-checked by the parser. The only checks made here are the view-only
// test, the waiting-room test of the room's own video and the host's stop of the room's video: a
// host-only action is refused, if at all, by the meeting window, whose NO becomes the answer.
//
// The meeting password and the host key are never logged and never reach a usage event.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/sensitive_string.h"
#include "room/controller/connection_types.h"

class IKitConfMgrAPI;
class IKitRecordAPI;
class IKitUser;
class JRCLinkContext;
class JPComposeCmdHelper;

class JPRemoteConfMsgHandler {
 public:
  JPRemoteConfMsgHandler(JRC_CONNECTION_TYPE connectionType, JRCLinkContext* link);

  JRC_CONNECTION_TYPE connectionType() const { return connectionType_; }
  bool isInViewOnlyMeeting() const;

  // ---- Own microphone and camera ----
  // Type 0 VoIP, 1 telephone, 2 none; status 1 mute, 2 unmute.
  void updateMyAudio(int32_t type, int32_t status);
  bool updateMyAudioAction(int32_t type, int32_t status);
  // 0 no source, 1 source not sending, 2 sending.
  void updateMyVideo(int32_t state);
  void handleAnswerHostRequestUnmuteAudio(bool accept);
  void handleAnswerHostRequestUnmuteVideo(bool accept);

  // ---- The meeting ----
  void exitMeeting(bool endMeeting);
  void cancelJBHWaiting();
  void inputConfPassword(const Kit::CSensitiveString& password, bool isCancel);
  // Answers success and changes nothing: the meeting window cannot extend a meeting.
  void extendConfDuration(int32_t minutes);
  void requestClaimHost(const Kit::CSensitiveString& hostKey);
  void requestRecordingConsent(bool agreed);
  void requestConfRecording(bool isCloud, bool isStart);

  // ---- Data ----
  void getAllMeetingInfo();
  void listMeetingParticipants(const std::string& filter, int32_t startIndex, int32_t count);
  void getMeetingParticipantsInfo(const std::vector<int32_t>& userIds);

  // ---- Layout ----
  void switchFloatingShare(bool floating);
  void updateMeetingScreenStyle(std::optional<bool> isWallView, std::optional<bool> isFloatingVideoStrip,
                                std::optional<bool> isShowShareContentOnly);
  // Screens are numbered from 1; -1 is every screen.
  void pinUserActionWithUserID(int32_t userId, int32_t screenId, bool isPinned);
  void showPinInstruction(bool show);
  void pageUserVideos(bool isForward, bool isFloating);
  void requestAdjustFloatingVideoPosition(int32_t position, int32_t size);
  void showAudioParticipants(bool show);
  void requestHideConfSelfVideo(bool hide);
  void enableOptimizeVideoSharing(bool enable);

  // ---- Participants and settings ----
  void lockMeeting(bool lock);
  void muteUserAudio(int32_t userId, bool isMute);
  void muteAllUserAudio(bool isMute);
  void muteUserVideo(int32_t userId, bool isMute);
  void makeUserHost(int32_t userId);
  void allowUserRecording(int32_t userId, bool allow);
  void expelMeetingUser(int32_t userId);
  void setSpotlightActionWithUserID(int32_t userId, bool shouldSpotlight);
  void requestMuteOnEntry(bool mute);
  void requestRaiseHand(int32_t userId, bool isRaiseHand);
  void requestAssignCohost(int32_t userId, bool isAssign);
  void requestAssignClosedCaption(int32_t userId, bool isAssign);
  void requestSilentModeAction(bool putOut, const std::vector<int32_t>& userIds);
  void requestSilentModeAdmitAll();
  void requestEnableWaitingRoomOnEntry(bool enable);
  void requestAllowAttendeesUnmuteThemselves(bool allow);

  // ---- Sharing and cameras ----
  void confSharingAction(bool isSending);
  void setMeetingShareSettingType(bool isMultiShare);
  void pinShareSourceActionWithSourceID(int32_t sourceId, int32_t screenId, bool isPinned, bool confirmed);
  void showShareDesc(bool show, bool isLaptopInstruction);
  void requestStartShareBlackMagic(bool start);
  void requestShareCamera(bool isStart, const std::string& deviceId);
  // Type and action of the controller's camera request; speed 0 to 100.
  void requestControlCamera(int32_t type, int32_t action, int32_t userId, bool isControl, const std::string& deviceId,
                            int32_t speedPercentage);
  void requestSwitchCameraForVideoWithDeviceID(const std::string& deviceId, const std::string& deviceName,
                                               const std::string& deviceAliasName);
  void requestSwitchUserCamera(int32_t userId);

  // ---- Captions, chat and the in-meeting audio check ----
  void requestUpdateClosedCaption(bool visible, int32_t fontStyle);
  void requestChatMessageFromIndex(int32_t startIndex, int32_t count);
  void requestChatDisplaySettingsShowChatListOnJR(bool show);
  void requestChatDisplaySettingsshowChatNotificationOnJR(bool show);
  void requestAudioTroubleshootingInMeeting(bool start);

  // The meeting window's camera control code and direction bits for a controller's type and action.
  static int32_t cameraControlCode(int32_t type, bool isControl);
  static int32_t cameraDirectionBits(int32_t action);

 private:
  JPComposeCmdHelper* composer() const;
  int32_t trigger() const;
  IKitConfMgrAPI* getConfApi() const;
  IKitRecordAPI* getRecordApi() const;
  IKitUser* getSelfUser() const;
  void cameraControlAutoPinVideoWithType(int32_t type, int32_t userId);
  void disableIntelligentDoduIfNeed(int32_t type, int32_t directionBits, int32_t userId, const std::string& deviceId);

  JRC_CONNECTION_TYPE connectionType_;
  JRCLinkContext* link_;
};
