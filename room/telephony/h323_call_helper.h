#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class JMPH323CalloutActionHelper;
class JMRH323ManualCalloutItem;
class JMRoomCalloutDevice;
namespace room {
class JRTelephonyHost;
}

// Room-system dial-out from a meeting. A controller asks the room to call H.323 or SIP room systems
// into the meeting: rooms of the current meeting picked by name (onH323RoomInvited:) or rooms typed
// in by hand (onInviteManualH323Rooms:isCancel:, which can also cancel). Both wait until a meeting is
// in progress; when the conference's room devices are ready (onConfReady) the meeting's devices are
// read from the engine and, 0.5 s later, the waiting named rooms and then the typed-in ones are
// handed to the dialler (JMPH323CalloutActionHelper), which calls them one at a time.
//
// A typed-in text that names a room system of the meeting (ignoring case) is dialled as that
// system; any other text must be a valid address (room_address_check.h) or it is refused, logged,
// and never reaches the engine. The room control hub owns the object. Everything runs on the main
// thread.
class JMPH323CallHelper {
 public:
  using Device = std::shared_ptr<JMRoomCalloutDevice>;

  explicit JMPH323CallHelper(room::JRTelephonyHost& host);
  ~JMPH323CallHelper();
  JMPH323CallHelper(const JMPH323CallHelper&) = delete;
  JMPH323CallHelper& operator=(const JMPH323CallHelper&) = delete;

  // The conference's room devices are ready (the compose object's notifyConfH323DeviceReady).
  void onConfReady();
  // The meeting ended (the room control hub).
  void onConfLeave();
  // Rooms of the meeting picked by name: dialled at once in a meeting, else when it is ready.
  void onH323RoomInvited(const std::vector<std::string>& rooms);
  // Typed-in rooms; NO when none of the items gives a device.
  bool onInviteManualH323Rooms(const std::vector<JMRH323ManualCalloutItem>& items, bool isCancel);
  const std::optional<std::vector<Device>>& getMeetingH323RoomDevices() const;
  void cleanup();

  // State, for tests.
  const std::vector<std::string>& rooms4Invitation() const { return rooms4Invitation_; }
  const std::vector<Device>& manualRooms4Invitation() const { return manualRooms4Invitation_; }
  JMPH323CalloutActionHelper* calloutHelper() const { return calloutHelper_.get(); }

 private:
  void inviteRoomsAfterConfReady();
  void inviteNamedRooms();
  bool inviteManualRooms();
  // The meeting's device of that name (ignoring case), or null; an empty name matches nothing.
  Device meetingDeviceNamed(const std::string& name) const;
  std::vector<Device> devicesOf(const std::vector<JMRH323ManualCalloutItem>& items) const;

  room::JRTelephonyHost& host_;
  std::vector<std::string> rooms4Invitation_;
  std::optional<std::vector<Device>> roomDevices4Meeting_;
  std::vector<Device> manualRooms4Invitation_;
  std::unique_ptr<JMPH323CalloutActionHelper> calloutHelper_;
};
