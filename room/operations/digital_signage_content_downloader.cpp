#include "room/operations/digital_signage_content_downloader.h"

#include <algorithm>

#include "platform/commonkit/logging.h"
#include "room/operations/digital_signage_content_item.h"
#include "room/operations/digital_signage_host.h"

namespace {

JRDigitalSignageContentDownloader*& sharedSlot() {
  static JRDigitalSignageContentDownloader* downloader = nullptr;
  return downloader;
}

#define DOWNLOADER_LOG(op) LOG_INFO_LINE << "-[JRDigitalSignageContentDownloader " op "]"

}  // namespace

JRDigitalSignageContentDownloader::JRDigitalSignageContentDownloader(room::operations::JRDigitalSignageHost& host)
    : host_(host) {
  sharedSlot() = this;
}

JRDigitalSignageContentDownloader::~JRDigitalSignageContentDownloader() {
  if (sharedSlot() == this) sharedSlot() = nullptr;
}

JRDigitalSignageContentDownloader* JRDigitalSignageContentDownloader::sharedDownloader() { return sharedSlot(); }

void JRDigitalSignageContentDownloader::downloadFileWithURL(const std::string& url, const std::string& contentID) {
  DOWNLOADER_LOG("downloadFileWithURL:contentID:") << " url = " << url << ", contentID = " << contentID;
  if (url.empty() || contentID.empty()) return;
  if (std::find(downloadingURLs_.begin(), downloadingURLs_.end(), url) != downloadingURLs_.end()) return;
  downloadingURLs_.push_back(url);
  const std::string folder = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  if (folder.empty()) return;
  const std::string requestID =
      host_.downloadDigitalSignage(url, folder + "/" + JRDigitalSignageContentCache::getCacheNameOfURL(url));
  if (!requestID.empty()) downloadRequestIds_.push_back(requestID);
}

void JRDigitalSignageContentDownloader::onDownloadDigitalSignage(const std::string& url, const std::string& requestID,
                                                                 int32_t result) {
  DOWNLOADER_LOG("onDownloadDigitalSignage:requestID:result:")
      << " url = " << url << ", requestID = " << requestID << ", result = " << result;
  if (url.empty() || requestID.empty()) return;
  std::erase(downloadingURLs_, url);
  std::erase(downloadRequestIds_, requestID);
}

void JRDigitalSignageContentDownloader::cancelDownloadDigitalSignage(const std::string& requestID) {
  host_.cancelDownloadDigitalSignage(requestID);
}

void JRDigitalSignageContentDownloader::cancelAllDownloadTask() {
  for (const auto& id : downloadRequestIds_) cancelDownloadDigitalSignage(id);
  downloadRequestIds_.clear();
  downloadingURLs_.clear();
}

void JRDigitalSignageContentDownloader::cleanup() {
  downloadRequestIds_.clear();
  downloadingURLs_.clear();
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
