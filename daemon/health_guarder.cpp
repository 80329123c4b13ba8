/*
 * Measures how long the watched room application has been silent and, on each daemonHeartbeat()
 * tick, escalates from a warning to a freeze sample to ending the application family.
 * startKeepingJRAlive() must arm the watch first; jrHeartbeat() then moves the shared time marks
 * forward, and stopKeepingJRAlive() turns the ticks into no-ops. Apart from that watch, two timers
 * set at construction look for the records of an update or a restart of the computer and start the
 * application again. Kills, starts and installs themselves go through the util object.
 */
#include "daemon/health_guarder.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/daemon_util_helper.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/system/user_accounts.h"

namespace roomd {

using namespace std::chrono_literals;

// Both timers capture this, so their handles are kept as members for cleanup() and the destructor
// to cancel.
JRHealthGurader::JRHealthGurader(JRDaemonUtilHelper* util, JRDaemonCacheDumpLogHelper* collector)
    : util_(util), collector_(collector) {
  LOG_INFO_LINE << "[JRHealthGurader init]";
  checkUpdateRecordCount_ = 1;
  startJrIfNeededCall_ = platform::mainQueue().scheduleAfter(30s, [this] { startJrIfNeeded(); });
  restartAfterRestartOSCall_ = platform::mainQueue().scheduleAfter(180s, [this] { restartJRAfterRestartOS(); });
  needCheckHealth_ = false;
  jrLastSpindumpTime_ = 0;
}

// A timer firing after destruction would call into a dead object, so both are cancelled here even
// when cleanup() was not called.
JRHealthGurader::~JRHealthGurader() {
  startJrIfNeededCall_.cancel();
  restartAfterRestartOSCall_.cancel();
}

// Stops the two start timers only; the heartbeat watch keeps its state until stopKeepingJRAlive().
void JRHealthGurader::cleanup() {
  LOG_INFO_LINE << "[JRHealthGurader cleanup]";
  startJrIfNeededCall_.cancel();
  restartAfterRestartOSCall_.cancel();
}

double JRHealthGurader::now() { return std::chrono::duration<double>(platform::clock().uptime()).count(); }

namespace {

// A time of the boot clock in the log, to the millisecond: the stream's default six digits would give
// whole seconds after a day's uptime and a power of ten after eleven days, too coarse to tell how long
// the room was silent.
std::string uptimeText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

}  // namespace

void JRHealthGurader::startKeepingJRAlive(const RoomScope& room) {
  LOG_INFO_LINE << "[JRHealthGurader startKeepingJRAlive]";
  // Counting begins as if a heartbeat had just arrived, so the application gets the full silence
  // allowance before the first warning.
  jrLastAliveTime_ = now();
  jrLastWarningTime_ = jrLastAliveTime_;
  jrLastJRTimestamp_ = 0;
  jrLastSpindumpTime_ = 0;
  watched_ = room;
  // The uid is looked up once, when watching begins. An unknown user leaves it empty, which skips
  // the freeze sample but not the warnings or the kill.
  auto account = util_->environment().accounts->byName(room.user);
  watchedUid_ = account ? std::optional<uid_t>(account->uid) : std::nullopt;
  needCheckHealth_ = true;
}

void JRHealthGurader::stopKeepingJRAlive() {
  LOG_INFO_LINE << "[JRHealthGurader stopKeepingJRAlive]";
  needCheckHealth_ = false;
}

// Silence is measured with the daemon's own uptime; the timestamp sent by the room is kept only
// for the log. Clearing the spindump time allows one new sample in the next silence.
void JRHealthGurader::jrHeartbeat(double timestamp) {
  jrLastAliveTime_ = now();
  jrLastWarningTime_ = jrLastAliveTime_;
  jrLastJRTimestamp_ = timestamp;
  jrLastSpindumpTime_ = 0;
}

// With a scale of 1 and the last heartbeat at uptime 1000, the first warning comes just after
// 1030, the sample just after 1060 and the kill just after 1120. A scale of 0.1 shortens these
// waits to 3, 6 and 12 seconds.
void JRHealthGurader::daemonHeartbeat() {
  if (!needCheckHealth_) return;
  const double t = now();
  const double scale = util_->environment().settings.watchdogScale;
  if (t - jrLastWarningTime_ > 30 * scale) {
    jrLastWarningTime_ = t;
    LOG_WARNING_LINE << "[JRHealthGurader daemonHeartbeat], Warning!!!JR is not alive for "
                     << uptimeText(t - jrLastAliveTime_) << " seconds.";
    LOG_WARNING_LINE << "current systemUptime is " << uptimeText(t) << ", last JR alive systemUptime is "
                     << uptimeText(jrLastAliveTime_) << ", last JR alive timestamp is " << jrLastJRTimestamp_;
  }
  // Zero means no sample was taken in this silence. Without that mark every later tick would ask
  // for another one.
  if (t - jrLastAliveTime_ > 60 * scale && jrLastSpindumpTime_ == 0) {
    jrLastSpindumpTime_ = t;
    if (collector_ && watchedUid_) {
      collector_->generateJRSpindumpFile(util_->roomApplicationExecutable(), *watchedUid_, watched_.session);
    }
  }
  if (t - jrLastAliveTime_ > 120 * scale) {
    LOG_ERROR_LINE << "Freeze!!!current systemUptime is " << uptimeText(t) << ", last JR alive systemUptime is "
                   << uptimeText(jrLastAliveTime_) << ", last JR alive timestamp is " << jrLastJRTimestamp_;
    LOG_ERROR_LINE << "[JRHealthGurader daemonHeartbeat], it seems JR freezed.";
    // Restarting the count at the kill keeps the next tick from killing again; another kill needs
    // a further full period of silence.
    jrLastAliveTime_ = t;
    util_->killJr(watched_);
  }
}

// Each run that finds the update record tries a start and sets the next, later check. Driven by
// its timers alone, it starts the application 30, 90, 180 and 300 seconds after construction; the
// fifth run, at 450, removes the record instead. A run that finds no record ends the chain.
void JRHealthGurader::startJrIfNeeded() {
  LOG_INFO_LINE << "[JRHealthGurader startJrIfNeeded]";
  if (!util_->isUpdateRecordExist()) {
    LOG_INFO_LINE << "[JRHealthGurader startJrIfNeeded], update record file doesn't exist!";
    return;
  }
  const int tries = checkUpdateRecordCount_++;
  if (tries < 5) {
    util_->startJrWithCurrentLoginUser();
    startJrIfNeededCall_ =
        platform::mainQueue().scheduleAfter(std::chrono::seconds(30 * (tries + 1)), [this] { startJrIfNeeded(); });
  } else {
    LOG_INFO_LINE << "[JRHealthGurader startJrIfNeeded], exceed max check count!";
    util_->clearUpdateRecord();
  }
}

void JRHealthGurader::restartJRAfterRestartOS() {
  LOG_INFO_LINE << "[JRHealthGurader restartJRAfterRestartOS], will start JR if system was restared just now and no "
                   "running JR";
  if (!util_->isRestartOSRecordExist()) return;
  LOG_INFO_LINE << "[JRHealthGurader restartJRAfterRestartOS], try to start jr!";
  util_->startJrWithCurrentLoginUser();
  // The record is removed whatever the start returned, so one restart of the computer leads to one
  // attempt here.
  util_->clearRestartOSRecord();
}

void JRHealthGurader::reinstallJRIfAutoUpdateFailed() {
  LOG_INFO_LINE << "[JRHealthGurader reinstallJRIfAutoUpdateFailed]";
  if (!util_->isUpdateRecordExist()) {
    LOG_INFO_LINE << "[JRHealthGurader reinstallIfAutoUpdateFailed], update record file doesn't exist!";
    return;
  }
  if (!util_->isUpdateMd5CheckFailedRecordExist()) {
    LOG_INFO_LINE << "[JRHealthGurader reinstallIfAutoUpdateFailed], update fail record file doesn't exist!";
    return;
  }
  const std::string package = util_->getUpdatePkgPathFromRecord();
  if (package.empty()) {
    LOG_INFO_LINE << "[JRHealthGurader reinstallIfAutoUpdateFailed], can't get pkg path from record file!";
    return;
  }
  std::error_code ec;
  // The link itself is examined, not its target, and a status that cannot be read counts as a
  // missing package instead of throwing.
  if (!std::filesystem::exists(std::filesystem::symlink_status(package, ec))) {
    LOG_INFO_LINE << "[JRHealthGurader reinstallIfAutoUpdateFailed], Package doesn't exist";
    return;
  }
  // A requested update checks the package's signature; this repair path checks it as well.
  std::string staged;
  if (!util_->validateJRPkgCodeSign(package, &staged)) {
    LOG_ERROR_LINE << "[JRHealthGurader reinstallIfAutoUpdateFailed], Package doesn't pass verification";
    return;
  }
  // No one is verified yet: the family to end is the room account's, in whichever session it runs
  // (the installation is about to be replaced under all of them).
  auto room = util_->roomAccount();
  // The install waits for the family to be ended and one second more, so files are not replaced
  // under running programs. It uses the staged copy, which is the one that was checked, and the
  // lambdas hold their own copy of its path because the local string is gone by then.
  util_->killJr({room ? room->name : std::string(), std::nullopt}, [util = util_, staged] {
    util->after(1s, [util, staged] { util->installDovaRoomsWithPkgPath(staged); });
  });
}

}  // namespace roomd
