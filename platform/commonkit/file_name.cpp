/*
 * Works out where shipped resources lie and how each program's log files are named and bounded.
 * The log-set functions build a fresh LogFileSet on each call; its methods then join a caller's
 * folder with the set's names, or test a bare file name against the same pattern. Those methods
 * never look at the disk, so a path they return may name no existing file.
 */
#include "platform/commonkit/file_name.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/foundation/log_folder.h"

namespace Kit {

namespace {

// The folder of this library (or of the executable it is linked into).
std::string folderOfThisLibrary() {
  Dl_info info{};
  // The address of a function in this very module makes dladdr report the file it was loaded from.
  if (::dladdr(reinterpret_cast<const void*>(&folderOfThisLibrary), &info) && info.dli_fname) {
    std::error_code ec;
    // Resolves links, so the folder is that of the real file, not of a link to it.
    auto path = std::filesystem::canonical(info.dli_fname, ec);
    if (!ec) return path.parent_path().string();
  }
  return ".";
}

}  // namespace

std::string CFileName::GetDovaResourcePath() {
  const char* env = std::getenv("ROOM_RESOURCES_DIR");
  // An empty variable counts as unset.
  return env && *env ? std::string(env) : folderOfThisLibrary() + "/resources";
}

std::string CFileName::GetLogParentPath() { return platform::processLogFolder(); }

std::string CFileName::GetDovaRoomsAssistantLogSubFolderName() { return "assistant"; }

std::string CFileName::GetDovaRoomsLogPrefixName() { return "ViroDizazare"; }

std::string CFileName::GetDovaAssistantLogPrefixName() { return "ZeduzadRoomsAssistant"; }

std::string CFileName::GetAutomationLogPrefixName() { return "jaapi"; }

// Eleven files of 24 MiB make 264 MiB, just under the 283115520 bytes (270 MiB) kept.
LogFileSet CFileName::RoomLogSet() { return {GetDovaRoomsLogPrefixName(), 10, int64_t{24} << 20, 283115520}; }

LogFileSet CFileName::AssistantLogSet() { return {GetDovaAssistantLogPrefixName(), 10, int64_t{2} << 20, 31457280}; }

LogFileSet CFileName::AutomationLogSet() { return {GetAutomationLogPrefixName(), 10, int64_t{2} << 20, 31457280}; }

LogFileSet CFileName::TranscodeLogSet() { return {"Transcode", 1, int64_t{1} << 20, 2097152}; }

LogFileSet CFileName::SignageLogSet() { return {"ZeduzadRoomsDigitalSignage", 10, int64_t{2} << 20, 31457280}; }

LogFileSet CFileName::GuardLogSet() { return {"ZeduzadRoomsHelper", 10, int64_t{2} << 20, 31457280}; }

LogFileSet CFileName::LogAssistantLogSet() { return {"ZeduzadRoomsLogAssistant", 10, int64_t{2} << 20, 31457280}; }

LogFileSet CFileName::UpdaterLogSet() { return {"ZeduzadRoomsUpdater", 10, int64_t{2} << 20, 31457280}; }

std::string LogFileSet::currentFile(const std::string& folder) const { return folder + "/" + prefix + ".log"; }

std::string LogFileSet::oldFile(const std::string& folder, int32_t n) const {
  return folder + "/" + prefix + "." + std::to_string(n) + ".log";
}

std::vector<std::string> LogFileSet::oldFiles(const std::string& folder) const {
  std::vector<std::string> out;
  for (int32_t n = 1; n <= oldCopies; ++n) out.push_back(oldFile(folder, n));
  return out;
}

bool LogFileSet::holds(const std::string& fileName) const {
  // The dot is part of the match, so a longer prefix that merely starts with this one is refused.
  if (prefix.empty() || fileName.rfind(prefix + ".", 0) != 0) return false;
  std::string rest = fileName.substr(prefix.size() + 1);
  if (rest == "log") return true;
  // For "jaapi.3.log" the rest is "3.log" and dot is 1; "jaapi..log" gives 0 and is refused.
  const size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string::npos || rest.substr(dot) != ".log") return false;
  // The number is not compared with oldCopies: "jaapi.57.log" belongs to the set though files()
  // does not list it.
  for (size_t i = 0; i < dot; ++i) {
    if (rest[i] < '0' || rest[i] > '9') return false;
  }
  return true;
}

std::vector<std::string> LogFileSet::files(const std::string& folder) const {
  std::vector<std::string> out{currentFile(folder)};
  for (auto& old : oldFiles(folder)) out.push_back(std::move(old));
  return out;
}

}  // namespace Kit
