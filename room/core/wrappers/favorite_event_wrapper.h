#pragma once

#include <cstdint>
#include <vector>

#include "engine/api/engine_records.h"
#include "engine/api/engine_types.h"
#include "platform/commonkit/sensitive_string.h"

// Turns the engine's favourites and room-directory callbacks (favourite and domain refreshes,
// directory searches, avatars, the room-service address, the room list, the background picture,
// updated user options) into app notifications.
//
// kNoti_JMPRemoteUpdateJPServerInfo carries the room-service token as a Kit::CSensitiveString object
// under kParam_JMPRemoteUpdateJPServerToken, so the token stays a secret on its way to the observer.
class JMPTSinkFavoriteEventWrapper {
 public:
  virtual ~JMPTSinkFavoriteEventWrapper() = default;
  void sinkFavoriteEvent(PT_FAVORITE_EVENT event, int32_t result, void* content);
  void sinkSearchDomainUser(const Kit::CString& requestId, uint32_t result, uint32_t unused,
                            const std::vector<dova_data::DovaContact_s>& contacts);
  void sinkFavAvatarReady(const Kit::CString& userId);
  void sinkOnUpdateJPAddress(uint32_t result, const Kit::CString& address, const Kit::CSensitiveString& token);
  void viroDizazare_OnGetRoomList(const std::vector<MX_webservice::IMXUserProfile::RoomInfo>* rooms);
  void ViroDizazare_OnBGPictureUpdated(const Kit::CString& path);
  void DovaPrensece_OnUserOptionUpated();
};
