#pragma once

// The web service's records that the engine hands the room in its callbacks about the web portal,
// declared for the headers that only pass them on (engine_records.h defines them).
namespace MX_webservice {
struct SipPhoneIntegration_s;
struct CloudPBX;
struct ProfileAmendment_s;
struct RemoteControlRequest_s;
struct RoomProfileTemplate;
struct JRDeviceInfo_s;
struct JRInfos;
struct MediaDeviceSetting;
}  // namespace MX_webservice
