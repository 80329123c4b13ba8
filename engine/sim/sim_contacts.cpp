/*
 * Keeps the simulated account's people in two forms: buddy items with presence, and plain records
 * split into a domain directory, favourites and the last fetched or searched users. Each class
 * takes its starting lists from the scenario's contacts through its reset(), which replaces what
 * was there. Queries read the lists directly. Favourite changes and directory fetches update the
 * lists first and then queue a report on the engine, so the room's sink hears of them later, from
 * the idle processing, and not inside the call.
 */
#include "engine/sim/sim_contacts.h"

#include <algorithm>
#include <cctype>

#include "engine/api/pt_app_sink.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_shared.h"

namespace engine::sim {

namespace {

constexpr PT_FAVORITE_EVENT kDomainRefreshed = 0;
constexpr PT_FAVORITE_EVENT kFavoritesRefreshed = 2;

// The messaging id is not carried over, so serviceChangesFavorite goes back to the scenario's
// contacts for it.
dova_data::DovaContact_s recordOf(const ScenarioContact& contact) {
  dova_data::DovaContact_s record;
  record.userID = contact.userId;
  record.email = contact.email;
  record.firstName = contact.firstName;
  record.lastName = contact.lastName;
  record.picURL = contact.picURL;
  return record;
}


// Each field is searched on its own, ignoring case: "ann" finds the first name "Joanna", but "anna
// berg" does not match across first name "Anna" and last name "Berg".
bool matches(const dova_data::DovaContact_s& contact, const std::string& filter) {
  if (filter.empty()) return true;
  const std::string needle = lowerCase(filter);
  for (const auto* field : {&contact.firstName, &contact.lastName, &contact.email, &contact.userID}) {
    if (lowerCase(*field).find(needle) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// Destroys the listed items, so pointers handed out for them end here; removed_ is left as it is.
// The room's own item stays outside buddies_, so lookups, indexes and owns() do not see it.
void SimBuddyHelper::reset(const std::vector<ScenarioContact>& contacts, const std::string& roomUserId,
                           const std::string& roomName) {
  buddies_.clear();
  for (const auto& contact : contacts) {
    if (!contact.jid.empty()) buddies_.push_back(std::make_unique<SimBuddyItem>(contact));
  }
  ScenarioContact self;
  self.userId = roomUserId;
  self.firstName = roomName;
  self.jid = roomUserId + "@xmpp.example.com";
  self.online = true;
  myself_ = std::make_unique<SimBuddyItem>(self);
}

// Splits at the first space: "Anna Maria Berg" becomes "Anna" and "Maria Berg". Without a space,
// substr takes the whole name as the first name and the last name is emptied.
void SimBuddyItem::setName(const std::string& name) {
  const size_t space = name.find(' ');
  contact_.firstName = name.substr(0, space);
  contact_.lastName = space == std::string::npos ? std::string() : name.substr(space + 1);
}

SimBuddyItem* SimBuddyHelper::add(const ScenarioContact& contact) {
  if (contact.jid.empty() || findByJid(contact.jid)) return nullptr;
  // Appending keeps the other buddies' indexes, and growth of the vector moves only the
  // unique_ptrs, so item pointers already handed out still hold.
  buddies_.push_back(std::make_unique<SimBuddyItem>(contact));
  return buddies_.back().get();
}

SimBuddyItem* SimBuddyHelper::remove(const Kit::CString& jid) {
  for (auto it = buddies_.begin(); it != buddies_.end(); ++it) {
    if ((*it)->contact().jid != jid) continue;
    // Ownership moves before the erase, which would otherwise destroy the item the caller gets
    // back. Later buddies move down one index.
    removed_.push_back(std::move(*it));
    buddies_.erase(it);
    return removed_.back().get();
  }
  return nullptr;
}

SimBuddyItem* SimBuddyHelper::findRemoved(const Kit::CString& jid) const {
  // Newest first: a contact removed, added again and removed once more has two items here, and the
  // latest removal is the one meant.
  for (auto it = removed_.rbegin(); it != removed_.rend(); ++it) {
    if ((*it)->contact().jid == jid) return it->get();
  }
  return nullptr;
}

SimBuddyItem* SimBuddyHelper::findByJid(const Kit::CString& jid) const {
  if (jid.empty()) return nullptr;
  for (const auto& buddy : buddies_) {
    if (buddy->contact().jid == jid) return buddy.get();
  }
  return nullptr;
}

// The whole list is tried by messaging id before any user id counts. The check for an empty id
// keeps it from matching a buddy that has no user id.
SimBuddyItem* SimBuddyHelper::findContact(const Kit::CString& id) const {
  if (SimBuddyItem* buddy = findByJid(id)) return buddy;
  if (id.empty()) return nullptr;
  for (const auto& buddy : buddies_) {
    if (buddy->contact().userId == id) return buddy.get();
  }
  return nullptr;
}

bool SimBuddyHelper::owns(IMVXBuddyItem* item) const {
  return std::any_of(buddies_.begin(), buddies_.end(), [&](const auto& b) { return b.get() == item; });
}

IMVXBuddyItem* SimBuddyHelper::GetBuddyItemByIndex(uint32_t index) {
  return index < buddies_.size() ? buddies_[index].get() : nullptr;
}

uint32_t SimBuddyHelper::GetIndexByBuddyItem(IMVXBuddyItem* item) {
  for (uint32_t i = 0; i < buddies_.size(); ++i) {
    if (buddies_[i].get() == item) return i;
  }
  return UINT32_MAX;
}

bool SimBuddyHelper::FilterBuddyWithInput(const Kit::CString& input, std::vector<IMVXBuddyItem*>& items) {
  const std::string needle = lowerCase(input);
  std::erase_if(items, [&](IMVXBuddyItem* item) {
    // Asking owns() first drops a null or removed item without reading it, since owns() only
    // compares addresses. An empty input is found in every name, so all listed items stay.
    return !owns(item) || lowerCase(item->GetScreenName()).find(needle) == std::string::npos;
  });
  return !items.empty();
}

void SimFavoriteListMgr::reset(const std::vector<ScenarioContact>& contacts) {
  directory_.clear();
  favorites_.clear();
  found_.clear();
  avatarSizes_.clear();
  avatarFiles_.clear();
  avatars_.clear();
  for (const auto& contact : contacts) {
    // directory_ and avatarSizes_ get one entry per contact, in the scenario's order. Other
    // methods pair them by index, so a contact skipped here would shift every later one.
    directory_.push_back(recordOf(contact));
    avatarSizes_.push_back(contact.avatarSize);
    if (contact.favorite) favorites_.push_back(recordOf(contact));
  }
}

bool SimFavoriteListMgr::GetFavoriteList(const Kit::CString& filter, std::vector<dova_data::DovaContact_s>& contacts) {
  // Signed out, the caller's list is left as it was, not emptied.
  if (!engine_.record_.signedIn) return false;
  contacts.clear();
  for (const auto& contact : favorites_) {
    if (matches(contact, filter)) contacts.push_back(contact);
  }
  return true;
}

bool SimFavoriteListMgr::SearchDomainUser(const Kit::CString& text) {
  if (!engine_.record_.signedIn) return false;
  found_.clear();
  for (const auto& contact : directory_) {
    if (matches(contact, text)) found_.push_back(contact);
  }
  const std::string requestId = "search-" + std::to_string(++searches_);
  // found_ changes at once, ahead of the delayed answer. The answer carries its own copy, so a
  // second search meanwhile does not alter what the first one reports.
  const std::vector<dova_data::DovaContact_s> results = found_;
  engine_.answer(engine_.scenario_.listMs,
                 [requestId, results](IMXPTAppSink& sink) { sink.SinkSearchDomainUser(requestId, 0, 0, results); });
  return true;
}

bool SimFavoriteListMgr::GetDomainUserList(const Kit::CString& filter,
                                           std::vector<dova_data::DovaContact_s>& contacts) {
  if (!engine_.record_.signedIn) return false;
  contacts.clear();
  // Narrows the last search or full fetch, not the whole directory; before either, the list comes
  // out empty.
  for (const auto& contact : found_) {
    if (matches(contact, filter)) contacts.push_back(contact);
  }
  return true;
}

bool SimFavoriteListMgr::AddFavorite(const std::vector<dova_data::DovaContact_s>& contacts) {
  if (!engine_.record_.signedIn) return false;
  for (const auto& contact : contacts) {
    if (contact.userID.empty()) continue;
    auto same = [&](const dova_data::DovaContact_s& c) { return c.userID == contact.userID; };
    // Checked against the growing list, so a user id given twice in one call is added once.
    if (std::none_of(favorites_.begin(), favorites_.end(), same)) favorites_.push_back(contact);
  }
  engine_.schedule(0, [](IMXPTAppSink& sink) { sink.SinkFavoriteEvent(kFavoritesRefreshed, 0, nullptr); });
  return true;
}

bool SimFavoriteListMgr::RemoveFavorite(const Kit::CString& userId) {
  const size_t before = favorites_.size();
  std::erase_if(favorites_, [&](const auto& c) { return c.userID == userId; });
  // Nothing was erased, so no change is reported.
  if (favorites_.size() == before) return false;
  engine_.schedule(0, [](IMXPTAppSink& sink) { sink.SinkFavoriteEvent(kFavoritesRefreshed, 0, nullptr); });
  return true;
}

bool SimFavoriteListMgr::serviceChangesFavorite(bool add, const std::string& id, std::string& jid) {
  if (!engine_.record_.signedIn || id.empty()) return false;
  const std::vector<ScenarioContact>& contacts = engine_.scenario_.contacts;
  // The index links the contact, which has the messaging id, to its directory record.
  for (size_t i = 0; i < contacts.size() && i < directory_.size(); ++i) {
    const ScenarioContact& c = contacts[i];
    if (c.userId.empty() || (c.userId != id && c.email != id && c.jid != id)) continue;
    auto same = [&](const dova_data::DovaContact_s& f) { return f.userID == c.userId; };
    const bool listed = std::any_of(favorites_.begin(), favorites_.end(), same);
    // Already in the wanted state: adding a listed contact or removing an unlisted one changes
    // nothing.
    if (listed == add) return false;
    if (add) {
      favorites_.push_back(directory_[i]);
    } else {
      std::erase_if(favorites_, same);
    }
    jid = c.jid;
    engine_.schedule(0, [](IMXPTAppSink& sink) { sink.SinkFavoriteEvent(kFavoritesRefreshed, 0, nullptr); });
    return true;
  }
  return false;
}

int32_t SimFavoriteListMgr::GetPicURL(const Kit::CString& emailOrUserId, Kit::CString& url, int32_t) {
  if (emailOrUserId.empty()) return 0;
  for (const auto& contact : directory_) {
    if (contact.userID != emailOrUserId && contact.email != emailOrUserId) continue;
    if (const auto file = avatarFiles_.find(contact.userID); file != avatarFiles_.end()) {
      url = file->second;
      return 1;
    }
    // With neither a file nor a picture, the search goes on to a later contact with the same
    // address; url is written only when 1 is returned.
    if (!contact.picURL.empty()) {
      // A picture on this computer is handed on as its file, as a downloaded one is.
      const std::string local = localPicturePath(contact.picURL);
      url = local.empty() ? contact.picURL : local;
      return 1;
    }
  }
  return 0;
}

int32_t SimFavoriteListMgr::GetContactByUserID(const Kit::CString& userId, dova_data::DovaContact_s& contact) {
  if (userId.empty()) return 0;
  // Favourites come first, and may hold users whom AddFavorite took in from outside the directory.
  for (const auto* list : {&favorites_, &directory_}) {
    for (const auto& known : *list) {
      if (known.userID == userId) {
        contact = known;
        return 1;
      }
    }
  }
  return 0;
}

bool SimFavoriteListMgr::RequestAllDomainUsers() {
  if (!engine_.record_.signedIn) return false;
  found_ = directory_;
  // The avatars not downloaded yet come in after the list.
  std::vector<std::string> downloaded;
  for (size_t i = 0; i < directory_.size(); ++i) {
    const std::string& userId = directory_[i].userID;
    // An avatar already written is skipped, so it is reported ready only once until the next
    // reset().
    if (avatarSizes_[i] < 1 || userId.empty() || avatarFiles_.contains(userId)) continue;
    std::string path = avatars_.write(avatarSizes_[i], avatarColourOf(userId));
    // Not recorded, so the next request tries this avatar again.
    if (path.empty()) continue;
    avatarFiles_[userId] = std::move(path);
    downloaded.push_back(userId);
  }
  engine_.answer(engine_.scenario_.listMs, [downloaded](IMXPTAppSink& sink) {
    sink.SinkFavoriteEvent(kDomainRefreshed, 0, nullptr);
    for (const auto& userId : downloaded) sink.SinkFavAvatarReady(userId);
  });
  return true;
}

}  // namespace engine::sim
