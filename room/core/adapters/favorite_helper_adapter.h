#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "room/core/adapters/app_adapter_base.h"

class IMVXPTFavoriteListMgr;
class JMContact;

// The room's favourite contacts and the account's domain directory. Without the engine's
// favourites manager every operation answers 0, NO or no value.
class JMFavoriteHelperAdapter : public JPAppAdapterBase {
 public:
  IMVXPTFavoriteListMgr* getFavoriteMgr() const;
  // An empty list when the engine has none; no value when the engine call fails.
  std::optional<std::vector<std::shared_ptr<JMContact>>> getFavoriteList() const;
  bool searchDomainUser(const std::string& text) const;
  int64_t getDomainUserCount() const;
  std::optional<std::vector<std::shared_ptr<JMContact>>> getDomainUserList() const;
  // One engine call with the whole list, also an empty one.
  bool addFavorite(const std::vector<std::shared_ptr<JMContact>>& contacts) const;
  bool removeFavorite(const std::string& userID) const;
  int64_t getFavoriteCount() const;
  std::optional<std::string> getPicURL(const std::string& userID) const;
  std::shared_ptr<JMContact> getContactByUserID(const std::string& userID) const;
  bool requestAllDomainUsers() const;
};
