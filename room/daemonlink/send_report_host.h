#pragma once

// What the problem-report object (JRSendReportHelper) needs of the rest of the room module. The room
// control hub implements it; tests give a fake. Every call arrives on the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::sys {
class CommandRunner;
}

// One report as the engine's report operation takes it.
struct JRProblemReport {
  std::string email;
  std::string toName;
  std::string subject;
  std::string content;
  std::string caseID;
  std::vector<std::string> attachments;
};

class JRSendReportHost {
 public:
  virtual ~JRSendReportHost() = default;

  // The diagnostic facts written into the room log before the logs are collected, in order, each as
  // a label and its value.
  virtual std::vector<std::pair<std::string, std::string>> uploadingInfo() = 0;
  // The existing log files and folders of the kinds in the mask (the shared utility object's list).
  virtual std::vector<std::string> existingLogItems(int32_t mask) = 0;
  // The room name that controllers see; none when the room has no name.
  virtual std::optional<std::string> roomAbbreviatedName() = 0;
  // The engine's report operation: false when the engine refused the report; requestId gets the id
  // the engine gave, if any.
  virtual bool sendReport(const JRProblemReport& report, std::optional<std::string>& requestId) = 0;
  // Where private temporary folders are made.
  virtual std::string temporaryFolder() = 0;
  // Runs the archive tool; null when the room cannot run programs.
  virtual platform::sys::CommandRunner* commandRunner() = 0;
};
