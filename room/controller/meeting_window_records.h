#pragma once

// The records the host's meeting window hands to the room module across the meeting-window bridge
// (meeting_window_bridge.h): participants, countries, screens, chat messages, recording and caption
// state. All are plain values, copied across, so nothing the room holds dangles when the meeting
// changes.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Records the meeting window hands across.
// ---------------------------------------------------------------------------------------------------

// A participant's audio: type 0 VoIP, 1 telephone, 2 none.
struct JMPAudioStatus {
  int32_t type = 0;
  bool isMuted = false;
};

// A participant's video: whether there is a camera, and whether video is sent and received.
struct JMPVideoStatus {
  bool isSource = false;
  bool isSending = false;
  bool isReceiving = false;
};

// One participant of the meeting, as the window's participant lists and look-ups give it.
struct JMPMeetingUser {
  int32_t userID = 0;
  std::optional<std::string> userName;
  std::optional<std::string> avatarURL;
  bool isHost = false;
  bool isCoHost = false;
  bool isH323User = false;
  bool isPureCallInUser = false;
  bool isTrueUser = true;
  bool canRecord = false;
  bool isRecording = false;
  bool isLocalRecordingEnabled = true;
  JMPAudioStatus audioStatus;
  // Absent for a participant the window has no video facts for.
  std::optional<JMPVideoStatus> videoStatus;
  bool isVideoCanMutebyHost = false;
  bool isVideoCanUnMutebyHost = false;
  bool isRaiseHand = false;
  uint64_t raiseHandTimeStamp = 0;
  bool isClientSupportClosedCaption = false;
  bool canEditClosedCaption = false;
  bool isClientSupportCohost = false;
  bool isSupportSwitchCamera = false;
  bool isInSilentMode = false;
  bool isClientSupportSilentMode = false;
  bool isGuest = false;
};

// A country of the call-in and call-out lists.
struct JMPCountryInfo {
  int64_t countryCode = 0;
  std::optional<std::string> countryId;
  std::optional<std::string> countryName;
  std::optional<std::string> countryNumber;
  std::optional<std::string> countryDisplayNumber;
};

// Telephony provider entries, key and value, in the window's order.
using JMPTspInfo = std::vector<std::pair<std::string, std::string>>;

// One screen of the room as the window sees it for pinning. Screens are numbered from 1; layouts
// 0..6; share source types 0 none, 1 viewer, 2 capture card, 3 cast, 4 camera, 5 whiteboard. The
// share fields mean something only for layout 5.
struct JMPScreenPinStatus {
  int32_t screenIndex = 0;
  bool canPinVideo = false;
  int32_t pinnedUserId = 0;
  int32_t screenLayout = -1;
  int32_t pinnedShareSourceId = 0;
  int32_t shareSourceType = 0;
  bool canPinShare = false;
  int32_t whyCanNotPinShare = 0;
};

// A participant change: action 0 joined, 1 left, 2 information updated, 3 host changed.
struct JMPUserChange {
  int32_t userID = 0;
  int32_t userAction = 0;
};

// One chat message of the meeting. An entry without a message id carries its index only.
struct JMPChatMessage {
  uint32_t index = 0;
  std::optional<std::string> messageId;
  std::optional<std::string> messageContent;
  bool isSelfSend = false;
  // 0 to everyone, 1 to panelists, 2 to one person with panelists copied, 3 to one person.
  int32_t chatMessageType = 0;
  bool isFile = false;
  std::optional<std::string> fileUrl;
  std::optional<std::string> fileName;
  int32_t fileSize = 0;
  bool isEncrypted = false;
  int32_t contentType = 0;
  int32_t senderId = 0;
  int32_t receiverId = 0;
  std::optional<std::string> senderJid;
  std::optional<std::string> receiverJid;
  std::optional<std::string> senderDisplayName;
  std::optional<std::string> receiverDisplayName;
  std::optional<std::string> messageTimeStamp;
};

// The meeting's recording state.
struct JMPRecordingInfo {
  bool isMeetingRecording = false;  // someone records the meeting
  bool myStatus = false;            // the room records
  bool cmrStatus = false;           // cloud recording runs
  bool cmrConnecting = false;       // cloud recording is starting
  bool privilege = false;           // the room may record
};

// The meeting's captions; font sizes 1 small, 2 medium, 3 large.
struct JMPClosedCaptionInfo {
  bool isAvailable = false;
  bool isVisible = false;
  int32_t fontStyle = 0;
};
