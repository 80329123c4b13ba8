#pragma once

#include <cstdint>
#include <vector>

#include "engine/api/pt_app_sink.h"

// The one router of engine callbacks that the engine sink does not handle itself. It passes each
// family of callbacks to a per-family wrapper or straight to a room object. Created on first use
// and never destroyed.
//
// The per-family translations into app notifications are filled in family by family; until a
// family is built its operations here do nothing, as messages to a missing object would.
class JPPTAppSinkWrapper {
 public:
  static JPPTAppSinkWrapper* getInstance();

  void initPTLoader();
  void initModule();
  void destroyUI();
  void showUI(int32_t showFlag, int32_t uiType);
  // 1 when the system's current locale has the country code "CN" or "CHN" (any letter case), else 0.
  static int getLocale();
  // The country code getLocale() reads: the region of LC_ALL, LC_MESSAGES or LANG ("en_US.UTF-8"
  // gives "US").
  static std::string currentCountryCode();

  virtual void DovaPrensece_OnUserOptionUpated() {}
  virtual void ViroDizazare_OnPhoneIntegrationUpdated() {}
  virtual ~JPPTAppSinkWrapper() = default;

  void DispatchPTAppEvent(PT_EVENT, int32_t) {}
  void DispatchIMEvent(PT_IM_EVENT, int32_t, void*) {}
  void DispatchIPCEvent(PT_IPC_EVENT, int32_t, void*) {}
  void DispatchScheduleEvent(PT_MEETING_EVENT, int32_t, void*) {}
  void sinkFavoriteEvent(PT_FAVORITE_EVENT, int32_t, void*) {}
  void sinkSearchDomainUser(const Kit::CString&, uint32_t, uint32_t, void*) {}
  void sinkFavAvatarReady(const Kit::CString&) {}
  void sinkOnUpdateJPAddress(uint32_t, const Kit::CString&, const Kit::CString&) {}
  void viroDizazare_OnGetRoomList(const std::vector<MX_webservice::IMXUserProfile::RoomInfo>*) {}
  void ViroDizazare_OnBGPictureUpdated(const Kit::CString&) {}
  void viroDizazare_NotifyEvent(const Kit::CString&, const MX_webservice::SipPhoneIntegration_s&,
                                const MX_webservice::CloudPBX&) {}
  void viroDizazare_NotifyEvent(const Kit::CString&, const MX_webservice::ProfileAmendment_s&) {}
  void viroDizazare_NotifyEvent(const Kit::CString&, const MX_webservice::RemoteControlRequest_s&) {}
  void viroDizazare_OnUpdateInfo(uint32_t) {}
  int32_t ViroDizazare_OnQueryPairingCode(uint32_t, const MX_webservice::JRSetup_QueryParingCodeRequest&) { return 0; }
  void ViroDizazare_OnGetWebJRSettings(const Kit::CString&, const Kit::CString&, const Kit::CString&, int32_t) {}
  void ViroDizazare_OnGetWebJRSettingsRoomProfileTemplate(const std::vector<MX_webservice::RoomProfileTemplate>*,
                                                          const Kit::CString&, int32_t) {}
  void sinkStartRecConverter(const Kit::CString&, int64_t) {}
  void NotifyReleaseNoteForLatestVersion(const Kit::CString&, const Kit::CString&, const Kit::CString&) {}
  int32_t PromptToInputUserNamePasswordForProxyServer(const Kit::CString&, uint32_t, const Kit::CString&) { return 0; }
  void viroDizazare_OnSentProblemReport(const Kit::CString&, int32_t) {}
  int32_t VTLS_NotifyCertItemVerifyFailed(const MX_webservice::VerifyCertEvent&) { return 0; }
  void OnGoogleAuthReturn(const Kit::CString&, int32_t, const Kit::CString&) {}
  void OnGoogleAuthReturn(const Kit::CString&, const Kit::CString&, int32_t, const Kit::CString&) {}
  void NotifyLocalAddressChanged(const Kit::CString&, const Kit::CString&) {}
  int32_t OnDownloadDigitalSignage(const Kit::CString&, const Kit::CString&, const Kit::CString&, uint32_t) { return 0; }
  void NotifyJAKRefreshFailed(int32_t) {}
  void OnDeviceStatusChanged(DEVICE_CMD, int32_t, int64_t) {}
  void ShowMyAudioLevel(int32_t, int32_t, int32_t) {}

 private:
  JPPTAppSinkWrapper() = default;
};
