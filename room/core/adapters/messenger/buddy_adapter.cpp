/*
 * Turns a messenger contact into a record that stands on its own. Texts pass through fromEngine,
 * flags and numbers are copied as they are, and presence is adjusted last, once the raw values are
 * in. The contact's pointer is read only while the record is made and is not stored. Both
 * factories return a non-null record, so a null contact shows as absent texts and zero presence,
 * not as a null result.
 */
#include "room/core/adapters/messenger/buddy_adapter.h"

#include "engine/api/messenger_api.h"
#include "room/core/adapters/engine_text.h"

using room::adapters::fromEngine;

namespace {

constexpr int32_t kOffline = 0;
constexpr int32_t kOnline = 3;

}  // namespace

std::shared_ptr<JMBuddyAdapter> JMBuddyAdapter::initWithDovaBuddy(IDovaBuddy* buddy) {
  auto out = std::make_shared<JMBuddyAdapter>();
  if (!buddy) return out;
  out->m_jID = fromEngine(buddy->GetJID());
  out->m_phoneNumber = fromEngine(buddy->GetPhoneNumber());
  out->sipPhoneNumber = fromEngine(buddy->GetSipPhoneNumber());
  // A contact may have no PBX record; the direct numbers then stay empty and the extension and
  // company number absent.
  if (const DovaBuddyCloudPbx_s* pbx = buddy->GetCloudPbxInfo()) {
    out->getCloudPbxDirectNumbers(pbx->directNumbers);
    out->extension = fromEngine(pbx->extension);
    out->companyNumber = fromEngine(pbx->companyNumber);
  }
  out->m_screenName = fromEngine(buddy->GetScreenName());
  out->m_firstName = fromEngine(buddy->GetFirstName());
  out->m_lastName = fromEngine(buddy->GetLastName());
  out->m_email = fromEngine(buddy->GetEmail());
  out->m_isPictureDownloaded = buddy->IsPictureDownloaded();
  out->m_localPicturePath = fromEngine(buddy->GetLocalPicturePath());
  out->m_pictureURL = fromEngine(buddy->GetPictureURL());
  out->imPresence = buddy->GetPresence();
  out->imPresenceStatus = buddy->GetPresenceStatus();
  // Kept as a number because two tests read it: any nonzero value sets isMobileOnline, while the
  // presence change below asks for exactly 1.
  const int32_t mobile = buddy->IsMobileOnline();
  out->isMobileOnline = mobile != 0;
  out->isDesktopOnline = buddy->IsDesktopOnline() != 0;
  out->isPending = buddy->IsPending();
  out->isAvailable = buddy->IsAvailable();
  out->isNonFriend = buddy->IsNonFriend();
  out->isDovaRoom = buddy->IsRoom();
  out->accountStatus = buddy->GetAccountStatus();
  // The messenger reports a contact signed in on a phone as offline; the room shows it online, and
  // an online contact without a device as online on a desktop.
  if (mobile == 1 && out->imPresence == kOffline) out->imPresence = kOnline;
  // Runs after the mobile step and relies on its result. With mobile 1 and presence 0, presence
  // has become 3 but isMobileOnline is set, so the desktop flag stays off; with presence 3 and
  // neither device, it is turned on.
  if (out->imPresence == kOnline && !out->isMobileOnline && !out->isDesktopOnline) out->isDesktopOnline = true;
  return out;
}

std::shared_ptr<JMBuddyAdapter> JMBuddyAdapter::initWithBuddyAdapter(const JMBuddyAdapter& other) {
  auto out = std::make_shared<JMBuddyAdapter>(other);
  // The copy constructor has carried the flag over, so it must be cleared afterwards.
  out->isBuddy = false;
  return out;
}

void JMBuddyAdapter::getCloudPbxDirectNumbers(const std::vector<Kit::CString>& numbers) {
  directNumbers.clear();
  for (const auto& number : numbers) {
    if (!number.empty()) directNumbers.push_back(number);
  }
}
