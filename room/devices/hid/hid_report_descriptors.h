#pragma once

// The report descriptors the analyser knows, by vendor and product. The analyser does not read a
// device's own descriptor: a device it has none for is passed over.

#include <cstdint>
#include <span>

namespace JJ {

// The descriptor for a vendor and product; empty when there is none.
std::span<const uint8_t> BuiltInReportDescriptor(uint32_t vendorID, uint32_t productID);

extern const uint8_t REPORT_DESC_JABRA_SPEAKER_510[140];
extern const uint8_t REPORT_DESC_JABRA_SPEAKER_710[153];
extern const uint8_t REPORT_DESC_JABRA_HEADSET_930[103];
extern const uint8_t REPORT_DESC_SHURE_P300[118];
extern const uint8_t REPORT_DESC_AVER_VC250[106];
extern const uint8_t REPORT_DESC_AVER_VB342[161];
extern const uint8_t REPORT_DESC_LOGITECH_H570E_STEREO[124];
extern const uint8_t REPORT_DESC_LOGITECH_GROUPPHONE[210];
extern const uint8_t REPORT_DESC_PLANTRONICS_BT600[107];
extern const uint8_t REPORT_DESC_PLANTRONICS_C710[123];
extern const uint8_t REPORT_DESC_PLANTRONICS_BT300[123];
extern const uint8_t REPORT_DESC_PLANTRONICS_D100[132];
extern const uint8_t REPORT_DESC_PLANTRONICS_SAVI7XX[132];
extern const uint8_t REPORT_DESC_PLANTRONICS_C510[441];
extern const uint8_t REPORT_DESC_PLANTRONICS_C310[180];
extern const uint8_t REPORT_DESC_PLANTRONICS_C725[180];
extern const uint8_t REPORT_DESC_PLANTRONICS_C520[180];
extern const uint8_t REPORT_DESC_PLANTRONICS_C325[184];
extern const uint8_t REPORT_DESC_PLANTRONICS_3225[184];
extern const uint8_t REPORT_DESC_POLYCOM_VOXBOX[104];
extern const uint8_t REPORT_DESC_POLYCOM_TRIO8500[104];

}  // namespace JJ
