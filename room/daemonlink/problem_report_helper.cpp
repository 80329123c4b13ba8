/*
 * Builds the title, body and case id of a problem report as plain strings. The wrapper turns
 * optional strings into pointers, null for a missing value, and passes them to the helper, which
 * writes into the caller's string and replaces what it held. Title and case id take the current
 * wall time unless the caller supplies one.
 */
#include "room/daemonlink/problem_report_helper.h"

#include <time.h>

#include <chrono>

namespace {

std::string localTime(platform::WallTime now, const char* format) {
  const time_t seconds = std::chrono::system_clock::to_time_t(now);
  tm local{};
  localtime_r(&seconds, &local);
  char buffer[256];
  // strftime returns 0 when the text does not fit, which gives an empty string and not an
  // unterminated one.
  const size_t length = std::strftime(buffer, sizeof buffer, format, &local);
  return std::string(buffer, length);
}

// The pointer borrows from the optional and is valid only while that lives unchanged. An empty
// string is not null, so it still counts as given.
const char* orNull(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

}  // namespace

void JPProblemReportHelper::GenerateTitle(std::string& out) { GenerateTitle(out, platform::clock().wallNow()); }

void JPProblemReportHelper::GenerateTitle(std::string& out, platform::WallTime now) {
  out = "Problem Report for Dova Rooms - " + localTime(now, "%Y/%m/%d %H:%M");
  // The fixed text is 32 characters and the date 16, so a usual title has 48 and is not cut.
  if (out.size() > 255) out.resize(255);
}

void JPProblemReportHelper::GenerateBody(std::string& out, const char* jpVersion, const char* jpcVersion,
                                         const char* mainEmail, const char* roomName, const char* problemDetail) {
  out.clear();
  auto line = [&](const char* label, const char* value) {
    // A null value drops its whole line, while an empty one still prints the label.
    if (value) out += std::string(label) + value + "\n";
  };
  line("Dova Rooms Version: ", jpVersion);
  line("Dova Rooms Controller Version: ", jpcVersion);
  line("Main Email: ", mainEmail);
  line("Room Name: ", roomName);
  out += "\nHere's more detail of the problem I encountered:\n";
  if (problemDetail) out += problemDetail;
}

void JPProblemReportHelper::GenerateCaseID(std::string& out, const char* roomName) {
  GenerateCaseID(out, roomName, platform::clock().wallNow());
}

void JPProblemReportHelper::GenerateCaseID(std::string& out, const char* roomName, platform::WallTime now) {
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // The remainder is negative for times before 1970, so it is shifted into 0 to 999: -1 becomes
  // 999.
  const int64_t millis = ((sinceEpoch % 1000) + 1000) % 1000;
  // The milliseconds are not padded: 7 ms gives ".7" and 70 ms gives ".70". Without a room name
  // the id begins with "_".
  out = std::string(roomName ? roomName : "") + "_" + localTime(now, "%H.%M.%S") + "." + std::to_string(millis);
}

std::string JPProblemReportHelperWrapper::generateTitle() {
  std::string out;
  JPProblemReportHelper::GenerateTitle(out);
  return out;
}

std::string JPProblemReportHelperWrapper::generateBodyWithJpVersion(const Text& jpVersion, const Text& jpcVersion,
                                                                    const Text& mainEmail, const Text& roomName,
                                                                    const Text& problemDetail) {
  std::string out;
  JPProblemReportHelper::GenerateBody(out, orNull(jpVersion), orNull(jpcVersion), orNull(mainEmail), orNull(roomName),
                                      orNull(problemDetail));
  return out;
}

std::string JPProblemReportHelperWrapper::generateCaseIDWithRoomName(const Text& roomName) {
  std::string out;
  JPProblemReportHelper::GenerateCaseID(out, orNull(roomName));
  return out;
}
