#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"

class JMGoogleCalendarItemAdapter;
namespace room {
class JRMeetingsHost;
}

// The calendar engine: holds the room calendar's current list of items, as the back end last
// delivered it, and runs the room's calendar clock, a main-queue timer that ticks every 10 s (the
// first tick 1 s after start) and on each tick
//   1. shows the upcoming-meeting banner 10 minutes and 1 minute before the day's next meeting while
//      the room is busy with something else (600 to 609 s and 60 to 69 s before, for 15 s),
//   2. refreshes the calendar list every 90th tick (15 minutes),
//   3. drives the check-in reminder, the automatic check-in and the release of the meeting that runs
//      in the calendar now (the check-in object decides whether and how).
// It answers the day-scoped questions others ask (today's meetings, the next, the current one) and
// reloads the list when the calendar account is switched.
//
// Day terms, with now the current time and S, E an item's start and end: today's midnight is the
// room's local midnight of now's date; a today's item starts in [midnight, midnight + 86400 s]; the
// next item is the first today's item in list order with now <= S; the current item the first with
// S < now <= E. The list keeps the back end's order. Everything runs on the main thread.
class JMCalendarEngine {
 public:
  using Item = std::shared_ptr<JMGoogleCalendarItemAdapter>;

  static constexpr const char* kJMCalendarEngineInstantTopic = "Instant Meeting";
  static constexpr const char* kJMCalendarEngineLocalShareTopic = "Share Now";

  explicit JMCalendarEngine(room::JRMeetingsHost& host);
  ~JMCalendarEngine();
  JMCalendarEngine(const JMCalendarEngine&) = delete;
  JMCalendarEngine& operator=(const JMCalendarEngine&) = delete;

  void cleanup();
  void startIdleMessageProcessing();
  void stopIdleMessageProcessing();
  // One tick of the calendar clock.
  void processIdleMessages();

  // A list result: on success the items are fetched from the engine anew.
  void onListCalendarReady(bool success);
  void onLogoutFinished();
  void onCalendarAccountSwitch();
  // Chooses the calendar type from the account's calendar access and hands it to the facade.
  void updateCalendarType();

  const std::optional<std::vector<Item>>& calenderList() const { return calenderList_; }
  void setCalenderList(std::optional<std::vector<Item>> list) { calenderList_ = std::move(list); }

  bool hasTodayNoMeetings() const;
  bool isThisTodaysMeeting(const JMGoogleCalendarItemAdapter* item) const;
  platform::WallTime getFirstSecondOfToday() const;
  Item getTodaysNextMeetingItem() const;
  Item getCurrentMeetingItem() const;
  std::vector<Item> getTodayMeetings() const;
  std::vector<Item> getTodayMeetingsNotFinishedYet() const;
  bool hasNoMeetingInUpcomingMinutes(int32_t minutes) const;
  static bool isThisInstantMeeting(const JMGoogleCalendarItemAdapter* item);
  static bool isThisLocalShareMeeting(const JMGoogleCalendarItemAdapter* item);
  Item getCalendarItemWithMeetingName(const std::string& name, const std::string& meetingNumber,
                                      const std::optional<platform::WallTime>& startDate,
                                      const std::optional<platform::WallTime>& endDate) const;
  Item getCalendarItemWithMeetingNumber(const std::string& meetingNumber,
                                        const std::optional<platform::WallTime>& startDate,
                                        const std::optional<platform::WallTime>& endDate) const;

  void stopShowingNextMeetingWarning();
  void hideCheckInAlert();

  // The refresh counter: ticks taken since the engine was made (every 90th tick refreshes).
  int32_t refreshTickCount() const { return refreshTicks_; }

 private:
  void checkNextMeetingInfo();
  void checkFirstAlert4NextMeeting(const Item& next);
  void checkLastAlert4nextMeeting(const Item& next);
  void showUpcomingAlert(const Item& next, int32_t minutes, int64_t seconds);
  void checkRefreshCalendar();
  void checkCurrentMeetingInfo();
  void checkShouldShowCheckInAlert(const Item& current);
  void checkShouldAutoCheckInCurrentMeeting(const Item& current);
  void checkShouldReleaseCurrentMeeting(const Item& current);
  void checkNewMeetingCheckInAlert();
  void logReleasedItem(const JMGoogleCalendarItemAdapter& item) const;
  // Seconds from now to the date (fractional).
  static double secondsUntil(platform::WallTime date);

  room::JRMeetingsHost& host_;
  std::optional<std::vector<Item>> calenderList_;
  platform::TimerHandle timer_;
  // Cleaned up once: by its owner, or else as it ends.
  bool cleanedUp_ = false;
  double lastTimeRefreshCalendarList_ = 0;
  int32_t refreshTicks_ = 0;
};

// Date texts for scheduling, each in the system's locale and the room's time zone.
namespace room::meetings {
// The two dates fall on the same day ("yyyy-MM-dd").
bool sameDayWith(platform::WallTime date, platform::WallTime other);
std::string scheduleMeetingTimeString(platform::WallTime date);       // "h:mma z"
std::string scheduleMeetingDateString(platform::WallTime date);       // "yyyy-M-d"
std::string scheduleMeetingDateLocalString(platform::WallTime date);  // long date, no time
std::string scheduleMeetingTimeLocalString(platform::WallTime date);  // long time, no date
}  // namespace room::meetings
