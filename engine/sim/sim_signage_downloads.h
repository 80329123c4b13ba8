#pragma once

// The engine's downloads of signage content: each one fetches an image or a video over HTTPS from the
// room's own service into the file the room named, on a worker thread of its own.
//
// While a download runs its bytes go to "<localPath>.jmdownload" (a name the room's cache lookup
// never returns); when it has arrived whole the file becomes "<localPath>.<extension>", the
// extension taken from what the bytes are (png, jpg, gif, mp4, webm) or, failing that, from the
// address's own extension when it is a known one, else "dat". A failed or cancelled download leaves
// no file behind. Only https addresses inside the service domain are fetched, the size is bounded,
// and the signage token goes with the request only to the service's own host.
//
// What all downloads pull together is bounded too, whatever the room asks for and however often: the
// bytes of an hour (Request::bytesPerHour, counted from the first download of the hour) hold what
// every download of it took in, failed, cancelled or whole. Each download reserves its cap from what
// the hour has left when it starts and gives back what it did not use when it ends; one that finds no
// whole cap left is refused for the hour (the engine reports that as its own result, which the room
// takes as "not now" rather than as a fault of the content), so no download is ever cut short by the
// budget and the hour never pulls more than its bytes.
//
//   SimSignageDownloads downloads([](const SimSignageDownloads::Finished& f) { ... });  // main queue
//   bool hourSpent = false;
//   std::string why = downloads.start(request, &hourSpent);   // "" when it runs
//   downloads.cancel(request.id);                 // the worker stops; nothing is reported

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/clock.h"
#include "platform/http/https_fetch.h"

namespace engine::sim {

class SimSignageDownloads {
 public:
  struct Request {
    std::string id;
    std::string url;
    std::string localPath;  // absolute; its folder must exist and not be a link
    bool addSuffix = true;
    Kit::CSensitiveString jak;  // sent as the "dsJak" header when not empty and the host is the service's
    std::string serviceAddress;
    std::string caFile;
    uint64_t maxBytes = 0;
    uint64_t bytesPerHour = 0;  // what all downloads may pull in an hour; 0: no bound but maxBytes
  };
  struct Finished {
    std::string id, url;
    std::string path;  // the file written, "" when the download failed
    uint32_t result = 0;  // 0 done, 1 failed
    std::string reason;   // why it failed, for the log
  };
  using FinishedFn = std::function<void(const Finished&)>;

  explicit SimSignageDownloads(FinishedFn finished) : finished_(std::move(finished)) {}
  SimSignageDownloads(const SimSignageDownloads&) = delete;
  SimSignageDownloads& operator=(const SimSignageDownloads&) = delete;

  // Starts the download; "" when it runs, else why it was refused (nothing is reported then).
  // `hourSpent` tells whether the refusal was for want of the hour's bytes alone.
  std::string start(Request request, bool* hourSpent = nullptr);
  void cancel(const std::string& id);
  void cancelAll();
  size_t running() const { return jobs_.size(); }
  // The bytes the downloads that ended in the current hour took in.
  uint64_t pulledThisHour() const { return spent_; }

  // The extension a finished file gets: from its first bytes, else the address's known extension.
  static std::string extensionFor(const std::string& firstBytes, const std::string& url);

 private:
  struct Job {
    std::unique_ptr<platform::http::BackgroundJob> job;
    uint64_t reserved = 0;
    // What the transfer took in, written by the worker before it returns.
    std::shared_ptr<std::atomic<uint64_t>> pulled;
  };
  // Charges the ended job's bytes to the hour and gives back the rest of its reservation.
  void settle(const Job& job);

  FinishedFn finished_;
  std::map<std::string, Job> jobs_;
  std::optional<platform::Duration> hourStart_;
  uint64_t spent_ = 0;
  uint64_t reserved_ = 0;
};

}  // namespace engine::sim
