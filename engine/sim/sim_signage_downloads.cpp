#include "engine/sim/sim_signage_downloads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/api/engine_records.h"
#include "platform/commonkit/logging.h"

namespace engine::sim {

namespace {

constexpr platform::Duration kHour = std::chrono::hours(1);

bool startsWith(const std::string& bytes, std::string_view magic, size_t at = 0) {
  return bytes.size() >= at + magic.size() && bytes.compare(at, magic.size(), magic) == 0;
}

// The first bytes of a file (at most 16); "" when it cannot be read.
std::string firstBytesOf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return "";
  char buffer[16];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// The folder of a local path must exist as a real folder (no link), and the name in it must be plain.
std::string refuseLocalPath(const std::string& localPath) {
  const size_t slash = localPath.rfind('/');
  if (localPath.empty() || localPath.front() != '/' || slash == std::string::npos) return "not an absolute path";
  const std::string name = localPath.substr(slash + 1);
  if (name.empty() || name.front() == '.' || name.size() > 200) return "not a plain file name";
  struct stat st {};
  const std::string folder = slash == 0 ? "/" : localPath.substr(0, slash);
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "its folder is missing or a link";
  return "";
}

}  // namespace

std::string SimSignageDownloads::extensionFor(const std::string& firstBytes, const std::string& url) {
  if (startsWith(firstBytes, "\x89PNG\r\n\x1a\n")) return "png";
  if (startsWith(firstBytes, "\xff\xd8\xff")) return "jpg";
  if (startsWith(firstBytes, "GIF87a") || startsWith(firstBytes, "GIF89a")) return "gif";
  if (startsWith(firstBytes, "ftyp", 4)) return "mp4";
  if (startsWith(firstBytes, "\x1a\x45\xdf\xa3")) return "webm";
  // The address's own extension, when it is one the player knows.
  std::string path = url.substr(0, url.find_first_of("?#"));
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && path.find('/', dot) == std::string::npos) {
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* known : {"png", "jpg", "jpeg", "gif", "mp4", "m4v", "mov", "webm", "mkv", "ogv"}) {
      if (extension == known) return extension;
    }
  }
  return "dat";
}

std::string SimSignageDownloads::start(Request request, bool* hourSpent) {
  if (hourSpent) *hourSpent = false;
  if (const std::string why = platform::http::refuseAddress(request.url, request.serviceAddress); !why.empty())
    return why;
  if (const std::string why = refuseLocalPath(request.localPath); !why.empty()) return "the local path is " + why;
  // The hour's bytes: a new hour begins with the first download once the last hour has passed.
  const platform::Duration now = platform::clock().monotonic();
  std::unique_lock lock(mutex_);
  // What waited for its length may fit in the new hour: told once this start is settled.
  const bool newHour = rollHour(now) && !waitingForMore_.empty();
  // What one download may take: the cap, and never more than the hour.
  const uint64_t cap = request.bytesPerHour > 0 ? std::min(request.maxBytes, request.bytesPerHour) : request.maxBytes;
  // Until its response tells its length it holds what is left of the hour, up to the cap; the response
  // then settles what it needs (admit).
  uint64_t reservation = cap;
  if (request.bytesPerHour > 0) {
    const uint64_t taken = spent_ + reserved_;
    reservation = std::min(cap, taken < request.bytesPerHour ? request.bytesPerHour - taken : 0);
    if (reservation == 0) {
      if (hourSpent) *hourSpent = true;
      // The room hears when a start would fit again (latest refusal only: it asks again in its order).
      waitingToStart_ = Waiting{request.id, request.url, 1, request.bytesPerHour};
      lock.unlock();
      return refusalLine(request.bytesPerHour, now, 0);
    }
  }
  platform::http::FetchRules rules;
  rules.caFile = request.caFile;
  rules.maxBytes = cap;
  // The token is the room's own secret: it goes only to the host of the room's service (the address
  // is already known to be https).
  if (!request.jak.empty() &&
      platform::http::hostOf(request.url) == platform::http::hostOf(request.serviceAddress)) {
    rules.headers.emplace_back("dsJak", request.jak);
  }
  auto hold = std::make_shared<Hold>();
  hold->reserved = reservation;
  // Once the response is in and before any of its body is kept: a declared length is all the body can
  // bring (the transfer holds it to it), a body without one may bring the whole cap. The download goes
  // on only when that fits beside what the others pulled and hold; what it held beyond goes back.
  rules.admit = [this, hold, cap, bytesPerHour = request.bytesPerHour](uint64_t declared) {
    std::lock_guard lock(mutex_);
    const uint64_t need = declared > 0 ? std::min(declared, cap) : cap;
    const uint64_t others = spent_ + reserved_ - hold->reserved;
    if (bytesPerHour > 0 && others + need > bytesPerHour) {
      hold->refusedNeed = need;
      return false;
    }
    hold->gaveBack = need < hold->reserved;
    reserved_ = others + need - spent_;
    hold->reserved = need;
    return true;
  };
  Job job{std::make_unique<platform::http::BackgroundJob>(), hold, std::make_shared<std::atomic<uint64_t>>(0),
          request.localPath + ".jmdownload", request.bytesPerHour};
  const std::string id = request.id;
  job.job->start([this, request = std::move(request), rules = std::move(rules), pulled = job.pulled, hold](
                     std::stop_token stop, const platform::http::BackgroundJob::Post& post) {
    const std::string partial = request.localPath + ".jmdownload";
    Finished finished{request.id, request.url, "", 1, ""};
    // What the response gave back goes to whoever waits for it at once, not at the download's end.
    const auto heard = [this, &post, hold](const platform::http::FetchProgress& progress) {
      if (progress.kind != platform::http::FetchProgress::Kind::kProgress &&
          progress.kind != platform::http::FetchProgress::Kind::kResponse) {
        return;
      }
      bool gaveBack = false;
      {
        std::lock_guard lock(mutex_);
        gaveBack = std::exchange(hold->gaveBack, false);
      }
      if (gaveBack) post([this] { tellIfStartsFit(); });
    };
    const platform::http::FetchResult got = platform::http::fetchToFile(request.url, partial, rules, stop, heard);
    pulled->store(got.bytes);
    if (stop.stop_requested()) {
      ::unlink(partial.c_str());
      return;
    }
    if (!got.ok) {
      if (got.errorDomain == "refused") finished.result = MX_webservice::kSignageDownloadNeedsMore;
      finished.reason = got.errorDomain + ": " + got.errorReason;
      ::unlink(partial.c_str());
    } else {
      const std::string path =
          request.addSuffix ? request.localPath + "." + extensionFor(firstBytesOf(partial), request.url)
                            : request.localPath;
      if (std::rename(partial.c_str(), path.c_str()) == 0) {
        finished.path = path;
        finished.result = 0;
      } else {
        ::unlink(partial.c_str());
        finished.reason = "file: cannot move the download into place";
      }
    }
    post([this, finished]() mutable {
      // The job ends here; its thread has nothing left to do but return.
      if (auto it = jobs_.find(finished.id); it != jobs_.end()) {
        const uint64_t need = it->second.hold->refusedNeed;
        const uint64_t bytesPerHour = it->second.bytesPerHour;
        // What it held until its response came is back before the line counts what is held.
        settle(it->second);
        jobs_.erase(it);
        if (finished.result == MX_webservice::kSignageDownloadNeedsMore) {
          // Not started after all: what its length needs is not left beside the others. It waits to be
          // told when it fits (the address's newest refusal; the oldest goes when too many wait).
          finished.reason = refusalLine(bytesPerHour, platform::clock().monotonic(), need);
          std::lock_guard lock(mutex_);
          std::erase_if(waitingForMore_, [&](const Waiting& w) { return w.url == finished.url; });
          if (waitingForMore_.size() >= kMostWaitingForMore) waitingForMore_.erase(waitingForMore_.begin());
          waitingForMore_.push_back(Waiting{finished.id, finished.url, need, bytesPerHour});
        }
      }
      if (finished_) finished_(finished);
      tellIfStartsFit();
    });
  });
  reserved_ += reservation;
  jobs_[id] = std::move(job);
  // A start was what the one refused at its start waited for; one refused for its length still waits.
  waitingToStart_.reset();
  lock.unlock();
  if (newHour) tellIfStartsFit();
  return "";
}

std::string SimSignageDownloads::refusalLine(uint64_t bytesPerHour, platform::Duration now, uint64_t need) {
  // Running downloads' bytes so far count as pulled; what they may still take is what they hold.
  std::lock_guard lock(mutex_);
  uint64_t arrived = 0;
  for (const auto& [id, job] : jobs_) arrived += std::min(partialBytes(job), job.hold->reserved);
  const auto left = hourStart_ ? std::chrono::duration_cast<std::chrono::seconds>(*hourStart_ + kHour - now).count()
                               : 0;
  const std::string counts = "(" + std::to_string(spent_ + arrived) + " pulled, " +
                             std::to_string(reserved_ - arrived) +
                             " held by running downloads); the next hour begins in " + std::to_string(left) + " s";
  if (need == 0) return "the hour's " + std::to_string(bytesPerHour) + " bytes of signage content are taken " + counts;
  const uint64_t taken = spent_ + reserved_;
  return "it needs " + std::to_string(need) + " bytes, and of the hour's " + std::to_string(bytesPerHour) +
         " bytes of signage content " + std::to_string(taken < bytesPerHour ? bytesPerHour - taken : 0) +
         " are left " + counts;
}

bool SimSignageDownloads::rollHour(platform::Duration now) {
  if (hourStart_ && now - *hourStart_ < kHour) return false;
  hourStart_ = now;
  spent_ = 0;
  return true;
}

void SimSignageDownloads::settle(const Job& job) {
  // A cancelled job's worker has returned by now (cancel waits for it), so its count is whole.
  std::lock_guard lock(mutex_);
  spent_ += std::min(job.pulled->load(), job.hold->reserved);
  takenIn_ += job.pulled->load();
  reserved_ -= std::min(reserved_, job.hold->reserved);
  job.hold->reserved = 0;
}

void SimSignageDownloads::tellIfStartsFit() {
  std::vector<Waiting> fit;
  {
    std::lock_guard lock(mutex_);
    if (hourStart_) rollHour(platform::clock().monotonic());
    const uint64_t taken = spent_ + reserved_;
    if (waitingToStart_ && taken + waitingToStart_->need <= waitingToStart_->bytesPerHour) {
      fit.push_back(*waitingToStart_);
      waitingToStart_.reset();
    }
    // The least needing first, and only as many as fit beside one another: each told of would start.
    // The rest keep their order (the oldest goes first when too many wait).
    std::vector<size_t> byNeed(waitingForMore_.size());
    for (size_t i = 0; i < byNeed.size(); ++i) byNeed[i] = i;
    std::stable_sort(byNeed.begin(), byNeed.end(),
                     [&](size_t a, size_t b) { return waitingForMore_[a].need < waitingForMore_[b].need; });
    std::vector<bool> told(waitingForMore_.size(), false);
    uint64_t toldNeed = 0;
    for (const size_t i : byNeed) {
      const Waiting& waiting = waitingForMore_[i];
      if (taken + toldNeed + waiting.need > waiting.bytesPerHour) break;
      toldNeed += waiting.need;
      told[i] = true;
      fit.push_back(waiting);
    }
    std::vector<Waiting> rest;
    for (size_t i = 0; i < waitingForMore_.size(); ++i) {
      if (!told[i]) rest.push_back(std::move(waitingForMore_[i]));
    }
    waitingForMore_ = std::move(rest);
  }
  if (!startsFit_) return;
  for (const auto& waiting : fit) startsFit_(waiting.id, waiting.url);
}

uint64_t SimSignageDownloads::partialBytes(const Job& job) {
  struct stat st {};
  return ::lstat(job.partial.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
}

void SimSignageDownloads::cancel(const std::string& id) {
  auto it = jobs_.find(id);
  if (it == jobs_.end()) return;
  it->second.job->cancel();
  settle(it->second);
  jobs_.erase(it);
  LOG_INFO_LINE << "[SimEngine] signage download " << id << " cancelled";
  tellIfStartsFit();
}

void SimSignageDownloads::cancelAll() {
  // Each job stops its worker and waits for it as it goes.
  for (auto& [id, job] : jobs_) {
    job.job->cancel();
    settle(job);
  }
  jobs_.clear();
  // Nothing runs for whoever was refused: it starts afresh.
  std::lock_guard lock(mutex_);
  waitingToStart_.reset();
  waitingForMore_.clear();
}

}  // namespace engine::sim
