#pragma once

// JPRemotePTMsgHandler: carries out the room-level requests of a controller connection. One handler
// is made per received message (by the parser) with the type of the connection that carried it and
// the connection itself, and keeps no state between messages.
//
// It carries out the handshake:
//   - verify: checks the token (room_data_helper.h), tells the registry the result for this very
//     connection (a success makes it the verified connection of its type, a failure closes it), and
//     on success keeps the join-only key and answers PT_VERIFY_CONNECT with Result 0;
//   - init-connect: stores the controller's capabilities (touch and automation controllers only),
//     sends the init-connect answer with the room's state first and then the fixed series of state
//     notifications. An answer that cannot be built is logged and the connection is closed, so the
//     controller reconnects instead of waiting.
// and the room-level requests that act on the room (start, join, list, sign out, settings, screens,
// restart, television power, audio checkup, calendar check-in, room profiles, ...). Each does the
// work through the link's host (remote_control_host.h), logs its usage event and answers through the
// command composer where the request is answered here; the parser answers the others with the
// returned result.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/sensitive_string.h"
#include "room/controller/connection_types.h"
#include "room/controller/remote_control_host.h"

class JMGoogleCalendarItemAdapter;
class JRCLinkContext;
class JPComposeCmdHelper;
struct JRInitiativeIMRequestData;
struct JRSIPCallRequest;

class JPRemotePTMsgHandler {
 public:
  // The 22 capability values of an init-connect request, absent ones false (0).
  struct FeatureList {
    bool isAECOnJR = false;
    bool supportsPrivateMeeting = false;
    int32_t teleCapability = 0;
    bool supportsDirectPresentation = false;
    bool supportAnswerSipCall = false;
    bool supportsClosedCaption = false;
    bool supportsWebSettingsPush = false;
    bool supportsMuteVideoByOther = false;
    bool supportsBatchIMContactUpdate = false;
    bool supportsMicrophoneSAP = false;
    bool supportsAutoStartEndMeeting = false;
    bool initiativeIMContactMode = false;
    bool initiativeMtUserList = false;
    bool supportsDigitalSignage = false;
    bool supportsAudioCheckup = false;
    bool supportsVanityURL = false;
    bool supportsMultiShare = false;
    bool supportsEncryptedConnection = false;
    bool supportsSilentMode = false;
    bool supportsRecordingConsent = false;
    bool supportsMeetingViewChat = false;
    bool supportsMeetingAudioTroubleshooting = false;
  };

  // initWithConnectionType: the carrying connection's type (0 while not verified) and the
  // connection itself.
  JPRemotePTMsgHandler(JRC_CONNECTION_TYPE connectionType, const IJPControlDataSink* connection, JRCLinkContext* link);

  JRC_CONNECTION_TYPE connectionType() const { return connectionType_; }

  // token: nullopt when the request's token was empty; type: 1 to 3.
  void verifyConnection(const std::optional<Kit::CSensitiveString>& token, JRC_CONNECTION_TYPE type);
  void initControllerFeatureList(JRC_CONNECTION_TYPE type, const FeatureList& list);
  // The e-mail and login type of the request are not used.
  void initConnection(const std::string& email, bool isWorkEmail, JRC_CONNECTION_TYPE connectionType);
  void updateJRCSilentModeCapability();

  // ---- Room-level requests (numbers already range-checked by the parser) ----
  void startInstanceMeeting(int32_t minutes, int32_t meetingType);
  void startMeeting(const std::string& meetingNumber, const std::string& startTime, const std::string& endTime,
                    const std::string& meetingPassword);
  void joinMeeting(const std::string& meetingNumber);
  void listMeeting();
  void logoutViroDizazare(bool isWorkEmail);
  void meetWithIMUser(const std::vector<std::string>& contactIds, bool isSharing);
  // A page of the dynamic contact list, for the IM manager's dynamic-list handler.
  void requestInitiativeImData(const JRInitiativeIMRequestData& request);
  void setAutoAnswerCallFlag(bool autoAnswer);
  void inviteH323Rooms(const std::vector<std::string>& roomNames);
  // The room phone carries the command out; every verified controller gets the answer.
  void sipCallRequest(const JRSIPCallRequest& request);
  // A non-empty deviceId must name one of the room's cameras; any other is refused (Result 1).
  void mirrorSelfVideo(bool mirrored, const std::string& deviceId);
  void hideSelfVideoInMeeting(bool hidden);
  void muteConfSelfVideo(bool muted);
  void muteConfSelfAudio(bool muted);
  void enableOptimizeVideoSharing(bool enable);
  void uploadDovaLogs(const std::string& email, const std::string& subject, const std::string& body,
                      const std::string& caseId);
  void switchControllerTab(int32_t tab, bool isSwitchedManually);
  void adjustRoomScreens(int32_t action, int32_t screen, int32_t position, int32_t quantity);
  // Answers a screen-arrangement step whose numbers are out of range as refused, changing nothing.
  void refuseAdjustRoomScreens();
  void reportControllerBatteryLevel(int32_t level, bool isCharging, int32_t type, const std::string& deviceId);
  bool restartOperatingSystem(bool restart, bool rejoin);
  bool handleUpcomingMeetingAlert(int32_t phase, const std::string& title, const std::string& startTime,
                                  const std::string& prompt);
  bool CECOperation(int32_t operation);
  bool requestJoinTestMeeting();
  void requestAudioDiagTest(int32_t command);
  // The event id, check-in status text and times are the new item's.
  bool requestUpdateMeetingList(int32_t actions, const std::string& meetingNumber, const std::string& eventId,
                                const std::string& checkInStatus, const std::string& startTime,
                                const std::string& endTime);
  void requestUpdateRoomsProfile(const std::string& profileId, const std::string& profileName);

  // ---- Meeting calls, local presentations, calendar bookings, usage, automation and sign-in ----
  // Does nothing (no answer) when the room holds no invitation for the record.
  void answerIncomingCall(const us::dova::virodizazare::IncomingVideoCallInfo& call, bool isDecline);
  // Answers the share-now request with the start result.
  bool startLocalPresentMeeting(int32_t minutes, const std::string& password, bool forShareLaptop,
                                bool supportPresetShareInstructionType, int32_t shareInstructionType);
  bool startScheduleDovaMeetingWithEvent(const std::shared_ptr<JMGoogleCalendarItemAdapter>& item,
                                         bool canJoinBeforeHost);
  bool startDeleteDovaMeetingCalendarItemFromJRP(const JRRemoteControlHost::CalendarDeletion& deletion);
  // Records a controller's usage event: the location is the log type, extJson one JSON object of
  // tag number to value (nullopt: no tags). Text that is not such an object records nothing.
  void transportUsageLog(int32_t logType, const std::string& eventType, const std::string& eventSubtype,
                         const std::optional<std::string>& extJson);
  void requestUpdateJAAPIConnectStatus(bool connected, const std::string& appVersion, const std::string& deviceOS);
  bool requestPassLoginCredential(const Kit::CSensitiveString& token, const std::string& roomEmail);
  bool requestPassGoogleLoginCredential(const Kit::CSensitiveString& token, const std::string& roomEmail);
  bool requestPassGoogleLoginCredential(const Kit::CSensitiveString& token, const std::string& roomEmail,
                                        const std::string& appId, const Kit::CSensitiveString& appSecret);

  // The usage trigger of a connection type: 1 -> 0, 2 -> 2, 3 -> 3, anything else 4.
  static int32_t trigger(JRC_CONNECTION_TYPE connectionType);

 private:
  JPComposeCmdHelper* composer() const;
  // Whether the engine lists a camera with that id now.
  bool isKnownCamera(const std::string& deviceId) const;

  JRC_CONNECTION_TYPE connectionType_;
  const IJPControlDataSink* connection_;
  JRCLinkContext* link_;
};
