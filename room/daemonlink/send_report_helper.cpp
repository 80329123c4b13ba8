/*
 * Collects the room's log files and folders into a private temporary folder, packs them with zip
 * into volumes and hands each volume to the host as a problem report. The main queue reads what is
 * needed from the room, a background job copies and packs, and the result is posted back for
 * sending. One upload runs at a time, guarded by a flag that is cleared only when sending has
 * ended or on cleanup. The temporary folder stays after a successful upload and is removed by the
 * next upload, by cleanup or by the destructor.
 */
#include "room/daemonlink/send_report_helper.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "platform/system/command_runner.h"
#include "platform/system/tool_table.h"
#include "room/daemonlink/problem_report_helper.h"

namespace fs = std::filesystem;

namespace {

// Path parts that send a log file to a staging subfolder, in the order they are tried.
constexpr const char* kAppLogMarks[] = {"ZeduzadRooms_app", "/ZeduzadRooms/last_log_file_id.txt"};
// Both programs have a last_log_file_id.txt. The folder name in the mark tells them apart, and
// separate subfolders keep one from blocking the copy of the other.
constexpr const char* kAssistantLogMarks[] = {"/zeduzadphonesip.log", "/ZeduzadRooms_assistant",
                                              "/ZeduzadRoomsAssistant/last_log_file_id.txt"};

// symlink_status does not follow links, so a link to a folder is no folder here.
// isValidLogFileName does follow them: a link to a readable file is accepted, while a link to a
// folder fails both tests.
bool isValidFolderPath(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(path, ec));
}

bool isValidLogFileName(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::status(path, ec)) && ::access(path.c_str(), R_OK) == 0;
}

// The bytes below a folder; links are not followed.
uint64_t getFolderSize(const std::string& folder) {
  // A file whose size cannot be read adds nothing and the walk goes on. An error of the walk
  // itself ends it, and the sum so far is returned.
  uint64_t total = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code sizeError;
    if (it->is_regular_file(sizeError) && !it->is_symlink(sizeError)) {
      const auto size = it->file_size(sizeError);
      if (!sizeError) total += size;
    }
  }
  return total;
}

// Copies a folder under its own name, "1" appended while that name is taken. Copy errors are
// ignored; links are copied as links, never followed.
void copyFolder(const std::string& folder, const std::string& toFolder) {
  // If "logs" is taken the copy becomes "logs1", then "logs11".
  std::string name = fs::path(folder).filename().string();
  std::error_code ec;
  while (fs::exists(fs::symlink_status(toFolder + "/" + name, ec))) name += "1";
  fs::copy(folder, toFolder + "/" + name, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    LOG_INFO_LINE << "[JRSendReportHelper copyFolder:ToFolder:], " << folder << ", error = " << ec.message();
  }
}

bool copyFile(const std::string& file, const std::string& toFolder) {
  std::error_code ec;
  if (!isValidFolderPath(toFolder)) {
    LOG_INFO_LINE << "[JRSendReportHelper copyFile:ToFolder:], no folder " << toFolder;
    return false;
  }
  // With no copy options an existing target is an error, so of two files with the same name in one
  // subfolder the first is kept.
  const bool copied = fs::copy_file(file, toFolder + "/" + fs::path(file).filename().string(), fs::copy_options::none, ec);
  if (!copied) {
    LOG_INFO_LINE << "[JRSendReportHelper copyFile:ToFolder:], " << file << " not copied: " << ec.message();
  }
  return copied;
}

// create_directories returns false when the folder already exists, so success is judged by the
// error code.
bool createFolder(const std::string& folder) {
  std::error_code ec;
  const bool made = fs::create_directories(folder, ec);
  LOG_INFO_LINE << "[JRSendReportHelper createFolder], " << folder << ", created = " << made
                << (ec ? ", error = " + ec.message() : std::string());
  return !ec;
}

}  // namespace

// The volume size is passed unchanged to zip's -s option, so it must be in a form zip accepts,
// such as 10m.
JRSendReportHelper::JRSendReportHelper(JRSendReportHost* host, std::string volumeSize)
    : host_(host), volumeSize_(std::move(volumeSize)) {}

JRSendReportHelper::~JRSendReportHelper() {
  // The worker goes first: it packs inside the folder removed next.
  packing_.cancel();
  removeUploadFolder();
}

// The flag is cleared here because the step that normally does so belongs to the work just
// cancelled.
void JRSendReportHelper::cleanup() {
  packing_.cancel();
  uploading_ = false;
  lastReportRequestIDGroup_.reset();
  removeUploadFolder();
}

// The path is forgotten even if removal fails, so one folder is tried only once.
void JRSendReportHelper::removeUploadFolder() {
  if (uploadFolder_.empty()) return;
  std::error_code ec;
  fs::remove_all(uploadFolder_, ec);
  LOG_INFO_LINE << "[JRSendReportHelper removeUploadFolder], " << uploadFolder_
                << (ec ? ", error = " + ec.message() : std::string());
  uploadFolder_.clear();
}

// False means the request was refused. True only means it was taken up: if no folder can be made,
// done gets false before this returns true. Callers must take the outcome from done.
bool JRSendReportHelper::uploadDovaLogs2Address(const std::string& address, const std::string& subject,
                                                const std::string& content, const std::string& caseID, int32_t type,
                                                std::function<void(bool)> done) {
  LOG_INFO_LINE << "[JRSendReportHelper uploadDovaLogs2Address], email = " << address << ", subject = " << subject
                << ", content = " << content;
  if (uploading_) {
    LOG_WARNING_LINE << "[JRSendReportHelper uploadDovaLogs2Address], an upload is running, the request is refused";
  }
  if (!host_ || uploading_) {
    if (done) done(false);
    return false;
  }
  uploading_ = true;
  // What the upload needs of the room is read now, on the main queue; the worker gets copies.
  appendUploadingInfo();
  // The room's own lines still waiting in memory (the diagnostic block among them) go to its log
  // before the log is copied.
  logging::FlushProcessLog();
  // The list is read after the flush, so that log files the flush has just written can be on it.
  const std::vector<std::string> items = host_->existingLogItems(type);
  LOG_INFO_LINE << "[JRSendReportHelper zipDovaLogFilesWithType], type = " << type << ", count = " << items.size();
  const std::string reportSubject = "JR Mac - " + subject;
  std::string reportCaseID = caseID;
  if (reportCaseID.empty()) {
    reportCaseID = JPProblemReportHelperWrapper::generateCaseIDWithRoomName(host_->roomAbbreviatedName());
  }
  // The order at the end matters: the folder is dealt with and the flag cleared before done is
  // called, so done may start the next upload at once without being refused.
  auto send = [this, address, reportSubject, content, reportCaseID,
               done = std::move(done)](const std::optional<std::string>& zipPath) {
    const bool sent = sendOutDovaLogZipFile(zipPath, address, reportSubject, content, reportCaseID);
    // Nothing of a failed upload stays behind.
    if (!sent) removeUploadFolder();
    uploading_ = false;
    if (done) done(sent);
  };
  const std::optional<std::string> folder = makeUploadFolder();
  if (!folder) {
    send(std::nullopt);
    return true;
  }
  // The packing itself uses only captured values and not this object. The runner is a bare
  // pointer, though, and must outlive the job.
  packing_.start([items, folder = *folder, runner = host_->commandRunner(), volumeSize = volumeSize_,
                  send = std::move(send)](std::stop_token stop, const platform::BackgroundJob::Post& post) {
    std::optional<std::string> zipPath = zipDovaLogFiles(items, folder, runner, volumeSize, stop);
    post([send, zipPath = std::move(zipPath)] { send(zipPath); });
  });
  return true;
}

// These values are written to the log, not to the report text, and reach the reader inside the
// packed log.
void JRSendReportHelper::appendUploadingInfo() {
  for (const auto& [label, value] : host_->uploadingInfo()) {
    LOG_INFO_LINE << "[JRSendReportHelper appendUploadingInfo], " << label << " = " << value;
  }
}

// File names are tried before path marks, and a file that fits neither goes to the top of the
// staging folder. A path ending in /ZeduzadRoomsAssistant/last_log_file_id.txt misses the room's
// mark, because that needs a slash right after ZeduzadRooms, and is caught by the assistant's.
std::string JRSendReportHelper::getUploadLogFileFoldPath(const std::string& file, const std::string& stagingFolder) {
  // The room's and the assistant's log sets by the names their writers give them.
  const std::string name = fs::path(file).filename().string();
  if (Kit::CFileName::RoomLogSet().holds(name)) return stagingFolder + "/" + kAppLogsSubFolder;
  if (Kit::CFileName::AssistantLogSet().holds(name)) return stagingFolder + "/" + kAssistantLogsSubFolder;
  for (const char* mark : kAppLogMarks) {
    if (file.find(mark) != std::string::npos) return stagingFolder + "/" + kAppLogsSubFolder;
  }
  for (const char* mark : kAssistantLogMarks) {
    if (file.find(mark) != std::string::npos) return stagingFolder + "/" + kAssistantLogsSubFolder;
  }
  return stagingFolder;
}

std::optional<std::string> JRSendReportHelper::makeUploadFolder() {
  // The previous archive and staging folder go first.
  removeUploadFolder();
  std::error_code made;
  // The error is not looked at, since mkdtemp below fails if the parent folder is missing.
  fs::create_directories(host_->temporaryFolder(), made);
  std::string templ = host_->temporaryFolder() + "/" + kStagingFolderName + "-XXXXXX";
  // mkdtemp writes the random letters over the six X in place, hence the writable buffer, and
  // creates the folder for the owner alone.
  if (!::mkdtemp(templ.data())) {
    LOG_ERROR_LINE << "[JRSendReportHelper zipDovaLogFilesWithType], no private folder under " << host_->temporaryFolder();
    return std::nullopt;
  }
  uploadFolder_ = templ;
  return uploadFolder_;
}

// Runs on the worker. No path comes back when staging cannot be made, a stop is requested, zip
// cannot be started or it ends with a status other than 0.
std::optional<std::string> JRSendReportHelper::zipDovaLogFiles(const std::vector<std::string>& items,
                                                               const std::string& uploadFolder,
                                                               platform::sys::CommandRunner* runner,
                                                               const std::string& volumeSize, std::stop_token stop) {
  const std::string staging = uploadFolder + "/" + kStagingFolderName;
  if (!createFolder(staging)) return std::nullopt;
  // These two may fail without ending the upload; copyFile then logs the missing folder and skips
  // the file.
  createFolder(staging + "/" + kAppLogsSubFolder);
  createFolder(staging + "/" + kAssistantLogsSubFolder);
  for (const std::string& item : items) {
    // The room is ending: the upload ends with it.
    if (stop.stop_requested()) return std::nullopt;
    if (isValidFolderPath(item)) {
      // A folder of exactly the limit is left out too.
      if (getFolderSize(item) >= kMaxFolderBytes) {
        LOG_INFO_LINE << "[JRSendReportHelper zipDovaLogFilesWithType], " << item << " is bigger than 1.1 G, skipped";
        continue;
      }
      copyFolder(item, staging);
    } else if (isValidLogFileName(item)) {
      copyFile(item, getUploadLogFileFoldPath(item, staging));
    } else {
      LOG_INFO_LINE << "[JRSendReportHelper zipDovaLogFilesWithType], " << item << " is missing or unreadable";
    }
  }
  if (stop.stop_requested()) return std::nullopt;
  // Every entry of the staging folder, as the archive tool is given them (no shell expands a
  // pattern here).
  std::vector<std::string> entries;
  std::error_code ec;
  // Only the top level is listed, as zip's -r descends by itself. Hidden names are included, which
  // a shell's * would leave out.
  for (const auto& entry : fs::directory_iterator(staging, ec)) entries.push_back(entry.path().filename().string());
  // The directory order is unspecified; sorting gives the archive a steady order.
  std::sort(entries.begin(), entries.end());
  const std::string zipPath = uploadFolder + "/" + kZipFileName;
  // -m deletes the staged copies once they are packed, and -s splits the archive into volumes. The
  // archive lies beside the staging folder, not in it, so it cannot be packed into itself.
  std::vector<std::string> args{"-9", "-q", "-r", "-m", "-s", volumeSize, zipPath};
  args.insert(args.end(), entries.begin(), entries.end());
  // The archive holds the staged names relative to the staging folder, so the tool starts there
  // (env -C changes the folder without a shell).
  const auto zip = platform::sys::toolCommand("zip", args);
  std::vector<std::string> command{"env", "-C", staging};
  command.insert(command.end(), zip.begin(), zip.end());
  // Without a runner or a zip command the status is -1, which counts as failure like any other
  // value but 0.
  const int status = runner && !zip.empty() ? runner->run(command).status : -1;
  LOG_INFO_LINE << "[JRSendReportHelper zipFolder:ToZipFile:], cd " << staging << " && zip -9 -q -r -m -s " << volumeSize << " "
                << zipPath << " *, status = " << status;
  if (status != 0) return std::nullopt;
  return zipPath;
}

// zip gives the last part of a split archive the .zip ending and the earlier ones .z01, .z02 and
// so on. Three parts are thus returned as .zip, .z01, .z02, and the search ends at the first
// missing number.
std::vector<std::string> JRSendReportHelper::getUploadingZipFiles(const std::optional<std::string>& zipPath) {
  std::vector<std::string> volumes;
  std::error_code ec;
  if (!zipPath || !fs::is_regular_file(*zipPath, ec)) return volumes;
  volumes.push_back(*zipPath);
  const std::string stem = (fs::path(*zipPath).parent_path() / fs::path(*zipPath).stem()).string();
  for (int i = 1; i <= 99; ++i) {
    char suffix[16];  // room for any int, so the compiler can see no cut
    std::snprintf(suffix, sizeof suffix, ".z%02d", i);
    const std::string volume = stem + suffix;
    if (!fs::is_regular_file(volume, ec)) break;
    volumes.push_back(volume);
  }
  return volumes;
}

bool JRSendReportHelper::sendOutDovaLogZipFile(const std::optional<std::string>& zipPath, const std::string& address,
                                               const std::string& subject, const std::string& content,
                                               const std::string& caseID) {
  if (!zipPath) return false;
  std::vector<std::string> ids;
  for (const std::string& volume : getUploadingZipFiles(zipPath)) {
    LOG_INFO_LINE << "[JRSendReportHelper sendOutDovaLogZipFile], volume = " << volume;
    // Each volume travels in its own report; the shared subject and case ID show which ones belong
    // together.
    JRProblemReport report{address, kAddresseeName, subject, content, caseID, {volume}};
    std::optional<std::string> requestId;
    if (!host_->sendReport(report, requestId)) {
      LOG_WARNING_LINE << "[JRSendReportHelper sendOutDovaLogZipFile], the engine refused " << volume;
      // Volumes already accepted are not called back, and the request IDs of the previous upload
      // stay in place.
      return false;
    }
    if (requestId && !requestId->empty()) ids.push_back(*requestId);
  }
  // The stored group is replaced only if at least one ID came back, so an upload without IDs
  // leaves the earlier group standing.
  if (!ids.empty()) lastReportRequestIDGroup_ = std::move(ids);
  return true;
}
