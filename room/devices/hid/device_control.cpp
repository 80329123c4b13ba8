/*
 * Carries a telephony device's traffic both ways between the room and a concrete control class.
 * Init finds and opens the device, starts the writer thread if the class wants one, and then sends
 * the opening reports. SendState takes the room's states: call states go through the queue to
 * WriterLoop, while a mute is shown directly unless the writer still has work. Input reports pass
 * through a filter to the concrete class, and removal goes to the sink. Uninit undoes everything
 * in the reverse direction, stopping the writer before the device goes.
 */
#include "room/devices/hid/device_control.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/hid/hid_manager.h"
#include "room/devices/hid/jj_host_environment.h"

namespace JJ {

CallState CallStateFromPeripheralState(uint8_t state) {
  switch (state) {
    case kPeripheralRinging:
      return kCallStateRinging;
    case kPeripheralInCall:
      return kCallStateInCall;
    case kPeripheralIdle:
      return kCallStateIdle;
    default:
      return kCallStateNotSet;
  }
}

CDeviceHidControl::CDeviceHidControl(IJJHostEnvironment& environment, uint32_t vendorID, bool hasWriterThread)
    : environment_(environment), vendorID_(vendorID), hasWriterThread_(hasWriterThread) {}

CDeviceHidControl::~CDeviceHidControl() { Uninit(); }

bool CDeviceHidControl::Init(IHostDeviceSink* sink) {
  if (!sink) return false;
  manager_ = std::make_unique<platform::hid::HidManager>(environment_.HidBackend());
  platform::hid::DeviceMatch match;
  match.vendorId = static_cast<uint16_t>(vendorID_);
  manager_->setDeviceMatching(match);
  // The match above holds only 16 bits of the vendor ID, so 0x10001 would look for vendor 0x0001;
  // larger IDs are refused here instead.
  if (vendorID_ > 0xFFFF || !manager_->open() || !FindHidDevice()) {
    Uninit();
    return false;
  }
  sink_ = sink;
  {
    std::lock_guard guard(lock_);
    // Uninit leaves the flag set, and WriterLoop returns at once when it sees it, so it must be
    // cleared before the thread is created.
    quit_ = false;
  }
  if (hasWriterThread_ && !writer_.Create(&CDeviceHidControl::WriterMain, this, "JJDeviceWriter")) {
    Uninit();
    return false;
  }
  WriteOpeningReports();
  return true;
}

bool CDeviceHidControl::FindHidDevice() {
  for (const auto& info : manager_->copyDevices()) {
    if (!AcceptsDevice(info)) continue;
    // The first accepted device decides: if it cannot be opened, later candidates are not tried
    // and Init fails.
    device_ = manager_->openDevice(info, this);
    return device_ != nullptr;
  }
  return false;
}

// The quit flag is set under the lock and the writer woken before Close, as a writer asleep on an
// empty queue would otherwise not see it. The device is released before the manager that opened
// it. Init also calls this after a failed step, so each line must cope with parts that were not
// yet created.
void CDeviceHidControl::Uninit() {
  {
    std::lock_guard guard(lock_);
    quit_ = true;
    // Call states and a mute not yet shown are dropped.
    queue_.clear();
  }
  queueCondition_.Wake();
  writer_.Close();
  device_.reset();
  manager_.reset();
  sink_ = nullptr;
}

void CDeviceHidControl::SendCommand(JJCommand command, void* /*data*/) { OnCommand(command); }

void CDeviceHidControl::SendState(JJState state, void* data) {
  if (!data) return;
  const uint8_t byte = *static_cast<const uint8_t*>(data);
  if (state == kJJStateMute) {
    // Only a byte of 1 means muted; any other value unmutes. ShowMute runs here on the caller's
    // thread if the writer is idle, otherwise later on the writer's.
    if (!DeferMuteBehindWriter(byte == 1)) ShowMute(byte == 1);
  } else if (state == kJJStateCall) {
    const CallState callState = CallStateFromPeripheralState(byte);
    // A value that maps to no call state is dropped, leaving the recorded state and the lights as
    // they were.
    if (callState != kCallStateNotSet) ShowCallStateFromRoom(callState);
  }
}

bool CDeviceHidControl::GetCurState(JJState state, void* data) {
  if (state != kJJStateMute || !data) return false;
  *static_cast<uint8_t*>(data) = IsMuted() ? 1 : 0;
  return true;
}

bool CDeviceHidControl::IsMuted() {
  std::lock_guard guard(lock_);
  return muted_;
}

CallState CDeviceHidControl::CurrentCallState() {
  std::lock_guard guard(lock_);
  return callState_;
}

void CDeviceHidControl::SetMuted(bool muted) {
  std::lock_guard guard(lock_);
  muted_ = muted;
}

bool CDeviceHidControl::DeferMuteBehindWriter(bool muted) {
  if (!hasWriterThread_) return false;
  {
    std::lock_guard guard(lock_);
    // While the writer still shows call states the room gave earlier, a mute written now would come
    // before their reports, and a call's lights may put the mute light out (or clear the mute): the
    // mute waits for them, and a newer mute replaces one still waiting behind the same states. A call
    // state given after it waits for it in turn.
    if (!writerBusy_ && queue_.empty()) return false;
    // Only an entry at the back may be overwritten, which keeps the order. With ringing queued,
    // mute on gives [ringing, on] and mute off then gives [ringing, off]; once in-call is queued
    // behind that, the next mute becomes a new entry after it.
    if (!queue_.empty() && queue_.back().mute) {
      queue_.back().mute = muted;
    } else {
      queue_.push_back(WriterItem{.state = kCallStateNotSet, .mute = muted});
    }
  }
  queueCondition_.Wake();
  return true;
}

void CDeviceHidControl::ShowCallStateFromRoom(CallState state) { QueueCallState(state); }

void CDeviceHidControl::QueueCallState(CallState state) {
  {
    std::lock_guard guard(lock_);
    // Recorded at once, so CurrentCallState answers the newest state even while the writer is
    // still showing older ones.
    callState_ = state;
    queue_.push_back(WriterItem{.state = state, .mute = std::nullopt});
  }
  queueCondition_.Wake();
}

void CDeviceHidControl::WriteReport(std::initializer_list<uint8_t> report) {
  WriteReport(std::span<const uint8_t>(report.begin(), report.size()));
}

void CDeviceHidControl::WriteReport(std::span<const uint8_t> report) {
  // A failed write is not detected: the next state change writes again.
  if (device_) device_->setReport(platform::hid::ReportType::Output, report);
}

void CDeviceHidControl::onInputReport(platform::hid::HidDevice& /*device*/, uint8_t reportId,
                                      std::span<const uint8_t> report) {
  // Empty reports stop here, so a class may read report[0] without checking the length.
  if (!sink_ || report.empty() || !ReadsReport(reportId, report.size())) return;
  HandleInputReport(report);
}

void CDeviceHidControl::onDeviceRemoved(platform::hid::HidDevice& /*device*/) {
  // The control stays open; its host decides what follows.
  if (sink_) sink_->OnDeviceRemoved();
}

void CDeviceHidControl::WriterMain(void* control) { static_cast<CDeviceHidControl*>(control)->WriterLoop(); }

void CDeviceHidControl::WriterLoop() {
  for (;;) {
    CallState next = kCallStateNotSet;
    std::optional<bool> mute;
    {
      std::lock_guard guard(lock_);
      if (quit_) return;
      while (queue_.empty() && !quit_) queueCondition_.SleepCS(lock_);
      if (quit_) return;
      // The call states and mutes in the room's order.
      next = queue_.front().state;
      mute = queue_.front().mute;
      queue_.pop_front();
      // Set in the same locked section as the pop. Otherwise the queue could look empty with an
      // item still unwritten, and a new mute or WaitForWriterIdle would take the writer for idle.
      writerBusy_ = true;
    }
    if (mute) {
      ShowMute(*mute);
    } else {
      WriteCallState(next);
    }
    {
      std::lock_guard guard(lock_);
      writerBusy_ = false;
    }
    // Sent after every item, not just the last; a waiter checks the queue again and goes back to
    // sleep if more is left.
    idleCondition_.WakeAll();
  }
}

// The deadline is fixed once and the remaining time recomputed after each wake-up, so a busy
// writer cannot stretch the limit. Less than a whole millisecond left counts as expired. A closing
// control also ends the wait with true, though its queue was dropped rather than shown.
bool CDeviceHidControl::WaitForWriterIdle(unsigned long milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::lock_guard guard(lock_);
  while (writer_.IsCreated() && !quit_ && (writerBusy_ || !queue_.empty())) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    idleCondition_.SleepCS(lock_, static_cast<unsigned long>(left.count()));
  }
  return true;
}

}  // namespace JJ
