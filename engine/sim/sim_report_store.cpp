/*
 * Files each problem report in a numbered private folder on disk. keep() secures the store's
 * folders, scans what is there to choose the next number, copies the attachments and only then
 * removes the oldest reports beyond the limit. No index is held in memory: the folder names are
 * the record, so numbering carries on across runs. keepDetails() adds its text file to a report
 * that keep() has returned.
 */
#include "engine/sim/sim_report_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"

namespace engine::sim {

namespace {

namespace fs = std::filesystem;

// Used both to write ids and to read them back, so folders under another prefix would no longer be
// counted or removed.
constexpr const char* kPrefix = "report-";
// An attachment is an archive volume of at most 500 MB; anything larger is not a report's.
constexpr uint64_t kMaxAttachmentBytes = 600ull << 20;

// Reads errno, so it must be called before any other call, such as close(), can change it.
std::string systemError() { return std::strerror(errno); }

// The report's number from a name "report-N"; nullopt for any other name.
std::optional<uint64_t> reportNumber(const std::string& name) {
  const size_t prefix = std::strlen(kPrefix);
  // At least one digit and at most 19 are accepted. The largest such number, 9999999999999999999,
  // is below the 64-bit limit of 18446744073709551615, so the sum below cannot overflow.
  if (name.size() <= prefix || name.size() > prefix + 19 || name.compare(0, prefix, kPrefix) != 0) return std::nullopt;
  uint64_t n = 0;
  for (size_t i = prefix; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    n = n * 10 + static_cast<uint64_t>(name[i] - '0');
  }
  return n;
}

// Makes the folder (and its missing parents) private, or makes an existing one of this user private;
// false with the reason for a link, a file or another user's folder.
bool makePrivateFolder(const fs::path& folder, std::string* why) {
  std::error_code ec;
  // The root is its own parent, and that ends the recursion.
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    struct stat parent {};
    // Only missing parents are made. An existing one, such as /tmp, is not checked or changed,
    // since it may belong to another user.
    if (::lstat(folder.parent_path().c_str(), &parent) != 0 && errno == ENOENT &&
        !makePrivateFolder(folder.parent_path(), why)) {
      return false;
    }
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    *why = "cannot make " + folder.string() + ": " + systemError();
    return false;
  }
  struct stat st {};
  // lstat does not follow a link, so a link at this name fails the folder test even when it leads
  // to a folder. This also settles the EEXIST case let through above.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    *why = folder.string() + " is not a folder of this user";
    return false;
  }
  // 077 covers the group's and others' bits: 0755 leaves 055 and is tightened, 0700 leaves 0 and
  // needs no change.
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
    *why = "cannot make " + folder.string() + " private: " + systemError();
    return false;
  }
  return true;
}

// The kept reports by number; what an earlier run left readable is made private on the way.
std::map<uint64_t, fs::path> keptReports(const fs::path& store) {
  // The map is ordered by number, and keep() relies on it: the oldest report is first and the
  // highest number last.
  std::map<uint64_t, fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(store, ec), end; !ec && it != end; it.increment(ec)) {
    const auto number = reportNumber(it->path().filename().string());
    if (!number || !it->is_directory(ec) || it->is_symlink(ec)) continue;
    out[*number] = it->path();
    ::chmod(it->path().c_str(), 0700);
    for (fs::directory_iterator file(it->path(), ec); !ec && file != end; file.increment(ec)) {
      if (file->is_regular_file(ec) && !file->is_symlink(ec)) ::chmod(file->path().c_str(), 0600);
    }
  }
  return out;
}

// Copies a regular file (no link) to a new file of mode 0600.
bool copyPrivately(const std::string& from, const fs::path& to, std::string* why) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) {
    *why = systemError();
    return false;
  }
  struct stat st {};
  // Checks the descriptor already open, so the file tested is the very one that is read, even if
  // the path is replaced meanwhile.
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = "not a file";
    ::close(in);
    return false;
  }
  // O_EXCL refuses an existing target. Two attachments with the same file name, such as /a/log.zip
  // and /b/log.zip, therefore make the copy fail instead of one overwriting the other.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0) {
    *why = "cannot make " + to.string() + ": " + systemError();
    ::close(in);
    return false;
  }
  const bool copied = platform::copyDescriptor(in, out, kMaxAttachmentBytes);
  if (!copied) *why = "cannot copy it (read or write failed, or larger than an archive volume)";
  // A write error may surface only at close, so its result counts towards success.
  const bool closed = ::close(out) == 0;
  if (copied && !closed) *why = "cannot write " + to.string() + ": " + systemError();
  ::close(in);
  return copied && closed;
}

}  // namespace

std::optional<SimReportStore::Kept> SimReportStore::keep(const std::vector<std::string>& attachments,
                                                         uint64_t atLeast, std::string* why) {
  std::string reason;
  // The helpers write their reason without a null test, so a caller's null is replaced by a local
  // string.
  if (!why) why = &reason;
  const fs::path store(folder_);
  // The service's folder above the reports is the store's too.
  if (!makePrivateFolder(store.parent_path(), why) || !makePrivateFolder(store, why)) return std::nullopt;
  std::map<uint64_t, fs::path> kept = keptReports(store);
  // With reports 3 and 7 kept, atLeast 5 gives 8 and atLeast 12 gives 12. An empty store gives
  // atLeast itself.
  const uint64_t number = std::max(atLeast, kept.empty() ? 0 : kept.rbegin()->first + 1);
  Kept report;
  report.number = number;
  report.id = kPrefix + std::to_string(number);
  const fs::path folder = store / report.id;
  report.folder = folder.string();
  if (::mkdir(folder.c_str(), 0700) != 0) {
    *why = "cannot make " + folder.string() + ": " + systemError();
    return std::nullopt;
  }
  std::error_code ec;
  for (const std::string& attachment : attachments) {
    const fs::path to = folder / fs::path(attachment).filename();
    if (!copyPrivately(attachment, to, why)) {
      *why = attachment + " cannot be kept: " + *why;
      // Takes away the copies made so far, including a partial one that copyPrivately() left.
      fs::remove_all(folder, ec);
      return std::nullopt;
    }
    report.files.push_back(to.string());
  }
  // The new report counts towards the limit, so an eleventh pushes out the oldest. Its number is
  // above all the kept ones, so it is last in the map and is not removed itself.
  kept[number] = folder;
  while (kept.size() > kKeptReports) {
    fs::remove_all(kept.begin()->second, ec);
    if (ec) {
      LOG_WARNING_LINE << "[SimEngine] an old report " << kept.begin()->second.string()
                       << " cannot be removed: " << ec.message();
    }
    // Dropped from the map even when the removal failed, otherwise the loop would not end. A
    // folder left on disk is found again by the next keep().
    kept.erase(kept.begin());
  }
  return report;
}

// Only values are escaped; keys are written as given and must not hold line breaks. A failure
// leaves the report and its attachments in place, and why may be null.
bool SimReportStore::keepDetails(const Kept& report, const std::vector<std::pair<std::string, std::string>>& details,
                                 std::string* why) {
  std::string text;
  for (const auto& [key, value] : details) {
    std::string scratch;
    text += key + ": " + std::string(logging::SafeLineText(value, scratch)) + "\n";
  }
  const fs::path path = fs::path(report.folder) / kDetailsFile;
  if (!platform::writeFileAtomically(path.string(), text, 0600)) {
    if (why) *why = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace engine::sim
