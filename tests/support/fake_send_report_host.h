#pragma once

// A JRSendReportHost whose answers are plain fields: the log items of every mask, the room name, the
// engine's report operation (recorded; refused at a chosen report), a private temporary folder and
// the real command runner, so the archive is made by the real zip tool. With `holdArchiveTool` the
// archive tool waits to start until the test lets it (or, so a test never hangs, a real-time bound
// passes), so a test sees what the room does while the logs are packed.

#include <chrono>
#include <condition_variable>
#include <mutex>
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
  platform::sys::CommandRunner* commandRunner() override { return runsPrograms ? &held_ : nullptr; }

  // Whether the archive tool was asked for, and lets a held one go on.
  bool archiveToolAsked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }
  void releaseArchiveTool() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

  std::vector<std::string> items;
  bool runsPrograms = true;
  std::optional<std::string> roomName = "Board Room";
  // The report (0 = first) the engine refuses; none refused when empty.
  std::optional<size_t> refuseAt;
  std::vector<JRProblemReport> reports;
  std::vector<int32_t> masks;
  int nextId = 0;
  bool holdArchiveTool = false;

 private:
  class HeldRunner : public platform::sys::CommandRunner {
   public:
    explicit HeldRunner(FakeSendReportHost& host) : host_(host) {}
    platform::sys::CommandResult run(const std::vector<std::string>& argv,
                                     const platform::sys::CommandOptions& options) override {
      {
        std::unique_lock lock(host_.mutex_);
        host_.asked_ = true;
        if (host_.holdArchiveTool) {
          host_.changed_.wait_for(lock, std::chrono::seconds(10), [&] { return host_.released_; });
        }
      }
      return host_.runner_.run(argv, options);
    }

   private:
    FakeSendReportHost& host_;
  };

  std::string temporaryFolder_;
  platform::sys::TaskCommandRunner runner_{""};
  HeldRunner held_{*this};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool asked_ = false;
  bool released_ = false;
};

}  // namespace room::test
