#include "room/operations/digital_signage_content_downloader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/api/engine_records.h"
#include "platform/commonkit/logging.h"
#include "room/operations/digital_signage_content_item.h"
#include "room/operations/digital_signage_host.h"

namespace fs = std::filesystem;

namespace {

JRDigitalSignageContentDownloader*& sharedSlot() {
  static JRDigitalSignageContentDownloader* downloader = nullptr;
  return downloader;
}

#define DOWNLOADER_LOG(op) LOG_INFO_LINE << "-[JRDigitalSignageContentDownloader " op "]"

constexpr const char* kDownloadingExtension = ".jmdownload";
// More URLs known to have failed than every list together can name: a change of playlist forgets them.
constexpr size_t kMostFailuresKept = 60000;

int64_t wholeSeconds(platform::Duration d) { return std::chrono::duration_cast<std::chrono::seconds>(d).count(); }

}  // namespace

JRDigitalSignageContentDownloader::JRDigitalSignageContentDownloader(room::operations::JRDigitalSignageHost& host)
    : host_(host),
      log_(std::make_shared<logging::LogAccount>(kLogBurstBytes, kLogBytesPerSecond),
           "-[JRDigitalSignageContentDownloader] ", "lines of the signage content's downloads",
           ": their share of the log was spent") {
  sharedSlot() = this;
}

JRDigitalSignageContentDownloader::~JRDigitalSignageContentDownloader() {
  if (sharedSlot() == this) sharedSlot() = nullptr;
}

JRDigitalSignageContentDownloader* JRDigitalSignageContentDownloader::sharedDownloader() { return sharedSlot(); }

std::shared_ptr<logging::LogAccount> JRDigitalSignageContentDownloader::logShare() { return log_.take(); }

bool JRDigitalSignageContentDownloader::downloadFileWithURL(const std::string& url, const std::string& contentID) {
  if (url.empty() || contentID.empty()) return false;
  const bool underWay = std::any_of(running_.begin(), running_.end(), [&](const Running& r) { return r.url == url; });
  // Asked for while under way: the list still names it.
  if (underWay) runningForAnOldList_.erase(url);
  if (underWay || queuedURLs_.contains(url)) return false;
  if (isWaitingAfterFailure(url)) return false;
  if (refuseWhileFull()) return false;
  DOWNLOADER_LOG("downloadFileWithURL:contentID:") << " url = " << url << ", contentID = " << contentID;
  if (failedBefore(url)) {
    // It waits until the pass that asks for it has asked for everything: content that never failed
    // goes first wherever it stands in the list.
    retryQueue_.push_back(url);
    queuedURLs_.insert(url);
    if (!afterPass_.active()) {
      afterPass_ = platform::mainQueue().scheduleAfter(platform::Duration::zero(), [this] {
        const logging::ChargeScope charge(logShare());
        startQueued();
      });
    }
    return true;
  }
  if (running_.size() < limits_.downloadsAtOnce && !waitsForTheHour()) {
    start(url);
    return true;
  }
  queue_.push_back(url);
  queuedURLs_.insert(url);
  return true;
}

bool JRDigitalSignageContentDownloader::roomForFailedBefore() const {
  if (!queue_.empty()) return false;
  // One place stays for content that has not had its turn (unless there is only one).
  const size_t places = std::max<size_t>(limits_.downloadsAtOnce, 2) - 1;
  const auto held = std::count_if(running_.begin(), running_.end(), [](const Running& r) { return r.failedBefore; });
  return static_cast<size_t>(held) < places;
}

bool JRDigitalSignageContentDownloader::start(const std::string& url) {
  const std::string folder = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  const std::string requestID =
      folder.empty()
          ? std::string()
          : host_.downloadDigitalSignage(url, folder + "/" + JRDigitalSignageContentCache::getCacheNameOfURL(url));
  if (requestID.empty()) {
    failed(url, folder.empty() ? "there is no cache folder" : "the engine refused the download");
    return false;
  }
  const platform::Duration now = platform::clock().monotonic();
  Running running{url, requestID, {}, now, failedBefore(url), {{now, 0}}};
  // A download that never ends (a body that comes just fast enough for ever) would hold its place for
  // good.
  running.deadline = platform::mainQueue().scheduleAfter(limits_.longestDownload, [this, requestID] {
    const logging::ChargeScope charge(logShare());
    cut(requestID, "it ran longer than " + std::to_string(wholeSeconds(limits_.longestDownload)) + " s");
    startQueued();
  });
  running_.push_back(std::move(running));
  armRateCheck();
  return true;
}

void JRDigitalSignageContentDownloader::startQueued() {
  while (running_.size() < limits_.downloadsAtOnce && !waitsForTheHour()) {
    std::deque<std::string>* from = !queue_.empty()                                 ? &queue_
                                    : !retryQueue_.empty() && roomForFailedBefore() ? &retryQueue_
                                                                                    : nullptr;
    if (!from) return;
    if (refuseWhileFull()) return;
    const std::string url = from->front();
    from->pop_front();
    queuedURLs_.erase(url);
    if (isWaitingAfterFailure(url)) continue;
    start(url);
  }
}

void JRDigitalSignageContentDownloader::cut(const std::string& requestID, const std::string& why) {
  auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.requestID == requestID; });
  if (it == running_.end()) return;
  const std::string url = it->url;
  host_.cancelDownloadDigitalSignage(requestID);
  running_.erase(it);
  runningForAnOldList_.erase(url);
  failed(url, why);
}

void JRDigitalSignageContentDownloader::armRateCheck() {
  if (running_.empty()) {
    rateTimer_.cancel();
    return;
  }
  if (rateTimer_.active()) return;
  rateTimer_ = platform::mainQueue().scheduleAfter(limits_.rateCheckEvery, [this] {
    checkRates();
    armRateCheck();
  });
}

void JRDigitalSignageContentDownloader::checkRates() {
  const logging::ChargeScope charge(logShare());
  const platform::Duration now = platform::clock().monotonic();
  std::vector<std::pair<std::string, std::string>> slow;  // request, why
  for (auto& running : running_) {
    const std::optional<uint64_t> bytes = partialBytes(running.url);
    // In place already: the engine's report is on its way.
    if (!bytes) continue;
    running.weighed.emplace_back(now, *bytes);
    // The span weighed reaches back to the newest weighing at least rateGrace old.
    while (running.weighed.size() >= 2 && running.weighed[1].first <= now - limits_.rateGrace) {
      running.weighed.pop_front();
    }
    if (now - running.startedAt < limits_.rateGrace) continue;
    const auto& [since, then] = running.weighed.front();
    const double seconds = std::chrono::duration<double>(now - since).count();
    const uint64_t brought = *bytes >= then ? *bytes - then : 0;
    const uint64_t least = static_cast<uint64_t>(static_cast<double>(limits_.leastBytesPerSecond) * seconds);
    if (brought >= least) continue;
    slow.emplace_back(running.requestID, "it brought " + std::to_string(brought) + " bytes in the last " +
                                             std::to_string(wholeSeconds(now - since)) + " s (" +
                                             std::to_string(*bytes) + " in all), less than " +
                                             std::to_string(limits_.leastBytesPerSecond) + " bytes a second");
  }
  for (const auto& [requestID, why] : slow) cut(requestID, why);
  makeRoomForNewContent();
  startQueued();
}

void JRDigitalSignageContentDownloader::makeRoomForNewContent() {
  // Only content that has not had its turn is made room for, only while every place is taken, and not
  // while the engine would not start it.
  if (queue_.empty() || running_.size() < limits_.downloadsAtOnce || waitsForTheHour()) return;
  const platform::Duration now = platform::clock().monotonic();
  const size_t places = std::max<size_t>(limits_.downloadsAtOnce, 2) - 1;
  for (;;) {
    const Running* youngest = nullptr;
    size_t longOnes = 0;
    for (const auto& running : running_) {
      if (now - running.startedAt < limits_.longRunning) continue;
      ++longOnes;
      if (!youngest || running.startedAt > youngest->startedAt) youngest = &running;
    }
    if (longOnes <= places || !youngest) return;
    giveUpPlace(youngest->requestID, "it ran " + std::to_string(wholeSeconds(now - youngest->startedAt)) + " s and " +
                                         std::to_string(queue_.size()) + " items that have not had their turn wait");
  }
}

void JRDigitalSignageContentDownloader::giveUpPlace(const std::string& requestID, const std::string& why) {
  auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.requestID == requestID; });
  if (it == running_.end()) return;
  const std::string url = it->url;
  host_.cancelDownloadDigitalSignage(requestID);
  running_.erase(it);
  // The list no longer names it: it is not asked for again.
  if (runningForAnOldList_.erase(url) > 0) return;
  // It had its turn: it queues behind what has not had one, without a wait (a failure's count stays).
  Failure& failure = failures_[url];
  failure.retryAt = platform::Duration::zero();
  if (!queuedURLs_.contains(url)) {
    retryQueue_.push_back(url);
    queuedURLs_.insert(url);
  }
  LOG_INFO_LINE << "-[JRDigitalSignageContentDownloader] the download of " << url << " gives its place up (" << why
                << "); it is asked for again after them";
}

std::optional<uint64_t> JRDigitalSignageContentDownloader::partialBytes(const std::string& url) const {
  const std::string folder = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  if (folder.empty()) return 0;
  const std::string name = JRDigitalSignageContentCache::getCacheNameOfURL(url);
  struct stat st {};
  if (::lstat((folder + "/" + name + kDownloadingExtension).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    return static_cast<uint64_t>(st.st_size);
  }
  // No partial file: not begun yet (nothing arrived), or the whole file is in place already.
  if (JRDigitalSignageContentCache::getCachedPathWithURL(folder, url, "downloaded")) return std::nullopt;
  return 0;
}

void JRDigitalSignageContentDownloader::onDownloadDigitalSignage(const std::string& url, const std::string& requestID,
                                                                 int32_t result) {
  // Whatever the report sets off (the next downloads, the engine's lines as it is asked) writes within
  // the content's share.
  const logging::ChargeScope charge(logShare());
  DOWNLOADER_LOG("onDownloadDigitalSignage:requestID:result:")
      << " url = " << url << ", requestID = " << requestID << ", result = " << result;
  if (url.empty() || requestID.empty()) return;
  if (static_cast<uint32_t>(result) == MX_webservice::kSignageDownloadStartsFit) {
    // Not a download's end: the engine holds less for running downloads, and what it refused would start.
    // Under content set aside, that item is asked for again (the engine tells each that fits); under
    // content refused at its start the pause ends, and what was set aside still waits.
    const bool setAsideFits = releaseSetAside(url);
    if (!waitsForTheHour() && !setAsideFits) return;
    hourSpentTimer_.cancel();
    LOG_INFO_LINE << "-[JRDigitalSignageContentDownloader] the engine has signage bytes of the hour again: "
                  << queue_.size() + retryQueue_.size() << " items wait";
    endHourWait();
    return;
  }
  auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.requestID == requestID; });
  // A report of a download the room no longer waits for (cancelled, or given up as too long) changes
  // nothing.
  if (it == running_.end()) return;
  running_.erase(it);
  armRateCheck();
  const bool listed = runningForAnOldList_.erase(url) == 0;
  if (!listed && (static_cast<uint32_t>(result) == MX_webservice::kSignageDownloadHourSpent ||
                  static_cast<uint32_t>(result) == MX_webservice::kSignageDownloadNeedsMore)) {
    // Not started for the hour's bytes, and the list no longer names it: nothing waits for it.
    startQueued();
    return;
  }
  if (static_cast<uint32_t>(result) == MX_webservice::kSignageDownloadHourSpent) {
    waitForTheHour(url);
    return;
  }
  if (static_cast<uint32_t>(result) == MX_webservice::kSignageDownloadNeedsMore) {
    setAside(url);
    startQueued();
    return;
  }
  if (result != 0) {
    failed(url, "the engine reported result " + std::to_string(result));
  } else {
    weighCache(nullptr);
    if (cacheBytes_ > limits_.cacheBytes) {
      // The content that took the cache past its bound is not kept (the lookup wants a content ID only to
      // be told one; the file is named by the URL alone).
      if (auto path = JRDigitalSignageContentCache::getCachedPathWithURL(
              JRDigitalSignageContentCache::getDigitalSignageDirPath(), url, "downloaded")) {
        ::unlink(path->c_str());
      }
      weighCache(nullptr);
      failed(url, "it would take the cache past its bound of " + std::to_string(limits_.cacheBytes) + " bytes");
    } else {
      failures_.erase(url);
    }
  }
  startQueued();
}

void JRDigitalSignageContentDownloader::waitForTheHour(const std::string& url) {
  // Back to the head of its queue, behind those the same pause put back before it: it has not had its
  // turn, or keeps the one it had.
  const bool hadOne = failedBefore(url);
  std::deque<std::string>& queue = hadOne ? retryQueue_ : queue_;
  size_t& putBack = hadOne ? putBackRetried_ : putBackNew_;
  if (!waitsForTheHour()) putBackNew_ = putBackRetried_ = 0;
  if (queuedURLs_.insert(url).second) {
    putBack = std::min(putBack, queue.size());
    queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(putBack), url);
    ++putBack;
  }
  if (waitsForTheHour()) return;
  LOG_INFO_LINE << "-[JRDigitalSignageContentDownloader] the engine has none of the hour's signage bytes for "
                << "a start now (pulled or held by running downloads): " << queue_.size() + retryQueue_.size()
                << " items wait until the engine has bytes again (a download ends or holds less), tried again in "
                << wholeSeconds(limits_.hourSpentWait) << " s at the latest";
  hourSpentTimer_ = platform::mainQueue().scheduleAfter(limits_.hourSpentWait, [this] { endHourWait(); });
}

void JRDigitalSignageContentDownloader::setAside(const std::string& url) {
  if (!queuedURLs_.insert(url).second) return;
  setAside_.push_back(url);
  LOG_INFO_LINE << "-[JRDigitalSignageContentDownloader] the download of " << url
                << " needs more of the engine's signage bytes of the hour than are left: it waits aside ("
                << setAside_.size() << " in all) until the engine has them (a download ends or holds less), "
                << "the oldest set aside tried every " << wholeSeconds(limits_.hourSpentWait)
                << " s; the queue goes on";
  if (!setAsideTimer_.active()) armSetAsideWait();
}

void JRDigitalSignageContentDownloader::armSetAsideWait() {
  setAsideTimer_ = platform::mainQueue().scheduleAfter(limits_.hourSpentWait, [this] { retryOldestSetAside(); });
}

bool JRDigitalSignageContentDownloader::releaseSetAside(const std::string& url) {
  auto it = std::find(setAside_.begin(), setAside_.end(), url);
  if (it == setAside_.end()) return false;
  setAside_.erase(it);
  // Back to the head of its queue; it keeps its place in queuedURLs_.
  std::deque<std::string>& queue = failedBefore(url) ? retryQueue_ : queue_;
  queue.push_front(url);
  if (setAside_.empty()) setAsideTimer_.cancel();
  return true;
}

void JRDigitalSignageContentDownloader::retryOldestSetAside() {
  const logging::ChargeScope charge(logShare());
  if (setAside_.empty()) return;
  const std::string oldest = setAside_.front();
  LOG_INFO_LINE << "-[JRDigitalSignageContentDownloader] the download of " << oldest
                << " set aside a while ago is tried again (" << setAside_.size() << " set aside)";
  releaseSetAside(oldest);
  if (!setAside_.empty()) armSetAsideWait();
  startQueued();
}

void JRDigitalSignageContentDownloader::endHourWait() {
  const logging::ChargeScope charge(logShare());
  startQueued();
  // What the queue lost meanwhile (a meeting cancels it) is asked for again by the pass.
  if (retryHandler_) retryHandler_();
}

void JRDigitalSignageContentDownloader::failed(const std::string& url, const std::string& why) {
  Failure& failure = failures_[url];
  ++failure.inARow;
  platform::Duration wait = limits_.firstRetryWait;
  for (int i = 1; i < failure.inARow && wait < limits_.longestRetryWait; ++i) wait *= 2;
  wait = std::min(wait, limits_.longestRetryWait);
  failure.retryAt = platform::clock().monotonic() + wait;
  LOG_WARNING_LINE << "-[JRDigitalSignageContentDownloader] the download of " << url << " failed (" << why << "), "
                   << failure.inARow << " in a row: tried again in " << wholeSeconds(wait) << " s";
  armRetryTimer();
}

bool JRDigitalSignageContentDownloader::isWaitingAfterFailure(const std::string& url) const {
  auto it = failures_.find(url);
  return it != failures_.end() && platform::clock().monotonic() < it->second.retryAt;
}

void JRDigitalSignageContentDownloader::armRetryTimer() {
  const platform::Duration now = platform::clock().monotonic();
  std::optional<platform::Duration> next;
  for (const auto& [url, failure] : failures_) {
    if (failure.retryAt > now && (!next || failure.retryAt < *next)) next = failure.retryAt;
  }
  if (!next) {
    retryTimer_.cancel();
    return;
  }
  retryTimer_ = platform::mainQueue().scheduleAfter(*next - now, [this] { onRetryDue(); });
}

void JRDigitalSignageContentDownloader::onRetryDue() {
  const logging::ChargeScope charge(logShare());
  armRetryTimer();
  if (retryHandler_) retryHandler_();
}

void JRDigitalSignageContentDownloader::forgetFailures() {
  // The waits end; what failed is still known as such, so it queues behind what never failed. A list
  // of URLs that grows past any playlist's is let go of.
  if (failures_.size() > kMostFailuresKept) {
    failures_.clear();
  } else {
    for (auto& [url, failure] : failures_) failure = Failure{};
  }
  retryTimer_.cancel();
  // What waits is let go of: the pass that follows asks for what the new list names, in its order, and
  // tells which of the downloads under way it still names.
  dropWaiting();
  putBackNew_ = putBackRetried_ = 0;
  runningForAnOldList_.clear();
  for (const auto& running : running_) runningForAnOldList_.insert(running.url);
}

void JRDigitalSignageContentDownloader::dropWaiting() {
  afterPass_.cancel();
  queue_.clear();
  retryQueue_.clear();
  setAside_.clear();
  setAsideTimer_.cancel();
  queuedURLs_.clear();
}

void JRDigitalSignageContentDownloader::cancelDownloadDigitalSignage(const std::string& requestID) {
  host_.cancelDownloadDigitalSignage(requestID);
}

void JRDigitalSignageContentDownloader::cancelAllDownloadTask() {
  for (const auto& running : running_) cancelDownloadDigitalSignage(running.requestID);
  running_.clear();
  runningForAnOldList_.clear();
  rateTimer_.cancel();
  dropWaiting();
}

void JRDigitalSignageContentDownloader::cleanup() {
  running_.clear();
  runningForAnOldList_.clear();
  rateTimer_.cancel();
  dropWaiting();
  failures_.clear();
  retryTimer_.cancel();
  hourSpentTimer_.cancel();
}

std::vector<std::string> JRDigitalSignageContentDownloader::downloadingURLs() const {
  std::vector<std::string> urls;
  for (const auto& running : running_) urls.push_back(running.url);
  return urls;
}

std::optional<std::string> JRDigitalSignageContentDownloader::getCachedPathWithURL(const std::string& url,
                                                                                   const std::string& contentID) const {
  auto path = JRDigitalSignageContentCache::getCachedPathWithURL(
      JRDigitalSignageContentCache::getDigitalSignageDirPath(), url, contentID);
  if (path) {
    DOWNLOADER_LOG("getCachedPathWithURL:contentID:") << " filePath = " << *path;
  }
  return path;
}

std::optional<std::string> JRDigitalSignageContentDownloader::getCachedPathWithURL(const std::string& url,
                                                                                   const std::string& contentID,
                                                                                   const CachedFiles& cached) const {
  if (url.empty() || contentID.empty()) return std::nullopt;
  auto it = cached.find(JRDigitalSignageContentCache::getCacheNameOfURL(url));
  if (it == cached.end()) return std::nullopt;
  DOWNLOADER_LOG("getCachedPathWithURL:contentID:") << " filePath = " << it->second;
  return it->second;
}

JRDigitalSignageContentDownloader::CachedFiles JRDigitalSignageContentDownloader::cachedFiles() {
  CachedFiles files;
  weighCache(&files);
  return files;
}

void JRDigitalSignageContentDownloader::weighCache(CachedFiles* files) {
  uint64_t bytes = 0;
  for (const auto& file :
       JRDigitalSignageContentCache::listCacheFiles(JRDigitalSignageContentCache::getDigitalSignageDirPath())) {
    bytes += file.bytes;
    const fs::path path(file.path);
    if (files && path.extension() != kDownloadingExtension) files->emplace(path.stem().string(), file.path);
  }
  cacheBytes_ = bytes;
  if (!cacheFull()) saidFull_ = false;
}

bool JRDigitalSignageContentDownloader::refuseWhileFull() {
  if (!cacheFull()) return false;
  if (!saidFull_) {
    saidFull_ = true;
    LOG_WARNING_LINE << "-[JRDigitalSignageContentDownloader] the signage cache holds " << cacheBytes_
                     << " bytes, its bound is " << limits_.cacheBytes << ": no more content is downloaded ("
                     << queue_.size() + retryQueue_.size() + setAside_.size() << " waiting dropped)";
  }
  queue_.clear();
  retryQueue_.clear();
  setAside_.clear();
  setAsideTimer_.cancel();
  queuedURLs_.clear();
  return true;
}
