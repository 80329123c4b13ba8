#pragma once

// What every USB telephony device control shares: opening the first matching device of its vendor,
// input reports and removal (on the main thread), mute and call state from the room, and the writer
// thread that shows call states on the device's lights.
//
// A control exists only opened: a class's CreateInstance answers an opened control or nothing, and
// only destruction closes it. The room's mute is written at once on the calling (main) thread; call
// states are queued for the control's writer thread, so the room never waits for the device. A mute
// given while call states are still queued or being shown waits for them and is written by the
// writer, so the device shows the room's states in the order the room gave them. Each concrete
// class says which device it takes, which input reports it reads and what it writes.
//
// Locking: one lock per control (lock_) guards everything the writer thread shares with the main
// thread: the queue, the waiting mute, the quit flag, the call state, the mute state and the previous
// button byte.
// The writer waits on queueCondition_ under that lock. Reports are written, and the host is told of
// buttons, with the lock released, so a host that acts on a button at once finds the control free.
// Closing joins the writer before the device closes, so nothing is written to a closed device.

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>

#include "platform/hid/hid_device.h"
#include "platform/hid/hid_types.h"
#include "room/devices/hid/jj_host_interface.h"
#include "room/devices/hid/jj_thread.h"

namespace platform::hid {
class HidManager;
}

namespace JJ {

class IJJHostEnvironment;

// The call state as a control keeps it.
enum CallState : int {
  kCallStateNotSet = 0,
  kCallStateIdle = 1,
  kCallStateInCall = 2,
  kCallStateRinging = 3,
};

// The room's JovooRoomsPeripheralState as a CallState (ringing 3, in call 2, idle 1); kCallStateNotSet
// for a value the room does not send.
CallState CallStateFromPeripheralState(uint8_t state);

class CDeviceHidControl : public IDeviceHidControl, public platform::hid::HidDeviceSink {
 public:
  ~CDeviceHidControl() override;

  // IDeviceHidControl
  void SendCommand(JJCommand command, void* data) override;
  void SendState(JJState state, void* data) override;
  bool GetCurState(JJState state, void* data) override;
  bool StartSync() override { return true; }

  // Waits until the writer has shown every queued call state and the mute that waited for them
  // (true), or the limit passed (false). Controls without a writer are always idle.
  bool WaitForWriterIdle(unsigned long milliseconds = 10000);

  // The state as the control sees it now.
  bool IsMuted();
  CallState CurrentCallState();
  const platform::hid::DeviceInfo* OpenDevice() const { return device_ ? &device_->info() : nullptr; }

  // Ends a control made by a CreateInstance; null is ignored.
  static void DestroyInstance(IDeviceHidControl* control) { delete control; }

 protected:
  CDeviceHidControl(IJJHostEnvironment& environment, uint32_t vendorID, bool hasWriterThread);

  // The opening sequence; false leaves nothing open. A class's CreateInstance calls it.
  bool Init(IHostDeviceSink* sink);
  // Stops the writer, closes the device and forgets the sink; idempotent. Every concrete class
  // calls it first in its destructor, as the writer calls into the class.
  void Uninit();

  // Whether the class takes this device of its vendor (it may note what it learns, as a variant).
  virtual bool AcceptsDevice(const platform::hid::DeviceInfo& device) = 0;
  virtual void WriteOpeningReports() = 0;
  // Whether the class reads input reports of this ID and length (the ID counted in the length).
  virtual bool ReadsReport(uint8_t reportID, size_t length) const = 0;
  // An input report the class reads, with a sink set; report[0] is the report ID. Main thread.
  virtual void HandleInputReport(std::span<const uint8_t> report) = 0;
  // SendState with state 0: the room's mute (data byte 1) or not.
  virtual void ShowMute(bool muted) = 0;
  // SendState with state 1; by default the call state is recorded and queued for the writer.
  virtual void ShowCallStateFromRoom(CallState state);
  // The writer's work for a queued call state (writer thread).
  virtual void WriteCallState(CallState /*state*/) {}
  virtual void OnCommand(JJCommand /*command*/) {}

  // Records the mute state under the lock.
  void SetMuted(bool muted);
  // Records the call state and queues it for the writer.
  void QueueCallState(CallState state);
  // Writes one output report whose first byte is its report ID. Any thread.
  void WriteReport(std::initializer_list<uint8_t> report);
  void WriteReport(std::span<const uint8_t> report);
  bool IsDeviceOpen() const { return device_ != nullptr; }

  IHostDeviceSink* Sink() const { return sink_; }
  IJJHostEnvironment& Environment() { return environment_; }

  // Guards the fields below and the writer's queue and quit flag.
  CCriticalSection lock_;
  CallState callState_ = kCallStateNotSet;
  bool muted_ = false;
  uint8_t previousByte_ = 0;

 private:
  // platform::hid::HidDeviceSink
  void onInputReport(platform::hid::HidDevice& device, uint8_t reportId, std::span<const uint8_t> report) override;
  void onDeviceRemoved(platform::hid::HidDevice& device) override;

  bool FindHidDevice();
  // A mute the room gives while the writer still has call states to show is shown by the writer after
  // them (true); otherwise it is for the caller to show at once (false).
  bool DeferMuteBehindWriter(bool muted);
  static void WriterMain(void* control);
  void WriterLoop();

  IJJHostEnvironment& environment_;
  const uint32_t vendorID_;
  const bool hasWriterThread_;
  IHostDeviceSink* sink_ = nullptr;
  std::unique_ptr<platform::hid::HidManager> manager_;
  std::unique_ptr<platform::hid::HidDevice> device_;
  CSimpleThread writer_;
  CConditionVariable queueCondition_;
  CConditionVariable idleCondition_;
  bool writerBusy_ = false;
  bool quit_ = false;
  // What the writer shows next, in the room's order: a call state, or a mute that waits for the call
  // states queued before it (and comes before those queued after it).
  struct WriterItem {
    CallState state = kCallStateNotSet;
    std::optional<bool> mute;
  };
  std::deque<WriterItem> queue_;
};

}  // namespace JJ
