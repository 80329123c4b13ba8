#pragma once

// The HID host library's exported plain functions, with unmangled names: making and ending a host
// and its device controls, and the queries on the library's device tables. The room module exports
// them; inside the room, the peripheral bridge and the echo-cancellation choice call them.
//
// Hosts and controls made here use the shared environment (jj_host_environment.h). Everything is
// called on the main thread.

#include "room/devices/hid/jj_device_tables.h"
#include "room/devices/hid/jj_host_interface.h"

#define JJ_HOST_EXPORT __attribute__((visibility("default")))

extern "C" {

// A new host for the callback (which must outlive it); nullptr for a null callback or when memory
// runs out.
JJ_HOST_EXPORT JJ::IJJHost* CreateJJHost(JJ::IJJHostCallback* callback);
// Ends a host and with it its open control; null is ignored.
JJ_HOST_EXPORT void DestroyJJHost(JJ::IJJHost* host);

// Stores the address of the device table and its length (31).
JJ_HOST_EXPORT void JJHost_GetSupportHidDeviceList(const JJ_HID_DEVICE_ITEM** list, unsigned int* count);
// Stores 1 (keep the room's echo cancellation on) or 0 (the devices cancel echo themselves): 0 when
// both names contain the same entry of the white list and their leading numbers are equal.
JJ_HOST_EXPORT void JJHost_GetRecommendAecOption(const char* microphoneName, const char* speakerName,
                                                 unsigned char* option);
// True when the speaker's name contains an entry of the speaker-volume list.
JJ_HOST_EXPORT bool JJHost_NeedControlSpeakerVolume(const char* speakerName);
// True when the camera's name is the capture card's.
JJ_HOST_EXPORT bool JJHost_IsCaptureCardCamera(const char* cameraName);

// The vendor control for 0x046D, 0x0B0E, 0x14BE or 0x2ABF, opened on the first device of that vendor
// it takes; nullptr for other vendors or when it cannot open a device.
JJ_HOST_EXPORT JJ::IDeviceHidControl* CreateDeviceHidControl(JJ::IHostDeviceSink* sink, unsigned int vendorID);
// Ends a vendor control made above; nothing for other vendors; null is ignored.
JJ_HOST_EXPORT void DestroyDeviceHidControl(JJ::IDeviceHidControl* control, unsigned int vendorID);
// The generic HID telephony control for a vendor and product; nullptr for vendor 0 or when no
// matching device with a known report layout can be opened.
JJ_HOST_EXPORT JJ::IDeviceHidControl* CreateGeneralDeviceHidControl(JJ::IHostDeviceSink* sink, unsigned int vendorID,
                                                                    unsigned int productID);
JJ_HOST_EXPORT void DestroyGeneralDeviceHidControl(JJ::IDeviceHidControl* control);

}  // extern "C"

namespace JJ {

class IJJHostEnvironment;

// The two factories on a given environment; the exported ones use the shared environment. Their
// controls are ended with the exported destroy functions.
IDeviceHidControl* CreateDeviceHidControl(IJJHostEnvironment& environment, IHostDeviceSink* sink,
                                          unsigned int vendorID);
IDeviceHidControl* CreateGeneralDeviceHidControl(IJJHostEnvironment& environment, IHostDeviceSink* sink,
                                                 unsigned int vendorID, unsigned int productID);

}  // namespace JJ
