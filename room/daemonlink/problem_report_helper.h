#pragma once

// The texts around a problem report that the web portal asks for: its title, its body and its case
// id. JPProblemReportHelper writes them into a string (a null pointer is a value not given); the
// wrapper takes and returns strings, std::nullopt for a value not given.
//
//   JPProblemReportHelperWrapper::generateCaseIDWithRoomName("Board Room");  // "Board Room_14.05.09.7"

#include <optional>
#include <string>

#include "platform/foundation/clock.h"

class JPProblemReportHelper {
 public:
  // "Problem Report for Dova Rooms - 2026/12/13 14:05", local time, at most 255 characters.
  static void GenerateTitle(std::string& out);
  static void GenerateTitle(std::string& out, platform::WallTime now);
  // One line per given value ("Dova Rooms Version: 5.1"), an empty line, the detail heading and the
  // detail as given, with no line end after it.
  static void GenerateBody(std::string& out, const char* jpVersion, const char* jpcVersion, const char* mainEmail,
                           const char* roomName, const char* problemDetail);
  // The room name (when given), "_", the local time as "HH.MM.SS", "." and the milliseconds.
  static void GenerateCaseID(std::string& out, const char* roomName);
  static void GenerateCaseID(std::string& out, const char* roomName, platform::WallTime now);
};

class JPProblemReportHelperWrapper {
 public:
  using Text = std::optional<std::string>;
  static std::string generateTitle();
  static std::string generateBodyWithJpVersion(const Text& jpVersion, const Text& jpcVersion, const Text& mainEmail,
                                               const Text& roomName, const Text& problemDetail);
  static std::string generateCaseIDWithRoomName(const Text& roomName);
};
