#pragma once

// A problem report: the room writes a block of diagnostic facts into its log, copies its log files
// and folders of the requested kinds into a staging folder, packs them with the zip tool into volumes
// of at most 500 MB and sends every volume as its own report through the engine's report operation.
//
//   JRSendReportHelper reports(host);
//   reports.uploadDovaLogs2Address("it@example.com", "No sound", "details", "", 65535);
//
// The staging folder and the archive live in a private folder (0700) made for each upload under the
// temporary folder, never under a fixed name in the shared /tmp: a failed upload removes it at once,
// a sent one keeps it until the next upload or clean-up. Oversized folders (1.1 GiB or more),
// unreadable files and names already taken are logged and skipped. One upload at a time: a request
// while one runs is refused. Main thread only; the upload blocks it while the archive is made.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

  bool uploadDovaLogs2Address(const std::string& address, const std::string& subject, const std::string& content,
                              const std::string& caseID, int32_t type);
  // Forgets the last request ids and removes the last upload's private folder.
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
  std::optional<std::string> zipDovaLogFilesWithType(int32_t type);
  bool sendOutDovaLogZipFile(const std::optional<std::string>& zipPath, const std::string& address,
                             const std::string& subject, const std::string& content, const std::string& caseID);
  void removeUploadFolder();

  JRSendReportHost* host_;
  std::string volumeSize_;
  std::optional<std::vector<std::string>> lastReportRequestIDGroup_;
  std::string uploadFolder_;
  bool uploading_ = false;
};
