#pragma once

// Keeps a log folder within bounds. Each filter record names a kind of log file by the start and
// end of its name and bounds how much of that kind is kept: at most `maxBytes` bytes and at most
// `maxFiles` files, the newest kept first. A file that matches no record falls to the fallback
// record, but only when its name holds ".log": other files in the folder (index files, state) are
// never touched.
//
//   std::vector<logging::LogFilterItem_s> filters{{"ViroDizazare", ".log", 283115520, 11}};
//   logging::CleanLogsWithFilters(folder + "/", filters, {"", "", 4294967295u, 20});
//
// Only regular files directly in the folder and owned by this process's user are counted or
// removed: symbolic links (the folder's own included), subfolders and other users' files are left
// alone, and nothing outside the folder is reached. The newest file of each kind, the one its
// program writes to, always stays.

#include <cstdint>
#include <string>
#include <vector>

namespace logging {

struct LogFilterItem_s {
  std::string prefix;
  std::string suffix;
  uint64_t maxBytes = 0;
  uint32_t maxFiles = 0;
};

// Answers how many files were removed; -1 when the folder cannot be opened (missing, or a link).
int CleanLogsWithFilters(const std::string& folder, const std::vector<LogFilterItem_s>& filters,
                         const LogFilterItem_s& fallback);

}  // namespace logging
