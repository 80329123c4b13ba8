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
// every download of it took in, failed, cancelled or whole. Each running download holds what it can
// still take: what is left of the hour up to its cap when it starts, and once its response is in (before
// any of its body is kept) its declared length, or the whole cap for a body without one (the transfer
// never takes more than a body declares); an ended one holds nothing (what it took counts as pulled).
// A download that finds nothing left is refused for the hour; one whose response needs more than is
// left beside what the others pulled and hold ends as needing more (it keeps none of its body, and
// smaller content may still start). Each is reported as a result of its own, which the room takes as
// "not now" rather than as a fault of the content, so no download is ever cut short by the budget and
// the hour never pulls more than its bytes. When the latest download refused at its start, or one
// refused for its length, would fit again (another ended, was cancelled or declared less than it held,
// or a new hour began), startsFit hears of it once, so the room need not wait for a fixed time; of
// those refused for their length it hears of as many as fit together, the least needing first.
//
//   SimSignageDownloads downloads([](const SimSignageDownloads::Finished& f) { ... });  // main queue
//   downloads.setStartsFit([](const std::string& refusedId, const std::string& url) { ... });
//   bool hourSpent = false;
//   std::string why = downloads.start(request, &hourSpent);   // "" when it runs
//   downloads.cancel(request.id);                 // the worker stops; nothing is reported

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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
    uint32_t result = 0;  // 0 done, 1 failed, 4 needs more of the hour than is left (nothing kept)
    std::string reason;   // why it failed, for the log
  };
  using FinishedFn = std::function<void(const Finished&)>;
  // A download refused for the hour's bytes (the latest refused at its start, and each refused once its
  // response was in), once it would start again.
  using StartsFitFn = std::function<void(const std::string& refusedId, const std::string& url)>;

  explicit SimSignageDownloads(FinishedFn finished) : finished_(std::move(finished)) {}
  SimSignageDownloads(const SimSignageDownloads&) = delete;
  SimSignageDownloads& operator=(const SimSignageDownloads&) = delete;

  // Starts the download; "" when it runs, else why it was refused (nothing is reported then).
  // `hourSpent` tells whether the refusal was for want of the hour's bytes alone.
  std::string start(Request request, bool* hourSpent = nullptr);
  void setStartsFit(StartsFitFn startsFit) { startsFit_ = std::move(startsFit); }
  void cancel(const std::string& id);
  void cancelAll();
  size_t running() const { return jobs_.size(); }
  // The bytes the downloads that ended in the current hour took in.
  uint64_t pulledThisHour() const {
    std::lock_guard lock(mutex_);
    return spent_;
  }
  // Every byte the ended downloads took in since the engine started, as their transfers counted them
  // (not as the hour's bytes count them: what a download holds of the hour bounds what it is charged).
  uint64_t takenIn() const {
    std::lock_guard lock(mutex_);
    return takenIn_;
  }

  // The extension a finished file gets: from its first bytes, else the address's known extension.
  static std::string extensionFor(const std::string& firstBytes, const std::string& url);

 private:
  // What a download holds of the hour; the worker changes it once its response is in.
  struct Hold {
    uint64_t reserved = 0;
    uint64_t refusedNeed = 0;  // what its response needed when that did not fit
    bool gaveBack = false;     // the response gave part of it back, not told yet
  };
  struct Job {
    std::unique_ptr<platform::http::BackgroundJob> job;
    std::shared_ptr<Hold> hold;
    // What the transfer took in, written by the worker before it returns.
    std::shared_ptr<std::atomic<uint64_t>> pulled;
    // Where its bytes arrive meanwhile.
    std::string partial;
    uint64_t bytesPerHour = 0;
  };
  struct Waiting {
    std::string id, url;
    uint64_t need = 0, bytesPerHour = 0;
  };
  // Charges the ended job's bytes to the hour and gives back the rest of its reservation.
  void settle(const Job& job);
  // Tells startsFit of each refused download that would now start (once each): of those refused for
  // their length, the least needing first, as many as fit together.
  void tellIfStartsFit();
  // A new hour begins once the last one has passed (true then); called with the lock held.
  bool rollHour(platform::Duration now);
  // Why a download does not start: the hour's bytes, what is pulled and what running downloads hold;
  // with `need`, what its response needed and what the hour has left.
  std::string refusalLine(uint64_t bytesPerHour, platform::Duration now, uint64_t need);
  // What a running job has written so far.
  static uint64_t partialBytes(const Job& job);

  // Guards the hour's counts and every Hold: workers settle what their responses need.
  mutable std::mutex mutex_;
  FinishedFn finished_;
  StartsFitFn startsFit_;
  // The latest download refused at its start (it needs only a byte), and those refused once their
  // responses were in, one an address (the newest), at most kMostWaitingForMore: each is told of once
  // when it fits.
  static constexpr size_t kMostWaitingForMore = 512;
  std::optional<Waiting> waitingToStart_;
  std::vector<Waiting> waitingForMore_;
  std::map<std::string, Job> jobs_;
  std::optional<platform::Duration> hourStart_;
  uint64_t spent_ = 0;
  uint64_t takenIn_ = 0;
  uint64_t reserved_ = 0;
};

}  // namespace engine::sim
