#include "room/operations/digital_signage_content_downloader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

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

int64_t wholeSeconds(platform::Duration d) { return std::chrono::duration_cast<std::chrono::seconds>(d).count(); }

}  // namespace

JRDigitalSignageContentDownloader::JRDigitalSignageContentDownloader(room::operations::JRDigitalSignageHost& host)
    : host_(host) {
  sharedSlot() = this;
}

JRDigitalSignageContentDownloader::~JRDigitalSignageContentDownloader() {
  if (sharedSlot() == this) sharedSlot() = nullptr;
}

JRDigitalSignageContentDownloader* JRDigitalSignageContentDownloader::sharedDownloader() { return sharedSlot(); }

bool JRDigitalSignageContentDownloader::downloadFileWithURL(const std::string& url, const std::string& contentID) {
  if (url.empty() || contentID.empty()) return false;
  const bool underWay = std::any_of(running_.begin(), running_.end(), [&](const Running& r) { return r.url == url; });
  if (underWay || queuedURLs_.contains(url)) return false;
  if (isWaitingAfterFailure(url)) return false;
  if (refuseWhileFull()) return false;
  DOWNLOADER_LOG("downloadFileWithURL:contentID:") << " url = " << url << ", contentID = " << contentID;
  if (running_.size() < limits_.downloadsAtOnce) {
    start(url);
    return true;
  }
  queue_.push_back(url);
  queuedURLs_.insert(url);
  return true;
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
  Running running{url, requestID, {}};
  // A download that never ends (a body that trickles for ever) would hold its place for good.
  running.deadline = platform::mainQueue().scheduleAfter(limits_.longestDownload, [this, requestID] {
    auto it =
        std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.requestID == requestID; });
    if (it == running_.end()) return;
    const std::string url = it->url;
    host_.cancelDownloadDigitalSignage(requestID);
    running_.erase(it);
    failed(url, "it ran longer than " + std::to_string(wholeSeconds(limits_.longestDownload)) + " s");
    startQueued();
  });
  running_.push_back(std::move(running));
  return true;
}

void JRDigitalSignageContentDownloader::startQueued() {
  while (running_.size() < limits_.downloadsAtOnce && !queue_.empty()) {
    if (refuseWhileFull()) return;
    const std::string url = queue_.front();
    queue_.pop_front();
    queuedURLs_.erase(url);
    if (isWaitingAfterFailure(url)) continue;
    start(url);
  }
}

void JRDigitalSignageContentDownloader::onDownloadDigitalSignage(const std::string& url, const std::string& requestID,
                                                                 int32_t result) {
  DOWNLOADER_LOG("onDownloadDigitalSignage:requestID:result:")
      << " url = " << url << ", requestID = " << requestID << ", result = " << result;
  if (url.empty() || requestID.empty()) return;
  auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& r) { return r.requestID == requestID; });
  // A report of a download the room no longer waits for (cancelled, or given up as too long) changes
  // nothing.
  if (it == running_.end()) return;
  running_.erase(it);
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
  armRetryTimer();
  if (retryHandler_) retryHandler_();
}

void JRDigitalSignageContentDownloader::forgetFailures() {
  failures_.clear();
  retryTimer_.cancel();
}

void JRDigitalSignageContentDownloader::cancelDownloadDigitalSignage(const std::string& requestID) {
  host_.cancelDownloadDigitalSignage(requestID);
}

void JRDigitalSignageContentDownloader::cancelAllDownloadTask() {
  for (const auto& running : running_) cancelDownloadDigitalSignage(running.requestID);
  running_.clear();
  queue_.clear();
  queuedURLs_.clear();
}

void JRDigitalSignageContentDownloader::cleanup() {
  running_.clear();
  queue_.clear();
  queuedURLs_.clear();
  failures_.clear();
  retryTimer_.cancel();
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

std::set<std::string> JRDigitalSignageContentDownloader::cachedNames() {
  std::set<std::string> names;
  weighCache(&names);
  return names;
}

void JRDigitalSignageContentDownloader::weighCache(std::set<std::string>* names) {
  uint64_t bytes = 0;
  const std::string folder = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !folder.empty() && !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    bytes += static_cast<uint64_t>(st.st_size);
    if (names && it->path().extension() != kDownloadingExtension) names->insert(it->path().stem().string());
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
                     << queue_.size() << " waiting dropped)";
  }
  queue_.clear();
  queuedURLs_.clear();
  return true;
}
