#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "room/core/adapters/app_adapter_base.h"

class IMVXPTBuddyHelper;
class JPPTBuddyItemAdapter;

// The engine's buddy list. Without the engine's buddy helper every operation answers 0, NO or no
// object.
class JPBuddyHelperAdapter : public JPAppAdapterBase {
 public:
  IMVXPTBuddyHelper* getBuddyHelper() const;
  int32_t getBuddyItemAccount() const;
  // Wraps whatever the engine returns, also no item.
  std::shared_ptr<JPPTBuddyItemAdapter> getBuddyItemByIndex(uint32_t index) const;
  uint32_t getIndexByBuddyItem(const JPPTBuddyItemAdapter* item) const;
  std::shared_ptr<JPPTBuddyItemAdapter> getBuddyMyself() const;
  std::shared_ptr<JPPTBuddyItemAdapter> getBuddyItemByJidAndRes(const std::string& jid, const std::string& resID) const;
  // Adapters over no item are left out before the engine filters; the filtered list is not handed
  // back.
  bool filterBuddyWithInput(const std::string& input,
                            const std::vector<std::shared_ptr<JPPTBuddyItemAdapter>>& items) const;
};
