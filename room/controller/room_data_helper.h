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

namespace us::dova::virodizazare {
class AudioCheckupNOT;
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
class JMRemoteControlHelper;

class JPRoomDataHelper {
 public:
  // Observes the server-information and roster-ready notifications.
  explicit JPRoomDataHelper(JMRemoteControlHelper* link);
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
  std::optional<std::string> controllerDevicePlatform() const;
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
  // The in-meeting snapshot. Until the in-meeting records exist it carries the generic settings only.
  bool getMeetingInitInfo(us::dova::virodizazare::MeetingInitInfos* infos) const;

  // The default web domain and its hosts.
  static constexpr const char* kDefaultWebDomain = "dova.us";
  static constexpr const char* kDefaultShareHost = "share.dova.us";

 private:
  void onUpdateServerInfoReady(int64_t result, const std::string& address,
                               const std::optional<Kit::CSensitiveString>& token);
  void imRosterReadyNotification();

  JMRemoteControlHelper* link_;
  Kit::CSensitiveString localToken_;
  std::string loginEmail_;
  std::string serverIP_;
  std::string controllerVersionNumber_;
  std::string controllerDevicePlatform_;
  std::string controllerDeviceId_;
  std::string eventBoardDeviceId_;
  std::string automationControllerDeviceId_;
  std::map<std::string, bool> lastWallViewStatusForJRC_;
  std::unique_ptr<us::dova::virodizazare::PTMeetingListItem> meetingItemStartFromCalendar_;
  Kit::CSensitiveString encryptKeyForJoinOnlyMode_;
};

// True when the two texts are equal, taking the same time for every pair of texts of the same
// lengths: the time says nothing about where they differ.
bool tokensEqualInConstantTime(std::string_view a, std::string_view b);
