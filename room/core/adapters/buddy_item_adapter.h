#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class IMVXBuddyItem;

// One contact of the engine's buddy list. It keeps the engine's pointer without copying the item:
// the item belongs to the engine. An adapter that arrives in a notification posted at once is valid
// only while that notification is delivered; observers read it then and never keep it.
// With no item every getter answers no text or NO (0 for getPresence; "" for getStatusText).
class JPPTBuddyItemAdapter {
 public:
  explicit JPPTBuddyItemAdapter(IMVXBuddyItem* item = nullptr) : m_buddyItem(item) {}
  static std::shared_ptr<JPPTBuddyItemAdapter> initWithBuddyItem(IMVXBuddyItem* item) {
    return std::make_shared<JPPTBuddyItemAdapter>(item);
  }
  IMVXBuddyItem* getBuddyItem() const { return m_buddyItem; }

  std::optional<std::string> getJid() const;
  std::optional<std::string> getScreenName() const;
  std::optional<std::string> getPicture() const;
  int32_t getPresence() const;
  std::optional<std::string> getResourceID() const;
  // Always "", the engine is not asked.
  std::string getStatusText() const { return {}; }
  std::optional<std::string> getNickName() const;
  bool isDovuviUser() const;
  bool hasNoResource() const;
  bool isOnline() const;
  bool isDovuviOnline() const;
  std::optional<std::string> getPictureUrl() const;
  std::optional<std::string> getLocalPicturePath() const;
  std::optional<std::string> getProfileUrl() const;
  std::optional<std::string> getUserID() const;
  bool isPending() const;
  bool isAvailable() const;
  bool isNoneFriend() const;

 private:
  IMVXBuddyItem* m_buddyItem;
};
