#pragma once

// The room system's one HTTPS client: fetches one address into one file, and runs such fetches on a
// worker thread whose reports reach the main queue.
//
// Everything the room fetches from the network (upgrade packages, signage content) comes from where
// the room's own service lives, so the rules are the same for every caller: https only (no other
// scheme, no redirect: an answer other than 200 is a failure), a host inside the configured service
// domain, no user name in the address, a bounded size, and the bytes written to a file the caller
// names, created afresh (0600, no link followed) and removed again when the fetch fails. A name the
// server suggests is never used. A request whose answer is thrown away (a sign-out page the engine
// names, which may live with a sign-in provider) keeps every rule but the service domain.
//
//   platform::http::FetchRules rules{.caFile = ca, .maxBytes = 64 << 20};
//   if (auto why = platform::http::refuseAddress(url, service); !why.empty()) { /* log, refuse */ }
//   platform::http::BackgroundJob job;
//   job.start([=](std::stop_token stop, const platform::http::BackgroundJob::Post& post) {
//     auto result = platform::http::fetchToFile(url, file, rules, stop, nullptr);
//     post([result] { /* on the main queue, only while the job was not cancelled */ });
//   });
//   job.cancel();   // also on destruction: the worker stops, and nothing it posted runs any more

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/background_job.h"

namespace platform::http {

// The domain that a service address stands for: its host without the first label when the host has
// three labels or more ("https://rooms.example.com" -> "example.com"), else the host itself; "" when
// the address cannot be read.
std::string serviceDomain(const std::string& serviceAddress);
// The lower-cased host of an address; "" when it cannot be read.
std::string hostOf(const std::string& url);
// Why an address may not be fetched, or "" when it may: https, no user name, a host inside the
// service domain, no path that climbs out of its folder.
std::string refuseAddress(const std::string& url, const std::string& serviceAddress);
// Why an address may not be requested when nothing it answers is kept (a sign-out page): "" when it
// is a readable https address without a user name.
std::string refuseRequestAddress(const std::string& url);

struct FetchRules {
  // Certificate authorities to trust besides the system's own; "" for the system's only.
  std::string caFile;
  uint64_t maxBytes = 64ull << 20;
  // The whole transfer ends with a failure after this many seconds; 0: no limit but the stall rule.
  long timeoutSeconds = 0;
  // Proxy credentials; offered only when a proxy asks for them.
  std::optional<std::pair<std::string, Kit::CSensitiveString>> proxyCredentials;
  // Request headers ("name", value); values may be secrets and are never logged.
  std::vector<std::pair<std::string, Kit::CSensitiveString>> headers;
  // Asked on the fetching thread once a 200 response is in, before any of its body is kept, with the
  // length it declared (0: none); false ends the fetch there, failed with the domain "refused".
  std::function<bool(uint64_t declaredBytes)> admit;
};

// What a running fetch tells along the way (on the worker thread). kProxyChallenge: the proxy on the way
// asked for its credentials (it answered the tunnel's request 407); the transfer answers with
// rules.proxyCredentials when it has them. Told once per fetch, before any response.
struct FetchProgress {
  enum class Kind { kResponse, kProgress, kProxyChallenge } kind = Kind::kResponse;
  long httpStatus = 0;         // kResponse
  uint64_t expectedBytes = 0;  // 0 while the server tells no length
  uint64_t receivedBytes = 0;  // kProgress
};

struct FetchResult {
  bool ok = false;
  long httpStatus = 0;
  uint64_t bytes = 0;
  std::string errorDomain;  // "http", "size", "transfer" or "file"
  std::string errorReason;  // for the log
};

// Fetches url into path (the file must not be a link; an old file there is replaced) and blocks
// until done, failed or stopped. The address is not checked here: callers check it with
// refuseAddress first. progress (may be null) hears a proxy's challenge, the response once and then a
// report for every tenth of a known length. A body that brings more than the length it declared fails
// ("size") at the first byte beyond it.
FetchResult fetchToFile(const std::string& url, const std::string& path, const FetchRules& rules,
                        std::stop_token stop, const std::function<void(const FetchProgress&)>& progress);

// Requests url as fetchToFile does and throws the body away (at most rules.maxBytes of it): for a
// request whose answer only matters as done or failed.
FetchResult fetchDiscarding(const std::string& url, const FetchRules& rules, std::stop_token stop);

// The background job of platform/foundation, started once the transfer library is ready: fetches run
// in such jobs.
class BackgroundJob : public platform::BackgroundJob {
 public:
  // Cancels the running work, if any, and starts this one.
  void start(Work work);
};

}  // namespace platform::http
