#pragma once

// The room's HTTPS fetch of an upgrade package and its detached signature.
//
// An update is fetched only from where the room's own service lives: https only, a host inside the
// configured service domain, answer 200 only (a redirect is an answer other than 200), a bounded
// size, and the bytes written under fixed names in the room's private staging folder, never under a
// name taken from the address or from a header. The transfer runs on a worker thread of its own,
// because the meeting engine, the screens and the controllers keep the main thread; whatever it
// reports reaches the main queue, where its owner hears it.
//
//   room::UpdateTransfer transfer(rules, [](const room::UpdateTransferResult& r) { ... });  // main queue
//   transfer.start(url, stagingFolder);
//   transfer.cancel();                        // also on destruction; a cancelled transfer reports nothing

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/commonkit/sensitive_string.h"
#include "platform/http/https_fetch.h"

namespace room {

// Where an update may come from and how large it may be.
struct UpdateTransferRules {
  // The room's service address ("https://rooms.example.com"); the package's host must lie in its domain.
  std::string serviceAddress;
  // Certificate authorities to trust besides the system's own, "" for the system's only.
  std::string caFile;
  uint64_t maxPackageBytes = 2ull << 30;
  uint64_t maxSignatureBytes = 64 << 10;
  // Proxy credentials for the package's address; they are offered only when a proxy asks for them.
  std::optional<std::pair<std::string, Kit::CSensitiveString>> proxyCredentials;
};

// Why an address is refused, or "" when it may be fetched (the rules of every fetch of the room).
inline std::string refuseUpdateAddress(const std::string& url, const std::string& serviceAddress) {
  return platform::http::refuseAddress(url, serviceAddress);
}

// The domain that the service address stands for ("rooms.example.com" -> "example.com").
inline std::string updateServiceDomain(const std::string& serviceAddress) {
  return platform::http::serviceDomain(serviceAddress);
}

// One progress or end report of a transfer.
struct UpdateTransferReport {
  // kProxyChallenge: a proxy on the way asked for its credentials (answered with rules.proxyCredentials
  // when there are any); told for the package and for its signature alike.
  enum class Kind { kResponse, kProgress, kProxyChallenge, kFinished, kFailed } kind = Kind::kFailed;
  long httpStatus = 0;          // kResponse: the answer's status
  uint64_t expectedBytes = 0;   // kResponse, kProgress: 0 while the server tells no length
  uint64_t receivedBytes = 0;   // kProgress
  std::string packagePath;      // kFinished: the package; its signature is packagePath + ".sig"
  std::string errorDomain;      // kFailed: "address", "http", "size", "transfer" or "file"
  std::string errorReason;      // kFailed: what went wrong, for the log
};

class UpdateTransfer {
 public:
  // The fixed names of the package and its signature inside the staging folder.
  static constexpr const char* kPackageName = "ZeduzadRoomsUpdate.deb";
  static constexpr const char* kSignatureSuffix = ".sig";

  using ReportFn = std::function<void(const UpdateTransferReport&)>;
  explicit UpdateTransfer(ReportFn report);
  ~UpdateTransfer();
  UpdateTransfer(const UpdateTransfer&) = delete;
  UpdateTransfer& operator=(const UpdateTransfer&) = delete;

  // Starts fetching url and url + ".sig" into the staging folder (which must exist and be private),
  // after stopping a transfer that is still running. The package and signature already there stay
  // until both new files have arrived whole.
  void start(const std::string& url, const std::string& stagingFolder, UpdateTransferRules rules);
  void cancel() { job_.cancel(); }
  bool running() const { return job_.running(); }

 private:
  ReportFn report_;
  platform::http::BackgroundJob job_;
};

}  // namespace room
