#pragma once

// The engine's contacts: the buddy list and its items, messenger messages and presence
// subscriptions, the favourites and domain directory, and the web sign-in helper. Items belong to
// the engine; the room borrows them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/engine_records.h"
#include "platform/commonkit/cstring.h"

namespace dova_data {
struct DovaContact_s;
}

// One contact of the buddy list.
class IMVXBuddyItem {
 public:
  virtual ~IMVXBuddyItem() = default;
  virtual Kit::CString GetJid() = 0;
  virtual Kit::CString GetScreenName() = 0;
  virtual Kit::CString GetPicture() = 0;
  virtual int32_t GetPresence() = 0;
  virtual Kit::CString GetResourceID() = 0;
  virtual Kit::CString GetNickName() = 0;
  virtual bool IsDovuviUser() = 0;
  virtual bool HasNoResource() = 0;
  virtual bool IsOnline() = 0;
  virtual bool IsDovuviOnline() = 0;
  virtual Kit::CString GetPictureUrl() = 0;
  virtual Kit::CString GetLocalPicturePath() = 0;
  virtual Kit::CString GetProfileUrl() = 0;
  virtual Kit::CString GetUserID() = 0;
  virtual bool IsPending() = 0;
  virtual bool IsAvailable() = 0;
  virtual bool IsNoneFriend() = 0;
};

// One messenger message.
class IMXIMMessage {
 public:
  virtual ~IMXIMMessage() = default;
  // 1: received while the room was offline.
  virtual int32_t GetOfflineState() = 0;
  virtual Kit::CString GetSenderScreenName() = 0;
  virtual Kit::CString GetReceiverScreenName() = 0;
  virtual Kit::CString GetText() = 0;
  virtual Kit::Time GetTime() = 0;
  virtual int32_t GetType() = 0;
  virtual void SetUnread(bool unread) = 0;
  virtual void SetSenderScreenName(const Kit::CString& name) = 0;
  virtual void SetReceiverScreenName(const Kit::CString& name) = 0;
  virtual void SetText(const Kit::CString& text) = 0;
  virtual void SetTime(Kit::Time time) = 0;
  virtual void SetType(int32_t type) = 0;
};

// One messenger conversation and its messages.
class IMVXIMSession {
 public:
  virtual ~IMVXIMSession() = default;
  virtual Kit::CString GetName() = 0;
  virtual uint32_t GetMessageCount() = 0;
  // Null when the session has no message at that index.
  virtual IMXIMMessage* GetMessageAt(uint32_t index) = 0;
  virtual uint32_t GetUnreadCount() = 0;
};

// A request of another user to see the room's presence.
class IMXIMSubscription {
 public:
  virtual ~IMXIMSubscription() = default;
  virtual Kit::CString GetJid() = 0;
  virtual Kit::CString GetBuddySN() = 0;
  virtual int32_t GetSubscriptionType() = 0;
};

class IMVXPTBuddyHelper {
 public:
  virtual ~IMVXPTBuddyHelper() = default;
  virtual int32_t GetBuddyItemCount() = 0;
  virtual IMVXBuddyItem* GetBuddyItemByIndex(uint32_t index) = 0;
  virtual uint32_t GetIndexByBuddyItem(IMVXBuddyItem* item) = 0;
  virtual IMVXBuddyItem* GetBuddyMyself() = 0;
  virtual IMVXBuddyItem* GetBuddyItemByJidAndRes(const Kit::CString& jid, const Kit::CString& resource) = 0;
  // Filters items by the input text, in place.
  virtual bool FilterBuddyWithInput(const Kit::CString& input, std::vector<IMVXBuddyItem*>& items) = 0;
};

// The room's favourite contacts and the account's domain directory.
class IMVXPTFavoriteListMgr {
 public:
  virtual ~IMVXPTFavoriteListMgr() = default;
  virtual bool GetFavoriteList(const Kit::CString& filter, std::vector<dova_data::DovaContact_s>& contacts) = 0;
  virtual bool SearchDomainUser(const Kit::CString& text) = 0;
  virtual int32_t GetDomainUserCount() = 0;
  virtual bool GetDomainUserList(const Kit::CString& filter, std::vector<dova_data::DovaContact_s>& contacts) = 0;
  virtual bool AddFavorite(const std::vector<dova_data::DovaContact_s>& contacts) = 0;
  virtual bool RemoveFavorite(const Kit::CString& userId) = 0;
  virtual int32_t GetFavoriteCount() = 0;
  virtual int32_t GetPicURL(const Kit::CString& userId, Kit::CString& url, int32_t reserved) = 0;
  virtual int32_t GetContactByUserID(const Kit::CString& userId, dova_data::DovaContact_s& contact) = 0;
  virtual bool RequestAllDomainUsers() = 0;
};

// The engine's web sign-in helper (Facebook and Google sign-in pages).
class IFBAuthHelper {
 public:
  virtual ~IFBAuthHelper() = default;
  virtual bool InitFacebookAuth(void* windowHandle) = 0;
  virtual void UpdateAuthWindow(void* windowHandle) = 0;
  virtual void* GetUIHandle() = 0;
  virtual void Term() = 0;
  virtual bool NavigateFBAuthURL() = 0;
  virtual void ShowAuthWindow(bool show) = 0;
  // google: false for the Facebook page, true for the Google page.
  virtual void GenerateLoginURL(std::string& url, bool google) = 0;
  virtual void GenerateFBLogoutURL(std::string& url) = 0;
  virtual void GenerateGoogleLogoutURL(std::string& url) = 0;
};
