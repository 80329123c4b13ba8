#include "room/devices/hid/jj_host_hid_imp.h"

#include "room/devices/hid/hiddevice_control.h"
#include "room/devices/hid/jj_host_api.h"
#include "room/devices/hid/jj_host_environment.h"

namespace JJ {

namespace {

// Four hexadecimal digits (either case) from `at`; 0 when any of them is not one.
unsigned int ReadHex4(const std::string& text, size_t at) {
  if (text.size() < at + 4) return 0;
  unsigned int value = 0;
  for (size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    unsigned int digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned int>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned int>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned int>(c - 'A' + 10);
    } else {
      return 0;
    }
    value = value * 16 + digit;
  }
  return value;
}

constexpr size_t kMinimumIDLength = 18;

}  // namespace

PluginID PluginID::Parse(const std::string& id) {
  PluginID out;
  if (id.size() < kMinimumIDLength) return out;
  const std::string type = id.substr(7, 3);
  if (type == "HID") {
    out.type = Type::kGeneric;
    out.productID = ReadHex4(id, 13);
  } else if (type == "LEG") {
    out.type = Type::kVendor;
  } else {
    return out;
  }
  out.vendorID = ReadHex4(id, 2);
  return out;
}

CJJHostHidImp::CJJHostHidImp(IJJHostCallback* callback, IJJHostEnvironment& environment)
    : callback_(callback), environment_(environment) {}

CJJHostHidImp::~CJJHostHidImp() {
  watch_.reset();
  CloseControl();
  callback_ = nullptr;
}

void CJJHostHidImp::CloseControl() {
  if (control_) {
    const PluginID stored = PluginID::Parse(pluginID_);
    if (stored.type == PluginID::Type::kGeneric) {
      ::DestroyGeneralDeviceHidControl(control_);
    } else {
      ::DestroyDeviceHidControl(control_, stored.vendorID);
    }
  }
  control_ = nullptr;
  active_ = false;
  generic_ = false;
}

bool CJJHostHidImp::SetTargetPluginID(const char* pluginID) {
  const std::string id = pluginID ? pluginID : "";
  if (id == pluginID_ && active_) return true;
  CloseControl();
  pluginID_ = id;
  const PluginID parsed = PluginID::Parse(id);
  switch (parsed.type) {
    case PluginID::Type::kGeneric:
      control_ = CreateGeneralDeviceHidControl(environment_, this, parsed.vendorID, parsed.productID);
      generic_ = true;
      break;
    case PluginID::Type::kVendor:
      control_ = CreateDeviceHidControl(environment_, this, parsed.vendorID);
      break;
    case PluginID::Type::kNone:
      break;
  }
  active_ = control_ != nullptr;
  if (!control_) generic_ = false;
  return active_;
}

bool CJJHostHidImp::SetTargetHIDDeviceID(const char* /*deviceID*/, unsigned int /*index*/) { return true; }

void CJJHostHidImp::SendCommand(JJCommand command, void* data) {
  if (Forwarding()) control_->SendCommand(command, data);
}

void CJJHostHidImp::SendState(JJState state, void* data) {
  if (data && state == kJJStateMute) lastMute_ = *static_cast<const uint8_t*>(data);
  // The controls read the first byte of either state (the call state's low byte, little-endian).
  if (data && state == kJJStateCall) lastCallState_ = *static_cast<const uint8_t*>(data);
  if (Forwarding()) control_->SendState(state, data);
}

void CJJHostHidImp::TellLastStates() {
  if (!Forwarding()) return;
  // The call first, then the mute: a control may clear its mute when a call begins, and it shows a
  // mute given behind a call state after that call's lights.
  if (lastCallState_) {
    int32_t call = *lastCallState_;  // as the room gives it
    control_->SendState(kJJStateCall, &call);
  }
  if (lastMute_) {
    uint8_t muted = *lastMute_;
    control_->SendState(kJJStateMute, &muted);
  }
}

bool CJJHostHidImp::GetCurState(JJState state, void* data) {
  return Forwarding() ? control_->GetCurState(state, data) : false;
}

bool CJJHostHidImp::StartSync() {
  if (!watch_) {
    watch_ = std::make_unique<platform::hid::HidManager>(environment_.HidBackend());
    if (watch_->open()) {
      watch_->setHotplugSink(this);
    } else {
      watch_.reset();
    }
  }
  return Forwarding() ? control_->StartSync() : false;
}

bool CJJHostHidImp::IsTargetDevice(const platform::hid::DeviceInfo& device) const {
  const PluginID target = PluginID::Parse(pluginID_);
  switch (target.type) {
    case PluginID::Type::kGeneric:
      // As the control accepts it: the product or a sibling read with its layout.
      return device.vendorId == target.vendorID &&
             CHiddeviceControl::ServesProduct(target.vendorID, target.productID, device.productId);
    case PluginID::Type::kVendor:
      return device.vendorId == target.vendorID;
    case PluginID::Type::kNone:
      return false;
  }
  return false;
}

void CJJHostHidImp::onDeviceMatched(const platform::hid::DeviceInfo& device) {
  if (Forwarding() || !IsTargetDevice(device)) return;
  // The named device is back (or here at last): open it as giving its ID again would.
  const std::string id = pluginID_;
  if (!SetTargetPluginID(id.c_str())) return;
  TellLastStates();
  if (callback_) callback_->OnDeviceArrived();
}

// A control learns of its own device's removal from its reads (OnDeviceRemoved).
void CJJHostHidImp::onDeviceRemoved(const platform::hid::DeviceInfo& /*device*/) {}

void CJJHostHidImp::OnMute() {
  if (!callback_) return;
  uint8_t muted = 1;
  callback_->OnStateChange(kJJStateMute, &muted);
}

void CJJHostHidImp::OnUnmute() {
  if (!callback_) return;
  uint8_t muted = 0;
  callback_->OnStateChange(kJJStateMute, &muted);
}

void CJJHostHidImp::OnCallPickup() {
  if (callback_) callback_->OnCommand(kJJCommandCallPickup, nullptr);
}

void CJJHostHidImp::OnCallHangup() {
  if (callback_) callback_->OnCommand(kJJCommandCallHangup, nullptr);
}

void CJJHostHidImp::OnDeviceRemoved() { active_ = false; }

}  // namespace JJ
