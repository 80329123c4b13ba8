#pragma once

// The room's digital signage: when the room is idle, the web portal's playlist plays on every display
// through the separate player program.
//
// The manager turns the three signage web options ("digital_signage_settings",
// "digital_signage_playlist", "digital_signage_schedules") into one configuration, picks the playlist
// in force (the default one, or that of the type-1 schedule active now with the highest priority and
// then the latest creation), and once a second decides whether signage may play: enabled, something
// to play, no calendar meeting within its margins, inside operation hours, nothing else on the
// displays (sharing instruction, audio test, microphone test, network check), the room idle for
// longer than the start delay and the application shown. It starts and stops playback through the
// player control, keeps the content cache filled, deletes content no list refers to on Sunday
// between 02:00 and 03:00, tells the controllers when playback starts and stops and keeps the system
// screen saver off while signage is enabled with playable content.
//
//   auto manager = std::make_unique<JRDigitalSignageManager>(host, playerLink);
//   manager->onDovaBoxLoginFinshed();    // full evaluation, hourly schedule timer
//
// Outside text (playlist names, URLs) is only logged (escaped by the log) and sent to the player as
// data. A playlist option that does not parse is refused with a logged reason and the previous
// playlist stays in force. Everything runs on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/dictionary.h"
#include "platform/foundation/main_queue.h"
#include "platform/jcommonui/tick_sources.h"
#include "room/core/room_events.h"
#include "room/operations/digital_signage_content_item.h"

namespace room::operations {
class JRDigitalSignageHost;
}
class JRDigitalSignageContentDownloader;
class JRDigitalSignagePlayerLink;
class JRDigitalSignageStandaloneAppHelper;

class JRDigitalSignageManager : public JRCommonTimerSinkProtocol,
                                public room::JRSignInObserver,
                                public room::JRSignOutObserver,
                                public room::JRConferenceReadyObserver,
                                public room::JRUserOptionsObserver {
 public:
  static constexpr double kDefaultDelayToStart = 3.0;
  static constexpr double kDefaultStopBeforeMeeting = 5.0;
  // What the room takes of the portal's lists: every item may be content it downloads and keeps, so a
  // list (the default one, or a schedule's) keeps its first kMaxPlaylistItems items and the schedules
  // their first kMaxSchedules entries; the rest is refused with one line.
  static constexpr size_t kMaxPlaylistItems = 500;
  static constexpr size_t kMaxSchedules = 100;

  using PlayList = std::vector<JRDigitalSignageContentItem>;

  // A schedule as the manager keeps it: its times (type -1 when outside 0 to 5) and its playlist.
  struct ScheduleEntry {
    int32_t type = -1;
    int32_t priority = 0;
    std::string startDate, endDate, createTime;
    PlayList playList;
  };

  // The option set rebuilt from the web options at each evaluation.
  struct OptionSet {
    bool enabled = false;
    bool playRandomly = false;
    double delayToStart = 0;
    double stopBeforeMeeting = 0;
    bool playMute = false;
    platform::Dictionary screenSets;
    std::optional<PlayList> playList;
    std::optional<std::vector<ScheduleEntry>> scheduleList;
  };

  JRDigitalSignageManager(room::operations::JRDigitalSignageHost& host, JRDigitalSignagePlayerLink& playerLink);
  ~JRDigitalSignageManager() override;
  JRDigitalSignageManager(const JRDigitalSignageManager&) = delete;
  JRDigitalSignageManager& operator=(const JRDigitalSignageManager&) = delete;

  // The options arrive as their JSON text in a string value.
  void onDigitalSignageOptionUpdatedWithSettings(const platform::Value& settings);
  void onDigitalSignageOptionUpdatedWithPlaylist(const platform::Value& playlist);
  void onDigitalSignageOptionUpdatedWithSchedulelist(const platform::Value& schedules);
  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  void onUserOptionUpdated() override;
  void onRoomInfoUpdated();
  void onJakChanged();
  void onScreenSettingUpdated();
  void onOperationTimeStartTime();
  void onOperationTimeEndTime();
  void notifyOnConfReady() override;
  void onStandaloneAppLaunched();
  void cleanup();

  bool enabled() const { return enabled_; }
  bool isRunning() const { return isPlaying_ || isPreviewing_; }
  std::string getDigitalSignageJak() const;

  // JRCommonTimerSinkProtocol: the 1 s check.
  void onTimerFired(int64_t tick) override;
  int64_t checkTimeIntervalInSeconds() override { return 1; }

  // The option set read from the web options (also what the hourly evaluation reads). Each text is
  // logged when it differs from what the last reading logged (a sign-in logs them whole again).
  OptionSet getDigitalSignageOption();
  // The playlist in force for the option set now.
  PlayList updatePlayList(const OptionSet& options) const;
  void checkTimerFired();
  bool canPlay();
  // Asks for the content of the playlist in force that is not cached (or, with all of it cached, of
  // every list); again after the list's duration while any was asked for, and when a failed
  // download's wait is over.
  void downloadContentInBackgroundIfNeeded();

  // State a test reads.
  const PlayList& playList() const { return playList_; }
  const PlayList& defaultPlayList() const { return defaultPlayList_; }
  double totalDuration() const { return totalDuration_; }
  double delayToStart() const { return delayToStart_; }
  double stopBeforeMeeting() const { return stopBeforeMeeting_; }
  bool playRandomly() const { return playRandomly_; }
  bool isMutedPlayListByUser() const { return isMutedPlayListByUser_; }
  bool timerRegistered() const { return timerRegistered_; }
  bool isPlaying() const { return isPlaying_; }
  bool needReplayManually() const { return needReplayManually_; }
  const std::optional<platform::Dictionary>& currentScreenSet() const { return currentScreenSet_; }
  const std::vector<ScheduleEntry>& scheduleList() const { return scheduleList_; }
  JRDigitalSignageStandaloneAppHelper& playerControl() { return *player_; }
  JRDigitalSignageContentDownloader& downloader() { return *downloader_; }

 private:
  void applyOptions(const OptionSet& options);
  void configEnabled(bool enabled, const platform::Dictionary& screenSets, bool playRandomly, double delayToStart,
                     double stopBeforeMeeting, bool playMute, const PlayList& playList);
  void enableDigitalSignageAction();
  void disableDigitalSignageAction();
  std::optional<platform::Dictionary> validScreenSet(const platform::Dictionary& screenSets) const;
  bool shouldStopForScheduledMeeting() const;
  void restartIfNeeded();
  void restart();
  void startPlay();
  void stop();
  void calculateTotalDuration();
  void downloadWithPlaylist(const PlayList& items);
  PlayList getAllListContents(const OptionSet& options) const;
  // Whether the playlist and, where the room uses them, the schedules are known: a list that is missing
  // or unreadable names nothing, so cleaning the cache against it would empty the cache.
  bool everyListKnown(const OptionSet& options) const;
  void deleteUnusedFiles(const PlayList& items);
  void registerTimer();
  void unregisterTimer();
  void startScheduleTimer();
  void armScheduleTimer();
  void stopScheduleTimer();
  void onScheduleListUpdatedTimer();
  // A set clock or a new time zone, from either observer: evaluated at most once a second, however
  // often the system sets its clock (a time daemon may step it several times a second for minutes).
  void onSystemClockChanged();
  void evaluateClockChange();
  // Observes the clock and zone notices while the 1 s check or the schedule timer runs.
  void observeClockChanges();
  OptionSet currentOptionSet() const;
  // A playlist text into the option set: "" clears the default playlist, a text that is not a JSON
  // array is refused (logged) and the default playlist stays in force.
  void takePlaylistText(const std::string& text, OptionSet& options);

  room::operations::JRDigitalSignageHost& host_;
  std::unique_ptr<JRDigitalSignageContentDownloader> downloader_;
  std::unique_ptr<JRDigitalSignageStandaloneAppHelper> player_;

  bool enabled_ = false;
  platform::Dictionary screenSets_;
  bool playRandomly_ = false;
  double delayToStart_ = kDefaultDelayToStart;
  double stopBeforeMeeting_ = kDefaultStopBeforeMeeting;
  bool isMutedPlayListByUser_ = false;
  PlayList playList_;
  PlayList defaultPlayList_;
  std::vector<ScheduleEntry> scheduleList_;
  bool timerRegistered_ = false;
  std::optional<platform::Dictionary> currentScreenSet_;
  bool needReplayManually_ = false;
  bool isPlaying_ = false;
  double totalDuration_ = 0;
  bool isPreviewing_ = false;
  platform::TimerHandle scheduleTimer_;
  bool scheduleTimerOn_ = false;
  // The clock sets heard and not yet evaluated, and what they are for.
  platform::TimerHandle clockSetTimer_;
  std::optional<platform::Duration> lastClockSetEvaluation_;
  int64_t clockSetsHeard_ = 0;
  bool observingClock_ = false;
  // An evaluation that repeats what the last one logged says only what changed (a clock set); one that
  // changes the option texts, what plays or whether signage is on logs all of its lines.
  bool quiet_ = false;
  // Whether the last reading of the options found a text that differs from what was logged before.
  bool optionTextsChanged_ = false;
  // Whether applying the option set now would change the playlist in force or whether signage is on.
  bool evaluationChanges(const OptionSet& options) const;
  // What the last reading of the options logged of each text (its length and hash), so an unchanged
  // text (a playlist may be kilobytes) is not written again.
  struct LoggedText {
    size_t length = 0;
    size_t hash = 0;
    bool logged = false;
  };
  LoggedText loggedSettings_, loggedPlaylist_, loggedSchedules_;
  // Work posted to the main queue runs only while the manager exists.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The option texts taken apart as the manager reads them (exposed for tests and the fuzz target).
namespace room::operations::signage {

// The settings object into the option set; false (enabled stays false) when the text is not a JSON
// object.
bool parseSettings(const std::string& text, JRDigitalSignageManager::OptionSet& options);
// The playlist array; nullopt with a reason when the text is not a JSON array.
std::optional<JRDigitalSignageManager::PlayList> parsePlaylist(const std::string& text, std::string* reason);
// The schedules array; nullopt when the text is not a JSON array.
std::optional<std::vector<JRDigitalSignageManager::ScheduleEntry>> parseSchedules(const std::string& text);
// The screen sets of the "do" bits.
platform::Dictionary screenSetsFromBits(int64_t bits);

}  // namespace room::operations::signage
