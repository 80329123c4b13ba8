/*
 * Simulates the room's calendar service, Google or Exchange, on a list of events held in memory
 * and kept sorted by start. reset() fills the list and the scripted faults from the scenario. A
 * request first checks the service kind and the sign-in, then draws its outcome with take(),
 * changes the events when that outcome is 0, and passes the result to report() for the sink. A
 * false return means the request was refused and no answer follows. The list answer carries only a
 * result; the events themselves are read through fetch(), which adds times, change keys and
 * properties.
 */
#include "engine/sim/sim_calendar.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "engine/api/pt_app_sink.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_shared.h"
#include "platform/commonkit/logging.h"
#include "proto/records/calendar_time_text.h"

namespace engine::sim {

namespace {

// Event codes for SinkMeetingEvent. Each service has its own code per operation, and the code also
// decides what the payload pointer refers to: an event record, a meeting number as text, or null.
constexpr int32_t kGoogleListed = 11;
constexpr int32_t kGoogleInserted = 12;
constexpr int32_t kGoogleDeleted = 14;
constexpr int32_t kGooglePropertyWritten = 15;
constexpr int32_t kGooglePropertiesWritten = 16;
constexpr int32_t kExchangeListed = 17;
constexpr int32_t kExchangeInserted = 18;
constexpr int32_t kExchangePropertyWritten = 19;
constexpr int32_t kExchangePropertiesWritten = 20;
constexpr int32_t kExchangeDeleted = 21;


// The offset of the room's time zone from UTC at that instant, in seconds.
int64_t roomZoneOffset(int64_t seconds) {
  // An empty zone name means the default zone of the process.
  const std::string zone = platform::clock().timeZone();
  std::unique_ptr<icu::TimeZone> tz(zone.empty() ? icu::TimeZone::createDefault()
                                                 : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
  if (!tz) return 0;
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // ICU counts in milliseconds, and false says that the instant is UTC rather than local time.
  // Berlin in summer gives raw 3600000 and dst 3600000, so the offset is 7200 seconds.
  tz->getOffset(static_cast<UDate>(seconds) * 1000.0, false, raw, dst, status);
  return U_SUCCESS(status) ? (static_cast<int64_t>(raw) + dst) / 1000 : 0;
}

// "2026-01-05T10:00:00+01:00" in the room's time zone ("...Z" where the zone is at UTC), or always
// "...Z" from a calendar service that answers in UTC.
std::string isoInRoomZone(int64_t seconds, bool inUtc) {
  return room::CalendarTimeText::format(std::chrono::sys_seconds(std::chrono::seconds(seconds)),
                                        std::chrono::seconds(inUtc ? 0 : roomZoneOffset(seconds)));
}

// An absolute start wins over one in seconds, and that over one in minutes. With the clock at
// 10:00:42, a start in 60 seconds is 10:01:42, but a start in 5 minutes is 10:05:00. With none
// given, the event starts at the current whole minute.
int64_t resolveStart(const ScenarioCalendarEvent& e) {
  if (e.startTime) return *e.startTime;
  const int64_t now = nowSeconds();
  if (e.startsInSeconds) return now + *e.startsInSeconds;
  // Minutes count from the whole minute in which the scenario was loaded.
  return now - now % 60 + e.startsInMinutes.value_or(0) * 60;
}

// The meeting number a description carries as a join link (".../j/81234567890"), or 0.
int64_t meetingNumberInLink(const std::string& text) {
  // Just the first "/j/" in the text is tried; when no digit follows it, the answer is 0 even if a
  // later link has a number. The limit of 18 digits keeps the value within int64_t.
  const size_t at = text.find("/j/");
  if (at == std::string::npos) return 0;
  const size_t begin = at + 3;
  size_t end = begin;
  while (end < text.size() && end - begin < 18 && text[end] >= '0' && text[end] <= '9') ++end;
  return end == begin ? 0 : std::strtoll(text.substr(begin, end - begin).c_str(), nullptr, 10);
}

}  // namespace

// Google wins when the scenario sets both calendars. The scenario is read on each call, so the
// kind follows it without any state here.
SimCalendar::Kind SimCalendar::kind() const {
  const Scenario& s = engine_.scenario_;
  if (s.googleCalendar) return Kind::Google;
  if (s.outlookCalendar) return Kind::Exchange;
  return Kind::None;
}

void SimCalendar::reset() {
  const Scenario& s = engine_.scenario_;
  events_.clear();
  series_.clear();
  // Dropping the scripts also forgets request counts and latencies set by setLatencyMs(), so this
  // must come before the scenario's faults are queued.
  scripts_.clear();
  nextEventNumber_ = 1;
  for (const auto& fault : s.calendarFaults) {
    static const std::map<std::string, Operation> kOperations = {{"list", Operation::List},
                                                                 {"insert", Operation::Insert},
                                                                 {"delete", Operation::Delete},
                                                                 {"property", Operation::Property},
                                                                 {"properties", Operation::Properties}};
    auto it = kOperations.find(fault.operation);
    if (it == kOperations.end()) continue;  // the scenario reader refuses unknown operations
    // A refusal makes the request itself return false; a failure accepts the request and reports
    // fault.result later.
    if (fault.refuse) {
      refuseNext(it->second, fault.count);
    } else {
      failNext(it->second, fault.result, fault.count);
    }
  }
  for (const auto& e : s.calendar) {
    const int64_t first = resolveStart(e);
    // A count of 0 gives one plain event, whereas a count of 1 gives a series with a single
    // occurrence, which has a suffixed id and the series id in its record.
    const int32_t occurrences = std::max(e.recurrenceCount, 1);
    const bool recurring = e.recurrenceCount > 0;
    // The absent count is kept once per series, under the id without a suffix, so that all
    // occurrences show the same value.
    if (recurring && !e.absentCount.empty()) series_[e.eventId][kAbsentProperty] = e.absentCount;
    for (int32_t i = 0; i < occurrences; ++i) {
      Event event;
      GOOGCalendarEvent_s& r = event.record;
      // Event "abc" with three occurrences becomes abc_1, abc_2 and abc_3, and "abc" itself then
      // names the series.
      r._event_id = recurring ? e.eventId + "_" + std::to_string(i + 1) : e.eventId;
      r._meetNo = e.meetingNumber;
      r._summary = e.summary;
      r._creator_email = e.creatorEmail;
      r._creator_name = e.creatorName;
      r._is_private = e.isPrivate ? 1 : 0;
      r._meetPassword = e.password;
      r._third_party_meet_service_provider = e.thirdPartyProvider;
      r._third_party_meetNo = e.thirdPartyNumber;
      r._third_party_meet_dial_numbers.insert(e.thirdPartyDialNumbers.begin(), e.thirdPartyDialNumbers.end());
      r._third_party_sip_address = e.thirdPartySipAddress;
      r._third_party_h323_address = e.thirdPartyH323Address;
      r._access_role = e.accessRole;
      r._effective_rights.insert(e.effectiveRights.begin(), e.effectiveRights.end());
      r._location = e.location.empty() ? s.roomName : e.location;
      r._personal_link = e.personalLink;
      r._organizer_email = e.organizerEmail.empty() ? e.creatorEmail : e.organizerEmail;
      r._organizer_name = e.organizerName.empty() ? e.creatorName : e.organizerName;
      if (recurring) {
        r._item_type = "Occurrence";
        r._recurring_event_id = e.eventId;
      }
      // Comes after the "Occurrence" default, so a type given in the scenario replaces it.
      if (!e.itemType.empty()) r._item_type = e.itemType;
      for (const auto& attendee : e.attendees) r._attendees.push_back({attendee, "", ""});
      // An event without attendees gets the room's own resource address as its one attendee.
      if (e.attendees.empty()) r._attendees.push_back({s.resourceEmail, "", ""});
      // The interval runs from start to start: a first start at 10:00 with 30 minutes between
      // gives the third occurrence 11:00. A duration in seconds takes precedence over one in
      // minutes.
      event.start = first + static_cast<int64_t>(i) * e.recurrenceEveryMinutes * 60;
      event.end = event.start + e.durationSeconds.value_or(static_cast<int64_t>(e.durationMinutes) * 60);
      if (!e.checkInStatus.empty()) event.properties[kCheckInProperty] = e.checkInStatus;
      events_.push_back(std::move(event));
    }
  }
  sortByStart();
}

void SimCalendar::sortByStart() {
  // The stable sort leaves events with equal starts in the order they were added. Sorting moves
  // the elements, so an Event pointer from find() must not be used across it.
  std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.start < b.start; });
}

std::string SimCalendar::keyOf(const Event& event) const {
  // The key changes with the version, so a caller holding a key from before a change to the event
  // can be detected. Version 3 of event "abc" has the key "ck-abc-3".
  return "ck-" + std::string(event.record._event_id) + "-" + std::to_string(event.version);
}

std::string SimCalendar::changeKey(const std::string& eventId) const {
  const Event* event = find(eventId);
  return event ? keyOf(*event) : "";
}

// Matches the event's own id only; a series id finds nothing here. The pointer refers into events_
// and holds until events are added, removed or sorted.
const SimCalendar::Event* SimCalendar::find(const std::string& eventId) const {
  for (const auto& event : events_) {
    if (event.record._event_id == eventId) return &event;
  }
  return nullptr;
}

// The cast is well defined because this method is non-const, so the events it reaches are not
// const objects.
SimCalendar::Event* SimCalendar::findMutable(const std::string& eventId) { return const_cast<Event*>(find(eventId)); }

const std::map<std::string, std::string>* SimCalendar::seriesProperties(const std::string& seriesId) const {
  auto it = series_.find(seriesId);
  // Null means that nothing is stored for the series, not that the series doesn't exist;
  // writeProperty() therefore looks through the events as well.
  return it == series_.end() ? nullptr : &it->second;
}

bool SimCalendar::fetch(Kind kind, std::vector<GOOGCalendarEvent_s>& out) const {
  // The sign-in isn't checked here, and out keeps its old contents when the kind doesn't match.
  if (kind == Kind::None || kind != this->kind()) return false;
  out.clear();
  for (const auto& event : events_) {
    // Works on a copy: times, change key and property values are worked out on each fetch, so the
    // stored record never holds stale ones.
    GOOGCalendarEvent_s r = event.record;
    r._start_time = isoInRoomZone(event.start, engine_.scenario_.calendarInUtc);
    r._end_time = isoInRoomZone(event.end, engine_.scenario_.calendarInUtc);
    r._event_change_key = keyOf(event);
    if (auto it = event.properties.find(kCheckInProperty); it != event.properties.end())
      r._check_in_status = it->second;
    // An occurrence takes its absent count from the series, a plain event from its own properties.
    // This mirrors where writeOne() stores it.
    const std::map<std::string, std::string>* shared =
        r._recurring_event_id.empty() ? &event.properties : seriesProperties(r._recurring_event_id);
    if (shared) {
      if (auto it = shared->find(kAbsentProperty); it != shared->end())
        r._absent_times_for_recurring_meeting = it->second;
    }
    out.push_back(std::move(r));
  }
  return true;
}

// Takes effect at once, without drawing a scripted outcome or reporting to the sink. The room
// itself is creator and organizer.
std::string SimCalendar::book(const std::string& summary, int64_t start, int64_t end, int64_t meetingNumber,
                              bool checkedIn) {
  Event event;
  event.record._event_id = "sim-booked-" + std::to_string(nextEventNumber_++);
  event.record._summary = summary;
  event.record._meetNo = meetingNumber;
  event.record._location = engine_.scenario_.roomName;
  event.record._creator_email = engine_.scenario_.resourceEmail;
  event.record._creator_name = engine_.scenario_.shortName();
  event.record._organizer_email = event.record._creator_email;
  event.record._organizer_name = event.record._creator_name;
  event.record._access_role = "owner";
  event.record._scheduled_from = 1;
  event.start = start;
  event.end = end;
  if (checkedIn) event.properties[kCheckInProperty] = "1";
  // Copied out before the event is moved into the list, as the record can't be relied on
  // afterwards.
  const std::string id = event.record._event_id;
  events_.push_back(std::move(event));
  sortByStart();
  return id;
}

bool SimCalendar::rebook(int64_t meetingNumber, int64_t minutes) {
  for (Event& event : events_) {
    if (event.record._scheduled_from != 1 || event.record._meetNo != meetingNumber) continue;
    // Events made by insert() can also have _scheduled_from set to 1, so the id prefix is what
    // limits this to events from book().
    if (event.record._event_id.rfind("sim-booked-", 0) != 0) continue;
    // The new length counts from the start, not from the old end: a 10:00 to 10:30 booking
    // rebooked for 45 minutes ends at 10:45. The start stays, so no new sort is needed, while the
    // version step makes earlier change keys stale.
    event.end = event.start + minutes * 60;
    ++event.version;
    return true;
  }
  return false;
}

// --- Scripting ---

void SimCalendar::failNext(Operation operation, int32_t result, int32_t count) {
  // Outcomes queue up per operation and are used in the order they were added. Two failures
  // followed by one refusal affect the next three requests, and the fourth succeeds. A count of 0
  // or less adds nothing.
  for (int32_t i = 0; i < count; ++i) scripts_[operation].answers.push_back(result);
}

void SimCalendar::refuseNext(Operation operation, int32_t count) {
  for (int32_t i = 0; i < count; ++i) scripts_[operation].answers.push_back(kRefuse);
}

// A negative value brings back the scenario's own latency.
void SimCalendar::setLatencyMs(Operation operation, int64_t ms) { scripts_[operation].latencyMs = ms; }

// Counts accepted requests, including those that will report a failure. Refused ones are left out,
// since take() returns before counting them.
int32_t SimCalendar::requests(Operation operation) const {
  auto it = scripts_.find(operation);
  return it == scripts_.end() ? 0 : it->second.requests;
}

// Uses up one scripted outcome per call, so callers run their own checks first; a request turned
// down for its kind or sign-in leaves the script untouched. An empty queue means success with
// result 0.
bool SimCalendar::take(Operation operation, int32_t& result) {
  Script& script = scripts_[operation];
  result = 0;
  if (!script.answers.empty()) {
    result = script.answers.front();
    script.answers.erase(script.answers.begin());
    if (result == kRefuse) {
      LOG_INFO_LINE << "[SimEngine calendar] a request is refused as scripted";
      return false;
    }
  }
  ++script.requests;
  return true;
}

int64_t SimCalendar::latency(Operation operation) const {
  auto it = scripts_.find(operation);
  if (it != scripts_.end() && it->second.latencyMs >= 0) return it->second.latencyMs;
  return operation == Operation::List ? engine_.scenario_.listMs : engine_.scenario_.calendarMs;
}

// The result is fixed when the request is made, and the calendar has already been changed by then;
// the latency delays just the news of it. Without a deliver function the sink gets a null payload.
void SimCalendar::report(Operation operation, int32_t event, int32_t result,
                         std::function<void(IMXPTAppSink&, int32_t)> deliver) {
  engine_.answer(latency(operation), [event, result, deliver = std::move(deliver)](IMXPTAppSink& sink) {
    LOG_INFO_LINE << "[SimEngine calendar] meeting event " << event << ", result = " << result;
    if (deliver) {
      deliver(sink, result);
    } else {
      sink.SinkMeetingEvent(event, result, nullptr);
    }
  });
}

// --- The room's operations ---

bool SimCalendar::list(Kind kind) {
  if (kind == Kind::None || kind != this->kind() || !engine_.record_.signedIn) return false;
  int32_t result = 0;
  if (!take(Operation::List, result)) return false;
  report(Operation::List, kind == Kind::Google ? kGoogleListed : kExchangeListed, result, nullptr);
  return true;
}

// A list the service announces without being asked. It neither checks the sign-in nor adds to the
// request count.
void SimCalendar::listBySelf() {
  const Kind current = kind();
  if (current == Kind::None) return;
  const int32_t event = current == Kind::Google ? kGoogleListed : kExchangeListed;
  // A failure scripted for lists answers this list as it would the room's own; a scripted refusal is
  // left for the room's next request, as there is no request here to refuse.
  int32_t result = 0;
  Script& script = scripts_[Operation::List];
  if (!script.answers.empty() && script.answers.front() != kRefuse) {
    result = script.answers.front();
    script.answers.erase(script.answers.begin());
  }
  report(Operation::List, event, result, nullptr);
}

bool SimCalendar::insert(Kind kind, const Kit::CString& description, int64_t start, int64_t end,
                         const Kit::CString& title, bool checkedIn, const Kit::CString& location,
                         const Kit::CString& scheduledBy, const std::vector<Kit::CString>& attendees) {
  // An end at or before the start is refused here, before it can use up a scripted outcome.
  if (kind == Kind::None || kind != this->kind() || !engine_.record_.signedIn || end <= start) return false;
  int32_t result = 0;
  if (!take(Operation::Insert, result)) return false;
  // The answer carries the event as it was asked for, also when the write failed, so the room
  // learns which meeting the failed event was for.
  GOOGCalendarEvent_s inserted;
  inserted._summary = title;
  // The number comes from the join link in the description; the description is not stored
  // otherwise. Without a link the number is 0.
  inserted._meetNo = meetingNumberInLink(description);
  if (result == 0) {
    Event event;
    GOOGCalendarEvent_s& r = event.record;
    r._event_id = "sim-inserted-" + std::to_string(nextEventNumber_++);
    r._summary = title;
    r._meetNo = meetingNumberInLink(description);
    r._location = location;
    r._creator_email = engine_.scenario_.resourceEmail;
    r._creator_name = engine_.scenario_.shortName();
    r._organizer_email = r._creator_email;
    r._organizer_name = r._creator_name;
    r._access_role = "owner";
    r._effective_rights = {"Delete", "Modify"};
    r._scheduled_from = scheduledBy.empty() ? 0 : 1;
    for (const auto& attendee : attendees) r._attendees.push_back({attendee, "", ""});
    event.start = start;
    event.end = end;
    if (checkedIn) event.properties[kCheckInProperty] = "1";
    // The answer's record and its change key are taken before the event is moved into the list.
    // The formatted times go only into the answer, because fetch() formats its own.
    inserted = r;
    inserted._start_time = isoInRoomZone(start, engine_.scenario_.calendarInUtc);
    inserted._end_time = isoInRoomZone(end, engine_.scenario_.calendarInUtc);
    inserted._event_change_key = keyOf(event);
    events_.push_back(std::move(event));
    sortByStart();
  }
  // Google's answer points to a whole event record, Exchange's to the meeting number as text. Both
  // point to a copy held by the callback, so the sink must not keep the pointer after that
  // callback is gone.
  if (kind == Kind::Google) {
    report(Operation::Insert, kGoogleInserted, result,
           [inserted](IMXPTAppSink& sink, int32_t r) mutable { sink.SinkMeetingEvent(kGoogleInserted, r, &inserted); });
  } else {
    Kit::CString number = std::to_string(inserted._meetNo);
    report(Operation::Insert, kExchangeInserted, result,
           [number](IMXPTAppSink& sink, int32_t r) mutable { sink.SinkMeetingEvent(kExchangeInserted, r, &number); });
  }
  return true;
}

// The number is sent back as text and is "0" when the deletion failed by script or nothing
// matched.
bool SimCalendar::removeGoogle(const Kit::CString& eventId, bool) {
  if (kind() != Kind::Google || !engine_.record_.signedIn || eventId.empty()) return false;
  int32_t result = 0;
  if (!take(Operation::Delete, result)) return false;
  int64_t number = 0;
  if (result == 0) {
    // An id names one event or occurrence, or a whole series.
    const size_t before = events_.size();
    // The meeting number has to be read before the erase, after which no matching event is left to
    // take it from.
    for (const auto& event : events_) {
      if (event.record._event_id == eventId || event.record._recurring_event_id == eventId) {
        number = event.record._meetNo;
        break;
      }
    }
    std::erase_if(events_, [&](const Event& event) {
      return event.record._event_id == eventId || event.record._recurring_event_id == eventId;
    });
    // An unchanged size shows that the id matched neither an event nor a series.
    if (events_.size() == before) result = kNoSuchEvent;
    series_.erase(eventId);
  }
  Kit::CString text = std::to_string(number);
  report(Operation::Delete, kGoogleDeleted, result,
         [text](IMXPTAppSink& sink, int32_t r) mutable { sink.SinkMeetingEvent(kGoogleDeleted, r, &text); });
  return true;
}

bool SimCalendar::removeExchange(const GOOGCalendarEvent_s& target, const Kit::CString& /*changeKey*/,
                                 bool deletingRecurringMaster) {
  if (kind() != Kind::Exchange || !engine_.record_.signedIn || target._event_id.empty()) return false;
  int32_t result = 0;
  if (!take(Operation::Delete, result)) return false;
  int64_t number = 0;
  if (result == 0) {
    // The id must be that of an event or occurrence; a bare series id is reported as no such
    // event.
    const Event* event = find(target._event_id);
    // A deletion names its event; unlike a property write, it does not need the current change key.
    if (!event) {
      result = kNoSuchEvent;
    } else {
      number = event->record._meetNo;
      // Copies, not references: the event pointer refers into events_, which the erase below
      // rearranges while still comparing against these ids.
      const std::string series = event->record._recurring_event_id;
      const std::string id = event->record._event_id;
      // With the flag set, naming any occurrence, such as abc_2, removes the whole of "abc" and
      // its shared properties. Without it only abc_2 goes. For a plain event the flag makes no
      // difference.
      if (deletingRecurringMaster && !series.empty()) {
        std::erase_if(events_, [&](const Event& e) { return e.record._recurring_event_id == series; });
        series_.erase(series);
      } else {
        std::erase_if(events_, [&](const Event& e) { return e.record._event_id == id; });
      }
    }
  }
  Kit::CString text = std::to_string(number);
  report(Operation::Delete, kExchangeDeleted, result,
         [text](IMXPTAppSink& sink, int32_t r) mutable { sink.SinkMeetingEvent(kExchangeDeleted, r, &text); });
  return true;
}

void SimCalendar::writeOne(Event& event, const std::string& name, const std::string& value) {
  // The absent count belongs to a series; every occurrence reads the series' count.
  if (name == kAbsentProperty && !event.record._recurring_event_id.empty()) {
    series_[event.record._recurring_event_id][name] = value;
  } else {
    event.properties[name] = value;
  }
  // Only the event that was named gets a new version. The other occurrences show a changed absent
  // count but keep their change keys.
  ++event.version;
}

bool SimCalendar::writeProperty(Kind kind, const GOOGCalendarEvent_s& record, const Kit::CString& changeKey,
                                const Kit::CString& name, const Kit::CString& value, const Kit::CString& targetEventId,
                                bool withResult) {
  if (kind == Kind::None || kind != this->kind() || !engine_.record_.signedIn) return false;
  int32_t result = 0;
  // A write without a result leaves the script and the request count alone and sends no answer. It
  // returns true even if the target was missing or the key was stale, which then appears only in
  // the log.
  if (withResult && !take(Operation::Property, result)) return false;
  if (result == 0) {
    // An explicit target id overrides the id in the record, which lets a caller holding an
    // occurrence write to its series.
    const std::string target = targetEventId.empty() ? std::string(record._event_id) : std::string(targetEventId);
    if (Event* event = findMutable(target)) {
      // Exchange needs the current key, so an empty one conflicts too. Each successful write
      // changes the key, and a second write needs the new one. Google's key is not compared.
      if (kind == Kind::Exchange && keyOf(*event) != changeKey) {
        result = kChangeKeyConflict;
      } else {
        writeOne(*event, name, value);
      }
    } else if (series_.count(target) || std::any_of(events_.begin(), events_.end(), [&](const Event& e) {
                 return e.record._recurring_event_id == target;
               })) {
      // A write to a series leaves the versions of its occurrences as they are, so their change
      // keys remain valid.
      series_[target][name] = value;
    } else {
      result = kNoSuchEvent;
    }
  }
  LOG_INFO_LINE << "[SimEngine calendar] property " << name << " = " << value << " on "
                << (targetEventId.empty() ? record._event_id : targetEventId) << ", result = " << result;
  if (withResult) {
    report(Operation::Property, kind == Kind::Google ? kGooglePropertyWritten : kExchangePropertyWritten, result,
           nullptr);
  }
  return true;
}

bool SimCalendar::writeProperties(Kind kind, const std::vector<GOOGCalendarEvent_s>& records) {
  if (kind == Kind::None || kind != this->kind() || !engine_.record_.signedIn) return false;
  int32_t result = 0;
  if (!take(Operation::Properties, result)) return false;
  // A request is checked as a whole against the calendar as it stood when it came, then applied.
  for (const auto& record : records) {
    if (result != 0) break;
    // One missing event or stale key fails the whole request before anything is written. Unlike in
    // writeProperty(), an empty change key skips the comparison.
    const Event* event = find(record._event_id);
    if (!event) {
      result = kNoSuchEvent;
    } else if (kind == Kind::Exchange && !record._event_change_key.empty() &&
               keyOf(*event) != record._event_change_key) {
      result = kChangeKeyConflict;
    }
  }
  for (const auto& record : records) {
    if (result != 0) break;
    // The lookup can't fail here, since the first loop found every id and writing removes no
    // event. If one event appears twice, both records apply, as their keys were compared before
    // the first write raised the version.
    Event* event = findMutable(record._event_id);
    // Empty fields leave the stored values alone. A record that sets both fields raises the
    // version by two.
    if (!record._check_in_status.empty()) writeOne(*event, kCheckInProperty, record._check_in_status);
    if (!record._absent_times_for_recurring_meeting.empty()) {
      writeOne(*event, kAbsentProperty, record._absent_times_for_recurring_meeting);
    }
  }
  report(Operation::Properties, kind == Kind::Google ? kGooglePropertiesWritten : kExchangePropertiesWritten, result,
         nullptr);
  return true;
}

}  // namespace engine::sim
