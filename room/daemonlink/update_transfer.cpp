/*
 * Fetches a package and then its detached signature in one background job, writing both under
 * ".part" names until they are complete. Control goes from start() through two fetchToFile() calls
 * to a pair of renames, and what happens on the way is posted as an UpdateTransferReport to the
 * owner's callback. The fetches share one set of rules, with the size limit changed in between.
 */
#include "room/daemonlink/update_transfer.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace room {

UpdateTransfer::UpdateTransfer(ReportFn report) : report_(std::move(report)) {}

// Cancels before the members go, because the job and its posted reports use this and report_.
UpdateTransfer::~UpdateTransfer() { cancel(); }

void UpdateTransfer::start(const std::string& url, const std::string& stagingFolder, UpdateTransferRules rules) {
  job_.start([this, url, stagingFolder, rules = std::move(rules)](std::stop_token stop,
                                                                   const platform::http::BackgroundJob::Post& post) {
    // Reports reach the owner on the main queue, and only while this transfer is still the owner's.
    auto send = [this, &post](UpdateTransferReport r) { post([this, r = std::move(r)] { report_(r); }); };
    // For a folder "/s" and a package name "p.deb" the four paths are /s/p.deb, /s/p.deb.sig,
    // /s/p.deb.part and /s/p.deb.sig.part.
    const std::string package = stagingFolder + "/" + kPackageName;
    const std::string signature = package + kSignatureSuffix;
    const std::string packagePart = package + ".part";
    const std::string signaturePart = signature + ".part";
    auto fail = [&](const platform::http::FetchResult& outcome, const std::string& prefix) {
      UpdateTransferReport r;
      r.kind = UpdateTransferReport::Kind::kFailed;
      r.errorDomain = outcome.errorDomain;
      r.errorReason = prefix + outcome.errorReason;
      send(std::move(r));
    };
    platform::http::FetchRules fetchRules;
    fetchRules.caFile = rules.caFile;
    fetchRules.proxyCredentials = rules.proxyCredentials;
    fetchRules.maxBytes = rules.maxPackageBytes;
    using FetchKind = platform::http::FetchProgress::Kind;
    const auto progress = [&](const platform::http::FetchProgress& p) {
      UpdateTransferReport r;
      r.kind = p.kind == FetchKind::kResponse         ? UpdateTransferReport::Kind::kResponse
               : p.kind == FetchKind::kProxyChallenge ? UpdateTransferReport::Kind::kProxyChallenge
                                                      : UpdateTransferReport::Kind::kProgress;
      r.httpStatus = p.httpStatus;
      r.expectedBytes = p.expectedBytes;
      r.receivedBytes = p.receivedBytes;
      send(std::move(r));
    };
    platform::http::FetchResult got = platform::http::fetchToFile(url, packagePart, fetchRules, stop, progress);
    // Tested before the result, so that a fetch ended by cancel() is not reported as a failure.
    if (stop.stop_requested()) return;
    if (!got.ok) return fail(got, "");
    // By default the limit drops here from 2 << 30 = 2147483648 bytes to 64 << 10 = 65536.
    fetchRules.maxBytes = rules.maxSignatureBytes;
    // Of the signature's fetch only a proxy's challenge is told: its response and progress are not the
    // package's.
    const auto signatureProgress = [&](const platform::http::FetchProgress& p) {
      if (p.kind == FetchKind::kProxyChallenge) progress(p);
    };
    got = platform::http::fetchToFile(url + kSignatureSuffix, signaturePart, fetchRules, stop, signatureProgress);
    if (stop.stop_requested()) return;
    if (!got.ok) {
      ::unlink(packagePart.c_str());
      return fail(got, "signature: ");
    }
    // The signature moves first, so a new package does not appear under its final name before its
    // signature. If the first rename fails, the second is not tried.
    if (std::rename(signaturePart.c_str(), signature.c_str()) != 0 ||
        std::rename(packagePart.c_str(), package.c_str()) != 0) {
      return fail({.errorDomain = "file", .errorReason = "cannot move the package into place"}, "");
    }
    UpdateTransferReport r;
    r.kind = UpdateTransferReport::Kind::kFinished;
    r.packagePath = package;
    send(std::move(r));
  });
}

}  // namespace room
