/*
 * Copies one engine calendar record and answers its fields as optional texts, lists, dates and
 * numbers. Nearly all texts pass through textOf, which turns an empty or malformed one into
 * nullopt, so callers test for presence rather than for "". Dates are not stored: each call takes
 * the checked text and has the shared utility object parse it again. Both meeting numbers skip
 * this path and are always present as decimal text. No method here changes the record once
 * initWithCalendarItem has filled it.
 */
#include "room/core/adapters/objects/google_calendar_item_adapter.h"

#include "room/core/util/pt_util_helper.h"

namespace {

// Walks the text one character at a time: the lead byte tells how many continuation bytes must
// follow, and each of those is checked before moving on. An empty text passes, which is why textOf
// tests for emptiness itself.
bool isValidUTF8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    if (c < 0x80) {
      // 0x80 to 0xC1 match no branch and fail: they are continuation bytes, or leads that could
      // only spell ASCII in two bytes.
      extra = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
    } else {
      return false;
    }
    // Must come before the loop below, which reads up to text[i + extra]. A text ending in E2 82
    // has i = 0, extra = 2 and size 2, so 0 + 2 >= 2 rejects it as cut short.
    if (i + extra >= text.size() && extra > 0) return false;
    for (size_t k = 1; k <= extra; ++k) {
      // Continuation bytes have the form 10xxxxxx, so the top two bits are compared: 0x82 passes,
      // 0x41 fails.
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

// A record text as the item answers it: none for an empty text or one that is not UTF-8.
std::optional<std::string> textOf(const Kit::CString& text) {
  if (text.empty() || !isValidUTF8(text)) return std::nullopt;
  return text;
}

// The vector keeps the set's order and has no duplicates. Elements are copied as they are, without
// textOf's checks.
std::optional<std::vector<std::string>> listOf(const std::set<Kit::CString>& texts) {
  if (texts.empty()) return std::nullopt;
  return std::vector<std::string>(texts.begin(), texts.end());
}

std::optional<platform::WallTime> dateOf(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return JPPTUtilHelper::sharedHelper()->getDateFromFormatString(*text);
}

}  // namespace

std::shared_ptr<JMGoogleCalendarItemAdapter> JMGoogleCalendarItemAdapter::initWithCalendarItem(
    const GOOGCalendarEvent_s* event) {
  if (!event) return nullptr;
  auto item = std::make_shared<JMGoogleCalendarItemAdapter>();
  item->event_ = *event;
  return item;
}

std::string JMGoogleCalendarItemAdapter::getMeetingNumber() const { return std::to_string(event_._meetNo); }
std::optional<std::string> JMGoogleCalendarItemAdapter::getSummary() const { return textOf(event_._summary); }
std::optional<std::string> JMGoogleCalendarItemAdapter::getStartTime() const { return textOf(event_._start_time); }
std::optional<std::string> JMGoogleCalendarItemAdapter::getEndTime() const { return textOf(event_._end_time); }
// A start text that textOf rejects never reaches the parser, so it gives no date either.
std::optional<platform::WallTime> JMGoogleCalendarItemAdapter::getStartDate() const { return dateOf(getStartTime()); }
std::optional<platform::WallTime> JMGoogleCalendarItemAdapter::getEndDate() const { return dateOf(getEndTime()); }
std::optional<std::string> JMGoogleCalendarItemAdapter::getEventID() const { return textOf(event_._event_id); }
std::optional<std::string> JMGoogleCalendarItemAdapter::getEventChangeKey() const {
  return textOf(event_._event_change_key);
}
int32_t JMGoogleCalendarItemAdapter::getScheduledFromFlag() const {
  // Going through unsigned types keeps the low 32 bits: 0x100000001 gives 1, and 0xFFFFFFFF gives
  // -1.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(event_._scheduled_from)));
}
std::optional<std::string> JMGoogleCalendarItemAdapter::getCreatorName() const { return textOf(event_._creator_name); }
std::optional<std::string> JMGoogleCalendarItemAdapter::getCreatorEmail() const {
  return textOf(event_._creator_email);
}
// The low byte alone decides: 0x01 reads as private, 0x100 does not.
bool JMGoogleCalendarItemAdapter::isPrivateMeeting() const { return (event_._is_private & 0xFF) != 0; }
std::optional<std::string> JMGoogleCalendarItemAdapter::getAccessRole() const { return textOf(event_._access_role); }
std::optional<std::vector<std::string>> JMGoogleCalendarItemAdapter::getEffeciveRights() const {
  return listOf(event_._effective_rights);
}
std::optional<std::string> JMGoogleCalendarItemAdapter::getCheckInStatus() const {
  return textOf(event_._check_in_status);
}
int32_t JMGoogleCalendarItemAdapter::getThirdPartyMeetingServiceProvider() const {
  return event_._third_party_meet_service_provider;
}
std::string JMGoogleCalendarItemAdapter::getThirdPartyMeetingNumber() const {
  return std::to_string(event_._third_party_meetNo);
}
std::optional<std::vector<std::string>> JMGoogleCalendarItemAdapter::getThirdPartygetMeetingDialNumbers() const {
  return listOf(event_._third_party_meet_dial_numbers);
}
std::optional<std::string> JMGoogleCalendarItemAdapter::getThirdPartySipAddress() const {
  return textOf(event_._third_party_sip_address);
}
std::optional<std::string> JMGoogleCalendarItemAdapter::getThirdPartyH323Address() const {
  return textOf(event_._third_party_h323_address);
}
std::optional<std::string> JMGoogleCalendarItemAdapter::getPersonalLink() const {
  return textOf(event_._personal_link);
}
std::optional<std::string> JMGoogleCalendarItemAdapter::getLocation() const { return textOf(event_._location); }
std::optional<std::string> JMGoogleCalendarItemAdapter::getRecurringEventID() const {
  return textOf(event_._recurring_event_id);
}
std::optional<std::string> JMGoogleCalendarItemAdapter::getItemType() const { return textOf(event_._item_type); }
std::optional<std::string> JMGoogleCalendarItemAdapter::getAbsentRecurringMeetingTimes() const {
  return textOf(event_._absent_times_for_recurring_meeting);
}
std::optional<std::string> JMGoogleCalendarItemAdapter::getMeetingPassword() const {
  return textOf(event_._meetPassword);
}
