#pragma once

// A JRSendReportHost whose answers are plain fields: the log items of every mask, the room name, the
// engine's report operation (recorded; refused at a chosen report), a private temporary folder and
// the real command runner, so the archive is made by the real zip tool.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/task_command_runner.h"
#include "room/daemonlink/send_report_host.h"

namespace room::test {

class FakeSendReportHost : public JRSendReportHost {
 public:
  explicit FakeSendReportHost(std::string temporaryFolder) : temporaryFolder_(std::move(temporaryFolder)) {}

  std::vector<std::pair<std::string, std::string>> uploadingInfo() override { return {{"isCurrentAdminUser", "NO"}}; }
  std::vector<std::string> existingLogItems(int32_t mask) override {
    masks.push_back(mask);
    return items;
  }
  std::optional<std::string> roomAbbreviatedName() override { return roomName; }
  bool sendReport(const JRProblemReport& report, std::optional<std::string>& requestId) override {
    const size_t index = reports.size();
    reports.push_back(report);
    if (refuseAt && *refuseAt == index) return false;
    requestId = "req-" + std::to_string(++nextId);
    return true;
  }
  std::string temporaryFolder() override { return temporaryFolder_; }
  platform::sys::CommandRunner* commandRunner() override { return runsPrograms ? &runner_ : nullptr; }

  std::vector<std::string> items;
  bool runsPrograms = true;
  std::optional<std::string> roomName = "Board Room";
  // The report (0 = first) the engine refuses; none refused when empty.
  std::optional<size_t> refuseAt;
  std::vector<JRProblemReport> reports;
  std::vector<int32_t> masks;
  int nextId = 0;

 private:
  std::string temporaryFolder_;
  platform::sys::TaskCommandRunner runner_{""};
};

}  // namespace room::test
