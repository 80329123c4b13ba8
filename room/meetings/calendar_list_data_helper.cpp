/*
 * Keeps a copy of the latest event list and works out from it where an instant meeting fits today,
 * and turns an event into the parameters a back end writes. For a booking, canSchedulePMI stores
 * the list, builds the join link, then looks for a start and an end. The search walks the list in
 * one pass and so relies on the events being in order of start time. Times are compared as whole
 * seconds since the epoch, converted from the events' texts. The UTF-8 cutter at the end uses none
 * of this state.
 */
#include "room/meetings/calendar_list_data_helper.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/api/meeting_helper_api.h"
#include "engine/api/pt_app_api.h"
#include "engine/api/user_profile_api.h"
#include "platform/commonkit/logging.h"
#include "room/core/mx_pt_ui.h"
#include "room/meetings/calendar_time.h"

namespace {

using room::meetings::LocalTime;

int64_t nowWholeSeconds() { return Kit::Time::Now().seconds(); }

// The leading digits of text[at, at + length) as a number; no digit gives 0.
int32_t fieldAt(const std::string& text, size_t at, size_t length) {
  int32_t value = 0;
  for (size_t i = at; i < at + length && i < text.size(); ++i) {
    // Stopping at the first non-digit means "7:" gives 7.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) break;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The offset that follows the time fields ("Z", "+02:00", "-0530", after optional fractional
// seconds), in seconds east of UTC; nullopt when the text names no zone.
std::optional<int64_t> zoneOffsetOf(const std::string& text) {
  // "2024-05-01T09:30:00" fills positions 0 to 18, so a zone can begin at 19 at the earliest.
  if (text.size() <= 19) return std::nullopt;
  size_t at = 19;
  // Fractional seconds are skipped, not rounded.
  if (text[at] == '.') {
    ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  }
  if (at >= text.size()) return std::nullopt;
  const std::string zone = text.substr(at);
  if (zone == "Z" || zone == "z") return 0;
  if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
  std::string digits;
  for (size_t i = 1; i < zone.size(); ++i) {
    // A colon is accepted only after two hour digits: "+02:00" passes, while "+2:00" fails the
    // digit test below.
    if (zone[i] == ':' && i == 3) continue;
    if (!std::isdigit(static_cast<unsigned char>(zone[i]))) return std::nullopt;
    digits += zone[i];
  }
  // "-0530" gives 5 h and 30 min, so -19800; "+05" has no minutes and gives 18000.
  if (digits.size() != 4 && digits.size() != 2) return std::nullopt;
  const int64_t hours = std::atoi(digits.substr(0, 2).c_str());
  const int64_t minutes = digits.size() == 4 ? std::atoi(digits.substr(2, 2).c_str()) : 0;
  if (hours > 23 || minutes > 59) return std::nullopt;
  const int64_t offset = hours * 3600 + minutes * 60;
  return zone[0] == '-' ? -offset : offset;
}

// Used only for the log text in canSchedulePMI.
std::string localText(int64_t seconds) {
  const LocalTime t = room::meetings::roomLocalTime(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

// The lambda takes unsigned char because tolower is undefined for negative char values.
std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// Null when the UI singleton is missing, so each caller checks the result before using it.
IMXPTAppAPI* JMCalendarListDataHelper::getptAppAPI() {
  CMXPTUI* ui = CMXPTUI::GetInstance();
  return ui ? ui->GetPTAppApi() : nullptr;
}

// Replaces the whole copy. It is called for each successful list and also by canSchedulePMI, with
// the events it is given.
void JMCalendarListDataHelper::onListCalendarReady(const std::vector<GOOGCalendarEvent_s>& events) {
  events_ = events;
  for (const auto& e : events_) {
    LOG_INFO_LINE << "JMCalendarListDataHelper::onListCalendarReady(), _envnt_id = " << e._event_id
                  << ", _meetNo = " << e._meetNo << ", _summary = " << e._summary << ", _start_time = " << e._start_time
                  << ", _end_time = " << e._end_time << ", _creator_email = " << e._creator_email
                  << ", _creator_name = " << e._creator_name;
  }
}

// Reads the fields at fixed positions and doesn't check the separators, so a "T" or a blank
// between date and time gives the same result. On failure out is left untouched; callers rely on
// that by presetting -1.
bool JMCalendarListDataHelper::getCTimeFromString(const std::string& text, int64_t& out) {
  if (text.size() < 19) return false;
  LocalTime fields;
  fields.year = fieldAt(text, 0, 4);
  fields.month = fieldAt(text, 5, 2);
  fields.day = fieldAt(text, 8, 2);
  fields.hour = fieldAt(text, 11, 2);
  fields.minute = fieldAt(text, 14, 2);
  fields.second = fieldAt(text, 17, 2);
  if (auto offset = zoneOffsetOf(text)) {
    // The fields are the clock of the zone the text names: as UTC fields, then shifted by the offset.
    std::tm tm{};
    tm.tm_year = fields.year - 1900;
    tm.tm_mon = fields.month - 1;
    tm.tm_mday = fields.day;
    tm.tm_hour = fields.hour;
    tm.tm_min = fields.minute;
    tm.tm_sec = fields.second;
    // Without this check timegm would carry month 13 over into the next January instead of
    // failing. Second 60 is let through for a leap second.
    if (fields.year < 1970 || fields.month < 1 || fields.month > 12 || fields.day < 1 || fields.day > 31 ||
        fields.hour > 23 || fields.minute > 59 || fields.second > 60) {
      return false;
    }
    const int64_t utc = static_cast<int64_t>(timegm(&tm));
    if (*offset == 0) {
      LOG_INFO_LINE << "JMCalendarListDataHelper::getCTimeFromString(), convert GMT to Local Time";
    }
    // A zone east of UTC is ahead of it, so the offset is subtracted: 09:30 at +02:00 becomes
    // 07:30 UTC.
    out = utc - *offset;
    return true;
  }
  // With no usable offset in the text, the fields are taken as the room's own clock.
  auto local = room::meetings::fromRoomLocalTime(fields);
  if (!local) return false;
  out = *local;
  return true;
}

bool JMCalendarListDataHelper::getFirstSecondOfToday(int64_t& out) {
  out = room::meetings::startOfRoomDay(nowWholeSeconds());
  return true;
}

// Gives the start of the room day that contains now + 86400 s: on a 24-hour day that is the coming
// midnight, not 23:59:59.
bool JMCalendarListDataHelper::getLastSecondOfToday(int64_t& out) {
  out = room::meetings::startOfRoomDay(nowWholeSeconds() + 86400);
  return true;
}

// The start alone decides. Both bounds are inclusive, so an event starting exactly at the coming
// midnight still counts, and one with an unreadable start does not.
bool JMCalendarListDataHelper::isThisTodaysMeeting(const GOOGCalendarEvent_s& event) {
  int64_t start = -1;
  if (!getCTimeFromString(event._start_time, start)) return false;
  int64_t first = 0;
  int64_t tomorrow = 0;
  getFirstSecondOfToday(first);
  getLastSecondOfToday(tomorrow);
  return first <= start && start <= tomorrow;
}

// Also true for an empty list.
bool JMCalendarListDataHelper::hasNoMeetingToday() {
  return std::none_of(events_.begin(), events_.end(), [this](const auto& e) { return isThisTodaysMeeting(e); });
}

// Moves a candidate start forward from now past the meetings that cover it. At 10:00, with
// meetings 9:30-10:30, 10:30-11:00 and 12:00-13:00, the candidate goes to 10:30, then 11:00, and
// is returned there because the next start is more than a minute away.
bool JMCalendarListDataHelper::getAvailableStartTime(int64_t& out) {
  const int64_t now = nowWholeSeconds();
  if (hasNoMeetingToday()) {
    out = now;
    return true;
  }
  int64_t candidate = now;
  for (const auto& event : events_) {
    if (!isThisTodaysMeeting(event)) continue;
    int64_t start = -1;
    // An unreadable end stays -1, so the event can't push the candidate forward.
    int64_t end = -1;
    getCTimeFromString(event._start_time, start);
    getCTimeFromString(event._end_time, end);
    // The gap must be longer than 60 s; exactly 60 s doesn't count as free.
    if (candidate + 60 < start) {
      out = candidate;
      return true;
    }
    if (start <= candidate && candidate < end) candidate = end;
  }
  int64_t tomorrow = 0;
  getLastSecondOfToday(tomorrow);
  // The same one-minute margin applies to what is left of the day after the last meeting.
  if (candidate + 60 >= tomorrow) return false;
  out = candidate;
  return true;
}

// Cuts the requested end back to the start of the first of today's meetings that begins after
// start. With a requested end of 11:00 and a meeting at 10:45 the result is 10:45; with no such
// meeting the request stands. The return value is always true.
bool JMCalendarListDataHelper::getAvailableEndTime(int64_t start, int64_t end, int64_t& out) {
  out = end;
  for (const auto& event : events_) {
    if (!isThisTodaysMeeting(event)) continue;
    int64_t eventStart = -1;
    getCTimeFromString(event._start_time, eventStart);
    if (eventStart > start) {
      out = std::min(eventStart, end);
      break;
    }
  }
  return true;
}

// Falls back to the default prefix when the API or its domain is missing. A domain of its own is
// used exactly as reported, without adding a scheme; the lowercase copy serves only the
// comparison.
std::string JMCalendarListDataHelper::getDovaCalendarDefaultDesceiptionHead() {
  const std::string domain = kDefaultWebDomain;
  std::string head = "https://" + domain + "/j/";
  IMXPTAppAPI* api = getptAppAPI();
  if (!api) return head;
  const std::string reported = api->GetDovaDomain(0);
  if (reported.empty()) return head;
  const std::string lower = lowercase(reported);
  // A vanity sub-domain of the product's domain keeps the product's prefix.
  if (lower != domain && lower != "http://" + domain && lower != "https://" + domain &&
      lower.find("." + domain) == std::string::npos) {
    head = reported + "/j/";
  }
  return head;
}

bool JMCalendarListDataHelper::getRoomMeetingID(std::string& joinLink, int64_t meetingNumber) {
  IMXPTAppAPI* api = getptAppAPI();
  if (!api) return false;
  const std::string head = getDovaCalendarDefaultDesceiptionHead();
  LOG_INFO_LINE << "JMCalendarListDataHelper::getRoomMeetingID(), meetingID = " << meetingNumber
                << ", default desceiptionHead = " << head;
  // A number below 1 asks for the active meeting's number instead; canSchedulePMI passes 0 for
  // this purpose.
  if (meetingNumber < 1) meetingNumber = api->GetActiveMeetingNo();
  if (meetingNumber < 1) return false;
  // The link is one word: a prefix with a blank in it would not survive as a link.
  if (head.find_first_of(" \t\r\n") != std::string::npos) return false;
  joinLink = head + std::to_string(meetingNumber);
  LOG_INFO_LINE << "JMCalendarListDataHelper::getRoomMeetingID(), roomID = " << joinLink;
  return true;
}

std::string JMCalendarListDataHelper::getRoomName() {
  IMXPTAppAPI* api = getptAppAPI();
  IMVXPTUserProfile* profile = api ? api->GetUserProfile() : nullptr;
  return profile ? std::string(profile->GetRoomAbbreviatedName()) : "";
}

// The value is the profile's user ID, or empty when there is no profile.
std::string JMCalendarListDataHelper::getScheduledBy() {
  IMXPTAppAPI* api = getptAppAPI();
  IMVXPTUserProfile* profile = api ? api->GetUserProfile() : nullptr;
  return profile ? std::string(profile->GetUserID()) : "";
}

// Leaves out untouched when no meeting item has this number; getCalendarParams then uses the join
// link instead.
bool JMCalendarListDataHelper::getInviteEmailContentByMeetingNo(std::string& out, const std::string& meetingNumber) {
  IMXPTAppAPI* api = getptAppAPI();
  IMXPTMeetingHelper* helper = api ? api->GetMeetingHelper() : nullptr;
  IMXMeetingItem* item = helper ? helper->GetMeetingItemByNumber(meetingNumber) : nullptr;
  if (!item) return false;
  out = item->GetInviteEmailContent();
  return true;
}

// The outputs are written only after every test has passed. At 10:00, for 30 minutes, with one
// meeting running until 10:10 and the next at 10:20, the slot is 10:10 to 10:20, shorter than
// asked. The given events replace the stored list even when the answer is false.
bool JMCalendarListDataHelper::canSchedulePMI(const std::vector<GOOGCalendarEvent_s>& events, int32_t minutes,
                                              int64_t& start, int64_t& end, std::string& joinLink,
                                              std::string& location) {
  LOG_INFO_LINE << "JMCalendarListDataHelper::canSchedulePMI(), durationMinutes = " << minutes;
  onListCalendarReady(events);
  std::string link;
  if (!getRoomMeetingID(link, 0)) return false;
  const int64_t now = nowWholeSeconds();
  // In 64 bits: a long duration cannot wrap round into the past.
  const int64_t requestedEnd = now + static_cast<int64_t>(minutes) * 60;
  int64_t availableStart = 0;
  // The duration runs from now, not from the free start: a 30-minute request at 10:00 fails if the
  // room is only free from 10:30.
  if (!getAvailableStartTime(availableStart) || availableStart >= requestedEnd) {
    LOG_INFO_LINE << "JMCalendarListDataHelper::canSchedulePMI(), insufficient time for scheduling!!!";
    return false;
  }
  int64_t availableEnd = 0;
  getAvailableEndTime(now, requestedEnd, availableEnd);
  // What is left between start and end must be longer than 60 s.
  if (availableStart + 60 >= availableEnd) {
    LOG_INFO_LINE << "JMCalendarListDataHelper::canSchedulePMI(), tempEnd exceed available time, failed!!!";
    return false;
  }
  start = availableStart;
  end = availableEnd;
  joinLink = link;
  location = getRoomName();
  LOG_INFO_LINE << "JMCalendarListDataHelper::canSchedulePMI() succeeded, startTime = " << localText(start)
                << ", location = " << location;
  return true;
}

bool JMCalendarListDataHelper::getCalendarParams(const GOOGCalendarEvent_s& event, CalendarParams& out) {
  out.summary = event._summary;
  out.location = event._location;
  out.isPrivate = event._is_private != 0;
  // Any non-empty status text counts as checked in; its content isn't looked at.
  out.checkedIn = !event._check_in_status.empty();
  out.scheduledBy = getScheduledBy();
  out.attendees.clear();
  for (const auto& attendee : event._attendees) out.attendees.push_back(attendee.attendee);
  std::string description;
  // Prefers the invitation text the engine has for the meeting and falls back to the bare join
  // link. If neither can be had, the description keeps what the caller passed in.
  if (getInviteEmailContentByMeetingNo(description, std::to_string(event._meetNo))) {
    out.description = description;
  } else {
    std::string link;
    if (getRoomMeetingID(link, event._meetNo)) out.description = link;
  }
  if (event._scheduled_from == 1) out.description += std::string("\n") + kThanksLine;
  // The times come last, so when one can't be read the other parameters are already set.
  if (!getCTimeFromString(event._start_time, out.start)) return false;
  return getCTimeFromString(event._end_time, out.end);
}

// Cuts text to at most budget bytes without splitting a character. Source and out must be
// different strings, because out is cleared before source is read. The return value is always
// true, also for an empty result.
bool JMExtractIntegralUTF8String(const std::string& source, int32_t budget, std::string& out) {
  out.clear();
  // Text after an embedded NUL is ignored.
  const std::string whole = source.substr(0, source.find('\0'));
  if (budget < 1 || whole.empty()) return true;
  if (whole.size() <= static_cast<size_t>(budget)) {
    out = whole;
    return true;
  }
  std::string cut = whole.substr(0, static_cast<size_t>(budget));
  // The start of the last character within the budget.
  size_t lead = cut.size();
  while (lead > 0 && (static_cast<unsigned char>(cut[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) {
    // Nothing but continuation bytes: not UTF-8 to cut by characters; kept as it comes.
    out = cut;
    return true;
  }
  // After the loop lead is one past the last character's first byte, hence lead - 1. "aé" is the
  // bytes 61 C3 A9: with a budget of 2, the cut ends in C3, which announces 2 bytes but has 1, so
  // only "a" remains.
  const auto c = static_cast<unsigned char>(cut[lead - 1]);
  const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  const size_t available = cut.size() - (lead - 1);
  // A character the budget cuts through is dropped whole; a whole one stays.
  if (available < length) cut.erase(lead - 1);
  out = cut;
  return true;
}
