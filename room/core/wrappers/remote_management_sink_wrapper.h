#pragma once

#include <cstdint>
#include <vector>

#include "engine/api/engine_records_fwd.h"
#include "platform/commonkit/cstring.h"

class JPPTAppSinkWrapperHost;

// The web portal's sink: the engine's web-service callbacks about the room (the end of a room
// information upload, settings amendments, remote-control requests, phone settings and room profile
// templates). The engine event router creates and owns it, last of its wrappers, and calls it with
// the engine's arguments unchanged. It hands each record, unchanged, to the room operations'
// remote-management object through the router's host (`room`, which may be null: then the callback
// goes no further); that object takes the records apart. It keeps no state.
class JRPTRemoteManagementSinkWrapper {
 public:
  virtual ~JRPTRemoteManagementSinkWrapper() = default;

  void viroDizazare_OnUpdateInfo(uint32_t result, JPPTAppSinkWrapperHost* room);
  void viroDizazare_NotifyEvent(const Kit::CString& name, const MX_webservice::ProfileAmendment_s& amendment,
                                JPPTAppSinkWrapperHost* room);
  void viroDizazare_NotifyEvent(const Kit::CString& name, const MX_webservice::RemoteControlRequest_s& request,
                                JPPTAppSinkWrapperHost* room);
  void viroDizazare_NotifyEvent(const Kit::CString& name, const MX_webservice::SipPhoneIntegration_s& integration,
                                const MX_webservice::CloudPBX& pbx, JPPTAppSinkWrapperHost* room);
  void onRoomProfileUpdate(const std::vector<MX_webservice::RoomProfileTemplate>& templates,
                           JPPTAppSinkWrapperHost* room);
};
