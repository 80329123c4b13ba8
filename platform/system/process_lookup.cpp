#include "platform/system/process_lookup.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>

#include "platform/foundation/files.h"

namespace platform::sys {

namespace {

// /proc files report a size of 0, so read them with a plain bounded read.
std::string readProcFile(const std::string& path, size_t max) {
  FILE* f = std::fopen(path.c_str(), "re");
  if (!f) return {};
  std::string out(max, '\0');
  size_t n = std::fread(out.data(), 1, max, f);
  std::fclose(f);
  out.resize(n);
  return out;
}

bool matches(const std::string& procDir, const std::string& name) {
  std::string cmdline = readProcFile(procDir + "/cmdline", 4096);
  if (!cmdline.empty()) {
    std::string first = cmdline.substr(0, cmdline.find('\0'));
    auto slash = first.rfind('/');
    std::string base = slash == std::string::npos ? first : first.substr(slash + 1);
    if (base == name) return true;
  }
  if (name.size() > 15) return false;
  std::string comm = readProcFile(procDir + "/comm", 64);
  while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\0')) comm.pop_back();
  return cmdline.empty() && comm == name;
}

}  // namespace

std::vector<pid_t> ProcProcessLookup::find(const std::string& name) const {
  std::vector<pid_t> ids;
  if (name.empty()) return ids;
  DIR* dir = ::opendir(procRoot_.c_str());
  if (!dir) return ids;
  while (dirent* entry = ::readdir(dir)) {
    const std::string id = entry->d_name;
    if (id.empty() || !std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); })) continue;
    if (matches(procRoot_ + "/" + id, name)) ids.push_back(static_cast<pid_t>(std::stol(id)));
  }
  ::closedir(dir);
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace platform::sys
