/*
 * Gives hub tests a fixture that puts its own media and usage objects behind the two shared
 * instances and fixes the screen layout for the length of one test. A derived test chooses its
 * displays, starts the module and then calls fillPendingSlots, which needs the hub that the loader
 * hands out. Some helpers and shared pointers refer to plain members of the fixture, so the
 * fixture has to outlive their use. TearDown therefore withdraws the shared pointers and puts the
 * default screens back, so that the next test starts from a known state.
 */
#pragma once

#include <memory>

#include "platform/appkit/screen.h"
#include "room/core/hub/room_control_helper.h"
#include "room/core/loader.h"
#include "room/core/room_fixture.h"

namespace room::test {

// The room module in process with a chosen set of displays, and every hub slot of a subsystem that
// is not built yet filled with its placeholder, whose operations write "[Class operation]" lines:
// the order of those lines is the order in which the hub reaches its objects.
class HubFixture : public RoomFixture {
 protected:
  // Leaves one 1920x1080 screen in place. A derived SetUp that wants more calls this first and
  // then useScreens, since this call would overwrite an earlier choice.
  void SetUp() override {
    RoomFixture::SetUp();
    JPPTMediaHelper::setSharedForTesting(&media_);
    JRUsageEventCenter::setSharedForTesting(&usage_);
    useScreens(sideBySide(1));
  }
  // The base goes down while both shared objects are still installed, so anything it runs can
  // still reach them. The pointers must be cleared here because media_ and usage_ die with the
  // fixture.
  void TearDown() override {
    RoomFixture::TearDown();
    JPPTMediaHelper::setSharedForTesting(nullptr);
    JRUsageEventCenter::setSharedForTesting(nullptr);
    appkit::Screen::resetToDefault();
  }

  void useScreens(const std::vector<appkit::Rect>& frames) { appkit::Screen::setScreenFrames(frames); }
  // Each frame starts where the previous one ends: a count of 2 gives x = 0 and x = 1920. A count
  // of 0 gives an empty list.
  static std::vector<appkit::Rect> sideBySide(int count) {
    std::vector<appkit::Rect> frames;
    for (int i = 0; i < count; ++i) frames.push_back(appkit::Rect::make(1920.0 * i, 0, 1920, 1080));
    return frames;
  }

  // Dereferences the loader's pointer without a check, so the loader must already have its control
  // helper.
  JMRoomControlHelper& hub() { return *JPLoader::sharedInstance()->roomControlHelper(); }

  void fillPendingSlots() {
    auto& h = hub();
    h.setIdleViewController(std::make_unique<JMRoomIdleHelper>());
    auto link = std::make_unique<JMRemoteControlHelper>();
    // Both pointers are set before the move, because link is empty afterwards. They stay owned by
    // the fixture.
    link->roomDataForTesting = &roomData_;
    link->utilForTesting = &linkUtil_;
    h.setRemoteControlHelper(std::move(link));
    h.setPasscodeWarning(std::make_unique<JMPPasscodeWarning>());
    h.setRoomWarningsHelper(std::make_unique<JRRoomWarningsHelper>());
    h.setMouseEventHelper(std::make_unique<JMPMouseMoveEvnentHelper>(&h));
    h.setDovaIMDataMgr(std::make_unique<JMDovaIMDataMgr>());
    h.setDisplayHelper(std::make_unique<JMPDisplayUtilHelper>());
    h.setIncomingCallController(std::make_unique<JMIncomingCallViewController>());
    h.setMeetingScheduler(std::make_unique<JMMeetingSchedule>());
    h.setH323CallHelper(std::make_unique<JMPH323CallHelper>());
    h.setPstnCallOutHelper(std::make_unique<PSTNCallOutHelper>());
    h.setAutoUpdateHelper(std::make_unique<JRAutoUpdateHelper>());
    h.setRecyclingHelper(std::make_unique<JRRecyclingUseHelper>());
    h.setDovaScreensHelper(std::make_unique<JRDovaScreensHelper>());
    h.setHealthReportHelper(std::make_unique<JMRHealthReportHelper>());
    h.setExtentionHelper(std::make_unique<JRExtentionHelper>());
    h.setCalendarUtilHelper(std::make_unique<JMCalendarUtilHelper>());
    h.setAudioSpecialProcess(std::make_unique<JRAudioSpecialProcess>());
    h.setRoomDelegate(std::make_unique<JMRoomControlDelegate>());
    h.setDaemonHelper(std::make_unique<JRDaemonHelper>(h));
    h.setSipCallHelper(std::make_unique<JRSIPCallHelper>());
    h.setMeetingStatusHelper(std::make_unique<JRMeetingStatusHelper>());
    h.setRemoteManagementHelper(std::make_unique<JRRemoteManagementHelper>());
    h.setHdmiPluginHelper(std::make_unique<JRHdmiDevicePluginHelper>());
    h.setOperationTimeHelper(std::make_unique<JROperationTimeHelper>());
    h.setMeetingAlertHelper(std::make_unique<JRMeetingAlertHelper>());
    h.setMeetingAutoLauncher(std::make_unique<JRMeetingAutoLauncher>());
    h.setRoomIdleStatusHelper(std::make_unique<JRRoomIdleStatusHelper>());
    h.setDigitalSignageManager(std::make_unique<JRDigitalSignageManager>());
    h.setSystemInfoHelper(std::make_unique<JRSystemInfoHelper>());
    h.setJaapiHelper(std::make_unique<JRJAAPIHelper>());
    h.setSetupHelper(std::make_unique<JRNewSetupHelper>());
    h.setImUIHelper(std::make_unique<JMIMUIHelper>());
    h.setCheckInHelper(std::make_unique<JRCheckInHelper>());
    h.setGdprHelper(std::make_unique<JRGDPRHelper>());
    h.setMeetingWaitingHelpler(std::make_unique<JRMeetingWaitingHelper>());
    h.setUserMutedAlertHelper(std::make_unique<JRUserMutedAlertHelper>());
    h.setMeetingTopBannerHelpler(std::make_unique<JRMeetingTopBannerHelper>());
    h.setFaceCountHelper(std::make_unique<JRFaceCountHelper>());
    h.setLogAssistHelper(std::make_unique<jLogAssistantHelper>());
    h.setRoomsProfilesHelper(std::make_unique<JRRoomsProfilesHelper>());
  }

  JPPTMediaHelper media_;
  JRUsageEventCenter usage_;
  JPRoomDataHelper roomData_;
  JPRemoteControlUtilHelper linkUtil_;
};

}  // namespace room::test
