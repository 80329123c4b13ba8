/*
 * Converts the messenger's contacts and groups into protocol records and hands them out in slices
 * of twenty. Nothing is kept between calls: each query fetches the messenger adapter again, so a
 * part number refers to the list as it stands at that moment. Group parts are cut from the full
 * group list and filtered afterwards, while contact parts are cut from a group's members without
 * the room itself. Both kinds append to the caller's vector, and contact records are built by
 * getBuddyItemFromAdapter, which refuses contacts without a JID.
 */
#include "room/messaging/dova_im_data_helper.h"

#include <algorithm>
#include <climits>

#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/adapters/messenger/buddy_group_adapter.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/meetings/calendar_list_data_helper.h"
#include "room/messaging/engine_access.h"

namespace pb = us::dova::virodizazare;

namespace {

using room::messaging::messenger;

using room::messaging::present;

// A text that fits in `bytes` goes whole; a longer one is cut before the last character that starts
// within them, so controllers that keep one byte for a terminator never split a character.
std::string shortened(const std::string& text, int32_t bytes) {
  // With a limit of 128, a text of exactly 128 bytes goes unchanged, and one of 129 bytes is
  // extracted with a limit of 127. The limit must be positive: a negative one would turn into a
  // huge size_t here and let texts of ordinary length through uncut.
  if (text.size() <= static_cast<size_t>(bytes)) return text;
  std::string out;
  JMExtractIntegralUTF8String(text, bytes - 1, out);
  return out;
}

// Maps values outside 0 to 4 to 0, so 4 stays 4 while 5 and -1 become 0. Both presence fields pass
// through here before they are cast to their protocol enums.
int32_t inPresenceRange(int32_t value) { return value >= 0 && value <= 4 ? value : 0; }

// Has to be asked before fillGroupItem, which casts the group type to the protocol enum without
// checking it.
bool isProtocolGroupType(int32_t type) { return pb::PTIMGroupItem::IM_BUDDYGROUP_TYPE_IsValid(type); }

// Absent or empty texts leave their field unset. The count sent is getBuddyCount, whereas contact
// parts are counted with getBuddyCountWithoutMyself, so the two numbers need not agree.
void fillGroupItem(const JMBuddyGroupAdapter& group, pb::PTIMGroupItem& item) {
  if (present(group.getGroupID())) item.set_groupid(*group.getGroupID());
  if (present(group.getGroupName())) item.set_groupname(*group.getGroupName());
  item.set_canedit(group.canEdit());
  item.set_buddycount(static_cast<int32_t>(group.getBuddyCount()));
  item.set_type(static_cast<pb::PTIMGroupItem::IM_BUDDYGROUP_TYPE>(group.getGroupType()));
  item.set_isdovaroomgroup(group.isDovaRoomGroup());
  if (present(group.m_xmppGroupID)) item.set_groupxmppid(*group.m_xmppGroupID);
}

// Rounds up, so that a partly filled last part counts: 0 gives 0, 1 and 20 give 1, and 21 gives
// (21 + 19) / 20 = 2.
int32_t partsOf(size_t count) {
  return static_cast<int32_t>((count + JMDovaIMDataHelper::kPartSize - 1) / JMDovaIMDataHelper::kPartSize);
}

}  // namespace

// Texts the contact lacks are not cleared in the item, so pass a fresh item for each contact; a
// reused one would keep values of the previous contact. Names are limited to 128 bytes and the
// picture URL to 256, while the phone number, e-mail and custom message are copied at full length.
bool JMDovaIMDataHelper::getBuddyItemFromAdapter(const JMBuddyAdapter* contact, pb::PTIMContactItem* item) const {
  if (!contact || !item || !present(contact->getJid())) return false;
  item->set_jid(*contact->getJid());
  if (present(contact->m_phoneNumber)) item->set_phonenumber(*contact->m_phoneNumber);
  if (present(contact->m_screenName)) item->set_screenname(shortened(*contact->m_screenName, 128));
  if (present(contact->m_firstName)) item->set_firstname(shortened(*contact->m_firstName, 128));
  if (present(contact->m_lastName)) item->set_lastname(shortened(*contact->m_lastName, 128));
  if (present(contact->m_email)) item->set_email(*contact->m_email);
  if (present(contact->m_pictureURL)) item->set_pictururl(shortened(*contact->m_pictureURL, 256));
  if (present(contact->customMessage)) item->set_custommsg(*contact->customMessage);
  item->set_ispending(contact->isPending);
  item->set_isavailable(contact->isAvailable);
  item->set_isnonefriend(contact->isNonFriend);
  // Without a messenger the field stays unset instead of being sent as NO.
  if (JMMessengerAdapter* m = messenger()) item->set_isbuddy(m->isMyContact(*contact->getJid()));
  item->set_presence(static_cast<pb::PTIMContactItem::IM_PRESENCE_TYPE>(inPresenceRange(contact->imPresence)));
  item->set_ismobile(contact->isMobileOnline);
  item->set_isdesktop(contact->isDesktopOnline);
  item->set_isjovoroom(contact->isDovaRoom);
  item->set_presencestatus(
      static_cast<pb::PTIMContactItem::IM_PRESENCE_STATUS_TYPE>(inPresenceRange(contact->imPresenceStatus)));

  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  const bool cloudPbx = facade && facade->isCloudPBXEnable();
  const bool sipPhone = facade && facade->isSipPhoneEnable();
  const bool hasExtension = present(contact->extension);
  const bool hasCompany = present(contact->companyNumber);
  const bool hasDirect = !contact->directNumbers.empty();
  // The plain SIP number and the cloud PBX record exclude each other, since one needs cloudPbx off
  // and the other needs it on. The SIP number is also held back when the contact has an extension
  // or a direct number.
  if (!cloudPbx && sipPhone && !hasExtension && !hasDirect && present(contact->sipPhoneNumber)) {
    item->set_sipphonenumber(*contact->sipPhoneNumber);
  }
  // An extension counts only together with a company number, but direct numbers are enough alone.
  // With an extension and neither of the others, no record is made. The test precedes
  // mutable_cloudpbxinfo because that call creates the sub-message even if nothing is then set in
  // it.
  if (cloudPbx && ((hasExtension && hasCompany) || hasDirect)) {
    pb::CloudPBXInfo* pbx = item->mutable_cloudpbxinfo();
    if (hasExtension) pbx->set_extension(*contact->extension);
    if (hasCompany) pbx->set_companynumber(*contact->companyNumber);
    for (const auto& number : contact->directNumbers) pbx->add_directnumber(number);
  }
  item->set_accountstatus(contact->accountStatus);
  LOG_INFO_LINE << "[JMDovaIMDataHelper getBuddyItemFromAdapter] name = " << item->screenname()
                << ", jid = " << item->jid() << ", email = " << item->email() << ", presence = " << item->presence()
                << ", presenceStatus = " << item->presencestatus() << ", isPending = " << item->ispending()
                << ", isAvailable = " << item->isavailable() << ", isRoom = " << item->isjovoroom()
                << ", accountStatus = " << item->accountstatus() << ", sipPhoneNumber = " << item->sipphonenumber()
                << ", extension = " << item->cloudpbxinfo().extension()
                << ", directNumbers = " << item->cloudpbxinfo().directnumber_size();
  return true;
}

int32_t JMDovaIMDataHelper::getCountOfIMGroup() const {
  JMMessengerAdapter* m = messenger();
  return m ? m->getBuddyGroupCount() : 0;
}

// The test for a positive count keeps a negative one from being cast to a huge size_t.
int32_t JMDovaIMDataHelper::getCountOfIMGroupParts() const {
  const int32_t count = getCountOfIMGroup();
  return count > 0 ? partsOf(static_cast<size_t>(count)) : 0;
}

// Slicing comes before filtering, so a part can hold fewer than 20 groups, or none, while later
// parts still have some. A caller must walk up to getCountOfIMGroupParts and not stop at a short
// part. With 45 groups, part 2 scans indexes 40 to 44.
bool JMDovaIMDataHelper::getGroupPartOfIndex(int32_t part, int32_t type, std::vector<pb::PTIMGroupItem>* out) const {
  JMMessengerAdapter* m = messenger();
  if (!m || !out) return false;
  if (part < 0) return true;
  // Computed in 64 bits because the part number comes from the caller: part 200000000 would start
  // at 4000000000, which does not fit in 32 bits. The test below then ends the call, so the index
  // cast in the loop cannot overflow.
  const int64_t first = int64_t{kPartSize} * part;
  if (first > INT_MAX - kPartSize || first >= m->getBuddyGroupCount()) return true;
  for (int64_t i = first; i < first + kPartSize && i < m->getBuddyGroupCount(); ++i) {
    auto group = m->getBuddyGroupAt(static_cast<int32_t>(i));
    if (!group) continue;
    // Type 1 keeps groups whose room flag is set, a type such as 2 keeps those without it, and 0
    // skips the test.
    if (type != 0 && group->isDovaRoomGroup() != (type == 1)) continue;
    if (!isProtocolGroupType(group->getGroupType())) {
      LOG_INFO_LINE << "[JMDovaIMDataHelper getGroupPartOfIndex] group = " << group->getGroupName().value_or("")
                    << ", type = " << group->getGroupType() << "; Not valid group type";
      continue;
    }
    pb::PTIMGroupItem item;
    fillGroupItem(*group, item);
    LOG_INFO_LINE << "[JMDovaIMDataHelper getGroupPartOfIndex] group = " << item.groupname()
                  << ", id = " << item.groupid() << ", count = " << item.buddycount() << ", type = " << item.type();
    out->push_back(std::move(item));
  }
  return true;
}

JMDovaIMDataHelper::Groups JMDovaIMDataHelper::getIMGroupAdapters(bool roomGroups) const {
  Groups groups;
  JMMessengerAdapter* m = messenger();
  if (!m) return groups;
  const int32_t count = m->getBuddyGroupCount();
  for (int32_t i = 0; i < count; ++i) {
    auto group = m->getBuddyGroupAt(i);
    if (group && group->isDovaRoomGroup() == roomGroups) groups.push_back(std::move(group));
  }
  return groups;
}

JMDovaIMDataHelper::ContactsByJid JMDovaIMDataHelper::getAllJRContacts() const {
  Groups groups = getIMGroupAdapters(true);
  Groups others = getIMGroupAdapters(false);
  groups.insert(groups.end(), others.begin(), others.end());
  return getAllIMContactsByGroups(groups);
}

// Members without a JID are left out, as they have no key. The map is sorted by JID, so the order
// of the groups does not survive in the result.
JMDovaIMDataHelper::ContactsByJid JMDovaIMDataHelper::getAllIMContactsByGroups(const Groups& groups) const {
  ContactsByJid contacts;
  for (const auto& group : groups) {
    if (!group) continue;
    const auto members = group->getBuddiesWithoutMyself();
    LOG_INFO_LINE << "[JMDovaIMDataHelper getAllIMContactsByGroups] group = " << group->getGroupName().value_or("")
                  << ", id = " << group->getGroupID().value_or("") << ", count = " << group->getBuddyCount()
                  << ", countWithoutMyself = " << members.size();
    for (const auto& contact : members) {
      // emplace leaves an existing key alone, which is what makes the order of the groups matter;
      // assigning through the index operator would let the last group win instead.
      if (contact && present(contact->getJid())) contacts.emplace(*contact->getJid(), contact);
    }
  }
  return contacts;
}

// Counts without the room itself, to match the member list that getBuddiesPartOfGroupID slices.
int32_t JMDovaIMDataHelper::getCountOfPartsOfGroupID(const std::string& groupId) const {
  JMMessengerAdapter* m = messenger();
  auto group = m ? m->getBuddyGroupWithID(groupId) : nullptr;
  return group ? partsOf(group->getBuddyCountWithoutMyself()) : 0;
}

bool JMDovaIMDataHelper::getBuddiesPartOfGroupID(const std::string& groupId, int32_t part, int32_t maxCount,
                                                 std::vector<pb::PTIMContactItem>* out) const {
  JMMessengerAdapter* m = messenger();
  if (!m || !out) return false;
  auto group = m->getBuddyGroupWithID(groupId);
  const auto members = group ? group->getBuddiesWithoutMyself() : std::vector<std::shared_ptr<JMBuddyAdapter>>{};
  // A negative part would give a negative start, which becomes a huge index when cast for the
  // member access.
  if (part < 0 || maxCount < 1) return true;
  const int64_t first = int64_t{kPartSize} * part;
  // The start moves by 20 whatever maxCount is: part 1 with maxCount 5 covers members 20 to 24,
  // not 5 to 9. With 45 members, part 2 and maxCount 50, the end is min(40 + 20, 45) = 45. A start
  // past the end leaves the loop without a pass.
  const int64_t end = std::min<int64_t>(first + std::min(maxCount, kPartSize), static_cast<int64_t>(members.size()));
  for (int64_t i = first; i < end; ++i) {
    pb::PTIMContactItem item;
    if (getBuddyItemFromAdapter(members[static_cast<size_t>(i)].get(), &item)) out->push_back(std::move(item));
  }
  return true;
}
