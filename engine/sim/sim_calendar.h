#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/api/engine_records.h"

class IMXPTAppSink;

namespace engine::sim {

class SimEngine;

// The room account's calendar in the simulated engine: one calendar per scenario, of the Google or
// the Exchange kind (the profile's calendar access says which; Google when both), holding events
// with organisers, attendees, times, rights, extended properties and change keys, and recurring
// series whose occurrences share the series' properties.
//
// The room's operations act on this state: list, fetch, insert, delete and property writes (the
// table in engine/api/calendar_api.h). Each is taken at once and answered from inside the engine's
// idle processing after its latency (scenario timing listMs for lists, calendarMs for the others),
// and a test can script the next answers of an operation: a failure code, a refusal (the engine
// does not take the request) or another latency. An operation of the other kind than the calendar's
// is refused. The engine also lists the calendar by itself after every sign-in, as the service does.
//
// Times reach the room as ISO 8601 texts in the room's time zone (the process clock's), with their
// offset ("2026-01-05T10:00:00+01:00", or "Z" for UTC).
class SimCalendar {
 public:
  enum class Kind { None, Google, Exchange };
  // The operations a test can script.
  enum class Operation { List, Insert, Delete, Property, Properties };

  static constexpr const char* kCheckInProperty = "DOVA_CheckInStatus";
  static constexpr const char* kAbsentProperty = "DOVA_AbsentTimesForRecurringMeeting";
  // The answer to a property write whose change key is not the event's current one (Exchange), and
  // to an operation on an event the calendar does not hold.
  static constexpr int32_t kChangeKeyConflict = 409;
  static constexpr int32_t kNoSuchEvent = 404;

  // One event or occurrence as the calendar keeps it.
  struct Event {
    GOOGCalendarEvent_s record;  // the fields the calendar holds; properties and keys are added on fetch
    int64_t start = 0;
    int64_t end = 0;
    int32_t version = 1;  // bumped by every write; part of the change key
    std::map<std::string, std::string> properties;
  };

  explicit SimCalendar(SimEngine& engine) : engine_(engine) {}

  // Rebuilds the calendar from the engine's scenario; pending answers are the engine's and go with it.
  void reset();
  Kind kind() const;

  // The events as the room fetches them, in start order; false when the calendar is not of the kind.
  bool fetch(Kind kind, std::vector<GOOGCalendarEvent_s>& out) const;
  // The event or occurrence with this id, or null.
  const Event* find(const std::string& eventId) const;
  const std::vector<Event>& events() const { return events_; }
  // The properties of a series, by its id.
  const std::map<std::string, std::string>* seriesProperties(const std::string& seriesId) const;
  // The current change key of an event ("" when there is none).
  std::string changeKey(const std::string& eventId) const;

  // Adds an event the service booked itself (a share-now meeting); answers its id.
  std::string book(const std::string& summary, int64_t start, int64_t end, int64_t meetingNumber, bool checkedIn);
  // The service's own booking of that meeting follows a new length of the meeting: it now ends
  // `minutes` after its start. False when the service booked nothing for the meeting.
  bool rebook(int64_t meetingNumber, int64_t minutes);

  // --- What a test scripts ---
  // The next `count` requests of the operation are answered with `result` (not 0: a failure).
  void failNext(Operation operation, int32_t result, int32_t count = 1);
  // The next `count` requests of the operation are refused at once (the call answers false).
  void refuseNext(Operation operation, int32_t count = 1);
  // Answers of the operation come this long after the request (the scenario's timing otherwise).
  void setLatencyMs(Operation operation, int64_t ms);
  // How many requests of the operation the engine took.
  int32_t requests(Operation operation) const;

  // --- The room's operations (through the meeting helper) ---
  bool list(Kind kind);
  // The engine lists the calendar by itself (after a sign-in).
  void listBySelf();
  bool insert(Kind kind, const Kit::CString& description, int64_t start, int64_t end, const Kit::CString& title,
              bool checkedIn, const Kit::CString& location, const Kit::CString& scheduledBy,
              const std::vector<Kit::CString>& attendees);
  bool removeGoogle(const Kit::CString& eventId, bool scheduledByRoom);
  bool removeExchange(const GOOGCalendarEvent_s& event, const Kit::CString& changeKey, bool deletingRecurringMaster);
  // targetEventId: Google only ("" = the record's own event); changeKey: Exchange only.
  bool writeProperty(Kind kind, const GOOGCalendarEvent_s& event, const Kit::CString& changeKey,
                     const Kit::CString& name, const Kit::CString& value, const Kit::CString& targetEventId,
                     bool withResult);
  bool writeProperties(Kind kind, const std::vector<GOOGCalendarEvent_s>& events);

 private:
  struct Script {
    std::vector<int32_t> answers;  // one per scripted request; kRefuse refuses
    int64_t latencyMs = -1;
    int32_t requests = 0;
  };
  static constexpr int32_t kRefuse = -2147483647 - 1;

  // Takes one request: false when scripted to refuse; otherwise the result to report.
  bool take(Operation operation, int32_t& result);
  int64_t latency(Operation operation) const;
  void report(Operation operation, int32_t event, int32_t result, std::function<void(IMXPTAppSink&, int32_t)> deliver);
  Event* findMutable(const std::string& eventId);
  // Writes one property on the event (a series' absent count goes to the series).
  void writeOne(Event& event, const std::string& name, const std::string& value);
  std::string keyOf(const Event& event) const;
  void sortByStart();

  SimEngine& engine_;
  std::vector<Event> events_;
  std::map<std::string, std::map<std::string, std::string>> series_;
  std::map<Operation, Script> scripts_;
  int64_t nextEventNumber_ = 1;
};

}  // namespace engine::sim
