#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/jcommonui/tick_sources.h"
#include "room/core/room_events.h"

class JMGoogleCalendarItemAdapter;
namespace room {
class JRMeetingsHost;
}

// Automatic start and end of booked meetings (the hub's meetingAutoLauncher), when the web options of
// the room account ask for it. A booked meeting starts on the first tick after its start time (and
// not at all when the room reaches it 10 minutes or more late) and ends on the first tick after its
// end. Around that it shows the alerts that go with it: a countdown to the automatic start while the
// room is idle, a banner announcing the next meeting while the room is in another one, two banners
// before the automatic end, and two before a time-limited meeting runs out. A meeting of another
// service that the calendar event only carries is handed to the connected controllers.
//
// It is a 10 s sink of the shared second tick source while automatic start or end is on. It reads the
// day's meetings from the calendar engine and the meeting state from the meeting status object; each
// meeting occurrence is started at most once while it lasts and ended at most once that day.
// Everything runs on the main thread.
class JRMeetingAutoLauncher : public JRCommonTimerSinkProtocol,
                              public room::JRSignInObserver,
                              public room::JRSignOutObserver,
                              public room::JRUserOptionsObserver {
 public:
  using Item = std::shared_ptr<JMGoogleCalendarItemAdapter>;

  explicit JRMeetingAutoLauncher(room::JRMeetingsHost& host);
  ~JRMeetingAutoLauncher() override;
  JRMeetingAutoLauncher(const JRMeetingAutoLauncher&) = delete;
  JRMeetingAutoLauncher& operator=(const JRMeetingAutoLauncher&) = delete;

  void cleanup();
  void stopChecking();

  // ---- What the room tells it ----
  void onDovaBoxLoginFinshed() override;
  void onUserOptionUpdated() override;
  void onDovaBoxLogoutFinshed() override;
  // A touch controller connected and said what it understands (after its init-connect).
  void onControllerConnected();
  void onMeetingListUpdated();
  // A controller started a meeting from its list (number, start and end texts).
  void notifyStartMeetingByController(const std::string& meetingNumber, const std::string& startTime,
                                      const std::string& endTime);
  // A controller placed the call of a meeting of another service.
  void notifyStart3rdPartyCallByController();
  // How long a time-limited meeting has left (65535: no limit).
  void showFreeMeetingAutoEndRemainTime(int32_t seconds);
  void notifyOnConfLeave();
  // The host created a new conference window: a start waiting for the last meeting to go may run.
  void onConfInstanceDidCreated();

  // ---- Questions ----
  bool isAutoStartMeetingEnabled() const { return autoStartScheduledMeeting_; }
  bool isAutoEndMeetingEnabled() const { return autoEndScheduledMeeting_; }
  bool isAutoStartEndMeetingEnabled() const { return autoStartScheduledMeeting_ && autoEndScheduledMeeting_; }
  bool isControllerSupportAutoStartEndMeeting() const;
  // The meeting alert view draws the automatic-start prompt for this title.
  bool willThisMeetingBeAutoStarted(const std::string& title) const;
  // The title the room shows for a calendar item (private meetings, creators' names, "No Subject").
  std::string getDisplayingTitleByCalendarItem(const JMGoogleCalendarItemAdapter* item) const;
  std::string getTitleFromCreator(const std::string& name) const { return getTitleFromName(name); }
  std::string getTitleFromEmail(const std::string& address) const;
  std::string getTitleFromName(const std::string& name) const;

  // ---- The shared tick source ----
  int64_t checkTimeIntervalInSeconds() override { return 10; }
  void onTimerFired(int64_t tick) override;
  void registerSink();
  void unregisterSink();
  void rescheduleTimer();
  bool isTimerStarted() const { return _isTimerStarted; }

  // ---- State ----
  const Item& nextMeetingForAutoStart() const { return nextMeetingForAutoStart_; }
  const Item& cachedMeetingForAutoStart() const { return cachedMeetingForAutoStart_; }
  const std::vector<Item>& autoStartedMeetings() const { return autoStartedMeetings_; }
  const std::vector<Item>& autoEndedMeetings() const { return autoEndedMeetings_; }
  const Item& latestFreeEndAlertMeetingInfo() const { return latestFreeEndAlertMeetingInfo_; }

  static bool isSameMeeting(const JMGoogleCalendarItemAdapter* a, const JMGoogleCalendarItemAdapter* b);
  static bool isMeetingNumberValid(const std::string& number) { return !number.empty() && number != "0"; }

 private:
  void onAutoLaunchConfigurationUpdated();
  Item getNextMeetingForAutoStart() const;
  bool needAutoStartThisMeeting(const Item& item) const;
  bool checkMeetingForAutoStart();
  void autoStartNextMeeting();
  void autoStartMeeting(const Item& item);
  void autoStartDovaMeeting(const Item& item);
  void notifyJRCJoinThirdPartyMeeting(const Item& item);
  static bool isValidThirdPartyMeetingItem(const JMGoogleCalendarItemAdapter* item);
  Item getOngoingScheduledMeeting() const;
  bool isThisMeetingInSchduledTime(const JMGoogleCalendarItemAdapter* item) const;
  bool checkMeetingForAutoEnd(const Item& ongoing);
  void alertAutoEndMeeting(const Item& ongoing);
  void alertAutoStartMeeting();
  void alertAutoStartMeetingWhileRoomIdle();
  void alertAutoStartMeetingWhileRoomBusy();
  bool isRoomIdle() const;
  void showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting);
  void stopShowingEndMeetingWarning();
  void hideAutoStartAlert();
  bool isEnteringOrEnteredMeeting() const;
  bool isMeetingInProgress() const;
  // Adds to a remembered list after pruning it: the started list of what has ended by now, the others
  // of what ended before today.
  void rememberStarted(const Item& item);
  void rememberForToday(std::vector<Item>& list, const Item& item);
  static bool contains(const std::vector<Item>& list, const Item& item);

  room::JRMeetingsHost& host_;
  bool autoStartScheduledMeeting_ = false;
  bool autoEndScheduledMeeting_ = false;
  bool _isTimerStarted = false;
  std::vector<Item> autoStartedMeetings_;
  std::vector<Item> autoEndedMeetings_;
  std::vector<Item> firstAlertMeetings_;
  std::vector<Item> lastAlertMeetings_;
  Item nextMeetingForAutoStart_;
  Item cachedMeetingForAutoStart_;
  Item latestFreeEndAlertMeetingInfo_;
  int32_t lastFreeMeetingEndRemainSeconds_ = 0;
};
