#pragma once

// The meeting-window bridge: how the room module and the host's meeting window reach each other in
// one process, through the shared bridge object JMUIInterfaceBridge (platform/jcommonui).
//
// The bridge holds plain pointers. Each side stores its objects as pointers to the protocol classes
// below, converted to void*, and every caller asks the bridge for the object at the moment of use and
// calls it synchronously on the main thread; nobody keeps a reference. A slot that holds nothing
// makes the call answer NO, 0 or nothing, which callers take as false, zero or no text.
//
//   The room's side (set by the command composer, compose_cmd_helper.h, and the conference data
//   object): the room-level and in-meeting response and notification objects, and jmPTData.
//   The host's side (set by the host's meeting window):
//     jmRCCommonAction  JMRCCommonActionProtocol  screen-share receiver, direct presentation, waiting
//                                                 states, recording consent, controller presence;
//     jmpRCConfAction   JMPRCConfActionProtocol   the in-meeting actions controllers ask for;
//     jmpMTData         JMPMTDataProtocol         facts of the running meeting.
//
//   host:  bridge->setJmRCCommonAction(static_cast<JMRCCommonActionProtocol*>(&commonAction));
//   room:  if (auto* common = JRMeetingWindowBridge::commonAction()) common->onControllerConnected();
//
// Only the operations the controller link calls so far are declared; each grows with its callers.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/jcommonui/ui_bridge.h"

// The host's common-action object.
class JMRCCommonActionProtocol {
 public:
  virtual ~JMRCCommonActionProtocol() = default;
  // A controller connected while a meeting runs, or the verified touch controller went.
  virtual void onControllerConnected() = 0;
  virtual void onControllerDisconnected() = 0;
  // The meeting window waits for the host to start or to admit the room (join before host), or the
  // room waits in the meeting's waiting room.
  virtual bool isInJBHWaitingStatus() = 0;
  virtual bool isInSilentModeStatus() = 0;
  // Raises the recording-consent prompt when the meeting records and asks for consent; YES when it did.
  virtual bool checkAndTriggerRecordingConsent() = 0;
  // The screen-share receiver, the capture card and direct presentation.
  virtual std::optional<std::string> getDiraZarName() = 0;
  virtual std::optional<std::string> getDiraZarWifiName() = 0;
  virtual std::optional<std::string> getDiraZarPassword() = 0;
  virtual bool isAirPlayClientConnectedAsApple() = 0;
  virtual bool isBlackMagicConnected() = 0;
  // 0 not displayed, 1 laptop instructions displayed, 2 phone instructions displayed.
  virtual int32_t getRemoteShareInstructionType() = 0;
  virtual bool isBlackMagicDataAvailable() = 0;
  virtual bool isSharingBlackMagic() = 0;
  virtual bool isAirPlayClientConnectedAsDirectPresentation() = 0;
  virtual std::optional<std::string> getDirectPresentationCode() = 0;
  virtual std::optional<std::string> getFormattedDirectPresentationCode() = 0;
  virtual bool isCurrentDirectPresentationCodeValid() = 0;
  // Refreshes the direct-presentation code (after the internet came back).
  virtual void updateDirectPresentationCode() = 0;
};

// The host's in-meeting action object.
class JMPRCConfActionProtocol {
 public:
  virtual ~JMPRCConfActionProtocol() = default;
  // Forgets a meeting password a controller was asked for (the controller changed or went).
  virtual void onResetJRCMeetingPassword() = 0;
};

// The host's meeting data object.
class JMPMTDataProtocol {
 public:
  virtual ~JMPMTDataProtocol() = default;
  virtual bool isVideoSharingOptimizationSupported() = 0;
  virtual bool isPSTNCalloutMeeting() = 0;
  virtual bool isScheduleForLaptopShare() = 0;
  virtual bool isThisMyUserID(int32_t userId) = 0;
  virtual int32_t participantCount() = 0;
};

// Typed access to the bridge's slots.
struct JRMeetingWindowBridge {
  static JMRCCommonActionProtocol* commonAction() {
    return static_cast<JMRCCommonActionProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmRCCommonAction());
  }
  static JMPRCConfActionProtocol* confAction() {
    return static_cast<JMPRCConfActionProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpRCConfAction());
  }
  static JMPMTDataProtocol* meetingData() {
    return static_cast<JMPMTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpMTData());
  }
};
