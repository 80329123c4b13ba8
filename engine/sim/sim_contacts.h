#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/contacts_api.h"
#include "engine/api/engine_records.h"
#include "engine/sim/scenario.h"
#include "engine/sim/sim_avatar.h"

namespace engine::sim {

class SimEngine;

// One buddy of the simulated engine, made from a scenario contact with a messaging id.
class SimBuddyItem : public IMVXBuddyItem {
 public:
  explicit SimBuddyItem(ScenarioContact contact) : contact_(std::move(contact)) {}
  const ScenarioContact& contact() const { return contact_; }
  // The contact's presence as the messenger last heard it.
  void setOnline(bool online) { contact_.online = online; }
  // The service's own changes of the contact: a new name (first word, then the rest), a new picture.
  void setName(const std::string& name);
  void setPicture(const std::string& picURL) { contact_.picURL = picURL; }

  Kit::CString GetJid() override { return contact_.jid; }
  Kit::CString GetScreenName() override { return contact_.firstName + " " + contact_.lastName; }
  Kit::CString GetPicture() override { return contact_.picURL; }
  int32_t GetPresence() override { return contact_.online ? 1 : 0; }
  Kit::CString GetResourceID() override { return contact_.online ? "room" : ""; }
  Kit::CString GetNickName() override { return contact_.firstName; }
  bool IsDovuviUser() override { return true; }
  bool HasNoResource() override { return !contact_.online; }
  bool IsOnline() override { return contact_.online; }
  bool IsDovuviOnline() override { return contact_.online; }
  Kit::CString GetPictureUrl() override { return contact_.picURL; }
  Kit::CString GetLocalPicturePath() override { return {}; }
  Kit::CString GetProfileUrl() override { return {}; }
  Kit::CString GetUserID() override { return contact_.userId; }
  bool IsPending() override { return false; }
  bool IsAvailable() override { return contact_.online; }
  bool IsNoneFriend() override { return false; }

 private:
  ScenarioContact contact_;
};

class SimBuddyHelper : public IMVXPTBuddyHelper {
 public:
  // The buddy list answers from what reset() gave it; it asks the engine nothing.
  explicit SimBuddyHelper(SimEngine&) {}
  void reset(const std::vector<ScenarioContact>& contacts, const std::string& roomUserId, const std::string& roomName);
  SimBuddyItem* findByJid(const Kit::CString& jid) const;
  // The buddy named by its messaging id or, as the room's favourites name a contact, its user id.
  SimBuddyItem* findContact(const Kit::CString& id) const;
  bool owns(IMVXBuddyItem* item) const;
  // The service adding a contact to the account's list (nullptr when its messaging id is listed
  // already) or taking one off it. A contact taken off stays alive until the engine goes: the room
  // reads the item the removal report carries after the list has let it go.
  SimBuddyItem* add(const ScenarioContact& contact);
  SimBuddyItem* remove(const Kit::CString& jid);
  SimBuddyItem* findRemoved(const Kit::CString& jid) const;

  int32_t GetBuddyItemCount() override { return static_cast<int32_t>(buddies_.size()); }
  IMVXBuddyItem* GetBuddyItemByIndex(uint32_t index) override;
  uint32_t GetIndexByBuddyItem(IMVXBuddyItem* item) override;
  IMVXBuddyItem* GetBuddyMyself() override { return myself_.get(); }
  IMVXBuddyItem* GetBuddyItemByJidAndRes(const Kit::CString& jid, const Kit::CString&) override {
    return findByJid(jid);
  }
  bool FilterBuddyWithInput(const Kit::CString& input, std::vector<IMVXBuddyItem*>& items) override;

 private:
  std::vector<std::unique_ptr<SimBuddyItem>> buddies_;
  std::vector<std::unique_ptr<SimBuddyItem>> removed_;
  std::unique_ptr<SimBuddyItem> myself_;
};

// Another user asking to see the room's presence, as the service hands it to the room's application.
class SimSubscription : public IMXIMSubscription {
 public:
  SimSubscription(std::string jid, std::string name) : jid_(std::move(jid)), name_(std::move(name)) {}
  Kit::CString GetJid() override { return jid_; }
  Kit::CString GetBuddySN() override { return name_; }
  // A request to subscribe (the only kind a person sends by itself).
  int32_t GetSubscriptionType() override { return 1; }

 private:
  std::string jid_;
  std::string name_;
};

// The room's favourites and the account's domain directory. A contact with an avatar size has its
// avatar downloaded (an image file of that size) when the domain's users are fetched, and reported
// ready once the list is in.
class SimFavoriteListMgr : public IMVXPTFavoriteListMgr {
 public:
  explicit SimFavoriteListMgr(SimEngine& engine) : engine_(engine) {}
  void reset(const std::vector<ScenarioContact>& contacts);

  bool GetFavoriteList(const Kit::CString& filter, std::vector<dova_data::DovaContact_s>& contacts) override;
  bool SearchDomainUser(const Kit::CString& text) override;
  int32_t GetDomainUserCount() override { return static_cast<int32_t>(found_.size()); }
  bool GetDomainUserList(const Kit::CString& filter, std::vector<dova_data::DovaContact_s>& contacts) override;
  bool AddFavorite(const std::vector<dova_data::DovaContact_s>& contacts) override;
  bool RemoveFavorite(const Kit::CString& userId) override;
  int32_t GetFavoriteCount() override { return static_cast<int32_t>(favorites_.size()); }
  // By e-mail address (or user id): the downloaded avatar's file, else the contact's picture (its
  // file when the address names one on this computer, localPicturePath).
  int32_t GetPicURL(const Kit::CString& emailOrUserId, Kit::CString& url, int32_t) override;
  // A favourite, else a user of the domain.

  int32_t GetContactByUserID(const Kit::CString& userId, dova_data::DovaContact_s& contact) override;
  bool RequestAllDomainUsers() override;

  // The service changes the favourites by itself (another of the account's clients did): the contact of
  // the directory named by its user id, e-mail address or messaging id joins them (add) or leaves them,
  // and the room's application hears that the favourite list changed (favourite event 2). Only while
  // signed in; false, with nothing told, when nothing changed. `jid` is the contact's messaging id.
  bool serviceChangesFavorite(bool add, const std::string& id, std::string& jid);

 private:
  SimEngine& engine_;
  std::vector<dova_data::DovaContact_s> directory_;
  std::vector<dova_data::DovaContact_s> favorites_;
  std::vector<dova_data::DovaContact_s> found_;
  uint64_t searches_ = 0;
  // The avatar size of each directory entry (0: none) and the files downloaded, by user id.
  std::vector<int32_t> avatarSizes_;
  std::map<std::string, std::string> avatarFiles_;
  SimAvatarFolder avatars_{kFavoriteAvatarsFolder};
};

// The web sign-in pages.
class SimFBAuthHelper : public IFBAuthHelper {
 public:
  explicit SimFBAuthHelper(std::string domain) : domain_(std::move(domain)) {}
  bool InitFacebookAuth(void* windowHandle) override {
    handle_ = windowHandle;
    return windowHandle != nullptr;
  }
  void UpdateAuthWindow(void* windowHandle) override { handle_ = windowHandle; }
  void* GetUIHandle() override { return handle_; }
  void Term() override { handle_ = nullptr; }
  bool NavigateFBAuthURL() override { return handle_ != nullptr; }
  void ShowAuthWindow(bool show) override { shown_ = show; }
  void GenerateLoginURL(std::string& url, bool google) override {
    url = domain_ + (google ? "/signin/google" : "/signin/facebook");
  }
  void GenerateFBLogoutURL(std::string& url) override { url = domain_ + "/signout/facebook"; }
  void GenerateGoogleLogoutURL(std::string& url) override { url = domain_ + "/signout/google"; }

 private:
  std::string domain_;
  void* handle_ = nullptr;
  bool shown_ = false;
};

}  // namespace engine::sim
