/*
 * Turns the buttons of the device into calls on the host's sink, and mute and call state into
 * output reports whose bytes depend on variant_. AcceptsDevice settles the variant; after that
 * HandleInputReport, SetMuteState and WriteCallState share muted_, callState_ and previousByte_
 * under lock_. Each of them holds the lock for state alone and writes reports or calls the sink
 * once it is released.
 */
#include "room/devices/hid/logitech_control.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>

namespace JJ {

IDeviceHidControl* CLogitechControl::CreateInstance(IJJHostEnvironment& environment, IHostDeviceSink* sink) {
  std::unique_ptr<CLogitechControl> control(new (std::nothrow) CLogitechControl(environment));
  // When Init fails, the unique_ptr destroys the control and its destructor runs Uninit; on
  // success release() hands ownership to the caller.
  if (!control || !control->Init(sink)) return nullptr;
  return control.release();
}

int CLogitechControl::VariantOfProduct(uint16_t productID) {
  switch (productID) {
    case 0x0838:
    case 0x0846:
    case 0x0882:
      return 0;
    case 0x084C:
    case 0x0867:
      return 1;
    case 0x0A49:
      return 2;
    case 0x0A56:
      return 3;
    case 0x0A46:
      return 4;
    case 0x0885:
      return 5;
    default:
      return -1;
  }
}

bool CLogitechControl::AcceptsDevice(const platform::hid::DeviceInfo& device) {
  if (device.vendorId != kVendorID) return false;
  const int variant = VariantOfProduct(device.productId);
  if (variant < 0) return false;
  variant_ = variant;
  return true;
}

bool CLogitechControl::ReadsReport(uint8_t reportID, size_t length) const {
  // HandleInputReport indexes report[1] for report 8 and report[2] for report 2 with no length
  // test of its own, so these lengths must not drop below 2 and 3.
  return (reportID == 8 && length == 2) || (variant_ == 2 && reportID == 2 && length == 5);
}

void CLogitechControl::SetMuteState(uint8_t m) {
  CallState callState;
  {
    std::lock_guard guard(lock_);
    muted_ = m == 1;
    callState = callState_;
  }
  switch (variant_) {
    case 0:
      WriteReport({0x09, m});
      break;
    // Mute and call lights share one byte here, so a mute change has to repeat the call bits or it
    // would put out the call light: muted in a call is 0x01 + 0x02 = 0x03, muted while ringing is
    // 0x05.
    case 1: {
      uint8_t value = m;
      if (callState == kCallStateInCall) value += 0x02;
      if (callState == kCallStateRinging) value += 0x04;
      WriteReport({0x31, value});
      break;
    }
    case 2: {
      std::array<uint8_t, 17> report{};
      report[0] = 0x02;
      report[1] = 0x01;
      report[2] = m;
      WriteReport(report);
      break;
    }
    case 3:
    case 4:
      WriteReport({0x17, static_cast<uint8_t>(m == 1 ? 0x02 : 0x00)});
      break;
    case 5:
      WriteReport({0x31, static_cast<uint8_t>(m + 0x02)});
      break;
    default:
      break;
  }
}

void CLogitechControl::WriteCallState(CallState state) {
  // Variant 2 shows no call state and keeps none from the writer.
  if (variant_ == 2) return;
  const bool separateLights = variant_ == 0 || variant_ == 3 || variant_ == 4;
  bool muted;
  {
    std::lock_guard guard(lock_);
    muted = muted_;
  }
  switch (state) {
    case kCallStateIdle:
      if (separateLights) {
        WriteReport({0x17, 0x00});
        WriteReport({0x18, 0x00});
      } else {
        WriteReport({0x31, static_cast<uint8_t>(muted ? 1 : 0)});
      }
      break;
    case kCallStateInCall:
      if (separateLights) {
        WriteReport({0x17, 0x01});
        WriteReport({0x18, 0x00});
      } else {
        // Mute is cleared first because the byte 0x02 that follows has its mute bit off.
        SetMuted(false);
        WriteReport({0x31, 0x02});
      }
      break;
    case kCallStateRinging:
      if (variant_ == 1) {
        WriteReport({0x31, static_cast<uint8_t>(0x04 + (muted ? 1 : 0))});
      } else {
        WriteReport({0x17, 0x00});
        WriteReport({0x20, 0x00});
        WriteReport({0x18, 0x01});
      }
      break;
    default:
      return;
  }
  std::lock_guard guard(lock_);
  // Starting from 0 lets the first answer of a new ring be seen as a change: on variant 0 a byte
  // 0x01 differs from 0 and picks up, while a leftover 0x01 would hide it.
  if (state == kCallStateRinging) previousByte_ = 0;
  callState_ = state;
}

void CLogitechControl::HandleInputReport(std::span<const uint8_t> report) {
  enum { kNone, kPickup, kHangup } call = kNone;
  bool toggled = false;
  bool muted = false;
  bool writeMute = false;
  {
    std::lock_guard guard(lock_);
    if (report[0] == 2) {
      // Variant 2's own button report: bit 0 of the third byte is the mute button.
      if (report[2] & 0x01) {
        muted_ = !muted_;
        toggled = true;
        writeMute = true;
      }
    } else {
      const uint8_t b = report[1];
      if (variant_ == 0 && callState_ == kCallStateRinging && (b & 0x03) != (previousByte_ & 0x03)) {
        if (b & 0x01) {
          callState_ = kCallStateInCall;
          call = kPickup;
        } else {
          callState_ = kCallStateIdle;
          call = kHangup;
        }
      } else if (variant_ == 1 && callState_ == kCallStateRinging) {
        // Hang-up is tested first because 0x83 matches both masks and must count as a hang-up.
        if ((b & 0x82) == 0x82) {
          callState_ = kCallStateIdle;
          call = kHangup;
        } else if ((b & 0x03) == 0x03) {
          callState_ = kCallStateInCall;
          call = kPickup;
        }
      }
      // These variants toggle on each report with bit 4 set, without looking at previousByte_.
      // writeMute stays false, so 0x10 flips muted_ and reaches the sink but sends no mute report
      // from here.
      if (variant_ == 0 || variant_ == 1 || variant_ == 2 || variant_ == 5) {
        if (b & 0x10) {
          muted_ = !muted_;
          toggled = true;
        }
      } else if ((b == 0x01 && previousByte_ == 0x00) || (b == 0x03 && previousByte_ == 0x02)) {
        // Variants 3 and 4 send a level, not a press: a rise of bit 0 is one press.
        muted_ = !muted_;
        toggled = true;
        writeMute = true;
      }
      previousByte_ = b;
    }
    muted = muted_;
  }
  if (writeMute) SetMuteState(muted ? 1 : 0);
  // The host may close this control while it is told; nothing of it is touched afterwards.
  IHostDeviceSink* sink = Sink();
  if (call == kPickup) sink->OnCallPickup();
  if (call == kHangup) sink->OnCallHangup();
  if (toggled) {
    if (muted) {
      sink->OnMute();
    } else {
      sink->OnUnmute();
    }
  }
}

}  // namespace JJ
