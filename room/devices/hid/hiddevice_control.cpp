/*
 * Runs call control for one configured vendor and product through the analyser's layout. Accepting
 * a device fills the analyser and both report lengths, which the later steps depend on. Input
 * reports then become mute and hook events for the sink, while call states and mute go out as
 * reports the analyser builds. Input handling changes the call state and mute flag under the lock,
 * then writes lights and calls the sink after releasing it.
 */
#include "room/devices/hid/hiddevice_control.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace JJ {

namespace {
constexpr uint16_t kUsagePageTelephony = 0x0B;
constexpr uint16_t kUsagePhone = 0x01;
constexpr uint16_t kUsageHeadset = 0x05;
constexpr uint32_t kVendorJabra = 0x0B0E;
constexpr uint32_t kVendorPolycom = 0x095D;
}  // namespace

IDeviceHidControl* CHiddeviceControl::CreateInstance(IJJHostEnvironment& environment, IHostDeviceSink* sink,
                                                     uint32_t vendorID, uint32_t productID) {
  if (vendorID == 0) return nullptr;
  // The unique_ptr deletes the control when Init fails; on success release() hands ownership to
  // the caller.
  std::unique_ptr<CHiddeviceControl> control(new (std::nothrow) CHiddeviceControl(environment, vendorID, productID));
  if (!control || !control->Init(sink)) return nullptr;
  return control.release();
}

bool CHiddeviceControl::ServesProduct(uint32_t vendorID, uint32_t productID, uint16_t deviceProduct) {
  if (deviceProduct == productID) return true;
  // The ranges hang on the configured product: 0x9125 also serves a device 0x9122, but a
  // configured 0x9122 serves only 0x9122 itself.
  return vendorID == kVendorPolycom && ((productID == 0x9125 && deviceProduct >= 0x9120 && deviceProduct <= 0x9129) ||
                                        (productID == 0x9135 && deviceProduct >= 0x9130 && deviceProduct <= 0x9139));
}

bool CHiddeviceControl::AcceptsDevice(const platform::hid::DeviceInfo& device) {
  if (!device.conformsTo(kUsagePageTelephony, kUsageHeadset) && !device.conformsTo(kUsagePageTelephony, kUsagePhone)) {
    return false;
  }
  if (!ServesProduct(vendorID_, productID_, device.productId)) return false;
  // The length counts the report ID, so 3 leaves two data bytes and 2 leaves one.
  const uint8_t length = device.productId == productID_ && vendorID_ == kVendorJabra ? 3 : 2;
  // The layout is that of the configured product, also for a sibling.
  if (!analyzer_.Init({.inputReportLength = length,
                       .outputReportLength = length,
                       .vendorID = vendorID_,
                       .productID = productID_})) {
    return false;
  }
  inputReportLength_ = length;
  outputReportLength_ = length;
  return true;
}

// HandleInputReport can decode these two sizes: it reads byte 1 and, for a size other than 2, byte
// 2 as well.
bool CHiddeviceControl::ReadsReport(uint8_t /*reportID*/, size_t length) const { return length == 2 || length == 3; }

void CHiddeviceControl::WriteOpeningReports() { ShowMute(IsMuted()); }

void CHiddeviceControl::WriteOutput(int cap) {
  // The length stays 0 until a device has been accepted, so nothing is built before then.
  if (outputReportLength_ == 0) return;
  std::vector<uint8_t> report(outputReportLength_);
  if (analyzer_.WriteOutput(report.data(), report.size(), cap)) WriteReport(report);
}

void CHiddeviceControl::ShowMute(bool muted) {
  if (outputReportLength_ == 0) return;
  SetMuted(muted);
  WriteOutput(muted ? kCapMuteOn : kCapMuteOff);
}

void CHiddeviceControl::WriteCallState(CallState state) {
  switch (state) {
    case kCallStateRinging:
      WriteOutput(kCapRingOn);
      break;
    case kCallStateInCall:
      WriteOutput(kCapRingOff);
      WriteOutput(kCapOffHookOn);
      break;
    case kCallStateIdle:
      WriteOutput(kCapRingOff);
      WriteOutput(kCapOffHookOff);
      break;
    default:
      break;
  }
}

void CHiddeviceControl::HandleInputReport(std::span<const uint8_t> report) {
  const uint8_t reportID = report[0];
  // Data bytes are little-endian after the ID: 0x01, 0x02 give 0x0201.
  const uint32_t value = report.size() == 2 ? report[1] : static_cast<uint32_t>(report[1] | (report[2] << 8));
  enum { kNone, kPickup, kHangup, kMuted, kUnmuted } event = kNone;
  {
    std::lock_guard guard(lock_);
    if (callState_ == kCallStateInCall) {
      if (analyzer_.CheckMuteInputReport(reportID, value)) {
        // A matching report flips the flag, so its mute bits count as a button press and not as
        // the new mute state.
        muted_ = !muted_;
        event = muted_ ? kMuted : kUnmuted;
      }
    } else if (callState_ == kCallStateRinging) {
      // Hook off is tested first, so a report matching both checks picks up.
      if (analyzer_.CheckHookOffInputReport(reportID, value)) {
        callState_ = kCallStateInCall;
        event = kPickup;
      } else if (analyzer_.CheckHookonInputReport(reportID, value)) {
        callState_ = kCallStateIdle;
        event = kHangup;
      }
    }
  }
  // The guard's scope has ended here, so a sink that calls back into the control does not meet a
  // lock held by this method.
  IHostDeviceSink* sink = Sink();
  switch (event) {
    case kPickup:
      sink->OnCallPickup();
      break;
    case kHangup:
      sink->OnCallHangup();
      break;
    case kMuted:
      WriteOutput(kCapMuteOn);
      sink->OnMute();
      break;
    case kUnmuted:
      WriteOutput(kCapMuteOff);
      sink->OnUnmute();
      break;
    case kNone:
      break;
  }
}

}  // namespace JJ
