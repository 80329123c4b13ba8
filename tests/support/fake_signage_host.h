/*
 * Plays the room for signage code without screens, network or a real player. Queries read the
 * public fields at the moment of the call, so a test changes the room's state by assigning a field
 * between two steps. Screen saver requests, notifications, downloads and cancellations go to
 * separate lists, each in its own order. None of them alters the state fields; only a download
 * moves the request counter on.
 */
#pragma once

// A room for digital signage (room/operations/digital_signage_host.h): its state is plain fields a
// test sets, and what signage asked of it is kept in order. Times are read on the process clock in
// UTC: "yyyy-MM-dd HH:mm:ss" texts are taken as UTC.

#include <time.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "room/operations/digital_signage_host.h"

namespace room::test {

class FakeSignageHost : public room::operations::JRDigitalSignageHost {
 public:
  // ---- State the test sets ----
  std::optional<std::string> settings, playlist, schedules;
  bool signageOnly = false;
  bool idle = true;
  double idleSeconds = 100;
  bool outOfOperationTime = false;
  bool sharingInstruction = false;
  bool audioTest = false;
  bool microphoneTest = false;
  bool networkDiagnostic = false;
  bool hidden = false;
  std::vector<std::pair<int64_t, int64_t>> meetings;
  int32_t screens = 1;
  std::string roomName = "Aurora";
  std::string sharingCode = "123456";
  std::string jak = "signage-token-0123456789";
  std::string service = "https://rooms.example.com";
  std::string playerExecutable = "/bin/true";

  // ---- What signage did, in order ----
  std::vector<std::string> calls;
  std::vector<bool> screenSaverNotifications;
  std::vector<std::pair<std::string, std::string>> downloads;  // url, local path
  std::vector<std::string> cancelledDownloads;
  int nextRequest = 0;

  std::optional<std::string> digitalSignageOptionSettings() const override { return settings; }
  std::optional<std::string> digitalSignageOptionPlaylist() const override { return playlist; }
  std::optional<std::string> digitalSignageOptionSchedulelist() const override { return schedules; }
  bool isJRDigitalSignageOnly() const override { return signageOnly; }
  bool isJRIdleNow() const override { return idle; }
  // A room that is not idle answers 0 whatever idleSeconds holds, so a test flips idle alone to
  // end an idle spell.
  double idleInterval() override { return idle ? idleSeconds : 0; }
  bool isOutOfScheduledOperationTime() const override { return outOfOperationTime; }
  bool isShowingSharingInstructionOnJR() const override { return sharingInstruction; }
  bool isShowingAudioDiagTestUI() const override { return audioTest; }
  bool isManualTestMicrophone() const override { return microphoneTest; }
  bool isShowingNetworkDiagnostic() const override { return networkDiagnostic; }
  bool isApplicationHidden() const override { return hidden; }
  std::vector<std::pair<int64_t, int64_t>> calendarMeetingTimes() const override { return meetings; }
  std::optional<int64_t> roomTimeFromLocalText(const std::string& text) const override {
    struct tm t {};
    char tail = 0;
    // Exactly six conversions must succeed. A text that stops early gives fewer, and one with
    // anything after the seconds, even a space, fills tail and gives seven, so both answer
    // nullopt.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour,
                    &t.tm_min, &t.tm_sec, &tail) != 6)
      return std::nullopt;
    // struct tm counts years from 1900 and months from 0, so "2024-03-05 10:00:00" becomes year
    // 124 and month 2. Fields out of range are not refused: timegm carries them over, so month 13
    // becomes January of the next year.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<int64_t>(::timegm(&t));
  }
  LocalClock roomLocalClock(int64_t seconds) const override {
    const time_t at = static_cast<time_t>(seconds);
    struct tm t {};
    ::gmtime_r(&at, &t);
    // tm_wday starts at 0 for Sunday, so the weekday given here runs from 1 for Sunday to 7 for
    // Saturday. Second 0 of the epoch, a Thursday, gives 5, 0, 0, 0.
    return LocalClock{t.tm_wday + 1, t.tm_hour, t.tm_min, t.tm_sec};
  }
  int32_t getCountOfCurrentScreens() const override { return screens; }
  std::vector<Display> currentDisplays() const override {
    std::vector<Display> out;
    // Displays are numbered from 1 and laid side by side: with three screens they start at 0, 1920
    // and 3840. A count of 0 gives an empty list.
    for (int32_t n = 1; n <= screens; ++n) out.push_back({n, 1920.0 * (n - 1), 0, 1920, 1080});
    return out;
  }
  int32_t getMainVideoScreenGeographicalPos() const override { return screens < 2 ? 1 : 2; }
  void dismissScreenSaver() override { calls.push_back("dismissScreenSaver"); }
  void disableScreenSaver() override { calls.push_back("disableScreenSaver"); }
  void enableScreenSaver() override { calls.push_back("enableScreenSaver"); }
  void notifyScreenSaverAction(bool started) override { screenSaverNotifications.push_back(started); }
  std::string getDisplayingRoomName() const override { return roomName; }
  std::string getDisplayingSharingCode() const override { return sharingCode; }
  std::string getDigitalSignageJak() const override { return jak; }
  std::string serviceAddress() const override { return service; }
  std::string downloadDigitalSignage(const std::string& url, const std::string& localPath) override {
    downloads.emplace_back(url, localPath);
    // Counting up before use makes the first request "download-1". Nothing is fetched and no file
    // is written, so a test that needs the file at the local path has to put it there.
    return "download-" + std::to_string(++nextRequest);
  }
  // The ID is noted as given, without a check against the requests handed out, and the entry in
  // downloads stays.
  void cancelDownloadDigitalSignage(const std::string& requestID) override { cancelledDownloads.push_back(requestID); }
  std::string signagePlayerExecutable() const override { return playerExecutable; }
};

}  // namespace room::test
