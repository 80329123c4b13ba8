/*
 * Answers the schedule window's questions by asking the engine afresh on each call, so nothing
 * here is cached and two calls can differ if the engine's host list changes between them. Two
 * index bases meet here: the engine counts alternative hosts from 0, while the pop-up's titles
 * count them from 1 because "Myself" takes index 0. Titles and ids must keep that offset of one in
 * step.
 */
#include "room/shell/meeting_schedule_helper.h"

#include "engine/api/pt_app_api.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/time_texts.h"
#include "room/shell/shell_texts.h"

namespace {

IMXPTAppAPI* api() { return JPPTUtilHelper::sharedHelper()->getPTAppApi(); }

// Folds a missing engine and a refused index into one "no value", so callers need a single check.
std::optional<AlternativeHost_s> hostAt(int32_t index) {
  IMXPTAppAPI* engine = api();
  AlternativeHost_s host;
  if (!engine || !engine->GetAlternativeHostAt(index, host)) return std::nullopt;
  return host;
}

}  // namespace

JMMeetingScheduleHelper& JMMeetingScheduleHelper::sharedScheduleHelper() {
  // Created on first use and kept for the process.
  static auto* helper = new JMMeetingScheduleHelper();
  return *helper;
}

std::string JMMeetingScheduleHelper::displayName(const std::string& firstName, const std::string& lastName,
                                                 const std::string& email) {
  // The space is added only with a last name, so two empty names stay empty and let the e-mail
  // address step in.
  std::string name = lastName.empty() ? firstName : firstName + " " + lastName;
  return name.empty() ? email : name;
}

int32_t JMMeetingScheduleHelper::getAlternativeHostCount() const {
  IMXPTAppAPI* engine = api();
  return engine ? engine->GetAlternativeHostCount() : 0;
}

std::optional<std::vector<std::string>> JMMeetingScheduleHelper::getAlternativeHosts() const {
  const int32_t count = getAlternativeHostCount();
  // Returns before "Myself" is added: without alternative hosts the list is empty, not a single
  // entry.
  if (count <= 0) return std::vector<std::string>{};
  std::vector<std::string> names{kMyName};
  for (int32_t i = 0; i < count; ++i) {
    const std::optional<AlternativeHost_s> host = hostAt(i);
    // Stopping, rather than skipping the entry, keeps each title at its engine index plus one; a
    // skipped entry would shift later titles onto the wrong host ids.
    if (!host) break;
    std::string name = displayName(host->firstName, host->lastName, host->email);
    if (name.empty()) return std::nullopt;
    names.push_back(std::move(name));
  }
  return names;
}

std::optional<std::string> JMMeetingScheduleHelper::getAlternativeHostIDAtIndex(int32_t index) const {
  if (index <= 0) return std::nullopt;
  // Pop-up index 1 is the engine's entry 0.
  const std::optional<AlternativeHost_s> host = hostAt(index - 1);
  if (!host || host->userId.empty()) return std::nullopt;
  return std::string(host->userId);
}

std::optional<std::string> JMMeetingScheduleHelper::getHostNameFromID(const std::string& hostID) const {
  const int32_t count = getAlternativeHostCount();
  if (hostID.empty() || count <= 0) return std::nullopt;
  for (int32_t i = 0; i < count; ++i) {
    const std::optional<AlternativeHost_s> host = hostAt(i);
    // An entry that can't be read is passed over here, since position plays no part in a search by
    // id.
    if (host && host->userId == hostID) return displayName(host->firstName, host->lastName, host->email);
  }
  return std::string();
}

std::optional<std::string> JMMeetingScheduleHelper::getScheduleForHostNameByMeetingItem(int64_t meetingNumber) const {
  JPMeetingHelperAdapter* meetings = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance();
  std::shared_ptr<JPMeetingItemAdapter> item = meetings ? meetings->getMeetingItemByNO(meetingNumber) : nullptr;
  if (!item || !item->getMeetingItem()) return std::nullopt;
  const std::string hostID = item->getMeetingHostID().value_or("");
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  const std::string myID = profile ? profile->getUserID().value_or("") : "";
  // An unknown account id is "" and matches no host, so the lookup goes on; an empty host id gets
  // no value from the lookup itself.
  if (!hostID.empty() && hostID == myID) return std::nullopt;
  return getHostNameFromID(hostID);
}

std::string JMMeetingScheduleHelper::meetingTitleForName(const std::string& name) {
  if (name.empty()) return room::shell::localized("PT_SCHEDULE_MEETING_DEFAULT_TITLE", "My Meeting");
  // With the English texts, "James" gives "James' Meeting" and "Ann" gives "Ann's Meeting".
  const char last = name.back();
  const std::string format = last == 's' || last == 'S'
                                 ? room::shell::localized("PT_SCHEDULE_MEETING_APPENDIX_NO_S", "%@' Meeting")
                                 : room::shell::localized("PT_SCHEDULE_MEETING_APPENDIX_NORMAL", "%@'s Meeting");
  return room::util::replacePlaceholder(format, "%@", name);
}

std::string JMMeetingScheduleHelper::getMeetingTitle4Schedule() const {
  // Without the engine the user name isn't asked for, and the empty name selects the default
  // title.
  return meetingTitleForName(api() ? JPPTUtilHelper::sharedHelper()->getPTUserName().value_or("") : "");
}
