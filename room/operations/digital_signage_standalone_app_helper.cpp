/*
 * Keeps one signage player process running through the link and turns room events into commands
 * for it. A launch sets the running and guarding flags; an exit reported by the link is counted,
 * clears them and leads back to a launch after a delay. An ending by the room clears the same
 * flags before it signals, so it is not taken for a crash. The pending steps are delayed calls
 * keyed by this object and a name, so several methods depend on cancelling a name before or after
 * another call that sets it.
 */
#include "room/operations/digital_signage_standalone_app_helper.h"

#include <signal.h>

#include <chrono>
#include <cstring>
#include <string>

#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/task.h"
#include "room/operations/digital_signage_host.h"
#include "room/operations/digital_signage_player_link.h"
#include "room/operations/operations_time.h"

namespace {

#define PLAYER_LOG(op) LOG_INFO_LINE << "-[JRDigitalSignageStandaloneAppHelper " op "]"

using room::operations::seconds;

using room::operations::wallSeconds;

// The displays as the player reads them: one dictionary per display, "n" its number, "x", "y", "w",
// "h" its frame.
platform::List displayList(const std::vector<room::operations::JRDigitalSignageHost::Display>& displays) {
  platform::List out;
  for (const auto& d : displays) {
    out.push_back(platform::Dictionary{{"n", d.number}, {"x", d.x}, {"y", d.y}, {"w", d.width}, {"h", d.height}});
  }
  return out;
}

// What a kill did, for the log: only this room's own player is ever signalled, by its process id (the
// players of other rooms of the same user run under the same name).
std::string killedText(const char* signal, const JRDigitalSignagePlayerLink::Killed& killed) {
  std::string text = std::string(" cmd = ") + signal;
  if (killed.pid <= 0) return text + ", no player of this room runs: nothing signalled";
  text += " to the player, pid = " + std::to_string(killed.pid) + ", ret = " + std::to_string(killed.result);
  if (killed.result != 0) text += std::string(" (") + std::strerror(killed.result) + ")";
  return text;
}

}  // namespace

JRDigitalSignageStandaloneAppHelper::JRDigitalSignageStandaloneAppHelper(room::operations::JRDigitalSignageHost& host,
                                                                         JRDigitalSignagePlayerLink& link,
                                                                         std::function<void()> onLaunched)
    : host_(host), link_(link), onLaunched_(std::move(onLaunched)) {}

JRDigitalSignageStandaloneAppHelper::~JRDigitalSignageStandaloneAppHelper() {
  // The pending calls capture this object, so none may stay queued once it is gone.
  platform::DelayedCalls::shared().cancelPrevious(this);
}

void JRDigitalSignageStandaloneAppHelper::enableApp() {
  PLAYER_LOG("enableApp");
  enabled_ = true;
  launchApp();
  scheduleRelaunchTimer();
}

void JRDigitalSignageStandaloneAppHelper::diableApp() {
  PLAYER_LOG("diableApp");
  enabled_ = false;
  platform::DelayedCalls::shared().cancelPrevious(this);
  relaunchTimer_.cancel();
  forceKillApp();
  // The next enableApp starts with the full allowance of exits again.
  appCrashCount_ = 0;
}

void JRDigitalSignageStandaloneAppHelper::launchApp() {
  const int32_t limit = host_.isJRDigitalSignageOnly() ? kMaxExitCountSignageOnly : kMaxExitCount;
  // The comparison is strict: with a limit of 300, the 300th exit is still followed by a launch,
  // and the 301st makes the count 301 and is not. A running player makes this a no-op, so callers
  // need not check first.
  if (appCrashCount_ > limit || appRunning_) return;
  const std::string executable = host_.signagePlayerExecutable();
  if (executable.empty() || !platform::Task::isExecutableFile(executable)) {
    PLAYER_LOG("launchApp") << ", appMachOPath=" << executable;
    return;
  }
  // appRunning_ is already false here, but a relaunch may still be waiting. A play command that
  // comes 2 s after a crash launches at once, and this drops the call that was due 3 s later.
  forceKillApp();
  JRDigitalSignagePlayerLink::Events events;
  events.launched = [this] { onStandaloneAppLaunched(); };
  events.exited = [this] { taskTerminated(); };
  const auto pid = link_.launch(executable, std::move(events));
  // Nothing is retried from here: the flags stay off until another caller, such as the next play
  // command, launches again.
  if (!pid) {
    PLAYER_LOG("launchApp") << " the player could not be started";
    return;
  }
  appRunning_ = true;
  PLAYER_LOG("launchApp") << " self.appTask.processIdentifier = " << *pid;
  startGuarding();
  scheduleIdleKill();
}

void JRDigitalSignageStandaloneAppHelper::startGuarding() {
  platform::DelayedCalls::shared().cancelPrevious(this, "onAppTaskStopped");
  guarding_ = true;
}

// Puts every flag of a running player back and drops both delayed launches. The idle kill stays
// pending; the next launch restarts its wait.
void JRDigitalSignageStandaloneAppHelper::stopGuarding() {
  platform::DelayedCalls::shared().cancelPrevious(this, "launchApp");
  platform::DelayedCalls::shared().cancelPrevious(this, "onAppTaskStopped");
  guarding_ = false;
  appRunning_ = false;
  playerHasList_ = false;
}

void JRDigitalSignageStandaloneAppHelper::taskTerminated() {
  // An exit that arrives after the room has stopped guarding is not a crash and must not bring the
  // player back.
  if (!guarding_) return;
  ++appCrashCount_;
  PLAYER_LOG("taskTerminated:") << " _appCrashCount = " << appCrashCount_;
  // This has to come before the delayed call below, because it cancels pending calls of that same
  // name.
  stopGuarding();
  platform::DelayedCalls::shared().perform(this, "onAppTaskStopped", seconds(kRelaunchDelaySeconds), [this] {
    PLAYER_LOG("onAppTaskStopped");
    launchApp();
  });
}

void JRDigitalSignageStandaloneAppHelper::killApp() {
  stopGuarding();
  PLAYER_LOG("killApp") << killedText("SIGTERM", link_.kill(SIGTERM));
}

void JRDigitalSignageStandaloneAppHelper::forceKillApp() {
  stopGuarding();
  PLAYER_LOG("forceKillApp") << killedText("SIGKILL", link_.kill(SIGKILL));
}

// Without a running player only the exit count is reset, so a player ended for idleness is not
// started by the daily timer.
void JRDigitalSignageStandaloneAppHelper::relaunchApp() {
  appCrashCount_ = 0;
  PLAYER_LOG("relaunchApp") << " isAppRunning = " << appRunning_;
  if (!appRunning_) return;
  killApp();
  // Scheduled after killApp, whose stopGuarding would otherwise cancel it.
  platform::DelayedCalls::shared().perform(this, "launchApp", seconds(kRelaunchDelaySeconds), [this] { launchApp(); });
}

void JRDigitalSignageStandaloneAppHelper::scheduleRelaunchTimer() {
  relaunchTimer_.cancel();
  const auto now = host_.roomLocalClock(wallSeconds());
  // Minutes to the next 03:00. At 01:20 this is (3 - 1) * 60 - 20 = 100; at 14:30 it is (27 - 14)
  // * 60 - 30 = 750, which is 12 h 30 min. At 03:00 itself it gives 1440, a full day, so the
  // result is never zero.
  const int64_t minutes = ((now.hour < 3 ? 3 : 27) - now.hour) * 60 - now.minute;
  relaunchTimer_ = platform::mainQueue().scheduleRepeating(
      std::chrono::minutes(minutes), std::chrono::hours(24), std::chrono::seconds(60), [this] {
        PLAYER_LOG("onTimeToDailyRelaunch");
        relaunchApp();
      });
}

void JRDigitalSignageStandaloneAppHelper::scheduleIdleKill() {
  platform::DelayedCalls::shared().cancelPrevious(this, "killAppOnLongTimeIdle");
  platform::DelayedCalls::shared().perform(this, "killAppOnLongTimeIdle", seconds(kIdleKillSeconds), [this] {
    PLAYER_LOG("killAppOnLongTimeIdle");
    killApp();
  });
}

bool JRDigitalSignageStandaloneAppHelper::send(const platform::Dictionary& command) {
  const bool sent = link_.send(command);
  if (!sent) {
    LOG_INFO_LINE << "-[JRDigitalSignageStandaloneAppHelper send] the player is not connected yet";
  }
  return sent;
}

void JRDigitalSignageStandaloneAppHelper::playWithList(const std::vector<JRDigitalSignageContentItem>& list,
                                                       const platform::Dictionary& uiConfig) {
  platform::List items;
  for (const auto& item : list) {
    if (item.isValid()) items.push_back(item.toCommandDictionary());
  }
  PLAYER_LOG("playWithList:uiConfig:") << " count = " << items.size();
  // An empty result does not stop the player: it goes on with what it had, and its idle kill stays
  // pending.
  if (items.empty() || uiConfig.empty()) return;
  // The flag takes the result of this send, so a list that could not go out also clears an earlier
  // true.
  if (appRunning_) playerHasList_ = send({{"cmd", "p"}, {"pl", std::move(items)}, {"ui", uiConfig}});
  launchApp();
  // Must follow launchApp, which schedules the idle kill for a player it starts; cancelled
  // earlier, that player would be ended after 60 s despite having something to play.
  platform::DelayedCalls::shared().cancelPrevious(this, "killAppOnLongTimeIdle");
}

void JRDigitalSignageStandaloneAppHelper::stopPlaying() {
  PLAYER_LOG("stopPlaying");
  playerHasList_ = false;
  if (appRunning_) send({{"cmd", "s"}});
  // A player that has played keeps the pages of its list, paused, for the next start of signage (the
  // end of a meeting, a person leaving the displays): it is not ended for idleness, or that start would
  // wait seconds for a new player's web engine. One that never got a list is still ended 60 s after
  // its launch; the daily relaunch renews the player.
}

void JRDigitalSignageStandaloneAppHelper::updateInfo() {
  PLAYER_LOG("updateInfo");
  if (!appRunning_) return;
  send({{"cmd", "i"},
        {"rn", host_.getDisplayingRoomName()},
        {"sc", host_.getDisplayingSharingCode()},
        {"jak", host_.getDigitalSignageJak()},
        {"sh", host_.serviceAddress()},
        {"ds", displayList(host_.currentDisplays())}});
}

void JRDigitalSignageStandaloneAppHelper::onStandaloneAppLaunched() {
  PLAYER_LOG("onStandaloneAppLaunched:");
  // The room information goes out before the callback, so commands sent from there reach the
  // channel after it.
  updateInfo();
  if (onLaunched_) onLaunched_();
}
