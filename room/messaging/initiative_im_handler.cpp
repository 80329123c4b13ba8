/*
 * Answers contact-list requests from a cached local list and, when there is a filter, from a web
 * search as well. requestInitiativeImData() stores the request, sends the local page, asks for
 * presence and starts the search; onSearchResultReturn() later pages the search results with the
 * same stored start and count. The stored filter ties the two halves together, so it has to be set
 * before the search starts. Local queries go through JRIMContactDataHelper to
 * JRInitiativeLocalContactList, which sorts its records on first use and drops the sorted copy
 * when they change.
 */
#include "room/messaging/initiative_im_handler.h"

#include <unicode/unistr.h>
#include <algorithm>
#include <utility>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/messaging/dova_im_data_helper.h"
#include "room/messaging/engine_access.h"
#include "room/messaging/messaging_host.h"

namespace {

using room::messaging::messenger;

// Case folding covers more than lower-casing ASCII: "Straße" and "STRASSE" both become "strasse".
// Both sides of a comparison must be folded for the byte search to match.
std::string folded(const std::string& text) {
  std::string out;
  icu::UnicodeString::fromUTF8(text).foldCase().toUTF8String(out);
  return out;
}

// NO for an empty text, YES for an empty filter, else whether the text contains the filter,
// ignoring case.
bool isSearchFilterSucc(const std::string& filter, const std::optional<std::string>& text) {
  if (!text || text->empty()) return false;
  if (filter.empty()) return true;
  return folded(*text).find(folded(filter)) != std::string::npos;
}

using room::messaging::present;

// Without the helper adapter both flags come back false, which callers treat as no telephone
// service.
void sipFlags(bool& sipPhone, bool& cloudPbx) {
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  sipPhone = facade && facade->isSipPhoneEnable();
  cloudPbx = facade && facade->isCloudPBXEnable();
}

}  // namespace

std::optional<JRContacts> JRExtractContactPage(const JRContacts& contacts, int32_t start, int32_t count) {
  LOG_INFO_LINE << "[JRExtractContactPage] index = " << start << ", count = " << count
                << ", originalCount = " << contacts.size();
  // The range check comes before the subtraction below, which would wrap round for a start past
  // the end. With 25 contacts, start 20 and count 10 give min(10, 5) = 5 records, numbers 20 to
  // 24; start 25 gives none.
  if (start < 0 || count < 1 || static_cast<size_t>(start) >= contacts.size()) return std::nullopt;
  const size_t n = std::min(static_cast<size_t>(count), contacts.size() - static_cast<size_t>(start));
  return JRContacts(contacts.begin() + start, contacts.begin() + start + static_cast<ptrdiff_t>(n));
}

// ---- JRInitiativeLocalContactList ----

void JRInitiativeLocalContactList::updateAllContactList() {
  // The whole map is replaced, so contacts that have left the directory disappear here. The sorted
  // copy must go too, as it still holds the old records.
  buddiesDict_ = directory_.getAllJRContacts();
  LOG_INFO_LINE << "[JRInitiativeLocalContactList updateAllContactList] [self.buddiesDict count] = "
                << buddiesDict_.size();
  invalidateArray();
}

// Sorts on the first call after a change and returns the kept copy until the next one. The
// reference points into that copy, so it must not be used after updateAllContactList(),
// updateContactStatus(), invalidateArray() or cleanup().
const JRContacts& JRInitiativeLocalContactList::localContactList() {
  if (!sorted_) {
    LOG_INFO_LINE << "[JRInitiativeLocalContactList localContactList] Before reordering, count = "
                  << buddiesDict_.size() << " ......";
    JRContacts contacts;
    contacts.reserve(buddiesDict_.size());
    for (const auto& [jid, contact] : buddiesDict_) contacts.push_back(contact);
    // Each name is folded once here instead of twice in every comparison of the sort.
    std::vector<std::pair<std::string, std::shared_ptr<JMBuddyAdapter>>> keyed;
    keyed.reserve(contacts.size());
    for (auto& c : contacts) keyed.emplace_back(folded(c->getScreenName().value_or("")), c);
    // A room "zeta" and the people "Bob" and "alice" come out as zeta, alice, Bob. Contacts of the
    // same kind and folded name keep the order of the map, which is by JID, so paging stays steady
    // between rebuilds.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
      if (a.second->isDovaRoom != b.second->isDovaRoom) return a.second->isDovaRoom;
      return a.first < b.first;
    });
    sorted_.emplace();
    for (auto& [key, c] : keyed) sorted_->push_back(std::move(c));
    LOG_INFO_LINE << "[JRInitiativeLocalContactList localContactList] After reordering......";
  }
  return *sorted_;
}

void JRInitiativeLocalContactList::updateContactStatus(const JRContacts& contacts) {
  LOG_INFO_LINE << "[JRInitiativeLocalContactList updateContactStatus] count = " << contacts.size();
  if (contacts.empty()) return;
  // A new record may carry another name and so another place in the order, and the sorted copy
  // would still point at the record it replaces.
  invalidateArray();
  for (const auto& contact : contacts) {
    // A record without a JID cannot be matched to an entry of the map, so it is passed over.
    if (!contact || !present(contact->getJid())) continue;
    auto found = buddiesDict_.find(*contact->getJid());
    if (found != buddiesDict_.end()) found->second = contact;
  }
}

void JRInitiativeLocalContactList::cleanup() {
  buddiesDict_.clear();
  sorted_.reset();
}

// ---- JRIMContactDataHelper ----

JRIMContactDataHelper::JRIMContactDataHelper(room::JRMessagingHost& host, const JMDovaIMDataHelper& directory)
    : host_(host), directory_(directory), localList_(directory) {}

int32_t JRIMContactDataHelper::countOfJRGroups() const {
  const int32_t count = directory_.getCountOfIMGroup();
  LOG_INFO_LINE << "[JRIMContactDataHelper countOfJRGroups] count = " << count;
  return count;
}

// Not const, because asking for the contacts may first have to sort them.
int32_t JRIMContactDataHelper::countOfAllLocalContacts() {
  const auto count = static_cast<int32_t>(allLocalContacts().size());
  LOG_INFO_LINE << "[JRIMContactDataHelper countOfAllLocalContacts] count = " << count;
  return count;
}

int32_t JRIMContactDataHelper::countOfLocalDovaRoomsContacts() {
  const auto& all = allLocalContacts();
  const auto count =
      static_cast<int32_t>(std::count_if(all.begin(), all.end(), [](const auto& c) { return c->isDovaRoom; }));
  LOG_INFO_LINE << "[JRIMContactDataHelper countOfLocalDovaRoomsContacts] jrCount = " << count;
  return count;
}

std::optional<JRContacts> JRIMContactDataHelper::getLocalContactListByIndex(int32_t start, int32_t count,
                                                                            bool sipOnly) {
  // The telephone filter runs before paging, so start and count refer to positions among the SIP
  // contacts and not in the full list.
  if (sipOnly) {
    auto sip = getLocalSipPhoneContactList();
    return sip ? JRExtractContactPage(*sip, start, count) : std::nullopt;
  }
  return JRExtractContactPage(allLocalContacts(), start, count);
}

// None means that neither telephone service is on; an empty list means that one is on but no
// contact has a number it can use.
std::optional<JRContacts> JRIMContactDataHelper::getLocalSipPhoneContactList() {
  bool sipPhone = false, cloudPbx = false;
  sipFlags(sipPhone, cloudPbx);
  if (!sipPhone && !cloudPbx) return std::nullopt;
  JRContacts out;
  for (const auto& contact : allLocalContacts()) {
    if (isValidSipUserData(contact.get(), "", sipPhone, cloudPbx)) out.push_back(contact);
  }
  return out;
}

std::optional<JRContacts> JRIMContactDataHelper::searchLocalContactListByFilter(const std::string& filter,
                                                                                int32_t start, int32_t count,
                                                                                int32_t* total, bool sipOnly) {
  const size_t all = allLocalContacts().size();
  LOG_INFO_LINE << "[JRIMContactDataHelper searchLocalContactListByFilter] filter = " << platform::printableText(filter)
                << ", index = " << start
                << ", count = " << count << ", sipOnly = " << sipOnly << ", local count = " << all;
  // The start is checked against the whole local list here, and a failure leaves total as it was.
  // It is checked again against the matches below, after total is set: with 50 contacts, 3 matches
  // and start 10, total becomes 3 and the page is none.
  if (!total || start < 0 || filter.empty() || count < 1 || all <= static_cast<size_t>(start)) return std::nullopt;
  JRContacts matches;
  if (sipOnly) {
    matches = searchSipPhoneContactListByFilter(filter, allLocalContacts()).value_or(JRContacts{});
  } else {
    matches = searchLocalContactListByFilter(filter);
  }
  *total = static_cast<int32_t>(matches.size());
  return JRExtractContactPage(matches, start, count);
}

JRContacts JRIMContactDataHelper::searchLocalContactListByFilter(const std::string& filter) {
  JRContacts out;
  for (const auto& contact : allLocalContacts()) {
    // One test for both fields adds a contact once even when its name and its e-mail both match.
    if (isSearchFilterSucc(filter, contact->getScreenName()) || isSearchFilterSucc(filter, contact->getEmail())) {
      out.push_back(contact);
    }
  }
  return out;
}

// Only an empty input list gives none; a list without matches gives an empty result.
std::optional<JRContacts> JRIMContactDataHelper::searchSipPhoneContactListByFilter(const std::string& filter,
                                                                                   const JRContacts& list) const {
  if (list.empty()) return std::nullopt;
  bool sipPhone = false, cloudPbx = false;
  sipFlags(sipPhone, cloudPbx);
  JRContacts out;
  for (const auto& contact : list) {
    // A contact found by name must still have a number that can be called, hence the check with an
    // empty filter. Failing that, the filter is looked for in the numbers themselves, so "415"
    // finds a contact by a number that contains it.
    const bool byName = present(contact->getScreenName()) && isSearchFilterSucc(filter, contact->getScreenName()) &&
                        isValidSipUserData(contact.get(), "", sipPhone, cloudPbx);
    if (byName || isValidSipUserData(contact.get(), filter, sipPhone, cloudPbx)) out.push_back(contact);
  }
  return out;
}

// With cloud PBX on, only the extension and the direct numbers count and the SIP phone number is
// not looked at, even if sipPhone is set too. Without it, the SIP phone number alone decides. An
// empty filter accepts whatever number is there.
bool JRIMContactDataHelper::isValidSipUserData(const JMBuddyAdapter* contact, const std::string& filter, bool sipPhone,
                                               bool cloudPbx) const {
  if (!contact) return false;
  auto matches = [&](const std::string& number) {
    return filter.empty() || folded(number).find(folded(filter)) != std::string::npos;
  };
  if (!cloudPbx) return sipPhone && present(contact->sipPhoneNumber) && matches(*contact->sipPhoneNumber);
  // An extension counts only between contacts of one company. One that fails any of these checks
  // does not rule the contact out, as the direct numbers are tried next.
  if (present(contact->extension) && isSameCompanyWithMe(*contact) && matches(*contact->extension)) return true;
  for (const auto& number : contact->directNumbers) {
    if (!number.empty() && matches(number)) return true;
  }
  return false;
}

bool JRIMContactDataHelper::isSameCompanyWithMe(const JMBuddyAdapter& contact) const {
  const std::string mine = host_.mainCompanyNumber();
  // A room without a company number matches nobody; otherwise two missing numbers would pass for
  // the same company.
  return !mine.empty() && present(contact.companyNumber) && *contact.companyNumber == mine;
}

// The list is const but the records it points to are changed. Records from a local page are shared
// with the local contact list, so the new values show there as well. A contact the messenger does
// not know keeps its old values.
void JRIMContactDataHelper::updateContactsByLocalData(const JRContacts& contacts, bool sipOnly) const {
  JMMessengerAdapter* m = messenger();
  if (!m) return;
  for (const auto& contact : contacts) {
    if (!contact || !present(contact->getJid())) continue;
    auto fresh = m->getBuddyByJID(*contact->getJid());
    if (!fresh) continue;
    LOG_INFO_LINE << "[JRIMContactDataHelper updateContactsByLocalData] item name = "
                  << fresh->getScreenName().value_or("") << ", presence = " << fresh->imPresence
                  << ", presence status = " << fresh->imPresenceStatus << ", local Presence = " << contact->imPresence
                  << ", local Presence status = " << contact->imPresenceStatus;
    contact->imPresence = fresh->imPresence;
    contact->imPresenceStatus = fresh->imPresenceStatus;
    contact->accountStatus = fresh->accountStatus;
    // The telephone filter reads these four fields, so a caller that filters search results by
    // number needs them copied first.
    if (sipOnly) {
      contact->sipPhoneNumber = fresh->sipPhoneNumber;
      contact->directNumbers = fresh->directNumbers;
      contact->extension = fresh->extension;
      contact->companyNumber = fresh->companyNumber;
    }
  }
}

// ---- JRInitiativeIMHandler ----

JRInitiativeIMHandler::JRInitiativeIMHandler(room::JRMessagingHost& host,
                                             std::function<JRIMContactDataHelper*()> contactData)
    : host_(host), contactData_(std::move(contactData)) {}

void JRInitiativeIMHandler::reset() {
  LOG_INFO_LINE << "[JRInitiativeIMHandler reset]";
  filter_.reset();
  total_ = start_ = count_ = 0;
  subscribeOnly_ = sipOnly_ = false;
}

void JRInitiativeIMHandler::cleanup() {
  LOG_INFO_LINE << "[JRInitiativeIMHandler cleanup]";
  reset();
}

void JRInitiativeIMHandler::requestInitiativeImData(const JRInitiativeIMRequestData& request) {
  // Clears the total of the request before. A request without a filter does not set it again, so
  // its notification carries a total of 0.
  reset();
  filter_ = request.searchFilter;
  start_ = request.startIndex;
  count_ = request.contactCount;
  subscribeOnly_ = request.subscribeOnly;
  sipOnly_ = request.isSearchSipContactOnly;
  LOG_INFO_LINE << "[JRInitiativeIMHandler requestInitiativeImData] searchFilter = \"" << platform::printableText(*filter_)
                << "\", startIndex = " << start_ << ", contactCount = " << count_
                << ", subscribe_only = " << subscribeOnly_ << ", isSearchSipContactOnly = " << sipOnly_;
  // A page that is none becomes an empty one, so the controllers still get an answer to a request
  // out of range.
  const JRContacts page = queryLocalContactList().value_or(JRContacts{});
  if (!subscribeOnly_) {
    // Done before the notification so that the page goes out with current presence. A
    // subscribe-only request sends no list and skips both steps.
    if (JRIMContactDataHelper* data = contactData_()) data->updateContactsByLocalData(page, false);
    notifyInitiativeIMList(false, page);
  }
  refreshBuddyPresences(page);
  // Comes last, when the filter and the page range are already stored, so that the answer can be
  // matched to this request whenever it arrives.
  if (!filter_->empty()) {
    LOG_INFO_LINE << "[JRInitiativeIMHandler searchContactOnWeb] self.searchFilter = " << platform::printableText(*filter_);
    if (JMMessengerAdapter* m = messenger()) m->searchBuddyByKey(*filter_);
  }
}

// Only the filtered query writes the total; the plain page leaves it at the 0 set by reset().
std::optional<JRContacts> JRInitiativeIMHandler::queryLocalContactList() {
  JRIMContactDataHelper* data = contactData_();
  if (!data) return std::nullopt;
  if (filter_ && !filter_->empty()) {
    return data->searchLocalContactListByFilter(*filter_, start_, count_, &total_, sipOnly_);
  }
  return data->getLocalContactListByIndex(start_, count_, sipOnly_);
}

void JRInitiativeIMHandler::notifyInitiativeIMList(bool onWeb, const JRContacts& page) {
  LOG_INFO_LINE << "[JRInitiativeIMHandler notifyInitiativeIMList] isSearchOnWeb = " << onWeb;
  host_.notifyInitiativeIMContactList(filter_, total_, onWeb, sipOnly_, start_, count_, page);
}

// Collects the page's JIDs, and apart from them those the room has not subscribed to. Plain
// browsing asks for presence alone. A filtered or subscribe-only request first has the cards of
// the unsubscribed contacts refreshed, then asks for the presence of the whole page with other
// flags.
void JRInitiativeIMHandler::refreshBuddyPresences(const JRContacts& page) {
  LOG_INFO_LINE << "[JRInitiativeIMHandler refreshBuddyPresences] [retList count] = " << page.size();
  JMMessengerAdapter* m = messenger();
  if (!m) return;
  JMMessengerAdapter::JIDs all, notSubscribed;
  for (const auto& contact : page) {
    if (!contact || !present(contact->getJid())) continue;
    all.push_back(*contact->getJid());
    if (!m->isSubscribed(*contact->getJid())) notSubscribed.push_back(*contact->getJid());
  }
  const bool filtered = filter_ && !filter_->empty();
  if (!filtered && !subscribeOnly_) {
    m->getBuddiesPresence(all, false, false);
    return;
  }
  m->refreshBuddyVCards(notSubscribed, false);
  m->getBuddiesPresence(all, subscribeOnly_, true);
}

void JRInitiativeIMHandler::onSearchResultReturn(const std::string& key, int32_t result) {
  LOG_INFO_LINE << "[JRInitiativeIMHandler onSearchResultReturn] key = " << key << ", result = " << result
                << ", self.searchFilter = " << filter_.value_or("");
  // The key must equal the stored filter exactly. If "an" is followed by a request for "anna", the
  // answer for "an" is dropped; after reset() there is no filter and every answer is dropped.
  if (key.empty() || !filter_ || key != *filter_) return;
  // Runs for subscribe-only requests too, because gathering the results also asks for cards and
  // presence of users not subscribed to. Only the notification below is held back.
  const auto page = sipOnly_ ? getSearchResultSipContactArray() : getSearchResultArrayByIndex();
  LOG_INFO_LINE << "[JRInitiativeIMHandler onSearchResultReturn] [searchResult count] = " << (page ? page->size() : 0);
  if (!subscribeOnly_ && page && !page->empty()) notifyInitiativeIMList(true, *page);
}

// None means there is no messenger; a search without data gives an empty list instead.
std::optional<JRContacts> JRInitiativeIMHandler::getSearchResultArray() {
  JMMessengerAdapter* m = messenger();
  if (!m) return std::nullopt;
  const auto found = m->getBuddySearchData();
  const JRContacts users = found.value_or(JRContacts{});
  LOG_INFO_LINE << "[JRInitiativeIMHandler getSearchResultArray] [userArray count] = " << users.size();
  const std::string mine = m->getMySelfJID().value_or("");
  JRContacts kept;
  JMMessengerAdapter::JIDs notInContacts;
  for (const auto& user : users) {
    // Leaves out the room's own account, which the search may return. When the room's JID is
    // unknown, users without a JID are left out by the same test.
    if (!user || user->getJid().value_or("") == mine) continue;
    kept.push_back(user);
    if (present(user->getJid()) && !m->isSubscribed(*user->getJid())) {
      LOG_INFO_LINE << "[JRInitiativeIMHandler getSearchResultArray] notInContactArray username = "
                    << user->getScreenName().value_or("");
      notInContacts.push_back(*user->getJid());
    }
  }
  LOG_INFO_LINE << "[JRInitiativeIMHandler getSearchResultArray] notInContact count = " << notInContacts.size();
  if (!notInContacts.empty()) {
    m->refreshBuddyVCards(notInContacts, false);
    m->getBuddiesPresence(notInContacts, false, true);
  }
  return kept;
}

// The total counts all the results before paging and replaces the number of local matches. With 30
// results, start 20 and count 20, the total is 30 and the page holds 10.
std::optional<JRContacts> JRInitiativeIMHandler::getSearchResultArrayByIndex() {
  const JRContacts results = getSearchResultArray().value_or(JRContacts{});
  if (JRIMContactDataHelper* data = contactData_()) data->updateContactsByLocalData(results, false);
  total_ = static_cast<int32_t>(results.size());
  LOG_INFO_LINE << "[JRInitiativeIMHandler getSearchResultArrayByIndex] arrayCount = " << total_;
  return JRExtractContactPage(results, start_, count_);
}

std::optional<JRContacts> JRInitiativeIMHandler::getSearchResultSipContactArray() {
  const JRContacts results = getSearchResultArray().value_or(JRContacts{});
  JRIMContactDataHelper* data = contactData_();
  // Must come before the filter below, which looks at the telephone fields that this copies from
  // the messenger's own records.
  if (data) data->updateContactsByLocalData(results, true);
  if (results.empty() || !data) {
    total_ = 0;
    return std::nullopt;
  }
  // The filter is known to be set here, since onSearchResultReturn() has already compared it with
  // the key. The total then counts only the contacts that pass the telephone filter.
  const JRContacts matches = data->searchSipPhoneContactListByFilter(*filter_, results).value_or(JRContacts{});
  total_ = static_cast<int32_t>(matches.size());
  return JRExtractContactPage(matches, start_, count_);
}
