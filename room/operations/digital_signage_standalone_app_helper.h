#pragma once

// The room module's side of the signage player program: starts it, guards it, sends it its
// commands and ends it.
//
// - enableApp starts the player, the daily relaunch at 03:00 (room time) and guarding; disableApp
//   ends it (SIGKILL) and every timer, and resets the exit count.
// - A player that ends by itself is counted and started again 5 s later, up to 300 exits (1500 in a
//   signage-only room); the daily relaunch, a screen change and disableApp reset the count.
// - A player that has had nothing to play for 60 s after its launch is ended; the next play command
//   starts it again. A stop command does not end it: it keeps its list's pages, paused, so the next
//   start of signage shows them at once. An exit the room caused is neither counted nor followed by a
//   relaunch.
// - Commands: play ("p" with the valid items and the interface settings), stop ("s") and the room
//   information ("i": room name, sharing code, signage token). A play command while the player does
//   not run only starts it; the list follows when the player reports that it is ready. A list that
//   went out over the player's channel before its ready report came through is not sent again.
//
// Everything runs on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/dictionary.h"
#include "platform/foundation/main_queue.h"
#include "room/operations/digital_signage_content_item.h"

namespace room::operations {
class JRDigitalSignageHost;
}
class JRDigitalSignagePlayerLink;

class JRDigitalSignageStandaloneAppHelper {
 public:
  static constexpr int32_t kMaxExitCount = 300;
  static constexpr int32_t kMaxExitCountSignageOnly = 1500;
  static constexpr double kRelaunchDelaySeconds = 5.0;
  static constexpr double kIdleKillSeconds = 60.0;

  // onLaunched runs when the player reports that it is ready (after the room information went out).
  JRDigitalSignageStandaloneAppHelper(room::operations::JRDigitalSignageHost& host, JRDigitalSignagePlayerLink& link,
                                      std::function<void()> onLaunched);
  ~JRDigitalSignageStandaloneAppHelper();
  JRDigitalSignageStandaloneAppHelper(const JRDigitalSignageStandaloneAppHelper&) = delete;
  JRDigitalSignageStandaloneAppHelper& operator=(const JRDigitalSignageStandaloneAppHelper&) = delete;

  void enableApp();
  void diableApp();
  void launchApp();
  void killApp();
  void forceKillApp();
  void relaunchApp();
  bool isAppRunning() const { return appRunning_; }
  // The running player was sent the list it plays now: its channel was up before its ready report
  // reached the room, and a play command went out and no stop after it.
  bool playerHasList() const { return playerHasList_; }
  void playWithList(const std::vector<JRDigitalSignageContentItem>& list, const platform::Dictionary& uiConfig);
  void stopPlaying();
  void updateInfo();
  void onStandaloneAppLaunched();

  int32_t appCrashCount() const { return appCrashCount_; }
  bool isEnabled() const { return enabled_; }

 private:
  void startGuarding();
  void stopGuarding();
  void taskTerminated();
  void scheduleRelaunchTimer();
  void scheduleIdleKill();
  bool send(const platform::Dictionary& command);

  room::operations::JRDigitalSignageHost& host_;
  JRDigitalSignagePlayerLink& link_;
  std::function<void()> onLaunched_;
  bool appRunning_ = false;
  bool guarding_ = false;
  bool enabled_ = false;
  bool playerHasList_ = false;
  int32_t appCrashCount_ = 0;
  platform::TimerHandle relaunchTimer_;
};
