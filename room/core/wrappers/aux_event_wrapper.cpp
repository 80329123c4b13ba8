/*
 * Packs the arguments of two engine callbacks into dictionaries and posts each as one
 * notification. The release note goes out through the asynchronous call, the proxy request through
 * the direct one. Empty texts are left out, so listeners must expect missing keys.
 */
#include "room/core/wrappers/aux_event_wrapper.h"

#include "platform/commonkit/logging.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"

void JPPTAuxEventWrapper::NotifyReleaseNoteForLatestVersion(const Kit::CString& version,
                                                            const Kit::CString& releaseNote,
                                                            const Kit::CString& packageURL) {
  LOG_INFO_LINE << "JPPTAuxEventWrapper::NotifyReleaseNoteForLatestVersion, version = " << version;
  platform::Dictionary info;
  if (!version.empty()) info[kParam_ReleaseNoteForLatestVersion] = version;
  if (!releaseNote.empty()) info[kParam_ReleaseNoteForLatestNote] = releaseNote;
  if (!packageURL.empty()) info[kParam_ReleaseNoteForPackageURL] = packageURL;
  // Posted even if all three texts were empty; the dictionary is then empty too.
  JPPTSinkEventHandler::asynNotifyDict(kNoti_ReleaseNoteForLatestVersion, info);
}

int32_t JPPTAuxEventWrapper::PromptToInputUserNamePasswordForProxyServer(const Kit::CString& host, uint32_t port,
                                                                         const Kit::CString& description) {
  LOG_INFO_LINE << "JPPTAuxEventWrapper::PromptToInputUserNamePasswordForProxyServer, host = " << host
                << ", port = " << port;
  // The port is present in every request, even when it is 0.
  platform::Dictionary info{{kParam_ProxyServerAuthenticationPort, platform::Value(port)}};
  if (!host.empty()) info[kParam_ProxyServerAuthenticationHost] = host;
  if (!description.empty()) info[kParam_ProxyServerAuthenticationDescription] = description;
  JPPTSinkEventHandler::notifyInfo(kNoti_ProxyServerAuthenticationRequest, info);
  // The same value whatever listeners do; no user name or password comes back through this call.
  return 1;
}
