/*
 * Reads and judges addresses, and carries one HTTPS transfer at a time on the calling thread.
 * Callers first put an address through refuseAddress() or refuseRequestAddress(), since the fetch
 * functions do not check it themselves. fetchToFile() and fetchDiscarding() then share transfer(),
 * which hands libcurl one FetchState on its stack; the header, body and stop callbacks read and
 * mark that state while curl_easy_perform() runs. A callback can only make libcurl give up, so it
 * leaves a flag saying why, and transfer() turns the flags, the status and the library's code into
 * one FetchResult.
 */
#include "platform/http/https_fetch.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <string_view>

#include "platform/foundation/main_queue.h"

namespace platform::http {

namespace {

// Changes ASCII letters only, so the result does not depend on the process's locale.
std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// The parts of an address, through libcurl's own parser so that what is checked is what is fetched.
struct AddressParts {
  // True only when a host was found; the other parts may still be empty, as user is for most
  // addresses.
  bool ok = false;
  std::string scheme, host, user, path;
};

// Any failure, from no handle to an address without a host, comes back as ok == false, which the
// callers turn into a refusal or an empty string.
AddressParts splitAddress(const std::string& url) {
  AddressParts parts;
  CURLU* handle = curl_url();
  if (!handle) return parts;
  // Unknown schemes are let through here so that refuseRequestAddress() can name the scheme as the
  // reason, not call the address unreadable.
  if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    auto get = [&](CURLUPart part, std::string& out, unsigned flags) {
      char* value = nullptr;
      // A part the address lacks gives an error from libcurl and leaves out empty; the user name
      // check relies on that.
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

// Threads that come here together wait until the first has finished the set-up, so none goes on
// with a half-initialised library.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the callbacks of one transfer share. They run inside curl_easy_perform() on the fetching
// thread, so no lock is needed; admit and progress are borrowed from transfer()'s arguments and
// must outlive the call.
struct FetchState {
  std::stop_token stop;
  int fd = -1;
  uint64_t maxBytes = 0;
  uint64_t received = 0;
  // 0 stands for no declared length, which turns off both the declared-length check and the
  // progress reports.
  uint64_t expected = 0;
  uint64_t nextProgress = 0;
  long status = 0;
  bool tooLarge = false;
  bool longerThanDeclared = false;
  bool admitAsked = false;
  bool refused = false;
  const std::function<bool(uint64_t)>* admit = nullptr;
  bool wrongStatus = false;
  CURL* curl = nullptr;
  const std::function<void(const FetchProgress&)>* progress = nullptr;
  bool responseReported = false;
  bool proxyChallengeReported = false;
};

// Called by the first body chunk and again after the transfer, so an answer without a body is
// reported too; the flag keeps it to one report. If no answer came at all, the report carries
// status 0.
void reportResponse(FetchState& s) {
  if (s.responseReported) return;
  s.responseReported = true;
  curl_easy_getinfo(s.curl, CURLINFO_RESPONSE_CODE, &s.status);
  curl_off_t length = -1;
  curl_easy_getinfo(s.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // libcurl gives -1 for an unknown length, which becomes 0 here.
  s.expected = length > 0 ? static_cast<uint64_t>(length) : 0;
  if (*s.progress) {
    FetchProgress p;
    p.kind = FetchProgress::Kind::kResponse;
    p.httpStatus = s.status;
    p.expectedBytes = s.expected;
    (*s.progress)(p);
  }
}

// Returning anything but the chunk's length ends the transfer with a write error. That code alone
// does not tell the causes apart, so each check sets its flag first.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto& s = *static_cast<FetchState*>(user);
  const size_t length = size * count;
  reportResponse(s);
  // Checked before anything is written, so the text of an error page never lands in the file.
  if (s.status != 200) {
    s.wrongStatus = true;
    return CURL_WRITEFUNC_ERROR;
  }
  if (!s.admitAsked) {
    s.admitAsked = true;
    if (s.admit && *s.admit && !(*s.admit)(s.expected)) {
      s.refused = true;
      return CURL_WRITEFUNC_ERROR;
    }
  }
  // Checked before the write, so the chunk that would cross the limit is dropped whole: with
  // maxBytes 100 and 90 received, a chunk of 20 ends the fetch and the count stays at 90.
  if (s.received + length > s.maxBytes) {
    s.tooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  // A body is held to the length it declared (owners may count on no more arriving).
  if (s.expected > 0 && s.received + length > s.expected) {
    s.longerThanDeclared = true;
    return CURL_WRITEFUNC_ERROR;
  }
  size_t written = 0;
  // Without a file the body is counted and dropped.
  while (s.fd >= 0 && written < length) {
    // write() may take only part of the chunk, so the loop goes on from where it stopped. A
    // failure here sets no flag and ends up in the "transfer" domain.
    const ssize_t n = ::write(s.fd, data + written, length - written);
    if (n <= 0) return CURL_WRITEFUNC_ERROR;
    written += static_cast<size_t>(n);
  }
  s.received += length;
  // A report for every tenth of a known length, so a large file does not flood the log.
  if (*s.progress && s.expected > 0 && s.received >= s.nextProgress) {
    // nextProgress starts at 0, so the first chunk is always reported. With 1000 bytes expected
    // and 150 received, the next report waits until 250 are in.
    s.nextProgress = s.received + s.expected / 10;
    FetchProgress p;
    p.kind = FetchProgress::Kind::kProgress;
    p.expectedBytes = s.expected;
    p.receivedBytes = s.received;
    (*s.progress)(p);
  }
  return length;
}

// Sees every header line, the proxy's answers to the tunnel's request among them: a status line of 407
// is the proxy asking for its credentials. The library answers it by itself; the owner only hears of it.
size_t readHeader(char* data, size_t size, size_t count, void* user) {
  auto& s = *static_cast<FetchState*>(user);
  const size_t length = size * count;
  // The data has no terminating zero, so it is viewed with its explicit length.
  const std::string_view line(data, length);
  if (!s.proxyChallengeReported && line.starts_with("HTTP/")) {
    const size_t space = line.find(' ');
    if (space != std::string_view::npos && line.substr(space + 1).starts_with("407") && *s.progress) {
      s.proxyChallengeReported = true;
      FetchProgress p;
      p.kind = FetchProgress::Kind::kProxyChallenge;
      (*s.progress)(p);
    }
  }
  return length;
}

// A non-zero answer makes libcurl abort the transfer, so a stopped fetch fails in the "transfer"
// domain.
int checkStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<FetchState*>(user)->stop.stop_requested() ? 1 : 0;
}

}  // namespace

std::string serviceDomain(const std::string& serviceAddress) {
  const AddressParts parts = splitAddress(serviceAddress);
  if (!parts.ok) return "";
  const std::string& host = parts.host;
  int dots = 0;
  for (char c : host) dots += c == '.';
  // An address is never shortened: 10.1.2.3 stays itself.
  const bool numeric = host.find_first_not_of("0123456789.") == std::string::npos || host.front() == '[';
  // Only the first label goes: "a.b.example.com" has three dots and gives "b.example.com", while
  // "example.com" has one and stays whole.
  if (dots >= 2 && !numeric) return host.substr(host.find('.') + 1);
  return host;
}

std::string hostOf(const std::string& url) {
  const AddressParts parts = splitAddress(url);
  return parts.ok ? parts.host : std::string();
}

std::string refuseRequestAddress(const std::string& url) {
  const AddressParts parts = splitAddress(url);
  if (!parts.ok) return "the address cannot be read";
  if (parts.scheme != "https") return "only https addresses are fetched";
  if (!parts.user.empty()) return "an address with a user name is not fetched";
  return "";
}

std::string refuseAddress(const std::string& url, const std::string& serviceAddress) {
  if (std::string why = refuseRequestAddress(url); !why.empty()) return why;
  const AddressParts parts = splitAddress(url);
  const std::string domain = serviceDomain(serviceAddress);
  // An empty domain must stop here, because the suffix test below would accept any host that ends
  // in a dot.
  if (domain.empty()) return "no service address is configured";
  // The dot before the suffix is required. For the domain "example.com", "cdn.example.com" has it
  // at index 3 and passes, while "badexample.com" has a "d" in that place and is refused.
  const bool inDomain = parts.host == domain ||
                        (parts.host.size() > domain.size() + 1 &&
                         parts.host.compare(parts.host.size() - domain.size(), domain.size(), domain) == 0 &&
                         parts.host[parts.host.size() - domain.size() - 1] == '.');
  if (!inDomain) return "the host " + parts.host + " is not in the service domain " + domain;
  // What is fetched is stored under a fixed name whatever the address says; a path that climbs is
  // still someone trying something.
  const std::string& path = parts.path;
  if (path.find("/../") != std::string::npos || path.ends_with("/..") || path.find('\0') != std::string::npos) {
    return "the address climbs out of its folder";
  }
  return "";
}

namespace {

// The transfer of fetchToFile and fetchDiscarding: the body goes to fd, or nowhere when fd is -1.
// It closes fd; path names it in the result's reasons.
FetchResult transfer(const std::string& url, int fd, const std::string& path, const FetchRules& rules,
                     std::stop_token stop, const std::function<void(const FetchProgress&)>& progress) {
  FetchResult result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    // transfer() owns fd from the moment it is called, so even this early return has to close it.
    if (fd >= 0) ::close(fd);
    result.errorDomain = "transfer";
    result.errorReason = "no transfer handle";
    return result;
  }
  FetchState s;
  s.stop = std::move(stop);
  s.fd = fd;
  s.maxBytes = rules.maxBytes;
  s.admit = &rules.admit;
  s.curl = curl;
  s.progress = &progress;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  // A redirect is not followed; its 3xx status then fails the fetch like any other answer but 200.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Fetches run on worker threads, where libcurl must not use signals for its timeouts.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!rules.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, rules.caFile.c_str());
  // Lets libcurl refuse a body whose declared length is already too large; writeBody() holds the
  // limit for bodies that declare none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(rules.maxBytes));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // Together these two end a transfer that stays below one byte a second for 120 seconds.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 120L);
  if (rules.timeoutSeconds > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT, rules.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &s);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &s);
  // libcurl calls checkStop() only while its progress meter is on; without this line a stop
  // request would go unnoticed.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkStop);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &s);
  // With more than one scheme allowed, libcurl sends the credentials only after the proxy's challenge.
  curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
  if (rules.proxyCredentials) {
    curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, rules.proxyCredentials->first.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, rules.proxyCredentials->second.c_str());
  }
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : rules.headers) {
    std::string line = name + ": " + value.c_str();
    // The list keeps its own copy of the line, so this one can be wiped at once. libcurl does not
    // copy the list, which therefore has to live until the transfer is over.
    headers = curl_slist_append(headers, line.c_str());
    Kit::detail::wipeBytes(line.data(), line.size());
  }
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode code = curl_easy_perform(curl);
  // Must come before the clean-up, since it reads the status and length from the handle.
  reportResponse(s);
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
  const bool closed = fd < 0 || ::close(fd) == 0;
  result.httpStatus = s.status;
  result.bytes = s.received;
  // The callbacks' flags are looked at before the general code, which would only say that writing
  // failed. The second half catches a wrong status that came without a body, when writeBody()
  // never ran.
  if (s.wrongStatus || (code == CURLE_OK && s.status != 200)) {
    result.errorDomain = "http";
    result.errorReason = "the server answered " + std::to_string(s.status) + ", not 200";
  } else if (s.refused) {
    result.errorDomain = "refused";
    result.errorReason = "not taken once its length was known";
  } else if (s.longerThanDeclared) {
    result.errorDomain = "size";
    result.errorReason = "longer than the " + std::to_string(s.expected) + " bytes it declared";
  } else if (s.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.errorDomain = "size";
    result.errorReason = "larger than " + std::to_string(rules.maxBytes) + " bytes";
  } else if (code != CURLE_OK) {
    result.errorDomain = "transfer";
    result.errorReason = error[0] ? std::string(error) : std::string(curl_easy_strerror(code));
  } else if (!closed) {
    result.errorDomain = "file";
    result.errorReason = "cannot write " + path;
  } else {
    result.ok = true;
  }
  return result;
}

}  // namespace

FetchResult fetchToFile(const std::string& url, const std::string& path, const FetchRules& rules,
                        std::stop_token stop, const std::function<void(const FetchProgress&)>& progress) {
  initCurlOnce();
  ::unlink(path.c_str());
  // O_EXCL makes the open fail if anything, even a link, has appeared under the name since the
  // unlink.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    FetchResult result;
    result.errorDomain = "file";
    result.errorReason = "cannot create " + path;
    return result;
  }
  FetchResult result = transfer(url, fd, path, rules, std::move(stop), progress);
  // transfer() has closed the file by now; removing it leaves no partial body for a caller to
  // mistake for a whole one.
  if (!result.ok) ::unlink(path.c_str());
  return result;
}

FetchResult fetchDiscarding(const std::string& url, const FetchRules& rules, std::stop_token stop) {
  initCurlOnce();
  // An empty function, not a null pointer: FetchState keeps its address and the callbacks test it
  // before calling.
  const std::function<void(const FetchProgress&)> noProgress;
  return transfer(url, -1, "", rules, std::move(stop), noProgress);
}

// The fetch functions call initCurlOnce() again themselves, which does nothing more after this.
void BackgroundJob::start(Work work) {
  // The library's global set-up is not safe beside its other calls: it is done here, on the thread that
  // starts fetches, before the first worker runs.
  initCurlOnce();
  platform::BackgroundJob::start(std::move(work));
}

}  // namespace platform::http
