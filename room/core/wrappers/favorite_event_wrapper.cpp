/*
 * Turns the engine's callbacks on favorites, contacts, room lists and user options into app
 * notifications. Each method logs its call, converts the engine's data into platform values and
 * posts them, keeping nothing for later. Favorite events, search results and avatars go through
 * the asynchronous handler calls, the rest through the direct ones.
 */
#include "room/core/wrappers/favorite_event_wrapper.h"

#include <memory>

#include "platform/commonkit/logging.h"
#include "room/core/adapters/objects/contact.h"
#include "room/core/adapters/objects/room_item_info.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"

namespace {

constexpr const char* kTag = "JMPTSinkFavoriteEventWrapper::";

// Lets a contact tell a field the engine left empty from one with text: the former becomes no
// value, not "".
std::optional<std::string> nonEmpty(const Kit::CString& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

// Only events 0 and 2 lead to a notification; other codes leave just the log line.
void JMPTSinkFavoriteEventWrapper::sinkFavoriteEvent(PT_FAVORITE_EVENT event, int32_t result, void*) {
  LOG_INFO_LINE << kTag << "sinkFavoriteEvent, event = " << event << ", result = " << result;
  if (event == 0) JPPTSinkEventHandler::asynNotifyObject(kNoti_FavoriteRefreshDomain, platform::Value(result));
  if (event == 2) JPPTSinkEventHandler::asynNotifyObject(kNoti_FavoriteRefreshFavorite, platform::Value(result));
}

// The search text and the third number are not passed on. The list goes out even when it is empty,
// together with the result, so listeners should look at the result before reading no contacts as
// no match.
void JMPTSinkFavoriteEventWrapper::sinkSearchDomainUser(const Kit::CString&, uint32_t result, uint32_t,
                                                        const std::vector<dova_data::DovaContact_s>& contacts) {
  LOG_INFO_LINE << kTag << "sinkSearchDomainUser, result = " << result << ", count = " << contacts.size();
  platform::List list;
  for (const auto& record : contacts) {
    auto contact = std::make_shared<JMContact>();
    contact->userID = nonEmpty(record.userID);
    contact->email = nonEmpty(record.email);
    contact->firstName = nonEmpty(record.firstName);
    contact->lastName = nonEmpty(record.lastName);
    contact->picURL = nonEmpty(record.picURL);
    list.push_back(platform::Value::object(contact));
  }
  JPPTSinkEventHandler::asynNotifyDict(kNoti_FavoriteSearchDomainUser,
                                       {{kParam_Favorite_Result, platform::Value(result)},
                                        {kParam_SearchDomainUser_Array, platform::Value(std::move(list))}});
}

void JMPTSinkFavoriteEventWrapper::sinkFavAvatarReady(const Kit::CString& userId) {
  LOG_INFO_LINE << kTag << "sinkFavAvatarReady, userID = " << userId;
  // An empty id is sent as an empty Value, not as an empty string.
  JPPTSinkEventHandler::asynNotifyObject(kNoti_FavoriteAvatarReady,
                                         userId.empty() ? platform::Value() : platform::Value(userId));
}

void JMPTSinkFavoriteEventWrapper::sinkOnUpdateJPAddress(uint32_t result, const Kit::CString& address,
                                                         const Kit::CSensitiveString& token) {
  LOG_INFO_LINE << kTag << "sinkOnUpdateJPAddress, result = " << result << ", address = " << address
                << ", token = " << logging::MaskToken(token.view());
  platform::Dictionary info{{kParam_JMPRemoteUpdateJPServerResult, platform::Value(result)}};
  if (!address.empty()) info[kParam_JMPRemoteUpdateJPServerAddress] = address;
  // Wrapped as an object, so listeners receive the sensitive string type and not plain text. Like
  // the address, it is left out when empty, while the result is present in every case.
  if (!token.empty()) info[kParam_JMPRemoteUpdateJPServerToken] = platform::Value::object(token);
  JPPTSinkEventHandler::notifyInfo(kNoti_JMPRemoteUpdateJPServerInfo, info);
}

void JMPTSinkFavoriteEventWrapper::viroDizazare_OnGetRoomList(
    const std::vector<MX_webservice::IMXUserProfile::RoomInfo>* rooms) {
  LOG_INFO_LINE << kTag << "viroDizazare_OnGetRoomList, count = " << (rooms ? rooms->size() : 0);
  platform::List list;
  // A null pointer is treated like no rooms: an empty list is still posted, so listeners can clear
  // what they show.
  if (rooms) {
    for (const auto& room : *rooms) {
      // A room needs both a name and an e-mail address to be listed. The count in the log is taken
      // before this, so three rooms of which one has no address are logged as 3 and posted as 2. A
      // missing display name does not exclude a room.
      if (room.roomName.empty() || room.roomEmail.empty()) continue;
      auto item = std::make_shared<JMPRoomItemInfo>();
      item->roomName = room.roomName;
      item->roomEmail = room.roomEmail;
      item->displayName = room.displayName;
      list.push_back(platform::Value::object(item));
    }
  }
  JPPTSinkEventHandler::notifyObject(kNoti_ViroDizazare_RoomList_Update, platform::Value(std::move(list)));
}

void JMPTSinkFavoriteEventWrapper::ViroDizazare_OnBGPictureUpdated(const Kit::CString& path) {
  LOG_INFO_LINE << kTag << "ViroDizazare_OnBGPictureUpdated, path = " << path;
  // The path is passed on as it came, even if empty.
  JPPTSinkEventHandler::notifyObject(kNoti_BGImage_Updated, platform::Value(path));
}

void JMPTSinkFavoriteEventWrapper::DovaPrensece_OnUserOptionUpated() {
  LOG_INFO_LINE << kTag << "DovaPrensece_OnUserOptionUpated";
  // Carries no data; it only signals that the options changed.
  JPPTSinkEventHandler::notifyObject(kNoti_UserOption_Updated, platform::Value());
}
