/*
 * Drives a mute light and a call light, and turns a press and release of the button into one mute
 * toggle. ShowCallStateFromRoom drops states other than in-call and queues that one,
 * WriteCallState sends its reports, and a toggle goes from HandleInputReport to the light and then
 * to the sink.
 */
#include "room/devices/hid/mercury_control.h"

#include <memory>
#include <mutex>
#include <new>

namespace JJ {

IDeviceHidControl* CMercuryControl::CreateInstance(IJJHostEnvironment& environment, IHostDeviceSink* sink) {
  std::unique_ptr<CMercuryControl> control(new (std::nothrow) CMercuryControl(environment));
  if (!control || !control->Init(sink)) return nullptr;
  return control.release();
}

bool CMercuryControl::AcceptsDevice(const platform::hid::DeviceInfo& device) { return device.vendorId == kVendorID; }

void CMercuryControl::WriteOpeningReports() { WriteReport({0x17, 0x01, 0x00}); }

void CMercuryControl::ShowMute(bool muted) {
  SetMuted(muted);
  WriteReport({0x09, static_cast<uint8_t>(muted ? 1 : 0), 0x00});
}

void CMercuryControl::ShowCallStateFromRoom(CallState state) {
  if (state != kCallStateInCall) return;
  SetMuted(false);
  QueueCallState(kCallStateInCall);
}

void CMercuryControl::WriteCallState(CallState state) {
  if (state != kCallStateInCall) return;
  WriteReport({0x17, 0x01, 0x00});
  SetMuted(false);
  WriteReport({0x09, 0x00, 0x00});
}

void CMercuryControl::HandleInputReport(std::span<const uint8_t> report) {
  const uint8_t b = report[1];
  enum { kNone, kMuted, kUnmuted } toggled = kNone;
  {
    std::lock_guard guard(lock_);
    if (b == 3) {
      previousByte_ = 3;
    } else {
      // The button sends 3 on press and 2 on release; the pair toggles mute, in any call state.
      if (b == 2 && previousByte_ == 3) {
        muted_ = !muted_;
        toggled = muted_ ? kMuted : kUnmuted;
      }
      // A byte other than 3 ends the pair: 3, 2 toggles once, a second 2 finds 0 and does nothing,
      // and so does 3, 0, 2.
      previousByte_ = 0;
    }
  }
  if (toggled == kMuted) {
    WriteReport({0x09, 0x01, 0x00});
    Sink()->OnMute();
  } else if (toggled == kUnmuted) {
    WriteReport({0x09, 0x00, 0x00});
    Sink()->OnUnmute();
  }
}

}  // namespace JJ
