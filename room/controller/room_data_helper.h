#pragma once

// JPRoomDataHelper: the room data provider of the controller link. It keeps what the link needs
// beyond the connections (the room's local token against which controller tokens are verified, the
// server address, the peers' device ids, version and platform, the join-only key, the calendar item
// the current meeting was started from), answers the small questions about the room that the link
// and the composers ask, and fills the protocol records sent to controllers (room_data_records.cpp).
//
// Tokens and the join-only key are secrets: they are kept in Kit::CSensitiveString, compared in
// constant time and logged only as their first fifth followed by "...".

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/sensitive_string.h"
#include "room/controller/meeting_window_records.h"

namespace us::dova::virodizazare {
class AirPlayBlackMagicStatus;
class AudioCheckupNOT;
class CallOutNumbersInCalling;
class CameraControlStatus;
class CameraSharingStatus;
class ClosedCaptionInfo;
class ConfRecordingInfo;
class InMeetingAudioTroubleShootingStatus;
class MeetingAllShareSourcesNOT;
class MeetingAudioStatus;
class MeetingChatMessageNOT;
class MeetingInfo;
class MeetingParticipants;
class MeetingScreenStatusForPinNOT;
class MeetingSharingStatus;
class MeetingUserItem;
class MeetingVideoStatus;
class MeetingWallViewStatus;
class PageUserVideosInfo;
class VideoThumbInfo;
class DialNumber;
class JAAPIOptionUpdateNOT;
class MeetingInitInfos;
class PTGenericSettingsInfo;
class PTMeetingList;
class PTMeetingListItem;
class PTRoomInfo;
class RoomProfileList;
class SIPServiceInfo;
class ThirdPartyMeeting;
}  // namespace us::dova::virodizazare

class JMGoogleCalendarItemAdapter;
class JMIncomingCallItem;
class JRCLinkContext;

class JPRoomDataHelper {
 public:
  // Observes the server-information and roster-ready notifications.
  explicit JPRoomDataHelper(JRCLinkContext* link);
  ~JPRoomDataHelper();
  JPRoomDataHelper(const JPRoomDataHelper&) = delete;
  JPRoomDataHelper& operator=(const JPRoomDataHelper&) = delete;

  void cleanup();

  // ---- Link state and tokens ----
  // Reports the listener's endpoint to the engine, which hands it to the web; the answer comes back
  // as the server-information notification.
  void updateNetworkInfo();
  // Whether a controller's token verifies: the local token when there is one; otherwise, while the
  // room is signed in, its presence token; and when that is empty, the pairing token. An empty or
  // missing token never verifies.
  bool verifyToken(const std::optional<Kit::CSensitiveString>& token) const;
  void updateTokenIfChanged();
  void cleanLocalServerData();
  void notifyOnConfLeave();

  const Kit::CSensitiveString& localToken() const { return localToken_; }
  const std::string& serverIP() const { return serverIP_; }
  // Empty while not set.
  const Kit::CSensitiveString& encryptKeyForJoinOnlyMode() const { return encryptKeyForJoinOnlyMode_; }
  void setEncryptKeyForJoinOnlyMode(const std::optional<Kit::CSensitiveString>& key);

  const us::dova::virodizazare::PTMeetingListItem& getMeetingItemStartFromCalendar() const;
  void setMeetingItemStartFromCalendar(const us::dova::virodizazare::PTMeetingListItem* item);

  const std::string& controllerVersionNumber() const { return controllerVersionNumber_; }
  void setControllerVersionNumber(std::string v) { controllerVersionNumber_ = std::move(v); }
  // The platform the last controller reported, an empty name included; none before any report.
  std::optional<std::string> controllerDevicePlatform() const { return controllerDevicePlatform_; }
  void setControllerDevicePlatform(std::string v) { controllerDevicePlatform_ = std::move(v); }
  const std::string& controllerDeviceId() const { return controllerDeviceId_; }
  void setControllerDeviceId(std::string v) { controllerDeviceId_ = std::move(v); }
  const std::string& eventBoardDeviceId() const { return eventBoardDeviceId_; }
  void setEventBoardDeviceId(std::string v) { eventBoardDeviceId_ = std::move(v); }
  const std::string& automationControllerDeviceId() const { return automationControllerDeviceId_; }
  void setAutomationControllerDeviceId(std::string v) { automationControllerDeviceId_ = std::move(v); }

  // ---- The room ----
  std::optional<std::string> getRoomName() const;
  std::optional<std::string> getRoomAbbreviatedName() const;
  std::optional<std::string> getRoomEmail() const;
  std::optional<std::string> getAccountEmail() const;
  std::string getRoomMeetingNumber() const;
  std::optional<std::string> roomVersionNumber() const;
  std::optional<std::string> getRoomDisplayVersion() const;
  std::optional<Kit::CSensitiveString> getRoomPasscode() const;
  bool hasPasscode() const;
  std::vector<std::shared_ptr<JMGoogleCalendarItemAdapter>> getCalendarList() const;
  // The web service is reachable: the provider's only sign-in test.
  bool isLoggedIn() const;
  bool isWorkEmail() const;
  bool voduzoCanAccessGoogleCalendar() const;
  bool voduzoCanAccessOutlookCalendar() const;
  std::optional<Kit::CSensitiveString> getActiveDovaToken() const;
  void updateRoomEmailInfo();
  // PTCallStatus: the conference status while the room is signed in or in join-only mode, else 3.
  int32_t getCallStatus() const;
  // MeetingInfo.MeetingType: 3 phone call-out, 1 laptop share, else 0.
  int32_t getCurrentMeetingType() const;
  bool isMyUserID(int32_t userId) const;
  bool isValidIncomingCall(const JMIncomingCallItem* item) const;
  std::string getDovaShareURL() const;
  std::string getJRAccountURL() const;
  static bool isDovaUsDomainNow(const std::string& domain);

  // ---- Protocol records (room_data_records.cpp) ----
  bool getPTMeetingList(us::dova::virodizazare::PTMeetingList* list) const;
  bool getPTMeetingListItem(us::dova::virodizazare::PTMeetingListItem* item,
                            const JMGoogleCalendarItemAdapter* calendarItem) const;
  bool getThirdPartyMeetingInfo(us::dova::virodizazare::ThirdPartyMeeting* meeting,
                                const JMGoogleCalendarItemAdapter* calendarItem) const;
  static void getItemDialNumberFromString(const std::string& text, us::dova::virodizazare::DialNumber* out);
  bool getRoomInfo(us::dova::virodizazare::PTRoomInfo* info) const;
  bool getGenericSettingsInfo(us::dova::virodizazare::PTGenericSettingsInfo* info) const;
  bool getJaapiOption(us::dova::virodizazare::JAAPIOptionUpdateNOT* option) const;
  bool getSIPServiceInfo(us::dova::virodizazare::SIPServiceInfo* info) const;
  bool getAudioCheckupStatus(us::dova::virodizazare::AudioCheckupNOT* status) const;
  bool getRoomsProfilesInfo(us::dova::virodizazare::RoomProfileList* list) const;

  // ---- In-meeting records (room_data_meeting_records.cpp) ----
  // Filled from the host's meeting window (meeting_window_bridge.h); each answers NO for a missing
  // record, and the ones that need a source answer NO without touching the record when it is missing.
  // The meeting's full state, as sent on conference ready, on request and at init-connection.
  bool getMeetingInitInfo(us::dova::virodizazare::MeetingInitInfos* infos) const;
  bool getMeetingInfo(us::dova::virodizazare::MeetingInfo* info) const;
  // The room's own status, a participant's (by id, falling back to the room's), or a given one's.
  bool getMeetingAudioStatus(us::dova::virodizazare::MeetingAudioStatus* status) const;
  bool getMeetingAudioStatus(us::dova::virodizazare::MeetingAudioStatus* status, int32_t userId) const;
  bool getMeetingAudioStatus(us::dova::virodizazare::MeetingAudioStatus* status,
                             const std::optional<JMPMeetingUser>& user) const;
  bool getMeetingVideoStatus(us::dova::virodizazare::MeetingVideoStatus* status) const;
  bool getMeetingVideoStatus(us::dova::virodizazare::MeetingVideoStatus* status, int32_t userId) const;
  bool getMeetingVideoStatus(us::dova::virodizazare::MeetingVideoStatus* status,
                             const std::optional<JMPMeetingUser>& user) const;
  // Unless forced, NO (and nothing filled or remembered) when the nine view flags equal the ones
  // last reported.
  bool getMeetingWallViewStatus(us::dova::virodizazare::MeetingWallViewStatus* status, bool forcibly) const;
  bool getMeetingInitParticipants(us::dova::virodizazare::MeetingParticipants* participants) const;
  // One page of the participant list; a paging controller reads pages of the window's snapshot.
  bool getMeetingParticipants(us::dova::virodizazare::MeetingParticipants* participants, int32_t startIndex,
                              int32_t count) const;
  bool getMeetingParticipantsInfo(us::dova::virodizazare::MeetingParticipants* participants,
                                  const std::vector<int32_t>& userIds) const;
  bool getMeetingUserItemData(us::dova::virodizazare::MeetingUserItem* item, int32_t userId) const;
  void formatMeetingUserItemData(us::dova::virodizazare::MeetingUserItem* item, const JMPMeetingUser& user) const;
  bool getRemoteCameraControlStatus(us::dova::virodizazare::CameraControlStatus* status, int32_t userId) const;
  bool getRemoteCameraControlStatus(us::dova::virodizazare::CameraControlStatus* status,
                                    const std::optional<JMPMeetingUser>& user) const;
  bool getMeetingSharingStatus(us::dova::virodizazare::MeetingSharingStatus* status) const;
  bool getMeetingGalleryViewPagination(us::dova::virodizazare::PageUserVideosInfo* page) const;
  bool getMeetingFloatingVideoStripPagination(us::dova::virodizazare::PageUserVideosInfo* page) const;
  bool getMeetingFloatingVideoInfo(us::dova::virodizazare::VideoThumbInfo* info) const;
  bool getMeetingScreenStatusForPin(us::dova::virodizazare::MeetingScreenStatusForPinNOT* screens) const;
  // The screen-share receiver, capture card and direct presentation; all eleven fields always set.
  bool getAirPlayBlackMagicStatus(us::dova::virodizazare::AirPlayBlackMagicStatus* status) const;
  bool getMeetingAllShareSources(us::dova::virodizazare::MeetingAllShareSourcesNOT* sources) const;
  bool getMeetingCameraSharingStatus(us::dova::virodizazare::CameraSharingStatus* status) const;
  bool getMeetingRecordingInfo(us::dova::virodizazare::ConfRecordingInfo* info) const;
  bool getClosedCaptionInfo(us::dova::virodizazare::ClosedCaptionInfo* info) const;
  bool getMeetingInCallingCallOutNumbers(us::dova::virodizazare::CallOutNumbersInCalling* numbers) const;
  bool getChatMessageList(us::dova::virodizazare::MeetingChatMessageNOT* list,
                          const std::vector<JMPChatMessage>& messages) const;
  bool getMeetingAudioTroubleshootingStatus(us::dova::virodizazare::InMeetingAudioTroubleShootingStatus* status) const;
  // The call-in countries' toll-free numbers, "+number;+number".
  std::string getMeetingTollfreeNumbers() const;
  // The invitation texts are cut to these many characters.
  static constexpr size_t kMaxInviteSubjectChars = 1024;
  static constexpr size_t kMaxInviteBodyChars = 4096;

  // The default web domain and its hosts.
  static constexpr const char* kDefaultWebDomain = "dova.us";
  static constexpr const char* kDefaultShareHost = "share.dova.us";

 private:
  void onUpdateServerInfoReady(int64_t result, const std::string& address,
                               const std::optional<Kit::CSensitiveString>& token);
  void imRosterReadyNotification();

  JRCLinkContext* link_;
  Kit::CSensitiveString localToken_;
  std::string loginEmail_;
  std::string serverIP_;
  std::string controllerVersionNumber_;
  std::optional<std::string> controllerDevicePlatform_;
  std::string controllerDeviceId_;
  std::string eventBoardDeviceId_;
  std::string automationControllerDeviceId_;
  // The view flags last reported to the controllers (a cache the wall-view builder keeps).
  mutable std::map<std::string, bool> lastWallViewStatusForJRC_;
  std::unique_ptr<us::dova::virodizazare::PTMeetingListItem> meetingItemStartFromCalendar_;
  Kit::CSensitiveString encryptKeyForJoinOnlyMode_;
};

// True when the two texts are equal, taking the same time for every pair of texts of the same
// lengths: the time says nothing about where they differ.
bool tokensEqualInConstantTime(std::string_view a, std::string_view b);
