/*
 * Relays what the engine reports to the rest of the room, and binds the engine interfaces that
 * make those reports arrive. InitModule looks up the message-queue service, asks it for one client
 * per engine module and each client for its interface, then installs this object as the sink.
 * Engine callbacks then arrive here and, apart from a few, go on to the JPPTAppSinkWrapper
 * singleton; the two conference callbacks are posted as notifications instead. All instances share
 * three file-level pointers: the current singleton and the holder of each sink. Binding and
 * release must keep them in step, because they decide who may take a sink off.
 */
#include "room/core/mx_pt_ui.h"

#include <algorithm>

#include "engine/api/messenger_api.h"
#include "engine/api/pt_app_api.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/message_queue.h"
#include "room/core/pt_app_sink_wrapper.h"
#include "room/core/pt_app_sink_wrapper_host.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/conference_notifications.h"

namespace {

CMXPTUI* g_pPTUI = nullptr;
// The registry id this module listens on. Its handler, doNotify, is empty, so a notification with
// this id changes nothing here.
constexpr uint32_t kPTUINotificationId = 35;

// The instances whose sinks the engine holds now. The engine keeps one sink of each kind, and a
// later instance replaces an earlier one's; only the instance the engine holds takes its sink off.
const CMXPTUI* g_appSinkOwner = nullptr;
const CMXPTUI* g_deviceSinkOwner = nullptr;

}  // namespace

// Runs after the derived destructor, so a derived handler needs no unregistering of its own. It
// also means that every handler destruction touches the registry, whether or not the handler was
// ever registered.
INotifcationHandler::~INotifcationHandler() {
  CNotificationCenter::GetNotifcationCenter()->UnregisterNotification(this);
}

CNotificationCenter* CNotificationCenter::GetNotifcationCenter() {
  // Allocated once and not deleted, so a handler destroyed late in process exit still finds a live
  // registry to unregister from.
  static auto* instance = new CNotificationCenter();
  return instance;
}

void CNotificationCenter::RegisterNotification(uint32_t id, INotifcationHandler* handler) {
  // A null handler is dropped, which lets OnNotify call its entries without a check. Duplicates
  // are kept: a handler registered twice for one id is called twice.
  if (handler) handlers_[id].push_back(handler);
}

// Searches the lists of all ids, since the caller gives only the handler. One call removes at most
// one entry from each list, and a handler that is not registered is ignored.
void CNotificationCenter::UnregisterNotification(INotifcationHandler* handler) {
  for (auto& [id, list] : handlers_) {
    auto it = std::find(list.begin(), list.end(), handler);
    if (it != list.end()) list.erase(it);
  }
}

void CNotificationCenter::OnNotify(uint32_t id, intptr_t wparam, intptr_t lparam) {
  auto it = handlers_.find(id);
  if (it == handlers_.end()) return;
  // The list is copied before the loop, because doNotify may register or unregister handlers and
  // so change the stored vector. Iterating the stored vector directly would then use invalid
  // iterators. Handlers added during the loop are first called by the next notification.
  auto snapshot = it->second;
  for (auto* handler : snapshot) handler->doNotify(id, wparam, lparam);
}

// Uses find rather than the index operator, which would insert an empty list for an unknown id and
// could not be used in a const method.
size_t CNotificationCenter::handlerCount(uint32_t id) const {
  auto it = handlers_.find(id);
  return it == handlers_.end() ? 0 : it->second.size();
}

// The assertions below are the host's doing, not mistakes of this code base: the host may load the
// module twice, ask for it before it is made or after it is gone, or lack the service, a client or an
// interface the module binds. So they are logged assertions (KIT_ASSERT: "Assert failed: ..." at
// LOG_FATAL_ASSERT, which never stops) and the module goes on as far as it can; a second instance
// takes the first one's place. ROOM_CHECK is kept for the room's own invariants.
CMXPTUI::CMXPTUI() {
  // Written at error severity on every construction, so an error-only log still shows where the
  // engine sink (and with it the room) started; a second instance adds the assertion below.
  LOG_ERROR_LINE << "[CMXPTUI::CMXPTUI]";
  KIT_ASSERT(!g_pPTUI);
  if (g_pPTUI) {
    LOG_ERROR_LINE << "[CMXPTUI::CMXPTUI] Error! Cannot init the module twice!";
  }
  g_pPTUI = this;
  // A virtual call from a constructor runs this class's own version, so a class derived from
  // CMXPTUI could not change what is registered here.
  RegisterNotifications();
}

// Example: A binds the application sink, then B does, so the owner is B. Destroying A skips the
// release and B keeps receiving callbacks; destroying B sets the engine's sink to null and clears
// the owner.
CMXPTUI::~CMXPTUI() {
  // Whichever instance goes, the singleton pointer is cleared.
  g_pPTUI = nullptr;
  // The engine outlives the module: the sinks this instance registered go with it, so the engine
  // can never call into a module that has been unloaded. A sink another instance registered since
  // stays.
  if (ptAppApi_ && g_appSinkOwner == this) {
    ptAppApi_->SetSink(nullptr);
    g_appSinkOwner = nullptr;
  }
  if (confAppApi_ && g_deviceSinkOwner == this) {
    confAppApi_->SetDeviceUISink(nullptr);
    g_deviceSinkOwner = nullptr;
  }
}

// Callers must be ready for null: the assertion and the error line only log, and the null pointer
// is returned all the same.
CMXPTUI* CMXPTUI::GetInstance() {
  KIT_ASSERT(g_pPTUI);
  if (!g_pPTUI) {
    LOG_ERROR_LINE << "[CMXPTUI::GetInstance] Error! Need init PTUI module first!";
  }
  return g_pPTUI;
}

void CMXPTUI::RegisterNotifications() {
  CNotificationCenter::GetNotifcationCenter()->RegisterNotification(kPTUINotificationId, this);
}

void CMXPTUI::doNotify(uint32_t, intptr_t, intptr_t) {}

// Null until InitConfAppApi has succeeded, and null again after UninitConfAppApi, so the result
// should be fetched when needed rather than kept.
IKitAudioAPI* CMXPTUI::GetAudioObj() const { return confAppApi_ ? confAppApi_->GetAudioAPI() : nullptr; }

// Without the service nothing is bound and the router is not initialised either. A failure inside
// one of the two binding steps, by contrast, only leaves that interface null, and the remaining
// steps still run.
void CMXPTUI::InitModule() {
  LOG_INFO_LINE << "CMXPTUI::InitModule(), starts";
  service_ = KitMQ_GetService();
  if (!service_) {
    KIT_ASSERT(0);
    LOG_ERROR_LINE << "[CMXPTUI::CMXPTUI] Error! fail to get MessageQueueService";
    return;
  }
  // Must come after the check above, because InitPTAppApi uses service_ without testing it.
  InitPTAppApi();
  InitConfAppApi();
  auto* wrapper = JPPTAppSinkWrapper::getInstance();
  // Needs the application interface, so it follows InitPTAppApi; if that binding failed, the call
  // returns without setting a locale. It precedes initModule, so the engine has its locale before
  // the router starts.
  InitCurrentLocale(JPPTAppSinkWrapper::getLocale());
  wrapper->initModule();
}

void CMXPTUI::InitPTAppApi() {
  LOG_INFO_LINE << "CMXPTUI::InitPTAppApi()";
  Kit::IKitMessageQueueClient* client = service_->GetClient(kPTAppModuleName);
  if (!client) {
    KIT_ASSERT(0);
    LOG_ERROR_LINE << "[CMXPTUI::CMXPTUI] Error! fail to get IKitMessageQueueClient for __CLIENT_ID_PT_APP_MODULE__";
    return;
  }
  // The cast is unchecked, so the class name asked for and the interface type here must be changed
  // together.
  ptAppApi_ = static_cast<IMXPTAppAPI*>(client->QueryInterface(kPTAppClassName));
  if (!ptAppApi_) {
    KIT_ASSERT(0);
    LOG_ERROR_LINE << "[CMXPTUI::CMXPTUI] Error! fail to get IMXPTAppAPI";
    return;
  }
  ptAppApi_->SetSink(this);
  // Overwrites the record of an earlier instance, which is what stops that instance's destructor
  // from removing this sink.
  g_appSinkOwner = this;
}

void CMXPTUI::InitConfAppApi() {
  LOG_INFO_LINE << "CMXPTUI::InitConfAppApi()";
  // This method is public and can be called apart from InitModule, so it makes its own service
  // check. Before a successful InitModule lookup it does nothing beyond the log line.
  if (!service_) return;
  Kit::IKitMessageQueueClient* client = service_->GetClient(kConfAppModuleName);
  if (!client) {
    KIT_ASSERT(0);
    LOG_ERROR_LINE
        << "[CMXPTUI::CMXPTUI] Error! fail to get IKitMessageQueueClient for __CLIENT_ID_KIT_CONFMGR_MODULE__";
    return;
  }
  confAppApi_ = static_cast<IKitConfMgrAPI*>(client->QueryInterface(kConfAppClassName));
  if (!confAppApi_) {
    KIT_ASSERT(0);
    LOG_ERROR_LINE << "[CMXPTUI::CMXPTUI] Error! fail to get IKitConfMgrAPI";
    return;
  }
  confAppApi_->SetDeviceUISink(this);
  g_deviceSinkOwner = this;
}

// Undoes InitConfAppApi only: service_ and the application interface stay, so InitConfAppApi can
// bind the conference side again later. A second call in a row finds confAppApi_ null and just
// logs.
void CMXPTUI::UninitConfAppApi() {
  LOG_INFO_LINE << "CMXPTUI::UninitConfAppApi()";
  if (service_ && confAppApi_) {
    if (g_deviceSinkOwner == this) {
      confAppApi_->SetDeviceUISink(nullptr);
      g_deviceSinkOwner = nullptr;
    }
    // Dropped even when another instance owns the sink, so the getters of this instance answer
    // null from here on.
    confAppApi_ = nullptr;
  }
}

void CMXPTUI::InitCurrentLocale(int locale) {
  if (!ptAppApi_) return;
  IDovaLocaleHelper* helper = ptAppApi_->GetLocaleHelper();
  if (!helper) return;
  LOG_INFO_LINE << " CMXPTUI::InitCurrentLocale locale:" << locale;
  // The integer is converted without a range check, so it must already be a value that DovaLocale
  // defines.
  helper->SetLocale(static_cast<DovaLocale>(locale));
}

// The sink is not remembered here. A call made before the application interface is bound is logged
// and lost, and the caller has to repeat it after InitModule.
void CMXPTUI::SetIMMsgSink(ns_dova_messager::IDovaMessengerUI* sink) {
  if (!ptAppApi_) {
    LOG_ERROR_LINE << "[CMXPTUI::SetIMMsgSink] Error! fail to get IMXPTAppAPI";
    return;
  }
  IDovaMessenger* messenger = ptAppApi_->GetDovaMessenger();
  if (!messenger) {
    LOG_ERROR_LINE << "[CMXPTUI::SetIMMsgSink] Error! fail to get Dova Messenger API";
    return;
  }
  messenger->SetUISink(sink);
}

// --- Engine callbacks: log, then hand to the router. ---

void CMXPTUI::ViroDizazare_OnUpdateAddress(uint32_t result, const Kit::CString& address,
                                           const Kit::CSensitiveString& token) {
  // The token reaches this log line only through MaskToken, while the router below receives it
  // unmasked. Keep the mask when changing the text.
  LOG_INFO_LINE << "CMXPTUI::ViroDizazare_OnUpdateAddress(), result = " << result << ", addr = " << address
                << ", token = " << logging::MaskToken(token.view());
  JPPTAppSinkWrapper::getInstance()->sinkOnUpdateJPAddress(result, address, token);
}

// The list pointer is passed on without a null check, so that case is left to the receiver.
void CMXPTUI::ViroDizazare_OnGetRoomList(const std::vector<MX_webservice::IMXUserProfile::RoomInfo>* rooms) {
  LOG_INFO_LINE << "CMXPTUI::ViroDizazare_OnGetRoomList()";
  JPPTAppSinkWrapper::getInstance()->viroDizazare_OnGetRoomList(rooms);
}

void CMXPTUI::ViroDizazare_OnBGPictureUpdated(const Kit::CString& path) {
  LOG_INFO_LINE << "CMXPTUI::ViroDizazare_OnBGPictureUpdated()";
  JPPTAppSinkWrapper::getInstance()->ViroDizazare_OnBGPictureUpdated(path);
}

void CMXPTUI::DovaPrensece_OnUserOptionUpated() {
  LOG_INFO_LINE << "CMXPTUI::DovaPrensece_OnUserOptionUpated()";
  JPPTAppSinkWrapper::getInstance()->DovaPrensece_OnUserOptionUpated();
}

// The overloads of this callback are told apart by the type after the name. The log line of this
// one reads ViroDizazare_OnActivateDovaVoice, which is the text to search for in a log.
void CMXPTUI::ViroDizazare_NotifyEvent(const Kit::CString& name,
                                       const MX_webservice::SipPhoneIntegration_s& integration,
                                       const MX_webservice::CloudPBX& pbx) {
  LOG_INFO_LINE << "CMXPTUI::ViroDizazare_OnActivateDovaVoice()";
  JPPTAppSinkWrapper::getInstance()->viroDizazare_NotifyEvent(name, integration, pbx);
}

void CMXPTUI::ViroDizazare_OnPhoneIntegrationUpdated() {
  LOG_INFO_LINE << "CMXPTUI::ViroDizazare_OnPhoneIntegrationUpdated()";
  JPPTAppSinkWrapper::getInstance()->ViroDizazare_OnPhoneIntegrationUpdated();
}

void CMXPTUI::ViroDizazare_OnUpdateInfo(uint32_t result) {
  LOG_INFO_LINE << "CMXPTUI::ViroDizazare_OnUpdateInfo()";
  JPPTAppSinkWrapper::getInstance()->viroDizazare_OnUpdateInfo(result);
}

void CMXPTUI::ViroDizazare_NotifyEvent(const Kit::CString& name, const MX_webservice::ProfileAmendment_s& amendment) {
  LOG_INFO_LINE << "CMXPTUI::ViroDizazare_NotifyEvent ProfileAmendment()";
  JPPTAppSinkWrapper::getInstance()->viroDizazare_NotifyEvent(name, amendment);
}

void CMXPTUI::ViroDizazare_NotifyEvent(const Kit::CString& name, const MX_webservice::RemoteControlRequest_s& request) {
  // Fetched before the log line because the charge scope needs the host. With no host registered
  // the scope gets null. It lasts until the method returns, so the router's handling of the
  // request falls inside it too.
  JPPTAppSinkWrapper* router = JPPTAppSinkWrapper::getInstance();
  // The portal's share of the log pays for its requests from the module's first line of each on.
  const logging::ChargeScope charge(router->host() ? router->host()->portalRequestLogShare() : nullptr);
  LOG_INFO_LINE << "CMXPTUI::ViroDizazare_NotifyEvent RemoteControlRequest()";
  router->viroDizazare_NotifyEvent(name, request);
}

int32_t CMXPTUI::ViroDizazare_OnQueryPairingCode(uint32_t result,
                                                 const MX_webservice::JRSetup_QueryParingCodeRequest& request) {
  LOG_INFO_LINE << "CMXPTUI::ViroDizazare_OnQueryPairingCode result = " << result;
  return JPPTAppSinkWrapper::getInstance()->ViroDizazare_OnQueryPairingCode(result, request);
}

void CMXPTUI::ViroDizazare_OnGetWebJRSettings(const Kit::CString& key, const Kit::CString& value,
                                              const Kit::CString& requestedKeys, int32_t result) {
  // The key is written but the value is replaced by fixed asterisks, so the log does not reveal
  // even its length.
  LOG_INFO_LINE << "CMXPTUI::ViroDizazare_OnGetWebJRSettings paraKey = " << key << "; paraValue = ******"
                << "; requestJRSettingKeys = " << requestedKeys << "; result = " << result;
  JPPTAppSinkWrapper::getInstance()->ViroDizazare_OnGetWebJRSettings(key, value, requestedKeys, result);
}

void CMXPTUI::ViroDizazare_OnGetWebJRSettingsRoomProfile(
    const std::vector<MX_webservice::RoomProfileTemplate>* templates, const Kit::CString& requestedKeys,
    int32_t result) {
  // Starts with the same name as the log line of the key/value callback above; this one has no
  // paraKey part, which tells the two apart.
  LOG_INFO_LINE << "CMXPTUI::ViroDizazare_OnGetWebJRSettings requestJRSettingKeys = " << requestedKeys
                << "; result = " << result;
  JPPTAppSinkWrapper::getInstance()->ViroDizazare_OnGetWebJRSettingsRoomProfileTemplate(templates, requestedKeys,
                                                                                        result);
}

void CMXPTUI::SinkAppEvent(PT_EVENT event, int32_t result) {
  LOG_INFO_LINE << "CMXPTUI::SinkAppEvent(), ptEvent = " << event << ", result = " << result;
  JPPTAppSinkWrapper::getInstance()->DispatchPTAppEvent(event, result);
}

void CMXPTUI::SinkIMEvent(PT_IM_EVENT event, int32_t result, void* data) {
  JPPTAppSinkWrapper::getInstance()->DispatchIMEvent(event, result, data);
}

void CMXPTUI::SinkFavoriteEvent(PT_FAVORITE_EVENT event, int32_t result, void* data) {
  JPPTAppSinkWrapper::getInstance()->sinkFavoriteEvent(event, result, data);
}

void CMXPTUI::SinkIPCEvent(PT_IPC_EVENT event, int32_t result, void* data) {
  // The data pointer is untyped, so this line cannot show what it points to; only the router's
  // handling can interpret it by event.
  LOG_INFO_LINE << " CMXPTUI::SinkIPCEvent event:" << event << " result:" << result << " content: " << data;
  JPPTAppSinkWrapper::getInstance()->DispatchIPCEvent(event, result, data);
}

// The router goes first, then the calendar sink if one is set. Both receive the same data pointer,
// so the router's dispatch has to leave it usable for the second receiver.
void CMXPTUI::SinkMeetingEvent(PT_MEETING_EVENT event, int32_t result, void* data) {
  JPPTAppSinkWrapper::getInstance()->DispatchScheduleEvent(event, result, data);
  if (calendarSink_) calendarSink_->DispatchCalendarEvent(event, result, data);
}

void CMXPTUI::SinkSearchDomainUser(const Kit::CString& requestId, uint32_t result, uint32_t b,
                                   const std::vector<dova_data::DovaContact_s>& contacts) {
  JPPTAppSinkWrapper::getInstance()->sinkSearchDomainUser(requestId, result, b, contacts);
}

void CMXPTUI::SinkFavAvatarReady(const Kit::CString& id) { JPPTAppSinkWrapper::getInstance()->sinkFavAvatarReady(id); }

void CMXPTUI::SinkStartRecConverter(const Kit::CString& path, int64_t id) {
  // An empty path is dropped silently, with neither a router call nor a log line.
  if (!path.empty()) JPPTAppSinkWrapper::getInstance()->sinkStartRecConverter(path, id);
}

// Ends here with the log line; the note is ignored. The router method of the same name is reached
// from OnNewVersionFound instead.
void CMXPTUI::NotifyReleaseNoteForLatestVersion(const Kit::CString& version, const Kit::CString&) {
  LOG_INFO_LINE << "CMXPTUI::NotifyReleaseNoteForLatestVersion(), version = " << version;
}

// The router's answer is returned to the engine unchanged. The description is forwarded but left
// out of the log.
int32_t CMXPTUI::PromptToInputUserNamePasswordForProxyServer(const Kit::CString& host, uint32_t port,
                                                             const Kit::CString& description) {
  LOG_INFO_LINE << "CMXPTUI::PromptToInputUserNamePasswordForProxyServer(), proxyHost = " << host
                << ", port = " << port;
  return JPPTAppSinkWrapper::getInstance()->PromptToInputUserNamePasswordForProxyServer(host, port, description);
}

void CMXPTUI::OnSendReport(const Kit::CString& requestId, int32_t result) {
  LOG_INFO_LINE << " CMXPTUI::OnSendReport reqid:" << requestId << ", result:" << result;
  JPPTAppSinkWrapper::getInstance()->viroDizazare_OnSentProblemReport(requestId, result);
}

void CMXPTUI::OnNewVersionFound(const NewVersionInfo_s& info) {
  LOG_INFO_LINE << "CMXPTUI::OnNewVersionFound(), version = " << info.version << ", releaseNote = " << info.releaseNote
                << ", url = " << info.downloadUrl;
  JPPTAppSinkWrapper::getInstance()->NotifyReleaseNoteForLatestVersion(info.version, info.releaseNote,
                                                                       info.downloadUrl);
}

int32_t CMXPTUI::VTLS_NotifyCertItemVerifyFailed(const MX_webservice::VerifyCertEvent& event) {
  return JPPTAppSinkWrapper::getInstance()->VTLS_NotifyCertItemVerifyFailed(event);
}

void CMXPTUI::OnGoogleAuthReturn(const Kit::CString& code, int32_t error, const Kit::CString& text) {
  // Only the error number is logged, not the code or the text. The overload below likewise leaves
  // both tokens out.
  LOG_INFO_LINE << " CMXPTUI::OnGoogleAuthReturn error:" << error;
  JPPTAppSinkWrapper::getInstance()->OnGoogleAuthReturn(code, error, text);
}

void CMXPTUI::OnGoogleAuthReturn(const Kit::CSensitiveString& accessToken, const Kit::CSensitiveString& refreshToken,
                                 int32_t error, const Kit::CString& text) {
  LOG_INFO_LINE << " CMXPTUI::OnGoogleAuthReturn error:" << error;
  JPPTAppSinkWrapper::getInstance()->OnGoogleAuthReturn(accessToken, refreshToken, error, text);
}

void CMXPTUI::NotifyLocalAddressChanged(const Kit::CString& oldAddress, const Kit::CString& newAddress) {
  JPPTAppSinkWrapper::getInstance()->NotifyLocalAddressChanged(oldAddress, newAddress);
}

int32_t CMXPTUI::OnDownloadDigitalSignage(const Kit::CString& requestId, const Kit::CString& url,
                                          const Kit::CString& path, uint32_t result) {
  return JPPTAppSinkWrapper::getInstance()->OnDownloadDigitalSignage(requestId, url, path, result);
}

void CMXPTUI::NotifyJAKRefreshFailed(int32_t code) {
  LOG_INFO_LINE << " CMXPTUI::NotifyJAKRefreshFailed err_code:" << code;
  JPPTAppSinkWrapper::getInstance()->NotifyJAKRefreshFailed(code);
}

int32_t CMXPTUI::OnDeviceStatusChanged(DEVICE_CMD cmd, int32_t result, int64_t handle) {
  LOG_INFO_LINE << "CMXPTUI::OnDeviceStatusChanged(), cmd = " << cmd << ", ret = " << result << ", handle = " << handle;
  return JPPTAppSinkWrapper::getInstance()->OnDeviceStatusChanged(cmd, result, handle);
}

int32_t CMXPTUI::ShowMyAudioLevel(int32_t level, int32_t unused, int32_t kind) {
  return JPPTAppSinkWrapper::getInstance()->ShowMyAudioLevel(level, unused, kind);
}

// Answers a constant 1 and forwards nothing, so volume changes reported by the engine stop here.
int32_t CMXPTUI::OnVolumeChange(int32_t, int32_t) { return 1; }

void CMXPTUI::OnConfFail(int32_t code, int32_t errorNumber, int32_t maxParticipantCount) {
  LOG_INFO_LINE << "CMXPTUI::OnConfFail(), code = " << code << ", errorNumber = " << errorNumber
                << ", maxParticipantCount = " << maxParticipantCount;
  // Goes straight to the notification helper and not through the router. For code 5, errorNumber 0
  // and a limit of 100, observers get a dictionary with those three numbers under the three keys.
  JPPTSinkEventHandler::notifyInfo(kNoti_Conf_Fail,
                                   {{kNoti_Conf_Param, platform::Value(code)},
                                    {kNoti_Conf_ErrorNumber, platform::Value(errorNumber)},
                                    {kParam_MaxParticipantCount, platform::Value(maxParticipantCount)}});
}

void CMXPTUI::OnConfEnd(int32_t reason) {
  LOG_INFO_LINE << "CMXPTUI::OnConfEnd(), reason = " << reason;
  // The reason travels under the same key that carries the code in OnConfFail, so an observer must
  // look at the notification's name before reading the number.
  JPPTSinkEventHandler::notifyInfo(kNoti_Conf_End, {{kNoti_Conf_Param, platform::Value(reason)}});
}
