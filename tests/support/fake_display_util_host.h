#pragma once

// A room for the display object (room/operations/display_util_helper.h): its state is plain fields
// a test sets; every call the object made of the room is kept in order, by name.

#include <string>
#include <vector>

#include "room/operations/display_util_helper.h"

namespace room::test {

class FakeDisplayUtilHost : public JRDisplayUtilHost {
 public:
  // ---- State the test sets ----
  bool inMeeting = false;  // being entered or in progress
  bool inSIPCall = false;
  bool autoReconnecting = false;
  bool mirror = false;
  bool loggedOn = true;
  bool outOfOperationTime = false;
  bool noBuiltInDisplay = true;

  // ---- What the object did ----
  std::vector<std::string> calls;
  std::vector<bool> unplugReports;

  size_t count(const std::string& name) const {
    size_t n = 0;
    for (const auto& c : calls) n += c == name;
    return n;
  }

  bool isEnteringOrEnteredMeeting() const override { return inMeeting; }
  bool isInSIPCall() const override { return inSIPCall; }
  bool hasAutoReconnectingMeetingInProgress() const override { return autoReconnecting; }
  void addAuxVideoController() override { calls.push_back("addAuxVideoController"); }
  void deleteAuxVideoController() override { calls.push_back("deleteAuxVideoController"); }
  void adjust1stScreenWindow() override { calls.push_back("adjust1stScreenWindow"); }
  void adjustAuxScreenWindows() override { calls.push_back("adjustAuxScreenWindows"); }
  void reveal2ndScreenWindow() override { calls.push_back("reveal2ndScreenWindow"); }
  void relayoutOtherWindows() override { calls.push_back("relayoutOtherWindows"); }
  void displayScreenChangedOnPT() override { calls.push_back("displayScreenChangedOnPT"); }
  void onScreenConfigurationChanged() override { calls.push_back("onScreenConfigurationChanged"); }
  bool shouldMirrorScreens() const override { return mirror; }
  bool isRoomLoggedOn() const override { return loggedOn; }
  bool isOutOfScheduledOperationTime() const override { return outOfOperationTime; }
  void reportDisplayUnplugged(bool unplugged) override { unplugReports.push_back(unplugged); }
  bool hasNoBuiltInDisplay() const override { return noBuiltInDisplay; }
};

}  // namespace room::test
