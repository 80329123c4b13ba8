#pragma once

// Keeps the signage content cache filled: asks the engine to download an image or video into the
// cache folder under the MD5 of its URL, remembers which URLs and requests are under way so the same
// URL is not asked for twice, and cancels them all when a meeting starts. The engine reports each
// finished download; its result is not examined (a failed download shows up as a missing cached file
// at the manager's next download pass).
//
// One downloader exists while the signage manager does; the hub reaches it for the engine's reports
// through sharedDownloader(). Everything runs on the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace room::operations {
class JRDigitalSignageHost;
}

class JRDigitalSignageContentDownloader {
 public:
  explicit JRDigitalSignageContentDownloader(room::operations::JRDigitalSignageHost& host);
  ~JRDigitalSignageContentDownloader();
  JRDigitalSignageContentDownloader(const JRDigitalSignageContentDownloader&) = delete;
  JRDigitalSignageContentDownloader& operator=(const JRDigitalSignageContentDownloader&) = delete;

  // The downloader of the room's signage manager; null while there is none.
  static JRDigitalSignageContentDownloader* sharedDownloader();

  void downloadFileWithURL(const std::string& url, const std::string& contentID);
  void onDownloadDigitalSignage(const std::string& url, const std::string& requestID, int32_t result);
  void cancelDownloadDigitalSignage(const std::string& requestID);
  void cancelAllDownloadTask();
  void cleanup();
  // The cached file of the URL in the cache folder (logged when found).
  std::optional<std::string> getCachedPathWithURL(const std::string& url, const std::string& contentID) const;

  const std::vector<std::string>& downloadingURLs() const { return downloadingURLs_; }
  const std::vector<std::string>& downloadRequestIds() const { return downloadRequestIds_; }

 private:
  room::operations::JRDigitalSignageHost& host_;
  std::vector<std::string> downloadingURLs_;
  std::vector<std::string> downloadRequestIds_;
};
