/*
 * Reads the properties of one engine contact, asking the engine item each time rather than keeping
 * copies. Two macros generate nearly all getters, so the null check and the text conversion are
 * written once for each result type.
 */
#include "room/core/adapters/buddy_item_adapter.h"

#include "engine/api/contacts_api.h"
#include "room/core/adapters/engine_text.h"

using room::adapters::fromEngine;

// The adapter's method name and the engine's are separate arguments because they differ in case.
// An empty engine text becomes no value, so callers cannot tell it from a missing item.
#define BUDDY_TEXT(method, engineMethod)                                         \
  std::optional<std::string> JPPTBuddyItemAdapter::method() const {              \
    return m_buddyItem ? fromEngine(m_buddyItem->engineMethod()) : std::nullopt; \
  }
// The && tests the pointer first, so the engine is not called through null.
#define BUDDY_FLAG(method, engineMethod) \
  bool JPPTBuddyItemAdapter::method() const { return m_buddyItem && m_buddyItem->engineMethod(); }

BUDDY_TEXT(getJid, GetJid)
BUDDY_TEXT(getScreenName, GetScreenName)
BUDDY_TEXT(getPicture, GetPicture)
BUDDY_TEXT(getResourceID, GetResourceID)
BUDDY_TEXT(getNickName, GetNickName)
BUDDY_TEXT(getPictureUrl, GetPictureUrl)
BUDDY_TEXT(getLocalPicturePath, GetLocalPicturePath)
BUDDY_TEXT(getProfileUrl, GetProfileUrl)
BUDDY_TEXT(getUserID, GetUserID)
BUDDY_FLAG(isDovuviUser, IsDovuviUser)
BUDDY_FLAG(hasNoResource, HasNoResource)
BUDDY_FLAG(isOnline, IsOnline)
BUDDY_FLAG(isDovuviOnline, IsDovuviOnline)
BUDDY_FLAG(isPending, IsPending)
BUDDY_FLAG(isAvailable, IsAvailable)
BUDDY_FLAG(isNoneFriend, IsNoneFriend)

int32_t JPPTBuddyItemAdapter::getPresence() const { return m_buddyItem ? m_buddyItem->GetPresence() : 0; }
