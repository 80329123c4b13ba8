#pragma once

// The simulated service's store of the problem reports it received: each report's attachments (the
// room's packed logs) copied into a folder of its own, "<folder>/report-N/". What it keeps is a
// copy of the room's logs, so it is as private as they are: every folder of the store is 0700 and
// every file 0600, also a store an earlier run left readable. A room may send reports without end,
// so only the newest kKeptReports are kept; the older ones are removed as a new one comes. Numbers
// go on from the highest kept, so an id is never reused while its report may still be there.
//
//   SimReportStore store(SimEngine::reportArchiveFolder());
//   std::string why;
//   if (auto kept = store.keep({"/tmp/x/ZeduzadRoomsLog.zip"}, &why)) { kept->id; kept->files; }
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::sim {

class SimReportStore {
 public:
  static constexpr size_t kKeptReports = 10;

  struct Kept {
    uint64_t number = 0;             // N
    std::string id;                  // "report-N"
    std::string folder;              // <folder>/report-N
    std::vector<std::string> files;  // the copies, in the attachments' order
  };

  explicit SimReportStore(std::string folder) : folder_(std::move(folder)) {}

  // Copies the attachments into a new report's folder, numbered after `atLeast` and after every
  // report kept; nullopt (and nothing left behind) with the reason when one cannot be read or kept.
  std::optional<Kept> keep(const std::vector<std::string>& attachments, uint64_t atLeast, std::string* why);
  // Beside a kept report's volumes, what the service was told of it: the file kDetailsFile with one
  // "key: value" line each (control characters escaped, so a value cannot add lines); false with
  // the reason when it cannot be written.
  static constexpr const char* kDetailsFile = "report-details.txt";
  static bool keepDetails(const Kept& report, const std::vector<std::pair<std::string, std::string>>& details,
                          std::string* why);

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace engine::sim
