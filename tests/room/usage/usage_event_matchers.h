#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/sim/sim_usage_log.h"

namespace room::test {

// One usage event as a test expects the engine to receive it.
struct ExpectedUsageEvent {
  std::string location;
  std::string event;
  std::string subEvent;
  std::map<int32_t, std::string> tags;
};

inline std::ostream& operator<<(std::ostream& out, const ExpectedUsageEvent& e) {
  out << "{loc=\"" << e.location << "\" event=\"" << e.event << "\" sub=\"" << e.subEvent << "\" tags={";
  for (const auto& [tag, text] : e.tags) out << tag << ":\"" << text << "\" ";
  return out << "}}";
}

inline ExpectedUsageEvent asExpected(const engine::sim::SimUsageEvent& e) {
  return {e.location, e.event, e.subEvent, e.tags};
}

inline bool operator==(const ExpectedUsageEvent& a, const ExpectedUsageEvent& b) {
  return a.location == b.location && a.event == b.event && a.subEvent == b.subEvent && a.tags == b.tags;
}

// Every event the usage log kept, in order, in the form tests compare.
inline std::vector<ExpectedUsageEvent> receivedEvents(const engine::sim::SimUsageLog& log) {
  std::vector<ExpectedUsageEvent> out;
  for (const auto& e : log.events()) out.push_back(asExpected(e));
  return out;
}

}  // namespace room::test
