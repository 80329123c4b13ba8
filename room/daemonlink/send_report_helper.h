#pragma once

// A problem report: the room writes a block of diagnostic facts into its log, copies its log files
// and folders of the requested kinds into a staging folder, packs them with the zip tool into volumes
// of at most 500 MB and sends every volume as its own report through the engine's report operation.
//
//   JRSendReportHelper reports(host);
//   reports.uploadDovaLogs2Address("it@example.com", "No sound", "details", "", 65535,
//                                  [](bool sent) { /* on the main queue, once the reports went */ });
//
// The staging folder and the archive live in a private folder (0700) made for each upload under the
// temporary folder, never under a fixed name in the shared /tmp: a failed upload removes it at once,
// a sent one keeps it until the next upload or clean-up. Oversized folders (1.1 GiB or more),
// unreadable files and names already taken are logged and skipped. One upload at a time: a request
// while one runs is refused. Main thread only. Copying and packing take as long as the logs are
// large (a minute and more for the largest sets), so they run on a worker of their own: the room's
// main queue, its daemon heartbeat among it, goes on meanwhile; the reports go from the main queue.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/background_job.h"
#include "room/daemonlink/send_report_host.h"

class JRSendReportHelper {
 public:
  // Folders this large or larger are not sent.
  static constexpr uint64_t kMaxFolderBytes = 1181116006;
  // The name the reports are addressed to: the support desk of the room's service.
  static constexpr const char* kAddresseeName = "Zeduzad Rooms Support";
  static constexpr const char* kStagingFolderName = "ZeduzadRoomsLogUpload";
  static constexpr const char* kAppLogsSubFolder = "ZeduzadRoomsApp";
  static constexpr const char* kAssistantLogsSubFolder = "ZeduzadRoomsAssistant";
  static constexpr const char* kZipFileName = "ZeduzadRoomsLog.zip";

  // A null host makes every upload fail. The volume size is the archive tool's ("500m"; tests make
  // small volumes).
  explicit JRSendReportHelper(JRSendReportHost* host, std::string volumeSize = "500m");
  ~JRSendReportHelper();
  JRSendReportHelper(const JRSendReportHelper&) = delete;
  JRSendReportHelper& operator=(const JRSendReportHelper&) = delete;

  // Starts an upload; `done` gets its outcome on the main queue once the reports went (false when
  // packing or sending failed), exactly once: at once when the upload is refused (no host, or one
  // runs). Answers whether the upload started.
  bool uploadDovaLogs2Address(const std::string& address, const std::string& subject, const std::string& content,
                              const std::string& caseID, int32_t type, std::function<void(bool)> done);
  // Stops an upload under way (waiting for a running archive tool; its `done` is not called), forgets
  // the last request ids and removes the last upload's private folder.
  void cleanup();

  // The request ids of the last report whose sending gave at least one; empty when none.
  std::vector<std::string> lastReportRequestIDGroup() const {
    return lastReportRequestIDGroup_.value_or(std::vector<std::string>{});
  }

  // The archive's volumes in sending order: the zip file, then ".z01" up to ".z99" beside it while
  // they exist; empty without a zip file.
  static std::vector<std::string> getUploadingZipFiles(const std::optional<std::string>& zipPath);
  // The staging subfolder for a log file, by the first rule its full path matches.
  static std::string getUploadLogFileFoldPath(const std::string& file, const std::string& stagingFolder);

  // The last upload's private folder, "" when none is kept.
  const std::string& uploadFolder() const { return uploadFolder_; }

 private:
  void appendUploadingInfo();
  // The private folder of a new upload (0700, under the host's temporary folder); none when it
  // cannot be made.
  std::optional<std::string> makeUploadFolder();
  // Copies the items into the upload's staging folder and packs them; the archive's path, none when
  // packing failed. Touches nothing of the helper: it runs on the packing worker.
  static std::optional<std::string> zipDovaLogFiles(const std::vector<std::string>& items,
                                                    const std::string& uploadFolder,
                                                    platform::sys::CommandRunner* runner,
                                                    const std::string& volumeSize, std::stop_token stop);
  bool sendOutDovaLogZipFile(const std::optional<std::string>& zipPath, const std::string& address,
                             const std::string& subject, const std::string& content, const std::string& caseID);
  void removeUploadFolder();

  JRSendReportHost* host_;
  std::string volumeSize_;
  std::optional<std::vector<std::string>> lastReportRequestIDGroup_;
  std::string uploadFolder_;
  bool uploading_ = false;
  // Copies and packs the logs of the upload under way.
  platform::BackgroundJob packing_;
};
