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
//   SimSignageDownloads downloads([](const SimSignageDownloads::Finished& f) { ... });  // main queue
//   std::string why = downloads.start(request);   // "" when it runs
//   downloads.cancel(request.id);                 // the worker stops; nothing is reported

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/commonkit/sensitive_string.h"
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
  std::string start(Request request);
  void cancel(const std::string& id);
  void cancelAll();
  size_t running() const { return jobs_.size(); }

  // The extension a finished file gets: from its first bytes, else the address's known extension.
  static std::string extensionFor(const std::string& firstBytes, const std::string& url);

 private:
  FinishedFn finished_;
  std::map<std::string, std::unique_ptr<platform::http::BackgroundJob>> jobs_;
};

}  // namespace engine::sim
