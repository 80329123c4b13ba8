#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/api/pt_app_sink.h"

namespace Kit {
class IKitMessageQueueService;
}
class IMXPTAppAPI;
class IKitConfMgrAPI;
class IKitAudioAPI;
class IDovaCalendarSink;
namespace ns_dova_messager {
class IDovaMessengerUI;
}

namespace Kit {
// The common framework's timer base. No timer of the engine sink is ever started.
class CTimerProc {
 public:
  virtual ~CTimerProc() = default;
  virtual void OnTimer() {}
};
}  // namespace Kit

// A receiver of the module's notification registry.
class INotifcationHandler {
 public:
  virtual ~INotifcationHandler();
  virtual void RegisterNotifications() {}
  virtual void doNotify(uint32_t id, intptr_t wparam, intptr_t lparam) = 0;
};

// A map from an id to the handlers registered for it. CMXPTUI registers for id 35; nothing in the
// module notifies that id, so the registry has no observable effect beyond its bookkeeping.
class CNotificationCenter {
 public:
  static CNotificationCenter* GetNotifcationCenter();
  void RegisterNotification(uint32_t id, INotifcationHandler* handler);
  void UnregisterNotification(INotifcationHandler* handler);
  void OnNotify(uint32_t id, intptr_t wparam, intptr_t lparam);
  void OnAsynNotify(uint32_t, intptr_t, intptr_t) {}
  size_t handlerCount(uint32_t id) const;

 private:
  std::map<uint32_t, std::vector<INotifcationHandler*>> handlers_;
};

// A calendar sink that also hears the engine's meeting events.
class IDovaCalendarSink {
 public:
  virtual ~IDovaCalendarSink() = default;
  virtual void DispatchCalendarEvent(PT_MEETING_EVENT event, int32_t result, void* data) = 0;
};

// The room module's one engine sink and its access point to the engine. InitModule() binds the
// engine's room-application and conference APIs when the host's after-init message arrives. Every
// engine callback on these two sinks passes through here to JPPTAppSinkWrapper, the event router;
// the room above the core (the router's host) is registered in the router by the module client that
// this sink is part of, which then has the router start the room.
class CMXPTUI : public IMXPTAppSink, public IKitDeviceUIAPI, public Kit::CTimerProc, public INotifcationHandler {
 public:
  CMXPTUI();
  ~CMXPTUI() override;
  CMXPTUI(const CMXPTUI&) = delete;
  CMXPTUI& operator=(const CMXPTUI&) = delete;

  // The singleton, or null (logged) before construction or after destruction.
  static CMXPTUI* GetInstance();

  IMXPTAppAPI* GetPTAppApi() const { return ptAppApi_; }
  IKitConfMgrAPI* GetConfAppApi() const { return confAppApi_; }
  IKitAudioAPI* GetAudioObj() const;

  void InitModule();
  void InitConfAppApi();
  void UninitConfAppApi();
  void setCalendarSink(IDovaCalendarSink* sink) { calendarSink_ = sink; }
  void SetIMMsgSink(ns_dova_messager::IDovaMessengerUI* sink);

  // IPTAppSink_ViroDizazare
  void ViroDizazare_OnUpdateAddress(uint32_t result, const Kit::CString& address,
                                    const Kit::CSensitiveString& token) override;
  void ViroDizazare_OnGetRoomList(const std::vector<MX_webservice::IMXUserProfile::RoomInfo>* rooms) override;
  void ViroDizazare_OnBGPictureUpdated(const Kit::CString& path) override;
  void DovaPrensece_OnUserOptionUpated() override;
  void ViroDizazare_NotifyEvent(const Kit::CString& name, const MX_webservice::SipPhoneIntegration_s& integration,
                                const MX_webservice::CloudPBX& pbx) override;
  void ViroDizazare_OnPhoneIntegrationUpdated() override;
  void ViroDizazare_OnUpdateInfo(uint32_t result) override;
  void ViroDizazare_NotifyEvent(const Kit::CString& name, const MX_webservice::ProfileAmendment_s& amendment) override;
  void ViroDizazare_NotifyEvent(const Kit::CString& name,
                                const MX_webservice::RemoteControlRequest_s& request) override;
  int32_t ViroDizazare_OnQueryPairingCode(uint32_t result,
                                          const MX_webservice::JRSetup_QueryParingCodeRequest& request) override;
  void ViroDizazare_OnGetWebJRSettings(const Kit::CString& key, const Kit::CString& value,
                                       const Kit::CString& requestedKeys, int32_t result) override;
  void ViroDizazare_OnGetWebJRSettingsRoomProfile(const std::vector<MX_webservice::RoomProfileTemplate>* templates,
                                                  const Kit::CString& requestedKeys, int32_t result) override;

  // IMXPTAppSink
  void SinkAppEvent(PT_EVENT event, int32_t result) override;
  void SinkIMEvent(PT_IM_EVENT event, int32_t result, void* data) override;
  void SinkFavoriteEvent(PT_FAVORITE_EVENT event, int32_t result, void* data) override;
  void SinkIPCEvent(PT_IPC_EVENT event, int32_t result, void* data) override;
  void SinkMeetingEvent(PT_MEETING_EVENT event, int32_t result, void* data) override;
  void SinkSearchDomainUser(const Kit::CString& requestId, uint32_t result, uint32_t b,
                            const std::vector<dova_data::DovaContact_s>& contacts) override;
  void SinkFavAvatarReady(const Kit::CString& id) override;
  void SinkStartRecConverter(const Kit::CString& path, int64_t id) override;
  void NotifyReleaseNoteForLatestVersion(const Kit::CString& version, const Kit::CString& note) override;
  int32_t PromptToInputUserNamePasswordForProxyServer(const Kit::CString& host, uint32_t port,
                                                      const Kit::CString& description) override;
  void OnSendReport(const Kit::CString& requestId, int32_t result) override;
  void OnNewVersionFound(const NewVersionInfo_s& info) override;
  int32_t VTLS_NotifyCertItemVerifyFailed(const MX_webservice::VerifyCertEvent& event) override;
  void OnGoogleAuthReturn(const Kit::CString& code, int32_t error, const Kit::CString& text) override;
  void OnGoogleAuthReturn(const Kit::CSensitiveString& accessToken, const Kit::CSensitiveString& refreshToken,
                          int32_t error, const Kit::CString& text) override;
  void NotifyLocalAddressChanged(const Kit::CString& oldAddress, const Kit::CString& newAddress) override;
  int32_t OnDownloadDigitalSignage(const Kit::CString& requestId, const Kit::CString& url, const Kit::CString& path,
                                   uint32_t result) override;
  void NotifyJAKRefreshFailed(int32_t code) override;

  // IKitDeviceUIAPI
  int32_t OnDeviceStatusChanged(DEVICE_CMD cmd, int32_t result, int64_t handle) override;
  int32_t ShowMyAudioLevel(int32_t level, int32_t unused, int32_t kind) override;
  int32_t OnVolumeChange(int32_t a, int32_t b) override;
  // Posted as kNoti_Conf_Fail / kNoti_Conf_End, the way the conference reports them to the room's
  // objects.
  void OnConfFail(int32_t code, int32_t errorNumber, int32_t maxParticipantCount) override;
  void OnConfEnd(int32_t reason) override;

  // INotifcationHandler
  void RegisterNotifications() override;
  void doNotify(uint32_t id, intptr_t wparam, intptr_t lparam) override;

 private:
  void InitPTAppApi();
  void InitCurrentLocale(int locale);

  Kit::IKitMessageQueueService* service_ = nullptr;
  IMXPTAppAPI* ptAppApi_ = nullptr;
  IKitConfMgrAPI* confAppApi_ = nullptr;
  IDovaCalendarSink* calendarSink_ = nullptr;
};
