#pragma once

// The engine's meetings: the meeting list and scheduling (IMXPTMeetingHelper, handed out by the
// room-application API), one meeting (IMXMeetingItem) and one entry of the meeting history
// (IJMMeetingHistory). Items and history entries belong to the engine; the room borrows them.
// Times are whole seconds since 1970-01-01 00:00 UTC, passed by reference.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/calendar_api.h"
#include "platform/commonkit/cstring.h"

struct GOOGCalendarEvent_s;
namespace dova_data {
struct roomdevice_s;
struct DovaMeetingParticipant_s;
}  // namespace dova_data

// One meeting of the engine: its fields and options.
class IMXMeetingItem {
 public:
  virtual ~IMXMeetingItem() = default;

  virtual Kit::CString GetMeetingTopic() = 0;
  virtual void SetMeetingTopic(const Kit::CString& v) = 0;
  virtual Kit::CString GetMeetingID() = 0;
  virtual void SetMeetingID(const Kit::CString& v) = 0;
  virtual int64_t GetMeetingNumber() = 0;
  virtual void SetMeetingNumber(uint64_t v) = 0;
  virtual Kit::CString GetMeetingHostID() = 0;
  virtual void SetMeetingHostID(const Kit::CString& v) = 0;
  virtual Kit::CString GetMeetingHostName() = 0;
  virtual void SetMeetingHostName(const Kit::CString& v) = 0;
  virtual Kit::CString GetMeetingPassword() = 0;
  virtual void SetMeetingPassword(const Kit::CString& v) = 0;
  // The password as the meeting window shows it (another field than GetMeetingPassword).
  virtual Kit::CString GetDisplayPassword() = 0;
  virtual uint32_t GetDurationInMinutes() = 0;
  virtual void SetDurationInMinutes(uint32_t v) = 0;
  virtual void GetStartTime(int64_t& seconds) = 0;
  virtual void SetStartTime(const int64_t& seconds) = 0;
  virtual uint64_t GetMeetingOption() = 0;
  virtual void SetMeetingOption(uint64_t v) = 0;
  virtual std::string GetToken() = 0;
  virtual void SetToken(const std::string& v) = 0;
  virtual void AddAttendeeInfo(const Kit::CString& name, const Kit::CString& email, const Kit::CString& userId,
                               const Kit::CString& url) = 0;
  virtual int32_t GetPhoneID() = 0;
  virtual void SetPhoneID(int32_t v) = 0;
  virtual Kit::CString GetCallInNumber() = 0;
  virtual void SetCallInNumber(const Kit::CString& v) = 0;
  virtual Kit::CString GetJoinMeetingUrl() = 0;
  virtual Kit::CString GetPingServer() = 0;
  virtual uint32_t GetCount() = 0;
  virtual int32_t GetMeetingStatus() = 0;
  virtual int32_t GetScheduleType() = 0;
  virtual void SetScheduleType(int32_t v) = 0;
  virtual bool HasPassword() = 0;
  virtual void SetHasPassword(bool v) = 0;
  virtual Kit::CString GetGoogleCalendarUrl() = 0;
  virtual void SetGoogleCalendarUrl(const Kit::CString& v) = 0;
  virtual Kit::CString GetInviteEmailContent() = 0;
  virtual void SetInviteEmailContent(const Kit::CString& v) = 0;
  virtual Kit::CString GetInviteEmailContentWithTime() = 0;
  virtual void SetInviteEmailContentWithTime(const Kit::CString& v) = 0;
  virtual Kit::CString GetInviteEmailSubject() = 0;
  virtual void SetInviteEmailSubject(const Kit::CString& v) = 0;
  virtual Kit::CString GetJCAddress() = 0;
  virtual void SetJCAddress(const Kit::CString& v) = 0;
  virtual Kit::CString GetGmailInviteUrl() = 0;
  virtual void SetGmailInviteUrl(const Kit::CString& v) = 0;
  virtual Kit::CString GetYahooInviteUrl() = 0;
  virtual void SetYahooInviteUrl(const Kit::CString& v) = 0;
  virtual Kit::CString GetTimeZone() = 0;
  virtual bool IsTodayMeeting() = 0;
  virtual bool IsPersonalMeetingID() = 0;
  // The meeting's personal link name; empty when it has none.
  virtual Kit::CString GetPersonalLink() = 0;
  virtual bool IsWebinarMeeting() = 0;
  virtual bool CanJoinBeforeHost() = 0;
  virtual void SetCanJoinBeforeHost(bool v) = 0;
  virtual bool IsSharingOnlyMeeting() = 0;
  virtual void SetSharingOnlyMeeting(bool v) = 0;
  virtual bool IsHostVideoOff() = 0;
  virtual void SetHostVideoOff(bool v) = 0;
  virtual bool IsAttendeeVideoOff() = 0;
  virtual void SetAttendeeVideoOff(bool v) = 0;
  virtual bool IsVoipOff() = 0;
  virtual void SetVoipOff(bool v) = 0;
  virtual bool IsTelephonyOff() = 0;
  virtual void SetTelephonyOff(bool v) = 0;
  // The engine keeps the room's own telephony as "on": 1 on, 0 off.
  virtual int32_t GetSelfTelephonyOn() = 0;
  virtual void SetSelfTelephonyOn(int32_t v) = 0;
  virtual Kit::CString GetOtherTeleConfInfo() = 0;
  virtual void SetOtherTeleConfInfo(const Kit::CString& v) = 0;
  virtual int64_t GetScheduleOption() = 0;
  virtual void SetScheduleOption(int64_t v) = 0;
  virtual int64_t GetScheduleOption2() = 0;
  virtual void SetScheduleOption2(int64_t v) = 0;
  // True for the meeting the conference waits for while its host has another meeting in progress
  // (IKitConfContext::GetWaitingMeetingItem); false for every other item.
  virtual bool IsMultiMeetingInProgress() = 0;
};

// One entry of the meeting history.
class IJMMeetingHistory {
 public:
  virtual ~IJMMeetingHistory() = default;
  virtual int32_t GetType() = 0;
  virtual int64_t GetMeetingNumber() = 0;
  virtual Kit::CString GetMeetingTopic() = 0;
  virtual void GetJoinedTime(int64_t& seconds) = 0;
  virtual uint32_t GetDurationInMinutes() = 0;
  virtual uint32_t GetParticipantCount() = 0;
  // Fills the participant at index; not 0 on success.
  virtual int32_t GetParticipantAt(uint32_t index, dova_data::DovaMeetingParticipant_s& participant) = 0;
  virtual int64_t GetHistoryID() = 0;
  virtual bool HasRecording() = 0;
  // The recording paths, percent-encoded and joined by ";".
  virtual Kit::CString GetRecordingPath() = 0;
};

// The meeting list, scheduling, history, calendars and call-out to room systems. The calendar
// operations beyond listing and fetching are in calendar_api.h.
class IMXPTMeetingHelper : public IMXPTCalendarOperations {
 public:
  ~IMXPTMeetingHelper() override = default;
  virtual int32_t GetMeetingCount() = 0;
  virtual IMXMeetingItem* GetMeetingItemByIndex(int32_t index) = 0;
  virtual IMXMeetingItem* GetMeetingItemByNumber(const Kit::CString& number) = 0;
  virtual IMXMeetingItem* GetMeetingItemByNO(int64_t number) = 0;
  virtual IMXMeetingItem* GetMeetingItemByID(const Kit::CString& meetingId) = 0;
  // Schedules the item; the answer arrives as meeting event 1 carrying the request id written
  // into requestId (when given).
  virtual bool ScheduleMeeting(IMXMeetingItem* item, const Kit::CString& timeZone, const Kit::CString& host,
                               const Kit::CString& extra, Kit::CString* requestId) = 0;
  virtual bool UpdateMeeting(IMXMeetingItem* item, const Kit::CString& timeZone, const Kit::CString& extra) = 0;
  virtual bool DeleteMeeting(int64_t meetingNumber) = 0;
  virtual bool GetMeetingInfo(const Kit::CString& a, const Kit::CString& b) = 0;
  virtual bool GetMeetingStatus(const Kit::CString& meetingId, const Kit::CString& password) = 0;
  virtual bool CreateIcsFile(IMXMeetingItem* item, Kit::CString& path, const Kit::CString& timeZoneName) = 0;
  virtual bool AddToGoogleCalendar(IMXMeetingItem* item) = 0;
  // An empty item owned by the engine until DestroyMeetingItem.
  virtual IMXMeetingItem* CreateMeetingItem(int32_t a, int32_t b) = 0;
  virtual void DestroyMeetingItem(IMXMeetingItem* item) = 0;
  virtual bool ListMeetingUpcoming(bool force) = 0;
  virtual bool IsLoadingMeetingList() = 0;
  virtual bool ListGoogleCalendar() = 0;
  virtual bool ModifyPersonalMeetingID(int64_t oldId, int64_t newId) = 0;
  virtual void EditWebinar(int64_t meetingNumber) = 0;
  virtual bool DeleteHistory(int64_t historyId) = 0;
  virtual bool ClearAllHistories() = 0;
  virtual int32_t GetHistoryCount() = 0;
  virtual IJMMeetingHistory* GetHistoryAtIndex(int32_t index) = 0;
  virtual IJMMeetingHistory* GetHistoryByID(int64_t historyId) = 0;
  virtual void CheckIfNeedToListUpcomingMeeting() = 0;
  // Fill the list; 1 on success.
  virtual int32_t GetGoogleCalendarEvents(std::vector<GOOGCalendarEvent_s>& events) = 0;
  virtual int32_t GetOutlookCalendarEvents(std::vector<GOOGCalendarEvent_s>& events) = 0;
  virtual bool CallRoomDevice(const dova_data::roomdevice_s& device) = 0;
  virtual bool CancelCallRoomDevice() = 0;
  virtual bool IsCallingRoomDevice() = 0;
  virtual int32_t GetCallingRoomDeviceStatus() = 0;
  // Whether instant meetings use the account's personal meeting ID.
  virtual bool IsAlwaysUsePMI() = 0;
  virtual void SetAlwaysUsePMI(bool always) = 0;
};
