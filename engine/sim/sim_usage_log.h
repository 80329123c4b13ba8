#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "engine/api/usage_log_api.h"

namespace engine::sim {

// One usage event as the simulated engine received it.
struct SimUsageEvent {
  std::string location;
  std::string event;
  std::string subEvent;
  std::map<int32_t, std::string> tags;

  // Who triggered the event: the text of tag 106 (action_source), "" when the event has none.
  std::string source() const;
  // The text of a tag, "" when the event does not carry it.
  std::string tag(int32_t number) const;
  bool hasTag(int32_t number) const { return tags.count(number) != 0; }
};

// The simulated engine's usage log. It keeps every event the room hands over, in arrival order, for
// tests and the host stand-in to read, and writes each one to the process log as one info line, within
// the budget of whoever handed it over: the line a controller's request sets off counts against that
// controller's share of the log like the request's other lines, and a record the room must not lose
// comes inside the room's logging::KeptRecordScope, which finds it a share of its own:
//
//   [SimEngine usage] loc="In Meeting" event="Screen Share" sub="Airplay Start" tags={11:"8123", 106:"JRC"}
//
// A room that runs for weeks sends many events, so only the latest kMaxKept stay in memory;
// received() counts them all.
class SimUsageLog : public IMXPTAppUsageLog {
 public:
  static constexpr size_t kMaxKept = 4096;

  bool LogUsageTracking(const Kit::CString& location, const Kit::CString& event, const Kit::CString& subEvent,
                        const std::map<int32_t, Kit::CString>& tags) override;

  // The events kept, oldest first.
  const std::deque<SimUsageEvent>& events() const { return events_; }
  // Every event received since the last clear(), including those no longer kept.
  uint64_t received() const { return received_; }
  void clear();

  // Whether each event is also written to the process log (on by default).
  void setWritesToLog(bool on) { writesToLog_ = on; }
  bool writesToLog() const { return writesToLog_; }

  // The log line of an event, as written.
  static std::string describe(const SimUsageEvent& event);

 private:
  std::deque<SimUsageEvent> events_;
  uint64_t received_ = 0;
  bool writesToLog_ = true;
};

}  // namespace engine::sim
