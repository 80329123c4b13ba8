#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/api/engine_records_fwd.h"

class JRRemoteManagementHelper;

namespace room::operations {
class JRRemoteManagementHost;
}

// The web portal's intake: takes the engine's portal records apart, in a fixed order, and hands
// each part to the object that carries it out. A settings amendment changes device settings,
// operation hours, the automation-API, signage, security-key, HDMI-text and direct-share options;
// a remote-control request becomes commands of the remote-management object. A missing field takes
// its default here; the values are checked by whoever acts on them.
//
//   JRWebPortalIntake intake(host, remoteManagement);
//   intake.viroDizazare_NotifyEvent(text, request);  // restart first, then the join, ...
//
// It keeps no state between calls. Owned by the remote-management object; main thread only.
class JRWebPortalIntake {
 public:
  // Bit of the request's answer options: the portal wants answers.
  static constexpr int64_t kAnswerOptionWanted = 2;
  // Bit of the amendment's changed-items mask: the room profile templates changed.
  static constexpr int64_t kChangedRoomProfiles = 64;
  // Changed-bits items of this kind name web options of the room.
  static constexpr int32_t kChangedBitsRoomOptions = 4;
  static constexpr int64_t kBitsEnableJaapi = 8;
  static constexpr int64_t kBitsEnableSSH = 32;
  static constexpr int64_t kBitsDirectShareEncryption = 268435456;

  JRWebPortalIntake(room::operations::JRRemoteManagementHost& host, JRRemoteManagementHelper& remoteManagement);

  void viroDizazare_NotifyEvent(const std::string& text, const MX_webservice::ProfileAmendment_s& amendment);
  void viroDizazare_NotifyEvent(const std::string& text, const MX_webservice::RemoteControlRequest_s& request);
  // The portal's phone settings: the cloud telephone line's SIP part becomes the room phone's
  // configuration (the phone-integration record itself is not read). While that configuration has a
  // cloud line, both records then go unchanged to the engine's SIP line.
  void viroDizazare_NotifyEvent(const std::string& text, const MX_webservice::SipPhoneIntegration_s& integration,
                                const MX_webservice::CloudPBX& pbx);
  // Room profile templates (of an amendment, or the engine's answer to a room-profile query) become
  // the room's profiles.
  void onRoomProfileUpdate(const std::vector<MX_webservice::RoomProfileTemplate>& templates);

  // The value of the first option item whose key equals `key` and that has a value; none when the
  // amendment carries no user profile or no item matches.
  static std::optional<std::string> getOptionValueFromUserProfile(const MX_webservice::ProfileAmendment_s& amendment,
                                                                  const std::string& key);

 private:
  void onDeviceSettingUpdated(const MX_webservice::MediaDeviceSetting& setting);
  void onOperationTimeUpdated(const MX_webservice::ProfileAmendment_s& amendment);
  void handleJAAPIOptionUpdate(const MX_webservice::ProfileAmendment_s& amendment);
  void handleDigitalSignageOptionUpdate(const MX_webservice::ProfileAmendment_s& amendment);
  void handleSecurityKeyUpdate(const MX_webservice::ProfileAmendment_s& amendment);
  void handleCustomHdmiOptionUpdate(const MX_webservice::ProfileAmendment_s& amendment);
  void handleDirectShareEncryptionOptionUpdate(const MX_webservice::ProfileAmendment_s& amendment);
  void handleRoomProfileTemplateOptionUpdate(const MX_webservice::ProfileAmendment_s& amendment);

  void HandleJoinMeetingRequest(const MX_webservice::RemoteControlRequest_s& request, const std::string& requestID);
  void HandleScheduleMeetingRequest(const MX_webservice::RemoteControlRequest_s& request, const std::string& requestID);
  void HandleCancelMeetingRequest(const MX_webservice::RemoteControlRequest_s& request, const std::string& requestID);
  void HandleInviteContactRequest(const MX_webservice::RemoteControlRequest_s& request, const std::string& requestID);
  void HandleSetOSAutoLoginRequest(const MX_webservice::RemoteControlRequest_s& request, const std::string& requestID);

  room::operations::JRRemoteManagementHost& host_;
  JRRemoteManagementHelper& remoteManagement_;
};
