#include "room/daemonlink/update_transfer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/foundation/main_queue.h"

namespace room {

namespace {

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// The parts of an address, through libcurl's own parser so that what is checked is what is fetched.
struct AddressParts {
  bool ok = false;
  std::string scheme, host, user, path;
};

AddressParts splitAddress(const std::string& url) {
  AddressParts parts;
  CURLU* handle = curl_url();
  if (!handle) return parts;
  if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    auto get = [&](CURLUPart part, std::string& out, unsigned flags) {
      char* value = nullptr;
      if (curl_url_get(handle, part, &value, flags) == CURLUE_OK && value) out = value;
      curl_free(value);
    };
    get(CURLUPART_SCHEME, parts.scheme, 0);
    get(CURLUPART_HOST, parts.host, 0);
    get(CURLUPART_USER, parts.user, 0);
    get(CURLUPART_PATH, parts.path, CURLU_URLDECODE);
    parts.ok = !parts.host.empty();
  }
  curl_url_cleanup(handle);
  parts.scheme = lowerCase(parts.scheme);
  parts.host = lowerCase(parts.host);
  return parts;
}

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string updateServiceDomain(const std::string& serviceAddress) {
  const AddressParts parts = splitAddress(serviceAddress);
  if (!parts.ok) return "";
  const std::string& host = parts.host;
  int dots = 0;
  for (char c : host) dots += c == '.';
  // An address is never shortened: 10.1.2.3 stays itself.
  const bool numeric = host.find_first_not_of("0123456789.") == std::string::npos || host.front() == '[';
  if (dots >= 2 && !numeric) return host.substr(host.find('.') + 1);
  return host;
}

std::string refuseUpdateAddress(const std::string& url, const std::string& serviceAddress) {
  const AddressParts parts = splitAddress(url);
  if (!parts.ok) return "the address cannot be read";
  if (parts.scheme != "https") return "only https addresses are fetched";
  if (!parts.user.empty()) return "an address with a user name is not fetched";
  const std::string domain = updateServiceDomain(serviceAddress);
  if (domain.empty()) return "no service address is configured";
  const bool inDomain = parts.host == domain ||
                        (parts.host.size() > domain.size() + 1 &&
                         parts.host.compare(parts.host.size() - domain.size(), domain.size(), domain) == 0 &&
                         parts.host[parts.host.size() - domain.size() - 1] == '.');
  if (!inDomain) return "the host " + parts.host + " is not in the service domain " + domain;
  // The package is stored under a fixed name whatever the address says; a path that climbs is still
  // someone trying something.
  const std::string& path = parts.path;
  if (path.find("/../") != std::string::npos || path.ends_with("/..") || path.find('\0') != std::string::npos) {
    return "the address climbs out of its folder";
  }
  return "";
}

// What the worker and the owner share: the owner's report function while the owner wants reports.
struct UpdateTransfer::Shared {
  std::mutex mutex;
  ReportFn report;
};

namespace {

struct FetchState {
  std::stop_token stop;
  int fd = -1;
  uint64_t maxBytes = 0;
  uint64_t received = 0;
  uint64_t expected = 0;
  uint64_t nextProgress = 0;
  long status = 0;
  bool tooLarge = false;
  bool wrongStatus = false;
  CURL* curl = nullptr;
  std::function<void(const UpdateTransferReport&)> report;  // posts to the main queue
  bool reportsProgress = false;
  bool responseReported = false;
};

void reportResponse(FetchState& s) {
  if (s.responseReported) return;
  s.responseReported = true;
  curl_easy_getinfo(s.curl, CURLINFO_RESPONSE_CODE, &s.status);
  curl_off_t length = -1;
  curl_easy_getinfo(s.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  s.expected = length > 0 ? static_cast<uint64_t>(length) : 0;
  if (s.reportsProgress) {
    UpdateTransferReport r;
    r.kind = UpdateTransferReport::Kind::kResponse;
    r.httpStatus = s.status;
    r.expectedBytes = s.expected;
    s.report(r);
  }
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto& s = *static_cast<FetchState*>(user);
  const size_t length = size * count;
  reportResponse(s);
  if (s.status != 200) {
    s.wrongStatus = true;
    return CURL_WRITEFUNC_ERROR;
  }
  if (s.received + length > s.maxBytes) {
    s.tooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  size_t written = 0;
  while (written < length) {
    const ssize_t n = ::write(s.fd, data + written, length - written);
    if (n <= 0) return CURL_WRITEFUNC_ERROR;
    written += static_cast<size_t>(n);
  }
  s.received += length;
  // A progress line for every tenth of a known length, so a large package does not flood the log.
  if (s.reportsProgress && s.expected > 0 && s.received >= s.nextProgress) {
    s.nextProgress = s.received + s.expected / 10;
    UpdateTransferReport r;
    r.kind = UpdateTransferReport::Kind::kProgress;
    r.expectedBytes = s.expected;
    r.receivedBytes = s.received;
    s.report(r);
  }
  return length;
}

int checkStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<FetchState*>(user)->stop.stop_requested() ? 1 : 0;
}

struct FetchOutcome {
  bool ok = false;
  std::string domain, reason;
};

FetchOutcome fetch(const std::string& url, const std::string& path, uint64_t maxBytes, const UpdateTransferRules& rules,
                   std::stop_token stop, const std::function<void(const UpdateTransferReport&)>& report,
                   bool reportsProgress) {
  ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return {false, "file", "cannot create " + path};
  CURL* curl = curl_easy_init();
  if (!curl) {
    ::close(fd);
    return {false, "transfer", "no transfer handle"};
  }
  FetchState s;
  s.stop = std::move(stop);
  s.fd = fd;
  s.maxBytes = maxBytes;
  s.curl = curl;
  s.report = report;
  s.reportsProgress = reportsProgress;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!rules.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, rules.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 120L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &s);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkStop);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &s);
  // With more than one scheme allowed, libcurl sends the credentials only after the proxy's challenge.
  curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
  if (rules.proxyCredentials) {
    curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, rules.proxyCredentials->first.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, rules.proxyCredentials->second.c_str());
  }
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode code = curl_easy_perform(curl);
  reportResponse(s);
  curl_easy_cleanup(curl);
  const bool closed = ::close(fd) == 0;
  FetchOutcome outcome;
  if (s.wrongStatus || (code == CURLE_OK && s.status != 200)) {
    outcome = {false, "http", "the server answered " + std::to_string(s.status) + ", not 200"};
  } else if (s.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    outcome = {false, "size", "larger than " + std::to_string(maxBytes) + " bytes"};
  } else if (code != CURLE_OK) {
    outcome = {false, "transfer", error[0] ? std::string(error) : std::string(curl_easy_strerror(code))};
  } else if (!closed) {
    outcome = {false, "file", "cannot write " + path};
  } else {
    outcome.ok = true;
  }
  if (!outcome.ok) ::unlink(path.c_str());
  return outcome;
}

}  // namespace

UpdateTransfer::UpdateTransfer(ReportFn report) : report_(std::move(report)) { initCurlOnce(); }

UpdateTransfer::~UpdateTransfer() { cancel(); }

void UpdateTransfer::cancel() {
  if (shared_) {
    std::lock_guard lock(shared_->mutex);
    shared_->report = nullptr;
  }
  shared_.reset();
  if (worker_) {
    worker_->request_stop();
    worker_->join();
    worker_.reset();
  }
}

void UpdateTransfer::start(const std::string& url, const std::string& stagingFolder, UpdateTransferRules rules) {
  cancel();
  shared_ = std::make_shared<Shared>();
  shared_->report = report_;
  // Reports reach the owner on the main queue, and only while this transfer is still the owner's.
  std::function<void(const UpdateTransferReport&)> post = [weak = std::weak_ptr<Shared>(shared_)](
                                                              const UpdateTransferReport& r) {
    platform::mainQueue().post([weak, r] {
      auto shared = weak.lock();
      if (!shared) return;
      ReportFn report;
      {
        std::lock_guard lock(shared->mutex);
        report = shared->report;
      }
      if (report) report(r);
    });
  };
  worker_ = std::make_unique<std::jthread>([url, stagingFolder, rules = std::move(rules), post](std::stop_token stop) {
    const std::string package = stagingFolder + "/" + kPackageName;
    const std::string signature = package + kSignatureSuffix;
    const std::string packagePart = package + ".part";
    const std::string signaturePart = signature + ".part";
    auto fail = [&](const FetchOutcome& outcome) {
      UpdateTransferReport r;
      r.kind = UpdateTransferReport::Kind::kFailed;
      r.errorDomain = outcome.domain;
      r.errorReason = outcome.reason;
      post(r);
    };
    FetchOutcome got = fetch(url, packagePart, rules.maxPackageBytes, rules, stop, post, true);
    if (stop.stop_requested()) return;
    if (!got.ok) return fail(got);
    got = fetch(url + kSignatureSuffix, signaturePart, rules.maxSignatureBytes, rules, stop, post, false);
    if (stop.stop_requested()) return;
    if (!got.ok) {
      ::unlink(packagePart.c_str());
      got.reason = "signature: " + got.reason;
      return fail(got);
    }
    if (std::rename(signaturePart.c_str(), signature.c_str()) != 0 ||
        std::rename(packagePart.c_str(), package.c_str()) != 0) {
      return fail({false, "file", "cannot move the package into place"});
    }
    UpdateTransferReport r;
    r.kind = UpdateTransferReport::Kind::kFinished;
    r.packagePath = package;
    post(r);
  });
}

}  // namespace room
