#pragma once

#include <optional>
#include <string>
#include <vector>

#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/util/pt_util_helper_host.h"

namespace room::test {

// The utility object's view of the room, as a test sets it: the meeting state, the meeting status
// object's answers and the selected camera. It records the meeting switches and every local
// presentation asked of the meeting status object, with the item's fields at that moment.
class FakeUtilHost : public JPPTUtilHelperHost {
 public:
  struct ShareNowItem {
    std::string topic;
    bool hasPassword = false;
    std::string password;
    uint32_t minutes = 0;
    bool joinBeforeHost = true;
    int32_t scheduleType = 0;
    bool hostVideoOff = false;
    int64_t scheduleOption = 0;
  };

  bool meetingInProgress = false;
  bool enteringOrEntered = false;
  bool startsPresentation = true;  // the meeting status object's answer
  bool joins = true;
  std::optional<std::string> cameraID;
  std::vector<ShareNowItem> presentations;
  std::vector<std::string> joinedNumbers;
  std::vector<std::string> switches;

  bool isMeetingInProgress() const override { return meetingInProgress; }
  bool isEnteringOrEnteredMeeting() const override { return enteringOrEntered || meetingInProgress; }
  bool joinMeetingWithNumber(const std::string& number) override {
    joinedNumbers.push_back(number);
    return joins;
  }
  bool startLocalPresentationMeeting(const JPMeetingItemAdapter& item) override {
    presentations.push_back({item.getMeetingTopic().value_or(""), item.hasPassword(),
                             item.getMeetingPassword().value_or(""), item.getDurationInMinutes(),
                             item.canJoinBeforeHost(), item.getScheduleType(), item.isHostVideoOff(),
                             item.getScheduleOption()});
    return startsPresentation && !isEnteringOrEnteredMeeting();
  }
  void goingToMeetingWithInfo(const std::string& info) override {
    switches.push_back("goingToMeetingWithInfo " + info);
  }
  void notifyOnEnteringMeeting() override { switches.push_back("notifyOnEnteringMeeting"); }
  std::optional<std::string> selectedCameraID() const override { return cameraID; }
  void cameraIntelligentDodu(bool&, bool&) const override {}
  std::optional<std::string> controllerDevicePlatform() const override { return std::nullopt; }
  bool hasAutomationControllerOnlineConnection() const override { return false; }

  // The in-meeting link: the meeting window's answers as the test sets them, and every call the
  // utility object makes of the window or the controllers, as "name(arg,arg)".
  std::optional<std::string> windowMeetingNumber;
  std::optional<JPPTUtilHelperCalendarMeeting> calendarMeeting;
  std::vector<std::string> windowCalls;
  std::optional<std::string> meetingWindowMeetingNumber() const override { return windowMeetingNumber; }
  std::optional<JPPTUtilHelperCalendarMeeting> calendarMeetingToBeStarted() const override { return calendarMeeting; }
  void onRemoteRequestPresetShareInstructionType(bool supported, int32_t type) override {
    windowCalls.push_back("onRemoteRequestPresetShareInstructionType(" + std::to_string(supported) + "," +
                          std::to_string(type) + ")");
  }
  void readyToJoinDirectPresentationMeeting() override {
    windowCalls.push_back("readyToJoinDirectPresentationMeeting");
  }
  void meetingStartedByDirectPresentation() override { windowCalls.push_back("meetingStartedByDirectPresentation"); }
  void notifyPTWillAcceptCall() override { windowCalls.push_back("notifyPTWillAcceptCall"); }
  void mirrorMySharingVideo(bool mirror, const std::string& deviceId) override {
    windowCalls.push_back("mirrorMySharingVideo(" + std::to_string(mirror) + "," + deviceId + ")");
  }
  void notifyGoingToBeInMeetingWithType(int32_t kind, bool isStarting) override {
    windowCalls.push_back("notifyGoingToBeInMeetingWithType(" + std::to_string(kind) + "," +
                          std::to_string(isStarting) + ")");
  }
};

}  // namespace room::test
