/*
 * Relays the web service's callbacks to the host passed with each call. Nothing is stored, so the
 * host only has to live until the call returns, and without a host the callback ends here.
 */
#include "room/core/wrappers/remote_management_sink_wrapper.h"

#include "engine/api/engine_records.h"
#include "platform/commonkit/logging.h"
#include "room/core/pt_app_sink_wrapper_host.h"

// The result is logged before the host is tested, so an upload's outcome is on record even when
// there is no host to tell.
void JRPTRemoteManagementSinkWrapper::viroDizazare_OnUpdateInfo(uint32_t result, JPPTAppSinkWrapperHost* room) {
  LOG_INFO_LINE << "JRPTRemoteManagementSinkWrapper::viroDizazare_OnUpdateInfo, result = " << result;
  if (room) room->onUpdateInfo2WebFinished(result);
}

// The overloads share one name and are told apart by the record type; each leads to a different
// host method, so a new record type needs an overload of its own.
void JRPTRemoteManagementSinkWrapper::viroDizazare_NotifyEvent(const Kit::CString& name,
                                                               const MX_webservice::ProfileAmendment_s& amendment,
                                                               JPPTAppSinkWrapperHost* room) {
  if (room) room->onWebProfileAmendment(name, amendment);
}

void JRPTRemoteManagementSinkWrapper::viroDizazare_NotifyEvent(const Kit::CString& name,
                                                               const MX_webservice::RemoteControlRequest_s& request,
                                                               JPPTAppSinkWrapperHost* room) {
  if (room) room->onWebRemoteControlRequest(name, request);
}

// The phone settings come as two records and are passed on in a single call, so the host gets them
// together.
void JRPTRemoteManagementSinkWrapper::viroDizazare_NotifyEvent(const Kit::CString& name,
                                                               const MX_webservice::SipPhoneIntegration_s& integration,
                                                               const MX_webservice::CloudPBX& pbx,
                                                               JPPTAppSinkWrapperHost* room) {
  if (room) room->onWebPhoneIntegration(name, integration, pbx);
}

void JRPTRemoteManagementSinkWrapper::onRoomProfileUpdate(
    const std::vector<MX_webservice::RoomProfileTemplate>& templates, JPPTAppSinkWrapperHost* room) {
  if (room) room->onWebRoomProfileTemplates(templates);
}
