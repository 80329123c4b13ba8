#pragma once

// What the meeting objects need of the rest of the room module, in one place.
//
// The meeting status, the calendar chain and its engine, automatic start and end, check-in and
// release, and meeting scheduling talk to each other and to objects that live elsewhere: the room
// control hub and its television windows, the loader's spinner windows, the controller link (the
// compose object through which every notification to controllers leaves the room, the room data
// provider and the connected controller's capabilities), the host's meeting window behind the shared
// UI bridge, the room phone and its call-out queue, web-portal remote management and the shell's
// meeting list. The room's assembly implements this interface and hands it to every meeting object
// it creates:
//
//   class JMRoomMeetingsHost final : public room::JRMeetingsHost {
//     JRMeetingStatusHelper* meetingStatusHelper() const override { return hub_.meetingStatusHelper(); }
//     void showCheckInAlert() override { hub_.showCheckInAlert(); }
//     ...
//   };
//   calendarUtilHelper_ = std::make_unique<JMCalendarUtilHelper>(meetingsHost);
//
// The meeting objects reach each other through it too, at the moment of use, so each one can be
// built and tested alone with a fake host. Every call arrives on the main thread. A receiver that
// does not exist (yet, or any more) answers as a message to nil would: NO, 0, an empty text or
// nothing, and the host simply does not call it.

#include <cstdint>
#include <optional>
#include <string>

class JRMeetingStatusHelper;
class JMCalendarUtilHelper;
class JRCheckInHelper;
class JMMeetingSchedule;
class JRMeetingAutoLauncher;
class JMGoogleCalendarItemAdapter;
class JMRoomPTConfUtilsHelper;

namespace room {

class JRMeetingsHost {
 public:
  virtual ~JRMeetingsHost() = default;

  // ---- The meeting objects the room control hub owns (null when absent) ----
  virtual JRMeetingStatusHelper* meetingStatusHelper() const = 0;
  virtual JMCalendarUtilHelper* calendarUtilHelper() const = 0;
  virtual JRCheckInHelper* checkInHelper() const = 0;
  virtual JMMeetingSchedule* meetingScheduler() const = 0;
  virtual JRMeetingAutoLauncher* meetingAutoLauncher() const = 0;

  // ---- The room control hub ----
  // The signed-in account reaches a Google / an Exchange calendar (dovaHasGoogleCalendar,
  // dovaHasOutlookCalendar: the room data provider's voduzoCanAccess...Calendar).
  virtual bool dovaHasGoogleCalendar() const = 0;
  virtual bool dovaHasOutlookCalendar() const = 0;
  // The main television window redraws the meeting list; then the automatic-start object hears of it
  // (updateMeetingList).
  virtual void updateMeetingList() = 0;
  // Banners and notices on the television windows (the check-in reminder on the main one only).
  virtual void showUpcomingMeetingTime(int32_t minutes) = 0;
  virtual void hideUpcomingMeetingTime() = 0;
  virtual void showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) = 0;
  virtual void hideEndingCurrentEventTime() = 0;
  virtual void showCheckInAlert() = 0;
  virtual void hideCheckInAlert() = 0;
  virtual void showRoomWillBeOccupied() = 0;
  virtual void hideRoomWillBeOccupied() = 0;
  // The conference utility object (getPTConfUtil), through which meetings are joined by number.
  virtual JMRoomPTConfUtilsHelper* conferenceUtility() const = 0;

  // ---- The loader's spinner windows of a webinar role change ----
  virtual void showWaitingPromoteWindow(bool promote) = 0;
  virtual void closeWaitingPromoteWindow() = 0;

  // ---- Room screens ----
  // The main television window's sheet that says the room account is invalid.
  virtual void showInvalidRoomAccountWarning() = 0;
  // The meeting alert window's automatic-start alert (phase 0 hides it, 1 shows it) and the minutes
  // left on it.
  virtual void handleAutoStartMeetingAlert(int32_t phase, const std::string& title, const std::string& startTime,
                                           int32_t remainingMinutes) = 0;
  virtual void updateAutoStartRemainingMinutes(int32_t minutes) = 0;

  // ---- The controller link: notifications to every verified controller (the compose object) ----
  virtual void notifyCallStatusUpdate() = 0;
  virtual void notifyWebinarRoleChanged(int32_t action) = 0;
  virtual void notifyListMeeting(bool success) = 0;
  virtual void notifyScheduleCalendarEvent(int32_t result) = 0;
  virtual void notifyDeleteCalendarEvent(int32_t result) = 0;
  virtual void notifyStartPMI(bool success, int32_t duration) = 0;
  virtual void notifyShareNow(bool success, const std::string& meetingNumber, const std::string& password,
                              const std::string& shareURL) = 0;
  virtual void notifyAskToJoinThirdPartyMeeting(const JMGoogleCalendarItemAdapter& item) = 0;

  // ---- The controller link: room data provider and the connected controller ----
  virtual std::optional<std::string> roomAbbreviatedName() const = 0;
  // 3 a phone call-out meeting, 1 a scheduled laptop-share meeting, otherwise 0.
  virtual int32_t currentMeetingType() const = 0;
  // The room account reaches an Exchange calendar (voduzoCanAccessOutlookCalendar).
  virtual bool voduzoCanAccessOutlookCalendar() const = 0;
  // Stores the item as the meeting started from the calendar (as a meeting-list record).
  virtual void storeMeetingItemStartFromCalendar(const JMGoogleCalendarItemAdapter& item) = 0;
  // The stored record's StartTime, EndTime and ThirdPartyMeeting.MeetingNumber ("" when absent).
  struct CalendarStartedMeeting {
    std::string startTime;
    std::string endTime;
    std::string thirdPartyMeetingNumber;
  };
  virtual CalendarStartedMeeting meetingItemStartFromCalendar() const = 0;
  // A touch controller is connected, and it announced automatic start and end of booked meetings.
  virtual bool hasControllerConnected() const = 0;
  virtual bool supportsAutoStartEndMeeting() const = 0;

  // ---- The host's meeting window (the shared UI bridge) ----
  // The meeting data's meeting number ("" when none) and its kind.
  virtual std::string meetingWindowMeetingNumber() const = 0;
  virtual bool isScheduleForLaptopShare() const = 0;
  virtual bool isPSTNCalloutMeeting() const = 0;
  // The in-meeting action object: leave the meeting (onRemoteRequestLeaveMeeting:).
  virtual void leaveMeeting(bool isRemoteRequest) = 0;
  // The common action object: the share-instruction state (0 none, 1 laptop, 2 iPhone instructions
  // displayed), AirPlay, the meeting type and the sharing description.
  virtual int32_t shareInstructionState() const = 0;
  virtual bool isAirPlayClientConnected() const = 0;
  virtual bool isAirPlayClientConnectedAsApple() const = 0;
  virtual bool isShowingSharingInstructionOnJR() const = 0;
  virtual void stopAirPlay() = 0;
  virtual void setMeetingType(int32_t type) = 0;
  virtual void showShareDescription(bool show, bool isLaptopInstruction) = 0;
  // The utility object: the item is the meeting in progress; the active meeting's personal link.
  virtual bool isCalendarMeetItemSameAsCurrentMeeting(const JMGoogleCalendarItemAdapter* item) const = 0;
  virtual std::string activeMeetingPersonalLink() const = 0;

  // ---- Telephony ----
  virtual bool isInSIPCall() const = 0;
  virtual void hangupActiveCall() = 0;
  // The phone call-out queue.
  virtual void notifyCallStatusUpdated() = 0;
  virtual void removeCallingNumber() = 0;

  // ---- Room operations: web-portal remote management ----
  virtual void onScheduleMeetingResult(int32_t result) = 0;
  virtual void onScheduleMeetingNumberReady(const std::string& meetingNumber) = 0;
  virtual void onCancelMeetingResult(int32_t result) = 0;

  // ---- The shell's meeting list (the loader's meetingListController) ----
  // The engine's active meeting number (nullopt when there is no meeting) and whether the room is in
  // a meeting.
  virtual std::optional<int64_t> activeMeetingNumberOfMeetingList() const = 0;
  virtual bool isInMeetingByMeetingList() const = 0;
};

}  // namespace room
