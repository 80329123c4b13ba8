#include "engine/sim/sim_usage_log.h"

#include <cstdio>

#include "platform/commonkit/logging.h"

namespace engine::sim {

namespace {

// A text in double quotes, with quotes, backslashes and control characters escaped, so that no text
// the room sends can break the line or forge another one.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string SimUsageEvent::source() const { return tag(106); }

std::string SimUsageEvent::tag(int32_t number) const {
  auto it = tags.find(number);
  return it == tags.end() ? std::string() : it->second;
}

bool SimUsageLog::LogUsageTracking(const Kit::CString& location, const Kit::CString& event,
                                   const Kit::CString& subEvent, const std::map<int32_t, Kit::CString>& tags) {
  SimUsageEvent received{location, event, subEvent, tags};
  ++received_;
  if (writesToLog_) {
    // Within the budget of the party whose request led to it, as every line its work sets off; the
    // room keeps the records it must not lose apart (logging::KeptRecordScope).
    LOG_INFO_LINE << describe(received);
  }
  events_.push_back(std::move(received));
  if (events_.size() > kMaxKept) events_.pop_front();
  return true;
}

void SimUsageLog::clear() {
  events_.clear();
  received_ = 0;
}

std::string SimUsageLog::describe(const SimUsageEvent& event) {
  std::string line = "[SimEngine usage] loc=" + quoted(event.location) + " event=" + quoted(event.event) +
                     " sub=" + quoted(event.subEvent) + " tags={";
  bool first = true;
  for (const auto& [number, text] : event.tags) {
    if (!first) line += ", ";
    first = false;
    line += std::to_string(number) + ":" + quoted(text);
  }
  line += "}";
  return line;
}

}  // namespace engine::sim
