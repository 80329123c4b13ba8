/*
 * A repeating timer drives two things on each tick: a report of the automatic sign-in after every
 * second tick, and a check that either restarts the computer or runs the night's jobs. The check
 * gathers its facts first and hands them to a rule without side effects, so the decision can be
 * read apart from its inputs. Audio failures and restart requests come in between ticks and share
 * the same final restart step. The restart day and the meeting to rejoin are kept in user defaults
 * because they must outlive the process. The other flags live in memory and begin afresh with each
 * new object.
 */
#include "room/daemonlink/recycling_use_helper.h"

#include <time.h>

#include <cctype>
#include <filesystem>
#include <random>

#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "room/notifications/conference_notifications.h"

namespace {

// The cast to unsigned char matters: tolower is undefined for negative values, which a plain char
// can hold for bytes above 127.
std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// localtime_r fills the caller's own struct, whereas localtime would return a shared one that a
// later call overwrites.
tm localTimeOf(platform::WallTime when) {
  const time_t seconds = std::chrono::system_clock::to_time_t(when);
  tm local{};
  localtime_r(&seconds, &local);
  return local;
}

int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(platform::clock().wallNow().time_since_epoch()).count();
}

}  // namespace

// The timer runs from construction on, so no later call is needed to start it; initModule only
// logs.
JRRecyclingUseHelper::JRRecyclingUseHelper(JRRecyclingHost& host, platform::UserDefaults& defaults,
                                           room::SystemInfoReader reader)
    : host_(host), defaults_(defaults), reader_(std::move(reader)), audioIssueDetector_(host.makeAudioIssueDetector()) {
  startIdleMessageProcessing();
}

// The timer and the delayed calls both hold this pointer, so they must be cancelled before the
// members go.
JRRecyclingUseHelper::~JRRecyclingUseHelper() {
  timer_.cancel();
  platform::DelayedCalls::shared().cancelPrevious(this);
}

void JRRecyclingUseHelper::initModule() { LOG_INFO_LINE << "[JRRecyclingUseHelper initModule]"; }

// Once this has run, the detector is null and the timer stays stopped, because only the
// constructor starts it. Code that uses the detector therefore tests it for null first.
void JRRecyclingUseHelper::cleanup() {
  LOG_INFO_LINE << "[JRRecyclingUseHelper cleanup]";
  platform::DelayedCalls::shared().cancelPrevious(this);
  savedMeetingID_ = 0;
  logDuration_ = 0;
  isAskingJRC2HandleAudioIssue_ = false;
  isReportingOSAutoLogin_ = false;
  if (audioIssueDetector_) audioIssueDetector_->cleanup();
  audioIssueDetector_.reset();
  timer_.cancel();
}

bool JRRecyclingUseHelper::audioIssueDetected() const {
  return audioIssueDetector_ && audioIssueDetector_->isAudioIssueDetected();
}

void JRRecyclingUseHelper::startIdleMessageProcessing() {
  timer_.cancel();
  // The first tick comes 5 to 64 whole minutes after start, so rooms started together do not all
  // wake at once.
  std::random_device random;
  // The remainder is 0 to 59. A random value of 125 leaves 5, which gives 300 + 300 = 600 seconds.
  const auto first = std::chrono::seconds(300 + 60 * (random() % 60));
  LOG_INFO_LINE << "[JRRecyclingUseHelper startIdleMessageProcessing], first tick in " << first.count() << " s";
  timer_ = platform::mainQueue().scheduleRepeating(first, kInterval, std::chrono::seconds(1),
                                                   [this] { processIdleMessages(); });
}

// The report goes first because checkRecycling may end in a restart.
void JRRecyclingUseHelper::processIdleMessages() {
  updateReportInfo();
  checkRecycling();
}

// Time is counted in ticks, not measured: 10800 after the first, 21600 after the second, which
// sends the report and starts over. The first tick counts in full although it comes sooner than
// three hours after start.
void JRRecyclingUseHelper::updateReportInfo() {
  logDuration_ += static_cast<int32_t>(kInterval.count());
  if (logDuration_ >= 21600) {
    reportOSAutoLogin();
    logDuration_ = 0;
  }
}

int64_t JRRecyclingUseHelper::firstSecondOfToday() const {
  tm local = localTimeOf(platform::clock().wallNow());
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  // With -1 mktime works out itself whether summer time held at midnight; the value copied from
  // now would be wrong on a day when the clocks change.
  local.tm_isdst = -1;
  return static_cast<int64_t>(::mktime(&local));
}

// The window and both restart facts are measured from the same local midnight, taken once here.
JRRestartFacts JRRecyclingUseHelper::currentFacts() {
  const int64_t now = nowSeconds();
  const int64_t midnight = firstSecondOfToday();
  JRRestartFacts f;
  f.autoRestartOption = host_.isSystemAutoRestartEnabled();
  f.audioIssue = audioIssueDetected();
  f.inMeeting = host_.isInMeeting();
  f.autoLoginValid = isOSAutoLoginEnabled();
  // Both ends belong to the window: 01:00:00 and 06:00:00 are inside, 06:00:01 is not.
  // isInDailyCheckingTimeRange repeats these bounds, so change them together.
  f.inWindow = now <= midnight + 21600 && now >= midnight + 3600;
  // tm_wday counts from Sunday as 0, so 6 is Saturday.
  f.restartNight = f.inWindow && localTimeOf(platform::clock().wallNow()).tm_wday == 6;
  f.restartedAutomaticallyToday = defaults_.intFor(kRestartDateKey) == midnight;
  // An unreadable uptime (-1) counts as started by hand today.
  const int64_t up = static_cast<int64_t>(getUptime());
  // now - up is the moment the computer started. At 05:00 an uptime of 7200 seconds gives 03:00,
  // which is today; 20000 seconds gives a start before midnight, which does not count.
  f.restartedByHandToday = up <= 21599 && now - up >= midnight;
  return f;
}

// An audio failure stands in for the web option, opens the window on any night and overrides a
// start by hand today. It does not override a meeting, a missing automatic sign-in or an automatic
// restart already made today. On a Tuesday at 03:00 with the option off, a failure alone is thus
// enough if those three allow it.
bool JRRecyclingUseHelper::canRestartOSNow(const JRRestartFacts& f) {
  if (!f.autoRestartOption && !f.audioIssue) return false;
  if (f.inMeeting) return false;
  if (!f.autoLoginValid) return false;
  if (!f.restartNight) {
    if (!f.audioIssue) return false;
    if (!f.inWindow) return false;
  }
  if (f.restartedAutomaticallyToday) return false;
  if (!f.restartedByHandToday) return true;
  return f.audioIssue;
}

void JRRecyclingUseHelper::checkRecycling() {
  const JRRestartFacts facts = currentFacts();
  LOG_INFO_LINE << "[JRRecyclingUseHelper checkRecycling], autoRestart = " << facts.autoRestartOption
                << ", audioIssue = " << facts.audioIssue << ", inMeeting = " << facts.inMeeting
                << ", autoLogin = " << facts.autoLoginValid << ", inWindow = " << facts.inWindow
                << ", restartNight = " << facts.restartNight
                << ", restartedAutomaticallyToday = " << facts.restartedAutomaticallyToday
                << ", restartedByHandToday = " << facts.restartedByHandToday;
  if (canRestartOSNow(facts)) {
    // The mark is written before the restart, since the process may not live long enough to write
    // it afterwards.
    markRestartedStatus();
    restartOSAction();
    return;
  }
  if (!facts.inWindow) {
    // Out of the window: the next window runs everything again.
    if (audioIssueDetector_) {
      audioIssueDetector_->setHasDetectingFinished(false);
      audioIssueDetector_->setHasAudioDiagTestFinished(false);
    }
    // Ticks are three hours apart and the window is five hours long, so a night can have two ticks
    // inside it, say 01:30 and 04:30. The flags keep the second from repeating the jobs, and the
    // 07:30 tick clears them here.
    alreadyRefreshedDirectPresentationPasscode_ = false;
    alreadyRefreshedQueryPbxInfo_ = false;
    alreadyRefreshedThirdPartyMeetParserRule_ = false;
    alreadyDoCleanLog_ = false;
    return;
  }
  if (audioIssueDetector_) {
    audioIssueDetector_->checkSystemAudio();
    audioIssueDetector_->doAudioDiagTest();
  }
  runNightlyJobs();
}

bool JRRecyclingUseHelper::isInDailyCheckingTimeRange() const {
  const int64_t now = nowSeconds();
  const int64_t midnight = firstSecondOfToday();
  return now <= midnight + 21600 && now >= midnight + 3600;
}

std::vector<JRRecyclingUseHelper::LogCleaning> JRRecyclingUseHelper::logCleanings(const room::util::LogLocations& at) {
  // Each record takes its name and bounds from the set its program writes: the room's .log files,
  // the assistant's, and every file of the automation-API set.
  const auto record = [](const Kit::LogFileSet& set, const char* suffix) {
    // The field order is prefix, suffix, size budget, file count; the fallback record in
    // doCleanLog follows it too.
    return logging::LogFilterItem_s{set.prefix, suffix, set.folderBudget, set.fileCount()};
  };
  const logging::LogFilterItem_s room = record(at.roomLogs, ".log");
  const logging::LogFilterItem_s assistant = record(at.assistantLogs, ".log");
  const logging::LogFilterItem_s automation = record(at.automationLogs, "");
  return {{at.logFolder + "/", {room, assistant, automation}},
          {at.logFolder + "/" + at.assistantSubFolder + "/", {assistant}},
          {at.utilLogFolder + "/" + at.automationLogs.prefix + "/", {automation}}};
}

void JRRecyclingUseHelper::doCleanLog() {
  if (alreadyDoCleanLog_) return;
  // The size limit here is the largest 32-bit unsigned value.
  const logging::LogFilterItem_s fallback{"", "", 4294967295u, 20};
  const room::util::LogLocations at = host_.logLocations();
  for (const LogCleaning& cleaning : logCleanings(at)) {
    // A kind without a name would take in every log of the folder: such a record is left out.
    std::vector<logging::LogFilterItem_s> filters;
    for (const auto& f : cleaning.filters) {
      if (!f.prefix.empty()) filters.push_back(f);
    }
    LOG_INFO_LINE << "[JRRecyclingUseHelper doCleanLog], folder = " << cleaning.folder
                  << ", prefix = " << (filters.empty() ? "" : filters.front().prefix)
                  << ", filters = " << filters.size();
    // With no log folder the first path would be just "/", and cleaning would start at the root of
    // the file system.
    if (at.logFolder.empty()) continue;
    // The assistant and the automation program write into the room's folder, which the first run
    // cleans for their sets too; their own folders exist only where an older layout left them.
    std::error_code ec;
    // The error code overload does not throw; a folder that cannot be examined counts as absent.
    if (!std::filesystem::is_directory(cleaning.folder, ec)) {
      LOG_INFO_LINE << "[JRRecyclingUseHelper doCleanLog], no folder " << cleaning.folder << ", nothing to clean";
      continue;
    }
    logging::CleanLogsWithFilters(cleaning.folder, filters, fallback);
  }
  // Set even when folders were skipped, so a missing folder is not tried again until the next
  // window.
  alreadyDoCleanLog_ = true;
}

// Log cleaning runs during a meeting too; the other jobs wait for a tick without one. If each tick
// of the window falls into a meeting, they are left out that night.
void JRRecyclingUseHelper::runNightlyJobs() {
  doCleanLog();
  const bool inMeeting = host_.isInMeeting();
  if (!alreadyRefreshedDirectPresentationPasscode_ && !inMeeting) {
    LOG_INFO_LINE << "[JRRecyclingUseHelper checkRecycling], refresh the direct-presentation passcode";
    host_.updateDirectPresentationCode();
    alreadyRefreshedDirectPresentationPasscode_ = true;
  }
  auto& calls = platform::DelayedCalls::shared();
  if (!alreadyRefreshedQueryPbxInfo_ && !inMeeting && !host_.isCallingOrInCall()) {
    LOG_INFO_LINE << "[JRRecyclingUseHelper checkRecycling], query the room phone's cloud line in "
                  << kPbxQueryDelay.count() << " s";
    calls.cancelPrevious(this, "queryPbxInfo");
    // The flag below records that the query was scheduled, not that it ran. Meeting and call state
    // are tested now and not again when the delay ends.
    calls.perform(this, "queryPbxInfo", kPbxQueryDelay, [this] { host_.queryUserPbxInfo(); });
    alreadyRefreshedQueryPbxInfo_ = true;
  }
  if (!alreadyRefreshedThirdPartyMeetParserRule_ && !inMeeting) {
    LOG_INFO_LINE << "[JRRecyclingUseHelper checkRecycling], refresh the web settings in "
                  << kWebSettingsDelay.count() << " s";
    calls.cancelPrevious(this, "getWebOpJRSettings");
    calls.perform(this, "getWebOpJRSettings", kWebSettingsDelay, [this] { host_.getWebOpJRSettings(); });
    alreadyRefreshedThirdPartyMeetParserRule_ = true;
  }
}

// Midnight is stored rather than the present time, so a plain comparison holds for the whole day.
// Only the scheduled restart writes this mark; restarts made for a request or an audio event show
// up in later ticks through the uptime alone.
void JRRecyclingUseHelper::markRestartedStatus() {
  defaults_.set(kRestartDateKey, platform::Value(firstSecondOfToday()));
}

bool JRRecyclingUseHelper::isOSAutoLoginEnabled() {
  const std::string user = reader_.autoLoginUser();
  bool valid = false;
  if (!user.empty()) {
    // Guest matches in any letter case, the room's own user only exactly. The account lookup is
    // made last, when neither fits.
    valid = lowerCase(user) == "guest" || user == host_.loginUserName() || host_.userExists(user);
  }
  LOG_INFO_LINE << "[JRRecyclingUseHelper isOSAutoLoginEnabled], autoLoginUser = " << user << ", valid = " << valid;
  return valid;
}

// Callers must have done their checks and saved the meeting before this, as nothing is tested here
// but the link to the daemon.
void JRRecyclingUseHelper::restartOSAction() {
  if (host_.isConnecionVerified()) {
    LOG_INFO_LINE << "[JRRecyclingUseHelper restartOSAction], through the daemon";
    host_.restartOSByDaemon();
    return;
  }
  LOG_INFO_LINE << "[JRRecyclingUseHelper restartOSAction], through the guard";
  host_.setNeedRestartOS(true);
  if (!host_.postRestartOSNotification()) {
    // The guard cannot be told (no session bus): it carries the room's own restart out instead.
    LOG_WARNING_LINE << "[JRRecyclingUseHelper restartOSAction], the guard cannot be told: the room starts again";
  }
  // Either way the room comes back (with the computer, or started again by the guard), so it ends as for
  // its own restart, not for good: whoever watches the room application (the guard, scripts/run-room)
  // is not told it has quit, and does not stop the room's companions or the copy the guard starts.
  platform::NotificationCenter::defaultCenter().post(kNoti_RestartViroDizazareApp);
  host_.terminateApplication();
}

void JRRecyclingUseHelper::saveMeetingIDToBeRejoined() {
  const int64_t meeting = host_.activeMeetingId();
  // Without a meeting an earlier saved number is left as it is.
  if (meeting == 0) return;
  defaults_.set(kSavedMeetingKey, platform::Value(meeting));
}

bool JRRecyclingUseHelper::onJRCRestartOS(bool restart, bool rejoin) {
  LOG_INFO_LINE << "[JRRecyclingUseHelper onJRCRestartOS], restart = " << restart << ", rejoin = " << rejoin;
  // Any answer closes the open question, so a later leave or controller event does not report it
  // as unanswered.
  isAskingJRC2HandleAudioIssue_ = false;
  if (!restart) {
    reportITAboutRoboticAudioIssue();
    return true;
  }
  if (!isOSAutoLoginEnabled()) {
    reportITAboutRoboticAudioIssue();
    return false;
  }
  // The number must be saved before leaving, while the room still has an active meeting to ask
  // for.
  if (rejoin) saveMeetingIDToBeRejoined();
  host_.leaveMeeting();
  restartOSAction();
  return true;
}

// Unlike the controller's request, a refusal here goes back only as false, without telling the
// administrators.
bool JRRecyclingUseHelper::onWebRestartOS(bool rejoin) {
  LOG_INFO_LINE << "[JRRecyclingUseHelper onWebRestartOS], rejoin = " << rejoin;
  if (!isOSAutoLoginEnabled()) return false;
  if (rejoin) saveMeetingIDToBeRejoined();
  host_.leaveMeeting();
  restartOSAction();
  return true;
}

void JRRecyclingUseHelper::onDovaBoxLoginFinshed() {
  savedMeetingID_ = defaults_.has(kSavedMeetingKey) ? defaults_.intFor(kSavedMeetingKey) : 0;
  // Removed before joining, so the number serves for one attempt and a later sign-in does not
  // rejoin an old meeting.
  defaults_.remove(kSavedMeetingKey);
  LOG_INFO_LINE << "[JRRecyclingUseHelper onDovaBoxLoginFinshed], savedMeetingID = " << savedMeetingID_;
  if (savedMeetingID_ != 0) host_.joinMeetingWithNumber(std::to_string(savedMeetingID_));
  host_.reportOSUpTime(static_cast<int64_t>(getUptime()));
  host_.reportOSAudioInErrorStatus(audioIssueDetected());
  host_.reportSelectedDeviceNames();
}

void JRRecyclingUseHelper::onDovaBoxLoginFinshedAfterDealy() { reportOSAutoLogin(); }

void JRRecyclingUseHelper::notifyOnConfReady() {
  savedMeetingID_ = 0;
  isAskingJRC2HandleAudioIssue_ = false;
}

void JRRecyclingUseHelper::onAudioTimestampIssue(int32_t type) {
  LOG_INFO_LINE << "[JRRecyclingUseHelper onAudioTimestampIssue:], type = " << type;
  // Set first because audioIssueDetected reads it, and with it both the scheduled restart and
  // finishPendingJRCRequest.
  if (audioIssueDetector_) audioIssueDetector_->setIsAudioIssueDetected(true);
  if (host_.isInMeeting()) {
    // Right after a restart-and-rejoin the controllers are not asked again.
    if (isOSAutoLoginEnabled() && savedMeetingID_ == 0) {
      // Set before the notice, so that an answer arriving during the call still clears it.
      isAskingJRC2HandleAudioIssue_ = true;
      host_.notifyAudioTimestampIssue(type);
    } else {
      reportITAboutRoboticAudioIssue();
    }
  } else if (isInDailyCheckingTimeRange()) {
    if (isOSAutoLoginEnabled()) {
      restartOSAction();
    } else {
      reportITAboutRoboticAudioIssue();
    }
  } else if (host_.hasNoMeetingInUpcomingMinutes(kUpcomingMeetingMinutes) && host_.isSystemAutoRestartEnabled() &&
             isOSAutoLoginEnabled()) {
    restartOSAction();
  } else {
    reportITAboutRoboticAudioIssue();
  }
  host_.reportOSAudioInErrorStatus(true);
}

// The meeting is left without being saved, so it is not rejoined after the restart.
void JRRecyclingUseHelper::onAudioDiagTestFailed() {
  LOG_INFO_LINE << "[JRRecyclingUseHelper onAudioDiagTestFailed]";
  host_.leaveMeeting();
  restartOSAction();
}

void JRRecyclingUseHelper::reportITAboutRoboticAudioIssue() {
  if (!audioIssueDetector_ || audioIssueDetector_->hasReported()) return;
  // From here on further failures are not reported again while the detector keeps this flag.
  audioIssueDetector_->setHasReported(true);
  const bool needsAutoRestart = !host_.isSystemAutoRestartEnabled();
  const bool needsAutoLogin = !isOSAutoLoginEnabled();
  LOG_INFO_LINE << "[JRRecyclingUseHelper reportITAboutRoboticAudioIssue], needsAutoRestart = " << needsAutoRestart
                << ", needsAutoLogin = " << needsAutoLogin;
  host_.onSysteAudioFailedReportNeedsSetAutoRestart(needsAutoRestart, needsAutoLogin, true);
}

// Runs when the meeting ends or a controller connects or disconnects. Whichever comes first while
// the question is open counts as no answer, and the administrators are told instead.
void JRRecyclingUseHelper::finishPendingJRCRequest() {
  if (!isAskingJRC2HandleAudioIssue_ || !audioIssueDetected()) return;
  LOG_INFO_LINE << "[JRRecyclingUseHelper finishPendingJRCRequest]";
  reportITAboutRoboticAudioIssue();
  isAskingJRC2HandleAudioIssue_ = false;
}

void JRRecyclingUseHelper::reportOSAutoLogin() {
  if (isReportingOSAutoLogin_) return;
  isReportingOSAutoLogin_ = true;
  const bool valid = isOSAutoLoginEnabled();
  const std::string user = host_.loginUserName();
  const bool encrypted = host_.isDiskEncrypted();
  const bool verified = host_.isConnecionVerified();
  LOG_INFO_LINE << "[JRRecyclingUseHelper reportOSAutoLogin], valid = " << valid << ", user = " << user
                << ", encrypted = " << encrypted << ", daemon verified = " << verified;
  host_.reportOSAutoLoginEnable(valid);
  host_.reportOSAutoLoginUserName(user);
  // Encryption outranks the daemon: an encrypted disk gives 2 whether or not the link is verified.
  // Without encryption a verified link gives 1, an unverified one 3.
  host_.reportOSAutoLoginSupportSet(encrypted ? 2 : (verified ? 1 : 3));
  isReportingOSAutoLogin_ = false;
}
