#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class JMGoogleCalendarItemAdapter;
class JMDovaCalendarAdapter;
namespace room {
class JRMeetingsHost;
}

// Check-in and automatic release (the hub's checkInHelper). A booked room has to be claimed: somebody
// checks it in to the meeting on its calendar, or the room does so by itself when it is in use. A
// meeting nobody checks in to within the release time of the web settings is released: its calendar
// event is deleted and the event's creator gets a mail. For a recurring meeting the room counts the
// missed occurrences on the series and, when the web settings allow it, releases the whole series
// once the count reaches the configured number.
//
// The calendar engine's tick decides when; this object decides whether and how. Every decision is
// taken on the room's own copy of the calendar item: an item that comes from a controller only names
// the event (its id and times), and its rights, check-in state and absent count are read from the
// room's calendar list. The calendar writes go through the calendar adapter and the meeting
// scheduler; their results come back here. Everything runs on the main thread.
class JRCheckInHelper {
 public:
  using Item = std::shared_ptr<JMGoogleCalendarItemAdapter>;

  explicit JRCheckInHelper(room::JRMeetingsHost& host);
  ~JRCheckInHelper();
  JRCheckInHelper(const JRCheckInHelper&) = delete;
  JRCheckInHelper& operator=(const JRCheckInHelper&) = delete;

  void cleanup();

  // ---- The web settings, read anew at each use ----
  bool isUserEnableCheckIn() const;
  // The release time R, in seconds.
  int32_t getUncheckInMeetingRetainTime() const;
  bool isNotifyAfterParticipantsCheckin() const;
  bool isSupportDeleteRecurringMeeting() const;
  int32_t getCountForReleaseRecurringMeetings() const;
  // Access role "owner" or "writer"; without a role, no rights or both "Modify" and "Delete".
  static bool isItemCanEdit(const JMGoogleCalendarItemAdapter* item);

  // ---- Check-in ----
  void checkInCalendarWithItem(const Item& item, bool isAutoCheckIn);
  // A controller started a meeting from its list: the calendar item with that number (or personal
  // link) and exactly those times.
  void checkInCalendarWithItem(const std::string& meetingNumber, const std::string& startTime,
                               const std::string& endTime, bool isAutoCheckIn);
  // The engine's automatic check-in at the release time: only when the room is in use.
  void checkInCalendarIfTheRoomIsUsed(const Item& item);
  bool isShouldShowCheckInAlertForCurrentMeeting() const;

  // ---- Release ----
  // The engine's release at the release time, unless the room is in use or the item is checked in.
  void absentCalendarItem(const Item& item);
  void onAbsentCalendarItemReady(int32_t result);
  void onAutoReleaseCalendarItemReady(int32_t result);
  void hideRoomWillBeOccupied();

  // ---- Mail parts ----
  // The partner's support page on check-in (a deployment setting).
  static std::string helpCenterCheckInUrlPSO();
  // The title of the mail sent when a whole series was released.
  static std::string checkInReleaseMailTitlePSO(const std::string& summary);

  const Item& lastAbsentItem() const { return _lastAbsentItem; }
  const Item& lastAutoReleaseItem() const { return _lastAutoReleaseItem; }

 private:
  // The room's own copy of the calendar item the given one names (by event id and start), or null.
  Item ownCopyOf(const Item& item) const;
  // Check-in is on and the item exists and may be edited (each refusal logged).
  bool mayWrite(const char* method, const JMGoogleCalendarItemAdapter* item) const;
  JMDovaCalendarAdapter* calendarAdapter() const;
  Item checkInItemPreprocessing(const JMGoogleCalendarItemAdapter& item) const;
  Item absentRecurringItemPreprocessing(const JMGoogleCalendarItemAdapter& item) const;
  void absentRecurringItem(const Item& item);
  void startAutoReleaseCalendarItem(const Item& item, bool series);
  void notifyUserCurrentMeetingShouldWrapUp(const Item& item);
  bool isJRBeingUsedByOthers(const Item& item) const;
  bool isSameToCurrentItem(const Item& item) const;
  bool isTheRoomsBeingUsed() const;
  bool isTheRoomsDoingLocalShare() const;
  bool isTheRoomsDoingPSTNCall() const;
  bool isTheRoomsDoingSIPCall() const;
  bool isTheRoomsDoingUnscheduleMeeting() const;
  bool isEnteringOrEnteredMeeting() const;
  bool isRecurring(const JMGoogleCalendarItemAdapter* item) const;
  void sendReleaseMail(const JMGoogleCalendarItemAdapter& item, const char* bodyKey, bool seriesTitle,
                       bool withCurrentCount);

  room::JRMeetingsHost& host_;
  Item _lastAutoReleaseItem;
  bool _isAutoReleaseRecurringItem = false;
  Item _lastAbsentItem;
};
