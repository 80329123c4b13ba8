#pragma once

// A room for the room warnings object (room/operations/room_warnings_helper.h): its state is plain
// fields a test sets, and what the object told it is counted.

#include <optional>
#include <string>

#include "room/operations/room_warnings_helper.h"

namespace room::test {

class FakeRoomWarningsHost : public JRRoomWarningsHost {
 public:
  // ---- State the test sets ----
  bool meetingInProgress = false;
  bool enteringOrInMeeting = false;
  bool importantRoomUI = false;
  bool inSIPCall = false;
  bool loggedOn = true;
  bool defaultDeviceExists = false;
  bool selectedAudioHealthy = false;
  JRDisabledWarningAlerts disabled;
  std::string email = "it@example.com";
  std::string phone = "+1 555 0100";
  std::optional<platform::WallTime> lastDismissal;

  // ---- What the object did ----
  int warningsUpdated = 0;
  int screenSaverDismissals = 0;

  bool isMeetingInProgress() const override { return meetingInProgress; }
  bool isEnteringOrEnteredMeeting() const override { return enteringOrInMeeting || meetingInProgress; }
  bool isShowingImportantRoomUI() const override { return importantRoomUI; }
  bool isInSIPCall() const override { return inSIPCall; }
  bool isRoomLoggedOn() const override { return loggedOn; }
  bool existsDefaultDeviceByType(int32_t) const override { return defaultDeviceExists; }
  bool isSelectedAudioDeviceHealthy(bool) const override { return selectedAudioHealthy; }
  JRDisabledWarningAlerts disabledWarningAlerts() const override { return disabled; }
  std::string contactEmailAddress() const override { return email; }
  std::string contactPhoneNumber() const override { return phone; }
  void onRoomWarningsUpdated() override { ++warningsUpdated; }
  void dismissScreenSaver() override { ++screenSaverDismissals; }
  std::optional<platform::WallTime> lastDateToDismissScreenSaver() const override { return lastDismissal; }
};

}  // namespace room::test
