/*
 * Holds the constant name tables that the host interface hands out or searches. The device list
 * pairs a display name with the plugin ID that selects a control, while the other tables hold name
 * fragments looked for inside full device names. Array sizes come from the header, so a new entry
 * needs its count raised too.
 */
#include "room/devices/hid/jj_device_tables.h"

namespace JJ {

// In "0x0B0E-HID-0x2475#Jabra Speak 710" characters 2-5 give 0B0E, 7-9 give HID and 13-16 give
// 2475. "LEG" entries without a product fill that place with 000000, which keeps the # at
// character 17. Several names may share one control, as "Trio8500" and the full Trio 8500 name do.
const JJ_HID_DEVICE_ITEM JJ_HID_DEVICE_LIST[kHidDeviceCount] = {
    {"Revolabs", "0x2ABF-LEG-000000#Revolabs"},
    {"ConferenceCam CC3000e Speakerph", "0x046D-LEG-000000#ConferenceCam CC3000e Speakerph"},
    {"Logi Group Speakerphone", "0x046D-HID-0x0857#Logi Group Speakerphone"},
    {"ConferenceCam Connect", "0x046D-LEG-000000#ConferenceCam Connect"},
    {"Logitech MeetUp", "0x046D-LEG-000000#Logitech MeetUp"},
    {"Logitech H820e", "0x046D-LEG-000000#Logitech H820e"},
    {"Logitech H570e Stereo", "0x046D-LEG-000000#Logitech H570e Stereo"},
    {"Logi Rally Audio", "0x046D-LEG-0x0885#Logi Rally Audio"},
    {"Plantronics C510", "0x047F-HID-0xC019#Plantronics C510"},
    {"Plantronics C520", "0x047F-HID-0xC035#Plantronics C520"},
    {"Plantronics C310", "0x047F-HID-0xC022#Plantronics C310"},
    {"Plantronics Blackwire 325.1", "0x047F-HID-0xC03A#Plantronics Blackwire 325.1"},
    {"Plantronics C710", "0x047F-HID-0x0139#Plantronics C710"},
    {"Plantronics C725", "0x047F-HID-0xc034#Plantronics C725"},
    {"Plantronics Blackwire C725", "0x047F-HID-0xc034#Plantronics Blackwire C725"},
    {"Plantronics Blackwire 3225 Series", "0x047F-HID-0xC058#Plantronics Blackwire 3225 Series"},
    {"Plantronics Savi 7xx", "0x047F-HID-0xAC01#Plantronics Savi 7xx"},
    {"Plantronics BT600", "0x047F-HID-0x02f7#Plantronics BT600"},
    {"Plantronics D100", "0x047F-HID-0xAB01#Plantronics D100"},
    {"Polycom RealPresence Trio 8500 Speakerphone", "0x095D-HID-0x9135#Polycom RealPresence Trio 8500 Speakerphone"},
    {"Polycom RealPresence Trio 8800 Speakerphone", "0x095D-HID-0x9125#Polycom RealPresence Trio 8800 Speakerphone"},
    {"Trio8500", "0x095D-HID-0x9135#Polycom RealPresence Trio 8500 Speakerphone"},
    {"Trio8800", "0x095D-HID-0x9125#Polycom RealPresence Trio 8800 Speakerphone"},
    {"Polycom VoxBox", "0x095D-HID-0x0050#Polycom VoxBox"},
    {"Shure P300", "0x14ED-HID-0x1101#Shure P300-IMX"},
    {"Jabra SPEAK 810", "0x0B0E-LEG-000000#Jabra SPEAK 810"},
    {"Jabra Speak 710", "0x0B0E-HID-0x2475#Jabra Speak 710"},
    {"Jabra SPEAK 510", "0x0B0E-HID-0x0420#Jabra SPEAK 510"},
    {"Mercury", "0x14BE-LEG-000000#Mercury"},
    {"VC520", "0x2574-HID-0x0901#VC520"},
    {"VB342", "0x2574-HID-0x0961#VB342"},
};

// Entries match as case-sensitive substrings, so "Trio 8500" does not cover "Trio8500" and both
// spellings are listed. The count must equal the number of entries: a spare row would be an empty
// string, which strstr finds in every name.
const char JJ_AEC_WHITE_LIST[kAecWhiteListCount][256] = {
    "ConferenceCam Connect",
    "Revolabs",
    "ConferenceCam CC3000e Speaker",
    "Logi Group Speakerphone",
    "Jabra SPEAK 810",
    "Jabra SPEAK 510",
    "Crestron Mercury",
    "Logitech MeetUp",
    "HDL300",
    "VB342",
    "Trio 8500",
    "Trio 8800",
    "Trio8500",
    "Trio8800",
    "Logitech Rally",
    "Logi Rally Audio",
    "ClearOne Converge PRO 2 48V USB Audio",
    "Poly V-USB Speakerphone",
    "Yealink CP960 Speakerphone",
};

// Matched the same way, so a spare empty row here would select every speaker.
const char JJ_SPEAKE_VOLUM_CONTROL_LIST[kSpeakerVolumeControlCount][256] = {
    "Revolabs",
    "Logi Group Speakerphone",
    "Jabra SPEAK 810",
    "Jabra SPEAK 510",
};

const char* const kCaptureCardCameraName = "XI100DUSB-HDMI";

}  // namespace JJ
