#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/clock.h"

class IMXMeetingItem;

// Bits of a meeting's 64-bit schedule option the room sets and reads itself; the others belong to
// the engine.
namespace room::schedule_options {
// A share-now meeting for a laptop (the room starts it with this bit set).
inline constexpr int64_t kLaptopShare = int64_t{1} << 33;
// The marks of a phone call-out meeting (bits 15 and 35).
inline constexpr int64_t kPhoneCallOut = (int64_t{1} << 15) | (int64_t{1} << 35);
}  // namespace room::schedule_options

// One meeting of the engine: the form in which meetings pass between the room's subsystems.
//
// It keeps the engine's pointer and does not own the item: items obtained from the meeting helper
// belong to the engine, and an item made with createMeetingItem is given back with
// destroyMeetingItem. An adapter that arrives in a notification posted at once is valid only while
// that notification is delivered; a queued one serves only to read the meeting number inside the
// wrapper that posted it. Observers never keep either.
//
// The pointer may be null: getters then answer no text, 0 or NO (getScheduleType -1,
// isSelfTelephonyOff YES) and setters do nothing.
class JPMeetingItemAdapter {
 public:
  explicit JPMeetingItemAdapter(IMXMeetingItem* item = nullptr) : m_meetingItem(item) {}
  static std::shared_ptr<JPMeetingItemAdapter> initWithMeetingItem(IMXMeetingItem* item) {
    return std::make_shared<JPMeetingItemAdapter>(item);
  }
  IMXMeetingItem* getMeetingItem() const { return m_meetingItem; }

  void setMeetingTopic(const std::string& topic) const;
  std::optional<std::string> getMeetingTopic() const;
  void setMeetingID(const std::string& meetingID) const;
  std::optional<std::string> getMeetingID() const;
  void setMeetingNumber(uint64_t number) const;
  int64_t getMeetingNumber() const;
  void setMeetingHostID(const std::string& hostID) const;
  std::optional<std::string> getMeetingHostID() const;
  void setMeetingHostName(const std::string& hostName) const;
  std::optional<std::string> getMeetingHostName() const;
  // A missing password leaves the item unchanged.
  void setMeetingPassword(const std::optional<std::string>& password) const;
  std::optional<std::string> getMeetingPassword() const;
  void setDurationInMinutes(uint32_t minutes) const;
  uint32_t getDurationInMinutes() const;
  // Whole seconds cross to the engine; a fraction is truncated toward zero.
  void setStartTime(platform::WallTime start) const;
  std::optional<platform::WallTime> getStartTime() const;
  void setMeetingOption(uint64_t option) const;
  uint64_t getMeetingOption() const;
  void setToken(const std::string& token) const;
  std::optional<std::string> getToken() const;
  void addAttendeeInfo(const std::string& name, const std::string& email, const std::string& userID,
                       const std::string& url) const;
  void setPhoneID(int32_t phoneID) const;
  int32_t getPhoneID() const;
  void setCallInNumber(const std::string& number) const;
  std::optional<std::string> getCallInNumber() const;
  std::optional<std::string> getJoinMeetingUrl() const;
  std::optional<std::string> getPingServer() const;
  uint32_t getCount() const;
  int32_t getMeetingStatus() const;
  void setScheduleType(int32_t type) const;
  int32_t getScheduleType() const;
  void setHasPassword(bool has) const;
  bool hasPassword() const;
  void setGoogleCalendarUrl(const std::string& url) const;
  std::optional<std::string> getGoogleCalendarUrl() const;
  void setInviteEmailContent(const std::string& text) const;
  std::optional<std::string> getInviteEmailContent() const;
  void setInviteEmailContentWithTime(const std::string& text) const;
  // Falls back to the join URL when the timed text is empty.
  std::optional<std::string> getInviteEmailContentWithTime() const;
  void setInviteEmailSubject(const std::string& subject) const;
  std::optional<std::string> getInviteEmailSubject() const;
  void setJCAddress(const std::string& address) const;
  std::optional<std::string> getJCAddress() const;
  void setGmailInviteUrl(const std::string& url) const;
  std::optional<std::string> getGmailInviteUrl() const;
  void setYahooInviteUrl(const std::string& url) const;
  std::optional<std::string> getYahooInviteUrl() const;
  std::optional<std::string> getTimeZone() const;
  bool isTodayMeeting() const;
  bool isPersonalMeetingID() const;
  bool isWebinarMeeting() const;
  void setCanJoinBeforeHost(bool can) const;
  bool canJoinBeforeHost() const;
  void setSharingOnlyMeeting(bool sharingOnly) const;
  bool isSharingOnlyMeeting() const;
  void turnOffVideoForHost(bool off) const;
  bool isHostVideoOff() const;
  void turnOffVideoForAttendee(bool off) const;
  bool isAttendeeVideoOff() const;
  void turnOffVoip(bool off) const;
  bool isVoipOff() const;
  void turnOffTelephony(bool off) const;
  bool isTelephonyOff() const;
  // The engine keeps the opposite sense (own telephony on).
  void turnOffSelfTelephony(bool off) const;
  bool isSelfTelephonyOff() const;
  // A missing text leaves the item unchanged.
  void setOtherTeleConfInfo(const std::optional<std::string>& info) const;
  std::optional<std::string> getOtherTeleConfInfo() const;
  void setScheduleOption(int64_t option) const;
  int64_t getScheduleOption() const;
  void setScheduleOption2(int64_t option) const;
  int64_t getScheduleOption2() const;

 private:
  IMXMeetingItem* m_meetingItem;
};
