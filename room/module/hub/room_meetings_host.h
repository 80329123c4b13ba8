#pragma once

#include <memory>

#include "room/meetings/meetings_host.h"

class JPRoomDataHelper;
class JMRoomPTConfUtilsHelper;
class JMRoomControlDelegate;
class JRMeetingWaitingHelper;
class JMRemoteControlHelper;
class JMRoomMainVideoController;
class JRMeetingAlertHelper;
class JRSIPCallHelper;
class PSTNCallOutHelper;
class JRRemoteManagementHelper;
struct JMRoomEvents;
namespace room {
class JRConferenceEventsHost;
}

// What the meetings host needs of the room: the meeting objects, the calendars the room's account
// reaches, the television alerts and the meeting list the meeting objects show, the touch panel's
// conference utility, and the objects their requests go to (the controller link, the main
// television window, the meeting alert, the room phone, the phone dial-out, remote management). The
// room control hub is one; a test can give a small one of its own. Objects answer null while absent.
class JMRoomMeetingsContext {
 public:
  virtual JRMeetingStatusHelper* meetingStatusHelper() const = 0;
  virtual JMCalendarUtilHelper* calendarUtilHelper() const = 0;
  virtual JRCheckInHelper* checkInHelper() const = 0;
  virtual JMMeetingSchedule* meetingScheduler() const = 0;
  virtual JRMeetingAutoLauncher* meetingAutoLauncher() const = 0;
  virtual bool dovaHasGoogleCalendar() const = 0;
  virtual bool dovaHasOutlookCalendar() const = 0;
  virtual void updateMeetingList() = 0;
  virtual void showUpcomingMeetingTime(int32_t minutes) = 0;
  virtual void hideUpcomingMeetingTime() = 0;
  virtual void showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) = 0;
  virtual void hideEndingCurrentEventTime() = 0;
  virtual void showCheckInAlert() = 0;
  virtual void hideCheckInAlert() = 0;
  virtual void showRoomWillBeOccupied() = 0;
  virtual void hideRoomWillBeOccupied() = 0;
  virtual JMRoomPTConfUtilsHelper* getPTConfUtil() const = 0;
  virtual JMRemoteControlHelper* remoteControlHelper() const = 0;
  virtual JMRoomMainVideoController* mainVideoController() const = 0;
  virtual JRMeetingAlertHelper* meetingAlertHelper() const = 0;
  virtual JRSIPCallHelper* sipCallHelper() const = 0;
  virtual PSTNCallOutHelper* pstnCallOutHelper() const = 0;
  virtual JRRemoteManagementHelper* remoteManagementHelper() const = 0;

 protected:
  ~JMRoomMeetingsContext() = default;
};

// What the meeting objects need of the room, answered from its room (a context) at the moment of
// each call. One instance serves the process: the hub makes itself its room while it exists, and the
// loader's meeting objects (the conference status indicator, the join-conference object), which
// outlive the hub at shut-down, keep a host that then answers as a room without objects.
//
// Results for the controllers go to the controller link's composer through the shared UI bridge;
// what the meeting objects ask of the meeting in progress goes to the host's meeting window behind
// the same bridge. A call whose object is absent answers what a missing object answers.
class JMRoomMeetingsHost final : public room::JRMeetingsHost {
 public:
  static JMRoomMeetingsHost& shared();

  // The room whose objects answer (null: none).
  void setRoom(JMRoomMeetingsContext* room) { room_ = room; }
  JMRoomMeetingsContext* room() const { return room_; }

  JRMeetingStatusHelper* meetingStatusHelper() const override;
  JMCalendarUtilHelper* calendarUtilHelper() const override;
  JRCheckInHelper* checkInHelper() const override;
  JMMeetingSchedule* meetingScheduler() const override;
  JRMeetingAutoLauncher* meetingAutoLauncher() const override;

  bool dovaHasGoogleCalendar() const override;
  bool dovaHasOutlookCalendar() const override;
  void updateMeetingList() override;
  void showUpcomingMeetingTime(int32_t minutes) override;
  void hideUpcomingMeetingTime() override;
  void showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) override;
  void hideEndingCurrentEventTime() override;
  void showCheckInAlert() override;
  void hideCheckInAlert() override;
  void showRoomWillBeOccupied() override;
  void hideRoomWillBeOccupied() override;
  JMRoomPTConfUtilsHelper* conferenceUtility() const override;

  void showWaitingPromoteWindow(bool promote) override;
  void closeWaitingPromoteWindow() override;

  void showInvalidRoomAccountWarning() override;
  void handleAutoStartMeetingAlert(int32_t phase, const std::string& title, const std::string& startTime,
                                   int32_t remainingMinutes) override;
  void updateAutoStartRemainingMinutes(int32_t minutes) override;

  void notifyCallStatusUpdate() override;
  void notifyWebinarRoleChanged(int32_t action) override;
  void notifyListMeeting(bool success) override;
  void notifyScheduleCalendarEvent(int32_t result) override;
  void notifyDeleteCalendarEvent(int32_t result) override;
  void notifyStartPMI(bool success, int32_t duration) override;
  void notifyShareNow(bool success, const std::string& meetingNumber, const std::string& password,
                      const std::string& shareURL) override;
  void notifyAskToJoinThirdPartyMeeting(const JMGoogleCalendarItemAdapter& item) override;

  std::optional<std::string> roomAbbreviatedName() const override;
  int32_t currentMeetingType() const override;
  bool voduzoCanAccessOutlookCalendar() const override;
  void storeMeetingItemStartFromCalendar(const JMGoogleCalendarItemAdapter& item) override;
  CalendarStartedMeeting meetingItemStartFromCalendar() const override;
  bool hasControllerConnected() const override;
  bool supportsAutoStartEndMeeting() const override;

  std::string meetingWindowMeetingNumber() const override;
  bool isScheduleForLaptopShare() const override;
  bool isPSTNCalloutMeeting() const override;
  void leaveMeeting(bool isRemoteRequest) override;
  int32_t shareInstructionState() const override;
  bool isAirPlayClientConnected() const override;
  bool isAirPlayClientConnectedAsApple() const override;
  bool isShowingSharingInstructionOnJR() const override;
  void stopAirPlay() override;
  void setMeetingType(int32_t type) override;
  void showShareDescription(bool show, bool isLaptopInstruction) override;
  bool isCalendarMeetItemSameAsCurrentMeeting(const JMGoogleCalendarItemAdapter* item) const override;
  std::string activeMeetingPersonalLink() const override;

  bool isInSIPCall() const override;
  void hangupActiveCall() override;
  void notifyCallStatusUpdated() override;
  void removeCallingNumber() override;

  void onScheduleMeetingResult(int32_t result) override;
  void onScheduleMeetingNumberReady(const std::string& meetingNumber) override;
  void onCancelMeetingResult(int32_t result) override;

  std::optional<int64_t> activeMeetingNumberOfMeetingList() const override;
  bool isInMeetingByMeetingList() const override;

 private:
  // The controller link's room data provider (null without the link).
  JPRoomDataHelper* roomData() const;

  JMRoomMeetingsContext* room_ = nullptr;
  // The meeting started from the calendar while there is no room data provider.
  CalendarStartedMeeting startedFromCalendar_;
  // The conference utility the room uses while the touch window provides none.
  mutable std::unique_ptr<JMRoomPTConfUtilsHelper> ownConferenceUtility_;
};

// The meetings assembler: it makes the hub's meeting objects (the meeting scheduler, the calendar
// object, the room delegate, the meeting status, the automatic meeting starter, the check-in object
// and the waiting-for-the-host object) with the process-wide meetings and conference-events hosts
// passed in its constructor, owns them and hands them out. The hosts answer through the room they
// hold (the hub, while it exists), so the loader's meeting objects, which outlive the hub,
// keep theirs; the objects themselves live exactly as long as the hub's use of them.
//
// Links to other subsystems (through the hosts, at the moment of each call): the controller link
// (its composer and room data), screens (the television alerts and the touch window), telephony (the
// room phone and the dial-outs), devices, messaging, operations and the host's meeting window.
//
//   meetings_ = std::make_unique<JMRoomMeetingsAssembler>(JMRoomMeetingsHost::shared(),
//                                                         JMRoomConferenceEventsHost::shared(), events);
//   meetings_->createMeetingScheduler();   // each at its own step of the hub
//   ...
//   meetings_->releaseMeetingStatusHelper();   // each after the hub's clean-up of it
class JMRoomMeetingsAssembler {
 public:
  // Each object made is registered in `events` (the room's ordered observer lists) and taken out
  // before it is dropped.
  JMRoomMeetingsAssembler(room::JRMeetingsHost& host, room::JRConferenceEventsHost& conferenceEvents,
                          JMRoomEvents& events);
  ~JMRoomMeetingsAssembler();
  JMRoomMeetingsAssembler(const JMRoomMeetingsAssembler&) = delete;
  JMRoomMeetingsAssembler& operator=(const JMRoomMeetingsAssembler&) = delete;

  // Each makes its object; once.
  void createMeetingScheduler();
  void createCalendarUtilHelper();
  void createRoomDelegate();
  void createMeetingStatusHelper();
  void createMeetingAutoLauncher();
  void createCheckInHelper();
  void createMeetingWaitingHelper();

  // Null before their creation and after their release. The meeting scheduler is cleaned up with
  // the others but answers until the assembler goes.
  JMMeetingSchedule* meetingScheduler() const { return meetingScheduler_.get(); }
  JMCalendarUtilHelper* calendarUtilHelper() const { return calendarUtilHelper_.get(); }
  JMRoomControlDelegate* roomDelegate() const { return roomDelegate_.get(); }
  JRMeetingStatusHelper* meetingStatusHelper() const { return meetingStatusHelper_.get(); }
  JRMeetingAutoLauncher* meetingAutoLauncher() const { return meetingAutoLauncher_.get(); }
  JRCheckInHelper* checkInHelper() const { return checkInHelper_.get(); }
  JRMeetingWaitingHelper* meetingWaitingHelper() const { return meetingWaitingHelper_.get(); }

  // Each drops an object the hub has cleaned up.
  void releaseCalendarUtilHelper();
  void releaseRoomDelegate();
  void releaseMeetingStatusHelper();
  void releaseMeetingAutoLauncher();
  void releaseCheckInHelper();
  void releaseMeetingWaitingHelper();

 private:
  room::JRMeetingsHost& host_;
  room::JRConferenceEventsHost& conferenceEvents_;
  JMRoomEvents& events_;
  std::unique_ptr<JMMeetingSchedule> meetingScheduler_;
  std::unique_ptr<JMCalendarUtilHelper> calendarUtilHelper_;
  std::unique_ptr<JMRoomControlDelegate> roomDelegate_;
  std::unique_ptr<JRMeetingStatusHelper> meetingStatusHelper_;
  std::unique_ptr<JRMeetingAutoLauncher> meetingAutoLauncher_;
  std::unique_ptr<JRCheckInHelper> checkInHelper_;
  std::unique_ptr<JRMeetingWaitingHelper> meetingWaitingHelper_;
};
