// The utility object's texts: the machine date format, the meeting-time and clock texts, languages
// and meeting titles.
#include <unicode/locid.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/api/conf_api.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/user_defaults.h"
#include "platform/jcommonui/bundle_helper.h"
#include "platform/jcommonui/product_build.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/time_texts.h"

namespace {

// Each byte goes through unsigned char because std::toupper is undefined for negative values other
// than EOF, which a plain char above 0x7F can produce. The language checks below compare against
// capitals, so they rely on this to ignore the tag's case.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string clockZone() { return platform::clock().timeZone(); }

std::string currentLocaleName() { return icu::Locale::getDefault().getName(); }

// The system's language when the settings name none: the first of LANGUAGE, LC_ALL, LC_MESSAGES
// and LANG, as a language tag ("en_US.UTF-8" gives "en-US").
std::string environmentLanguage() {
  // The first variable that yields a usable name wins. An unset or empty one, or one that names no
  // real language, passes the search on to the next, and en-US is the answer when all four fail.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string text = value;
    // LANGUAGE may hold a list, so only its first entry is kept: "de_CH:fr" gives "de_CH". When a
    // separator is absent, find returns npos and substr keeps the whole text.
    text = text.substr(0, text.find(':'));
    text = text.substr(0, text.find('.'));
    // This cut matters for names that carry a modifier but no charset: "de_DE@euro" becomes
    // "de_DE" here and "de-DE" below.
    text = text.substr(0, text.find('@'));
    // The test must follow the cuts, so that "C.UTF-8", by now "C", is skipped as well.
    if (text.empty() || text == "C" || text == "POSIX") continue;
    std::replace(text.begin(), text.end(), '_', '-');
    return text;
  }
  return "en-US";
}

std::string firstPreferredLanguage() {
  platform::Value languages = platform::UserDefaults::standard().get("AppleLanguages");
  // The stored value is used only if it is a non-empty list whose first entry is a string; a
  // setting of another shape falls back to the environment.
  if (languages.isList() && !languages.asList().empty() && languages.asList().front().isString()) {
    return languages.asList().front().asString();
  }
  return environmentLanguage();
}

std::string localized(const std::string& key) { return JPBundleHelper::sharedInstance()->localizedString(key); }

// The standard build of this system is the Zeduzad partner edition.
bool isBuildForZeduzad() { return !JMProductBuildMgr::isBuildForQuarrow(); }

// The meeting the conference waits for, as far as the texts shown while waiting need it.
std::optional<JPPTUtilHelper::WaitingMeeting> waitingMeetingOf(IKitConfContext* context) {
  IMXMeetingItem* waiting = context ? context->GetWaitingMeetingItem() : nullptr;
  if (!waiting) return std::nullopt;
  const JPMeetingItemAdapter item(waiting);
  JPPTUtilHelper::WaitingMeeting meeting;
  meeting.meetingNumber = item.getMeetingNumber();
  meeting.topic = item.getMeetingTopic().value_or("");
  meeting.start = item.getStartTime().value_or(platform::WallTime{});
  // The clamp comes before the cast, since an unsigned duration above INT32_MAX would otherwise
  // turn negative: 3000000000 is stored as 2147483647.
  meeting.durationMinutes = static_cast<int32_t>(std::min<uint32_t>(item.getDurationInMinutes(), INT32_MAX));
  meeting.scheduleType = item.getScheduleType();
  meeting.hostName = item.getMeetingHostName().value_or("");
  return meeting;
}

}  // namespace

std::optional<platform::WallTime> JPPTUtilHelper::getDateFromFormatString(const std::string& text) {
  return room::util::parseMachineDate(text, clockZone());
}

std::string JPPTUtilHelper::getStringFromDate(platform::WallTime date) {
  std::string text = room::util::machineDateText(date, clockZone());
  LOG_INFO_LINE << "[JPPTUtilHelper getStringFromDate], " << text;
  return text;
}

bool JPPTUtilHelper::isCurrentDateFormatSetAs12Hour() { return room::util::localeUses12HourClock(currentLocaleName()); }

std::string JPPTUtilHelper::formattedStringOfMeetingDate(const std::optional<platform::WallTime>& date) {
  if (!date) return "";
  // The 12-hour choice and the locale both come from ICU's default locale, not from the preferred
  // language that getCurrentLanguage reports.
  return room::util::meetingDateText(
      *date, {isCurrentDateFormatSetAs12Hour(), isBuildForZeduzad(), currentLocaleName(), clockZone()});
}

std::string JPPTUtilHelper::formattedStringOfClockTime(const std::optional<platform::WallTime>& date) {
  if (!date) return "";
  return room::util::clockTimeText(
      *date, {isCurrentDateFormatSetAs12Hour(), isBuildForZeduzad(), currentLocaleName(), clockZone()});
}

std::string JPPTUtilHelper::getCurrentLanguage() {
  std::string language = firstPreferredLanguage();
  // Any Traditional Chinese tag, whatever its region or case, is reported as the single code
  // zh-TW, so "zh-Hant-HK" becomes "zh-TW". Other tags are returned as they were found.
  if (upper(language).rfind("ZH-HANT", 0) == 0) language = "zh-TW";
  LOG_INFO_LINE << "[JPPTUtilHelper getCurrentLanguage]: current language is " << language;
  return language;
}

bool JPPTUtilHelper::laguageIdentifer(const std::optional<std::string>& identifier,
                                      const std::optional<std::string>& prefix) {
  // Both texts must be present and at least two bytes long, otherwise the answer is false. Only
  // the identifier is raised to capitals, so the caller must pass the prefix in capitals: "fr-CA"
  // matches "FR" but not "fr".
  if (!identifier || identifier->size() < 2 || !prefix || prefix->size() < 2) return false;
  return upper(*identifier).rfind(*prefix, 0) == 0;
}

bool JPPTUtilHelper::isFrenchCanadaLaguage() {
  std::string language = upper(firstPreferredLanguage());
  return language.size() >= 2 && language.rfind("FR-CA", 0) == 0;
}

std::string JPPTUtilHelper::getMeetingTitleWithCreatorName(const std::string& name) {
  // An empty result tells getMeetingTitle that this source has no title and the next one should be
  // tried.
  if (name.empty()) return "";
  // Without a localised template the bare name serves as the title.
  if (localized("'s meeting APPENDIX_NORMAL").empty()) return name;
  // Only a small final s selects the other template: "James" takes it, while "Anna" and "JAMES"
  // take the normal one.
  const bool endsInS = name.back() == 's';
  std::string text = localized(endsInS ? "'s meeting APPENDIX_NO_S" : "'s meeting APPENDIX_NORMAL");
  // The localised text is a template, never a format: its one placeholder takes the name as it is.
  return room::util::replacePlaceholder(text, "%@", name);
}

std::string JPPTUtilHelper::getMeetingTitleWithCreatorEmail(const std::string& address) {
  return getMeetingTitleWithCreatorEmail(address, true);
}

std::string JPPTUtilHelper::getMeetingTitleWithCreatorEmail(const std::string& address, bool forCheckinMail) {
  if (address.empty()) return "";
  // The name is the part before the first @, or the whole text if there is none. If nothing
  // precedes the @, the name is empty and so is the title.
  std::string name = address.substr(0, address.find('@'));
  // For check-in mail, dots become spaces, so "jane.doe" reads "jane doe"; getMeetingTitle passes
  // false and keeps the dots.
  if (forCheckinMail) std::replace(name.begin(), name.end(), '.', ' ');
  return getMeetingTitleWithCreatorName(name);
}

std::string JPPTUtilHelper::getMeetingTitleWithCalendarItem(const JMGoogleCalendarItemAdapter* item) {
  if (!item) return "";
  return getMeetingTitle(item->getSummary().value_or(""), item->getCreatorName().value_or(""),
                         item->getCreatorEmail().value_or(""));
}

std::string JPPTUtilHelper::getMeetingTitle(const std::string& summary, const std::string& creatorName,
                                            const std::string& creatorEmail) {
  // The sources are tried in a fixed order: the summary as it stands, the creator's name, the
  // creator's email, and last the localised "No Subject". Missing calendar fields arrive here as
  // empty strings and are passed over.
  if (!summary.empty()) return summary;
  if (std::string title = getMeetingTitleWithCreatorName(creatorName); !title.empty()) return title;
  if (std::string title = getMeetingTitleWithCreatorEmail(creatorEmail, false); !title.empty()) return title;
  return JPBundleHelper::sharedInstance()->localizedString("No Subject", "No Subject");
}

std::optional<JPPTUtilHelper::WaitingMeeting> JPPTUtilHelper::getWaitingMeetingInfo() {
  auto waiting = waitingMeetingOf(getConfContext());
  if (waiting) {
    LOG_INFO_LINE << "[JPPTUtilHelper getWaitingMeetingInfo], topic = " << waiting->topic
                  << ", start = " << room::util::machineDateText(waiting->start, clockZone())
                  << ", duration = " << waiting->durationMinutes << ", host = " << waiting->hostName;
  }
  return waiting;
}

std::optional<JPPTUtilHelper::CalendarMeeting> JPPTUtilHelper::getCalendarItemToBeStart() {
  auto calendar = host_ ? host_->calendarMeetingToBeStarted() : std::nullopt;
  if (calendar) {
    LOG_INFO_LINE << "[JPPTUtilHelper getCalendarItemToBeStart], summary = " << calendar->title << ", start = "
                  << (calendar->start ? room::util::machineDateText(*calendar->start, clockZone()) : std::string())
                  << ", end = "
                  << (calendar->end ? room::util::machineDateText(*calendar->end, clockZone()) : std::string())
                  << ", creator = " << calendar->creatorName;
  }
  return calendar;
}

bool JPPTUtilHelper::getMeetingTopic(MeetingTopic& out) {
  return fillMeetingTopic(getWaitingMeetingInfo(), getCalendarItemToBeStart(), out);
}

bool JPPTUtilHelper::fillMeetingTopic(const std::optional<WaitingMeeting>& waiting,
                                      const std::optional<CalendarMeeting>& calendar, MeetingTopic& out) {
  // When both sources carry the same meeting number, the calendar supplies title, start and end,
  // while the host still comes from the waiting meeting.
  if (waiting && calendar) {
    char* end = nullptr;
    long long calendarNumber = std::strtoll(calendar->meetingNumber.c_str(), &end, 10);
    if (waiting->meetingNumber == calendarNumber) {
      out.topic = calendar->title;
      out.start = calendar->start;
      out.end = calendar->end;
      out.host = waiting->hostName;
      return true;
    }
  }
  // A calendar entry alone is not enough: the result is false and out stays untouched.
  if (!waiting) return false;
  out.topic = waiting->topic;
  // With a zero duration or schedule type 1, start and end are not written and keep what the
  // caller had in them, so pass a fresh MeetingTopic.
  if (waiting->durationMinutes != 0 && waiting->scheduleType != 1) {
    out.start = waiting->start;
    // The duration is widened before multiplying because the clamped maximum times 60 would
    // overflow 32 bits. A 45-minute meeting ends 2700 seconds after its start.
    out.end = waiting->start + std::chrono::seconds(static_cast<int64_t>(waiting->durationMinutes) * 60);
  }
  out.host = waiting->hostName;
  LOG_INFO_LINE << "[JPPTUtilHelper getMeetingTopic], topic = " << out.topic << ", host = " << out.host
                << ", duration = " << waiting->durationMinutes << ", scheduleType = " << waiting->scheduleType;
  return true;
}
