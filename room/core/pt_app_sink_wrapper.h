#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/pt_app_sink.h"
#include "platform/commonkit/sensitive_string.h"

class JPPTSinkAppEventWrapper;
class JPPTSinkIMEventWrapper;
class JPPTSinkIPCEventWrapper;
class JPPTSinkScheduleEventWrapper;
class JMPTSinkFavoriteEventWrapper;
class JPPTAuxEventWrapper;
class JRPTRemoteManagementSinkWrapper;
class JPPTAppSinkWrapperHost;

// The one router of engine callbacks that the engine sink (CMXPTUI) does not handle itself. It
// passes each family of callbacks to a per-family wrapper, which turns them into app notifications,
// or straight to a room object. Created on first use, with its wrappers, and never destroyed.
// Everything runs on the thread that delivers the engine callback (the main thread, inside the
// engine's idle processing); nothing is handed to another thread.
//
// The loader and the room objects live above the core: the router reaches them only through the
// host the module client registers while it lives (JPPTAppSinkWrapperHost), which passes each room
// object's callback to that object through the room control hub's accessor (or to its shared
// instance). Without a host the callbacks are only logged.
class JPPTAppSinkWrapper {
 public:
  static JPPTAppSinkWrapper* getInstance();

  // The room above the core; not owned, null until registered (and in tests of the core alone).
  void setHost(JPPTAppSinkWrapperHost* host) { host_ = host; }
  JPPTAppSinkWrapperHost* host() const { return host_; }

  void initPTLoader();
  void initModule();
  void destroyUI();
  void showUI(int32_t showFlag, int32_t uiType);
  // 1 when the system's current locale has the country code "CN" or "CHN" (any letter case), else 0.
  static int getLocale();
  // The country code getLocale() reads: the region of LC_ALL, LC_MESSAGES or LANG ("en_US.UTF-8"
  // gives "US").
  static std::string currentCountryCode();

  virtual void DovaPrensece_OnUserOptionUpated();
  virtual void ViroDizazare_OnPhoneIntegrationUpdated();
  virtual ~JPPTAppSinkWrapper();

  // Event families.
  void DispatchPTAppEvent(PT_EVENT event, int32_t result);
  void DispatchIMEvent(PT_IM_EVENT event, int32_t result, void* content);
  void DispatchIPCEvent(PT_IPC_EVENT event, int32_t result, void* content);
  void DispatchScheduleEvent(PT_MEETING_EVENT event, int32_t result, void* content);

  // Favourites and room directory.
  void sinkFavoriteEvent(PT_FAVORITE_EVENT event, int32_t result, void* content);
  void sinkSearchDomainUser(const Kit::CString& requestId, uint32_t result, uint32_t unused,
                            const std::vector<dova_data::DovaContact_s>& contacts);
  void sinkFavAvatarReady(const Kit::CString& userId);
  void sinkOnUpdateJPAddress(uint32_t result, const Kit::CString& address, const Kit::CSensitiveString& token);
  void viroDizazare_OnGetRoomList(const std::vector<MX_webservice::IMXUserProfile::RoomInfo>* rooms);
  void ViroDizazare_OnBGPictureUpdated(const Kit::CString& path);

  // Auxiliary.
  void NotifyReleaseNoteForLatestVersion(const Kit::CString& version, const Kit::CString& releaseNote,
                                         const Kit::CString& packageURL);
  int32_t PromptToInputUserNamePasswordForProxyServer(const Kit::CString& host, uint32_t port,
                                                      const Kit::CString& description);

  // Web portal and remote management.
  void viroDizazare_OnUpdateInfo(uint32_t result);
  void viroDizazare_NotifyEvent(const Kit::CString& name, const MX_webservice::SipPhoneIntegration_s& integration,
                                const MX_webservice::CloudPBX& pbx);
  void viroDizazare_NotifyEvent(const Kit::CString& name, const MX_webservice::ProfileAmendment_s& amendment);
  void viroDizazare_NotifyEvent(const Kit::CString& name, const MX_webservice::RemoteControlRequest_s& request);
  void ViroDizazare_OnGetWebJRSettingsRoomProfileTemplate(
      const std::vector<MX_webservice::RoomProfileTemplate>* templates, const Kit::CString& requestedKeys,
      int32_t result);
  // Only logs; the value is masked, as web settings may carry keys and passcodes.
  void ViroDizazare_OnGetWebJRSettings(const Kit::CString& key, const Kit::CString& value,
                                       const Kit::CString& requestedKeys, int32_t result);

  // Room objects. The two media callbacks answer 1.
  int32_t OnDeviceStatusChanged(DEVICE_CMD cmd, int32_t param, int64_t handle);
  int32_t ShowMyAudioLevel(int32_t level, int32_t unused, int32_t kind);
  void sinkStartRecConverter(const Kit::CString& paths, int64_t fileID);
  void OnGoogleAuthReturn(const Kit::CString& code, int32_t errorCode, const Kit::CString& errorText);
  void OnGoogleAuthReturn(const Kit::CSensitiveString& accessToken, const Kit::CSensitiveString& refreshToken,
                          int32_t errorCode, const Kit::CString& errorText);
  void NotifyJAKRefreshFailed(int32_t code);
  void NotifyLocalAddressChanged(const Kit::CString& oldAddress, const Kit::CString& newAddress);
  int32_t ViroDizazare_OnQueryPairingCode(uint32_t result,
                                          const MX_webservice::JRSetup_QueryParingCodeRequest& request);
  void viroDizazare_OnSentProblemReport(const Kit::CString& requestID, int32_t result);
  int32_t VTLS_NotifyCertItemVerifyFailed(const MX_webservice::VerifyCertEvent& event);
  int32_t OnDownloadDigitalSignage(const Kit::CString& requestID, const Kit::CString& url, const Kit::CString& unused,
                                   uint32_t result);

  // The recordings a transcoder request names: the ";"-separated pieces of the text, percent-decoded,
  // that name existing files, and the relative ones (below the recordings folder, looked for there by
  // the transcoder's launcher), in order.
  static std::vector<std::string> existingRecordingPaths(const Kit::CString& paths);

 private:
  JPPTAppSinkWrapper();

  // Held in this order; created (and deleted) application event, messaging, IPC, schedule,
  // auxiliary, favourites, remote management.
  std::unique_ptr<JPPTSinkAppEventWrapper> appEventWrapper_;
  std::unique_ptr<JPPTSinkIMEventWrapper> imEventWrapper_;
  std::unique_ptr<JPPTSinkIPCEventWrapper> ipcEventWrapper_;
  std::unique_ptr<JPPTSinkScheduleEventWrapper> scheduleEventWrapper_;
  std::unique_ptr<JMPTSinkFavoriteEventWrapper> favoriteEventWrapper_;
  std::unique_ptr<JPPTAuxEventWrapper> auxEventWrapper_;
  std::unique_ptr<JRPTRemoteManagementSinkWrapper> remoteManagementWrapper_;
  JPPTAppSinkWrapperHost* host_ = nullptr;
};
