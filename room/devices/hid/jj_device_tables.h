#pragma once

// The library's fixed tables: the devices it can control with their plugin IDs, the devices that
// cancel echo themselves, the speakers whose volume the room sets itself, and the capture card's
// camera name. Callers only read them.
//
// A plugin ID names one device control: "0xVVVV-TTT-0xPPPP#name", with the vendor ID in hexadecimal
// (characters 2-5), the control type (7-9: "HID" the generic telephony control for that vendor and
// product, "LEG" the vendor's own control), the product ID (13-16, read for "HID" only) and a display
// name from character 18 on (not read).

#include <cstddef>

extern "C" {

struct JJ_HID_DEVICE_ITEM {
  char name[1024];
  char pluginID[1024];
};

}  // extern "C"

namespace JJ {

inline constexpr size_t kHidDeviceCount = 31;
inline constexpr size_t kAecWhiteListCount = 19;
inline constexpr size_t kSpeakerVolumeControlCount = 4;

extern const JJ_HID_DEVICE_ITEM JJ_HID_DEVICE_LIST[kHidDeviceCount];
extern const char JJ_AEC_WHITE_LIST[kAecWhiteListCount][256];
extern const char JJ_SPEAKE_VOLUM_CONTROL_LIST[kSpeakerVolumeControlCount][256];
extern const char* const kCaptureCardCameraName;

}  // namespace JJ
