/*
 * Answers questions about the engine's contact list by passing each one to the engine's buddy
 * helper. The helper is looked up again on each call through getBuddyHelper, so nothing is cached
 * between calls. Items coming back are wrapped in JPPTBuddyItemAdapter, and items going in are
 * unwrapped to the engine's own pointers.
 */
#include "room/core/adapters/buddy_helper_adapter.h"

#include "engine/api/contacts_api.h"
#include "engine/api/pt_app_api.h"
#include "room/core/adapters/buddy_item_adapter.h"
#include "room/core/adapters/engine_text.h"

using room::adapters::toEngine;

IMVXPTBuddyHelper* JPBuddyHelperAdapter::getBuddyHelper() const {
  IMXPTAppAPI* api = getptAppAPI();
  return api ? api->GetBuddyHelper() : nullptr;
}

int32_t JPBuddyHelperAdapter::getBuddyItemAccount() const {
  IMVXPTBuddyHelper* helper = getBuddyHelper();
  return helper ? helper->GetBuddyItemCount() : 0;
}

std::shared_ptr<JPPTBuddyItemAdapter> JPBuddyHelperAdapter::getBuddyItemByIndex(uint32_t index) const {
  IMVXPTBuddyHelper* helper = getBuddyHelper();
  return helper ? JPPTBuddyItemAdapter::initWithBuddyItem(helper->GetBuddyItemByIndex(index)) : nullptr;
}

// A null adapter and an adapter over no item both reach the engine as a null item. Without a
// helper the answer is 0, which as a number equals the index of a first entry.
uint32_t JPBuddyHelperAdapter::getIndexByBuddyItem(const JPPTBuddyItemAdapter* item) const {
  IMVXPTBuddyHelper* helper = getBuddyHelper();
  return helper ? helper->GetIndexByBuddyItem(item ? item->getBuddyItem() : nullptr) : 0;
}

std::shared_ptr<JPPTBuddyItemAdapter> JPBuddyHelperAdapter::getBuddyMyself() const {
  IMVXPTBuddyHelper* helper = getBuddyHelper();
  return helper ? JPPTBuddyItemAdapter::initWithBuddyItem(helper->GetBuddyMyself()) : nullptr;
}

std::shared_ptr<JPPTBuddyItemAdapter> JPBuddyHelperAdapter::getBuddyItemByJidAndRes(const std::string& jid,
                                                                                    const std::string& resID) const {
  IMVXPTBuddyHelper* helper = getBuddyHelper();
  return helper
             ? JPPTBuddyItemAdapter::initWithBuddyItem(helper->GetBuddyItemByJidAndRes(toEngine(jid), toEngine(resID)))
             : nullptr;
}

bool JPBuddyHelperAdapter::filterBuddyWithInput(const std::string& input,
                                                const std::vector<std::shared_ptr<JPPTBuddyItemAdapter>>& items) const {
  IMVXPTBuddyHelper* helper = getBuddyHelper();
  if (!helper) return false;
  // Holds borrowed engine pointers for this one call; the adapters in items keep their own.
  std::vector<IMVXBuddyItem*> engineItems;
  for (const auto& item : items) {
    if (item && item->getBuddyItem()) engineItems.push_back(item->getBuddyItem());
  }
  return helper->FilterBuddyWithInput(toEngine(input), engineItems);
}
