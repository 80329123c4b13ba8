/*
 * Exposes the device library through C functions: creating and destroying hosts and device
 * controls, and answering questions about device names. Control creation splits in two, one path
 * choosing a vendor's own class by vendor ID and the other building the generic control from
 * vendor and product. Both use the shared host environment when called through the C interface.
 * The name questions only search the constant tables and keep no state.
 */
#include "room/devices/hid/jj_host_api.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "room/devices/hid/hiddevice_control.h"
#include "room/devices/hid/jabra_control.h"
#include "room/devices/hid/jj_host_environment.h"
#include "room/devices/hid/jj_host_hid_imp.h"
#include "room/devices/hid/logitech_control.h"
#include "room/devices/hid/mercury_control.h"
#include "room/devices/hid/revolab_control.h"

namespace {

bool Contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

// The name's leading decimal integer (white space and a sign may lead); 0 when it begins otherwise.
// Values beyond a long are clamped, as strtol does.
long LeadingNumber(const char* name) { return std::strtol(name, nullptr, 10); }

// Must name the same vendors as the switch in CreateDeviceHidControl; a vendor added only there
// would get controls that DestroyDeviceHidControl never destroys.
bool IsVendorControlVendor(unsigned int vendorID) {
  return vendorID == JJ::CLogitechControl::kVendorID || vendorID == JJ::CJabraControl::kVendorID ||
         vendorID == JJ::CMercuryControl::kVendorID || vendorID == JJ::CRevolabControl::kVendorID;
}

}  // namespace

namespace JJ {

IDeviceHidControl* CreateDeviceHidControl(IJJHostEnvironment& environment, IHostDeviceSink* sink,
                                          unsigned int vendorID) {
  switch (vendorID) {
    case CLogitechControl::kVendorID:
      return CLogitechControl::CreateInstance(environment, sink);
    case CJabraControl::kVendorID:
      return CJabraControl::CreateInstance(environment, sink);
    case CMercuryControl::kVendorID:
      return CMercuryControl::CreateInstance(environment, sink);
    case CRevolabControl::kVendorID:
      return CRevolabControl::CreateInstance(environment, sink);
    default:
      return nullptr;
  }
}

IDeviceHidControl* CreateGeneralDeviceHidControl(IJJHostEnvironment& environment, IHostDeviceSink* sink,
                                                 unsigned int vendorID, unsigned int productID) {
  return CHiddeviceControl::CreateInstance(environment, sink, vendorID, productID);
}

}  // namespace JJ

extern "C" {

// Returns null without a callback or when memory runs out; otherwise the caller owns the host and
// ends it with DestroyJJHost.
JJ::IJJHost* CreateJJHost(JJ::IJJHostCallback* callback) {
  if (!callback) return nullptr;
  return new (std::nothrow) JJ::CJJHostHidImp(callback, JJ::SharedHostEnvironment());
}

// Null is accepted, since deleting a null pointer does nothing.
void DestroyJJHost(JJ::IJJHost* host) {
  // Every host is made by CreateJJHost.
  delete static_cast<JJ::CJJHostHidImp*>(host);
}

// Either output may be null. The list points into the constant table, so the caller must not free
// it.
void JJHost_GetSupportHidDeviceList(const JJ_HID_DEVICE_ITEM** list, unsigned int* count) {
  if (list) *list = JJ::JJ_HID_DEVICE_LIST;
  if (count) *count = static_cast<unsigned int>(JJ::kHidDeviceCount);
}

void JJHost_GetRecommendAecOption(const char* microphoneName, const char* speakerName, unsigned char* option) {
  if (!option) return;
  *option = 1;
  // The option is already 1 here, so a missing name or no match leaves 1; only a listed pair gets
  // 0.
  if (!microphoneName || !speakerName) return;
  for (const auto& entry : JJ::JJ_AEC_WHITE_LIST) {
    // Both names must contain the same entry and start with the same number, which tells two units
    // of one model apart: "2- Jabra SPEAK 510" pairs with itself but not with "3- Jabra SPEAK
    // 510". Names without a number compare as 0 and 0.
    if (Contains(microphoneName, entry) && Contains(speakerName, entry) &&
        LeadingNumber(microphoneName) == LeadingNumber(speakerName)) {
      *option = 0;
      return;
    }
  }
}

bool JJHost_NeedControlSpeakerVolume(const char* speakerName) {
  if (!speakerName) return false;
  for (const auto& entry : JJ::JJ_SPEAKE_VOLUM_CONTROL_LIST) {
    if (Contains(speakerName, entry)) return true;
  }
  return false;
}

bool JJHost_IsCaptureCardCamera(const char* cameraName) {
  return cameraName && Contains(cameraName, JJ::kCaptureCardCameraName);
}

JJ::IDeviceHidControl* CreateDeviceHidControl(JJ::IHostDeviceSink* sink, unsigned int vendorID) {
  return JJ::CreateDeviceHidControl(JJ::SharedHostEnvironment(), sink, vendorID);
}

void DestroyDeviceHidControl(JJ::IDeviceHidControl* control, unsigned int vendorID) {
  // For other vendors this does nothing, just as CreateDeviceHidControl makes nothing for them. A
  // generic control must go to DestroyGeneralDeviceHidControl instead.
  if (IsVendorControlVendor(vendorID)) JJ::CDeviceHidControl::DestroyInstance(control);
}

JJ::IDeviceHidControl* CreateGeneralDeviceHidControl(JJ::IHostDeviceSink* sink, unsigned int vendorID,
                                                     unsigned int productID) {
  return JJ::CreateGeneralDeviceHidControl(JJ::SharedHostEnvironment(), sink, vendorID, productID);
}

void DestroyGeneralDeviceHidControl(JJ::IDeviceHidControl* control) { JJ::CDeviceHidControl::DestroyInstance(control); }

}  // extern "C"
