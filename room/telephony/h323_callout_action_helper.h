#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class JMRoomCalloutDevice;
namespace platform {
struct Notification;
}
namespace room {
class JRTelephonyHost;
}

// Dials room systems into the meeting through the engine, one at a time. A batch of devices is dialled
// in order: the next call starts when the engine reports a status other than 1 ("still being set
// up") for the current one. Devices invited while a call is being set up wait, and follow as one
// batch 0.5 s after the current batch is exhausted. Typed-in (manual) calls can be cancelled; their
// statuses reach the controllers unchanged, and every call's user information does.
//
// The engine's statuses and user information arrive as the app notifications
// kNoti_H323CalloutStatusChanged and kNoti_H323CalloutUserInfo, observed from construction until
// cleanup(). Everything runs on the main thread.
class JMPH323CalloutActionHelper {
 public:
  using Device = std::shared_ptr<JMRoomCalloutDevice>;

  explicit JMPH323CalloutActionHelper(room::JRTelephonyHost& host);
  ~JMPH323CalloutActionHelper();
  JMPH323CalloutActionHelper(const JMPH323CalloutActionHelper&) = delete;
  JMPH323CalloutActionHelper& operator=(const JMPH323CalloutActionHelper&) = delete;

  // Dials the devices in order, or queues them while a call is being set up. Nothing for none.
  void onInviteRooms(const std::vector<Device>& devices);
  // Cancels each manual device: the call being set up (the engine is asked to cancel it and the next
  // device is dialled), else its first entry in the batch, else its first waiting entry.
  void onCancelManualCalls(const std::vector<Device>& devices);
  // The meeting ended: nothing is dialled any more and nothing waits.
  void onConLeave();
  // Stops observing and forgets everything.
  void cleanup();

  void onH323CalloutStatusChanged(const platform::Notification& notification);
  void onH323CalloutUserInfo(const platform::Notification& notification);

  // Whether a listed entry is the manual room a cancellation names: the entry is manual and shares
  // the wanted device's address or name (only non-empty ones count).
  static bool isSameManualRoom(const JMRoomCalloutDevice& entry, const JMRoomCalloutDevice& wanted);

  // State, for tests.
  const std::optional<std::vector<Device>>& inProcessRooms() const { return inProcessRooms_; }
  const std::vector<Device>& waitingRooms() const { return waitingRooms_; }
  const Device& roomIsCalling() const { return roomIsCalling_; }

 private:
  void checkInProcessList();
  void checkWaitingList();
  void callRoomDevice(const Device& device);

  room::JRTelephonyHost& host_;
  std::optional<std::vector<Device>> inProcessRooms_;
  std::vector<Device> waitingRooms_;
  Device roomIsCalling_;
};
