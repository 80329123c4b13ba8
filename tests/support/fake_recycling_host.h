/*
 * Lets a test play the room around nightly maintenance: it sets the answer fields, runs the code,
 * then reads the counters and lists. Most answers stand alone, but activeMeeting is shared by the
 * two meeting queries and cleared by leaveMeeting(). Nothing is locked, so the test must not read
 * the fields while another thread calls the host.
 */
#pragma once

// A JRRecyclingHost whose answers are plain fields and whose actions are counted, for nightly
// maintenance's tests.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "room/daemonlink/recycling_host.h"
#include "tests/support/fake_audio_issue_detector.h"

namespace room::test {

class FakeRecyclingHost : public JRRecyclingHost {
 public:
  bool isSystemAutoRestartEnabled() override { return autoRestart; }
  // Derived from the id, so it can't disagree with activeMeetingId(): an activeMeeting of 5 gives
  // true and 5, and 0 gives false and 0.
  bool isInMeeting() override { return activeMeeting != 0; }
  bool isConnecionVerified() override { return daemonVerified; }
  // Returns like any other call, so the code under test runs on after the restart it asked for.
  bool restartOSByDaemon() override {
    ++daemonRestarts;
    return true;
  }
  void setNeedRestartOS(bool need) override { needRestartOS = need; }
  bool postRestartOSNotification() override {
    // Counted before the scripted answer, so an undelivered notice still raises
    // restartNotifications.
    ++restartNotifications;
    return restartNoticeDelivered;
  }
  void terminateApplication() override { ++terminations; }
  int64_t activeMeetingId() override { return activeMeeting; }
  bool joinMeetingWithNumber(const std::string& number) override {
    // Leaves activeMeeting alone: after a join isInMeeting() is unchanged until the test sets the
    // id.
    joined.push_back(number);
    return true;
  }
  void leaveMeeting() override {
    ++leaves;
    activeMeeting = 0;
  }
  std::string loginUserName() override { return userName; }
  bool userExists(const std::string& name) override { return name == userName || name == otherUser; }
  bool isDiskEncrypted() override { return diskEncrypted; }
  void reportOSUpTime(int64_t seconds) override { upTimes.push_back(seconds); }
  void reportOSAutoLoginEnable(bool enabled) override { autoLoginReports.push_back(enabled); }
  void reportOSAutoLoginUserName(const std::string&) override {}
  void reportOSAutoLoginSupportSet(int32_t support) override { supportSets.push_back(support); }
  void reportOSAudioInErrorStatus(bool error) override { audioErrorReports.push_back(error); }
  void onSysteAudioFailedReportNeedsSetAutoRestart(bool autoRestart, bool autoLogin, bool manual) override {
    // The parameter autoRestart hides the field of that name, so the tuple holds what the caller
    // passed.
    adminReports.emplace_back(autoRestart, autoLogin, manual);
  }
  void reportSelectedDeviceNames() override { ++deviceNameReports; }
  // The detector nightly maintenance makes; `detector` keeps sight of it.
  std::unique_ptr<room::JRSystemAudioIssueDetection> makeAudioIssueDetector() override {
    auto made = std::make_unique<FakeAudioIssueDetector>();
    made->cleanupsOut = &detectorCleanups;
    // Taken before the return, which moves ownership to the caller and empties `made`. The pointer
    // dangles once the caller destroys the detector, whereas detectorCleanups belongs to this host
    // and stays readable; the host must therefore outlive the detector.
    detector = made.get();
    return made;
  }
  void notifyAudioTimestampIssue(int32_t type) override { controllerNotices.push_back(type); }
  bool hasNoMeetingInUpcomingMinutes(int32_t minutes) override {
    upcomingAsked = minutes;
    return noUpcomingMeeting;
  }
  room::util::LogLocations logLocations() override { return locations; }
  void updateDirectPresentationCode() override { ++passcodeRefreshes; }
  bool isCallingOrInCall() override { return phoneBusy; }
  void queryUserPbxInfo() override { ++pbxQueries; }
  void getWebOpJRSettings() override { ++webSettingsRequests; }

  // Restarts asked for, whichever way.
  int restarts() const { return daemonRestarts + terminations; }

  bool autoRestart = false;
  bool daemonVerified = true;
  int64_t activeMeeting = 0;
  std::string userName = "rooms";
  std::string otherUser = "frontdesk";
  bool diskEncrypted = false;
  int daemonRestarts = 0;
  bool needRestartOS = false;
  int restartNotifications = 0;
  bool restartNoticeDelivered = true;  // whether the guard could be told
  // restarts() adds this to daemonRestarts, so a run that asks both ways counts 2.
  int terminations = 0;
  int leaves = 0;
  std::vector<std::string> joined;
  std::vector<int64_t> upTimes;
  std::vector<bool> autoLoginReports;
  std::vector<int32_t> supportSets;
  std::vector<bool> audioErrorReports;
  std::vector<std::tuple<bool, bool, bool>> adminReports;
  int deviceNameReports = 0;
  FakeAudioIssueDetector* detector = nullptr;
  int detectorCleanups = 0;
  std::vector<int32_t> controllerNotices;
  bool noUpcomingMeeting = true;
  int32_t upcomingAsked = 0;
  room::util::LogLocations locations;
  int passcodeRefreshes = 0;
  bool phoneBusy = false;
  int pbxQueries = 0;
  int webSettingsRequests = 0;
};

}  // namespace room::test
