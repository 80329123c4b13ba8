#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/clock.h"

class JPMeetingItemAdapter;

// A calendar meeting the room is about to start, as the utility object's texts read it.
struct JPPTUtilHelperCalendarMeeting {
  std::string meetingNumber;  // decimal text
  std::string title;          // getMeetingTitleWithCalendarItem
  std::optional<platform::WallTime> start;
  std::optional<platform::WallTime> end;
  std::string creatorName;
};

// What the shared utility object (JPPTUtilHelper) needs of the room's feature objects: the meeting
// state and the meeting status object's join and local presentation, the room's two meeting
// switches, and a few answers of
// the controller link (the selected camera and its intelligent dodu, the controller's platform, the
// automation controller).
//
// The room control hub implements it and installs itself while it exists:
//
//   JPPTUtilHelper::sharedHelper()->setHost(this);     // at the end of the hub's construction
//   JPPTUtilHelper::sharedHelper()->setHost(nullptr);  // at its clean-up
//
// Without a host the utility object answers as a room without those objects: no meeting, no status
// object, no camera, no controller. Everything runs on the main thread.
class JPPTUtilHelperHost {
 public:
  virtual ~JPPTUtilHelperHost() = default;

  virtual bool isMeetingInProgress() const = 0;
  // A meeting is being entered or is in progress.
  virtual bool isEnteringOrEnteredMeeting() const = 0;
  // The meeting status object's join by number; false without one.
  virtual bool joinMeetingWithNumber(const std::string& meetingNumber) = 0;
  // The meeting status object's start of a local presentation with the filled item (it refuses
  // while a meeting is being entered or in progress); false without one.
  virtual bool startLocalPresentationMeeting(const JPMeetingItemAdapter& item) = 0;

  // The hub's meeting switches (the main television window's info text, and the entering-meeting
  // fan-out).
  virtual void goingToMeetingWithInfo(const std::string& info) = 0;
  virtual void notifyOnEnteringMeeting() = 0;

  // The controller link's selected camera, whether that camera supports intelligent dodu and has it
  // on (both false without a device object), and the paired controller's platform.
  virtual std::optional<std::string> selectedCameraID() const = 0;
  virtual void cameraIntelligentDodu(bool& supported, bool& enabled) const = 0;
  virtual std::optional<std::string> controllerDevicePlatform() const = 0;
  // An automation controller is connected to the link and the automation-API process says it is
  // online.
  virtual bool hasAutomationControllerOnlineConnection() const = 0;

  // ---- The host's meeting window and the controllers (the in-meeting link) ----
  // Each answers as a room without the window or without controllers when those are missing: no
  // meeting number, no calendar meeting about to start, nothing done.
  // The window's current meeting number.
  virtual std::optional<std::string> meetingWindowMeetingNumber() const = 0;
  // The calendar meeting the room is about to start (the room data provider's record of it).
  virtual std::optional<JPPTUtilHelperCalendarMeeting> calendarMeetingToBeStarted() const = 0;
  // What the room tells the window: share instructions preset by a controller, a meeting ready for
  // or started by direct presentation, an incoming call the room will take, its own video mirrored.
  virtual void onRemoteRequestPresetShareInstructionType(bool /*supported*/, int32_t /*type*/) = 0;
  virtual void readyToJoinDirectPresentationMeeting() = 0;
  virtual void meetingStartedByDirectPresentation() = 0;
  virtual void notifyPTWillAcceptCall() = 0;
  virtual void mirrorMySharingVideo(bool /*mirror*/, const std::string& /*deviceId*/) = 0;
  // Every controller hears that the room is going into a meeting of the kind.
  virtual void notifyGoingToBeInMeetingWithType(int32_t /*kind*/, bool /*isStarting*/) = 0;
};
