/*
 * Simulates a meeting service in memory, with the engine's scenario deciding which meetings and
 * past calls exist, how long answers take and whether requests succeed. A request is checked at
 * once, and its outcome reaches the room later as a SinkMeetingEvent from a callback queued on the
 * engine. Callbacks that report a meeting carry its number and look it up again when they run,
 * because a deletion or a reset may have freed the item in between. reset() rebuilds the lists, so
 * item pointers handed out before it must not be used afterwards. Calendar requests go to the
 * engine's calendar, and room-system calls are told apart by a running attempt number.
 */
#include "engine/sim/sim_meetings.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "engine/api/pt_app_sink.h"
#include "engine/sim/process_folder.h"
#include "engine/sim/sim_calendar.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_shared.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"

namespace engine::sim {

namespace {

// First argument of SinkMeetingEvent: the receiver tells the answers apart by these values, so
// they cannot be renumbered here alone.
constexpr PT_MEETING_EVENT kEventScheduled = 1;
constexpr PT_MEETING_EVENT kEventUpdated = 2;
constexpr PT_MEETING_EVENT kEventDeleted = 3;
constexpr PT_MEETING_EVENT kEventListed = 4;
constexpr PT_MEETING_EVENT kEventHistoryListed = 5;
constexpr PT_MEETING_EVENT kEventRoomCallStatus = 8;
constexpr PT_MEETING_EVENT kEventH323CalloutUserInfo = 22;
// A recurring meeting with no fixed time: its items carry a start and a length the room does not show.
constexpr int32_t kNoFixedTimeScheduleType = 1;
// Room-system call statuses: 1 while the call is being set up, then how it ended.
constexpr int32_t kRoomCallSettingUp = 1;
constexpr int32_t kRoomCallAnswered = 2;
constexpr int32_t kRoomCallBusy = 3;
constexpr int32_t kRoomCallFailed = 4;
constexpr int32_t kRoomCallNotAvailable = 5;
constexpr int32_t kRoomCallNoAnswer = 6;
// The conference user ids of answered room systems count up from here.
constexpr uint32_t kRoomSystemUserIdBase = 16800;
constexpr PT_MEETING_EVENT kEventPersonalInfoUpdated = 9;
constexpr PT_MEETING_EVENT kEventPersonalIdUpdated = 10;
// The service's answer to a personal meeting ID another meeting already has.
constexpr int32_t kPersonalIdOccupied = 3016;
// Numbers of meetings the simulated service schedules.
constexpr int64_t kScheduledNumberBase = 9300000000;

// "2026-01-05T10:00:00Z"
std::string isoUtc(int64_t seconds) {
  // gmtime_r fills a tm of our own, where gmtime would hand out a buffer shared by the whole
  // process. The text is 20 characters for a four-digit year, well within the 32 bytes.
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// An absolute start wins over a relative one, and with neither the result is the current whole
// minute.
int64_t resolveStart(const std::optional<int64_t>& absolute, const std::optional<int64_t>& relative) {
  if (absolute) return *absolute;
  // Relative starts count from when the scenario is loaded, on whole minutes.
  const int64_t now = nowSeconds();
  // With now at 1000 seconds and a start 10 minutes ahead: 1000 - 40 = 960, plus 600 gives 1560. A
  // negative offset gives a start in the past, which suits history entries.
  return now - now % 60 + relative.value_or(0) * 60;
}

// A private folder for the calendar files the engine writes, made once per process and named after it:
// the next host removes it once this process has ended.
const std::string& icsFolder() {
  // The static is initialised on the first call and then kept, even when the folder could not be
  // made and the name is empty; CreateIcsFile checks for that.
  static const std::string folder = makeProcessFolder(temporaryFolder(), kCalendarFilesFolder);
  return folder;
}

}  // namespace

// Compares whole days since the epoch, so the day changes at midnight UTC and not at local
// midnight: second 86399 is day 0, second 86400 is day 1.
bool SimMeetingItem::IsTodayMeeting() {
  const int64_t day = 24 * 60 * 60;
  const int64_t now = nowSeconds();
  return startTime / day == now / day;
}

// Returns the helper to the state the scenario describes. Clearing the vectors frees the items and
// history entries they own, including those from CreateMeetingItem, so no caller may keep a
// pointer across this call. The attempt counter of room-system calls is left running, which keeps
// later attempts distinct from callbacks that are still queued.
void SimMeetingHelper::reset() {
  const Scenario& s = engine_.scenario_;
  meetings_.clear();
  created_.clear();
  unnumbered_.reset();
  history_.clear();
  loading_ = false;
  listedOnce_ = false;
  // An outcome still queued for a ringing call finds this false and stops, unless that call was
  // cancelled and marked as crossing.
  callingDevice_ = false;
  callingStatus_ = 0;
  alwaysUsePMI_ = false;
  nextNumber_ = kScheduledNumberBase;
  nextHistoryId_ = 1;
  for (const auto& m : s.meetings) {
    auto item = std::make_unique<SimMeetingItem>();
    item->number = m.number;
    item->untitled = m.untitled;
    // An untitled meeting keeps an empty topic on purpose, while one that merely lacks a topic
    // gets a made-up one: number 123 becomes "Meeting 123".
    item->topic = m.untitled ? "" : m.topic.empty() ? "Meeting " + std::to_string(m.number) : m.topic;
    item->meetingId = m.meetingId.empty() ? "sim-meeting-" + std::to_string(m.number) : m.meetingId;
    item->hostName = m.hostName;
    item->password = m.password;
    item->hasPassword = !m.password.empty();
    item->personalLink = m.personalLink;
    // The meeting numbered like the account's personal meeting ID is its personal meeting.
    item->personal = s.roomMeetingId != 0 && m.number == s.roomMeetingId;
    item->webinar = m.webinar;
    item->startTime = resolveStart(m.startTime, m.startsInMinutes);
    item->duration = m.durationMinutes;
    item->scheduleType = m.noFixedTime ? kNoFixedTimeScheduleType : 0;
    item->timeZone = "UTC";
    item->joinUrl = s.domain + "/j/" + std::to_string(m.number);
    item->inviteContent = "Join " + item->topic + ": " + item->joinUrl;
    meetings_.push_back(std::move(item));
  }
  for (const auto& past : s.history) {
    auto entry = std::make_unique<SimMeetingHistory>();
    // Ids start at 1 and follow the scenario's order. They are separate from list positions, which
    // shift when addHistory puts an entry in front.
    entry->id = nextHistoryId_++;
    entry->number = past.number;
    entry->topic = past.topic;
    entry->joinedAt = resolveStart(past.startTime, past.startsInMinutes);
    entry->minutes = past.durationMinutes;
    for (const auto& person : past.participants) {
      dova_data::DovaMeetingParticipant_s participant;
      participant.displayName = person.displayName;
      participant.avatarPath = person.avatarPath;
      participant.snsID = person.snsId;
      participant.snsType = person.snsType;
      participant.deviceID = person.deviceId;
      entry->participants.push_back(participant);
    }
    history_.push_back(std::move(entry));
  }
}

// The scenario's own list decides whether there is anything to announce. The event carries no
// data; the entries are read through GetHistoryAtIndex or GetHistoryByID.
void SimMeetingHelper::listHistoryBySelf() {
  if (engine_.scenario_.history.empty()) return;
  engine_.schedule(0, [](IMXPTAppSink& sink) { sink.SinkMeetingEvent(kEventHistoryListed, 0, nullptr); });
}

// The first match wins. The pointer stays owned by meetings_, and since the vector holds
// unique_ptrs it survives other meetings being added or removed, until this meeting is deleted or
// reset() runs.
SimMeetingItem* SimMeetingHelper::find(int64_t number) const {
  for (const auto& item : meetings_) {
    if (item->number == number) return item.get();
  }
  return nullptr;
}

SimMeetingItem* SimMeetingHelper::findById(const Kit::CString& meetingId) const {
  if (meetingId.empty()) return nullptr;
  for (const auto& item : meetings_) {
    if (item->meetingId == meetingId) return item.get();
  }
  return nullptr;
}

SimMeetingItem* SimMeetingHelper::findByLink(const Kit::CString& link) const {
  // Meetings without a personal link hold an empty one, so an empty search would otherwise return
  // the first of those.
  if (link.empty()) return nullptr;
  for (const auto& item : meetings_) {
    if (item->personalLink == link) return item.get();
  }
  return nullptr;
}

// Records a meeting the room took part in, with the room itself as the one participant. The entry
// exists before the event is queued, so a receiver that reads the list on the event finds it.
void SimMeetingHelper::addHistory(int64_t number, const Kit::CString& topic, int64_t joinedAt, uint32_t minutes) {
  auto entry = std::make_unique<SimMeetingHistory>();
  entry->id = nextHistoryId_++;
  entry->number = number;
  entry->topic = topic;
  entry->joinedAt = joinedAt;
  entry->minutes = minutes;
  dova_data::DovaMeetingParticipant_s room;
  room.displayName = engine_.scenario_.shortName();
  room.deviceID = engine_.scenario_.deviceId;
  entry->participants.push_back(room);
  // Goes in front, so the latest meeting is at index 0 and every older entry moves up by one; the
  // id is the stable way to refer to an entry.
  history_.insert(history_.begin(), std::move(entry));
  engine_.schedule(0, [](IMXPTAppSink& sink) { sink.SinkMeetingEvent(kEventHistoryListed, 0, nullptr); });
}

IMXMeetingItem* SimMeetingHelper::GetMeetingItemByIndex(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= meetings_.size()) return nullptr;
  return meetings_[static_cast<size_t>(index)].get();
}

// Gives the first name alone when there is no last name, which avoids a trailing space. An id the
// scenario does not list is returned unchanged, so the host's name is not left blank.
Kit::CString SimMeetingHelper::alternativeHostName(const Kit::CString& hostId) const {
  for (const ScenarioAlternativeHost& h : engine_.scenario_.alternativeHosts) {
    if (h.id == hostId) return h.lastName.empty() ? h.firstName : h.firstName + " " + h.lastName;
  }
  return hostId;
}

IMXMeetingItem* SimMeetingHelper::GetMeetingItemByNO(int64_t number) {
  // Number 0 stands for the last meeting that was scheduled successfully without a number. It is
  // kept outside meetings_, so find() alone would miss it.
  if (number == 0 && unnumbered_) return unnumbered_.get();
  return find(number);
}

IMXMeetingItem* SimMeetingHelper::GetMeetingItemByNumber(const Kit::CString& number) {
  // Accepts plain digits only: no sign, space or dash. The limit of 18 digits keeps the value
  // below the int64 maximum, which has 19, so strtoll cannot overflow. Leading zeros pass, and
  // "007" finds meeting 7.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 18) {
    return nullptr;
  }
  return find(std::strtoll(number.c_str(), nullptr, 10));
}

// Copies the caller's item through its getters into a new one, so the caller still owns the
// original and may destroy it right after. The return value only says that the request was taken:
// a refusal also returns true, and its code arrives with the event, matched by the request id.
bool SimMeetingHelper::ScheduleMeeting(IMXMeetingItem* item, const Kit::CString& timeZone, const Kit::CString& host,
                                       const Kit::CString&, Kit::CString* requestId) {
  if (!item) return false;
  engine_.record_.lastScheduleTimeZone = timeZone;
  auto scheduled = std::make_unique<SimMeetingItem>();
  scheduled->topic = item->GetMeetingTopic();
  scheduled->password = item->GetMeetingPassword();
  scheduled->duration = item->GetDurationInMinutes();
  item->GetStartTime(scheduled->startTime);
  scheduled->option = item->GetMeetingOption();
  scheduled->scheduleOption = item->GetScheduleOption();
  scheduled->scheduleOption2 = item->GetScheduleOption2();
  scheduled->hasPassword = item->HasPassword();
  scheduled->scheduleType = item->GetScheduleType();
  scheduled->joinBeforeHost = item->CanJoinBeforeHost();
  scheduled->sharingOnly = item->IsSharingOnlyMeeting();
  scheduled->hostVideoOff = item->IsHostVideoOff();
  scheduled->attendeeVideoOff = item->IsAttendeeVideoOff();
  // Scheduled for an alternative host: the meeting is theirs.
  scheduled->hostId = host.empty() ? Kit::CString(engine_.scenario_.userId) : host;
  scheduled->hostName = host.empty() ? engine_.scenario_.shortName() : alternativeHostName(host);
  // Zero is success and any other value a refusal. It is read now and captured below, so a later
  // change to the scenario does not alter an answer already queued.
  const int32_t result = engine_.scenario_.scheduleResult;
  // A success without a number: the meeting has no number, no join link, and nothing to start.
  const bool withoutNumber = result == 0 && engine_.scenario_.scheduleWithoutNumber;
  // A refused request uses up a number too: if 9300000000 is refused, the next success gets
  // 9300000001. The refused number then finds no item, so the event goes out with a null one.
  scheduled->number = withoutNumber ? 0 : nextNumber_++;
  scheduled->meetingId = "sim-meeting-" + std::to_string(scheduled->number);
  scheduled->timeZone = timeZone;
  scheduled->joinUrl = engine_.scenario_.domain + "/j/" + std::to_string(scheduled->number);
  if (scheduled->topic.empty()) scheduled->topic = "Meeting " + std::to_string(scheduled->number);
  scheduled->inviteContent = "Join " + scheduled->topic + ": " + scheduled->joinUrl;
  scheduled->inviteContentWithTime =
      "Join " + scheduled->topic + " at " + isoUtc(scheduled->startTime) + ": " + scheduled->joinUrl;
  // Copied out because scheduled is moved away below, before the callback needs the number.
  const int64_t number = scheduled->number;
  if (withoutNumber) {
    scheduled->meetingId.clear();
    scheduled->joinUrl.clear();
    scheduled->inviteContent.clear();
    scheduled->inviteContentWithTime.clear();
    LOG_INFO_LINE << "[SimEngine] a schedule is answered with success but without a meeting number";
    // Holds one meeting only: a second success without a number frees the first, and pointers to
    // that one with it.
    unnumbered_ = std::move(scheduled);
  }
  // After the move above scheduled is null, so !withoutNumber has to be tested before the topic is
  // read.
  if (result == 0 && !withoutNumber && scheduled->topic == "Share Now") {
    // A share-now meeting books the room: the service puts it in the room's calendar, checked in,
    // as the presenter is in the room. A refused one books nothing.
    const int64_t start = scheduled->startTime > 0 ? scheduled->startTime : nowSeconds();
    // The duration is widened before it is multiplied, so a large number of minutes does not
    // overflow 32 bits. 30 minutes end 1800 seconds after the start.
    engine_.calendar().book(scheduled->topic, start, start + static_cast<int64_t>(scheduled->duration) * 60, number,
                            true);
  }
  // A refused request schedules nothing.
  if (result == 0 && !withoutNumber) meetings_.push_back(std::move(scheduled));
  const std::string id = "schedule-" + std::to_string(++engine_.counter_);
  if (requestId) *requestId = id;
  // Captures the number and not the item, which may be deleted before this runs; the lookup then
  // gives null instead of a dangling pointer. The content lives on the stack, so the sink has to
  // read it during the call.
  engine_.schedule(0, [this, id, number, result](IMXPTAppSink& sink) {
    PTScheduleMeetingContent_s content;
    content.requestId = id;
    content.item = GetMeetingItemByNO(number);
    sink.SinkMeetingEvent(kEventScheduled, result, &content);
  });
  return true;
}

// A meeting of the list, or the one the room is in (an instant or call-out meeting is on no list).
SimMeetingItem* SimMeetingHelper::findKnown(int64_t number) const {
  // The listed meeting comes first even when the room is in it, so UpdateMeeting changes the list
  // entry and then carries the change over to the active item. The active item counts only while
  // callStatus is not 0.
  if (SimMeetingItem* listed = find(number)) return listed;
  SimMeetingItem* active = engine_.activeItem_.get();
  return active && engine_.record_.callStatus != 0 && active->number == number ? active : nullptr;
}

// Returns false only for a null item or a meeting that findKnown does not know. A refusal by the
// scenario returns true and is told by the event's code.
bool SimMeetingHelper::UpdateMeeting(IMXMeetingItem* item, const Kit::CString& timeZone, const Kit::CString&) {
  if (!item) return false;
  SimMeetingItem* target = findKnown(item->GetMeetingNumber());
  if (!target) return false;
  // Taken before the fields are copied; afterwards there would be nothing left to show that the
  // length changed and the calendar needs rebooking.
  const uint32_t oldDuration = target->duration;
  const int32_t result = engine_.scenario_.scheduleResult;
  // A refused update changes nothing: the meeting, its booking and the one in progress stay as they were.
  if (result == 0 && target != item) {
    // Skipped when the caller passes the stored item itself, as its values are already in place.
    target->topic = item->GetMeetingTopic();
    target->password = item->GetMeetingPassword();
    target->hasPassword = item->HasPassword();
    target->duration = item->GetDurationInMinutes();
    item->GetStartTime(target->startTime);
    target->scheduleType = item->GetScheduleType();
    target->joinBeforeHost = item->CanJoinBeforeHost();
    target->sharingOnly = item->IsSharingOnlyMeeting();
    target->scheduleOption = item->GetScheduleOption();
    target->scheduleOption2 = item->GetScheduleOption2();
  }
  const int64_t number = target->number;
  if (result == 0) {
    if (!timeZone.empty()) target->timeZone = timeZone;
    // The meeting the room is in changes with its booking: the active item and the room's calendar.
    if (SimMeetingItem* active = engine_.activeItem_.get(); active && active != item && active->number == number) {
      // The active item is an object separate from the list entry, so a new length would not reach
      // the meeting in progress without this copy.
      active->duration = target->duration;
      active->scheduleOption = target->scheduleOption;
      active->scheduleOption2 = target->scheduleOption2;
    }
    if (target->duration != oldDuration) engine_.calendar().rebook(number, target->duration);
    LOG_INFO_LINE << "[SimEngine] meeting " << number << " updated: " << target->duration
                  << " minutes, schedule option " << target->scheduleOption;
  } else {
    LOG_INFO_LINE << "[SimEngine] meeting " << number << " update refused: " << result;
  }
  // The personal meeting's settings are answered apart from the other meetings'.
  const PT_MEETING_EVENT answer = target->personal ? kEventPersonalInfoUpdated : kEventUpdated;
  // Looks the meeting up again when the answer is delivered. If it has gone by then, the code is 1
  // with a null item, even though the update itself succeeded.
  engine_.schedule(0, [this, number, answer, result](IMXPTAppSink& sink) {
    PTMeetingItemContent_s content;
    content.item = findKnown(number);
    content.code = content.item ? result : 1;
    sink.SinkMeetingEvent(answer, content.code, &content);
  });
  return true;
}

// Removes nothing by itself: until the event is delivered the meeting can still be found. Two
// quick deletions of one meeting therefore both return true; the first reports 0, and the second,
// finding nothing, reports 1 with a null item.
bool SimMeetingHelper::DeleteMeeting(int64_t meetingNumber) {
  if (!find(meetingNumber)) return false;
  const int32_t result = engine_.scenario_.deleteResult;
  engine_.schedule(0, [this, meetingNumber, result](IMXPTAppSink& sink) {
    SimMeetingItem* item = find(meetingNumber);
    if (item && result != 0) {
      // The service refused: the meeting stays.
      LOG_INFO_LINE << "[SimEngine] the deletion of meeting " << meetingNumber << " is answered " << result;
      sink.SinkMeetingEvent(kEventDeleted, result, item);
      return;
    }
    // The item is reported, then dropped once the room has read it.
    sink.SinkMeetingEvent(kEventDeleted, item ? 0 : 1, item);
    // Has to follow the event, since it frees the item the sink was just given. Matching by number
    // does nothing when the meeting is already gone.
    std::erase_if(meetings_, [&](const auto& m) { return m->number == meetingNumber; });
  });
  return true;
}

// Writes a single-event calendar file and sets path only on success; on failure path keeps the
// value the caller gave it.
bool SimMeetingHelper::CreateIcsFile(IMXMeetingItem* item, Kit::CString& path, const Kit::CString& timeZoneName) {
  if (!item || icsFolder().empty()) return false;
  int64_t start = 0;
  item->GetStartTime(start);
  const int64_t end = start + static_cast<int64_t>(item->GetDurationInMinutes()) * 60;
  // Calendar files use the form without separators: "2026-01-05T10:00:00Z" becomes
  // "20260105T100000Z". The T and Z stay, and the Z marks the time as UTC.
  auto compact = [](int64_t seconds) {
    std::string iso = isoUtc(seconds);
    std::erase(iso, '-');
    std::erase(iso, ':');
    return iso;
  };
  // A text field of the calendar file is one line: line breaks in a topic or link cannot add fields.
  auto oneLine = [](std::string text) {
    for (char& c : text) {
      if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
  };
  // Each line ends in CRLF, as the calendar format requires.
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zeduzad Rooms//Simulated engine//EN\r\n"
      "BEGIN:VEVENT\r\nUID:" +
      std::to_string(item->GetMeetingNumber()) + "@sim\r\nDTSTART:" + compact(start) + "\r\nDTEND:" + compact(end) +
      "\r\nSUMMARY:" + oneLine(item->GetMeetingTopic()) + "\r\nURL:" + oneLine(item->GetJoinMeetingUrl()) +
      "\r\nX-ROOM-TIMEZONE:" + oneLine(timeZoneName) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  // Named by meeting number, so writing the same meeting again replaces its earlier file.
  const std::string file = icsFolder() + "/meeting-" + std::to_string(item->GetMeetingNumber()) + ".ics";
  // Mode 0600 lets only the owning user read the file, which holds the topic and the join link.
  if (!platform::writeFileAtomically(file, text, 0600)) return false;
  path = file;
  return true;
}

// The item belongs to created_ and lives until DestroyMeetingItem or reset(). It is a draft and on
// no list: ScheduleMeeting makes its own copy.
IMXMeetingItem* SimMeetingHelper::CreateMeetingItem(int32_t, int32_t) {
  created_.push_back(std::make_unique<SimMeetingItem>());
  created_.back()->timeZone = "UTC";
  return created_.back().get();
}

void SimMeetingHelper::DestroyMeetingItem(IMXMeetingItem* item) {
  // Frees only items from CreateMeetingItem. A pointer to a listed meeting, or null, matches
  // nothing here and is left alone.
  std::erase_if(created_, [&](const auto& owned) { return owned.get() == item; });
}

bool SimMeetingHelper::ListMeetingUpcoming(bool) {
  listUpcoming(0);
  return true;
}

// Answers a listing with the given result after the scenario's delay. The list itself is not
// touched; the event only tells the room to read it. loading_ is cleared before the sink is
// called, so a receiver that checks it sees the listing as finished.
void SimMeetingHelper::listUpcoming(int32_t result) {
  loading_ = true;
  // Set when the listing is requested, not when it is answered, so
  // CheckIfNeedToListUpcomingMeeting does not start a second one during the wait.
  listedOnce_ = true;
  engine_.answer(engine_.scenario_.listMs, [this, result](IMXPTAppSink& sink) {
    loading_ = false;
    sink.SinkMeetingEvent(kEventListed, result, nullptr);
  });
}

// The calendar methods from here on keep no state of their own: they choose the calendar kind and
// pass the call on, with Outlook mapped to Kind::Exchange.
bool SimMeetingHelper::ListGoogleCalendar() { return engine_.calendar().list(SimCalendar::Kind::Google); }

bool SimMeetingHelper::ListOutlookCalendar() { return engine_.calendar().list(SimCalendar::Kind::Exchange); }

bool SimMeetingHelper::InsertGoogleCalendarEvent(const Kit::CString& description, int64_t start, int64_t end,
                                                 const Kit::CString& title, bool checkedIn,
                                                 const Kit::CString& location, const Kit::CString& scheduledBy,
                                                 const std::vector<Kit::CString>& attendees) {
  return engine_.calendar().insert(SimCalendar::Kind::Google, description, start, end, title, checkedIn, location,
                                   scheduledBy, attendees);
}

bool SimMeetingHelper::InsertOutlookCalendarEvent(const Kit::CString& description, int64_t start, int64_t end,
                                                  const Kit::CString& title, bool checkedIn,
                                                  const Kit::CString& location, const Kit::CString& scheduledBy,
                                                  const std::vector<Kit::CString>& attendees) {
  return engine_.calendar().insert(SimCalendar::Kind::Exchange, description, start, end, title, checkedIn, location,
                                   scheduledBy, attendees);
}

bool SimMeetingHelper::DeleteGoogleCalendarEvent(const Kit::CString& eventId, bool scheduledByRoom) {
  return engine_.calendar().removeGoogle(eventId, scheduledByRoom);
}

bool SimMeetingHelper::DeleteOutlookCalendarEvent(const GOOGCalendarEvent_s& event, const Kit::CString& changeKey,
                                                  bool deletingRecurringMaster) {
  return engine_.calendar().removeExchange(event, changeKey, deletingRecurringMaster);
}

bool SimMeetingHelper::UpdateGoogleCalendarEventProperty(const GOOGCalendarEvent_s& event, const Kit::CString& name,
                                                         const Kit::CString& value, const Kit::CString& targetEventId) {
  // Google writes have no change key, so an empty one is passed. The update and set variants share
  // writeProperty and differ in its last flag; only this one also names a target event.
  return engine_.calendar().writeProperty(SimCalendar::Kind::Google, event, "", name, value, targetEventId, true);
}

bool SimMeetingHelper::SetGoogleCalendarEventProperty(const GOOGCalendarEvent_s& event, const Kit::CString& name,
                                                      const Kit::CString& value) {
  return engine_.calendar().writeProperty(SimCalendar::Kind::Google, event, "", name, value, "", false);
}

bool SimMeetingHelper::UpdateGoogleCalendarEventsProperties(const GOOGCalendarEvent_s&,
                                                            const std::vector<GOOGCalendarEvent_s>& events) {
  // The separate event argument is not used; the vector alone decides what is written.
  return engine_.calendar().writeProperties(SimCalendar::Kind::Google, events);
}

bool SimMeetingHelper::UpdateOutlookCalendarEventProperty(const GOOGCalendarEvent_s& event,
                                                          const Kit::CString& changeKey, const Kit::CString& name,
                                                          const Kit::CString& value) {
  return engine_.calendar().writeProperty(SimCalendar::Kind::Exchange, event, changeKey, name, value, "", true);
}

bool SimMeetingHelper::SetOutlookCalendarEventProperty(const GOOGCalendarEvent_s& event, const Kit::CString& changeKey,
                                                       const Kit::CString& name, const Kit::CString& value) {
  return engine_.calendar().writeProperty(SimCalendar::Kind::Exchange, event, changeKey, name, value, "", false);
}

bool SimMeetingHelper::UpdateOutlookCalendarEventsProperties(const std::vector<GOOGCalendarEvent_s>& events) {
  return engine_.calendar().writeProperties(SimCalendar::Kind::Exchange, events);
}

// False means the request was not taken: the new id is not positive, or the old one is not the
// room's current id. An id in use by another meeting returns true and is refused through the
// event.
bool SimMeetingHelper::ModifyPersonalMeetingID(int64_t oldId, int64_t newId) {
  if (newId <= 0 || oldId != engine_.scenario_.roomMeetingId) return false;
  SimMeetingItem* taken = find(newId);
  // The personal meeting itself does not count as a conflict, so asking for the id it already has
  // succeeds.
  if (taken && !taken->personal) {
    engine_.schedule(0, [](IMXPTAppSink& sink) {
      PTMeetingItemContent_s content;
      content.code = kPersonalIdOccupied;
      sink.SinkMeetingEvent(kEventPersonalIdUpdated, content.code, &content);
    });
    return true;
  }
  // Changed before the event is queued, so a receiver that reads the room's id on the event gets
  // the new one.
  engine_.scenario_.roomMeetingId = newId;
  // The personal meeting may be missing from the list. The id still changes then, and the event
  // carries a null item unless a meeting with the new number has been added by that time.
  if (SimMeetingItem* personal = find(oldId); personal && personal->personal) {
    personal->number = newId;
    personal->joinUrl = engine_.scenario_.domain + "/j/" + std::to_string(newId);
  }
  engine_.schedule(0, [this, newId](IMXPTAppSink& sink) {
    PTMeetingItemContent_s content;
    content.item = find(newId);
    sink.SinkMeetingEvent(kEventPersonalIdUpdated, 0, &content);
  });
  return true;
}

// The engine edits a webinar on its own web page; the simulation writes the request down.
void SimMeetingHelper::EditWebinar(int64_t meetingNumber) { engine_.record_.editedWebinars.push_back(meetingNumber); }

// Returns true only if an entry was removed, so an unknown id gives false.
bool SimMeetingHelper::DeleteHistory(int64_t historyId) {
  const size_t before = history_.size();
  std::erase_if(history_, [&](const auto& h) { return h->id == historyId; });
  return history_.size() != before;
}

bool SimMeetingHelper::ClearAllHistories() {
  history_.clear();
  return true;
}

IJMMeetingHistory* SimMeetingHelper::GetHistoryAtIndex(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= history_.size()) return nullptr;
  return history_[static_cast<size_t>(index)].get();
}

IJMMeetingHistory* SimMeetingHelper::GetHistoryByID(int64_t historyId) {
  for (const auto& h : history_) {
    if (h->id == historyId) return h.get();
  }
  return nullptr;
}

void SimMeetingHelper::CheckIfNeedToListUpcomingMeeting() {
  // Lists at most once between resets, as any listing sets listedOnce_, whoever asked for it.
  if (!listedOnce_) ListMeetingUpcoming(true);
}

int32_t SimMeetingHelper::GetGoogleCalendarEvents(std::vector<GOOGCalendarEvent_s>& events) {
  // The interface wants a number, so fetch's success becomes 1 and its failure 0.
  return engine_.calendar().fetch(SimCalendar::Kind::Google, events) ? 1 : 0;
}

int32_t SimMeetingHelper::GetOutlookCalendarEvents(std::vector<GOOGCalendarEvent_s>& events) {
  return engine_.calendar().fetch(SimCalendar::Kind::Exchange, events) ? 1 : 0;
}

// A room-system call rings for the system's ringMs and ends as the scenario says: answered (the
// system's user joins), busy, failed, not available or not answered. Typed-in addresses the scenario
// does not list are answered after a second.
bool SimMeetingHelper::CallRoomDevice(const dova_data::roomdevice_s& device) {
  // Needs callStatus 2, an IP address or an E.164 number to dial, and no other call still ringing.
  // callingDevice_ blocks a second call until the first ends or is cancelled.
  if (engine_.record_.callStatus != 2 || (device.ip.empty() && device.e164num.empty()) || callingDevice_) {
    return false;
  }
  ScenarioCallOutcome call{"answered", 1000};
  callingCrosses_ = false;
  for (const auto& system : engine_.scenario_.roomSystems) {
    // Empty fields are left out of the comparison; otherwise a device dialled by number would
    // match the first system that has no IP address. Either address is enough, and the first match
    // wins.
    if ((!device.ip.empty() && system.ip == device.ip) || (!device.e164num.empty() && system.e164 == device.e164num)) {
      call = system.call;
      callingCrosses_ = system.cancelCrosses;
      break;
    }
  }
  callingDevice_ = true;
  callingStatus_ = kRoomCallSettingUp;
  // Both values are captured by the callback, which compares them with the current ones to learn
  // whether its call or its meeting is over.
  const uint64_t attempt = ++roomCall_;
  const uint64_t meeting = engine_.joinGeneration_;
  const std::string userName = !device.name.empty() ? device.name : !device.ip.empty() ? device.ip : device.e164num;
  // An outcome word not named here counts as answered.
  const int32_t end = call.outcome == "busy"           ? kRoomCallBusy
                      : call.outcome == "failed"       ? kRoomCallFailed
                      : call.outcome == "notAvailable" ? kRoomCallNotAvailable
                      : call.outcome == "noAnswer"     ? kRoomCallNoAnswer
                                                       : kRoomCallAnswered;
  LOG_INFO_LINE << "[SimEngine] calling room system " << userName << ", it will end " << call.outcome;
  engine_.schedule(
      0, [](IMXPTAppSink& sink) { sink.SinkMeetingEvent(kEventRoomCallStatus, kRoomCallSettingUp, nullptr); });
  // Say attempt 1 is cancelled, which moves roomCall_ to 2, and the next call is attempt 3. The
  // outcome of attempt 1 is then dropped, as 1 is not 3. If it was marked as crossing, it is still
  // reported, but callingDevice_ and callingStatus_ are left alone because they now belong to
  // attempt 3.
  engine_.schedule(call.ringMs, [this, attempt, meeting, end, userName](IMXPTAppSink& sink) {
    const bool crossed = attempt == crossedCall_;
    if (!crossed && (attempt != roomCall_ || !callingDevice_)) return;  // cancelled, or a newer call
    if (!crossed) callingDevice_ = false;
    if (meeting != engine_.joinGeneration_) {  // the meeting ended meanwhile
      if (!crossed) callingStatus_ = 0;
      return;
    }
    if (crossed) {
      LOG_INFO_LINE << "[SimEngine] room system " << userName << " ends " << end
                    << " after the room cancelled the call";
    } else {
      callingStatus_ = end;
    }
    sink.SinkMeetingEvent(kEventRoomCallStatus, end, nullptr);
    if (end == kRoomCallAnswered) {
      PTH323CalloutUserInfo_s user;
      // Attempt 1 gets user id 16801. A cancel also advances the counter, so ids can skip values
      // but do not repeat from one attempt to the next.
      user.userId = kRoomSystemUserIdBase + static_cast<uint32_t>(attempt);
      user.userName = userName;
      sink.SinkMeetingEvent(kEventH323CalloutUserInfo, 0, &user);
    }
  });
  return true;
}

// Returns false when nothing is ringing, which includes a call that has already ended.
bool SimMeetingHelper::CancelCallRoomDevice() {
  if (!callingDevice_) return false;
  callingDevice_ = false;
  callingStatus_ = 0;
  // A cancelled call reports nothing more (the room has already moved on, and a late status would
  // read as the end of the next call it places), unless the system's outcome crosses the cancel.
  if (callingCrosses_) crossedCall_ = roomCall_;
  // Makes the queued outcome stale. It has to come after crossedCall_ is set, which needs the
  // number of the call being cancelled. Only the latest crossing call is remembered: an earlier
  // one still waiting is dropped.
  ++roomCall_;
  return true;
}

}  // namespace engine::sim
