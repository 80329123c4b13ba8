#pragma once

// A peripherals host for tests: it records every call the peripheral bridge, the HDMI capture
// monitor and the access object make of the rest of the room as a short text, and answers the
// room's facts from plain public fields a test sets.
//
//   room::test::FakePeripheralsHost host;
//   JRExtentionHelper bridge(host, defaults);
//   host.inSIPCall = true;
//   bridge.onAudioMuted(true);
//   EXPECT_THAT(host.take(), ElementsAre("muteSIPCall YES"));

#include <string>
#include <utility>
#include <vector>

#include "room/devices/peripherals_host.h"

namespace room::test {

class FakePeripheralsHost : public room::JRPeripheralsHost {
 public:
  bool inSIPCall = false;
  bool sipMuted = false;
  bool meetingInProgress = false;
  bool normalVideoMeeting = false;
  bool meetingMuted = false;
  bool meetingAcceptsMute = true;
  int32_t shareInstructionType = 0;
  bool presentationStarts = true;
  std::vector<std::string> calls;

  std::vector<std::string> take() { return std::exchange(calls, {}); }

  bool isInSIPCall() override { return inSIPCall; }
  bool isSIPCallMuted() override { return sipMuted; }
  void muteSIPCall(bool mute) override { note("muteSIPCall " + yes(mute)); }
  bool isMeetingInProgress() override { return meetingInProgress; }
  bool isNormalVideoMeeting() override { return normalVideoMeeting; }
  bool isMeetingAudioMuted() override { return meetingMuted; }
  bool requestUpdateMyAudioFromPeripheral(int32_t status) override {
    note("requestUpdateMyAudio " + std::to_string(status));
    return meetingAcceptsMute;
  }
  void acceptsFirstCall() override { note("acceptsFirstCall"); }
  void declinesFirstCall() override { note("declinesFirstCall"); }
  void notifyPeripheralAudioStatus() override { note("notifyPeripheralAudioStatus"); }
  int32_t remoteShareInstructionType() override { return shareInstructionType; }
  bool startLocalPresentMeeting(int32_t minutes, const std::string& password, bool forShareLaptop, bool preset,
                                int32_t type) override {
    note("startLocalPresentMeeting " + std::to_string(minutes) + " '" + password + "' " + yes(forShareLaptop) + " " +
         yes(preset) + " " + std::to_string(type));
    return presentationStarts;
  }
  void goingToBeLocalShareMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting) override {
    note("goingToBeLocalShareMeetingAndSwitchUI " + yes(switchUI) + " " + yes(notifyJRC) + " " + yes(isStarting));
  }
  void reportWarningUnauthorized(int32_t type) override { note("reportWarningUnauthorized " + std::to_string(type)); }
  void reportCameraAuthorization(bool unauthorized) override { note("reportCameraAuthorization " + yes(unauthorized)); }
  void reportMicrophoneAuthorization(bool unauthorized) override {
    note("reportMicrophoneAuthorization " + yes(unauthorized));
  }

 private:
  static std::string yes(bool b) { return b ? "YES" : "NO"; }
  void note(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace room::test
