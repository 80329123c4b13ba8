/*
 * Drives the speakerphone with fixed three-byte reports instead of an analysed layout. Call states
 * and mute become light reports, and button bytes become sink events whose meaning depends on the
 * stored call state. That state and the mute flag are shared by both directions and guarded by the
 * lock.
 */
#include "room/devices/hid/jabra_control.h"

#include <memory>
#include <mutex>
#include <new>

namespace JJ {

IDeviceHidControl* CJabraControl::CreateInstance(IJJHostEnvironment& environment, IHostDeviceSink* sink) {
  std::unique_ptr<CJabraControl> control(new (std::nothrow) CJabraControl(environment));
  if (!control || !control->Init(sink)) return nullptr;
  return control.release();
}

void CJabraControl::ShowMute(bool muted) {
  SetMuted(muted);
  // Both values keep the off-hook light: muted is 0x01 | 0x02 = 0x03, unmuted is 0x01 alone.
  WriteReport({0x02, static_cast<uint8_t>(muted ? 0x03 : 0x01), 0x00});
}

void CJabraControl::ShowCallStateFromRoom(CallState state) {
  // A call the room starts begins unmuted, even before the queued state is written.
  if (state == kCallStateInCall) SetMuted(false);
  QueueCallState(state);
}

void CJabraControl::WriteCallState(CallState state) {
  switch (state) {
    case kCallStateRinging:
      WriteReport({0x02, 0x00, 0x00});
      WriteReport({0x02, 0x04, 0x00});
      break;
    case kCallStateInCall:
      // 0x05 is ring plus off-hook; the next report, 0x01, drops the ring light.
      WriteReport({0x02, 0x05, 0x00});
      WriteReport({0x02, 0x01, 0x00});
      SetMuted(false);
      WriteReport({0x02, 0x01, 0x00});
      break;
    case kCallStateIdle:
      WriteReport({0x02, 0x01, 0x00});
      WriteReport({0x02, 0x00, 0x00});
      break;
    default:
      return;
  }
  // The state is stored after its reports are written; an unhandled state has returned above and
  // leaves it unchanged.
  std::lock_guard guard(lock_);
  callState_ = state;
}

void CJabraControl::HandleInputReport(std::span<const uint8_t> report) {
  const uint8_t b = report[1];
  enum { kNone, kPickup, kHangup, kMuted, kUnmuted } event = kNone;
  {
    std::lock_guard guard(lock_);
    if (callState_ == kCallStateRinging) {
      // Outside ringing, 0x10 and 0x01 change no call state.
      if (b == 0x10) {
        callState_ = kCallStateIdle;
        event = kHangup;
      } else if (b == 0x01) {
        callState_ = kCallStateInCall;
        event = kPickup;
      }
    } else if (callState_ == kCallStateInCall && b == 0x07) {
      muted_ = !muted_;
      event = muted_ ? kMuted : kUnmuted;
    }
    previousByte_ = b;
  }
  switch (event) {
    case kPickup:
      Sink()->OnCallPickup();
      break;
    case kHangup:
      Sink()->OnCallHangup();
      break;
    case kMuted:
      WriteReport({0x02, 0x03, 0x00});
      Sink()->OnMute();
      break;
    case kUnmuted:
      WriteReport({0x02, 0x01, 0x00});
      Sink()->OnUnmute();
      break;
    case kNone:
      break;
  }
}

}  // namespace JJ
