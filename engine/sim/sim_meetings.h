/*
 * Holds the meetings, past meetings and calendar operations that the simulated engine offers
 * through the IMXMeetingItem, IJMMeetingHistory and IMXPTMeetingHelper interfaces. Items and
 * history entries are plain records: the virtual getters read public fields, and a field without a
 * setter is filled by writing to it directly. The helper owns its records through unique_ptr and
 * answers look-ups with raw pointers, so a caller must not delete what it gets. Control comes in
 * from the room through the helper's virtual methods, while the engine, a friend, can also reach
 * its private state. Small queries are answered inline from that state.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/engine_records.h"
#include "engine/api/meeting_helper_api.h"

namespace engine::sim {

// A forward declaration is enough, since this header only keeps a reference to the engine and
// names it as a friend.
class SimEngine;

// One meeting as the simulated engine keeps it: every field the room reads or writes.
class SimMeetingItem : public IMXMeetingItem {
 public:
  // The accessors store and return values as they come, without checks and without telling anyone
  // of a change. A caller that edits an item has to announce the change by other means.
  Kit::CString GetMeetingTopic() override { return topic; }
  void SetMeetingTopic(const Kit::CString& v) override { topic = v; }
  Kit::CString GetMeetingID() override { return meetingId; }
  void SetMeetingID(const Kit::CString& v) override { meetingId = v; }
  int64_t GetMeetingNumber() override { return number; }
  // The interface sets the number unsigned and reads it signed. Ordinary meeting numbers pass
  // unchanged, but a value of 2^63 or more would read back as negative.
  void SetMeetingNumber(uint64_t v) override { number = static_cast<int64_t>(v); }
  Kit::CString GetMeetingHostID() override { return hostId; }
  void SetMeetingHostID(const Kit::CString& v) override { hostId = v; }
  Kit::CString GetMeetingHostName() override { return hostName; }
  void SetMeetingHostName(const Kit::CString& v) override { hostName = v; }
  Kit::CString GetMeetingPassword() override { return password; }
  void SetMeetingPassword(const Kit::CString& v) override { password = v; }
  // Gives the same stored text as GetMeetingPassword, with no masking or grouping.
  Kit::CString GetDisplayPassword() override { return password; }
  uint32_t GetDurationInMinutes() override { return duration; }
  void SetDurationInMinutes(uint32_t v) override { duration = v; }
  // The time leaves through the reference, in seconds. An item whose time was never set gives 0.
  void GetStartTime(int64_t& seconds) override { seconds = startTime; }
  void SetStartTime(const int64_t& seconds) override { startTime = seconds; }
  uint64_t GetMeetingOption() override { return option; }
  void SetMeetingOption(uint64_t v) override { option = v; }
  std::string GetToken() override { return token; }
  void SetToken(const std::string& v) override { token = v; }
  void AddAttendeeInfo(const Kit::CString& name, const Kit::CString& email, const Kit::CString& userId,
                       const Kit::CString& url) override {
    // Appends without looking for duplicates, so adding the same person twice leaves two entries.
    attendees.push_back({name, email, userId, url});
  }
  int32_t GetPhoneID() override { return phoneId; }
  void SetPhoneID(int32_t v) override { phoneId = v; }
  Kit::CString GetCallInNumber() override { return callInNumber; }
  void SetCallInNumber(const Kit::CString& v) override { callInNumber = v; }
  Kit::CString GetJoinMeetingUrl() override { return joinUrl; }
  Kit::CString GetPingServer() override { return {}; }
  uint32_t GetCount() override { return 1; }
  // There is no setter for the status in this class: code that moves a meeting to another state
  // writes the field itself.
  int32_t GetMeetingStatus() override { return status; }
  int32_t GetScheduleType() override { return scheduleType; }
  void SetScheduleType(int32_t v) override { scheduleType = v; }
  // Either the flag or a non-empty text is enough. With the password "1234", SetHasPassword(false)
  // still leaves this true; with an empty password the flag alone decides, which covers a password
  // known to exist but whose text is not kept here.
  bool HasPassword() override { return hasPassword || !password.empty(); }
  void SetHasPassword(bool v) override { hasPassword = v; }
  Kit::CString GetGoogleCalendarUrl() override { return googleCalendarUrl; }
  void SetGoogleCalendarUrl(const Kit::CString& v) override { googleCalendarUrl = v; }
  Kit::CString GetInviteEmailContent() override { return inviteContent; }
  void SetInviteEmailContent(const Kit::CString& v) override { inviteContent = v; }
  Kit::CString GetInviteEmailContentWithTime() override { return inviteContentWithTime; }
  void SetInviteEmailContentWithTime(const Kit::CString& v) override { inviteContentWithTime = v; }
  Kit::CString GetInviteEmailSubject() override { return inviteSubject; }
  void SetInviteEmailSubject(const Kit::CString& v) override { inviteSubject = v; }
  Kit::CString GetJCAddress() override { return jcAddress; }
  void SetJCAddress(const Kit::CString& v) override { jcAddress = v; }
  Kit::CString GetGmailInviteUrl() override { return gmailUrl; }
  void SetGmailInviteUrl(const Kit::CString& v) override { gmailUrl = v; }
  Kit::CString GetYahooInviteUrl() override { return yahooUrl; }
  void SetYahooInviteUrl(const Kit::CString& v) override { yahooUrl = v; }
  // Read-only through the interface, like the join address and the personal link: the value comes
  // from whoever fills the field.
  Kit::CString GetTimeZone() override { return timeZone; }
  bool IsTodayMeeting() override;
  bool IsPersonalMeetingID() override { return personal; }
  Kit::CString GetPersonalLink() override { return personalLink; }
  bool IsWebinarMeeting() override { return webinar; }
  bool CanJoinBeforeHost() override { return joinBeforeHost; }
  void SetCanJoinBeforeHost(bool v) override { joinBeforeHost = v; }
  bool IsSharingOnlyMeeting() override { return sharingOnly; }
  void SetSharingOnlyMeeting(bool v) override { sharingOnly = v; }
  bool IsHostVideoOff() override { return hostVideoOff; }
  void SetHostVideoOff(bool v) override { hostVideoOff = v; }
  bool IsAttendeeVideoOff() override { return attendeeVideoOff; }
  void SetAttendeeVideoOff(bool v) override { attendeeVideoOff = v; }
  bool IsVoipOff() override { return voipOff; }
  void SetVoipOff(bool v) override { voipOff = v; }
  bool IsTelephonyOff() override { return telephonyOff; }
  void SetTelephonyOff(bool v) override { telephonyOff = v; }
  int32_t GetSelfTelephonyOn() override { return selfTelephonyOn; }
  void SetSelfTelephonyOn(int32_t v) override { selfTelephonyOn = v; }
  Kit::CString GetOtherTeleConfInfo() override { return otherTeleConfInfo; }
  void SetOtherTeleConfInfo(const Kit::CString& v) override { otherTeleConfInfo = v; }
  int64_t GetScheduleOption() override { return scheduleOption; }
  void SetScheduleOption(int64_t v) override { scheduleOption = v; }
  int64_t GetScheduleOption2() override { return scheduleOption2; }
  void SetScheduleOption2(int64_t v) override { scheduleOption2 = v; }
  bool IsMultiMeetingInProgress() override { return multiMeetingInProgress; }

  // AddAttendeeInfo fills this by position, so the order of the fields must stay name, email,
  // userId, url. All four have one type, so a swapped pair would still compile.
  struct Attendee {
    Kit::CString name, email, userId, url;
  };

  Kit::CString topic, meetingId, hostId, hostName, password, callInNumber, joinUrl, googleCalendarUrl;
  Kit::CString inviteContent, inviteContentWithTime, inviteSubject, jcAddress, gmailUrl, yahooUrl, timeZone;
  Kit::CString otherTeleConfInfo, personalLink;
  std::string token;
  // Stays 0 until the meeting gets a number, and 0 is also the value under which the helper's
  // unnumbered_ meeting is found.
  int64_t number = 0;
  int64_t startTime = 0;
  // Counted in minutes, while startTime above is in seconds: computing an end time needs startTime
  // + duration * 60.
  uint32_t duration = 0;
  uint64_t option = 0;
  int32_t phoneId = 0;
  int32_t status = 0;
  int32_t scheduleType = 0;
  // The one numeric field here that does not start at 0: a new item reports 1 until
  // SetSelfTelephonyOn changes it.
  int32_t selfTelephonyOn = 1;
  int64_t scheduleOption = 0;
  int64_t scheduleOption2 = 0;
  // Only half of the answer: ask HasPassword(), which also looks at the password text.
  bool hasPassword = false;
  bool personal = false;
  bool joinBeforeHost = false;
  bool sharingOnly = false;
  bool hostVideoOff = false;
  bool attendeeVideoOff = false;
  bool voipOff = false;
  bool telephonyOff = false;
  bool multiMeetingInProgress = false;
  bool webinar = false;
  // The service knows no topic for it: nobody makes one up from its number.
  bool untitled = false;
  // Kept in the order they were added. No getter of this class returns them, so readers use the
  // field.
  std::vector<Attendee> attendees;
};

// One meeting the room took part in.
class SimMeetingHistory : public IJMMeetingHistory {
 public:
  int32_t GetType() override { return 0; }
  int64_t GetMeetingNumber() override { return number; }
  Kit::CString GetMeetingTopic() override { return topic; }
  void GetJoinedTime(int64_t& seconds) override { seconds = joinedAt; }
  uint32_t GetDurationInMinutes() override { return minutes; }
  // Taken from the list itself, so the count and the range GetParticipantAt accepts cannot drift
  // apart.
  uint32_t GetParticipantCount() override { return static_cast<uint32_t>(participants.size()); }
  int32_t GetParticipantAt(uint32_t index, dova_data::DovaMeetingParticipant_s& participant) override {
    // With two participants, index 0 and 1 give 1 and fill the output, while index 2 gives 0 and
    // leaves the caller's record untouched. The index is unsigned, so no test for negative values
    // is needed.
    if (index >= participants.size()) return 0;
    participant = participants[index];
    return 1;
  }
  int64_t GetHistoryID() override { return id; }
  // Derived from the path: setting or clearing recordingPath is all it takes to change this
  // answer.
  bool HasRecording() override { return !recordingPath.empty(); }
  Kit::CString GetRecordingPath() override { return recordingPath; }

  // The helper's counter starts at 1, so 0 marks an entry that has not been given an id.
  int64_t id = 0;
  int64_t number = 0;
  Kit::CString topic;
  int64_t joinedAt = 0;
  uint32_t minutes = 0;
  std::vector<dova_data::DovaMeetingParticipant_s> participants;
  Kit::CString recordingPath;
};

// The meeting list, scheduling, history, calendars and room-system call-out of the simulated engine.
class SimMeetingHelper : public IMXPTMeetingHelper {
 public:
  // Keeps only a reference, so the engine has to outlive the helper.
  explicit SimMeetingHelper(SimEngine& engine) : engine_(engine) {}
  void reset();
  // Const for the helper, not for the meeting: the pointer it gives allows changes to the item.
  SimMeetingItem* find(int64_t number) const;
  // A meeting of the list, or else the meeting in progress when it has that number.
  SimMeetingItem* findKnown(int64_t number) const;
  SimMeetingItem* findById(const Kit::CString& meetingId) const;
  SimMeetingItem* findByLink(const Kit::CString& link) const;
  void addHistory(int64_t number, const Kit::CString& topic, int64_t joinedAt, uint32_t minutes);
  // The account's past meetings of the scenario are listed once the room is signed in: the room hears
  // the history is ready (meeting event 5). Nothing is told when the scenario gives none.
  void listHistoryBySelf();
  // The display name of an alternative host of the scenario; the id itself when none has it.
  Kit::CString alternativeHostName(const Kit::CString& hostId) const;

  // Counts meetings_ alone. Items in created_ and the unnumbered_ one are not part of it.
  int32_t GetMeetingCount() override { return static_cast<int32_t>(meetings_.size()); }
  IMXMeetingItem* GetMeetingItemByIndex(int32_t index) override;
  IMXMeetingItem* GetMeetingItemByNumber(const Kit::CString& number) override;
  IMXMeetingItem* GetMeetingItemByNO(int64_t number) override;
  IMXMeetingItem* GetMeetingItemByID(const Kit::CString& meetingId) override { return findById(meetingId); }
  bool ScheduleMeeting(IMXMeetingItem* item, const Kit::CString& timeZone, const Kit::CString& host,
                       const Kit::CString& extra, Kit::CString* requestId) override;
  bool UpdateMeeting(IMXMeetingItem* item, const Kit::CString& timeZone, const Kit::CString& extra) override;
  bool DeleteMeeting(int64_t meetingNumber) override;
  // Accepts any request, whatever its arguments, and changes nothing here.
  bool GetMeetingInfo(const Kit::CString&, const Kit::CString&) override { return true; }
  // Tells whether a meeting with this id is found, not what state it is in. The second argument
  // plays no part.
  bool GetMeetingStatus(const Kit::CString& meetingId, const Kit::CString&) override {
    return findById(meetingId) != nullptr;
  }
  bool CreateIcsFile(IMXMeetingItem* item, Kit::CString& path, const Kit::CString& timeZoneName) override;
  // Only tests that there is an item; nothing is stored or sent.
  bool AddToGoogleCalendar(IMXMeetingItem* item) override { return item != nullptr; }
  IMXMeetingItem* CreateMeetingItem(int32_t, int32_t) override;
  void DestroyMeetingItem(IMXMeetingItem* item) override;
  bool ListMeetingUpcoming(bool force) override;
  // Lists the upcoming meetings again and answers with `result` (0 listed, another value the failure
  // the service answers with).
  void listUpcoming(int32_t result);
  bool IsLoadingMeetingList() override { return loading_; }
  bool ListGoogleCalendar() override;
  bool ModifyPersonalMeetingID(int64_t oldId, int64_t newId) override;
  void EditWebinar(int64_t meetingNumber) override;
  bool DeleteHistory(int64_t historyId) override;
  bool ClearAllHistories() override;
  int32_t GetHistoryCount() override { return static_cast<int32_t>(history_.size()); }
  IJMMeetingHistory* GetHistoryAtIndex(int32_t index) override;
  IJMMeetingHistory* GetHistoryByID(int64_t historyId) override;
  void CheckIfNeedToListUpcomingMeeting() override;
  int32_t GetGoogleCalendarEvents(std::vector<GOOGCalendarEvent_s>& events) override;
  int32_t GetOutlookCalendarEvents(std::vector<GOOGCalendarEvent_s>& events) override;
  bool CallRoomDevice(const dova_data::roomdevice_s& device) override;
  bool CancelCallRoomDevice() override;
  // The flag and the status below are separate fields, so code that starts or ends a call has to
  // set both to keep the two answers consistent.
  bool IsCallingRoomDevice() override { return callingDevice_; }
  int32_t GetCallingRoomDeviceStatus() override { return callingStatus_; }
  bool IsAlwaysUsePMI() override { return alwaysUsePMI_; }
  void SetAlwaysUsePMI(bool always) override { alwaysUsePMI_ = always; }

  // IMXPTCalendarOperations: the engine's calendar (sim_calendar.h).
  bool InsertGoogleCalendarEvent(const Kit::CString& description, int64_t start, int64_t end, const Kit::CString& title,
                                 bool checkedIn, const Kit::CString& location, const Kit::CString& scheduledBy,
                                 const std::vector<Kit::CString>& attendees) override;
  bool DeleteGoogleCalendarEvent(const Kit::CString& eventId, bool scheduledByRoom) override;
  bool UpdateGoogleCalendarEventProperty(const GOOGCalendarEvent_s& event, const Kit::CString& name,
                                         const Kit::CString& value, const Kit::CString& targetEventId) override;
  bool SetGoogleCalendarEventProperty(const GOOGCalendarEvent_s& event, const Kit::CString& name,
                                      const Kit::CString& value) override;
  bool UpdateGoogleCalendarEventsProperties(const GOOGCalendarEvent_s& event,
                                            const std::vector<GOOGCalendarEvent_s>& events) override;
  bool ListOutlookCalendar() override;
  bool InsertOutlookCalendarEvent(const Kit::CString& description, int64_t start, int64_t end,
                                  const Kit::CString& title, bool checkedIn, const Kit::CString& location,
                                  const Kit::CString& scheduledBy, const std::vector<Kit::CString>& attendees) override;
  bool DeleteOutlookCalendarEvent(const GOOGCalendarEvent_s& event, const Kit::CString& changeKey,
                                  bool deletingRecurringMaster) override;
  bool UpdateOutlookCalendarEventProperty(const GOOGCalendarEvent_s& event, const Kit::CString& changeKey,
                                          const Kit::CString& name, const Kit::CString& value) override;
  bool SetOutlookCalendarEventProperty(const GOOGCalendarEvent_s& event, const Kit::CString& changeKey,
                                       const Kit::CString& name, const Kit::CString& value) override;
  bool UpdateOutlookCalendarEventsProperties(const std::vector<GOOGCalendarEvent_s>& events) override;

 private:
  SimEngine& engine_;
  // Each meeting is its own heap object, so its address stays the same when the vector grows.
  // Erasing an entry destroys the meeting and leaves any pointer to it dangling.
  std::vector<std::unique_ptr<SimMeetingItem>> meetings_;
  // Owned apart from the list, so these items do not show up in GetMeetingCount.
  std::vector<std::unique_ptr<SimMeetingItem>> created_;
  // The last meeting a schedule gave without a number: on no list, found only as number 0.
  std::unique_ptr<SimMeetingItem> unnumbered_;
  // GetHistoryCount gives the size of this list.
  std::vector<std::unique_ptr<SimMeetingHistory>> history_;
  bool loading_ = false;
  bool listedOnce_ = false;
  bool callingDevice_ = false;
  int32_t callingStatus_ = 0;
  bool alwaysUsePMI_ = false;
  uint64_t roomCall_ = 0;  // a newer call or a cancellation makes an older call's outcome stale
  bool callingCrosses_ = false;  // the system being called answers whatever a cancel says
  uint64_t crossedCall_ = 0;     // the cancelled call whose outcome still comes
  int64_t nextNumber_ = 0;
  int64_t nextHistoryId_ = 1;

  // The engine can read and write the private fields directly, so a change to their meaning has to
  // be checked there too.
  friend class SimEngine;
};

}  // namespace engine::sim
