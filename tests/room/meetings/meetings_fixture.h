#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/meeting_helper_api.h"
#include "engine/sim/scenario.h"
#include "engine/sim/sim_calendar.h"
#include "engine/sim/sim_engine.h"
#include "platform/commonkit/message_queue.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/tick_sources.h"
#include "room/core/adapters/conf_utils_helper.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter_host.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/mx_pt_ui.h"
#include "room/meetings/calendar_engine.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/check_in_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/meetings/meeting_schedule.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/meetings/meetings_host.h"
#include "room/notifications/room_app_notifications.h"
#include "room/usage/fake_usage_host.h"
#include "room/usage/usage_tracking_helper.h"
#include "support/log_capture.h"
#include "support/manual_time.h"
#include "support/recording_adapter_host.h"

namespace room::test {

using namespace std::chrono_literals;

// The room as the meeting objects see it: every answer a plain field a test sets, every call to an
// object outside the subsystem written to a journal ("notifyListMeeting 1"), and the meeting objects
// themselves as the fixture made them.
class FakeMeetingsHost : public JRMeetingsHost {
 public:
  // Null before makeObjects and again once destroyObjects has cleared the pointers, so code that
  // reaches a sibling through the host gets null at those times, not a stale object.
  JRMeetingStatusHelper* meetingStatusHelper() const override { return status; }
  JMCalendarUtilHelper* calendarUtilHelper() const override { return facade; }
  JRCheckInHelper* checkInHelper() const override { return checkIn; }
  JMMeetingSchedule* meetingScheduler() const override { return scheduler; }
  JRMeetingAutoLauncher* meetingAutoLauncher() const override { return launcher; }

  bool dovaHasGoogleCalendar() const override { return googleCalendar; }
  bool dovaHasOutlookCalendar() const override { return outlookCalendar; }
  // Journals first, then calls the launcher within the same call, so whatever the launcher does in
  // answer lands after "updateMeetingList" in the journal. Without a launcher the call is only
  // recorded.
  void updateMeetingList() override {
    add("updateMeetingList");
    if (launcher) launcher->onMeetingListUpdated();
  }
  void showUpcomingMeetingTime(int32_t minutes) override { add("showUpcomingMeetingTime " + std::to_string(minutes)); }
  void hideUpcomingMeetingTime() override { add("hideUpcomingMeetingTime"); }
  // Arguments follow the name, parted by single spaces, with booleans as 1 or 0: five minutes and
  // automatic give "showEndingCurrentEventTime 5 1".
  void showEndingCurrentEventTime(int32_t minutes, bool automatic) override {
    add("showEndingCurrentEventTime " + std::to_string(minutes) + " " + flag(automatic));
  }
  void hideEndingCurrentEventTime() override { add("hideEndingCurrentEventTime"); }
  void showCheckInAlert() override { add("showCheckInAlert"); }
  void hideCheckInAlert() override { add("hideCheckInAlert"); }
  void showRoomWillBeOccupied() override { add("showRoomWillBeOccupied"); }
  void hideRoomWillBeOccupied() override { add("hideRoomWillBeOccupied"); }
  JMRoomPTConfUtilsHelper* conferenceUtility() const override { return conferenceUtil.get(); }

  void showWaitingPromoteWindow(bool promote) override { add("showWaitingPromoteWindow " + flag(promote)); }
  void closeWaitingPromoteWindow() override { add("closeWaitingPromoteWindow"); }

  void showInvalidRoomAccountWarning() override { add("showInvalidRoomAccountWarning"); }
  // The title goes in as it is, so one with spaces cannot be split back out of the line. Compare
  // the whole line, or a prefix that ends with the phase.
  void handleAutoStartMeetingAlert(int32_t phase, const std::string& title, const std::string& startTime,
                                   int32_t minutes) override {
    add("handleAutoStartMeetingAlert " + std::to_string(phase) + " " + title + " " + startTime + " " +
        std::to_string(minutes));
  }
  void updateAutoStartRemainingMinutes(int32_t minutes) override {
    add("updateAutoStartRemainingMinutes " + std::to_string(minutes));
  }

  void notifyCallStatusUpdate() override { add("notifyCallStatusUpdate"); }
  void notifyWebinarRoleChanged(int32_t action) override { add("notifyWebinarRoleChanged " + std::to_string(action)); }
  void notifyListMeeting(bool success) override { add("notifyListMeeting " + flag(success)); }
  void notifyScheduleCalendarEvent(int32_t result) override {
    add("notifyScheduleCalendarEvent " + std::to_string(result));
  }
  void notifyDeleteCalendarEvent(int32_t result) override {
    add("notifyDeleteCalendarEvent " + std::to_string(result));
  }
  void notifyStartPMI(bool success, int32_t duration) override {
    add("notifyStartPMI " + flag(success) + " " + std::to_string(duration));
  }
  // The last two strings are dropped, so a test cannot check them through the journal.
  void notifyShareNow(bool success, const std::string& number, const std::string&, const std::string&) override {
    add("notifyShareNow " + flag(success) + " " + number);
  }
  void notifyAskToJoinThirdPartyMeeting(const JMGoogleCalendarItemAdapter& item) override {
    add("notifyAskToJoinThirdPartyMeeting " + item.getThirdPartyMeetingNumber());
  }

  std::optional<std::string> roomAbbreviatedName() const override { return roomName; }
  int32_t currentMeetingType() const override { return meetingType; }
  // Answers from the same field as dovaHasOutlookCalendar, so a test cannot make the two differ.
  bool voduzoCanAccessOutlookCalendar() const override { return outlookCalendar; }
  // Besides the journal line, keeps the times and the third-party number for
  // meetingItemStartFromCalendar to hand back. A missing time becomes an empty string, and the
  // number stays empty unless the item names a provider. The next call replaces all three.
  void storeMeetingItemStartFromCalendar(const JMGoogleCalendarItemAdapter& item) override {
    add("storeMeetingItemStartFromCalendar " + item.getMeetingNumber());
    started = {item.getStartTime().value_or(""), item.getEndTime().value_or(""),
               item.getThirdPartyMeetingServiceProvider() ? item.getThirdPartyMeetingNumber() : ""};
  }
  CalendarStartedMeeting meetingItemStartFromCalendar() const override { return started; }
  bool hasControllerConnected() const override { return controllerConnected; }
  bool supportsAutoStartEndMeeting() const override { return controllerSupportsAutoStart; }

  std::string meetingWindowMeetingNumber() const override { return windowMeetingNumber; }
  bool isScheduleForLaptopShare() const override { return laptopShare; }
  bool isPSTNCalloutMeeting() const override { return pstnCallout; }
  // Only records the request unless onLeave is set. With playMeetingWindow in use, the hook makes
  // the engine leave, and the status helper hears of it through the call status notification, not
  // from here.
  void leaveMeeting(bool remote) override {
    add("leaveMeeting " + flag(remote));
    if (onLeave) onLeave();
  }
  int32_t shareInstructionState() const override { return shareInstruction; }
  bool isAirPlayClientConnected() const override { return airPlay; }
  bool isAirPlayClientConnectedAsApple() const override { return airPlayApple; }
  bool isShowingSharingInstructionOnJR() const override { return sharingInstruction; }
  void stopAirPlay() override { add("stopAirPlay"); }
  // Journals the type but leaves the meetingType field alone, so currentMeetingType keeps
  // answering what the test set.
  void setMeetingType(int32_t type) override { add("setMeetingType " + std::to_string(type)); }
  void showShareDescription(bool show, bool laptop) override {
    add("showShareDescription " + flag(show) + " " + flag(laptop));
  }
  // True only for a real item, during a meeting, with equal numbers. The check for an empty window
  // number matters when an item has no number either: two empty strings would otherwise count as
  // the same meeting.
  bool isCalendarMeetItemSameAsCurrentMeeting(const JMGoogleCalendarItemAdapter* item) const override {
    const bool inProgress = status && status->isMeetingInProgress();
    return item && inProgress && !windowMeetingNumber.empty() && item->getMeetingNumber() == windowMeetingNumber;
  }
  std::string activeMeetingPersonalLink() const override { return personalLink; }

  bool isInSIPCall() const override { return sipCall; }
  void hangupActiveCall() override { add("hangupActiveCall"); }
  void notifyCallStatusUpdated() override { add("notifyCallStatusUpdated"); }
  void removeCallingNumber() override { add("removeCallingNumber"); }

  void onScheduleMeetingResult(int32_t result) override { add("onScheduleMeetingResult " + std::to_string(result)); }
  void onScheduleMeetingNumberReady(const std::string& number) override {
    add("onScheduleMeetingNumberReady " + number);
  }
  void onCancelMeetingResult(int32_t result) override { add("onCancelMeetingResult " + std::to_string(result)); }

  std::optional<int64_t> activeMeetingNumberOfMeetingList() const override { return meetingListNumber; }
  bool isInMeetingByMeetingList() const override { return meetingListInMeeting; }

  // The calls whose line starts with the prefix, in order.
  std::vector<std::string> calls(const std::string& prefix = "") const {
    std::vector<std::string> out;
    for (const auto& c : journal) {
      // Searching backwards from position 0 can match only at the start, so this is a starts-with
      // test, and an empty prefix takes every line. Prefixes can catch more than meant:
      // "notifyCallStatusUpdate" also picks up "notifyCallStatusUpdated", and
      // "showUpcomingMeetingTime 1" also picks up the line for 10 minutes.
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
  // Needs the whole line, arguments included: "notifyListMeeting" alone is not found when the
  // journal holds "notifyListMeeting 1".
  bool called(const std::string& line) const {
    for (const auto& c : journal) {
      if (c == line) return true;
    }
    return false;
  }

  // These five are borrowed from the fixture, which sets them in makeObjects and nulls them before
  // it deletes the objects.
  JRMeetingStatusHelper* status = nullptr;
  JMCalendarUtilHelper* facade = nullptr;
  JRCheckInHelper* checkIn = nullptr;
  JMMeetingSchedule* scheduler = nullptr;
  JRMeetingAutoLauncher* launcher = nullptr;
  std::unique_ptr<JMRoomPTConfUtilsHelper> conferenceUtil = std::make_unique<JMRoomPTConfUtilsHelper>();

  bool googleCalendar = true;
  bool outlookCalendar = false;
  std::optional<std::string> roomName = "Aurora";
  int32_t meetingType = 0;
  CalendarStartedMeeting started;
  bool controllerConnected = false;
  bool controllerSupportsAutoStart = false;
  // Decimal digits, or empty when the window has no meeting. playMeetingWindow keeps it in step
  // with the engine; otherwise the test sets it.
  std::string windowMeetingNumber;
  bool laptopShare = false;
  bool pstnCallout = false;
  int32_t shareInstruction = 0;
  bool airPlay = false;
  bool airPlayApple = false;
  bool sharingInstruction = false;
  std::string personalLink;
  bool sipCall = false;
  std::optional<int64_t> meetingListNumber;
  bool meetingListInMeeting = false;
  std::function<void()> onLeave;
  // The host only appends, so a test interested in later calls alone has to clear it or compare
  // sizes.
  std::vector<std::string> journal;

 private:
  static std::string flag(bool v) { return v ? "1" : "0"; }
  void add(std::string line) { journal.push_back(std::move(line)); }
};

// The meeting objects of the subsystem on a fake host and the simulated engine, bound through the
// engine sink as the room binds it, on the manual clock (2026-01-05 09:00:00 UTC, a Monday). The
// engine's idle processing is pumped every 100 ms, as the loader does. One engine serves the whole
// test program: the usage-tracking facade keeps the engine it first met for the life of the process.
class MeetingsFixture : public ManualTimeTest {
 protected:
  static engine::sim::SimEngine& engine() {
    // Allocated once and not deleted, so it stays valid for anything that still holds it while the
    // program exits.
    static auto* instance = new engine::sim::SimEngine();
    return *instance;
  }
  engine::sim::SimCalendar& calendar() { return engine().calendar(); }

  // Each layer is set up on the one before it: clock, message service, engine, UI module, hosts,
  // then timers. TearDown undoes them in reverse.
  void SetUp() override {
    ManualTimeTest::SetUp();
    KitMQ_SetService(&service_);
    engine().publish(service_);
    // The engine is shared, so an empty scenario replaces the one the previous test loaded.
    engine().loadScenario({});
    ui_ = std::make_unique<CMXPTUI>();
    ui_->InitModule();
    if (auto* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()) facade->setHost(&adapterHost_);
    usageHost_.inMeeting = false;
    JRUsageTrackingHelper::setSharedHost(&usageHost_);
    pump_ = platform::mainQueue().scheduleRepeating(100ms, 100ms, 1ms, [] { engine().IdleProcess(); });
    JRSecondBasedTimerHelper::initJRSecondBasedTimerHelper();
  }

  void TearDown() override {
    // Goes first because the callback from playMeetingWindow captures this fixture and uses
    // status_, which the next step destroys.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    destroyObjects();
    JRSecondBasedTimerHelper::unInitJRSecondBasedTimerHelper();
    // Stops the pump before the UI module goes and the engine is unpublished, so no idle pass runs
    // on a half-dismantled room.
    pump_.cancel();
    JRUsageTrackingHelper::setSharedHost(nullptr);
    if (auto* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()) facade->setHost(nullptr);
    ui_.reset();
    engine().unpublish(service_);
    // The service is a member of this fixture, so the global pointer must be dropped before the
    // fixture is deleted.
    KitMQ_SetService(nullptr);
    ManualTimeTest::TearDown();
  }

  // A scenario whose relative times count from now, signed in (the engine lists its calendar by
  // itself once; call listed() to let that pass).
  void load(engine::sim::Scenario scenario, bool signIn = true) {
    // Overrides whatever the scenario carried, so sign-in and join delays are the same for every
    // test that loads through here.
    scenario.signInMs = 0;
    scenario.joinMs = 500;
    engine().loadScenario(std::move(scenario));
    // Taken before the sign-in wait, so the clock already stands 300 ms past it when a signed-in
    // load returns; a runTo(60) straight after advances 59.7 s.
    loadedAt_ = platform::clock().wallNow();
    if (signIn) {
      engine().LoginWithToken(Kit::CSensitiveString(engine().scenario().token), "", 100);
      advance(300ms);
    }
  }

  // Builds the subsystem's objects on the fake host, the calendar of the type the account reaches.
  void makeObjects() {
    status_ = std::make_unique<JRMeetingStatusHelper>(host_);
    scheduler_ = std::make_unique<JMMeetingSchedule>(host_);
    facade_ = std::make_unique<JMCalendarUtilHelper>(host_);
    launcher_ = std::make_unique<JRMeetingAutoLauncher>(host_);
    checkIn_ = std::make_unique<JRCheckInHelper>(host_);
    // Filled in only after all five exist, so a constructor that asks the host for a sibling gets
    // null. The calendar type is updated last, when every pointer is in place.
    host_.status = status_.get();
    host_.scheduler = scheduler_.get();
    host_.facade = facade_.get();
    host_.launcher = launcher_.get();
    host_.checkIn = checkIn_.get();
    facade_->calendarEngine()->updateCalendarType();
  }

  void destroyObjects() {
    // Cleanup runs while the host still answers with all the objects. The pointers are then nulled
    // before anything is deleted, and the objects go in the reverse of the order they were made.
    // Each step accepts null, so a test may call this itself before TearDown does.
    if (facade_) facade_->cleanup();
    if (launcher_) launcher_->cleanup();
    if (scheduler_) scheduler_->cleanup();
    host_.status = nullptr;
    host_.scheduler = nullptr;
    host_.facade = nullptr;
    host_.launcher = nullptr;
    host_.checkIn = nullptr;
    checkIn_.reset();
    launcher_.reset();
    facade_.reset();
    scheduler_.reset();
    status_.reset();
  }

  // Lists the calendar and waits for the list to reach the calendar engine.
  void refresh() {
    facade_->refreshCalendarList();
    // The scenario's listing delay plus two periods of the 100 ms pump: a delay of 300 ms gives a
    // wait of 500 ms.
    advance(engine().scenario().listMs * 1ms + 200ms);
  }

  // Valid only between makeObjects and destroyObjects; a reference kept longer dangles.
  JMCalendarEngine& calendarEngine() { return *facade_->calendarEngine(); }

  // The host's meeting window: the conference becomes ready when the engine says the room is in the
  // meeting, and is left when the engine's call ends.
  void playMeetingWindow() {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kNoti_IPC_CallStatusChange, [this](const platform::Notification& n) {
          const int64_t callStatus = platform::valueFor(n.userInfo, "param").asInt();
          // Status 2 reports the conference ready and 0 reports it left; other values pass
          // unnoticed. The window number is stored before the status helper is told, so code that
          // compares meetings during that call already sees the new number.
          if (callStatus == 2 && status_) {
            host_.windowMeetingNumber = std::to_string(engine().record().activeMeetingNumber);
            status_->notifyOnConfReady();
          } else if (callStatus == 0 && status_ && status_->isEnteringOrEnteredMeeting()) {
            // Reached only if the status helper was entering or in a meeting, so a 0 that arrives
            // while the room is idle is not reported as a leave.
            host_.windowMeetingNumber.clear();
            status_->notifyOnConfLeave();
          }
        });
    host_.onLeave = [] { engine().leaveMeeting(); };
  }

  // Whether the engine's usage log holds the event (with the sub-event).
  static bool usage(const std::string& event, const std::string& subEvent) {
    for (const auto& e : engine().usageLog().events()) {
      // Both names must match in the same entry. This tells presence only, not how often the event
      // was logged.
      if (e.event == event && e.subEvent == subEvent) return true;
    }
    return false;
  }

  // Runs the clock to `seconds` after the scenario was loaded.
  void runTo(double seconds) {
    // The target is absolute, so steps do not add up: runTo(60) and then runTo(90) advances 30 s
    // the second time. Call load first, and keep the times rising, since a target behind the clock
    // would give advance a negative span.
    const auto target =
        loadedAt_ + std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
    advance(target - platform::clock().wallNow());
  }

  // Seconds since 1970 of the manual clock's now.
  static int64_t nowSeconds() {
    // Drops the fraction of a second, so the value is the same 300 ms after a whole second as on
    // it.
    return std::chrono::duration_cast<std::chrono::seconds>(platform::clock().wallNow().time_since_epoch()).count();
  }

  // With a start of 600 and 30 minutes, the event runs from ten to forty minutes after the
  // scenario is loaded. A negative start gives one that began before the load.
  static engine::sim::ScenarioCalendarEvent event(const std::string& id, const std::string& summary,
                                                  int64_t startsInSeconds, uint32_t minutes, int64_t number = 0) {
    engine::sim::ScenarioCalendarEvent e;
    e.eventId = id;
    e.summary = summary;
    e.startsInSeconds = startsInSeconds;
    e.durationMinutes = minutes;
    e.meetingNumber = number;
    e.creatorName = "Dana Whitfield";
    e.creatorEmail = "dana@example.com";
    return e;
  }

  Kit::CKitMessageQueueService service_;
  std::unique_ptr<CMXPTUI> ui_;
  FakeUsageHost usageHost_;
  // The room as the engine adapters see it: the calendars the account reaches are the scenario's.
  RecordingAdapterHost adapterHost_{[]() -> const engine::sim::Scenario& { return engine().scenario(); }};
  platform::TimerHandle pump_;
  // Declared ahead of the five objects built on it, so it is destroyed after them even if TearDown
  // did not delete them.
  FakeMeetingsHost host_;
  platform::WallTime loadedAt_;
  std::unique_ptr<JRMeetingStatusHelper> status_;
  std::unique_ptr<JMMeetingSchedule> scheduler_;
  std::unique_ptr<JMCalendarUtilHelper> facade_;
  std::unique_ptr<JRMeetingAutoLauncher> launcher_;
  std::unique_ptr<JRCheckInHelper> checkIn_;
};

}  // namespace room::test
