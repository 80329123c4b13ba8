#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class JMBuddyAdapter;
class JMDovaIMDataHelper;
namespace room {
class JRMessagingHost;
}

// One dynamic contact-list request of a controller, as the request parser built it (the count
// already capped at 100).
struct JRInitiativeIMRequestData {
  std::string searchFilter;
  int32_t startIndex = 0;
  int32_t contactCount = 0;
  bool subscribeOnly = false;
  bool isSearchSipContactOnly = false;
};

using JRContacts = std::vector<std::shared_ptr<JMBuddyAdapter>>;

// The page rule of the dynamic list: none for a start below 0, a count below 1 or a start past the
// end; else up to count records from the start.
std::optional<JRContacts> JRExtractContactPage(const JRContacts& contacts, int32_t start, int32_t count);

// The room's local contacts (every contact of the messenger's groups but the room itself), kept
// between rebuilds and taking the fresh records of known contacts in between.
class JRInitiativeLocalContactList {
 public:
  explicit JRInitiativeLocalContactList(const JMDovaIMDataHelper& directory) : directory_(directory) {}

  void updateAllContactList();
  // Rooms first, then the other contacts, each kind by screen name ignoring case (unnamed first).
  const JRContacts& localContactList();
  // Known JIDs take the new records; unknown ones are not added.
  void updateContactStatus(const JRContacts& contacts);
  void invalidateArray() { sorted_.reset(); }
  void cleanup();

 private:
  const JMDovaIMDataHelper& directory_;
  std::map<std::string, std::shared_ptr<JMBuddyAdapter>> buddiesDict_;
  std::optional<JRContacts> sorted_;
};

// Pages, searches and SIP filtering over the local contact list.
class JRIMContactDataHelper {
 public:
  JRIMContactDataHelper(room::JRMessagingHost& host, const JMDovaIMDataHelper& directory);

  void onUserListUpdated() { localList_.updateAllContactList(); }
  const JRContacts& allLocalContacts() { return localList_.localContactList(); }
  int32_t countOfJRGroups() const;
  int32_t countOfAllLocalContacts();
  int32_t countOfLocalDovaRoomsContacts();
  std::optional<JRContacts> getLocalContactListByIndex(int32_t start, int32_t count, bool sipOnly);
  std::optional<JRContacts> getLocalSipPhoneContactList();
  // The filtered page; total (when given) takes the number of matches. None, total unchanged, for
  // an empty filter or a page out of range.
  std::optional<JRContacts> searchLocalContactListByFilter(const std::string& filter, int32_t start, int32_t count,
                                                           int32_t* total, bool sipOnly);
  // Contacts whose screen name, else whose e-mail, contains the filter, ignoring case.
  JRContacts searchLocalContactListByFilter(const std::string& filter);
  std::optional<JRContacts> searchSipPhoneContactListByFilter(const std::string& filter, const JRContacts& list) const;
  bool isValidSipUserData(const JMBuddyAdapter* contact, const std::string& filter, bool sipPhone, bool cloudPbx) const;
  bool isSameCompanyWithMe(const JMBuddyAdapter& contact) const;
  // Refreshes presence, status and account status (and with sipOnly the telephone fields) of the
  // records from the messenger, in place.
  void updateContactsByLocalData(const JRContacts& contacts, bool sipOnly) const;
  void updateContactStatus(const JRContacts& contacts) { localList_.updateContactStatus(contacts); }
  void cleanup() { localList_.cleanup(); }

 private:
  room::JRMessagingHost& host_;
  const JMDovaIMDataHelper& directory_;
  JRInitiativeLocalContactList localList_;
};

// Serves dynamic contact-list requests: the local page at once, the web directory's answer for a
// filter later, and the presence of the page's contacts. Only the latest request counts: a web
// answer for an earlier filter is ignored. Main thread only.
class JRInitiativeIMHandler {
 public:
  // `contactData` answers the contact-list data helper of the moment (null while there is none).
  JRInitiativeIMHandler(room::JRMessagingHost& host, std::function<JRIMContactDataHelper*()> contactData);

  void requestInitiativeImData(const JRInitiativeIMRequestData& request);
  void onSearchResultReturn(const std::string& key, int32_t result);
  void reset();
  void cleanup();

  const std::optional<std::string>& searchFilter() const { return filter_; }
  int32_t totalSearchResultCount() const { return total_; }

 private:
  std::optional<JRContacts> queryLocalContactList();
  void refreshBuddyPresences(const JRContacts& page);
  void notifyInitiativeIMList(bool onWeb, const JRContacts& page);
  // The web directory's contacts but the room itself; refreshes the cards and presence of those the
  // room has not subscribed to.
  std::optional<JRContacts> getSearchResultArray();
  std::optional<JRContacts> getSearchResultArrayByIndex();
  std::optional<JRContacts> getSearchResultSipContactArray();

  room::JRMessagingHost& host_;
  std::function<JRIMContactDataHelper*()> contactData_;
  std::optional<std::string> filter_;
  int32_t total_ = 0;
  int32_t start_ = 0;
  int32_t count_ = 0;
  bool subscribeOnly_ = false;
  bool sipOnly_ = false;
};
