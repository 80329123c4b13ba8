#pragma once

// JPConfNotifyMsgComposer: fills the bodies of in-meeting notifications (MeetingNotificationProto)
// for the command composer. Each operation sets the notification's code and one body field from its
// arguments, the room data provider's records (room_data_helper.h) and the meeting-window bridge,
// and answers whether the message should be sent; it neither sends nor keeps the message.
//
// Values from the meeting window for an enumerated field are checked before they are stored: an
// undeclared value leaves the field unset (the notification is still sent).

#include <cstdint>
#include <string>
#include <vector>

#include "room/controller/meeting_window_records.h"

namespace us::dova::virodizazare {
class MeetingNotificationProto;
}

class JRCLinkContext;
class JPRoomDataHelper;

class JPConfNotifyMsgComposer {
 public:
  using Body = us::dova::virodizazare::MeetingNotificationProto;

  explicit JPConfNotifyMsgComposer(JRCLinkContext* link);
  virtual ~JPConfNotifyMsgComposer();

  bool composeJBHWaitingNotification(Body& body, bool open, bool multiMeetingInProgress);
  // On leaving silent mode it also carries the in-meeting snapshot.
  bool composeInSilentModeNotification(Body& body, bool inSilentMode);
  bool composeListParticipantNotification(Body& body, int32_t userCount);
  bool composeConfRecordingConsentNotification(Body& body, bool show);
  bool composeShowTopBannerNotification(Body& body, bool shown);

  // ---- Filled from the room data provider's records; NO when the record could not be built ----
  bool composeOnConfReadyNotification(Body& body);
  bool composeMyAudioStatusNotification(Body& body);
  bool composeMyVideoStatusNotification(Body& body);
  // Without forcibly, NO when the view has not changed since the last report.
  bool composeWallViewStatusNotification(Body& body, bool forcibly);
  bool composeUserAudioStatusNotification(Body& body, int32_t userId);
  bool composeUserVideoStatusNotification(Body& body, int32_t userId);
  bool composeClosedCaptionNotification(Body& body);
  bool composeRemoteCameraControlStatusUpdate(Body& body, int32_t userId);
  bool composeMeetingScreenStatusForPinNotification(Body& body);
  bool composeMeetingAllShareSourcesNotification(Body& body);
  bool composeShareCameraStatusNotification(Body& body);
  bool composeChatMessageNotify(Body& body, const std::vector<JMPChatMessage>& messages);

  // ---- Copies of their arguments ----
  bool composeExitMeetingNotification(Body& body, int32_t result);
  bool composeLockMeetingNotification(Body& body, bool locked);
  bool composeHostChangedNotification(Body& body, int32_t hostId);
  bool composeAllowRecordingNotification(Body& body, int32_t userId, bool canRecord, bool isRecord,
                                         bool recordDisabled);
  bool composeConfNeedPassNotification(Body& body, bool open, bool retry);
  bool composeConfExpireNotification(Body& body, const std::string& reason, int32_t durationMinutes, bool extendable,
                                     int32_t availableMinutes, const std::string& nextMeetingTime);
  bool composeConfExtendedNotification(Body& body, bool success, int32_t durationMinutes, int32_t availableMinutes,
                                       const std::string& nextMeetingTime);
  bool composeSharingStatusUpdate(Body& body, int32_t sharingStatus, bool paused);
  bool composePSTNCallOutStatusNotification(Body& body, int32_t callOutStatus);
  bool composeConfRecordingStatus(Body& body, bool isRecording, bool myStatus, bool cmrStatus, bool cmrConnecting,
                                  bool privilege);
  bool composeConfRecordingError(Body& body, int32_t errorCode);
  bool composeH323CalloutNotification(Body& body, int32_t result);
  bool composeHostRequestUnmuteVideoNotify(Body& body, int32_t userId);
  bool composeOpenVideoFailForHostStopNotify(Body& body);
  bool composeSpotlightStatusNotification(Body& body, bool leadMode, int32_t leadUserId);
  bool composeMuteOnEntryNotification(Body& body, bool mute);
  bool composeVerifyConfHostkeyNotification(Body& body, uint32_t verifyResult);
  bool composeAudioTroubleshootingNotification(Body& body, bool recording, int32_t totalDuration, int32_t timeLeft);
  bool composeH323CalloutUserInfoNotification(Body& body, int32_t userId, const std::string& userName);
  bool composeAllowRaiseHandForAttendeeNotification(Body& body, bool allowed);
  bool composeEnableWaitingRoomOnEntryNotification(Body& body, bool enabled);
  bool composeShowAudioParticipantsNotification(Body& body, bool show);
  bool composeAllowAttendeesUnmuteThemselvesNotification(Body& body, bool allowed);
  // Note the order: the chat-list flag first, the notification flag second.
  bool composeChatDisplaySettingIsShowChatListAndIsShowNotification(Body& body, bool showChatList,
                                                                    bool showNotification);
  // Type 0 the host asks the room to unmute, 1 the host spotlights the room.
  bool composeHostRequestUnmuteAudioNotify(Body& body, int32_t type, bool show);

  // ---- Their own rules ----
  // The batch form for a controller that pages its participant list, else the single-user form.
  bool composeUserChangedNotification(Body& body, int32_t userId, const std::string& userName, int32_t userAction);
  bool composeUserChangedOldNotification(Body& body, int32_t userId, const std::string& userName, int32_t userAction);
  bool composeUserChangedNewNotification(Body& body, int32_t userId, const std::string& userName, int32_t userAction);
  bool composeBatchUserChangedNotification(Body& body, const std::vector<JMPUserChange>& changes);
  bool composePageUsersNotification(Body& body, bool isFirstPage, bool isLastPage, bool isFloatingVideo);
  bool composeAirPlayBlackMagicStatus(Body& body);
  bool composeCameraControlNotify(Body& body, int32_t userId, const std::string& userName, int32_t type,
                                  bool remoteResponse);
  bool composeMeetingShareSettingStatusNotification(Body& body);
  bool composeCameraIntelligentDoduNotification(Body& body, bool on);

 private:
  JPRoomDataHelper* data() const;

  JRCLinkContext* link_;
};
