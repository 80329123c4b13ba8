/*
 * Gives access to the favourites and the domain directory kept by the engine's favourites manager,
 * which is looked up afresh for each operation. Lists and single contacts arrive as engine records
 * and leave as newly made JMContact objects; addFavorite converts the other way. Nothing is
 * cached, so a changed JMContact reaches the engine only when it is passed to addFavorite. Where a
 * result is optional, no value covers both a missing manager and a failed engine call.
 */
#include "room/core/adapters/favorite_helper_adapter.h"

#include "engine/api/contacts_api.h"
#include "engine/api/engine_records.h"
#include "engine/api/pt_app_api.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/adapters/objects/contact.h"
#include "room/core/log_helper.h"

using room::adapters::fromEngine;
using room::adapters::toEngine;

namespace {

// Builds a separate contact, so it outlives the record it was read from. Empty fields become no
// value, and addFavorite turns them back into empty text, so a contact survives the trip out and
// back.
std::shared_ptr<JMContact> contactFrom(const dova_data::DovaContact_s& record) {
  auto contact = std::make_shared<JMContact>();
  contact->userID = fromEngine(record.userID);
  contact->email = fromEngine(record.email);
  contact->firstName = fromEngine(record.firstName);
  contact->lastName = fromEngine(record.lastName);
  contact->picURL = fromEngine(record.picURL);
  return contact;
}

// Used for log lines only; the contact itself keeps the difference between no value and a text.
std::string orEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

}  // namespace

IMVXPTFavoriteListMgr* JMFavoriteHelperAdapter::getFavoriteMgr() const {
  IMXPTAppAPI* api = getptAppAPI();
  return api ? api->GetFavoriteMgr() : nullptr;
}

std::optional<std::vector<std::shared_ptr<JMContact>>> JMFavoriteHelperAdapter::getFavoriteList() const {
  JPLogHelperImp::infoLog("[JMFavoriteHelperAdapter getFavoriteList]");
  IMVXPTFavoriteListMgr* manager = getFavoriteMgr();
  if (!manager) return std::nullopt;
  JPLogHelperImp::infoLog("[JMFavoriteHelperAdapter getFavoriteList] 222");
  std::vector<dova_data::DovaContact_s> records;
  // A false result discards whatever is in records. A true result with no records goes on and
  // returns an empty list, so callers should test for a value before testing for emptiness.
  if (!manager->GetFavoriteList(Kit::CString(), records)) return std::nullopt;
  JPLogHelperImp::infoLog("[JMFavoriteHelperAdapter getFavoriteList] 333");
  std::vector<std::shared_ptr<JMContact>> contacts;
  for (const auto& record : records) {
    auto contact = contactFrom(record);
    contacts.push_back(contact);
    JPLogHelperImp::infoLogWithString("[JMFavoriteHelperAdapter getFavoriteList] jmContact.name = ",
                                      orEmpty(contact->firstName));
  }
  return contacts;
}

// Hands back only the engine's yes or no, without any users; getDomainUserList and
// getDomainUserCount read the directory separately.
bool JMFavoriteHelperAdapter::searchDomainUser(const std::string& text) const {
  JPLogHelperImp::infoLogWithString("[JMFavoriteHelperAdapter searchDomainUser]", text);
  IMVXPTFavoriteListMgr* manager = getFavoriteMgr();
  return manager && manager->SearchDomainUser(toEngine(text));
}

// A result of 0 can mean an empty directory or no manager; getDomainUserList tells the two apart.
int64_t JMFavoriteHelperAdapter::getDomainUserCount() const {
  IMVXPTFavoriteListMgr* manager = getFavoriteMgr();
  if (!manager) return 0;
  JPLogHelperImp::infoLog("[JMFavoriteHelperAdapter getDomainUserCount]");
  return manager->GetDomainUserCount();
}

std::optional<std::vector<std::shared_ptr<JMContact>>> JMFavoriteHelperAdapter::getDomainUserList() const {
  JPLogHelperImp::infoLog("[JMFavoriteHelperAdapter getDomainUserList]");
  IMVXPTFavoriteListMgr* manager = getFavoriteMgr();
  if (!manager) return std::nullopt;
  JPLogHelperImp::infoLog("[JMFavoriteHelperAdapter getDomainUserList] 222");
  std::vector<dova_data::DovaContact_s> records;
  // Failure and emptiness are kept apart as in getFavoriteList: no value for the first, an empty
  // list for the second.
  if (!manager->GetDomainUserList(Kit::CString(), records)) return std::nullopt;
  JPLogHelperImp::infoLog("[JMFavoriteHelperAdapter getDomainUserList] 333");
  std::vector<std::shared_ptr<JMContact>> contacts;
  for (const auto& record : records) {
    auto contact = contactFrom(record);
    contacts.push_back(contact);
    // These two texts use the full-width equals sign, as the log readers expect.
    JPLogHelperImp::infoLogWithString("[JMFavoriteHelperAdapter getDomainUserList], jmContact.m_firstName \uff1d ",
                                      orEmpty(contact->firstName));
    JPLogHelperImp::infoLogWithString("[JMFavoriteHelperAdapter getDomainUserList], jmContact.userID \uff1d ",
                                      orEmpty(contact->userID));
  }
  return contacts;
}

bool JMFavoriteHelperAdapter::addFavorite(const std::vector<std::shared_ptr<JMContact>>& contacts) const {
  IMVXPTFavoriteListMgr* manager = getFavoriteMgr();
  if (!manager) return false;
  std::vector<dova_data::DovaContact_s> records;
  for (const auto& contact : contacts) {
    dova_data::DovaContact_s record;
    // A null contact still adds a record with none of its fields filled in, so the engine receives
    // as many records as there are entries: three contacts with a null in the middle give three
    // records, in the same order.
    if (contact) {
      record.userID = toEngine(contact->userID);
      record.email = toEngine(contact->email);
      record.firstName = toEngine(contact->firstName);
      record.lastName = toEngine(contact->lastName);
      record.picURL = toEngine(contact->picURL);
    }
    records.push_back(std::move(record));
  }
  return manager->AddFavorite(records);
}

bool JMFavoriteHelperAdapter::removeFavorite(const std::string& userID) const {
  IMVXPTFavoriteListMgr* manager = getFavoriteMgr();
  return manager && manager->RemoveFavorite(toEngine(userID));
}

int64_t JMFavoriteHelperAdapter::getFavoriteCount() const {
  IMVXPTFavoriteListMgr* manager = getFavoriteMgr();
  return manager ? manager->GetFavoriteCount() : 0;
}

std::optional<std::string> JMFavoriteHelperAdapter::getPicURL(const std::string& userID) const {
  IMVXPTFavoriteListMgr* manager = getFavoriteMgr();
  if (!manager) return std::nullopt;
  Kit::CString url;
  // The engine signals failure with 0 here, and url is then ignored. A non-zero result with an
  // empty url also ends as no value, through fromEngine.
  if (manager->GetPicURL(toEngine(userID), url, 0) == 0) return std::nullopt;
  return fromEngine(url);
}

std::shared_ptr<JMContact> JMFavoriteHelperAdapter::getContactByUserID(const std::string& userID) const {
  JPLogHelperImp::infoLogWithString("[JMFavoriteHelperAdapter getContactByUserID], userID = ", userID);
  IMVXPTFavoriteListMgr* manager = getFavoriteMgr();
  if (!manager) return nullptr;
  JPLogHelperImp::infoLog("[JMFavoriteHelperAdapter getContactByUserID] 222");
  dova_data::DovaContact_s record;
  // A return of 0 means no contact was delivered, so record is not converted; otherwise the caller
  // would get a contact with blank fields instead of null.
  if (manager->GetContactByUserID(toEngine(userID), record) == 0) return nullptr;
  JPLogHelperImp::infoLog("[JMFavoriteHelperAdapter getContactByUserID] 333");
  auto contact = contactFrom(record);
  JPLogHelperImp::infoLogWithString("[JMFavoriteHelperAdapter getContactByUserID] m_firstName = ",
                                    orEmpty(contact->firstName));
  return contact;
}

bool JMFavoriteHelperAdapter::requestAllDomainUsers() const {
  JPLogHelperImp::infoLog("[JMFavoriteHelperAdapter requestAllDomainUsers]");
  IMVXPTFavoriteListMgr* manager = getFavoriteMgr();
  return manager && manager->RequestAllDomainUsers();
}
