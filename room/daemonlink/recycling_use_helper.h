#pragma once

// Nightly maintenance: a timer wakes the room every three hours; between 01:00 and 06:00 local time
// it restarts the computer when the rules allow it (the early hours of Saturday with the web
// portal's automatic restart on, or any night after an audio failure; never in a meeting, never
// without an automatic sign-in to come back to, at most once a day this way, and not on a computer
// started by hand since midnight less than six hours ago). It also carries out the restart requests
// of the paired controller and the web portal, rejoining the meeting they interrupted after the next
// sign-in, and reports the automatic sign-in to health reporting every six hours. Inside the window
// it also runs the night's jobs once: the automatic audio check and self-test, log cleaning, the
// direct-presentation passcode, the room phone's cloud-line query and the web settings. A system
// audio failure restarts the computer when nobody is using the room and it will come back signed in;
// otherwise the paired controllers are asked, or the administrators told once.
//
//   recyclingHelper_ = std::make_unique<JRRecyclingUseHelper>(host, defaults);  // timer starts
//   recyclingHelper_->onDovaBoxLoginFinshed();                                   // rejoins
//   recyclingHelper_->cleanup();                                                 // timer stops
//
// Machine facts (uptime, the display manager's automatic sign-in) come from SystemInfoReader. Times
// are the process clock's, in the local time zone. Main thread only.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/commonkit/log_cleaner.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/room_events.h"
#include "room/daemonlink/recycling_host.h"
#include "room/daemonlink/system_info_reader.h"

// What decides a scheduled restart, each fact as the tick sees it.
struct JRRestartFacts {
  bool autoRestartOption = false;
  bool audioIssue = false;
  bool inMeeting = false;
  bool autoLoginValid = false;
  bool restartNight = false;
  bool inWindow = false;
  bool restartedAutomaticallyToday = false;
  bool restartedByHandToday = false;
};

class JRRecyclingUseHelper final : public room::JRSignInObserver,
                                   public room::JRConferenceReadyObserver,
                                   public room::JRConferenceLeaveObserver,
                                   public room::JRControllerConnectedObserver,
                                   public room::JRControllerDisconnectedObserver {
 public:
  static constexpr std::chrono::seconds kInterval{10800};
  static constexpr const char* kRestartDateKey = "JRRecyclingRestartDate";
  static constexpr const char* kSavedMeetingKey = "JRRecyclingSavedMeetingID";
  // The night's room-phone query and web-settings refresh wait this long after the tick.
  static constexpr std::chrono::seconds kPbxQueryDelay{120};
  static constexpr std::chrono::seconds kWebSettingsDelay{240};
  // A failure seen before a meeting, outside the window, restarts only with no meeting this soon.
  static constexpr int32_t kUpcomingMeetingMinutes = 30;

  JRRecyclingUseHelper(JRRecyclingHost& host, platform::UserDefaults& defaults,
                       room::SystemInfoReader reader = room::SystemInfoReader());
  ~JRRecyclingUseHelper();
  JRRecyclingUseHelper(const JRRecyclingUseHelper&) = delete;
  JRRecyclingUseHelper& operator=(const JRRecyclingUseHelper&) = delete;

  void initModule();
  void cleanup();
  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLoginFinshedAfterDealy();
  void notifyOnConfReady() override;
  void notifyOnConfLeave() override { finishPendingJRCRequest(); }
  void onControllerConnected() override { finishPendingJRCRequest(); }
  void onControllerDisconnected() override { finishPendingJRCRequest(); }

  // The audio layer saw a system audio failure on a device (0 microphone, 1 speaker).
  void onAudioTimestampIssue(int32_t type);
  // The automatic self-test failed and may restart: leave the meeting and restart.
  void onAudioDiagTestFailed();

  // Restart requests of the paired controller and the web portal; NO when the computer would not
  // come back signed in.
  bool onJRCRestartOS(bool restart, bool rejoin);
  bool onWebRestartOS(bool rejoin);

  bool isOSAutoLoginEnabled();
  // Seconds since the computer started; -1 when unknown.
  double getUptime() const { return reader_.uptimeSeconds(); }

  // The rule, in its fixed order (the first decisive test ends it).
  static bool canRestartOSNow(const JRRestartFacts& facts);
  // Runs one tick now (the timer's work).
  void processIdleMessages();

  // The system-audio detector; its failure flag opens every night's window for a restart. Null
  // after cleanup.
  room::JRSystemAudioIssueDetection* audioIssueDetector() const { return audioIssueDetector_.get(); }
  bool timerRunning() const { return timer_.active(); }

  // The three log folders cleaned each night, with their records, in cleaning order.
  struct LogCleaning {
    std::string folder;
    std::vector<logging::LogFilterItem_s> filters;
  };
  static std::vector<LogCleaning> logCleanings(const room::util::LogLocations& at);

 private:
  void startIdleMessageProcessing();
  void updateReportInfo();
  void checkRecycling();
  JRRestartFacts currentFacts();
  int64_t firstSecondOfToday() const;
  void markRestartedStatus();
  void restartOSAction();
  void saveMeetingIDToBeRejoined();
  void reportOSAutoLogin();
  bool audioIssueDetected() const;
  bool isInDailyCheckingTimeRange() const;
  void reportITAboutRoboticAudioIssue();
  void finishPendingJRCRequest();
  void runNightlyJobs();
  void doCleanLog();

  JRRecyclingHost& host_;
  platform::UserDefaults& defaults_;
  room::SystemInfoReader reader_;
  platform::TimerHandle timer_;
  int32_t logDuration_ = 0;
  std::unique_ptr<room::JRSystemAudioIssueDetection> audioIssueDetector_;
  int64_t savedMeetingID_ = 0;
  bool isAskingJRC2HandleAudioIssue_ = false;
  bool alreadyRefreshedDirectPresentationPasscode_ = false;
  bool alreadyRefreshedQueryPbxInfo_ = false;
  bool alreadyRefreshedThirdPartyMeetParserRule_ = false;
  bool alreadyDoCleanLog_ = false;
  bool isReportingOSAutoLogin_ = false;
};
