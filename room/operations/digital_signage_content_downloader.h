#pragma once

// Keeps the signage content cache filled: asks the engine to download an image or video into the
// cache folder under the MD5 of its URL, remembers which URLs and requests are under way so the same
// URL is not asked for twice, and cancels them all when a meeting starts.
//
// What a playlist makes the room fetch is bounded, whatever the portal's lists hold:
// - a few downloads run at once (each is a connection, a thread and a partial file in the engine); the
//   rest wait in a queue and start as others end;
// - content that has not had its turn goes first: it waits ahead of content that had one (it failed,
//   or gave its place up, below), and content that had its turn starts only while nothing that has
//   not had one waits, in all but one of the places, so a few items that keep failing never hold
//   every place while new content waits;
// - a download running longer than Limits::longRunning is a long one: while content that has not had
//   its turn waits, long downloads hold all but one of the places, and the youngest long one beyond
//   that gives its place up (it is asked for again after that content, without a wait), so new
//   content starts within about a minute whatever rate the others keep;
// - a download must bring at least Limits::leastBytesPerSecond over each span of Limits::rateGrace
//   (weighed by its partial file every Limits::rateCheckEvery), else it is cancelled: a body that
//   trickles, or that comes in a burst and then trickles, frees its place within about the span;
// - the cache holds at most Limits::cacheBytes in all: a download that takes it past the bound is not
//   kept, and while it is full nothing more is asked for (said once);
// - a download that failed (the engine refused it, reported a failure, fell below the rate floor, or
//   outlived Limits::longestDownload and was cancelled) is not asked for again before a wait that
//   doubles with each failure in a row, from a minute up to hours, until the playlist changes
//   (forgetFailures: the waits end, the content still queues behind content that never had its turn).
//   When a wait ends, the manager's download pass runs again (setRetryHandler);
// - the engine's own bound (what it pulls in an hour) is no fault of the content: a download it did
//   not start for that goes back to its place in the queue, and nothing starts until the engine says
//   a download would start again (one of its downloads ended or holds less of the hour's bytes), or
//   Limits::hourSpentWait at the latest; then the queue is tried again in its order (one refusal a
//   try, not one an item). A download the engine ended because its response needs more than the hour
//   has left (a large body, or one without a length) is set aside and the queue goes on at once, as
//   smaller content may still fit; an item set aside is asked for again, ahead in its queue, when the
//   engine says it would start now; besides, the oldest one set aside is tried once every
//   Limits::hourSpentWait (a new hour, or a fit the engine no longer remembers), so what is set aside
//   costs the service at most one connection that the engine ends unkept a wait, however many wait.
// What the content costs the log is bounded the same way: every line a pass over the lists, a
// download's report or the downloader's own timers set off (the room's, and the engine's as it is
// asked) is charged to one share of the log (logShare), so a list of many items that all wait for the
// engine's hour writes at most the share's burst and what it earns back, whatever the list's length;
// the lines left out are counted and said in one line once the share has room again.
//   JRDigitalSignageContentDownloader downloader(host);
//   downloader.setRetryHandler([&] { manager.downloadContentInBackgroundIfNeeded(); });
//   const auto cached = downloader.cachedFiles();     // one look at the cache folder per pass
//   if (!downloader.getCachedPathWithURL(url, contentID, cached))
//     downloader.downloadFileWithURL(url, contentID);
//
// One downloader exists while the signage manager does; the hub reaches it for the engine's reports
// through sharedDownloader(). Everything runs on the main thread, on the process clock.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/commonkit/log_share.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"

namespace room::operations {
class JRDigitalSignageHost;
}
namespace logging {
class LogAccount;
}

class JRDigitalSignageContentDownloader {
 public:
  struct Limits {
    // Downloads the engine runs at once.
    size_t downloadsAtOnce = 3;
    // What the cache folder may hold in all, unfinished downloads included.
    uint64_t cacheBytes = 2ull << 30;
    // A download still running after this long is cancelled and counts as failed.
    platform::Duration longestDownload = std::chrono::hours(1);
    // The least a download must bring, in bytes a second over each span of rateGrace once the first
    // has passed; below it the download is cancelled and counts as failed. 4 KiB/s fetches a picture of
    // 100 KB in the grace and a clip of 14 MB within the hour.
    uint64_t leastBytesPerSecond = 4096;
    platform::Duration rateGrace = std::chrono::seconds(30);
    // A download running longer than this gives its place up to content that has not had its turn,
    // when long downloads would otherwise hold every place.
    platform::Duration longRunning = std::chrono::minutes(1);
    // Nothing starts for at most this long after the engine said its hour's bytes are spent (it ends
    // sooner when the engine says a download would start again); the oldest item set aside for
    // needing more than the hour has left is tried once a wait as long.
    platform::Duration hourSpentWait = std::chrono::minutes(1);
    // How often the running downloads are weighed against the floor.
    platform::Duration rateCheckEvery = std::chrono::seconds(5);
    // The wait after a failure, twice as long after each further failure in a row, up to the longest.
    platform::Duration firstRetryWait = std::chrono::minutes(1);
    platform::Duration longestRetryWait = std::chrono::hours(4);
  };

  // The share of the log the content's work writes against: it holds kLogBurstBytes and earns
  // kLogBytesPerSecond back.
  static constexpr uint64_t kLogBurstBytes = 128 * 1024;
  static constexpr uint64_t kLogBytesPerSecond = 512;

  explicit JRDigitalSignageContentDownloader(room::operations::JRDigitalSignageHost& host);
  ~JRDigitalSignageContentDownloader();
  JRDigitalSignageContentDownloader(const JRDigitalSignageContentDownloader&) = delete;
  JRDigitalSignageContentDownloader& operator=(const JRDigitalSignageContentDownloader&) = delete;

  // The downloader of the room's signage manager; null while there is none.
  static JRDigitalSignageContentDownloader* sharedDownloader();

  // The share of the log that the content's work is charged to (logging::ChargeScope); when it has
  // room again after lines were left out, says how many first.
  std::shared_ptr<logging::LogAccount> logShare();

  void setLimits(const Limits& limits) { limits_ = limits; }
  const Limits& limits() const { return limits_; }
  // Called when a failed download's wait has ended.
  void setRetryHandler(std::function<void()> handler) { retryHandler_ = std::move(handler); }

  // Asks the engine for the URL's content now, or queues it while Limits::downloadsAtOnce run. True
  // when it was asked for or queued; false when it is under way or queued already, waits after a
  // failure, when the cache is full, or when either text is empty.
  bool downloadFileWithURL(const std::string& url, const std::string& contentID);
  void onDownloadDigitalSignage(const std::string& url, const std::string& requestID, int32_t result);
  void cancelDownloadDigitalSignage(const std::string& requestID);
  // Cancels what runs and empties the queue; the failures and their waits stay, and so does a pause
  // for the engine's hour.
  void cancelAllDownloadTask();
  // A changed playlist: every URL is tried afresh, without a wait; what failed before still queues
  // behind what never failed. What waits in the queue or aside is let go of (the pass that follows asks
  // for what the new list names), so content no list names any more is not fetched; a download under
  // way that the pass does not ask for is not asked for again once it ends short (set aside, or giving
  // its place up).
  void forgetFailures();
  void cleanup();
  // The finished files of the cache folder and its sub-folders by cache name (getCacheNameOfURL), each
  // name with the full path of its first file in the walk's order.
  using CachedFiles = std::map<std::string, std::string>;
  // The cached file of the URL in the cache folder (logged when found).
  std::optional<std::string> getCachedPathWithURL(const std::string& url, const std::string& contentID) const;
  // The same from a look taken before (cachedFiles), logged the same when found.
  std::optional<std::string> getCachedPathWithURL(const std::string& url, const std::string& contentID,
                                                  const CachedFiles& cached) const;
  // The finished files, from one look at the folder, which also weighs the cache.
  CachedFiles cachedFiles();
  // Whether the cache held its bound at the last look.
  bool cacheFull() const { return cacheBytes_ >= limits_.cacheBytes; }

  // The URLs under way now.
  std::vector<std::string> downloadingURLs() const;
  // Whether the URL waits after a failure now.
  bool isWaitingAfterFailure(const std::string& url) const;
  // Whether the URL had its turn: it failed, or gave its place up (waiting or not).
  bool hadItsTurn(const std::string& url) const { return failures_.contains(url); }
  // Whether nothing starts now because the engine's hour is spent.
  bool waitsForTheHour() const { return hourSpentTimer_.active(); }
  // The URLs set aside because they need more of the engine's hour than it has left.
  const std::deque<std::string>& setAsideForTheHour() const { return setAside_; }

 private:
  struct Running {
    std::string url;
    std::string requestID;
    platform::TimerHandle deadline;
    platform::Duration startedAt{};
    bool failedBefore = false;
    // What its partial file held at each weighing (when, bytes), from its start on, back to the
    // newest one at least rateGrace old.
    std::deque<std::pair<platform::Duration, uint64_t>> weighed;
  };
  // Content that had its turn: after a failure (inARow > 0) it waits until retryAt; content that gave
  // its place up has no wait.
  struct Failure {
    int inARow = 0;
    platform::Duration retryAt{};
  };

  // Asks the engine now; false when it refused (counted as a failure).
  bool start(const std::string& url);
  // Starts queued downloads while there is room: what never failed first.
  void startQueued();
  bool failedBefore(const std::string& url) const { return failures_.contains(url); }
  // Whether content that failed before may take a place now.
  bool roomForFailedBefore() const;
  // Ends a running download: the engine is told to stop and it counts as failed.
  void cut(const std::string& requestID, const std::string& why);
  void armRateCheck();
  void checkRates();
  // Long downloads beyond all but one place give theirs up while content that has not had its turn
  // waits.
  void makeRoomForNewContent();
  // Takes a running download off the engine: it had its turn, and queues again without a wait.
  void giveUpPlace(const std::string& requestID, const std::string& why);
  // The engine did not start the URL for want of the hour's bytes: back to its queue, and a pause.
  void waitForTheHour(const std::string& url);
  // The pause for the engine's hour is over: the queue goes on, and the pass asks for what it lost.
  void endHourWait();
  // The engine ended the URL's download as needing more of the hour than is left: it waits aside while
  // the queue goes on.
  void setAside(const std::string& url);
  // The URL set aside goes back to the head of its queue; false when it was not set aside.
  bool releaseSetAside(const std::string& url);
  // Tries the oldest item set aside, and waits again while any is.
  void retryOldestSetAside();
  void armSetAsideWait();
  // Empties the queues and what is set aside (what runs goes on).
  void dropWaiting();
  // The bytes of the URL's partial file; nullopt when the download has already been put in place.
  std::optional<uint64_t> partialBytes(const std::string& url) const;
  void failed(const std::string& url, const std::string& why);
  void armRetryTimer();
  void onRetryDue();
  // Looks at the cache folder: its weight, and the finished files when asked.
  void weighCache(CachedFiles* files);
  // Whether the cache is full now; says so once while it stays full, and lets the queue go.
  bool refuseWhileFull();

  room::operations::JRDigitalSignageHost& host_;
  Limits limits_;
  std::vector<Running> running_;
  // Content that never failed, and content that failed before.
  std::deque<std::string> queue_;
  std::deque<std::string> retryQueue_;
  std::set<std::string> queuedURLs_;
  std::map<std::string, Failure> failures_;
  platform::TimerHandle retryTimer_;
  platform::TimerHandle rateTimer_;
  // Starts what failed before once the pass that asked for it is over.
  platform::TimerHandle afterPass_;
  // Runs while nothing may start because the engine's hour is spent.
  platform::TimerHandle hourSpentTimer_;
  // Downloads under way when the playlist changed that the pass after it has not asked for: the new list
  // does not name them.
  std::set<std::string> runningForAnOldList_;
  // Content that needs more of the engine's hour than was left, in the order it was set aside (its URLs
  // stay in queuedURLs_), and when it is asked for again at the latest.
  std::deque<std::string> setAside_;
  platform::TimerHandle setAsideTimer_;
  // How many items the pause put back at the head of each queue, in the order they had.
  size_t putBackNew_ = 0;
  size_t putBackRetried_ = 0;
  std::function<void()> retryHandler_;
  uint64_t cacheBytes_ = 0;
  bool saidFull_ = false;
  logging::LogShare log_;
};
