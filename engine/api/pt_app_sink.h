#pragma once

#include <cstdint>
#include <vector>

#include "engine/api/engine_records.h"
#include "engine/api/engine_types.h"
#include "platform/commonkit/sensitive_string.h"

// A newer version the engine found.
struct NewVersionInfo_s {
  Kit::CString version;
  Kit::CString releaseNote;
  Kit::CString downloadUrl;
};

// The engine's room-application callbacks, which the room module implements once (the engine sink
// singleton). The engine calls them on the thread that runs its idle processing: the main thread.
// Operations that the room does not act on keep their empty defaults.
class IPTAppSink_ViroDizazare {
 public:
  virtual ~IPTAppSink_ViroDizazare() = default;
  virtual void ViroDizazare_OnUpdateAddress(uint32_t /*result*/, const Kit::CString& /*address*/,
                                            const Kit::CSensitiveString& /*token*/) {}
  virtual void ViroDizazare_OnGetRoomList(const std::vector<MX_webservice::IMXUserProfile::RoomInfo>* /*rooms*/) {}
  virtual void ViroDizazare_OnBGPictureUpdated(const Kit::CString& /*path*/) {}
  virtual void DovaPrensece_OnUserOptionUpated() {}
  virtual void ViroDizazare_NotifyEvent(const Kit::CString& /*name*/,
                                        const MX_webservice::SipPhoneIntegration_s& /*integration*/,
                                        const MX_webservice::CloudPBX& /*pbx*/) {}
  virtual void ViroDizazare_OnPhoneIntegrationUpdated() {}
  virtual void ViroDizazare_OnUpdateInfo(uint32_t /*result*/) {}
  virtual void ViroDizazare_NotifyEvent(const Kit::CString& /*name*/,
                                        const MX_webservice::ProfileAmendment_s& /*amendment*/) {}
  virtual void ViroDizazare_NotifyEvent(const Kit::CString& /*name*/,
                                        const MX_webservice::RemoteControlRequest_s& /*request*/) {}
  virtual void ViroDizazare_OnUpdateDeviceInfo(uint32_t /*result*/,
                                               const MX_webservice::UpdateDeviceInfoRequest& /*request*/) {}
  virtual int32_t ViroDizazare_OnQueryPairingCode(uint32_t /*result*/,
                                                  const MX_webservice::JRSetup_QueryParingCodeRequest& /*request*/) {
    return 0;
  }
  virtual void ViroDizazare_OnGetWebJRSettings(const Kit::CString& /*key*/, const Kit::CString& /*value*/,
                                               const Kit::CString& /*requestedKeys*/, int32_t /*result*/) {}
  virtual void ViroDizazare_OnGetWebJRSettingsRoomProfile(
      const std::vector<MX_webservice::RoomProfileTemplate>* /*templates*/, const Kit::CString& /*requestedKeys*/,
      int32_t /*result*/) {}
};

class IMXPTAppSink : public IPTAppSink_ViroDizazare {
 public:
  ~IMXPTAppSink() override = default;
  virtual void SinkAppEvent(PT_EVENT /*event*/, int32_t /*result*/) {}
  // The data pointer of the next four callbacks is borrowed for the call only. What it points to
  // depends on the event code:
  //   messaging: 0-3, 7, 22 an IMVXBuddyItem; 4 an IMXIMMessage; 5 a PTIMInputState_s;
  //     9 an InvitationItem; 21 an IMXIMSubscription; 10-13, 18-20 a number in the pointer's bits;
  //   IPC: 0 a PTInviteBuddyContent_s; 7 an IMXMeetingItem;
  //   meeting: 1 a PTScheduleMeetingContent_s; 2, 9, 10 a PTMeetingItemContent_s; 3 an
  //     IMXMeetingItem; 12, 13 a GOOGCalendarEvent_s; 14, 18, 21 a Kit::CString (a meeting number);
  //     22 a PTH323CalloutUserInfo_s. The calendar's events are listed in calendar_api.h.
  virtual void SinkIMEvent(PT_IM_EVENT /*event*/, int32_t /*result*/, void* /*data*/) {}
  virtual void SinkFavoriteEvent(PT_FAVORITE_EVENT /*event*/, int32_t /*result*/, void* /*data*/) {}
  virtual void SinkIPCEvent(PT_IPC_EVENT /*event*/, int32_t /*result*/, void* /*data*/) {}
  virtual void SinkMeetingEvent(PT_MEETING_EVENT /*event*/, int32_t /*result*/, void* /*data*/) {}
  virtual void SinkSearchDomainUser(const Kit::CString& /*requestId*/, uint32_t /*result*/, uint32_t /*b*/,
                                    const std::vector<dova_data::DovaContact_s>& /*contacts*/) {}
  virtual void SinkFavAvatarReady(const Kit::CString& /*id*/) {}
  virtual void SinkStartRecConverter(const Kit::CString& /*path*/, int64_t /*id*/) {}
  virtual void NotifyReleaseNoteForLatestVersion(const Kit::CString& /*version*/, const Kit::CString& /*note*/) {}
  virtual int32_t PromptToInputUserNamePasswordForProxyServer(const Kit::CString& /*host*/, uint32_t /*port*/,
                                                              const Kit::CString& /*description*/) {
    return 0;
  }
  virtual void OnSendReport(const Kit::CString& /*requestId*/, int32_t /*result*/) {}
  virtual void OnNewVersionFound(const NewVersionInfo_s& /*info*/) {}
  virtual int32_t VTLS_NotifyCertItemVerifyFailed(const MX_webservice::VerifyCertEvent& /*event*/) { return 0; }
  virtual void OnGoogleAuthReturn(const Kit::CString& /*code*/, int32_t /*error*/, const Kit::CString& /*text*/) {}
  virtual void OnGoogleAuthReturn(const Kit::CSensitiveString& /*accessToken*/,
                                  const Kit::CSensitiveString& /*refreshToken*/, int32_t /*error*/,
                                  const Kit::CString& /*text*/) {}
  virtual void NotifyLocalAddressChanged(const Kit::CString& /*oldAddress*/, const Kit::CString& /*newAddress*/) {}
  virtual bool SinkSipcallSDKCheckUpdate(const Kit::CString&, const Kit::CString&, const Kit::CString&,
                                         const Kit::CString&, uint32_t) {
    return false;
  }
  virtual bool SinkSipcallSDKDownload(const Kit::CString&, const Kit::CString&, uint32_t) { return false; }
  virtual bool SinkCodeSnippetPackageCheckUpdate(const Kit::CString&, const Kit::CString&, const Kit::CString&,
                                                 const Kit::CString&, uint32_t) {
    return false;
  }
  virtual bool GetIsInSipCall() { return false; }
  virtual bool OnDownloadFile(const Kit::CString&, const Kit::CString&, uint32_t) { return false; }
  virtual int32_t OnDownloadDigitalSignage(const Kit::CString& /*requestId*/, const Kit::CString& /*url*/,
                                           const Kit::CString& /*path*/, uint32_t /*result*/) {
    return 0;
  }
  virtual void NotifyJAKRefreshFailed(int32_t /*code*/) {}
};

// The conference's callbacks to the room: devices, and the conference failing or ending.
class IKitDeviceUIAPI {
 public:
  virtual ~IKitDeviceUIAPI() = default;
  virtual int32_t OnDeviceStatusChanged(DEVICE_CMD /*cmd*/, int32_t /*result*/, int64_t /*handle*/) { return 1; }
  virtual int32_t ShowMyAudioLevel(int32_t /*level*/, int32_t /*unused*/, int32_t /*kind*/) { return 1; }
  virtual int32_t OnVolumeChange(int32_t /*a*/, int32_t /*b*/) { return 1; }
  virtual int32_t OnUltraSoundDetect_PairCode(int32_t /*kind*/, const Kit::CString& /*code*/) { return 0; }
  // The conference failed to start or join, or dropped: the failure code, the engine's detailed error
  // number and, for a full meeting, its maximum participant count (0 otherwise).
  virtual void OnConfFail(int32_t /*code*/, int32_t /*errorNumber*/, int32_t /*maxParticipantCount*/) {}
  // The conference ended for the room: 1 the host removed the room, 2 the host ended the meeting,
  // 3 the time to join before the host ran out, 4 the free meeting's time ran out.
  virtual void OnConfEnd(int32_t /*reason*/) {}
};
